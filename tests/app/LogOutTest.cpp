// A log-out through the desktop's session manager: its commit request asks about the changed
// documents as Exit does, Yes saving, and leaves them open; Cancel or a failed save calls the
// log-out off. The session manager's end that follows asks nothing again.

#include "DiagramRoad.h"

#include <QtTest/qtestspontaneevent.h>

#include <QFile>

namespace {

// What the session manager allows: asking for any reason, only about faults, or nothing.
enum class Allows { Any, Errors, None };

// The session manager's side of a commit request, recorded.
struct FakeSession : SessionCommit {
    explicit FakeSession(Allows allows) : allows(allows) {}
    bool allowsInteraction() override {
        ++asks;
        return allows == Allows::Any;
    }
    bool allowsErrorInteraction() override {
        ++asks;
        return allows != Allows::None;
    }
    void cancel() override { ++cancels; }
    void release() override { ++releases; }

    Allows allows;
    int asks = 0;
    int cancels = 0;
    int releases = 0;
};

// The session manager ends the session: a quit from the window system, delivered as the
// platform delivers it (sendEvent would take it for the program's own).
void sessionManagerEnds() {
    QEvent quit(QEvent::Quit);
    QSpontaneKeyEvent::setSpontaneous(&quit);
    QCoreApplication::instance()->notify(QCoreApplication::instance(), &quit);
}

}  // namespace

class LogOutTest : public DiagramRoadTest {
protected:
    void TearDown() override {
        setSessionEnding(false);
        DiagramRoadTest::TearDown();
    }

    // A new run with copies of the sample open in this order, a state drawn on each of the
    // first `edited`.
    void openDocuments(int count, int edited) {
        freshRunActive();
        paths.clear();
        for (int i = 0; i < count; ++i) {
            paths << writeDocument(QStringLiteral("run%1/doc%2.qmf").arg(++runs).arg(i));
            openThroughDialog(paths.last());
            QCoreApplication::processEvents();
            if (i < edited) {
                ASSERT_NE(draw(QStringLiteral("ID_State"), 2000, 5500), nullptr);
            }
        }
        ASSERT_EQ(app().Documents.Count(), count);
        original = bytesOf(paths.first());
        originalStates = statesIn(paths.first());
        ASSERT_GT(originalStates, 0);
    }
    // Whether the file holds the state drawn, or else is exactly as it was.
    bool holdsTheEdit(const QString& path) const {
        if (bytesOf(path) == original) return false;
        EXPECT_EQ(statesIn(path), originalStates + 1) << path.toStdString();
        return true;
    }

    QStringList paths;
    QByteArray original;  // every copy starts the same
    qsizetype originalStates = 0;
    int runs = 0;
};

// The answers to the questions, with one and two changed documents, and what the session
// manager hears: released to go on, or the log-out called off. The documents stay open either
// way; the answered ones are saved or not as answered. Where the log-out goes on, the session
// manager's end asks nothing again and saves nothing more.
TEST_F(LogOutTest, TheCommitRequestAsksAsExitAsksAndTheEndThatFollowsAsksNothing) {
    const auto watch = General::WatchSessionManager();
    enum Outcome { Released, Cancelled, Neither };
    struct Case {
        const char* name;
        int documents;
        int edited;
        Allows allows;
        // The first file is read-only: Yes to it is refused with a message of its own, after
        // which nothing more is asked.
        bool readOnly;
        QList<MsgResult> answers;  // one per question asked, in the order of the documents
        QList<bool> saved;         // per document
        Outcome outcome;
    };
    const Case cases[] = {
        {"Yes", 1, 1, Allows::Any, false, {MsgResult::Yes}, {true}, Released},
        {"No", 1, 1, Allows::Any, false, {MsgResult::No}, {false}, Released},
        {"Cancel", 1, 1, Allows::Any, false, {MsgResult::Cancel}, {false}, Cancelled},
        {"a failed save", 1, 1, Allows::Any, true, {MsgResult::Yes}, {false}, Cancelled},
        {"only faults may be told", 1, 1, Allows::Errors, false, {MsgResult::Yes}, {true}, Released},
        {"interaction refused", 1, 1, Allows::None, false, {}, {false}, Neither},
        {"nothing changed", 1, 0, Allows::Any, false, {}, {false}, Neither},
        {"Yes, No", 2, 2, Allows::Any, false, {MsgResult::Yes, MsgResult::No}, {true, false}, Released},
        {"No, Yes", 2, 2, Allows::Any, false, {MsgResult::No, MsgResult::Yes}, {false, true}, Released},
        {"the unchanged one not asked", 2, 1, Allows::Any, false, {MsgResult::Yes}, {true, false}, Released},
        {"Cancel on the first", 2, 2, Allows::Any, false, {MsgResult::Cancel}, {false, false}, Cancelled},
        {"Yes, Cancel", 2, 2, Allows::Any, false, {MsgResult::Yes, MsgResult::Cancel}, {true, false}, Cancelled},
        {"a failed save on the first", 2, 2, Allows::Any, true, {MsgResult::Yes}, {false, false}, Cancelled},
        {"interaction refused, two", 2, 2, Allows::None, false, {}, {false, false}, Neither},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openDocuments(c.documents, c.edited);
        for (MsgResult answer : c.answers) driver->answerMessage(answer);
        if (c.readOnly) {
            QFile::setPermissions(paths.first(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            driver->answerMessage(MsgResult::Ok);
        }
        const QList<DocumentCollection::Ptr> documents = app().Documents.list();
        const qsizetype askedBefore = driver->messages().size();
        FakeSession session(c.allows);

        app().AppCommitData(session);

        // The questions are those of Exit, about the changed documents in order.
        const QList<AskedRequest> asked = driver->messages().mid(askedBefore);
        ASSERT_EQ(asked.size(), c.answers.size() + (c.readOnly ? 1 : 0));
        for (qsizetype i = 0; i < c.answers.size(); ++i) {
            const MessageRequest& question = asked.at(i).message;
            EXPECT_EQ(question.icon, MsgIcon::Question);
            EXPECT_EQ(question.buttons, MsgButtons::YesNoCancel);
            EXPECT_TRUE(question.text.contains(u'\'' + documents.at(i)->Caption() + u'\'')) << i;
        }
        EXPECT_EQ(driver->pendingAnswers(), 0);
        // Nothing to ask: the session manager is not asked for a turn.
        if (c.edited == 0) {
            EXPECT_EQ(session.asks, 0);
        }
        EXPECT_EQ(session.releases, c.outcome == Released ? 1 : 0);
        EXPECT_EQ(session.cancels, c.outcome == Cancelled ? 1 : 0);
        // The program goes on, every document open, saved or not as answered.
        EXPECT_EQ(ended, 0);
        ASSERT_EQ(app().Documents.list(), documents);
        for (int i = 0; i < c.documents; ++i) {
            EXPECT_EQ(holdsTheEdit(paths.at(i)), c.saved.at(i)) << i;
            EXPECT_EQ(documents.at(i)->IsChanged(), i < c.edited && !c.saved.at(i)) << i;
        }
        if (c.outcome == Cancelled) continue;

        // The session manager ends the session: nothing more is asked or saved.
        QList<QByteArray> files;
        for (const QString& path : paths) files << bytesOf(path);
        sessionManagerEnds();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(driver->messages().size(), askedBefore + asked.size());
        for (int i = 0; i < c.documents; ++i) EXPECT_EQ(bytesOf(paths.at(i)), files.at(i)) << i;
        setSessionEnding(false);
    }
}

// Ended by the session manager, the program stores what a shut-down stores: the recent files
// and the toolbar layout come back at the next start.
TEST_F(LogOutTest, TheSessionManagersEndStoresTheRecentFilesAndTheLayout) {
    const auto watch = General::WatchSessionManager();
    openDocuments(1, 1);
    click(QStringLiteral("ID_Templates"));
    ASSERT_EQ(tool(QStringLiteral("ID_Templates")).state(), 1);

    sessionManagerEnds();
    EXPECT_EQ(ended, 1);
    flush();
    EXPECT_EQ(General::gApplication, nullptr);
    EXPECT_EQ(bytesOf(paths.first()), original);

    setSessionEnding(false);
    restart();
    EXPECT_EQ(tool(QStringLiteral("ID_Templates")).state(), 1);
    EXPECT_EQ(recentFileTools(), paths);
}
