/*
 * Appends error records to log files that are kept private to their owner, with credentials masked
 * first. There are two formats: one tab-separated line per error, with rotation by size, and a
 * readable block of several lines for grid data entry. Both pass their free texts through
 * redactCredentials and end in appendTo. They catch every exception and report failure as false,
 * so logging an error cannot raise another one.
 */
#include "platform/ErrorLogger.h"

#include "platform/cCustomize.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {
// A plain local time prints without its offset; converting it first makes the text end in one,
// such as +02:00, so the moment stays unambiguous.
QString isoTimestamp() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

bool appendTo(const QString& path, const QByteArray& bytes) {
    // The result is not checked here: if the folder cannot be made, the open below fails and
    // warns.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A log holds the server's texts and the user's paths: readable by its owner only, from the
    // moment it is made; a log an older version left readable by others is closed up.
    constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, OwnerOnly)) {
        qWarning("cannot write the error log %s: %s", qPrintable(path), qPrintable(f.errorString()));
        return false;
    }
    // The permissions given to open take effect only when it creates the file, so an existing log
    // is tightened here.
    if (f.permissions() & Others) f.setPermissions(OwnerOnly);
    return f.write(bytes) == bytes.size();
}

// A secret as a request carries it in its XML text.
QString asRequestWrites(const QString& secret) {
    QString out = secret;
    // The ampersand must go first: "a<b" becomes "a&lt;b", while a later ampersand pass would turn
    // that into "a&amp;lt;b".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return out;
}
}  // namespace

QString ErrorLogger::programName() {
    QString name;
    // Only the last suffix is cut, so "tool.beta.exe" gives "tool.beta". Without an application
    // object there is no path to ask for, and the fixed name serves.
    if (QCoreApplication::instance()) name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("procyra") : name;
}

QString ErrorLogger::redactCredentials(const QString& text, const QStringList& secrets) {
    // The password may hold an unencoded "@": the match runs to the last "@" of the authority.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/:@]*:[^\\s/]*@"));
    // The note that ends a shortened server text (boundedServerText).
    static const QRegularExpression shortened(QStringLiteral(" \u2026 \\(\\d+ more characters\\)$"));
    QString out = text;
    if (out.contains(QLatin1String("://"))) out.replace(userInfo, QStringLiteral("\\1***:***@"));

    QStringList forms;
    for (const QString& secret : secrets) {
        // An empty search text would match between all characters and fill the message with masks.
        if (secret.isEmpty()) continue;
        forms << secret << asRequestWrites(secret);
    }
    if (forms.isEmpty()) return out;
    // The longest first: no piece of a longer form stays beside the mask of a shorter one.
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& form : std::as_const(forms)) out.replace(form, QLatin1String("***"));

    // A shortened text may have been cut inside a secret: the beginning it kept goes too.
    const QRegularExpressionMatch note = shortened.match(out);
    if (!note.hasMatch()) return out;
    // This is a view into out, so out must not change until the search below is over.
    const QStringView shown = QStringView(out).left(note.capturedStart());
    qsizetype cut = 0;
    for (const QString& form : std::as_const(forms)) {
        // Finds the longest beginning of any form that the shown text ends with. With the secret
        // "hunter22" and a text cut after "pass=hunt", k runs 7, 6, 5 and matches at 4, so "hunt"
        // is masked. The full length needs no test, as whole forms were replaced above.
        for (qsizetype k = form.size() - 1; k > cut; --k) {
            if (shown.endsWith(QStringView(form).left(k))) {
                cut = k;
                break;
            }
        }
    }
    if (cut > 0) out.replace(shown.size() - cut, cut, QLatin1String("***"));
    return out;
}

// Keeps a field within its column and its line. The backslash is doubled as well, so that a path
// like C:\temp is not later read as holding a tab.
QString ErrorLogger::escapeField(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool ErrorLogger::Write(int, const QString& description, const QString& title, const QString& source,
                        const Failure& error, int kind, const QString& basePath, double sizeLimit, qint32, qint32,
                        const QString& extra, int) noexcept {
    try {
        QString base = basePath;
        base.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (base.isEmpty()) return false;
        const QString path = base + QStringLiteral(".log");

        const QStringList fields{
            isoTimestamp(), QString::number(kind), QString::number(error.number), title, source, description, extra};
        QStringList escaped;
        // Masking comes before escaping: a tab or line break written as \t or \n is no longer the
        // whitespace that ends a URL match.
        for (const QString& f : fields) escaped << escapeField(redactCredentials(f));
        const QByteArray line = escaped.join(QLatin1Char('\t')).toUtf8() + '\n';

        const QFileInfo info(path);
        // The new line is counted in: with a limit of 1000 and a log of 950 bytes, a line of 50 is
        // still appended and one of 51 rotates first. A limit of zero or less turns rotation off,
        // and an empty log is not rotated, so an oversized line still gets written.
        if (sizeLimit > 0 && info.exists() && info.size() > 0 && double(info.size() + line.size()) > sizeLimit) {
            const QString older = path + QStringLiteral(".1");
            // QFile::rename does not overwrite, so the previous older log has to go first; one
            // older generation is kept. If the rename fails, the line still goes to the current
            // log.
            QFile::remove(older);
            if (!QFile::rename(path, older)) qWarning("cannot rotate the error log %s", qPrintable(path));
        }
        return appendTo(path, line);
    } catch (...) {
        return false;
    }
}

// The texts go in with their own line breaks, unlike in Write, and the dashed line marks where an
// entry ends. This log has no size limit.
bool ErrorLogger::writeGridDataEntry(qint32 number, const QString& source, const QString& description) noexcept {
    try {
        // Next to the program on the original system; its folder is not writable here.
        const QString path = cCustomize().GetLogFolder() + QLatin1Char('/') + programName() + QStringLiteral(".Log");
        const QString crlf = QStringLiteral("\r\n");
        const QString entry = QStringLiteral(" -- ERROR --") + crlf + QStringLiteral("\tDATE   : ") +
                              QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + crlf +
                              QStringLiteral("\tNUMBER : ") + QString::number(number) + crlf +
                              QStringLiteral("\tSOURCE : ") + redactCredentials(source) + crlf +
                              QStringLiteral("\tDESCRIPTION: & ") + redactCredentials(description) + crlf +
                              QString(60, QLatin1Char('-')) + crlf;
        return appendTo(path, entry.toUtf8());
    } catch (...) {
        return false;
    }
}
