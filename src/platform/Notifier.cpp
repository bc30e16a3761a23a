/*
 * Gives each event of the program a Raise method that emits the matching signal. Every Raise wraps
 * its emission in a lambda and hands it to raise(), which passes it to the EventRaiser that
 * handle() also uses; this is how a handler's failure finds its way back to the raiser. An
 * emission outside raise() would bypass that path. The methods keep no values and compare nothing:
 * repeating a call emits again, and a handler connected later does not learn what was raised
 * before.
 */
#include "platform/Notifier.h"

Notifier::Notifier(QObject* parent) : QObject(parent) {}

Notifier::~Notifier() = default;

// The lambda captures by reference, which holds only because the emission is over before raise()
// returns; a queued emission would read dead references.
void Notifier::RaiseDocActivate(const QString& DocKey) {
    raise([&] { Q_EMIT DocActivate(DocKey, QPrivateSignal()); });
}

// Both arguments are strings, so swapping them would still compile: the old caption goes first,
// the new path second.
void Notifier::RaiseDocChangeCaption(const QString& oldCaption, const QString& newPath) {
    raise([&] { Q_EMIT DocChangeCaption(oldCaption, newPath, QPrivateSignal()); });
}

// The key is passed on without a copy, so the caller's string must outlive the handlers, even when
// one of them tears down the object that owns it.
void Notifier::RaiseDocDestroy(const QString& DocKey) {
    raise([&] { Q_EMIT DocDestroy(DocKey, QPrivateSignal()); });
}

void Notifier::RaiseDisconnectByError() {
    raise([&] { Q_EMIT DisconnectByError(QPrivateSignal()); });
}

// The event goes out for false as well, so handlers have to test the flag.
void Notifier::RaiseChangeLanguage(bool changed) {
    raise([&] { Q_EMIT ChangeLanguage(changed, QPrivateSignal()); });
}

void Notifier::RaiseChangeSkin(bool changed) {
    raise([&] { Q_EMIT ChangeSkin(changed, QPrivateSignal()); });
}

// A signal of its own without a flag: handlers of ChangeLanguage do not hear it.
void Notifier::RaiseChangeLanguageNow() {
    raise([&] { Q_EMIT ChangeLanguageNow(QPrivateSignal()); });
}

void Notifier::RaiseChangeSkinNow() {
    raise([&] { Q_EMIT ChangeSkinNow(QPrivateSignal()); });
}

void Notifier::RaiseChangeStatusBar(const QString& panelKey, const QString& text) {
    raise([&] { Q_EMIT ChangeStatusBar(panelKey, text, QPrivateSignal()); });
}

// Each panel has its own signal, so another panel needs a new signal and Raise pair; single tools
// share one signal and are told apart by toolId.
void Notifier::RaiseChangeStatusPanelDocumentation(bool visible) {
    raise([&] { Q_EMIT ChangeStatusPanelDocumentation(visible, QPrivateSignal()); });
}

void Notifier::RaiseChangeStatusPanelTasks(bool visible) {
    raise([&] { Q_EMIT ChangeStatusPanelTasks(visible, QPrivateSignal()); });
}

void Notifier::RaiseChangeStatusPanelTrees(bool visible) {
    raise([&] { Q_EMIT ChangeStatusPanelTrees(visible, QPrivateSignal()); });
}

void Notifier::RaiseChangeStatusPanelTemplates(bool visible) {
    raise([&] { Q_EMIT ChangeStatusPanelTemplates(visible, QPrivateSignal()); });
}

void Notifier::RaiseChangeStatusTool(const QString& toolId, bool state) {
    raise([&] { Q_EMIT ChangeStatusTool(toolId, state, QPrivateSignal()); });
}

void Notifier::RaiseChangeStatusToolsNavigationNet(bool enabled) {
    raise([&] { Q_EMIT ChangeStatusToolsNavigationNet(enabled, QPrivateSignal()); });
}

void Notifier::RaiseDiagramShowGridStatus(bool shown) {
    raise([&] { Q_EMIT DiagramShowGridStatus(shown, QPrivateSignal()); });
}

void Notifier::RaiseDiagramSnapToGridStatus(bool snap) {
    raise([&] { Q_EMIT DiagramSnapToGridStatus(snap, QPrivateSignal()); });
}

// The size travels as text, unlike the numeric style below, so reading it as a number is left to
// the handler.
void Notifier::RaiseDiagramGridSize(const QString& size) {
    raise([&] { Q_EMIT DiagramGridSize(size, QPrivateSignal()); });
}

void Notifier::RaiseDiagramGridStyle(qint32 style) {
    raise([&] { Q_EMIT DiagramGridStyle(style, QPrivateSignal()); });
}

void Notifier::RaiseDrawWidthStatus(qint32 width) {
    raise([&] { Q_EMIT DrawWidthStatus(width, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeShowText(bool shown) {
    raise([&] { Q_EMIT EntityShapeShowText(shown, QPrivateSignal()); });
}

// The font properties are raised one by one. A failure thrown by one call keeps a caller from
// reaching the next ones unless it catches it.
void Notifier::RaiseFontSelectedStatus(const QString& name) {
    raise([&] { Q_EMIT FontSelectedStatus(name, QPrivateSignal()); });
}

void Notifier::RaiseFontSelectedStatusBold(bool bold) {
    raise([&] { Q_EMIT FontSelectedStatusBold(bold, QPrivateSignal()); });
}

void Notifier::RaiseFontSelectedStatusItalic(bool italic) {
    raise([&] { Q_EMIT FontSelectedStatusItalic(italic, QPrivateSignal()); });
}

void Notifier::RaiseFontSelectedStatusUnderline(bool underline) {
    raise([&] { Q_EMIT FontSelectedStatusUnderline(underline, QPrivateSignal()); });
}

void Notifier::RaiseFontSelectedStatusSize(const QString& size) {
    raise([&] { Q_EMIT FontSelectedStatusSize(size, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeStatus(qint32 shape) {
    raise([&] { Q_EMIT EntityShapeStatus(shape, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeStatusAligment(qint32 alignment) {
    raise([&] { Q_EMIT EntityShapeStatusAligment(alignment, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeStatusAutoSize(qint32 mode) {
    raise([&] { Q_EMIT EntityShapeStatusAutoSize(mode, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeStatusBorderStyle(qint32 style) {
    raise([&] { Q_EMIT EntityShapeStatusBorderStyle(style, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeStatusPicturePosition(qint32 position) {
    raise([&] { Q_EMIT EntityShapeStatusPicturePosition(position, QPrivateSignal()); });
}

// The parameter is 16 bits wide where its neighbours take 32: a caller's 70000 would arrive as
// 4464.
void Notifier::RaiseEntityShapeStatusRotate(qint16 orientation) {
    raise([&] { Q_EMIT EntityShapeStatusRotate(orientation, QPrivateSignal()); });
}

void Notifier::RaiseEntityShapeStatusSizeable(bool sizeable) {
    raise([&] { Q_EMIT EntityShapeStatusSizeable(sizeable, QPrivateSignal()); });
}

void Notifier::RaiseZoomChange(qint32 zoom) {
    raise([&] { Q_EMIT ZoomChange(zoom, QPrivateSignal()); });
}

// The coordinates go out unconverted, so raiser and handler must agree on their origin and unit.
void Notifier::RaiseRightButtonInEntity(float x, float y, qint16 kind) {
    raise([&] { Q_EMIT RightButtonInEntity(x, y, kind, QPrivateSignal()); });
}

void Notifier::RaiseInsertFromThumbnail() {
    raise([&] { Q_EMIT InsertFromThumbnail(QPrivateSignal()); });
}
