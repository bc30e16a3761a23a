#pragma once
// What the fuzz targets share: a windowless program whose every question is answered Yes (so
// that repairs and upgrades run too), settings in a fresh folder, and the input as a file.

#include "base/UiServices.h"
#include "platform/cCustomize.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace fuzz {

// Answers every question Yes and shows nothing.
class AgreeingUi : public UiServices {
public:
    MsgResult message(const MessageRequest& request) override {
        // PROCYRA_FUZZ_VERBOSE=1 shows what a reproducer is told.
        if (qEnvironmentVariableIntValue("PROCYRA_FUZZ_VERBOSE") == 1)
            fprintf(stderr, "message: %s\n", qPrintable(request.text.left(300)));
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
    bool setUpPrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::tempPath() + QStringLiteral("/procyra-fuzz-print.pdf"));
        return true;
    }
    QString tempDir() override { return QDir::tempPath(); }
    QStringList fontFamilies() override { return {}; }
};

struct Environment {
    std::unique_ptr<QCoreApplication> app;  // a plain core application: no GUI, as in a tool
    std::unique_ptr<QTemporaryDir> root;
    QString input;
};

// Never destroyed: libFuzzer ends the process with exit(), after Qt's own globals are gone.
inline Environment& environment() {
    static Environment* e = new Environment;
    return *e;
}

inline void start(int* argc, char*** argv) {
    // Saves flush to disk: in memory, where there is such a folder, that costs nothing.
    if (QDir(QStringLiteral("/dev/shm")).exists()) qputenv("TMPDIR", "/dev/shm");
    Environment& e = environment();
    e.app = std::make_unique<QCoreApplication>(*argc, *argv);
    e.root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/procyra-fuzz-XXXXXX"));
    SettingsBackend::resetForTests(e.root->path());
    setUi(std::make_unique<AgreeingUi>());
    // The pattern folders that seeds name (relative to the templates folder) exist.
    const QString templates = cCustomize().GetTemplatesFolder();
    for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
        QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
    e.input = e.root->filePath(QStringLiteral("input.qmf"));
}

// The input as the file that is opened; false when it cannot be written.
inline bool writeInput(const uint8_t* data, size_t size) {
    QFile f(environment().input);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

}  // namespace fuzz
