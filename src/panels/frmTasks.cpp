/*
 * Shows a process's tasks in a grid and writes each edited row back into its task. FillTasks takes
 * over the collection in oTasks and rebuilds the rows, and a hidden id column ties each row to its
 * task. Keys, cell buttons and toolbar tools all go through command(), which runs AppendTask,
 * DeleteTask or EditData. EditData toggles the completion state or opens a pop-up, depending on
 * the current column, and then calls SaveTasks. DocumentChange is raised only when a task was
 * added, removed or really altered; it sets lCambio, which stays set until command() settles the
 * change or the panel is activated again.
 */
#include "panels/frmTasks.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "panels/frmTaskEntryDate.h"
#include "panels/frmTaskEntryPriority.h"
#include "panels/frmTaskEntryText.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/MonthCalendar.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The order is fixed in three places: these values index the columns table in the constructor,
// number the heading keys in ChangeLanguage, and address the cells everywhere else. A new column
// needs its place in all of them.
enum Column {
    ColState = 0,
    ColTask,
    ColSubject,
    ColPriority,
    ColUser,
    ColDue,
    ColCompleted,
    ColComments,
    ColId,
    ColPriorityValue,
    ColumnCount
};

// Indexed by the priority number, so 0 is "Low" and 2 is "High". The words also serve as picture
// keys, and EditPriority searches them to get the number back.
const QString PriorityWords[] = {QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High")};

// A task's date is the whole day number of its serial date; no time of day is kept.
QString dayNumber(const QDate& date) {
    // The floor drops a fraction of a day before the conversion to an integer, so a serial date of
    // 45292.0 is stored as the text "45292".
    return QString::number(qint64(std::floor(General::toSerialDate(QDateTime(date, QTime(0, 0))))));
}
QDate dateOfDayNumber(const QString& text) {
    // The inverse of dayNumber: the stored text goes in as the date part with an empty time, and
    // only the date of the result is used.
    return General::fromSerialDate(General::MergeDateTime(text, QString())).date();
}
}  // namespace

// The controls and picture lists are built first because Form_Load, called near the end, already
// uses them. The rows come later, through FillTasks.
frmTasks::frmTasks(QWidget* parent) : PanelForm(QStringLiteral("frmTasks"), QStringLiteral("Task"), parent) {
    // Twips at 15 to the pixel: 9750 / 15 gives 650 pixels and 3465 / 15 gives 231.
    resize(9750 / 15, 3465 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A docked panel keeps no minimum size of its own: the window may shrink below its panels.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    oToolBarTasks = new platform::ToolBarControl(this, QStringLiteral("oToolBarTasks"));
    quietStep([&] {
        oToolBarTasks->loadDefinition(
            platform::ToolBarControl::definitionPath(QStringLiteral("frmTasks"), QStringLiteral("oToolBarTasks")));
    });
    // The band does not hold the panel wider than the user makes it (the dock shrinks below it).
    if (QWidget* bands = oToolBarTasks->bandArea()) {
        bands->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(bands);
    }

    // Both lists must be filled before Form_Load, which looks up a toolbar picture by each tool's
    // id.
    imgToolbar = platform::ImageList::shipped(objectName(), QStringLiteral("imgToolbar"));
    imgIconos = platform::ImageList::shipped(objectName(), QStringLiteral("imgIconos"));

    dtTasks = DialogKit::make<platform::DataTable>(this, "dtTasks");
    // The grid stores only picture keys, and this turns a key into an icon. A key that the list
    // lacks gives an empty icon.
    dtTasks->setPictureLookup(
        [this](const QString& key) { return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon(); });
    dtTasks->setColumnCount(ColumnCount);
    // One entry per value of Column, in the same order. For a Text column the length is also the
    // limit that EditText gives its pop-up, so a subject takes at most 250; the length of the Memo
    // column is not used that way.
    const struct {
        const char* heading;
        int width;  // twips
        platform::DataKind kind;
        int length;
    } columns[] = {
        {"", 240, platform::DataKind::Number, 4},
        {"Task", 750, platform::DataKind::Text, 1},
        {"Subject", 3570, platform::DataKind::Text, 250},
        {"Priority", 1320, platform::DataKind::Text, 25},
        {"User", 1500, platform::DataKind::Text, 30},
        {"Due", 1980, platform::DataKind::Text, 12},
        {"Date Completed", 1980, platform::DataKind::Text, 12},
        {"Comments", 4650, platform::DataKind::Memo, 16},
        {"TaskId", 240, platform::DataKind::Number, 4},
        {"PriorityValue", 240, platform::DataKind::Number, 4},
    };
    for (int c = 0; c < ColumnCount; ++c) {
        dtTasks->setHeading(c, QString::fromLatin1(columns[c].heading));
        dtTasks->setColumnKind(c, columns[c].kind, columns[c].length);
        dtTasks->setColumnWidth(c, platform::twipsToPx(columns[c].width));
    }
    // Hidden, but not spare: SaveTasks reads the completion state, the id and the priority number
    // from these cells, not from what the user sees.
    for (int c : {ColState, ColId, ColPriorityValue}) dtTasks->setColumnHidden(c, true);
    for (int c : {ColPriority, ColDue, ColCompleted}) dtTasks->setColumnButtonText(c, QStringLiteral("..."));
    layout->addWidget(dtTasks, 1);
    // Needed for eventFilter to see the grid's ShortcutOverride events.
    dtTasks->installEventFilter(this);

    connect(dtTasks, &platform::DataTable::keyDown, this, [this](int* code, int) { dttasks_KeyDown(code); });
    connect(dtTasks, &platform::DataTable::keyPress, this, &frmTasks::dttasks_KeyPress);
    connect(dtTasks, &platform::DataTable::beforeBeginEdit, this, &frmTasks::dttasks_BeforeBeginEdit);
    connect(dtTasks, &platform::DataTable::clickCellButton, this, &frmTasks::dttasks_ClickCellButton);
    connect(oToolBarTasks, &platform::ToolBarControl::toolClick, this, &frmTasks::oToolBarTasks_ToolClick);
    // The panel has changed the document once it says so, and only then does its use start the
    // undo history again: an edit closed unchanged keeps the diagram's history.
    connect(this, &PanelForm::DocumentChange, this, [this] {
        lCambio = true;
        changeHanded();
    });
    connect(this, &PanelForm::Activate, this, &frmTasks::Form_Activate);
    connect(this, &PanelForm::Deactivate, this, &frmTasks::Form_Deactivate);
    // Called directly, after the signals are connected and before the focus policies of all child
    // widgets are adjusted below.
    Form_Load();
    // The controls take the focus when clicked, never by the window handing the focus on.
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus) control->setFocusPolicy(Qt::ClickFocus);
}

frmTasks::~frmTasks() = default;

// ---- load, texts, colours ----------------------------------------------------------------------

void frmTasks::Form_Load() {
    // Stays true until the first FillTasks has ended; until then EditData returns without doing
    // anything.
    lLoading = true;
    oToolBarTasks->setRedraw(false);
    for (platform::Tool* tool : oToolBarTasks->tools())
        quietStep([&] {
            tool->setDisplaySetting(16);
            // A tool without a picture under its id keeps the one it has.
            if (imgToolbar.exists(tool->id())) tool->setPicture(imgToolbar.icon(tool->id()));
        });
    oToolBarTasks->setRedraw(true);
    quietStep([&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
}

void frmTasks::ChangeLanguage() {
    traced("frmTasks.ChangeLanguage", [&] {
        // Pairs of a text key and the setter that takes the text. The setters run only inside
        // loadTexts, after the whole list is built. Column 2, for example, asks for
        // "dtTasksHeading2".
        QList<PanelText> texts{{QStringLiteral("Caption"), [this](const QString& t) { setCaption(t); }}};
        for (int c = 0; c < dtTasks->columnCount(); ++c)
            texts.append({QStringLiteral("dtTasksHeading%1").arg(c),
                          [this, c](const QString& t) { dtTasks->setHeading(c, t); }});
        for (platform::Tool* tool : oToolBarTasks->tools())
            texts.append({tool->id(), [tool](const QString& t) { tool->setCaption(t); }});
        oToolBarTasks->setRedraw(false);
        // A scope guard, so that the toolbar draws again even when loadTexts raises a failure.
        const auto redraw = qScopeGuard([&] { oToolBarTasks->setRedraw(true); });
        loadTexts(texts);
    });
}

void frmTasks::ChangeSettings() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmTasks.ChangeSettings"), DialogKit::Report::Logged);
    };
    cCustomize settings;
    std::optional<SkinColors> colors;
    step([&] { colors = settings.GetSkinColors(); }, log);
    // Without skin colours the grid and the panel keep the colours they have, while the toolbar
    // below is still given its skin.
    if (colors) {
        step([&] { dtTasks->colors().setColor(platform::DataTableColors::Fore, colors->GetTextColor()); }, log);
        step(
            [&] {
                const int back = colors->GetFormBackColor();
                platform::applyBackColor(this, back);
                dtTasks->colors().setColor(platform::DataTableColors::Back, back);
            },
            log);
    }
    step([&] { settings.ApplySkinToToolbar(*oToolBarTasks); }, log);
}

// ---- the task list ------------------------------------------------------------------------------

void frmTasks::raiseTaskList() {
    // Read at the moment of the call, so callers change oTasks first and raise the list
    // afterwards.
    const XmlNode list = oTasks.GetXml();
    raise([&] { Q_EMIT ActualizarTareas(list); });
}

void frmTasks::FillTasks(ProcessTasks& pTasks) {
    traced("frmTasks.FillTasks", [&] {
        // From here on the panel works on oTasks; the rows below are built from this same
        // collection, so the ids in the grid can be found in it again.
        oTasks = pTasks;
        // Tells AppendTask to draw a row without creating a task. Without it, filling the grid
        // would add a new task to the collection for each existing one. The guard resets it on a
        // failure too.
        lLoading = true;
        const auto loaded = qScopeGuard([&] { lLoading = false; });
        const QList<ProcessTask> list = oTasks.GetList();
        dtTasks->removeAllRows();
        for (const ProcessTask& task : list) {
            // Gives a row with the default pictures and values; the lines below overwrite what the
            // task defines. The new row is taken to be the last one.
            AppendTask();
            const int r = dtTasks->rowCount() - 1;
            dtTasks->setValue(r, ColState, task.GetCompleted());
            dtTasks->setValue(r, ColSubject, task.GetSubject());
            const qint32 priority = task.GetPriority();
            dtTasks->setValue(r, ColPriorityValue, priority);
            // A number outside 0 to 2 has no word. A priority of 5 therefore shows the "Normal"
            // left by AppendTask, while the hidden cell keeps the 5 and SaveTasks writes 5 back
            // until the user chooses another.
            if (priority >= 0 && priority <= 2) {
                dtTasks->setValue(r, ColPriority, PriorityWords[priority]);
                dtTasks->setPicture(r, ColPriority, PriorityWords[priority], platform::PicturePlacement::BesideValue);
            }
            dtTasks->setValue(r, ColUser, task.GetUser());
            // A blank date leaves the cell empty. Otherwise the cell holds a real date, not the
            // stored day number, because EditDate and SaveTasks read it back as a date.
            if (const QString due = task.GetDue(); !due.trimmed().isEmpty())
                dtTasks->setValue(r, ColDue, dateOfDayNumber(due));
            if (const QString done = task.GetDateCompleted(); !done.trimmed().isEmpty())
                dtTasks->setValue(r, ColCompleted, dateOfDayNumber(done));
            dtTasks->setValue(r, ColComments, task.GetComments());
            dtTasks->setValue(r, ColId, task.GetTaskId());
        }
        // A completed task is only drawn so: a missing completion date stays missing.
        for (int r = 0; r < dtTasks->rowCount(); ++r)
            if (dtTasks->value(r, ColState).toInt() != 0) CompleteTask(r, false);
    });
    quietStep([&] {
        // An empty list has no row to select.
        if (dtTasks->rowCount() > 0) dtTasks->setRowSelected(0, true);
        dtTasks->viewport()->update();
    });
}

// Has two uses. While lLoading is set it only draws a default row, which FillTasks then fills;
// otherwise it also creates the task behind the row and reports the change.
void frmTasks::AppendTask() {
    traced("frmTasks.AppendTask", [&] {
        const int r = dtTasks->addRow();
        dtTasks->setValue(r, ColState, 0);
        dtTasks->setPicture(r, ColTask, QStringLiteral("TaskNotComplete"), platform::PicturePlacement::Alone);
        dtTasks->setPicture(r, ColSubject, QStringLiteral("Subject"));
        dtTasks->setPicture(r, ColPriority, QStringLiteral("Normal"));
        dtTasks->setValue(r, ColPriority, QStringLiteral("Normal"));
        dtTasks->setPicture(r, ColUser, QStringLiteral("User"));
        dtTasks->setPicture(r, ColDue, QStringLiteral("Date"));
        dtTasks->setPicture(r, ColCompleted, QStringLiteral("Date"));
        dtTasks->setPicture(r, ColComments, QStringLiteral("Comments"));
        drawRow(r, false);
        if (!lLoading) {
            const qint32 id = oTasks.GetNextId();
            ProcessTask task;
            task.InitNew();
            task.SetTaskId(id);
            oTasks.Add(task);
            // This id is the only link between the row and its task: SaveTasks and DeleteTask find
            // the task by it, not by the row's position.
            dtTasks->setValue(r, ColId, id);
            dtTasks->setValue(r, ColPriorityValue, task.GetPriority());
            raise([&] { Q_EMIT DocumentChange(); });
        }
        raiseTaskList();
    });
}

void frmTasks::DeleteTask() {
    traced("frmTasks.DeleteTask", [&] {
        const int r = dtTasks->currentRow();
        if (r >= 0 && r < dtTasks->rowCount()) {
            // Read before the row is removed, since the id is gone with it.
            const qint32 id = dtTasks->value(r, ColId).toInt();
            bool ok = false;
            oTasks.Remove(id, &ok);
            dtTasks->removeRow(r);
            // The row goes in either case, but the document counts as changed only when the
            // collection reports that it removed the task.
            if (ok) raise([&] { Q_EMIT DocumentChange(); });
        }
        dtTasks->viewport()->update();
        raiseTaskList();
    });
}

bool frmTasks::TaskIsComplete() const {
    return traced("frmTasks.TaskIsComplete", [&] {
        const int r = dtTasks->currentRow();
        // With no current row the answer is false, and the cell is not read.
        return r >= 0 && dtTasks->value(r, ColState).toInt() != 0;
    });
}

// Completed rows are italic, struck through and red; open ones upright and black.
void frmTasks::drawRow(int row, bool completed) {
    // Starts after the hidden state column, which is never drawn.
    for (int c = ColTask; c < dtTasks->columnCount(); ++c) {
        QFont font = dtTasks->font();
        font.setFamily(QStringLiteral("MS Sans Serif"));
        font.setPointSize(8);
        font.setItalic(completed);
        font.setStrikeOut(completed);
        dtTasks->setCellFont(row, c, font);
        dtTasks->setCellForeColor(row, c, completed ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

void frmTasks::CompleteTask(int row, bool fillDate) {
    traced("frmTasks.CompleteTask", [&] {
        // A negative row means the current one. EditData has checked that there is a current row
        // before it or EditDate gets here that way.
        const int r = row >= 0 ? row : dtTasks->currentRow();
        // Only the grid changes here. For a user's action SaveTasks stores the new state
        // afterwards; when FillTasks calls, nothing is written back.
        dtTasks->setValue(r, ColState, 1);
        dtTasks->setPicture(r, ColTask, QStringLiteral("Task"), platform::PicturePlacement::Alone);
        drawRow(r, true);
        // A date that is already there is kept, such as the one just picked in EditDate.
        if (fillDate && dtTasks->text(r, ColCompleted).trimmed().isEmpty())
            dtTasks->setValue(r, ColCompleted, ui().now().date());
    });
}

void frmTasks::DeCompleteTask() {
    traced("frmTasks.DeCompleteTask", [&] {
        const int r = dtTasks->currentRow();
        // As in CompleteTask, this touches only the grid; EditData calls SaveTasks right after.
        dtTasks->setValue(r, ColState, 0);
        dtTasks->setPicture(r, ColTask, QStringLiteral("TaskNotComplete"), platform::PicturePlacement::Alone);
        drawRow(r, false);
    });
}

// ---- editing a cell -------------------------------------------------------------------------------

void frmTasks::EditData(const QString& typed) {
    // Works on the current cell, so handlers that are given a row and column must make that cell
    // current first. A completed task is locked: its other cells open no pop-up until the toggle
    // in the task column has reopened it.
    traced("frmTasks.EditData", [&] {
        // A guard, so that the grid is also repainted on the early returns below.
        const auto repaint = qScopeGuard([&] { dtTasks->viewport()->update(); });
        if (lLoading) return;
        const int c = dtTasks->currentCol();
        const int r = dtTasks->currentRow();
        if (c < 0 || r < 0) return;
        switch (c) {
        case ColTask:
            if (TaskIsComplete())
                DeCompleteTask();
            else
                CompleteTask(-1);
            break;
        case ColSubject:
        case ColUser:
        case ColComments:
            if (!TaskIsComplete()) EditText(typed);
            break;
        case ColPriority:
            if (!TaskIsComplete()) EditPriority();
            break;
        case ColDue:
        case ColCompleted:
            if (!TaskIsComplete()) EditDate();
            break;
        default:
            break;
        }
        // Runs after every case, also after a cancelled pop-up or a locked cell. That does no
        // harm, because SaveTasks compares the task before and after and reports only a
        // difference.
        SaveTasks();
        // The modal pop-up had the focus; this returns it, so that the keyboard goes on working in
        // the grid.
        dtTasks->setFocus(Qt::OtherFocusReason);
    });
}

QRect frmTasks::popupPlace() const {
    // The cell's rectangle is relative to the viewport, not to the whole table, which is why the
    // viewport does the mapping below.
    const QRect cell = dtTasks->cellRect(dtTasks->currentRow(), dtTasks->currentCol());
    // QRect's bottom is the last row of pixels inside the cell, hence the extra 1: a cell with top
    // 40 and height 20 has its bottom at 59, and the pop-up starts at 60.
    const QPoint below = dtTasks->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    return QRect(below, QSize(cell.width(), 0));
}

void frmTasks::EditDate() {
    traced("frmTasks.EditDate", [&] {
        const int r = dtTasks->currentRow();
        const int c = dtTasks->currentCol();
        frmTaskEntryDate popup;
        popup.Load();
        const QVariant current = dtTasks->value(r, c);
        // The calendar opens on the cell's date, or on today when the cell is blank or holds no
        // valid date.
        const QDate start = dtTasks->text(r, c).trimmed().isEmpty() || !current.toDate().isValid() ? ui().now().date()
                                                                                                   : current.toDate();
        popup.MonthView->setValue(start);
        popup.move(popupPlace().topLeft());
        ui().runModal(popup);
        // A cancelled pop-up or an invalid date leaves the cell as it was.
        if (!popup.Cancelado() && popup.MonthView->value().isValid()) dtTasks->setValue(r, c, popup.MonthView->value());
        dtTasks->viewport()->update();
        // A completion date completes the task; a due date does not.
        if (c == ColCompleted && !dtTasks->text(r, c).trimmed().isEmpty()) CompleteTask(-1);
    });
}

void frmTasks::EditPriority() {
    traced("frmTasks.EditPriority", [&] {
        const int r = dtTasks->currentRow();
        const int c = dtTasks->currentCol();
        frmTaskEntryPriority popup;
        popup.Load();
        popup.move(popupPlace().topLeft());
        ui().runModal(popup);
        if (!popup.Cancelado()) {
            // Both are read before any cell is changed, so a failure because no entry is chosen
            // leaves the row whole.
            const QString value = popup.SelectedValue();
            const QString picture = popup.SelectedPicture();
            dtTasks->setValue(r, c, value);
            dtTasks->setPicture(r, c, picture, platform::PicturePlacement::BesideValue);
            // Turns the chosen word back into its number for the hidden cell, which is the one
            // SaveTasks stores. "High" matches at index 2, so 2 is written.
            for (int p = 0; p < 3; ++p)
                if (picture == PriorityWords[p]) dtTasks->setValue(r, ColPriorityValue, p);
        }
        dtTasks->viewport()->update();
    });
}

void frmTasks::EditText(const QString& typed) {
    traced("frmTasks.EditText", [&] {
        const int r = dtTasks->currentRow();
        const int c = dtTasks->currentCol();
        frmTaskEntryText popup;
        // Must come before the fields are set, because loading empties Text, MaxLength and Typed.
        popup.Load();
        popup.Text = dtTasks->text(r, c);
        popup.Typed = typed;
        // For the comments, a Memo column, MaxLength stays 0, which means no limit.
        if (dtTasks->columnKind(c) == platform::DataKind::Text) popup.MaxLength = dtTasks->columnLength(c);
        const QRect place = popupPlace();
        popup.move(place.topLeft());
        // Asks for the width of the cell. A narrower column, such as the user's with 1500 twips,
        // still gets the pop-up's minimum width of 3885 twips.
        popup.resize(place.width(), popup.height());
        ui().runModal(popup);
        if (!popup.Cancelado()) dtTasks->setValue(r, c, popup.rtfText->text());
        dtTasks->viewport()->update();
    });
}

void frmTasks::SaveTasks() {
    traced("frmTasks.SaveTasks", [&] {
        const int r = dtTasks->currentRow();
        if (r < 0) return;
        ProcessTask task = oTasks.Item(dtTasks->value(r, ColId).toInt());
        // A deep copy, because the setters below change the task's own XML. Without the copy both
        // sides of the final comparison would be the same tree, and no change would ever be found.
        const XmlNode before = task.GetXml().cloneNode(true);
        // Gives the day number to store, or an empty text when the cell is blank or holds no valid
        // date.
        const auto dateOf = [&](int col) {
            const QVariant v = dtTasks->value(r, col);
            return dtTasks->text(r, col).trimmed().isEmpty() || !v.toDate().isValid() ? QString()
                                                                                      : dayNumber(v.toDate());
        };
        task.SetCompleted(dtTasks->value(r, ColState).toInt() != 0 ? 1 : 0);
        task.SetSubject(dtTasks->value(r, ColSubject).toString());
        task.SetPriority(dtTasks->value(r, ColPriorityValue).toInt());
        task.SetUser(dtTasks->value(r, ColUser).toString());
        task.SetDue(dateOf(ColDue));
        task.SetDateCompleted(dateOf(ColCompleted));
        task.SetComments(dtTasks->value(r, ColComments).toString());
        // An edit that ends with the same values raises nothing, so it does not start the undo
        // history again.
        if (!modelxml::sameTree(before.raw(), task.GetXml().raw())) raise([&] { Q_EMIT DocumentChange(); });
    });
}

// ---- handlers ----------------------------------------------------------------------------------

void frmTasks::dttasks_KeyDown(int* keyCode) {
    if (!keyCode) return;
    // Key code 45 is Insert and 46, below, is Delete.
    if (*keyCode == 45) command(QStringLiteral("frmTasks.dttasks_KeyDown"), [&] { AppendTask(); });
    if (*keyCode == 46) command(QStringLiteral("frmTasks.dttasks_KeyDown"), [&] { DeleteTask(); });
}

void frmTasks::dttasks_KeyPress(int* keyAscii) {
    // Code 13 is Enter. It opens the pop-up with the cell's text alone, as nothing was typed.
    if (keyAscii && *keyAscii == 13) command(QStringLiteral("frmTasks.dttasks_KeyPress"), [&] { EditData(); });
}

void frmTasks::dttasks_BeforeBeginEdit(int row, int col, int* answer) {
    if (answer) *answer = 1;
    // The edit is of the cell the user chose; the grid's own editor is refused, so the key that
    // started the edit goes into the pop-up instead.
    const QString typed = dtTasks->typedStart();
    command(QStringLiteral("frmTasks.dttasks_BeforeBeginEdit"), [&] {
        // EditData and the pop-ups read the grid's current cell, not these arguments. A negative
        // row or column leaves the current cell as it is.
        if (row >= 0 && col >= 0) dtTasks->setCurrentCell(row, col);
        EditData(typed);
    });
}

void frmTasks::dttasks_ClickCellButton(int row, int col) {
    command(QStringLiteral("frmTasks.dttasks_ClickCellButton"), [&] {
        if (row >= 0 && col >= 0) dtTasks->setCurrentCell(row, col);
        EditData();
    });
}

const platform::ToolCommands<frmTasks>& frmTasks::toolCommands() {
    // Built once, at the first use. handlesTool and the click handler share this table, so a tool
    // added here is known to both.
    static const platform::ToolCommands<frmTasks> commands{
        {"ID_NewTask", &frmTasks::AppendTask},
        {"ID_DeleteTask", &frmTasks::DeleteTask},
    };
    return commands;
}

bool frmTasks::handlesTool(const QString& id) const { return toolCommands().contains(id); }

void frmTasks::oToolBarTasks_ToolClick(platform::Tool* tool) {
    if (!tool) return;
    // A tool whose id is not in the table is ignored here.
    if (const auto* run = toolCommands().find(tool->id()))
        command(QStringLiteral("frmTasks.oToolBarTasks_ToolClick"), [&] { (*run)(*this); });
}

void frmTasks::command(const QString& procedure, const std::function<void()>& body) {
    // When runCommand answers false there is no change to settle, and lCambio stays as it is.
    if (!runCommand([&] { DialogKit::reportStep(this, procedure, DialogKit::Report::Shown, body); })) return;
    // The change starts the undo history again now, also when the focus never came into the
    // panel (its toolbar takes none): no undo of a later step may take it back.
    lCambio = false;
    // With lCambio already cleared, a later Form_Deactivate does not report the same change a
    // second time.
    quietStep([&] { raise([&] { Q_EMIT InformarCambio(true); }); });
}

// Insert and Enter belong to the grid (a new task, the cell's pop-up) whatever the window binds;
// the main window's Delete is kept from every panel by PanelKeys.
bool frmTasks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dtTasks && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Qt asks with this event before it tries the shortcuts. Accepting it makes the key
            // arrive at the grid as an ordinary key press, where the keyDown and keyPress handlers
            // take it.
            key->accept();
            return true;
        }
    }
    return PanelForm::eventFilter(watched, event);
}

void frmTasks::Form_Deactivate() {
    // Also raised with false, when nothing has changed since the activation or when command() has
    // already reported the change.
    quietStep([&] { raise([&] { Q_EMIT InformarCambio(lCambio); }); });
}
