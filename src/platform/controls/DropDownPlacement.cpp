/*
 * Each combo box gets a helper object that filters events of its list's popup window and moves
 * that window as it is about to show. The position is worked out anew at each Show from the box's
 * global rectangle and the available area of its screen. The helper is a child of the combo box,
 * which thus owns it.
 */
#include "platform/controls/DropDownPlacement.h"

#include "platform/controls/EventGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QScreen>

#include <algorithm>

namespace platform {

namespace {

class ListPlacer : public QObject {
public:
    explicit ListPlacer(QComboBox& combo) : QObject(&combo), combo_(combo) {
        combo.view()->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The list's holder is a window of its own; Show comes before the window system maps it.
        if (event->type() == QEvent::Show && combo_.view() && watched == combo_.view()->window() &&
            watched != combo_.window())
            ctl::guardEvent("ComboBox.DropDown", [&] { place(*static_cast<QWidget*>(watched)); });
        return QObject::eventFilter(watched, event);
    }

private:
    void place(QWidget& list) const {
        const QRect box(combo_.mapToGlobal(QPoint(0, 0)), combo_.size());
        QRect r(QPoint(box.left(), box.bottom() + 1), QSize(std::max(list.width(), box.width()), list.height()));
        if (const QScreen* s = combo_.screen()) {
            const QRect room = s->availableGeometry();
            // The list flips only if it fits above. With a screen of rows 0 to 999, a box at 900
            // of height 20 and a list of 200, the bottom would be 1119, so it moves to end at 899.
            if (r.bottom() > room.bottom() && box.top() - r.height() >= room.top()) r.moveBottom(box.top() - 1);
            if (r.right() > room.right()) r.moveRight(room.right());
            // The left edge is corrected last, so a list wider than the screen keeps its start
            // visible.
            if (r.left() < room.left()) r.moveLeft(room.left());
        }
        list.setGeometry(r);
    }

    QComboBox& combo_;
};

}  // namespace

void placeListUnderBox(QComboBox& combo) { new ListPlacer(combo); }

}  // namespace platform
