#pragma once
// The script window: one condition script at full size, coloured, with cut, copy, paste,
// recolour and the syntax check. The opener sets CondDescription, Locked and CodeScript (in
// this order), shows it, and reads CodeScript back when it opened the window to edit. OK is
// the only way out; a locked window shows the script read-only and hands back what it got.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/controls/RichTextBox.h"
#include "platform/script/ScriptControl.h"

class frmCodeScript : public DialogForm {
    Q_OBJECT
public:
    frmCodeScript();

    QString CodeScript;       // in: the script shown; out: the box's plain text after OK
    QString CondDescription;  // appended to the caption
    bool Locked = false;      // read-only view
    QString msgCodeEvalError;

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    SSPanel* panelToolBar;
    SSCommand* cmdCut;
    SSCommand* cmdCopy;
    SSCommand* cmdPaste;
    SSCommand* cmdColorizeCode;
    SSCommand* cmdCheckSyntax;
    SSPanel* panelScript;
    platform::RichTextBox* rtfScript;
    SSCommand* cmdOk;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool CheckSyntax(QString& report);
    void EnabledButtons();
    void ColorizeCode();
    void Copy(bool cut);
    void Paste();
    void cmdCheckSyntax_Click();
    void cmdOk_Click();

    ScriptControl ScriptControl_;  // lives as long as the window: every check adds to it
};
