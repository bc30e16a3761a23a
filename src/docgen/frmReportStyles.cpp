/*
 * Fills a dialog with the template languages and the style folders of the chosen one, and changes
 * those folders on disk. Form_Load sets the texts, then the languages; a change of language and
 * every successful copy, rename or deletion end in FillStyles, which reads the disk again. No path
 * is kept between calls: languageFolder and selectedStyle work out folder and name from the two
 * lists each time. The click handlers ask the user first; the public operations then check for
 * themselves and throw a Failure when the work cannot be done.
 */
#include "docgen/frmReportStyles.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "core/GeneralDialogs.h"
#include "core/TextLoader.h"
#include "docgen/DocGenerator.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DropDownPlacement.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("frmReportStyles");

// Copies a style folder: its files and subfolders, no links.
void copyFolder(const QString& from, const QString& to) {
    // mkdir also fails when the folder exists, so a copy does not merge into one already there.
    if (!QDir().mkdir(to))
        throw Failure(FailureNo::PermissionDenied, QStringLiteral("The folder '%1' cannot be made").arg(to));
    const QDir source(from);
    // Leaving links out also keeps the recursion from circling through a link to a parent folder.
    for (const QFileInfo& e :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir())
            copyFolder(e.absoluteFilePath(), target);
        else if (!QFile::copy(e.absoluteFilePath(), target))
            throw Failure(FailureNo::PermissionDenied, QStringLiteral("The file '%1' cannot be copied").arg(target));
    }
}

}  // namespace

frmReportStyles::frmReportStyles() : DialogForm(QStringLiteral("frmReportStyles")) {
    QWidget* host = body();
    cmbLanguages = DialogKit::make<QComboBox>(host, "cmbLanguages");
    platform::placeListUnderBox(*cmbLanguages);
    lstStyles = DialogKit::make<QListWidget>(host, "lstStyles");
    // Sorted, so that item 0, which FillStyles selects, is the first name in order.
    lstStyles->setSortingEnabled(true);
    lstStyles->setSelectionMode(QAbstractItemView::SingleSelection);
    const auto button = [&](const char* name, const char* text) {
        auto* b = new SSCommand(host, QLatin1String(text));
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdCopy = button("cmdCopy", "&Copy...");
    cmdRename = button("cmdRename", "&Rename...");
    cmdDelete = button("cmdDelete", "&Delete");
    cmdClose = button("cmdClose", "C&lose");
    cmdClose->setCancel(true);
    auto* buttons = new QVBoxLayout;
    for (SSCommand* b : {cmdCopy, cmdRename, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* grid = new QGridLayout(host);
    grid->addWidget(cmbLanguages, 0, 0);
    grid->addWidget(lstStyles, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    resize(tw(6000), tw(4200));
    setWindowTitle(QStringLiteral(" Report Styles"));
    MsgNewName = QStringLiteral("Name of the style:");
    MsgDeleteStyle = QStringLiteral("Delete the style '%1'?");
    MsgBadName = QStringLiteral("A style name cannot be empty nor hold '/', '\\' or be '.' or '..'.");
    MsgExists = QStringLiteral("There is a style with that name already.");

    connect(cmbLanguages, &QComboBox::currentIndexChanged, this,
            [this] { handle(QStringLiteral("cmbLanguages_Click"), [&] { FillStyles(); }); });
    connect(cmdCopy, &SSCommand::Click, this, &frmReportStyles::cmdCopy_Click);
    connect(cmdRename, &SSCommand::Click, this, &frmReportStyles::cmdRename_Click);
    connect(cmdDelete, &SSCommand::Click, this, &frmReportStyles::cmdDelete_Click);
    connect(cmdClose, &SSCommand::Click, this, [this] { closeDialog(false, QStringLiteral("cmdClose_Click")); });
}

// The name is joined to the language folder as it stands, so "../x" would land one level up;
// refusing separators and the dot names prevents that. Characters below 0x20 are refused too: a
// tab (0x09) fails, a space (0x20) passes.
bool frmReportStyles::IsValidStyleName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

void frmReportStyles::Form_Load() {
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeLanguage(); }, log);
    step([&] { FillLanguages(); }, log);
}

void frmReportStyles::ChangeLanguage() {
    traced("frmReportStyles.ChangeLanguage", [&] {
        TextLoader texts;
        // Without a text source the constructor's English texts stay in use.
        if (!texts.isOpen()) return;
        const auto get = [&](const char* key) { return texts.get(Section, QLatin1String(key)); };
        // The leading space belongs to the window title only; askName and cmdDelete_Click trim it
        // off for their dialogs.
        quietStep([&] { setWindowTitle(QLatin1Char(' ') + get("Caption")); });
        quietStep([&] { cmdCopy->setCaption(get("cmdCopy")); });
        quietStep([&] { cmdRename->setCaption(get("cmdRename")); });
        quietStep([&] { cmdDelete->setCaption(get("cmdDelete")); });
        quietStep([&] { cmdClose->setCaption(get("cmdClose")); });
        MsgNewName = get("MsgNewName");
        MsgDeleteStyle = get("MsgDeleteStyle");
        MsgBadName = get("MsgBadName");
        MsgExists = get("MsgExists");
    });
}

void frmReportStyles::FillLanguages() {
    traced("frmReportStyles.FillLanguages", [&] {
        // Clearing, adding and setting the index can each change the current index, and each
        // change would run FillStyles. With the signals blocked, the styles are filled once, by
        // the call after this block.
        const QSignalBlocker quiet(cmbLanguages);
        cmbLanguages->clear();
        cmbLanguages->addItems(docgen::subfolders(docgen::templatesFolder(cCustomize().GetDocumentationFolder())));
        cmbLanguages->setCurrentIndex(cmbLanguages->count() > 0 ? 0 : -1);
    });
    FillStyles();
}

// Gives the chosen language's folder, or an empty string when none is chosen or its folder has
// gone from the disk since the list was filled. Callers must test for empty before joining a name
// to it.
QString frmReportStyles::languageFolder() const {
    const QString language = cmbLanguages->currentText();
    const QString templates = docgen::templatesFolder(cCustomize().GetDocumentationFolder());
    if (language.isEmpty() || !docgen::subfolders(templates).contains(language)) return {};
    return QDir(templates).filePath(language);
}

QString frmReportStyles::selectedStyle() const {
    const auto items = lstStyles->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Rebuilds the list from the disk, so an earlier selection is lost and the first style becomes the
// selected one. Callers that need the old name must take it before calling.
void frmReportStyles::FillStyles() {
    traced("frmReportStyles.FillStyles", [&] {
        lstStyles->clear();
        const QString folder = languageFolder();
        if (folder.isEmpty()) return;
        lstStyles->addItems(docgen::subfolders(folder));
        if (lstStyles->count() > 0) lstStyles->item(0)->setSelected(true);
        const bool any = lstStyles->count() > 0;
        cmdCopy->setEnabled(any);
        cmdRename->setEnabled(any);
        cmdDelete->setEnabled(any);
    });
}

// Copies the selected style to newName in the same language folder. Without a language or a
// selection it does nothing; a bad or taken name throws before the disk is touched.
void frmReportStyles::CopyStyle(const QString& newName) {
    traced("frmReportStyles.CopyStyle", [&] {
        const QString folder = languageFolder();
        const QString style = selectedStyle();
        if (folder.isEmpty() || style.isEmpty()) return;
        if (!IsValidStyleName(newName)) throw Failure(FailureNo::BadFileName, MsgBadName);
        const QString target = QDir(folder).filePath(newName);
        // This test must stay ahead of the try block: the cleanup there deletes the target with
        // all it holds, which would otherwise be the existing style.
        if (QFileInfo::exists(target)) throw Failure(FailureNo::FileAlreadyExists, MsgExists);
        // Nothing half-copied stays behind.
        try {
            copyFolder(QDir(folder).filePath(style), target);
        } catch (...) {
            QDir(target).removeRecursively();
            throw;
        }
        FillStyles();
    });
}

void frmReportStyles::RenameStyle(const QString& newName) {
    traced("frmReportStyles.RenameStyle", [&] {
        const QString folder = languageFolder();
        const QString style = selectedStyle();
        // An unchanged name has to leave here, since the test for an existing folder below would
        // find the style itself and report it as taken.
        if (folder.isEmpty() || style.isEmpty() || newName == style) return;
        if (!IsValidStyleName(newName)) throw Failure(FailureNo::BadFileName, MsgBadName);
        const QDir dir(folder);
        if (QFileInfo::exists(dir.filePath(newName))) throw Failure(FailureNo::FileAlreadyExists, MsgExists);
        if (!QDir().rename(dir.filePath(style), dir.filePath(newName)))
            throw Failure(FailureNo::PermissionDenied,
                          QStringLiteral("The style '%1' cannot be renamed to '%2'").arg(style, newName));
        FillStyles();
    });
}

// Removes the selected style's folder with all its contents, without asking; the question is put
// by cmdDelete_Click, so other callers must confirm for themselves.
void frmReportStyles::DeleteStyle() {
    traced("frmReportStyles.DeleteStyle", [&] {
        const QString folder = languageFolder();
        const QString style = selectedStyle();
        if (folder.isEmpty() || style.isEmpty()) return;
        // Only a real folder right inside the template language, never what a link leads to.
        const QFileInfo target(QDir(folder).filePath(style));
        // isDir follows links and is true for a link to a folder, so isSymLink has to be asked as
        // well. A style that has vanished meanwhile also ends here, without a failure.
        if (target.isSymLink() || !target.isDir()) return;
        if (!QDir(target.absoluteFilePath()).removeRecursively())
            throw Failure(FailureNo::PermissionDenied, QStringLiteral("The style '%1' cannot be deleted").arg(style));
        FillStyles();
    });
}

// Returns the typed name, or an empty string on cancel. The callers take empty as cancel, so
// confirming an empty field also ends quietly, without MsgBadName.
QString frmReportStyles::askName(const QString& preset) {
    QString text = preset;
    QString title = windowTitle().trimmed();
    if (!General::InputDialog(MsgNewName, text, title, QString())) return {};
    return text;
}

void frmReportStyles::cmdCopy_Click() {
    handle(QStringLiteral("cmdCopy_Click"), [&] {
        if (selectedStyle().isEmpty()) return;
        // The preset differs from the selected name, so that accepting it does not name the source
        // itself: "Plain" proposes "Plain 2". If that is taken too, CopyStyle refuses it.
        const QString name = askName(selectedStyle() + QStringLiteral(" 2"));
        if (!name.isEmpty()) CopyStyle(name);
    });
}

void frmReportStyles::cmdRename_Click() {
    handle(QStringLiteral("cmdRename_Click"), [&] {
        if (selectedStyle().isEmpty()) return;
        const QString name = askName(selectedStyle());
        if (!name.isEmpty()) RenameStyle(name);
    });
}

void frmReportStyles::cmdDelete_Click() {
    handle(QStringLiteral("cmdDelete_Click"), [&] {
        const QString style = selectedStyle();
        if (style.isEmpty()) return;
        // The name is put in for %1, so the user sees which style goes: "Plain" gives "Delete the
        // style 'Plain'?" in the default text. Only Yes leads to DeleteStyle.
        const MsgResult answer = ui().message({QString(MsgDeleteStyle).replace(QLatin1String("%1"), style),
                                               windowTitle().trimmed(), MsgIcon::Question, MsgButtons::YesNo, 1});
        if (answer == MsgResult::Yes) DeleteStyle();
    });
}
