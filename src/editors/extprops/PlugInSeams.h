#pragma once
// The plug-in editors behind the seams of the tree panel: the menu-functions editor of a profile's
// menu item and the extended-property editors of the attribute dialog. The application hands
// them to the panel when it starts; without them those commands change nothing.

#include "editors/attributes/AttributeExtPropEditors.h"
#include "editors/extprops/MenuFunctionsRequest.h"

class Synchronizer;

namespace PlugInSeams {

// The functions editor named by the settings (FunctionsEditorExeName, FunctionsEditorPath). It
// runs only while server is connected; the server's address and user go into the request, its
// password never does.
MenuFunctionsEditor MenuFunctions(const Synchronizer* server);

// The extended-property catalogue (entries for "Attribute") and the entries' plug-in editors.
AttributeExtPropEditors AttributeExtProps();

}  // namespace PlugInSeams
