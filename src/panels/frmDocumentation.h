#pragma once
// The documentation panel of a document window, docked under "frmDocumentation": the rich-text
// documentation of whatever the document hands it (a net, an entity, a link, an attribute, a
// profile), in each content language of the document, on one tab for the item's own
// documentation and one tab per item of its extended documentation, under a formatting toolbar
// with find and the clipboard.
//
// The panel edits the document in place: the description nodes it is given are the document's
// own elements. A change of the editor marks the document changed at once; the text goes into
// the nodes when something may read it (StoreTyped), since writing a long text as RTF at every
// key would cost more than a key may take. Documentation the user does not change is never
// written: showing, switching tabs or languages and leaving the panel store nothing, so a text
// keeps its stored RTF byte for byte until it is edited. A text too long to show at once (or
// that cannot be read) is shown in part, read-only, under a note (RichTextBox), and is never
// written from the editor. An element the document no longer holds (a deleted entity's, or one of
// a tree an undo or redo replaced) is never written either: the window shows the net instead as
// soon as the step that took it out ends. A hidden panel keeps what it showed; shown again, it
// shows what the document holds now for the item it names (heldIn), or the net when the document
// holds no such item any more. After an undo or a redo a shown panel does the same at once
// (followTree).
//
// The undo history starts again once after each change the panel wrote, whichever comes first:
// leaving the panel, a command of the main window (takeWritten), a save. A visit that wrote
// nothing (a click, a search, a tool with nothing to act on) leaves the history as it was. A
// change made while the focus is outside the panel (its toolbar, language list and tabs take
// none) starts it at once, so that no later step of the diagram is undone together with it.
//
// Events raised to the window: ChangeDocToSubNet / ChangeDocToEntity (the twin of a net or of
// a refined activity gets a copy of the documentation when a change of tab 1 is stored),
// InformarCambio and ActualizarDocumentacion when the panel loses the focus, DocumentChange
// after each change of the editor and each store.

#include "panels/PanelForm.h"
#include "platform/Xml.h"
#include "platform/controls/ImageList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DescriptionLanguages;

namespace platform {
class RichTextBox;
class TabControl;
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
}  // namespace platform

class frmDocumentation : public PanelForm {
    Q_OBJECT
public:
    explicit frmDocumentation(QWidget* parent = nullptr);
    ~frmDocumentation() override;

    // Caption of the documented item, set by the window before LoadLanguages.
    QString varCaption;
    // The panel's own title in the interface language (key "Caption").
    QString myCaption;

    // After an undo or a redo: a shown panel whose element is no longer the document's own shows
    // what the document now holds for its item (heldIn); when it holds none, the window shows the
    // net (showsRemoved stays true). A hidden panel does so when it is shown again.
    void followTree(const DocumentTree& tree, bool shown) override;

    // Shows the documentation of a new selection: tab 1 carries pNodos, one more tab per item
    // of pExtendedDocumentation; tab 1 is merged with the languages and shows its default
    // language. A failure of a step is reported and the next step runs.
    void LoadLanguages(const XmlNode& pNodos, const XmlNode& pLanguages, qint32 pNetId, qint32 pSubNetId,
                       const XmlNode& pExtendedDocumentation);
    // Takes new content languages: the active tab gains the new ones at once, the others when
    // they are selected.
    void ChangeLanguagesForDocumentation(const XmlNode& pLanguages);
    // Every text from section "frmDocumentation"; nothing changes without the language file. A
    // failure before the file is open is raised.
    void ChangeLanguage();
    // The skin's form and panel colours (a negative one leaves the control as it is) and the
    // toolbar's skin.
    void ChangeSettings();

    // The description nodes shown: every Default "0" / that language's Default "1".
    void ClearDefaultLanguage();
    void SetLanguageAsDefault(const QString& pLang);
    // Stores the text of one language into the nodes shown and tells the twin, when there is one
    // and tab 1 is shown.
    void SetDescriptionInLanguage(const QString& pLang, const QString& pDescription);

    // Stores what the user typed and the document does not hold yet (nothing when the editor
    // is unchanged): keys are stored lazily, and whatever reads the document (leaving the panel,
    // another item, tab or language, a command, a save) calls this first.
    void StoreTyped();
    // Whether the editor holds a change the document does not hold yet.
    bool holdsUnstored() const { return unstored_; }
    // Whether the panel changed the document since the undo history last started again for it,
    // and forgets it: the caller starts the history again, as leaving the panel does, and leaving
    // the panel afterwards needs no second start for the same change.
    bool takeWritten();
    // How the panel asks whether a step took an element out of the document; until set, none was.
    void setRemovedQuery(std::function<bool(const XmlNode&)> removed) { removed_ = std::move(removed); }
    // Whether the element shown is one a step took out of the document.
    bool showsRemoved() const;
    // The documentation the tree under root holds for the item shown: tab 1's node and the
    // extended documentation, found again by the ids of the nets, entities, links, attributes
    // and profiles above them (an undo or redo may have put other elements, or another tree, in
    // place of those shown). Null when the tree holds no such item or nothing is shown.
    struct Held {
        XmlNode nodes;
        XmlNode extended;
    };
    Held heldIn(const XmlNode& root) const;
    // Whether the panel was given an item's documentation element of a document's tree.
    bool namesItem() const { return !nodesPlace_.empty(); }

    // For the window, tests and the benchmark.
    XmlNode nodes() const { return oNodos; }
    XmlNode languages() const { return oLanguages; }
    qint32 netId() const { return NetId; }
    qint32 subNetId() const { return SubNetId; }
    QString languageSelected() const { return LanguageSelected; }
    QString languageDefault() const { return LanguageDefault; }
    XmlNode extendedDocumentation() const { return oExtendedDocumentation; }
    bool edited() const { return lCambio; }
    platform::ToolBarControl& toolbar() const { return *ToolbarDocumentation; }
    platform::TabControl& tabs() const { return *ssTabDocumentation; }
    platform::RichTextBox& editor() const { return *txtDocumentation; }
    // Whether a click on the tool of this ID runs a command of the panel.
    bool handlesTool(const QString& id) const;

Q_SIGNALS:
    // Raised when the panel loses the focus: first whether it changed the document since the
    // history last started again for it, then that the documentation of attributes and profiles
    // may have changed.
    void InformarCambio(bool lCambio);
    void ActualizarDocumentacion();
    // A description was stored: for a net (its NetId) the refined activity that opens it, for a
    // refined activity (its sub-net's id) the sub-net, each with a copy of the description nodes.
    void ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc);
    void ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    // The panel was used: the edited flag.
    void markUsed();
    // After a change made with the focus outside the panel: the history starts again at once.
    void settleOutside();
    // Whether the element shown may be written: no step took it out of the document.
    bool storable() const;
    void FillLanguages();
    void MergeLanguages();
    // Puts the stored text of a language into the editor (only its beginning when very long);
    // an item without documentation shows nothing.
    void showStoredText(const QString& languageId);
    void SaveDescriptionData();
    void SetDefaultForDisplay();
    qint32 SelectMoreColor();
    void UpdateToolStates();
    void FindText(const QString& text);
    // Shows the node of a tab: oNodos, merged with the languages.
    void showTabNode(int tabIndex);
    void setCaptionFor(const QString& middle);

    static const platform::ToolCommands<frmDocumentation>& toolCommands();
    void ToolbarDocumentation_ToolClick(platform::Tool* tool);
    void ToolbarDocumentation_ToolDropDown(platform::Tool* tool);
    void ToolbarDocumentation_ComboCloseUp(platform::Tool* tool);
    void ToolbarDocumentation__CtlClick(platform::Tool* tool);
    void ToolbarDocumentation_ToolKeyPress(platform::Tool* tool, int* keyAscii);
    void ssTabDocumentation_TabClick();
    void txtDocumentation_Change();
    void txtDocumentation_SelChange();
    void txtDocumentation_MouseUp(int button);
    void Paste();
    void setSelectionColor(qint32 bgr);
    void placeEditor();

    platform::ToolBarControl* ToolbarDocumentation;
    platform::TabControl* ssTabDocumentation;
    platform::RichTextBox* txtDocumentation;
    platform::ImageList ImgIconos;
    std::unique_ptr<DescriptionLanguages> languages_;

    XmlNode oNodos;
    XmlNode oLanguages;
    XmlNode oExtendedDocumentation;
    qint32 NetId = -1;
    qint32 SubNetId = -1;
    QString LanguageSelected;
    QString LanguageDefault;
    bool lLoading = false;
    bool lUpdating = false;
    bool lCambio = false;
    // The editor holds a change of the user's that is not stored yet.
    bool unstored_ = false;
    // The panel wrote the document and no history was started again since: an undo would take
    // the text back to a snapshot that lacks it.
    bool written_ = false;
    std::function<bool(const XmlNode&)> removed_;
    // Where tab 1's node and the extended documentation stood when they were loaded: each level
    // from the root element down, by its name and the id that names it among its siblings, or
    // its place among the siblings of its name. Empty for an element of no document's tree.
    struct PlaceStep {
        std::string name;
        std::string idName;  // empty: index counts
        std::string id;
        size_t index = 0;
    };
    using Place = std::vector<PlaceStep>;
    static Place placeOf(const XmlNode& element);
    static XmlNode find(const Place& place, const XmlNode& root);
    Place nodesPlace_;
    Place extendedPlace_;
};
