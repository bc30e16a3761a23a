// The handlers of the notifier's events about the life of a document and the connection.
#include "app/cApplication.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "diagram/DocumentView.h"
#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/controls/DockHost.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramUnits.h"

#include <QScopeGuard>

#include <cmath>
#include <concepts>

#include "app/frmMain.h"

namespace {
const QString NavigatorKey = QStringLiteral("frmTemplatesNavigator");
}  // namespace

void cApplication::connectNotifier() {
    // One row per event: the handler's name (for the call trace) and its work. A handler's
    // failure goes back to the raise with that name appended (the notifier's contract).
    const auto on = [this](auto signal, const char* handler, auto work) {
        oNotifier->handle(signal, this, QStringLiteral("cApplication.oNotifier_") + QLatin1String(handler),
                          std::move(work));
    };
    // The handlers that set tool states hold lUpdatingTools while they do, so that the clicks
    // the toolbar reports for those changes are not taken for the user's.
    const auto bracketed = [this](auto work) {
        // Constrained, so that the connection can leave out the notifier's private tag.
        return [ this, work ]<class... A>
        requires std::invocable<const decltype(work)&, const A&...>(const A&... args) {
            ScopedFlag<bool> updating(lUpdatingTools, true);
            work(args...);
        };
    };
    const auto pressed = [this](const char* id) {
        return [this, id](bool state) { oToolMain->tool(QLatin1String(id)).setState(state ? 1 : 0); };
    };

    // ---- the life of a document and the connection
    on(&Notifier::DocActivate, "DocActivate", [this](const QString& DocKey) { oNotifier_DocActivate(DocKey); });
    on(&Notifier::DocChangeCaption, "DocChangeCaption",
       [this](const QString& oldCaption, const QString& newPath) { oNotifier_DocChangeCaption(oldCaption, newPath); });
    on(&Notifier::DocDestroy, "DocDestroy", [this](const QString& DocKey) { oNotifier_DocDestroy(DocKey); });
    on(&Notifier::DisconnectByError, "DisconnectByError", [this] { oNotifier_DisconnectByError(); });

    // ---- settings
    on(&Notifier::ChangeLanguage, "ChangeLanguage", [this](bool changed) { lLanguageChanged = changed; });
    on(&Notifier::ChangeSkin, "ChangeSkin", [this](bool changed) { lSkinChanged = changed; });
    on(&Notifier::ChangeLanguageNow, "ChangeLanguageNow", [this] { ChangeLanguage(); });
    on(&Notifier::ChangeSkinNow, "ChangeSkinNow", [this] { ChangeSettings(); });

    // ---- status bar, panels and single tools
    on(&Notifier::ChangeStatusBar, "ChangeStatusBar",
       [this](const QString& key, const QString& text) { oStatusBar->panel(key).setText(text + QLatin1Char(' ')); });
    on(&Notifier::ChangeStatusPanelDocumentation, "ChangeStatusPanelDocumentation",
       bracketed(pressed("ID_DocumentationWindow")));
    on(&Notifier::ChangeStatusPanelTasks, "ChangeStatusPanelTasks", bracketed(pressed("ID_TasksWindow")));
    on(&Notifier::ChangeStatusPanelTrees, "ChangeStatusPanelTrees", bracketed(pressed("ID_ProjectWindow")));
    on(&Notifier::ChangeStatusPanelTemplates, "ChangeStatusPanelTemplates", bracketed(pressed("ID_Templates")));
    // Not bracketed: a click that this change raises is acted on.
    on(&Notifier::ChangeStatusTool, "ChangeStatusTool",
       [this](const QString& id, bool state) { oToolMain->tool(id).setState(state ? 1 : 0); });
    // The tools follow the active document's net: a document drawing a net in a window that is
    // not the active one (or while it is not yet) says nothing of the net the user sees.
    on(&Notifier::ChangeStatusToolsNavigationNet, "ChangeStatusToolsNavigationNet",
       bracketed([this](bool) { netToolsFollowShownNet(); }));

    // ---- the grid of the net on show, the clicked entity's line and text
    on(&Notifier::DiagramGridSize, "DiagramGridSize",
       bracketed([this](const QString& size) { oToolMain->tool(QStringLiteral("ID_GridSize")).setText(size); }));
    on(&Notifier::DiagramGridStyle, "DiagramGridStyle", bracketed([this](qint32 style) {
        static const char* const pictures[] = {"ID_GridDots", "ID_GridLines", "ID_GridDotLines"};
        splitToolChoice(QStringLiteral("ID_GridStyle"),
                        style >= 0 && style <= 2 ? QLatin1String(pictures[style]) : QString(), style);
    }));
    on(&Notifier::DiagramShowGridStatus, "DiagramShowGridStatus", bracketed(pressed("ID_Grid")));
    on(&Notifier::DiagramSnapToGridStatus, "DiagramSnapToGridStatus", bracketed(pressed("ID_SnapToGrid")));
    on(&Notifier::DrawWidthStatus, "DrawWidthStatus", bracketed([this](qint32 width) {
        splitToolChoice(QStringLiteral("ID_DrawWidth"),
                        width >= 1 && width <= 5 ? QStringLiteral("ID_BorderW%1").arg(width) : QString(), width);
    }));
    on(&Notifier::EntityShapeShowText, "EntityShapeShowText", bracketed(pressed("ID_ShapeShowText")));

    // ---- the font of the entity or link clicked last
    const auto text = [this](const char* id) {
        return [this, id](const QString& value) { oToolMain->tool(QLatin1String(id)).setText(value); };
    };
    on(&Notifier::FontSelectedStatus, "FontSelectedStatus", bracketed(text("ID_Font")));
    on(&Notifier::FontSelectedStatusSize, "FontSelectedStatusSize", bracketed(text("ID_FontSize")));
    on(&Notifier::FontSelectedStatusBold, "FontSelectedStatusBold", bracketed(pressed("ID_Bold")));
    on(&Notifier::FontSelectedStatusItalic, "FontSelectedStatusItalic", bracketed(pressed("ID_Italic")));
    on(&Notifier::FontSelectedStatusUnderline, "FontSelectedStatusUnderline", bracketed(pressed("ID_Underline")));

    // ---- the diagram's context menus and the patterns navigator's insertion
    on(&Notifier::RightButtonInEntity, "RightButtonInEntity",
       [this](float x, float y, qint16 kind) { oNotifier_RightButtonInEntity(x, y, kind); });
    on(&Notifier::InsertFromThumbnail, "InsertFromThumbnail", [this] { oNotifier_InsertFromThumbnail(); });

    // ---- the zoom of the active document
    on(&Notifier::ZoomChange, "ZoomChange",
       [this](qint32 zoom) { oToolMain->tool(QStringLiteral("ID_ZoomLevel")).setText(QString::number(zoom)); });
}

void cApplication::splitToolChoice(const QString& splitId, const QString& choiceId, qint32 value) {
    platform::Tool& split = oToolMain->tool(splitId);
    // A value without a choice of its own keeps the picture; the tag takes it all the same.
    if (!choiceId.isEmpty()) split.setPicture(oToolMain->tool(choiceId).picture());
    split.setTag(QVariant::fromValue<qint32>(value));
}

// Each handler's failure reaches the raise with the handler's name appended (by the notifier).

void cApplication::oNotifier_DocActivate(const QString& DocKey) {
    ScopedFlag<bool> updating(lUpdatingTools, true);
    const DocumentCollection::Ptr document = Documents.item(DocKey);
    // Coming back to the window of the active document (after a dialog, or from another
    // program) is no new activation: its drawing tool and its undo history stay.
    const bool returning = document && document == mActiveDocument;
    // The document that was active so far drops its pending drawing tool.
    if (const auto previous = mActiveDocument; !returning && previous && !previous->Unloading)
        if (DocumentView* view = DocumentView::of(*previous)) view->CancelDrawing();

    setActiveDocument(document);
    CargarPerfilesComboMenu(document.get());

    // A window brought forward by Close All, Exit or the log-out to ask about its document is
    // no change of document by the user either.
    if (!returning && !mAskingEach) {
        SetToolbarRedraw(false);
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
    netToolsFollowShownNet();
    ChangeStatusConnectTool();
}

void cApplication::oNotifier_DisconnectByError() { Disconnect(); }

void cApplication::oNotifier_RightButtonInEntity(float x, float y, qint16 kind) {
    // The point is in twips of the diagram's parent: the menu pops at the pointer, for a link as
    // for a node; the menu itself moves only to fit the screen.
    QString menu;
    const QPointF at(x, y);
    switch (kind) {
    case 0:
        menu = QStringLiteral("ID_Diagram");
        break;
    case 1:
        menu = QStringLiteral("ID_Shapes");
        break;
    case 2:
        menu = QStringLiteral("ID_Lines");
        break;
    case 3:
        menu = QStringLiteral("ID_ShapesLinks");
        break;
    default:
        return;
    }
    const DocumentView* view = mActiveDocument ? DocumentView::of(*mActiveDocument) : nullptr;
    const DiagramControl* diagram = view ? view->Diagram() : nullptr;
    const QWidget* window = diagram ? diagram->parentWidget() : nullptr;
    const QPoint local(int(std::lround(DiagramUnits::toPixels(at.x()))),
                       int(std::lround(DiagramUnits::toPixels(at.y()))));
    oToolMain->popupMenu(menu, window ? window->mapToGlobal(local) : local);
}

void cApplication::oTabDockMain_FormHide(platform::DockedForm* form) {
    traced("cApplication.oTabDockMain_FormHide", [&] {
        if (form && form->key() == NavigatorKey) {
            lTemplatesVisible = false;
            oNotifier->RaiseChangeStatusPanelTemplates(false);
        }
    });
}

void cApplication::oTabDockMain_FormShow(platform::DockedForm* form) {
    traced("cApplication.oTabDockMain_FormShow", [&] {
        if (form && form->key() == NavigatorKey) {
            lTemplatesVisible = true;
            oNotifier->RaiseChangeStatusPanelTemplates(true);
        }
    });
}

void cApplication::oNotifier_InsertFromThumbnail() {
    if (Documents.isEmpty() || !mActiveDocument) return;
    // Written back as the Paste tool does, so that the insertion is one step of the history.
    if (DocumentView* view = DocumentView::of(*mActiveDocument)) view->Paste();
    mActiveDocument->SaveNet();
    ui().clearClipboard();
}
