/*
 * Keeps pTime and the time box in step: activation puts pTime into the box, and later changes copy
 * the box's text back, so pTime holds the answer once the pop-up hides.
 */
#include "editors/entry/frmEntryTime.h"

#include "base/UiServices.h"

frmEntryTime::frmEntryTime()
    : EntryPopup(QStringLiteral("frmEntryTime")), pvTime(DialogKit::make<platform::TimeBox>(this, "pvTime")) {
    setBox(pvTime);
    connect(pvTime, &platform::TimeBox::change, this,
            [this] { handle(QStringLiteral("pvTime_Change"), [&] { pTime = pvTime->text(); }); });
    connect(pvTime, &platform::TimeBox::keyPress, this, &frmEntryTime::pvTime_KeyPress);
}

void frmEntryTime::Form_Activate() {
    handle(QStringLiteral("Form_Activate"), [&] {
        // HH:mm is the zero-padded 24-hour form: five past nine in the evening gives 21:05.
        if (pTime.isEmpty()) pTime = ui().now().time().toString(QStringLiteral("HH:mm"));
    });
    handle(QStringLiteral("Form_Activate"), [&] { pvTime->setText(pTime); });
    handle(QStringLiteral("Form_Activate"), [&] { pvTime->setFocus(); });
}

void frmEntryTime::pvTime_KeyPress(int* keyAscii) {
    const int key = *keyAscii;
    // A failure here ends the pop-up as a cancel, so the caller writes nothing.
    const bool ok = handle(QStringLiteral("pvTime_KeyPress"), [&] {
        // Enter on a blank box matches neither branch, so the pop-up stays open.
        if (key == 27)
            finish(true);
        else if (key == 13 && !pvTime->text().trimmed().isEmpty())
            finish(false);
    });
    if (!ok) finish(true);
}
