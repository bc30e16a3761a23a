// The application object: creation, start-up, shut-down and the active document.
#include "app/cApplication.h"

#include "server/SoapSynchronizer.h"
#include "server/frmConnect.h"

#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "core/General.h"
#include "base/UiServices.h"
#include "document/cDocument.h"
#include "diagram/DocumentView.h"
#include "diagram/DocumentWindow.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/extprops/PlugInSeams.h"
#include "platform/Notifier.h"
#include "platform/cCustomize.h"
#include "platform/controls/DockHost.h"
#include "platform/controls/ToolBarControl.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

cApplication::cApplication() {
    traced("cApplication.Class_Initialize", [&] {
        oNotifier = new Notifier(this);
        connectNotifier();
        connectFormatNotifier();
        buildCommandTable();
        buildFormatCommands();
        nLastDocId = 0;
        lToolClickEnabled = true;
        // The save operations of the documents ask the application whether a file is open.
        General::SetExistFileQuery([this](const QString& path) { return ExistFileInApp(path); });
        // Documents get their window from the window's folder.
        installDocumentWindow();
    });
}

cApplication::~cApplication() {
    quietStep([&] { frmTrees::setMenuFunctionsEditor({}); });
    quietStep([&] { frmTrees::setServerProfilesImport({}); });
    quietStep([&] { General::SetExistFileQuery({}); });
    quietStep([&] { cDocument::SetActiveDocumentQuery({}); });
    quietStep([&] {
        if (ofrmMain && ofrmMain->isVisible()) ofrmMain->UnloadByCode();
    });
    quietStep([&] {
        if (ofrmMain) frmDocument::setMdiArea(nullptr);
        delete std::exchange(ofrmMain, nullptr);
    });
    oToolMain = nullptr;
    oStatusBar = nullptr;
    oTabDockMain = nullptr;
    quietStep([&] {
        for (const QMetaObject::Connection& c : std::exchange(mActiveConnections, {})) disconnect(c);
        mActiveDocument.reset();
    });
    quietStep([&] { Documents = DocumentCollection(); });
    if (General::gApplication == this) General::gApplication = nullptr;
}

void cApplication::setActiveDocument(const std::shared_ptr<cDocument>& document) {
    if (mActiveDocument == document) return;
    for (const QMetaObject::Connection& c : std::exchange(mActiveConnections, {})) disconnect(c);
    mActiveDocument = document;
    // The documents report their grid only while they are the active one.
    setActiveDocumentKey(document ? document->DocKey : QString());
    // The main window is marked changed while the active document has unsaved changes.
    if (ofrmMain) ofrmMain->setWindowModified(document && document->IsChanged());
    // The undo and redo tools show this document's history, not the one left.
    if (oToolMain) {
        ActiveDocument_ActualizarUndo(document && document->CanUndo());
        ActiveDocument_ActualizarRedo(document && document->CanRedo());
    }
    if (!document) return;
    // The property command of a note edits its text through the application's text editor.
    if (DocumentView* view = DocumentView::of(*document)) {
        view->SetShapeTextEditor([this] { ChangeShapeText(); });
        view->SetServerClient(oSynchronizer.get());
    }
    if (ofrmMain)
        mActiveConnections << document->handle(&cDocument::changedStateChanged, ofrmMain,
                                               QStringLiteral("frmMain.setWindowModified"),
                                               [this](bool changed) { ofrmMain->setWindowModified(changed); });
    mActiveConnections << document->handle(&cDocument::ActualizarRedraw, this,
                                           QStringLiteral("cApplication.ActiveDocument_ActualizarRedraw"),
                                           [this](bool on) { ActiveDocument_ActualizarRedraw(on); });
    mActiveConnections << document->handle(&cDocument::ActualizarUndo, this,
                                           QStringLiteral("cApplication.ActiveDocument_ActualizarUndo"),
                                           [this](bool enabled) { ActiveDocument_ActualizarUndo(enabled); });
    mActiveConnections << document->handle(&cDocument::ActualizarRedo, this,
                                           QStringLiteral("cApplication.ActiveDocument_ActualizarRedo"),
                                           [this](bool enabled) { ActiveDocument_ActualizarRedo(enabled); });
    mActiveConnections << document->handle(&cDocument::ActualizarShowGrid, this,
                                           QStringLiteral("cApplication.ActiveDocument_ActualizarShowGrid"),
                                           [this](bool state) { ActiveDocument_ActualizarShowGrid(state); });
    mActiveConnections << document->handle(&cDocument::ActualizarSnapToGrid, this,
                                           QStringLiteral("cApplication.ActiveDocument_ActualizarSnapToGrid"),
                                           [this](bool state) { ActiveDocument_ActualizarSnapToGrid(state); });
    mActiveConnections << document->handle(&cDocument::ActualizarGridSize, this,
                                           QStringLiteral("cApplication.ActiveDocument_ActualizarGridSize"),
                                           [this](const QString& value) { ActiveDocument_ActualizarGridSize(value); });
    mActiveConnections << document->handle(&cDocument::RecargarPerfilesComboMenu, this,
                                           QStringLiteral("cApplication.ActiveDocument_RecargarPerfilesComboMenu"),
                                           [this](cDocument* oDoc) { ActiveDocument_RecargarPerfilesComboMenu(oDoc); });
    // The profile chooser lists the profiles of the tree an undo or redo restored.
    mActiveConnections << document->handle(&cDocument::treeRestored, this,
                                           QStringLiteral("cApplication.ActiveDocument_treeRestored"),
                                           [this, doc = document.get()] { CargarPerfilesComboMenu(doc); });
}

qint32 cApplication::GetNextDocId() {
    return traced("cApplication.GetNextDocId", [&] {
        if (nLastDocId == std::numeric_limits<qint32>::max())
            throw Failure(FailureNo::Overflow, QStringLiteral("Overflow"));
        return ++nLastDocId;
    });
}

void cApplication::AppInit() {
    traced("cApplication.AppInit", [&] {
        cCustomize settings;
        oSynchronizer =
            std::make_unique<SoapSynchronizer>(&SoapSynchronizer::settingsFromStore, &frmConnect::AskPlainHttp);
        // The profile tree's functions of a menu item are edited by the plug-in the settings name.
        frmTrees::setMenuFunctionsEditor(PlugInSeams::MenuFunctions(oSynchronizer.get()));
        frmTrees::setServerProfilesImport([this] { return ImportServerProfiles(); });

        ofrmMain = new frmMain();
        ofrmMain->setDestroyHandler([this] { ofrmMain_Destroy(); });
        ofrmMain->setUnsavedQuery([this] { return mActiveDocument && mActiveDocument->IsChanged(); });
        ofrmMain->Load();
        oToolMain = ofrmMain->ssToolMain;
        oStatusBar = ofrmMain->StatusBar;
        oTabDockMain = ofrmMain->TabDockMain;
        // The document windows open in the main window's work area.
        frmDocument::setMdiArea(ofrmMain->workArea);
        connect(oToolMain, &platform::ToolBarControl::toolClick, this,
                [this](platform::Tool* tool) { oToolMain_ToolClick(tool); });
        connectColorPopups();
        connect(oTabDockMain, &platform::DockHost::formHide, this,
                [this](platform::DockedForm* form) { oTabDockMain_FormHide(form); });
        connect(oTabDockMain, &platform::DockHost::formShow, this,
                [this](platform::DockedForm* form) { oTabDockMain_FormShow(form); });
        // The zoom box's handlers report their failures here, at the slot.
        const auto zoomBox = [](const char* handler, auto work) {
            return [handler, work](auto... args) {
                step([&] { work(args...); },
                     [handler](const Failure& f) {
                         General::ReportError(f, QStringLiteral("cApplication.") + QLatin1String(handler));
                     });
            };
        };
        connect(oToolMain, &platform::ToolBarControl::toolDropDown, this,
                zoomBox("oToolMain_ToolDropDown",
                        [this](platform::Tool* tool, float x, float y) { oToolMain_ToolDropDown(tool, x, y); }));
        connect(oToolMain, &platform::ToolBarControl::toolGotFocus, this,
                zoomBox("oToolMain_ToolGotFocus", [this](platform::Tool* tool) { oToolMain_ToolGotFocus(tool); }));
        connect(oToolMain, &platform::ToolBarControl::toolKeyPress, this,
                zoomBox("oToolMain_ToolKeyPress",
                        [this](platform::Tool* tool, int* key) { oToolMain_ToolKeyPress(tool, key); }));
        connect(oToolMain, &platform::ToolBarControl::toolLostFocus, this,
                zoomBox("oToolMain_ToolLostFocus", [this](platform::Tool* tool) { oToolMain_ToolLostFocus(tool); }));
        connect(oToolMain, &platform::ToolBarControl::comboCloseUp, this,
                zoomBox("oToolMain_ComboCloseUp", [this](platform::Tool* tool) { oToolMain_ComboCloseUp(tool); }));

        ofrmMain->ChangeSettings();
        settings.RestoreToolbar(*oToolMain);

        mMRUFileList.clear();
        GetMRUFileList();
        MakeMRU();

        platform::Tool& font = oToolMain->tool(QStringLiteral("ID_Font"));
        for (const QString& name : ui().fontFamilies())
            if (!name.trimmed().isEmpty()) font.addItem(name);
        font.setText(QStringLiteral("Times New Roman"));
        oToolMain->tool(QStringLiteral("ID_FontSize")).setText(QStringLiteral("10"));

        // The last choice of each split tool, applied by a click on its face.
        oToolMain->tool(QStringLiteral("ID_Shape")).setTag(QVariant::fromValue<qint32>(1));
        oToolMain->tool(QStringLiteral("ID_ShapeAligment")).setTag(QVariant::fromValue<qint32>(0));
        oToolMain->tool(QStringLiteral("ID_ShapeRotate")).setTag(QVariant::fromValue<qint32>(0));
        oToolMain->tool(QStringLiteral("ID_DrawWidth")).setTag(QVariant::fromValue<qint16>(1));
        oToolMain->tool(QStringLiteral("ID_ShapeBorderStyle")).setTag(QVariant::fromValue<qint32>(0));
        oToolMain->tool(QStringLiteral("ID_ShapeAlignments")).setTag(QVariant::fromValue<qint32>(0));
        oToolMain->tool(QStringLiteral("ID_ZOrder")).setTag(QVariant::fromValue<qint16>(0));
        oToolMain->tool(QStringLiteral("ID_Grid")).setState(1);
        oToolMain->tool(QStringLiteral("ID_LineStyle")).setTag(QVariant::fromValue<qint32>(1));

        lTemplatesVisible = oToolMain->tool(QStringLiteral("ID_Templates")).state() == 1;
        ofrmMain->WinTemplatesVisible = lTemplatesVisible;

        ChangeLanguage();
        ToolbarChangeStatus(false);
        ChangeStatusConnectTool();

        ofrmMain->showMaximized();

        if (frmSplash* splash = std::exchange(General::gSplash, nullptr)) {
            splash->Unload();
            splash->deleteLater();
        }
        // A settings file that could not be read is told once, over the main window.
        const QString settingsNotice = SettingsBackend::instance().takeResetNotice();
        if (!settingsNotice.isEmpty())
            ui().message({settingsNotice, General::ApplicationTitle(), MsgIcon::Exclamation, MsgButtons::Ok});

        // A command line that names no existing file opens nothing and says nothing.
        const QString commandLine = General::CommandLine();
        if (!commandLine.trimmed().isEmpty() && QFileInfo(commandLine).isFile()) AppDocOpenByShell(commandLine);
    });
}

void cApplication::storeAtEnd(const std::function<void(const Failure&)>& report) {
    step([&] { SaveMRUFileList(); }, report);
    step([&] { DeleteMRUs(); }, report);
    step([&] { cCustomize().SaveToolbar(*oToolMain); }, report);
}

bool cApplication::settleDocuments(bool close, const std::function<void(const Failure&)>& report) {
    return askEach([&](const DocumentCollection::Ptr& document) {
        bool letGo = false;
        if (close) {
            step([&] { document->DocClose(true); }, report);
            letGo = !Documents.holds(document.get());
        } else if (!document->IsChanged()) {
            letGo = true;
        } else {
            step(
                [&] {
                    const MsgResult answer = ui().message(document->SaveChangesQuestion());
                    letGo = answer == MsgResult::No || (answer == MsgResult::Yes && document->DocSave(false));
                },
                report);
        }
        return letGo;
    });
}

void cApplication::AppClose() {
    // A second close request while the questions of the first are open changes nothing.
    if (mClosing) return;
    ScopedFlag<bool> closing(mClosing, true);
    const auto reportStep = [](const Failure& f) { General::ReportError(f, QStringLiteral("cApplication.AppClose")); };

    // The stores come first; a failure there is reported and the documents are still asked.
    storeAtEnd(reportStep);
    // A document that stays open ends the shut-down: the program goes on with the documents
    // that stayed open, and nothing more is asked.
    if (!settleDocuments(true, reportStep)) {
        quietStep([&] { MakeMRU(); });
        return;
    }

    step([&] { ofrmMain->UnloadByCode(); }, reportStep);
    oTabDockMain = nullptr;
    General::EndApplication();
}

void cApplication::AppCommitData(SessionCommit& session) {
    // The questions of a shut-down are open: the log-out is called off, and the user answers
    // them first.
    if (mClosing) {
        session.cancel();
        return;
    }
    // Nothing to ask: the session manager is not kept waiting for a turn to ask.
    const QList<DocumentCollection::Ptr> open = Documents.list();
    if (std::none_of(open.begin(), open.end(), [](const auto& document) { return document->IsChanged(); })) return;
    // Work that would be lost is reason enough to ask where only faults may be told. Not let
    // ask, the program saves nothing unasked and does not hold the session up: the documents
    // end with the session, their files as last saved.
    if (!session.allowsInteraction() && !session.allowsErrorInteraction()) return;
    ScopedFlag<bool> closing(mClosing, true);
    const auto report = [](const Failure& f) { General::ReportError(f, QStringLiteral("cApplication.AppCommitData")); };
    if (settleDocuments(false, report)) {
        session.release();
    } else {
        // Called off: the program goes on with its documents as they were. The interaction is
        // not released first, which would tell the session manager to go on.
        session.cancel();
    }
}

void cApplication::AppEndSession() {
    // The questions, where the session manager allowed them, came with its commit request;
    // what was answered No, or could not be asked, ends unsaved, the files as last saved.
    setSessionEnding(true);
    storeAtEnd([](const Failure& f) { General::ReportError(f, QStringLiteral("cApplication.AppEndSession")); });
    General::EndApplication();
}

void cApplication::ofrmMain_Destroy() {
    traced("cApplication.ofrmMain_Destroy", [&] { AppClose(); });
}

void cApplication::AppEnabled(bool pEnabled) {
    traced("cApplication.AppEnabled", [&] { ofrmMain->setEnabled(pEnabled); });
}
