#include "base/UiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QKeySequence>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

namespace {
std::unique_ptr<UiServices>& installed() {
    static std::unique_ptr<UiServices> services;
    return services;
}

QColor fromBgr(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
int toBgr(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

bool& endingFlag() {
    static bool ending = false;
    return ending;
}

// The widget of a top-level window, if it is one of ours.
QWidget* widgetOf(const QWindow* window) {
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// A top-level window that a dialog can stand on: a pop-up stands for the window it opened from.
QWidget* standingWindow(QWidget* w) {
    while (w && (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

// The window in front: the modal window on top, else the active window, else the program's main
// window (a window manager may leave no window of ours active).
QWidget* frontWindow() {
    if (QWidget* modal = standingWindow(QApplication::activeModalWidget())) return modal;
    if (QWidget* active = standingWindow(QApplication::activeWindow())) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

// The window a window stands on: its parent's window, else the window it is transient for.
QWidget* behind(const QWidget* window) {
    if (window->parentWidget()) return window->parentWidget()->window();
    return widgetOf(window->windowHandle() ? window->windowHandle()->transientParent() : nullptr);
}

// The window a box or common dialog belongs to: the dialog in front (a box of a nested dialog
// belongs to that dialog, not to whatever window is active). Where that dialog draws its own frame,
// the nearest framed window behind it, which every dialog of ours has (runModal).
QWidget* dialogParent() {
    QWidget* front = frontWindow();
    QWidget* owner = front;
    for (int depth = 0; owner && (owner->windowFlags() & Qt::FramelessWindowHint) && depth < 16; ++depth) {
        QWidget* next = behind(owner);
        if (!next) return front;
        owner = next;
    }
    return owner ? owner : front;
}

// A dialog made without a parent stands on the window in front, so that the owners of every
// window of ours lead, window by window, to the main window. Asked to activate a window whose
// owners end at a dialog standing on nothing, a window manager may activate that dialog first
// (matchbox does): Qt then hands the focus from the blocked dialog back to the modal window in
// front, and the two pass it back and forth for ever while neither takes a key or a click.
void standOnFront(QDialog& dialog) {
    if (dialog.parentWidget()) return;
    QWidget* owner = frontWindow();
    if (!owner || owner == &dialog) return;
    dialog.winId();  // the dialog's window, made now so that it knows its owner before it shows
    QWindow* window = dialog.windowHandle();
    QWindow* ownerHandle = owner->windowHandle();
    if (!window || !ownerHandle) return;
    for (QWindow* w = ownerHandle; w; w = w->transientParent())
        if (w == window) return;  // the owner stands on the dialog already
    window->setTransientParent(ownerHandle);
}

// The answer of Esc or of a box closed without a button.
MsgResult escapeAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgResult::Ok;
    case MsgButtons::YesNo:
        return MsgResult::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
        return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

// Every button of a box answers Alt and an underlined letter, as on the desktop. Qt's own texts
// underline Yes and No but not OK and Cancel; a caption without a letter takes its first letter
// that no other button of the box underlines.
void underlineEveryButton(const QList<QAbstractButton*>& buttons) {
    const auto letterOf = [](const QString& caption) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
        return mnemonic.isEmpty() ? 0 : int(mnemonic[0].key());
    };
    QList<int> taken;
    for (const QAbstractButton* button : buttons)
        if (const int letter = letterOf(button->text())) taken << letter;
    for (QAbstractButton* button : buttons) {
        const QString caption = button->text();
        if (letterOf(caption) || caption.contains(u'&')) continue;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QString underlined = QString(caption).insert(i, u'&');
            const int letter = caption.at(i).isLetterOrNumber() ? letterOf(underlined) : 0;
            if (!letter || taken.contains(letter)) continue;
            button->setText(underlined);
            taken << letter;
            break;
        }
    }
}

FileDialogResult finishFileResult(const QString& path, const FileDialogRequest& request) {
    FileDialogResult r;
    if (path.isEmpty()) return r;
    r.accepted = true;
    r.path = path;
    if (!request.defaultExt.isEmpty())
        r.extensionDiffered = QFileInfo(path).suffix().compare(request.defaultExt, Qt::CaseInsensitive) != 0;
    return r;
}
}  // namespace

void setSessionEnding(bool ending) { endingFlag() = ending; }
bool sessionEnding() { return endingFlag(); }

UiServices& ui() {
    auto& s = installed();
    if (!s) s = std::make_unique<QtUiServices>();
    return *s;
}

std::unique_ptr<UiServices> setUi(std::unique_ptr<UiServices> services) {
    auto old = std::move(installed());
    installed() = std::move(services);
    return old;
}

QString toQtFileFilter(const QString& storedFilter) {
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the label; drop the label's own.
        label.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")));
        label = label.trimmed();
        if (label.isEmpty()) label = pattern;
        filters << label + QLatin1String(" (") + pattern + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}

MsgResult QtUiServices::message(const MessageRequest& request) {
    if (sessionEnding()) return escapeAnswer(request.buttons);
    QMessageBox box(dialogParent());
    box.setTextFormat(Qt::PlainText);
    // Message texts use a lone carriage return as line break.
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setWindowTitle(request.title);
    switch (request.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    QList<QMessageBox::StandardButton> order;
    switch (request.buttons) {
    case MsgButtons::Ok:
        order = {QMessageBox::Ok};
        break;
    case MsgButtons::OkCancel:
        order = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case MsgButtons::YesNo:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    case MsgButtons::YesNoCancel:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    }
    for (auto b : order) box.addButton(b);
    underlineEveryButton(box.buttons());
    box.setDefaultButton(order.value(request.defaultButton, order.first()));
    // Shown, raised and activated before its loop starts, so Enter and Esc go to the box.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();
    // A box ended without a button (its loop quit as the program ends) answers as Esc does,
    // never as OK.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    case QMessageBox::Cancel:
        return MsgResult::Cancel;
    default:
        return escapeAnswer(request.buttons);
    }
}

FileDialogResult QtUiServices::openFile(const FileDialogRequest& request) {
    if (sessionEnding()) return {};
    const QString path =
        QFileDialog::getOpenFileName(dialogParent(), request.title, request.initDir, toQtFileFilter(request.filter));
    return finishFileResult(path, request);
}

FileDialogResult QtUiServices::saveFile(const FileDialogRequest& request) {
    if (sessionEnding()) return {};
    QString start = request.initDir;
    if (!request.fileName.isEmpty()) start = QDir(request.initDir).filePath(request.fileName);
    const QString path =
        QFileDialog::getSaveFileName(dialogParent(), request.title, start, toQtFileFilter(request.filter));
    return finishFileResult(path, request);
}

std::optional<int> QtUiServices::chooseColor(const ColorRequest& request) {
    if (sessionEnding()) return std::nullopt;
    const QColor start = request.startBgr && *request.startBgr >= 0 ? fromBgr(*request.startBgr) : QColor(Qt::white);
    const QColor c = QColorDialog::getColor(start, dialogParent());
    if (!c.isValid()) return std::nullopt;
    return toBgr(c);
}

std::optional<FontSpec> QtUiServices::chooseFont(const FontSpec& initial) {
    if (sessionEnding()) return std::nullopt;
    QFont f(initial.name);
    f.setPointSizeF(initial.size > 0 ? initial.size : 10);
    f.setBold(initial.bold);
    f.setItalic(initial.italic);
    f.setUnderline(initial.underline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, dialogParent());
    if (!ok) return std::nullopt;
    return FontSpec{chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic(), chosen.underline()};
}

int QtUiServices::runModal(QDialog& dialog) {
    if (sessionEnding()) return QDialog::Rejected;
    standOnFront(dialog);
    return dialog.exec();
}

QString QtUiServices::clipboardText() { return QGuiApplication::clipboard()->text(); }
void QtUiServices::setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

bool QtUiServices::clipboardHas(const QString& mimeType) {
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    return d && d->hasFormat(mimeType);
}

QByteArray QtUiServices::clipboardData(const QString& mimeType) {
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    return d ? d->data(mimeType) : QByteArray();
}

void QtUiServices::setClipboardData(const QMap<QString, QByteArray>& dataByMime) {
    auto* d = new QMimeData;
    for (auto it = dataByMime.begin(); it != dataByMime.end(); ++it) d->setData(it.key(), it.value());
    QGuiApplication::clipboard()->setMimeData(d);
}

void QtUiServices::clearClipboard() { QGuiApplication::clipboard()->clear(); }

bool QtUiServices::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtUiServices::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool QtUiServices::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

QDateTime QtUiServices::now() { return QDateTime::currentDateTime(); }

bool QtUiServices::setUpPrinter(QPrinter& printer) {
    if (sessionEnding()) return false;
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}
QString QtUiServices::tempDir() { return QDir::tempPath(); }
QStringList QtUiServices::fontFamilies() { return QFontDatabase::families(); }
