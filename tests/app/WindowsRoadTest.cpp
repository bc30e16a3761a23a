// The document windows in the main window, as the user sees them: the titles mark unsaved
// changes, the Window menu ticks the active document only, and Cascade shows every window.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "docwindow/frmDocument.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QWindow>

class WindowsRoadTest : public DiagramRoadTest {
protected:
    QMdiArea* area() const { return app().ofrmMain->workArea; }
    frmDocument* windowOf(const cDocument& document) const { return DocumentView::of(document)->Window(); }
    QMdiSubWindow* frameOf(const cDocument& document) const {
        return qobject_cast<QMdiSubWindow*>(windowOf(document)->parentWidget());
    }

    // Whether the menu shows a mark on the entry: the picture it paints for the entry's state.
    bool ticked(const QString& entry) const {
        const QAction* action = tool(entry).action();
        const QImage shown =
            action->icon().pixmap(QSize(16, 16), QIcon::Normal, action->isChecked() ? QIcon::On : QIcon::Off).toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qAlpha(shown.pixel(x, y)) != 0) return true;
        return false;
    }
    QStringList tickedEntries() const {
        QStringList entries;
        for (const QString& id : windowMenu())
            if (tool(id).group() == QLatin1String("WindowList") && ticked(id)) entries << id;
        return entries;
    }

    // The title the window system shows for the main window.
    QString shownMainTitle() const {
        QWindow* handle = app().ofrmMain->windowHandle();
        return handle ? handle->title() : QString();
    }
};

TEST_F(WindowsRoadTest, TheWindowMenuTicksTheActiveDocumentAndCascadeShowsEveryWindow) {
    start();
    app().ofrmMain->activateWindow();
    QApplication::setActiveWindow(app().ofrmMain);
    QStringList files;
    for (const char* name : {"a.qmf", "b.qmf", "c.qmf"}) {
        files << cApplication::FileIdentity(writeDocument(QLatin1String(name)));
        openThroughDialog(files.last());
        QCoreApplication::processEvents();
        EXPECT_EQ(tickedEntries(), QStringList{files.last()});
    }
    ASSERT_EQ(app().Documents.Count(), 3);

    // Choosing an entry brings its window forward; its activation moves the tick.
    click(files.first());
    QCoreApplication::processEvents();
    EXPECT_EQ(area()->activeSubWindow(), frameOf(*app().Documents.at(0)));
    EXPECT_EQ(app().ActiveDocument()->Caption(), files.first());
    EXPECT_EQ(tickedEntries(), QStringList{files.first()});

    // Cascade: every document window shown, none maximised, each a step below the one before.
    click(QStringLiteral("ID_Cascade"));
    QCoreApplication::processEvents();
    QList<int> tops;
    for (const auto& document : app().Documents.list()) {
        QMdiSubWindow* frame = frameOf(*document);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible()) << document->Caption().toStdString();
        EXPECT_FALSE(frame->isMaximized()) << document->Caption().toStdString();
        EXPECT_FALSE(frame->isMinimized()) << document->Caption().toStdString();
        EXPECT_TRUE(area()->viewport()->rect().contains(frame->geometry().topLeft()));
        EXPECT_LT(frame->width(), area()->viewport()->width()) << "a maximised window hides the others";
        tops << frame->y();
    }
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(std::unique(tops.begin(), tops.end()), tops.end()) << "each window's title bar shows";
    EXPECT_EQ(tickedEntries(), QStringList{files.first()});
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A change marks the document's title and the main window's; a save takes the mark away, and
// the main window follows the document that is active.
TEST_F(WindowsRoadTest, TheTitlesMarkUnsavedChanges) {
    cDocument& first = newProcess();
    frmDocument* window = windowOf(first);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(first.IsChanged());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(app().ofrmMain->isWindowModified());
    EXPECT_FALSE(shownMainTitle().contains(u'*')) << shownMainTitle().toStdString();

    ASSERT_NE(draw(QStringLiteral("ID_State"), 3000, 3000), nullptr);
    EXPECT_TRUE(first.IsChanged());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(app().ofrmMain->isWindowModified());
    EXPECT_TRUE(shownMainTitle().contains(first.Caption() + u'*')) << shownMainTitle().toStdString();
    // The caption stays the document's own: the window list still finds the window.
    EXPECT_EQ(window->Caption(), first.Caption());

    saveAndReload(QStringLiteral("saved.qmf"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(app().ofrmMain->isWindowModified());
    EXPECT_EQ(window->Caption(), first.Caption());
    EXPECT_FALSE(shownMainTitle().contains(u'*')) << shownMainTitle().toStdString();

    // Changed again, then another document opened: the main window shows the new one's state.
    ASSERT_NE(draw(QStringLiteral("ID_State"), 6000, 3000), nullptr);
    EXPECT_TRUE(app().ofrmMain->isWindowModified());
    openThroughDialog(writeDocument(QStringLiteral("other.qmf")));
    ASSERT_EQ(app().Documents.Count(), 2);
    EXPECT_FALSE(app().ActiveDocument()->IsChanged());
    EXPECT_FALSE(app().ofrmMain->isWindowModified());
    EXPECT_TRUE(window->isWindowModified());

    // Closed as the user closes it, then its frame deleted as the event loop deletes it.
    const auto closeAndLetTheWindowGo = [&] {
        closeActive();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    // The unchanged one closed: the changed one is active again, and both titles mark it, also
    // once the closed window is gone.
    closeAndLetTheWindowGo();
    ASSERT_EQ(app().Documents.Count(), 1);
    ASSERT_EQ(app().ActiveDocument(), &first);
    EXPECT_TRUE(app().ofrmMain->isWindowModified());
    EXPECT_TRUE(shownMainTitle().contains(first.Caption() + u'*')) << shownMainTitle().toStdString();

    // The changed one closed without saving: the unchanged one left carries no mark.
    openThroughDialog(writeDocument(QStringLiteral("third.qmf")));
    ASSERT_EQ(app().Documents.Count(), 2);
    cDocument& third = *app().ActiveDocument();
    // Back to the changed one through the Window menu.
    click(first.Caption());
    QCoreApplication::processEvents();
    ASSERT_EQ(app().ActiveDocument(), &first);
    EXPECT_TRUE(shownMainTitle().contains(first.Caption() + u'*')) << shownMainTitle().toStdString();
    closeAndLetTheWindowGo();
    ASSERT_EQ(app().Documents.Count(), 1);
    ASSERT_EQ(app().ActiveDocument(), &third);
    EXPECT_FALSE(app().ofrmMain->isWindowModified());
    EXPECT_FALSE(shownMainTitle().contains(u'*')) << shownMainTitle().toStdString();
    // The one question: whether to save the changed one.
    EXPECT_EQ(driver->messages().size(), 1);
}

// The undo and redo tools show the history of the active document when a document opens, when
// one is made and when the user goes to another window, whatever the document left had to undo
// or redo. Going to a window starts that document's history again: its edits stay, nothing is
// left to undo until its next edit.
TEST_F(WindowsRoadTest, TheUndoToolsFollowTheActiveDocument) {
    start();
    app().ofrmMain->activateWindow();
    QApplication::setActiveWindow(app().ofrmMain);
    const auto tools = [this] {
        return std::pair{tool(QStringLiteral("ID_Undo")).enabled(), tool(QStringLiteral("ID_Redo")).enabled()};
    };
    using Tools = std::pair<bool, bool>;

    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    QCoreApplication::processEvents();
    cDocument& first = doc();
    EXPECT_EQ(tools(), Tools(false, false));
    ASSERT_NE(draw(QStringLiteral("ID_State"), 2000, 2500), nullptr);
    ASSERT_NE(draw(QStringLiteral("ID_State"), 5000, 2500), nullptr);
    undo();
    ASSERT_EQ(tools(), Tools(true, true));
    const qsizetype firstNodes = diagram().Nodes().Count();

    // Opened: the second has nothing to undo or redo.
    openThroughDialog(writeDocument(QStringLiteral("b.qmf")));
    QCoreApplication::processEvents();
    cDocument& second = doc();
    ASSERT_NE(&second, &first);
    EXPECT_EQ(tools(), Tools(false, false));
    ASSERT_NE(draw(QStringLiteral("ID_State"), 2000, 2500), nullptr);
    EXPECT_EQ(tools(), Tools(true, false));

    // Made through New: nothing either.
    driver->answerModal([](QDialog& d) {
        auto& f = static_cast<frmNuevoProceso&>(d);
        f.lstViewTypeProcess->setSelectedItem(f.lstViewTypeProcess->item(1));
        QTest::keyClick(&f, Qt::Key_Return);
    });
    click(QStringLiteral("ID_New"));
    QCoreApplication::processEvents();
    ASSERT_EQ(app().Documents.Count(), 3);
    EXPECT_EQ(tools(), Tools(false, false));

    // Back to each window: the tools show the fresh history, the edits are there.
    for (cDocument* document : {&second, &first}) {
        SCOPED_TRACE(document->Caption().toStdString());
        ASSERT_NE(draw(QStringLiteral("ID_State"), 8000, 2500), nullptr);  // in the window left
        ASSERT_EQ(tools(), Tools(true, false));
        area()->setActiveSubWindow(frameOf(*document));
        QCoreApplication::processEvents();
        ASSERT_EQ(app().ActiveDocument(), document);
        EXPECT_EQ(tools(), Tools(false, false));
        EXPECT_EQ(document->UndoPosition(), 1);
    }
    EXPECT_EQ(diagram().Nodes().Count(), firstNodes);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}
