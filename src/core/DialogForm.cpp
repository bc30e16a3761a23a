/*
 * Gives dialogs a load, activate and close cycle around the Form_Load and Form_Activate handlers.
 * Showing the dialog loads it once, then activates it; loaded_ and active_ keep repeated window
 * events from running a handler again. Handlers started here run through handle, which passes
 * failures to DialogKit under the dialog's object name.
 */
#include "core/DialogForm.h"

#include "core/General.h"
#include "core/GeneralDialogs.h"
#include "platform/cCustomize.h"
#include "platform/controls/FitTexts.h"

#include <QEvent>
#include <QScopeGuard>

DialogForm::DialogForm(const QString& name, Frame frame) : FramedDialog(nullptr, frame) { setObjectName(name); }

void DialogForm::Load() {
    if (loaded_) return;
    // Set before Form_Load runs, so a nested call returns at once, and a failed load is not tried
    // again.
    loaded_ = true;
    // The guard fits the texts after Form_Load, even when that throws.
    const auto fit = qScopeGuard([this] {
        if (fitTexts_) platform::fitTexts(*this);
    });
    Form_Load();
}

QString DialogForm::handlerSource(const QString& handler) const { return objectName() + QLatin1Char('.') + handler; }

void DialogForm::report(const Failure& f, const QString& handler, bool show) {
    DialogKit::report(f, this, handlerSource(handler), show ? DialogKit::Report::Shown : DialogKit::Report::Logged);
}

bool DialogForm::handle(const QString& handler, const std::function<void()>& body, DialogKit::Report how) {
    return DialogKit::reportStep(this, handlerSource(handler), how, body);
}

void DialogForm::moveForm() { General::MoveForm(this); }

void DialogForm::reportFrameFailure(const Failure& failure) {
    // The frame has appended its handler's piece already.
    QString extra;
    QString title = windowTitle();
    bool show = false;
    General::ReportError(failure.description, failure.source, failure, extra, title, show);
}

void DialogForm::showEvent(QShowEvent* e) {
    if (!loaded_) handle(QStringLiteral("Form_Load"), [&] { Load(); });
    FramedDialog::showEvent(e);
    // Being shown makes the dialog the active window: Activate runs now, not when the
    // window system gets round to it.
    if (!active_) activate();
}

void DialogForm::hideEvent(QHideEvent* e) {
    active_ = false;
    FramedDialog::hideEvent(e);
}

bool DialogForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isVisible() && !active_) activate();
    if (e->type() == QEvent::WindowDeactivate) active_ = false;
    return FramedDialog::event(e);
}

void DialogForm::activate() {
    // Set first, so a WindowActivate event arriving during Form_Activate does not start it twice.
    active_ = true;
    handle(QStringLiteral("Form_Activate"), [&] { Form_Activate(); });
}

void DialogForm::closeDialog(bool accepted, const QString& handler) {
    // A failure here is reported by handle, and the dialog still closes below.
    handle(handler, [&] { cCustomize().FormClosing(this, 250); });
    if (accepted)
        accept();
    else
        reject();
}
