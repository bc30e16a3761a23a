#pragma once
// The documentation wizard: five steps (output file, report filter, content language, template
// language, style), then the pictures of every net and the documentation. The opener hands it
// the document and the picture writer; the wizard closes itself on Cancel and after every
// attempt to generate. The output file is a value of the wizard, handed to the generator and
// opened afterwards only when it was written.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"

#include <functional>

class cDocument;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class SSCommand;
class SSPanel;

class frmDocGenerator : public DialogForm {
    Q_OBJECT
public:
    explicit frmDocGenerator(cDocument& document);

    // Writes the pictures of all nets; false: nothing is generated (it told the user why).
    std::function<bool()> SaveGraphicsForWordDoc;
    // Opens the report-style wizard.
    std::function<void()> ManageReportStyles;

    // The default output name of a document caption: ".qmf" (exactly) becomes ".doc", else
    // ".doc" is appended.
    static QString DefaultOutputName(const QString& caption);
    QString OutputFileName() const { return sOutputFile; }
    int currentStep() const;
    // The skin colours of the wizard, group by group (run by the load through ChangeSettings).
    ColorScheme colorScheme() override;

    SSPanel* panelDocumentation;  // the working area: step message and steps
    QTabWidget* ssTabWizard;
    QLabel* lblMsg;
    SSCommand* cmdBack;
    SSCommand* cmdNext;
    SSCommand* cmdCancel;
    QLabel* lblFileName;
    QLineEdit* txtFileName;
    SSCommand* cmdOpenFile;
    QLabel* lblFilters;
    QListWidget* lstFilters;
    SSCommand* cmdFilters;
    QLabel* lblLanguages;
    QListWidget* lstLanguages;
    QLabel* lblTemplatesLanguages;
    QListWidget* lstTemplateLanguages;
    QLabel* lblReportStyle;
    QListWidget* lstStyles;
    SSCommand* cmdStyles;
    QCheckBox* chkLaunch;

protected:
    void Form_Load() override;

private:
    void ChangeLanguage();
    void ShowStepMessage();
    void SetBusy(bool enabled);
    void FillLanguages();
    void FillReportFilters();
    void FillStyles();
    void GenerateReport();
    void SetButtons(int step);
    void GoTo(int step);
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdCancel_Click();
    void cmdOpenFile_Click();
    void cmdFilters_Click();
    void cmdStyles_Click();
    void list_Change(QListWidget* list);
    void txtFileName_Change();

    cDocument& mDocument;
    QString sOutputFile;
    bool mBusy = false;  // the hourglass is shown
    QString msgDocGenerated;
    QString MsgFilename;
    QString MsgFilter;
    QString MsgLanguage;
    QString MsgTemplateLanguage;
    QString MsgStyles;
    QString MsgBack;
    QString MsgNext;
    QString MsgFinish;
};
