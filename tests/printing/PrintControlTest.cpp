// The print control printing offscreen to PDF: pages, tiles, margins, borders, header and
// footer with the page number, the drawing events, and the live diagram left alone.

#include "PrintTestSupport.h"
#include "TestSupport.h"

#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Prints small diagrams with PrintControl and checks the outcome in the PDF read back from disk.
// The fixture ties prn to its own diagram and gives the driver a file in the test folder; print
// switches the preview off, renders and returns the pages of that file. The diagram is measured in
// twips and the PDF in points, so most position checks convert between them. Further tests cover
// the drawing events, failures, the on-screen preview and the splitting of header and footer
// texts.
class PrintControlTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        pdf = root.filePath(QStringLiteral("printed.pdf"));
        driver->printFile = pdf;
        prn.setDiagram(&diagram);
    }

    // A node at the origin of the given size in twips.
    DiagramNode* addNode(double left, double top, double width, double height, const QString& text = {}) {
        DiagramNode* node = diagram.Nodes().Add(left, top, width, height);
        if (!text.isEmpty()) node->setText(text);
        return node;
    }

    QList<PdfPage> print() {
        // A new control starts in preview mode, where Render writes no file; the preview test at
        // the end relies on that.
        prn.setPreview(false);
        prn.Render();
        // Not an ASSERT: GoogleTest allows the fatal checks only in functions that return void.
        EXPECT_TRUE(QFile::exists(pdf));
        return readPdf(pdf);
    }

    QString pdf;
    // Declared before prn and so destroyed after it, because prn was given its address.
    DiagramControl diagram;
    PrintControl prn;
};

// One row of the page table: the page settings, the size of the diagram in tiles, and the pages
// that should come of it. A tile is the part of a page left for the diagram. The pages are the
// sizes rounded up, so 2.5 by 1.5 tiles need 3 columns and 2 rows.
struct Layout {
    const char* name;
    PageMargins margins;
    int border;
    double widthInTiles;  // the diagram's size in tiles of the page
    double heightInTiles;
    int columns;
    int rows;
};

}  // namespace

TEST_F(PrintControlTest, ATableOfPageSettingsGivesItsPagesMarginsAndTexts) {
    const Layout layouts[] = {
        {"stored defaults, no border", {360, 720, 360, 360, 0, 0}, 0, 1.5, 0.5, 2, 1},
        {"wide margins, double border", {1440, 1440, 1440, 1440, 180, 180}, 3, 2.5, 1.5, 3, 2},
        {"a small net on one page", {500, 900, 700, 400, 100, 60}, 8, 0.3, 0.3, 1, 1},
        {"a tall net, thin border", {720, 720, 720, 720, 90, 90}, 1, 0.8, 3.4, 1, 4},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // The rows share one diagram, so the nodes of the row before must go, or they would count
        // towards the size of this one.
        for (DiagramNode* n : diagram.Nodes().toList()) diagram.RemoveNode(n);
        const PageMargins& m = layout.margins;
        prn.setMarginTop(m.top);
        prn.setMarginLeft(m.left);
        prn.setMarginBottom(m.bottom);
        prn.setMarginRight(m.right);
        prn.setMarginHeader(m.header);
        prn.setMarginFooter(m.footer);
        prn.setPageBorder(layout.border);
        // The bars part left, middle and right; <PAGE> becomes the number of the page being
        // printed.
        prn.setHeaderText(QStringLiteral("HeadLeft|Page <PAGE>|HeadRight"));
        prn.setFooterText(QStringLiteral("FootLeft|FootMiddle|FootRight"));
        // The real node is sized from the paper, and the paper comes from plan, so a tiny node
        // stands in the diagram while plan is asked.
        addNode(0, 0, 15, 15);
        const QSizeF paper = prn.plan().paper.size();
        // A border takes this inset off all four sides, which is why it is subtracted twice in
        // both directions below.
        const double inset = layout.border ? PrintControl::BorderInset : 0;
        const double tileW = paper.width() - m.left - m.right - 2 * inset;
        const double tileH = paper.height() - m.top - m.bottom - 2 * inset;
        // Inside the tiles by a margin, so that a node's outline cannot tip the count.
        addNode(100, 100, layout.widthInTiles * tileW - 200, layout.heightInTiles * tileH - 200);
        // The count is known before printing and must agree with the PDF: the row with 3 columns
        // and 2 rows gives 6 pages.
        EXPECT_EQ(prn.PageCount(), layout.columns * layout.rows);

        const QList<PdfPage> pages = print();
        ASSERT_EQ(pages.size(), layout.columns * layout.rows);
        for (int i = 0; i < pages.size(); ++i) {
            const PdfPage& page = pages[i];
            SCOPED_TRACE(i + 1);
            // A point is 20 twips, hence the divisions by 20: a left margin of 720 twips is 36
            // points.
            EXPECT_NEAR(page.size.width(), paper.width() / 20, 0.5);
            EXPECT_NEAR(page.size.height(), paper.height() / 20, 0.5);
            EXPECT_TRUE(page.text().contains(QStringLiteral("Page %1").arg(i + 1))) << page.text().toStdString();
            // Left parts start at the left margin, right parts end at the right margin (points).
            const PdfWord left = page.word(QStringLiteral("HeadLeft"));
            const PdfWord right = page.word(QStringLiteral("HeadRight"));
            const PdfWord footer = page.word(QStringLiteral("FootLeft"));
            const PdfWord footerRight = page.word(QStringLiteral("FootRight"));
            EXPECT_NEAR(left.box.left(), m.left / 20.0, 2.5);
            EXPECT_NEAR(right.box.right(), (paper.width() - m.right) / 20.0, 2.5);
            EXPECT_NEAR(footerRight.box.right(), (paper.width() - m.right) / 20.0, 2.5);
            // The header hangs from the header margin, the footer stands on the footer margin.
            EXPECT_GE(left.box.top(), m.header / 20.0 - 3);
            // With a header margin of 180 twips, 9 points, the top of the word may lie from 6 up
            // to just under 15 points.
            EXPECT_LT(left.box.top(), m.header / 20.0 + 6);
            EXPECT_LE(footer.box.bottom(), (paper.height() - m.footer) / 20.0 + 3);
            EXPECT_GT(footer.box.bottom(), (paper.height() - m.footer) / 20.0 - 8);
            const PdfWord middle = page.word(QStringLiteral("FootMiddle"));
            // The middle part is centred between the side margins, not on the paper. Dividing the
            // sum of both edges by 40 halves it and turns twips into points in one step.
            EXPECT_NEAR(middle.box.center().x(), (m.left + (paper.width() - m.right)) / 40.0, 2.5);
        }
    }
}

TEST_F(PrintControlTest, TheDrawingEventsComeInsideRenderAndTheirFontsAndColoursAreUsed) {
    addNode(0, 0, 20000, 600);  // wider than any paper: two pages or more
    prn.setHeaderText(QStringLiteral("Big|"));
    prn.setFooterText(QStringLiteral("Small"));
    prn.setMarginHeader(100);
    QStringList raised;
    // Handlers run inside Render, just before their part is drawn, so the font and colour set here
    // apply to the header. Header and footer share the same two members, and the footer's handler
    // therefore sets its own.
    prn.events().handle(&prn, &PrintControl::BeforeHeader, &prn, QStringLiteral("test.Header"), [&] {
        raised << QStringLiteral("header");
        prn.ForeColor = Qt::red;
        prn.Font = QFont(QStringLiteral("DejaVu Sans"), 24);
    });
    prn.events().handle(&prn, &PrintControl::BeforeFooter, &prn, QStringLiteral("test.Footer"), [&] {
        raised << QStringLiteral("footer");
        prn.ForeColor = Qt::blue;
        prn.Font = QFont(QStringLiteral("DejaVu Sans"), 8);
    });
    prn.events().handle(&prn, &PrintControl::BeforeBorder, &prn, QStringLiteral("test.Border"),
                        [&] { raised << QStringLiteral("border"); });
    // Asking for the count raises no events: the list compared below holds only those of the
    // printing itself.
    const int count = prn.PageCount();
    ASSERT_GE(count, 2);
    const QList<PdfPage> pages = print();
    ASSERT_EQ(pages.size(), count);
    // Two pages would give header, footer, border, header, footer, border.
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << QStringLiteral("header") << QStringLiteral("footer") << QStringLiteral("border");
    EXPECT_EQ(raised, expected);
    const PdfWord big = pages[0].word(QStringLiteral("Big"));
    const PdfWord small = pages[0].word(QStringLiteral("Small"));
    // 24 points against 8 would be three times the height; 2.2 leaves room for the way the word
    // boxes are measured.
    EXPECT_GT(big.box.height(), 2.2 * small.box.height());

    // A handler's failure reaches the caller of Render with its trace, and nothing is printed.
    QFile::remove(pdf);
    prn.events().handle(&prn, &PrintControl::BeforeFooter, &prn, QStringLiteral("test.Failing"),
                        [] { throw Failure(FailureNo::InvalidArgument, QStringLiteral("no font")); });
    // Still set to print, because print switched the preview off.
    const Failure f = failureOf([&] { prn.Render(); });
    EXPECT_EQ(f.number, FailureNo::InvalidArgument);
    // The name given when the handler was registered appears in the trace, and Render, the last
    // method the failure passes through, stands at its end.
    EXPECT_TRUE(f.source.contains(QStringLiteral(" test.Failing() "))) << f.source.toStdString();
    EXPECT_TRUE(f.source.endsWith(QStringLiteral(" PrintControl.Render() "))) << f.source.toStdString();
}

TEST_F(PrintControlTest, PrintingLeavesTheLiveDiagramsSelectionZoomAndScrollAlone) {
    DiagramNode* a = addNode(0, 0, 1500, 900, QStringLiteral("Alpha"));
    addNode(30000, 20000, 1500, 900, QStringLiteral("Omega"));
    diagram.resize(400, 300);
    diagram.setSelectedNode(a);
    diagram.setXZoom(150);
    diagram.setYZoom(150);
    diagram.setScrollX(3000);
    diagram.setScrollY(1500);
    // Read back from the control, so the later comparison holds even if the values asked for were
    // adjusted to the scroll range.
    const double scrollX = diagram.ScrollX();
    const double scrollY = diagram.ScrollY();
    const QList<PdfPage> pages = print();
    EXPECT_EQ(pages.size(), prn.PageCount());
    EXPECT_EQ(diagram.SelNodes().Count(), 1);
    EXPECT_EQ(diagram.SelectedNode(), a);
    EXPECT_EQ(diagram.XZoom(), 150);
    EXPECT_EQ(diagram.ScrollX(), scrollX);
    EXPECT_EQ(diagram.ScrollY(), scrollY);
    // Both far corners of the net are on paper: the first page and the last one.
    EXPECT_FALSE(pages.first().word(QStringLiteral("Alpha")).text.isEmpty());
    EXPECT_FALSE(pages.last().word(QStringLiteral("Omega")).text.isEmpty());
}

TEST_F(PrintControlTest, ADiagramThatIsGoneFailsInsteadOfCrashing) {
    PrintControl orphan;
    {
        // The inner scope destroys this diagram while orphan is still tied to it.
        DiagramControl gone;
        orphan.setDiagram(&gone);
    }
    EXPECT_EQ(failureOf([&] { orphan.PageCount(); }).number, FailureNo::ObjectNotSet);
    EXPECT_EQ(failureOf([&] { orphan.Render(); }).number, FailureNo::ObjectNotSet);
    // The Render above ran in preview mode; printing must fail in the same way.
    orphan.setPreview(false);
    EXPECT_EQ(failureOf([&] { orphan.Render(); }).number, FailureNo::ObjectNotSet);
    // Margins that leave no room on the paper are refused, not divided by.
    prn.setMarginLeft(100000);
    // 100000 twips are about 69 inches, so the width left for a tile would be negative.
    EXPECT_EQ(failureOf([&] { prn.PageCount(); }).number, FailureNo::InvalidArgument);
}

TEST_F(PrintControlTest, ThePreviewShowsTheChosenPageAtTheZoomWithoutPrinting) {
    addNode(0, 0, 20000, 600, QStringLiteral("Wide"));
    prn.resize(900, 700);
    prn.setHeaderText(QStringLiteral("|Page <PAGE>|"));
    prn.Render();
    // The preview was never switched off here, so Render must leave no file behind.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(prn.CurrentPage(), 1);
    QWidget* page = prn.widget();
    // Taken at the starting zoom of 100, so a zoom of 200 should double it, within 30 pixels.
    const int width100 = page->width();
    prn.setZoom(200);
    EXPECT_NEAR(page->width(), 2 * width100, 30);
    prn.setZoom(50);
    // There is a second page because the node is 20000 twips wide, about 13.9 inches.
    prn.setCurrentPage(2);
    EXPECT_EQ(prn.CurrentPage(), 2);
    // The page is drawn: something darker than paper inside it.
    const QImage shot = page->grab().toImage();
    // Counts the pixels with a grey value under 100 of 255. More than 10 are required, so a few
    // stray ones do not pass for a drawn page.
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 10);
}

TEST(PrintTextSplit, TheTextIsCutAtItsFirstTwoSeparators) {
    // Parts without a separator before them come out empty, and a separator after the second one
    // belongs to the right part: "a|b|c|d" gives "a", "b" and "c|d".
    const struct {
        const char* text;
        const char* left;
        const char* middle;
        const char* right;
    } cases[] = {
        {"", "", "", ""},         {"a", "a", "", ""}, {"a|b", "a", "b", ""},
        {"a|b|c", "a", "b", "c"}, {"||", "", "", ""}, {"a|b|c|d", "a", "b", "c|d"},
    };
    for (const auto& c : cases) {
        const PrintTextParts parts = splitPrintText(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.left, QString::fromUtf8(c.left)) << c.text;
        EXPECT_EQ(parts.middle, QString::fromUtf8(c.middle)) << c.text;
        EXPECT_EQ(parts.right, QString::fromUtf8(c.right)) << c.text;
    }
}
