// Printing the net on display: the view hands its diagram and the document's names to the
// printing folder.

#include "diagram/DocumentView.h"

#include "document/cDocument.h"
#include "platform/processmodel/BusinessProcess.h"
#include "printing/DocumentPrint.h"

void DocumentView::DocPrint() {
    traced("cDocument.DocPrint", [&] {
        DiagramControl* diagram = Diagram();
        if (!diagram) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document shows no net"));
        PrintFields::Values values;
        values.businessProcessName = doc_.GetBusinessProcess().GetName();
        values.netName = doc_.GetActualNetName();
        values.fileName = doc_.Caption();
        printDiagram(*diagram, doc_.Caption(), values);
    });
}
