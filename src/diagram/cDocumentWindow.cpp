// The document's side of its window: making the window while the document loads, what the
// document core asks of the window, showing the document and the handlers of the window's
// events.

#include "diagram/DocumentWindow.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/controls/Cursors.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/ThreeD.h"

#include <QScopeGuard>

#include <concepts>
#include <utility>
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/processmodel/MultiLanguageText.h"

namespace {

QString& activeKey() {
    static QString key;
    return key;
}

// A handler's step whose failure is reported and passed over.
template <class F>
void reported(const char* procedure, F&& statement) {
    step(std::forward<F>(statement),
         [procedure](const Failure& f) { General::ReportError(f, QString::fromLatin1(procedure)); });
}

// A handler of the document as a callable with the handler's own parameter types, so that the
// connection passes the event's arguments on unchanged.
template <class... Args>
auto documentHandler(cDocument* doc, void (cDocument::*handler)(Args...)) {
    return [doc, handler](Args... args) { (doc->*handler)(std::forward<Args>(args)...); };
}

// Connects every event of the window, and the user's events of its diagram, to the document's
// handler of the same name. The window raises its events through its EventRaiser, which
// carries a handler's failure back to the window; the diagram's events are plain signals, so
// their handlers' failures are reported here, at the slot, and never cross the emission.
void connectWindow(frmDocument* w, cDocument* doc) {
    const auto on = [w, doc](auto signal, const char* event, auto handler) {
        w->handle(signal, doc, QStringLiteral("cDocument.ofrmDocument_") + QLatin1String(event),
                  documentHandler(doc, handler));
    };
    on(&frmDocument::DocumentChange, "DocumentChange", &cDocument::ofrmDocument_DocumentChange);
    on(&frmDocument::CloseForm, "CloseForm", &cDocument::ofrmDocument_CloseForm);
    on(&frmDocument::ActivateForm, "ActivateForm", &cDocument::ofrmDocument_ActivateForm);
    on(&frmDocument::ChangeNet, "ChangeNet", &cDocument::ofrmDocument_ChangeNet);
    on(&frmDocument::HideForm, "HideForm", &cDocument::ofrmDocument_HideForm);
    on(&frmDocument::ShowForm, "ShowForm", &cDocument::ofrmDocument_ShowForm);
    on(&frmDocument::ClickAttribute, "ClickAttribute", &cDocument::ofrmDocument_ClickAttribute);
    on(&frmDocument::ClickProfile, "ClickProfile", &cDocument::ofrmDocument_ClickProfile);
    on(&frmDocument::GoToActivity, "GoToActivity", &cDocument::ofrmDocument_GoToActivity);
    on(&frmDocument::ChangeDocToSubNet, "ChangeDocToSubNet", &cDocument::ofrmDocument_ChangeDocToSubNet);
    on(&frmDocument::ChangeDocToEntity, "ChangeDocToEntity", &cDocument::ofrmDocument_ChangeDocToEntity);
    on(&frmDocument::AssignActivity, "AssignActivity", &cDocument::ofrmDocument_AssignActivity);
    on(&frmDocument::RecargarPerfilesComboMenu, "RecargarPerfilesComboMenu",
       &cDocument::ofrmDocument_RecargarPerfilesComboMenu);
    on(&frmDocument::GrabarDescripcionActividadenTrees, "GrabarDescripcionActividadenTrees",
       &cDocument::ofrmDocument_GrabarDescripcionActividadenTrees);
    on(&frmDocument::InformarCambio, "InformarCambio", &cDocument::ofrmDocument_InformarCambio);
    on(&frmDocument::ActualizarAtributos, "ActualizarAtributos", &cDocument::ofrmDocument_ActualizarAtributos);
    on(&frmDocument::ActualizarPerfiles, "ActualizarPerfiles", &cDocument::ofrmDocument_ActualizarPerfiles);
    on(&frmDocument::ActualizarTareas, "ActualizarTareas", &cDocument::ofrmDocument_ActualizarTareas);

    DiagramControl* diagram = w->AddFlow;
    const auto onDiagram = [diagram, doc](auto signal, const char* procedure, auto handler) {
        QObject::connect(
            diagram, signal, doc,
            [ procedure,
              handler ]<class... A> requires std::invocable<const decltype(handler)&, const A&...>(const A&... args) {
                step([&] { handler(args...); },
                     [procedure](const Failure& f) { General::ReportError(f, QString::fromLatin1(procedure)); });
            },
            Qt::DirectConnection);
    };
    onDiagram(&DiagramControl::MouseDown, "cDocument.AddFlow_MouseDown",
              documentHandler(doc, &cDocument::AddFlow_MouseDown));
    onDiagram(&DiagramControl::MouseMove, "cDocument.Addflow_MouseMove",
              documentHandler(doc, &cDocument::Addflow_MouseMove));
    onDiagram(&DiagramControl::MouseUp, "cDocument.AddFlow_MouseUp", documentHandler(doc, &cDocument::AddFlow_MouseUp));
    onDiagram(&DiagramControl::KeyDown, "cDocument.Addflow_KeyDown", [doc](DiagramKeyArgs* args) {
        if (args) doc->Addflow_KeyDown(qint16(args->KeyCode), qint16(args->Shift));
    });
    onDiagram(&DiagramControl::DblClick, "cDocument.AddFlow_DblClick",
              documentHandler(doc, &cDocument::AddFlow_DblClick));

    // The title's "[*]" shows whether the document has unsaved changes.
    w->setWindowModified(doc->IsChanged());
    doc->handle(&cDocument::changedStateChanged, w, QStringLiteral("frmDocument.setWindowModified"),
                [w](bool changed) { w->setWindowModified(changed); });
}

}  // namespace

void setActiveDocumentKey(const QString& docKey) {
    activeKey() = docKey;
    // The documents ask through one query; the key is what the application knows.
    cDocument::SetActiveDocumentQuery(
        [](const cDocument& d) { return !d.DocKey.isEmpty() && d.DocKey == activeKey(); });
}
QString activeDocumentKey() { return activeKey(); }

QString windowCaption(const QWidget* window) {
    if (!window) return QString();
    if (const auto* document = qobject_cast<const frmDocument*>(window)) return document->Caption();
    return window->windowTitle();
}

void installDocumentWindow() {
    cDocument::SetWindowMaker([](cDocument& doc) {
        auto* w = new frmDocument;
        try {
            w->setCaption(doc.Caption());
            w->WinDocVisible = doc.DocPanelVisible();
            w->WinTaskVisible = doc.TasksPanelVisible();
            w->WinTreesVisible = doc.TreesPanelVisible();
            // A document whose model is not bound yet gives the window empty attributes and profiles.
            BusinessProcess* process = nullptr;
            try {
                process = &doc.GetBusinessProcess();
            } catch (const Failure& f) {
                if (f.number != FailureNo::ObjectNotSet) throw;
            }
            if (process) {
                w->oAttributes = process->GetAttributes();
                w->oProfiles = process->GetProfiles();
            }
            w->oLanguages = doc.GetLanguagesAvailablesforDoc().cloneNode(true);
        } catch (...) {
            delete w;
            throw;
        }
        doc.attachWindow(w, w, w->AddFlow);
        w->ActualizarTipoVertical(doc.ObtenerTipoVertical());
        connectWindow(w, &doc);
    });
}

// ---- what the core asks of the window ------------------------------------------------------

void cDocument::windowSetCaption(const QString& caption) {
    if (ofrmDocument) ofrmDocument->setCaption(caption);
}

void cDocument::windowSetNetCaption(const QString& text) {
    if (ofrmDocument) ofrmDocument->PanelNet->setCaption(text);
}

void cDocument::windowSelectNet(qint32 netId) {
    if (ofrmDocument) ofrmDocument->SelectNet(netId);
}

void cDocument::windowChangeLanguage() {
    if (ofrmDocument) ofrmDocument->ChangeLanguage();
}

void cDocument::windowRefreshLanguages(const XmlNode& languages) {
    if (ofrmDocument) ofrmDocument->RefreshLanguages(languages);
}

void cDocument::windowSetBaUnload(qint32 value) {
    if (ofrmDocument) ofrmDocument->BaUnload = value;
}

void cDocument::windowUnload() {
    // The window deletes itself once control is back in the event loop; forget it now.
    QPointer<frmDocument> window = ofrmDocument;
    ofrmDocument = nullptr;
    AddFlow = nullptr;
    mWindowObject = nullptr;
    if (window) window->Unload();
}

void cDocument::windowStoreDiagram(const QString& entityPatternPath) {
    traced("cDocument.windowStoreDiagram", [&] {
        if (!AddFlow || !mCurrentNet) return;
        NetManager().SaveDiagram(mCurrentNet, *AddFlow, entityPatternPath);
    });
}

void cDocument::windowShowRestoredNet(double scrollX, double scrollY, ShownEntities* shown) {
    traced("cDocument.windowShowRestoredNet", [&] {
        if (!AddFlow || !mCurrentNet) return;
        DiagramControl& diagram = *AddFlow;
        NetManager nets;
        // Each look only where the restored net's differs: a zoom set again lays the whole
        // scene out again, and the view is refreshed once below anyway.
        const auto set = [](auto current, auto wanted, auto apply) {
            if (current != wanted) apply(wanted);
        };
        set(diagram.ShowGrid(), nets.GetNetShowGrid(mCurrentNet), [&](bool v) { diagram.setShowGrid(v); });
        set(diagram.BackColor(), nets.GetNetBackColor(mCurrentNet), [&](qint32 v) { diagram.setBackColor(v); });
        set(diagram.GridColor(), nets.GetNetGridColor(mCurrentNet), [&](qint32 v) { diagram.setGridColor(v); });
        const double grid = nets.GetNetGridSize(mCurrentNet);
        set(diagram.XGrid(), grid, [&](double v) { diagram.setXGrid(v); });
        set(diagram.YGrid(), grid, [&](double v) { diagram.setYGrid(v); });
        set(diagram.GridStyle(), nets.GetNetGridStyle(mCurrentNet), [&](qint32 v) { diagram.setGridStyle(v); });
        diagram.setSnapToGrid(nets.GetNetSnapToGrid(mCurrentNet));
        const qint32 zoom = nets.GetNetZoom(mCurrentNet);
        set(diagram.XZoom(), zoom, [&](qint32 v) { diagram.setXZoom(v); });
        set(diagram.YZoom(), zoom, [&](qint32 v) { diagram.setYZoom(v); });
        // Where the restore kept the net's Entities element, only what changed there is drawn
        // again; the whole net otherwise.
        bool drawn = false;
        if (shown && shown->entities && shown->entities == mCurrentNet.child("Entities")) {
            const XmlChildWatch::Changes changes = shown->watch.take();
            drawn = !changes.lost && nets.redrawEntities(diagram, mCurrentNet, changes.children);
        }
        if (!drawn) {
            diagram.SelectAll();
            diagram.DeleteSelection();
            qint32 flag = 0;
            nets.LoadDiagram(diagram, mCurrentNet, ofrmDocument ? ofrmDocument->flowGraficos : nullptr, flag);
        }
        diagram.ClearSelection();
        diagram.setScrollX(scrollX);
        diagram.setScrollY(scrollY);
        diagram.Refresh();
    });
    // The zoom and grid tools follow the restored net, not the one before the step. Telling
    // them is no part of the restore: a tool that cannot follow leaves the restore done.
    quietStep([&] {
        if (oNotifier && AddFlow && IsActiveDocument()) oNotifier->RaiseZoomChange(AddFlow->XZoom());
    });
    // The tasks panel shows the restored process's tasks: its list belonged to the one before.
    step(
        [&] {
            if (!ofrmDocument) return;
            ProcessTasks tasks = GetBusinessProcess().GetTasks();
            ofrmDocument->FillTasks(tasks);
        },
        [](const Failure& f) {
            General::ReportError(f, QStringLiteral("cDocument.windowShowRestoredNet"), {}, false);
        });
    quietStep([&] { NotifyClickInDiagram(); });
}

// ---- showing -------------------------------------------------------------------------------

void cDocument::DocShow() {
    traced("cDocument.DocShow", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        ofrmDocument->Show();
        {
            // Drawing the net applies its stored look through the view commands, which count as
            // edits; showing a document is not one, so an untouched document closes without a question.
            const bool changed = mChanged;
            const auto keep = qScopeGuard([&] { mChanged = changed; });
            DrawNet();
            storeDrawnLooks();
        }
        BusinessProcess& process = GetBusinessProcess();
        ofrmDocument->SetNets(mNets);
        ofrmDocument->SetBusinessProcess(process);
        ofrmDocument->RefreshNets(mNets, mCurrentNetId);
        ofrmDocument->InitAttributes(GetLanguagesAvailablesforDoc(), process.GetAttributes());
        ofrmDocument->FillProfiles(process.GetProfiles());
        ProcessTasks tasks = process.GetTasks();
        ofrmDocument->FillTasks(tasks);
    });
}

void cDocument::DocShowForm() {
    if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
    ofrmDocument->Show();
}

void cDocument::LoadDocumentationToForm(const XmlNode& documentation, const QString& caption, qint32 netId,
                                        qint32 subNetId, const XmlNode& extendedDocumentation) {
    traced("cDocument.LoadDocumentationToForm", [&] {
        if (!ofrmDocument) return;
        ofrmDocument->LoadDocumentation(documentation, caption, GetLanguagesAvailablesforDoc(), netId, subNetId,
                                        extendedDocumentation);
    });
}

ProcessProfiles cDocument::GetProfilesFromTree() {
    return traced("cDocument.GetProfilesFromTree", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        return ofrmDocument->GetProfilesFromTree();
    });
}

bool cDocument::VerificarExisteProfile(const QString& description, const QString& profileId) {
    return traced("cDocument.VerificarExisteProfile", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        return ofrmDocument->VerificarExisteProfile(description, profileId, GetDocumentAsXML());
    });
}

void cDocument::AddRootItemFromActivity(const QString& description, const QString& profileId, qint32 actId,
                                        const QString& entityType) {
    traced("cDocument.AddRootItemFromActivity", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        ofrmDocument->AddRootItemFromActivity(description, profileId, actId, entityType);
    });
}

void cDocument::NotifyClickInDiagram() {
    traced("cDocument.NotifyClickInDiagram", [&] {
        if (!IsActiveDocument()) return;
        if (oNotifier) {
            // Without a diagram the net's stored look is what a diagram would show.
            NetManager look;
            oNotifier->RaiseDiagramShowGridStatus(AddFlow ? AddFlow->ShowGrid() : look.GetNetShowGrid(mCurrentNet));
            oNotifier->RaiseDiagramSnapToGridStatus(AddFlow ? AddFlow->SnapToGrid()
                                                            : look.GetNetSnapToGrid(mCurrentNet));
            oNotifier->RaiseDiagramGridSize(
                QString::number(AddFlow ? AddFlow->XGrid() : look.GetNetGridSize(mCurrentNet)));
            oNotifier->RaiseDiagramGridStyle(AddFlow ? AddFlow->GridStyle() : look.GetNetGridStyle(mCurrentNet));
        }
        if (ofrmDocument && mCurrentNet) {
            NetManager nets;
            LoadDocumentationToForm(nets.GetNetDocumentation(mCurrentNet),
                                    msgDiagramName + QStringLiteral(": ") + nets.GetNetName(mCurrentNet), mCurrentNetId,
                                    -1, nets.GetNetExtendedDocumentation(mCurrentNet));
        }
    });
}

// ---- the window's events -------------------------------------------------------------------

void cDocument::ofrmDocument_ActivateForm() {
    const char* me = "cDocument.ofrmDocument_ActivateForm";
    reported(me, [&] {
        if (ofrmDocument) mCaption = ofrmDocument->Caption();
    });
    if (oNotifier) {
        reported(me, [&] { oNotifier->RaiseDocActivate(DocKey); });
        reported(me, [&] { oNotifier->RaiseZoomChange(AddFlow ? AddFlow->XZoom() : 100); });
        reported(me, [&] { oNotifier->RaiseChangeStatusPanelDocumentation(mDocPanelVisible); });
        reported(me, [&] { oNotifier->RaiseChangeStatusPanelTasks(mTasksPanelVisible); });
        reported(me, [&] { oNotifier->RaiseChangeStatusPanelTrees(mTreesPanelVisible); });
        reported(me, [&] { oNotifier->RaiseChangeStatusToolsNavigationNet(mRootNetId != mCurrentNetId); });
    }
    reported(me, [&] { NotifyClickInDiagram(); });
}

void cDocument::ofrmDocument_CloseForm() {
    reported("cDocument.ofrmDocument_CloseForm", [&] { DocClose(false); });
}

void cDocument::ofrmDocument_DocumentChange() { mChanged = true; }

void cDocument::ofrmDocument_ChangeNet(qint32 pNetId) {
    const char* me = "cDocument.ofrmDocument_ChangeNet";
    QString entitiesPatternPath;
    reported(me, [&] {
        entitiesPatternPath =
            mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
    });
    reported(me, [&] { windowStoreDiagram(entitiesPatternPath); });
    NetId = pNetId;
    reported(me, [&] { LoadNet(pNetId); });
    reported(me, [&] { DrawNet(); });
    reported(me, [&] { RaiseActualizarRedraw(false); });
    lChangeNet = true;
    reported(me, [&] { EliminarArchivosTemporales(); });
    reported(me, [&] { InicializarVectorSinAgregar(); });
    reported(me, [&] { SaveNet(); });
    reported(me, [&] { RaiseActualizarUndo(false); });
    reported(me, [&] { RaiseActualizarRedo(false); });
    reported(me, [&] { RaiseActualizarRedraw(true); });
}

void cDocument::ofrmDocument_HideForm(const QString& panelKey) {
    reported("cDocument.ofrmDocument_HideForm", [&] {
        if (panelKey == frmDocument::KeyTasks) {
            mTasksPanelVisible = false;
            if (oNotifier) oNotifier->RaiseChangeStatusPanelTasks(false);
        } else if (panelKey == frmDocument::KeyTrees) {
            mTreesPanelVisible = false;
            if (oNotifier) oNotifier->RaiseChangeStatusPanelTrees(false);
        } else if (panelKey == frmDocument::KeyDocumentation) {
            mDocPanelVisible = false;
            if (oNotifier) oNotifier->RaiseChangeStatusPanelDocumentation(false);
        }
    });
}

void cDocument::ofrmDocument_ShowForm(const QString& panelKey) {
    reported("cDocument.ofrmDocument_ShowForm", [&] {
        if (panelKey == frmDocument::KeyTasks) {
            mTasksPanelVisible = true;
            if (oNotifier) oNotifier->RaiseChangeStatusPanelTasks(true);
        } else if (panelKey == frmDocument::KeyTrees) {
            mTreesPanelVisible = true;
            if (oNotifier) oNotifier->RaiseChangeStatusPanelTrees(true);
        } else if (panelKey == frmDocument::KeyDocumentation) {
            mDocPanelVisible = true;
            if (oNotifier) oNotifier->RaiseChangeStatusPanelDocumentation(true);
        }
    });
}

void cDocument::ofrmDocument_ClickAttribute(const XmlNode& documentation, const XmlNode& extendedDocumentation,
                                            const QString& caption) {
    reported("cDocument.ofrmDocument_ClickAttribute",
             [&] { LoadDocumentationToForm(documentation, caption, -1, -1, extendedDocumentation); });
}

void cDocument::ofrmDocument_ClickProfile(const XmlNode& documentation, const XmlNode& extendedDocumentation,
                                          const QString& caption) {
    reported("cDocument.ofrmDocument_ClickProfile",
             [&] { LoadDocumentationToForm(documentation, caption, -1, -1, extendedDocumentation); });
}

// The tree panel edits the process's own elements; what it hands back replaces the element of
// that name, which a change made in the panel needs marked so that closing asks to save it.
void cDocument::replaceProcessPart(const QString& name, const XmlNode& part) {
    XmlNode process = mDomDefinition.selectSingleNode(QStringLiteral("//BPDefinition/DazuvaBPEngine/BusinessProcess"));
    if (process.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process definition"));
    if (part != process.child(name)) {
        if (XmlNode old = process.child(name); !old.isNull()) process.removeChild(old);
        XmlNode node = part;
        process.appendChild(node);
    }
    mChanged = true;
}

void cDocument::ofrmDocument_ActualizarAtributos(const XmlNode& attributes) {
    traced("cDocument.ofrmDocument_ActualizarAtributos",
           [&] { replaceProcessPart(QStringLiteral("Attributes"), attributes); });
}

void cDocument::ofrmDocument_ActualizarPerfiles(const XmlNode& profiles) {
    traced("cDocument.ofrmDocument_ActualizarPerfiles",
           [&] { replaceProcessPart(QStringLiteral("Profiles"), profiles); });
}

void cDocument::ofrmDocument_AssignActivity() {
    const char* me = "cDocument.ofrmDocument_AssignActivity";
    mAssigning = true;
    QPixmap catchPicture;
    reported(me, [&] {
        if (ofrmDocument && ofrmDocument->ImgCursors.exists(QStringLiteral("CATCH")))
            catchPicture = ofrmDocument->ImgCursors.picture(QStringLiteral("CATCH"));
    });
    reported(me, [&] {
        if (!AddFlow) return;
        if (!catchPicture.isNull()) AddFlow->setMouseIcon(DiagramPicture::fromImage(catchPicture.toImage()));
        AddFlow->setMousePointer(platform::Cursors::Custom);
    });
    reported(me, [&] { platform::Cursors::setScreenPointer(platform::Cursors::Custom, catchPicture); });
}

void cDocument::ofrmDocument_GoToActivity(qint32 pNetId, qint32 entityId) {
    const char* me = "cDocument.ofrmDocument_GoToActivity";
    QString entitiesPatternPath;
    reported(me, [&] {
        entitiesPatternPath =
            mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
    });
    reported(me, [&] { windowStoreDiagram(entitiesPatternPath); });
    reported(me, [&] {
        if (ofrmDocument) ofrmDocument->SelectNet(pNetId);
    });
    reported(me, [&] {
        LoadNet(pNetId);
        DrawNet();
    });
    NetId = pNetId;
    const QString key = General::MakeDocKey(entityId);
    reported(me, [&] {
        if (!AddFlow) return;
        DiagramNode* node = AddFlow->Nodes().Item(key);
        AddFlow->setSelectedNode(node);
        node->setSelected(true);
        node->EnsureVisible();
    });
    reported(me, [&] {
        if (ofrmDocument) ofrmDocument->FlashEntity(true, key);
    });
}

// The text an activity gave a menu item that had none. The item is found at any depth of the
// profile's menu, and only an entry the item already has for that language is written.
void cDocument::ofrmDocument_GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& key,
                                                               const QString& LanguageId, const QString& text) {
    quietStep([&] {
        if (!mBusinessProcess) return;
        mBusinessProcess->GetProfiles().SetMenuItemDescription(PrfId, key, LanguageId, text, nullptr, nullptr);
    });
}

void cDocument::ofrmDocument_ActualizarTareas(const XmlNode& NodeTareas) {
    traced("cDocument.ofrmDocument_ActualizarTareas", [&] {
        // The tasks panel hands the list back also while it fills its grid; it marks the
        // document changed itself when a task really changed.
        const bool changed = mChanged;
        replaceProcessPart(QStringLiteral("Tasks"), NodeTareas);
        mChanged = changed;
    });
}

// A net and the refined activity that opens it share their documentation: a change stored in
// one is copied into the other. Ids are compared in code.
void cDocument::ofrmDocument_ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc) {
    traced("cDocument.ofrmDocument_ChangeDocToEntity", [&] {
        const QString id = QString::number(pNetId);
        for (const XmlNode& net : mNets.children(QStringLiteral("Net")))
            for (XmlNode entity : net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity"))) {
                if (entity.child(QStringLiteral("SubNetId")).text().trimmed() != id) continue;
                XmlNode documentation = entity.child(QStringLiteral("Documentation"));
                if (documentation.isNull()) documentation = entity.appendElement(QStringLiteral("Documentation"));
                MultiLanguageText::replaceFrom(documentation, pDoc);
                return;
            }
    });
}

void cDocument::ofrmDocument_ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc) {
    traced("cDocument.ofrmDocument_ChangeDocToSubNet", [&] {
        const QString id = QString::number(pSubNetId);
        for (const XmlNode& net : mNets.children(QStringLiteral("Net"))) {
            if (net.child(QStringLiteral("NetId")).text().trimmed() != id) continue;
            MultiLanguageText::replaceFrom(NetManager().GetNetDocumentation(net), pDoc);
            return;
        }
    });
}

void cDocument::ofrmDocument_RecargarPerfilesComboMenu() {
    quietStep([&] { RaiseRecargarPerfilesComboMenu(); });
}

void cDocument::ofrmDocument_InformarCambio(bool changed) {
    if (!changed) return;
    // A change made in a panel cannot be undone step by step: the history starts again.
    quietStep([&] {
        RaiseActualizarRedraw(false);
        InicializarVector();
        RaiseActualizarRedraw(true);
    });
}
