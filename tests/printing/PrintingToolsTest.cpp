// The printing tools of the main window on an open document: page setup, the print preview
// with its pages, zoom, keys, page setup and printing, and printing straight to paper (a PDF
// in the tests), all without an error box.

#include "AppFixture.h"
#include "PrintTestSupport.h"

#include "app/frmMain.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/NumericBox.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"
#include "printing/cPageSettings.h"
#include "printing/frmPrintPreview.h"

#include <QFile>
#include <QLineEdit>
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
        driver->printers = 1;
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
    const int selected = document.Diagram()->SelNodes().Count();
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
    EXPECT_EQ(document.Diagram()->SelNodes().Count(), selected);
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

TEST_F(PrintingToolsTest, WithoutAPrinterThePreviewSaysSoAndCloses) {
    startWithDocument();
    driver->printers = 0;
    driver->answerModal([](QDialog& d) { EXPECT_FALSE(d.isVisible()); });
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_PrintPreview"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Information);
    EXPECT_FALSE(driver->messages().first().message.text.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

// Print without a printer is no failure of the document: the user is told, no error box.
TEST_F(PrintingToolsTest, WithoutAPrinterPrintSaysSoAndPrintsNothing) {
    startWithDocument();
    driver->printers = 0;
    driver->toDefaultPrinter = true;
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_Print"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.icon, MsgIcon::Information);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("no printer")));
    EXPECT_FALSE(QFile::exists(pdf));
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
