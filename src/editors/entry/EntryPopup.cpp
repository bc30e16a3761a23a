/*
 * A small popup that keeps one box filling it within a 3 pixel margin; finish records the outcome
 * and hides it.
 */
#include "editors/entry/EntryPopup.h"

EntryPopup::EntryPopup(const QString& name) : DialogForm(name, Frame::EdgeOnly) {
    // The caption is never shown: it titles the error reports.
    setWindowTitle(QStringLiteral("Time"));
    resize(tw(1635), tw(405));
}

void EntryPopup::setBox(QWidget* box) {
    box_ = box;
    // The floor of zero keeps a window narrower than 6 pixels from giving a negative size.
    box_->setGeometry(3, 3, qMax(0, width() - 6), qMax(0, height() - 6));
}

void EntryPopup::Form_Load() {
    traced(objectName() + QStringLiteral(".Form_Load"), [&] { ChangeSettings(); });
}

void EntryPopup::resizeEvent(QResizeEvent* e) {
    DialogForm::resizeEvent(e);
    if (!box_) return;
    handle(
        QStringLiteral("Form_Resize"), [&] { box_->setGeometry(3, 3, qMax(0, width() - 6), qMax(0, height() - 6)); },
        DialogKit::Report::Logged);
}

void EntryPopup::finish(bool cancelled) {
    mCancelled = cancelled;
    hide();
}
