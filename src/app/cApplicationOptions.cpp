// The options dialog and the office programs of the Tools menu.
#include "app/cApplication.h"

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "options/frmOptions.h"
#include "platform/cCustomize.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

void cApplication::SelectOptions() {
    traced("cApplication.SelectOptions", [&] {
        {
            frmOptions dialog;
            dialog.oNotifier = oNotifier;
            dialog.oSynchronizer = oSynchronizer.get();
            ui().runModal(dialog);
        }
        if (lSkinChanged) ChangeSettings();
        // A language chosen and confirmed with OK shows at once, as an applied one does.
        if (lLanguageChanged) ChangeLanguage();
        RebuildMRU();
        if (const auto document = mActiveDocument) document->CantidadUndoPermitida = cCustomize().GetUndoCount();
    });
}

void cApplication::SelectLanguage() {}

void cApplication::StartOfficeProgram(int index) {
    traced("cApplication.StartOfficeProgram", [&] {
        // The stored path is split once into the program and its arguments and started
        // directly: no shell ever reads it.
        const QStringList parts = QProcess::splitCommand(cCustomize().GetOfficeProgramPath(index));
        if (parts.isEmpty()) throw Failure(FailureNo::FileNotFound, QStringLiteral("No office program is set"));
        const QString program = parts.first();
        const QString found = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
        if (found.isEmpty() || !QFileInfo(found).isFile() || !QFileInfo(found).isExecutable())
            throw Failure(FailureNo::FileNotFound, QStringLiteral("%1 is no program").arg(program));
        if (!ui().startProgram(found, parts.mid(1)))
            throw Failure(FailureNo::FileNotFound, QStringLiteral("%1 did not start").arg(program));
    });
}
