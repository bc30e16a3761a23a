#include "printing/DocumentPrint.h"

#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"
#include "platform/processmodel/BusinessProcess.h"
#include "printing/cPageSettings.h"

namespace {
const QString HoldersName = QStringLiteral("DocumentPrintHolders");
}

DocumentPrintHolders::DocumentPrintHolders(QWidget* window) : QObject(window), PrnFlow(new PrintControl(window)) {
    setObjectName(HoldersName);
    PrnFlow->hide();
    holders.attach(*PrnFlow, this, QStringLiteral("frmDocument"));
}

DocumentPrintHolders& DocumentPrintHolders::of(DiagramControl& diagram) {
    QWidget* window = diagram.parentWidget() ? diagram.parentWidget() : &diagram;
    if (auto* existing = window->findChild<DocumentPrintHolders*>(HoldersName, Qt::FindDirectChildrenOnly))
        return *existing;
    return *new DocumentPrintHolders(window);
}

void DocumentView::DocPrint() {
    traced("cDocument.DocPrint", [&] {
        DiagramControl* diagram = Diagram();
        if (!diagram) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document shows no net"));
        DocumentPrintHolders& window = DocumentPrintHolders::of(*diagram);
        PrintControl& prn = *window.PrnFlow;
        prn.setDiagram(diagram);
        prn.setPreview(false);
        prn.setFurtherSwitch(true);
        prn.setDocumentName(doc_.Caption());
        cPageSettings settings;
        {
            cCustomize store;
            settings.SetPageSettingsXML(store.GetPageSettings());
        }
        window.holders.load(settings);
        PrintFields::Values values;
        values.businessProcessName = doc_.GetBusinessProcess().GetName();
        values.netName = doc_.GetActualNetName();
        values.fileName = doc_.Caption();
        applyPageSettings(prn, settings, values);
        prn.Render();
    });
}
