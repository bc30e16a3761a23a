#pragma once
// The list view: report view with column headers (and tick boxes), or icon and list views,
// over one model. Item positions (16-bit: 1 to 32,767) and columns count from 1; sub-item i is the text of
// column i + 1. Keys are compared exactly; a missing key is a failure, so is a second item
// with an existing key; an item may have no key.
//
// Events: itemClick(item) when the user clicks an item; itemCheck(item) when the user ticks
// or unticks one; dblClick(); keyDown(&code, shift); keyPress(&code); gotFocus(). Code that
// adds, removes, selects or ticks items raises nothing.

#include "platform/controls/EventGuard.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QListView;
class QAbstractItemView;

namespace platform {

class ListView;

class ListItem {
public:
    ListItem() = default;
    bool isValid() const;

    int index() const;  // 1-based position
    QString key() const;
    QString text() const;
    void setText(const QString& text);
    QString subItem(int i) const;  // i from 1
    void setSubItem(int i, const QString& text);
    bool checked() const;
    void setChecked(bool checked);
    bool selected() const;
    void setSelected(bool selected);
    bool bold() const;
    void setBold(bool bold);
    QVariant tag() const;
    void setTag(const QVariant& tag);
    QString icon() const;
    void setIcon(const QString& key);
    QString smallIcon() const;
    void setSmallIcon(const QString& key);
    QString toolTipText() const;
    void setToolTipText(const QString& text);
    void ensureVisible();

    bool operator==(const ListItem& other) const { return list_ == other.list_ && index_ == other.index_; }

private:
    friend class ListView;
    QStandardItem* item(int column = 0) const;

    QPointer<ListView> list_;
    QPersistentModelIndex index_;
};

class ListView : public QWidget {
    Q_OBJECT
public:
    enum View { LargeIcons = 0, SmallIcons = 1, List = 2, Report = 3 };

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    void setIconLookup(PictureLookup lookup) { icons_ = std::move(lookup); }
    void setSmallIconLookup(PictureLookup lookup) { smallIcons_ = std::move(lookup); }

    int view() const { return view_; }
    void setView(int view);
    bool checkboxes() const { return checkboxes_; }
    void setCheckboxes(bool on);

    // Column headers, from 1.
    int columnCount() const;
    int addColumn(const QString& text, int widthPx = -1);
    void clearColumns();
    QString columnText(int column) const;
    void setColumnText(int column, const QString& text);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int widthPx);

    // Items, from 1, at most 32,767 of them (adding to a full list fails). index 0 (or
    // count + 1) appends.
    int count() const;
    ListItem add(int index, const QString& key, const QString& text, const QString& icon = {},
                 const QString& smallIcon = {});
    ListItem item(int index) const;
    ListItem item(const QString& key) const;
    ListItem findItem(const QString& key) const;  // invalid when missing
    void remove(int index);
    void clear();

    ListItem selectedItem() const;  // invalid when none
    void setSelectedItem(const ListItem& item);

    QAbstractItemView* currentView() const;

Q_SIGNALS:
    void itemClick(platform::ListItem item);
    void itemCheck(platform::ListItem item);
    void dblClick();
    void keyDown(int* keyCode, int shift);
    void keyPress(int* keyAscii);
    void gotFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListItem;
    ListItem itemAtRow(int row) const;
    QIcon iconFor(const PictureLookup& lookup, const QString& key) const;
    void refreshDecorations(int row);
    // Positions (from 1) to rows and columns of the model (from 0), and back; a position
    // outside 1..count is a failure.
    static int rowOf(int position, int count, const char* what);
    static int positionOf(int row);
    int rowOf(int index, const char* what) const;
    int columnOf(int column, const char* what) const;

    QStandardItemModel* model_;
    QStackedWidget* stack_;
    QTreeView* report_;
    QListView* icons_view_;
    PictureLookup icons_;
    PictureLookup smallIcons_;
    QHash<QString, QPersistentModelIndex> keys_;
    int columns_ = 0;
    int view_ = LargeIcons;
    bool checkboxes_ = false;
    bool quiet_ = false;
};

}  // namespace platform
