#pragma once
// Shared fixture of the diagram tests: a shown control of known size and a recorder of its
// events with the control's state at each MouseUp.

#include "TestSupport.h"
#include "platform/diagram/DiagramControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

struct DiagramEvents {
    QStringList log;  // "down 1 0 1500 750", "up ...", "move ...", "key 46 0", "dblclick"
    // State of the control when MouseUp was raised.
    int upAction = -1;
    int upZone = -1;
    QString upNodeKey;
    DiagramLink* upLink = nullptr;
    int upSelNodes = -1;
    int upSelLinks = -1;
    QList<int> keys;
    int errors = 0;
    QString lastErrorSource;

    int count() const { return int(log.size()) + int(keys.size()) + errors; }

    void attach(DiagramControl& c) {
        QObject::connect(&c, &DiagramControl::MouseDown, &c, [this](int b, int s, double x, double y) {
            log << QStringLiteral("down %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(&c, &DiagramControl::MouseMove, &c, [this](int b, int s, double x, double y) {
            log << QStringLiteral("move %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(&c, &DiagramControl::MouseUp, &c, [this, &c](int b, int s, double x, double y) {
            log << QStringLiteral("up %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
            upAction = c.LastUserAction();
            upZone = c.HitZone();
            upNodeKey = c.SelectedNode() ? c.SelectedNode()->Key() : QString();
            upLink = c.SelectedLink();
            upSelNodes = c.SelNodes().Count();
            upSelLinks = c.SelLinks().Count();
        });
        QObject::connect(&c, &DiagramControl::KeyDown, &c, [this](DiagramKeyArgs* a) { keys << a->KeyCode; });
        QObject::connect(&c, &DiagramControl::DblClick, &c, [this] { log << QStringLiteral("dblclick"); });
        QObject::connect(&c, &DiagramControl::Error, &c, [this](DiagramErrorArgs* a) {
            ++errors;
            lastErrorSource = a->Source;
            a->CancelDisplay = true;
        });
    }
    QStringList kinds() const {
        QStringList k;
        for (const QString& e : log) k << e.section(QLatin1Char(' '), 0, 0);
        return k;
    }
};

class DiagramFixture : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        diagram = std::make_unique<DiagramControl>();
        diagram->setObjectName(QStringLiteral("AddFlow"));
        diagram->resize(800, 600);
        diagram->show();
        events.attach(*diagram);
    }
    void TearDown() override {
        diagram.reset();
        ProcyraTest::TearDown();
    }

    // A node with a key and a tag at a position in twips.
    DiagramNode* addNode(const QString& key, double left, double top, double width = 1200, double height = 600,
                         const QString& tag = QStringLiteral("Activity")) {
        DiagramNode* n = diagram->Nodes().Add(left, top, width, height);
        n->setKey(key);
        n->setTag(tag);
        return n;
    }
    // The viewport pixel of a diagram point in twips, by the control's coordinate rule.
    QPoint at(double x, double y) const {
        const double X = (x - diagram->ScrollX()) * diagram->XZoom() / 100.0;
        const double Y = (y - diagram->ScrollY()) * diagram->YZoom() / 100.0;
        return QPoint(int(std::lround(X / 15.0)), int(std::lround(Y / 15.0)));
    }
    QWidget* viewport() const { return diagram->viewport(); }
    void press(const QPoint& p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(viewport(), b, mods, p);
    }
    void release(const QPoint& p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(viewport(), b, mods, p);
    }
    void click(const QPoint& p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        press(p, mods, b);
        release(p, mods, b);
    }
    // A drag with the left button held, through a few intermediate moves.
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = {}) {
        press(from, mods);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(viewport(), from + (to - from) * i / 4);
        release(to, mods);
    }
    // A move with no button held (QTest only moves the cursor then).
    void hover(const QPoint& p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(viewport()->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport(), &e);
    }

    std::unique_ptr<DiagramControl> diagram;
    DiagramEvents events;
};
