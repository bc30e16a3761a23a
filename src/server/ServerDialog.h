#pragma once
// The frame shared by the dialogs that talk to the process server: the busy state around a
// server call and the progress bar that a 25 ms timer moves from 1 to 100 and round again
// (it shows activity, not completion). While busy the dialog's controls are disabled and
// show the hourglass, except the cancel control, which stays available: it ends the call
// that is waiting for the server.

#include "core/DialogForm.h"

#include <QList>
#include <QPointer>

class QTimer;

namespace platform {
class ProgressPanel;
}

class ServerDialog : public DialogForm {
    Q_OBJECT
public:
    explicit ServerDialog(const QString& name);

    platform::ProgressPanel* PanelProgress = nullptr;
    QTimer* tmrSyncro = nullptr;

    bool isBusy() const { return busy_; }

protected:
    // False enters the busy state, true leaves it.
    void EnabledMouse(bool enabled);
    // The controls that take the busy state, and the one that cancels while busy.
    void setBusyControls(QList<QWidget*> controls, QWidget* cancelControl);

    void startProgress();
    void stopProgress();
    void tmrSyncro_Timer();

private:
    QList<QPointer<QWidget>> busyControls_;
    QPointer<QWidget> cancelControl_;
    bool busy_ = false;
};
