#pragma once
// One open process document: the whole file as one XML tree, its process model, its nets and
// its undo history.
//
// The class has operations in two folders (one header, several source files):
//   document core        src/document/   lifecycle, upgrade, type, languages, undo, save, close
//   nets and consistency src/nets/       nets, membership walk, save preparation, net looks
// The window side of an open document (its window, its diagram, the handlers of their events,
// drawing, formatting, clipboard, search, panels, the editors' openers) is DocumentView in
// src/diagram/, a child object of the document. The document knows no window: it tells the view
// what to show through the signals below, and asks the diagram what its own work needs through
// its surface (DocumentSurface.h), which the view provides. A document without a window (tests,
// the fuzzer, benchmarks) has neither and works on its tree alone.
//
// Events are Qt signals with direct connections. Connect with handle(): a handler's failure is
// carried back and thrown again by the operation that raised the event; no exception crosses
// an emission.
//
// Names of the members as other parts of the design call them:
//   mDomDefinition = oDomDefinition = oXmlDoc     mNets = oNetsNode
//   mCurrentNet = oActualNet                      mCurrentNetId = ActualNetId
//   mRootNetId = RootNetId                        mBusinessProcess = oBusinessProcess
//   mChanged = lDocChanged                        mDocPanelVisible = lWinDocVisible, ...

#include "base/Failure.h"
#include "platform/EventRaiser.h"
#include "platform/FileStamp.h"
#include "platform/Xml.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BusinessProcess;
class ProcessAttributes;
class Notifier;
class NetManager;
class NetGraph;
class SnapshotCopy;
class SnapshotStore;
class DocumentSurface;
class DiagramControl;
class cFind;
struct MessageRequest;
struct RestoreWatch;

class cDocument : public QObject {
    Q_OBJECT

public:
    explicit cDocument(QObject* parent = nullptr);
    ~cDocument() override;
    Q_DISABLE_COPY_MOVE(cDocument)

    // Connects handler to one of the document's events, directly, for as long as receiver
    // lives. procedure names the handler in the call trace ("cApplication.oDocument_ActualizarUndo").
    template <class Signal, class Handler>
    QMetaObject::Connection handle(Signal signal, const QObject* receiver, QString procedure, Handler handler);

    // The current version of the document format.
    static constexpr const char* CurrentVersion = "2001.104";
    static constexpr const char* CurrentVersionBis = "4.5.00.000";
    // The generic document type.
    static constexpr const char* GenericTypeId = "DAZUVA BPM Suite";
    // Filter and extension of process documents.
    static constexpr const char* FileFilter = "DAZUVA Files (*.qmf)|*.qmf";
    static constexpr const char* FileExtension = "qmf";

    // Makes the window of a document while it loads (installed by the application at start-up;
    // the window's folder provides it). Without one, documents load without a window. Loading
    // calls it once the tree, the panel flags and the process model are there; the maker makes
    // the window and its view (src/diagram/DocumentWindow.cpp), which becomes the document's
    // surface.
    using WindowMaker = std::function<void(cDocument&)>;
    static void SetWindowMaker(WindowMaker maker);

    // ======================================================================================
    // -- document core (src/document/)
    // ======================================================================================

    // ---- public members (set by the application before DocCreate or DocLoad)
    QString DocKey;
    Notifier* oNotifier = nullptr;  // not owned
    bool Unloading = false;
    qint16 CantidadUndoPermitida = 0;
    qint32 NetId = 0;         // the net on display, as the undo history finds it again
    bool lChangeNet = false;  // set when the net on display changed; the next snapshot clears it

    // ---- message texts (section "Document"), loaded by ChangeLanguage
    QString MsgDocUpdatePath;
    QString MsgDocUpdateVersion;
    QString MsgDocUpdateVersionGreater;
    QString MsgDocSaveFileReadOnly;
    QString MsgDocImportArisError;
    QString MsgDocImportArisOk;
    QString msgDocSaveFileExist;
    QString msgDocSaveAsFileExist;
    QString msgDocCloseSaveChanges;
    QString msgDocFileChanged;
    QString msgEntityName;
    QString msgDiagramName;
    QString msgLinkName;
    QString msgPromptPatternDescription;
    QString msgPromptExportToDisk;
    QString msgPromptExportToClipboard;
    QString MsgRemoveLink;
    QString MsgRemoveEntitiesByRelated;
    QString MsgRemoveEntityByRelatedToRefined;
    QString MsgRemoveEntityByRelatedButAsk;
    QString MsgDocUndoNotAvailable;

    // ---- caption: FileName at loading, the saved path after a save
    QString Caption() const { return mCaption; }
    void setCaption(const QString& caption) { mCaption = caption; }

    // ---- creation and loading
    void DocCreate(qint32 DocId, const QString& pName, const QString& pDocXmlType);
    // False when the user declined the repair of the pattern folders or the upgrade refused
    // the document. A text of blanks only loads the file.
    bool DocLoad(qint32 pDocId, const QString& pDocFileName, const QString& pDocString);

    // ---- message texts; with pWithForm the window's texts too
    void ChangeLanguage(bool pWithForm);

    // ---- document type
    XmlNode DocGetTypes();
    void DocSetType(XmlDocument& dom, const QString& typeXml);
    QString ObtenerTipoVertical();
    bool ValidConvertToDazuvaBPMProcess();
    bool ConvertToDazuvaBPMProcess();

    // ---- content languages
    QString GetDefaultLanguageId(const XmlDocument* definition = nullptr);
    QString GetDescriptionDefaultForTitle(const XmlNode& node);
    XmlNode GetLanguagesAvailablesforDoc();
    XmlNode MakeFirstLanguagesNodeForNets(const XmlDocument* definition, const QString& description,
                                          const QString& languageId);
    void LanguagesOptions();

    // ---- undo and redo
    void InicializarVector();
    void InicializarVectorSinAgregar();
    void AddFileToDiskUndoRedo();
    void Undo();
    void Redo();
    qint16 EliminarArchivosTemporales();
    // The net shown changed (a switch of nets): its looks are written back and the history starts
    // again on it, undo going back no further than this. The switch changes only looks and the
    // order of the nets, so the history's first state is taken over from the last state of the
    // history before (SnapshotChain.h) rather than printed whole where that history allows.
    void StartNetHistory();
    // Every snapshot holds the whole document (the reference the stored steps are checked
    // against); off by default. Set it before the history's first snapshot.
    void SetWholeDocumentSnapshots(bool on);

    // ---- saving and closing
    bool DocSave(bool pCloseApp = false);
    bool DocSaveAs();
    void DocClose(bool pCloseApp);
    // The question of a changed document's close: save the changes, Yes, No or Cancel.
    MessageRequest SaveChangesQuestion() const;
    // The question before a save writes over the document's file that another program changed
    // since this document read or wrote it: replace it, Yes or No (the default).
    MessageRequest FileChangedQuestion(const QString& path) const;

    // ---- the document object
    QString GetDocumentAsXML();
    void ImportAris() {}
    // The live process model (not a copy); fails with 91 before loading.
    BusinessProcess& GetBusinessProcess();

    // ---- state read by tests and by the other folders
    bool HasFile() const { return mHasFile; }
    bool IsChanged() const { return mChanged; }
    // Editing operations mark the document changed; only a successful save clears it.
    void MarkChanged() { mChanged = true; }
    // The tree, read-only: the whole document, its Nets element and the net on display. Every
    // change of the tree goes through the document's operations (the view's among them, below).
    const XmlDocument& Definition() const { return mDomDefinition; }
    const XmlNode& Nets() const { return mNets; }
    const XmlNode& CurrentNet() const { return mCurrentNet; }
    qint32 CurrentNetId() const { return mCurrentNetId; }
    qint32 RootNetId() const { return mRootNetId; }
    bool DocPanelVisible() const { return mDocPanelVisible; }
    bool TasksPanelVisible() const { return mTasksPanelVisible; }
    bool TreesPanelVisible() const { return mTreesPanelVisible; }
    // Undo history: snapshot numbers by position (position 0 holds 0) and the position shown.
    const QList<qint16>& UndoFiles() const { return mUndoFiles; }
    qint16 UndoPosition() const { return mUndoPosition; }
    // What the undo and redo tools offer for this document, as its history events last said.
    bool CanUndo() const { return mUndoPosition > 1; }
    bool CanRedo() const { return mUndoPosition < mUndoFiles.size() - 1 && mUndoPosition < CantidadUndoPermitida; }

    // ======================================================================================
    // -- nets and consistency (src/nets/)
    // ======================================================================================

    // ---- nets
    qint32 AddNet(XmlDocument& dom, qint32 parentNetId, const QString& title);
    void LoadNet(qint32 pNetId);
    XmlNode GetNets();
    bool GetExistNets();
    void SetLastNetId(XmlDocument& dom, qint32 pNetId);
    void SaveNet();
    void DrawNet();
    // Makes the net netId the one on display and draws it. A net the document lacks, or one
    // that cannot be drawn, leaves the document on the net it showed, drawn again, and the
    // failure goes on to the caller.
    void ShowNet(qint32 netId);
    // On the root net there is no parent to go to: nothing is done.
    void GoToParentNet();
    void GoToRootNet();
    QString GetActualNetName();

    // ---- entities and links into the process definition
    void AddEntityToBusinessProcess(XmlNode& net, const QString& nodeKey, const QString& entityType);
    void AddLinkToBusinessProcess(const QString& orgKey, const QString& dstKey, const QString& entityPatternPath);
    void AddEntitiesToSubnet(const QString& orgKey, const QString& dstKey);
    void SetPermisosOrgFrame(NetManager& netManager);
    void RefreshBPByDelete2();
    // The same pass after the deletions of netManager; when the definition was known to agree
    // with the nets before them (consistentBefore), it looks only at what they touched.
    void RefreshBPByDelete2(const NetManager& netManager, bool consistentBefore);
    bool ExistDataInGraphic(qint32& subProId, qint32& actId, qint32& sttId);
    bool ExistLinkGraphic(qint32 originId, const QString& originType, qint32 destinationId,
                          const QString& destinationType);
    bool StateIsSubProcess(qint32 sttId);

    // ---- the definition known to agree with the nets: a whole deletion pass would change
    // nothing. Known at the document's count of edits when it was marked; any later change
    // through the XML layer, a new parse, an undo step or a transaction taken back forgets it.
    bool DefinitionKnownConsistent() const;
    void MarkDefinitionConsistent();
    // The tree is now the state of snapshot number (just taken, or restored by an undo or
    // redo): a restored state the definition agreed with is marked so again.
    void snapshotShown(qint16 number, bool restored);
    // A diagram step that keeps the definition in step with the nets (drawing, linking, moving,
    // pasting, the write-back): when it began with the definition known to agree, done() marks
    // it so again, unless a write-back failed meanwhile.
    class DefinitionKept {
    public:
        explicit DefinitionKept(cDocument& document);
        void done();

    private:
        cDocument& document_;
        bool consistent_;
        quint64 writeBackFailures_;
    };

    // ---- clipboard, patterns and pictures

    // ---- save preparation
    void ActualizarEntidades();

    // ---- the application's active document: the application installs the query at start-up;
    // without one, no document counts as active (the grid reports of a drawing are skipped).
    using ActiveDocumentQuery = std::function<bool(const cDocument&)>;
    static void SetActiveDocumentQuery(ActiveDocumentQuery query);
    bool IsActiveDocument() const;

    // ======================================================================================
    // -- the edits the view of an open document asks for (src/nets/cDocumentDiagramEdits.cpp,
    //    src/nets/cDocumentPanelEdits.cpp, src/nets/cDocumentSearch.cpp,
    //    src/document/cDocumentTemplates.cpp)
    // ======================================================================================
    // The view changes the tree only through these. The diagram control it hands in goes to
    // the net manager, which keeps the diagram and the net on display in step; the document
    // reads nothing of it. The edits of the diagram run inside the caller's ModelTransaction.

    // ---- the net on display, edited on the diagram
    // A new entity of type at x, y (twips) on the diagram and in the net on display.
    void CreateEntityOnNet(DiagramControl& diagram, double x, double y, const QString& type,
                           const QString& entityPatternFolder, const XmlNode& languages);
    // The model objects of the entity nodeKey of the net on display (AddEntityToBusinessProcess).
    void AddEntityToBusinessProcess(const QString& nodeKey, const QString& entityType);
    // A new, empty subnet for the refined activity entityKey of the net on display, titled
    // title; returns its id.
    qint32 AddSubnetForEntity(const QString& entityKey, const QString& entityType, const QString& title);
    // The link from orgKey to dstKey into the net on display and onto the diagram.
    void AddLinkToNet(DiagramControl& diagram, const QString& orgKey, const QString& orgType, const QString& dstKey,
                      const QString& entityPatternFolder);
    // The nodes and links just pasted onto the diagram into the net on display.
    void PasteEntitiesToNet(DiagramControl& diagram, const QString& entityPatternFolder, const XmlNode& languages);
    // The selected node, the selected nodes, the selected link: out of the diagram and the nets,
    // with netManager's questions; netManager keeps what went (RefreshBPByDelete2).
    void RemoveSelectedNode(NetManager& netManager, DiagramControl& diagram);
    void RemoveSelectedNodes(NetManager& netManager, DiagramControl& diagram);
    void RemoveSelectedLink(NetManager& netManager, DiagramControl& diagram);
    // Writes the diagram into the net on display (NetManager.SaveDiagram).
    void SaveDiagramToNet(DiagramControl& diagram, const QString& entityPatternFolder);
    // Writes the diagram into the net on display through the surface (the write-back a save
    // or a switch of nets makes first). Fails, writing nothing, when the diagram holds edits
    // that a write-back could not take and no net is on display to take them now.
    void StoreShownNet(const QString& entityPatternFolder);
    // The texts of the selected entities, on the diagram and in the nets.
    void SetSelectedEntitiesText(DiagramControl& diagram, const XmlNode& texts);
    // The title of the root net, whichever net is on display.
    void SetRootNetTitle(const XmlNode& description);
    // Whether the texts of the net's links show.
    void ShowNetTexts(DiagramControl& diagram, bool show);
    // The links that carry the conditions of state stateId take the conditions' texts.
    void SetStateConditionTexts(qint32 stateId);

    // ---- what the window's panels hand back
    // The tree panel's edit of the process's own element name (Attributes, Profiles, Tasks):
    // part replaces it, and the document is marked changed.
    void ReplaceProcessPart(const QString& name, const XmlNode& part);
    // A net and the refined activity that opens it share their documentation: the documentation
    // stored for one is copied into the other.
    void CopyDocumentationToRefinedActivity(qint32 netId, const XmlNode& documentation);
    void CopyDocumentationToNet(qint32 netId, const XmlNode& documentation);
    // Whether element is no longer the document's own: a step took it out of the tree (a deleted
    // entity's documentation), or it is of another tree (one an undo or redo replaced). A panel
    // must no longer write into it. An undo or a redo is told besides (treeRestored), and the
    // holders take their elements again then; a deletion is told by nothing else.
    bool TookOut(const XmlNode& element) const;
    // The tree panel changed the profiles: the application's profile menus load them again.
    void ProfilesChanged();
    // The activities brought up to the current activity template (what they lack is added;
    // no edit: the document is not marked changed and no undo step is taken).
    bool ActualizarPlantillaActivity();

    // ---- the history after a step of the window
    // The history starts again from the tree as it stands (a change of a panel or of an
    // editor that cannot be undone step by step), the window's redraw held meanwhile. Its first
    // state is taken over from the history before with the change as its last step, as a
    // switch of nets takes it (SnapshotChain.h), where that history allows; else printed whole.
    void RestartHistory();
    // The net on display changed (the nets tree, a move into a subnet or out of it): the history
    // starts again on it and the undo and redo tools go off, the window's redraw held
    // meanwhile. Without report a failing step stops the rest; with it each failing step goes
    // to report and the next one runs. False when the history did not start.
    bool RestartNetHistory(const std::function<void(const Failure&)>& report = {});

    // ---- the activity search: the entities of activities across every net whose id (byId) or
    // default description matches text (exactly, or containing it; descriptions without case).
    // When none matches, the document says so (AvisoNoHayActividades).
    QList<cFind> FindActivities(const QString& text, bool exact, bool byId);

    // ======================================================================================
    // -- the net on display and what the view uses (src/nets/, src/document/)
    // ======================================================================================

    // ---- view settings of the net on display (each marks the document changed)
    void ShowGrid(bool status);
    void ChangeSnapToGrid(bool snap);
    void ChangeGridSize(qint32 size);
    void ChangeGridStyle(qint32 style);
    void ChangeGridColor(qint32 color);
    void ChangeBackColor(qint32 color);
    void ChangeZoomLevel(qint32 zoom);

    // ---- the net on display, told after a click on the empty diagram, a redraw or a restore:
    // the view shows the grid state and the net's documentation (netShown); without a view the
    // application's grid tools still hear the net's look.
    void NotifyNetShown();

    // ---- report filters
    XmlNode GetReportFilters();
    void UpdateReportsFilter(const XmlNode& reportsFilter);
    void VerifyReportsData();

    // ---- what the view of an open document reads and sets (src/diagram/DocumentView.h)
    bool HasBusinessProcess() const { return bool(mBusinessProcess); }
    // A step that is no edit (drawing a net's stored look) puts the changed flag back.
    void SetChanged(bool changed) { mChanged = changed; }
    void SetDocPanelVisible(bool visible) { mDocPanelVisible = visible; }
    void SetTasksPanelVisible(bool visible) { mTasksPanelVisible = visible; }
    void SetTreesPanelVisible(bool visible) { mTreesPanelVisible = visible; }
    // Writes the looks the diagram drew for the net on display into it, outside the history:
    // drawing a net's stored look is no edit.
    void storeDrawnLooks();
    // ---- the diagram the document's nets are drawn on; none (the default) means no window.
    // The view sets itself when it is made and takes itself back when its window goes; a
    // document destroyed with its view still there deletes it (and so its window) first.
    void setSurface(DocumentSurface* surface) { mSurface = surface; }
    DocumentSurface* surface() const { return mSurface; }

Q_SIGNALS:
    // In declaration order of the design. Raised only by the document's own operations.
    void AvisoNoHayActividades(QPrivateSignal);
    void RecargarPerfilesComboMenu(cDocument* oDoc, QPrivateSignal);
    void ActualizarShowGrid(bool State, QPrivateSignal);
    void ActualizarSnapToGrid(bool State, QPrivateSignal);
    void ActualizarGridSize(const QString& Valor, QPrivateSignal);
    void ActualizarUndo(bool Habilitar, QPrivateSignal);
    void ActualizarRedo(bool Habilitar, QPrivateSignal);
    void ActualizarRedraw(bool value, QPrivateSignal);
    // The document now has unsaved changes (true) or none (false): raised whenever the changed
    // flag takes another value, so that the windows can mark their titles.
    void changedStateChanged(bool changed, QPrivateSignal);

    // What the document tells the view of its window (src/diagram/DocumentView.h). Without a
    // view nothing listens and the document works on its tree alone.
    // The window's caption follows the document's (a save under another name).
    void captionChanged(const QString& caption, QPrivateSignal);
    // The window's texts follow the program's language (tree, documentation and tasks panels).
    void languageChanged(QPrivateSignal);
    // The panels take a fresh copy of the content languages.
    void languagesChanged(const XmlNode& languages, QPrivateSignal);
    // The Cancel answer of the window's close request: 1 keeps it open, 0 lets it close.
    void closeAnswered(qint32 cancel, QPrivateSignal);
    // The document closes: its window goes by code (no CloseForm).
    void unloadRequested(QPrivateSignal);
    // What the user typed into the window and the document does not hold yet goes into it: a
    // save asks first, before it reads anything.
    void typedTextStoreRequested(QPrivateSignal);
    // The diagram is stored into the net on display (NetManager.SaveDiagram); the element
    // handed back becomes the net on display.
    void diagramStoreRequested(const QString& entityPatternPath, QPrivateSignal);
    // The caption bar above the diagram (PanelNet) shows text.
    void netCaptionChanged(const QString& text, QPrivateSignal);
    // The nets tree marks the net.
    void netSelected(qint32 netId, QPrivateSignal);
    // The net on display is shown anew: its grid state and documentation go to the window.
    void netShown(QPrivateSignal);
    // An undo or a redo restored the tree: it may be another tree, or elements of it may have gone
    // to the attic. Whoever holds a part of it (the window's panels) takes it again from the
    // document. Raised once after every restore, also one that a failure stopped halfway.
    void treeRestored(QPrivateSignal);
    // The documentation panel shows documentation under caption.
    void documentationShown(const XmlNode& documentation, const QString& caption, qint32 netId, qint32 subNetId,
                            const XmlNode& extendedDocumentation, QPrivateSignal);

private:
    // Raise operations of the events (any folder's operations of cDocument use them).
    void RaiseAvisoNoHayActividades();
    void RaiseRecargarPerfilesComboMenu();
    void RaiseActualizarUndo(bool Habilitar);
    void RaiseActualizarRedo(bool Habilitar);
    void RaiseActualizarRedraw(bool value);
    void RaiseActualizarShowGrid(bool State);
    void RaiseActualizarSnapToGrid(bool State);
    void RaiseActualizarGridSize(const QString& Valor);

    // ======================================================================================
    // -- document core (src/document/)
    // ======================================================================================
    static WindowMaker& windowMaker();
    bool ExistPaths(const QStringList& paths);
    bool UpgradeDocumentVersion();
    // Refuses a tree that lacks what loading needs or that a save could not write, with a
    // message in the document's words; gives entities without their Mark the default.
    // Returns whether the definition agrees with the nets (DefinitionKnownConsistent).
    // Defined with the check, src/nets/DocumentCheck.cpp.
    bool checkDocument();
    // The opened document's definition agrees with its nets: marked so, with the indexes of
    // the definition that the pass after a deletion asks read now (src/nets/).
    void markAgreedAtOpen();
    // An opened document that is as its last save left it: what a save's preparation would work
    // out is worked out now and kept, so that the first save takes the short way as later ones
    // do. Changes nothing: a document that preparing would change keeps nothing (src/nets/).
    void keepPreparationAtOpen();
    // Binds the process model to the tree's BusinessProcess element (made on first use).
    void reloadModel();
    QString modelProcessName();
    // Removes the publication records; the step returned puts them back where they were.
    std::function<void()> modelRemovePublications();
    struct UndoScroll;
    UndoScroll currentScroll() const;
    void resetHistory();
    // The whole document as already printed elsewhere: a copy of the bytes the tree was parsed
    // from (a load) or of what a save wrote. A whole snapshot takes it instead of printing the
    // tree again while the tree has not changed since (XmlDocument::edits() is still edits).
    struct PrintedDocument {
        SnapshotCopy* copy = nullptr;
        quint64 edits = 0;
        bool settled = false;  // the tree, while still as printed, is known to read back alike
    };
    // AddFileToDiskUndoRedo, with the document's print when one was made already.
    void addSnapshot(const PrintedDocument* printed);
    // Stores the snapshot of position: a step from the state shown, or the whole document.
    void writeSnapshot(qint16 position, const PrintedDocument* printed, qint16 oldest);
    // The tree becomes the state of position to, from the state of the adjacent position from.
    void restorePosition(qint16 from, qint16 to);
    // Whether mReadsBackOtherwise still speaks of the tree: the tree of the last snapshot, with
    // the change log started then still following it.
    bool readBackKnown() const;
    // Takes nodes (elements of the tree that may not read back alike) into mReadsBackOtherwise,
    // or forgets it when it no longer speaks of the tree.
    void readBackAdd(const std::vector<pugi::xml_node>& nodes);
    // Whether the whole tree reads back alike after a print and a parse: from the elements kept
    // that still stand in the tree, or, when they are not known, from a walk of the tree.
    bool treeReadsBackAlike();
    // Logs f and tells the user once that undo is not available, and why.
    void undoNotAvailable(const Failure& f);
    void historyLost(const Failure& f);
    // True when the net on display moved to the end of the nets and nothing else changed.
    bool writeBackCurrentNet();
    // SaveNet's write-back of the diagram into the net shown; false (reported) when it failed.
    bool writeBackShownNet();
    // The first state of a new history (a switch of nets, RestartHistory) from the history
    // before, with what changed since as its last step; false where that history cannot give it
    // (then a whole snapshot is taken).
    bool carryHistoryOver();
    // Whether the history may give the state shown for carryHistoryOver: steps are kept, it holds
    // a position, no looks were written outside it but those kept as a step, and the change
    // log still follows the tree of its last snapshot.
    bool historyCarriable() const;
    // RestartHistory's new history: carried over where the history allows, else printed whole.
    void startHistoryAfterChange();
    // A watch of the shown net's entities, taken before a restore (none without a diagram).
    RestoreWatch watchShownNet() const;
    void showRestoredSnapshot(qint16 scrollPosition, RestoreWatch* watch);
    // The model and the nets taken from the tree as it stands (after a restore).
    void takeTreeAgain();
    // The end of every restore: after one that a failure stopped (bound false) the model and the
    // nets are taken from the tree as the failure left it; then treeRestored is raised. A
    // failure of either is reported, not raised: the restore itself is done.
    void restoreDone(bool bound);
    // The save dialog loop; "" when the user cancelled.
    QString askSavePath(const QString& proposedName, const QString& existMessage);
    bool saveDocument(bool alwaysAsk, const char* procedure);

    template <class Emit>
    void raise(Emit&& emitEvent) {
        mEvents.raise(std::forward<Emit>(emitEvent));
    }

    // ---- the document
    XmlDocument mDomDefinition;
    XmlNode mNets;
    XmlNode mCurrentNet;
    qint32 mCurrentNetId = 0;
    qint32 mRootNetId = 0;
    std::shared_ptr<BusinessProcess> mBusinessProcess;
    bool mHasFile = false;
    // The document's file as this document last read or wrote it: a save asks before it writes
    // over what another program put there since.
    FileStamp mFileStamp;
    // Reads and assigns like a bool; a new value is announced (changedStateChanged).
    class ChangedFlag {
    public:
        explicit ChangedFlag(cDocument& owner) : owner_(owner) {}
        ChangedFlag(const ChangedFlag&) = delete;
        ChangedFlag& operator=(const ChangedFlag&) = delete;
        ChangedFlag& operator=(bool value);
        operator bool() const { return value_; }

    private:
        cDocument& owner_;
        bool value_ = false;
    };
    ChangedFlag mChanged{*this};
    bool mDocPanelVisible = false;
    bool mTasksPanelVisible = false;
    bool mTreesPanelVisible = false;
    DocumentSurface* mSurface = nullptr;  // the view's diagram; none without a window
    QString mCaption;

    // ---- undo history
    struct UndoScroll {
        qint32 x = 0;  // twips, to the nearest whole number (a large net exceeds 16 bits)
        qint32 y = 0;
    };
    std::unique_ptr<SnapshotStore> mSnapshots;  // this document's own snapshot folder
    QList<qint16> mUndoFiles;
    QList<UndoScroll> mUndoScroll;
    qint16 mUndoPosition = 0;
    qint16 mUndoCounter = 0;
    qint16 mUndoSinceCleanup = 0;
    bool mUndoTrimmed = false;
    bool mUndoStepBack = false;
    bool mWholeSnapshots = false;
    quint64 mWriteBackFailures = 0;  // SaveNet's failed write-backs, for DefinitionKept
    // The diagram shows edits that a write-back could not take and that could not be taken off
    // it again: a save must write them or fail.
    bool mDiagramUnwritten = false;
    // Snapshots whose state the definition was known to agree with: an undo or redo back to
    // one keeps the mark (DefinitionKnownConsistent).
    QSet<qint16> mAgreedSnapshots;
    bool mUndoUnavailable = false;  // the user was told; told again after a snapshot worked
    // Elements of mUnsettledDoc that a parse would read back differently (XmlChangeLog.h).
    std::vector<pugi::xml_node> mUnsettled;
    XmlDocument mUnsettledDoc;
    // While mReadBackKnown, every text of the tree that a parse of its print reads back
    // otherwise (XmlStep::settled) lies at or below one of these elements. Steps, undo and redo
    // add what they put into the tree, so that a whole snapshot (a save) learns whether the tree
    // reads back alike from these few elements instead of a walk of the tree.
    std::vector<pugi::xml_node> mReadsBackOtherwise;
    bool mReadBackKnown = false;
    // The tree changed outside the history since its last whole snapshot (looks written when a
    // net was shown): that snapshot and the steps after it no longer give the tree shown.
    bool mOffHistoryEdits = false;
    // Those looks as a step from the whole snapshot at position 1, when they were written there:
    // a switch of nets carries the history over with it instead of printing the document.
    QByteArray mOffHistoryLooks;

    // Carries the failures of event handlers back to the raise.
    EventRaiser mEvents;

    // ======================================================================================
    // -- nets and consistency (src/nets/)
    // ======================================================================================
    friend class cDocumentNetsAccess;  // the nets' tests reach the private operations below
    static ActiveDocumentQuery& activeDocumentQuery();
    qint32 CalcMaxNetId();
    void ApplyNetProperties(const XmlNode& net);
    void ClearMarksInEntities();
    void UpdateSubproIdByQueues(XmlNode& nets);
    // The walks of UpdateSubproIdByQueues on an index of the nets already built (or one of its
    // own); dropCopies as emptying the state lists drops the conditions copies. Returns the
    // subprocesses walked.
    QSet<qint32> walkMembership(XmlNode& nets, const NetGraph* graph, bool dropCopies);
    void AddEntitiesToSubprocessByLinking(qint32 subProId);
    void AddDataConditionToLinks(qint32 sttId, qint32 conditionId, const QString& orgKey, const QString& dstKey,
                                 const XmlNode& description);
    void UpdateBPForSave();
};

// ---- event plumbing ---------------------------------------------------------------------

template <class Signal, class Handler>
QMetaObject::Connection cDocument::handle(Signal signal, const QObject* receiver, QString procedure, Handler handler) {
    return mEvents.handle(this, signal, receiver, std::move(procedure), std::move(handler));
}
