#pragma once
// What a file held when the program last read or wrote it, so that the next write to the same
// path can tell whether another program changed the file since: what the path led to (a
// regular file, reached through a symbolic link or not; its device and inode), its size and
// times, and the size and digest of the bytes read or written. The comparison looks at the
// times and sizes first (one lstat and, for a link, one stat) and reads the file for its digest
// only when they differ.

#include <QString>
#include <QtGlobal>

#include <functional>

struct FileStamp {
    bool exists = false;   // something was at the path
    bool link = false;     // the path was a symbolic link
    bool regular = false;  // what the path led to was a regular file
    quint64 device = 0;
    quint64 inode = 0;
    qint64 statSize = 0;
    qint64 modifiedNs = 0;  // modification time, nanoseconds
    qint64 changedNs = 0;   // status change time, nanoseconds
    // The bytes read or written: their number (-1 unknown) and XmlDocument::digestOf piece by
    // piece.
    qint64 size = -1;
    quint64 digest = 0;

    // The path as it is now; the bytes unknown. Take it before the bytes are read, so that a
    // change while they are read shows as a change of the times.
    static FileStamp of(const QString& path);
};

// What became of the file at a path since a stamp was taken.
struct FileCheck {
    enum class Change {
        Unchanged,  // the same file with the same bytes (perhaps touched)
        Gone,       // nothing at the path any more
        Changed,    // other bytes, or no longer the same regular file (replaced, a link, a folder)
    };
    Change change = Change::Changed;
    // The path is the symbolic link it was at the stamp, to the same file: a write goes through
    // it. Otherwise a write puts its file in the place of whatever is at the path.
    bool throughLink = false;
};

FileCheck checkFile(const QString& path, const FileStamp& stamp);

// Whether the file at path holds exactly size bytes of that digest (XmlDocument::digestOf piece by
// piece, as loading takes it), read piece by piece and given up at the first byte beyond size;
// eachPiece, when given, is handed every piece read and stops the read by returning false.
bool readsAs(const QString& path, qint64 size, quint64 digest,
             const std::function<bool(const char*, qint64)>& eachPiece = {});
