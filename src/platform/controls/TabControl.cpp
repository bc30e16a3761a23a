/*
 * Keeps three lists in the same order: the tab objects, the headers of the strip and the pages of
 * the stack. The strip holds the selection, and syncPage copies it to the stack. A click arrives
 * through the strip's currentChanged signal; code that moves the selection blocks that signal and
 * calls syncPage itself, and select alone raises tabClick for it. Callers count tabs from 1, strip
 * and stack from 0, so positions are shifted by one on the way.
 */
#include "platform/controls/TabControl.h"

#include "platform/SkinColors.h"
#include "platform/controls/ControlSupport.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace platform {

// The position is searched on each call, not stored, because removing a tab shifts those behind
// it. 0 stands for a tab that is not in the list.
int Tab::index() const {
    const auto& tabs = control_->tabs_;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].get() == this) return int(i) + 1;
    return 0;
}

QString Tab::caption() const { return control_->bar_->tabText(index() - 1); }

void Tab::setCaption(const QString& caption) { control_->bar_->setTabText(index() - 1, caption); }

bool Tab::visible() const { return control_->bar_->isTabVisible(index() - 1); }

void Tab::setVisible(bool visible) {
    {
        // Hiding the current tab makes the strip choose another. The block keeps that from raising
        // tabClick, so syncPage must be called afterwards to bring the page along.
        const QSignalBlocker block(control_->bar_);
        control_->bar_->setTabVisible(index() - 1, visible);
    }
    control_->syncPage();
}

bool Tab::enabled() const { return control_->bar_->isTabEnabled(index() - 1); }

void Tab::setEnabled(bool enabled) {
    const QSignalBlocker block(control_->bar_);
    control_->bar_->setTabEnabled(index() - 1, enabled);
}

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)), stack_(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(stack_, 1);
    bar_->setDrawBase(true);
    bar_->setExpanding(false);
    stack_->installEventFilter(this);
    connect(bar_, &QTabBar::currentChanged, this, [this](int i) {
        // Only the user reaches here: every change made by code blocks the strip's signals.
        syncPage();
        if (i < 0 || i >= count()) return;
        Tab* t = tabs_[size_t(i)].get();
        deliverUserEvent("TabControl.TabClick", [&] { Q_EMIT tabClick(t); });
    });
}

TabControl::~TabControl() = default;

Tab& TabControl::tab(int index) const {
    if (index < 1 || index > count()) throw indexOutOfRange(QStringLiteral("the tabs of ") + objectName(), index);
    return *tabs_[size_t(index - 1)];
}

Tab* TabControl::findTab(const QString& key) const noexcept {
    // Tabs without a key cannot be found by key, which also lets add accept several of them.
    if (key.isEmpty()) return nullptr;
    for (const auto& t : tabs_)
        if (t->key_.compare(key, Qt::CaseInsensitive) == 0) return t.get();
    return nullptr;
}

Tab& TabControl::tab(const QString& key) const {
    Tab* t = findTab(key);
    if (!t) throw elementNotFound(QStringLiteral("the tabs of ") + objectName(), key);
    return *t;
}

Tab& TabControl::add(const QString& key, const QString& caption) {
    if (findTab(key)) throw keyNotUnique(QStringLiteral("the tabs of ") + objectName(), key);
    auto* page = new QWidget;
    page->setObjectName(key);
    // The vector holds pointers, so references to tabs stay valid while it grows.
    tabs_.push_back(std::unique_ptr<Tab>(new Tab(*this, key, page)));
    {
        const QSignalBlocker block(bar_);
        stack_->addWidget(page);
        bar_->addTab(caption);
    }
    syncPage();
    return *tabs_.back();
}

void TabControl::remove(int index) {
    traced("TabControl.remove", [&] {
        Tab& t = tab(index);
        // Read before the erase below destroys t. Removing tab 2 of 3 drops strip position 1 and
        // list entry 1; removeWidget does not delete the page, hence the explicit delete.
        QWidget* page = t.page_;
        {
            const QSignalBlocker block(bar_);
            bar_->removeTab(index - 1);
        }
        tabs_.erase(tabs_.begin() + (index - 1));
        stack_->removeWidget(page);
        delete page;
        syncPage();
    });
}

void TabControl::remove(const QString& key) {
    traced("TabControl.remove", [&] { remove(tab(key).index()); });
}

Tab* TabControl::selectedTab() const {
    const int i = bar_->currentIndex();
    return i >= 0 && i < count() ? tabs_[size_t(i)].get() : nullptr;
}

int TabControl::activeTab() const { return bar_->currentIndex() + 1; }

void TabControl::setSelectedTab(int index) {
    traced("TabControl.setSelectedTab", [&] {
        // Called for its range check: a bad index throws before the selection is touched.
        tab(index);
        select(index - 1, true);
    });
}

void TabControl::setSelectedTab(const QString& key) {
    traced("TabControl.setSelectedTab", [&] { select(tab(key).index() - 1, true); });
}

void TabControl::select(int position0, bool raise) {
    if (bar_->currentIndex() == position0) return;
    {
        const QSignalBlocker block(bar_);
        bar_->setCurrentIndex(position0);
    }
    // The page is switched before tabClick, so handlers already see the new one.
    syncPage();
    if (raise) Q_EMIT tabClick(tabs_[size_t(position0)].get());
}

void TabControl::syncPage() {
    const int i = bar_->currentIndex();
    // With no tab left the strip reports -1 and the stack is left alone.
    if (i >= 0 && i < stack_->count()) stack_->setCurrentIndex(i);
}

void TabControl::setHeadersVisible(bool visible) { bar_->setVisible(visible); }

// isHidden asks for the strip's own flag, so the answer holds even while the whole control is not
// on screen.
bool TabControl::headersVisible() const { return !bar_->isHidden(); }

QRect TabControl::clientRect() const { return stack_->geometry(); }

int TabControl::backColor() const { return backColorOf(this); }

void TabControl::setBackColor(qint64 bgr) {
    if (!applyBackColor(this, bgr)) return;
    for (const auto& t : tabs_) t->page_->setAutoFillBackground(true);
}

int TabControl::foreColor() const { return foreColorOf(this); }

void TabControl::setForeColor(qint64 bgr) {
    // Converted first: a value that gives no colour leaves both the control and the tab texts
    // unchanged.
    const std::optional<QColor> c = BgrToQColor(bgr);
    if (!c) return;
    applyForeColor(this, bgr);
    for (int i = 0; i < bar_->count(); ++i) bar_->setTabTextColor(i, *c);
}

bool TabControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stack_ && event->type() == QEvent::Resize)
        deliverUserEvent("TabControl.Resize", [&] { Q_EMIT clientResized(); });
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
