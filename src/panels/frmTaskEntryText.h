#pragma once
// The text pop-up of the tasks panel: a box with a close button under it. Loading empties Text,
// MaxLength and Typed; the caller then sets them, moves the pop-up (it is never smaller than its
// design) and shows it modally. The box keeps Text current on every change; the close button
// accepts, Esc cancels, Enter is a line break like in any text, Tab goes to the close button.

#include "core/DialogForm.h"

class SSCommand;

namespace platform {
class RichTextBox;
}

class frmTaskEntryText : public DialogForm {
    Q_OBJECT
public:
    frmTaskEntryText();

    platform::RichTextBox* rtfText;
    SSCommand* cmdClose;

    // In: the starting text and the longest text the box takes (0: no limit), copied into the
    // box on activation. Out: the box's text.
    QString Text;
    qint32 MaxLength = 0;
    // In: what the key that opened the pop-up types, or nothing. It takes the place of the
    // starting text, as typing over a cell does; Esc still gives the starting text back.
    QString Typed;

    bool Cancelado() const { return cancelled_; }
    void ChangeSettings();
    // The close button's caption from section "frmTaskEntryText"; "Close" without the file.
    void ChangeLanguage();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void finish(bool cancel);
    void rtfText_Change();
    void rtfText_KeyPress(int* keyAscii);

    bool cancelled_ = false;
};
