/*
 * Runs the application inside a test, steering it by tool clicks whose dialogs are answered in
 * advance. A run begins in start, which stores the application both in General::gApplication and
 * in the guarded pointer app_; restart and TearDown end it through the global. Helpers that click
 * tools or look at windows go through app(), so they need a running application, while the file
 * helpers work without one. Answers are queued on the driver before the click that asks for them,
 * because the click handles its dialog before it returns.
 */
#include "AppFixture.h"

#include "app/frmMain.h"
#include "core/General.h"
#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "ProcyraPaths.h"

void AppTest::SetUp() {
    ProcyraTest::SetUp();
    // The hook captures this fixture, so TearDown replaces it, but only after the application is
    // deleted.
    General::SetEndHook([this] { ++ended; });
    // The pattern folders that the test documents name.
    const QString templates = cCustomize().GetTemplatesFolder();
    for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
        QDir().mkpath(templates + u'/' + QLatin1String(folder));
}

void AppTest::TearDown() {
    // The global is already null while the destructor runs, and deleting null does nothing, so a
    // test without an application passes too.
    delete std::exchange(General::gApplication, nullptr);
    flush();
    General::SetEndHook([] {});
    General::SetCommandLine({});
    ProcyraTest::TearDown();
}

// Objects released with deleteLater wait for an event loop, and processEvents alone does not
// delete them; the null receiver covers all objects.
void AppTest::flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

cApplication& AppTest::start(const QString& commandLine) {
    General::SetCommandLine(commandLine);
    app_ = new cApplication();
    // Set before AppInit, so start-up code finds the application through the global.
    General::gApplication = app_;
    app_->AppInit();
    return *app_;
}

cApplication& AppTest::restart(const QString& commandLine) {
    delete std::exchange(General::gApplication, nullptr);
    flush();
    // Reset only after the old run and its queued deletions are gone, so their destructors run
    // before the backend changes.
    SettingsBackend::resetForTests(root.path());
    return start(commandLine);
}

cApplication& AppTest::app() const {
    // The QPointer clears itself when the application is destroyed, so a late call throws instead
    // of using a dangling pointer.
    if (!app_) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("the application has ended"));
    return *app_;
}

void AppTest::openThroughDialog(const QString& path) {
    driver->answerOpenFile(path);
    click(QStringLiteral("ID_Open"));
}

void AppTest::freshRunActive() {
    if (General::gApplication)
        restart();
    else
        start();
    // Cleared after the restart, since ending the previous run may have counted.
    ended = 0;
    app().ofrmMain->activateWindow();
    QApplication::setActiveWindow(app().ofrmMain);
}

DocumentCollection::Ptr AppTest::documentInFront() const {
    const QMdiSubWindow* front = app().ofrmMain->workArea->currentSubWindow();
    if (!front) return nullptr;
    for (const DocumentCollection::Ptr& d : app().Documents.list())
        if (const DocumentView* v = DocumentView::of(*d); v && v->Window() == front->widget()) return d;
    return nullptr;
}

cDocument& AppTest::startWithFile(const QString& path) {
    freshRunActive();
    openThroughDialog(path);
    EXPECT_EQ(app().Documents.Count(), 1);
    QCoreApplication::processEvents();
    return *app().ActiveDocument();
}

QByteArray AppTest::sampleBytes() {
    QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly)) << sample.fileName().toStdString();
    return sample.readAll();
}

QByteArray AppTest::bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qsizetype AppTest::statesIn(const QString& path) {
    cDocument document;
    // The file is loaded into a separate document; -1 tells a failed load from a process with 0
    // states.
    if (!document.DocLoad(7, path, QString())) return -1;
    return document.GetBusinessProcess().GetStates().GetList().size();
}

cDocument& AppTest::startWithSample() {
    return startWithFile(writeFile(QStringLiteral("docs/Sample.qmf"), sampleBytes()));
}

QString AppTest::sampleWithPublications() {
    QString text = QString::fromUtf8(sampleBytes());
    const auto publication = [](const char* url, int id) {
        return QStringLiteral(
                   "<Publication><ServerUrl><![CDATA[%1]]></ServerUrl><ServerProcessId>%2</ServerProcessId>"
                   "<Version>3</Version><Date>45000</Date><Time>5</Time><Organizations/><User><UserId/>"
                   "<Name><![CDATA[ann]]></Name><OrgId/><UOId/><PrfId/></User></Publication>")
            .arg(QString::fromLatin1(url))
            .arg(id);
    };
    // Without the empty element the replacement would change nothing, and the text would silently
    // lack both records.
    EXPECT_TRUE(text.contains(QLatin1String("<Publications/>")));
    return text.replace(QLatin1String("<Publications/>"),
                        QStringLiteral("<Publications>") + publication("http://one.example", 7) +
                            publication("http://two.example", 9) + QStringLiteral("</Publications>"));
}

void AppTest::answerNoForChanged(const QList<DocumentCollection::Ptr>& documents) {
    for (const DocumentCollection::Ptr& d : documents)
        if (d->IsChanged()) driver->answerMessage(MsgResult::No);
}

void AppTest::closeActive() {
    if (const auto active = app().ActiveDocumentRef()) answerNoForChanged({active});
    click(QStringLiteral("ID_Close"));
}

void AppTest::exitProgram() {
    answerNoForChanged(app().Documents.list());
    click(QStringLiteral("ID_Exit"));
}

QString AppTest::writeDocument(const QString& relativePath) {
    // The shipped sample: a process document with nets, entities and links.
    return QDir::cleanPath(writeFile(relativePath, sampleBytes()));
}

QStringList AppTest::windowMenu() const {
    QStringList ids;
    platform::Tool& menu = tool(QStringLiteral("ID_Window"));
    // Menu items count from 1, so the last index is itemCount() itself.
    for (int i = 1; i <= menu.itemCount(); ++i) ids << menu.item(i).id();
    return ids;
}

QStringList AppTest::recentFileTools() const {
    QStringList paths;
    for (int n = 1; n <= 4; ++n) {
        platform::Tool& t = tool(QStringLiteral("ID_MRU%1").arg(n));
        // Hidden tools are skipped, so fewer than four paths may come back.
        if (t.visible()) paths << t.tag().toString();
    }
    return paths;
}

QStringList AppTest::storedRecentFiles() const { return cCustomize().GetRecentFiles(); }
