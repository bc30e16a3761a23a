#pragma once
// The window side of one open document: its window, its diagram control and what drawing on
// it needs, and the operations on them (showing, the diagram's and the window's events,
// drawing, selection, formatting, clipboard, search, panels, the editors' entry points,
// printing and picture hooks). The document itself (cDocument) knows no window.
//
// The window maker makes the view as a child of the document, so it goes with the document;
// of() finds it. A document without a window (tests, the fuzzer, benchmarks) has none. The view
// is the document's surface (DocumentSurface.h) while it has a window: what the document's own
// work asks of the diagram.
//
// Names keep the design's: handlers are still named after the document in the call trace
// ("cDocument.AddFlow_MouseUp").

#include "base/Failure.h"
#include "document/DocumentSurface.h"
#include "platform/Xml.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class cDocument;
class cDataEntity;
class cFind;
class frmDocument;
class DiagramControl;
class DiagramLink;
class DiagramNode;
class DiagramPicture;
class ProcessProfiles;
class Synchronizer;

class DocumentView : public QObject, public DocumentSurface {
    Q_OBJECT

public:
    // A view of document on window; a child of document and its surface. windowObject is the
    // same window, for deleting it with the document. A view of a bare diagram (no window)
    // draws the document's nets on it.
    DocumentView(cDocument& document, frmDocument* window, QObject* windowObject, DiagramControl* diagram);
    ~DocumentView() override;
    Q_DISABLE_COPY_MOVE(DocumentView)

    // The view of document; null for a document without a window.
    static DocumentView* of(const cDocument& document);
    // The same; fails with 91 for a document without a window.
    static DocumentView& required(const cDocument& document);

    cDocument& document() const { return doc_; }
    frmDocument* Window() const { return ofrmDocument; }
    DiagramControl* Diagram() const { return AddFlow; }
    // Unloads the window by code (no CloseForm) and forgets it; the document then has no surface.
    void Unload();
    // Stores the diagram into the net on display (NetManager.SaveDiagram); the element handed
    // back becomes the document's net on display.
    void StoreDiagram(const QString& entityPatternPath);
    // Stores what the user typed into the documentation panel and the document does not hold
    // yet: the panel stores keys lazily (frmDocumentation::StoreTyped).
    void StoreTypedDocumentation();
    // The same before a command: when the panel changed the document since the undo history last
    // started again, it starts again now, as leaving the panel does, so that an undo never takes
    // back typed text together with the step before it.
    void SettleTypedDocumentation();
    // After a step that may have taken out what the documentation panel shows (a deletion, a
    // cut): when the document no longer holds it, the panel shows the net on display.
    void ShowNetIfShownRemoved();

    // ---- the document's surface (DocumentViewSurface.cpp): nothing happens without a diagram
    double scrollX() const override;
    double scrollY() const override;
    void clear() override;
    void drawNet(const XmlNode& net) override;
    void applyLook(const NetLook& look) override;
    void refresh() override;
    void storeNet(XmlNode& net, const QString& entityPatternFolder) override;
    bool differsFrom(const XmlNode& net) const override;
    void showRestoredNet(double scrollX, double scrollY, RestoreWatch* watch) override;
    std::optional<Entity> entity(const QString& key) const override;
    QStringList linksBetween(const QString& orgKey, const QString& dstKey) const override;
    void showCondition(XmlNode& net, const XmlNode& description, qint32 sttId, qint32 conditionId,
                       const QString& orgKey, const QString& linkKey) override;

    // ---- showing and printing
    void DocShow();
    void DocShowForm();
    void DocPrint();
    void ChangeSettings();
    bool SaveGraphicsByWordDocumentation();
    qint32 GetAddFlowHandle();

    // ---- editors and texts
    // Opens the editor of the selected entity, the process's own with nothing selected; false
    // when none opened (two or more selected, or nothing to edit).
    bool EditBPProperties();
    XmlNode GetTextEntitySelected(bool& canEdit);
    void ChangeEntityText(const XmlNode& texts);
    void ChangeBusinessProcesDescription(const XmlNode& description);
    DiagramPicture GetPictureSelected();
    void ChangeEntityPicture(const DiagramPicture& picture);
    // The dispatcher marker on the selected node, or off it (an empty picture).
    void PutPictureDispatcher(const DiagramPicture& marker);
    bool lNoEstaActImagen = true;

    // ---- drawing tools and selection
    void DiagramToolClick(const QString& toolId, bool& pressed);
    void CancelDrawing();
    void CreateEntityByDrawing(double x, double y, const QString& entityPatternPath);
    void SelectAll();
    void DeleteSelectedEntities();
    QList<cDataEntity> GetNodeSelecteds();
    // The drawing state: the pending tool ("ID_Mouse" when none), whether the next left press
    // draws, and the drawing lock.
    QString PendingTool() const;
    bool DrawingPending() const;
    bool DrawingLocked() const;

    // ---- panels (each marks the document changed)
    void ChangeStatusPanelDocumentation(bool visible);
    void ChangeStatusPanelTasks(bool visible);
    void ChangeStatusPanelTrees(bool visible);

    // ---- formatting of the selection (each marks the document changed)
    void ChangeFont(const QString& fontName);
    void ChangeFontSize(qint32 size);
    void ChangeFontBold(bool bold);
    void ChangeFontItalic(bool italic);
    void ChangeFontUnderline(bool underline);
    void ChangeFontColor(qint32 color);
    void ChangeDrawColor(qint32 color);
    void ChangeLineDrawColor(qint32 color);
    void ChangeEntityFillColor(qint32 color);
    void ChangeTextAlignment(qint32 alignment);
    void AlignEntities(qint32 alignment);
    void EntitiesMakeSameSize(qint32 style);
    void ChangeEntityOrientation(qint32 orientation);
    void ChangeDrawWidth(qint32 width);
    void ChangeEntityAutoSize(qint32 mode);
    void ChangeEntityPicturePosition(qint32 position);
    void ChangeEntityBorderStyle(qint32 style);
    void ChangeEntityShape(qint32 shape);
    void ChangeEntityLinkZorder(qint32 order);
    void ChangeLineStyle(qint32 style);
    void ChangeEntitySizeable(bool sizeable);
    void ChangeToDefaultSettings();
    // The application's text editor of the selected note or free entity, which the property
    // command of a note opens; set by the application.
    void SetShapeTextEditor(std::function<void()> editor) { mShapeTextEditor = std::move(editor); }
    // The application's server client, which the dispatchers of the activity dialog ask whether
    // the program is connected; none: never connected. Set by the application.
    void SetServerClient(Synchronizer* server) { mServerClient = server; }
    void ShowEntityText(bool show);
    void ChangeLayout(qint32 layout);

    // ---- clipboard, patterns and pictures
    void Copy();
    void Cut();
    void Paste();
    // Copy, then Paste, then the clipboard emptied; false, with nothing done and the clipboard as
    // it was, when nothing selected is one that Copy takes (title and border entities never).
    bool Duplicate();
    void DocSaveAsPattern();
    void ExportAsPictureToDisk(QString& fileName);
    void ExportAsPictureToClipboard();

    // ---- the documentation panel and the grid state of the net on display
    void NotifyClickInDiagram();
    void LoadDocumentationToForm(const XmlNode& documentation, const QString& caption, qint32 netId, qint32 subNetId,
                                 const XmlNode& extendedDocumentation);

    // ---- selection state
    QString ActividadSeleccionada;  // type of the entity clicked last; "" for the title entity
    void NotifyClickEntity(DiagramNode* node);
    void NotifyClickLink(DiagramLink* link);

    // ---- profiles and activity menus of the tree panel
    ProcessProfiles GetProfilesFromTree();
    bool VerificarExisteProfile(const QString& description, const QString& profileId);
    void AddRootItemFromActivity(const QString& description, const QString& profileId, qint32 actId,
                                 const QString& entityType);

    // ---- activity search
    QList<cFind> BuscarCoincidencias(const QString& pCadena, bool TipoBusqueda, bool Orden);
    void Buscar(const QString& pActId, qint32 pNetId);

    // ---- the diagram control's events
    void AddFlow_MouseDown(qint32 button, qint32 shift, double x, double y);
    void AddFlow_MouseUp(qint32 button, qint32 shift, double x, double y);
    void Addflow_MouseMove(qint32 button, qint32 shift, double x, double y);
    void Addflow_KeyDown(qint16 keyCode, qint16 shift);
    void AddFlow_DblClick();
    void AddFlow_Error();

    // ---- the window's events
    void ofrmDocument_ActivateForm();
    void ofrmDocument_CloseForm();
    void ofrmDocument_DocumentChange();
    void ofrmDocument_ChangeNet(qint32 pNetId);
    void ofrmDocument_GoToActivity(qint32 pNetId, qint32 entityId);
    void ofrmDocument_AssignActivity();
    void ofrmDocument_ClickAttribute(const XmlNode& documentation, const XmlNode& extendedDocumentation,
                                     const QString& caption);
    void ofrmDocument_ClickProfile(const XmlNode& documentation, const XmlNode& extendedDocumentation,
                                   const QString& caption);
    void ofrmDocument_ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc);
    void ofrmDocument_ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc);
    void ofrmDocument_ActualizarAtributos(const XmlNode& attributes);
    void ofrmDocument_ActualizarPerfiles(const XmlNode& profiles);
    void ofrmDocument_ActualizarTareas(const XmlNode& NodeTareas);
    void ofrmDocument_GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& key,
                                                        const QString& LanguageId, const QString& text);
    void ofrmDocument_HideForm(const QString& panelKey);
    void ofrmDocument_ShowForm(const QString& panelKey);
    void ofrmDocument_InformarCambio(bool changed);
    void ofrmDocument_RecargarPerfilesComboMenu();

private:
    // The formatting walk over the selection (DocumentViewFormat.cpp).
    template <class OnNode, class OnLink>
    void formatSelection(const char* name, bool saves, OnNode&& onNode, OnLink&& onLink);
    bool isAutomaticActivity(const DiagramNode& node);
    bool isModelActivity(const DiagramNode& node);
    void editActivityOf(DiagramNode& node);
    // The rights dialog of a refined activity (refined) or an organisational frame.
    void editRightsOf(DiagramNode& node, bool refined);
    // Before the document says that the search found no activity.
    void unselectNodes();
    // The mouse-up of a drawn link: the rules, then the link into the net and the definition.
    void LinkDrawn();
    void MakeOffset();
    void setPanelShown(const QString& panelKey, bool shown);
    // The documentation panel shows the net on display's own documentation.
    void showNetDocumentation();
    // After the document restored its tree (treeRestored): the caption bar names the net shown,
    // and the window hands its panels the tree as it now stands; the documentation panel shows
    // the net when the document no longer holds its item.
    void followRestoredTree();
    // The documentation panel shown again shows what the document holds now for the item it
    // names: a hidden panel kept the elements it showed, which an undo or redo since may have
    // replaced. The net's documentation when the document no longer holds the item.
    void showPanelsItemAgain();

    cDocument& doc_;
    frmDocument* ofrmDocument = nullptr;
    QPointer<QObject> mWindowObject;    // the same window, for deleting it
    DiagramControl* AddFlow = nullptr;  // the window's diagram control
    std::function<void()> mShapeTextEditor;
    Synchronizer* mServerClient = nullptr;
    bool mAssigning = false;       // assignment of an activity to a menu item in progress
    bool mDrawingPending = false;  // a drawing tool waits for the next click
    bool mDrawingLocked = false;   // the drawing tool stays after a click
    QString mPendingTool = QStringLiteral("ID_Mouse");
    qint32 mMouseX = 0;  // the pointer's last diagram point, for the status bar
    qint32 mMouseY = 0;
};
