/*
 * Shows an entity's extended-property values in a grid and lets the user add, edit and delete
 * them. The entity's data stays with the host and is fetched through its callbacks whenever a
 * command runs; the grid is a view that each command updates after the values have changed. Adding
 * goes from the catalogue selector to the entry's plug-in and then to a new value, while editing
 * finds the catalogue entry by the row's type and interface type and runs the same kind of plug-in
 * call. Those two texts are the key that links row, value and catalogue entry. The grid stays
 * empty until FillExtendedProperties is called.
 */
#include "editors/extprops/ExtendedPropertiesTab.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/extprops/CatalogueSelector.h"
#include "editors/extprops/PlugInCall.h"
#include "editors/extprops/cExtendedProperties.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Windows virtual-key codes, as compared with the grid's keyDown argument. Qt::Key_Insert and
// Qt::Key_Delete have other values and cannot replace them.
constexpr int KeyEnter = 13;
constexpr int KeyInsert = 45;
constexpr int KeyDelete = 46;
// The tab is a plain QWidget and not a FramedDialog, so it borrows the dialog's twip conversion to
// match its measures.
int tw(int twips) { return FramedDialog::tw(twips); }
// The panel's own row (it holds the panel's caption, unused here, which is hidden).
QHBoxLayout* panelRow(SSPanel* panel) {
    if (auto* caption = panel->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly))
        caption->hide();
    // The cast is unchecked: it relies on SSPanel using a QHBoxLayout.
    return static_cast<QHBoxLayout*>(panel->layout());
}
}  // namespace

// The host is moved into host_, so code in this body must use the member and not the parameter.
// None of the callbacks is called during construction.
ExtendedPropertiesTab::ExtendedPropertiesTab(Host host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName(QStringLiteral("ExtendedPropertiesTab"));
    panelExtendedProperties = new SSPanel(this);
    panelExtendedProperties->setObjectName(QStringLiteral("panelExtendedProperties"));
    cmdNewExtProp = new SSCommand(panelExtendedProperties);
    cmdEditExtProp = new SSCommand(panelExtendedProperties);
    cmdDeleteExtProp = new SSCommand(panelExtendedProperties);
    dtExtendedProperties = new platform::DataTable(this);
    dtExtendedProperties->setObjectName(QStringLiteral("dtExtendedProperties"));

    ImgIconos = platform::ImageList::shipped(QStringLiteral("ExtendedProperties"), QStringLiteral("ImgIconos"));
    struct Button {
        SSCommand* button;
        const char* name;
        const char* picture;
        const char* tip;
    };
    const Button buttons[] = {{cmdNewExtProp, "cmdNewExtProp", "New", "New"},
                              {cmdEditExtProp, "cmdEditExtProp", "Edit", "Edit"},
                              {cmdDeleteExtProp, "cmdDeleteExtProp", "Delete", "Delete"}};
    QHBoxLayout* row = panelRow(panelExtendedProperties);
    row->setContentsMargins(tw(30), tw(15), tw(30), tw(15));
    row->setSpacing(tw(15));
    for (const Button& b : buttons) {
        // The object name is also the text key: ChangeLanguage looks up each button's tooltip by
        // it, so renaming a button here loses its translation.
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setToolTip(QString::fromLatin1(b.tip));
        // Without a picture the button shows the first letter of its tip, "N" for "New", so it can
        // still be told apart.
        if (ImgIconos.exists(QString::fromLatin1(b.picture)))
            b.button->setPicture(ImgIconos.picture(QString::fromLatin1(b.picture)));
        else
            b.button->setCaption(QString::fromLatin1(b.tip).left(1));
        b.button->setFixedSize(tw(330), tw(330));
        row->addWidget(b.button);
    }
    row->addStretch(1);
    panelExtendedProperties->setFixedHeight(tw(375));

    platform::DataTable* grid = dtExtendedProperties;
    grid->setColumnCount(4);
    const char* headings[] = {"Type", "Interface", "Description", "PropertiesData"};
    const int widths[] = {1560, 2010, 600, 600};
    for (int c = 0; c < 4; ++c) {
        grid->setHeading(c, QString::fromLatin1(headings[c]));
        grid->setColumnWidth(c, tw(widths[c]));
    }
    grid->setColumnButtonText(2, QStringLiteral("..."));
    // Column 3 holds the value's data node for the row, not text to read, and stays hidden.
    grid->setColumnHidden(3, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setPictureLookup(
        [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelExtendedProperties);
    layout->addWidget(grid, 1);

    connect(cmdNewExtProp, &SSCommand::Click, this, [this] { NewExtendedProperty(); });
    connect(cmdEditExtProp, &SSCommand::Click, this, [this] { EditExtendedProperty(); });
    connect(cmdDeleteExtProp, &SSCommand::Click, this, [this] { DeleteExtendedProperty(); });
    // The keys call the same methods as the buttons, so each method checks for itself whether a
    // row is selected.
    connect(grid, &platform::DataTable::keyDown, this, [this](int* keyCode, int) {
        if (*keyCode == KeyEnter)
            EditExtendedProperty();
        else if (*keyCode == KeyDelete)
            DeleteExtendedProperty();
        else if (*keyCode == KeyInsert)
            NewExtendedProperty();
    });
    // The row under the mouse becomes the selected row first, so the clicked row is edited.
    connect(grid, &platform::DataTable::lfDblClick, this, [this](int, int row, int, int, int) {
        if (row >= 0) dtExtendedProperties->selectRow(row);
        EditExtendedProperty();
    });
    connect(grid, &platform::DataTable::clickCellButton, this, [this](int row, int) {
        // The button's row is selected first because EditExtendedProperty takes no row and works
        // on the selection.
        if (row >= 0) dtExtendedProperties->selectRow(row);
        EditExtendedProperty();
    });
    connect(grid, &platform::DataTable::beforeBeginEdit, this, [](int, int, int* answer) { *answer = 2; });
}

QStringList ExtendedPropertiesTab::AttributeIds(const ProcessAttributes& attributes) {
    QStringList ids;
    for (const ProcessAttribute& a : attributes.GetList()) ids << a.GetAtrId();
    return ids;
}

// Read anew at each use, so messages and plug-in calls carry the title the surrounding window has
// at that moment.
QString ExtendedPropertiesTab::caption() const { return window() ? window()->windowTitle() : QString(); }

// Writes the three visible columns only; the node in hidden column 3 is set by
// FillExtendedProperties. Columns 0 and 1 must hold the exact type and interface type, since edit
// and delete read the key back from them.
void ExtendedPropertiesTab::fillRow(int row, const ExtPropValue& value) {
    dtExtendedProperties->setValue(row, 0, value.GetType());
    dtExtendedProperties->setPicture(row, 0, QStringLiteral("ExtendedProperty"), 3);
    dtExtendedProperties->setValue(row, 1, value.GetInterfaceType());
    dtExtendedProperties->setValue(row, 2, value.GetDescription());
    dtExtendedProperties->setButtonText(row, 2, QStringLiteral("..."));
}

void ExtendedPropertiesTab::FillExtendedProperties() {
    traced(host_.formName + QStringLiteral(".FillExtendedProperties"), [&] {
        // Fetched before the grid is cleared, so if the host's callback fails the old rows stay.
        const QList<ExtPropValue> list = host_.values().GetList();
        dtExtendedProperties->removeAllRows();
        dtExtendedProperties->setRedraw(false);
        // Restores redrawing when the scope ends, also when filling a row throws.
        struct RedrawOn {
            platform::DataTable* g;
            ~RedrawOn() { g->setRedraw(true); }
        } on{dtExtendedProperties};
        for (const ExtPropValue& value : list) {
            const int row = dtExtendedProperties->addRow();
            fillRow(row, value);
            const XmlNode data = value.GetDataNode();
            // The row holds a deep copy, so the grid does not share the node with the entity. A
            // value without data leaves the cell without a node.
            if (data) dtExtendedProperties->setNode(row, 3, data.cloneNode(true));
        }
    });
}

XmlNode ExtendedPropertiesTab::MakeAttributesForExtProp() const {
    // The activity dialog is traced under a different method name from the other hosts; only the
    // name differs, the list is built the same way.
    const QString name = host_.formName == QLatin1String("frmEditActivity")
                             ? QStringLiteral("frmEditActivity.MakeAttributesForDispatchers")
                             : host_.formName + QStringLiteral(".MakeAttributesForExtProp");
    // The attributeIds callback is optional; without it the plug-in gets a list made from no ids.
    return traced(name,
                  [&] { return PlugInCall::AttributeList(host_.attributeIds ? host_.attributeIds() : QStringList()); });
}

// Works in three stages, any of which can end it with nothing added: the user picks an entry, the
// entry's plug-in edits a fresh request, and the host's values accept the result.
void ExtendedPropertiesTab::NewExtendedProperty() {
    DialogKit::reportStep(this, host_.formName + QStringLiteral(".NewExtendedProperty"), DialogKit::Report::Shown, [&] {
        frmExtPropSelector selector;
        selector.TypeEntity = host_.entityKind;
        // The selector gets a copy: nothing it does reaches the entity.
        XmlNode current = host_.values().GetXml(true);
        if (current) {
            current = current.cloneNode(true);
        } else {
            // With no XML for the current values, an empty root element takes its place, so
            // LoadXml gets an element either way.
            XmlDocument empty;
            current = empty.createElement(QStringLiteral("ExtendedPropertyValues"));
            empty.setDocumentElement(current);
        }
        ExtPropValues selected;
        selected.LoadXml(current);
        // TypeEntity and PropsSelected must both be set before runModal, because the selector
        // reads them when it fills its list on first activation.
        selector.PropsSelected = selected;
        ui().runModal(selector);
        if (selector.Cancelado()) return;
        const cExtendedProperty entry = selector.GetSelectedExtendedProperty();

        FormEngineData data;
        // The request is filled with 0 here and with 1 in EditExtendedProperty. The catalogue
        // description goes along as the starting text, which the plug-in may replace.
        PlugInCall::FillCommonRequest(data, 0, MakeAttributesForExtProp());
        data.SetDescription(entry.GetDescription());
        PlugInCall::Call call{
            entry.GetExeName(), entry.GetPath(),      host_.languages ? host_.languages() : XmlNode(), false, this,
            caption(),          MsgErrorLaunchExtProp};
        // If the call does not succeed, nothing has been added yet, so there is nothing to undo.
        if (!PlugInCall::Run(call, data)) return;

        ExtPropValue value;
        value.InitNew();
        value.SetDescription(data.GetDescription());
        // The key comes from the catalogue entry and not from the plug-in's answer; only the
        // description and the data do. That keeps the value findable in the catalogue when it is
        // edited later.
        value.SetType(entry.GetType());
        value.SetInterfaceType(entry.GetInterfaceType());
        value.SetDataNode(data.GetDataNode());
        ExtPropValues values = host_.values();
        bool ok = false;
        values.Add(value, &ok);
        // The row follows the model: a refused value gets no row.
        if (!ok) return;
        const int row = dtExtendedProperties->addRow();
        fillRow(row, value);
        dtExtendedProperties->viewport()->update();
    });
}

void ExtendedPropertiesTab::EditExtendedProperty() {
    DialogKit::reportStep(
        this, host_.formName + QStringLiteral(".EditExtendedProperty"), DialogKit::Report::Shown, [&] {
            const int row = dtExtendedProperties->nextSelectedRow(-1);
            // No selected row, as in an empty grid, ends the command silently; Enter or a double
            // click may well arrive in that state.
            if (row < 0) return;
            cExtendedProperties catalogue;
            catalogue.SetExtendedPropertiesXML(cCustomize().GetExtendedPropertiesXml().cloneNode(true));
            const QString type = dtExtendedProperties->text(row, 0);
            const QString interfaceType = dtExtendedProperties->text(row, 1);
            // The catalogue can lack an entry the entity still carries. The user is told, and the
            // value stays as it is.
            if (!catalogue.ExistExtendedProperty(type, interfaceType)) {
                ui().message({MsgErrorNotExistEditorExtProp, caption(), MsgIcon::Information, MsgButtons::Ok});
                return;
            }
            // The dereference relies on the existence check above, made with the same key on the
            // same catalogue copy.
            const cExtendedProperty entry = *catalogue.GetExtendedProperty(type, interfaceType);
            ExtPropValue value = host_.values().Item(type, interfaceType);

            FormEngineData data;
            PlugInCall::FillCommonRequest(data, 1, MakeAttributesForExtProp());
            data.SetDescription(value.GetDescription());
            // The plug-in receives the value's whole node as the definition, but what comes back
            // is only the description and the data node, stored below.
            data.SetDefinition(value.GetNode());
            PlugInCall::Call call{
                entry.GetExeName(), entry.GetPath(),      host_.languages ? host_.languages() : XmlNode(), false, this,
                caption(),          MsgErrorLaunchExtProp};
            if (!PlugInCall::Run(call, data)) return;

            value.SetDescription(data.GetDescription());
            value.SetDataNode(data.GetDataNode());
            // Only the description cell is rewritten, since an edit leaves the type and interface
            // type, and with them the row's key, unchanged.
            dtExtendedProperties->setValue(row, 2, value.GetDescription());
            dtExtendedProperties->viewport()->update();
        });
}

void ExtendedPropertiesTab::DeleteExtendedProperty() {
    DialogKit::reportStep(
        this, host_.formName + QStringLiteral(".DeleteExtendedProperty"), DialogKit::Report::Shown, [&] {
            const int row = dtExtendedProperties->nextSelectedRow(-1);
            if (row < 0) return;
            // Any answer other than Yes, including closing the message, keeps the value.
            if (ui().message({MsgConfirmDeleteExtProp, caption(), MsgIcon::None, MsgButtons::YesNo}) != MsgResult::Yes)
                return;
            ExtPropValues values = host_.values();
            bool ok = false;
            values.Remove(dtExtendedProperties->text(row, 0), dtExtendedProperties->text(row, 1), &ok);
            // The value is removed first and the row follows only on success, so a refused removal
            // leaves the row in view.
            if (ok) dtExtendedProperties->removeRow(row);
        });
}

// Each text is fetched in a quiet step of its own, so one missing text does not hold up the
// others. Heading keys are built from the column number, dtExtendedPropertiesHeading0 to
// dtExtendedPropertiesHeading3, the hidden column included.
void ExtendedPropertiesTab::ChangeLanguage(const std::function<QString(const QString& key)>& text) {
    for (int c = 0; c < dtExtendedProperties->columnCount(); ++c)
        quietStep([&] {
            dtExtendedProperties->setHeading(c,
                                             text(QStringLiteral("dtExtendedPropertiesHeading") + QString::number(c)));
        });
    for (SSCommand* b : {cmdNewExtProp, cmdEditExtProp, cmdDeleteExtProp})
        quietStep([&] { b->setToolTip(text(b->objectName())); });
    // The assignment happens only after text() has returned, so a lookup that throws leaves the
    // earlier message in place.
    quietStep([&] { MsgConfirmDeleteExtProp = text(QStringLiteral("MsgConfirmDeleteExtProp")); });
    quietStep([&] { MsgErrorNotExistEditorExtProp = text(QStringLiteral("MsgErrorNotExistEditorExtProp")); });
    quietStep([&] { MsgErrorLaunchExtProp = text(QStringLiteral("MsgErrorLaunchExtProp")); });
}
