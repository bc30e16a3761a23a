#include "platform/WholeFile.h"

#include "base/Failure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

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
        if (!c.reason.isEmpty()) EXPECT_TRUE(f.description.endsWith(c.reason)) << f.description.toStdString();
        EXPECT_EQ(readAll(path), "old content");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Order.qmf")})
            << "no temporary file stays behind";
    }
}
