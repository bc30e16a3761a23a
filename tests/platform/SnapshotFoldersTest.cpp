/*
 * Tests the cleanup of leftover snapshot folders and the delivery of a termination signal through
 * the event loop. The folder test sets up one folder for each reason to keep or remove, runs a
 * single sweep and checks what is left. The signal test raises a real SIGTERM in its own process,
 * so the handler has to be installed first: the default action would end the test program.
 */
#include "platform/SnapshotFolders.h"

#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sys/time.h>

namespace {
// Sets the modification time of path an hour back: older than any folder being made.
void age(const QString& path) {
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

QString makeFolder(const QString& parent, const QString& name, bool withLock) {
    const QString path = QDir(parent).filePath(name);
    QDir().mkpath(path);
    QFile snapshot(path + QStringLiteral("/1.snapshot"));
    EXPECT_TRUE(snapshot.open(QIODevice::WriteOnly));
    snapshot.write("<BPDefinition/>");
    snapshot.close();
    if (withLock) {
        QFile lock(path + QStringLiteral("/owner.lock"));
        EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("999999\n");
        lock.close();
        age(lock.fileName());
    }
    // Comes last because creating files inside a folder renews the folder's own modification time.
    age(path);
    return path;
}
}  // namespace

TEST(SnapshotFolders, OnlyFoldersThatNoRunningProgramHoldsAreRemoved) {
    QTemporaryDir temp;
    auto live = std::make_unique<SnapshotFolder>(temp.path());
    ASSERT_TRUE(live->isValid());
    EXPECT_TRUE(QFileInfo(live->path()).fileName().startsWith(QStringLiteral("procyra-undo-")));
    // Backdated like the crashed folder, so that only the lock its owner still holds can keep this
    // one.
    age(live->filePath(QStringLiteral("owner.lock")));
    age(live->path());

    const QString crashed = makeFolder(temp.path(), QStringLiteral("procyra-undo-crashed"), true);
    const QString halfMade = makeFolder(temp.path(), QStringLiteral("procyra-undo-halfmade"), false);
    const QString other = makeFolder(temp.path(), QStringLiteral("other-program-abc"), true);
    // A folder made a moment ago may not be locked yet.
    const QString young = QDir(temp.path()).filePath(QStringLiteral("procyra-undo-young"));
    QDir().mkpath(young);
    // A link is never followed.
    const QString target = makeFolder(temp.path(), QStringLiteral("kept-target"), false);
    ASSERT_TRUE(QFile::link(target, QDir(temp.path()).filePath(QStringLiteral("procyra-undo-link"))));

    // The two are crashed, whose lock file nobody holds, and halfMade, which has no lock file but
    // is an hour old. The link counts for nothing, although its name has the prefix.
    EXPECT_EQ(SnapshotFolder::removeStale(temp.path()), 2);
    EXPECT_FALSE(QFileInfo::exists(crashed));
    EXPECT_FALSE(QFileInfo::exists(halfMade));
    for (const QString& kept : QStringList{live->path(), other, young, target + QStringLiteral("/1.snapshot")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();

    // Once its owner lets go, the folder is gone with it.
    const QString livePath = live->path();
    live.reset();
    EXPECT_FALSE(QFileInfo::exists(livePath));
}

TEST(SnapshotFolders, ATerminationSignalIsHandledInTheEventLoop) {
    int received = 0;
    TerminationSignals::install([&](int number) { received = number; });
    ::raise(SIGTERM);
    // Bounds the wait, so a signal that is not delivered fails the check below after five seconds
    // instead of hanging the run.
    const QDeadlineTimer deadline(5000);
    while (received == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, SIGTERM);
    // A second signal while the first is handled would end the program at once.
    struct sigaction now = {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}
