// The error reporter: every failure that ends a chain of calls is logged here and, when the
// user is to see it, shown in a critical box.
#include "core/General.h"

#include "base/UiServices.h"
#include "platform/ErrorLogger.h"
#include "platform/cCustomize.h"

namespace General {

QString gAppTitle;

namespace {
QString& applicationTitle() {
    static QString title = QStringLiteral("Procyra");
    return title;
}

QString fallbackText() {
    try {
        return cCustomize().GetCurrentLanguage() == QLatin1String("Spanish") ? QStringLiteral("No Definido")
                                                                             : QStringLiteral("No Tag Define");
    } catch (...) {
        return QStringLiteral("No Tag Define");
    }
}
}  // namespace

QString ApplicationTitle() { return applicationTitle(); }
void SetApplicationTitle(const QString& title) { applicationTitle() = title; }

void ReportError(const QString& description, const QString& source, const Failure& error, QString& extra,
                 QString& title, bool& show) {
    // The reporter runs inside handlers that are already dealing with a failure: whatever goes
    // wrong here is written to stderr and the report goes on, so no exception leaves a handler.
    try {
        const qint32 number = error.number;
        try {
            const QString base = cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName();
            ErrorLogger logger;
            bool written =
                logger.Write(0, description, ApplicationTitle(), source, error, 0, base, 1000000.0, 0, 0, extra, 0);
            written =
                logger.Write(0, description, ApplicationTitle(), source, error, 1, base, 1000000.0, 0, 0, extra, 0) &&
                written;
            if (!written) qWarning("error %d not logged: %s %s", number, qPrintable(description), qPrintable(source));
        } catch (const Failure& f) {
            qWarning("error %d not logged (%s): %s %s", number, qPrintable(f.description), qPrintable(description),
                     qPrintable(source));
        }
        if (!show) return;
        if (title.isEmpty()) title = ApplicationTitle();

        MessageRequest box;
        box.icon = MsgIcon::Critical;
        box.buttons = MsgButtons::Ok;
        if (number == FailureNo::SubscriptOutOfRange) {
            try {
                box.text = GetTextLanguage(QStringLiteral("frmMain"), QStringLiteral("Err60009"));
            } catch (const Failure&) {
                box.text = fallbackText();
            }
            box.title = gAppTitle + QStringLiteral(" - [60009]");
        } else {
            box.text = QStringLiteral("Error: ") + QString::number(number) + QStringLiteral("\rDescription: ") +
                       description + QStringLiteral("\rSource: ") + source;
            box.title = gAppTitle + QStringLiteral(" - [") + QString::number(number) + QLatin1Char(']');
        }
        ui().message(box);
    } catch (const std::exception& e) {
        qWarning("the error reporter failed: %s", e.what());
    } catch (...) {
        qWarning("the error reporter failed");
    }
}

void ReportError(const Failure& f, const QString& procedure, QString title, bool show) {
    QString extra;
    Failure copy = f;
    copy.appendPiece(procedure);
    ReportError(copy.description, copy.source, copy, extra, title, show);
}

}  // namespace General
