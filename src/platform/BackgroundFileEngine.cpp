/*
 * Keeps the undo and redo states of a document as numbered files in a temporary folder.
 * SnapshotStore owns the folder and the set of valid numbers, and BackgroundFileEngine stores,
 * reads back and prunes states through it. SnapshotCopy gathers a document's bytes in a file of
 * its own, partly on another thread, and the store then adopts that file by renaming it. Each use
 * of the copy first waits for the write before it, and whole() must confirm the copy before it is
 * adopted.
 */
#include "platform/BackgroundFileEngine.h"

#include "platform/FileStamp.h"
#include "platform/HeldFile.h"
#include "platform/SnapshotFolders.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <system_error>
#include <vector>

// The members are set only when both the folder and the file are ready. After a failure failed_
// stays set, and later calls do nothing or report that there is no copy.
SnapshotCopy::SnapshotCopy() {
    auto dir = std::make_unique<SnapshotFolder>(QDir::tempPath());
    if (!dir->isValid()) {
        failed_ = true;
        return;
    }
    auto file = std::make_unique<QFile>(dir->filePath(QStringLiteral("copy.snapshot")));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failed_ = true;
        return;
    }
    dir_ = std::move(dir);
    file_ = std::move(file);
}

SnapshotCopy::~SnapshotCopy() = default;

WholeFile::SideCopy* SnapshotCopy::side() {
    // The caller will write to the same file, so a background write must have ended first.
    waitForKeep();
    if (failed_ || !file_) return nullptr;
    // The result points into this object and stays its property. whole() later reads the failed
    // flag that the writer may have set.
    side_ = {file_.get(), false};
    return &side_;
}

void SnapshotCopy::waitForKeep() {
    // A future gives its result only once and is no longer valid afterwards, so a repeated call
    // passes straight through.
    if (kept_.valid() && !kept_.get()) failed_ = true;
}

void SnapshotCopy::keep(const QByteArray& bytes) {
    waitForKeep();  // one write at a time, in order
    if (failed_) return;
    // The bytes are captured by value, which keeps them alive for the thread after the caller has
    // dropped its own. A short write counts as a failure.
    const auto writeAll = [file = file_.get(), bytes] { return file->write(bytes) == bytes.size(); };
    // A load goes on drawing while its bytes reach the file; the copy shares them until then.
    try {
        // The async policy starts the write at once; a deferred one would not run until someone
        // waited for it.
        kept_ = std::async(std::launch::async, writeAll);
    } catch (const std::system_error&) {
        // No thread to be had: written here, as the caller waits anyway.
        if (!writeAll()) failed_ = true;
    }
}

void SnapshotCopy::keepFile(const QString& path, const XmlFileRead& read) {
    waitForKeep();  // one write at a time, in order
    if (failed_) return;
    // The file is read again, and the copy counts only if its size and digest still match what the
    // load saw. A mismatch shows up as failed_ at the next wait.
    const auto copyAll = [file = file_.get(), path, read] {
        // Never a pipe or another file that took the file's place since the load: it is no copy.
        return readsAs(path, read.size, read.digest,
                       [file](const char* piece, qint64 got) { return file->write(piece, got) == got; });
    };
    try {
        kept_ = std::async(std::launch::async, copyAll);
    } catch (const std::system_error&) {
        // No thread to be had: copied here, as the caller waits anyway.
        if (!copyAll()) failed_ = true;
    }
}

bool SnapshotCopy::whole() {
    waitForKeep();
    if (side_.failed) failed_ = true;
    if (failed_ || !file_) return false;
    // A second call finds the file closed and just repeats the answer. Flush and close can both
    // fail on a full disk, so the error is checked after the close as well.
    if (file_->isOpen()) {
        if (!file_->flush()) failed_ = true;
        file_->close();
        if (file_->error() != QFileDevice::NoError) failed_ = true;
    }
    return !failed_;
}

SnapshotStore::SnapshotStore() = default;
SnapshotStore::~SnapshotStore() = default;

// Needs dir_, so callers test it or call createFolder first. Number 7 gives "7.snapshot".
QString SnapshotStore::pathOf(qint32 number) const { return dir_->filePath(QStringLiteral("%1.snapshot").arg(number)); }

void SnapshotStore::put(qint32 number, const QByteArray& bytes) {
    write(number, [&](QIODevice& f) { return f.write(bytes) == bytes.size(); });
}

void SnapshotStore::put(qint32 number, const XmlDocument& dom) {
    write(number, [&](QIODevice& f) { return dom.write(f); });
}

bool SnapshotStore::adopt(qint32 number, SnapshotCopy& copy) {
    // An incomplete copy is refused before anything in the store is touched.
    if (!copy.whole()) return false;
    createFolder();
    const QString target = pathOf(number);
    // QFile::rename does not overwrite, so an older snapshot with this number has to go first.
    QFile::remove(target);
    if (!copy.file_->rename(target)) return false;
    numbers_.insert(number);
    return true;
}

void SnapshotStore::createFolder() {
    // The folder is made at the first snapshot and then reused.
    if (dir_) return;
    dir_ = std::make_unique<SnapshotFolder>(QDir::tempPath());
    if (!dir_->isValid()) {
        // Reset before the failure is raised, so that the next snapshot tries again to create a
        // folder.
        dir_.reset();
        throw Failure(FailureNo::PathNotFound,
                      QStringLiteral("Cannot create a folder for undo snapshots in %1").arg(QDir::tempPath()),
                      QStringLiteral(" SnapshotStore.put() "));
    }
}

// True only for a folder that was created and has since disappeared; before the first snapshot
// nothing can be lost.
bool SnapshotStore::folderLost() const { return dir_ && !QFileInfo::exists(dir_->path()); }

QString SnapshotStore::folderPath() const { return dir_ ? dir_->path() : QString(); }

void SnapshotStore::write(qint32 number, const std::function<bool(QIODevice&)>& fill) {
    createFolder();
    // A snapshot lives only for this run in a private folder: no need for a durable,
    // atomic write, which costs a disk flush per change.
    traced("SnapshotStore.put", [&] { WholeFile::writeScratch(pathOf(number), fill); });
    // Entered only after the write, so a write that raises a failure does not add its number.
    numbers_.insert(number);
}

QByteArray SnapshotStore::get(qint32 number) const {
    if (!dir_ || !numbers_.contains(number))
        throw Failure(FailureNo::FileNotFound, QStringLiteral("There is no undo snapshot %1").arg(number),
                      QStringLiteral(" SnapshotStore.get() "));
    QFile f(pathOf(number));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(FailureNo::FileNotFound,
                      QStringLiteral("Cannot read undo snapshot %1: %2").arg(number).arg(f.errorString()),
                      QStringLiteral(" SnapshotStore.get() "));
    return f.readAll();
}

QByteArray SnapshotStore::head(qint32 number, qint64 size) const {
    if (!dir_ || !numbers_.contains(number))
        throw Failure(FailureNo::FileNotFound, QStringLiteral("There is no undo snapshot %1").arg(number),
                      QStringLiteral(" SnapshotStore.head() "));
    QFile f(pathOf(number));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(FailureNo::FileNotFound,
                      QStringLiteral("Cannot read undo snapshot %1: %2").arg(number).arg(f.errorString()),
                      QStringLiteral(" SnapshotStore.head() "));
    // A snapshot shorter than size gives just the bytes it has.
    return f.read(size);
}

qint64 SnapshotStore::size(qint32 number) const {
    // An unknown number or a vanished file gives -1, which keeps it apart from an empty snapshot
    // of size 0.
    if (!dir_ || !numbers_.contains(number)) return -1;
    const QFileInfo info(pathOf(number));
    return info.exists() ? info.size() : -1;
}

void SnapshotStore::rename(qint32 from, qint32 to) {
    // Must come first: with equal numbers, remove(to) below would delete the very snapshot that is
    // to be kept.
    if (from == to) return;
    if (!dir_ || !numbers_.contains(from))
        throw Failure(FailureNo::FileNotFound, QStringLiteral("There is no undo snapshot %1").arg(from),
                      QStringLiteral(" SnapshotStore.rename() "));
    // Clears the target, since QFile::rename refuses a name that exists.
    remove(to);
    QFile f(pathOf(from));
    if (!f.rename(pathOf(to)))
        throw Failure(FailureNo::DeviceIoError,
                      QStringLiteral("Cannot rename undo snapshot %1: %2").arg(from).arg(f.errorString()),
                      QStringLiteral(" SnapshotStore.rename() "));
    numbers_.remove(from);
    numbers_.insert(to);
}

void SnapshotStore::remove(qint32 number) {
    // An unknown number is silently ignored.
    if (!numbers_.remove(number) || !dir_) return;
    // A whole snapshot is as large as the document: its content is freed in the background.
    const HeldFile held(pathOf(number));
    QFile::remove(pathOf(number));
}

void SnapshotStore::clear() {
    // Filled while the numbers and the folder still exist, and released only at the end of the
    // function, after the folder is gone.
    std::vector<HeldFile> held;
    if (dir_)
        for (qint32 n : numbers_) held.emplace_back(pathOf(n));
    numbers_.clear();
    // The next put finds no folder and creates a new one.
    dir_.reset();  // removes the folder and every snapshot in it
}

void BackgroundFileEngine::AddFileToDiskUndoRedo(XmlDocument& dom, qint16& count) {
    traced("BackgroundFileEngine.AddFileToDiskUndoRedo", [&] { store_.put(count, dom); });
}

void BackgroundFileEngine::AddFileToDiskUndoRedo(XmlDocument& dom, qint16& count, bool dropOldest, qint16& oldest) {
    traced("BackgroundFileEngine.AddFileToDiskUndoRedo", [&] {
        // The new state is stored before the oldest is dropped, so a failed write costs no
        // history. If both have the same number, the old one is already replaced and must not be
        // removed.
        store_.put(count, dom);
        if (dropOldest && oldest != count) store_.remove(oldest);
    });
}

void BackgroundFileEngine::AddBytesToDiskUndoRedo(const QByteArray& bytes, qint16& count) {
    traced("BackgroundFileEngine.AddBytesToDiskUndoRedo", [&] { store_.put(count, bytes); });
}

bool BackgroundFileEngine::AddCopyToDiskUndoRedo(SnapshotCopy& copy, qint16& count) {
    return traced("BackgroundFileEngine.AddCopyToDiskUndoRedo", [&] { return store_.adopt(count, copy); });
}

void BackgroundFileEngine::restore(XmlDocument& dom, qint16 number, const char* procedure) {
    traced(procedure, [&] {
        // Parsed into a document of its own, so a snapshot that cannot be read leaves dom
        // unchanged.
        XmlDocument restored;
        if (!restored.loadBytes(store_.get(number)))
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("Undo snapshot %1 cannot be read: %2").arg(number).arg(restored.parseError()));
        dom = restored;
    });
}

QByteArray BackgroundFileEngine::ReadUndoRedo(qint16 number) {
    return traced("BackgroundFileEngine.ReadUndoRedo", [&] { return store_.get(number); });
}

void BackgroundFileEngine::Undo(XmlDocument& dom, qint16& number) { restore(dom, number, "BackgroundFileEngine.Undo"); }
void BackgroundFileEngine::Redo(XmlDocument& dom, qint16& number) { restore(dom, number, "BackgroundFileEngine.Redo"); }

// The list names the snapshots to keep, not those to delete. With 1, 2 and 3 stored and 2 and 3
// listed, only 1 is removed; an empty list removes them all.
void BackgroundFileEngine::DeleteFilesFromVector(const QList<qint16>& files) {
    QSet<qint32> listed;
    for (qsizetype i = 0; i < files.size(); ++i) listed.insert(files[i]);
    for (qint32 n : store_.numbers())
        if (!listed.contains(n)) store_.remove(n);
}

void BackgroundFileEngine::DeleteFilesTempUndoRedo() { store_.clear(); }
