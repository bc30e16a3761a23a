#pragma once
// Undo snapshots: whole documents, or the steps between two states (XmlChangeLog.h). Each
// document owns one SnapshotStore (its own private temporary folder), so two open documents
// never overwrite each other's snapshot numbers; a short-lived BackgroundFileEngine is made on
// that store for each operation.

#include "platform/WholeFile.h"
#include "platform/Xml.h"

#include <QList>
#include <QSet>

#include <functional>
#include <future>
#include <memory>

class DiagramControl;
class NetManager;
class QFile;
class QIODevice;
class SnapshotFolder;

// The whole document as another write prints it (a save) or as it was read (a load), kept on
// the side in a scratch file of a private folder of its own, so the snapshot that follows
// needs no second print and no copy in memory. A copy that cannot be written is simply not
// whole; the write it rides on never fails because of it.
class SnapshotCopy {
public:
    SnapshotCopy();
    ~SnapshotCopy();
    SnapshotCopy(const SnapshotCopy&) = delete;
    SnapshotCopy& operator=(const SnapshotCopy&) = delete;

    // The scratch file as the side copy of a whole-file write (WholeFile::write), which puts
    // the same bytes into it while it can; null when the copy failed already.
    WholeFile::SideCopy* side();
    // Keeps bytes already printed (the bytes a load read), so they need not stay in memory. The
    // write goes on beside the caller's work; whole() waits for it.
    void keep(const QByteArray& bytes);
    // Keeps the bytes a load read of the file at path, copied from the file again beside the
    // caller's work; the copy is whole only when it has the size and digest of what was read
    // (a file changed since reads otherwise).
    void keepFile(const QString& path, const XmlFileRead& read);
    // Every byte written reached the scratch file, and it is closed.
    bool whole();

private:
    friend class SnapshotStore;
    void waitForKeep();
    std::unique_ptr<SnapshotFolder> dir_;
    std::unique_ptr<QFile> file_;
    bool failed_ = false;
    WholeFile::SideCopy side_;
    // The write keep() started; destroyed first, so it ends before the file goes.
    std::future<bool> kept_;
};

class SnapshotStore {
public:
    SnapshotStore();
    ~SnapshotStore();
    SnapshotStore(const SnapshotStore&) = delete;
    SnapshotStore& operator=(const SnapshotStore&) = delete;

    void put(qint32 number, const QByteArray& bytes);
    void put(qint32 number, const XmlDocument& dom);  // printed straight into the file
    // Takes a whole copy as snapshot number (moved, not copied); false when the copy is not
    // whole or cannot be moved, and then nothing changed.
    bool adopt(qint32 number, SnapshotCopy& copy);
    QByteArray get(qint32 number) const;  // Failure 53 when there is no such snapshot
    // The first bytes of snapshot number (what kind it is, without reading a whole document).
    QByteArray head(qint32 number, qint64 size) const;
    qint64 size(qint32 number) const;  // -1 when there is no such snapshot
    // Snapshot from becomes snapshot to (moved, not copied; a snapshot to goes). Failure 53 or 57.
    void rename(qint32 from, qint32 to);
    bool contains(qint32 number) const { return numbers_.contains(number); }
    void remove(qint32 number);
    void clear();
    QSet<qint32> numbers() const { return numbers_; }
    // The folder was made and is gone (deleted while the document was open).
    bool folderLost() const;
    QString folderPath() const;

private:
    // Makes the private folder on first use; Failure 76 when the temporary folder refuses it.
    void createFolder();
    QString pathOf(qint32 number) const;
    void write(qint32 number, const std::function<bool(QIODevice&)>& fill);
    std::unique_ptr<SnapshotFolder> dir_;  // created on first use, removed with the store
    QSet<qint32> numbers_;
};

class BackgroundFileEngine {
public:
    explicit BackgroundFileEngine(SnapshotStore& store) : store_(store) {}

    // Writes the diagram's nodes and links into net through the given net manager
    // (NetManager::SaveDiagram). net is edited in place: it stays the document's element and
    // comes back as the same element, with the net manager. (diagram/BackgroundFileEngineNet.cpp)
    static void SaveNet(XmlNode& net, NetManager& netManager, DiagramControl& diagram, QString& entityPatternFolder);

    // Stores dom as snapshot number count; dom stays the same document object.
    void AddFileToDiskUndoRedo(XmlDocument& dom, qint16& count);
    // The same, while the snapshot oldest leaves the history.
    void AddFileToDiskUndoRedo(XmlDocument& dom, qint16& count, bool dropOldest, qint16& oldest);
    // Stores bytes as snapshot number count (a step).
    void AddBytesToDiskUndoRedo(const QByteArray& bytes, qint16& count);
    // Stores as snapshot number count a whole copy printed beside a write of the document,
    // unchanged since; false (nothing stored) when the copy is not whole.
    bool AddCopyToDiskUndoRedo(SnapshotCopy& copy, qint16& count);
    // dom becomes a new document parsed from snapshot number.
    void Undo(XmlDocument& dom, qint16& number);
    void Redo(XmlDocument& dom, qint16& number);
    // The stored bytes of snapshot number (a whole document or a step).
    QByteArray ReadUndoRedo(qint16 number);
    // Removes the snapshots the history vector no longer lists. Position 0 holds 0, which no
    // position names otherwise: the whole snapshot a carried history is built on stays.
    void DeleteFilesFromVector(const QList<qint16>& files);
    // Removes every snapshot of the store.
    void DeleteFilesTempUndoRedo();

private:
    void restore(XmlDocument& dom, qint16 number, const char* procedure);
    SnapshotStore& store_;
};
