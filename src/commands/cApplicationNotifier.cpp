// The handlers of the notifier's events about the life of a document and the connection.
#include "app/cApplication.h"

#include "core/General.h"
#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/controls/ToolBarControl.h"

#include <QScopeGuard>

void cApplication::connectNotifier() {
    oNotifier->handle(&Notifier::DocActivate, this, QStringLiteral("cApplication.oNotifier_DocActivate"),
                      [this](const QString& DocKey) { oNotifier_DocActivate(DocKey); });
    oNotifier->handle(&Notifier::DocChangeCaption, this, QStringLiteral("cApplication.oNotifier_DocChangeCaption"),
                      [this](const QString& oldCaption, const QString& newPath) {
                          oNotifier_DocChangeCaption(oldCaption, newPath);
                      });
    oNotifier->handle(&Notifier::DocDestroy, this, QStringLiteral("cApplication.oNotifier_DocDestroy"),
                      [this](const QString& DocKey) { oNotifier_DocDestroy(DocKey); });
    oNotifier->handle(&Notifier::DisconnectByError, this, QStringLiteral("cApplication.oNotifier_DisconnectByError"),
                      [this] { oNotifier_DisconnectByError(); });
}

// Each handler's failure reaches the raise with the handler's name appended (by the notifier).

void cApplication::oNotifier_DocActivate(const QString& DocKey) {
    ScopedFlag<bool> updating(lUpdatingTools, true);
    // The document that was active so far drops its pending drawing tool.
    if (const auto previous = mActiveDocument; previous && !previous->Unloading) previous->CancelDrawing();

    const DocumentCollection::Ptr document = Documents.item(DocKey);
    setActiveDocument(document);
    CargarPerfilesComboMenu(document.get());

    SetToolbarRedraw(false);
    {
        const auto redrawOn = qScopeGuard([&] { SetToolbarRedraw(true); });
        // The activated document starts with nothing to undo or redo.
        document->InicializarVectorSinAgregar();
        document->EliminarArchivosTemporales();
        document->AddFileToDiskUndoRedo();
        oToolMain->tool(QStringLiteral("Id_Undo")).setEnabled(false);
    }
    if (platform::Tool* entry = windowListEntry(document->Caption())) entry->setState(1);
}

void cApplication::oNotifier_DocChangeCaption(const QString& oldCaption, const QString& newPath) {
    // A save under the path the document already had changes nothing.
    if (newPath == oldCaption) return;
    platform::Tool& menu = oToolMain->tool(QStringLiteral("ID_Window"));
    platform::Tool* entry = nullptr;
    for (int i = 1; i <= menu.itemCount() && !entry; ++i)
        if (menu.item(i).id() == oldCaption) entry = &menu.item(i);
    if (!entry)
        throw Failure(35601, QStringLiteral("Element not found: no entry of the window list is %1").arg(oldCaption));
    entry->setCaption(QString(ShortenMRUPath(newPath)).replace(u'&', QLatin1String("&&")));
    entry->setId(newPath);
    AddMRUItem(newPath);
    MakeMRU();
    SaveMRUFileList();
}

void cApplication::oNotifier_DocDestroy(const QString& DocKey) {
    const DocumentCollection::Ptr document = Documents.item(DocKey);
    // A document without an entry (its entry could not be made) still leaves.
    if (windowListEntry(document->Caption())) oToolMain->remove(document->Caption());
    Documents.Remove(DocKey);
    // Never left pointing at a closed document. Its last events (undo and redo off) still
    // arrive until its close returns.
    if (mActiveDocument == document) {
        mActiveDocument.reset();
        setActiveDocumentKey(QString());
    }
    if (Documents.isEmpty()) ToolbarChangeStatus(false);
    ChangeStatusConnectTool();
}

void cApplication::oNotifier_DisconnectByError() { Disconnect(); }
