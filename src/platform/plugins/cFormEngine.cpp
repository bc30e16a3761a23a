/*
 * Runs a plug-in editor as a child process and turns whatever happens to it into one outcome.
 * Create resolves the editor's name to a program path, the setters and LoadForm collect the
 * session's parts, and ShowForm sends them on standard input and waits for the answer. LoadForm
 * and ShowForm share runProgram, which reports facts in a Run without judging them. ShowForm then
 * either keeps the answer text or calls fail, which stores a cancelled envelope in its place. Call
 * LoadForm before ShowForm: it also stores the languages and colours that the session carries.
 */
#include "platform/plugins/cFormEngine.h"

#include "base/Failure.h"
#include "platform/cCustomize.h"
#include "platform/plugins/FormEngineData.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QApplication>

namespace {
// Long enough for a slow start, short enough that a broken editor does not hold the dialog.
constexpr int CheckMilliseconds = 15000;

// Returned by reference so that the test setter can write to it; the string is built on first use.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// Disables a window for the lifetime of the scope, and enables it again whatever happens.
class DisabledWindow {
public:
    explicit DisabledWindow(QWidget* window) : window_(window) {
        // Takes on only a window that was enabled. One that is null or already disabled is
        // forgotten, so the destructor does not enable a window that someone else had disabled.
        if (window_ && window_->isEnabled())
            window_->setEnabled(false);
        else
            window_ = nullptr;
    }
    ~DisabledWindow() {
        if (window_) window_->setEnabled(true);
    }
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;

private:
    // Events run while the window is disabled, so it may be destroyed meanwhile; the pointer then
    // turns null and the destructor does nothing.
    QPointer<QWidget> window_;
};

// Runs the program to its end or until the time runs out, keeping at most limit bytes of its
// standard output. Events go on being processed so that the windows still paint.
struct Run {
    bool started = false;
    bool timedOut = false;
    bool tooLarge = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
    QString startError;
    QByteArray output;
};

// Starts the process, sends the input and waits in a local event loop that ends on exit, on the
// timer or on too much output. A process still running after the loop is killed, so check started,
// tooLarge and timedOut before trusting status and exitCode.
Run runProgram(const QString& program, const QStringList& arguments, const QByteArray& input, int milliseconds,
               qsizetype limit) {
    Run run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(cCustomize().GetPlugInDataPath());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Error output is discarded, so it neither mixes with the answer nor counts towards the limit.
    process.setStandardErrorFile(QProcess::nullDevice());

    // Declared after process and so destroyed before it. The connections below use loop as their
    // context and are gone by the time the process is destroyed, when run and timer may no longer
    // be touched.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        run.timedOut = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        run.output += process.readAllStandardOutput();
        // Checked at each arrival, so an endless writer is stopped early. Exactly limit bytes are
        // accepted, one more is not.
        if (run.output.size() > limit) {
            run.tooLarge = true;
            loop.quit();
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Other errors need no quit here: a crash is followed by finished.
        if (error == QProcess::FailedToStart) loop.quit();
    });

    process.start(QIODevice::ReadWrite);
    // This wait blocks without processing events; the caller's time limit starts only after it.
    if (!process.waitForStarted(CheckMilliseconds)) {
        run.startError = process.errorString();
        return run;
    }
    run.started = true;
    if (!input.isEmpty()) process.write(input);
    // Tells the editor that its input is complete; one that reads to the end would otherwise wait
    // for ever. Bytes still pending are sent first, while the loop runs.
    process.closeWriteChannel();
    timer.start(milliseconds);
    // A process that has already ended emitted finished before the loop ran, and that quit had no
    // effect; entering the loop then would wait for the whole time limit.
    if (process.state() != QProcess::NotRunning) loop.exec();
    timer.stop();

    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        // The loop can also be ended from outside, as when the application quits; that counts as a
        // time-out, so a killed run carries one of the two flags.
        if (!run.timedOut && !run.tooLarge) run.timedOut = true;
        run.status = QProcess::CrashExit;
        return run;
    }
    if (!run.tooLarge) {
        // Picks up output that came with the end of the process and was not yet read, and applies
        // the limit to it too.
        run.output += process.readAllStandardOutput();
        if (run.output.size() > limit) run.tooLarge = true;
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    return run;
}

// The text passed in must be a full sentence with its full stop, as the second sentence follows
// directly.
QString cancelled(const QString& what) {
    return what + QStringLiteral(" The edit was cancelled; nothing was changed.");
}
}  // namespace

QString cFormEngine::PlugInFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
}

void cFormEngine::SetPlugInFolderForTests(const QString& folder) { folderOverride() = folder; }

bool cFormEngine::IsValidExeName(const QString& exeName) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    if (!pattern.match(exeName).hasMatch()) return false;
    // "." and ".." name the folder itself or its parent, never a program.
    return exeName != QLatin1String(".") && exeName != QLatin1String("..");
}

QString cFormEngine::Resolve(const QString& exeName) {
    return traced("cFormEngine.Resolve", [&] {
        if (!IsValidExeName(exeName))
            throw Failure(FailureNo::BadFileName,
                          QStringLiteral("\"%1\" is not a plug-in editor name: only letters, digits, '_', '.' and '-' "
                                         "are allowed")
                              .arg(exeName));
        // Folder and program are both compared in canonical form, with links resolved. The slash
        // added to the folder in the comparison below matters: without it, plugins-old/x would
        // pass as lying inside plugins.
        const QString folder = QFileInfo(PlugInFolder()).canonicalFilePath();
        if (folder.isEmpty())
            throw Failure(
                FailureNo::PathNotFound,
                QStringLiteral("The plug-in folder %1 does not exist").arg(QDir::toNativeSeparators(PlugInFolder())));
        const QFileInfo candidate(QDir(folder).filePath(exeName));
        const QString program = candidate.canonicalFilePath();
        if (!candidate.exists() || program.isEmpty())
            throw Failure(FailureNo::FileNotFound, QStringLiteral("The plug-in editor \"%1\" is not installed in %2")
                                                       .arg(exeName, QDir::toNativeSeparators(folder)));
        // A link may live in the folder, but what it points to must live there too.
        if (!program.startsWith(folder + QLatin1Char('/')))
            throw Failure(FailureNo::PermissionDenied,
                          QStringLiteral("The plug-in editor \"%1\" points outside the plug-in folder").arg(exeName));
        // The name may also match a subfolder, which is refused here.
        const QFileInfo target(program);
        if (!target.isFile() || !target.isExecutable())
            throw Failure(FailureNo::PermissionDenied,
                          QStringLiteral("The plug-in editor \"%1\" is not a program that can be run").arg(exeName));
        return program;
    });
}

std::unique_ptr<cFormEngine> cFormEngine::Create(const QString& exeName) {
    return traced("cFormEngine.Create", [&] {
        // Resolving comes first, so a failure leaves no object behind, and the later runs use this
        // resolved path.
        const QString program = Resolve(exeName);
        return std::unique_ptr<cFormEngine>(new cFormEngine(exeName, program));
    });
}

cFormEngine::cFormEngine(QString exeName, QString program)
    : exeName_(std::move(exeName)), program_(std::move(program)) {}

bool cFormEngine::LoadForm(FormEngineContext&, const XmlNode& languages, const std::optional<SkinColors>& skin) {
    return traced("cFormEngine.LoadForm", [&] {
        languages_ = languages ? languages.cloneNode(true) : XmlNode();
        skin_ = skin;
        // The shorter of the two limits applies: a configured 5 seconds gives 5000 ms, 60 seconds
        // gives 15000 ms. What the check prints is not looked at.
        const Run run = runProgram(program_, {QStringLiteral("--check")}, {},
                                   qMin(CheckMilliseconds, cCustomize().GetPlugInTimeout() * 1000), 64 * 1024);
        return run.started && !run.timedOut && run.status == QProcess::NormalExit && run.exitCode == 0;
    });
}

QByteArray cFormEngine::sessionBytes() const {
    XmlDocument session;
    XmlNode root = session.createElement(QStringLiteral("PlugInSession"));
    session.setDocumentElement(root);
    root.appendElementText(QStringLiteral("Version"), QStringLiteral("1"));
    root.appendElementCData(QStringLiteral("PathData"), pathData_);
    root.appendElementText(QStringLiteral("FinalActivity"), finalActivity_ ? QStringLiteral("1") : QStringLiteral("0"));
    root.appendElementCData(QStringLiteral("DocumentType"), documentType_);
    // A copy is appended, so languages_ stays available for the next session; without languages
    // the element is left out.
    if (languages_) {
        XmlNode copy = languages_.cloneNode(true);
        root.appendChild(copy);
    }
    // The Skin element is written even when no colours are set, and is then empty. A colour
    // missing from the set is written as -1.
    XmlNode skin = root.appendElement(QStringLiteral("Skin"));
    if (skin_) {
        for (const QString& name : SkinColors::colorNames())
            skin.appendElementText(name, QString::number(skin_->all().value(name, -1)));
    }
    XmlDocument request;
    // An empty request is left out of the session, while one that does not parse fails here.
    if (!request_.isEmpty()) {
        if (!request.loadText(request_))
            throw Failure(FailureNo::XmlError, QStringLiteral("The request is not XML: %1").arg(request.parseError()));
        XmlNode copy = request.documentElement().cloneNode(true);
        root.appendChild(copy);
    }
    return session.toBytes();
}

// Records the outcome and replaces the answer by an envelope holding only Result 0. Callers can
// therefore load GetData() in the same way after a failed edit as after an answered one.
void cFormEngine::fail(End end, const QString& message) {
    end_ = end;
    endMessage_ = cancelled(message);
    FormEngineData nothing;
    XmlNode root = nothing.GetRequestXml();
    root.removeAllChildren();
    root.appendElementText(QStringLiteral("Result"), QStringLiteral("0"));
    answer_ = root.xml();
}

void cFormEngine::ShowForm() {
    traced("cFormEngine.ShowForm", [&] {
        // Built first, so that a request that is not XML fails before an editor is started.
        const QByteArray session = sessionBytes();
        answer_.clear();
        endMessage_.clear();
        QWidget* owner = owner_ ? owner_->window() : QApplication::activeWindow();
        const int seconds = cCustomize().GetPlugInTimeout();
        Run run;
        {
            // The inner scope enables the window again before the outcome is examined.
            DisabledWindow disabled(owner);
            run = runProgram(program_, {QStringLiteral("--edit")}, session, seconds * 1000,
                             FormEngineData::MaxAnswerBytes);
        }
        const QString name = QStringLiteral("The editor \"%1\"").arg(exeName_);
        if (!run.started)
            return fail(End::NotStarted, name + QStringLiteral(" could not be started: %1.").arg(run.startError));
        // The order of these checks matters: a run killed for its size or its time also has the
        // status CrashExit, so testing for a crash first would report the wrong cause.
        if (run.tooLarge)
            return fail(End::TooLarge, name + QStringLiteral(" gave an answer larger than %1 bytes and was stopped.")
                                                  .arg(FormEngineData::MaxAnswerBytes));
        if (run.timedOut)
            return fail(End::TimedOut,
                        name + QStringLiteral(" did not finish within %1 seconds and was stopped.").arg(seconds));
        if (run.status == QProcess::CrashExit)
            return fail(End::Crashed, name + QStringLiteral(" stopped unexpectedly."));
        if (run.exitCode != 0)
            return fail(End::ExitCode, name + QStringLiteral(" ended with the error code %1.").arg(run.exitCode));
        const QString text = QString::fromUtf8(run.output);
        // Used only to test the answer with LoadXml's own rules; answer_ keeps the text as
        // received. Result is not looked at, so Answered also covers an edit that the user
        // declined, and the caller must read Result.
        FormEngineData check;
        const bool readable = step([&] { check.LoadXml(text); }, [](const Failure&) {});
        if (!readable) return fail(End::BadAnswer, name + QStringLiteral(" gave an answer that could not be read."));
        answer_ = text;
        end_ = End::Answered;
    });
}
