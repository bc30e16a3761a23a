/*
 * Plays the user for code that asks the UI something: a test queues answers first, then runs the
 * code, and each dialog request is recorded in asked before it is matched with the front of the
 * queue. Requests with a result go through take(), which insists that the kind of the front answer
 * fits. Message, save-file and modal requests turn to their unqueued answerer when the queue is
 * empty; the print dialog has its own default. Clipboard and program launches bypass the queue and
 * work on plain members that a test can read afterwards.
 */
#include "ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

ScriptedUi::~ScriptedUi() = default;

ScriptedUi& ScriptedUi::answerMessage(MsgResult result) {
    answers_.push_back(MsgAnswer{result});
    return *this;
}
// Open and save answers share one type; the flag lets openFile() and saveFile() report an answer
// queued for the other dialog.
ScriptedUi& ScriptedUi::answerOpenFile(const QString& path) {
    answers_.push_back(FileAnswer{path, true});
    return *this;
}
ScriptedUi& ScriptedUi::answerSaveFile(const QString& path) {
    answers_.push_back(FileAnswer{path, false});
    return *this;
}
ScriptedUi& ScriptedUi::answerColor(std::optional<int> bgr) {
    answers_.push_back(ColorAnswer{bgr});
    return *this;
}
// No font means the dialog is cancelled; the default font stored then is never handed out, because
// chosen is false.
ScriptedUi& ScriptedUi::answerFont(std::optional<FontSpec> font) {
    answers_.push_back(FontAnswer{font.value_or(FontSpec{}), font.has_value()});
    return *this;
}
ScriptedUi& ScriptedUi::answerPrint(const QString& pdfPath) {
    answers_.push_back(PrintAnswer{pdfPath});
    return *this;
}
ScriptedUi& ScriptedUi::answerModal(std::function<void(QDialog&)> action) {
    answers_.push_back(ModalAnswer{std::move(action)});
    return *this;
}

QList<AskedRequest> ScriptedUi::messages() const {
    QList<AskedRequest> out;
    for (const auto& a : asked)
        if (a.kind == QLatin1String("message")) out << a;
    return out;
}

// Takes the front answer if it is of kind T. On a mismatch the answer stays in the queue, so later
// requests of another kind fail too until one fits it; the first failure reported is the one to
// look at.
template <class T>
std::optional<T> ScriptedUi::take(const QString& what) {
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected request to the UI: " << what.toStdString();
        return std::nullopt;
    }
    if (!std::holds_alternative<T>(answers_.front())) {
        ADD_FAILURE() << "the next queued answer does not fit the request: " << what.toStdString();
        return std::nullopt;
    }
    // The answer is moved out before the pop destroys its slot.
    std::optional<T> t(std::move(std::get<T>(answers_.front())));
    answers_.pop_front();
    return t;
}

MsgResult ScriptedUi::message(const MessageRequest& request) {
    AskedRequest a;
    a.kind = QStringLiteral("message");
    a.message = request;
    asked << a;
    // The answerer is asked only when the queue is empty; a front answer of the wrong kind still
    // fails the test in take().
    if (answers_.empty() && unqueuedMessage) return unqueuedMessage(request);
    auto answer = take<MsgAnswer>(QStringLiteral("message box \"") + request.text + QStringLiteral("\""));
    if (answer) return answer->r;
    switch (request.buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

FileDialogResult ScriptedUi::openFile(const FileDialogRequest& request) {
    AskedRequest a;
    a.kind = QStringLiteral("openFile");
    a.file = request;
    asked << a;
    FileDialogResult r;
    auto answer = take<FileAnswer>(QStringLiteral("open-file dialog"));
    // A failed take and a queued empty path both end here and look like a cancelled dialog to the
    // caller.
    if (!answer || answer->path.isEmpty()) return r;
    EXPECT_TRUE(answer->open) << "a save-file answer was queued for an open-file dialog";
    r.accepted = true;
    r.path = answer->path;
    // Only the last suffix counts, and case does not: with the default extension "xml", "a.XML"
    // does not differ, while "a.xml.bak" does.
    if (!request.defaultExt.isEmpty())
        r.extensionDiffered = QFileInfo(r.path).suffix().compare(request.defaultExt, Qt::CaseInsensitive) != 0;
    return r;
}

FileDialogResult ScriptedUi::saveFile(const FileDialogRequest& request) {
    AskedRequest a;
    a.kind = QStringLiteral("saveFile");
    a.file = request;
    asked << a;
    FileDialogResult r;
    // This way out leaves extensionDiffered untouched, unlike a queued answer.
    if (answers_.empty() && unqueuedSaveFile) {
        r.path = unqueuedSaveFile(request);
        r.accepted = !r.path.isEmpty();
        return r;
    }
    auto answer = take<FileAnswer>(QStringLiteral("save-file dialog"));
    if (!answer || answer->path.isEmpty()) return r;
    EXPECT_FALSE(answer->open) << "an open-file answer was queued for a save-file dialog";
    r.accepted = true;
    r.path = answer->path;
    if (!request.defaultExt.isEmpty())
        r.extensionDiffered = QFileInfo(r.path).suffix().compare(request.defaultExt, Qt::CaseInsensitive) != 0;
    return r;
}

std::optional<int> ScriptedUi::chooseColor(const ColorRequest& request) {
    AskedRequest a;
    a.kind = QStringLiteral("color");
    a.color = request;
    asked << a;
    auto answer = take<ColorAnswer>(QStringLiteral("colour dialog"));
    return answer ? answer->bgr : std::nullopt;
}

std::optional<FontSpec> ScriptedUi::chooseFont(const FontSpec& initial) {
    AskedRequest a;
    a.kind = QStringLiteral("font");
    a.font = initial;
    asked << a;
    auto answer = take<FontAnswer>(QStringLiteral("font dialog"));
    if (!answer || !answer->chosen) return std::nullopt;
    return answer->font;
}

// No event loop runs: the dialog is shown, the action works on it synchronously, and the dialog's
// result is read once the action returns.
int ScriptedUi::runModal(QDialog& dialog) {
    AskedRequest a;
    a.kind = QStringLiteral("modal");
    a.dialogName = dialog.objectName();
    asked << a;
    // An action that neither accepts nor rejects the dialog thus yields Rejected, even if the
    // dialog was accepted in an earlier run.
    dialog.setResult(QDialog::Rejected);
    std::function<void(QDialog&)> action = unqueuedModal;
    // A queued answer goes before the answerer. With neither, take() reports the request. The
    // answer leaves the queue before its action runs, so a box opened by the action gets the next
    // one.
    if (!answers_.empty() || !action) {
        auto answer = take<ModalAnswer>(QStringLiteral("modal dialog ") + dialog.objectName());
        if (!answer) return QDialog::Rejected;
        action = std::move(answer->action);
    }
    dialog.show();
    action(dialog);
    dialog.hide();
    return dialog.result();
}

QString ScriptedUi::clipboardText() { return QString::fromUtf8(clipboard.value(QStringLiteral("text/plain"))); }
// Clearing first drops the other formats, so the clipboard never mixes old data with the new text.
void ScriptedUi::setClipboardText(const QString& text) {
    clipboard.clear();
    clipboard.insert(QStringLiteral("text/plain"), text.toUtf8());
}
bool ScriptedUi::clipboardHas(const QString& mimeType) { return clipboard.contains(mimeType); }
QByteArray ScriptedUi::clipboardData(const QString& mimeType) { return clipboard.value(mimeType); }
void ScriptedUi::setClipboardData(const QMap<QString, QByteArray>& dataByMime) { clipboard = dataByMime; }
void ScriptedUi::clearClipboard() { clipboard.clear(); }

bool ScriptedUi::openDocument(const QString& path) {
    openedDocuments << path;
    return launchesSucceed;
}
bool ScriptedUi::openUrl(const QUrl& url) {
    openedUrls << url;
    return launchesSucceed;
}
bool ScriptedUi::startProgram(const QString& program, const QStringList& arguments) {
    startedPrograms << (QStringList{program} + arguments);
    return launchesSucceed;
}

// Unlike the other dialogs, printing needs no queued answer: a front answer of another kind is
// left for its own request and the default file is used.
bool ScriptedUi::setUpPrinter(QPrinter& printer) {
    AskedRequest a;
    a.kind = QStringLiteral("print");
    // Recorded before the name is overwritten below, so a test sees the name the program proposed.
    a.file.fileName = printer.outputFileName();
    asked << a;
    QString pdf = printFile.isEmpty() ? QDir(tempDir()).filePath(QStringLiteral("procyra-test-print.pdf")) : printFile;
    if (!answers_.empty() && std::holds_alternative<PrintAnswer>(answers_.front())) {
        pdf = std::get<PrintAnswer>(answers_.front()).pdf;
        answers_.pop_front();
        if (pdf.isEmpty()) return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
}
QString ScriptedUi::tempDir() { return temp.isEmpty() ? QDir::tempPath() : temp; }
