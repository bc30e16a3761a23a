#pragma once
// The process tree panel of a document window, docked under "frmTrees": on three tabs the
// nets of the document, the process attributes and the profiles with their menu trees, with
// one toolbar whose bands follow the tab. The window creates it, loads its texts and colours
// and hands it the document's data.
//
// The nets tree is built: one node per net keyed "K|" and the NetId, sub-nets under their
// parent, the net on the diagram in bold; a double click, Enter or "Go" shows the chosen net.
// The attributes table opens the attribute editor (New, Edit) and deletes after a question; the
// profiles are created, copied, renamed and deleted, and an activity item's filters are edited
// in the filter editor. The other menu-item tools are not built yet: they do nothing.

#include "editors/attributes/AttributeExtPropEditors.h"
#include "panels/PanelForm.h"
#include "platform/Xml.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/BusinessProcess.h"

#include <optional>

namespace platform {
class DataTable;
class TabControl;
class Tool;
class ToolBarControl;
class TreeView;
class TreeViewX;
class TreeNode;
}  // namespace platform

class frmTrees : public PanelForm {
    Q_OBJECT
public:
    explicit frmTrees(QWidget* parent = nullptr);
    ~frmTrees() override;

    // ---- public members set by the document window
    ProcessAttributes oAttributes;
    XmlNode oLanguages;  // the document's content languages
    ProcessProfiles oProfiles;
    // The extended-property catalogue and plug-in editors the attribute editor calls.
    AttributeExtPropEditors attributeExtPropEditors;

    // ---- message texts, loaded by ChangeLanguage
    QString MsgDeleteAttribute, msgNotConnected, MsgRemoveActivity, MsgRemoveItem, MsgRemoveProfile,
        MsgDuplicateProfile, MsgDuplicateProfileCaption, MsgProfileExist, MsgEditProfile, MsgEditProfileCaption,
        MsgNewProfile, MsgNewProfileCaption, MsgNotDeleteAttribute, MsgMaxAddAttributes;

    // ---- operations the document window passes on
    // Keeps the document type for the menu-functions editor.
    void ActualizarTipoVertical(const QString& Tipo) { sTipoVertical = Tipo; }
    void SetNets(const XmlNode& Nets) { NetsBP = Nets; }
    void SetBusinessProcess(const BusinessProcess& process) { oBusinessProcess = process; }
    // Rebuilds the nets tree from the Nets element; a selected NetId of 0 or more becomes the
    // marked net.
    void FillNets(const XmlNode& Nets, qint32 selectedNetId);
    // The node of NetId in bold and expanded, the former one plain again.
    void SelectNet(qint32 NetId);
    void InitAttributes(const XmlNode& languages, const ProcessAttributes& attributes);
    // Keeps each language combo's choice when the document still has that language.
    void RefreshLanguages(const XmlNode& languages);
    // Lists the profiles in "ID_Profiles" and chooses the first.
    void FillProfiles(const ProcessProfiles& profiles);
    // Renames the chosen profile.
    void EditProfile();
    // The menu trees are not built yet: nothing to rebuild after a deletion or to relabel
    // after an entity's new text.
    void RefreshMenuItemsByDelete() {}
    void RefreshTextMenuItems() {}
    // Every text of the panel from section "frmTrees" of the interface language; nothing
    // changes when the language file does not open, and a missing text keeps the former one.
    void ChangeLanguage();
    // The skin's colours; a colour the skin does not give leaves the control as it is.
    void ChangeSettings();
    // The LanguageId shown in the combo "ID_AttributeLanguages" / "ID_ItemsLanguages".
    QString GetTextComboAttributeLanguages() const;
    QString GetTextComboItemsLanguages() const;
    void ResizeColumnasAttributes();

    QString tipoVertical() const { return sTipoVertical; }
    XmlNode nets() const { return NetsBP; }
    XmlNode filledNets() const { return oNetsFilled; }
    const BusinessProcess& businessProcess() const { return oBusinessProcess; }
    qint32 actualNetId() const { return nActualNetId; }

    // The controls, for the window's layout and for tests.
    platform::ToolBarControl& toolbar() const { return *ssToolTrees; }
    platform::TabControl& tabs() const { return *ssTrees; }
    platform::TreeView& netsTree() const { return *tvwNets; }
    platform::TreeViewX& profileTree() const { return *TreeProfile; }
    platform::DataTable& attributesTable() const { return *dtAttributes; }

Q_SIGNALS:
    void ActualizarAtributos(const XmlNode& NodeAtributes);
    void ActualizarPerfiles(const XmlNode& NodeProfiles);
    void AsignActivity();
    void ChangeNet(qint32 pNetId);
    void ClickAttribute(const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption);
    void ClickProfile(const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption);
    void DoClickClearDocumentation();
    void GoToActivity(qint32 pNetId, qint32 pActId);
    void GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& Key, const QString& LanguageId,
                                           const QString& Text);
    void InformarCambio(bool lCambio);
    void RecargarPerfilesComboMenu();

private:
    void Form_Load();
    void FillLanguages();
    bool ExistThisLang(const QString& languageId) const;
    void FillSubNets(const XmlNode& parent, qint32 parentNetId, int depth);
    // Shows the net chosen in the nets tree on the diagram.
    void ChangeNetSelected();
    void ExpandNets();
    void CollapseNets();
    void GoToNet();

    // ---- profiles and their menus
    void NewProfile();
    void DuplicateProfile();
    void DeleteProfile();
    void AgregateProfile();
    void DocProfile();
    // The profile named in "ID_Profiles" becomes the chosen one and its menu is shown.
    void ChooseProfile();
    void FillMenuItems();
    void FillSubMenuItems(const ProfileMenuItem& item, platform::TreeNode& node);
    void FillFunctions(const ProfileMenuItem& item, platform::TreeNode& node);
    QString MenuItemLabel(const ProfileMenuItem& item, const QString& languageId) const;
    void ChangeMenuItemsDecriptionLanguage();
    void ToolbarChangeStatus();
    QString GetDescriptionFromActivity(qint32 ActId, const QString& LanguageId) const;
    QString GetDefaultLangForItems() const;
    // Puts a new name in place of the combo entry at index and chooses it.
    void ReplaceProfileEntry(int index, const QString& name);

    // ---- attributes
    void FillAttributes();
    void ChangeAttributeDescriptionLanguage();
    void EditAttribute();
    void NewAttribute();
    void EditFilters();
    void DeleteAttribute();
    // True when the new-document template does not define the attribute.
    bool BorroAtributo(const QString& AtrId) const;
    void dtAttributes_RowSel(int row);
    void dtAttributes_KeyDown(int* KeyCode);
    void dtAttributes_LfDblClick(int row);

    void ssToolTrees_ToolClick(platform::Tool* tool);
    void ssToolTrees_CtlClick(platform::Tool* tool);
    void ssTrees_TabClick();
    void tvwNets_DblClick();
    void tvwNets_KeyPress(int* KeyAscii);
    void Form_Activate() { lChanged = false; }
    void Form_Deactivate();

    platform::ToolBarControl* ssToolTrees = nullptr;  // owned as a child
    platform::TabControl* ssTrees = nullptr;          // owned as a child
    platform::TreeView* tvwNets = nullptr;            // owned as a child
    platform::TreeViewX* TreeProfile = nullptr;       // owned as a child
    platform::DataTable* dtAttributes = nullptr;      // owned as a child
    platform::ImageList imgTrees;
    platform::ImageList imgTreex;

    QString sTipoVertical;
    XmlNode NetsBP;
    XmlNode oNetsFilled;
    BusinessProcess oBusinessProcess;
    qint32 nActualNetId = -1;
    bool lLoading = false;
    bool lChanged = false;
    bool lAssignMode = false;
    std::optional<ProcessProfile> oActualProfile;
};
