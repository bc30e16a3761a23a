/*
 * Joins a numeric box to the shared pop-up: Esc and Enter reach finish, and activation loads the
 * caller's limits and starting value.
 */
#include "editors/entry/frmEntryNum.h"

frmEntryNum::frmEntryNum()
    : EntryPopup(QStringLiteral("frmEntryNum")), pvNum(DialogKit::make<platform::NumericBox>(this, "pvNum")) {
    setBox(pvNum);
    connect(pvNum, &platform::NumericBox::keyPress, this, [this](int* keyAscii) {
        if (*keyAscii == 27)
            finish(true);
        else if (*keyAscii == 13)
            finish(false);
    });
}

void frmEntryNum::Form_Activate() {
    // Separate handled steps keep a failure in one setting from skipping the ones after it.
    handle(QStringLiteral("Form_Activate"), [&] { pvNum->setMax(pMax); });
    handle(QStringLiteral("Form_Activate"), [&] { pvNum->setMin(pMin); });
    handle(QStringLiteral("Form_Activate"), [&] { pvNum->setValue(pValue); });
    handle(QStringLiteral("Form_Activate"), [&] { pvNum->setFocus(); });
}
