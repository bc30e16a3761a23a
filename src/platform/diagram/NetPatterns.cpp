/*
 * Loads the XML patterns for nets, entities and links and hands out copies of their root elements.
 * The public methods check the type where there is one and then share load(), which picks the file
 * from the document's folder or falls back to the built-in resource, and parsed(), which keeps
 * parsed documents in a cache. The cache and the record of warnings already logged belong to the
 * whole process, and one mutex guards both until the copy has been made.
 */
#include "platform/diagram/NetPatterns.h"

#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/diagram/NetFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <mutex>

// The built-in copies live in a static library: register them on first use.
static void initNetPatternResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside the
    // anonymous one below.
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(netpatterns); });
}

namespace {

struct Parsed {
    QDateTime modified;
    qint64 size = -1;
    XmlDocument doc;
};

QMutex& cacheLock() {
    static QMutex m;
    return m;
}

QHash<QString, Parsed>& cache() {
    static QHash<QString, Parsed> c;
    return c;
}

QSet<QString>& warned() {
    static QSet<QString> w;
    return w;
}

Failure badPattern(const QString& path, const QString& why) {
    return Failure(FailureNo::XmlError, QStringLiteral("The pattern file '%1' cannot be used: %2").arg(path, why));
}

// The parsed file, read again when it changed. Call with the lock held.
const XmlDocument& parsed(const QString& path) {
    // Size and time are taken before the file is read. If it changes during the read, the entry
    // carries the older stamp and the next call normally reads it again.
    const QFileInfo info(path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    auto it = cache().find(path);
    if (it != cache().end() && it->size == size && it->modified == modified) return it->doc;
    // Checked before parsing, so an oversized file is never loaded. Both refusals leave before the
    // insert, so a failure is not cached and the next call tries again.
    if (size > NetPatterns::MaxFileBytes) throw badPattern(path, QStringLiteral("the file is too large"));
    XmlDocument doc;
    if (!doc.loadFile(path)) throw badPattern(path, doc.parseError());
    Parsed p;
    p.modified = modified;
    p.size = size;
    p.doc = doc;
    // The reference points into the hash, and a later insert may move or replace the entry. It is
    // good only while the caller holds the lock.
    return cache().insert(path, p)->doc;
}

// The pattern file fileName of the folder the document names, else the built-in copy in
// builtinFolder. rootName is the element the file must hold.
XmlNode load(const QString& folderFromDocument, const QString& builtinFolder, const QString& fileName,
             const QString& rootName) {
    QString path;
    const QString folder = XmlTemplates::ResolvePatternPath(folderFromDocument);
    if (!folder.isEmpty()) {
        const QString candidate = QDir(folder).filePath(fileName);
        if (QFileInfo(candidate).isFile()) path = candidate;
    }
    QMutexLocker lock(&cacheLock());
    if (path.isEmpty()) {
        // The key joins folder and file name, so a folder lacking two patterns is logged once for
        // each of them.
        const QString warnKey = folderFromDocument + QLatin1Char('|') + fileName;
        if (!warned().contains(warnKey)) {
            warned().insert(warnKey);
            QString why;
            if (folderFromDocument.trimmed().isEmpty())
                why = QStringLiteral("no pattern folder given for %1").arg(fileName);
            else if (folder.isEmpty())
                why = QStringLiteral("the folder '%1' is not inside the templates folder").arg(folderFromDocument);
            else
                why = QStringLiteral("'%1' has no %2").arg(folder, fileName);
            qWarning("net patterns: %s; using the built-in pattern", qUtf8Printable(why));
        }
        initNetPatternResources();
        path = QStringLiteral(":/netpatterns/") + builtinFolder + QLatin1Char('/') + fileName;
    }
    const XmlNode root = parsed(path).documentElement();
    if (root.name() != rootName) throw badPattern(path, QStringLiteral("its root element is not %1").arg(rootName));
    // The deep copy is made before the lock is released, and it keeps a caller's changes out of
    // the cached document.
    return root.cloneNode(true);
}

const QString kEntities = QStringLiteral("Entities/Petri");

}  // namespace

XmlNode NetPatterns::net(const QString& folderFromDocument) {
    return traced("NetPatterns.net", [&] {
        return load(folderFromDocument, QStringLiteral("Net"), QStringLiteral("Net.xml"), QStringLiteral("Net"));
    });
}

XmlNode NetPatterns::entity(const QString& folderFromDocument, const QString& type) {
    return traced("NetPatterns.entity", [&] {
        // The type becomes part of a file name, so it must be a known one before load() builds a
        // path from it.
        if (!NetFormat::isEntityType(type))
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("Unknown entity type \"%1\"").arg(type));
        return load(folderFromDocument, kEntities, type + QStringLiteral(".xml"), QStringLiteral("Entity"));
    });
}

XmlNode NetPatterns::link(const QString& folderFromDocument, const QString& type) {
    return traced("NetPatterns.link", [&] {
        if (!NetFormat::isLinkType(type))
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("Unknown link type \"%1\"").arg(type));
        return load(folderFromDocument, kEntities, type + QStringLiteral(".xml"), QStringLiteral("Link"));
    });
}

QString NetPatterns::defaultEntityFolder() { return QDir(cCustomize().GetTemplatesFolder()).filePath(kEntities); }
