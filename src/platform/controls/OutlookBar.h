#pragma once
// The outlook bar: groups of items with pictures, one group shown at a time. Item pictures
// are taken from an image list by 0-based position; a position without a picture shows none.
//
// Events: itemClick(item) when the user clicks an item; nothing when code changes the bar.
// Look-up by key ignores letter case; a missing key is a Failure.

#include "base/Failure.h"
#include "platform/controls/ImageList.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QToolBox;

namespace platform {

class OutlookBar;
class OutlookGroup;

class OutlookItem {
public:
    QString key() const { return key_; }
    QString caption() const;
    void setCaption(const QString& caption);
    int picture() const { return picture_; }
    void setPicture(int index);
    OutlookGroup& group() const { return *group_; }

private:
    friend class OutlookGroup;
    friend class OutlookBar;
    OutlookGroup* group_ = nullptr;
    QString key_;
    int picture_ = -1;
    QListWidgetItem* item_ = nullptr;
};

class OutlookGroup {
public:
    QString key() const { return key_; }
    QString caption() const;
    void setCaption(const QString& caption);
    OutlookItem& addItem(const QString& key, const QString& caption, int picture = -1);
    int itemCount() const { return int(items_.size()); }
    OutlookItem& item(int index) const;  // 1-based
    OutlookItem& item(const QString& key) const;
    QListWidget* list() const { return list_; }

private:
    friend class OutlookBar;
    friend class OutlookItem;
    OutlookBar* bar_ = nullptr;
    QString key_;
    QListWidget* list_ = nullptr;
    std::vector<std::unique_ptr<OutlookItem>> items_;
};

class OutlookBar : public QWidget {
    Q_OBJECT
public:
    explicit OutlookBar(QWidget* parent = nullptr);
    ~OutlookBar() override;

    OutlookGroup& addGroup(const QString& key, const QString& caption);
    int groupCount() const { return int(groups_.size()); }
    OutlookGroup& group(const QString& key) const;
    OutlookItem& item(const QString& key) const;  // in any group
    OutlookItem* findItem(const QString& key) const noexcept;

    void setImageList(const ImageList& pictures);
    const ImageList& imageList() const { return pictures_; }

    void setTextColor(qint64 bgr);  // negative: unchanged
    void setBackColor(qint64 bgr);

Q_SIGNALS:
    void itemClick(platform::OutlookItem* item);

private:
    friend class OutlookGroup;
    friend class OutlookItem;
    void applyPicture(OutlookItem& item) const;

    QToolBox* box_;
    std::vector<std::unique_ptr<OutlookGroup>> groups_;
    ImageList pictures_;
};

}  // namespace platform
