#pragma once
// The application object: one for the run. It owns the main window, the open documents, the
// notifier and the main toolbar-and-menu control, and handles their events.
//
// The class has operations in two folders (one header):
//   application shell   src/app/       start-up and shut-down, texts, document commands,
//                                      recent files, window list, connection state
//   commands            src/commands/  tool-click dispatch, tool enabling, the handlers of the
//                                      active document's and of the notifier's events
//
// Ownership: documents are held by shared ownership (DocumentCollection) until their DocClose
// has returned; ActiveDocument() never answers a closed document. The tool flags
// (lUpdatingTools and the like) are reset by scope guards, so a failure cannot leave the
// toolbar deaf.

#include "app/DocumentCollection.h"
#include "server/Synchronizer.h"
#include "base/Failure.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class cDocument;
class frmMain;
class frmSplash;
class Notifier;
class QMainWindow;
namespace platform {
class DockedForm;
class DockHost;
class ToolBarControl;
class Tool;
}  // namespace platform
class MainStatusBar;

// The session manager's request to commit the data before the desktop ends the session, as
// the program answers it. The program adapts QSessionManager; tests pass their own.
class SessionCommit {
public:
    virtual ~SessionCommit() = default;
    // Whether the program may ask the user (for any reason, or only about a fault); the
    // session manager may keep the program waiting for its turn.
    virtual bool allowsInteraction() = 0;
    virtual bool allowsErrorInteraction() = 0;
    // The user called the end of the session off.
    virtual void cancel() = 0;
    // The questions are over; the session manager may go on.
    virtual void release() = 0;
};

class cApplication : public QObject {
    Q_OBJECT

public:
    // Creates the documents and the notifier and connects the notifier's handlers.
    cApplication();
    // Unloads the main window and releases what the object holds; never throws.
    ~cApplication() override;
    Q_DISABLE_COPY_MOVE(cApplication)

    // ======================================================================================
    // -- application shell (src/app/)
    // ======================================================================================

    // ---- public members
    DocumentCollection Documents;
    frmMain* ofrmMain = nullptr;                    // owned
    platform::ToolBarControl* oToolMain = nullptr;  // the main window's ssToolMain
    platform::DockHost* oTabDockMain = nullptr;     // the main window's TabDockMain
    Notifier* oNotifier = nullptr;                  // owned

    // The document whose events the application handles; null when none is open or the
    // active one has closed and no other window was activated since.
    cDocument* ActiveDocument() const { return mActiveDocument.get(); }
    std::shared_ptr<cDocument> ActiveDocumentRef() const { return mActiveDocument; }

    // ---- message texts (ChangeLanguageApplication)
    QString mToolTextConnect;
    QString mToolTextDisconnect;
    QString VarAppTitle;
    QString VarMsgAppDocOpen;
    QString VarMsgChangeShapeText;
    QString VarMsgDefaultBPName;
    QString VarMsgPromptNewBPName;
    QString VarMsgFileNotExist;
    QString VarMsgFileNotDocument;
    QString MsgBoxActividad;
    QString MsgBoxYaFue;
    QString MsgBoxDesea;
    QString MsgBoxTitleActivity;
    QString MsgImportVrtOk;
    QString MsgImportVrtError;
    QString MsgConvertProcessOk;
    QString MsgConvertProcessError;
    QString MsgValidConvertProcessError;

    // ---- start-up and shut-down
    void AppInit();
    // Stores the recent files and the toolbar layout, closes every document (asking about
    // each changed one) and ends the program. When a document refuses to close (its save was
    // cancelled or failed) the program goes on running with the documents that stay open.
    void AppClose();
    // Before the desktop ends the session: where the session manager lets the program ask,
    // each changed document is asked about as AppClose asks, Yes saving it; the documents stay
    // open. Cancel, or a save that fails or is refused, calls the end of the session off.
    void AppCommitData(SessionCommit& session);
    // The session manager ends the session: the recent files and the toolbar layout are
    // stored and the program ends, asking nothing and saving nothing more.
    void AppEndSession();
    void ofrmMain_Destroy();
    void AppEnabled(bool pEnabled);

    // ---- texts and colours
    void ChangeLanguage();
    void ChangeLanguageApplication();
    void ChangeSettings();

    // ---- documents
    void AppDocOpen(const QString& pDocByMRU);
    void AppDocOpenByShell(const QString& pFile);
    // True when an open document has the file (SameFile).
    bool ExistFileInApp(const QString& pFileName);
    // The identity of a file: its canonical path ('/' separated, links resolved) when it
    // exists, else its cleaned absolute path. Relative texts are taken in the working folder.
    static QString FileIdentity(const QString& path);
    // True when two paths reach one file: the same identity (compared exactly, letter case
    // counts), or the same device and inode (a hard link, a second mount of its folder).
    static bool SameFile(const QString& a, const QString& b);
    void AppDocNew();
    void AppDocSave();
    void AppDocSaveAs();
    void AppDocSaveAll();
    void AppDocClose(bool pAll);
    void AppDocCloseAll();
    void AppDocPrint();

    // ---- printing (the dialogs are modal; nothing happens without an active document)
    void PageSetup();
    void PrintPreview();
    // Saves the active document; only when it was saved does the report-filter editor open.
    void ManageReportFilters();
    // Saves the active document; only when it was saved does the documentation wizard open.
    void GenerateWordDocumentation();
    // The report-style wizard (the styles of the documentation templates).
    void ManageReportStyles();
    // The pictures of every net of the active document for the documentation; false when there
    // is no active document or the pictures were not written (the document told the user).
    bool SaveGraphicsForWordDoc();

    // ---- recent files (the list holds canonical paths; duplicates compare exactly)
    void AddMRUItem(const QString& path);
    qint32 CheckForDuplicateMRU(const QString& path) const;
    void MakeMRU();
    void RebuildMRU();
    // The menu text of a path: the whole path while its folder has 25 characters or fewer,
    // else the folder's first three characters, ".../" and the file name.
    static QString ShortenMRUPath(const QString& path);
    const QStringList& MRUFileList() const { return mMRUFileList; }

    // ---- the options dialog and the office programs of the Tools menu
    void SelectOptions();
    void SelectLanguage();  // the interface language is chosen in the options
    // Starts office program index (0 to 5) as stored in the options, without a shell.
    void StartOfficeProgram(int index);

    // ---- the resource catalogue: the manager over a copy, stored back when it closes
    // The application's resources (the settings store's catalogue).
    void EditResources();
    // The active document's resources and structures; the uses of what is gone are dropped,
    // and a change marks the document changed.
    void EditDocumentResources();

    // ---- connection state: always asked of the client (offline until the server's commands
    // bring the real one)
    bool IsConnected() const { return oSynchronizer && oSynchronizer->IsConnected(); }
    // The application's client, the same object for the whole run.
    Synchronizer& GetSynchronize();
    // The server's profiles the user ticks in the import dialog, each id followed by ","; no
    // value while not connected.
    std::optional<QString> ImportServerProfiles();
    // The server process manager, while connected; otherwise the plain "not connected" note.
    void ManageProcesses();
    void ChangeStatusConnectTool();
    void Disconnect();
    // Logs off, then opens the log-on dialog; the client alone says whether it connected.
    void Connect();

    // ======================================================================================
    // -- commands (src/commands/)
    // ======================================================================================

    // The click handler of the main toolbar and menus: runs the command of the tool's ID
    // and reports any failure. Connected to the toolbar's toolClick.
    void oToolMain_ToolClick(platform::Tool* tool);
    // The zoom box: its text on getting the focus, the keys it takes (digits, Backspace, the
    // point; Enter and Escape leave it) and its value applied when it loses the focus.
    void oToolMain_ToolGotFocus(platform::Tool* tool);
    // The arrow of a drop-down tool: its companion menu; a colour tool becomes the one a
    // palette colour goes to.
    void oToolMain_ToolDropDown(platform::Tool* tool, float x, float y);
    void oToolMain_ToolKeyPress(platform::Tool* tool, int* keyAscii);
    void oToolMain_ToolLostFocus(platform::Tool* tool);
    // A value picked in a combo's list: the grid size, the font or the font size of the active
    // document, each followed by the net's write-back; a profile picked in the profile combo takes
    // the selected activities into its menu, and the combo returns to its none entry.
    void oToolMain_ComboCloseUp(platform::Tool* tool);
    void AssignSelectedActivitiesToProfile(cDocument& document, const QString& profile);

    // Enables (True) or disables (False) every tool that needs an open document; the net tools
    // are enabled only as the net shown allows (netToolsFollowShownNet).
    void ToolbarChangeStatus(bool enabled);
    // The tools "ID_RootNet" and "ID_ParentNet" enabled only while the active document shows a
    // net other than its root net.
    void netToolsFollowShownNet();
    // The document tools, in the order they are set.
    static const QStringList& DocumentToolIds();
    void SetToolbarRedraw(bool on);
    bool CargarPerfilesComboMenu(cDocument* document);

    // Handlers of the active document's events.
    void ActiveDocument_ActualizarRedraw(bool on);
    void ActiveDocument_ActualizarUndo(bool enabled);
    void ActiveDocument_ActualizarRedo(bool enabled);

    // Handlers of the notifier's document events (connected by the constructor).
    void oNotifier_DocActivate(const QString& DocKey);
    void oNotifier_DocChangeCaption(const QString& oldCaption, const QString& newPath);
    void oNotifier_DocDestroy(const QString& DocKey);
    void oNotifier_DisconnectByError();
    void oNotifier_RightButtonInEntity(float x, float y, qint16 kind);
    void oNotifier_InsertFromThumbnail();
    // The docking host showed or hid a form: the patterns navigator's tool follows it, also
    // when the navigator's own close control hid it.
    void oTabDockMain_FormHide(platform::DockedForm* form);
    void oTabDockMain_FormShow(platform::DockedForm* form);

    // Handlers of the active document's grid and profile events.
    void ActiveDocument_ActualizarShowGrid(bool State);
    void ActiveDocument_ActualizarSnapToGrid(bool State);
    // Selects the grid-size entry whose text is Valor, exactly; adds it at the end when missing.
    void ActiveDocument_ActualizarGridSize(const QString& Valor);
    void ActiveDocument_RecargarPerfilesComboMenu(cDocument* oDoc);
    // The colour dialog: the chosen colour (BGR), or -1 when cancelled or failed. Never throws.
    qint32 SelectMoreColor();
    // Applies color through the operation of the colour tool toolId and keeps it as that tool's
    // value; the pending colour tool is none afterwards. False when toolId names no colour tool.
    bool ChangeColor(const QString& toolId, qint32 color);
    // The colour tool whose popup was opened last: the colour items apply to it.
    void SetPendingColorTool(const QString& toolId);
    // The picture dialog on the selected entities of the active document.
    void SelectPicture();
    // The text editor on the texts of the entity selected in the active document.
    void ChangeShapeText();
    // The properties of the active document's process; the undo history starts again after it.
    void ChangeBPProperties();
    // Gives the document the generic process type and tells the user the outcome; a document
    // without a type, or of that type already, is refused and left as it was.
    void ConvertToGenericProcess(cDocument& document);

    // True while code changes tool states: clicks are ignored meanwhile.
    bool updatingTools() const { return lUpdatingTools; }
    // True when a click on the tool runs a command of the dispatch (its table, or the recent
    // files by their prefix).
    bool hasCommand(const QString& id) const { return mCommands.contains(id) || id.left(6) == QLatin1String("ID_MRU"); }

private:
    // ---- shell helpers
    qint32 GetNextDocId();
    // Makes the document active and receives its events from now on.
    void setActiveDocument(const std::shared_ptr<cDocument>& document);
    // The end of the program and of the session: the recent files and the toolbar layout go
    // to the settings, a failure reported with report.
    void storeAtEnd(const std::function<void(const Failure&)>& report);
    // Asks about the documents in the order of Documents, each once: with close, each closes
    // after its answer (shut-down); without, each changed one is asked Yes, No or Cancel, Yes
    // saving it, and all stay open. False when a document was not let go (Cancel, Esc or the
    // question closed, its save cancelled, refused or failed): it keeps its changes and
    // nothing more is asked.
    bool settleDocuments(bool close, const std::function<void(const Failure&)>& report);
    // Runs ask on each open document in the order they were opened, until ask returns false (the
    // document was not let go). A changed document is brought to the front before ask, so that
    // its question names the window the user sees. After, the window that was in front comes
    // back when its document is still open; either way the document of the window in front is
    // the active one. False when ask returned false.
    bool askEach(const std::function<bool(const std::shared_ptr<cDocument>&)>& ask);
    // The document whose window the work area shows in front; null when none.
    std::shared_ptr<cDocument> shownDocument() const;
    // Makes the document the active one and brings its window to the front. Active first: the
    // window's activation is then no change of document, and its history stays.
    void bringForward(const std::shared_ptr<cDocument>& document);
    // The window-list entry whose ID is caption, compared exactly; null when none.
    platform::Tool* windowListEntry(const QString& caption) const;
    // The window-list entry of an open file: the entry whose ID names the same file.
    platform::Tool* openFileEntry(const QString& path) const;
    // After an opener: the first open document switches the document tools on.
    void openedCountCheck();
    // The profile combo: the none entry, then the given profile names; the first selected.
    void resetProfileCombo(const QStringList& profiles = {});
    // Takes a document that failed to open out of the documents, the window list and the
    // active document.
    void forgetDocument(const std::shared_ptr<cDocument>& document);
    void AddToWindowList(const QString& caption);
    // An opened document into the recent files: each step on its own, a failure (a settings
    // store that cannot be written) goes to log and costs that step only.
    void addToRecentFiles(const QString& caption, const std::function<void(const Failure&)>& log);

    qint32 GetIndexFormMRU(const QString& text) const;
    void MoveMRUItemToTop(const QString& path, qint32 index);
    void PushMRUItem(const QString& path);
    void DeleteMRUs();
    void GetMRUFileList();
    void SaveMRUFileList();

    // ---- commands helpers
    using Command = std::function<void(platform::Tool& tool)>;
    void buildCommandTable();
    void connectNotifier();
    // The formatting families (src/commands/cApplicationFormatCommands.cpp).
    void buildFormatCommands();
    void connectFormatNotifier();
    // Each colour popup makes its own colour tool the pending one when it opens.
    void connectColorPopups();
    void chooseColor(qint32 color);
    // Closing steps of the commands.
    void historyReset();
    void historyResetWithoutNetsTest();
    // Gives the focus to the first window whose caption is the tool's ID.
    void windowListStep(platform::Tool& tool);
    void zoomStep(qint32 step);
    // A split tool shows the picture of the choice (none: keeps its own) and keeps value as tag.
    void splitToolChoice(const QString& splitId, const QString& choiceId, qint32 value);

    // ---- members
    std::shared_ptr<cDocument> mActiveDocument;
    QList<QMetaObject::Connection> mActiveConnections;
    MainStatusBar* oStatusBar = nullptr;
    qint32 nLastDocId = 0;
    bool lToolClickEnabled = true;
    bool lUpdatingTools = false;  // the guard that the toolbar's handlers test
    bool lSkinChanged = false;
    bool lLanguageChanged = false;
    QString mColorToolId;
    bool lDropDownPopping = false;  // a drop-down arrow is opening its companion menu
    QString mZoomTextOnFocus;
    QString mNoProfileText;
    bool lNewDocumentCaption = false;
    bool lTemplatesVisible = false;
    qint16 nOfficeLaunch = 0;
    bool mClosing = false;     // the questions of AppClose or AppCommitData are open
    bool mAskingEach = false;  // askEach brings the documents forward in turn
    QStringList mMRUFileList;
    QHash<QString, Command> mCommands;
    std::unique_ptr<Synchronizer> oSynchronizer;  // made by AppInit, never replaced
};

namespace General {

// The application object of the run; set by start-up before AppInit, cleared by EndApplication.
extern cApplication* gApplication;
// The splash window while start-up runs.
extern frmSplash* gSplash;

// "Procyra".
QString ActualizarTitulos();

// The command-line text: everything after the program's name, as given.
QString CommandLine();
void SetCommandLine(const QString& text);

// The start procedure's steps up to a shown main window; false when start-up failed before
// the main window was shown.
bool StartUp();

// Ends the program: releases the application object (once every call on the stack has
// returned) and asks the event loop to end with exitCode. Tests replace how the program ends.
void EndApplication(int exitCode = 0);
void SetEndHook(std::function<void()> hook);
// A logout or kill (the signal's number): the program ends without asking anything (a
// question already open is answered as Esc answers it) and saves nothing; exit code 128 +
// number.
void EndOnSignal(int number);
// The desktop's session manager, watched while the returned object lives: its commit request
// before the end of a session goes to AppCommitData, its end of the session (a quit that comes
// from the window system) to AppEndSession.
std::unique_ptr<QObject> WatchSessionManager();

}  // namespace General
