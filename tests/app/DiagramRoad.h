#pragma once
// The user's road on the diagram: a new process made through the New tool, clicks, drags and
// keys on the real diagram widget, the undo shortcuts, and what the net holds afterwards.

#include "AppFixture.h"

#include "ConsistencyCheck.h"

#include "app/frmMain.h"
#include "app/frmNuevoProceso.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/ErrorLogger.h"
#include "platform/Xml.h"
#include "platform/cCustomize.h"
#include "platform/controls/ListView.h"
#include "platform/Notifier.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QTest>

#include <cmath>

namespace road {

inline QStringList errorLog() {
    QFile log(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QStringList nodeKeys(DiagramControl& diagram) {
    QStringList keys;
    for (DiagramNode* n : diagram.Nodes()) keys << n->Key();
    return keys;
}

// The number of model objects of the definition: activities, states, subprocesses.
struct ModelCounts {
    qsizetype activities = 0, states = 0, subprocesses = 0;
    bool operator==(const ModelCounts&) const = default;
};

}  // namespace road

using road::errorLog;
using road::ModelCounts;
using road::nodeKeys;

class DiagramRoadTest : public AppTest {
protected:
    // Starts the program and makes a new process through the New tool and its dialog.
    cDocument& newProcess() {
        start();
        app().ofrmMain->activateWindow();
        QApplication::setActiveWindow(app().ofrmMain);
        answerNewProcess();
        click(QStringLiteral("ID_New"));
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        return *app().ActiveDocument();
    }

    cDocument& doc() const { return *app().ActiveDocument(); }
    DocumentView& view() const { return DocumentView::required(doc()); }
    DiagramControl& diagram() const { return *view().Diagram(); }
    QWidget* surface() const { return diagram().viewport(); }

    // The viewport pixel of a diagram point in twips.
    QPoint at(double x, double y) const {
        const DiagramControl& d = diagram();
        return QPoint(int(std::lround((x - d.ScrollX()) * d.XZoom() / 100.0 / 15.0)),
                      int(std::lround((y - d.ScrollY()) * d.YZoom() / 100.0 / 15.0)));
    }
    QPoint centre(const DiagramNode* n) const { return at(n->Left() + n->Width() / 2, n->Top() + n->Height() / 2); }
    // A point on the rim of a node, from where links are drawn: on its left edge, a third
    // down (no sizing handle there, and no link of these tests ends there).
    QPoint rim(const DiagramNode* n) const { return at(n->Left() + 40, n->Top() + n->Height() / 3); }

    // The New tool's dialog, when it comes, takes the second kind of process with Enter.
    void answerNewProcess() {
        driver->answerModal([](QDialog& d) {
            auto& f = static_cast<frmNuevoProceso&>(d);
            f.lstViewTypeProcess->setSelectedItem(f.lstViewTypeProcess->item(1));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(&f, &enter);
        });
    }

    void clickAt(const QPoint& p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(surface(), button, {}, p);
        QCoreApplication::processEvents();
    }
    void drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(surface(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) * i / 4),
                             QPointF(surface()->mapToGlobal(from + (to - from) * i / 4)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(surface(), &move);
        }
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
    }
    // The two clicks of a double-click: the first selects the node.
    void doubleClick(const DiagramNode* n) {
        const QPoint p = centre(n);
        clickAt(p);
        QTest::mouseDClick(surface(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&diagram(), k, mods);
        QCoreApplication::processEvents();
    }
    void closeMenus() {
        for (QMenu* open = app().oToolMain->activePopup(); open; open = app().oToolMain->activePopup()) open->close();
        QCoreApplication::processEvents();
    }
    // A right click at the point, then the context menu's item of the tool; whether the item
    // was there to click.
    bool fromContextMenu(const QPoint& point, const char* toolId) {
        clickAt(point, Qt::RightButton);
        QMenu* menu = app().oToolMain->activePopup();
        bool clicked = false;
        if (menu) {
            QAction* action = tool(QLatin1String(toolId)).action();
            const QRect place = menu->actionGeometry(action);
            if (place.isValid() && action->isVisible() && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
                QCoreApplication::processEvents();
                clicked = true;
            }
        }
        closeMenus();
        return clicked;
    }
    void undo() { shortcut(Qt::Key_Z); }
    void redo() { shortcut(Qt::Key_Y); }
    void shortcut(Qt::Key k) {
        ASSERT_TRUE(tool(k == Qt::Key_Z ? QStringLiteral("ID_Undo") : QStringLiteral("ID_Redo")).enabled());
        control(k);
    }
    // Ctrl and a key in the main window, as the active window.
    void control(Qt::Key k) {
        QApplication::setActiveWindow(app().ofrmMain);
        QTest::keyClick(app().ofrmMain, k, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    // Picks the tool and clicks at the diagram point; the node drawn.
    DiagramNode* draw(const QString& toolId, double x, double y) {
        const QStringList before = nodeKeys(diagram());
        click(toolId);
        clickAt(at(x, y));
        for (DiagramNode* n : diagram().Nodes())
            if (!before.contains(n->Key())) return n;
        ADD_FAILURE() << "nothing was drawn with " << toolId.toStdString();
        return nullptr;
    }

    ModelCounts counts() const {
        BusinessProcess& p = doc().GetBusinessProcess();
        return {p.GetActivities().GetList().size(), p.GetStates().GetList().size(),
                p.GetSubprocesses().GetList().size()};
    }

    XmlNode entityOf(const DiagramNode* node) const {
        return NetManager().GetEntityNode(doc().CurrentNet(), NetFormat::keyId(node->Key()), node->Tag());
    }
    bool netHasEntity(qint32 id) const {
        for (const XmlNode& e : doc().CurrentNet().child(QStringLiteral("Entities")).children(QStringLiteral("Entity")))
            if (e.selectText(QStringLiteral("EntityId")) == QString::number(id)) return true;
        return false;
    }
    // Links of the net shown, as "origin>destination" entity ids.
    QStringList netLinks() const {
        QStringList links;
        for (const XmlNode& e : doc().CurrentNet().child(QStringLiteral("Entities")).children(QStringLiteral("Entity")))
            for (const XmlNode& l : e.child(QStringLiteral("OutLinks")).children(QStringLiteral("Link")))
                links << e.selectText(QStringLiteral("EntityId")) + u'>' + l.selectText(QStringLiteral("EntityDstId"));
        return links;
    }
    static QString link(const DiagramNode* a, const DiagramNode* b) {
        return QString::number(NetFormat::keyId(a->Key())) + u'>' + QString::number(NetFormat::keyId(b->Key()));
    }

    bool undoEnabled() const { return tool(QStringLiteral("ID_Undo")).enabled(); }

    // Ctrl+S under the name, and the file read back: its nets are those saved, consistent.
    void saveAndReload(const QString& name) {
        const QString path = root.filePath(name);
        driver->answerSaveFile(path);
        control(Qt::Key_S);
        ASSERT_FALSE(doc().IsChanged());
        const QString nets = netsXml(doc());
        cDocument reloaded;
        ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
        EXPECT_EQ(netsXml(reloaded), nets);
        EXPECT_TRUE(isConsistent(reloaded));
    }
    static QString netsXml(const cDocument& document) {
        return document.Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml();
    }
};
