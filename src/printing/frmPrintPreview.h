#pragma once
// The print preview: the net of the active document laid out on pages with the page
// settings; the user pages through, zooms, opens the page setup, prints and closes.
// The opener sets AddFlow, Filename, BusinessProcessName and NetName and shows it modally;
// a failure of the first set-up closes the window and is handed back by takeFailure().

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "printing/PrintSetup.h"

#include <QLabel>
#include <QPointer>

#include <optional>

class DiagramControl;
class PrintControl;

class frmPrintPreview : public DialogForm {
    Q_OBJECT
public:
    frmPrintPreview();
    ~frmPrintPreview() override;

    // Set by the opener before the window is shown.
    QPointer<DiagramControl> AddFlow;
    QString Filename;
    QString BusinessProcessName;
    QString NetName;

    SSPanel* panelToolbar;
    SSCommand* cmdExit;
    SSCommand* cmdFirstPage;
    SSCommand* cmdPreviousPage;
    QLabel* lblPages;
    SSCommand* cmdNextPage;
    SSCommand* cmdLastPage;
    SSCommand* cmdZoomIn;
    SSCommand* cmdZoomOut;
    QLabel* lblZoomValue;
    SSCommand* cmdPageSetup;
    SSCommand* cmdPrint;
    PrintControl* PrnFlow;

    int CurrentPage() const { return mCurrentPage; }
    int PageCount() const { return mPageCount; }
    int ZoomValue() const { return mZoomValue; }
    QString VarMsgNoPrinter;  // loaded with the texts; the preview works without a printer

    void ChangeLanguage();
    ColorScheme colorScheme() override;
    void SetSettings();
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    void ZoomIn();
    void ZoomOut();
    void ShowPageSetup();
    void PrintNet();
    void ClosePreview();

    // The failure that ended the first activation, once; the opener raises it on.
    std::optional<Failure> takeFailure() { return std::exchange(mFailure, std::nullopt); }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySettings();
    void writePageLabel();
    void writeZoomLabel();
    bool keyUp(int key, Qt::KeyboardModifiers modifiers);

    PrintHolders mHolders;
    bool FirstActivation = false;
    bool mActivating = false;  // the first activation is running (inside the show)
    int mCurrentPage = 0;
    int mPageCount = 0;
    int mZoomValue = 100;
    std::optional<Failure> mFailure;
};
