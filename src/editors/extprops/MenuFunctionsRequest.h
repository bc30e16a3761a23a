#pragma once
// The exchange with the menu-functions editor of a profile's menu item: what the tree panel
// hands it and what comes back. The editor is a plug-in; the application gives the panel one
// (PlugInSeams::MenuFunctions).

#include "platform/Xml.h"

#include <QString>

#include <functional>

struct MenuFunctionsRequest {
    XmlNode definition;   // "FreeDefinition" holding a copy of the item's "Functions" element
    XmlNode attributes;   // "Attributes" with one "AtrId" per process attribute
    QString description;  // the item's node text as the tree shows it
    XmlNode languages;    // a copy of the document's languages
    QString documentType;
    QString caption;  // the panel's caption, the title of the editor's messages
};

struct MenuFunctionsAnswer {
    enum class Result { Cancelled, Accepted, NotConnected, NotLoaded };
    Result result = Result::Cancelled;
    XmlNode functions;  // the new "Functions" element when accepted
};

using MenuFunctionsEditor = std::function<MenuFunctionsAnswer(const MenuFunctionsRequest&)>;
