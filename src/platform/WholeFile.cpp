#include "platform/WholeFile.h"

#include "base/Failure.h"
#include "platform/HeldFile.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

namespace WholeFile {

namespace {
// The creation time a replacing write hands on, in the file's extended attributes.
constexpr const char* CreatedAttribute = "user.procyra.created";

// Gives the new file (open at fd) the creation time of the file it is about to replace. A file
// system without extended attributes keeps only the new file's own time.
void handOnCreation(int fd, const QString& replaced) {
#if defined(__linux__)
    if (!QFileInfo::exists(replaced)) return;
    const QDateTime born = created(replaced);
    if (!born.isValid()) return;
    const QByteArray value = born.toUTC().toString(Qt::ISODateWithMs).toLatin1();
    (void)::fsetxattr(fd, CreatedAttribute, value.constData(), size_t(value.size()), 0);
#else
    Q_UNUSED(fd);
    Q_UNUSED(replaced);
#endif
}

QString& redirect() {
    static QString device;
    return device;
}

// What went wrong, in the user's words where the system's are vague.
struct Fault {
    int number = FailureNo::DeviceIoError;
    QString reason;
};

Fault faultOf(QFileDevice::FileError error, int errnum, const QString& systemText) {
    if (errnum == ENOSPC || error == QFileDevice::ResourceError)
        return {FailureNo::DiskFull, QStringLiteral("the disk is full")};
    if (errnum == EDQUOT) return {FailureNo::DiskFull, QStringLiteral("the disk quota is used up")};
    if (errnum != 0) return {FailureNo::DeviceIoError, qt_error_string(errnum)};
    return {FailureNo::DeviceIoError, systemText};
}

// Collects what fill writes and hands it to the file in large pieces, each write checked and
// a short one continued, so the system's own reason for a failure is kept.
class CheckedSink : public QIODevice {
public:
    explicit CheckedSink(QFileDevice& file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool drain() {
        const char* data = pending_.constData();
        qint64 left = pending_.size();
        while (left > 0 && !fault_) {
            errno = 0;
            const qint64 written = file_.write(data, left);
            if (written <= 0) {
                fault_ = faultOf(file_.error(), errno, file_.errorString());
                break;
            }
            data += written;
            left -= written;
        }
        pending_.clear();
        return !fault_;
    }
    const std::optional<Fault>& fault() const { return fault_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (fault_) return -1;
        pending_.append(data, size);
        if (pending_.size() >= Piece && !drain()) return -1;
        return size;
    }

private:
    static constexpr qsizetype Piece = 64 * 1024;
    QFileDevice& file_;
    QByteArray pending_;
    std::optional<Fault> fault_;
};

// Hands what fill writes to a thread that writes it into the file, and into the side copy
// while that works, a piece of a megabyte at a time: the print and the kernel's copying run
// side by side. Up to eight pieces go round between the two threads, so memory stays small
// whatever the size of the file. What is written into the target is handed to the disk at once
// by a third thread (starting the disk's writes may wait for the disk, which the writes into
// memory must not), so that the flush at the end has only the last pieces left to wait for.
// Where no thread can be started, each piece is written by the caller.
class PieceSink : public QIODevice {
public:
    PieceSink(int fd, bool writeback, SideCopy* copy, Written* written)
        : fd_(fd),
          copyFd_(copy && copy->file && !copy->failed ? copy->file->handle() : -1),
          writeback_(writeback),
          copy_(copy),
          written_(written) {
        copyFailed_ = copy_ && copyFd_ < 0;
        current_.reserve(Piece);
        try {
            thread_ = std::thread([this] { run(); });
            if (writeback_) flusher_ = std::thread([this] { startDisk(); });
        } catch (const std::system_error&) {
            // Written by the caller instead, piece by piece, or flushed only at the end.
        }
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~PieceSink() override { stop(); }

    // Writes what is left and waits for the thread; the fault of the first write that failed.
    std::optional<Fault> finish() {
        if (!current_.empty()) hand(false);
        stop();
        if (copy_ && copyFailed_) copy_->failed = true;
        if (written_ && !fault_) {
            written_->size = offset_;
            written_->digest = digest_;
        }
        return fault_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failed_.load(std::memory_order_relaxed)) return -1;
        for (qint64 left = size; left > 0;) {
            const qint64 n = std::min<qint64>(left, qint64(Piece - current_.size()));
            current_.insert(current_.end(), data, data + n);
            data += n;
            left -= n;
            if (current_.size() == Piece) hand(true);
        }
        return size;
    }

private:
    static constexpr std::size_t Piece = 1024 * 1024;
    static constexpr int Pieces = 8;
    // The digest of what was written is taken piece by piece, as loading takes it of what it reads.
    static_assert(qint64(Piece) == XmlDocument::DigestPiece);

    // Passes the current piece on and, when more follow, takes an empty one.
    void hand(bool more) {
        if (!thread_.joinable()) {
            writePiece(current_);
            current_.clear();
            return;
        }
        std::unique_lock lock(mutex_);
        full_.push_back(std::move(current_));
        changed_.notify_all();
        current_ = {};
        if (!more) return;
        if (free_.empty() && made_ < Pieces) {
            ++made_;
            lock.unlock();
            current_.reserve(Piece);
            return;
        }
        changed_.wait(lock, [this] { return !free_.empty(); });
        current_ = std::move(free_.front());
        free_.pop_front();
        current_.clear();
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return done_ || !full_.empty(); });
            if (full_.empty()) return;
            std::vector<char> piece = std::move(full_.front());
            full_.pop_front();
            lock.unlock();
            writePiece(piece);
            lock.lock();
            free_.push_back(std::move(piece));
            changed_.notify_all();
        }
    }

    void writePiece(const std::vector<char>& piece) {
        const qint64 size = qint64(piece.size());
        if (!failed_.load(std::memory_order_relaxed)) {
            if (const int err = writeAll(fd_, piece)) {
                fault_ =
                    faultOf(QFileDevice::NoError, err > 0 ? err : 0, QStringLiteral("the file took no more bytes"));
                failed_.store(true, std::memory_order_relaxed);
            } else {
                if (written_) digest_ = XmlDocument::digestOf(digest_, piece.data(), size);
                if (flusher_.joinable()) {
                    {
                        std::lock_guard lock(mutex_);
                        writtenBytes_ = offset_ + size;
                    }
                    diskWork_.notify_all();
                }
            }
            offset_ += size;
        }
        if (!copyFailed_ && writeAll(copyFd_, piece) != 0) copyFailed_ = true;
    }

    // errno of the write that failed (-1 when one took nothing), else 0.
    static int writeAll(int fd, const std::vector<char>& piece) {
        const char* data = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno != 0 ? errno : -1;
            if (written == 0) return -1;
            data += written;
            left -= std::size_t(written);
        }
        return 0;
    }

    // Has the disk start on what was written into the target since it last did. Only a hint:
    // the flush at the end checks every byte, so what is left when the write ends is left to it.
    void startDisk() {
        std::unique_lock lock(mutex_);
        qint64 started = 0;
        for (;;) {
            diskWork_.wait(lock, [&] { return diskDone_ || writtenBytes_ > started; });
            if (diskDone_) return;
            const qint64 to = writtenBytes_;
            lock.unlock();
            ::sync_file_range(fd_, started, to - started, SYNC_FILE_RANGE_WRITE);
            started = to;
            lock.lock();
        }
    }

    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
        if (!flusher_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            diskDone_ = true;
        }
        diskWork_.notify_all();
        flusher_.join();
    }

    const int fd_;
    const int copyFd_;
    const bool writeback_;
    SideCopy* const copy_;
    Written* const written_;
    std::vector<char> current_;
    // Between the threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_, diskWork_;
    std::deque<std::vector<char>> full_, free_;
    int made_ = 1;
    bool done_ = false;
    qint64 writtenBytes_ = 0;  // bytes of the target written, for startDisk
    bool diskDone_ = false;
    // Touched only by the writing thread until it has ended.
    std::optional<Fault> fault_;
    bool copyFailed_ = false;
    qint64 offset_ = 0;
    quint64 digest_ = 0;
    std::atomic<bool> failed_{false};
    std::thread thread_, flusher_;
};

[[noreturn]] void fail(const QString& path, const Fault& fault) {
    throw Failure(fault.number, QStringLiteral("Cannot write '%1': %2").arg(path, fault.reason),
                  QStringLiteral(" WholeFile.write() "));
}

// Writes into file, which is open, through another thread, as PieceSink says.
void fillInPieces(QFileDevice& file, bool writeback, SideCopy* copy, Written* written, const QString& path,
                  const std::function<bool(QIODevice&)>& fill) {
    PieceSink sink(file.handle(), writeback, copy, written);
    const bool filled = fill(sink);
    if (const std::optional<Fault> fault = sink.finish()) fail(path, *fault);
    if (!filled) fail(path, faultOf(file.error(), 0, file.errorString()));
}

// Writes into file, which is open; the fault of the first write that failed, if any.
void fillChecked(QFileDevice& file, const QString& path, const std::function<bool(QIODevice&)>& fill) {
    CheckedSink sink(file);
    const bool filled = fill(sink);
    const bool drained = sink.drain();
    if (sink.fault()) fail(path, *sink.fault());
    if (!filled || !drained) fail(path, faultOf(file.error(), 0, file.errorString()));
}
}  // namespace

namespace {
// The whole-file write of target; a failure names path, the file the caller writes.
void saveInto(const QString& target, const QString& path, const std::function<bool(QIODevice&)>& fill,
              QFileDevice::Permissions permissions, SideCopy* copy, Written* written) {
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const bool denied = f.error() == QFileDevice::PermissionsError;
        throw Failure(denied ? FailureNo::PermissionDenied : FailureNo::PathNotFound,
                      QStringLiteral("Cannot write '%1': %2").arg(path, f.errorString()),
                      QStringLiteral(" WholeFile.write() "));
    }
    if (permissions) f.setPermissions(permissions);
    fillInPieces(f, true, copy, written, path, fill);
    // QSaveFile ignores a failure of its own flush to disk, where a full disk may show only now.
    errno = 0;
    if (::fsync(f.handle()) != 0) fail(path, faultOf(QFileDevice::NoError, errno, f.errorString()));
    handOnCreation(f.handle(), target);
    // The file replaced is freed by the background thread, not by the rename.
    const HeldFile replaced(target);
    if (!f.commit()) fail(path, faultOf(f.error(), 0, f.errorString()));
}

bool isSymbolicLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A name beside path that nothing has yet.
QString freshNameBeside(const QString& path) {
    const QFileInfo info(path);
    for (;;) {
        const QString name =
            info.dir().filePath(QStringLiteral(".%1.%2")
                                    .arg(info.fileName())
                                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        struct stat taken {};
        if (::lstat(QFile::encodeName(name).constData(), &taken) != 0 && errno == ENOENT) return name;
    }
}
}  // namespace

void write(const QString& path, const std::function<bool(QIODevice&)>& fill, QFileDevice::Permissions permissions,
           SideCopy* copy, Written* written) {
    if (written) {
        written->size = 0;
        written->digest = 0;
    }
    if (!redirect().isEmpty()) {
        QFile device(redirect());
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(path, faultOf(device.error(), 0, device.errorString()));
        fillInPieces(device, false, copy, written, path, fill);
        return;
    }
    if (written && written->replaceLink && isSymbolicLink(path)) {
        // QSaveFile writes the file a link leads to: the new file is made whole under a name of
        // its own beside the link, and then takes the link's place.
        const QString fresh = freshNameBeside(path);
        saveInto(fresh, path, fill, permissions, copy, written);
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
            const int error = errno;
            QFile::remove(fresh);
            fail(path, faultOf(QFileDevice::NoError, error, QString()));
        }
        return;
    }
    saveInto(path, path, fill, permissions, copy, written);
}

QDateTime created(const QString& path) {
#if defined(__linux__)
    char value[64];
    const QByteArray name = QFile::encodeName(path);
    const ssize_t length = ::getxattr(name.constData(), CreatedAttribute, value, sizeof value);
    if (length > 0) {
        // Anybody may set the attribute: what does not read as a time counts as missing.
        const QDateTime kept =
            QDateTime::fromString(QString::fromLatin1(value, int(length)), Qt::ISODateWithMs).toLocalTime();
        if (kept.isValid()) return kept;
    }
#endif
    return QFileInfo(path).birthTime();
}

void writeScratch(const QString& path, const std::function<bool(QIODevice&)>& fill) {
    QFile f(redirect().isEmpty() ? path : redirect());
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered |
                                     (redirect().isEmpty() ? QIODevice::Truncate : QIODevice::OpenMode{});
    if (!f.open(mode)) {
        const bool denied = f.error() == QFileDevice::PermissionsError;
        throw Failure(denied ? FailureNo::PermissionDenied : FailureNo::PathNotFound,
                      QStringLiteral("Cannot write '%1': %2").arg(path, f.errorString()),
                      QStringLiteral(" WholeFile.writeScratch() "));
    }
    fillChecked(f, path, fill);
}

void redirectForTests(const QString& deviceFile) { redirect() = deviceFile; }

bool openForReading(const QString& path, QFile& file, QString& error) {
    // A resource built into the program is read from memory, as Qt serves it.
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"))) {
        file.setFileName(path.startsWith(QLatin1Char(':')) ? path : path.mid(3));
        if (file.open(QIODevice::ReadOnly)) return true;
        error = QStringLiteral("Cannot read the file: %1").arg(file.errorString());
        return false;
    }
    // Opened without waiting (a pipe with no writer would hold the open for ever), then looked
    // at through the descriptor: what is looked at is what is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = QStringLiteral("Cannot read the file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        error = folder
                    ? QStringLiteral("A folder, not a file")
                    : QStringLiteral("Not a regular file (a named pipe, a socket or a device), which cannot be read");
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("Cannot read the file: %1").arg(file.errorString());
        return false;
    }
    return true;
}

}  // namespace WholeFile
