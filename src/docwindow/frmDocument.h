#pragma once
// The window of one open process document: the diagram control under the net's caption bar,
// with the tasks panel docked above it, the documentation panel below and the process tree
// panel on the left. The document (cDocument) creates it, sets its members, shows it and
// handles its events; the window turns the panels' events into its own.
//
// Lifecycle:
// - Construction is the window's load: it creates the three panels (not docked yet).
// - The first activation docks the panels (shown or hidden by WinDocVisible, WinTreesVisible
//   and WinTaskVisible as they are then), sizes the docking panels, hands the tree panel its
//   data, lays out and shows the caption bar and the diagram, and applies the skin's colours.
//   Every activation (the window's, or a panel getting the focus) raises ActivateForm.
//   Activation is the window's own when it stands alone, or its MDI frame becoming active.
// - A close that the program did not start (the user, the main window) raises CloseForm and
//   then keeps the window open when BaUnload is non-zero. Unload() closes it by code, raises
//   nothing and deletes it (deferred): holders keep it in a QPointer.
//
// Events: every signal below is raised with direct connections. Connect handlers with
// handle(): a handler's failure comes back to the window, which reports it, passes it back to
// the panel that raised the event, or drops it, as each relay requires (EventRaiser).

#include "platform/EventRaiser.h"
#include "platform/Xml.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class DiagramControl;
struct DiagramErrorArgs;
struct DocumentTree;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class SSPanel;
class frmDocumentation;
class frmTasks;
class frmTrees;

namespace platform {
class DockHost;
class DockedForm;
class DockPanel;
}  // namespace platform

class frmDocument : public QWidget {
    Q_OBJECT
public:
    // The panel keys: the names of the panel forms, also their keys in the docking host.
    static const QString KeyTasks;          // "frmTasks"
    static const QString KeyDocumentation;  // "frmDocumentation"
    static const QString KeyTrees;          // "frmTrees"

    // Loads the window: the controls and the three panels.
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    // The main window's MDI area, set once at start-up: Show() opens document windows in it.
    // Without one a document window opens as a window of its own.
    static void setMdiArea(QMdiArea* area);

    // ---- public members, in declaration order
    // The Cancel answer of a close the program did not start, read after CloseForm.
    qint32 BaUnload = 0;
    // Whether each panel starts shown; read at the first activation.
    bool WinTaskVisible = false;
    bool WinDocVisible = false;
    bool WinTreesVisible = false;
    ProcessAttributes oAttributes;
    XmlNode oLanguages;  // the document's content languages
    ProcessProfiles oProfiles;

    // ---- controls
    DiagramControl* AddFlow;         // the diagram surface, shown at the first activation
    DiagramControl* flowGraficos;    // a second diagram for the net drawing, never shown
    SSPanel* PanelNet;               // caption bar of the current net
    platform::DockHost* TabDock;     // hosts the three panels around the diagram
    QTimer* tmrFlash;                // 250 ms, stopped: the entity blink
    platform::ImageList ImgCursors;  // mouse pointers "LINK", "ENTITY", "CATCH1", "CATCH"

    // The title carries Qt's placeholder "[*]": it shows a "*" while the document has unsaved
    // changes (windowModified). The caption is the title without it.
    QString Caption() const;
    void setCaption(const QString& caption);

    // Opens the window maximised (in the MDI area when there is one) and activates it.
    void Show();
    // Unloads the window by the program's own code: closes it (and its MDI frame) without
    // CloseForm and deletes it once control returns to the event loop.
    void Unload();

    // ---- operations (failures are logged with the caption as title, unless said otherwise)
    // Applies the colour set of the current skin to the caption bar, the window and the docking
    // host (a negative colour leaves its controls as they are), then to the panels shown.
    void ChangeSettings();
    // Reloads the texts of the tree, documentation and tasks panels; a failing panel does not
    // stop the next one. The window has no texts of its own.
    void ChangeLanguage();
    // Shows or hides the panel docked under key; the docking host's events do the rest.
    void FormShow(const QString& key);
    void FormHide(const QString& key);
    // The document type for the tree panel. A failure is raised.
    void ActualizarTipoVertical(const QString& Tipo);
    // The tree panel's profiles object itself. A failure is raised.
    ProcessProfiles GetProfilesFromTree();
    // The tree panel's answers for the profile combo of the toolbar: whether a profile's menu
    // lacks a top-level item with that text, and a new top-level item bound to an activity.
    // A failure is raised.
    bool VerificarExisteProfile(const QString& pDescription, const QString& pPerfil, const QString& Process);
    void AddRootItemFromActivity(const QString& NombreNodo, const QString& Perfil, qint32 ActId,
                                 const QString& TypeAct);
    void InitAttributes(const XmlNode& pLanguages, const ProcessAttributes& pAttributes);
    void RefreshLanguages(const XmlNode& pLanguages);
    void SetNets(const XmlNode& pNets);
    void SetBusinessProcess(const BusinessProcess& process);
    void RefreshNets(const XmlNode& pNets, qint32 netId);
    void SelectNet(qint32 pNetId);
    // The tree panel rebuilds its menu items after entities were deleted / relabels them after
    // an entity got a new text.
    void RefreshMenuItemsByDelete();
    void RefreshTextMenuItems();
    void FillProfiles(const ProcessProfiles& pProfiles);
    // The end of an assignment started in the tree panel: the activity clicked on the
    // diagram, or nothing.
    void SelectedActivityForAssign(qint32 ActId, const QString& type);
    void CancelAssign();
    // True starts the blink of the node keyed pKeyEntity (a blink still running on another node
    // gives that node its look back first); false ends the blink of the node that blinks. The
    // blink is a transient look of the node: the look stored with the net never changes. A key
    // that names no node is a failure, raised.
    void FlashEntity(bool pOn, const QString& pKeyEntity);
    // The node blinking now ("" when none) and the ticks of its blink so far.
    QString flashingKey() const;
    int flashTicks() const { return FlashTicks; }
    void FillTasks(ProcessTasks& pTasks);
    // The document restored its tree (an undo, a redo): every panel docked in the window takes
    // again what it holds of it (PanelForm::followTree), in the order they were docked. A failing
    // panel is logged and does not stop the next one.
    void FollowTree(const DocumentTree& tree);
    // Hands the documentation panel a selection's documentation, with a deep clone of pLangs;
    // nothing at all while the panel is not shown.
    void LoadDocumentation(const XmlNode& pDocs, const QString& pCaption, const XmlNode& pLangs, qint32 pNetId,
                           qint32 pSubNetId, const XmlNode& pExtendedDocumentation);

    // Connects a handler to one of the window's events (EventRaiser::handle).
    template <class Signal, class Handler>
    QMetaObject::Connection handle(Signal signal, const QObject* receiver, QString procedure, Handler handler) {
        return events_.handle(this, signal, receiver, std::move(procedure), std::move(handler));
    }

    // The panels, for the document's glue and for tests.
    frmTasks* tasksPanel() const;
    frmDocumentation* documentationPanel() const;
    frmTrees* treesPanel() const;
    // The diagram rectangle last computed, in twips (left, top, width, height); all 0 before
    // the first calculation.
    QRectF diagramRect() const { return QRectF(DiagramLeft, DiagramTop, DiagramWidth, DiagramHeight); }
    // True from the load until the first activation begins.
    bool firstActivatePending() const { return lFirstActivate; }
    // Whether the panel docked under key is shown (false before the first activation).
    bool panelShown(const QString& key) const;

Q_SIGNALS:
    // In declaration order.
    void DocumentChange();  // the documentation or tasks panel changed the document
    void CloseForm();
    void ActivateForm();
    void ChangeNet(qint32 pNetId);
    void HideForm(const QString& key);
    void ShowForm(const QString& key);
    void ClickAttribute(const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption);
    void ClickProfile(const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption);
    void GoToActivity(qint32 pNetId, qint32 pActId);
    void ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc);
    void ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc);
    void AssignActivity();
    void RecargarPerfilesComboMenu();
    void GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& Key, const QString& LanguageId,
                                           const QString& Text);
    void InformarCambio(bool lCambio);
    void ActualizarAtributos(const XmlNode& NodeAtributes);
    void ActualizarPerfiles(const XmlNode& NodeProfiles);
    void ActualizarTareas(const XmlNode& NodeTareas);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_QueryUnload(int& Cancel, int UnloadMode);
    void CalcPosDiagram();

    void TabDock_FormDocked(platform::DockedForm* form);
    void TabDock_FormUnDocked(platform::DockedForm* form);
    void TabDock_PanelResize(platform::DockPanel* panel);
    void TabDock_FormShow(platform::DockedForm* form);
    void TabDock_FormHide(platform::DockedForm* form);
    void AddFlow_Error(DiagramErrorArgs* args);
    void tmrFlash_Timer();
    void flowGraficos_Error(DiagramErrorArgs* args);

    void connectPanels();
    void followMdiFrame();
    QMdiSubWindow* mdiFrame() const;
    // The window is the active one (its MDI frame, or itself standing alone).
    bool windowActive() const;
    bool minimized() const;
    void reportDiagramError(DiagramErrorArgs* args, const char* procedure);
    template <class Emit>
    void raiseEvent(Emit&& emitEvent) {
        events_.raise(std::forward<Emit>(emitEvent));
    }

    QString KeyEntityFlash;
    int FlashTicks = 0;
    QMainWindow* dockArea_;
    QPointer<frmTasks> ofrmTasks;
    QPointer<frmDocumentation> ofrmDocumentation;
    QPointer<frmTrees> ofrmTrees;
    bool lFirstActivate = true;
    float DiagramLeft = 0;
    float DiagramTop = 0;
    float DiagramHeight = 0;
    float DiagramWidth = 0;

    EventRaiser events_;
    bool unloadingByCode_ = false;
    bool activateWhenShown_ = false;
    QMetaObject::Connection frameConnection_;
    bool frameActive_ = false;
    bool frameMinimized_ = false;
};
