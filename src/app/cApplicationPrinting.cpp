// The printing commands of the application: page setup, print preview, the report filters and
// the documentation of the active document. Printing itself is the document's (cDocument::DocPrint).
#include "app/cApplication.h"

#include "base/UiServices.h"
#include "docgen/frmDocGenerator.h"
#include "docgen/frmReportStyles.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/processmodel/BusinessProcess.h"
#include "printing/frmPageSettings.h"
#include "printing/frmPrintPreview.h"
#include "reports/frmReportFilters.h"

// Each command runs one modal dialog through ui() inside traced. The commands that read the active
// document copy mActiveDocument into a local first and do nothing when there is none; the report
// filters and the documentation also need DocSave(false) to return true before their dialog opens.
// A failure kept by the preview or the filter editor is thrown on after the dialog has closed.
void cApplication::PageSetup() {
    traced("cApplication.PageSetup", [&] {
        frmPageSettings dialog;
        ui().runModal(dialog);
    });
}

void cApplication::PrintPreview() {
    traced("cApplication.PrintPreview", [&] {
        const auto document = mActiveDocument;
        if (!document) return;
        frmPrintPreview preview;
        const DocumentView* view = DocumentView::of(*document);
        // A document without a view still gets its preview, with AddFlow null.
        preview.AddFlow = view ? view->Diagram() : nullptr;
        preview.Filename = document->Caption();
        preview.BusinessProcessName = document->GetBusinessProcess().GetName();
        preview.NetName = document->GetActualNetName();
        ui().runModal(preview);
        // Thrown only after runModal has returned, so the failure leaves through traced like one
        // of this command's own.
        if (auto failure = preview.takeFailure()) throw *failure;
    });
}

void cApplication::ManageReportFilters() {
    traced("cApplication.ManageReportFilters", [&] {
        const auto document = mActiveDocument;
        if (!document || !document->DocSave(false)) return;
        frmReportFilters editor(*document);
        editor.Load();
        ui().runModal(editor);
        if (auto failure = editor.takeFailure()) throw *failure;
    });
}

void cApplication::GenerateWordDocumentation() {
    traced("cApplication.GenerateWordDocumentation", [&] {
        const auto document = mActiveDocument;
        if (!document || !document->DocSave(false)) return;
        frmDocGenerator wizard(*document);
        // The wizard reaches back into the application through these two hooks; it is a local, so
        // it ends before the captured this does.
        wizard.SaveGraphicsForWordDoc = [this] { return SaveGraphicsForWordDoc(); };
        wizard.ManageReportStyles = [this] { ManageReportStyles(); };
        ui().runModal(wizard);
    });
}

void cApplication::ManageReportStyles() {
    traced("cApplication.ManageReportStyles", [&] {
        frmReportStyles wizard;
        ui().runModal(wizard);
    });
}

// Looks up the active document again at the moment of the call instead of using the one the wizard
// was built on. No document or no view gives false, as does a view that reports false itself.
bool cApplication::SaveGraphicsForWordDoc() {
    const auto document = mActiveDocument;
    DocumentView* view = document ? DocumentView::of(*document) : nullptr;
    return view && view->SaveGraphicsByWordDocumentation();
}
