#pragma once
// The report-style wizard: the styles of one template language, each a folder of the
// documentation templates, listed, copied, renamed and deleted. Names are used as typed (no
// trimming) and must name a folder right inside the template language: no "/", "\", "." or
// ".."; a failure of the file system is told and changes nothing else.

#include "core/DialogForm.h"

class QComboBox;
class QListWidget;
class SSCommand;

class frmReportStyles : public DialogForm {
    Q_OBJECT
public:
    frmReportStyles();

    // Whether name can be the name of a style folder.
    static bool IsValidStyleName(const QString& name);

    QComboBox* cmbLanguages;
    QListWidget* lstStyles;
    SSCommand* cmdCopy;
    SSCommand* cmdRename;
    SSCommand* cmdDelete;
    SSCommand* cmdClose;

    // The operations of the buttons (the buttons ask for the name or the confirmation first).
    void CopyStyle(const QString& newName);
    void RenameStyle(const QString& newName);
    void DeleteStyle();
    void FillLanguages();
    void FillStyles();

protected:
    void Form_Load() override;

private:
    void ChangeLanguage();
    QString languageFolder() const;
    QString selectedStyle() const;
    QString askName(const QString& preset);
    void cmdCopy_Click();
    void cmdRename_Click();
    void cmdDelete_Click();

    QString MsgNewName;
    QString MsgDeleteStyle;
    QString MsgBadName;
    QString MsgExists;
};
