#pragma once
// An ordered list of pictures with keys. Keys are case-sensitive and may hold blanks; a key
// that the list does not hold is a Failure (callers that may miss test exists() or skip).
//
// Shipped lists live in share/icons/<form>/<list>/: index.txt names the keys in order, one a
// line (UTF-8), and each picture is the file <key>.png (or .svg, .ico, .bmp). A key whose file
// is missing keeps its place with an empty picture, so positions stay as listed.

#include "base/Failure.h"

#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

namespace platform {

class ImageList {
public:
    ImageList() = default;

    // The shipped list of a form; an empty list when the folder does not exist.
    static ImageList shipped(const QString& form, const QString& list);
    // Reads index.txt and the pictures of folder; a Failure for an index naming a key twice.
    void loadFolder(const QString& folder);

    int count() const { return int(entries_.size()); }
    bool exists(const QString& key) const { return byKey_.contains(key); }
    int indexOf(const QString& key) const { return byKey_.value(key, -1); }  // 0-based, -1 none
    QString key(int index) const;                                            // 0-based
    QPixmap picture(const QString& key) const;
    QPixmap pictureAt(int index) const;  // 0-based
    QIcon icon(const QString& key) const { return QIcon(picture(key)); }
    // The picture as a mouse pointer; hot spot in the middle unless given.
    QCursor cursor(const QString& key, QPoint hotSpot = QPoint(-1, -1)) const;

    // Inserts at a 1-based position (0 = at the end). An empty key is allowed and not indexed;
    // any other key must be new.
    void add(int position, const QString& key, const QPixmap& picture);
    // The same with a picture read from a file; a file that is no readable picture is a Failure.
    void addFile(int position, const QString& key, const QString& path);
    void remove(const QString& key);
    void clear();

    // The path of a file named by outside data (a catalogue, a server), kept inside folder:
    // absolute names and ".." steps are refused. Both '/' and '\' separate folders.
    static QString resolveInFolder(const QString& folder, const QString& relativePath);

private:
    void reindex();
    struct Entry {
        QString key;
        QPixmap picture;
    };
    QList<Entry> entries_;
    QHash<QString, int> byKey_;
};

}  // namespace platform
