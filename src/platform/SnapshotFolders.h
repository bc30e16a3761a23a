#pragma once
// The private folders that hold undo snapshots, whole copies of open documents. Each is made
// under the temporary folder as procyra-undo-XXXXXX (owner only) and holds "owner.lock",
// locked by the process that uses the folder for as long as it lives. The system drops that
// lock when the process ends in any way, so a folder that a crash, a kill or a logout left
// behind is known by its free lock: removeStale, run at start-up, removes those of this user.

#include <QString>

#include <memory>

class QTemporaryDir;

class SnapshotFolder {
public:
    // Makes the folder below parent; isValid() tells whether that worked.
    explicit SnapshotFolder(const QString& parent);
    ~SnapshotFolder();  // removes it with everything in it
    SnapshotFolder(const SnapshotFolder&) = delete;
    SnapshotFolder& operator=(const SnapshotFolder&) = delete;

    bool isValid() const;
    QString path() const;
    QString filePath(const QString& name) const;

    // Removes the snapshot folders of this user below tempFolder whose lock no process holds,
    // and returns how many. A folder younger than a minute is left alone: its maker may not
    // have locked it yet.
    static int removeStale(const QString& tempFolder);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    int lockHandle_ = -1;
};
