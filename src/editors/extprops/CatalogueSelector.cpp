/*
 * Runs a modal list from which the user picks one catalogue entry. The shared base builds the grid
 * and buttons, and the subclasses supply the rows through entries() and wrap the chosen element
 * for the caller. The caller constructs a selector, sets its public filter fields, runs it
 * modally, and reads the selection only if Cancelado() is false. The rows are fetched on the first
 * activation after a load, not in the constructor, because the filters are not set yet at that
 * point. A hidden grid column carries each row's XML element from filling to OK.
 */
#include "editors/extprops/CatalogueSelector.h"

#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

// The name does double duty: it becomes the dialog's object name and also selects the shipped
// image list. The caption and headings set here are the texts that remain if ChangeLanguage finds
// none.
CatalogueSelector::CatalogueSelector(const QString& name, const QString& gridName, const QString& panelName,
                                     const QString& iconKey, const QString& caption)
    : DialogForm(name), iconKey_(iconKey) {
    setWindowTitle(caption);
    panel = new SSPanel(body());
    panel->setObjectName(panelName);
    grid = new platform::DataTable(panel);
    grid->setObjectName(gridName);
    cmdOk = DialogKit::okButton(body());
    cmdCancel = DialogKit::cancelButton(body());

    grid->setColumnCount(4);
    const char* headings[] = {"Type", "Interface", "Description", ""};
    const int widths[] = {1560, 2010, 600, 600};
    for (int c = 0; c < 4; ++c) {
        grid->setHeading(c, QString::fromLatin1(headings[c]));
        grid->setColumnWidth(c, tw(widths[c]));
    }
    // Column 3 holds the entry's XML node, which cmdOk_Click reads back; it is data and not text
    // for the user.
    grid->setColumnHidden(3, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    imgIconos = platform::ImageList::shipped(name, QStringLiteral("imgIconos"));
    // A key without a picture gives an empty icon, so a missing image leaves the row usable.
    grid->setPictureLookup(
        [this](const QString& key) { return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon(); });

    if (auto* caption = panel->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly))
        caption->hide();
    // The cast is unchecked: it relies on SSPanel laying itself out with a QHBoxLayout.
    auto* inner = static_cast<QHBoxLayout*>(panel->layout());
    inner->setContentsMargins(tw(60), tw(75), tw(60), tw(75));
    inner->addWidget(grid);
    DialogKit::layOutAboveButtons(body(), panel, {cmdOk, cmdCancel},
                                  {.buttonTw = {}, .marginsTw = {45, 30, 45, 30}, .spacingTw = -1});
    resize(tw(8235), tw(3300));

    connect(cmdOk, &SSCommand::Click, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
    // The grid's own key event makes Enter act like the OK button while the grid has the focus.
    connect(grid, &platform::DataTable::keyDown, this, [this](int* keyCode, int) {
        handle(grid->objectName() + QStringLiteral("_KeyDown"), [&] {
            if (*keyCode == 13) cmdOk_Click();  // Enter
        });
    });
    connect(grid, &platform::DataTable::lfDblClick, this, [this](int, int row, int, int, int) {
        handle(grid->objectName() + QStringLiteral("_LfDblClick"), [&] {
            // A double click that hits no row arrives with a negative row and must not confirm the
            // row selected earlier.
            if (row >= 0) cmdOk_Click();
        });
    });
    connect(grid, &platform::DataTable::rowSel, this, [this](int row) {
        // Keeps OK in step with the selection. A failure here is only logged, since this runs on
        // each selection change and a message box would interrupt the user.
        handle(
            grid->objectName() + QStringLiteral("_RowSel"), [&] { cmdOk->setEnabled(row >= 0); },
            DialogKit::Report::Logged);
    });
}

// Colours and texts are separate steps, each with its own failure handler that reports without
// showing a message. Setting the flag last arms Form_Activate for one fill per load.
void CatalogueSelector::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    IsFirstActivation = true;
}

void CatalogueSelector::Form_Activate() {
    if (!IsFirstActivation) return;
    // Cleared before the fill, so a fill that fails is not repeated each time the dialog regains
    // activation.
    IsFirstActivation = false;
    traced(objectName() + QStringLiteral(".FillList"), [&] { Fill(); });
}

// Clears the grid and disables OK before asking for the entries, so if entries() throws, the
// dialog is left with an empty list and nothing to confirm.
void CatalogueSelector::Fill() {
    grid->removeAllRows();
    cmdOk->setEnabled(false);
    const QList<Entry> offered = entries();
    {
        grid->setRedraw(false);
        // The destructor turns redrawing back on even when adding a row throws. The enclosing
        // block ends before the first row is selected, so selection and focus work on a grid that
        // paints again.
        struct RedrawOn {
            platform::DataTable* g;
            ~RedrawOn() { g->setRedraw(true); }
        } on{grid};
        for (const Entry& e : offered) {
            const int row = grid->addRow();
            grid->setValue(row, 0, e.type);
            grid->setPicture(row, 0, iconKey_);
            grid->setValue(row, 1, e.interfaceType);
            grid->setValue(row, 2, e.description);
            // Each row gets its own deep copy, so the element handed back does not depend on the
            // catalogue copy that entries() built.
            grid->setNode(row, 3, e.element.cloneNode(true));
        }
    }
    if (grid->rowCount() > 0) {
        grid->selectRow(0);
        // Enabled directly as well, so OK does not depend on selectRow raising the rowSel event.
        cmdOk->setEnabled(true);
        grid->setFocus();
    }
}

void CatalogueSelector::cmdOk_Click() {
    handle(QStringLiteral("cmdOk_Click"), [&] {
        // OK without a chosen row is no choice: the dialog stays open.
        const int row = grid->nextSelectedRow(-1);
        if (row < 0) return;
        // The selection is stored before cancelled_ is cleared, so Cancelado() turns false only
        // once there is an element to read.
        SelectedXMLNode = grid->node(row, 3);
        cancelled_ = false;
        quietStep([&] { cCustomize().FormClosing(this, 250); });
        accept();
    });
}

void CatalogueSelector::cmdCancel_Click() {
    cancelled_ = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

void CatalogueSelector::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(objectName() + QStringLiteral(".ChangeLanguage"));
    // Without a text source the dialog keeps the texts it already has.
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, objectName(), {{this, Title}, {grid, Headings}, {cmdOk}, {cmdCancel}});
}

void CatalogueSelector::ChangeSettings() {
    ColorScheme scheme;
    // The grid takes its colours through its own colors() object and not as a plain widget, hence
    // the lambdas in the group calls beside the control lists.
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel})
        .group(&SkinColors::GetTextColor,
               {[this](int bgr) { grid->colors().setColor(platform::DataTableColors::Fore, bgr); }})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor, {panel})
        .group(&SkinColors::GetPanelBackColor,
               {[this](int bgr) { grid->colors().setColor(platform::DataTableColors::Back, bgr); }})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

// ---------------------------------------------------------------- extended properties

frmExtPropSelector::frmExtPropSelector()
    : CatalogueSelector(QStringLiteral("frmExtPropSelector"), QStringLiteral("dtExtProp"),
                        QStringLiteral("PanelExtProp"), QStringLiteral("ExtendedProperty"),
                        QStringLiteral("Extended Properties Selector")) {}

QList<CatalogueSelector::Entry> frmExtPropSelector::entries() {
    return traced("frmExtPropSelector.FillExtendedProperties", [&] {
        const XmlNode stored = cCustomize().GetExtendedPropertiesXml();
        // Checked before cloning, so an absent catalogue is reported as such and does not look
        // like a list with nothing left to offer.
        if (!stored) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no extended-property catalogue"));
        cExtendedProperties catalogue;
        catalogue.SetExtendedPropertiesXML(stored.cloneNode(true));
        QList<Entry> offered;
        for (const cExtendedProperty& p : catalogue.GetExtendedPropertiesAsCollection()) {
            // Two filters: the property must allow this kind of entity, and the entity must not
            // carry it yet. The second compares type and interface type together, so holding one
            // interface type of a type does not hide another interface type of the same type.
            if (!p.AllowEntity(TypeEntity)) continue;
            if (PropsSelected.Exists(p.GetType(), p.GetInterfaceType())) continue;
            offered.append({p.GetType(), p.GetInterfaceType(), p.GetDescription(), p.GetXMLNode()});
        }
        return offered;
    });
}

cExtendedProperty frmExtPropSelector::GetSelectedExtendedProperty() const {
    cExtendedProperty p;
    p.SetExtendedPropertyXML(SelectedXMLNode);
    return p;
}

// ---------------------------------------------------------------- dispatchers

frmDispatcherSelector::frmDispatcherSelector()
    : CatalogueSelector(QStringLiteral("frmDispatcherSelector"), QStringLiteral("dtDispatchers"),
                        QStringLiteral("PanelDispatchers"), QStringLiteral("Dispatcher"),
                        QStringLiteral("Dispatcher Selector")) {}

// The filter by kind is left to the catalogue class; an empty ActivityType matches none of its
// kinds and so lists all entries. Each entry needs Type, InterfaceType and Description, because
// their getters throw when the element is missing, and one such entry fails the whole list.
QList<CatalogueSelector::Entry> frmDispatcherSelector::entries() {
    return traced("frmDispatcherSelector.FillDispatchers", [&] {
        const XmlNode stored = cCustomize().GetDispatchersXml();
        if (!stored) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no dispatcher catalogue"));
        cLauncherDispatchers catalogue;
        catalogue.SetLauncherDispatchersXML(stored.cloneNode(true));
        QList<Entry> offered;
        for (const cLauncherDispatcher& d : catalogue.GetLauncherDispatchersAsCollection(ActivityType))
            offered.append({d.GetType(), d.GetInterfaceType(), d.GetDescription(), d.GetXMLNode()});
        return offered;
    });
}

// Before a successful OK the result wraps a null node and its getters throw ObjectNotSet, so check
// Cancelado() first.
cLauncherDispatcher frmDispatcherSelector::GetSelectedDispatcher() const {
    cLauncherDispatcher d;
    d.SetDispatcherXML(SelectedXMLNode);
    return d;
}
