#include "core/GeneralDialogs.h"

#include "core/General.h"
#include "base/UiServices.h"
#include "core/frmInputDialog.h"
#include "platform/FramedDialog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVariant>
#include <QWidget>

namespace General {

void MoveForm(QWidget* form) {
    traced("General.MoveForm", [&] {
        if (!form) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        // Where the system refuses the move there is nothing to hand over; as with the
        // window message this stands for, the answer is not looked at.
        FramedDialog::beginMove(*form);
    });
}

void PaintForm(QWidget& form) {
    auto log = [&](const Failure& f) {
        ReportError(f, QStringLiteral("General.PaintForm"), form.windowTitle(), false);
    };
    QRect r;
    step([&] { r = QRect(0, 0, form.width(), form.height()); }, log);
    step(
        [&] {
            QPainter painter(&form);
            if (!painter.isActive())
                throw Failure(FailureNo::InvalidArgument, QStringLiteral("The form cannot be painted now"));
            FramedDialog::drawRaisedInnerEdge(painter, r, form.palette());
        },
        log);
}

bool InputDialog(const QString& prompt, QString& text, QString& title, const QString& filter) {
    return traced("General.InputDialog", [&] {
        frmInputDialog dialog;
        if (title.trimmed().isEmpty()) title = ApplicationTitle();
        dialog.pText = text;
        dialog.pTitle = title;
        dialog.pPrompt = prompt;
        dialog.mFilter = filter;
        ui().runModal(dialog);
        if (dialog.Cancelado) return false;
        text = dialog.pText;
        return true;
    });
}

QString InstalledVersion() {
    // The program's own version unless the application object names another.
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral(PROCYRA_VERSION) : set;
}

QString InstalledServicePack() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app ? app->property("servicePack").toString() : QString();
}

}  // namespace General
