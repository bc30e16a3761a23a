// The printing commands of the application: page setup and print preview of the active
// document. Printing itself is the document's (cDocument::DocPrint).
#include "app/cApplication.h"

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/processmodel/BusinessProcess.h"
#include "printing/frmPageSettings.h"
#include "printing/frmPrintPreview.h"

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
        preview.AddFlow = document->Diagram();
        preview.Filename = document->Caption();
        preview.BusinessProcessName = document->GetBusinessProcess().GetName();
        preview.NetName = document->GetActualNetName();
        ui().runModal(preview);
        if (auto failure = preview.takeFailure()) throw *failure;
    });
}
