#include "platform/WholeFile.h"

#include "base/Failure.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <memory>
#include <optional>

#include <unistd.h>

namespace WholeFile {

namespace {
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

[[noreturn]] void fail(const QString& path, const Fault& fault) {
    throw Failure(fault.number, QStringLiteral("Cannot write '%1': %2").arg(path, fault.reason),
                  QStringLiteral(" WholeFile.write() "));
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

void write(const QString& path, const std::function<bool(QIODevice&)>& fill, QFileDevice::Permissions permissions) {
    if (!redirect().isEmpty()) {
        QFile device(redirect());
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(path, faultOf(device.error(), 0, device.errorString()));
        fillChecked(device, path, fill);
        return;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const bool denied = f.error() == QFileDevice::PermissionsError;
        throw Failure(denied ? FailureNo::PermissionDenied : FailureNo::PathNotFound,
                      QStringLiteral("Cannot write '%1': %2").arg(path, f.errorString()),
                      QStringLiteral(" WholeFile.write() "));
    }
    if (permissions) f.setPermissions(permissions);
    fillChecked(f, path, fill);
    // QSaveFile ignores a failure of its own flush to disk, where a full disk may show only now.
    errno = 0;
    if (::fsync(f.handle()) != 0) fail(path, faultOf(QFileDevice::NoError, errno, f.errorString()));
    if (!f.commit()) fail(path, faultOf(f.error(), 0, f.errorString()));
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

}  // namespace WholeFile
