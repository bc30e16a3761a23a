/*
 * Reads a named template, from the user's templates folder first and from the built-in copy
 * otherwise, and hands it out as text or as a detached element. Both public readers go through
 * loadTemplate(), which throws a Failure when nothing usable is found. The path functions keep a
 * folder named by a document inside a given root by comparing cleaned absolute paths.
 */
#include "platform/XmlTemplates.h"

#include "platform/BuiltinResources.h"
#include "platform/cCustomize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
Failure notFound(const QString& name) {
    return Failure(FailureNo::FileNotFound, QStringLiteral("Template not found: %1").arg(name));
}

XmlDocument loadTemplate(const QString& name) {
    // The name becomes part of a path, so one with separators or ".." is reported as not found
    // before any folder is looked at.
    if (!isSafeFileName(name)) throw notFound(name);
    const QString fileName = name + QStringLiteral(".xml");
    QString path = QDir(cCustomize().GetTemplatesFolder()).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        initBuiltinResources();
        path = QStringLiteral(":/templates/") + fileName;
        if (!QFileInfo::exists(path)) throw notFound(name);
    }
    XmlDocument doc;
    if (!doc.loadFile(path))
        throw Failure(FailureNo::XmlError,
                      QStringLiteral("Template '%1' in '%2' cannot be used: %3").arg(name, path, doc.parseError()));
    return doc;
}
}  // namespace

QString XmlTemplates::GetTemplateText(const QString& name, const QString&, bool) const {
    return traced("XmlTemplates.GetTemplateText", [&] { return loadTemplate(name).xml(); });
}

XmlNode XmlTemplates::GetTemplate(const QString& name, const QString&) const {
    return traced("XmlTemplates.GetTemplate", [&] {
        const XmlDocument doc = loadTemplate(name);
        XmlNode root = doc.documentElement();
        // The import writes the server's reply whole; the list is its first Verticals element.
        if (root.name() != QLatin1String("Verticals") && name == cCustomize().GetVerticalsFileName()) {
            const XmlNode list = doc.selectSingleNode(QStringLiteral("//Verticals"));
            if (!list.isNull()) root = list;
        }
        // The clone does not depend on doc, which ends with this call.
        return root.cloneNode(true);
    });
}

QString XmlTemplates::resolveInside(const QString& root, const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString r = root;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || r.isEmpty()) return {};
    r = QDir::cleanPath(QDir(r).absolutePath());
    // ".." is folded before the comparison: with root "/t", "a/../../x" becomes "/x" and is
    // refused.
    const QString resolved = QDir::cleanPath(QDir::isAbsolutePath(p) ? p : r + QLatin1Char('/') + p);
    // The closing slash keeps a sibling such as "/t-old" from passing as inside "/t".
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    if (resolved == r || resolved.startsWith(prefix)) return resolved;
    return {};
}

QString XmlTemplates::ResolvePatternPath(const QString& pathFromDocument) {
    return resolveInside(cCustomize().GetTemplatesFolder(), pathFromDocument);
}
