#pragma once
// The seam between the attribute editor and the extended-property catalogue with its plug-in
// editors: one member of the editor, set by its opener.

#include "platform/Xml.h"
#include "platform/processmodel/ExtPropValue.h"

#include <QString>

#include <functional>

class QWidget;

// What the attribute editor asks of the extended-property catalogue and its plug-in editors.
// Until the plug-in layer is wired in, both answer "nothing chosen" / "not accepted": the tab's
// New and Edit then change nothing and show nothing.
struct AttributeExtPropEditors {
    struct Entry {
        QString type, interfaceType, description;
    };
    struct Edit {
        // in
        Entry entry;             // the catalogue entry (its plug-in editor)
        bool adding = true;      // mode 0 (adding) or 1 (editing)
        QString description;     // the entry's (adding) or the value's (editing)
        XmlNode definition;      // editing: a deep copy of the value's node
        XmlNode attributesList;  // Attributes/AtrId[CDATA] of the process
        XmlNode languages;       // a deep copy of the document's content languages
        // out
        bool accepted = false;  // the user accepted in the plug-in editor
        QString resultDescription;
        XmlNode resultData;
    };
    // Lets the user choose a catalogue entry for "Attribute" among those the attribute has no
    // value for; false when nothing was chosen.
    std::function<bool(QWidget* owner, const ExtPropValues& selected, Entry& chosen)> choose =
        [](QWidget*, const ExtPropValues&, Entry&) { return false; };
    // Runs the entry's plug-in editor; false when the editor could not be started.
    std::function<bool(QWidget* owner, Edit& edit)> run = [](QWidget*, Edit&) { return true; };
};
