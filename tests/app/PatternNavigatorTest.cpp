// The patterns navigator and the preview window as the user takes them: a pattern saved from a
// document, found in the navigator, inserted into the active document; pages, zoom steps, the
// folder choice, damaged files; the preview's zoom and keys.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "app/frmPreview.h"
#include "app/frmTemplatesNavigator.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/controls/DockHost.h"
#include "platform/diagram/ThumbNet.h"
#include "platform/diagram/ThumbNetBws.h"

#include <QDir>
#include <QFileDialog>

namespace {
const QString NavigatorKey = QStringLiteral("frmTemplatesNavigator");
}

class PatternNavigatorTest : public DiagramRoadTest {
protected:
    // The sample opened through the Open tool, with the patterns folder set beforehand.
    cDocument& startWithSample(const QString& patternsFolder) {
        QDir().mkpath(patternsFolder);
        cCustomize().SetPatternsFolder(patternsFolder);
        return AppTest::startWithSample();
    }

    // Send invoice (K|7) -> Invoice paid (K|8) saved as a pattern through the tool and its dialogs.
    QString savePattern(cDocument& document, const QString& folder, const QString& description) {
        for (const char* key : {"K|7", "K|8"})
            DocumentView::of(document)->Diagram()->Nodes().Item(QLatin1String(key))->setSelected(true);
        for (DiagramLink* link : DocumentView::of(document)->Diagram()->allLinks()) link->setSelected(true);
        driver->answerModal([description](QDialog& d) {
            auto* box = ::control<MaskEdit>(d, "txtTexto");
            box->setFocus();
            QTest::keyClicks(box, description);
            ::control<SSCommand>(d, "cmdOk")->click();
        });
        const QString path = folder + QLatin1Char('/') + description + QStringLiteral(".qmt");
        driver->answerSaveFile(path);
        click(QStringLiteral("ID_SaveAsPattern"));
        EXPECT_TRUE(QFile::exists(path));
        return path;
    }

    frmTemplatesNavigator& navigator() const { return *app().ofrmMain->navigator(); }
    ThumbNetBws& browser() const { return *navigator().NetBws; }
    void showNavigator() {
        if (!app().oTabDockMain->form(NavigatorKey).shown()) click(QStringLiteral("ID_Templates"));
        ASSERT_TRUE(app().oTabDockMain->form(NavigatorKey).shown());
        QCoreApplication::processEvents();
    }
    void navigatorClick(const char* id) {
        navigator().ToolbarBws->tool(QLatin1String(id)).action()->trigger();
        QCoreApplication::processEvents();
    }
    QString pageText() const { return navigator().ToolbarBws->tool(QStringLiteral("ID_Pages")).caption(); }
    QString zoomText() const { return navigator().ToolbarBws->tool(QStringLiteral("ID_ZoomValue")).text(); }
    void setZoomText(const QString& text) {
        navigator().ToolbarBws->tool(QStringLiteral("ID_ZoomValue")).setText(text);
    }
    void clickThumb(int position) {
        QWidget* cell = browser().pageCells().value(position);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QCoreApplication::processEvents();
    }
};

TEST_F(PatternNavigatorTest, ASavedPatternIsFoundAndInsertedIntoTheActiveNetAsOneStep) {
    const QString folder = root.filePath(QStringLiteral("patterns"));
    cDocument& document = startWithSample(folder);
    savePattern(document, folder, QStringLiteral("Invoicing"));

    showNavigator();
    navigatorClick("ID_Refresh");
    ASSERT_EQ(browser().pageCells().size(), 1);
    EXPECT_EQ(browser().readable(0), std::optional<bool>(true));
    EXPECT_EQ(pageText(), QStringLiteral("Page 1 of 1"));

    clickThumb(0);
    EXPECT_EQ(browser().selectedIndex(), 0);
    EXPECT_EQ(zoomText(), QStringLiteral("50"));  // a click hands the browser's zoom back

    const ModelCounts before = counts();
    const QStringList keysBefore = nodeKeys(diagram());
    // The sample has disagreements of its own; the insertion must add none.
    const std::string sampleState = isConsistent(document).message();
    navigatorClick("ID_Insert");

    // The activity and the state with their link, not the pattern's title, as new entities
    // of the net and new objects of the definition; the clipboard is emptied.
    EXPECT_EQ(counts(), (ModelCounts{before.activities + 1, before.states + 1, before.subprocesses}));
    QStringList pasted;
    for (DiagramNode* n : diagram().Nodes())
        if (!keysBefore.contains(n->Key())) {
            pasted << n->Tag();
            EXPECT_TRUE(netHasEntity(NetFormat::keyId(n->Key())));
        }
    pasted.sort();
    EXPECT_EQ(pasted, QStringList({NetFormat::Activity, NetFormat::State}));
    EXPECT_TRUE(driver->clipboard.isEmpty());
    EXPECT_TRUE(document.IsChanged());
    EXPECT_EQ(isConsistent(document).message(), sampleState);
    EXPECT_TRUE(driver->messages().isEmpty());

    // One step: undo takes the whole insertion back, redo brings it again.
    undo();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(nodeKeys(diagram()), keysBefore);
    redo();
    EXPECT_EQ(counts(), (ModelCounts{before.activities + 1, before.states + 1, before.subprocesses}));

    const QString path = document.Caption();  // an opened document's caption is its path
    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(document.IsChanged());
    cDocument reloaded;
    ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
    EXPECT_EQ(netsXml(reloaded), netsXml(document));
    EXPECT_EQ(isConsistent(reloaded).message(), sampleState);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Pages of 24, damaged files in their place, the zoom steps and the folder choice.
TEST_F(PatternNavigatorTest, PagesZoomAndDamagedFilesInAChosenFolder) {
    const QString folder = root.filePath(QStringLiteral("patterns"));
    cDocument& document = startWithSample(folder);
    const QString pattern = savePattern(document, folder, QStringLiteral("Invoicing"));

    const QString other = root.filePath(QStringLiteral("more"));
    QDir().mkpath(other);
    for (int i = 1; i <= 25; ++i)
        QFile::copy(pattern, other + QStringLiteral("/p%1.qmt").arg(i, 2, 10, QLatin1Char('0')));
    writeFile(QStringLiteral("more/zz-broken.qmt"), "<Net><Entities><Entity>");
    writeFile(QStringLiteral("more/zz-strange.qmt"),
              "<Net><Entities><Entity><Type>Spaceship</Type></Entity></Entities></Net>");
    writeFile(QStringLiteral("more/readme.txt"), "not a pattern");
    QDir().mkpath(other + QStringLiteral("/zz-folder.qmt"));

    showNavigator();
    driver->answerModal([other](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        dialog.setDirectory(other);
        dialog.selectFile(other);
        d.done(QDialog::Accepted);  // as the dialog's own Choose button ends it
    });
    navigatorClick("ID_SelectPath");
    EXPECT_EQ(QDir(cCustomize().GetPatternsFolder()), QDir(other));
    EXPECT_EQ(browser().files().size(), 27);
    EXPECT_EQ(pageText(), QStringLiteral("Page 1 of 2"));
    EXPECT_EQ(browser().pageCells().size(), 24);

    navigatorClick("ID_NextPage");
    EXPECT_EQ(pageText(), QStringLiteral("Page 2 of 2"));
    ASSERT_EQ(browser().pageCells().size(), 3);
    EXPECT_EQ(browser().readable(24), std::optional<bool>(true));
    EXPECT_EQ(browser().readable(25), std::optional<bool>(false));
    EXPECT_EQ(browser().readable(26), std::optional<bool>(false));
    navigatorClick("ID_NextPage");
    EXPECT_EQ(pageText(), QStringLiteral("Page 2 of 2"));
    navigatorClick("ID_FirstPage");
    EXPECT_EQ(pageText(), QStringLiteral("Page 1 of 2"));
    navigatorClick("ID_LastPage");
    EXPECT_EQ(pageText(), QStringLiteral("Page 2 of 2"));
    EXPECT_TRUE(driver->messages().isEmpty());

    // A damaged pattern is refused with its reason; nothing reaches the document.
    const ModelCounts before = counts();
    clickThumb(1);
    driver->clipboard.clear();
    driver->answerMessage(MsgResult::Ok);
    navigatorClick("ID_Insert");
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("zz-broken.qmt")));
    EXPECT_EQ(counts(), before);

    const struct {
        const char* start;
        const char* tool;
        const char* result;
    } steps[] = {
        {"50", "ID_ZoomIn", "60"},  {"995", "ID_ZoomIn", "999"}, {"999", "ID_ZoomIn", "999"},
        {"15", "ID_ZoomOut", "10"}, {"10", "ID_ZoomOut", "10"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.start) + " " + s.tool);
        setZoomText(QLatin1String(s.start));
        navigatorClick(s.tool);
        EXPECT_EQ(zoomText(), QLatin1String(s.result));
        EXPECT_EQ(browser().Zoom(), QString::fromLatin1(s.result).toInt());
    }
    Q_EMIT browser().NetClick(80);
    EXPECT_EQ(zoomText(), QStringLiteral("80"));
    navigatorClick("ID_ZoomOut");
    EXPECT_EQ(browser().Zoom(), 70);

    // A good pattern of this page inserted: one step to undo. The page text and the hidden
    // zoom box answer nothing, not even the undo history; every other command starts it afresh.
    clickThumb(0);
    navigatorClick("ID_Insert");
    EXPECT_EQ(counts(), (ModelCounts{before.activities + 1, before.states + 1, before.subprocesses}));
    ASSERT_TRUE(undoEnabled());
    const qint16 position = document.UndoPosition();
    navigatorClick("ID_Pages");
    navigatorClick("ID_ZoomValue");
    EXPECT_EQ(document.UndoPosition(), position);
    EXPECT_TRUE(undoEnabled());
    navigatorClick("ID_FirstPage");
    EXPECT_FALSE(undoEnabled());
}

TEST_F(PatternNavigatorTest, TheFirstShowingLoadsAndAMissingFolderIsSaidInTheBrowser) {
    cCustomize().SetPatternsFolder(root.filePath(QStringLiteral("nowhere")));
    start();
    if (app().oTabDockMain->form(NavigatorKey).shown()) click(QStringLiteral("ID_Templates"));
    showNavigator();
    EXPECT_EQ(browser().Folder(), root.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(pageText(), QStringLiteral("Page 0 of 0"));
    auto* status = browser().findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), navigator().msgPathNotFound);
    EXPECT_FALSE(status->text().isEmpty());

    // Hidden and shown again: no second reading (the folder now exists and holds a file).
    writeFile(QStringLiteral("nowhere/a.qmt"), "<Net/>");
    click(QStringLiteral("ID_Templates"));
    showNavigator();
    EXPECT_EQ(browser().files().size(), 0);
    navigatorClick("ID_Refresh");
    EXPECT_EQ(browser().files().size(), 1);
    EXPECT_EQ(pageText(), QStringLiteral("Page 1 of 1"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The preview opened from the navigator: the pattern's name as title, zoom 100 and its steps.
TEST_F(PatternNavigatorTest, ThePreviewZoomsInTensWithinItsLimitsAndEscapeClosesIt) {
    const QString folder = root.filePath(QStringLiteral("patterns"));
    cDocument& document = startWithSample(folder);
    savePattern(document, folder, QStringLiteral("Invoicing"));
    showNavigator();
    navigatorClick("ID_Refresh");
    clickThumb(0);

    bool ran = false;
    driver->answerModal([&](QDialog& d) {
        ran = true;
        auto& preview = static_cast<frmPreview&>(d);
        EXPECT_EQ(preview.objectName(), QStringLiteral("frmPreview"));
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Invoicing"));
        platform::Tool& level = preview.ToolBarNet->tool(QStringLiteral("ID_ZoomLevel"));
        EXPECT_EQ(level.text(), QStringLiteral("100"));
        EXPECT_EQ(preview.thumbNet->Zoom(), 100);
        EXPECT_EQ(preview.thumbNet->diagram()->Nodes().Count(), 3);  // title, activity, state

        const auto zoomIn = [&] { preview.ToolBarNet->tool(QStringLiteral("ID_ZoomIn")).action()->trigger(); };
        const auto zoomOut = [&] { preview.ToolBarNet->tool(QStringLiteral("ID_ZoomOut")).action()->trigger(); };
        for (int i = 0; i < 9; ++i) zoomIn();
        EXPECT_EQ(level.text(), QStringLiteral("190"));
        const struct {
            const char* start;
            int delta;
            int result;
        } steps[] = {{"995", 10, 999}, {"999", 10, 999}, {"15", -10, 10}, {"10", -10, 10}, {"250", 10, 260}};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.start);
            level.setText(QLatin1String(s.start));
            s.delta > 0 ? zoomIn() : zoomOut();
            EXPECT_EQ(level.text(), QString::number(s.result));
            EXPECT_EQ(preview.thumbNet->Zoom(), s.result);
        }
        // The keypad's plus and minus step; the main keyboard's do not.
        QTest::keyClick(&preview, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(level.text(), QStringLiteral("270"));
        QTest::keyClick(preview.thumbNet->diagram()->viewport(), Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_EQ(level.text(), QStringLiteral("260"));
        QTest::keyClick(&preview, Qt::Key_Plus);
        QTest::keyClick(&preview, Qt::Key_Minus);
        EXPECT_EQ(level.text(), QStringLiteral("260"));

        // A zoom text that is no number is reported; the step goes on from 0.
        level.setText(QStringLiteral("big"));
        driver->answerMessage(MsgResult::Ok);
        zoomIn();
        EXPECT_EQ(level.text(), QStringLiteral("10"));

        QTest::keyClick(&preview, Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(preview.result(), QDialog::Rejected);
    });
    navigatorClick("ID_Preview");
    EXPECT_TRUE(ran);
    EXPECT_EQ(driver->messages().size(), 1);
}

// A pattern that cannot be read still opens the preview, empty, under the file's name.
TEST_F(PatternNavigatorTest, APreviewOfADamagedPatternOpensEmpty) {
    const QString bad = writeFile(QStringLiteral("p/broken.qmt"), "<Net><Entities>");
    frmPreview preview;
    preview.PathNet = bad;
    preview.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("broken"));
    EXPECT_EQ(preview.thumbNet->diagram()->Nodes().Count(), 0);
    EXPECT_EQ(preview.ToolBarNet->tool(QStringLiteral("ID_ZoomLevel")).text(), QStringLiteral("100"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_FALSE(errorLog().isEmpty());
}

TEST_F(PatternNavigatorTest, AThumbnailShowsThePatternScaledToFillIt) {
    const QString folder = root.filePath(QStringLiteral("patterns"));
    cDocument& document = startWithSample(folder);
    // The pattern keeps its entities' places, far from the origin and from its title.
    savePattern(document, folder, QStringLiteral("Invoicing"));
    showNavigator();
    navigatorClick("ID_Refresh");
    ASSERT_EQ(browser().pageCells().size(), 1);
    QWidget* cell = browser().pageCells().first();
    cell->repaint();
    const QImage shot = cell->grab().toImage();
    // The picture area of the cell, inside its frame; the name is written below it.
    const QRect picture = cell->rect().adjusted(8, 8, -8, -8 - 18);
    // Drawn from the origin, with the title at the top left, the two entities were a speck.
    int inked = 0;
    for (int y = picture.top(); y <= picture.bottom(); ++y)
        for (int x = picture.left(); x <= picture.right(); ++x)
            if (QColor(shot.pixel(x, y)).lightness() < 250) ++inked;
    const double share = double(inked) / (picture.width() * picture.height());
    EXPECT_GT(share, 0.08) << "the pattern covers " << share * 100 << " % of its thumbnail";
}
