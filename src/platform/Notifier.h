#pragma once
// The run's change-notification hub. Documents, the options dialog, the patterns navigator and
// the application's docking handlers call the Raise operations; cApplication handles the events.
//
// Contract:
// - Synchronous: every connection is direct, so the handlers have run when a Raise returns.
//   Raises nest (a handler may raise another event).
// - The events are private signals: only the Raise operations emit them.
// - Connect handlers with handle(). A Failure that leaves a handler gets " <procedure>() "
//   appended, is kept in the slot of the raise in progress (one slot per nested raise) and
//   is thrown again by the Raise operation once the emission has returned. No exception
//   crosses a signal emission; the raiser applies its own policy to the failure.
// - After one handler of a raise failed, the later handlers of that raise are skipped, as
//   the failure already ends the raise.
// - The notifier shows and logs nothing.

#include "platform/EventRaiser.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <concepts>
#include <optional>
#include <utility>
#include <vector>

class Notifier : public QObject {
    Q_OBJECT

public:
    explicit Notifier(QObject* parent = nullptr);
    ~Notifier() override;

    // Document lifecycle and connection.
    void RaiseDocActivate(const QString& DocKey);
    void RaiseDocChangeCaption(const QString& oldCaption, const QString& newPath);
    void RaiseDocDestroy(const QString& DocKey);
    void RaiseDisconnectByError();

    // Options.
    void RaiseChangeLanguage(bool changed);
    void RaiseChangeSkin(bool changed);
    void RaiseChangeLanguageNow();
    void RaiseChangeSkinNow();

    // Status bar, panels and single tools.
    void RaiseChangeStatusBar(const QString& panelKey, const QString& text);
    void RaiseChangeStatusPanelDocumentation(bool visible);
    void RaiseChangeStatusPanelTasks(bool visible);
    void RaiseChangeStatusPanelTrees(bool visible);
    void RaiseChangeStatusPanelTemplates(bool visible);
    void RaiseChangeStatusTool(const QString& toolId, bool state);
    void RaiseChangeStatusToolsNavigationNet(bool enabled);

    // Grid of the net on show.
    void RaiseDiagramShowGridStatus(bool shown);
    void RaiseDiagramSnapToGridStatus(bool snap);
    void RaiseDiagramGridSize(const QString& size);
    void RaiseDiagramGridStyle(qint32 style);

    // Format of the entity or link clicked.
    void RaiseDrawWidthStatus(qint32 width);
    void RaiseEntityShapeShowText(bool shown);
    void RaiseFontSelectedStatus(const QString& name);
    void RaiseFontSelectedStatusBold(bool bold);
    void RaiseFontSelectedStatusItalic(bool italic);
    void RaiseFontSelectedStatusUnderline(bool underline);
    void RaiseFontSelectedStatusSize(const QString& size);
    void RaiseEntityShapeStatus(qint32 shape);
    void RaiseEntityShapeStatusAligment(qint32 alignment);
    void RaiseEntityShapeStatusAutoSize(qint32 mode);
    void RaiseEntityShapeStatusBorderStyle(qint32 style);
    void RaiseEntityShapeStatusPicturePosition(qint32 position);
    void RaiseEntityShapeStatusRotate(qint16 orientation);
    void RaiseEntityShapeStatusSizeable(bool sizeable);

    // Zoom, context menu, pattern insertion.
    void RaiseZoomChange(qint32 zoom);
    void RaiseRightButtonInEntity(float x, float y, qint16 kind);
    void RaiseInsertFromThumbnail();

    // Connects handler to one event, directly, for as long as receiver lives. procedure names
    // the handler in the call trace, e.g. "cApplication.oNotifier_DocActivate". The handler
    // takes the event's arguments (or a leading part of them, as with any Qt connection).
    template <class Signal, class Handler>
    QMetaObject::Connection handle(Signal signal, const QObject* receiver, QString procedure, Handler handler);

Q_SIGNALS:
    void DocActivate(const QString& DocKey, QPrivateSignal);
    void DocChangeCaption(const QString& oldCaption, const QString& newPath, QPrivateSignal);
    void DocDestroy(const QString& DocKey, QPrivateSignal);
    void DisconnectByError(QPrivateSignal);
    void ChangeLanguage(bool changed, QPrivateSignal);
    void ChangeSkin(bool changed, QPrivateSignal);
    void ChangeLanguageNow(QPrivateSignal);
    void ChangeSkinNow(QPrivateSignal);
    void ChangeStatusBar(const QString& panelKey, const QString& text, QPrivateSignal);
    void ChangeStatusPanelDocumentation(bool visible, QPrivateSignal);
    void ChangeStatusPanelTasks(bool visible, QPrivateSignal);
    void ChangeStatusPanelTrees(bool visible, QPrivateSignal);
    void ChangeStatusPanelTemplates(bool visible, QPrivateSignal);
    void ChangeStatusTool(const QString& toolId, bool state, QPrivateSignal);
    void ChangeStatusToolsNavigationNet(bool enabled, QPrivateSignal);
    void DiagramShowGridStatus(bool shown, QPrivateSignal);
    void DiagramSnapToGridStatus(bool snap, QPrivateSignal);
    void DiagramGridSize(const QString& size, QPrivateSignal);
    void DiagramGridStyle(qint32 style, QPrivateSignal);
    void DrawWidthStatus(qint32 width, QPrivateSignal);
    void EntityShapeShowText(bool shown, QPrivateSignal);
    void FontSelectedStatus(const QString& name, QPrivateSignal);
    void FontSelectedStatusBold(bool bold, QPrivateSignal);
    void FontSelectedStatusItalic(bool italic, QPrivateSignal);
    void FontSelectedStatusUnderline(bool underline, QPrivateSignal);
    void FontSelectedStatusSize(const QString& size, QPrivateSignal);
    void EntityShapeStatus(qint32 shape, QPrivateSignal);
    void EntityShapeStatusAligment(qint32 alignment, QPrivateSignal);
    void EntityShapeStatusAutoSize(qint32 mode, QPrivateSignal);
    void EntityShapeStatusBorderStyle(qint32 style, QPrivateSignal);
    void EntityShapeStatusPicturePosition(qint32 position, QPrivateSignal);
    void EntityShapeStatusRotate(qint16 orientation, QPrivateSignal);
    void EntityShapeStatusSizeable(bool sizeable, QPrivateSignal);
    void ZoomChange(qint32 zoom, QPrivateSignal);
    void RightButtonInEntity(float x, float y, qint16 kind, QPrivateSignal);
    void InsertFromThumbnail(QPrivateSignal);

private:
    Q_DISABLE_COPY_MOVE(Notifier)

    // Emits and throws what a handler left (EventRaiser).
    template <class Emit>
    void raise(Emit&& emitEvent) {
        events_.raise(std::forward<Emit>(emitEvent));
    }

    EventRaiser events_;
};

template <class Signal, class Handler>
QMetaObject::Connection Notifier::handle(Signal signal, const QObject* receiver, QString procedure, Handler handler) {
    return events_.handle(this, signal, receiver, std::move(procedure), std::move(handler));
}
