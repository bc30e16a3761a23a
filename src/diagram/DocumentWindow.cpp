// The document's side of its window: making the window and its view while the document loads,
// and connecting the window's and the diagram's events to the view.

#include "diagram/DocumentWindow.h"

#include "diagram/DocumentView.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "panels/frmDocumentation.h"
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

// A handler of the view as a callable with the handler's own parameter types, so that the
// connection passes the event's arguments on unchanged.
template <class... Args>
auto documentHandler(DocumentView* view, void (DocumentView::*handler)(Args...)) {
    return [view, handler](Args... args) { (view->*handler)(std::forward<Args>(args)...); };
}

// Connects every event of the window, and the user's events of its diagram, to the view's
// handler of the same name. The window raises its events through its EventRaiser, which
// carries a handler's failure back to the window; the diagram's events are plain signals, so
// their handlers' failures are reported here, at the slot, and never cross the emission.
void connectWindow(frmDocument* w, DocumentView* view) {
    cDocument* doc = &view->document();
    const auto on = [w, view](auto signal, const char* event, auto handler) {
        w->handle(signal, view, QStringLiteral("cDocument.ofrmDocument_") + QLatin1String(event),
                  documentHandler(view, handler));
    };
    on(&frmDocument::DocumentChange, "DocumentChange", &DocumentView::ofrmDocument_DocumentChange);
    on(&frmDocument::CloseForm, "CloseForm", &DocumentView::ofrmDocument_CloseForm);
    on(&frmDocument::ActivateForm, "ActivateForm", &DocumentView::ofrmDocument_ActivateForm);
    on(&frmDocument::ChangeNet, "ChangeNet", &DocumentView::ofrmDocument_ChangeNet);
    on(&frmDocument::HideForm, "HideForm", &DocumentView::ofrmDocument_HideForm);
    on(&frmDocument::ShowForm, "ShowForm", &DocumentView::ofrmDocument_ShowForm);
    on(&frmDocument::ClickAttribute, "ClickAttribute", &DocumentView::ofrmDocument_ClickAttribute);
    on(&frmDocument::ClickProfile, "ClickProfile", &DocumentView::ofrmDocument_ClickProfile);
    on(&frmDocument::GoToActivity, "GoToActivity", &DocumentView::ofrmDocument_GoToActivity);
    on(&frmDocument::ChangeDocToSubNet, "ChangeDocToSubNet", &DocumentView::ofrmDocument_ChangeDocToSubNet);
    on(&frmDocument::ChangeDocToEntity, "ChangeDocToEntity", &DocumentView::ofrmDocument_ChangeDocToEntity);
    on(&frmDocument::AssignActivity, "AssignActivity", &DocumentView::ofrmDocument_AssignActivity);
    on(&frmDocument::RecargarPerfilesComboMenu, "RecargarPerfilesComboMenu",
       &DocumentView::ofrmDocument_RecargarPerfilesComboMenu);
    on(&frmDocument::GrabarDescripcionActividadenTrees, "GrabarDescripcionActividadenTrees",
       &DocumentView::ofrmDocument_GrabarDescripcionActividadenTrees);
    on(&frmDocument::InformarCambio, "InformarCambio", &DocumentView::ofrmDocument_InformarCambio);
    on(&frmDocument::ActualizarAtributos, "ActualizarAtributos", &DocumentView::ofrmDocument_ActualizarAtributos);
    on(&frmDocument::ActualizarPerfiles, "ActualizarPerfiles", &DocumentView::ofrmDocument_ActualizarPerfiles);
    on(&frmDocument::ActualizarTareas, "ActualizarTareas", &DocumentView::ofrmDocument_ActualizarTareas);

    // The panel writes into no element a step took out of the document.
    if (frmDocumentation* panel = w->documentationPanel())
        panel->setRemovedQuery([doc](const XmlNode& element) { return doc->TookOut(element); });

    DiagramControl* diagram = w->AddFlow;
    const auto onDiagram = [diagram, view](auto signal, const char* procedure, auto handler) {
        QObject::connect(
            diagram, signal, view,
            [ procedure,
              handler ]<class... A> requires std::invocable<const decltype(handler)&, const A&...>(const A&... args) {
                step([&] { handler(args...); },
                     [procedure](const Failure& f) { General::ReportError(f, QString::fromLatin1(procedure)); });
            },
            Qt::DirectConnection);
    };
    onDiagram(&DiagramControl::MouseDown, "cDocument.AddFlow_MouseDown",
              documentHandler(view, &DocumentView::AddFlow_MouseDown));
    onDiagram(&DiagramControl::MouseMove, "cDocument.Addflow_MouseMove",
              documentHandler(view, &DocumentView::Addflow_MouseMove));
    onDiagram(&DiagramControl::MouseUp, "cDocument.AddFlow_MouseUp",
              documentHandler(view, &DocumentView::AddFlow_MouseUp));
    onDiagram(&DiagramControl::KeyDown, "cDocument.Addflow_KeyDown", [view](DiagramKeyArgs* args) {
        if (args) view->Addflow_KeyDown(qint16(args->KeyCode), qint16(args->Shift));
    });
    onDiagram(&DiagramControl::DblClick, "cDocument.AddFlow_DblClick",
              documentHandler(view, &DocumentView::AddFlow_DblClick));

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
        auto* view = new DocumentView(doc, w, w, w->AddFlow);
        w->ActualizarTipoVertical(doc.ObtenerTipoVertical());
        connectWindow(w, view);
    });
}
