#pragma once
// The grid-columns dialog: one row per column of a grid-valued attribute (id, caption), a
// toolbar to add and delete rows, OK and Cancel. The opener sets GridDataXML (none for a new
// grid), shows the dialog and, when Cancelled is false, takes a deep copy of GridDataXML. The
// node handed in is never changed: the dialog works on a copy and OK builds a new definition.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/attributes/GridData.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"

namespace platform {
class ToolBarControl;
template <class Form>
class ToolCommands;
}  // namespace platform

class frmEditGridData : public DialogForm {
    Q_OBJECT
public:
    frmEditGridData();
    ~frmEditGridData() override;

    XmlNode GridDataXML;     // in: the definition (none: a new grid); out after OK: the new one
    bool Cancelled = false;  // true after Cancel

    void ChangeLanguage();
    void ChangeSettings();
    // Whether a click on the toolbar's tool of this ID runs a command of the dialog.
    bool handlesTool(const QString& id) const;

    platform::ToolBarControl* oToolBarTasks;
    platform::DataTable* dtGrid;
    SSPanel* picBotones;
    SSCommand* btnOk;
    SSCommand* btnCancel;

    static constexpr int ColId = 0;
    static constexpr int ColName = 1;

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    static const platform::ToolCommands<frmEditGridData>& toolCommands();
    void FillColumns();
    void NewColumnRow();
    void DeleteColumnRow();
    bool ValidateColumns();
    void AcceptColumns();
    void CancelDialog();
    void dtGrid_CellKeyPress(int* keyAscii);
    // The dialog's own log, never shown: its texts and colours are not worth a message.
    static void logFailure(const Failure& f, const char* procedure);

    platform::ImageList imgToolbar;
    GridData mGrid;
    bool mFirstActivation = true;
    QString MsgColumnIdEmpty, MsgColumnIdDuplicated, MsgConfirmDelete;
};
