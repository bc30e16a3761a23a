// The end of a session (a logout, a shut-down, a kill): the program ends on the signal without
// asking about changed documents, and every document file stays exactly as last saved.

#include "DiagramRoad.h"

#include "platform/TerminationSignals.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

// The CPU time the process has used so far, in clock ticks.
long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

// True once the process has used no CPU for a whole second: it waits in its event loop.
bool waitUntilIdle(qint64 pid, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    long last = cpuTicks(pid);
    while (!deadline.hasExpired()) {
        QThread::msleep(1000);
        const long now = cpuTicks(pid);
        if (now < 0) return false;
        if (now == last) return true;
        last = now;
    }
    return false;
}

}  // namespace

class SessionEndTest : public DiagramRoadTest {};

// The program's own reaction to the signal, in this process: the changed document is not asked
// about and not saved; the program ends with the exit code of the signal.
TEST_F(SessionEndTest, AKillEndsTheProgramWithoutQuestionsAndTheSavedFileStaysAsSaved) {
    newProcess();
    ASSERT_NE(draw(QStringLiteral("ID_Activity"), 1500, 1500), nullptr);
    const QString path = root.filePath(QStringLiteral("Orders.qmf"));
    driver->answerSaveFile(path);
    control(Qt::Key_S);
    ASSERT_FALSE(doc().IsChanged());
    const QByteArray saved = bytesOf(path);
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_NE(draw(QStringLiteral("ID_State"), 4500, 1500), nullptr);
    ASSERT_TRUE(doc().IsChanged());
    const qsizetype askedBefore = driver->asked.size();
    const QStringList filesBefore = QDir(root.path()).entryList(QDir::Files);

    struct Restore {
        ~Restore() { setSessionEnding(false); }
    } restore;
    TerminationSignals::install([](int number) { General::EndOnSignal(number); });
    ::raise(SIGTERM);
    const QDeadlineTimer deadline(10000);
    while (ended == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(ended, 1);
    flush();
    EXPECT_EQ(General::gApplication, nullptr);
    EXPECT_EQ(driver->asked.size(), askedBefore);  // nothing asked
    EXPECT_EQ(bytesOf(path), saved);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), filesBefore);  // no file half-written beside it
}

// The real program, a question of its own open (a pattern folder of the document is missing)
// when the signal comes: it ends at once with the signal's code, nothing answered, the file as
// it was.
TEST_F(AppTest, AKillWhileAQuestionIsOpenEndsTheProgramAndLeavesTheFileAlone) {
    QByteArray content = bytesOf(writeDocument(QStringLiteral("docs/Orders.qmf")));
    ASSERT_TRUE(content.contains("<![CDATA[Entities/Petri]]>"));
    content.replace("<![CDATA[Entities/Petri]]>", "<![CDATA[Entities/Gone]]>");
    const QString document = writeFile(QStringLiteral("docs/Orders.qmf"), content);
    const QByteArray before = bytesOf(document);
    const QString home = root.path();
    const QString temp = root.filePath(QStringLiteral("program-tmp"));
    QDir().mkpath(temp);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PROCYRA_HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), temp);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(PROCYRA_PROGRAM), {document});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Up, and waiting for an answer: no CPU used for a second.
    ASSERT_TRUE(waitUntilIdle(program.processId(), 60000));

    QElapsedTimer clock;
    clock.start();
    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_EQ(bytesOf(document), before);
    EXPECT_EQ(QDir(QFileInfo(document).path()).entryList(QDir::Files), QStringList{QStringLiteral("Orders.qmf")});
}
