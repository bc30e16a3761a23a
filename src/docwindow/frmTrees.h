#pragma once
// The process tree panel of a document window, docked under "frmTrees": on three tabs the
// nets of the document, the process attributes and the profiles with their menu trees, with
// one toolbar whose bands follow the tab. The window creates it, loads its texts and colours
// and hands it the document's data.
//
// The nets tree: one node per net keyed "K|" and the NetId, sub-nets under their parent, the
// net on the diagram in bold; a double click, Enter or "Go" shows the chosen net.
// The attributes table opens the attribute editor (New, Edit) and deletes after a question.
// The profiles tab edits the chosen profile's menu in the live model: every change is handed
// to the document at once (ActualizarPerfiles). An item's key is made once, when it is added,
// and never changes; a move changes only the order. An activity item's filters are edited in
// the filter editor.
// Assigning an activity to a menu item: AssignActivity disables the tabs and asks the document
// to take the next click on the diagram; the document answers with SelectedActivityForAssign or
// CancelAssign.

#include "editors/attributes/AttributeExtPropEditors.h"
#include "editors/extprops/MenuFunctionsRequest.h"
#include "panels/PanelForm.h"
#include "platform/Xml.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/BusinessProcess.h"

#include <functional>
#include <optional>

namespace platform {
class DataTable;
class TabControl;
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
class TreeView;
class TreeViewX;
class TreeNode;
}  // namespace platform

class frmTrees : public PanelForm {
    Q_OBJECT
public:
    // The menu-functions editor runs outside the program; until one is set every edit ends as
    // cancelled, without a message.
    using MenuFunctionsEditor = ::MenuFunctionsEditor;
    static void setMenuFunctionsEditor(MenuFunctionsEditor editor);
    // The profiles of the process server the user ticks, each id followed by ","; no value
    // when the program is not connected. The application sets it; until then the panel is
    // never connected.
    using ServerProfilesImport = std::function<std::optional<QString>()>;
    static void setServerProfilesImport(ServerProfilesImport import);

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
    // After an undo or a redo: the nets tree, the attributes and the profiles are taken again from
    // the tree as it stands, the chosen attribute row, profile and menu item kept where they still
    // exist. The menu tree is built again only when the chosen profile is another element than the
    // one it shows (its labels read the activities' descriptions, a walk of the nets each).
    void followTree(const DocumentTree& tree, bool shown) override;
    // Rebuilds the nets tree from the Nets element; a selected NetId of 0 or more becomes the
    // marked net.
    void FillNets(const XmlNode& Nets, qint32 selectedNetId);
    // The node of NetId in bold and expanded, the former one plain again.
    void SelectNet(qint32 NetId);
    void InitAttributes(const XmlNode& languages, const ProcessAttributes& attributes);
    // Keeps each language combo's choice when the document still has that language.
    void RefreshLanguages(const XmlNode& languages);
    // Lists the profiles in "ID_Profiles" and chooses the first, without showing its
    // documentation: the documentation panel keeps the net on display.
    void FillProfiles(const ProcessProfiles& profiles);
    // Renames the chosen profile.
    void EditProfile();
    // Rebuilds the menu tree after entities were deleted on the diagram (the items stay); the
    // documentation panel is left as the deletion left it.
    void RefreshMenuItemsByDelete();
    // Relabels every item node after an entity got a new text.
    void RefreshTextMenuItems();
    // A new top-level item of the chosen profile, its text typed in the text editor.
    void AddRootItem();
    // The end of an assignment: the activity (ActId, entity type) clicked on the diagram is
    // bound to the selected item; CancelAssign ends it with nothing bound.
    void SelectedActivityForAssign(qint32 ActId, const QString& type);
    void CancelAssign();
    // False when the menu of the profile named pPerfil (blanks around it ignored) in the process
    // document Process (XML text) has a top-level item whose default-language text is
    // pDescription (blanks around it ignored); true otherwise, also when the text does not parse.
    bool VerificarExisteProfile(const QString& pDescription, const QString& pPerfil, const QString& Process);
    // Chooses the profile Perfil and adds to its menu a top-level item with the text NombreNodo
    // in the document's default language, bound to the activity ActId of type TypeAct. A
    // profile the process does not have is a failure, raised before anything is added.
    void AddRootItemFromActivity(const QString& NombreNodo, const QString& Perfil, qint32 ActId,
                                 const QString& TypeAct);
    bool assigning() const { return lAssignMode; }
    // "0-7" at level 0; the parent's key, "|", the level, "-" and the order below it.
    static QString MakeKeyMenuItem(int level, qint32 order, const QString& parentKey);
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
    // Whether a click on the toolbar's tool of this ID runs a command of the panel.
    bool handlesTool(const QString& id) const;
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
    struct NetsByParent;
    void FillSubNets(const NetsByParent& nets, qint32 parentNetId, int depth);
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
    // A profile named after a server profile's id (its letters and digits); none when the
    // process has one of that name already.
    void NewProfileServer(const QString& P);
    void DocProfile();
    // The profile named in "ID_Profiles" becomes the chosen one and its menu is shown.
    void ChooseProfile();
    void FillMenuItems();
    void FillSubMenuItems(const ProfileMenuItem& item, platform::TreeNode& node);
    void FillFunctions(const ProfileMenuItem& item, platform::TreeNode& node);
    QString MenuItemLabel(const ProfileMenuItem& item, const QString& languageId) const;
    void ChangeMenuItemsDecriptionLanguage();
    void AddItem();
    void EditItem();
    void DeleteItem();
    void DownItem();
    void UpItem();
    // Swaps the selected item with its next (down) or previous sibling and rebuilds the tree.
    void MoveItem(bool down);
    // Opens the text editor on a copy of description; true and the edited copy on OK.
    bool EditText(XmlNode& description);
    void AssignActivity();
    void RemoveActivity();
    void GoToItemActivity();
    void AddRemoveFunction();
    void SetDefaultFunction();
    XmlNode MakeAttributesForDispatchers() const;
    void TreeProfile_KeyDown(int* KeyCode);
    void ToolbarChangeStatus();
    QString GetDescriptionFromActivity(qint32 ActId, const QString& LanguageId) const;
    QString GetDefaultLangForItems() const;
    // Puts a new name in place of the combo entry at index and chooses it.
    void ReplaceProfileEntry(int index, const QString& name);
    // Adds a profile of that name (not there yet) to the process, tells the document and lists it.
    void AddProfileEntry(const QString& name);

    // The profiles' combo and the chosen profile's menu taken again from oProfiles (followTree).
    void followProfiles();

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
    // A command given by a key or a double-click in the panel's controls: its failure shown, and
    // a change it handed to the document settled at once (settleChange), as a tool's is.
    void keyCommand(const QString& procedure, const std::function<void()>& command);
    // A change handed to the document starts the undo history again now.
    void settleChange();
    void dtAttributes_LfDblClick(int row);

    static const platform::ToolCommands<frmTrees>& toolCommands();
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
    platform::ImageList ImgCursors;

    QString sTipoVertical;
    XmlNode NetsBP;
    XmlNode oNetsFilled;
    BusinessProcess oBusinessProcess;
    qint32 nActualNetId = -1;
    bool lLoading = false;
    // While the window fills the panel, or a deletion fills the menu again: the profile is
    // chosen, but its documentation is not shown over what the documentation panel shows.
    bool lFilling = false;
    bool lChanged = false;  // the panel handed the document a change since it was entered
    bool lAssignMode = false;
    std::optional<ProcessProfile> oActualProfile;
};
