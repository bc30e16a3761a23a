/*
 * Keeps two independent pieces of state for a dialog that waits on the server: the busy state of
 * its controls and the run of its progress bar. EnabledMouse works on the controls handed over by
 * setBusyControls, so that call must come first; startProgress and stopProgress touch only the bar
 * and its timer.
 */
#include "server/ServerDialog.h"

#include "core/DialogKit.h"
#include "platform/controls/ProgressPanel.h"

#include <QTimer>

ServerDialog::ServerDialog(const QString& name)
    : DialogForm(name),
      PanelProgress(DialogKit::make<platform::ProgressPanel>(body(), "PanelProgress")),
      tmrSyncro(DialogKit::make<QTimer>(this, "tmrSyncro")) {
    PanelProgress->setRange(0, 100);
    PanelProgress->setValue(0);
    PanelProgress->hide();
    tmrSyncro->setInterval(25);
    connect(tmrSyncro, &QTimer::timeout, this, [this] {
        handle(
            QStringLiteral("tmrSyncro_Timer"), [&] { tmrSyncro_Timer(); }, DialogKit::Report::Logged);
    });
}

void ServerDialog::setBusyControls(QList<QWidget*> controls, QWidget* cancelControl) {
    busyControls_.clear();
    // The list holds QPointers, which turn null when a widget is destroyed, so EnabledMouse can
    // skip it instead of touching a dead control.
    for (QWidget* w : controls) busyControls_.append(w);
    cancelControl_ = cancelControl;
}

void ServerDialog::EnabledMouse(bool enabled) {
    traced(QStringLiteral("%1.EnabledMouse").arg(objectName()).toUtf8().constData(), [&] {
        busy_ = !enabled;
        const QCursor pointer = enabled ? QCursor() : QCursor(Qt::WaitCursor);
        if (enabled) {
            unsetCursor();
        } else {
            setCursor(pointer);
        }
        for (const QPointer<QWidget>& w : busyControls_) {
            if (!w) continue;
            if (w != cancelControl_) w->setEnabled(enabled);
            if (enabled) {
                w->unsetCursor();
            } else if (w != cancelControl_) {
                w->setCursor(pointer);
            }
        }
    });
}

void ServerDialog::startProgress() {
    PanelProgress->setValue(0);
    PanelProgress->show();
    PanelProgress->refresh();
    tmrSyncro->start();
}

void ServerDialog::stopProgress() {
    tmrSyncro->stop();
    PanelProgress->hide();
    PanelProgress->setValue(0);
}

void ServerDialog::tmrSyncro_Timer() {
    int value = PanelProgress->value() + 1;
    // A value of 100 would become 101 and goes to 1 instead; 0 is shown only between startProgress
    // and the first tick.
    if (value > 100) value = 1;
    PanelProgress->setValue(value);
    PanelProgress->refresh();
}
