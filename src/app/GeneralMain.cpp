// Start-up and the end of the program.
#include "app/cApplication.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/General.h"
#include "platform/SnapshotFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/KeyringCodec.h"
#include "platform/controls/ControlSupport.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>

namespace General {

cApplication* gApplication = nullptr;
frmSplash* gSplash = nullptr;

namespace {
QString& commandLineText() {
    static QString text;
    return text;
}

std::function<void()>& endHook() {
    static std::function<void()> hook = [] { QCoreApplication::exit(0); };
    return hook;
}
}  // namespace

QString ActualizarTitulos() {
    return traced("General.ActualizarTitulos", [] { return QStringLiteral("Procyra"); });
}

QString CommandLine() { return commandLineText(); }
void SetCommandLine(const QString& text) { commandLineText() = text; }

void SetEndHook(std::function<void()> hook) { endHook() = std::move(hook); }

void EndApplication() {
    // Ends inside a handler of the application object itself (the close request, a tool
    // click): the object goes once those calls have returned, and the event loop ends.
    quietStep([] {
        if (cApplication* app = std::exchange(gApplication, nullptr)) app->deleteLater();
    });
    quietStep([] { endHook()(); });
}

bool StartUp() {
    QString stepText;
    try {
        stepText = QStringLiteral("10");
        stepText = QStringLiteral("30");
        gSplash = new frmSplash();
        gSplash->Load();
        stepText = QStringLiteral("40");
        ChangeLanguageMainUnitTimes(gDayNames, gUnitNames);
        stepText = QStringLiteral("50");
        gAppTitle = ActualizarTitulos();
        stepText = QStringLiteral("60");
        installKeyringCodec();
        stepText = QStringLiteral("70");
        gApplication = new cApplication();
        gApplication->AppInit();
        stepText = QStringLiteral("80");
        return true;
    } catch (const Failure& f) {
        QString title;
        bool show = true;
        QString extra;
        ReportError(f.description, f.source + QStringLiteral(" General.Main(") + stepText + QStringLiteral(") "), f,
                    extra, title, show);
        quietStep([] {
            if (gApplication && gApplication->ofrmMain) gApplication->ofrmMain->setWindowTitle(ActualizarTitulos());
        });
    }
    // The program goes on only when the main window is up.
    return gApplication && gApplication->ofrmMain && gApplication->ofrmMain->isVisible();
}

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("procyra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Procyra"));
    // A failure that escapes a control's user-event handler is reported like any other.
    platform::setEventFailureSink([](const Failure& f) {
        QString extra, title;
        bool show = true;
        ReportError(f.description, f.source, f, extra, title, show);
    });
    // A logout or kill ends the run through the event loop, so the documents' snapshot folders
    // go with them; those a crash left behind go now.
    TerminationSignals::install();
    quietStep([] { SnapshotFolder::removeStale(QDir::tempPath()); });
    SetCommandLine(QCoreApplication::arguments().mid(1).join(u' '));
    const int code = StartUp() ? QApplication::exec() : 1;
    // Whatever start-up or the run left behind goes before the application does.
    delete std::exchange(gApplication, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete std::exchange(gSplash, nullptr);
    return code;
}

}  // namespace General
