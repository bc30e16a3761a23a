#pragma once
// The combo box of the dialogs: a drop-down list (choice only) or an editable combo, with
// item data and item pictures. Indexes are 0-based; -1 is "no entry".
//
// Events (the contract the forms rely on):
//   setListIndex(i) by code     -> change(), then click(); also when the index stays the same
//   setText(t) by code          -> change(), then click(), when the text or the index changes
//   the user picks an entry     -> change(), then click()
//   the user types (editable)   -> change() per edit
//   clear / addItem / removeItem / sorting -> nothing (removing the selected entry leaves
//                                  none selected)
//   keyPress(&code)             -> every typed character; a handler may replace or drop it

#include "platform/controls/EventGuard.h"

#include <QComboBox>

namespace platform {

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Style { DropDownList, Editable };

    explicit ComboBox(QWidget* parent = nullptr);

    Style style() const { return isEditable() ? Style::Editable : Style::DropDownList; }
    void setStyle(Style style);
    void setPictureLookup(PictureLookup lookup) { pictures_ = std::move(lookup); }

    void clear();
    int addItem(const QString& text, qint32 itemData = 0);  // returns newIndex()
    void removeItem(int index);
    int newIndex() const { return newIndex_; }
    int listCount() const { return count(); }
    QString list(int index) const;
    qint32 itemData(int index) const;
    void setItemData(int index, qint32 data);
    // Picture of an entry by image-list key; an empty key removes it.
    void setItemPicture(int index, const QString& key);
    QString itemPicture(int index) const;

    int listIndex() const { return currentIndex(); }
    void setListIndex(int index);
    QString text() const { return currentText(); }
    // Editable: the text itself, and the index of the entry that equals it (or -1).
    // Drop-down list: selects the first entry equal to the text, letter case ignored (or none).
    void setText(const QString& text);
    // The first entry equal to text (letter case ignored) from start on, or -1.
    int findEntry(const QString& text, int start = 0) const;

    bool sorted() const { return sorted_; }
    // Sorting on sorts the list at once and keeps later entries in order.
    void setSorted(bool sorted);

Q_SIGNALS:
    void change();
    void click();
    void keyPress(int* keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void raiseChangeAndClick();
    void requireIndex(int index, const char* what) const;

    PictureLookup pictures_;
    QLineEdit* watchedEdit_ = nullptr;
    int newIndex_ = -1;
    bool sorted_ = false;
    bool quiet_ = false;
};

}  // namespace platform
