// The look of the net on display: grid, colours and zoom of the diagram, and what the
// application is told about them. Each change marks the document changed.

#include "document/cDocument.h"

#include "document/DocumentSurface.h"
#include "platform/Notifier.h"

namespace {
// A setting of the net on display, shown at once on the diagram (none without a window).
void showLook(DocumentSurface* surface, const DocumentSurface::NetLook& look) {
    if (!surface) return;
    surface->applyLook(look);
    surface->refresh();
}
}  // namespace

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
        showLook(mSurface, {.backColor = color});
        MarkChanged();
    });
}

void cDocument::ChangeGridColor(qint32 color) {
    traced("cDocument.ChangeGridColor", [&] {
        showLook(mSurface, {.gridColor = color});
        MarkChanged();
    });
}

void cDocument::ChangeGridSize(qint32 size) {
    traced("cDocument.ChangeGridSize", [&] {
        showLook(mSurface, {.gridSize = double(size)});
        MarkChanged();
    });
}

void cDocument::ChangeGridStyle(qint32 style) {
    traced("cDocument.ChangeGridStyle", [&] {
        showLook(mSurface, {.gridStyle = style});
        MarkChanged();
    });
}

void cDocument::ChangeSnapToGrid(bool snap) {
    traced("cDocument.ChangeSnapToGrid", [&] {
        showLook(mSurface, {.snapToGrid = snap});
        MarkChanged();
    });
}

void cDocument::ShowGrid(bool status) {
    traced("cDocument.ShowGrid", [&] {
        showLook(mSurface, {.showGrid = status});
        MarkChanged();
    });
}

void cDocument::ChangeZoomLevel(qint32 zoom) {
    traced("cDocument.ChangeZoomLevel", [&] {
        if (mSurface) mSurface->applyLook({.zoom = zoom});
        if (oNotifier) oNotifier->RaiseZoomChange(zoom);
        MarkChanged();
    });
}
