/*
 * Keeps pictures in order in entries_ and finds them by key through byKey_, a hash from key to
 * index. Pictures come in from a folder with an index file, from a single file or straight from
 * the caller. Whatever changes entries_ must bring byKey_ back in step, by reindex() or, in
 * clear(), by emptying both. Lookups by key go through indexOf(), and a key or index the list does
 * not hold is thrown as a Failure.
 */
#include "platform/controls/ImageList.h"

#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace platform {

ImageList ImageList::shipped(const QString& form, const QString& list) {
    ImageList images;
    const QString folder = SettingsBackend::shareFolder() + QStringLiteral("/icons/") + form + QLatin1Char('/') + list;
    // The folder is tested first because loadFolder() throws when it cannot open index.txt; a form
    // without the folder just gets an empty list.
    if (QFileInfo(folder).isDir()) images.loadFolder(folder);
    return images;
}

void ImageList::loadFolder(const QString& folder) {
    traced("ImageList.loadFolder", [&] {
        const QString indexPath = folder + QStringLiteral("/index.txt");
        QFile index(indexPath);
        if (!index.open(QIODevice::ReadOnly))
            throw Failure(FailureNo::FileNotFound,
                          QStringLiteral("The picture index %1 cannot be read").arg(indexPath));
        const QStringList lines = QString::fromUtf8(index.readAll()).split(QLatin1Char('\n'));
        // Filled aside and assigned to entries_ only at the end, so a Failure on the way leaves
        // the previous list as it was.
        QList<Entry> loaded;
        QHash<QString, int> keys;
        for (QString line : lines) {
            // Only a Windows line end is cut off. Other blanks stay part of the key, so "Open
            // file\r" becomes "Open file", while a line that starts with '#' is a comment and
            // never a key.
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            if (keys.contains(line))
                throw Failure(FailureNo::InvalidArgument,
                              QStringLiteral("The picture index %1 names '%2' twice").arg(indexPath, line));
            QPixmap pm;
            for (const char* ext : {".png", ".svg", ".ico", ".bmp"}) {
                const QString file = folder + QLatin1Char('/') + line + QLatin1String(ext);
                // A file that exists but does not load lets the next extension have its turn; if
                // none loads, pm stays null and the key is still listed.
                if (QFileInfo::exists(file) && pm.load(file)) break;
            }
            keys.insert(line, int(loaded.size()));
            loaded.append({line, pm});
        }
        entries_ = loaded;
        reindex();
    });
}

QString ImageList::key(int index) const {
    if (index < 0 || index >= count()) throw indexOutOfRange(QStringLiteral("the pictures"), index);
    return entries_.at(index).key;
}

QPixmap ImageList::picture(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0) throw elementNotFound(QStringLiteral("the pictures"), key);
    return entries_.at(i).picture;
}

QPixmap ImageList::pictureAt(int index) const {
    if (index < 0 || index >= count()) throw indexOutOfRange(QStringLiteral("the pictures"), index);
    return entries_.at(index).picture;
}

QCursor ImageList::cursor(const QString& key, QPoint hotSpot) const {
    const QPixmap pm = picture(key);
    // A listed key may have an empty picture, which cannot make a pointer, so the plain arrow
    // stands in.
    if (pm.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(pm, hotSpot.x(), hotSpot.y());
}

void ImageList::add(int position, const QString& key, const QPixmap& picture) {
    traced("ImageList.add", [&] {
        if (!key.isEmpty() && exists(key)) throw keyNotUnique(QStringLiteral("the pictures"), key);
        if (position < 0 || position > count() + 1) throw indexOutOfRange(QStringLiteral("the pictures"), position);
        // With 3 entries, positions 0 and 4 both give index 3 (the end) and position 1 gives index
        // 0; -1 and 5 were refused above.
        const int at = position == 0 ? count() : position - 1;
        entries_.insert(at, {key, picture});
        // The insertion moves later entries up by one, so their stored indexes are out of date
        // until this runs.
        reindex();
    });
}

void ImageList::addFile(int position, const QString& key, const QString& path) {
    traced("ImageList.addFile", [&] {
        QImageReader reader(path);
        const QImage image = reader.read();
        // Checked before add(), so an unreadable file leaves the list unchanged; add() then
        // applies the same key and position rules as for any picture.
        if (image.isNull())
            throw Failure(FailureNo::BadFileName,
                          QStringLiteral("%1 is not a picture that can be read: %2").arg(path, reader.errorString()));
        add(position, key, QPixmap::fromImage(image));
    });
}

void ImageList::remove(const QString& key) {
    const int i = indexOf(key);
    if (i < 0) throw elementNotFound(QStringLiteral("the pictures"), key);
    entries_.removeAt(i);
    reindex();
}

void ImageList::clear() {
    entries_.clear();
    byKey_.clear();
}

void ImageList::reindex() {
    byKey_.clear();
    // Entries with an empty key are left out, so they can be reached by index only.
    for (int i = 0; i < entries_.size(); ++i)
        if (!entries_.at(i).key.isEmpty()) byKey_.insert(entries_.at(i).key, i);
}

QString ImageList::resolveInFolder(const QString& folder, const QString& relativePath) {
    QString rel = relativePath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = rel.startsWith(QLatin1Char('/')) || (rel.size() >= 2 && rel.at(1) == QLatin1Char(':'));
    const QStringList steps = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Steps are compared whole, so "a..b.png" passes and "a/../b.png" does not; "C:x.png" counts
    // as absolute because of the colon in second place. For folder "/data", "maps\old\a.png" gives
    // "/data/maps/old/a.png".
    if (rel.trimmed().isEmpty() || absolute || steps.contains(QStringLiteral("..")))
        throw Failure(FailureNo::BadFileName,
                      QStringLiteral("The picture file '%1' must name a file inside %2").arg(relativePath, folder));
    return QDir(folder).filePath(steps.join(QLatin1Char('/')));
}

}  // namespace platform
