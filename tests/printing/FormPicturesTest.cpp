// Pictures of the printing forms as the user sees them; PROCYRA_PICTURES=<folder> keeps copies
// (docs/page-settings.png and docs/print-preview.png come from here).

#include "PrintTestSupport.h"
#include "TestSupport.h"

#include "platform/diagram/DiagramControl.h"
#include "printing/frmPageSettings.h"
#include "printing/frmPrintPreview.h"

#include <QDir>
#include <QImage>

// Shows the page setup dialog and the print preview as modal forms and keeps a picture of both
// while they are open. The code that takes a picture is queued with answerModal before runModal
// shows the form, and it ends by hiding the dialog so that the modal run can finish.
class FormPictures : public ProcyraTest {};

TEST_F(FormPictures, ThePageSetupAndThePreviewAreDrawn) {
    driver->answerModal([&](QDialog& d) {
        keepPicture(d, QStringLiteral("page-settings.png"), root.path());
        d.hide();
    });
    frmPageSettings settings;
    ui().runModal(settings);

    DiagramControl diagram;
    for (int i = 0; i < 12; ++i) {
        // The remainder picks the column and the whole quotient the row, so twelve nodes fill four
        // columns and three rows: i = 5 lands at 3000, 2400.
        DiagramNode* node = diagram.Nodes().Add(600 + (i % 4) * 2400.0, 600 + (i / 4) * 1800.0, 1440, 720);
        node->setText(QStringLiteral("Activity %1").arg(i + 1));
        if (i > 0) diagram.AddLink(diagram.Nodes().Item(i), node);
    }
    driver->answerModal([&](QDialog& d) {
        d.setWindowState(Qt::WindowNoState);
        d.resize(900, 640);
        keepPicture(d, QStringLiteral("print-preview.png"), root.path());
        d.hide();
    });
    frmPrintPreview preview;
    preview.AddFlow = &diagram;
    preview.Filename = QStringLiteral("Orders.qmf");
    preview.BusinessProcessName = QStringLiteral("Orders");
    preview.NetName = QStringLiteral("Main");
    ui().runModal(preview);
}
