/*
 * Edits the columns of a grid definition as rows of id and name. Form_Load prepares toolbar,
 * colours and texts, and the first Form_Activate reads a copy of GridDataXML into mGrid and fills
 * the rows. From then on the rows alone hold the edits: toolbar and keys lead to the same two
 * methods, which add or remove rows without touching mGrid. AcceptColumns checks the rows and
 * builds a new definition from them, which replaces GridDataXML.
 */
#include "editors/attributes/frmEditGridData.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "platform/ErrorLogger.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

using DialogKit::make;

namespace {
const QString Section = QStringLiteral("frmEditGridData");
}  // namespace

frmEditGridData::frmEditGridData()
    : DialogForm(QStringLiteral("frmEditGridData")),
      oToolBarTasks(new platform::ToolBarControl(body(), QStringLiteral("oToolBarTasks"))),
      dtGrid(make<platform::DataTable>(body(), "dtGrid")),
      picBotones(make<SSPanel>(body(), "picBotones")),
      btnOk(DialogKit::okButton(picBotones, "btnOk")),
      btnCancel(DialogKit::cancelButton(picBotones, "btnCancel")) {
    setWindowTitle(QStringLiteral("Edit Grid Columns"));
    quietStep([&] {
        oToolBarTasks->loadDefinition(
            platform::ToolBarControl::definitionPath(Section, QStringLiteral("oToolBarTasks")));
    });
    imgToolbar = platform::ImageList::shipped(Section, QStringLiteral("imgToolbar"));

    dtGrid->setColumnCount(2);
    dtGrid->setHeading(ColId, QStringLiteral("Id"));
    dtGrid->setHeading(ColName, QStringLiteral("Name"));
    dtGrid->setColumnWidth(ColId, tw(2400));
    dtGrid->setColumnWidth(ColName, tw(5400));

    picBotones->captionLabel()->hide();
    picBotones->setBevel(SSPanel::Bevel::None);
    picBotones->setFixedHeight(tw(450));
    auto* buttons = qobject_cast<QBoxLayout*>(picBotones->layout());
    buttons->setContentsMargins(0, 0, tw(60), 0);
    buttons->addLayout(DialogKit::buttonRow({btnOk, btnCancel}));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar takes part in the layout only if it has an area to show; without it, keys 45 and
    // 46 still add and delete rows.
    if (oToolBarTasks->bandArea()) layout->addWidget(oToolBarTasks->bandArea());
    layout->addWidget(dtGrid, 1);
    layout->addWidget(picBotones);
    resize(tw(8520), tw(4785));

    connect(btnOk, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("btnOk_Click"), [&] { AcceptColumns(); }); });
    connect(btnCancel, &SSCommand::Click, this, [this] { CancelDialog(); });
    connect(oToolBarTasks, &platform::ToolBarControl::toolClick, this, [this](platform::Tool* tool) {
        if (!tool) return;
        // A tool whose id has no entry in the table is ignored.
        if (const auto* command = toolCommands().find(tool->id()))
            handle(QStringLiteral("oToolBarTasks_ToolClick"), [&] { (*command)(*this); });
    });
    connect(dtGrid, &platform::DataTable::keyDown, this, [this](int* keyCode, int) {
        if (*keyCode == 45) {
            handle(QStringLiteral("dtGrid_KeyDown"), [&] { NewColumnRow(); });
            *keyCode = 0;
        } else if (*keyCode == 46) {
            handle(QStringLiteral("dtGrid_KeyDown"), [&] { DeleteColumnRow(); });
            *keyCode = 0;
        }
    });
    connect(dtGrid, &platform::DataTable::cellKeyPress, this, &frmEditGridData::dtGrid_CellKeyPress);
}

frmEditGridData::~frmEditGridData() = default;

// Both the click handler and handlesTool read this one table, so a command added here is known to
// both. It is built on first use and shared by all instances, which is why a command is handed the
// form it has to work on.
const platform::ToolCommands<frmEditGridData>& frmEditGridData::toolCommands() {
    static const platform::ToolCommands<frmEditGridData> commands{
        {"ID_NewColumn", &frmEditGridData::NewColumnRow},
        {"ID_DeleteColumn", &frmEditGridData::DeleteColumnRow},
    };
    return commands;
}

bool frmEditGridData::handlesTool(const QString& id) const { return toolCommands().contains(id); }

// Being static, it can be called from the callback in ChangeSettings that captures nothing. A
// failure there is logged with "  frmEditGridData.ChangeSettings() " added to its source.
void frmEditGridData::logFailure(const Failure& f, const char* procedure) {
    ErrorLogger::writeGridDataEntry(
        f.number, f.source + QStringLiteral("  frmEditGridData.") + QLatin1String(procedure) + QStringLiteral("() "),
        f.description);
}

// Resets both flags first, so a dialog that is loaded again fills its rows afresh and does not
// carry over an earlier Cancel.
void frmEditGridData::Form_Load() {
    mFirstActivation = true;
    Cancelled = false;
    oToolBarTasks->setRedraw(false);
    {
        // The guard turns redrawing back on however the block is left; otherwise a failure would
        // leave the toolbar frozen.
        const auto redraw = qScopeGuard([&] { oToolBarTasks->setRedraw(true); });
        for (platform::Tool* tool : oToolBarTasks->tools())
            quietStep([&] {
                tool->setDisplaySetting(16);
                if (imgToolbar.exists(tool->id())) tool->setPicture(imgToolbar.icon(tool->id()));
            });
    }
    quietStep([&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
}

// A window is activated again whenever it regains the focus, for instance after a message box.
// Only the first activation may fill the grid, since FillColumns clears all rows and would discard
// what the user has typed.
void frmEditGridData::Form_Activate() {
    if (!mFirstActivation) return;
    mFirstActivation = false;
    handle(QStringLiteral("Form_Activate"), [&] {
        if (GridDataXML.isNull())
            mGrid.Create();
        else
            mGrid.SetDataXML(GridDataXML.cloneNode(true));
        FillColumns();
    });
}

// Failures reach the log by two roads: those of the colour scheme through its callback, those
// thrown by the rest, such as the toolbar skin, through the catch.
void frmEditGridData::ChangeSettings() {
    try {
        ColorScheme scheme;
        scheme.foreColor(&SkinColors::GetTextColor, {btnCancel, btnOk})
            .group(&SkinColors::GetTextColor,
                   {[this](int bgr) { dtGrid->colors().setColor(platform::DataTableColors::Fore, bgr); }})
            .backColor(&SkinColors::GetFormBackColor, {this, btnCancel, btnOk, picBotones})
            .group(&SkinColors::GetFormBackColor,
                   {[this](int bgr) { dtGrid->colors().setColor(platform::DataTableColors::Back, bgr); }});
        scheme.applyCurrentSkin([](const Failure& f) { logFailure(f, "ChangeSettings"); });
        cCustomize().ApplySkinToToolbar(*oToolBarTasks);
    } catch (const Failure& f) {
        logFailure(f, "ChangeSettings");
    }
}

void frmEditGridData::ChangeLanguage() {
    // The optional lets a failing constructor be caught here while the loader itself lives on
    // beyond the try block for the calls below.
    std::optional<TextLoader> texts;
    try {
        texts.emplace();
    } catch (const Failure& f) {
        logFailure(f, "ChangeLanguage");
        return;
    }
    if (!texts->isOpen()) return;
    using namespace DialogKit;
    applyTexts(*texts, Section, {{this, Title}});
    // The blank is put in front after the title text has been applied, as applying the text would
    // overwrite it.
    setWindowTitle(QLatin1Char(' ') + windowTitle());
    applyTexts(*texts, Section, {{btnOk}, {btnCancel}, {dtGrid, Headings}});
    applyMessages(*texts, Section,
                  {{&MsgColumnIdEmpty, QStringLiteral("MsgColumnIdEmpty")},
                   {&MsgColumnIdDuplicated, QStringLiteral("MsgColumnIdDuplicated")},
                   {&MsgConfirmDelete, QStringLiteral("MsgConfirmDelete")}});
    oToolBarTasks->setRedraw(false);
    const auto redraw = qScopeGuard([&] { oToolBarTasks->setRedraw(true); });
    for (platform::Tool* tool : oToolBarTasks->tools())
        quietStep([&] { tool->setCaption(texts->get(Section, tool->id())); });
}

void frmEditGridData::FillColumns() {
    const QList<GridDataColumn> columns = mGrid.GetColumnsAsCollection();
    dtGrid->removeAllRows();
    for (const GridDataColumn& column : columns) {
        const int row = dtGrid->addRow();
        dtGrid->setValue(row, ColId, column.GetColumnId());
        dtGrid->setValue(row, ColName, column.GetColumnName());
    }
    dtGrid->viewport()->update();
}

// Ids take letters (upper-cased) and digits; captions also take the blank. Editing keys pass.
void frmEditGridData::dtGrid_CellKeyPress(int* keyAscii) {
    if (!keyAscii) return;
    const int col = dtGrid->currentCol();
    if (col != ColId && col != ColName) return;
    // Upper-casing can yield more than one character: "ß" becomes "SS". Such a key gets the value
    // 0 and is refused in both columns.
    const QString upper = QString(QChar(*keyAscii)).toUpper();
    const int u = upper.size() == 1 ? upper.at(0).unicode() : 0;
    const bool letterOrDigit = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    // Backspace, tab, line feed and carriage return.
    const bool control = u == 8 || u == 9 || u == 10 || u == 13;
    // A 0 swallows the key. In the id column a typed "a" (97) is replaced by "A" (65); in the name
    // column it stays 97, because there the upper-cased value serves only for the test.
    if (col == ColId)
        *keyAscii = (letterOrDigit || control) ? u : 0;
    else if (!(letterOrDigit || control || u == 32))
        *keyAscii = 0;
}

// The new row is empty, and ValidateColumns refuses OK until it has an id or is deleted.
void frmEditGridData::NewColumnRow() { dtGrid->addRow(); }

// Only the row goes; GridDataXML keeps the column until OK, so Cancel undoes the deletion.
void frmEditGridData::DeleteColumnRow() {
    const int row = dtGrid->currentRow();
    if (row < 0) return;
    MessageRequest question{MsgConfirmDelete, General::ApplicationTitle(), MsgIcon::Question, MsgButtons::YesNo};
    if (ui().message(question) != MsgResult::Yes) return;
    dtGrid->removeRow(row);
}

// Requires an id in every row and no id twice; a name may stay empty. Ids are compared trimmed but
// with their case, so "Qty" and "QTY" count as two. Messages count rows from 1: equal ids in rows
// 0 and 2 are reported as 1 and 3.
bool frmEditGridData::ValidateColumns() {
    const int rows = dtGrid->rowCount();
    auto id = [&](int row) { return dtGrid->text(row, ColId).trimmed(); };
    auto refuse = [&](const QString& message) {
        ui().message({message, General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
        return false;
    };
    for (int i = 0; i < rows; ++i)
        if (id(i).isEmpty())
            return refuse(QString(MsgColumnIdEmpty).replace(QStringLiteral("%1"), QString::number(i + 1)));
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = i + 1; j < rows; ++j)
            if (id(i) == id(j))
                return refuse(QString(MsgColumnIdDuplicated)
                                  .replace(QStringLiteral("%1"), QString::number(i + 1))
                                  .replace(QStringLiteral("%2"), QString::number(j + 1)));
    return true;
}

// Builds the definition from the rows alone, in their order, with only id and name; nothing else
// is taken over from the old one. GridDataXML is assigned after the last column has been added, so
// a failure on the way leaves it as it was and the dialog open.
void frmEditGridData::AcceptColumns() {
    if (!ValidateColumns()) return;
    GridData built;
    built.Create();
    for (int row = 0; row < dtGrid->rowCount(); ++row) {
        GridDataColumn column;
        column.Create();
        column.SetColumnId(dtGrid->text(row, ColId).trimmed());
        column.SetColumnName(dtGrid->text(row, ColName).trimmed());
        built.AddColumn(column);
    }
    GridDataXML = built.GetDataXML().cloneNode(true);
    mGrid = GridData();
    Cancelled = false;
    accept();
}

void frmEditGridData::CancelDialog() {
    Cancelled = true;
    reject();
}
