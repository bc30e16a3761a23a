#include "platform/ErrorLogger.h"

#include "platform/cCustomize.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {
QString isoTimestamp() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

bool appendTo(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("cannot write the error log %s: %s", qPrintable(path), qPrintable(f.errorString()));
        return false;
    }
    return f.write(bytes) == bytes.size();
}
}  // namespace

QString ErrorLogger::programName() {
    QString name;
    if (QCoreApplication::instance()) name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("procyra") : name;
}

QString ErrorLogger::redactCredentials(const QString& text) {
    // The password may hold an unencoded "@": the match runs to the last "@" of the authority.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/:@]*:[^\\s/]*@"));
    if (!text.contains(QLatin1String("://"))) return text;
    QString out = text;
    out.replace(userInfo, QStringLiteral("\\1***:***@"));
    return out;
}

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
        for (const QString& f : fields) escaped << escapeField(redactCredentials(f));
        const QByteArray line = escaped.join(QLatin1Char('\t')).toUtf8() + '\n';

        const QFileInfo info(path);
        if (sizeLimit > 0 && info.exists() && info.size() > 0 && double(info.size() + line.size()) > sizeLimit) {
            const QString older = path + QStringLiteral(".1");
            QFile::remove(older);
            if (!QFile::rename(path, older)) qWarning("cannot rotate the error log %s", qPrintable(path));
        }
        return appendTo(path, line);
    } catch (...) {
        return false;
    }
}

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
