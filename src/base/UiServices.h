#pragma once
// The one seam between the program and the user's desktop: every modal dialog, message box,
// common dialog, clipboard access, launch and the clock go through ui(). The program installs
// QtUiServices; tests install a scripted driver that answers and records each request.

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QDialog;
class QPrinter;

enum class MsgIcon { None, Information, Question, Critical, Exclamation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0;  // index of the default button in the order of `buttons`, 0 = first
};

// File dialogs take the filter in the stored form "label|pattern|label|pattern".
struct FileDialogRequest {
    QString title;
    QString filter;
    QString initDir;
    QString fileName;    // proposed name
    QString defaultExt;  // without the point
    int flags = 0;
};

struct FileDialogResult {
    bool accepted = false;
    QString path;
    bool extensionDiffered = false;  // the chosen suffix is not defaultExt
};

struct ColorRequest {
    int flags = 0;
    std::optional<int> startBgr;
};

struct FontSpec {
    QString name;
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class UiServices {
public:
    virtual ~UiServices() = default;

    virtual MsgResult message(const MessageRequest& request) = 0;
    virtual FileDialogResult openFile(const FileDialogRequest& request) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<int> chooseColor(const ColorRequest& request) = 0;  // BGR
    virtual std::optional<FontSpec> chooseFont(const FontSpec& initial) = 0;

    // Shows one of our own dialogs modally and returns its result code.
    virtual int runModal(QDialog& dialog) = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual bool clipboardHas(const QString& mimeType) = 0;
    virtual QByteArray clipboardData(const QString& mimeType) = 0;
    virtual void setClipboardData(const QMap<QString, QByteArray>& dataByMime) = 0;
    virtual void clearClipboard() = 0;

    virtual bool openDocument(const QString& path) = 0;  // with its associated program
    virtual bool openUrl(const QUrl& url) = 0;           // mail and web links
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;

    virtual QDateTime now() = 0;
    // The print dialog on a printer the caller has prepared (document name, a proposed PDF
    // file); false when the user cancelled. Without a system printer it offers a PDF file.
    virtual bool setUpPrinter(QPrinter& printer) = 0;
    virtual QString tempDir() = 0;
    virtual QStringList fontFamilies() = 0;
};

// The installed services; QtUiServices unless a test installed its driver.
UiServices& ui();
// Installs services and returns the previous ones.
std::unique_ptr<UiServices> setUi(std::unique_ptr<UiServices> services);

// While the program ends on a logout or kill, the program's services ask nothing: a message
// gets its escape answer (Cancel, No, or OK when it is the only button), any other dialog is
// taken as cancelled, unseen.
void setSessionEnding(bool ending);
bool sessionEnding();

// Converts a stored filter "label|pattern|..." into Qt's "label (pattern);;..." form.
QString toQtFileFilter(const QString& storedFilter);

// The real dialogs. Each box and common dialog is parented to the dialog in front (the active modal
// window, else the active window, else the main window; over a frameless dialog, the nearest framed
// window behind it), and a message box is raised and made the active window, so that its keys
// reach it whatever the window manager does with stacking and focus. runModal makes a dialog
// without a parent transient for the window in front, so that every window of ours stands, through
// its owners, on the main window.
class QtUiServices : public UiServices {
public:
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
    QDateTime now() override;
    bool setUpPrinter(QPrinter& printer) override;
    QString tempDir() override;
    QStringList fontFamilies() override;
};
