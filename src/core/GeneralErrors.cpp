// Placeholder until error reporting lands: logs to stderr and shows a critical box.
#include "core/General.h"
#include "core/UiServices.h"

namespace General {

void ReportError(const QString& description, const QString& source, const Failure& error, QString& extra,
                 QString& title, bool& show) {
    qWarning("%d %s %s", error.number, qPrintable(description), qPrintable(source));
    if (!show) return;
    ui().message({QStringLiteral("Error: %1\rDescription: %2\rSource: %3").arg(error.number).arg(description, source),
                  QStringLiteral("Procyra - [%1]").arg(error.number), MsgIcon::Critical, MsgButtons::Ok, 0});
}

void ReportError(const Failure& f, const QString& procedure, QString title, bool show) {
    QString extra;
    Failure copy = f;
    copy.appendPiece(procedure);
    ReportError(copy.description, copy.source, copy, extra, title, show);
}

}  // namespace General
