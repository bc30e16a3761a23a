// Start-up and the end of the program.
#include "app/cApplication.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "base/UiServices.h"
#include "core/General.h"
#include "platform/DesktopOpeners.h"
#include "platform/SnapshotFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/KeyringCodec.h"
#include "platform/controls/ControlSupport.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QSessionManager>

namespace General {

cApplication* gApplication = nullptr;
frmSplash* gSplash = nullptr;

namespace {
QString& commandLineText() {
    static QString text;
    return text;
}

int& exitCode() {
    static int code = 0;
    return code;
}

bool& endRequested() {
    static bool requested = false;
    return requested;
}

std::function<void()>& endHook() {
    static std::function<void()> hook = [] { QCoreApplication::exit(exitCode()); };
    return hook;
}

#if QT_CONFIG(sessionmanager)
class QtSessionCommit final : public SessionCommit {
public:
    explicit QtSessionCommit(QSessionManager& manager) : manager_(manager) {}
    bool allowsInteraction() override { return manager_.allowsInteraction(); }
    bool allowsErrorInteraction() override { return manager_.allowsErrorInteraction(); }
    void cancel() override { manager_.cancel(); }
    void release() override { manager_.release(); }

private:
    QSessionManager& manager_;
};
#endif

// The session manager ends the session with a quit from the window system; a quit posted
// inside the program (its last window closed) is no end of the session.
class SessionEndWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit || !event->spontaneous())
            return false;
        if (gApplication) {
            gApplication->AppEndSession();
        } else {
            setSessionEnding(true);
            EndApplication();
        }
        return true;
    }
};
}  // namespace

QString ActualizarTitulos() {
    return traced("General.ActualizarTitulos", [] { return QStringLiteral("Procyra"); });
}

QString CommandLine() { return commandLineText(); }
void SetCommandLine(const QString& text) { commandLineText() = text; }

void SetEndHook(std::function<void()> hook) { endHook() = std::move(hook); }

void EndApplication(int code) {
    exitCode() = code;
    endRequested() = true;
    // Ends inside a handler of the application object itself (the close request, a tool
    // click): the object goes once those calls have returned, and the event loop ends.
    quietStep([] {
        if (cApplication* app = std::exchange(gApplication, nullptr)) app->deleteLater();
    });
    quietStep([] { endHook()(); });
}

void EndOnSignal(int number) {
    // Whoever ends the session does not wait for answers: nothing is asked from here on, and
    // nothing is saved. The documents go with the application object, their files as they were
    // last saved.
    setSessionEnding(true);
    EndApplication(128 + number);
}

std::unique_ptr<QObject> WatchSessionManager() {
    auto watch = std::make_unique<SessionEndWatch>();
    QCoreApplication::instance()->installEventFilter(watch.get());
#if QT_CONFIG(sessionmanager)
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, watch.get(),
        [](QSessionManager& manager) {
            if (!gApplication) return;
            QtSessionCommit commit(manager);
            gApplication->AppCommitData(commit);
        },
        Qt::DirectConnection);
#endif
    return watch;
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
    // A document that no program of the desktop opens is refused, so that the user is told.
    setUi(std::make_unique<platform::DesktopUiServices>());
    // A failure that escapes a control's user-event handler is reported like any other.
    platform::setEventFailureSink([](const Failure& f) {
        QString extra, title;
        bool show = true;
        ReportError(f.description, f.source, f, extra, title, show);
    });
    // A logout or kill ends the run through the event loop, so the documents' snapshot folders
    // go with them; those a crash left behind go now. Should the loop not get round to it, the
    // watchdog ends the program all the same.
    TerminationSignals::install([](int number) { EndOnSignal(number); }, std::chrono::seconds(5));
    // A log-out through the desktop's session manager asks about the changed documents before
    // the session ends, and ends the program when it does.
    const std::unique_ptr<QObject> sessionWatch = WatchSessionManager();
    quietStep([] { SnapshotFolder::removeStale(QDir::tempPath()); });
    SetCommandLine(QCoreApplication::arguments().mid(1).join(u' '));
    const bool started = StartUp();
    // Asked to end during start-up (a signal while a question of the start was open), the
    // program ends without entering the loop, with the code it was asked for.
    const int code = endRequested() ? exitCode() : started ? QApplication::exec() : 1;
    // Whatever start-up or the run left behind goes before the application does.
    delete std::exchange(gApplication, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete std::exchange(gSplash, nullptr);
    return code;
}

}  // namespace General
