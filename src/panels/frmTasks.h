#pragma once
// The tasks panel of a document window, docked under "frmTasks": the process's tasks in a grid,
// one row per task, under a toolbar with "ID_NewTask" and "ID_DeleteTask". Every cell is edited
// through a pop-up placed just under it (date, priority, text) or, for the completion state of
// column 1, by a toggle; the row is then written back into its task.
//
// The panel keeps the collection it is given and changes its tasks in place. An undo or a redo
// leaves the panel as it is (it has no followTree of its own): every change of a task starts the
// history again, so every state the history holds has the tasks the grid shows, and the collection
// finds its element through the process model on every use, in a tree read whole as well. It raises
// ActualizarTareas with the whole list after each task added or deleted (also once per task
// while it fills the grid), InformarCambio when it loses the focus, and DocumentChange after
// each real change of a task.
//
// Grid columns: 0 completion state (hidden), 1 task picture, 2 subject, 3 priority, 4 user,
// 5 due date, 6 completion date, 7 comments, 8 task id (hidden), 9 priority number (hidden).

#include "panels/PanelForm.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/ProcessTask.h"

namespace platform {
class DataTable;
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
}  // namespace platform

class frmTasks : public PanelForm {
    Q_OBJECT
public:
    explicit frmTasks(QWidget* parent = nullptr);
    ~frmTasks() override;

    // Keeps the collection and rebuilds the grid from it.
    void FillTasks(ProcessTasks& pTasks);
    // The caption, the column headings and the tool captions from section "frmTasks";
    // unchanged without the language file. A failure before the file is open is raised.
    void ChangeLanguage();
    // The skin's text and form colours on the grid and the panel, and the toolbar's skin.
    void ChangeSettings();

    const ProcessTasks& tasks() const { return oTasks; }
    bool edited() const { return lCambio; }
    platform::DataTable& grid() const { return *dtTasks; }
    platform::ToolBarControl& toolbar() const { return *oToolBarTasks; }
    // Whether a click on the toolbar's tool of this ID runs a command of the panel.
    bool handlesTool(const QString& id) const;

Q_SIGNALS:
    // The panel changed the document since it was activated (raised when it loses the focus).
    void InformarCambio(bool lCambio);
    // The whole task list after a task was added or deleted.
    void ActualizarTareas(const XmlNode& NodeTareas);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Activate() { lCambio = false; }
    void Form_Deactivate();

    void AppendTask();
    void DeleteTask();
    // fillDate: a completion by the user gives a blank completion date today's date.
    void CompleteTask(int row, bool fillDate = true);
    void DeCompleteTask();
    bool TaskIsComplete() const;
    // typed: what the key that started the edit types; a text pop-up starts with it.
    void EditData(const QString& typed = {});
    void EditDate();
    void EditPriority();
    void EditText(const QString& typed);
    void SaveTasks();
    void drawRow(int row, bool completed);
    // Where a pop-up goes: the global point under the current cell's left edge, and the cell's width.
    QRect popupPlace() const;
    void raiseTaskList();

    // A command of the grid or the toolbar: its failure shown, and a change it made settled at
    // once (the undo history starts again).
    void command(const QString& procedure, const std::function<void()>& body);
    void dttasks_KeyDown(int* keyCode);
    void dttasks_KeyPress(int* keyAscii);
    void dttasks_BeforeBeginEdit(int row, int col, int* answer);
    void dttasks_ClickCellButton(int row, int col);
    static const platform::ToolCommands<frmTasks>& toolCommands();
    void oToolBarTasks_ToolClick(platform::Tool* tool);

    platform::DataTable* dtTasks;
    platform::ToolBarControl* oToolBarTasks;
    platform::ImageList imgToolbar;
    platform::ImageList imgIconos;
    ProcessTasks oTasks;
    bool lLoading = true;
    bool lCambio = false;  // the panel changed the document since it was entered
};
