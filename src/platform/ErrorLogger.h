#pragma once
// The error log. General::ReportError writes every reported failure through Write; the
// grid-columns dialog keeps its own small log through writeGridDataEntry.
//
// Log format (docs/error-log.md): one UTF-8 file "<base>.log", one line per entry with the
// tab-separated fields timestamp (ISO 8601), kind, number, title, source, description, extra.
// Tabs, line breaks and backslashes inside a field are escaped (\t \n \r \\). When an entry
// would take the file past the size limit, the file becomes "<base>.log.1" (replacing an older
// one) and a new file is started. Credentials in URLs ("scheme://user:pass@") never reach a log,
// and the file is readable by its owner only.

#include "base/Failure.h"

#include <QString>
#include <QStringList>

class ErrorLogger {
public:
    // Appends one entry. The arguments follow the reporter's call: zero1, zero2, zero3 and zero4
    // are always 0 and carry nothing. basePath is the log's path without ".log" ('\' or '/');
    // sizeLimit in bytes (0 or less: no rotation). Never throws; answers whether the entry was
    // written.
    bool Write(int zero1, const QString& description, const QString& title, const QString& source, const Failure& error,
               int kind, const QString& basePath, double sizeLimit, qint32 zero2, qint32 zero3, const QString& extra,
               int zero4) noexcept;

    // Appends one entry of the grid-columns dialog's log, "<log folder>/<program>.Log": six
    // CRLF-ended lines (" -- ERROR --", date, number, source, description, sixty hyphens).
    // source is the failure's source with the dialog's own piece already appended. Never throws.
    static bool writeGridDataEntry(qint32 number, const QString& source, const QString& description) noexcept;

    // The program's executable name without its extension ("procyra").
    static QString programName();
    // What must never be shown or logged in clear, masked as "***": the user and password of
    // every "scheme://user:pass@" in text, and each of secrets (the password a client sent, ...)
    // as it stands and as a request's XML carries it, also the beginning of one that a
    // shortened server text was cut in. Empty secrets are ignored.
    static QString redactCredentials(const QString& text, const QStringList& secrets = {});
    // Escapes one field of a log line.
    static QString escapeField(const QString& text);
};
