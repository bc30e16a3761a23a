// libFuzzer target: arbitrary bytes opened as a process document. Every question is answered
// Yes, so that repairs and upgrades run too; a refused document is a normal outcome, a crash or
// a sanitizer report is a fault.

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

// Answers every question Yes and shows nothing.
class AgreeingUi : public UiServices {
public:
    MsgResult message(const MessageRequest& request) override {
        return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes;
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<int> chooseColor(const ColorRequest&) override { return std::nullopt; }
    std::optional<FontSpec> chooseFont(const FontSpec&) override { return std::nullopt; }
    int runModal(QDialog&) override { return 0; }
    QString clipboardText() override { return {}; }
    void setClipboardText(const QString&) override {}
    bool clipboardHas(const QString&) override { return false; }
    QByteArray clipboardData(const QString&) override { return {}; }
    void setClipboardData(const QMap<QString, QByteArray>&) override {}
    void clearClipboard() override {}
    bool openDocument(const QString&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    QDateTime now() override { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); }
    int printerCount() override { return 0; }
    QString tempDir() override { return QDir::tempPath(); }
    QStringList fontFamilies() override { return {}; }
};

struct Environment {
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir root;
    QString input;
};

Environment* environment = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    environment = new Environment;
    environment->app = std::make_unique<QCoreApplication>(*argc, *argv);
    SettingsBackend::resetForTests(environment->root.path());
    setUi(std::make_unique<AgreeingUi>());
    // The pattern folders that seeds name (relative to the templates folder) exist.
    const QString templates = cCustomize().GetTemplatesFolder();
    for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
        QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
    environment->input = environment->root.filePath(QStringLiteral("input.qmf"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(environment->input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    cDocument doc;
    try {
        if (doc.DocLoad(1, environment->input, QString())) {
            // What was loaded can be handed out and undone to.
            doc.GetDocumentAsXML();
            doc.AddFileToDiskUndoRedo();
            doc.Undo();
        }
    } catch (const Failure&) {
        // A refused document: the expected answer to most inputs.
    }
    return 0;
}
