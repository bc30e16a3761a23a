#pragma once
// The net, entity and link patterns from which the net manager builds new elements.
//
// A document names its pattern folders; they are resolved inside the templates folder
// (XmlTemplates::ResolvePatternPath). Only the fixed file names are read: Net.xml in the net
// pattern folder, <Type>.xml for the 13 entity types and Common_Link.xml in the entity pattern
// folder. A folder outside the templates folder, and a missing file, give the copy built into
// the program (logged once per folder); a file that is not well-formed or holds the wrong
// element fails with 1001. Parsed files are cached by path, modification time and size.

#include "platform/Xml.h"

#include <QString>

class NetPatterns {
public:
    // Each call hands out a new detached copy of the pattern's root element.
    static XmlNode net(const QString& folderFromDocument);
    static XmlNode entity(const QString& folderFromDocument, const QString& type);
    static XmlNode link(const QString& folderFromDocument, const QString& type);

    // The entity pattern folder used where none is given (drawing a net): the shipped
    // "Entities/Petri" of the templates folder.
    static QString defaultEntityFolder();

    // Pattern files larger than this are refused (1001).
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
};
