#pragma once
// The list box: one column of texts, kept sorted (case-insensitive) when Sorted is on, one
// selected entry at a time, a 32-bit number per entry. Indexes count from 0; -1 is none.
//
// Events: click() whenever the selected entry changes to an entry, by the user or by code
// (setListIndex); clearing the list raises nothing. dblClick() on a user's double click.

#include <QListWidget>

namespace platform {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    bool Sorted() const { return sorted_; }
    void setSorted(bool sorted);
    // Adds an entry in its sorted place (or last) and returns its index, as newIndex() does.
    int addItem(const QString& text, qint32 itemData = 0);
    int newIndex() const { return newIndex_; }
    void removeItem(int index);
    void clear();
    int listCount() const { return count(); }
    QString list(int index) const;
    qint32 itemData(int index) const;
    void setItemData(int index, qint32 data);
    int listIndex() const { return currentRow(); }
    // Selects the entry (-1 selects none); selecting an entry raises click().
    void setListIndex(int index);

Q_SIGNALS:
    void click();
    void dblClick();

private:
    QListWidgetItem* entry(int index) const;

    bool sorted_ = true;
    bool clearing_ = false;
    int newIndex_ = -1;
};

}  // namespace platform
