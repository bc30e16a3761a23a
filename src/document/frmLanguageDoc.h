#pragma once
// The content-language dialog of a document: add a language by name, delete one, choose the
// default. It edits the Languages element it is given, in place; the opener takes it back
// after OK (Cancelado false) and leaves it after Cancel.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/Xml.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/TreeViewX.h"

class frmLanguageDoc : public DialogForm {
    Q_OBJECT
public:
    frmLanguageDoc();

    XmlNode Languages;  // set by the opener before the dialog is shown

    QString msgDeleteLanguage;
    QString msgMustExistOneLanguage;
    QString msgNoDefaultLanguageSelected;
    QString msgPromptNewLanguage;

    // True when the dialog was left by Cancel (or a failed OK).
    bool Cancelado() const { return mCancelled; }

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    SSPanel* panelToolBar;
    SSCommand* cmdNew;
    SSCommand* cmdSetAsDefault;
    SSCommand* cmdDelete;
    SSPanel* panelLanguage;
    platform::TreeViewX* TreeLanguages;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList imgIconos;

protected:
    void Form_Load() override;

private:
    bool ExistLanguage(const QString& name);
    // The three actions; a failing step is reported with handler's trace piece and the
    // next step runs.
    void newLanguage(const QString& handler);
    void setAsDefault(const QString& handler);
    void deleteLanguage(const QString& handler);

    void cmdNew_Click();
    void cmdSetAsDefault_Click();
    void cmdDelete_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void TreeLanguages_DblClick();
    void TreeLanguages_KeyDown(int* keyCode, int shift);

    QString mDefaultLanguageKey;
    bool mCancelled = false;
};
