/*
 * Fills a table of toolbar icons from the index file of the shipped folder and hands them out by
 * key. Loading adds to what the table holds, and an entry under the same key is replaced.
 */
#include "app/ToolPictures.h"

#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ToolPictures::folder() { return SettingsBackend::shareFolder() + QStringLiteral("/icons/tools"); }

void ToolPictures::loadShipped() {
    const QDir dir(folder());
    QFile index(dir.filePath(QStringLiteral("index.txt")));
    if (!index.open(QIODevice::ReadOnly)) return;
    const QStringList lines = QString::fromUtf8(index.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Skips comments, lines without "=" and lines with an empty key. "ID_Save=save.png" has eq
        // 7, giving the key "ID_Save" and the file "save.png"; spaces around "=" would stay in
        // both.
        if (line.startsWith(u'#') || eq <= 0) continue;
        const QString key = line.left(eq);
        const QString file = line.mid(eq + 1);
        // A name of the index stays inside the folder.
        if (file.contains(u'/') || file.contains(u'\\') || file.contains(QLatin1String(".."))) continue;
        QIcon icon;
        icon.addFile(dir.filePath(file));
        const QString large = dir.filePath(QStringLiteral("22x22/") + file);
        // An SVG scales by itself; for other formats the larger file joins the same icon, which
        // picks by requested size.
        if (!file.endsWith(QLatin1String(".svg")) && QFileInfo::exists(large)) icon.addFile(large);
        icons_.insert(key, icon);
    }
    // The pressed picture of the drawing lock and the released one, under their own keys.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("Lock.svg"))))
        icons_.insert(QStringLiteral("Lock"), QIcon(dir.filePath(QStringLiteral("Lock.svg"))));
    // Must follow the loop, which supplies the entry copied here; without it "Unlock" gets no
    // picture from this step.
    if (icons_.contains(QStringLiteral("ID_Lock_UnlockDrawing")))
        icons_.insert(QStringLiteral("Unlock"), icons_.value(QStringLiteral("ID_Lock_UnlockDrawing")));
}

QIcon ToolPictures::icon(const QString& key) const {
    const auto it = icons_.constFind(key);
    if (it == icons_.constEnd()) throw platform::elementNotFound(QStringLiteral("imgToolbar"), key);
    return it.value();
}
