// Close All, Exit and the log-out ask about each changed document with its window in front, and
// whatever the answers, the document whose window is shown is the one every command acts on:
// Undo, Save, Close and Print Preview, the Window menu's tick and the main window's mark.

#include "DiagramRoad.h"
#include "RealDialogs.h"

#include "docwindow/frmDocument.h"
#include "printing/frmPrintPreview.h"

#include <QMessageBox>

namespace {

struct Session : SessionCommit {
    bool allowsInteraction() override { return true; }
    bool allowsErrorInteraction() override { return true; }
    void cancel() override { ++cancels; }
    void release() override { ++releases; }
    int cancels = 0;
    int releases = 0;
};

// One question as the user met it: what it named, what the window showed, what was active.
struct Met {
    QString text;
    QString shown;
    QString active;
};

}  // namespace

class FrontDocumentRoadTest : public DiagramRoadTest {
protected:
    static qsizetype nodesOf(const cDocument& d) { return nodeKeys(*DocumentView::of(d)->Diagram()).size(); }
    static qsizetype statesOf(cDocument& d) { return d.GetBusinessProcess().GetStates().GetList().size(); }

    QString captionOf(const DocumentCollection::Ptr& d) const { return d ? d->Caption() : QStringLiteral("(none)"); }

    // A new run with `count` documents opened in this order (the first a new process with no file
    // when asked), a state drawn on each; then the one at `front` is chosen in the Window menu and
    // a state drawn on it there, the step its Undo takes back.
    void openEdited(int count, bool firstNew, int front) {
        freshRunActive();
        paths.clear();
        for (int i = 0; i < count; ++i) {
            if (i == 0 && firstNew) {
                answerNewProcess();
                click(QStringLiteral("ID_New"));
                paths << QString();
            } else {
                paths << writeDocument(QStringLiteral("run%1/doc%2.qmf").arg(++runs).arg(i));
                openThroughDialog(paths.last());
            }
            QCoreApplication::processEvents();
            ASSERT_NE(draw(QStringLiteral("ID_State"), 2000, 5500), nullptr);
        }
        documents = app().Documents.list();
        ASSERT_EQ(documents.size(), count);
        click(documents.at(front)->Caption());
        QCoreApplication::processEvents();
        ASSERT_EQ(documentInFront(), documents.at(front));
        ASSERT_EQ(app().ActiveDocumentRef(), documents.at(front));
        ASSERT_NE(draw(QStringLiteral("ID_State"), 5000, 5500), nullptr);
        ASSERT_TRUE(undoEnabled());
    }

    // Each question answered in turn; a save dialog cancelled. What the user met is recorded.
    void answerInTurn(const QList<MsgResult>& answers) {
        met.clear();
        driver->unqueuedMessage = [this, answers](const MessageRequest& question) {
            met.append({question.text, captionOf(documentInFront()), captionOf(app().ActiveDocumentRef())});
            return met.size() <= answers.size() ? answers.at(met.size() - 1) : MsgResult::Cancel;
        };
        driver->unqueuedSaveFile = [](const FileDialogRequest&) { return QString(); };
    }
    void stopAnswering() {
        driver->unqueuedMessage = nullptr;
        driver->unqueuedSaveFile = nullptr;
    }

    // Every question named the document whose window was in front, and that document was active.
    void expectEachQuestionNamedTheShownDocument() {
        for (const Met& m : met) {
            EXPECT_TRUE(m.text.contains(u'\'' + m.shown + u'\''))
                << m.text.toStdString() << " over " << m.shown.toStdString();
            EXPECT_EQ(m.active, m.shown) << m.text.toStdString();
        }
    }

    // What the user sees tells the shown document's own state.
    void expectTheShownDocumentIsTheActiveOne(const std::string& when) {
        SCOPED_TRACE(when);
        const DocumentCollection::Ptr front = documentInFront();
        ASSERT_NE(front, nullptr);
        ASSERT_EQ(app().ActiveDocumentRef(), front) << captionOf(app().ActiveDocumentRef()).toStdString() << " active, "
                                                    << front->Caption().toStdString() << " shown";
        for (const DocumentCollection::Ptr& d : app().Documents.list())
            EXPECT_EQ(tool(d->Caption()).state(), d == front ? 1 : 0) << d->Caption().toStdString();
        EXPECT_EQ(app().ofrmMain->isWindowModified(), front->IsChanged());
        EXPECT_EQ(undoEnabled(), front->CanUndo());
    }

    // Print Preview, Undo and Redo, Save and Close, as the user gives them over the shown window,
    // act on that document only: checked in each window and on each file.
    void actOnTheShownDocument() {
        expectTheShownDocumentIsTheActiveOne("after the command");
        const DocumentCollection::Ptr front = documentInFront();
        ASSERT_NE(front, nullptr);
        stopAnswering();
        QMap<const cDocument*, qsizetype> nodes;
        QMap<QString, QByteArray> files;
        for (const DocumentCollection::Ptr& d : app().Documents.list()) nodes[d.get()] = nodesOf(*d);
        for (const QString& path : paths)
            if (!path.isEmpty()) files[path] = bytesOf(path);

        QString previewed;
        driver->answerModal([&](QDialog& d) { previewed = static_cast<frmPrintPreview&>(d).Filename; });
        click(QStringLiteral("ID_PrintPreview"));
        EXPECT_EQ(previewed, front->Caption());

        if (front->CanUndo()) {
            undo();
            for (const DocumentCollection::Ptr& d : app().Documents.list())
                EXPECT_EQ(nodesOf(*d), nodes[d.get()] - (d == front ? 1 : 0)) << "undo, " << d->Caption().toStdString();
            redo();
            for (const DocumentCollection::Ptr& d : app().Documents.list())
                EXPECT_EQ(nodesOf(*d), nodes[d.get()]) << "redo, " << d->Caption().toStdString();
        }

        // Save writes the shown document's file and no other.
        QList<DocumentCollection::Ptr> others = app().Documents.list();
        others.removeAll(front);
        QMap<const cDocument*, bool> changed;
        for (const DocumentCollection::Ptr& d : others) changed[d.get()] = d->IsChanged();
        const bool hadFile = front->HasFile();
        if (!hadFile) driver->answerSaveFile(root.filePath(QStringLiteral("run%1/new.qmf").arg(runs)));
        control(Qt::Key_S);
        EXPECT_FALSE(front->IsChanged());
        EXPECT_FALSE(DocumentView::of(*front)->Window()->isWindowModified());
        EXPECT_EQ(statesIn(front->Caption()), statesOf(*front));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key() == front->Caption()) continue;
            EXPECT_EQ(bytesOf(it.key()), it.value()) << it.key().toStdString();
        }
        for (const DocumentCollection::Ptr& d : others) EXPECT_EQ(d->IsChanged(), changed[d.get()]);

        // Close closes it, saved, without a question; the window that comes forward is active.
        const qsizetype asked = driver->asked.size();
        click(QStringLiteral("ID_Close"));
        QCoreApplication::processEvents();
        EXPECT_EQ(driver->asked.size(), asked);
        EXPECT_FALSE(app().Documents.holds(front.get()));
        EXPECT_EQ(app().Documents.list(), others);
        if (others.isEmpty()) return;
        expectTheShownDocumentIsTheActiveOne("after Close");
        // The next one's Save writes its own file too.
        const DocumentCollection::Ptr next = documentInFront();
        ASSERT_NE(next, nullptr);
        if (!next->HasFile() || !next->IsChanged()) return;
        const QByteArray before = bytesOf(next->Caption());
        control(Qt::Key_S);
        EXPECT_FALSE(next->IsChanged());
        EXPECT_NE(bytesOf(next->Caption()), before);
        EXPECT_EQ(statesIn(next->Caption()), statesOf(*next));
    }

    QStringList paths;  // per document in the order opened; empty for the new process
    QList<DocumentCollection::Ptr> documents;
    QList<Met> met;
    int runs = 0;
};

// Close All, Exit and the log-out with two and three documents, the shown one first, in the
// middle and last, answered Cancel, Yes and No (a Yes whose save dialog is cancelled keeps its
// document). A document kept keeps its content and stays changed; one answered No keeps its file
// as it was; one answered Yes is saved.
TEST_F(FrontDocumentRoadTest, WhateverTheAnswersTheShownDocumentIsTheOneCommandsActOn) {
    enum Command { CloseAll, Exit, LogOut };
    constexpr MsgResult Y = MsgResult::Yes, N = MsgResult::No, C = MsgResult::Cancel;
    struct Case {
        const char* name;
        Command command;
        int documents;
        bool firstNew;
        int front;
        QList<MsgResult> answers;  // in the order asked
        QList<int> open;           // per document, after: 1 open
        QList<int> saved;          // per document: 1 when its file holds its edits
    };
    const Case cases[] = {
        {"Close All, 2, first shown, all Cancel", CloseAll, 2, false, 0, {C, C}, {1, 1}, {0, 0}},
        {"Close All, 2, last shown, all Cancel", CloseAll, 2, false, 1, {C, C}, {1, 1}, {0, 0}},
        {"Close All, 3, middle shown, all Cancel", CloseAll, 3, false, 1, {C, C, C}, {1, 1, 1}, {0, 0, 0}},
        {"Close All, 3, first shown, Cancel Yes No", CloseAll, 3, false, 0, {C, Y, N}, {1, 0, 0}, {0, 1, 0}},
        {"Close All, 3, last shown, Yes Cancel No", CloseAll, 3, false, 2, {Y, C, N}, {0, 1, 0}, {1, 0, 0}},
        {"Close All, 3, middle shown, No Yes Cancel", CloseAll, 3, false, 1, {N, Y, C}, {0, 0, 1}, {0, 1, 0}},
        {"Close All, 2, last shown, Cancel Yes", CloseAll, 2, false, 1, {C, Y}, {1, 0}, {0, 1}},
        {"Close All, a save dialog cancelled", CloseAll, 2, true, 1, {Y, C}, {1, 1}, {0, 0}},
        {"Close All, a save dialog cancelled, shown", CloseAll, 2, true, 0, {Y, N}, {1, 0}, {0, 0}},
        {"Exit, Cancel at the first", Exit, 2, false, 1, {C}, {1, 1}, {0, 0}},
        {"Exit, Cancel at a later one", Exit, 3, false, 0, {N, C}, {0, 1, 1}, {0, 0, 0}},
        {"Exit, Yes then Cancel, last shown", Exit, 3, false, 2, {Y, C}, {0, 1, 1}, {1, 0, 0}},
        {"Exit, a save dialog cancelled", Exit, 2, true, 1, {Y}, {1, 1}, {0, 0}},
        {"log-out, Cancel at a later one", LogOut, 3, false, 0, {Y, C}, {1, 1, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openEdited(c.documents, c.firstNew, c.front);
        QList<QByteArray> files;
        QList<qsizetype> states;
        for (const QString& path : paths) files << (path.isEmpty() ? QByteArray() : bytesOf(path));
        for (const auto& d : documents) states << statesOf(*d);
        answerInTurn(c.answers);
        Session session;
        switch (c.command) {
        case CloseAll:
            click(QStringLiteral("ID_CloseAll"));
            break;
        case Exit:
            click(QStringLiteral("ID_Exit"));
            break;
        case LogOut:
            app().AppCommitData(session);
            EXPECT_EQ(session.cancels, 1);
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(met.size(), c.answers.size());
        expectEachQuestionNamedTheShownDocument();
        // The questions came in the order the documents were opened.
        for (int i = 0; i < int(met.size()) && i < c.documents; ++i)
            EXPECT_TRUE(met.at(i).text.contains(u'\'' + documents.at(i)->Caption() + u'\'')) << i;

        for (int i = 0; i < c.documents; ++i) {
            SCOPED_TRACE(i);
            const DocumentCollection::Ptr& d = documents.at(i);
            ASSERT_EQ(app().Documents.holds(d.get()), c.open.at(i) == 1);
            if (c.open.at(i)) {
                EXPECT_EQ(statesOf(*d), states.at(i));
                EXPECT_EQ(d->IsChanged(), c.saved.at(i) == 0);
            }
            if (paths.at(i).isEmpty()) continue;
            if (c.saved.at(i)) {
                EXPECT_EQ(statesIn(paths.at(i)), states.at(i));
            } else {
                EXPECT_EQ(bytesOf(paths.at(i)), files.at(i));
            }
        }
        // Back where the user was, when that document stays open.
        if (c.open.at(c.front)) {
            EXPECT_EQ(documentInFront(), documents.at(c.front));
        }
        actOnTheShownDocument();
    }
}

// On the program's own box: Close All over the first of two changed documents, each question
// cancelled with Esc, then Exit with the second shown, cancelled with Alt+C. The box names the
// document shown; Ctrl+Z after takes back the shown document's step only.
TEST_F(FrontDocumentRoadTest, QuestionsCancelledOnTheRealBoxLeaveTheShownDocumentActive) {
    openEdited(2, false, 0);
    const qsizetype first = nodesOf(*documents.at(0)), second = nodesOf(*documents.at(1));
    const auto cancelEach = [&](int questions, const QString& command, bool escape) {
        RealDialogs real(5000);
        for (int i = 0; i < questions; ++i)
            real.when<QMessageBox>([&, escape](QMessageBox& box) {
                met.append({box.text(), captionOf(documentInFront()), captionOf(app().ActiveDocumentRef())});
                if (escape)
                    QTest::keyClick(&box, Qt::Key_Escape);
                else
                    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_C, Qt::AltModifier);
            });
        click(command);
        EXPECT_FALSE(real.timedOut());
        EXPECT_EQ(real.pendingSteps(), 0);
    };
    cancelEach(2, QStringLiteral("ID_CloseAll"), true);
    ASSERT_EQ(met.size(), 2);
    expectEachQuestionNamedTheShownDocument();
    expectTheShownDocumentIsTheActiveOne("after Close All");
    EXPECT_EQ(documentInFront(), documents.at(0));
    undo();
    EXPECT_EQ(nodesOf(*documents.at(0)), first - 1);
    EXPECT_EQ(nodesOf(*documents.at(1)), second);
    redo();

    click(documents.at(1)->Caption());
    QCoreApplication::processEvents();
    ASSERT_NE(draw(QStringLiteral("ID_State"), 7000, 5500), nullptr);
    met.clear();
    cancelEach(1, QStringLiteral("ID_Exit"), false);
    ASSERT_EQ(met.size(), 1);
    expectEachQuestionNamedTheShownDocument();
    EXPECT_TRUE(met.first().text.contains(documents.at(0)->Caption()));
    EXPECT_EQ(ended, 0);
    expectTheShownDocumentIsTheActiveOne("after Exit");
    EXPECT_EQ(documentInFront(), documents.at(1));
    undo();
    EXPECT_EQ(nodesOf(*documents.at(0)), first);
    EXPECT_EQ(nodesOf(*documents.at(1)), second);
}
