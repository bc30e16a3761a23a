/*
 * Gives QComboBox one event contract for changes by code and by the user, while upkeep of the list
 * stays silent. Methods that alter the entries or the selection hold quiet_ while they work, and
 * the two that owe an event call raiseChangeAndClick after that block ends. User picks arrive
 * through activated and typing through the line edit's textEdited, both ignored while quiet_ is
 * set. The line edit is hooked up in setStyle, so an editable box must be switched on there and
 * not through setEditable.
 */
#include "platform/controls/ComboBox.h"

#include "platform/controls/DropDownPlacement.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// Keeps the picture's key beside the icon, since an icon cannot be turned back into its key.
// Qt::UserRole itself holds the item data.
constexpr int PictureKeyRole = Qt::UserRole + 1;
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // Without this, pressing Enter in an editable box would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    placeListUnderBox(*this);
    // activated comes from the user's picks only (mouse or keyboard), never from code.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (!quiet_) ctl::guardEvent("ComboBox.Click", [this] { raiseChangeAndClick(); });
    });
}

void ComboBox::setStyle(Style style) {
    ScopedFlag<bool> q(quiet_, true);
    setEditable(style == Style::Editable);
    QLineEdit* edit = lineEdit();
    // Asking for Editable twice keeps the same line edit; a second connection to it would raise
    // change twice per edit.
    if (edit && edit != watchedEdit_) {
        watchedEdit_ = edit;
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (!quiet_) ctl::guardEvent("ComboBox.Change", [this] { Q_EMIT change(); });
        });
    }
}

void ComboBox::requireIndex(int index, const char* what) const {
    if (index < 0 || index >= count())
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid list index %1").arg(index),
                      QStringLiteral(" ComboBox.%1 ").arg(QLatin1String(what)));
}

void ComboBox::clear() {
    ScopedFlag<bool> q(quiet_, true);
    QComboBox::clear();
    if (isEditable()) setEditText(QString());
    newIndex_ = -1;
}

int ComboBox::addItem(const QString& text, qint32 itemData) {
    ScopedFlag<bool> q(quiet_, true);
    int at = count();
    // Passing over equal texts puts a new entry after them: "b" added to a, B, c skips a and B and
    // lands at 2.
    if (sorted_) {
        at = 0;
        while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
    }
    // Both are read before the insertion, because a selection made by Qt overwrites text typed
    // into an editable box.
    const int current = currentIndex();
    const QString shown = currentText();
    insertItem(at, text, QVariant(itemData));
    // Qt selects the first entry of an empty list; the list keeps "no entry" instead.
    if (current == -1 && currentIndex() != -1) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(shown);
    }
    newIndex_ = at;
    return at;
}

void ComboBox::removeItem(int index) {
    requireIndex(index, "RemoveItem");
    ScopedFlag<bool> q(quiet_, true);
    // Must be read before the removal, after which Qt may already have moved the selection to a
    // neighbour.
    const bool wasSelected = index == currentIndex();
    QComboBox::removeItem(index);
    if (wasSelected) setCurrentIndex(-1);  // removing the selected entry leaves none selected
}

QString ComboBox::list(int index) const {
    requireIndex(index, "List");
    return itemText(index);
}

qint32 ComboBox::itemData(int index) const {
    requireIndex(index, "ItemData");
    return QComboBox::itemData(index).toInt();
}

void ComboBox::setItemData(int index, qint32 data) {
    requireIndex(index, "ItemData");
    QComboBox::setItemData(index, QVariant(data));
}

void ComboBox::setItemPicture(int index, const QString& key) {
    requireIndex(index, "ItemPicture");
    ScopedFlag<bool> q(quiet_, true);
    if (key.isEmpty()) {
        setItemIcon(index, QIcon());
        QComboBox::setItemData(index, QVariant(), PictureKeyRole);
        return;
    }
    // The lookup comes before either store, so if it throws, the entry keeps its old picture and
    // key.
    setItemIcon(index, ctl::requirePicture(pictures_, key));
    QComboBox::setItemData(index, key, PictureKeyRole);
}

QString ComboBox::itemPicture(int index) const {
    requireIndex(index, "ItemPicture");
    return QComboBox::itemData(index, PictureKeyRole).toString();
}

void ComboBox::setListIndex(int index) {
    if (index != -1) requireIndex(index, "ListIndex");
    {
        ScopedFlag<bool> q(quiet_, true);
        setCurrentIndex(index);
        if (index == -1 && isEditable()) setEditText(QString());
    }
    // The old index is not compared, so a change or click handler that always calls setListIndex
    // on this box would recurse without end.
    raiseChangeAndClick();
}

int ComboBox::findEntry(const QString& text, int start) const {
    // A negative start counts as 0, and one past the end finds nothing.
    for (int i = std::max(start, 0); i < count(); ++i)
        if (QString::compare(itemText(i), text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ComboBox::setText(const QString& text) {
    const QString oldText = currentText();
    const int oldIndex = currentIndex();
    {
        ScopedFlag<bool> q(quiet_, true);
        if (isEditable()) {
            // With an entry "Red", setText("red") on an editable box matches nothing and gives
            // index -1 with the text "red"; a drop-down list selects "Red". The text is set after
            // the index because setCurrentIndex rewrites the line edit.
            int exact = -1;
            for (int i = 0; i < count() && exact < 0; ++i)
                if (itemText(i) == text) exact = i;
            setCurrentIndex(exact);
            setEditText(text);
        } else {
            setCurrentIndex(findEntry(text));
        }
    }
    if (currentText() != oldText || currentIndex() != oldIndex) raiseChangeAndClick();
}

void ComboBox::setSorted(bool sorted) {
    sorted_ = sorted;
    if (!sorted) return;
    ScopedFlag<bool> q(quiet_, true);
    const QString current = currentText();
    const int currentWas = currentIndex();
    struct Entry {
        QString text;
        QVariant data;
        QIcon icon;
        QVariant pictureKey;
        // Marks the selected entry itself, since its text may occur more than once. Sorting b, A,
        // a with b selected gives A, a, b and a new index of 2.
        bool current;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < count(); ++i)
        entries.push_back({itemText(i), QComboBox::itemData(i), QComboBox::itemIcon(i),
                           QComboBox::itemData(i, PictureKeyRole), i == currentWas});
    // A stable sort keeps texts that differ only in case in their former order, which agrees with
    // where addItem places them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    QComboBox::clear();
    int newCurrent = -1;
    for (const Entry& e : entries) {
        QComboBox::addItem(e.icon, e.text, e.data);
        QComboBox::setItemData(count() - 1, e.pictureKey, PictureKeyRole);
        if (e.current) newCurrent = count() - 1;
    }
    // When nothing was selected, -1 undoes Qt's selection of the first entry added; typed text is
    // then put back.
    setCurrentIndex(newCurrent);
    if (isEditable()) setEditText(current);
}

void ComboBox::raiseChangeAndClick() {
    Q_EMIT change();
    Q_EMIT click();
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        // Returning true keeps the key from the line edit, so this stays false unless the relay
        // reports the key as consumed.
        bool consumed = false;
        ctl::guardEvent("ComboBox.KeyPress", [&] {
            consumed = ctl::relayKeyPress(watched, static_cast<QKeyEvent*>(event),
                                          [this](int* code) { Q_EMIT keyPress(code); });
        });
        return consumed;
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
    ctl::guardEvent("ComboBox.KeyPress", [&] {
        // Editable boxes are left to eventFilter, so that one key is not reported twice. A key the
        // relay does not consume goes on to Qt's own handling.
        if (!isEditable() && ctl::relayKeyPress(this, event, [this](int* code) { Q_EMIT keyPress(code); })) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    });
}

}  // namespace platform
