#pragma once
// The executable definition of a process: the document's
// /BPDefinition/DazuvaBPEngine/BusinessProcess element, bound by LoadXml and edited in place.
//
// The collections handed out here find their container under the process element on every use:
// after LoadXml on the same object (snapshot, undo, redo) or after the document swapped
// `Attributes`, `Profiles` or `Tasks` for "the node itself", collections and parts that panels
// hold already act on the current tree.

#include "platform/processmodel/ExtPropValue.h"
#include "platform/processmodel/ProcessActivity.h"
#include "platform/processmodel/ProcessAttribute.h"
#include "platform/processmodel/ProcessProfile.h"
#include "platform/processmodel/ProcessState.h"
#include "platform/processmodel/ProcessSubprocess.h"
#include "platform/processmodel/ProcessTask.h"
#include "platform/processmodel/Publication.h"
#include "platform/processmodel/ResourceStructure.h"

class BusinessProcess : public ExtPropHost<ModelObject> {
public:
    BusinessProcess() : ExtPropHost("BusinessProcess") {}
    explicit BusinessProcess(ModelBinding::Ptr b) : ExtPropHost(std::move(b)) {}

    ProcessActivities GetActivities() const {
        PM_OP;
        return ProcessActivities(part("Activities", w));
    }
    ProcessStates GetStates() const {
        PM_OP;
        return ProcessStates(part("States", w));
    }
    ProcessSubprocesses GetSubprocesses() const {
        PM_OP;
        return ProcessSubprocesses(part("Subprocesses", w));
    }
    ProcessAttributes GetAttributes() const {
        PM_OP;
        return ProcessAttributes(part("Attributes", w));
    }
    ProcessProfiles GetProfiles() const {
        PM_OP;
        return ProcessProfiles(part("Profiles", w));
    }
    ProcessTasks GetTasks() const {
        PM_OP;
        return ProcessTasks(part("Tasks", w));
    }
    Publications GetPublications() const {
        PM_OP;
        return Publications(part("Publications", w));
    }

    // The one counter of ActId, SttId and SubProId: the stored value, raised to the highest id in
    // use, so a file without the counter cannot give an id twice.
    qint32 GetLastId() const;
    void SetLastId(qint32 v) {
        PM_OP;
        setInt("LastId", v, w);
    }

    // The text of the default language of the process description; "" when none.
    QString GetName() const;
    // The process description becomes a copy of the entries of the given element (whose child is
    // `Languages`, or a bare `Languages`).
    void SetDescription(const XmlNode& description);
    QString GetComments() const {
        PM_OP;
        return text2("Comments", w);
    }
    void SetComments(const QString& v) {
        PM_OP;
        setText2("Comments", v, w);
    }
    QString GetAuthor() const {
        PM_OP;
        return text2("Author", w);
    }
    void SetAuthor(const QString& v) {
        PM_OP;
        setText2("Author", v, w);
    }
    // Keep the given elements (copies of the root net's) as the process documentation.
    void SetDocumentation(const XmlNode& documentation);
    void SetExtendedDocumentation(const XmlNode& documentation);

    // The `Profiles` element, live (the same as ProcessProfiles.GetXml).
    XmlNode GetProfilesXml() const { return GetProfiles().GetXml(false); }
    // Replaces the profiles; the live `Profiles` element itself is taken as it is.
    void SetProfiles(const XmlNode& profiles);
    // Replaces the extended-property values as a whole.
    void SetExtPropValuesXml(const XmlNode& values);

    // Resources and structures: the live elements; the setters take the edited collection.
    XmlNode GetResourcesXml() const {
        PM_OP;
        return ProcessResources(part("Resources", w)).GetXml(false);
    }
    void SetResourcesXml(const ProcessResources& resources);
    XmlNode GetStructuresXml() const {
        PM_OP;
        return structures(w).GetXml(false);
    }
    void SetStructuresXml(const ResourceStructures& structures);
    // The root structures, in order.
    QList<ResourceStructure> GetStructureList() const {
        PM_OP;
        return structures(w).GetList();
    }

private:
    ResourceStructures structures(const Where& w) const { return ResourceStructures(part("ResourceStructures", w)); }
    QString text2(const char* property, const Where& w) const;
    void setText2(const char* property, const QString& v, const Where& w);
};
