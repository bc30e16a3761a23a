#pragma once
// Whether the desktop has a program for a file. On a free desktop the open call hands the file to
// a launcher and calls that a success even when the launcher then finds no program, so the user
// would see nothing at all. The desktop's own associations are asked first: the shared MIME
// database gives the file's type and the types it derives from; the desktop entries and the
// mimeapps.list files of the XDG folders ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME,
// $XDG_DATA_DIRS) name the programs. Elsewhere, and in a sandbox whose portal asks the user, the
// system's open call answers for itself and this says yes.

#include "base/UiServices.h"

namespace platform {

bool desktopHasProgramFor(const QString& path);

// The program's services: the Qt ones, refusing a document that no program of the desktop
// opens (the caller then tells the user) instead of handing it to a launcher that says nothing.
class DesktopUiServices : public QtUiServices {
public:
    bool openDocument(const QString& path) override;
};

}  // namespace platform
