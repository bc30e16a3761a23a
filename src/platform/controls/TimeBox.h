#pragma once
// The time box: "Hh:Nn" (24 hours, two digits each) under a "99:99" mask, or blank. A blank
// box reads as "" (not as the mask's separator), so a form can tell "no time" from a time.
//
// Events as the numeric box: change() on every change (by code only when the text differs),
// keyPress(&code) for typed characters (Enter and Escape included), validate(&cancel) on leave.

#include "base/Failure.h"

#include <QLineEdit>

namespace platform {

class TimeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeBox(QWidget* parent = nullptr);

    // "" when no digit is typed, else what the mask holds ("09:30", or "9 :" while typing).
    QString text() const;
    // Sets "Hh:Nn" or "" by code; any other text, or hours above 23 or minutes above 59,
    // is a failure.
    void setText(const QString& text);
    bool isBlank() const { return text().isEmpty(); }

    bool leave();  // raises validate; returns whether the box may be left

Q_SIGNALS:
    void change();
    void validate(bool* cancel);
    void keyPress(int* keyAscii);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool quiet_ = false;
};

}  // namespace platform
