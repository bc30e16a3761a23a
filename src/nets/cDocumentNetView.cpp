// The look of the net on display: grid, colours and zoom of the diagram, and what the
// application is told about them. Each change marks the document changed.

#include "document/cDocument.h"

#include "platform/Notifier.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/NetManager.h"

cDocument::ActiveDocumentQuery& cDocument::activeDocumentQuery() {
    static ActiveDocumentQuery query;
    return query;
}

void cDocument::SetActiveDocumentQuery(ActiveDocumentQuery query) { activeDocumentQuery() = std::move(query); }

bool cDocument::IsActiveDocument() const {
    const ActiveDocumentQuery& query = activeDocumentQuery();
    return query && query(*this);
}

void cDocument::ChangeBackColor(qint32 color) {
    traced("cDocument.ChangeBackColor", [&] {
        if (AddFlow) {
            AddFlow->setBackColor(color);
            AddFlow->Refresh();
        }
        MarkChanged();
    });
}

void cDocument::ChangeGridColor(qint32 color) {
    traced("cDocument.ChangeGridColor", [&] {
        if (AddFlow) {
            AddFlow->setGridColor(color);
            AddFlow->Refresh();
        }
        MarkChanged();
    });
}

void cDocument::ChangeGridSize(qint32 size) {
    traced("cDocument.ChangeGridSize", [&] {
        if (AddFlow) {
            AddFlow->setXGrid(size);
            AddFlow->setYGrid(size);
            AddFlow->Refresh();
        }
        MarkChanged();
    });
}

void cDocument::ChangeGridStyle(qint32 style) {
    traced("cDocument.ChangeGridStyle", [&] {
        if (AddFlow) {
            AddFlow->setGridStyle(style);
            AddFlow->Refresh();
        }
        MarkChanged();
    });
}

void cDocument::ChangeSnapToGrid(bool snap) {
    traced("cDocument.ChangeSnapToGrid", [&] {
        if (AddFlow) {
            AddFlow->setSnapToGrid(snap);
            AddFlow->Refresh();
        }
        MarkChanged();
    });
}

void cDocument::ShowGrid(bool status) {
    traced("cDocument.ShowGrid", [&] {
        if (AddFlow) {
            AddFlow->setShowGrid(status);
            AddFlow->Refresh();
        }
        MarkChanged();
    });
}

void cDocument::ChangeZoomLevel(qint32 zoom) {
    traced("cDocument.ChangeZoomLevel", [&] {
        if (AddFlow) {
            AddFlow->setXZoom(zoom);
            AddFlow->setYZoom(zoom);
        }
        if (oNotifier) oNotifier->RaiseZoomChange(zoom);
        MarkChanged();
    });
}

