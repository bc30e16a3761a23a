#pragma once
// The priority pop-up of the tasks panel: "High", "Normal" and "Low", each with its picture,
// refilled at every activation with nothing chosen. A double click or Enter on a chosen entry
// accepts, Esc cancels; both only hide it. SelectedValue and SelectedPicture give the chosen
// entry's word (its text and its picture key are that word).

#include "core/DialogForm.h"
#include "platform/controls/ImageList.h"

namespace platform {
class ListView;
}

class frmTaskEntryPriority : public DialogForm {
    Q_OBJECT
public:
    frmTaskEntryPriority();

    platform::ListView* lstvPriority;

    bool Cancelado() const { return cancelled_; }
    // A failure when no entry is chosen.
    QString SelectedValue() const;
    QString SelectedPicture() const;
    void ChangeSettings();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void FillPriority();
    void finish(bool cancel);
    void lstvPriority_DblClick();
    void lstvPriority_KeyPress(int* keyAscii);

    platform::ImageList imgIconos;
    bool cancelled_ = false;
};
