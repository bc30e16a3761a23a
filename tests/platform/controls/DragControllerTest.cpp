#include "platform/controls/DataTable.h"
#include "platform/controls/DragController.h"

#include "EventLog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPixmap>
#include <QTest>
#include <QTextEdit>

using platform::DataTable;
using platform::DragController;

namespace {

QPixmap picture(Qt::GlobalColor color) {
    QPixmap p(16, 16);
    p.fill(color);
    return p;
}

// An attribute list dragged onto a description box, wired as the activity dialog does:
// the drag starts on a move with exactly the left button over a current row; the first
// drag-over turns the pointer to the drop picture.
struct Dialog {
    QWidget window;
    DataTable* list = new DataTable(&window);
    QTextEdit* box = new QTextEdit(&window);
    QWidget* elsewhere = new QWidget(&window);
    DragController drag;
    EventLog log;

    Dialog() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(box);
        layout->addWidget(elsewhere);
        list->setObjectName(QStringLiteral("dtAttributesInstances"));
        list->setColumnCount(2);
        for (int i = 0; i < 3; ++i) list->setValue(list->addRow(), 0, QStringLiteral("ATR%1").arg(i));
        window.resize(900, 300);
        window.show();
        drag.setDragIcon(list, picture(Qt::red));
        QObject::connect(list, &DataTable::mouseMove, [this](int button, int, int, int) {
            if (button == 1 && list->currentRow() >= 0 && !drag.dragging()) drag.beginDrag(list);
        });
        platform::DropTarget* target = drag.target(box);
        QObject::connect(target, &platform::DropTarget::dragOver, [this](QWidget* source, int, int, int state) {
            log.add(QStringLiteral("DragOver(%1,%2)").arg(source->objectName()).arg(state));
            drag.setCurrentIcon(picture(Qt::green));
        });
        QObject::connect(target, &platform::DropTarget::dragDrop, [this](QWidget* source, int, int) {
            log.add(QStringLiteral("DragDrop(%1)").arg(source->objectName()));
        });
    }

    QPoint inList() { return list->cellRect(1, 0).center(); }
    QPoint inBox() { return box->rect().center(); }
    QPoint inElsewhere() { return elsewhere->rect().center(); }
    // Presses on row 1 of the list and moves once: the form begins the drag.
    void startDrag() {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, inList());
        QTest::mouseMove(list->viewport(), inList() + QPoint(4, 0));
    }
};

}  // namespace

TEST(DragController, DragFromTheListDropsOnTheBoxWithTheSourceName) {
    Dialog d;
    d.startDrag();
    ASSERT_TRUE(d.drag.dragging());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseMove(d.box, d.inBox());
    QTest::mouseMove(d.box, d.inBox() + QPoint(3, 3));
    QTest::mouseRelease(d.box, Qt::LeftButton, {}, d.inBox());
    EXPECT_EQ(d.log.str(),
              "DragOver(dtAttributesInstances,0) DragOver(dtAttributesInstances,2) DragDrop(dtAttributesInstances)");
    EXPECT_FALSE(d.drag.dragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(d.list->currentRow(), 1);
}

TEST(DragController, EndsWithoutDropAwayFromATargetOnEscapeOrAfterLeaving) {
    {
        Dialog d;  // released over a control that takes no drops
        d.startDrag();
        QTest::mouseMove(d.elsewhere, d.inElsewhere());
        QTest::mouseRelease(d.elsewhere, Qt::LeftButton, {}, d.inElsewhere());
        EXPECT_EQ(d.log.str(), "");
        EXPECT_FALSE(d.drag.dragging());
    }
    {
        Dialog d;  // over the box, then out again
        d.startDrag();
        QTest::mouseMove(d.box, d.inBox());
        QTest::mouseMove(d.elsewhere, d.inElsewhere());
        QTest::mouseRelease(d.elsewhere, Qt::LeftButton, {}, d.inElsewhere());
        EXPECT_EQ(d.log.str(), "DragOver(dtAttributesInstances,0) DragOver(dtAttributesInstances,1)");
    }
    {
        Dialog d;  // Escape
        d.startDrag();
        QTest::mouseMove(d.box, d.inBox());
        QTest::keyClick(d.box, Qt::Key_Escape);
        EXPECT_FALSE(d.drag.dragging());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        QTest::mouseRelease(d.box, Qt::LeftButton, {}, d.inBox());
        EXPECT_FALSE(d.log.events.contains(QStringLiteral("DragDrop(dtAttributesInstances)")));
    }
}

// A double click begins a drag and calls the drop handler itself; the release that follows
// must not drop a second time.
TEST(DragController, ABegunDragThatNeverMovedEndsWithoutASecondDrop) {
    Dialog d;
    int drops = 0;
    QObject::connect(d.list, &DataTable::lfDblClick, [&](int, int row, int, int, int) {
        if (row < 0) return;
        d.drag.beginDrag(d.list);
        ++drops;  // the form's own call of its drop handler
    });
    QTest::mouseDClick(d.list->viewport(), Qt::LeftButton, {}, d.inList());
    QTest::mouseRelease(d.box, Qt::LeftButton, {}, d.inBox());
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(d.drag.dragging());
    EXPECT_EQ(d.log.str(), "");
}

TEST(DragController, ANewDragCancelsTheOldOneAndMovesWithoutButtonNeverStartOne) {
    Dialog d;
    QTest::mouseMove(d.list->viewport(), d.inList());  // no button: no drag
    EXPECT_FALSE(d.drag.dragging());
    d.drag.beginDrag(d.list);
    d.drag.beginDrag(d.box);
    EXPECT_EQ(d.drag.source(), d.box);
    d.drag.cancel();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DragController, ASourceThatGoesAwayMidDragEndsTheDrag) {
    Dialog d;
    auto* temporary = new QWidget(&d.window);
    d.drag.beginDrag(temporary);
    delete temporary;
    QTest::mouseMove(d.box, d.inBox());
    EXPECT_FALSE(d.drag.dragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(d.log.str(), "");
}
