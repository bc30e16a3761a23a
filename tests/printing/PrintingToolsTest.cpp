// The printing tools of the main window on an open document: page setup, the print preview
// with its pages, zoom, keys, page setup and printing, and printing straight to paper (a PDF
// in the tests), all without an error box.

#include "AppFixture.h"
#include "PrintTestSupport.h"
#include "RealDialogs.h"

#include "app/frmMain.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/NumericBox.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"
#include "printing/cPageSettings.h"
#include "printing/frmPageSettings.h"
#include "printing/frmPrintPreview.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

namespace {

class PrintingToolsTest : public AppTest {
protected:
    cDocument& startWithDocument() {
        start();
        openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
        QCoreApplication::processEvents();
        pdf = root.filePath(QStringLiteral("paper.pdf"));
        driver->printFile = pdf;
        return *app().ActiveDocument();
    }

    static void store(const std::function<void(cPageSettings&)>& change) {
        cCustomize settings;
        cPageSettings s;
        s.SetPageSettingsXML(settings.GetPageSettings());
        change(s);
        settings.SetPageSettings(s.GetPageSettingsXML());
    }

    static frmPrintPreview& preview(QDialog& d) { return static_cast<frmPrintPreview&>(d); }
    static QString label(QDialog& d, const char* name) { return control<QLabel>(d, name)->text(); }
    static void press(QDialog& d, const char* name) { control<SSCommand>(d, name)->click(); }

    QString pdf;
};

}  // namespace

TEST_F(PrintingToolsTest, PrintPutsTheShownNetOnPaperWithTheStoredHeaderAndFooter) {
    cDocument& document = startWithDocument();
    store([](cPageSettings& s) {
        s.SetHeaderLeft(QStringLiteral("{NET NAME}"));
        s.SetHeaderRight(QStringLiteral("Page {PAGE} of {PAGE COUNT}"));
        s.SetFooterRight(QStringLiteral("{BUSINESS PROCESS NAME}"));
    });
    const int selected = DocumentView::of(document)->Diagram()->SelNodes().Count();
    click(QStringLiteral("ID_Print"));
    EXPECT_TRUE(driver->messages().isEmpty());
    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_GE(pages.size(), 1);
    const QString net = document.GetActualNetName();
    const QString process = document.GetBusinessProcess().GetName();
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = pages[i].text();
        EXPECT_TRUE(text.contains(net)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("DAZUVA Technology"))) << text.toStdString();
        EXPECT_TRUE(text.contains(process)) << text.toStdString();
    }
    EXPECT_EQ(DocumentView::of(document)->Diagram()->SelNodes().Count(), selected);
}

TEST_F(PrintingToolsTest, ThePreviewPagesZoomsSetsUpThePageAndPrints) {
    startWithDocument();
    // Margins so wide that the net needs several pages.
    store([](cPageSettings& s) {
        s.SetMarginLeft(5500);
        s.SetMarginRight(5500);
        s.SetMarginTop(7500);
        s.SetMarginBottom(7500);
    });
    int pageCount = 0;
    driver->answerModal([&](QDialog& d) {
        frmPrintPreview& p = preview(d);
        pageCount = p.PageCount();
        ASSERT_GE(pageCount, 2);
        EXPECT_EQ(label(d, "lblPages"), QStringLiteral("1 - %1").arg(pageCount));
        EXPECT_EQ(label(d, "lblZoomValue"), QStringLiteral("100%"));
        EXPECT_TRUE(p.PrnFlow->isVisible());

        press(d, "cmdPreviousPage");  // on page 1: nothing
        EXPECT_EQ(p.CurrentPage(), 1);
        press(d, "cmdNextPage");
        EXPECT_EQ(p.PrnFlow->CurrentPage(), 2);
        press(d, "cmdLastPage");
        press(d, "cmdNextPage");  // on the last page: nothing
        EXPECT_EQ(label(d, "lblPages"), QStringLiteral("%1 - %1").arg(pageCount));
        QTest::keyClick(&d, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(p.CurrentPage(), 1);
        QTest::keyClick(&d, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);  // not Alt alone
        EXPECT_EQ(p.CurrentPage(), 1);
        QTest::keyClick(&d, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(p.CurrentPage(), 2);

        for (int i = 0; i < 30; ++i) press(d, "cmdZoomIn");
        EXPECT_EQ(p.ZoomValue(), 400);
        press(d, "cmdZoomIn");
        EXPECT_EQ(label(d, "lblZoomValue"), QStringLiteral("400%"));
        QTest::keyClick(&d, Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(p.ZoomValue(), 390);
        QTest::keyClick(&d, Qt::Key_Minus);  // the main keyboard's minus: nothing
        EXPECT_EQ(p.ZoomValue(), 390);
        EXPECT_EQ(p.PrnFlow->Zoom(), 390);

        // Page setup accepted with narrower margins: page 1 again, fewer pages, same zoom.
        driver->answerModal([](QDialog& setup) {
            for (const char* name : {"pvMarginLeft", "pvMarginRight", "pvMarginTop", "pvMarginBottom"})
                control<platform::NumericBox>(setup, name)->setText(QStringLiteral("720"));
            control<SSCommand>(setup, "cmdOk")->click();
        });
        press(d, "cmdPageSetup");
        EXPECT_EQ(p.CurrentPage(), 1);
        EXPECT_LT(p.PageCount(), pageCount);
        EXPECT_EQ(label(d, "lblPages"), QStringLiteral("1 - %1").arg(p.PageCount()));
        EXPECT_EQ(p.ZoomValue(), 390);

        QTest::keyClick(&d, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(p.PrnFlow->Preview());
        EXPECT_EQ(readPdf(pdf).size(), p.PageCount());
        press(d, "cmdExit");
        EXPECT_FALSE(d.isVisible());
    });
    click(QStringLiteral("ID_PrintPreview"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_EQ(driver->pendingAnswers(), 0);
}

// Print asks the print dialog first; without a system printer the dialog is offered a PDF file
// named after the document, beside it.
TEST_F(PrintingToolsTest, PrintAsksThePrintDialogWhichProposesAPdfBesideTheDocument) {
    cDocument& document = startWithDocument();
    click(QStringLiteral("ID_Print"));
    ASSERT_FALSE(driver->asked.isEmpty());
    const AskedRequest asked = driver->asked.last();
    EXPECT_EQ(asked.kind, QStringLiteral("print"));
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        const QFileInfo caption(document.Caption());
        EXPECT_EQ(asked.file.fileName,
                  caption.absolutePath() + u'/' + caption.completeBaseName() + QStringLiteral(".pdf"));
    }
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_GE(readPdf(pdf).size(), 1);
}

// On a machine with no printer, through the real windows: the preview shows the pages, Ctrl+P
// opens the real print dialog, its Print button writes the PDF it proposed, Esc closes the
// preview; the Print tool does the same without the preview. Nothing blocks on the way.
TEST_F(PrintingToolsTest, WithoutAPrinterThePreviewAndPrintWriteAPdfThroughTheRealDialogs) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    cDocument& document = startWithDocument();
    const QFileInfo caption(document.Caption());
    const QString proposed = caption.absolutePath() + u'/' + caption.completeBaseName() + QStringLiteral(".pdf");
    RealDialogs real;
    const auto print = [&] {
        real.when<QPrintDialog>([&](QPrintDialog& dialog) {
            EXPECT_EQ(control<QLineEdit>(dialog, "filename")->text(), proposed);
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
    };
    int pages = 0;
    real.when<frmPrintPreview>([&](frmPrintPreview& p) {
        EXPECT_TRUE(p.PrnFlow->isVisible());
        pages = p.PageCount();
        EXPECT_EQ(label(p, "lblPages"), QStringLiteral("1 - %1").arg(pages));
        QTimer::singleShot(0, &p, [&p] { QTest::keyClick(&p, Qt::Key_P, Qt::ControlModifier); });
    });
    print();
    real.when<frmPrintPreview>([&](frmPrintPreview& p) {
        EXPECT_EQ(readPdf(proposed).size(), pages);
        ASSERT_TRUE(QFile::remove(proposed));
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    click(QStringLiteral("ID_PrintPreview"));
    EXPECT_EQ(real.pendingSteps(), 0);
    EXPECT_GE(pages, 1);

    print();
    click(QStringLiteral("ID_Print"));
    EXPECT_EQ(real.pendingSteps(), 0);
    EXPECT_EQ(readPdf(proposed).size(), pages);
    EXPECT_FALSE(real.timedOut());
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(PrintingToolsTest, CancellingThePrintDialogPrintsNothingAndSaysNothing) {
    startWithDocument();
    driver->answerPrint(QString());
    click(QStringLiteral("ID_Print"));
    driver->answerModal([&](QDialog& d) {
        driver->answerPrint(QString());
        press(d, "cmdPrint");
        EXPECT_TRUE(preview(d).PrnFlow->Preview());
        EXPECT_EQ(preview(d).CurrentPage(), 1);
        press(d, "cmdExit");
    });
    click(QStringLiteral("ID_PrintPreview"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_EQ(driver->pendingAnswers(), 0);
}

TEST_F(PrintingToolsTest, PageSetupFromTheToolStoresWhatTheUserChose) {
    startWithDocument();
    driver->answerModal([](QDialog& d) {
        control<QLineEdit>(d, "txtFooter2")->setText(QStringLiteral("Confidential"));
        control<SSCommand>(d, "cmdOk")->click();
    });
    click(QStringLiteral("ID_PageSetup"));
    cPageSettings s;
    s.SetPageSettingsXML(cCustomize().GetPageSettings());
    EXPECT_EQ(s.GetFooterMiddle(), QStringLiteral("Confidential"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Through the real windows: Esc in the page setup cancels (the focus in a text box) and stores
// nothing; from the preview, the page setup's error box about a blank margin is in front of the
// page setup, takes Enter, and the preview is back with its pages.
TEST_F(PrintingToolsTest, ThePageSetupAnswersEscAndItsErrorBoxInFrontOfThePreviewAnswersEnter) {
    startWithDocument();
    const QString stored = cCustomize().GetPageSettings().xml();
    RealDialogs real;
    real.when<frmPageSettings>([&](frmPageSettings& setup) {
        setup.txtFooter2->setText(QStringLiteral("Confidential"));
        setup.txtFooter2->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), setup.txtFooter2);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    });
    click(QStringLiteral("ID_PageSetup"));
    EXPECT_EQ(real.pendingSteps(), 0);
    EXPECT_EQ(cCustomize().GetPageSettings().xml(), stored);

    frmPageSettings* nested = nullptr;
    real.when<frmPrintPreview>([&](frmPrintPreview& p) {
        QTimer::singleShot(0, &p, [&p] { QTest::keyClick(&p, Qt::Key_P, Qt::AltModifier); });
    });
    real.when<frmPageSettings>([&](frmPageSettings& setup) {
        nested = &setup;
        setup.pvMarginLeft->setText(QString());
        QTimer::singleShot(0, &setup, [&setup] { setup.cmdOk->click(); });
    });
    real.when<QMessageBox>([&](QMessageBox& box) {
        // The page setup draws its own frame: the box stands on it, or on the framed window
        // behind it where the system tells which one that is.
        ASSERT_NE(box.parentWidget(), nullptr);
        EXPECT_TRUE(box.parentWidget() == nested || !(box.parentWidget()->windowFlags() & Qt::FramelessWindowHint));
        EXPECT_EQ(QApplication::activeWindow(), &box);
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    });
    real.when<frmPrintPreview>([&](frmPrintPreview& p) {
        EXPECT_TRUE(p.PrnFlow->isVisible());
        EXPECT_EQ(p.CurrentPage(), 1);
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    click(QStringLiteral("ID_PrintPreview"));
    EXPECT_EQ(real.pendingSteps(), 0);
    EXPECT_FALSE(real.timedOut());
    EXPECT_EQ(cCustomize().GetPageSettings().xml(), stored);
}

// A preview whose first set-up fails (its diagram is gone) closes itself inside the show: the
// real modal loop still ends, and the failure comes back to the opener.
TEST_F(PrintingToolsTest, APreviewThatCannotSetUpEndsItsModalLoopAndHandsTheFailureBack) {
    RealDialogs real(5000);
    frmPrintPreview preview;
    preview.Filename = QStringLiteral("Orders.qmf");
    ui().runModal(preview);
    EXPECT_FALSE(real.timedOut());
    EXPECT_FALSE(preview.isVisible());
    const std::optional<Failure> failure = preview.takeFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->source.contains(QStringLiteral("frmPrintPreview.Form_Activate")))
        << failure->source.toStdString();
}
