/*
 * Runs the window in which the user keeps the resource catalogue and, when varAmbient is 1, the
 * tree of structures with resources of their own. An outlook bar switches between two tab pages,
 * each with a list and an editor panel built by the same function. An edit works on one shared
 * record, oResourceEdit: a New or Edit command fills it, OK checks the fields and stores it
 * through ResourceCatalog, Cancel drops it. The first show calls Load, which reads varAmbient,
 * oResources and oStructures, so the opener has to set these before. Commands reach their methods
 * through the toolCommands table, and the signal handlers run inside DialogKit::reportStep or
 * quietStep.
 */
#include "resources/frmResourceManager.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/GeneralDialogs.h"
#include "core/TextLoader.h"
#include "platform/FramedDialog.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListView.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/OutlookBar.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/controls/TreeView.h"
#include "platform/processmodel/ResourceTypes.h"
#include "resources/ResourceCatalog.h"
#include "resources/frmResourcesSelector.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// One string serves as the dialog's object name, as the section of the language file and, through
// objectName(), as the name under which the toolbar definition and the image lists are found.
// Changing it means renaming all of these.
const QString Section = QStringLiteral("frmResourceManager");
// The view names are keys in several places at once: the outlook items, the tab pages and the
// title pictures in imgIconos. They have to stay the same in all of them.
const QString ResourceView = QStringLiteral("Resource");
const QString StructureView = QStringLiteral("Structure");
const QString ResourceIcon = QStringLiteral("Resource");
// The literal of the structure branch of "ID_EditResource".
const QString MsgNoStructure = QStringLiteral("Not exist Structure for edit. Operation is cancelled.");
constexpr double BoxMax = 1000000000.0;

// The tools of each view, besides "ID_Close".
const char* const ResourceTools[] = {"ID_NewResource", "ID_EditResource", "ID_DeleteResource"};
// "ID_EditResource" stands in both lists; EditResource looks at mCurrentView to decide which list
// and editor it works on.
const char* const StructureTools[] = {"ID_NewRootStructure", "ID_NewStructure", "ID_EditStructure",
                                      "ID_DeleteStructure",  "ID_EditResource", "ID_AddRemoveResources"};

// Boxes made here start at 0, so cost, quantity and availability cannot be negative; the caller
// gives the upper bound.
platform::NumericBox* numberBox(QWidget* parent, const char* name, double max) {
    auto* box = DialogKit::make<platform::NumericBox>(parent, name);
    box->setMin(0);
    box->setMax(max);
    box->setStep(1);
    box->setDecimals(2);
    return box;
}
}  // namespace

// Builds and wires the widgets without reading the model, which is left to Load. The two page
// splitters start as null because their parents, the tab pages, exist only after the tabs are
// added in the body. The other widgets made without a parent get one when they are put into a
// splitter, tab page or layout.
frmResourceManager::frmResourceManager(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ssToolbarMain(new platform::ToolBarControl(this, QStringLiteral("ssToolbarMain"))),
      ssSplitterGeneral(new platform::Splitter(Qt::Horizontal, this)),
      pvOutlook(new platform::OutlookBar),
      panelTitle(new SSPanel),
      ssTabResources(new platform::TabControl),
      ssSplitterResources(nullptr),
      ssSplitterStructure(nullptr),
      lstvResources(new platform::ListView),
      TreeStructure(new platform::TreeView),
      lstvResourcesStructure(new platform::ListView),
      panelResourceDetail(new QWidget),
      panelResStructure(new QWidget) {
    // The name has to be set before the toolbar definition and the image lists are loaded, since
    // both are looked up by objectName().
    setObjectName(Section);
    setWindowTitle(QStringLiteral("Resource Manager"));
    const std::pair<QObject*, const char*> names[] = {{ssSplitterGeneral, "ssSplitterGeneral"},
                                                      {pvOutlook, "pvOutlook"},
                                                      {panelTitle, "panelTitle"},
                                                      {ssTabResources, "ssTabResources"},
                                                      {lstvResources, "lstvResources"},
                                                      {TreeStructure, "TreeStructure"},
                                                      {lstvResourcesStructure, "lstvResourcesStructure"},
                                                      {panelResourceDetail, "panelResourceDetail"},
                                                      {panelResStructure, "panelResStructure"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
    ssToolbarMain->loadDefinition(platform::ToolBarControl::definitionPath(objectName(), ssToolbarMain->name()));

    imgToolbar = platform::ImageList::shipped(objectName(), QStringLiteral("imgToolbar"));
    imgOutlook2 = platform::ImageList::shipped(objectName(), QStringLiteral("imgOutlook2"));
    imgIconos = platform::ImageList::shipped(objectName(), QStringLiteral("imgIconos"));
    // The look-up captures the dialog and asks imgIconos at the time of the call. A key without a
    // picture gives an empty icon, so a missing image leaves the entry plain.
    const platform::PictureLookup icons = [this](const QString& key) {
        return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon();
    };
    for (platform::ListView* list : {lstvResources, lstvResourcesStructure}) {
        list->setView(platform::ListView::Report);
        list->addColumn(QStringLiteral("Resources"));
        list->setIconLookup(icons);
        list->setSmallIconLookup(icons);
    }
    TreeStructure->setPictureLookup(icons);
    pvOutlook->setImageList(imgOutlook2);
    panelTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panelTitle->setFixedHeight(FramedDialog::tw(400));

    // The headers are hidden because the outlook bar chooses the page; pvOutlook_ItemClick keeps
    // the tab, the tools and the title in step.
    ssTabResources->setHeadersVisible(false);
    QWidget* resourcePage = ssTabResources->add(ResourceView, QStringLiteral("Resources")).page();
    QWidget* structurePage = ssTabResources->add(StructureView, QStringLiteral("Structures")).page();
    ssSplitterResources = DialogKit::make<platform::Splitter>(resourcePage, "ssSplitterResources", Qt::Horizontal);
    ssSplitterResources->addPane(lstvResources);
    ssSplitterResources->addPane(panelResourceDetail);
    (new QVBoxLayout(resourcePage))->addWidget(ssSplitterResources);
    resourcePage->layout()->setContentsMargins(0, 0, 0, 0);
    ssSplitterStructure = DialogKit::make<platform::Splitter>(structurePage, "ssSplitterStructure", Qt::Horizontal);
    // The order in which panes are added fixes their numbers: the tree is 0, the resource list 1
    // and the editor 2. Load sizes panes 0 and 2 by number and resizeColumns reads pane 1, so a
    // pane put in between would shift both.
    ssSplitterStructure->addPane(TreeStructure);
    QSplitter* right = ssSplitterStructure->addSplit(Qt::Vertical);
    ssSplitterStructure->addPane(lstvResourcesStructure, right);
    ssSplitterStructure->addPane(panelResStructure, right);
    (new QVBoxLayout(structurePage))->addWidget(ssSplitterStructure);
    structurePage->layout()->setContentsMargins(0, 0, 0, 0);

    buildEditor(resourceEditor, panelResourceDetail, false);
    buildEditor(structureEditor, panelResStructure, true);

    auto* views = new QWidget;
    auto* viewsLayout = new QVBoxLayout(views);
    viewsLayout->setContentsMargins(0, 0, 0, 0);
    viewsLayout->setSpacing(0);
    viewsLayout->addWidget(panelTitle);
    viewsLayout->addWidget(ssTabResources, 1);
    ssSplitterGeneral->addPane(pvOutlook);
    ssSplitterGeneral->addPane(views);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ssToolbarMain->bandArea());
    layout->addWidget(ssSplitterGeneral, 1);
    resize(FramedDialog::tw(10395), FramedDialog::tw(7920));

    // The ID is copied out before the command runs, so nothing afterwards depends on the Tool
    // pointer.
    connect(ssToolbarMain, &platform::ToolBarControl::toolClick, this, [this](platform::Tool* t) {
        const QString id = t->id();
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.ssToolbarMain_ToolClick"),
                              DialogKit::Report::Shown, [&] { ssToolbarMain_ToolClick(id); });
    });
    // A click without an item becomes an empty key, which matches no view and is ignored by
    // pvOutlook_ItemClick.
    connect(pvOutlook, &platform::OutlookBar::itemClick, this, [this](platform::OutlookItem* item) {
        const QString key = item ? item->key() : QString();
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.pvOutlook_ItemClick"), DialogKit::Report::Shown,
                              [&] { pvOutlook_ItemClick(key); });
    });
    connect(lstvResources, &platform::ListView::itemClick, this, [this](platform::ListItem item) {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.lstvResources_ItemClick"),
                              DialogKit::Report::Shown, [&] { lstvResources_ItemClick(item); });
    });
    connect(lstvResources, &platform::ListView::gotFocus, this, [this] {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.lstvResources_GotFocus"),
                              DialogKit::Report::Shown, [&] { focusResourceList(); });
    });
    // The list is disabled while a resource is being edited, so these keys cannot start a second
    // edit or delete the entry under edit. The key code is read and left unchanged.
    connect(lstvResources, &platform::ListView::keyDown, this, [this](int* keyCode, int) {
        const int key = *keyCode;
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.lstvResources_KeyDown"),
                              DialogKit::Report::Shown, [&] {
                                  if (key == 45)
                                      NewResource();
                                  else if (key == 13)
                                      EditResource();
                                  else if (key == 46)
                                      DeleteResource();
                              });
    });
    connect(lstvResourcesStructure, &platform::ListView::itemClick, this, [this](platform::ListItem item) {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.lstvResourcesStructure_ItemClick"),
                              DialogKit::Report::Shown, [&] { lstvResourcesStructure_ItemClick(item); });
    });
    // The node passed by the signal is not used: FillResourceStructure reads the tree's selection,
    // as the commands on the tree do.
    connect(TreeStructure, &platform::TreeView::nodeClick, this, [this](platform::TreeNode) {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.TreeStructure_NodeClick"),
                              DialogKit::Report::Shown, [&] { FillResourceStructure(); });
    });
    // "Open" and "Close" are picture keys that the tree resolves through its look-up in imgIconos.
    // Nodes are added with "Close", and these two handlers swap the picture as a node opens and
    // shuts.
    connect(TreeStructure, &platform::TreeView::expand, this, [this](platform::TreeNode node) {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.TreeStructure_Expand"), DialogKit::Report::Shown,
                              [&] { node.setPicture(QStringLiteral("Open")); });
    });
    connect(TreeStructure, &platform::TreeView::collapse, this, [this](platform::TreeNode node) {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.TreeStructure_Collapse"),
                              DialogKit::Report::Shown, [&] { node.setPicture(QStringLiteral("Close")); });
    });
    // The label edit is where a structure is renamed. A blank text makes renameStructure answer
    // false, and the edit is then cancelled so that the tree keeps showing the name the model
    // still has.
    connect(TreeStructure, &platform::TreeView::afterLabelEdit, this,
            [this](platform::TreeNode node, QString* newText, bool* cancel) {
                DialogKit::reportStep(this, QStringLiteral("frmResourceManager.TreeStructure_AfterLabelEdit"),
                                      DialogKit::Report::Shown, [&] {
                                          if (!ResourceCatalog::renameStructure(oStructures, node.key(), *newText))
                                              *cancel = true;
                                      });
            });
    connect(TreeStructure, &platform::TreeView::mouseUp, this, [this](int button, int, int x, int y) {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.TreeStructure_MouseUp"),
                              DialogKit::Report::Shown, [&] { TreeStructure_MouseUp(button, x, y); });
    });
    for (platform::Splitter* s : {ssSplitterResources, ssSplitterStructure})
        connect(s, &platform::Splitter::paneResize, this,
                [this](platform::Pane*) { quietStep([&] { resizeColumns(); }); });

    // The part of the wiring both editors share. The slots capture e by reference, which holds
    // because both editors are members of the dialog and the connections end with it. The flag
    // structure chooses the handler name that a failure is reported under.
    const auto wire = [this](Editor& e, bool structure) {
        connect(e.chkConsumable, &SSCheck::Click, this, [this, &e, structure](int value) {
            DialogKit::reportStep(this,
                                  structure ? QStringLiteral("frmResourceManager.chkResConsumable_Click")
                                            : QStringLiteral("frmResourceManager.chkConsumable_Click"),
                                  DialogKit::Report::Shown, [&] {
                                      // Unit combo and "Unit" label share one grid cell, so one of
                                      // them has to be hidden whenever the other is shown.
                                      e.cmbUnitTime->setVisible(value == 0);
                                      e.lblCostByUnit->setVisible(value != 0);
                                  });
        });
        connect(e.cmdEditSchedule, &SSCommand::Click, this, [this, structure] {
            DialogKit::reportStep(this,
                                  structure ? QStringLiteral("frmResourceManager.cmdResEditSchedule_Click")
                                            : QStringLiteral("frmResourceManager.cmdEditSchedule_Click"),
                                  DialogKit::Report::Shown, [&] { EditSchedule(); });
        });
        connect(e.cmdEditDocumentation, &SSCommand::Click, this, [this, structure] {
            DialogKit::reportStep(this,
                                  structure ? QStringLiteral("frmResourceManager.cmdResEditDocumentation_Click")
                                            : QStringLiteral("frmResourceManager.cmdEditDocumentation_Click"),
                                  DialogKit::Report::Shown, [&] { EditDocumentation(); });
        });
    };
    wire(resourceEditor, false);
    wire(structureEditor, true);
    // OK and Cancel are wired apart from the shared part because each editor stores into a
    // different collection: the catalogue here, the selected structure's resources for the other
    // one.
    connect(resourceEditor.cmdOk, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.cmdOkResource_Click"), DialogKit::Report::Shown,
                              [&] { cmdOkResource_Click(); });
    });
    connect(resourceEditor.cmdCancel, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.cmdCancelResource_Click"),
                              DialogKit::Report::Shown, [&] { cmdCancelResource_Click(); });
    });
    connect(structureEditor.cmdOk, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.cmdOkResStructure_Click"),
                              DialogKit::Report::Shown, [&] { cmdOkResStructure_Click(); });
    });
    connect(structureEditor.cmdCancel, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, QStringLiteral("frmResourceManager.cmdCancelResStructure_Click"),
                              DialogKit::Report::Shown, [&] { cmdCancelResStructure_Click(); });
    });
}

frmResourceManager::~frmResourceManager() = default;

// Creates one editor's widgets in the given panel and lays them out. Both editors run through
// here, so a new field appears in both; it also needs its place in setEditorEditing, clearEditor,
// showInEditor and fieldsOf.
void frmResourceManager::buildEditor(Editor& e, QWidget* panel, bool structure) {
    // Picks the object name for the editor being built. ChangeLanguage uses the object names of
    // the labels and buttons as keys into the language file, so renaming a widget here also
    // changes the key its text is read by.
    const auto name = [structure](const char* plain, const char* twin) { return structure ? twin : plain; };
    e.lblId = DialogKit::label(panel, name("lblId", "lblResId"), QStringLiteral("Id"));
    e.txtId = DialogKit::make<QLineEdit>(panel, name("txtId", "txtResId"));
    e.lblType = DialogKit::label(panel, name("lblType", "lblResType"), QStringLiteral("Type"));
    e.cmbType = DialogKit::make<platform::ComboBox>(panel, name("cmbType", "cmbResType"));
    e.lblCost = DialogKit::label(panel, name("lblCost", "lblResCost"), QStringLiteral("Cost"));
    e.pvCost = numberBox(panel, name("pvCost", "pvResCost"), BoxMax);
    e.lblBy = DialogKit::label(panel, name("lblBy", "lblResBy"), QStringLiteral("/"));
    e.lblCostByUnit =
        DialogKit::label(panel, name("lblCostByUnitResource", "lblCostByUnitRes"), QStringLiteral("Unit"));
    e.cmbUnitTime = DialogKit::make<platform::ComboBox>(panel, name("cmbUnitTime", "cmbResUnitTime"));
    e.lblQuantity = DialogKit::label(panel, name("lblQuantity", "lblResQuantity"), QStringLiteral("Quantity"));
    e.pvQuantity = numberBox(panel, name("pvQuantity", "pvResQuantity"), BoxMax);
    e.chkConsumable =
        DialogKit::make<SSCheck>(panel, name("chkConsumable", "chkResConsumable"), QStringLiteral("Consumable"));
    e.lblDisponibility =
        DialogKit::label(panel, name("lblDisponibility", "lblResDisponibility"), QStringLiteral("Availability"));
    // Availability is a percentage, hence the bound of 100 in place of BoxMax.
    e.pvDisponibility = numberBox(panel, name("pvDisponibility", "pvResDisponibility"), 100);
    e.lblPorcentaje = DialogKit::label(panel, name("lblPorcentaje", "lblResPorcentaje"), QStringLiteral("%"));
    e.cmdEditSchedule =
        DialogKit::make<SSCommand>(panel, name("cmdEditSchedule", "cmdResEditSchedule"), QStringLiteral("Schedule..."));
    e.cmdEditDocumentation = DialogKit::make<SSCommand>(panel, name("cmdEditDocumentation", "cmdResEditDocumentation"),
                                                        QStringLiteral("Documentation..."));
    e.cmdOk = DialogKit::okButton(panel, name("cmdOkResource", "cmdOkResStructure"));
    e.cmdCancel = DialogKit::make<SSCommand>(panel, name("cmdCancelResource", "cmdCancelResStructure"),
                                             QStringLiteral("&Cancel"));
    // With this style an entry can be chosen but no text typed, so a list index of -1 reliably
    // means that nothing is chosen. fieldsOf and the checks in ResourceCatalog build on that.
    for (platform::ComboBox* c : {e.cmbType, e.cmbUnitTime}) c->setStyle(platform::ComboBox::Style::DropDownList);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(FramedDialog::tw(120), FramedDialog::tw(120), FramedDialog::tw(120),
                             FramedDialog::tw(120));
    grid->addWidget(e.lblId, 0, 0);
    grid->addWidget(e.txtId, 0, 1, 1, 3);
    grid->addWidget(e.lblType, 1, 0);
    grid->addWidget(e.cmbType, 1, 1, 1, 3);
    grid->addWidget(e.lblCost, 2, 0);
    grid->addWidget(e.pvCost, 2, 1);
    grid->addWidget(e.lblBy, 2, 2);
    // The unit combo lies over the label "Unit": hidden for a consumable resource, it lets the
    // label show, so the cost reads per unit.
    grid->addWidget(e.lblCostByUnit, 2, 3);
    grid->addWidget(e.cmbUnitTime, 2, 3);
    e.lblCostByUnit->hide();
    grid->addWidget(e.lblQuantity, 3, 0);
    grid->addWidget(e.pvQuantity, 3, 1);
    grid->addWidget(e.chkConsumable, 3, 3);
    grid->addWidget(e.lblDisponibility, 4, 0);
    grid->addWidget(e.pvDisponibility, 4, 1);
    grid->addWidget(e.lblPorcentaje, 4, 2);
    auto* more = new QHBoxLayout;
    more->addWidget(e.cmdEditSchedule);
    more->addWidget(e.cmdEditDocumentation);
    more->addStretch(1);
    grid->addLayout(more, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(e.cmdOk);
    buttons->addWidget(e.cmdCancel);
    grid->addLayout(buttons, 6, 0, 1, 4);
    // An empty last row takes the spare height, which keeps the fields together at the top of the
    // panel.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// Asks a Yes/No question and answers true for Yes alone; any other result counts as a refusal. The
// default button is No, so a hasty Enter deletes nothing.
bool frmResourceManager::confirm(const QString& text) {
    MessageRequest ask;
    ask.text = text;
    ask.title = windowTitle();
    ask.icon = MsgIcon::Question;
    ask.buttons = MsgButtons::YesNo;
    ask.defaultButton = 1;  // No
    return ui().message(ask) == MsgResult::Yes;
}

void frmResourceManager::message(const QString& text, int icon) {
    MessageRequest request;
    request.text = text;
    request.title = windowTitle();
    request.icon = MsgIcon(icon);
    ui().message(request);
}

// ---------------------------------------------------------------- loading, texts, colours

void frmResourceManager::showEvent(QShowEvent* event) {
    // Loading waits for the first show, so that the opener can set the collections, the hooks and
    // varAmbient after construction. Showing the dialog again does not reload it.
    if (!mLoaded) Load();
    QDialog::showEvent(event);
}

// Fills the window once, in an order the steps depend on: texts before the outlook bar and the
// title that use them, the editors locked before the lists are filled, and the switch to the
// Resource view last.
void frmResourceManager::Load() {
    if (mLoaded) return;
    // Set before the work begins, so that a call arriving during the load, or after a load that
    // went wrong, does not add the outlook items a second time.
    mLoaded = true;
    const bool document = varAmbient == 1;
    quietStep([&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
    quietStep([&] {
        ssToolbarMain->setRedraw(false);
        // A tool finds its picture by its own ID; tools without an image in imgToolbar keep what
        // the definition gave them.
        for (platform::Tool* t : ssToolbarMain->tools())
            if (imgToolbar.exists(t->id())) t->setPicture(imgToolbar.icon(t->id()));
        ssToolbarMain->setRedraw(true);
    });
    quietStep([&] {
        platform::OutlookGroup& group = pvOutlook->addGroup(QStringLiteral("General"), TitleGeneral);
        group.addItem(ResourceView, TitleResources, 0);
        mCurrentView = ResourceView;
        // Structures exist only in the document case (varAmbient 1). Elsewhere the view is not
        // offered, and the catalogue editor loses its Documentation button.
        if (document)
            group.addItem(StructureView, TitleStructures, 1);
        else
            resourceEditor.cmdEditDocumentation->hide();
    });
    quietStep([&] {
        // Sets one pane's width or height, whichever setter is passed. The pane is unlocked for
        // the change and locked again afterwards.
        const auto size = [](platform::Pane& pane, auto setter, int twips) {
            pane.setLocked(false);
            (pane.*setter)(twips);
            pane.setLocked(true);
        };
        size(ssSplitterGeneral->pane(0), &platform::Pane::setWidth, 1600);
        size(ssSplitterResources->pane(0), &platform::Pane::setWidth, 3825);
        size(ssSplitterStructure->pane(0), &platform::Pane::setWidth, 3825);
        size(ssSplitterStructure->pane(2), &platform::Pane::setHeight, 4815);
    });
    quietStep([&] { ShowGroupTools(ResourceView); });
    quietStep([&] { SetEditingResource(false); });
    quietStep([&] { SetEditingResourceStr(false); });
    quietStep([&] {
        // The combos have to be filled before the resources: FillResources shows the first
        // resource at once, and showInEditor finds its type and unit among the combo entries.
        FillCombos();
        FillResources();
        if (document) FillStructures();
    });
    // The start view goes through the same method as a user's click, so tab page, tools and title
    // are set together.
    quietStep([&] { pvOutlook_ItemClick(ResourceView); });
}

// Collects small writer functions per colour and hands them to ColorScheme, which pairs each group
// with a getter of the skin. A widget added to the editors needs an entry in the colored list to
// follow the skin.
void frmResourceManager::ChangeSettings() {
    ColorScheme scheme;
    const Editor* editors[] = {&resourceEditor, &structureEditor};
    QList<ColorScheme::Writer> text, back;
    // Each writer starts from the widget's current palette and replaces a few roles, so the text
    // writer and the background writer of one widget leave each other's colours in place.
    const auto fore = [](QWidget* w) {
        return ColorScheme::Writer([w](int bgr) {
            QPalette p = w->palette();
            // The colour number carries red in its lowest byte, then green, then blue. Example:
            // 0xFF8000 gives red 0x00 = 0, green 0x80 = 128 and blue 0xFF = 255. Passing the
            // number to QColor unsplit would swap red and blue.
            const QColor c(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
            p.setColor(QPalette::WindowText, c);
            p.setColor(QPalette::ButtonText, c);
            p.setColor(QPalette::Text, c);
            w->setPalette(p);
        });
    };
    const auto fill = [](QWidget* w) {
        return ColorScheme::Writer([w](int bgr) {
            QPalette p = w->palette();
            const QColor c(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
            p.setColor(QPalette::Window, c);
            p.setColor(QPalette::Button, c);
            // A plain QWidget does not paint its palette's Window colour unless this is switched
            // on.
            w->setAutoFillBackground(true);
            w->setPalette(p);
        });
    };
    for (const Editor* e : editors) {
        const QList<QWidget*> colored = {e->lblId,       e->lblCost,         e->lblDisponibility,
                                         e->lblQuantity, e->lblType,         e->lblPorcentaje,
                                         e->lblBy,       e->chkConsumable,   e->cmdOk,
                                         e->cmdCancel,   e->cmdEditSchedule, e->cmdEditDocumentation};
        for (QWidget* w : colored) {
            text << fore(w);
            back << fill(w);
        }
    }
    back << fill(panelResourceDetail) << fill(panelResStructure);
    scheme.group(&SkinColors::GetTextColor, text)
        .group(&SkinColors::GetPanelBackColor, back)
        .group(&SkinColors::GetDockBackColor, {[this](int c) { ssSplitterGeneral->setBackColor(c); },
                                               [this](int c) { ssSplitterResources->setBackColor(c); },
                                               [this](int c) { ssSplitterStructure->setBackColor(c); },
                                               [this](int c) { panelTitle->setBackColor(c); }})
        .group(&SkinColors::GetNetCaptionForeColor,
               {[this](int c) { panelTitle->setForeColor(c); }, [this](int c) { pvOutlook->setTextColor(c); }})
        .group(&SkinColors::GetToolButtonBackColor, {[this](int c) { ssToolbarMain->setBackColor(c); }})
        .group(&SkinColors::GetToolbarForeColor, {[this](int c) { ssToolbarMain->setForeColor(c); }})
        .backColor(&SkinColors::GetFormBackColor, {this});
    // The callback does nothing with a failure it is given, so a colour that cannot be applied
    // brings up no message.
    scheme.applyCurrentSkin([](const Failure&) {});
}

// Writes the built-in texts first and then replaces them from the language file, so the titles and
// messages have a usable text even when the file cannot be opened. Load calls it before the
// outlook bar is built, because the items take their captions from these members.
void frmResourceManager::ChangeLanguage() {
    // Texts used without a language file: the design's own words.
    TitleGeneral = QStringLiteral("General");
    TitleResources = QStringLiteral("Resources");
    TitleStructures = QStringLiteral("Structures");
    MsgResourceFilled = QStringLiteral("The resource id must be filled.");
    MsgResourceExist = QStringLiteral("A resource with this id already exists.");
    MsgTypeFilled = QStringLiteral("Choose the type of the resource.");
    MsgUnitTimeFilled = QStringLiteral("Choose the unit of time of the resource.");
    MsgDeleteResource = QStringLiteral("Do you want to delete the resource?");
    MsgDeleteStructure = QStringLiteral("Do you want to delete the structure and everything below it?");
    NewStructureTitle = QStringLiteral("New Structure");
    NewStructureRootTitle = QStringLiteral("New Root Structure");
    NewStructurePrompt = QStringLiteral("Name of the structure:");

    // The loader sits in an optional so that it can be constructed inside traced and still be used
    // after that block ends.
    std::optional<TextLoader> texts;
    traced("frmResourceManager.ChangeLanguage", [&] { texts.emplace(); });
    if (!texts->isOpen()) return;
    const auto text = [&](const QString& key) { return texts->get(Section, key); };
    quietStep([&] { setWindowTitle(QLatin1Char(' ') + text(QStringLiteral("Caption"))); });
    // The key is the widget's own object name, so the twin editor has separate entries. The labels
    // showing "/" and "%" are left out, as they hold no words.
    for (const Editor* e : {&resourceEditor, &structureEditor}) {
        for (QLabel* l : {e->lblId, e->lblCost, e->lblDisponibility, e->lblQuantity, e->lblType, e->lblCostByUnit})
            quietStep([&] { l->setText(text(l->objectName())); });
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{e->chkConsumable, e->cmdOk, e->cmdCancel,
                                                                          e->cmdEditSchedule, e->cmdEditDocumentation})
            quietStep([&] { b->setText(text(b->objectName())); });
    }
    // Ties each text member to its key. A new message needs a default above and a line here, or it
    // stays in the built-in wording.
    const std::pair<QString*, const char*> keys[] = {{&TitleGeneral, "TitleGeneral"},
                                                     {&TitleResources, "TitleResources"},
                                                     {&TitleStructures, "TitleStructures"},
                                                     {&MsgResourceFilled, "MsgResourceFilled"},
                                                     {&MsgResourceExist, "MsgResourceExist"},
                                                     {&MsgTypeFilled, "MsgTypeFilled"},
                                                     {&MsgUnitTimeFilled, "MsgUnitTimeFilled"},
                                                     {&MsgDeleteResource, "MsgDeleteResource"},
                                                     {&MsgDeleteStructure, "MsgDeleteStructure"},
                                                     {&NewStructureTitle, "NewStructureTitle"},
                                                     {&NewStructureRootTitle, "NewStructureRootTitle"},
                                                     {&NewStructurePrompt, "NewStructurePrompt"}};
    for (const auto& [member, key] : keys) quietStep([&] { *member = text(QLatin1String(key)); });
    ssToolbarMain->setRedraw(false);
    // Separators share the ID "separator" and show no caption, so no text is looked up for them.
    for (platform::Tool* t : ssToolbarMain->tools())
        if (t->id() != QLatin1String("separator")) quietStep([&] { t->setCaption(text(t->id())); });
    ssToolbarMain->setRedraw(true);
}

// Fills both editors' combos with the same entries. The resource types come from a clone of the
// customization's record, so nothing done here reaches the stored settings.
void frmResourceManager::FillCombos() {
    traced("frmResourceManager.FillCombos", [&] {
        ResourceTypes types;
        types.LoadXml(cCustomize().GetResourceTypesXml().cloneNode(true));
        const QStringList names = types.GetList();
        for (Editor* e : {&resourceEditor, &structureEditor}) {
            e->cmbType->clear();
            for (const QString& n : names) e->cmbType->addItem(n);
            e->cmbUnitTime->clear();
            // The units 0 to 6 are added in order to an emptied combo, so an entry's list index
            // equals its unit. showInEditor relies on this when it uses the stored unit as an
            // index; fieldsOf reads the unit back from the item data.
            for (qint32 unit = 0; unit < 7; ++unit) e->cmbUnitTime->addItem(General::gUnitTimeNames[unit], unit);
        }
    });
}

// ---------------------------------------------------------------- views, tools, states

void frmResourceManager::ShowGroupTools(const QString& view) {
    ssToolbarMain->setRedraw(false);
    // The destructor switches redrawing on again however the method is left, also when an
    // exception from a tool look-up ends it early. Otherwise the toolbar could stay frozen.
    struct RedrawOn {
        platform::ToolBarControl* c;
        ~RedrawOn() { c->setRedraw(true); }
    } on{ssToolbarMain};
    for (platform::Tool* t : ssToolbarMain->tools())
        if (t->kind() != platform::ToolKind::Separator) t->setVisible(false);
    QStringList shown{QStringLiteral("ID_Close")};
    if (view == ResourceView) {
        for (const char* id : ResourceTools) shown << QLatin1String(id);
        // Offered in the document case alone, matching the test at the start of RefreshResources.
        if (varAmbient == 1) shown << QStringLiteral("ID_RefreshResources");
    } else if (view == StructureView) {
        for (const char* id : StructureTools) shown << QLatin1String(id);
    }
    for (const QString& id : shown) ssToolbarMain->tool(id).setVisible(true);
}

// Switches to the view named by key, in any letter case. An unknown key, or the Structure view
// when varAmbient is not 1, leaves everything as it was.
void frmResourceManager::pvOutlook_ItemClick(const QString& key) {
    QString title;
    if (key.compare(ResourceView, Qt::CaseInsensitive) == 0)
        title = TitleResources;
    else if (key.compare(StructureView, Qt::CaseInsensitive) == 0 && varAmbient == 1)
        title = TitleStructures;
    else
        return;
    // Turns the key into the constant's own spelling, because ShowGroupTools and the picture keys
    // work with the exact name. Example: "STRUCTURE" becomes "Structure".
    const QString view = key.compare(ResourceView, Qt::CaseInsensitive) == 0 ? ResourceView : StructureView;
    mCurrentView = view;
    ssTabResources->setSelectedTab(view);
    ShowGroupTools(view);
    panelTitle->setCaption(QLatin1Char(' ') + title);
    if (imgIconos.exists(view)) panelTitle->setPicture(imgIconos.picture(view));
}

// The single table from tool ID to command, built on the first call and shared by all instances.
// ssToolbarMain_ToolClick runs what it finds here and handlesTool answers from the same table, so
// the two cannot disagree.
const platform::ToolCommands<frmResourceManager>& frmResourceManager::toolCommands() {
    using Form = frmResourceManager;
    static const platform::ToolCommands<Form> commands{
        {"ID_NewResource", &Form::NewResource},
        {"ID_EditResource", &Form::EditResource},
        {"ID_DeleteResource", &Form::DeleteResource},
        {"ID_RefreshResources", &Form::RefreshResources},
        {"ID_AddRemoveResources", &Form::AddRemoveResources},
        {"ID_NewRootStructure", &Form::NewRootStructure},
        {"ID_NewStructure", &Form::NewStructure},
        {"ID_EditStructure", &Form::EditStructure},
        {"ID_DeleteStructure", &Form::DeleteStructure},
        {"ID_Close", [](Form& f) { f.reject(); }},
    };
    return commands;
}

bool frmResourceManager::handlesTool(const QString& id) const { return toolCommands().contains(id); }

void frmResourceManager::ssToolbarMain_ToolClick(const QString& id) {
    // find gives a null pointer for an ID without a command, and the click is then ignored.
    if (const auto* command = toolCommands().find(id)) (*command)(*this);
}

// Switches one editor between showing and editing. While editing, the toolbar is off, so no other
// command can replace or drop the working copy; the way out of the edit is the editor's own OK or
// Cancel. The callers lock their lists in addition.
void frmResourceManager::setEditorEditing(Editor& e, bool editing) {
    ssToolbarMain->setEnabled(!editing);
    // The two editors share the working copy: no view switch while one of them edits.
    pvOutlook->setEnabled(!editing);
    e.cmdOk->setVisible(editing);
    e.cmdCancel->setVisible(editing);
    for (QWidget* w :
         std::initializer_list<QWidget*>{e.txtId, e.cmbType, e.cmbUnitTime, e.pvCost, e.pvQuantity, e.pvDisponibility,
                                         e.chkConsumable, e.cmdEditSchedule, e.cmdEditDocumentation})
        w->setEnabled(editing);
}

void frmResourceManager::SetEditingResource(bool editing) {
    setEditorEditing(resourceEditor, editing);
    // The selection must not move during an edit: cmdOkResource_Click writes the new id into
    // whichever entry is selected.
    lstvResources->setEnabled(!editing);
}

void frmResourceManager::SetEditingResourceStr(bool editing) {
    setEditorEditing(structureEditor, editing);
    lstvResourcesStructure->setEnabled(!editing);
    // The tree is locked along with the list because OK stores into the structure that is selected
    // at that moment.
    TreeStructure->setEnabled(!editing);
}

// Puts the fields at the values of a fresh ResourceFields: cost 0, quantity 1, availability 100,
// not consumable, no type and no unit. The index -1 makes the later checks ask the user for type
// and unit. The tag is not touched here, so NewResource clears it itself.
void frmResourceManager::clearEditor(Editor& e) {
    e.txtId->setText(QString());
    e.cmbType->setListIndex(-1);
    e.pvCost->setValue(0);
    e.cmbUnitTime->setListIndex(-1);
    e.chkConsumable->setValue(0);
    e.cmbUnitTime->show();
    e.lblCostByUnit->hide();
    e.pvDisponibility->setValue(100);
    e.pvQuantity->setValue(1);
}

void frmResourceManager::ClearResource() { clearEditor(resourceEditor); }
void frmResourceManager::ClearResourceStr() { clearEditor(structureEditor); }

void frmResourceManager::showInEditor(Editor& e, const ProcessResource& r) {
    const QString id = r.GetId();
    e.txtId->setText(id);
    // The tag keeps the id as it is stored, while the text box may be changed. OK passes the tag
    // as the original id, by which the record to be replaced is found.
    e.tag = id;
    e.cmbType->setListIndex(e.cmbType->findEntry(r.GetType()));
    e.pvCost->setValue(r.GetCost());
    const qint32 unit = r.GetUnitTime();
    // A stored unit outside the list leaves the combo without a choice. With the seven entries of
    // FillCombos, 6 selects the last one and 7 gives -1.
    e.cmbUnitTime->setListIndex(unit >= 0 && unit < e.cmbUnitTime->listCount() ? unit : -1);
    e.pvQuantity->setValue(r.GetQuantity());
    e.pvDisponibility->setValue(r.GetAvailability());
    const bool consumable = r.GetConsumable() != 0;
    e.chkConsumable->setValue(consumable ? 1 : 0);
    // Set directly here, in the same way the check box's click handler does it, so the cell is
    // right for the resource shown whether or not setValue raises a click.
    e.cmbUnitTime->setVisible(!consumable);
    e.lblCostByUnit->setVisible(consumable);
}

// Reads the editor into plain fields without judging them. A combo without a choice gives an empty
// type or no unit, the two states that validate looks for. The id keeps its blanks here; validate
// and writeFields trim it.
ResourceFields frmResourceManager::fieldsOf(const Editor& e) const {
    ResourceFields f;
    f.id = e.txtId->text();
    f.type = e.cmbType->listIndex() >= 0 ? e.cmbType->text() : QString();
    if (e.cmbUnitTime->listIndex() >= 0) f.unitTime = e.cmbUnitTime->itemData(e.cmbUnitTime->listIndex());
    f.consumable = e.chkConsumable->Value() != 0;
    // The numbers the boxes hold, not their texts.
    f.cost = e.pvCost->value();
    f.quantity = e.pvQuantity->value();
    f.availability = e.pvDisponibility->value();
    return f;
}

// Runs the checks of ResourceCatalog and, on a refusal, tells the user and puts the focus on the
// field to correct. It answers false then, and the OK handlers return with the edit still open.
bool frmResourceManager::checkFields(Editor& e, const ProcessResources& resources,
                                     const std::optional<QString>& originalId) {
    const ResourceCheck check = ResourceCatalog::validate(resources, fieldsOf(e), originalId);
    if (check == ResourceCheck::Ok) return true;
    // Each refusal is paired with its message and its field. A new value of ResourceCheck needs a
    // line here, or the refusal would go unexplained. The unit combo can take the focus, since its
    // check fails only for a resource that is not consumable, whose combo is visible.
    const std::pair<ResourceCheck, std::pair<QString*, QWidget*>> answers[] = {
        {ResourceCheck::IdEmpty, {&MsgResourceFilled, e.txtId}},
        {ResourceCheck::IdExists, {&MsgResourceExist, e.txtId}},
        {ResourceCheck::TypeMissing, {&MsgTypeFilled, e.cmbType}},
        {ResourceCheck::UnitTimeMissing, {&MsgUnitTimeFilled, e.cmbUnitTime}}};
    for (const auto& [which, answer] : answers) {
        if (which != check) continue;
        message(*answer.first, int(MsgIcon::Information));
        answer.second->setFocus();
    }
    return false;
}

void frmResourceManager::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    quietStep([&] { resizeColumns(); });
}

// Keeps the single column of each list as wide as the pane around it. It runs when the dialog is
// resized and when a splitter of either page moves.
void frmResourceManager::resizeColumns() {
    lstvResources->setColumnWidth(1, ssSplitterResources->pane(0).widget()->width());
    lstvResourcesStructure->setColumnWidth(1, ssSplitterStructure->pane(1).widget()->width());
}

void frmResourceManager::closeEvent(QCloseEvent* event) {
    // The close box hides the dialog, as "ID_Close" does; the opener then stores.
    event->ignore();
    reject();
}

// ---------------------------------------------------------------- the Resource view

void frmResourceManager::FillResources() {
    traced("frmResourceManager.FillResources", [&] {
        lstvResources->clear();
        for (const ProcessResource& r : oResources.GetList())
            lstvResources->add(0, QString(), r.GetId(), ResourceIcon, ResourceIcon);
        if (lstvResources->count() > 0) lstvResources->setSelectedItem(lstvResources->item(1));
        lstvResources->setFocus();
        // Called outright because a list that already has the focus gets no new focus event, and
        // the editor would keep showing the previous resource.
        focusResourceList();
    });
}

// Makes the editor follow the list: the selected resource is shown, and an empty list clears the
// fields. With entries but no selection the editor stays as it is.
void frmResourceManager::focusResourceList() {
    if (lstvResources->count() == 0) {
        ClearResource();
        return;
    }
    const platform::ListItem item = lstvResources->selectedItem();
    if (item.isValid()) lstvResources_ItemClick(item);
}

void frmResourceManager::lstvResources_ItemClick(const platform::ListItem& item) {
    // Showing a resource during an edit would overwrite what the user has typed, so the click is
    // ignored then. For the same reason the OK and Cancel handlers drop the working copy before
    // they refresh the editor.
    if (!item.isValid() || editing()) return;
    // The entry's text is the resource id and serves as the look-up key, so the list has to show
    // ids unaltered.
    const ProcessResource r = oResources.Item(item.text().trimmed());
    if (!r.isNull()) showInEditor(resourceEditor, r);
}

// Starts the edit of a new record. Nothing is added to oResources or to the list before OK, so
// Cancel has nothing to undo there.
void frmResourceManager::NewResource() {
    XmlNode schedule;
    // The hook is optional. Without it, or when it gives a null node, the resource starts with
    // whatever schedule its defaults hold.
    if (hooks.defaultSchedule) schedule = hooks.defaultSchedule();
    oResourceEdit = ResourceCatalog::newResource(schedule.isNull() ? XmlNode() : schedule.cloneNode(true));
    mEditMode = 0;
    // Editing is switched on before the focus is set, because a disabled text box cannot take the
    // focus.
    SetEditingResource(true);
    ClearResource();
    resourceEditor.tag.clear();
    resourceEditor.txtId->setFocus();
}

void frmResourceManager::EditResource() {
    // The tool is shared by both views; in the Structure view it edits the copy held by the
    // selected structure, not the catalogue's resource.
    if (mCurrentView != ResourceView) {
        EditResourceStructure();
        return;
    }
    beginEdit(lstvResources, oResources, resourceEditor, &frmResourceManager::SetEditingResource);
}

// Common start of an edit for both lists: finds the selected record in the given collection and
// makes the working copy from it. The fields are not filled here, so the editor must already show
// the selected entry, with its id in the tag. The collection is not used after the call, which
// lets EditResourceStructure pass a temporary.
void frmResourceManager::beginEdit(platform::ListView* list, const ProcessResources& from, Editor& e,
                                   void (frmResourceManager::*setEditing)(bool)) {
    const platform::ListItem item = list->selectedItem();
    if (!item.isValid()) return;
    const ProcessResource stored = from.Item(item.text().trimmed());
    if (stored.isNull()) return;
    oResourceEdit = ResourceCatalog::workingCopy(stored);
    mEditMode = 1;
    (this->*setEditing)(true);
    e.txtId->setFocus();
}

// Checks, writes and stores in that order. A refused check returns with the edit open. A failure
// raised by store leaves before the list is changed and before the working copy is dropped, so the
// user's input is still there when the failure is reported.
void frmResourceManager::cmdOkResource_Click() {
    if (!oResourceEdit) return;
    Editor& e = resourceEditor;
    // A new resource has no original id: its id is then looked up in full, and store appends
    // without removing anything.
    const std::optional<QString> originalId = mEditMode == 1 ? std::optional<QString>(e.tag) : std::nullopt;
    if (!checkFields(e, oResources, originalId)) return;
    ResourceCatalog::writeFields(*oResourceEdit, fieldsOf(e));
    ResourceCatalog::store(oResources, *oResourceEdit, originalId);
    const QString id = oResourceEdit->GetId();
    if (mEditMode == 0) {
        lstvResources->setSelectedItem(lstvResources->add(0, QString(), id, ResourceIcon, ResourceIcon));
    } else {
        // The entry keeps its place in the list while the stored record moves to the end of
        // oResources. Positions in the two therefore must not be equated; the methods here look
        // records up by id.
        platform::ListItem item = lstvResources->selectedItem();
        if (item.isValid()) item.setText(id);
    }
    // The order matters: the working copy goes first, then the list is enabled so that it can take
    // the focus, and the refresh comes last. It shows the stored values and sets the tag to the
    // new id.
    oResourceEdit.reset();
    SetEditingResource(false);
    lstvResources->setFocus();
    focusResourceList();
}

// Drops the working copy and shows the selected resource again from the collection, which replaces
// the typed values. After a cancelled New this is the resource that was selected before.
void frmResourceManager::cmdCancelResource_Click() {
    oResourceEdit.reset();
    SetEditingResource(false);
    lstvResources->setFocus();
    focusResourceList();
}

void frmResourceManager::DeleteResource() {
    traced("frmResourceManager.DeleteResource", [&] {
        platform::ListItem item = lstvResources->selectedItem();
        if (!item.isValid()) return;
        if (!confirm(MsgDeleteResource)) return;
        // The position is read before the removal, since the item no longer has one afterwards.
        // Example with three entries: deleting the third leaves two, and qMin(3, 2) selects the
        // second; deleting the first selects the new first.
        const int position = item.index();
        oResources.Remove(item.text().trimmed());
        lstvResources->remove(position);
        // The neighbour takes the selection, so the editor never shows a deleted resource.
        if (lstvResources->count() > 0)
            lstvResources->setSelectedItem(lstvResources->item(qMin(position, lstvResources->count())));
        // Needed after the last entry has gone as well: the list is empty then, and this call
        // clears the editor.
        focusResourceList();
    });
}

// Adds to the document the application's resources whose ids it lacks, then rebuilds the list,
// which moves the selection to the first entry. Resources already in the document are not updated.
void frmResourceManager::RefreshResources() {
    traced("frmResourceManager.RefreshResources", [&] {
        if (varAmbient != 1) return;
        ProcessResources environment;
        environment.LoadXml(cCustomize().GetResourcesXml().cloneNode(true));
        ResourceCatalog::takeOverMissing(oResources, environment);
        FillResources();
    });
}

// Lets the hook edit a clone of the schedule. The result goes into the working copy when the hook
// answers true, and reaches the collection with OK, so Cancel in the editor discards it too.
void frmResourceManager::EditSchedule() {
    traced("frmResourceManager.EditSchedule", [&] {
        if (!oResourceEdit || !hooks.editSchedule) return;
        XmlNode schedule = oResourceEdit->GetSchedule().cloneNode(true);
        if (hooks.editSchedule(schedule)) oResourceEdit->SetSchedule(schedule.cloneNode(true));
    });
}

// Works like EditSchedule, on the working copy's documentation. The languages are handed over as a
// clone, so the hook cannot change the dialog's own node; a null node is passed on as null.
void frmResourceManager::EditDocumentation() {
    traced("frmResourceManager.EditDocumentation", [&] {
        if (!oResourceEdit || !hooks.editDocumentation) return;
        XmlNode documentation = oResourceEdit->GetDocumentation().cloneNode(true);
        const XmlNode languages = oLanguages.isNull() ? XmlNode() : oLanguages.cloneNode(true);
        if (hooks.editDocumentation(documentation, languages))
            oResourceEdit->SetDocumentation(documentation.cloneNode(true));
    });
}

// ---------------------------------------------------------------- the Structure view

void frmResourceManager::FillStructures() {
    traced("frmResourceManager.FillStructures", [&] {
        TreeStructure->clearNodes();
        for (const ResourceStructure& s : oStructures.GetList()) {
            const platform::TreeNode node =
                TreeStructure->addNode(TreeStructure->root(), s.GetKey(), s.GetName(), QStringLiteral("Close"));
            FillStructure(node, s);
        }
    });
}

// Adds the sub-structures below parent and calls itself for each, so a branch is complete before
// its next sibling follows. It ends at structures without children.
void frmResourceManager::FillStructure(const platform::TreeNode& parent, const ResourceStructure& structure) {
    traced("frmResourceManager.FillStructure", [&] {
        for (const ResourceStructure& s : structure.GetChildren().GetList()) {
            const platform::TreeNode node =
                TreeStructure->addNode(parent, s.GetKey(), s.GetName(), QStringLiteral("Close"));
            FillStructure(node, s);
        }
    });
}

// Answers the model's structure for the selected node, at whatever depth it lies. Without a
// selection the result is built on an empty pointer, so callers have to test isNull() before they
// use it.
ResourceStructure frmResourceManager::selectedStructure() const {
    const platform::TreeNode node = TreeStructure->selectedNode();
    return node.isValid() ? oStructures.Item(node.key()) : ResourceStructure(ModelBinding::Ptr());
}

void frmResourceManager::FillResourceStructure() {
    traced("frmResourceManager.FillResourceStructure", [&] {
        // Without a selected node the list and the editor stay as they are.
        if (!TreeStructure->selectedNode().isValid()) return;
        const ResourceStructure structure = selectedStructure();
        lstvResourcesStructure->clear();
        if (!structure.isNull())
            for (const ProcessResource& r : structure.GetResources().GetList())
                lstvResourcesStructure->add(0, QString(), r.GetId(), ResourceIcon, ResourceIcon);
        // The fields are cleared before a resource is shown, so a structure without resources does
        // not leave the previous structure's values on screen.
        ClearResourceStr();
        if (lstvResourcesStructure->count() == 0) return;
        const platform::ListItem first = lstvResourcesStructure->item(1);
        lstvResourcesStructure->setSelectedItem(first);
        // Called directly, so that showing the first resource does not depend on the selection
        // raising a click.
        lstvResourcesStructure_ItemClick(first);
    });
}

// The counterpart of lstvResources_ItemClick. The id is looked up within the selected structure,
// because the same id may have different values there than in the catalogue.
void frmResourceManager::lstvResourcesStructure_ItemClick(const platform::ListItem& item) {
    traced("frmResourceManager.lstvResourcesStructure_ItemClick", [&] {
        if (!item.isValid() || editing()) return;
        const ResourceStructure structure = selectedStructure();
        if (structure.isNull()) return;
        const ProcessResource r = structure.GetResources().Item(item.text().trimmed());
        if (!r.isNull()) showInEditor(structureEditor, r);
    });
}

// Asks for a name, adds the structure to the model and then a node with the key the model gave it.
// A cancelled dialog changes nothing.
void frmResourceManager::NewRootStructure() {
    traced("frmResourceManager.NewRootStructure", [&] {
        QString name;
        QString title = NewStructureRootTitle;
        if (!General::InputDialog(NewStructurePrompt, name, title, QString())) return;
        const ResourceStructure s = ResourceCatalog::addRootStructure(oStructures, name);
        TreeStructure->addNode(TreeStructure->root(), s.GetKey(), name, QStringLiteral("Close"));
    });
}

void frmResourceManager::NewStructure() {
    traced("frmResourceManager.NewStructure", [&] {
        const platform::TreeNode parent = TreeStructure->selectedNode();
        if (!parent.isValid()) return;
        QString name;
        QString title = NewStructureTitle;
        if (!General::InputDialog(NewStructurePrompt, name, title, QString())) return;
        // The structure is created before its node, because the node needs the generated key. When
        // the parent key finds nothing, a failure is raised here and the tree stays as it was.
        const ResourceStructure s = ResourceCatalog::addSubStructure(oStructures, parent.key(), name);
        TreeStructure->addNode(parent, s.GetKey(), name, QStringLiteral("Close"));
    });
}

void frmResourceManager::EditStructure() {
    const platform::TreeNode node = TreeStructure->selectedNode();
    // This just opens the label for typing; the model gets the name in the afterLabelEdit handler
    // set up by the constructor.
    if (node.isValid()) TreeStructure->startLabelEdit(node);
}

void frmResourceManager::DeleteStructure() {
    traced("frmResourceManager.DeleteStructure", [&] {
        const platform::TreeNode node = TreeStructure->selectedNode();
        if (!node.isValid()) return;
        if (!confirm(MsgDeleteStructure)) return;
        // The key finds the structure at any depth; its sub-structures and resources go with it.
        oStructures.Remove(node.key());
        // The node goes after the model entry, since its key was needed to find that entry. The
        // list and the editor are emptied next, as they still show resources of the structure just
        // removed.
        TreeStructure->removeNode(node);
        lstvResourcesStructure->clear();
        ClearResourceStr();
    });
}

// Lets the user choose the structure's resources in a second dialog. The selector works on clones
// of both collections, so a cancelled choice leaves the model untouched; an accepted one replaces
// the structure's whole set through assignResources.
void frmResourceManager::AddRemoveResources() {
    traced("frmResourceManager.AddRemoveResources", [&] {
        const platform::TreeNode node = TreeStructure->selectedNode();
        if (!node.isValid()) return;
        ResourceStructure structure = oStructures.Item(node.key());
        if (structure.isNull()) return;
        frmResourcesSelector selector(this);
        selector.oResources.LoadXml(oResources.GetXml(true).cloneNode(true));
        selector.oResourcesAssigned.LoadXml(structure.GetResources().GetXml(true).cloneNode(true));
        ui().runModal(selector);
        if (!selector.Cancelado()) ResourceCatalog::assignResources(structure, selector.oResourcesAssigned);
        // Refills the list from the structure after either answer and selects its first resource.
        FillResourceStructure();
    });
}

// Edits a resource within the selected structure. Without a selected node it does nothing; a node
// whose structure cannot be found brings up a message.
void frmResourceManager::EditResourceStructure() {
    if (!TreeStructure->selectedNode().isValid()) return;
    const ResourceStructure structure = selectedStructure();
    if (structure.isNull()) {
        message(MsgNoStructure, int(MsgIcon::Information));
        return;
    }
    beginEdit(lstvResourcesStructure, structure.GetResources(), structureEditor,
              &frmResourceManager::SetEditingResourceStr);
}

// Stores the edited resource in the structure it belongs to. This editor has no way to start a new
// resource, so the tag is passed as the original id in each case. held writes through to the
// structure, so nothing has to be handed back after store.
void frmResourceManager::cmdOkResStructure_Click() {
    if (!oResourceEdit) return;
    Editor& e = structureEditor;
    ResourceStructure structure = selectedStructure();
    if (structure.isNull()) return;
    ProcessResources held = structure.GetResources();
    // The structure's own resources decide; the catalogue is not consulted.
    if (!checkFields(e, held, e.tag)) return;
    ResourceCatalog::writeFields(*oResourceEdit, fieldsOf(e));
    ResourceCatalog::store(held, *oResourceEdit, e.tag);
    platform::ListItem item = lstvResourcesStructure->selectedItem();
    if (item.isValid()) item.setText(oResourceEdit->GetId());
    // Kept in step by hand, because focusStructureList does not reload the editor. Example: after
    // a rename from "A" to "B" the next edit has to find the record under "B".
    e.tag = oResourceEdit->GetId();
    oResourceEdit.reset();
    SetEditingResourceStr(false);
    focusStructureList();
}

void frmResourceManager::cmdCancelResStructure_Click() {
    oResourceEdit.reset();
    SetEditingResourceStr(false);
    focusStructureList();
}

void frmResourceManager::focusStructureList() { lstvResourcesStructure->setFocus(); }

void frmResourceManager::TreeStructure_MouseUp(int button, int x, int y) {
    // Button 2 opens the tree's menu. The node under the pointer is selected first, because the
    // menu's commands act on the selected node, and the list is refilled to match it.
    if (button != 2) return;
    const platform::TreeNode node = TreeStructure->nodeAt(QPoint(x, y));
    if (!node.isValid()) return;
    TreeStructure->selectNode(node);
    FillResourceStructure();
    // nodeAt takes the position within the tree, while the menu is placed by the cursor's position
    // on the screen.
    ssToolbarMain->popupMenu(QStringLiteral("ID_MnuTree"), QCursor::pos());
}
