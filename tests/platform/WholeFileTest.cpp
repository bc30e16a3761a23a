#include "platform/WholeFile.h"

#include "base/Failure.h"
#include "platform/HeldFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

Failure failureOf(const QString& path, const std::function<bool(QIODevice&)>& fill) {
    try {
        WholeFile::write(path, fill);
    } catch (const Failure& f) {
        return f;
    }
    return {};
}

// More than one piece of the writer, so that the file is written in several writes.
const QByteArray Large(300 * 1024 + 7, 'x');
bool writeLarge(QIODevice& d) { return d.write(Large) == Large.size(); }

// Several megabytes of varied bytes, written in pieces of uneven sizes.
const QByteArray Varied = [] {
    QByteArray bytes(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    quint32 x = 12345;
    for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
    return bytes;
}();
bool writeVaried(QIODevice& d) {
    const qsizetype sizes[] = {1, 7, 4093, 65537, 1024 * 1024 + 3, 300001};
    for (qsizetype at = 0, i = 0; at < Varied.size(); at += sizes[i++ % std::size(sizes)]) {
        const qsizetype n = std::min(sizes[i % std::size(sizes)], Varied.size() - at);
        if (d.write(Varied.constData() + at, n) != n) return false;
    }
    return true;
}

int openDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System).size()); }
}  // namespace

TEST(WholeFile, WritesTheWholeContentWithThePermissionsAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.qmf"));
    WholeFile::write(
        path, [](QIODevice& d) { return d.write("a") == 1 && d.write(Large) == Large.size(); },
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(path), "a" + Large);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & (others | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A full disk, a failed fill and a missing folder: each named, and the old file left whole.
TEST(WholeFile, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Order.qmf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();

    const struct {
        const char* name;
        QString target;
        QString device;  // where the bytes really go ("" the file itself)
        std::function<bool(QIODevice&)> fill;
        int number;
        QString reason;
    } cases[] = {
        {"full disk, large", path, QStringLiteral("/dev/full"), writeLarge, FailureNo::DiskFull,
         QStringLiteral("the disk is full")},
        {"full disk, one byte", path, QStringLiteral("/dev/full"), [](QIODevice& d) { return d.write("x") == 1; },
         FailureNo::DiskFull, QStringLiteral("the disk is full")},
        {"the content could not be made", path, QString(),
         [](QIODevice& d) {
             d.write("half");
             return false;
         },
         FailureNo::DeviceIoError, QString()},
        {"no such folder", dir.filePath(QStringLiteral("gone/Order.qmf")), QString(), writeLarge,
         FailureNo::PathNotFound, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WholeFile::redirectForTests(c.device);
        const auto back = qScopeGuard([] { WholeFile::redirectForTests({}); });
        const Failure f = failureOf(c.target, c.fill);
        EXPECT_EQ(f.number, c.number);
        EXPECT_TRUE(f.description.startsWith(QStringLiteral("Cannot write '%1': ").arg(c.target)))
            << f.description.toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(f.description.endsWith(c.reason)) << f.description.toStdString();
        }
        EXPECT_EQ(readAll(path), "old content");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Order.qmf")})
            << "no temporary file stays behind";
    }
}

// The copy beside the file (an undo snapshot's) gets the same bytes; when it cannot take them,
// only the copy is marked failed and the file is written all the same.
TEST(WholeFile, ASideCopyGetsEveryByteAndItsFailureFailsOnlyTheCopy) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString copyPath;
        bool copyFails;
    } cases[] = {
        {"copy written", dir.filePath(QStringLiteral("copy.snapshot")), false},
        {"copy on a full disk", QStringLiteral("/dev/full"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("Order.qmf"));
        QFile copyFile(c.copyPath);
        ASSERT_TRUE(copyFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        WholeFile::SideCopy copy{&copyFile};
        WholeFile::write(path, writeVaried, {}, &copy);
        copyFile.close();
        EXPECT_TRUE(readAll(path) == Varied) << "the file holds every byte in order";
        EXPECT_EQ(copy.failed, c.copyFails);
        if (!c.copyFails) {
            EXPECT_TRUE(readAll(c.copyPath) == Varied) << "the copy holds every byte in order";
        }
    }
}

// The file a write replaces is let go by a background thread: whatever stood under the name
// (a file, nothing, a pipe nobody writes to), the write neither waits for it nor keeps it open.
TEST(WholeFile, TheReplacedFileIsLetGoWithoutWaitingAndWithoutKeepingItOpen) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing.qmf"));
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(Large);
    old.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe.qmf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    HeldFile::waitForReleased();
    const int before = openDescriptors();
    for (const QString& path : {existing, dir.filePath(QStringLiteral("new.qmf")), pipe}) {
        SCOPED_TRACE(path.toStdString());
        WholeFile::write(path, writeVaried);
        EXPECT_TRUE(readAll(path) == Varied);
    }
    HeldFile::waitForReleased();
    EXPECT_EQ(openDescriptors(), before);
}
