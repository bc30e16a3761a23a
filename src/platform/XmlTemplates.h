#pragma once
// The template factory: the XML of a new document and of the small elements that documents
// take copies of ("DocLanguage", "ExtDoc", the document-types list, ...).
//
// A template named N is read from <templates folder>/N.xml when that file exists (the user's
// own, and the document-types list that the import from the server writes there), else from
// the copy built into the program (:/templates/N.xml). Every call reads it afresh and hands
// out a new copy, so no caller can change what the next one gets. A template that is found
// nowhere fails with 53; one that is not well-formed fails with 1001.

#include "platform/Xml.h"

#include <QString>

class XmlTemplates {
public:
    // The whole template document as XML text (declaration and root element). The second and
    // third arguments are accepted as the callers pass them and not used.
    QString GetTemplateText(const QString& name, const QString& unused = {}, bool unusedFlag = true) const;
    // A new element, attached to nothing and root of its own holder ("/Verticals/Vertical"
    // selects from it). For the document-types list the first Verticals element is handed
    // out, whatever wraps it in the file.
    XmlNode GetTemplate(const QString& name, const QString& unused = {}) const;

    // A pattern folder named by a document, resolved inside the templates folder: a relative
    // path is taken from that folder, "\" reads as "/". Returns the clean absolute path, or ""
    // when the path would lead outside the folder; the caller then treats it as missing.
    static QString ResolvePatternPath(const QString& pathFromDocument);
    // The same rule against any root folder.
    static QString resolveInside(const QString& root, const QString& path);
};
