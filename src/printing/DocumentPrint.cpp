/*
 * Prints a diagram through a hidden print control that lives as a child of the diagram's window.
 * The control and its event handlers are made once per window and found again by object name,
 * while the page settings, fonts and colours are read afresh for each print.
 */
#include "printing/DocumentPrint.h"

#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"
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
    // Only direct children are searched, so holders belonging to a window nested deeper are not
    // taken for this one's.
    if (auto* existing = window->findChild<DocumentPrintHolders*>(HoldersName, Qt::FindDirectChildrenOnly))
        return *existing;
    return *new DocumentPrintHolders(window);
}

void printDiagram(DiagramControl& diagram, const QString& documentName, const PrintFields::Values& values) {
    DocumentPrintHolders& window = DocumentPrintHolders::of(diagram);
    PrintControl& prn = *window.PrnFlow;
    prn.setDiagram(&diagram);
    prn.setPreview(false);
    prn.setFurtherSwitch(true);
    prn.setDocumentName(documentName);
    cPageSettings settings;
    {
        cCustomize store;
        settings.SetPageSettingsXML(store.GetPageSettings());
    }
    // The drawing handlers read the holders when they run, so the fresh fonts and colours must be
    // in before Render.
    window.holders.load(settings);
    applyPageSettings(prn, settings, values);
    prn.Render();
}
