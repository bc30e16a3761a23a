#pragma once
// Files written whole or not at all. The bytes go into a temporary file beside the target,
// which replaces the old file only once every byte is on disk (QSaveFile). Every write is
// checked as it happens: QSaveFile alone reports a write that failed inside its buffer as
// "Unknown error", and a failure of its last flush not at all, so a shortened file could
// replace a whole one on a full disk.

#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <functional>

class QFile;

namespace WholeFile {

// A second file that receives the same bytes as the target while it can (the undo snapshot's
// copy of a saved document). Its failure never fails the write: it only sets failed.
struct SideCopy {
    QFileDevice* file = nullptr;  // open for writing, empty
    bool failed = false;
};

// What a write of a document's own file asks and learns beyond the bytes.
struct Written {
    // A symbolic link at the path is replaced by the new file, which then stands at the path
    // itself; the file the link leads to is left as it is. Otherwise (and always for a file
    // that is no link) the write replaces the file the path leads to.
    bool replaceLink = false;
    // The number and digest (XmlDocument::digestOf, piece by piece) of the bytes written.
    qint64 size = 0;
    quint64 digest = 0;
};

// fill writes the content into the device it is given; false when a write failed. A file that
// cannot be written fails, naming path and why, and the old file stays as it was:
// 70 no permission, 76 no such folder, 61 the disk is full, 57 any other fault. permissions,
// when given, are the new file's; copy, when given, receives the same bytes; written, when
// given, says how to treat a link and learns what was written.
// fill runs on the caller's thread while another thread hands what it wrote to the file (and
// the copy) piece by piece and has the disk start on each piece at once, so the flush that
// ends the write waits only for the last pieces.
void write(const QString& path, const std::function<bool(QIODevice&)>& fill, QFileDevice::Permissions permissions = {},
           SideCopy* copy = nullptr, Written* written = nullptr);

// When the file at path came into being: a write that replaces a file hands on the time of the
// file it replaced, so that the time stays the first write's and not the last's. Invalid when
// the file system keeps neither that time nor the file's own birth time.
QDateTime created(const QString& path);

// A working file nobody keeps (an undo snapshot): written in place, without the flush to disk,
// but every write checked and a failure reported as write() does.
void writeScratch(const QString& path, const std::function<bool(QIODevice&)>& fill);

// Opens path for reading only when it is a regular file: a named pipe, a socket, a device or a
// folder is refused with error (its open could wait for a writer, its reading never end, and
// what was read from it cannot be read again), and so is a file that cannot be opened. A resource
// built into the program (":/...") is opened as Qt opens it.
bool openForReading(const QString& path, QFile& file, QString& error);

// Tests only: every file's bytes go to this device file instead (/dev/full: a full disk);
// "" writes real files again. Nothing is renamed or replaced while it is set.
void redirectForTests(const QString& deviceFile);

}  // namespace WholeFile
