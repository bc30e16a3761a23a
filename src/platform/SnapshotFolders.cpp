#include "platform/SnapshotFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QString Prefix = QStringLiteral("procyra-undo-");
const QString LockName = QStringLiteral("owner.lock");
constexpr qint64 YoungSeconds = 60;

int openLock(const QString& path, int flags) {
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}
}  // namespace

SnapshotFolder::SnapshotFolder(const QString& parent)
    : dir_(std::make_unique<QTemporaryDir>(parent + QLatin1Char('/') + Prefix + QStringLiteral("XXXXXX"))) {
    if (!dir_->isValid()) return;
    // The lock is held through this handle until the folder goes; the process id is only for
    // whoever looks.
    lockHandle_ = openLock(dir_->filePath(LockName), O_RDWR | O_CREAT | O_EXCL);
    if (lockHandle_ >= 0 && ::flock(lockHandle_, LOCK_EX | LOCK_NB) == 0) {
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::write(lockHandle_, pid.constData(), size_t(pid.size())) == pid.size()) return;
    }
    // An unlocked folder would be taken for a stale one: none rather than that.
    if (lockHandle_ >= 0) ::close(std::exchange(lockHandle_, -1));
    dir_.reset();
}

SnapshotFolder::~SnapshotFolder() {
    dir_.reset();  // removes the folder while it is still locked
    if (lockHandle_ >= 0) ::close(lockHandle_);
}

bool SnapshotFolder::isValid() const { return dir_ && dir_->isValid(); }

QString SnapshotFolder::path() const { return isValid() ? dir_->path() : QString(); }

QString SnapshotFolder::filePath(const QString& name) const { return isValid() ? dir_->filePath(name) : QString(); }

int SnapshotFolder::removeStale(const QString& tempFolder) {
    int removed = 0;
    const QDateTime young = QDateTime::currentDateTimeUtc().addSecs(-YoungSeconds);
    const QFileInfoList folders =
        QDir(tempFolder)
            .entryInfoList({Prefix + QLatin1Char('*')},
                           QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (folder.ownerId() != ::getuid()) continue;
        const QString lockPath = QDir(folder.filePath()).filePath(LockName);
        const int handle = openLock(lockPath, O_RDWR);
        if (handle < 0) {
            // No lock at all: a folder being made right now, or one left half made.
            if (errno != ENOENT || folder.lastModified().toUTC() > young) continue;
        } else if (QFileInfo(lockPath).lastModified().toUTC() > young || ::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            ::close(handle);  // in use, or too new to tell
            continue;
        }
        if (QDir(folder.filePath()).removeRecursively()) ++removed;
        if (handle >= 0) ::close(handle);
    }
    return removed;
}
