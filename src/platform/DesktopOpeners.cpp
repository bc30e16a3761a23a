/*
 * Answers whether an installed program can open a file, and lets the document opener refuse when
 * none can. The question runs in three steps: the file's MIME type is widened to its aliases and
 * ancestors, the desktop entries are indexed by id, and the association lists are then searched
 * before the types the entries declare themselves. Folder order carries the precedence throughout,
 * so the user's folders must stay ahead of the system ones. Nothing is cached; each call reads the
 * folders again.
 */
#include "platform/DesktopOpeners.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

namespace platform {

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)

// An XDG folder list from the environment, or its default when unset or empty.
QStringList folders(const char* variable, const QString& fallback) {
    // Relative entries are dropped: "/a:b:/c/" gives "/a" and "/c". The default steps in only for
    // an unset or empty variable, not for a list whose entries were all dropped.
    const QString value = qEnvironmentVariable(variable);
    QStringList out;
    for (const QString& f : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(f)) out << QDir::cleanPath(f);
    return out;
}

// One folder from the environment; an unset, empty or relative value gives the folder under the
// user's home instead.
QString homeFolder(const char* variable, const QString& underHome) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QDir::home().filePath(underHome);
}

// The groups of a desktop-entry style file: group -> key -> value (the first of a key wins).
using Groups = QHash<QString, QHash<QString, QString>>;

Groups readGroups(const QString& path) {
    Groups groups;
    QFile file(path);
    // A file that cannot be opened reads as one without groups, so callers need no error path.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return groups;
    QTextStream in(&file);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=", lines with an empty key, and anything ahead of the first group
        // header.
        if (eq <= 0 || group.isEmpty()) continue;
        auto& keys = groups[group];
        const QString key = line.left(eq).trimmed();
        if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

// The lists usually end in a semicolon: "text/plain;image/png;" gives two items, with no empty one
// at the end.
QStringList listOf(const QString& value) { return value.split(QLatin1Char(';'), Qt::SkipEmptyParts); }

// What is kept of a desktop entry: the types it declares and whether it can run.
struct Entry {
    QStringList types;
    bool usable = false;
};

// Whether a desktop entry can run: not hidden, and its TryExec program (when named) exists.
bool usable(const QHash<QString, QString>& entry) {
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")) return false;
    if (entry.value(QStringLiteral("Type"), QStringLiteral("Application")) != QLatin1String("Application"))
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    // TryExec is optional, so an entry without it counts as runnable. A bare name is looked up in
    // PATH, an absolute one is tested directly.
    if (tryExec.isEmpty()) return true;
    if (QDir::isAbsolutePath(tryExec)) return QFileInfo(tryExec).isExecutable();
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// The desktop entries by their id ("sub/app.desktop" is "sub-app.desktop"); an id found in an
// earlier folder hides the same id in the later ones.
QHash<QString, Entry> desktopEntries(const QStringList& applicationFolders) {
    QHash<QString, Entry> entries;
    for (const QString& folder : applicationFolders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // Unusable entries are stored too. A user's copy with Hidden=true therefore still
            // takes the id and switches off the system's entry of the same name.
            if (entries.contains(id)) continue;
            const Groups groups = readGroups(path);
            const auto entry = groups.value(QStringLiteral("Desktop Entry"));
            entries.insert(id, {listOf(entry.value(QStringLiteral("MimeType"))), usable(entry)});
        }
    }
    return entries;
}

// The file's type, its aliases and every type it derives from.
QSet<QString> typesOf(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QSet<QString> types{type.name()};
    for (const QString& t : type.aliases()) types.insert(t);
    for (const QString& t : type.allAncestors()) types.insert(t);
    // Every file derives from the byte stream: a program for any bytes is no program for this
    // file, unless the file is nothing more than bytes.
    if (type.name() != QLatin1String("application/octet-stream"))
        types.remove(QStringLiteral("application/octet-stream"));
    return types;
}

// One sign is enough: either variable, or the marker file at the root of the file system.
bool inSandbox() {
    return qEnvironmentVariableIsSet("FLATPAK_ID") || qEnvironmentVariableIsSet("SNAP") ||
           QFileInfo::exists(QStringLiteral("/.flatpak-info"));
}

#endif

}  // namespace

bool desktopHasProgramFor(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (inSandbox()) return true;
    const QString configHome = homeFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    const QString dataHome = homeFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    // The user's data folder goes first, because desktopEntries lets the first folder that holds
    // an id win.
    QStringList dataFolders{dataHome};
    dataFolders << folders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    QStringList applicationFolders;
    for (const QString& f : dataFolders) applicationFolders << QDir(f).filePath(QStringLiteral("applications"));

    const QSet<QString> types = typesOf(path);
    const QHash<QString, Entry> entries = desktopEntries(applicationFolders);
    // An association list may name a program that is no longer installed; such an id has no entry
    // and does not count.
    const auto runs = [&](const QString& id) {
        const auto it = entries.constFind(id);
        return it != entries.constEnd() && it->usable;
    };

    // The association lists, the user's first: what an earlier list removes stays removed.
    QStringList lists;
    // Lower case, as the list file names are: "ubuntu:GNOME" makes each folder offer
    // ubuntu-mimeapps.list, then gnome-mimeapps.list, then the plain mimeapps.list.
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList configFolders{configHome};
    configFolders << folders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QStringList& group : {configFolders, applicationFolders})
        for (const QString& folder : group) {
            for (const QString& d : desktops) lists << QDir(folder).filePath(d + QStringLiteral("-mimeapps.list"));
            lists << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
        }
    // Holds "type|id" pairs, since a removal concerns one type only: a program removed for
    // text/html may still open text/plain.
    QSet<QString> removed;
    for (const QString& list : lists) {
        if (!QFileInfo::exists(list)) continue;
        const Groups groups = readGroups(list);
        const auto removes = groups.value(QStringLiteral("Removed Associations"));
        // Removals are collected before the associations of the same list are looked at, so they
        // hold for this list and the later ones. They cannot reach back to an earlier list, which
        // would already have returned true.
        for (const QString& type : types)
            for (const QString& id : listOf(removes.value(type))) removed.insert(type + QLatin1Char('|') + id);
        // Defaults and additions count alike, because the question is whether any program exists,
        // not which one would be started.
        for (const char* name : {"Default Applications", "Added Associations"}) {
            const auto named = groups.value(QLatin1String(name));
            for (const QString& type : types)
                for (const QString& id : listOf(named.value(type)))
                    if (!removed.contains(type + QLatin1Char('|') + id) && runs(id)) return true;
        }
    }
    // The programs that say themselves which types they open.
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // The removals gathered above still apply here, so a program the user detached from a type
        // does not come back through its own MimeType line.
        if (!it->usable) continue;
        for (const QString& type : it->types)
            if (types.contains(type) && !removed.contains(type + QLatin1Char('|') + it.key())) return true;
    }
    return false;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// The Qt call is reached only when a program was found; otherwise false comes back and nothing is
// launched.
bool DesktopUiServices::openDocument(const QString& path) {
    return desktopHasProgramFor(path) && QtUiServices::openDocument(path);
}

}  // namespace platform
