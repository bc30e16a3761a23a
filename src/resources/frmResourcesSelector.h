#pragma once
// The resource selector: a check list of the catalogue in which the user chooses the resources
// one resource structure holds. The opener hands it copies of the catalogue (oResources) and of
// the structure's resources (oResourcesAssigned), shows it modally and, unless Cancelado, reads
// oResourcesAssigned back: a fresh copy of each ticked resource in list order, the structure's
// own values for a resource it held already, the catalogue's for a new one.

#include "core/DialogForm.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/ProcessResource.h"

class SSCheck;
class SSCommand;
class SSPanel;
namespace platform {
class ListItem;
class ListView;
}  // namespace platform

class frmResourcesSelector : public DialogForm {
    Q_OBJECT
public:
    explicit frmResourcesSelector(QWidget* parent = nullptr);

    ProcessResources oResources;          // in: the whole catalogue
    ProcessResources oResourcesAssigned;  // in: the structure's resources; out after OK
    // False when the dialog opens; true after Cancel.
    bool Cancelado() const { return cancelled_; }

    SSPanel* panelResources;
    platform::ListView* lstvResources;
    SSCheck* chkSelectAll;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList imgIconos;

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ChangeLanguage();
    void ChangeSettings();
    void FillResources();
    void markTicked(platform::ListItem item, bool ticked);
    void chkSelectAll_Click(int value);
    void cmdOk_Click();
    void cmdCancel_Click();

    ProcessResources oResourcesListed;
    bool cancelled_ = false;
};
