/*
 * Loads the interface texts of a language and answers lookups by section and key. Open turns the
 * language name into a file path and takes the parsed texts from a cache shared by the whole
 * process, or has parse read the file anew. The result is immutable and held by shared pointer, so
 * several catalogues can use one parse. GetText finds nothing until an Open has succeeded.
 */
#include "platform/LanguageCatalog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// texts stays null until the first successful parse, which marks the entry as not yet usable.
struct CachedFile {
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const LanguageCatalog::Texts> texts;
};

// Works in one pass and consumes both characters of a known escape, so an escaped backslash
// followed by n gives a backslash and an n, not a line break. Unknown escapes and a lone backslash
// at the end stay as written.
QString unescape(QStringView v) {
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == QLatin1Char('\\') && i + 1 < v.size()) {
            const QChar n = v[i + 1];
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('r')) {
                out += QLatin1Char('\r');
                ++i;
                continue;
            }
            if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
}  // namespace

LanguageCatalog::Texts LanguageCatalog::parse(const QByteArray& content) {
    Texts texts;
    QString section;
    const QString all = QString::fromUtf8(content);
    const auto lines = QStringView(all).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // trimmed() does not remove a byte order mark; left in place it would hide a "[" or ";"
        // that starts the line.
        if (!line.isEmpty() && line.front() == QChar(0xFEFF)) line = line.mid(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A section met again is continued, not replaced; keys before the first header go
            // under "".
            section = trimmed.mid(1, trimmed.size() - 2).toString();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QStringView key = line.left(eq).trimmed();
        if (key.isEmpty()) continue;
        // The value comes from the untrimmed line: "Key = a=b" stores " a=b" under "Key". A
        // repeated key keeps its last text.
        texts[section].insert(key.toString(), unescape(line.mid(eq + 1)));
    }
    return texts;
}

bool LanguageCatalog::Open(const QString& language, QString& folder) {
    // Dropped first, so that a failed Open does not leave the previous language's texts on show.
    texts_.reset();
    // The name becomes part of a path; separators and ".." would lead out of the folder.
    if (language.isEmpty() || language.contains(QLatin1Char('/')) || language.contains(QLatin1Char('\\')) ||
        language.contains(QLatin1String("..")))
        return false;
    const QString path =
        QDir(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'))).filePath(language + QStringLiteral(".lng"));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return false;
    // Parsed files are kept while they do not change on disk: lookups open a catalogue each time.
    static QHash<QString, CachedFile> cache;
    CachedFile& cached = cache[info.absoluteFilePath()];
    if (cached.texts && cached.modified == info.lastModified() && cached.size == info.size()) {
        texts_ = cached.texts;
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Replaces only the cache's pointer: catalogues already open keep their older texts.
    cached.texts = std::make_shared<const Texts>(parse(f.readAll()));
    cached.modified = info.lastModified();
    cached.size = info.size();
    texts_ = cached.texts;
    return true;
}

QString LanguageCatalog::GetText(const QString& section, const QString& key) const {
    if (!texts_) return QString();
    const auto s = texts_->constFind(section);
    if (s == texts_->constEnd()) return QString();
    return s->value(key);
}
