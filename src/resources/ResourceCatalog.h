#pragma once
// The work of the resource manager and the resource selector on the model, apart from their
// widgets: checking and storing an edited resource, taking over the application's resources,
// building and pruning the structure tree, merging a structure's resources with the catalogue,
// and dropping the activity resource uses that the edited structures no longer hold.
//
// Every resource is edited as a working copy (a new object over a deep copy of the record);
// the collection changes only when a copy is stored.

#include "platform/processmodel/ProcessResource.h"
#include "platform/processmodel/ResourceStructure.h"

#include <QStringList>

#include <optional>

class BusinessProcess;

// The resource editor's fields as the user left them. unitTime is the chosen entry's unit, or
// none when no entry is chosen; type is empty when no type is chosen.
struct ResourceFields {
    QString id;
    QString type;
    std::optional<qint32> unitTime;
    double cost = 0;
    double quantity = 1;
    double availability = 100;
    bool consumable = false;
};

// The first check an editor's fields fail, in the order the user is told.
enum class ResourceCheck { Ok, IdEmpty, IdExists, TypeMissing, UnitTimeMissing };

namespace ResourceCatalog {

// The message key of a failed check ("" for Ok).
QString messageKey(ResourceCheck check);

// Checks the fields against the collection they are to be stored in. originalId is the id the
// resource had when its edit began (none for a new resource): an id that only differs from it
// in letter case or surrounding blanks is no change and is not looked up.
ResourceCheck validate(const ProcessResources& resources, const ResourceFields& fields,
                       const std::optional<QString>& originalId);

// A new resource: the record's defaults, with a copy of schedule when one is given.
ProcessResource newResource(const XmlNode& schedule = {});
// A working copy of a stored resource: a new object over a deep copy of its record.
ProcessResource workingCopy(const ProcessResource& stored);
// Writes the fields into the working copy: the id trimmed; a consumable resource is stored
// with unit of time 0, any other with the chosen unit (0 when none).
void writeFields(ProcessResource& working, const ResourceFields& fields);
// Stores the working copy: a new resource (no originalId) is appended; an edited one replaces
// the resource stored under originalId and goes to the end of the collection. When the
// collection refuses the copy, the old resource is put back where it stood and a failure is
// raised, so that nothing is lost.
void store(ProcessResources& resources, ProcessResource& working, const std::optional<QString>& originalId);

// Appends to document a copy of each resource of environment whose id it lacks, in the
// environment's order; the document's own resources keep their values. Answers how many.
int takeOverMissing(ProcessResources& document, const ProcessResources& environment);

// A new root structure keyed "R" n, n from GetNewId of roots; the name is kept as typed.
ResourceStructure addRootStructure(ResourceStructures& roots, const QString& name);
// A new sub-structure of the structure keyed parentKey (at any depth below roots), keyed
// parentKey "|I" n, n from GetNewId of the parent's children. A failure when there is no such
// parent.
ResourceStructure addSubStructure(ResourceStructures& roots, const QString& parentKey, const QString& name);
// Gives the structure keyed key the name text trimmed; a blank text changes nothing and
// answers false.
bool renameStructure(ResourceStructures& roots, const QString& key, const QString& text);
// Replaces the structure's resources by copies of chosen, in chosen's order.
void assignResources(ResourceStructure& structure, const ProcessResources& chosen);

// What the selector lists: the catalogue in its order, where a resource the structure holds
// takes the place of the catalogue's resource of that id (moved behind the catalogue's other
// resources), followed by the held resources the catalogue lacks.
ProcessResources listedResources(const ProcessResources& catalogue, const ProcessResources& assigned);
// Fresh copies of the listed resources with the ids given, in the order of ids.
ProcessResources pickResources(const ProcessResources& listed, const QStringList& ids);

// Drops from every activity the resource uses whose structure, or whose resource within that
// structure, the process no longer holds. A use whose key names no structure ("|" missing) is
// left alone. Answers how many uses were dropped.
int dropOrphanUses(BusinessProcess& process);

}  // namespace ResourceCatalog
