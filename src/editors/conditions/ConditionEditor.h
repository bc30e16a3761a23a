#pragma once
// What the two condition editors share: the General tab (id and descriptions by language),
// the EvalCode tab (the coloured script with its tools and the attribute panel), the syntax
// check before OK, OK and Cancel. frmEditCondition adds the mono-instance and simulation tabs
// and the percentage check; frmEditDispCondition is this alone.
//
// Openers set OperationIsNew (false), oLanguages (a copy of the document's), oConditions,
// oAttributes and ConditionId, show the dialog, and read Cancelado (and ConditionId). The
// dialog edits a working copy; OK hands it back to oConditions last, after every check, so a
// refused or failed OK leaves oConditions as it was.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionBlock.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/DragController.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/processmodel/ProcessAttribute.h"
#include "platform/script/ScriptControl.h"

#include <QLineEdit>

class ConditionEditor : public DialogForm, public DescriptionBlock {
    Q_OBJECT
public:
    bool OperationIsNew = false;
    XmlNode oLanguages;
    ProcessAttributes oAttributes;

    qint32 ConditionId() const { return mConditionId; }
    void setConditionId(qint32 id) { mConditionId = id; }
    // True after Cancel and after a failure inside OK.
    bool Cancelado() const { return mCancelled; }

    QString msgCodeEvalError;

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    platform::TabControl* ssTabProperties;
    // General
    SSPanel* lblId;
    QLineEdit* txtId;
    // EvalCode
    SSPanel* panelToolBar;
    SSCommand* cmdCut;
    SSCommand* cmdCopy;
    SSCommand* cmdPaste;
    SSCommand* cmdColorizeCode;
    SSCommand* cmdCheckSyntax;
    SSCommand* cmdExpandCode;
    SSCommand* cmdWizard;
    SSCommand* cmdAttributes;
    SSPanel* lblAttributesLanguages;
    platform::RichTextBox* rtfScript;
    SSCommand* cmdAddMacroAttribute;
    platform::ComboBox* cmbAttributesLanguages;
    SSPanel* lblAttributes;
    platform::DataTable* dtAttributes;

    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList imgCursors;
    platform::ImageList ImgIconos;
    platform::DragController* drag;

protected:
    ConditionEditor(const QString& name, const QString& caption);

    // The working copy, made from a deep copy of the stored condition.
    virtual DescribedObject& condition() = 0;
    virtual void loadWorkingCopy() = 0;
    virtual QString storedScript() = 0;
    virtual void fillMore() {}  // after the attribute panel
    virtual void showMore() {}  // after the id, script and description
    virtual bool validateMore() { return true; }
    // Writes the boxes into the working copy and hands it to oConditions.
    virtual void handBack() = 0;
    virtual void languageMore(const TextLoader& texts) { (void)texts; }
    virtual void colorMore(ColorScheme& scheme) { (void)scheme; }
    // The title of the "Script Ok!" box.
    virtual QString checkOkTitle() const { return windowTitle(); }

    void Form_Load() override;

    // The syntax check of the script box with this dialog's own script control.
    bool CheckSyntax(QString& report);
    bool ValidateData();
    // The grids filled with the attribute panel (the state editor adds its mono-instance list).
    QList<platform::DataTable*> attributeGrids() const;
    bool Updating = false;

    QWidget* generalPage;
    QWidget* evalCodePage;

private:
    void FillAttributes();
    void ChangeAttributeDescriptionLanguage();
    void ShowPanelAttributes(bool show);
    void insertMacro();
    void cmbAttributesLanguages_Change();
    void cmdCheckSyntax_Click();
    void cmdExpandCode_Click();
    void cmdWizard_Click();
    void dtAttributes_LfDblClick(int button, int row);
    void dtAttributes_MouseDown(int button);
    void rtfScript_DragDrop(QWidget* source);
    void rtfScript_DragOver(QWidget* source);
    void cmdOk_Click();
    void cmdCancel_Click();

    ScriptControl mScriptControl;  // lives as long as the dialog: every check adds to it
    qint32 mConditionId = 0;
    bool mCancelled = false;

protected:
    QList<platform::DataTable*> mAttributeGrids;
};
