#pragma once
// The server commands of the main window that work on documents and files: each asks the
// application's client whether it is connected and says so plainly when it is not.

class cApplication;

namespace ServerCommands {

// True when connected; otherwise the "not connected" message and false.
bool RequireConnection(cApplication& app);
// Imports the document types of the connected server and says whether it worked.
void ImportVerticals(cApplication& app);
// Saves the active document; only when it was saved does the publishing dialog open over it.
void Syncronize(cApplication& app);

}  // namespace ServerCommands
