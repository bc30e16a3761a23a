#include "platform/FileStamp.h"

#include "platform/WholeFile.h"
#include "platform/Xml.h"

#include <QFile>

#include <memory>

#include <sys/stat.h>

namespace {
qint64 nanoseconds(const struct timespec& t) { return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_nsec); }

// What info says of the file, into stamp (the bytes left as they are).
void describe(FileStamp& stamp, const struct stat& info) {
    stamp.regular = S_ISREG(info.st_mode);
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.statSize = qint64(info.st_size);
    stamp.modifiedNs = nanoseconds(info.st_mtim);
    stamp.changedNs = nanoseconds(info.st_ctim);
}

}  // namespace

bool readsAs(const QString& path, qint64 size, quint64 digest,
             const std::function<bool(const char*, qint64)>& eachPiece) {
    // Never waits on a pipe that took the file's place: it is not the file.
    QFile in;
    QString error;
    if (!WholeFile::openForReading(path, in, error)) return false;
    // A file smaller than a piece needs one byte more than it should hold (a longer file is not
    // it), and the buffer is left unfilled: a small document touches no megabyte.
    const qint64 pieceSize = qMin(XmlDocument::DigestPiece, size + 1);
    const std::unique_ptr<char[]> piece(new char[size_t(pieceSize)]);
    qint64 read = 0;
    quint64 sum = 0;
    for (;;) {
        qint64 got = 0;
        while (got < pieceSize) {
            const qint64 n = in.read(piece.get() + got, pieceSize - got);
            if (n < 0) return false;
            if (n == 0) break;
            got += n;
        }
        if (got == 0) break;
        if (read + got > size) return false;
        sum = XmlDocument::digestOf(sum, piece.get(), got);
        read += got;
        if (eachPiece && !eachPiece(piece.get(), got)) return false;
        if (got < pieceSize) break;
    }
    return read == size && sum == digest;
}

FileStamp FileStamp::of(const QString& path) {
    FileStamp stamp;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.link = S_ISLNK(info.st_mode);
    if (stamp.link && ::stat(name.constData(), &info) != 0) return stamp;  // a link that leads nowhere
    describe(stamp, info);
    return stamp;
}

FileCheck checkFile(const QString& path, const FileStamp& stamp) {
    using Change = FileCheck::Change;
    const FileStamp now = FileStamp::of(path);
    if (!now.exists) return {Change::Gone, false};
    // Another kind of thing at the path, or another file: whatever its bytes, it is not the
    // file this program read or wrote.
    if (!stamp.exists || !stamp.regular || !now.regular || now.link != stamp.link || now.device != stamp.device ||
        now.inode != stamp.inode)
        return {Change::Changed, false};
    const bool throughLink = now.link;
    if (now.statSize == stamp.statSize && now.modifiedNs == stamp.modifiedNs && now.changedNs == stamp.changedNs)
        return {Change::Unchanged, throughLink};
    // Written to, or only touched: the bytes tell.
    if (stamp.size < 0 || now.statSize != stamp.size || !readsAs(path, stamp.size, stamp.digest))
        return {Change::Changed, throughLink};
    return {Change::Unchanged, throughLink};
}
