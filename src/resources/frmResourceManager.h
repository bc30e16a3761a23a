#pragma once
// The resource manager: the catalogue of resources of the application (environment mode,
// varAmbient 0: the Resource view only) or of the open process document (document mode,
// varAmbient 1: the Resource view and the Structure view). It edits the collections it is
// given in place and has no Cancel of its own: what the collections hold when it closes is
// what the opener stores. Each resource is edited as a working copy that only the editor's OK
// stores; while an editor edits, the toolbar, the lists, the tree and the view switch wait.
//
// The opener sets the members, shows the dialog modally (ui().runModal) and reads oResources
// and oStructures back. Every event handler reports its own failure; none escapes.

#include "platform/controls/ImageList.h"
#include "platform/processmodel/ProcessResource.h"
#include "platform/processmodel/ResourceStructure.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class SSCheck;
class SSCommand;
class SSPanel;
struct ResourceFields;

namespace platform {
class ComboBox;
class ListItem;
class ListView;
class NumericBox;
class OutlookBar;
class OutlookItem;
class Splitter;
class TabControl;
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
class TreeNode;
class TreeView;
}  // namespace platform

// The editors the manager opens for a working copy; each answers whether the user accepted,
// the node then holding the edit. Left unset, the button changes nothing.
struct ResourceEditorHooks {
    std::function<bool(XmlNode& schedule)> editSchedule;
    std::function<bool(XmlNode& documentation, const XmlNode& languages)> editDocumentation;
    // The schedule of a new resource; unset: the record's own default.
    std::function<XmlNode()> defaultSchedule;
};

class frmResourceManager : public QDialog {
    Q_OBJECT
public:
    explicit frmResourceManager(QWidget* parent = nullptr);
    ~frmResourceManager() override;

    // Set by the opener before the dialog is shown; read back after it closed.
    ProcessResources oResources;
    ResourceStructures oStructures;  // document mode
    XmlNode oLanguages;              // document mode: a copy of the document's languages
    qint32 varAmbient = 0;
    ResourceEditorHooks hooks;

    // Loading: every step on its own, a failing step skipped. Runs once, from the first show
    // unless the opener ran it before.
    void Load();

    QString currentView() const { return mCurrentView; }
    bool editing() const { return oResourceEdit.has_value(); }

    // The controls, by their design names.
    platform::ToolBarControl* ssToolbarMain;
    platform::Splitter* ssSplitterGeneral;
    platform::OutlookBar* pvOutlook;
    SSPanel* panelTitle;
    platform::TabControl* ssTabResources;
    platform::Splitter* ssSplitterResources;
    platform::Splitter* ssSplitterStructure;
    platform::ListView* lstvResources;
    platform::TreeView* TreeStructure;
    platform::ListView* lstvResourcesStructure;
    QWidget* panelResourceDetail;
    QWidget* panelResStructure;
    platform::ImageList imgToolbar;
    platform::ImageList imgOutlook2;
    platform::ImageList imgIconos;

    // One editor's controls; the resource editor's and the structure-resource editor's twins
    // (names with "Res") are the same fields.
    struct Editor {
        QLabel* lblId;
        QLineEdit* txtId;
        QLabel* lblType;
        platform::ComboBox* cmbType;
        QLabel* lblCost;
        platform::NumericBox* pvCost;
        QLabel* lblBy;
        QLabel* lblCostByUnit;
        platform::ComboBox* cmbUnitTime;
        QLabel* lblQuantity;
        platform::NumericBox* pvQuantity;
        SSCheck* chkConsumable;
        QLabel* lblDisponibility;
        platform::NumericBox* pvDisponibility;
        QLabel* lblPorcentaje;
        SSCommand* cmdEditSchedule;
        SSCommand* cmdEditDocumentation;
        SSCommand* cmdOk;
        SSCommand* cmdCancel;
        QString tag;  // the id the shown resource had when it was shown
    };
    Editor resourceEditor;   // txtId, cmbType, ... cmdOkResource, cmdCancelResource
    Editor structureEditor;  // txtResId, cmbResType, ... cmdOkResStructure, cmdCancelResStructure

    // Whether a click on the toolbar's tool of this ID runs a command of the dialog.
    bool handlesTool(const QString& id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildEditor(Editor& e, QWidget* panel, bool structure);
    void ChangeLanguage();
    void ChangeSettings();
    void FillCombos();
    void ShowGroupTools(const QString& view);
    void pvOutlook_ItemClick(const QString& key);
    static const platform::ToolCommands<frmResourceManager>& toolCommands();
    void ssToolbarMain_ToolClick(const QString& id);
    void SetEditingResource(bool editing);
    void SetEditingResourceStr(bool editing);
    void setEditorEditing(Editor& e, bool editing);
    void ClearResource();
    void ClearResourceStr();
    void clearEditor(Editor& e);
    void showInEditor(Editor& e, const ProcessResource& r);
    ResourceFields fieldsOf(const Editor& e) const;
    // Runs the checks; a failed one is told and takes the focus to its field.
    bool checkFields(Editor& e, const ProcessResources& resources, const std::optional<QString>& originalId);
    void message(const QString& text, int icon);
    // A Yes/No question with No as the default; true for Yes.
    bool confirm(const QString& text);
    // Opens the editor e on a working copy of the resource of list's selected entry in from.
    void beginEdit(platform::ListView* list, const ProcessResources& from, Editor& e,
                   void (frmResourceManager::*setEditing)(bool));

    // The Resource view.
    void FillResources();
    void focusResourceList();
    void lstvResources_ItemClick(const platform::ListItem& item);
    void NewResource();
    void EditResource();
    void DeleteResource();
    void RefreshResources();
    void cmdOkResource_Click();
    void cmdCancelResource_Click();
    void EditSchedule();
    void EditDocumentation();

    // The Structure view.
    void FillStructures();
    void FillStructure(const platform::TreeNode& parent, const ResourceStructure& structure);
    void FillResourceStructure();
    void lstvResourcesStructure_ItemClick(const platform::ListItem& item);
    void NewRootStructure();
    void NewStructure();
    void EditStructure();
    void DeleteStructure();
    void AddRemoveResources();
    void EditResourceStructure();
    void cmdOkResStructure_Click();
    void cmdCancelResStructure_Click();
    void TreeStructure_MouseUp(int button, int x, int y);
    void focusStructureList();
    ResourceStructure selectedStructure() const;

    void resizeColumns();

    bool mLoaded = false;
    QString mCurrentView = QStringLiteral("Resource");
    std::optional<ProcessResource> oResourceEdit;
    qint32 mEditMode = 0;
    QString TitleGeneral, TitleResources, TitleStructures;
    QString MsgResourceFilled, MsgResourceExist, MsgTypeFilled, MsgUnitTimeFilled;
    QString MsgDeleteResource, MsgDeleteStructure;
    QString NewStructureTitle, NewStructureRootTitle, NewStructurePrompt;
};
