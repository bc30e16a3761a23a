// The view's own life, showing the document and the handlers of the window's events.

#include "diagram/DocumentView.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/ThreeD.h"
#include "platform/controls/Cursors.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QScopeGuard>

#include <utility>

namespace {

// A handler's step whose failure is reported and passed over; false when it failed.
template <class F>
bool reported(const char* procedure, F&& statement) {
    return step(std::forward<F>(statement),
                [procedure](const Failure& f) { General::ReportError(f, QString::fromLatin1(procedure)); });
}

}  // namespace

DocumentView::DocumentView(cDocument& document, frmDocument* window, QObject* windowObject, DiagramControl* diagram)
    : QObject(&document), doc_(document), ofrmDocument(window), mWindowObject(windowObject), AddFlow(diagram) {
    doc_.setSurface(this);
    // What the document tells its window; the handlers keep the names the trace knows.
    const auto on = [this](auto signal, const char* procedure, auto handler) {
        doc_.handle(signal, this, QString::fromLatin1(procedure), std::move(handler));
    };
    on(&cDocument::captionChanged, "", [this](const QString& caption) {
        if (ofrmDocument) ofrmDocument->setCaption(caption);
    });
    on(&cDocument::languageChanged, "", [this] {
        if (ofrmDocument) ofrmDocument->ChangeLanguage();
    });
    on(&cDocument::languagesChanged, "", [this](const XmlNode& languages) {
        if (ofrmDocument) ofrmDocument->RefreshLanguages(languages);
    });
    on(&cDocument::closeAnswered, "", [this](qint32 cancel) {
        if (ofrmDocument) ofrmDocument->BaUnload = cancel;
    });
    on(&cDocument::unloadRequested, "", [this] { Unload(); });
    on(&cDocument::typedTextStoreRequested, "", [this] { StoreTypedDocumentation(); });
    on(&cDocument::diagramStoreRequested, "", [this](const QString& folder) { StoreDiagram(folder); });
    on(&cDocument::netCaptionChanged, "", [this](const QString& text) {
        if (ofrmDocument) ofrmDocument->PanelNet->setCaption(text);
    });
    on(&cDocument::netSelected, "", [this](qint32 netId) {
        if (ofrmDocument) ofrmDocument->SelectNet(netId);
    });
    on(&cDocument::netShown, "", [this] { NotifyClickInDiagram(); });
    on(&cDocument::treeRestored, "", [this] { followRestoredTree(); });
    // Before the search tells the user that it found no activity (its dialog listens after the view).
    on(&cDocument::AvisoNoHayActividades, "", [this] { unselectNodes(); });
    on(&cDocument::documentationShown, "",
       [this](const XmlNode& documentation, const QString& caption, qint32 netId, qint32 subNetId,
              const XmlNode& extended) { LoadDocumentationToForm(documentation, caption, netId, subNetId, extended); });
}

DocumentView::~DocumentView() {
    if (doc_.surface() == this) doc_.setSurface(nullptr);
    // A window left behind by a failed close goes with its document.
    delete mWindowObject.data();
}

DocumentView* DocumentView::of(const cDocument& document) {
    return document.findChild<DocumentView*>(QString(), Qt::FindDirectChildrenOnly);
}

DocumentView& DocumentView::required(const cDocument& document) {
    DocumentView* view = of(document);
    if (!view) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
    return *view;
}

void DocumentView::Unload() {
    // The window deletes itself once control is back in the event loop; forget it now.
    QPointer<frmDocument> window = ofrmDocument;
    ofrmDocument = nullptr;
    AddFlow = nullptr;
    mWindowObject = nullptr;
    if (doc_.surface() == this) doc_.setSurface(nullptr);
    if (window) window->Unload();
}

void DocumentView::StoreDiagram(const QString& entityPatternPath) {
    traced("cDocument.windowStoreDiagram", [&] {
        if (!AddFlow) return;
        doc_.StoreShownNet(entityPatternPath);
    });
}

void DocumentView::StoreTypedDocumentation() {
    if (ofrmDocument)
        if (frmDocumentation* panel = ofrmDocument->documentationPanel()) panel->StoreTyped();
}

void DocumentView::SettleTypedDocumentation() {
    frmDocumentation* panel = ofrmDocument ? ofrmDocument->documentationPanel() : nullptr;
    if (!panel) return;
    panel->StoreTyped();
    if (panel->takeWritten()) ofrmDocument_InformarCambio(true);
}

void DocumentView::ShowNetIfShownRemoved() {
    frmDocumentation* panel = ofrmDocument ? ofrmDocument->documentationPanel() : nullptr;
    if (panel && panel->showsRemoved()) traced("cDocument.ShowNetIfShownRemoved", [&] { showNetDocumentation(); });
}

// ---- showing -------------------------------------------------------------------------------

void DocumentView::DocShow() {
    traced("cDocument.DocShow", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        ofrmDocument->Show();
        {
            // Drawing the net applies its stored look through the view commands, which count as
            // edits; showing a document is not one, so an untouched document closes without a question.
            const bool changed = doc_.IsChanged();
            const auto keep = qScopeGuard([&] { doc_.SetChanged(changed); });
            // Looks alone: the definition agrees with the nets after as before.
            cDocument::DefinitionKept kept(doc_);
            doc_.DrawNet();
            doc_.storeDrawnLooks();
            kept.done();
            // Looks written for the first time add elements, which the kept index of the net's
            // entities reads again: now, not at the user's first step.
            if (const XmlNode net = doc_.CurrentNet()) EntityIndex::ofNet(net);
        }
        BusinessProcess& process = doc_.GetBusinessProcess();
        ofrmDocument->SetNets(doc_.Nets());
        ofrmDocument->SetBusinessProcess(process);
        ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
        ofrmDocument->InitAttributes(doc_.GetLanguagesAvailablesforDoc(), process.GetAttributes());
        ofrmDocument->FillProfiles(process.GetProfiles());
        ProcessTasks tasks = process.GetTasks();
        ofrmDocument->FillTasks(tasks);
    });
}

void DocumentView::LoadDocumentationToForm(const XmlNode& documentation, const QString& caption, qint32 netId,
                                           qint32 subNetId, const XmlNode& extendedDocumentation) {
    traced("cDocument.LoadDocumentationToForm", [&] {
        if (!ofrmDocument) return;
        // The panel gives the documentation shown an entry per language at most: whether the
        // definition agrees with the nets stays known.
        cDocument::DefinitionKept kept(doc_);
        ofrmDocument->LoadDocumentation(documentation, caption, doc_.GetLanguagesAvailablesforDoc(), netId, subNetId,
                                        extendedDocumentation);
        kept.done();
    });
}

void DocumentView::NotifyClickInDiagram() {
    traced("cDocument.NotifyClickInDiagram", [&] {
        if (!doc_.IsActiveDocument()) return;
        if (doc_.oNotifier) {
            // Without a diagram the net's stored look is what a diagram would show.
            NetManager look;
            doc_.oNotifier->RaiseDiagramShowGridStatus(AddFlow ? AddFlow->ShowGrid()
                                                               : look.GetNetShowGrid(doc_.CurrentNet()));
            doc_.oNotifier->RaiseDiagramSnapToGridStatus(AddFlow ? AddFlow->SnapToGrid()
                                                                 : look.GetNetSnapToGrid(doc_.CurrentNet()));
            doc_.oNotifier->RaiseDiagramGridSize(
                QString::number(AddFlow ? AddFlow->XGrid() : look.GetNetGridSize(doc_.CurrentNet())));
            doc_.oNotifier->RaiseDiagramGridStyle(AddFlow ? AddFlow->GridStyle()
                                                          : look.GetNetGridStyle(doc_.CurrentNet()));
        }
        showNetDocumentation();
    });
}

void DocumentView::showNetDocumentation() {
    if (!ofrmDocument || !doc_.CurrentNet()) return;
    NetManager nets;
    LoadDocumentationToForm(nets.GetNetDocumentation(doc_.CurrentNet()),
                            doc_.msgDiagramName + QStringLiteral(": ") + nets.GetNetName(doc_.CurrentNet()),
                            doc_.CurrentNetId(), -1, nets.GetNetExtendedDocumentation(doc_.CurrentNet()));
}

void DocumentView::showPanelsItemAgain() {
    frmDocumentation* panel = ofrmDocument ? ofrmDocument->documentationPanel() : nullptr;
    if (!panel || !panel->namesItem()) return;
    const frmDocumentation::Held held = panel->heldIn(doc_.Definition().documentElement());
    if (held.nodes.isNull()) {
        showNetDocumentation();
        return;
    }
    LoadDocumentationToForm(held.nodes, panel->varCaption, panel->netId(), panel->subNetId(), held.extended);
}

void DocumentView::followRestoredTree() {
    traced("cDocument.followRestoredTree", [&] {
        if (!ofrmDocument) return;
        // A step may have renamed the net shown (the process description).
        if (const XmlNode net = doc_.CurrentNet())
            ofrmDocument->PanelNet->setCaption(NetManager().GetNetName(net) + QStringLiteral("  "));
        const DocumentTree tree{doc_.Definition().documentElement(), doc_.Nets(), doc_.CurrentNetId(),
                                doc_.HasBusinessProcess() ? &doc_.GetBusinessProcess() : nullptr};
        // The documentation panel gives the item it shows again an entry per language at most.
        cDocument::DefinitionKept kept(doc_);
        ofrmDocument->FollowTree(tree);
        kept.done();
        ShowNetIfShownRemoved();
    });
}

void DocumentView::DocShowForm() {
    if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
    ofrmDocument->Show();
}

ProcessProfiles DocumentView::GetProfilesFromTree() {
    return traced("cDocument.GetProfilesFromTree", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        return ofrmDocument->GetProfilesFromTree();
    });
}

bool DocumentView::VerificarExisteProfile(const QString& description, const QString& profileId) {
    return traced("cDocument.VerificarExisteProfile", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        return ofrmDocument->VerificarExisteProfile(description, profileId, doc_.GetDocumentAsXML());
    });
}

void DocumentView::AddRootItemFromActivity(const QString& description, const QString& profileId, qint32 actId,
                                           const QString& entityType) {
    traced("cDocument.AddRootItemFromActivity", [&] {
        if (!ofrmDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no window"));
        ofrmDocument->AddRootItemFromActivity(description, profileId, actId, entityType);
    });
}

// ---- the window's events -------------------------------------------------------------------

void DocumentView::ofrmDocument_ActivateForm() {
    const char* me = "cDocument.ofrmDocument_ActivateForm";
    reported(me, [&] {
        if (ofrmDocument) doc_.setCaption(ofrmDocument->Caption());
    });
    if (doc_.oNotifier) {
        reported(me, [&] { doc_.oNotifier->RaiseDocActivate(doc_.DocKey); });
        reported(me, [&] { doc_.oNotifier->RaiseZoomChange(AddFlow ? AddFlow->XZoom() : 100); });
        reported(me, [&] { doc_.oNotifier->RaiseChangeStatusPanelDocumentation(doc_.DocPanelVisible()); });
        reported(me, [&] { doc_.oNotifier->RaiseChangeStatusPanelTasks(doc_.TasksPanelVisible()); });
        reported(me, [&] { doc_.oNotifier->RaiseChangeStatusPanelTrees(doc_.TreesPanelVisible()); });
        reported(me,
                 [&] { doc_.oNotifier->RaiseChangeStatusToolsNavigationNet(doc_.RootNetId() != doc_.CurrentNetId()); });
    }
    reported(me, [&] { NotifyClickInDiagram(); });
}

void DocumentView::ofrmDocument_CloseForm() {
    reported("cDocument.ofrmDocument_CloseForm", [&] { doc_.DocClose(false); });
}

void DocumentView::ofrmDocument_DocumentChange() { doc_.MarkChanged(); }

void DocumentView::ofrmDocument_ChangeNet(qint32 pNetId) {
    const char* me = "cDocument.ofrmDocument_ChangeNet";
    // A switch writes back the looks of the net left, draws the other and moves the shown net to
    // the end of the list: none of it changes whether the definition agrees with the nets, so
    // the next deletion need not run the whole pass again.
    cDocument::DefinitionKept kept(doc_);
    QString entitiesPatternPath;
    // A diagram that cannot be written back, or a net that cannot be shown, leaves the document
    // on the net it showed, with its history; the tree marks that net again.
    const bool shown = reported(me, [&] {
        entitiesPatternPath =
            doc_.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
        StoreDiagram(entitiesPatternPath);
        doc_.ShowNet(pNetId);
    });
    if (!shown) {
        reported(me, [&] {
            if (ofrmDocument) ofrmDocument->SelectNet(doc_.CurrentNetId());
        });
        return;
    }
    if (doc_.RestartNetHistory([me](const Failure& f) { General::ReportError(f, QString::fromLatin1(me)); }))
        kept.done();
}

void DocumentView::ofrmDocument_HideForm(const QString& panelKey) {
    reported("cDocument.ofrmDocument_HideForm", [&] { setPanelShown(panelKey, false); });
}

void DocumentView::ofrmDocument_ShowForm(const QString& panelKey) {
    reported("cDocument.ofrmDocument_ShowForm", [&] { setPanelShown(panelKey, true); });
    if (panelKey == frmDocument::KeyDocumentation)
        reported("cDocument.ofrmDocument_ShowForm", [&] { showPanelsItemAgain(); });
}

// The document keeps which panels show and the notifier tells the main window's menus.
void DocumentView::setPanelShown(const QString& panelKey, bool shown) {
    if (panelKey == frmDocument::KeyTasks) {
        doc_.SetTasksPanelVisible(shown);
        if (doc_.oNotifier) doc_.oNotifier->RaiseChangeStatusPanelTasks(shown);
    } else if (panelKey == frmDocument::KeyTrees) {
        doc_.SetTreesPanelVisible(shown);
        if (doc_.oNotifier) doc_.oNotifier->RaiseChangeStatusPanelTrees(shown);
    } else if (panelKey == frmDocument::KeyDocumentation) {
        doc_.SetDocPanelVisible(shown);
        if (doc_.oNotifier) doc_.oNotifier->RaiseChangeStatusPanelDocumentation(shown);
    }
}

void DocumentView::ofrmDocument_ClickAttribute(const XmlNode& documentation, const XmlNode& extendedDocumentation,
                                               const QString& caption) {
    reported("cDocument.ofrmDocument_ClickAttribute",
             [&] { LoadDocumentationToForm(documentation, caption, -1, -1, extendedDocumentation); });
}

void DocumentView::ofrmDocument_ClickProfile(const XmlNode& documentation, const XmlNode& extendedDocumentation,
                                             const QString& caption) {
    reported("cDocument.ofrmDocument_ClickProfile",
             [&] { LoadDocumentationToForm(documentation, caption, -1, -1, extendedDocumentation); });
}

void DocumentView::ofrmDocument_ActualizarAtributos(const XmlNode& attributes) {
    traced("cDocument.ofrmDocument_ActualizarAtributos", [&] {
        doc_.ReplaceProcessPart(QStringLiteral("Attributes"), attributes);
        // A deleted attribute takes its documentation with it.
        ShowNetIfShownRemoved();
    });
}

void DocumentView::ofrmDocument_ActualizarPerfiles(const XmlNode& profiles) {
    traced("cDocument.ofrmDocument_ActualizarPerfiles", [&] {
        doc_.ReplaceProcessPart(QStringLiteral("Profiles"), profiles);
        ShowNetIfShownRemoved();
    });
}

void DocumentView::ofrmDocument_AssignActivity() {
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

void DocumentView::ofrmDocument_GoToActivity(qint32 pNetId, qint32 entityId) {
    const char* me = "cDocument.ofrmDocument_GoToActivity";
    QString entitiesPatternPath;
    reported(me, [&] {
        entitiesPatternPath =
            doc_.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
    });
    // The document stays on the net it showed when the diagram cannot be written back or the
    // other net cannot be shown.
    if (!reported(me, [&] {
            StoreDiagram(entitiesPatternPath);
            doc_.ShowNet(pNetId);
        }))
        return;
    reported(me, [&] {
        if (ofrmDocument) ofrmDocument->SelectNet(pNetId);
    });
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
void DocumentView::ofrmDocument_GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& key,
                                                                  const QString& LanguageId, const QString& text) {
    quietStep([&] {
        if (!doc_.HasBusinessProcess()) return;
        doc_.GetBusinessProcess().GetProfiles().SetMenuItemDescription(PrfId, key, LanguageId, text, nullptr, nullptr);
    });
}

void DocumentView::ofrmDocument_ActualizarTareas(const XmlNode& NodeTareas) {
    traced("cDocument.ofrmDocument_ActualizarTareas", [&] {
        // The tasks panel hands the list back also while it fills its grid; it marks the
        // document changed itself when a task really changed.
        const bool changed = doc_.IsChanged();
        doc_.ReplaceProcessPart(QStringLiteral("Tasks"), NodeTareas);
        doc_.SetChanged(changed);
    });
}

// A net and the refined activity that opens it share their documentation.
void DocumentView::ofrmDocument_ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc) {
    traced("cDocument.ofrmDocument_ChangeDocToEntity", [&] { doc_.CopyDocumentationToRefinedActivity(pNetId, pDoc); });
}

void DocumentView::ofrmDocument_ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc) {
    traced("cDocument.ofrmDocument_ChangeDocToSubNet", [&] { doc_.CopyDocumentationToNet(pSubNetId, pDoc); });
}

void DocumentView::ofrmDocument_RecargarPerfilesComboMenu() {
    quietStep([&] { doc_.ProfilesChanged(); });
}

void DocumentView::ofrmDocument_InformarCambio(bool changed) {
    if (!changed) return;
    // A change made in a panel cannot be undone step by step: the history starts again.
    quietStep([&] { doc_.RestartHistory(); });
}
