#pragma once
// The envelope of one plug-in edit: the request the system fills before the editor starts and
// the answer the editor hands back. Both travel as one `FormEngineData` element; its form is
// written down in docs/plugins.md. Text fields are CDATA, numbers plain text; node fields hold
// a deep copy of the node they were given.

#include "platform/Xml.h"

class FormEngineData {
public:
    // The largest answer LoadXml accepts; an editor's answer is untrusted input.
    static constexpr qsizetype MaxAnswerBytes = 4 * 1024 * 1024;

    FormEngineData();

    // Request fields, in the order the callers set them.
    void SetDataPath(const QString& path);
    void SetMode(qint32 mode);  // 0 new, 1 edit
    void SetLanguage(const QString& language);
    void SetBasePath(const QString& path);
    void SetWorkPath(const QString& path);
    void SetFunctionsEditorPath(const QString& path);
    void SetFunctionsEditorExeName(const QString& name);
    void SetPlugInOption(const QString& option);
    void SetAttributesXml(const XmlNode& attributes);
    void SetProfilesXml(const XmlNode& profiles);
    void SetDescription(const QString& description);
    void SetDefinition(const XmlNode& definition);
    void SetTemplateNode(const XmlNode& templateNode);
    // The process server of a dispatcher that works with it. There is no password field: the
    // request text may be logged, so the server password never goes into it.
    void SetServerUrl(const QString& url);
    void SetServerUser(const QString& user);

    qint32 GetMode() const;
    QString GetDescription() const;
    XmlNode GetRequestXml() const;  // the envelope element itself

    // Replaces the envelope by the editor's answer. Fails on text that is too long, not XML,
    // or whose root is not `FormEngineData`; the envelope is then unchanged.
    void LoadXml(const QString& text);
    // 1: the editor accepted the edit; anything else (a missing or unreadable Result too): not.
    qint32 GetResult() const;
    XmlNode GetDataNode() const;      // the first element inside `Data`; null when none
    XmlNode GetTemplateNode() const;  // the first element inside `Template`; null when none
    XmlNode GetDefinition() const;    // the first element inside `Definition`; null when none

private:
    void setText(const char* name, const QString& value);
    void setWrapped(const char* name, const XmlNode& node, bool wrap);
    XmlNode wrappedElement(const char* name) const;

    XmlDocument doc_;
};
