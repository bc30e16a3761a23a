/*
 * Fills and edits the three tabs of a process document's side panel: the tree of nets, the
 * attributes table, and the profiles with their menu trees. The fill methods copy process data
 * into the controls, and a menu node keeps its item's key and kind, by which a command finds the
 * item again. Commands come from the toolbar, keys and double clicks; an edit changes the process
 * objects, then hands the profiles or attributes XML on by a signal, which also sets lChanged.
 * lLoading mutes control events while code fills the controls, and lFilling mutes just the
 * profile's documentation.
 */
#include "docwindow/frmTrees.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/GeneralDialogs.h"
#include "editors/attributes/frmEditAttribute.h"
#include "editors/attributes/frmEditFilters.h"
#include "editors/attributes/frmEditText.h"
#include "platform/LanguageCatalog.h"
#include "platform/XmlTemplates.h"
#include "platform/processmodel/MultiLanguageText.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {
// The application's seams into the panel: one holder per kind, shared by every panel.
template <class Seam>
Seam& seam() {
    // There is one static per Seam type, made on first use and empty until its setter runs.
    // AgregateProfile and AddRemoveFunction therefore test the held function before calling it.
    static Seam held;
    return held;
}
}  // namespace

namespace {
// These keys do double duty: ssTrees_TabClick compares the selected tab with them, and
// ChangeLanguage appends them to "ssTreesTab" to find the tab's caption, as in "ssTreesTabNets".
// Renaming one means renaming its catalog entry too.
const QString TabNets = QStringLiteral("Nets");
const QString TabAttributes = QStringLiteral("Attributes");
const QString TabProfiles = QStringLiteral("Profiles");
const QString ToolAttributeLanguages = QStringLiteral("ID_AttributeLanguages");
const QString ToolItemsLanguages = QStringLiteral("ID_ItemsLanguages");
// Sub-nets deeper than this are not shown: a document cannot hold such a chain of nets
// unless it is damaged, and the tree must not follow a loop of parents.
constexpr int MaxNetDepth = 1000;
// The attributes table takes no new attribute beyond this many rows.
constexpr int MaxAttributes = 100;

// A net's description as a tree label: one line, no surrounding blanks.
QString netLabel(const XmlNode& net) {
    // A net without a Description gets an empty label. Line breaks and tabs are taken out, not
    // turned into blanks, so "Order", a line break and "entry" gives "Orderentry"; the trim comes
    // last and removes blanks at the two ends.
    const XmlNode description = net.child(QStringLiteral("Description"));
    if (description.isNull()) return {};
    QString text = description.text();
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
    return text.trimmed();
}

// Reads a number field of a net and answers -1 when the field is missing or is no integer: " 12 "
// gives 12, "12a" gives -1. The -1 has to stay distinct from 0, because FillNets takes the parent
// number 0 as the mark of the root net.
qint32 netNumber(const XmlNode& net, const char* field) {
    const XmlNode number = net.child(QString::fromLatin1(field));
    if (number.isNull()) return -1;
    bool ok = false;
    const qint32 n = number.text().trimmed().toInt(&ok);
    return ok ? n : -1;
}
}  // namespace

// The order of the steps matters. The controls and image lists come first, then the connections,
// then Form_Load, which already works through the controls and whose tab selection can raise
// events. The focus loop is last because findChildren sees just the controls that exist by then.
frmTrees::frmTrees(QWidget* parent)
    : PanelForm(QStringLiteral("frmTrees"), QStringLiteral("Business Process"), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ssToolTrees = new platform::ToolBarControl(this, QStringLiteral("ssToolTrees"));
    quietStep([&] {
        ssToolTrees->loadDefinition(
            platform::ToolBarControl::definitionPath(QStringLiteral("frmTrees"), QStringLiteral("ssToolTrees")));
    });
    if (ssToolTrees->bandArea()) layout->addWidget(ssToolTrees->bandArea());

    ssTrees = DialogKit::make<platform::TabControl>(this, "ssTrees");
    layout->addWidget(ssTrees, 1);
    imgTrees = platform::ImageList::shipped(QStringLiteral("frmTrees"), QStringLiteral("imgTrees"));
    imgTreex = platform::ImageList::shipped(QStringLiteral("frmTrees"), QStringLiteral("imgTreex"));
    quietStep([&] {
        ImgCursors = platform::ImageList::shipped(QStringLiteral("frmDocument"), QStringLiteral("ImgCursors"));
    });
    // The lookup keeps a reference to the list it is given, not a copy, so it must be handed the
    // panel's own members, which live as long as the controls that ask for pictures. A key the
    // list lacks gives an empty icon, and list.icon() is then not asked at all.
    const auto lookup = [](const platform::ImageList& list) {
        return [&list](const QString& key) { return list.exists(key) ? list.icon(key) : QIcon(); };
    };

    tvwNets = new platform::TreeView;
    tvwNets->setObjectName(QStringLiteral("tvwNets"));
    tvwNets->setPictureLookup(lookup(imgTrees));
    dtAttributes = new platform::DataTable;
    dtAttributes->setObjectName(QStringLiteral("dtAttributes"));
    dtAttributes->setColumnCount(2);
    dtAttributes->setHeading(0, QStringLiteral("Id"));
    dtAttributes->setHeading(1, QStringLiteral("Description"));
    dtAttributes->setPictureLookup(lookup(imgTrees));
    TreeProfile = new platform::TreeViewX;
    TreeProfile->setObjectName(QStringLiteral("TreeProfile"));
    TreeProfile->setPictureLookup(lookup(imgTreex));

    const struct {
        const QString& key;
        QWidget* page;
    } pages[] = {{TabNets, tvwNets}, {TabAttributes, dtAttributes}, {TabProfiles, TreeProfile}};
    for (const auto& p : pages) {
        platform::Tab& tab = ssTrees->add(p.key, p.key);
        auto* pageLayout = new QVBoxLayout(tab.page());
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(p.page);
    }

    connect(ssToolTrees, &platform::ToolBarControl::toolClick, this, &frmTrees::ssToolTrees_ToolClick);
    connect(ssToolTrees, &platform::ToolBarControl::ctlClick, this, &frmTrees::ssToolTrees_CtlClick);
    connect(ssTrees, &platform::TabControl::tabClick, this, [this] { ssTrees_TabClick(); });
    connect(tvwNets, &platform::TreeControl::dblClick, this, &frmTrees::tvwNets_DblClick);
    connect(TreeProfile, &platform::TreeViewX::afterSelChange, this,
            [this] { quietStep([&] { ToolbarChangeStatus(); }); });
    // The clicked node is selected before the toolbar is updated, because ToolbarChangeStatus
    // enables the tools by the selected node; the popup then shows the commands that suit the item
    // under the mouse. In assign mode the click is ignored, since the selected node is the one
    // that will receive the activity.
    connect(TreeProfile, &platform::TreeViewX::rButtonUp, this, [this](platform::TreeNode node, int, int) {
        if (lAssignMode || !node.isValid()) return;
        quietStep([&] {
            node.select();
            ToolbarChangeStatus();
            ssToolTrees->popupMenu(QStringLiteral("ID_Items"), QCursor::pos());
        });
    });
    connect(TreeProfile, &platform::TreeControl::keyDown, this, [this](int* code, int) { TreeProfile_KeyDown(code); });
    connect(dtAttributes, &platform::DataTable::rowSel, this, &frmTrees::dtAttributes_RowSel);
    connect(dtAttributes, &platform::DataTable::keyDown, this, [this](int* code, int) { dtAttributes_KeyDown(code); });
    connect(dtAttributes, &platform::DataTable::lfDblClick, this,
            [this](int, int row, int, int, int) { dtAttributes_LfDblClick(row); });
    connect(tvwNets, &platform::TreeControl::keyPress, this, &frmTrees::tvwNets_KeyPress);
    // The panel has changed the document once it hands it a change, and only then does its use
    // start the undo history again.
    for (const auto handOver : {&frmTrees::ActualizarAtributos, &frmTrees::ActualizarPerfiles})
        connect(this, handOver, this, [this] {
            // Qt calls the slots of a signal in the order they were connected, so the flag is set
            // before any handler connected after construction runs. When such a handler fails,
            // lChanged already tells that a change was handed over, and ssToolTrees_ToolClick
            // relies on that in its catch.
            lChanged = true;
            changeHanded();
        });
    connect(this, &PanelForm::Activate, this, &frmTrees::Form_Activate);
    connect(this, &PanelForm::Deactivate, this, &frmTrees::Form_Deactivate);
    Form_Load();
    // The panel's controls take the focus when clicked, never by the window handing the focus
    // on: activating the document window keeps the keyboard on the diagram.
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus) control->setFocusPolicy(Qt::ClickFocus);
}

frmTrees::~frmTrees() = default;

// lLoading is held while pictures, colours and texts are set, so that combo and table events
// raised meanwhile are ignored, and is released before the first tab is chosen. ssTrees_TabClick
// is then called directly, so the right toolbar bands show whether or not setSelectedTab raises
// the tab's event itself.
void frmTrees::Form_Load() {
    lLoading = true;
    ssToolTrees->setRedraw(false);
    for (platform::Tool* tool : ssToolTrees->tools())
        if (imgTrees.exists(tool->id())) tool->setPicture(imgTrees.icon(tool->id()));
    ssToolTrees->setRedraw(true);
    quietStep([&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
    lLoading = false;
    ssTrees->setSelectedTab(TabNets);
    ssTrees_TabClick();
}

// ---- texts and colours ------------------------------------------------------------------------

void frmTrees::ChangeLanguage() {
    traced("frmTrees.ChangeLanguage", [&] {
        // The guard fits the columns on every way out, the early return for a missing language
        // included, because headings may have changed width by then.
        const auto fit = qScopeGuard([&] { quietStep([&] { ResizeColumnasAttributes(); }); });
        cCustomize settings;
        QString folder = settings.GetLanguagesFolder();
        const QString language = settings.GetCurrentLanguage();
        LanguageCatalog catalog;
        // Without a usable catalog the panel keeps the texts it has; nothing is blanked.
        if (!settings.ExistLanguage(language, folder) || !catalog.Open(language, folder)) return;
        const QString section = objectName();
        // A text that cannot be read keeps the former one.
        const auto load = [&](const QString& key, const std::function<void(const QString&)>& set) {
            quietStep([&] {
                const QString text = catalog.GetText(section, key);
                if (!text.isEmpty()) set(text);
            });
        };
        load(QStringLiteral("Caption"), [&](const QString& t) { setCaption(t); });
        // Pairs each catalog key with the member that receives its text. An empty text from the
        // catalog is dropped by load, so a member keeps its former message when the language file
        // lacks the entry. A new message needs a line here as well as its member.
        const struct {
            const char* key;
            QString* member;
        } messages[] = {
            {"MsgDeleteAttribute", &MsgDeleteAttribute},
            {"MsgNotConnected", &msgNotConnected},
            {"MsgRemoveActivity", &MsgRemoveActivity},
            {"MsgRemoveItem", &MsgRemoveItem},
            {"MsgRemoveProfile", &MsgRemoveProfile},
            {"MsgDuplicateProfile", &MsgDuplicateProfile},
            {"MsgDuplicateProfileCaption", &MsgDuplicateProfileCaption},
            {"MsgProfileExist", &MsgProfileExist},
            {"MsgEditProfile", &MsgEditProfile},
            {"MsgEditProfileCaption", &MsgEditProfileCaption},
            {"MsgNewProfile", &MsgNewProfile},
            {"MsgNewProfileCaption", &MsgNewProfileCaption},
            {"MsgNotDeleteAttribute", &MsgNotDeleteAttribute},
            {"MsgMaxAddAttributes", &MsgMaxAddAttributes},
        };
        for (const auto& m : messages) load(QString::fromLatin1(m.key), [&](const QString& t) { *m.member = t; });
        // Columns are counted from 0 and tabs, just below, from 1. The second column therefore
        // reads "dtAttributesHeading1", while the tabs are looked up by their key and not by their
        // position.
        for (int col = 0; col < dtAttributes->columnCount(); ++col)
            load(QStringLiteral("dtAttributesHeading%1").arg(col),
                 [&](const QString& t) { dtAttributes->setHeading(col, t); });
        for (int i = 1; i <= ssTrees->count(); ++i) {
            platform::Tab& tab = ssTrees->tab(i);
            load(QStringLiteral("ssTreesTab") + tab.key(), [&](const QString& t) { tab.setCaption(t); });
        }
        ssToolTrees->setRedraw(false);
        const auto redraw = qScopeGuard([&] { ssToolTrees->setRedraw(true); });
        for (platform::Tool* tool : ssToolTrees->tools())
            load(tool->id(), [&](const QString& t) { tool->setCaption(t); });
    });
}

// A negative colour means the skin does not define it, and the controls that would take it stay as
// they are. With no skin colours at all, just the toolbar is skinned.
void frmTrees::ChangeSettings() {
    traced("frmTrees.ChangeSettings", [&] {
        cCustomize settings;
        if (const std::optional<SkinColors> colors = settings.GetSkinColors()) {
            const int text = colors->GetTextColor();
            if (text >= 0) {
                ssTrees->setForeColor(text);
                dtAttributes->colors().setColor(4, text);
            }
            const int form = colors->GetFormBackColor();
            if (form >= 0) {
                platform::applyBackColor(this, form);
                dtAttributes->colors().setColor(3, form);
            }
            const int panel = colors->GetPanelBackColor();
            // The panel colour is written to the same table colour as the form colour above, so it
            // wins when the skin defines both; the form colour shows in the table when the panel
            // colour is negative. Swapping the two blocks would reverse that.
            if (panel >= 0) {
                ssTrees->setBackColor(panel);
                dtAttributes->colors().setColor(3, panel);
            }
        }
        settings.ApplySkinToToolbar(*ssToolTrees);
    });
}

// ---- languages --------------------------------------------------------------------------------

void frmTrees::FillLanguages() {
    traced("frmTrees.FillLanguages", [&] {
        const QString interfaceLanguage = cCustomize().GetCurrentLanguage();
        QStringList ids;
        if (!oLanguages.isNull())
            for (const XmlNode& language : oLanguages.children(QStringLiteral("Language")))
                if (const XmlNode id = language.child(QStringLiteral("LanguageId")); !id.isNull()) ids << id.text();
        for (const QString& id : {ToolAttributeLanguages, ToolItemsLanguages}) {
            platform::Tool& combo = ssToolTrees->tool(id);
            combo.clear();
            for (const QString& text : ids) combo.addItem(text);
            const qsizetype match = ids.indexOf(interfaceLanguage);  // exact, as the file names it
            if (!ids.isEmpty()) combo.setListIndex(match >= 0 ? int(match) : 0);
        }
    });
}

// Tells whether the document has a language with exactly this id, upper and lower case counted as
// different. No languages at all gives false.
bool frmTrees::ExistThisLang(const QString& languageId) const {
    return traced("frmTrees.ExistThisLang", [&] {
        if (oLanguages.isNull()) return false;
        // Compared as text rather than put into a query: the id comes from the document.
        for (const XmlNode& language : oLanguages.children(QStringLiteral("Language")))
            if (const XmlNode id = language.child(QStringLiteral("LanguageId"));
                !id.isNull() && id.text() == languageId)
                return true;
        return false;
    });
}

// The languages must be filled before the attributes: FillAttributes takes its descriptions in the
// language that the attribute combo shows at that moment.
void frmTrees::InitAttributes(const XmlNode& languages, const ProcessAttributes& attributes) {
    traced("frmTrees.InitAttributes", [&] {
        oLanguages = languages;
        oAttributes = attributes;
        lLoading = true;
        const auto done = qScopeGuard([&] { lLoading = false; });
        FillLanguages();
        FillAttributes();
    });
}

// Both choices are read before FillLanguages empties the combos, since their text is the one
// record of what the user had chosen. Each is then looked for in the new list, and a language that
// has gone gives way to the first entry.
void frmTrees::RefreshLanguages(const XmlNode& languages) {
    traced("frmTrees.RefreshLanguages", [&] {
        oLanguages = languages;
        const QString attributeLanguage = GetTextComboAttributeLanguages();
        const QString itemsLanguage = GetTextComboItemsLanguages();
        {
            lLoading = true;
            const auto done = qScopeGuard([&] { lLoading = false; });
            FillLanguages();
        }
        const struct {
            const QString& id;
            const QString& before;
        } combos[] = {{ToolAttributeLanguages, attributeLanguage}, {ToolItemsLanguages, itemsLanguage}};
        for (const auto& c : combos) {
            platform::Tool& combo = ssToolTrees->tool(c.id);
            if (combo.listCount() == 0) continue;
            int index = 0;
            if (ExistThisLang(c.before))
                for (int i = 0; i < combo.listCount(); ++i)
                    if (combo.list(i).compare(c.before, Qt::CaseInsensitive) == 0) {
                        index = i;
                        break;
                    }
            // Set after lLoading is released on purpose: the selection is handled like a user's
            // choice, and ssToolTrees_CtlClick then writes the descriptions and menu labels in
            // that language. Under lLoading the combo and the texts could show different
            // languages.
            combo.setListIndex(index);
        }
        ResizeColumnasAttributes();
    });
}

QString frmTrees::GetTextComboAttributeLanguages() const { return ssToolTrees->tool(ToolAttributeLanguages).text(); }

QString frmTrees::GetTextComboItemsLanguages() const { return ssToolTrees->tool(ToolItemsLanguages).text(); }

void frmTrees::ResizeColumnasAttributes() {
    traced("frmTrees.ResizeColumnasAttributes", [&] { dtAttributes->fitColumnsToContents(); });
}

// ---- nets tree --------------------------------------------------------------------------------

// Each net's ids read once, its children listed in document order: filling the tree reads
// every net once, not every net again for each net placed.
struct frmTrees::NetsByParent {
    struct Net {
        qint32 id;
        XmlNode node;
    };
    QHash<qint32, std::vector<Net>> children;
};

// Groups the nets by parent in one pass, then builds the tree from the root down. Nets 1 (parent
// 0), 2 and 3 (parent 1) and 4 (parent 2) give the groups 0:[1], 1:[2,3], 2:[4], shown as 1 with 2
// and 3 below it, and 4 below 2. The first net with parent 0 is the root. A negative selectedNetId
// leaves no net marked.
void frmTrees::FillNets(const XmlNode& Nets, qint32 selectedNetId) {
    traced("frmTrees.FillNets", [&] {
        oNetsFilled = Nets;
        tvwNets->setRedraw(false);
        const auto redraw = qScopeGuard([&] { tvwNets->setRedraw(true); });
        tvwNets->clearNodes();
        if (!Nets.isNull()) {
            NetsByParent nets;
            XmlNode root;
            for (const XmlNode& net : Nets.children(QStringLiteral("Net"))) {
                const qint32 parent = netNumber(net, "NetParentId");
                nets.children[parent].push_back({netNumber(net, "NetId"), net});
                if (parent == 0 && root.isNull()) root = net;
            }
            if (!root.isNull()) {
                const qint32 id = netNumber(root, "NetId");
                platform::TreeNode node =
                    tvwNets->addNode(tvwNets->root(), General::MakeDocKey(id), netLabel(root), QStringLiteral("NET"));
                FillSubNets(nets, id, 1);
                node.setExpanded(true);
            }
        }
        if (selectedNetId >= 0) {
            nActualNetId = -1;  // the tree is new: no node is bold yet
            SelectNet(selectedNetId);
        }
    });
}

// Adds the nets below one parent and goes down into each. The parent's node must already be in the
// tree, because it is looked up by key. A net listed twice keeps its first place, as its key
// exists when it comes again, and nets whose parents form a loop apart from the root are not
// reached. The root's children are depth 1.
void frmTrees::FillSubNets(const NetsByParent& nets, qint32 parentNetId, int depth) {
    if (depth > MaxNetDepth) return;
    const auto children = nets.children.constFind(parentNetId);
    if (children == nets.children.cend()) return;
    for (const NetsByParent::Net& net : *children) {
        const QString key = General::MakeDocKey(net.id);
        if (net.id == parentNetId || tvwNets->exists(key)) continue;  // a damaged tree of parents
        tvwNets->addNode(tvwNets->node(General::MakeDocKey(parentNetId)), key, netLabel(net.node),
                         QStringLiteral("NET"));
        FillSubNets(nets, net.id, depth + 1);
    }
}

// Bold marks the document's current net and is separate from the tree's selection, which can move
// without changing the net. The former node is found by its number, so the mark also moves
// correctly after the nodes were rebuilt. An id that is not in the tree clears the old mark, marks
// nothing and is still remembered.
void frmTrees::SelectNet(qint32 NetId) {
    traced("frmTrees.SelectNet", [&] {
        if (platform::TreeNode former = tvwNets->findNode(General::MakeDocKey(nActualNetId)); former.isValid())
            former.setBold(false);
        if (platform::TreeNode node = tvwNets->findNode(General::MakeDocKey(NetId)); node.isValid()) {
            node.setBold(true);
            node.setExpanded(true);
        }
        nActualNetId = NetId;
    });
}

// The shared path of the double click, the Enter key and the ID_Go command. The net's number is
// read back out of the node's key, so keys must be made with MakeDocKey as the fill methods do.
// With no node selected nothing is raised.
void frmTrees::ChangeNetSelected() {
    traced("frmTrees.ChangeNet", [&] {
        const platform::TreeNode node = tvwNets->selectedNode();
        if (!node.isValid()) return;
        const qint32 netId = General::GetIdNumber(node.key());
        // Marked first: a switch that fails marks the net its document stayed on again.
        SelectNet(netId);
        raise([&] { Q_EMIT ChangeNet(netId); });
    });
}

void frmTrees::ExpandNets() {
    traced("frmTrees.ExpandNets", [&] { tvwNets->setAllExpanded(true); });
}

void frmTrees::CollapseNets() {
    traced("frmTrees.CollapseNets", [&] { tvwNets->setAllExpanded(false); });
}

void frmTrees::GoToNet() {
    traced("frmTrees.GoToNet", [&] { ChangeNetSelected(); });
}

void frmTrees::tvwNets_DblClick() {
    DialogKit::reportStep(this, QStringLiteral("frmTrees.tvwNets_DblClick"), DialogKit::Report::Shown,
                          [&] { ChangeNetSelected(); });
}

// Enter is 13; other keys leave with their code untouched. The code is zeroed before the net
// changes, so it is already 0 should the change fail.
void frmTrees::tvwNets_KeyPress(int* KeyAscii) {
    if (!KeyAscii || *KeyAscii != 13) return;
    *KeyAscii = 0;
    DialogKit::reportStep(this, QStringLiteral("frmTrees.tvwNets_KeyPress"), DialogKit::Report::Shown,
                          [&] { ChangeNetSelected(); });
}

// ---- profiles and their menus -----------------------------------------------------------------

namespace {
const QString ToolProfiles = QStringLiteral("ID_Profiles");
// An item's kind is used in three ways: as the type stored in the profile, as the tag of its tree
// node, and, for kinds other than MenuItem, as the picture's key when the menu is filled. These
// texts therefore have to match the stored data exactly.
const QString KindMenuItem = QStringLiteral("MenuItem");
const QString KindAppNet = QStringLiteral("AppNet");
// These three kinds are treated alike throughout: their label ends with the activity's number and
// description, their child nodes are functions, and the toolbar offers to remove, filter or go to
// the activity.
bool activityKind(const QString& kind) {
    return kind == QLatin1String("Activity") || kind == QLatin1String("Initial_Activity") ||
           kind == QLatin1String("External_Process");
}
// Names typed for a new profile: ASCII letters and digits.
const QString NameCharacters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
// A duplicate and a rename take the same letters, Ñ and ñ too, so that a name one gave survives
// the other untouched.
const QString ProfileNameCharacters =
    QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZabcdefghijklmnñopqrstuvwxyz0123456789");
// Drops the characters that are not allowed and keeps the order of the rest; the comparison is
// exact, so both cases must be listed. "Año 1" becomes "Ao1" with NameCharacters and "Año1" with
// ProfileNameCharacters.
QString keepOnly(const QString& typed, const QString& allowed) {
    QString name;
    for (const QChar c : typed)
        if (allowed.contains(c)) name += c;
    return name;
}
QString cleanName(const QString& typed) { return keepOnly(typed, NameCharacters); }
// Blanks at the ends and letter case do not count: " ventas" and "VENTAS" are the same name.
bool sameName(const QString& a, const QString& b) { return a.trimmed().toUpper() == b.trimmed().toUpper(); }
}  // namespace

// Takes the restored data over in the order in which it is needed: the nets first, because the
// menu labels look up activity descriptions in NetsBP, then the attributes, then the profiles. A
// tree without a process refreshes the nets alone. lLoading stays set throughout, so restoring
// selections neither changes the documentation shown nor counts as the user's choice.
void frmTrees::followTree(const DocumentTree& tree, bool shown) {
    Q_UNUSED(shown);  // a hidden panel shows the same when it is shown again
    traced("frmTrees.followTree", [&] {
        lLoading = true;
        const auto done = qScopeGuard([&] { lLoading = false; });
        NetsBP = tree.nets;
        FillNets(tree.nets, tree.shownNetId);
        if (!tree.process) return;
        oBusinessProcess = *tree.process;
        oAttributes = tree.process->GetAttributes();
        oProfiles = tree.process->GetProfiles();
        // The attributes, the chosen row and column kept by the attribute's id.
        const int row = dtAttributes->currentRow();
        const int col = std::max(dtAttributes->currentCol(), 0);
        const QString chosen = row >= 0 ? dtAttributes->text(row, 0) : QString();
        const bool selected = row >= 0 && dtAttributes->isRowSelected(row);
        FillAttributes();
        // The attribute is searched by its id because an undo can shift the rows. An attribute
        // that the undo removed gives -1, and then no row is chosen. Selection and current cell
        // are restored separately, as a row can be current without being selected.
        if (const int again = chosen.isEmpty() ? -1 : dtAttributes->search(0, chosen); again >= 0) {
            if (selected) dtAttributes->selectRow(again);
            dtAttributes->setCurrentCell(again, col);
        }
        followProfiles();
    });
}

// Refills the profile combo and keeps the chosen name, falling back to the first profile when that
// name is gone and to none when the list is empty. It expects lLoading to be set by followTree:
// otherwise setListIndex would run ChooseProfile, which refills the menu and loses the expanded
// nodes this method keeps.
void frmTrees::followProfiles() {
    platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
    const QString chosen = combo.listIndex() >= 0 ? combo.text() : QString();
    combo.clear();
    int index = -1;
    for (const ProcessProfile& profile : oProfiles.GetList()) {
        const int added = combo.addItem(profile.GetName());
        if (profile.GetName() == chosen) index = added;
    }
    if (index < 0 && combo.listCount() > 0) index = 0;
    if (index >= 0) combo.setListIndex(index);
    std::optional<ProcessProfile> now;
    if (index >= 0) now = oProfiles.Item(combo.text());
    // An undo in place leaves the profiles' elements where they were (every change of the panel
    // starts the history again, so no step holds one): the menu tree still shows the document's
    // own menu. Another element (a tree read whole, a step that replaced it) is shown anew.
    if (oActualProfile && now && oActualProfile->sameAs(*now)) return;
    oActualProfile = now;
    // Selection and expanded nodes are remembered by key, because refilling replaces every node.
    // Function nodes have no key, so a selected function is not found again. Keys that the
    // restored menu no longer holds are passed over.
    const platform::TreeNode selectedNode = TreeProfile->selectedNode();
    const QString selectedKey = selectedNode.isValid() ? selectedNode.key() : QString();
    QStringList expanded;
    for (platform::TreeNode n = TreeProfile->root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
        if (n.expanded() && !n.key().isEmpty()) expanded << n.key();
    {
        TreeProfile->setRedraw(false);
        const auto redraw = qScopeGuard([&] { TreeProfile->setRedraw(true); });
        FillMenuItems();
        for (const QString& key : expanded)
            if (platform::TreeNode n = TreeProfile->findNode(key); n.isValid()) n.setExpanded(true);
        if (platform::TreeNode n = selectedKey.isEmpty() ? platform::TreeNode() : TreeProfile->findNode(selectedKey);
            n.isValid()) {
            n.select();
            n.ensureVisible();
        }
    }
    ToolbarChangeStatus();
}

// Uses the two flags for different spans. lLoading covers just the filling of the combo, so that
// the choice of the first profile afterwards goes through ChooseProfile and fills the menu.
// lFilling lasts for the whole method and keeps DocProfile quiet, so filling the panel does not
// replace the documentation being shown.
void frmTrees::FillProfiles(const ProcessProfiles& profiles) {
    traced("frmTrees.FillProfiles", [&] {
        ScopedFlag<bool> filling(lFilling, true);
        oProfiles = profiles;
        platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
        {
            lLoading = true;
            const auto done = qScopeGuard([&] { lLoading = false; });
            combo.clear();
            for (const ProcessProfile& profile : oProfiles.GetList()) combo.addItem(profile.GetName());
        }
        if (combo.listCount() > 0)
            combo.setListIndex(0);  // handled as the user's choice
        else {
            // An empty list has no entry whose selection could run ChooseProfile, so the current
            // profile and its menu are cleared by hand.
            oActualProfile.reset();
            TreeProfile->clearNodes();
        }
        ToolbarChangeStatus();
    });
}

// Makes the profile in the combo current, fills its menu, sets the items' language and shows the
// profile's documentation. Each step is reported on its own, so a failing one does not stop the
// next. The profile has to be set first, since the later steps read oActualProfile.
void frmTrees::ChooseProfile() {
    platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
    DialogKit::reportStep(this, QStringLiteral("frmTrees.ssToolTrees_CtlClick profile"), DialogKit::Report::Shown, [&] {
        if (combo.listIndex() >= 0)
            oActualProfile = oProfiles.Item(combo.text());
        else
            oActualProfile.reset();
    });
    DialogKit::reportStep(this, QStringLiteral("frmTrees.ssToolTrees_CtlClick menu"), DialogKit::Report::Shown, [&] {
        TreeProfile->setRedraw(false);
        const auto redraw = qScopeGuard([&] { TreeProfile->setRedraw(true); });
        FillMenuItems();
    });
    DialogKit::reportStep(this, QStringLiteral("frmTrees.ssToolTrees_CtlClick language"), DialogKit::Report::Shown,
                          [&] {
                              // The menu was just filled in the language the combo had before.
                              // Moving the combo to the document's default language raises its
                              // click, which relabels the nodes without building them again. With
                              // no default language the first entry is taken, and a default that
                              // is not listed leaves the combo as it is.
                              platform::Tool& items = ssToolTrees->tool(ToolItemsLanguages);
                              const QString language = GetDefaultLangForItems();
                              if (language.isEmpty()) {
                                  if (items.listCount() > 0) items.setListIndex(0);
                                  return;
                              }
                              for (int i = 0; i < items.listCount(); ++i)
                                  if (items.list(i) == language) {
                                      items.setListIndex(i);
                                      break;
                                  }
                          });
    DialogKit::reportStep(this, QStringLiteral("frmTrees.ssToolTrees_CtlClick documentation"), DialogKit::Report::Shown,
                          [&] { DocProfile(); });
}

// Builds the top level of the current profile's menu and goes down from each item: plain items
// into their submenu, the others into their functions. An item of an unknown kind is skipped
// together with what lies below it. The key given to a node is what GetMenuItem later needs to
// find the item, and the tag is what the toolbar and the commands test. Without a current profile
// the tree is left empty.
void frmTrees::FillMenuItems() {
    traced("frmTrees.FillMenuItems", [&] {
        TreeProfile->clearNodes();
        if (oActualProfile) {
            const QString language = GetTextComboItemsLanguages();
            for (const ProfileMenuItem& item : oActualProfile->GetMenu().GetList()) {
                const QString kind = item.GetType();
                if (kind != KindMenuItem && kind != KindAppNet && !activityKind(kind)) continue;
                platform::TreeNode node =
                    TreeProfile->addNode(TreeProfile->root(), item.GetKey(), MenuItemLabel(item, language),
                                         kind == KindMenuItem ? QString() : kind);
                node.setTag(kind);
                if (kind == KindMenuItem)
                    FillSubMenuItems(item, node);
                else
                    FillFunctions(item, node);
            }
        }
        ToolbarChangeStatus();
    });
}

// All children of one item are added in a single pass before any grandchild, so the menu's order
// holds although the list is worked from its end. For items A (with A1) and B (with B1), A and B
// are added, then B1, then A1, and the tree still shows A1 under A and B1 under B.
void frmTrees::FillSubMenuItems(const ProfileMenuItem& parentItem, platform::TreeNode& parentNode) {
    // A menu is as deep as the user made it; the walk keeps its own list of what is left.
    struct Pending {
        ProfileMenuItem item;
        platform::TreeNode node;
    };
    std::vector<Pending> pending{{parentItem, parentNode}};
    const QString language = GetTextComboItemsLanguages();
    while (!pending.empty()) {
        // Copied out before the pop: a reference into the vector would be left dangling by
        // pop_back, and by push_back when the vector grows.
        Pending next = pending.back();
        pending.pop_back();
        if (!next.item.HasSubItems()) continue;
        for (const ProfileMenuItem& item : next.item.GetSubMenu().GetList()) {
            const QString kind = item.GetType();
            if (kind != KindMenuItem && kind != KindAppNet && !activityKind(kind)) continue;
            if (TreeProfile->exists(item.GetKey())) continue;  // a damaged menu that holds a key twice
            platform::TreeNode node = TreeProfile->addNode(next.node, item.GetKey(), MenuItemLabel(item, language),
                                                           kind == KindMenuItem ? QString() : kind);
            node.setTag(kind);
            if (kind == KindMenuItem)
                pending.push_back({item, node});
            else
                FillFunctions(item, node);
        }
    }
}

// Function nodes get an empty key, and that is how EditItem, DeleteItem, MoveItem and the others
// tell them from menu items. The function's id goes into the node's data instead, where
// SetDefaultFunction reads it.
void frmTrees::FillFunctions(const ProfileMenuItem& item, platform::TreeNode& node) {
    traced("frmTrees.FillFunctions", [&] {
        if (!item.HasFunctions()) return;
        for (const MenuItemFunction& function : item.GetFunctions().GetList()) {
            const bool isDefault = function.IsDefault() == 1;
            platform::TreeNode child =
                TreeProfile->addNode(node, QString(), function.GetDescription(),
                                     isDefault ? QStringLiteral("FunctionDefault") : QStringLiteral("Function"));
            child.setTag(QStringLiteral("Function"));
            child.setData(function.GetId());
            if (isDefault) child.setBold(true);
        }
    });
}

// For an activity item "Orders" bound to activity 12, described as "Enter order", the label is
// "Orders // 12 - Enter order"; other kinds show just their text. SelectedActivityForAssign builds
// the same ending by itself, so a change of format must be made in both places.
QString frmTrees::MenuItemLabel(const ProfileMenuItem& item, const QString& languageId) const {
    const QString text = item.GetDescriptionText(languageId);
    if (!activityKind(item.GetType())) return text;
    const qint32 actId = item.GetActId();
    return text + QStringLiteral(" // ") + QString::number(actId) + QStringLiteral(" - ") +
           GetDescriptionFromActivity(actId, languageId);
}

// Rewrites the labels of the nodes in place, which keeps selection and expanded branches. Function
// nodes are passed over: their tag is none of the menu kinds and they have no key to look an item
// up by.
void frmTrees::ChangeMenuItemsDecriptionLanguage() {
    traced("frmTrees.ChangeMenuItemsDecriptionLanguage", [&] {
        if (!oActualProfile) return;
        const QString language = GetTextComboItemsLanguages();
        for (platform::TreeNode node = TreeProfile->root().firstChild(); node.isValid();
             node = node.nextInTreeOrder()) {
            const QString kind = node.tag();
            if (kind != KindMenuItem && kind != KindAppNet && !activityKind(kind)) continue;
            node.setText(MenuItemLabel(oActualProfile->GetMenuItem(node.key()), language));
        }
    });
}

// Switches all item tools off first and then on by what is selected, so every early return leaves
// the rest disabled. The choice goes by the node's tag, which means code that changes an item's
// kind must set the tag before calling this. An id that the toolbar lacks is passed over.
void frmTrees::ToolbarChangeStatus() {
    traced("frmTrees.ToolbarChangeStatus", [&] {
        ssToolTrees->setRedraw(false);
        const auto redraw = qScopeGuard([&] { ssToolTrees->setRedraw(true); });
        const auto enable = [&](std::initializer_list<const char*> ids, bool on) {
            for (const char* id : ids)
                if (platform::Tool* tool = ssToolTrees->findTool(QString::fromLatin1(id))) tool->setEnabled(on);
        };
        enable({"ID_NewRootMenuItem", "ID_ItemsLanguages", "ID_Items", "ID_AddItem", "ID_EditItem", "ID_DeleteItem",
                "ID_AssignActivity", "ID_RemoveActivity", "ID_Functions", "ID_SetDefaultFunction", "ID_GoToActivity",
                "ID_Filters"},
               false);
        if (!oActualProfile) return;
        enable({"ID_NewRootMenuItem", "ID_ItemsLanguages"}, true);
        const platform::TreeNode node = TreeProfile->selectedNode();
        if (!node.isValid()) return;
        const QString kind = node.tag();
        if (activityKind(kind))
            enable(
                {"ID_RemoveActivity", "ID_Functions", "ID_EditItem", "ID_DeleteItem", "ID_GoToActivity", "ID_Filters"},
                true);
        else if (kind == QLatin1String("Function"))
            enable({"ID_SetDefaultFunction"}, true);
        else if (kind == KindAppNet)
            enable({"ID_Functions", "ID_EditItem", "ID_DeleteItem"}, true);
        else if (kind == KindMenuItem) {
            enable({"ID_AddItem", "ID_EditItem", "ID_DeleteItem"}, true);
            // A plain item can take an activity or functions as long as it has no sub-items,
            // because activity and function items are filled with functions instead of a submenu.
            // An item with sub-items keeps add, edit and delete.
            if (!oActualProfile->GetMenuItem(node.key()).HasSubItems())
                enable({"ID_AssignActivity", "ID_Functions"}, true);
        }
    });
}

// Looks the activity up among the entities of all nets and reads its description in one language.
// A missing activity, language or text gives an empty string, so labels are still built. The ids
// are bound as query variables, so their text cannot alter the query; the number goes in as a
// double, XPath's number type, which holds any 32-bit integer exactly.
QString frmTrees::GetDescriptionFromActivity(qint32 ActId, const QString& LanguageId) const {
    return traced("frmTrees.GetDescriptionFromActivity", [&]() -> QString {
        if (NetsBP.isNull()) return {};
        const XmlNode entity = NetsBP.selectSingleNode(QStringLiteral("Net/Entities/Entity[ActId=$act]"),
                                                       {{QStringLiteral("act"), double(ActId)}});
        if (entity.isNull()) return {};
        const XmlNode description = entity.selectSingleNode(
            QStringLiteral("Properties/Description/Languages/Language[LanguageId=$lang]/Description"),
            {{QStringLiteral("lang"), LanguageId}});
        return description.isNull() ? QString() : description.text();
    });
}

// The first language whose Default is exactly "1" decides: if it has no id the answer is empty,
// and later languages are not tried. Callers take an empty answer as "no default" and select the
// first entry of the combo.
QString frmTrees::GetDefaultLangForItems() const {
    return traced("frmTrees.GetDefaultLangForItems", [&]() -> QString {
        if (oLanguages.isNull()) return {};
        for (const XmlNode& language : oLanguages.children(QStringLiteral("Language"))) {
            const XmlNode isDefault = language.child(QStringLiteral("Default"));
            if (isDefault.isNull() || isDefault.text() != QLatin1String("1")) continue;
            const XmlNode id = language.child(QStringLiteral("LanguageId"));
            return id.isNull() ? QString() : id.text();
        }
        return {};
    });
}

// Hands the current profile's documentation on with a caption such as "Profile (Sales)". It stays
// silent while the panel is being filled, so the documentation panel is not switched by a mere
// refresh. ChooseProfile, AddRootItemFromActivity and the click on the profiles tab all come
// through here.
void frmTrees::DocProfile() {
    traced("frmTrees.DocProfile", [&] {
        if (lFilling || lLoading || ssToolTrees->tool(ToolProfiles).listIndex() < 0 || !oActualProfile) return;
        const XmlNode documentation = oActualProfile->GetDocumentation();
        const XmlNode extended = oActualProfile->GetExtendedDocumentation();
        const QString caption = QStringLiteral("Profile (") + oActualProfile->GetName() + QLatin1Char(')');
        raise([&] { Q_EMIT ClickProfile(documentation, extended, caption); });
    });
}

// Replaces a combo entry, or just adds one when index is -1, and selects it. Removal and adding
// happen under lLoading, while the selection is made after it so that ChooseProfile runs once for
// the finished list. The profile must already be in oProfiles under this name, because
// ChooseProfile looks it up there.
void frmTrees::ReplaceProfileEntry(int index, const QString& name) {
    platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
    int added = -1;
    {
        lLoading = true;
        const auto done = qScopeGuard([&] { lLoading = false; });
        if (index >= 0) combo.removeItem(index);
        added = combo.addItem(name);
    }
    combo.setListIndex(added);
}

// The typed name is filtered again after the dialog, then refused when nothing is left or when a
// profile has it already. Until AddProfileEntry nothing is changed, so a cancelled or refused
// entry hands nothing to the document.
void frmTrees::NewProfile() {
    traced("frmTrees.NewProfile", [&] {
        QString name;
        QString title = MsgNewProfileCaption;
        if (!General::InputDialog(MsgNewProfile, name, title, NameCharacters)) return;
        name = cleanName(name);
        if (name.isEmpty()) return;
        if (oProfiles.Exists(name)) {
            ui().message({MsgProfileExist, MsgNewProfileCaption, MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        AddProfileEntry(name);
    });
}

void frmTrees::EditProfile() {
    traced("frmTrees.EditProfile", [&] {
        platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
        const int index = combo.listIndex();
        if (index < 0) return;
        const QString oldName = combo.list(index);
        QString typed = oldName;
        QString title = MsgEditProfileCaption;
        if (!General::InputDialog(MsgEditProfile, typed, title, ProfileNameCharacters)) return;
        const QString name = keepOnly(typed, ProfileNameCharacters);
        if (name.isEmpty()) return;  // a profile needs a name
        // Accepting the old name unchanged also counts as caseOnly. Without this exemption the
        // profile would be found under its own name and the user told that it already exists.
        const bool caseOnly = sameName(name, oldName);
        if (!caseOnly && oProfiles.Exists(name)) {
            ui().message({MsgProfileExist, MsgEditProfileCaption, MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        ProcessProfile profile = oProfiles.Item(oldName);
        profile.SetName(name);
        oProfiles.Update(profile);
        if (!caseOnly) {
            const XmlNode profiles = oProfiles.GetXml(false);
            raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
        }
        // Comes after the update because selecting the new entry looks the profile up in oProfiles
        // by its new name.
        ReplaceProfileEntry(index, name);
    });
}

void frmTrees::DuplicateProfile() {
    traced("frmTrees.DuplicateProfile", [&] {
        platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
        if (combo.listIndex() < 0) return;
        const QString source = combo.text();
        QString name;
        QString title = MsgDuplicateProfileCaption;
        if (!General::InputDialog(MsgDuplicateProfile, name, title, ProfileNameCharacters)) return;
        name = name.trimmed();
        if (name.isEmpty() || sameName(name, source)) return;
        if (oProfiles.Exists(name)) {
            ui().message({MsgProfileExist, MsgDuplicateProfileCaption, MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        ProcessProfile copy;
        // The deep clone gives the duplicate its own XML. Loading the source's element directly
        // would leave both profiles working on the same menu, and an edit in one would change the
        // other. The new name is set before the copy is added, so the list does not get two
        // profiles of one name.
        XmlNode sourceXml = oProfiles.Item(source).GetXml(true).cloneNode(true);
        copy.LoadXml(sourceXml);
        copy.SetName(name);
        oProfiles.Add(copy);
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
        ReplaceProfileEntry(-1, name);
    });
}

// Asks first, with No as the default answer, and touches the combo after the profile is out of
// oProfiles and the change is handed over. If the profile cannot be removed, the list stays as it
// is.
void frmTrees::DeleteProfile() {
    traced("frmTrees.DeleteProfile", [&] {
        platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
        const int index = combo.listIndex();
        if (index < 0) return;
        const QString name = combo.list(index);
        MessageRequest question{MsgRemoveProfile + QStringLiteral(" '") + name + QStringLiteral("'?"), Caption(),
                                MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        if (!oProfiles.Remove(name)) return;
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
        combo.removeItem(index);
        // While profiles remain, selecting the first one runs ChooseProfile and refreshes the rest
        // of the tab. An emptied combo has nothing to select, so the current profile, its menu and
        // the tools are reset here.
        if (combo.listCount() == 0) {
            oActualProfile.reset();
            TreeProfile->clearNodes();
            ToolbarChangeStatus();
        } else
            combo.setListIndex(0);
    });
}

void frmTrees::setServerProfilesImport(ServerProfilesImport import) {
    seam<ServerProfilesImport>() = std::move(import);
}

void frmTrees::AgregateProfile() {
    traced("frmTrees.AgregateProfile", [&] {
        const ServerProfilesImport& import = seam<ServerProfilesImport>();
        // No import function and an import that returns no value are answered alike, with the
        // message that there is no connection. An empty text is a valid answer: it adds nothing
        // and shows no message.
        const std::optional<QString> ticked = import ? import() : std::nullopt;
        if (!ticked) {
            ui().message({msgNotConnected, Caption(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // Each id ends at a comma; text after the last comma is no id.
        QString id;
        // "A1,B2,C3" adds A1 and B2 and drops C3, which no comma closes. Two commas in a row give
        // an empty id, which NewProfileServer turns away.
        for (const QChar c : *ticked) {
            if (c != QLatin1Char(',')) {
                id += c;
                continue;
            }
            NewProfileServer(id);
            id.clear();
        }
    });
}

// The profile goes into oProfiles first, then to the document, and last into the combo. The combo
// entry comes last because selecting it runs ChooseProfile, which looks the profile up by name.
void frmTrees::AddProfileEntry(const QString& name) {
    ProcessProfile profile;
    profile.SetName(name);
    oProfiles.Add(profile);
    const XmlNode profiles = oProfiles.GetXml(false);
    raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    ReplaceProfileEntry(-1, name);
}

// An id whose cleaned name already exists is skipped without a message, so importing the same
// profiles again adds nothing. Each profile added hands its own change to the document and becomes
// the selected one, so the last one added stays current.
void frmTrees::NewProfileServer(const QString& P) {
    traced("frmTrees.NewProfileServer", [&] {
        const QString name = cleanName(P);
        // An id without a letter or digit names no profile.
        if (name.isEmpty() || oProfiles.Exists(name)) return;
        AddProfileEntry(name);
    });
}

// ---- attributes -----------------------------------------------------------------------------

namespace {
// Attributes every process keeps for the server's own use: never listed, so never edited here.
bool reservedAttribute(const QString& atrId) {
    return atrId == QLatin1String("DataFilesUpload") || atrId == QLatin1String("PathFilesUpload") ||
           atrId == QLatin1String("ReturnData");
}
}  // namespace

// Rows are tied to attributes by the id in column 0, not by position: with ReturnData first and
// Customer second in the list, row 0 shows Customer because reserved attributes are left out. Code
// that starts from a row must therefore read the id from the table and ask oAttributes for it.
void frmTrees::FillAttributes() {
    traced("frmTrees.FillAttributes", [&] {
        const QString language = GetTextComboAttributeLanguages();
        dtAttributes->removeAllRows();
        dtAttributes->setRedraw(false);
        const auto redraw = qScopeGuard([&] { dtAttributes->setRedraw(true); });
        for (const ProcessAttribute& attribute : oAttributes.GetList()) {
            const QString atrId = attribute.GetAtrId();
            if (reservedAttribute(atrId)) continue;
            const int row = dtAttributes->addRow();
            dtAttributes->setValue(row, 0, atrId);
            dtAttributes->setPicture(row, 0, QStringLiteral("ATR"), platform::PicturePlacement::BesideValue);
            dtAttributes->setValue(row, 1, attribute.GetDescription(language));
        }
        ResizeColumnasAttributes();
    });
}

// Rewrites the description column alone, so rows, selection and current cell stay as they were
// when the language changes.
void frmTrees::ChangeAttributeDescriptionLanguage() {
    traced("frmTrees.ChangeAttributeDescriptionLanguage", [&] {
        dtAttributes->setRedraw(false);
        const auto redraw = qScopeGuard([&] { dtAttributes->setRedraw(true); });
        const QString language = GetTextComboAttributeLanguages();
        for (int row = 0; row < dtAttributes->rowCount(); ++row)
            dtAttributes->setValue(row, 1, oAttributes.Item(dtAttributes->text(row, 0)).GetDescription(language));
        ResizeColumnasAttributes();
    });
}

void frmTrees::EditAttribute() {
    bool launchNew = false;
    traced("frmTrees.EditAttribute", [&] {
        const int row = dtAttributes->currentRow();
        if (row < 0) return;
        frmEditAttribute dialog;
        dialog.OperationIsNew = false;
        // The dialog gets a copy of the languages, so nothing it does to them reaches the
        // document. The attributes are handed over directly: after OK the panel reads the edited
        // attribute from its own oAttributes, which relies on the dialog having worked on the same
        // data.
        dialog.oLanguages = oLanguages.cloneNode(true);
        dialog.oAttributes = oAttributes;
        dialog.setAttributeId(dtAttributes->text(row, 0));
        dialog.extPropEditors = attributeExtPropEditors;
        ui().runModal(dialog);
        if (dialog.Cancelado()) return;
        launchNew = dialog.MustLaunchNew;
        {
            dtAttributes->setRedraw(false);
            const auto redraw = qScopeGuard([&] { dtAttributes->setRedraw(true); });
            const ProcessAttribute attribute = oAttributes.Item(dialog.AttributeId());
            dtAttributes->setValue(row, 1, attribute.GetDescription(GetTextComboAttributeLanguages()));
            ResizeColumnasAttributes();
        }
        const XmlNode attributes = oAttributes.GetXml(false);
        raise([&] { Q_EMIT ActualizarAtributos(attributes); });
    });
    // Called after the traced block, when the edit dialog is already destroyed, so that two
    // dialogs are not open one above the other and a failure in NewAttribute is not traced as one
    // of EditAttribute. A cancelled dialog leaves launchNew false.
    if (launchNew) NewAttribute();
}

// Repeats with a fresh dialog for as long as the user asks for another attribute. The limit is
// tested before each round against the rows shown: with 99 rows one more can be added, and the
// next round then shows the message instead of a dialog. A cancel ends the loop and keeps the
// attributes of earlier rounds.
void frmTrees::NewAttribute() {
    traced("frmTrees.NewAttribute", [&] {
        for (bool again = true; again;) {
            again = false;
            if (dtAttributes->rowCount() >= MaxAttributes) {
                ui().message({MsgMaxAddAttributes, Caption(), MsgIcon::Exclamation, MsgButtons::Ok});
                return;
            }
            frmEditAttribute dialog;
            dialog.OperationIsNew = true;
            dialog.oLanguages = oLanguages.cloneNode(true);
            dialog.oAttributes = oAttributes;
            dialog.extPropEditors = attributeExtPropEditors;
            ui().runModal(dialog);
            if (dialog.Cancelado()) return;
            const ProcessAttribute attribute = oAttributes.Item(dialog.AttributeId());
            {
                dtAttributes->setRedraw(false);
                const auto redraw = qScopeGuard([&] { dtAttributes->setRedraw(true); });
                const int row = dtAttributes->addRow();
                dtAttributes->setValue(row, 0, attribute.GetAtrId());
                dtAttributes->setPicture(row, 0, QStringLiteral("ATR"), platform::PicturePlacement::BesideValue);
                dtAttributes->setValue(row, 1, attribute.GetDescription(GetTextComboAttributeLanguages()));
                ResizeColumnasAttributes();
            }
            const XmlNode attributes = oAttributes.GetXml(false);
            raise([&] { Q_EMIT ActualizarAtributos(attributes); });
            again = dialog.MustLaunchNew;
        }
    });
}

// The dialog edits a copy of the filters, so a cancel leaves the item untouched, and on OK the
// item takes a second copy, which shares nothing with the dialog that is about to go. Only items
// bound to an activity have filters to edit here.
void frmTrees::EditFilters() {
    traced("frmTrees.EditFilters", [&] {
        if (!oActualProfile) return;
        const platform::TreeNode node = TreeProfile->selectedNode();
        if (!node.isValid() || !activityKind(node.tag())) return;
        ProfileMenuItem item = oActualProfile->GetMenuItem(node.key());
        if (item.isNull()) return;
        frmEditFilters dialog;
        // Read without writing: an item without filters keeps having none until OK.
        dialog.oNodoFilters = item.GetFiltersXml(true).cloneNode(true);
        dialog.oAttributes = oAttributes;
        ui().runModal(dialog);
        if (dialog.Cancelado()) return;
        item.SetFiltersXml(dialog.oNodoFilters.cloneNode(true));
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

// Works on the selected row, not the current one. An attribute that the document template defines
// is refused before the question is asked. The row is removed after the data is changed and handed
// over; when it was the last row, the documentation is cleared too, since no attribute is left for
// it to describe.
void frmTrees::DeleteAttribute() {
    traced("frmTrees.DeleteAttribute", [&] {
        const int row = dtAttributes->nextSelectedRow(-1);
        if (row < 0) return;
        const QString atrId = dtAttributes->text(row, 0);
        if (!BorroAtributo(atrId)) {
            ui().message({MsgNotDeleteAttribute, Caption(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        MessageRequest question{MsgDeleteAttribute + QStringLiteral(" '") + atrId + QStringLiteral("'?"), Caption(),
                                MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        if (!oAttributes.Remove(atrId)) return;
        const XmlNode attributes = oAttributes.GetXml(false);
        raise([&] { Q_EMIT ActualizarAtributos(attributes); });
        dtAttributes->removeRow(row);
        if (dtAttributes->rowCount() == 0) raise([&] { Q_EMIT DoClickClearDocumentation(); });
    });
}

// True means the attribute may be deleted, false that the template holds one with the same id. The
// template is read again at each call, so a change of the configured template takes effect without
// reopening the panel.
bool frmTrees::BorroAtributo(const QString& AtrId) const {
    return traced("frmTrees.BorroAtributo", [&] {
        const cCustomize settings;
        const QString text = XmlTemplates().GetTemplateText(settings.GetDocumentTemplateName());
        XmlDocument templateDoc;
        if (!templateDoc.loadText(text)) return true;  // a template that does not parse defines nothing
        // The id comes from the document: compared as text, never put into the query.
        for (const XmlNode& attribute : templateDoc.selectNodes(
                 QStringLiteral("BPDefinition/DazuvaBPEngine/BusinessProcess/Attributes/Attribute")))
            if (const XmlNode id = attribute.child(QStringLiteral("AtrId")); !id.isNull() && id.text() == AtrId)
                return false;
        return true;
    });
}

// Shows the chosen attribute's documentation under a caption such as "Attribute (Customer)". Rows
// selected by code during a fill are ignored through lLoading; otherwise a refresh would switch
// the documentation panel.
void frmTrees::dtAttributes_RowSel(int row) {
    if (lLoading || row < 0) return;
    DialogKit::reportStep(this, QStringLiteral("frmTrees.dtAttributes_RowSel"), DialogKit::Report::Shown, [&] {
        const QString atrId = dtAttributes->text(row, 0);
        ProcessAttribute attribute = oAttributes.Item(atrId);
        const XmlNode documentation = attribute.GetDocumentation();
        const XmlNode extended = attribute.GetExtendedDocumentation();
        raise([&] {
            Q_EMIT ClickAttribute(documentation, extended, QStringLiteral("Attribute (") + atrId + QLatin1Char(')'));
        });
    });
}

// Enter (13) edits, Insert (45) adds and Delete (46) removes; all three need a selected row.
// Another key also passes through keyCommand, but it changes nothing and so nothing is told to the
// document.
void frmTrees::dtAttributes_KeyDown(int* KeyCode) {
    if (!KeyCode || dtAttributes->nextSelectedRow(-1) < 0) return;
    keyCommand(QStringLiteral("frmTrees.dtAttributes_KeyDown"), [&] {
        switch (*KeyCode) {
        case 13:
            EditAttribute();
            break;
        case 45:
            NewAttribute();
            break;
        case 46:
            DeleteAttribute();
            break;
        default:
            return;
        }
    });
}

void frmTrees::dtAttributes_LfDblClick(int row) {
    if (row < 0) return;
    keyCommand(QStringLiteral("frmTrees.dtAttributes_LfDblClick"), [&] { EditAttribute(); });
}

// Runs a command started by a key or a double click in the same frame as a toolbar command:
// failures are shown to the user, and the document is told of a change when runCommand answers
// that there was one. The step is reported inside runCommand, so a failure of the command does not
// skip what follows.
void frmTrees::keyCommand(const QString& procedure, const std::function<void()>& command) {
    if (runCommand([&] { DialogKit::reportStep(this, procedure, DialogKit::Report::Shown, command); }))
        quietStep([&] { settleChange(); });
}

// lChanged is cleared before the event is raised. Form_Deactivate sends the flag as it stands, so
// without the reset a change already told here would be told again when the panel loses the focus.
void frmTrees::settleChange() {
    lChanged = false;
    raise([&] { Q_EMIT InformarCambio(true); });
}

// ---- toolbar, tabs, activation ----------------------------------------------------------------

const platform::ToolCommands<frmTrees>& frmTrees::toolCommands() {
    // One table, built at the first use and shared by all panels, decides both what handlesTool
    // answers and what a click runs. A new toolbar command needs its id here, and in
    // ToolbarChangeStatus as well if it depends on the selected item.
    static const platform::ToolCommands<frmTrees> commands{
        {"ID_Expand", &frmTrees::ExpandNets},
        {"ID_Collapse", &frmTrees::CollapseNets},
        {"ID_Go", &frmTrees::GoToNet},
        {"ID_EditAttribute", &frmTrees::EditAttribute},
        {"ID_DeleteAttribute", &frmTrees::DeleteAttribute},
        {"ID_NewAttribute", &frmTrees::NewAttribute},
        {"ID_NewProfile", &frmTrees::NewProfile},
        {"ID_EditProfile", &frmTrees::EditProfile},
        {"ID_DeleteProfile", &frmTrees::DeleteProfile},
        {"ID_DuplicateProfile", &frmTrees::DuplicateProfile},
        {"ID_Profile_Server", &frmTrees::AgregateProfile},
        {"ID_Filters", &frmTrees::EditFilters},
        {"ID_NewRootMenuItem", &frmTrees::AddRootItem},
        {"ID_AddItem", &frmTrees::AddItem},
        {"ID_EditItem", &frmTrees::EditItem},
        {"ID_DeleteItem", &frmTrees::DeleteItem},
        {"ID_MoveDown", &frmTrees::DownItem},
        {"ID_MoveUp", &frmTrees::UpItem},
        {"ID_AssignActivity", &frmTrees::AssignActivity},
        {"ID_RemoveActivity", &frmTrees::RemoveActivity},
        {"ID_GoToActivity", &frmTrees::GoToItemActivity},
        {"ID_Functions", &frmTrees::AddRemoveFunction},
        {"ID_SetDefaultFunction", &frmTrees::SetDefaultFunction},
    };
    return commands;
}

bool frmTrees::handlesTool(const QString& id) const { return toolCommands().contains(id); }

// Runs the tool's command, then tells the document what came of it. The two parts have separate
// try blocks, so a command that fails is reported and its consequences are still announced.
void frmTrees::ssToolTrees_ToolClick(platform::Tool* tool) {
    if (!tool) return;
    const QString id = tool->id();
    // A tool without a command (a combo, the menu holder) neither marks the panel nor tells the
    // document.
    const auto* command = toolCommands().find(id);
    if (!command) return;
    bool changed = false;
    try {
        changed = runCommand([&] { (*command)(*this); });
    } catch (const Failure& f) {
        // runCommand gave no answer because the failure left it, so lChanged is read instead: it
        // is true when the command had already handed a change over before it failed.
        changed = lChanged;
        General::ReportError(f, QStringLiteral("frmTrees.ssToolTrees_ToolClick"), Caption());
    }
    static const QStringList profileTools = {QStringLiteral("ID_NewProfile"), QStringLiteral("ID_EditProfile"),
                                             QStringLiteral("ID_DeleteProfile"), QStringLiteral("ID_DuplicateProfile"),
                                             QStringLiteral("ID_Profile_Server")};
    try {
        // Raised for each of these tools whatever the outcome, after a cancel or a failure too, so
        // the combo outside the panel is reloaded even when a command stopped halfway.
        if (profileTools.contains(id)) raise([&] { Q_EMIT RecargarPerfilesComboMenu(); });
        // A command that changed nothing (refused, cancelled, a look at the tree) keeps the
        // diagram's undo history.
        if (changed) settleChange();
    } catch (const Failure& f) {
        General::ReportError(f, QStringLiteral("frmTrees.ssToolTrees_ToolClick"), Caption());
    }
}

// Receives choices in the combos, both the user's and those made by code through setListIndex.
// Code that fills a combo sets lLoading to stop the event here; code that wants the consequences
// leaves it clear.
void frmTrees::ssToolTrees_CtlClick(platform::Tool* tool) {
    if (!tool || lLoading) return;
    if (tool->id() == ToolProfiles) {
        ChooseProfile();  // reports its own failures step by step
        return;
    }
    DialogKit::reportStep(this, QStringLiteral("frmTrees.ssToolTrees_CtlClick"), DialogKit::Report::Shown, [&] {
        if (tool->id() == ToolAttributeLanguages) ChangeAttributeDescriptionLanguage();
        if (tool->id() == ToolItemsLanguages) ChangeMenuItemsDecriptionLanguage();
    });
}

// Shows the toolbar bands of the chosen tab; the profiles tab has two, one for the profiles and
// one for the menu items. Entering that tab also shows the current profile's documentation, while
// the other tabs leave the documentation panel alone.
void frmTrees::ssTrees_TabClick() {
    const platform::Tab* tab = ssTrees->selectedTab();
    if (!tab) return;
    const QString key = tab->key();
    quietStep([&] {
        ssToolTrees->setRedraw(false);
        const auto redraw = qScopeGuard([&] { ssToolTrees->setRedraw(true); });
        ssToolTrees->band(QStringLiteral("Nets")).setVisible(key == TabNets);
        ssToolTrees->band(QStringLiteral("Attributes")).setVisible(key == TabAttributes);
        ssToolTrees->band(QStringLiteral("Profiles")).setVisible(key == TabProfiles);
        ssToolTrees->band(QStringLiteral("MenuItems")).setVisible(key == TabProfiles);
    });
    if (key == TabProfiles) {
        DialogKit::reportStep(this, QStringLiteral("frmTrees.ssTrees_TabClick"), DialogKit::Report::Shown,
                              [&] { DocProfile(); });
    }
}

// Changes made by a command are already settled, so the flag is normally false here. It is still
// true for a change handed over outside a command, such as the end of an assignment, which the
// document starts by calling SelectedActivityForAssign.
void frmTrees::Form_Deactivate() {
    const bool changed = lChanged;
    quietStep([&] { raise([&] { Q_EMIT InformarCambio(changed); }); });
}

// ---- menu items -------------------------------------------------------------------------------

void frmTrees::setMenuFunctionsEditor(MenuFunctionsEditor editor) { seam<MenuFunctionsEditor>() = std::move(editor); }

// Joins level and order to the parent's key: the top-level item of order 3 gets "0-3", and an item
// of order 2 below it gets "0-3|1-2". The key is fixed when the item is made and stays when the
// item is moved, so its numbers do not tell the item's present place.
QString frmTrees::MakeKeyMenuItem(int level, qint32 order, const QString& parentKey) {
    return traced("frmTrees.MakeKeyMenuItem", [&] {
        const QString own = QString::number(level) + QLatin1Char('-') + QString::number(order);
        return parentKey.isEmpty() ? own : parentKey + QLatin1Char('|') + own;
    });
}

void frmTrees::RefreshMenuItemsByDelete() {
    traced("frmTrees.RefreshMenuItemsByDelete", [&] {
        // The menu is filled again for the activities a deletion took; the documentation panel
        // stays where the deletion left it, on the net when it showed what went.
        ScopedFlag<bool> filling(lFilling, true);
        ChooseProfile();
    });
}

void frmTrees::RefreshTextMenuItems() {
    traced("frmTrees.RefreshTextMenuItems", [&] { ChangeMenuItemsDecriptionLanguage(); });
}

// The dialog works on a copy, and the caller's node is replaced on OK alone. On false the caller
// must stop without storing anything; on true it still has to put the text into the item with
// SetDescription.
bool frmTrees::EditText(XmlNode& description) {
    XmlNode copy = description.cloneNode(true);
    if (!frmEditText::Edit(copy, oLanguages)) return false;
    description = copy;
    return true;
}

void frmTrees::AddRootItem() {
    traced("frmTrees.AddRootItem", [&] {
        if (!oActualProfile) return;
        ProfileMenu menu = oActualProfile->GetMenu();
        const qint32 order = menu.GetNewOrder();
        ProfileMenuItem item;
        item.InitNew();
        item.SetType(KindMenuItem);
        XmlNode description = item.GetDescription();
        // A cancel leaves here before the item is put into the menu, so the profile is unchanged
        // and nothing is handed over. The order number was read but not used up.
        if (!EditText(description)) return;
        item.SetOrder(order);
        item.SetDescription(description);
        const QString key = MakeKeyMenuItem(0, order, QString());
        item.SetKey(key);
        menu.Add(item);
        platform::TreeNode node =
            TreeProfile->addNode(TreeProfile->root(), key, MenuItemLabel(item, GetTextComboItemsLanguages()));
        // The tag must be set before the node is selected: the selection runs ToolbarChangeStatus,
        // which would find no kind on an untagged node and leave the item's tools disabled.
        node.setTag(KindMenuItem);
        node.select();
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

// Adds a sub-item below the selected item, which has to be a plain menu item, since the other
// kinds hold functions. The new key takes the level below the parent: under "0-3" at level 0,
// order 1 gives "0-3|1-1". The toolbar is refreshed after a cancel as well.
void frmTrees::AddItem() {
    traced("frmTrees.AddItem", [&] {
        platform::TreeNode parent = TreeProfile->selectedNode();
        if (!oActualProfile || !parent.isValid() || parent.tag() != KindMenuItem) return;
        const ProfileMenuItem parentItem = oActualProfile->GetMenuItem(parent.key());
        if (parentItem.isNull()) return;
        ProfileMenu menu = parentItem.GetSubMenu();
        const qint32 order = menu.GetNewOrder();
        ProfileMenuItem item;
        item.InitNew();
        item.SetType(KindMenuItem);
        XmlNode description = item.GetDescription();
        if (EditText(description)) {
            item.SetOrder(order);
            item.SetDescription(description);
            const QString key = MakeKeyMenuItem(parent.level() + 1, order, parent.key());
            item.SetKey(key);
            menu.Add(item);
            platform::TreeNode node =
                TreeProfile->addNode(parent, key, MenuItemLabel(item, GetTextComboItemsLanguages()));
            node.setTag(KindMenuItem);
            node.select();
            const XmlNode profiles = oProfiles.GetXml(false);
            raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
        }
        ToolbarChangeStatus();
    });
}

// A function node has no key and is turned away at the first test. The label is built again by
// MenuItemLabel, not taken from the text alone, so an activity item keeps its number and
// description at the end.
void frmTrees::EditItem() {
    traced("frmTrees.EditItem", [&] {
        platform::TreeNode node = TreeProfile->selectedNode();
        if (!oActualProfile || !node.isValid() || node.key().isEmpty()) return;
        ProfileMenuItem item = oActualProfile->GetMenuItem(node.key());
        if (item.isNull()) return;
        XmlNode description = item.GetDescription();
        if (!EditText(description)) return;
        item.SetDescription(description);
        node.setText(MenuItemLabel(item, GetTextComboItemsLanguages()));
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

// Deletes the selected item with all that lies below it, after a question whose default is No. The
// guard refreshes the toolbar on every way out. The data goes first and the node after it, so a
// removal that is refused leaves the tree showing what the profile still holds.
void frmTrees::DeleteItem() {
    traced("frmTrees.DeleteItem", [&] {
        const auto tools = qScopeGuard([&] { ToolbarChangeStatus(); });
        platform::TreeNode node = TreeProfile->selectedNode();
        if (!oActualProfile || !node.isValid() || node.tag() == QLatin1String("Function") || node.key().isEmpty())
            return;
        const ProfileMenuItem item = oActualProfile->GetMenuItem(node.key());
        if (item.isNull()) return;
        MessageRequest question{MsgRemoveItem + QStringLiteral(" '") + node.text() + QStringLiteral("'?"), Caption(),
                                MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        // The menu that holds the item, at whatever depth.
        ProfileMenu holder;
        // The holder is loaded from the item's real parent element and not from a clone, so
        // removing the item there changes the profile itself.
        holder.LoadXml(item.GetXml(false).parent());
        if (!holder.Remove(item.GetOrder())) return;
        TreeProfile->removeNode(node);
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

void frmTrees::DownItem() {
    traced("frmTrees.DownItem", [&] { MoveItem(true); });
}

void frmTrees::UpItem() {
    traced("frmTrees.UpItem", [&] { MoveItem(false); });
}

// Moves the selected item one place among its siblings. Both directions come down to one
// operation: with A at order 1 and B at order 2, moving A down and moving B up both take B out and
// insert it at order 1. At either end there is no neighbour, and nothing is changed or handed
// over.
void frmTrees::MoveItem(bool down) {
    const platform::TreeNode node = TreeProfile->selectedNode();
    if (!oActualProfile || !node.isValid() || node.key().isEmpty()) return;
    const QString key = node.key();
    const ProfileMenuItem current = oActualProfile->GetMenuItem(key);
    if (current.isNull()) return;
    ProfileMenu menu =
        node.level() == 0 ? oActualProfile->GetMenu() : oActualProfile->GetMenuItem(node.parent().key()).GetSubMenu();
    const platform::TreeNode neighbour = down ? node.nextSibling() : node.previousSibling();
    if (!neighbour.isValid() || neighbour.key().isEmpty()) return;
    const ProfileMenuItem other = oActualProfile->GetMenuItem(neighbour.key());
    if (other.isNull()) return;
    // The lower of the two is taken out and put back ahead of the upper one; keys stay.
    ProfileMenuItem lower = down ? other : current;
    const ProfileMenuItem upper = down ? current : other;
    menu.Remove(lower.GetOrder());
    menu.Insert(lower, upper.GetOrder());
    // The refill replaces all nodes, so the node variables from above must not be used after it;
    // the moved item is found again by its key, which the move did not change.
    ChooseProfile();
    for (platform::TreeNode n = TreeProfile->root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
        if (n.key() == key) {
            n.select();
            n.ensureVisible();
            break;
        }
    const XmlNode profiles = oProfiles.GetXml(false);
    raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
}

// Delete (46) is the one key handled here. It goes through keyCommand, so a confirmed deletion is
// announced to the document and a declined one is not.
void frmTrees::TreeProfile_KeyDown(int* KeyCode) {
    if (!KeyCode || *KeyCode != 46) return;
    keyCommand(QStringLiteral("frmTrees.TreeProfile_KeyDown"), [&] { DeleteItem(); });
}

// ---- activities of menu items -------------------------------------------------------------------

void frmTrees::AssignActivity() {
    // Starts the assignment: the tabs are disabled, which keeps the selected item as the one that
    // will receive the activity, and the pointer changes. This state lasts until
    // SelectedActivityForAssign or CancelAssign ends it. Without the "CATCH" picture an empty one
    // is passed.
    traced("frmTrees.AssignActivity", [&] {
        lAssignMode = true;
        ssTrees->setEnabled(false);
        platform::Cursors::setPointer(
            ssTrees, platform::Cursors::Custom,
            ImgCursors.exists(QStringLiteral("CATCH")) ? ImgCursors.picture(QStringLiteral("CATCH")) : QPixmap());
        raise([&] { Q_EMIT AsignActivity(); });
    });
}

// Binds the activity to the selected item. The assign mode is ended before any test, and the guard
// restores the pointer, so the panel is usable again even when there is no item to bind. The tag
// is set before the node is selected because the toolbar goes by it.
void frmTrees::SelectedActivityForAssign(qint32 ActId, const QString& type) {
    traced("frmTrees.SelectedActivityForAssign", [&] {
        lAssignMode = false;
        ssTrees->setEnabled(true);
        const auto pointer = qScopeGuard([&] { platform::Cursors::setPointer(ssTrees, platform::Cursors::Default); });
        const QString language = GetTextComboItemsLanguages();
        platform::TreeNode node = TreeProfile->selectedNode();
        if (!oActualProfile || !node.isValid() || node.key().isEmpty()) return;
        ProfileMenuItem item = oActualProfile->GetMenuItem(node.key());
        if (item.isNull()) return;
        item.SetActId(ActId);
        item.SetType(type);
        node.setPicture(type);
        node.setTag(type);
        node.select();
        const QString description = GetDescriptionFromActivity(ActId, language);
        const QString suffix = QStringLiteral(" // ") + QString::number(ActId) + QStringLiteral(" - ") + description;
        // With activity 12 described as "Enter order", a node without text becomes "Enter order //
        // 12 - Enter order". The item's own text is not written here, so the description is handed
        // on by a signal of its own, before the profiles are handed over.
        if (node.text().trimmed().isEmpty()) {
            // An item without a text takes the activity's description as its own.
            node.setText(description + suffix);
            const QString profile = oActualProfile->GetName();
            const QString key = node.key();
            raise([&] { Q_EMIT GrabarDescripcionActividadenTrees(profile, key, language, description); });
        } else
            node.setText(node.text() + suffix);
        ToolbarChangeStatus();
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

// The answer is reversed from what the name suggests: false when the profile already has such an
// item, true when it has none. It searches the process XML passed in, not the panel's own data,
// and looks at top-level items and their default-language text alone. A text that does not parse
// gives true.
bool frmTrees::VerificarExisteProfile(const QString& pDescription, const QString& pPerfil, const QString& Process) {
    return traced("frmTrees.VerificarExisteProfile", [&] {
        XmlDocument process;
        if (!process.loadText(Process)) return true;
        const QString profileName = pPerfil.trimmed();
        const QString wanted = pDescription.trimmed();
        // Names and texts are compared in code: they are the user's data, never part of a path.
        const auto childText = [](const XmlNode& parent, const char* name) {
            const XmlNode child = parent.child(name);
            return child.isNull() ? QString() : child.text();
        };
        for (const XmlNode& profile :
             process.selectNodes(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Profiles/Profile"))) {
            if (childText(profile, "PrfId") != profileName) continue;
            const XmlNode menu = profile.child("MenuItems");
            if (menu.isNull()) continue;
            for (const XmlNode& item : menu.children("MenuItem")) {
                const XmlNode description = item.child("Description");
                const XmlNode languages = description.isNull() ? XmlNode() : description.child("Languages");
                if (languages.isNull()) continue;
                for (const XmlNode& language : languages.children("Language")) {
                    bool number = false;
                    // Default is compared as a number, so "1", " 1 " and "1.0" all mark the
                    // default language. The description has to match exactly, blanks at its ends
                    // included, against the trimmed text that is looked for.
                    const double isDefault = childText(language, "Default").trimmed().toDouble(&number);
                    if (number && isDefault == 1 && childText(language, "Description") == wanted) return false;
                }
            }
        }
        return true;
    });
}

// Makes the profile current, adds a new top-level item for the activity and lets
// SelectedActivityForAssign bind it and hand the profiles on. Both tests that can refuse the
// profile come before the first change, so a refused call leaves combo, menu and data as they
// were.
void frmTrees::AddRootItemFromActivity(const QString& NombreNodo, const QString& Perfil, qint32 ActId,
                                       const QString& TypeAct) {
    traced("frmTrees.AddRootItemFromActivity", [&] {
        const QString name = Perfil.trimmed();
        platform::Tool& combo = ssToolTrees->tool(ToolProfiles);
        if (!oProfiles.Exists(name))
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The process has no profile '%1'").arg(name));
        int index = -1;
        for (int i = 0; i < combo.listCount() && index < 0; ++i)
            if (combo.list(i) == name) index = i;
        if (index < 0)
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The profile '%1' is not listed").arg(name));
        {
            // The steps below make the profile current themselves.
            lLoading = true;
            const auto done = qScopeGuard([&] { lLoading = false; });
            combo.setListIndex(index);
        }
        oActualProfile = oProfiles.Item(name);
        ProfileMenu menu = oActualProfile->GetMenu();
        const qint32 order = menu.GetNewOrder();
        {
            TreeProfile->setRedraw(false);
            const auto redraw = qScopeGuard([&] { TreeProfile->setRedraw(true); });
            FillMenuItems();
        }
        const QString language = GetDefaultLangForItems();
        platform::Tool& items = ssToolTrees->tool(ToolItemsLanguages);
        if (language.isEmpty()) {
            if (items.listCount() > 0) items.setListIndex(0);
        } else {
            for (int i = 0; i < items.listCount(); ++i)
                if (items.list(i) == language) {
                    items.setListIndex(i);
                    break;
                }
        }
        DocProfile();

        // One entry per language of the document, the text in its default language only.
        ProfileMenuItem item;
        item.InitNew();
        item.SetType(KindMenuItem);
        XmlNode description = item.GetDescription();
        MultiLanguageText::setLanguages(description, oLanguages);
        if (!language.isEmpty()) MultiLanguageText::setText(description, language, NombreNodo);
        item.SetOrder(order);
        item.SetDescription(description);
        const QString key = MakeKeyMenuItem(0, order, QString());
        item.SetKey(key);
        menu.Add(item);
        // The node starts without text on purpose of the next step: SelectedActivityForAssign
        // finds it blank, gives it the activity's description as label and raises
        // GrabarDescripcionActividadenTrees. The node must be selected by then, since that method
        // works on the selected node.
        platform::TreeNode node = TreeProfile->addNode(TreeProfile->root(), key, QString());
        node.setTag(KindMenuItem);
        node.select();
        SelectedActivityForAssign(ActId, TypeAct);
    });
}

// Undoes what AssignActivity set up, the mode, the disabled tabs and the pointer, and leaves the
// item as it was. Nothing is handed to the document.
void frmTrees::CancelAssign() {
    traced("frmTrees.CancelAssign", [&] {
        lAssignMode = false;
        ssTrees->setEnabled(true);
        platform::Cursors::setPointer(ssTrees, platform::Cursors::Default);
    });
}

// Turns an activity item back into a plain one: the activity, its functions and its filters go,
// and the item's own text stays. The selection does not move, so no selection event refreshes the
// toolbar; the guard does it, after the new tag is set, and the item can then be assigned again.
void frmTrees::RemoveActivity() {
    traced("frmTrees.RemoveActivity", [&] {
        const auto tools = qScopeGuard([&] { ToolbarChangeStatus(); });
        platform::TreeNode node = TreeProfile->selectedNode();
        if (!oActualProfile || !node.isValid() || node.key().isEmpty()) return;
        ProfileMenuItem item = oActualProfile->GetMenuItem(node.key());
        if (item.isNull()) return;
        const QString language = GetTextComboItemsLanguages();
        const QString description = GetDescriptionFromActivity(item.GetActId(), language);
        MessageRequest question{MsgRemoveActivity + QStringLiteral(" '") + description + QStringLiteral("'?"),
                                Caption(), MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        item.SetActId(0);
        item.SetRefId(0);
        item.SetType(KindMenuItem);
        item.GetFunctions().RemoveAll();
        item.GetFilters().RemoveAll();
        TreeProfile->removeChildren(node);
        node.setTag(KindMenuItem);
        node.setPicture(KindMenuItem);
        node.setText(item.GetDescriptionText(language));
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

// Finds the entity that draws the item's activity and the net that holds it, and raises both. The
// second number sent is the entity's id, not the activity's, although the signal names it pActId.
// An activity that no net draws is a failure, so the user is told instead of nothing happening.
void frmTrees::GoToItemActivity() {
    traced("frmTrees.GoToActivity", [&] {
        const auto tools = qScopeGuard([&] { ToolbarChangeStatus(); });
        const platform::TreeNode node = TreeProfile->selectedNode();
        if (!oActualProfile || !node.isValid() || node.key().isEmpty() || NetsBP.isNull()) return;
        const qint32 actId = oActualProfile->GetMenuItem(node.key()).GetActId();
        const XPathVars act{{QStringLiteral("act"), double(actId)}};
        const XmlNode entityId =
            NetsBP.selectSingleNode(QStringLiteral("Net/Entities/Entity[ActId=$act]/EntityId"), act);
        const XmlNode netId = NetsBP.selectSingleNode(QStringLiteral("Net[Entities/Entity/ActId=$act]/NetId"), act);
        if (entityId.isNull() || netId.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Activity %1 is not drawn in any net").arg(actId));
        const qint32 net = netId.text().trimmed().toInt();
        const qint32 entity = entityId.text().trimmed().toInt();
        raise([&] { Q_EMIT GoToActivity(net, entity); });
    });
}

// ---- functions of menu items --------------------------------------------------------------------

XmlNode frmTrees::MakeAttributesForDispatchers() const {
    return traced("frmTrees.MakeAttributesForDispatchers", [&] {
        XmlNode attributes = parseXmlElement(QStringLiteral("<Attributes/>"));
        for (const ProcessAttribute& attribute : oAttributes.GetList())
            attributes.appendElement(QStringLiteral("AtrId")).appendCData(attribute.GetAtrId());
        return attributes.cloneNode(true);
    });
}

// Opens the functions editor on copies of the item's functions and the document's languages, and
// changes the item after an accepted answer alone. The answer is checked to be a Functions element
// before it is stored. Functions without a default get one, so an item that has functions also has
// a default among them.
void frmTrees::AddRemoveFunction() {
    traced("frmTrees.AddRemoveFunction", [&] {
        platform::TreeNode node = TreeProfile->selectedNode();
        if (!oActualProfile || !node.isValid() || node.key().isEmpty()) return;
        ProfileMenuItem item = oActualProfile->GetMenuItem(node.key());
        if (item.isNull()) return;
        const MenuFunctionsEditor& editor = seam<MenuFunctionsEditor>();
        if (!editor) return;  // no functions editor in this installation
        MenuFunctionsRequest request;
        request.definition = parseXmlElement(QStringLiteral("<FreeDefinition/>"));
        XmlNode functions = item.GetFunctionsXml(true).cloneNode(true);
        request.definition.appendChild(functions);
        request.attributes = MakeAttributesForDispatchers();
        request.description = node.text();
        request.languages = oLanguages.isNull() ? XmlNode() : oLanguages.cloneNode(true);
        request.documentType = sTipoVertical;
        request.caption = Caption();
        const MenuFunctionsAnswer answer = editor(request);
        switch (answer.result) {
        case MenuFunctionsAnswer::Result::NotConnected:
            ui().message({msgNotConnected, Caption(), MsgIcon::Information, MsgButtons::Ok});
            return;
        case MenuFunctionsAnswer::Result::NotLoaded:
            ui().message({QStringLiteral("Can't Load Form Functions"), Caption(), MsgIcon::Critical, MsgButtons::Ok});
            return;
        case MenuFunctionsAnswer::Result::Cancelled:
            return;
        case MenuFunctionsAnswer::Result::Accepted:
            break;
        }
        if (answer.functions.isNull() || answer.functions.name() != QLatin1String("Functions"))
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The functions editor gave back no functions"));
        item.SetFunctionsXml(answer.functions.cloneNode(true));
        if (item.HasFunctions() && !item.GetFunctions().HasDefault()) item.GetFunctions().EnsureDefault();
        // Remembered because removing the children takes away what the node was expanded over; it
        // is expanded again once the new functions are in place.
        const bool expanded = node.expanded();
        TreeProfile->removeChildren(node);
        FillFunctions(item, node);
        const QString kind = item.GetType();
        // The kind follows the functions: a plain item that received some becomes an AppNet, and
        // an AppNet that lost its last one becomes a plain item, free for sub-items or an activity
        // again. Activity items keep their kind either way. Picture, tag and stored type change
        // together, since the toolbar reads the tag and the next fill reads the type.
        if (item.HasFunctions() && kind == KindMenuItem) {
            node.setPicture(KindAppNet);
            node.setTag(KindAppNet);
            item.SetType(KindAppNet);
        } else if (!item.HasFunctions() && kind == KindAppNet) {
            node.setPicture(QString());
            node.setTag(KindMenuItem);
            item.SetType(KindMenuItem);
        }
        node.select();
        node.ensureVisible();
        if (expanded) node.setExpanded(true);
        ToolbarChangeStatus();
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}

// Makes the selected function the default of its item. The function is found by the id in the
// node's data, and the old default is cleared after that succeeded, so an unknown id does not
// leave the item without one. All sibling nodes are then reset before the chosen one is marked,
// which leaves a single bold node.
void frmTrees::SetDefaultFunction() {
    traced("frmTrees.SetDefaultFunction", [&] {
        platform::TreeNode selected = TreeProfile->selectedNode();
        if (!oActualProfile || !selected.isValid() || selected.tag() != QLatin1String("Function")) return;
        const platform::TreeNode parent = selected.parent();
        ProfileMenuItem item = oActualProfile->GetMenuItem(parent.key());
        if (item.isNull()) return;
        MenuItemFunctions functions = item.GetFunctions();
        MenuItemFunction chosen = functions.Item(qint32(selected.data().toInt()));
        if (chosen.isNull()) return;
        functions.ClearDefault();
        chosen.SetDefault(1);
        for (platform::TreeNode child = parent.firstChild(); child.isValid(); child = child.nextSibling()) {
            child.setBold(false);
            child.setPicture(QStringLiteral("Function"));
        }
        selected.setBold(true);
        selected.setPicture(QStringLiteral("FunctionDefault"));
        selected.select();
        selected.ensureVisible();
        ToolbarChangeStatus();
        const XmlNode profiles = oProfiles.GetXml(false);
        raise([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
}
