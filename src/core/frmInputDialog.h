#pragma once
// The input dialog: a prompt, a one-line edit box (optionally held to a list of allowed
// characters) and OK / Cancel. Opened only through General::InputDialog.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"

class frmInputDialog : public DialogForm {
    Q_OBJECT
public:
    frmInputDialog();

    // True unless the dialog was left through a successful OK.
    bool Cancelado = true;
    QString pText;    // in: the preset text; out: the box's text, kept up to date
    QString pPrompt;  // shown in panelLabel
    QString pTitle;   // the caption is a blank followed by it
    QString mFilter;  // the characters that may be typed; "" = any

    void ChangeLanguage();
    // OK is enabled, and is the default button, exactly while the trimmed text is not empty.
    void HabilitarOk();
    ColorScheme colorScheme() override;

    SSPanel* panelLabel;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    MaskEdit* txtTexto;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void txtTexto_Change();
    void cmdOk_Click();
    void cmdCancel_Click();
    void finish();

    bool firstActivation_ = false;
};
