/*
 * Builds a bar of item groups on a QToolBox, with one QListWidget page for each group. The bar
 * owns its groups and each group owns its items through unique_ptr, so the references handed out
 * stay valid while the vectors grow. Captions live in the Qt widgets, whereas keys and picture
 * positions live in the wrapper objects. Pictures come from the bar's image list through
 * applyPicture, whether an item or the whole list changes, and a click on a row is traced back to
 * its wrapper before itemClick is raised.
 */
#include "platform/controls/OutlookBar.h"

#include "platform/SkinColors.h"
#include "platform/controls/ControlSupport.h"

#include <QListWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace platform {

QString OutlookItem::caption() const { return item_->text(); }

void OutlookItem::setCaption(const QString& caption) { item_->setText(caption); }

void OutlookItem::setPicture(int index) {
    picture_ = index;
    group_->bar_->applyPicture(*this);
}

QString OutlookGroup::caption() const {
    const int i = bar_->box_->indexOf(list_);
    return i >= 0 ? bar_->box_->itemText(i) : QString();
}

void OutlookGroup::setCaption(const QString& caption) {
    const int i = bar_->box_->indexOf(list_);
    if (i >= 0) bar_->box_->setItemText(i, caption);
}

OutlookItem& OutlookGroup::addItem(const QString& key, const QString& caption, int picture) {
    // Keys must be unique across the whole bar, not just in this group, because OutlookBar::item
    // searches every group. Items with an empty key are exempt and may repeat.
    if (!key.isEmpty() && bar_->findItem(key)) throw keyNotUnique(QStringLiteral("the outlook items"), key);
    auto item = std::make_unique<OutlookItem>();
    item->group_ = this;
    item->key_ = key;
    item->item_ = new QListWidgetItem(caption, list_);
    item->item_->setTextAlignment(Qt::AlignHCenter);
    items_.push_back(std::move(item));
    OutlookItem& added = *items_.back();
    // Comes after group_ and item_ are set, since setPicture reaches the bar through the first and
    // sets the icon on the second.
    added.setPicture(picture);
    return added;
}

OutlookItem& OutlookGroup::item(int index) const {
    if (index < 1 || index > itemCount()) throw indexOutOfRange(QStringLiteral("the items of ") + key_, index);
    // Positions count from 1 for the caller and from 0 in the vector, so item(1) is items_[0]; 0
    // and itemCount() + 1 are refused above.
    return *items_[size_t(index - 1)];
}

OutlookItem& OutlookGroup::item(const QString& key) const {
    for (const auto& i : items_)
        if (i->key_.compare(key, Qt::CaseInsensitive) == 0) return *i;
    throw elementNotFound(QStringLiteral("the items of ") + key_, key);
}

OutlookBar::OutlookBar(QWidget* parent) : QWidget(parent), box_(new QToolBox(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
}

OutlookBar::~OutlookBar() = default;

OutlookGroup& OutlookBar::addGroup(const QString& key, const QString& caption) {
    for (const auto& g : groups_)
        if (!key.isEmpty() && g->key_.compare(key, Qt::CaseInsensitive) == 0)
            throw keyNotUnique(QStringLiteral("the outlook groups"), key);
    auto group = std::make_unique<OutlookGroup>();
    group->bar_ = this;
    group->key_ = key;
    group->list_ = new QListWidget;
    group->list_->setObjectName(key);
    group->list_->setViewMode(QListView::IconMode);
    group->list_->setFlow(QListView::TopToBottom);
    group->list_->setWrapping(false);
    group->list_->setMovement(QListView::Static);
    group->list_->setIconSize(QSize(32, 32));
    group->list_->setFrameShape(QFrame::NoFrame);
    OutlookGroup* g = group.get();
    connect(group->list_, &QListWidget::itemClicked, this, [this, g](QListWidgetItem* clicked) {
        for (const auto& i : g->items_)
            if (i->item_ == clicked) {
                // The plain pointer outlives a handler that adds items, where the loop's reference
                // into the vector could dangle. For the same reason the loop is left right after
                // the event.
                OutlookItem* item = i.get();
                deliverUserEvent("OutlookBar.ItemClick", [&] { Q_EMIT itemClick(item); });
                return;
            }
    });
    // The tool box takes over the list, which was created without a parent.
    box_->addItem(group->list_, caption);
    groups_.push_back(std::move(group));
    return *groups_.back();
}

OutlookGroup& OutlookBar::group(const QString& key) const {
    for (const auto& g : groups_)
        if (g->key_.compare(key, Qt::CaseInsensitive) == 0) return *g;
    throw elementNotFound(QStringLiteral("the outlook groups"), key);
}

OutlookItem* OutlookBar::findItem(const QString& key) const noexcept {
    for (const auto& g : groups_)
        for (const auto& i : g->items_)
            if (i->key_.compare(key, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

OutlookItem& OutlookBar::item(const QString& key) const {
    OutlookItem* i = findItem(key);
    if (!i) throw elementNotFound(QStringLiteral("the outlook items"), key);
    return *i;
}

void OutlookBar::setImageList(const ImageList& pictures) {
    pictures_ = pictures;
    for (const auto& g : groups_)
        for (const auto& i : g->items_) applyPicture(*i);
}

void OutlookBar::applyPicture(OutlookItem& item) const {
    // With three pictures, positions 0 to 2 give an icon; -1 or 3 clears it. The item keeps its
    // position either way, so a later image list may supply the picture.
    const bool has = item.picture_ >= 0 && item.picture_ < pictures_.count();
    item.item_->setIcon(has ? QIcon(pictures_.pictureAt(item.picture_)) : QIcon());
}

void OutlookBar::setTextColor(qint64 bgr) {
    const std::optional<QColor> c = BgrToQColor(bgr);
    // A value that gives no colour changes neither the items nor the bar.
    if (!c) return;
    for (const auto& g : groups_)
        for (const auto& i : g->items_) i->item_->setForeground(*c);
    applyForeColor(this, bgr);
}

void OutlookBar::setBackColor(qint64 bgr) { applyBackColor(this, bgr); }

}  // namespace platform
