// The drawing tools of the diagram: what a document does when a pending drawing ends.
#include "document/cDocument.h"

#include "platform/Notifier.h"
#include "platform/diagram/DiagramControl.h"

void cDocument::CancelDrawing() {
    traced("cDocument.CancelDrawing", [&] {
        mPendingTool = QStringLiteral("ID_Mouse");
        mDrawingPending = false;
        if (AddFlow) {
            AddFlow->setMousePointer(0);
            AddFlow->setCanEdit(true);
        }
        if (oNotifier) oNotifier->RaiseChangeStatusTool(QStringLiteral("ID_Mouse"), true);
    });
}
