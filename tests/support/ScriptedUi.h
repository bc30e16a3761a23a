#pragma once
// Test driver for the UI seam: answers requests from a queue, in order, and records every
// request. A request nobody queued an answer for goes to the answerer set for its kind, if
// any; otherwise it fails the running test and gets a safe answer (Cancel, No, nothing chosen).

#include "base/UiServices.h"

#include <QDialog>
#include <QList>

#include <deque>
#include <functional>
#include <variant>

struct AskedRequest {
    QString kind;  // "message", "openFile", "saveFile", "color", "font", "modal", "print"
    MessageRequest message;
    FileDialogRequest file;  // for "print": fileName is the PDF file the dialog proposed
    ColorRequest color;
    FontSpec font;
    QString dialogName;  // objectName of a modal dialog
};

class ScriptedUi : public UiServices {
public:
    ~ScriptedUi() override;

    // Answers, consumed first in, first out.
    ScriptedUi& answerMessage(MsgResult result);
    ScriptedUi& answerOpenFile(const QString& path);  // "" = cancel
    ScriptedUi& answerSaveFile(const QString& path);  // "" = cancel; extension rule computed
    ScriptedUi& answerColor(std::optional<int> bgr);
    ScriptedUi& answerFont(std::optional<FontSpec> font);
    // The action runs while the dialog is "shown": find controls by objectName, fill, click.
    ScriptedUi& answerModal(std::function<void(QDialog&)> action);
    // The print dialog: prints to this PDF file; "" = cancel. An unqueued print dialog prints
    // to printFile.
    ScriptedUi& answerPrint(const QString& pdfPath);

    // Answers to the requests nobody queued an answer for, for roads whose questions are not
    // known beforehand (random roads); unset, such a request fails the test.
    std::function<MsgResult(const MessageRequest&)> unqueuedMessage;
    std::function<QString(const FileDialogRequest&)> unqueuedSaveFile;  // "" = cancel
    std::function<void(QDialog&)> unqueuedModal;

    int pendingAnswers() const { return int(answers_.size()); }
    QList<AskedRequest> asked;  // every request, in order
    QList<AskedRequest> messages() const;

    // Recorded outside-world effects.
    QStringList openedDocuments;
    QList<QUrl> openedUrls;
    QList<QStringList> startedPrograms;  // program then arguments
    bool launchesSucceed = true;

    QDateTime fixedNow = QDateTime(QDate(2026, 1, 15), QTime(10, 30, 0));
    // Printing goes to this PDF file (a file in the temporary folder when left empty), never
    // to a printer.
    QString printFile;
    QString temp;  // defaults to QDir::tempPath()
    QStringList fonts{QStringLiteral("Arial"), QStringLiteral("Times New Roman")};

    QMap<QString, QByteArray> clipboard;  // in-process clipboard by MIME type

    MsgResult message(const MessageRequest& request) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    std::optional<int> chooseColor(const ColorRequest& request) override;
    std::optional<FontSpec> chooseFont(const FontSpec& initial) override;
    int runModal(QDialog& dialog) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    bool clipboardHas(const QString& mimeType) override;
    QByteArray clipboardData(const QString& mimeType) override;
    void setClipboardData(const QMap<QString, QByteArray>& dataByMime) override;
    void clearClipboard() override;
    bool openDocument(const QString& path) override;
    bool openUrl(const QUrl& url) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    QDateTime now() override { return fixedNow; }
    bool setUpPrinter(QPrinter& printer) override;
    QString tempDir() override;
    QStringList fontFamilies() override { return fonts; }

private:
    struct MsgAnswer {
        MsgResult r;
    };
    struct FileAnswer {
        QString path;
        bool open;
    };
    struct ColorAnswer {
        std::optional<int> bgr;
    };
    struct FontAnswer {
        FontSpec font;
        bool chosen = false;
    };
    struct ModalAnswer {
        std::function<void(QDialog&)> action;
    };
    struct PrintAnswer {
        QString pdf;
    };
    using Answer = std::variant<MsgAnswer, FileAnswer, ColorAnswer, FontAnswer, ModalAnswer, PrintAnswer>;

    template <class T>
    std::optional<T> take(const QString& what);

    std::deque<Answer> answers_;
};

// Finds a child widget by objectName or fails the test.
