/*
 * Lets the user tick resources in a list and turns the ticks into a new oResourcesAssigned.
 * Form_Load applies colours and texts, then FillResources builds oResourcesListed from the two
 * lists of the opener, so both must be set before the form loads. The dialog works on that merged
 * list from then on: each row shows an Id, a tick by the user or by the select-all box goes
 * through markTicked, and OK collects the Ids of the ticked rows and picks the records from
 * oResourcesListed. Cancel leaves oResourcesAssigned as it was given.
 */
#include "resources/frmResourcesSelector.h"

#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "platform/ThreeD.h"
#include "platform/controls/ListView.h"
#include "resources/ResourceCatalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmResourcesSelector");
const QString ResourceIcon = QStringLiteral("Resource");
// Both the filling of the list and the search for assigned resources build their keys here, so
// they must keep using the same form: the Id R1 is stored and looked up as KR1.
QString keyOf(const QString& id) { return QLatin1Char('K') + id; }
}  // namespace

frmResourcesSelector::frmResourcesSelector(QWidget* parent)
    : DialogForm(Section),
      panelResources(DialogKit::make<SSPanel>(body(), "panelResources")),
      lstvResources(DialogKit::make<platform::ListView>(panelResources, "lstvResources")),
      chkSelectAll(DialogKit::make<SSCheck>(panelResources, "chkSelectAll", QStringLiteral("Select/UnSelect All"))),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    // The flags are passed on because setParent with a parent alone resets them, which would embed
    // the dialog in its parent instead of keeping it a window.
    if (parent) setParent(parent, windowFlags());
    setWindowTitle(QStringLiteral("Resource Selector"));

    imgIconos = platform::ImageList::shipped(Section, QStringLiteral("imgIconos"));
    // Looks the picture up when the list asks for it; a key the image list lacks gives an empty
    // icon.
    const platform::PictureLookup icons = [this](const QString& key) {
        return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon();
    };
    lstvResources->setView(platform::ListView::Report);
    lstvResources->setCheckboxes(true);
    lstvResources->addColumn(QStringLiteral("Resources"));
    lstvResources->setIconLookup(icons);
    lstvResources->setSmallIconLookup(icons);

    panelResources->captionLabel()->hide();
    auto* inner = static_cast<QHBoxLayout*>(panelResources->layout());
    auto* column = new QVBoxLayout;
    column->addWidget(lstvResources, 1);
    column->addWidget(chkSelectAll);
    inner->setContentsMargins(tw(75), tw(75), tw(75), tw(75));
    inner->addLayout(column);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(45), tw(30), tw(45), tw(30));
    layout->addWidget(panelResources, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}, {.buttonTw = {}, .spacingTw = -1}));
    resize(tw(7755), tw(5160));

    connect(lstvResources, &platform::ListView::itemCheck, this, [this](platform::ListItem item) {
        handle(QStringLiteral("lstvResources_ItemCheck"), [&] { markTicked(item, item.checked()); });
    });
    connect(chkSelectAll, &SSCheck::Click, this,
            [this](int value) { handle(QStringLiteral("chkSelectAll_Click"), [&] { chkSelectAll_Click(value); }); });
    connect(cmdOk, &SSCommand::Click, this, [this] { handle(QStringLiteral("cmdOk_Click"), [&] { cmdOk_Click(); }); });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
}

void frmResourcesSelector::Form_Load() {
    // Colours and texts are separate quiet steps, so trouble in one doesn't keep the other or the
    // filling of the list from running.
    quietStep([&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
    traced("frmResourcesSelector.FillResources", [&] { FillResources(); });
}

void frmResourcesSelector::ChangeLanguage() {
    TextLoader texts;
    // Without a text source the English captions set in the constructor stay.
    if (!texts.isOpen()) return;
    quietStep([&] { setWindowTitle(QLatin1Char(' ') + texts.get(Section, QStringLiteral("Caption"))); });
    DialogKit::applyTexts(texts, Section, {{cmdOk}, {cmdCancel}, {chkSelectAll}});
}

void frmResourcesSelector::ChangeSettings() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, chkSelectAll})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor, {panelResources, chkSelectAll})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    scheme.applyCurrentSkin([](const Failure&) {});
}

// Rows come first and ticks second, because an assigned resource is ticked by finding its row. One
// whose key has no row is passed over.
void frmResourcesSelector::FillResources() {
    oResourcesListed = ResourceCatalog::listedResources(oResources, oResourcesAssigned);
    lstvResources->clear();
    for (const ProcessResource& r : oResourcesListed.GetList()) {
        const QString id = r.GetId();
        lstvResources->add(0, keyOf(id), id, ResourceIcon, ResourceIcon);
    }
    for (const ProcessResource& r : oResourcesAssigned.GetList()) {
        const platform::ListItem item = lstvResources->findItem(keyOf(r.GetId()));
        if (item.isValid()) markTicked(item, true);
    }
}

// Tick and bold type change together here, for single clicks, select-all and the first filling
// alike, so a bold row is a ticked one.
void frmResourcesSelector::markTicked(platform::ListItem item, bool ticked) {
    item.setChecked(ticked);
    item.setBold(ticked);
}

void frmResourcesSelector::chkSelectAll_Click(int value) {
    traced("frmResourcesSelector.chkSelectAll_Click", [&] {
        // Rows count from 1 to count() inclusive; an empty list runs no pass. Any value other than
        // 0 ticks every row, and 0 clears them.
        for (int i = 1; i <= lstvResources->count(); ++i) markTicked(lstvResources->item(i), value != 0);
    });
}

void frmResourcesSelector::cmdOk_Click() {
    traced("frmResourcesSelector.cmdOk_Click", [&] {
        QStringList ticked;
        for (int i = 1; i <= lstvResources->count(); ++i)
            if (lstvResources->item(i).checked()) ticked << lstvResources->item(i).text();
        // The row text is the resource's Id, which is what the pick goes by. The pick is finished
        // before oResourcesAssigned is cleared, and each record is added as a working copy of its
        // own.
        const ProcessResources picked = ResourceCatalog::pickResources(oResourcesListed, ticked);
        oResourcesAssigned.Clear();
        for (const ProcessResource& r : picked.GetList()) {
            ProcessResource copy = ResourceCatalog::workingCopy(r);
            oResourcesAssigned.Add(copy);
        }
        // The flag is set before accept() closes the dialog, so the opener reads the right answer.
        // An exception in the steps above skips accept() and leaves the dialog open.
        cancelled_ = false;
        accept();
    });
}

void frmResourcesSelector::cmdCancel_Click() {
    cancelled_ = true;
    reject();
}

void frmResourcesSelector::resizeEvent(QResizeEvent* event) {
    DialogForm::resizeEvent(event);
    // The single column follows the width of the list less a margin of tw(250); a list narrower
    // than the margin gets width 0 rather than a negative one.
    quietStep([&] { lstvResources->setColumnWidth(1, qMax(0, lstvResources->width() - tw(250))); });
}
