/*
 * Docks forms along the four sides of a main window, each wrapped in a QDockWidget. Showing and
 * hiding, whether by code, the close button or the window's menu of panes, all go through
 * setShown, which keeps the shown flag, the dock's visibility and the show and hide signals in
 * step. Panels hold no list of docks: they work out their members from where Qt has each dock at
 * that moment, and keep a requested size in pixels until a shown dock can take it. Form entries
 * live on the heap, so references to them stay good as the list grows.
 */
#include "platform/controls/DockHost.h"

#include "platform/controls/ControlSupport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>

namespace platform {

namespace {
// The order matters beyond this switch: DockPanel::apply takes panels 3 and up as the side panels,
// whose width can be set.
Qt::DockWidgetArea areaOf(int panel) {
    switch (panel) {
    case 1:
        return Qt::TopDockWidgetArea;
    case 2:
        return Qt::BottomDockWidgetArea;
    case 3:
        return Qt::LeftDockWidgetArea;
    case 4:
        return Qt::RightDockWidgetArea;
    default:
        return Qt::NoDockWidgetArea;
    }
}
// The inverse of areaOf. 0 means no panel, so callers test for it before indexing panels_ with the
// number minus one.
int panelOf(Qt::DockWidgetArea area) {
    switch (area) {
    case Qt::TopDockWidgetArea:
        return 1;
    case Qt::BottomDockWidgetArea:
        return 2;
    case Qt::LeftDockWidgetArea:
        return 3;
    case Qt::RightDockWidgetArea:
        return 4;
    default:
        return 0;
    }
}
}  // namespace

// Asked of Qt on each call because the user can drag a dock elsewhere. A floating dock gives 0 and
// so counts towards no panel.
int DockedForm::panel() const {
    if (!dock_ || dock_->isFloating()) return 0;
    return panelOf(host_->window()->dockWidgetArea(dock_));
}

// ---------------------------------------------------------------------------------------------

QList<QDockWidget*> DockPanel::shownDocks() const {
    QList<QDockWidget*> out;
    for (DockedForm* f : host_->forms())
        if (f->shown() && f->dock() && f->panel() == index_) out.append(f->dock());
    return out;
}

// The first shown dock stands for the whole panel. A width still waiting to be applied wins over
// the dock's real one, so a caller reads back what it set; a negative stored width reads as 0.
int DockPanel::width() const {
    const QList<QDockWidget*> docks = shownDocks();
    if (!docks.isEmpty() && !pendingWidth_) return pxToTwips(docks.first()->width());
    return widthPx_ < 0 ? 0 : pxToTwips(widthPx_);
}

int DockPanel::height() const {
    const QList<QDockWidget*> docks = shownDocks();
    if (!docks.isEmpty() && !pendingHeight_) return pxToTwips(docks.first()->height());
    return heightPx_ < 0 ? 0 : pxToTwips(heightPx_);
}

void DockPanel::setWidth(int twips) {
    widthPx_ = qMax(0, twipsToPx(twips));
    pendingWidth_ = true;
    apply();
}

void DockPanel::setHeight(int twips) {
    heightPx_ = qMax(0, twipsToPx(twips));
    pendingHeight_ = true;
    apply();
}

// With no shown dock this returns before the flags are cleared, so the size waits for the next
// show or hostActivate. Otherwise both flags drop: a height set on panel 3 is discarded, and
// height() goes back to the dock's real one.
void DockPanel::apply() {
    const QList<QDockWidget*> docks = shownDocks();
    if (docks.isEmpty()) return;
    QMainWindow* w = host_->window();
    const bool sideways = index_ >= 3;
    // Only the size across the panel can be set; the other follows the window.
    if (sideways && pendingWidth_) w->resizeDocks(docks, QList<int>(docks.size(), widthPx_), Qt::Horizontal);
    if (!sideways && pendingHeight_) w->resizeDocks(docks, QList<int>(docks.size(), heightPx_), Qt::Vertical);
    pendingWidth_ = pendingHeight_ = false;
    // Lays the window out now instead of on a later event pass.
    if (w->layout()) w->layout()->activate();
}

bool DockPanel::contains(const DockedForm& form) const { return form.panel() == index_; }

// ---------------------------------------------------------------------------------------------

DockHost::DockHost(QMainWindow* window) : QObject(window), window_(window) {
    for (int i = 0; i < 4; ++i) {
        panels_[i] = std::make_unique<DockPanel>();
        panels_[i]->host_ = this;
        panels_[i]->index_ = i + 1;
    }
}

// The docks belong to the main window and can outlive this object.
DockHost::~DockHost() {
    for (auto& f : forms_)
        if (f->dock_) f->dock_->removeEventFilter(this);
}

// All checks run before the dock is created, so a refused call changes nothing. The signals are
// connected only after docking, which leaves the direct emits at the end to report the first
// placement: formDocked, then formShow.
DockedForm& DockHost::addForm(QWidget* form, int one, int panel, const QString& key, int style) {
    return traced("DockHost.addForm", [&]() -> DockedForm& {
        Q_UNUSED(one);
        if (!form) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No form to dock under '%1'").arg(key));
        if (panel < 1 || panel > 4) throw indexOutOfRange(QStringLiteral("the docking panels"), panel);
        if (key.isEmpty()) throw Failure(FailureNo::InvalidArgument, QStringLiteral("A docked form needs a key"));
        if (findForm(key)) throw keyNotUnique(QStringLiteral("the docked forms"), key);

        auto* dock = new QDockWidget(form->windowTitle(), window_);
        // QMainWindow tells docks apart by object name when it saves and restores its state, so
        // the name has to be unique, as the key is.
        dock->setObjectName(key);
        dock->setWidget(form);
        auto entry = std::make_unique<DockedForm>();
        entry->host_ = this;
        entry->key_ = key;
        entry->form_ = form;
        entry->dock_ = dock;
        forms_.push_back(std::move(entry));
        DockedForm& f = *forms_.back();

        const bool hidden = (style & StyleHidden) != 0;
        // Hidden before it is added, because docking into a visible window would otherwise show
        // it.
        if (hidden) dock->hide();
        window_->addDockWidget(areaOf(panel), dock);
        if (!hidden) {
            dock->show();
            f.shown_ = true;
        }
        dock->installEventFilter(this);
        connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) {
            DockedForm* df = formOfDock(dock);
            if (!df) return;
            // Only leaving the panel is reported here; docking again arrives through
            // dockLocationChanged.
            if (floating) deliverUserEvent("DockHost.FormUnDocked", [&] { Q_EMIT formUnDocked(df); });
        });
        // The docking area's own menu of panes shows a dock through its toggle, past showForm; its
        // hide comes as a close, like the close button's.
        connect(dock->toggleViewAction(), &QAction::triggered, this, [this, dock](bool checked) {
            if (DockedForm* df = formOfDock(dock); df && checked) setShown(*df, true, true);
        });
        connect(dock, &QDockWidget::dockLocationChanged, this, [this, dock](Qt::DockWidgetArea area) {
            DockedForm* df = formOfDock(dock);
            if (!df || area == Qt::NoDockWidgetArea || dock->isFloating()) return;
            deliverUserEvent("DockHost.FormDocked", [&] { Q_EMIT formDocked(df); });
        });
        Q_EMIT formDocked(&f);
        // Tests the flag, not the style, since a formDocked handler may have hidden the form
        // meanwhile.
        if (f.shown_) {
            panels_[panel - 1]->apply();
            Q_EMIT formShow(&f);
        }
        return f;
    });
}

void DockHost::showForm(const QString& key) {
    traced("DockHost.showForm", [&] { setShown(form(key), true, false); });
}

void DockHost::hideForm(const QString& key) {
    traced("DockHost.hideForm", [&] { setShown(form(key), false, false); });
}

// Asking for the state the form already has raises no signal. The flag changes before the dock
// does, so resize events caused by showing or hiding already see the new state.
void DockHost::setShown(DockedForm& f, bool shown, bool byUser) {
    if (f.shown_ == shown || !f.dock_) return;
    f.shown_ = shown;
    // Must come before hiding, while the focus is still inside the dock; otherwise Qt picks the
    // next focus widget itself.
    if (!shown) handFocusHome(*f.dock_);
    f.dock_->setVisible(shown);
    if (shown && f.panel() > 0) panels_[f.panel() - 1]->apply();
    if (byUser)
        deliverUserEvent(shown ? "DockHost.FormShow" : "DockHost.FormHide", [&] {
            if (shown)
                Q_EMIT formShow(&f);
            else
                Q_EMIT formHide(&f);
        });
    else if (shown)
        Q_EMIT formShow(&f);
    else
        Q_EMIT formHide(&f);
}

// Does nothing unless the focus lies within this dock. A home widget inside the same dock is
// refused, as it is about to disappear too.
void DockHost::handFocusHome(const QDockWidget& dock) const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !dock.isAncestorOf(focus) || !focusHome_) return;
    QWidget* home = focusHome_();
    if (!home || dock.isAncestorOf(home) || !home->isVisible() || !home->isEnabled()) return;
    home->setFocus(Qt::OtherFocusReason);
}

void DockHost::hostActivate() {
    for (auto& p : panels_) p->apply();
}

// Keys match exactly, case included. A miss gives null here, while form() throws.
DockedForm* DockHost::findForm(const QString& key) const noexcept {
    for (const auto& f : forms_)
        if (f->key_ == key) return f.get();
    return nullptr;
}

DockedForm& DockHost::form(const QString& key) const {
    DockedForm* f = findForm(key);
    if (!f) throw elementNotFound(QStringLiteral("the docked forms"), key);
    return *f;
}

QList<DockedForm*> DockHost::forms() const {
    QList<DockedForm*> out;
    for (const auto& f : forms_) out.append(f.get());
    return out;
}

DockPanel& DockHost::panel(int index) const {
    if (index < 1 || index > 4) throw indexOutOfRange(QStringLiteral("the docking panels"), index);
    return *panels_[index - 1];
}

DockedForm* DockHost::formOfDock(const QObject* dock) const {
    for (const auto& f : forms_)
        if (f->dock_ == dock) return f.get();
    return nullptr;
}

// A negative stored colour means none was set, so the window's own is reported.
int DockHost::backColor() const { return backColor_ >= 0 ? backColor_ : backColorOf(window_); }

void DockHost::setBackColor(qint64 bgr) {
    if (!applyBackColor(window_, bgr)) return;
    backColor_ = int(bgr);
}

bool DockHost::eventFilter(QObject* watched, QEvent* event) {
    DockedForm* f = nullptr;
    if (event->type() == QEvent::Close || event->type() == QEvent::Resize) f = formOfDock(watched);
    if (!f) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close) {
        // The dock's own close button hides the form; it stays docked for the next show.
        event->ignore();
        // The event was ignored and is consumed here, so the hiding is done by setShown alone,
        // which also raises formHide.
        setShown(*f, false, true);
        return true;
    }
    // Raised per dock: two shown docks resized in one panel give two panelResize signals. Hidden
    // or floating forms give none.
    const int p = f->panel();
    if (f->shown_ && p > 0) {
        DockPanel* panel = panels_[p - 1].get();
        deliverUserEvent("DockHost.PanelResize", [&] { Q_EMIT panelResize(panel); });
    }
    return false;
}

}  // namespace platform
