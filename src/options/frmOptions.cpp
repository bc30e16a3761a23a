/*
 * Builds the tabbed options dialog, fills it from the stored settings and writes the edits back.
 * Form_Load applies the look and the texts, then fills one page after another; the texts must come
 * before the dispatcher tree, whose node labels contain them. While the dialog is open, the
 * widgets hold the pending edits, and the chosen skin and language sit in members beside the
 * current ones. OK checks the working hours first and then stores page by page, while Cancel
 * stores no page. The two Apply buttons store their choice at once, so a later Cancel does not
 * take it back.
 */
#include "options/frmOptions.h"

#include "server/Synchronizer.h"
#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "editors/events/cLauncherDispatchers.h"
#include "platform/Notifier.h"
#include "platform/PasswordEncoder.h"
#include "platform/cCustomize.h"
#include "server/ConnectionSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QStyle>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Section under which ChangeLanguage looks up the texts of this dialog.
const QString Section = QStringLiteral("frmOptions");
// Key codes as the controls report them in keyPress and keyDown.
constexpr int KeyEnter = 13;
constexpr int KeyDelete = 46;

// The path nodes of the Paths page, in the order OK stores them: key, group key, group text,
// group picture, getter and setter.
struct PathEntry {
    // Key of the tree node that holds the path. FillPaths creates the node under it and
    // cmdOk_Click finds the node by it again.
    const char* key;
    // Getter and setter are member pointers, so filling and storing can loop over the table
    // instead of naming each folder.
    QString (cCustomize::*get)() const;
    void (cCustomize::*set)(const QString&);
};
// A new folder needs an entry here and a group in FolderGroups whose pathKey matches. With the
// entry alone no node is created, and cmdOk_Click would look for a key that is not in the tree.
const PathEntry Folders[] = {
    {"PATHLANGUAGES", &cCustomize::GetLanguagesFolder, &cCustomize::SetLanguagesFolder},
    {"PATHPATTERNS", &cCustomize::GetPatternsFolder, &cCustomize::SetPatternsFolder},
    {"PATHDOCUMENTATION", &cCustomize::GetDocumentationFolder, &cCustomize::SetDocumentationFolder},
    {"PATHSKINS", &cCustomize::GetSkinsFolder, &cCustomize::SetSkinsFolder},
    {"PATHTEMPLATES", &cCustomize::GetTemplatesFolder, &cCustomize::SetTemplatesFolder},
    {"PATHIMAGES", &cCustomize::GetImagesFolder, &cCustomize::SetImagesFolder},
    {"PATHIMAGESVERTICALS", &cCustomize::GetVerticalImagesFolder, &cCustomize::SetVerticalImagesFolder},
};
// The folder groups in the order the tree shows them: group key, text, picture, path node.
struct FolderGroup {
    // Key of the top-level node. It has to differ from the path key below it, hence PATTERNS for
    // the group and PATHPATTERNS for its path.
    const char* key;
    const char* text;
    // Picture key in imgIconos, spelled as it is there: the skins group uses "Skin", not "SKINS".
    const char* picture;
    // Must equal the key of one Folders entry; FillPaths joins the two tables on it.
    const char* pathKey;
};
const FolderGroup FolderGroups[] = {
    {"PATTERNS", "Patterns", "PATTERNS", "PATHPATTERNS"},
    {"LANGUAGES", "Application Languages", "LANGUAGES", "PATHLANGUAGES"},
    {"DOCUMENTATION", "Documentation", "DOCUMENTATION", "PATHDOCUMENTATION"},
    {"SKINS", "Skins", "Skin", "PATHSKINS"},
    {"TEMPLATES", "Templates", "TEMPLATES", "PATHTEMPLATES"},
    {"IMAGES", "Images", "IMAGES", "PATHIMAGES"},
    {"IMAGESVERTICALS", "Verticals", "IMAGES", "PATHIMAGESVERTICALS"},
};
// The position is the program index passed to GetOfficeProgramPath and SetOfficeProgramPath, so
// reordering would attach paths to the wrong programs. The names serve as node keys and picture
// keys too.
const char* const OfficeKeys[] = {"WORD", "EXCEL", "OUTLOOK", "ACCESS", "POWERPOINT", "FRONTPAGE"};

// Tabs: key and design caption.
const std::pair<const char*, const char*> Tabs[] = {
    {"Paths", "Paths"},
    {"Languages", "Application Languages"},
    {"Skins", "Skins"},
    {"RecentUsed", "Recent Used Files"},
    {"Servers", "Synchronization Servers"},
    {"Dispatchers", "Dispatchers Installed"},
    {"Connection", "Connection"},
    {"General", "Others"},
};

// Reads a time with a two-digit hour first and then with a one-digit hour, so "09:05" and " 9:05 "
// give the same time. Blank or unreadable text gives an invalid QTime, which the callers must test
// for.
QTime timeOf(const QString& text) {
    QTime t = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm"));
    if (!t.isValid()) t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
    return t;
}

// A time box's value as "Hh:Nn"; a text that is no time fails.
QString hhnn(const QString& time) {
    // Used where a value is checked or stored, so a bad text stops that step instead of being
    // written. "9:05" comes out as "09:05".
    const QTime t = timeOf(time);
    if (!t.isValid()) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return t.toString(QStringLiteral("hh:mm"));
}

// The stored time shown in the box; a stored text that is no time shows blank.
QString shownTime(const QString& stored) {
    // Unlike hhnn this does not throw on a bad text, so one unreadable stored time does not keep
    // the rest of the page from being filled.
    const QTime t = timeOf(stored);
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// Answers the grid's question before an edit with 1, which turns the edit down. The grid is also
// the context object of the connection, so the handler goes away together with it.
void readOnly(platform::DataTable& grid) {
    QObject::connect(&grid, &platform::DataTable::beforeBeginEdit, &grid, [](int, int, int* answer) { *answer = 1; });
}
}  // namespace

// Creates the widgets, fills the picture lists, lays out the pages and connects the events; the
// stored values are loaded later by Form_Load. Most widgets start without a parent and get one
// when they are added to the layout of a tab page.
frmOptions::frmOptions()
    : DialogForm(QStringLiteral("frmOptions")),
      ssOptions(new platform::TabControl(body())),
      treePaths(new platform::TreeView),
      dtLanguages(new platform::DataTable),
      cmdSelectLanguage(new SSCommand(nullptr, QStringLiteral("Select Language"))),
      cmdApplyLanguage(new SSCommand(nullptr, QStringLiteral("Apply"))),
      dtSkins(new platform::DataTable),
      cmdSelectSkin(new SSCommand(nullptr, QStringLiteral("Select Skin"))),
      cmdApply(new SSCommand(nullptr, QStringLiteral("Apply"))),
      lstvMRU(new platform::ListView),
      cmdDeleteMRU(new SSCommand(nullptr, QStringLiteral("Delete"))),
      dtServers(new platform::DataTable),
      cmdDeleteServer(new SSCommand(nullptr, QStringLiteral("Delete"))),
      treeDispatchers(new platform::TreeView),
      lblTimeOut(new SSPanel(nullptr, QStringLiteral("Time Out"))),
      pvTimeOut(new platform::NumericBox),
      lblTimeOut2(new QLabel(QStringLiteral("(Seconds, 0: Default Server Value)"))),
      chkUseSSL(new SSCheck(nullptr, QStringLiteral("Use SSL"))),
      chkUseProxy(new SSCheck(nullptr, QStringLiteral("Use Proxy"))),
      fraProxy(new SSFrame(nullptr, QStringLiteral("Proxy Settings"))),
      lblProxyServer(new QLabel(QStringLiteral("Server"))),
      txtProxyServer(new QLineEdit),
      lblProxyPort(new QLabel(QStringLiteral("Port"))),
      txtProxyPort(new QLineEdit),
      lblProxyUser(new QLabel(QStringLiteral("User"))),
      txtProxyUser(new QLineEdit),
      lblProxyPassword(new QLabel(QStringLiteral("Password"))),
      txtProxyPassword(new QLineEdit),
      lblDocDefaultLang(new SSPanel(nullptr, QStringLiteral("Documentation Initial Default Language"))),
      txtDocLang(new QLineEdit),
      lblDueStartWorkTime(new SSPanel(nullptr, QStringLiteral("Default Due Start Work Time"))),
      pvTimeStart(new platform::TimeBox),
      lblDueEndWorkTime(new SSPanel(nullptr, QStringLiteral("Default Due End Work Time"))),
      pvTimeEnd(new platform::TimeBox),
      lblCantidadUndo(new QLabel(QStringLiteral("Cantidad    Permitida de undo (Entre 1 y 100) "))),
      PVNumCantidad(new platform::NumericBox),
      cmdOk(new SSCommand(body(), QStringLiteral("&Ok"))),
      cmdCancel(new SSCommand(body(), QStringLiteral("&Cancel"))) {
    setWindowTitle(QStringLiteral("Options"));
    // The object names are more than labels: ChangeLanguage builds the text keys of the grid
    // headings from them, so renaming a grid here also changes the key it is looked up by.
    const auto name = [](QObject* o, const char* n) { o->setObjectName(QLatin1String(n)); };
    name(ssOptions, "ssOptions");
    name(treePaths, "treePaths");
    name(dtLanguages, "dtLanguages");
    name(cmdSelectLanguage, "cmdSelectLanguage");
    name(cmdApplyLanguage, "cmdApplyLanguage");
    name(dtSkins, "dtSkins");
    name(cmdSelectSkin, "cmdSelectSkin");
    name(cmdApply, "cmdApply");
    name(lstvMRU, "lstvMRU");
    name(cmdDeleteMRU, "cmdDeleteMRU");
    name(dtServers, "dtServers");
    name(cmdDeleteServer, "cmdDeleteServer");
    name(treeDispatchers, "treeDispatchers");
    name(lblTimeOut, "lblTimeOut");
    name(pvTimeOut, "pvTimeOut");
    name(lblTimeOut2, "lblTimeOut2");
    name(chkUseSSL, "chkUseSSL");
    name(chkUseProxy, "chkUseProxy");
    name(fraProxy, "fraProxy");
    name(lblProxyServer, "lblProxyServer");
    name(txtProxyServer, "txtProxyServer");
    name(lblProxyPort, "lblProxyPort");
    name(txtProxyPort, "txtProxyPort");
    name(lblProxyUser, "lblProxyUser");
    name(txtProxyUser, "txtProxyUser");
    name(lblProxyPassword, "lblProxyPassword");
    name(txtProxyPassword, "txtProxyPassword");
    name(lblDocDefaultLang, "lblDocDefaultLang");
    name(txtDocLang, "txtDocLang");
    name(lblDueStartWorkTime, "lblDueStartWorkTime");
    name(pvTimeStart, "pvTimeStart");
    name(lblDueEndWorkTime, "lblDueEndWorkTime");
    name(pvTimeEnd, "pvTimeEnd");
    name(lblCantidadUndo, "lblCantidadUndo");
    name(PVNumCantidad, "PVNumCantidad");
    name(cmdOk, "cmdOk");
    name(cmdCancel, "cmdCancel");

    // Pictures.
    QStyle* s = style();
    const auto px = [s](QStyle::StandardPixmap p) { return s->standardIcon(p).pixmap(16, 16); };
    // The keys are what the Fill methods pass as the picture of a tree node. A key missing here
    // shows no picture.
    const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
        {"OFFICE", QStyle::SP_DesktopIcon},
        {"WORD", QStyle::SP_FileIcon},
        {"EXCEL", QStyle::SP_FileIcon},
        {"OUTLOOK", QStyle::SP_FileIcon},
        {"ACCESS", QStyle::SP_FileIcon},
        {"POWERPOINT", QStyle::SP_FileIcon},
        {"FRONTPAGE", QStyle::SP_FileIcon},
        {"PATTERNS", QStyle::SP_DirIcon},
        {"LANGUAGES", QStyle::SP_DirIcon},
        {"DOCUMENTATION", QStyle::SP_DirIcon},
        {"Skin", QStyle::SP_DirIcon},
        {"TEMPLATES", QStyle::SP_DirIcon},
        {"IMAGES", QStyle::SP_DirIcon},
        {"PATH", QStyle::SP_DirOpenIcon},
        {"Dispatcher", QStyle::SP_ComputerIcon},
        {"Type", QStyle::SP_FileDialogInfoView},
        {"Interface", QStyle::SP_FileDialogDetailedView},
    };
    // Positions count from 1 because the counter is raised before use: OFFICE gets 1, WORD gets 2.
    // The count starts again for the second list.
    int position = 0;
    for (const auto& [key, pixmap] : icons) imgIconos.add(++position, QLatin1String(key), px(pixmap));
    position = 0;
    imgTable.add(++position, QStringLiteral("Skin"), px(QStyle::SP_DesktopIcon));
    imgTable.add(++position, QStringLiteral("URL"), px(QStyle::SP_DriveNetIcon));
    imgTable.add(++position, QStringLiteral("Language"), px(QStyle::SP_MessageBoxInformation));
    imgTable.add(++position, QStringLiteral("File"), px(QStyle::SP_FileIcon));
    setCaptionIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    // An unknown key yields an empty icon, so the list is not asked for a picture it does not
    // have.
    const auto fromIconos = [this](const QString& key) {
        return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon();
    };
    const auto fromTable = [this](const QString& key) { return imgTable.exists(key) ? imgTable.icon(key) : QIcon(); };
    // Both trees draw from imgIconos, while the grids and the recent files list draw from
    // imgTable.
    for (platform::TreeView* tree : {treePaths, treeDispatchers}) {
        tree->setHeaderHidden(true);
        tree->setPictureLookup(fromIconos);
    }
    // These grids are pick lists with a single column. Their rows change only through code, so
    // editing in place is turned off.
    for (platform::DataTable* grid : {dtLanguages, dtSkins, dtServers}) {
        grid->setColumnCount(1);
        grid->setPictureLookup(fromTable);
        readOnly(*grid);
    }
    dtLanguages->setHeading(0, QStringLiteral("Language"));
    dtSkins->setHeading(0, QStringLiteral("Skin"));
    dtServers->setHeading(0, QStringLiteral("Server"));
    lstvMRU->setView(platform::ListView::Report);
    lstvMRU->addColumn(QStringLiteral("Recent Used Files"), tw(7000));
    lstvMRU->setIconLookup(fromTable);
    lstvMRU->setSmallIconLookup(fromTable);
    // Zero is a real choice here: the label beside the box explains it as the server's own
    // default.
    pvTimeOut->setMin(0);
    pvTimeOut->setMax(3600);
    PVNumCantidad->setMin(1);
    PVNumCantidad->setMax(25);
    PVNumCantidad->setStep(1);
    PVNumCantidad->setValue(1);
    txtProxyPassword->setEchoMode(QLineEdit::Password);

    // Pages.
    for (const auto& [key, caption] : Tabs) ssOptions->add(QLatin1String(key), QLatin1String(caption));
    const auto page = [this](const char* key) { return ssOptions->tab(QLatin1String(key)).page(); };
    // Lays out a list that takes the spare width, with its buttons in a column at the right. The
    // stretch below the buttons keeps them at the top when the dialog grows.
    const auto listPage = [](QWidget* p, QWidget* list, std::initializer_list<QWidget*> buttons) {
        auto* l = new QHBoxLayout(p);
        l->addWidget(list, 1);
        auto* column = new QVBoxLayout;
        for (QWidget* b : buttons) {
            b->setFixedSize(tw(1500), tw(375));
            column->addWidget(b);
        }
        column->addStretch(1);
        l->addLayout(column);
    };
    (new QVBoxLayout(page("Paths")))->addWidget(treePaths);
    listPage(page("Languages"), dtLanguages, {cmdSelectLanguage, cmdApplyLanguage});
    listPage(page("Skins"), dtSkins, {cmdSelectSkin, cmdApply});
    listPage(page("RecentUsed"), lstvMRU, {cmdDeleteMRU});
    listPage(page("Servers"), dtServers, {cmdDeleteServer});
    (new QVBoxLayout(page("Dispatchers")))->addWidget(treeDispatchers);
    {
        auto* grid = new QGridLayout(fraProxy);
        const std::pair<QLabel*, QLineEdit*> rows[] = {{lblProxyServer, txtProxyServer},
                                                       {lblProxyPort, txtProxyPort},
                                                       {lblProxyUser, txtProxyUser},
                                                       {lblProxyPassword, txtProxyPassword}};
        int r = 0;
        for (const auto& [label, box] : rows) {
            grid->addWidget(label, r, 0);
            // The row number advances only after the box is placed, so a label and its box share a
            // row.
            grid->addWidget(box, r++, 1);
        }
        auto* l = new QVBoxLayout(page("Connection"));
        l->addWidget(lblTimeOut);
        auto* timeOut = new QHBoxLayout;
        pvTimeOut->setFixedWidth(tw(900));
        timeOut->addWidget(pvTimeOut);
        timeOut->addWidget(lblTimeOut2, 1);
        l->addLayout(timeOut);
        l->addWidget(chkUseSSL);
        l->addWidget(chkUseProxy);
        l->addWidget(fraProxy);
        l->addStretch(1);
    }
    {
        auto* l = new QVBoxLayout(page("General"));
        l->addWidget(lblDocDefaultLang);
        l->addWidget(txtDocLang);
        l->addWidget(lblDueStartWorkTime);
        l->addWidget(pvTimeStart);
        l->addWidget(lblDueEndWorkTime);
        l->addWidget(pvTimeEnd);
        auto* undo = new QHBoxLayout;
        undo->addWidget(lblCantidadUndo, 1);
        PVNumCantidad->setFixedWidth(tw(900));
        undo->addWidget(PVNumCantidad);
        l->addLayout(undo);
        l->addStretch(1);
    }

    cmdCancel->setCancel(true);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(75), tw(45), tw(75), tw(45));
    layout->addWidget(ssOptions, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}, {.buttonTw = {1275, 375}, .spacingTw = -1}));
    resize(tw(7770), tw(4965));

    // Events.
    connect(treePaths, &platform::TreeControl::dblClick, this, [this] { EditLabelPaths(); });
    // Enter does the same as a double click. The key is zeroed in place before the edit starts, so
    // whoever reads it after this handler no longer sees an Enter.
    connect(treePaths, &platform::TreeControl::keyPress, this, [this](int* key) {
        if (*key != KeyEnter) return;
        *key = 0;
        EditLabelPaths();
    });
    connect(cmdSelectLanguage, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdSelectLanguage_Click"), [&] { SelLanguage(); }); });
    connect(cmdSelectSkin, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdSelectSkin_Click"), [&] { SelSkin(); }); });
    // Gives a grid two ways to mark its selected row, Enter and double click, besides the button.
    // The method pointer is captured by value, because the handlers outlive this helper call.
    const auto enterMarks = [this](platform::DataTable* grid, void (frmOptions::*mark)()) {
        connect(grid, &platform::DataTable::keyPress, this, [this, mark](int* key) {
            if (*key != KeyEnter) return;
            *key = 0;
            handle(QStringLiteral("KeyPress"), [&] { (this->*mark)(); });
        });
        connect(grid, &platform::DataTable::lfDblClick, this, [this, mark](int, int row, int, int, int) {
            // A negative row means the double click did not hit a data row, so the mark stays
            // where it is.
            if (row >= 0) handle(QStringLiteral("DblClick"), [&] { (this->*mark)(); });
        });
    };
    enterMarks(dtLanguages, &frmOptions::SelLanguage);
    enterMarks(dtSkins, &frmOptions::SelSkin);
    connect(cmdApplyLanguage, &SSCommand::Click, this, [this] { cmdApplyLanguage_Click(); });
    connect(cmdApply, &SSCommand::Click, this, [this] { cmdApply_Click(); });
    connect(cmdDeleteMRU, &SSCommand::Click, this, [this] { DeleteMRU(); });
    // The Delete key takes the same path as the button, including the question to the user.
    connect(lstvMRU, &platform::ListView::keyDown, this, [this](int* key, int) {
        if (*key == KeyDelete) DeleteMRU();
    });
    connect(cmdDeleteServer, &SSCommand::Click, this, [this] { DeleteServer(); });
    connect(dtServers, &platform::DataTable::keyDown, this, [this](int* key, int) {
        if (*key == KeyDelete) DeleteServer();
    });
    // The proxy boxes can be edited only while the proxy is switched on. Their texts are left
    // alone here, so switching off and on again before OK loses nothing.
    connect(chkUseProxy, &SSCheck::Click, this, [this](int value) { fraProxy->setEnabled(value != 0); });
    // A box left empty gets the value it showed when the dialog opened.
    connect(txtDocLang, &QLineEdit::editingFinished, this, [this] {
        if (txtDocLang->text().trimmed().isEmpty()) txtDocLang->setText(mDocLanguage);
    });
    // Only a blank box is refilled. A text that is no time is left to Validate, which stops OK on
    // it.
    connect(pvTimeStart, &platform::TimeBox::validate, this, [this](bool*) {
        if (pvTimeStart->text().trimmed().isEmpty()) quietStep([&] { pvTimeStart->setText(mWorkStartTime); });
    });
    connect(pvTimeEnd, &platform::TimeBox::validate, this, [this](bool*) {
        if (pvTimeEnd->text().trimmed().isEmpty()) quietStep([&] { pvTimeEnd->setText(mWorkEndTime); });
    });
    connect(cmdOk, &SSCommand::Click, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
}

// ---------------------------------------------------------------- frame, texts and colours

ColorScheme frmOptions::colorScheme() {
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor, {cmdOk,
                                               cmdCancel,
                                               cmdApply,
                                               cmdSelectSkin,
                                               cmdSelectLanguage,
                                               cmdDeleteServer,
                                               cmdDeleteMRU,
                                               cmdApplyLanguage,
                                               lblDocDefaultLang,
                                               lblDueEndWorkTime,
                                               lblDueStartWorkTime,
                                               lblProxyPassword,
                                               lblProxyServer,
                                               lblProxyPort,
                                               lblProxyUser,
                                               lblTimeOut,
                                               lblTimeOut2,
                                               fraProxy,
                                               chkUseProxy,
                                               chkUseSSL,
                                               ssOptions,
                                               lblCantidadUndo})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor,
                   {ssOptions,        cmdApply,         cmdSelectSkin,     cmdSelectLanguage, cmdDeleteServer,
                    cmdDeleteMRU,     cmdApplyLanguage, lblDocDefaultLang, lblDueEndWorkTime, lblDueStartWorkTime,
                    lblProxyPassword, lblProxyServer,   lblProxyPort,      lblProxyUser,      lblTimeOut,
                    lblTimeOut2,      fraProxy,         chkUseProxy,       chkUseSSL,         lblCantidadUndo})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    return scheme;
}

// Replaces the design texts with those of the language file. If the texts cannot be opened, the
// dialog keeps what it shows. The captions set one by one run in quiet steps of their own, so that
// a missing one does not hold up the others.
void frmOptions::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmOptions.ChangeLanguage"));
    if (!texts) return;
    const auto text = [&](const QString& key) { return texts->get(Section, key); };
    // The title gets a leading space, and the message boxes of this dialog carry it too because
    // they reuse windowTitle().
    quietStep([&] { setWindowTitle(QLatin1Char(' ') + text(QStringLiteral("Caption"))); });
    DialogKit::applyTexts(*texts, Section,
                          {{cmdOk},
                           {cmdCancel},
                           {cmdSelectSkin},
                           {cmdApply},
                           {cmdApplyLanguage},
                           {cmdSelectLanguage},
                           {cmdDeleteServer},
                           {cmdDeleteMRU},
                           {lblDocDefaultLang},
                           {lblDueStartWorkTime},
                           {lblDueEndWorkTime},
                           {lblTimeOut}});
    // Texts with no widget of their own: the prefixes for the dispatcher nodes and the questions
    // and notices shown later. They must be loaded before FillDispatchers runs.
    const std::pair<const char*, QString*> members[] = {
        {"DispatcherType", &mDispatcherType}, {"DispatcherInterface", &mDispatcherInterface},
        {"DispatcherPath", &mDispatcherPath}, {"MsgDeleteServer", &mMsgDeleteServer},
        {"MsgDeleteMRU", &mMsgDeleteMRU},     {"MsgWorkDays", &mMsgWorkDays},
    };
    // If the lookup throws, the assignment does not happen and the member keeps its former text.
    for (const auto& [key, member] : members) quietStep([&] { *member = text(QLatin1String(key)); });
    DialogKit::applyTexts(*texts, Section,
                          {{lblTimeOut2},
                           {chkUseSSL},
                           {chkUseProxy},
                           {fraProxy},
                           {lblProxyServer},
                           {lblProxyPort},
                           {lblProxyUser},
                           {lblProxyPassword},
                           {lblCantidadUndo}});
    for (platform::DataTable* grid : {dtLanguages, dtSkins, dtServers})
        quietStep([&] { grid->setHeading(0, text(grid->objectName() + QStringLiteral("Heading0"))); });
    // Columns of the list view count from 1, whereas those of the grids count from 0.
    quietStep([&] { lstvMRU->setColumnText(1, text(QStringLiteral("lstvMRUColumn1"))); });
    for (const auto& [key, design] : Tabs) {
        Q_UNUSED(design);
        quietStep([&] {
            // The text key is built from the tab key, for example "ssOptionsTabPaths". The design
            // caption from the table is not needed here.
            ssOptions->tab(QLatin1String(key)).setCaption(text(QStringLiteral("ssOptionsTab") + QLatin1String(key)));
        });
    }
}

// Runs each part as a step with its own failure report, so a page that cannot be filled does not
// leave the following ones empty.
void frmOptions::Form_Load() {
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    // Must stay ahead of FillDispatchers, which copies the translated prefixes into its node
    // texts.
    step([&] { ChangeLanguage(); }, log);
    step([&] { FillPaths(); }, log);
    step([&] { FillLanguages(); }, log);
    step([&] { FillSkins(); }, log);
    step([&] { FillMRU(); }, log);
    step([&] { FillServers(); }, log);
    step([&] { FillDispatchers(); }, log);
    step([&] { FillConnection(); }, log);
    step([&] { FillOthers(); }, log);
}

// ---------------------------------------------------------------- Paths

void frmOptions::FillPaths() {
    traced("frmOptions.FillPaths", [&] {
        cCustomize settings;
        const platform::TreeNode office =
            treePaths->addNode(treePaths->root(), QStringLiteral("OFFICE"), QStringLiteral("Office Applications"),
                               QStringLiteral("OFFICE"));
        // The loop index picks both the stored program path and the key, which ties this loop to
        // the order of OfficeKeys.
        for (int i = 0; i < 6; ++i)
            treePaths->addNode(office, QLatin1String(OfficeKeys[i]), settings.GetOfficeProgramPath(i),
                               QLatin1String(OfficeKeys[i]));
        for (const FolderGroup& g : FolderGroups) {
            const platform::TreeNode group = treePaths->addNode(treePaths->root(), QLatin1String(g.key),
                                                                QLatin1String(g.text), QLatin1String(g.picture));
            // Finds the path entry for the group by comparing the key texts: the group SKINS names
            // PATHSKINS, whose getter supplies the text of the child node. The table is searched
            // because its order differs from the order of the groups.
            for (const PathEntry& e : Folders)
                if (qstrcmp(e.key, g.pathKey) == 0)
                    treePaths->addNode(group, QLatin1String(e.key), (settings.*e.get)(), QStringLiteral("PATH"));
        }
    });
}

// Opens the selected path for editing in the tree. Only the node text changes; the setting is
// written by OK.
void frmOptions::EditLabelPaths() {
    handle(QStringLiteral("EditLabelPaths"), [&] {
        const platform::TreeNode node = treePaths->selectedNode();
        if (!node.isValid() || node.level() == 0) return;  // the groups are not edited
        treePaths->startLabelEdit(node);
    });
}

// ---------------------------------------------------------------- Languages and skins

void frmOptions::addNameRow(platform::DataTable& grid, const QString& name, const QString& picture, bool bold) {
    const int row = grid.addRow();
    grid.setValue(row, 0, name);
    grid.setPicture(row, 0, picture, 3);
    QFont font = grid.font();
    font.setPointSize(8);
    font.setBold(bold);
    grid.setCellFont(row, 0, font);
}

// Remembers the stored language as both current and selected; OK compares the two to see whether
// anything changed. The name has to match exactly to be shown bold.
void frmOptions::FillLanguages() {
    cCustomize settings;
    mSelectedLanguage = mCurrentLanguage = settings.GetCurrentLanguage();
    const QString list = settings.GetLanguageList(QStringLiteral("|"));
    // Splitting an empty text would still give one empty piece and so a blank row.
    if (list.isEmpty()) return;
    for (const QString& piece : list.split(QLatin1Char('|')))
        addNameRow(*dtLanguages, piece, QStringLiteral("Language"), piece == mCurrentLanguage);
}

void frmOptions::FillSkins() {
    traced("frmOptions.FillSkins", [&] {
        cCustomize settings;
        // The lines below count on mCurrentSkin holding the skin in use after this call, so it has
        // to come before the copy to mSelectedSkin.
        const QString list = settings.GetSkins(mCurrentSkin, QStringLiteral("|"));
        mSelectedSkin = mCurrentSkin;
        if (!list.isEmpty()) {
            // Skin names are compared without regard to case or outer blanks, so a stored " blue"
            // still marks the row "Blue". cmdOk_Click compares them in the same way.
            const QString current = mSelectedSkin.trimmed().toUpper();
            for (const QString& piece : list.split(QLatin1Char('|')))
                addNameRow(*dtSkins, piece, QStringLiteral("Skin"), piece.trimmed().toUpper() == current);
        }
        dtSkins->viewport()->update();
    });
}

// Moves the bold mark to the selected row and puts that row's name into chosen, which is the
// caller's member. Nothing is stored here; that is left to Apply or OK.
void frmOptions::markRow(platform::DataTable& grid, QString& chosen) {
    // The search starts before the first row, so it yields the first selected one. With no
    // selection both the mark and the choice stay as they are.
    const int row = grid.nextSelectedRow(-1);
    if (row < 0) return;
    if (!chosen.trimmed().isEmpty()) {
        quietStep([&] {
            // The row marked before is found by its name, because only the name is kept. If it is
            // not in the grid, there is no mark to remove.
            const int previous = grid.search(0, chosen);
            if (previous < 0) return;
            QFont font = grid.cellFont(previous, 0);
            font.setBold(false);
            grid.setCellFont(previous, 0, font);
        });
    }
    // Comes after the old mark has been removed, since the search above needs the former name.
    // Choosing the same row twice clears its bold and sets it again, so it ends up marked.
    chosen = grid.text(row, 0);
    QFont font = grid.cellFont(row, 0);
    font.setBold(true);
    grid.setCellFont(row, 0, font);
}

void frmOptions::SelLanguage() { markRow(*dtLanguages, mSelectedLanguage); }
void frmOptions::SelSkin() { markRow(*dtSkins, mSelectedSkin); }

// Makes the chosen language take effect without closing the dialog. The steps build on each other:
// store the choice, make it current, reload the texts, tell the notifier, and rebuild the tree
// that contains translated words.
void frmOptions::cmdApplyLanguage_Click() {
    const QString handler = QStringLiteral("cmdApplyLanguage_Click");
    handle(handler, [&] { cCustomize().SetCurrentLanguage(mSelectedLanguage); });
    // With both members equal, a later OK sees no change and does not store the language again.
    handle(handler, [&] { mCurrentLanguage = mSelectedLanguage; });
    handle(handler, [&] {
        ChangeLanguage();
        update();
    });
    handle(handler, [&] {
        // The notifier is optional, so it is tested before each use.
        if (oNotifier) oNotifier->RaiseChangeLanguageNow();
    });
    handle(handler, [&] {
        treeDispatchers->clearNodes();
        // The prefixes are part of the node texts, so the nodes have to be built anew to show the
        // new language. The other pages hold no translated words in their rows.
        FillDispatchers();
    });
}

// Stores and shows the chosen skin at once, in the same order as for the language. ChangeSettings
// repaints this dialog, and the notifier passes the change on.
void frmOptions::cmdApply_Click() {
    const QString handler = QStringLiteral("cmdApply_Click");
    handle(handler, [&] { cCustomize().SetCurrentSkin(mSelectedSkin); });
    // Makes the comparison in cmdOk_Click come out as unchanged after an Apply.
    handle(handler, [&] { mCurrentSkin = mSelectedSkin; });
    handle(handler, [&] { ChangeSettings(); });
    handle(handler, [&] {
        if (oNotifier) oNotifier->RaiseChangeSkinNow();
    });
}

// ---------------------------------------------------------------- Recent files and servers

void frmOptions::FillMRU() {
    traced("frmOptions.FillMRU", [&] {
        for (const QString& file : cCustomize().GetRecentFiles()) {
            const QString text = file.trimmed();
            lstvMRU->add(0, QString(), text, QStringLiteral("File"), QStringLiteral("File"));
        }
    });
}

void frmOptions::FillServers() {
    traced("frmOptions.FillServers", [&] {
        for (const QString& server : cCustomize().GetServers()) {
            const int row = dtServers->addRow();
            // Servers are shown in lower case and stored that way by OK, so opening the dialog and
            // pressing OK can change the spelling of a stored name.
            dtServers->setValue(row, 0, server.toLower());
            dtServers->setPicture(row, 0, QStringLiteral("URL"), 3);
        }
    });
}

// Takes the selected file off the list after asking. The stored list stays as it is until OK
// rewrites it, so Cancel brings the entry back.
void frmOptions::DeleteMRU() {
    handle(QStringLiteral("DeleteMRU"), [&] {
        // Repaints on every way out, including the early returns for no selection and for a No.
        const auto refresh = qScopeGuard([&] { lstvMRU->update(); });
        const platform::ListItem selected = lstvMRU->selectedItem();
        if (!selected.isValid()) return;
        const MsgResult answer = ui().message({mMsgDeleteMRU, windowTitle(), MsgIcon::Question, MsgButtons::YesNo, 1});
        if (answer != MsgResult::Yes) return;
        lstvMRU->remove(selected.index());
        // Selects the first remaining item, so Delete can be pressed again right away. Items count
        // from 1, and an empty list has no item to select.
        if (lstvMRU->count() > 0) lstvMRU->setSelectedItem(lstvMRU->item(1));
    });
}

// Works on the server grid as DeleteMRU does on the files, and its effect likewise waits for OK.
// Rows count from 0 here.
void frmOptions::DeleteServer() {
    handle(QStringLiteral("DeleteServer"), [&] {
        const auto refresh = qScopeGuard([&] { dtServers->viewport()->update(); });
        const int row = dtServers->nextSelectedRow(-1);
        if (row < 0) return;
        const MsgResult answer =
            ui().message({mMsgDeleteServer, windowTitle(), MsgIcon::Question, MsgButtons::YesNo, 1});
        if (answer != MsgResult::Yes) return;
        dtServers->removeRow(row);
        if (dtServers->rowCount() > 0) dtServers->selectRow(0);
    });
}

// ---------------------------------------------------------------- Dispatchers and connection

void frmOptions::FillDispatchers() {
    traced("frmOptions.FillDispatchers", [&] {
        // Clearing first lets the method run again after a language change without doubling the
        // entries.
        treeDispatchers->clearNodes();
        cLauncherDispatchers catalogue;
        // The catalogue gets a deep copy of the settings' XML, so nothing it does to the nodes
        // reaches the settings.
        catalogue.SetLauncherDispatchersXML(cCustomize().GetDispatchersXml().cloneNode(true));
        // Shown only: nothing here starts a plug-in.
        for (const cLauncherDispatcher& entry : catalogue.GetLauncherDispatchersAsCollection(QString())) {
            const platform::TreeNode root = treeDispatchers->addNode(
                treeDispatchers->root(), QString(), entry.GetDescription(), QStringLiteral("Dispatcher"));
            // The translated prefix and the value are joined into one text, which is why a new
            // language needs a refill.
            treeDispatchers->addNode(root, QString(), mDispatcherType + entry.GetType(), QStringLiteral("Type"));
            treeDispatchers->addNode(root, QString(), mDispatcherInterface + entry.GetInterfaceType(),
                                     QStringLiteral("Interface"));
            treeDispatchers->addNode(root, QString(), mDispatcherPath + entry.GetPath(), QStringLiteral("PATH"));
        }
        const platform::TreeNode first = treeDispatchers->root().firstChild();
        // The tree may be empty when no dispatcher is installed, so the first node is tested
        // before it is selected.
        if (first.isValid()) treeDispatchers->selectNode(first);
    });
}

// Loads the time out, the SSL choice and the proxy data from a copy of the connection XML. Only
// the value 1 counts as switched on; any other value shows as off.
void frmOptions::FillConnection() {
    traced("frmOptions.FillConnection", [&] {
        cConnectionSettings settings;
        settings.SetConnectionXML(cCustomize().GetConnectionXml().cloneNode(true));
        pvTimeOut->setValue(settings.GetTimeOut());
        chkUseSSL->setValue(settings.GetSSLValue() == 1 ? 1 : 0);
        if (settings.GetProxyValue() == 1) {
            chkUseProxy->setValue(1);
            // The frame is set here directly, so its state does not depend on the check box
            // raising Click when its value is set by code.
            fraProxy->setEnabled(true);
            txtProxyServer->setText(settings.GetProxyServer());
            txtProxyPort->setText(settings.GetProxyPort());
            txtProxyUser->setText(settings.GetProxyUser());
            // The password is stored encoded and decoded for the box; cmdOk_Click encodes it again
            // with the same class.
            txtProxyPassword->setText(PasswordEncoder().Decode(settings.GetProxyPassword()));
        } else {
            chkUseProxy->setValue(0);
            fraProxy->setEnabled(false);
            for (QLineEdit* box : {txtProxyServer, txtProxyPort, txtProxyUser, txtProxyPassword}) box->clear();
        }
    });
}

// ---------------------------------------------------------------- Others

void frmOptions::FillOthers() {
    traced("frmOptions.FillOthers", [&] {
        cCustomize settings;
        mDocLanguage = settings.GetDocumentLanguage();
        txtDocLang->setText(mDocLanguage);
        // A stored text that is no time leaves this member blank, so there is nothing to put back
        // and the user has to enter a time before OK goes through.
        mWorkStartTime = shownTime(settings.GetWorkStartTime());
        pvTimeStart->setText(mWorkStartTime);
        mWorkEndTime = shownTime(settings.GetWorkEndTime());
        pvTimeEnd->setText(mWorkEndTime);
        // The box shows one less than the stored count, and cmdOk_Click adds the one again: a
        // stored 11 shows as 10 and is saved as 11.
        PVNumCantidad->setValue(settings.GetUndoCount() - 1);
    });
}

// Checks that the working day does not end before it starts. A text that is no time makes hhnn
// throw, so the method then gives no answer at all, and cmdOk_Click treats that like a refusal.
bool frmOptions::Validate() {
    return traced("frmOptions.Validate", [&] {
        const QTime start = timeOf(hhnn(pvTimeStart->text()));
        const QTime end = timeOf(hhnn(pvTimeEnd->text()));
        // Equal times pass. 09:00 to 18:00 is accepted, while 22:00 to 06:00 is refused, since
        // both times are taken to lie on the same day.
        if (end >= start) return true;
        ui().message({mMsgWorkDays, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        // The page is brought to the front before the focus is set, because a box on a hidden page
        // cannot take the focus at once.
        ssOptions->setSelectedTab(QStringLiteral("General"));
        pvTimeStart->setFocus();
        return false;
    });
}

// ---------------------------------------------------------------- OK and Cancel

void frmOptions::cmdOk_Click() {
    const QString handler = QStringLiteral("cmdOk_Click");
    // Starts as false, so a check that ends in a failure counts as not passed.
    bool valid = false;
    handle(handler, [&] { valid = Validate(); });
    if (!valid) return;
    cCustomize settings;
    // Reads a path by its node key; the keys have to be those FillPaths used.
    const auto nodeText = [&](const char* key) { return treePaths->node(QLatin1String(key)).text(); };
    for (int i = 0; i < 6; ++i) handle(handler, [&] { settings.SetOfficeProgramPath(i, nodeText(OfficeKeys[i])); });
    for (const PathEntry& e : Folders) handle(handler, [&] { (settings.*e.set)(nodeText(e.key)); });
    handle(handler, [&] {
        // The comparison ignores case and outer blanks, so "Blue" and "blue " are the same skin.
        // After an Apply both members are equal and nothing is stored again.
        const bool changed = mSelectedSkin.trimmed().toUpper() != mCurrentSkin.trimmed().toUpper();
        // The notifier hears the outcome in both cases, while the setting is written only after a
        // real change.
        if (oNotifier) oNotifier->RaiseChangeSkin(changed);
        if (changed) settings.SetCurrentSkin(mSelectedSkin);
    });
    handle(handler, [&] {
        const bool changed = mSelectedLanguage.trimmed().toUpper() != mCurrentLanguage.trimmed().toUpper();
        if (oNotifier) oNotifier->RaiseChangeLanguage(changed);
        if (changed) settings.SetCurrentLanguage(mSelectedLanguage);
    });
    // The stored list is emptied and written anew from the rows, which is how deletions take
    // effect. Clearing has to come first, or the kept entries would be added to the old ones.
    handle(handler, [&] { settings.ClearRecentFiles(); });
    // Items count from 1, so the count itself is the last valid index.
    for (int i = 1; i <= lstvMRU->count(); ++i)
        handle(handler, [&] { settings.AddRecentFile(lstvMRU->item(i).text().trimmed()); });
    handle(handler, [&] {
        bool connected = true;  // a state that cannot be read counts as connected: log off
        // This inner step has its own failure report, so the code after it still runs. Without a
        // synchronizer the failure is reported, connected stays true and the notifier is told to
        // disconnect. Only a clear answer of not connected skips that.
        step(
            [&] {
                if (!oSynchronizer) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
                connected = oSynchronizer->IsConnected();
            },
            [&](const Failure& f) { report(f, handler, true); });
        if (connected && oNotifier) oNotifier->RaiseDisconnectByError();
    });
    // As with the recent files, the servers are cleared and then added again from the grid, here
    // with rows from 0.
    handle(handler, [&] { settings.ClearServers(); });
    for (int row = 0; row < dtServers->rowCount(); ++row)
        handle(handler, [&] { settings.AddServer(dtServers->text(row, 0).trimmed().toLower()); });
    handle(handler, [&] { settings.SetDocumentLanguage(txtDocLang->text().trimmed()); });
    // hhnn brings the text to two-digit hours, so "8:30" is stored as "08:30".
    handle(handler, [&] { settings.SetWorkStartTime(hhnn(pvTimeStart->text())); });
    handle(handler, [&] { settings.SetWorkEndTime(hhnn(pvTimeEnd->text())); });
    // Undoes the subtraction made in FillOthers: a box value of 10 is stored as 11. The value is
    // rounded to a whole number before the one is added.
    handle(handler, [&] { settings.SetUndoCount(qint16(std::lround(PVNumCantidad->value()) + 1)); });
    handle(handler, [&] {
        cConnectionSettings connection;
        // Starts from a copy of the stored XML rather than from nothing, so the setters below
        // change an existing document. The result goes back to the settings at the end of this
        // step.
        connection.SetConnectionXML(settings.GetConnectionXml().cloneNode(true));
        connection.SetTimeOut(qint32(std::lround(pvTimeOut->value())));
        connection.SetSSLValue(chkUseSSL->Value() == 1 ? 1 : 0);
        const PasswordEncoder encoder;
        if (chkUseProxy->Value() == 1) {
            connection.SetProxyValue(1);
            connection.SetProxyServer(txtProxyServer->text().trimmed());
            connection.SetProxyPort(txtProxyPort->text().trimmed());
            connection.SetProxyUser(txtProxyUser->text().trimmed());
            connection.SetProxyPassword(encoder.Encode(txtProxyPassword->text().trimmed()));
        } else {
            // Switching the proxy off also wipes its stored data, so the user has to type it again
            // after switching it back on in a later session. The password field still goes through
            // the encoder.
            connection.SetProxyValue(0);
            connection.SetProxyServer(QString());
            connection.SetProxyPort(QString());
            connection.SetProxyUser(QString());
            connection.SetProxyPassword(encoder.Encode(QString()));
        }
        settings.SetConnectionXml(connection.GetConnectionXML().cloneNode(true));
    });
    // Called while the form is still open, before accept() closes it.
    handle(handler, [&] { settings.FormClosing(this, 250); });
    // Let go only after the last Raise call above, since the tests for a notifier would skip any
    // later one.
    oNotifier = nullptr;
    accept();
}

// Closes without storing any page. The notifier is told that OK brought no skin change; a skin or
// language already applied with its Apply button stays in force.
void frmOptions::cmdCancel_Click() {
    const QString handler = QStringLiteral("cmdCancel_Click");
    handle(handler, [&] {
        if (oNotifier) oNotifier->RaiseChangeSkin(false);
    });
    handle(handler, [&] { cCustomize().FormClosing(this, 250); });
    oNotifier = nullptr;
    // Ends the dialog as rejected, so the caller can tell it from OK, which ends with accept().
    reject();
}
