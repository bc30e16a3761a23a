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

// ---- the diagram's mouse events ------------------------------------------------------------
// The window's glue connects them (cDocumentWindow.cpp). Drawing with the tools, linking and
// the selection reports come with their own work; until then a press, a move and a release
// change nothing in the document.

void cDocument::AddFlow_MouseDown(qint32, qint32, double, double) {}

void cDocument::Addflow_MouseMove(qint32, qint32, double, double) {}

void cDocument::AddFlow_MouseUp(qint32, qint32, double, double) {}

// ---- the diagram's keys and double-click ---------------------------------------------------
// Deleting, the keypad zoom and going into and out of subnets come with their own work; until
// then a key or a double-click changes nothing.

void cDocument::Addflow_KeyDown(qint16, qint16) {}

void cDocument::AddFlow_DblClick() {}
