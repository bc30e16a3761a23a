// Random roads of a user on the real window, each from a seed: drawing every kind of entity,
// linking (a refined activity at either end too), moving, deleting by every road with any answer
// to each question, the clipboard, undo and redo, going into subnets and back, the net tools on
// any net, Edit Text, the documentation panel, Select All. No step may raise an error box or log
// an error. After the road the Save tool saves a file that reopens with its borders whole (every
// link of a refined activity has its border entity, every border entity stands for such a link);
// after Undo all the way back the same holds.
//
// The suite runs a fixed set of roads. PROCYRA_ROADS runs others instead: a comma-separated list
// of seeds and seed ranges, each on the sample and on a new process, or on one of them when
// prefixed "sample:" or "new:" ("sample:1-1000,new:7"); PROCYRA_ROAD_STEPS gives the number of
// steps of each road, "n" or "min-max" (20-60 by default). A failure prints the road's seed,
// its steps as taken and the command that takes it again; PROCYRA_ROAD_TRACE=1 prints every
// road.

#include "DiagramRoad.h"

#include "docwindow/frmDocument.h"
#include "editors/attributes/frmEditText.h"
#include "panels/frmDocumentation.h"
#include "platform/controls/RichTextBox.h"

#include <QRegularExpression>

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

namespace {

struct Road {
    bool sample = true;  // on the sample, or on a new process drawn from nothing
    unsigned seed = 0;
    int minSteps = 20, maxSteps = 60;

    std::string document() const { return sample ? "sample" : "new"; }
};

// The suite's roads. The sample's subnet and border entities make its roads the ones that meet
// the border-entity question, deletions inside a subnet and the net tools on the root net; a
// new process spends its first steps drawing.
const char* const SuiteRoads = "sample:1-60,new:1-40";

std::pair<int, int> stepsGiven() {
    const char* given = std::getenv("PROCYRA_ROAD_STEPS");
    const QStringList bounds = QString::fromLatin1(given ? given : "").split(u'-', Qt::SkipEmptyParts);
    if (bounds.isEmpty()) return {20, 60};
    const int first = std::max(1, bounds.first().toInt());
    return {first, std::max(first, bounds.last().toInt())};
}

// The roads PROCYRA_ROADS names, or the suite's.
std::vector<Road> roads() {
    const char* given = std::getenv("PROCYRA_ROADS");
    const auto [minSteps, maxSteps] = stepsGiven();
    std::vector<Road> out;
    for (QString part : QString::fromLatin1(given && *given ? given : SuiteRoads).split(u',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        QList<bool> documents{true, false};
        if (part.startsWith(QLatin1String("sample:"))) documents = {true};
        if (part.startsWith(QLatin1String("new:"))) documents = {false};
        part = part.section(u':', -1);
        const QStringList range = part.split(u'-', Qt::SkipEmptyParts);
        if (range.isEmpty()) continue;
        const unsigned first = range.first().toUInt(), last = std::max(first, range.last().toUInt());
        for (bool sample : documents)
            for (unsigned seed = first; seed <= last; ++seed)
                if (std::none_of(out.begin(), out.end(),
                                 [&](const Road& r) { return r.sample == sample && r.seed == seed; }))
                    out.push_back({sample, seed, minSteps, maxSteps});
    }
    return out;
}

void PrintTo(const Road& road, std::ostream* out) { *out << road.document() << ':' << road.seed; }

std::string roadName(const ::testing::TestParamInfo<Road>& info) {
    return info.param.document() + "_" + std::to_string(info.param.seed);
}

QString firstLine(const QString& text) { return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0); }

// The tree's own calls fail on a null node; a file may lack what these look for.
XmlNode sub(const XmlNode& node, const char* name) { return node.isNull() ? XmlNode() : node.child(name); }
QList<XmlNode> subs(const XmlNode& node, const char* name) {
    return node.isNull() ? QList<XmlNode>() : node.children(name);
}
XmlNode find(const XmlNode& node, const QString& xpath) {
    return node.isNull() ? XmlNode() : node.selectSingleNode(xpath);
}
QString idOf(const XmlNode& element, const char* child) {
    const XmlNode value = sub(element, child);
    return value.isNull() ? QString() : value.text().trimmed();
}
QList<XmlNode> entitiesOf(const XmlNode& net) { return subs(sub(net, "Entities"), "Entity"); }

// Where the file breaks its borders: a link into or out of a refined activity without its border
// entity in the subnet, a border entity that stands for no such link of its parent net, border
// entities in a net that no refined activity refines. Read from the saved XML alone.
QStringList brokenBorders(const XmlDocument& file) {
    QStringList broken;
    const XmlNode nets = find(file.documentElement(), QStringLiteral("DovediREVaraz/Nets"));
    QMap<QString, XmlNode> byId;
    for (const XmlNode& net : subs(nets, "Net")) byId.insert(idOf(net, "NetId"), net);
    // The borders of a net, as "Type:EntityParentId".
    const auto borders = [&](const QString& netId) {
        QStringList found;
        for (const XmlNode& e : entitiesOf(byId.value(netId))) {
            const QString type = idOf(e, "Type");
            if (type == NetFormat::InputEntity || type == NetFormat::OutputEntity)
                found << type + u':' + idOf(e, "EntityParentId");
        }
        return found;
    };
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        // What the links of the net ask of its subnets, as "subnet|Type:EntityParentId".
        QHash<QString, XmlNode> entities;
        for (const XmlNode& e : entitiesOf(*it)) entities.insert(idOf(e, "EntityId"), e);
        QStringList wanted, subnets;
        for (const XmlNode& e : entitiesOf(*it)) {
            if (idOf(e, "Type") == NetFormat::RefinedActivity) subnets << idOf(e, "SubNetId");
            for (const XmlNode& l : subs(sub(e, "OutLinks"), "Link")) {
                const XmlNode dst = entities.value(idOf(l, "EntityDstId"));
                if (idOf(e, "Type") == NetFormat::RefinedActivity)
                    wanted << idOf(e, "SubNetId") + u'|' + NetFormat::OutputEntity + u':' + idOf(l, "EntityDstId");
                if (!dst.isNull() && idOf(dst, "Type") == NetFormat::RefinedActivity)
                    wanted << idOf(dst, "SubNetId") + u'|' + NetFormat::InputEntity + u':' + idOf(e, "EntityId");
            }
        }
        for (const QString& w : std::as_const(wanted)) {
            const QString subnet = w.section(u'|', 0, 0);
            if (byId.contains(subnet) && !borders(subnet).contains(w.section(u'|', 1)))
                broken << QStringLiteral("the net %1 has no border entity %2 for a link of the net %3")
                              .arg(subnet, w.section(u'|', 1), it.key());
        }
        // Each border entity of a subnet stands for a link of the parent net, not only for an
        // entity that is still there.
        for (const QString& subnet : std::as_const(subnets))
            for (const QString& b : borders(subnet))
                if (!wanted.contains(subnet + u'|' + b))
                    broken << QStringLiteral("the border entity %1 of the net %2 stands for no link of the net %3")
                                  .arg(b, subnet, it.key());
    }
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        bool refined = false;
        for (const XmlNode& e : entitiesOf(byId.value(idOf(*it, "NetParentId"))))
            refined |= idOf(e, "Type") == NetFormat::RefinedActivity && idOf(e, "SubNetId") == it.key();
        if (!refined && !borders(it.key()).isEmpty())
            broken << QStringLiteral("the net %1 has border entities and no refined activity opens it").arg(it.key());
    }
    return broken;
}

}  // namespace

class RandomRoadRun : public DiagramRoadTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        DiagramRoadTest::SetUp();
        // The questions get random answers while the road runs, and agreement while the road's
        // end is checked; an error box is noted as the failure it is.
        driver->unqueuedMessage = [this](const MessageRequest& request) {
            MsgResult answer = MsgResult::Ok;
            switch (request.buttons) {
            case MsgButtons::Ok:
                if (request.icon == MsgIcon::Critical)
                    errorBoxes_ << QString(request.text).replace(u'\r', QStringLiteral("\n    "));
                break;
            case MsgButtons::OkCancel:
                answer = agree_ || random_() % 2 ? MsgResult::Ok : MsgResult::Cancel;
                break;
            case MsgButtons::YesNo:
                answer = agree_ || random_() % 2 ? MsgResult::Yes : MsgResult::No;
                break;
            case MsgButtons::YesNoCancel: {
                const MsgResult three[] = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
                answer = agree_ ? MsgResult::Yes : three[random_() % 3];
                break;
            }
            }
            const char* names[] = {"Ok", "Cancel", "Yes", "No"};
            answers_ << (request.buttons == MsgButtons::Ok ? QStringLiteral("box \"%1\"").arg(firstLine(request.text))
                                                           : QLatin1String(names[int(answer)]));
            return answer;
        };
        driver->unqueuedSaveFile = [this](const FileDialogRequest&) {
            answers_ << QStringLiteral("saved as Road.qmf");
            savedPath_ = root.filePath(QStringLiteral("Road.qmf"));
            return savedPath_;
        };
        // Edit Text gets a new text, perhaps none, and OK or Cancel; another dialog is cancelled.
        driver->unqueuedModal = [this](QDialog& dialog) {
            auto* editor = dynamic_cast<frmEditText*>(&dialog);
            if (!editor) {
                answers_ << QStringLiteral("dialog %1 cancelled").arg(dialog.objectName());
                return;
            }
            const QString text = random_() % 4 ? someWords(1 + int(random_() % 3)) : QString();
            editor->txtText->selectAll();
            if (text.isEmpty())
                QTest::keyClick(editor->txtText, Qt::Key_Delete);
            else
                typeText(editor->txtText, text);
            const bool ok = random_() % 5 != 0;
            QTest::mouseClick(ok ? editor->cmdOk : editor->cmdCancel, Qt::LeftButton);
            answers_
                << QStringLiteral("text \"%1\" %2").arg(text, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        };
    }

    // ---- what is on the diagram

    // The nodes and links in the order of their keys: an undo may draw them again in another
    // order, and a road must pick the same ones each time it is taken.
    QList<DiagramNode*> nodesWhere(const std::function<bool(const DiagramNode*)>& pick) const {
        QList<DiagramNode*> out;
        for (DiagramNode* n : diagram().Nodes())
            if (n->Tag() != NetFormat::TitleEntity && !n->Hidden() && (!pick || pick(n))) out << n;
        std::sort(out.begin(), out.end(),
                  [](const DiagramNode* a, const DiagramNode* b) { return a->Key() < b->Key(); });
        return out;
    }
    QList<DiagramLink*> links() const {
        QList<DiagramLink*> out = diagram().allLinks();
        const auto order = [](const DiagramLink* l) { return std::tuple(l->Org()->Key(), l->Dst()->Key(), l->Key()); };
        std::sort(out.begin(), out.end(),
                  [&order](const DiagramLink* a, const DiagramLink* b) { return order(a) < order(b); });
        return out;
    }
    template <class T>
    T* anyOf(const QList<T*>& list) {
        return list.isEmpty() ? nullptr : list[qsizetype(random_() % quint32(list.size()))];
    }
    DiagramNode* anyNode() { return anyOf(nodesWhere({})); }
    DiagramNode* anyTagged(const QString& tag) {
        return anyOf(nodesWhere([&tag](const DiagramNode* n) { return n->Tag() == tag; }));
    }
    static bool isBorder(const DiagramNode* n) {
        return n->Tag() == NetFormat::InputEntity || n->Tag() == NetFormat::OutputEntity;
    }
    static QString named(const DiagramNode* n) {
        QString text = n->Text().simplified();
        if (text.size() > 24) text = text.left(24) + QStringLiteral("...");
        return QStringLiteral("%1 %2 \"%3\"").arg(n->Key(), n->Tag(), text);
    }
    static QString named(const DiagramLink* l) {
        return QStringLiteral("link %1>%2").arg(l->Org()->Key(), l->Dst()->Key());
    }
    QString selection() const {
        QStringList out;
        for (DiagramNode* n : diagram().SelNodes()) out << n->Key() + u' ' + n->Tag();
        for (DiagramLink* l : diagram().SelLinks()) out << named(l);
        out.sort();
        return out.isEmpty() ? QStringLiteral("nothing") : out.join(QStringLiteral(", "));
    }
    // Keys for the text; a letter beyond ASCII comes as the key event of a keyboard that has it.
    static void typeText(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClicks(widget, QString(c));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }
    QString someWords(int count) {
        static const char* const words[] = {"order", "check", "paid", "Stock", "ship", "goods", "x", "ñandú", "Kunde"};
        QStringList out;
        for (int i = 0; i < count; ++i) out << QString::fromUtf8(words[random_() % std::size(words)]);
        return out.join(u' ');
    }

    // A free cell of the view, for a new node.
    std::optional<QPointF> freeCell() {
        for (int tries = 0; tries < 20; ++tries) {
            const QRectF cell(900 + double(random_() % 7) * 1800, 1500 + double(random_() % 6) * 1500, 1800, 1500);
            bool free = true;
            for (DiagramNode* n : diagram().Nodes())
                free = free && !n->Rect().intersects(cell.adjusted(-300, -300, 300, 300));
            if (free) return cell.center();
        }
        return std::nullopt;
    }

    // A viewport point on the link, or none when the middle of its ends is not on it.
    std::optional<QPoint> onLink(const DiagramLink* l) const {
        const QPoint p = (centre(l->Org()) + centre(l->Dst())) / 2;
        const DiagramControl& d = diagram();
        if (d.LinkAt(d.ScrollX() + p.x() * 1500.0 / d.XZoom(), d.ScrollY() + p.y() * 1500.0 / d.YZoom()) != l)
            return std::nullopt;
        if (d.NodeAt(d.ScrollX() + p.x() * 1500.0 / d.XZoom(), d.ScrollY() + p.y() * 1500.0 / d.YZoom())) return {};
        return p;
    }

    // ---- the user's hands

    // The focus back on the diagram, as the click into it that starts every diagram step gives.
    void backToDiagram() {
        QApplication::setActiveWindow(app().ofrmMain);
        if (!diagram().hasFocus()) diagram().setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void ctrlClickAt(const QPoint& p) {
        QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, p);
        QCoreApplication::processEvents();
    }
    // Selects at random: a node, two nodes, a link, or what is selected already; whether
    // anything is selected.
    bool select(QString& done) {
        const unsigned how = random_() % 10;
        if (how < 6 || how == 8) {
            DiagramNode* node = anyNode();
            if (!node) return false;
            clickAt(centre(node));
            if (how == 8)
                if (DiagramNode* other = anyNode(); other && other != node) ctrlClickAt(centre(other));
        } else if (how < 8) {
            DiagramLink* link = anyOf(links());
            const auto p = link ? onLink(link) : std::nullopt;
            if (!p) {
                done += QStringLiteral(" (no link to click)");
                return false;
            }
            clickAt(*p);
        }
        done += QStringLiteral(" of ") + selection();
        return diagram().SelNodes().Count() + diagram().SelLinks().Count() > 0;
    }
    // A point on the selection, for a right click: the current node, another selected node not
    // hidden under one unselected, or a selected link.
    std::optional<QPoint> onSelection() const {
        const DiagramControl& d = diagram();
        QList<DiagramNode*> nodes = d.SelNodes().toList();
        std::sort(nodes.begin(), nodes.end(),
                  [](const DiagramNode* a, const DiagramNode* b) { return a->Key() < b->Key(); });
        if (DiagramNode* current = d.SelectedNode()) nodes.prepend(current);
        for (DiagramNode* n : nodes) {
            const QPoint p = centre(n);
            if (d.SelNodes().toList().contains(
                    d.NodeAt(d.ScrollX() + p.x() * 1500.0 / d.XZoom(), d.ScrollY() + p.y() * 1500.0 / d.YZoom())))
                return p;
        }
        QList<DiagramLink*> selected = d.SelLinks().toList();
        if (DiagramLink* current = d.SelectedLink()) selected.prepend(current);
        for (DiagramLink* l : selected)
            if (const auto p = onLink(l)) return p;
        return std::nullopt;
    }

    // ---- the steps

    QString drawStep() {
        static const char* const kinds[] = {
            "ID_Activity",        "ID_State",      "ID_State",           "ID_RefinedActivity",
            "ID_RefinedActivity", "ID_Subprocess", "ID_InitialActivity", "ID_FinalActivity",
            "ID_ExternalProcess", "ID_Note",       "ID_FreeEntity",      "ID_OrganizationalFrame"};
        const char* kind = kinds[random_() % std::size(kinds)];
        const auto cell = freeCell();
        if (!cell) return QStringLiteral("no room to draw");
        const QStringList before = nodeKeys(diagram());
        click(QLatin1String(kind));
        clickAt(at(cell->x(), cell->y()));
        QString drawn;
        for (DiagramNode* n : diagram().Nodes())
            if (!before.contains(n->Key())) drawn = named(n);
        return QStringLiteral("draw %1 at %2,%3: %4")
            .arg(QLatin1String(kind))
            .arg(cell->x())
            .arg(cell->y())
            .arg(drawn.isEmpty() ? QStringLiteral("nothing") : drawn);
    }

    QString linkStep() {
        const auto linkable = [](const DiagramNode* n) {
            return n->Tag() != NetFormat::Note && n->Tag() != NetFormat::FreeEntity &&
                   n->Tag() != NetFormat::OrganizationalFrame;
        };
        DiagramNode* from = anyOf(nodesWhere(linkable));
        DiagramNode* to = anyOf(nodesWhere(linkable));
        // A refined activity at one end or the other, one time in three.
        if (DiagramNode* refined = anyTagged(NetFormat::RefinedActivity); refined && random_() % 3 == 0)
            (random_() % 2 ? from : to) = refined;
        if (!from || !to || from == to) return QStringLiteral("nothing to link");
        const QString done = QStringLiteral("link %1 to %2").arg(named(from), named(to));
        drag(rim(from), centre(to));
        return done;
    }

    QString moveStep() {
        DiagramNode* node = anyNode();
        if (!node) return QStringLiteral("nothing to move");
        const QPoint by(int(random_() % 90) - 45, int(random_() % 70) - 35);
        const QString done = QStringLiteral("drag %1 by %2,%3").arg(named(node)).arg(by.x()).arg(by.y());
        drag(centre(node), centre(node) + by);
        return done;
    }

    QString deleteStep() {
        static const char* const ways[] = {"Delete key", "Delete tool", "context menu's Delete", "Cut"};
        const unsigned way = random_() % 4;
        QString done = QLatin1String(ways[way]);
        if (!select(done)) return done + QStringLiteral(": nothing selected");
        switch (way) {
        case 0:
            key(Qt::Key_Delete);
            break;
        case 1:
            click(QStringLiteral("ID_Delete"));
            break;
        case 2:
            if (const auto where = onSelection(); !where || !fromContextMenu(*where, "ID_Delete"))
                done += QStringLiteral(" (no Delete in the menu)");
            break;
        default:
            if (random_() % 2)
                control(Qt::Key_X);
            else
                click(QStringLiteral("ID_Cut"));
        }
        return done;
    }

    QString clipboardStep() {
        switch (random_() % 3) {
        case 0: {
            QString done = QStringLiteral("copy");
            if (!select(done)) return done;
            if (random_() % 2)
                control(Qt::Key_C);
            else
                click(QStringLiteral("ID_Copy"));
            return done;
        }
        case 1:
            if (random_() % 2)
                control(Qt::Key_V);
            else
                click(QStringLiteral("ID_Paste"));
            return QStringLiteral("paste");
        default: {
            QString done = QStringLiteral("duplicate");
            if (select(done)) click(QStringLiteral("ID_Duplicate"));
            return done;
        }
        }
    }

    QString historyStep(bool back) {
        const QString id = back ? QStringLiteral("ID_Undo") : QStringLiteral("ID_Redo");
        QString done = back ? QStringLiteral("undo") : QStringLiteral("redo");
        for (int n = int(random_() % 3); n >= 0 && tool(id).enabled(); --n) {
            if (random_() % 2)
                control(back ? Qt::Key_Z : Qt::Key_Y);
            else
                click(id);
            done += u'+';
        }
        return done;
    }

    QString netStep() {
        switch (random_() % 4) {
        case 0:
        case 1: {
            DiagramNode* refined = anyTagged(NetFormat::RefinedActivity);
            if (!refined) return QStringLiteral("no subnet to enter");
            const QString done = QStringLiteral("double-click ") + named(refined);
            doubleClick(refined);
            return done;
        }
        case 2: {
            DiagramNode* border = anyOf(nodesWhere(isBorder));
            if (!border) return QStringLiteral("no border entity to go out by");
            const QString done = QStringLiteral("double-click ") + named(border);
            doubleClick(border);
            return done;
        }
        default: {
            // The net tools, on whatever net is shown: a tool that is off does nothing.
            const QString id = random_() % 2 ? QStringLiteral("ID_ParentNet") : QStringLiteral("ID_RootNet");
            const QString done = id + QStringLiteral(" tool on the net %1 (%2)")
                                          .arg(doc().CurrentNetId())
                                          .arg(tool(id).enabled() ? QStringLiteral("on") : QStringLiteral("off"));
            click(id);
            return done;
        }
        }
    }

    QString editTextStep() {
        DiagramNode* node = anyNode();
        if (!node) return QStringLiteral("nothing to edit");
        const QString done = QStringLiteral("Edit Text of ") + named(node);
        clickAt(centre(node));
        if (!fromContextMenu(centre(node), "ID_ShapeEditText")) return done + QStringLiteral(" (not in the menu)");
        return done;
    }

    frmDocumentation* panel() const {
        DocumentView* v = DocumentView::of(doc());
        return v && v->Window() ? v->Window()->documentationPanel() : nullptr;
    }

    QString panelStep() {
        if (random_() % 4 == 0) {
            click(QStringLiteral("ID_DocumentationWindow"));
            return QStringLiteral("Documentation Window tool");
        }
        frmDocumentation* shown = panel();
        if (!shown || !shown->editor().isVisible()) return QStringLiteral("no panel to type in");
        platform::RichTextBox& editor = shown->editor();
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {},
                          editor.viewport()->rect().bottomRight() - QPoint(2, 2));
        QCoreApplication::processEvents();
        QTextCursor end = editor.textCursor();
        end.movePosition(QTextCursor::End);
        editor.setTextCursor(end);
        const QString words = u' ' + someWords(1 + int(random_() % 4));
        typeText(&editor, words);
        QCoreApplication::processEvents();
        return QStringLiteral("type \"%1\" into the panel on %2").arg(words, firstLine(shown->Caption()));
    }

    QString otherStep() {
        switch (random_() % 4) {
        case 3: {
            // The panel shows what was clicked.
            QString done = QStringLiteral("click");
            select(done);
            return done;
        }
        case 0:
            click(QStringLiteral("ID_SelectAll"));
            return QStringLiteral("Select All");
        case 1: {
            const auto cell = freeCell();
            if (!cell) return QStringLiteral("no empty place to click");
            clickAt(at(cell->x(), cell->y()));
            return QStringLiteral("click on the empty diagram");
        }
        default:
            return editTextStep();
        }
    }

    // One random step; what was done.
    QString randomStep() {
        const unsigned pick = random_() % 100;
        if (pick >= 92) return panelStep();
        // Every other step begins in the diagram, which takes the focus from the panel.
        backToDiagram();
        // A net of a few entities gets more of them first.
        if (nodesWhere({}).size() < 4 && pick % 2) return drawStep();
        if (pick < 10) return moveStep();
        if (pick < 25) return drawStep();
        if (pick < 39) return linkStep();
        if (pick < 55) return deleteStep();
        if (pick < 64) return clipboardStep();
        if (pick < 72) return historyStep(true);
        if (pick < 76) return historyStep(false);
        if (pick < 85) return netStep();
        return otherStep();
    }

    // ---- the road and its end

    // A failure with the road that led to it; false when there is one.
    bool wentWell(const std::string& when) {
        QStringList wrong;
        if (!errorBoxes_.isEmpty()) wrong << QStringLiteral("error box: ") + errorBoxes_.join(QStringLiteral("\n  "));
        // The log repeats what a box showed.
        if (const QStringList log = errorLog(); !log.isEmpty() && errorBoxes_.isEmpty())
            wrong << QStringLiteral("error log: ") + log.join(u'\n');
        if (wrong.isEmpty() && !HasFailure()) return true;
        ADD_FAILURE() << when << ":\n" << wrong.join(u'\n').toStdString() << '\n' << road();
        return false;
    }
    std::string road() const {
        const Road& r = GetParam();
        std::ostringstream out;
        out << "The road: " << r.document() << ", seed " << r.seed << ", " << steps_.size()
            << " steps. Again: PROCYRA_ROADS=" << r.document() << ':' << r.seed << " PROCYRA_ROAD_STEPS=" << r.minSteps
            << '-' << r.maxSteps << " build/tests/app/test_app_roads\n";
        for (qsizetype i = 0; i < steps_.size(); ++i) out << "  " << i + 1 << ". " << steps_[i].toStdString() << '\n';
        return out.str();
    }
    void take(const QString& step) {
        steps_ << QStringLiteral("net %1: ").arg(netShown_) + step +
                      (answers_.isEmpty() ? QString()
                                          : QStringLiteral(" [") + answers_.join(QStringLiteral(", ")) + u']');
        answers_.clear();
    }

    // The Save tool saves without an error box, and the file reopens with its borders whole.
    bool savesAndReopens(const std::string& when) {
        backToDiagram();
        netShown_ = doc().CurrentNetId();
        click(QStringLiteral("ID_Save"));
        take(QStringLiteral("Save tool"));
        if (!wentWell(when + ", the Save tool")) return false;
        if (doc().IsChanged()) {
            ADD_FAILURE() << when << ": the Save tool left the document changed\n" << road();
            return false;
        }
        cDocument reloaded;
        if (!reloaded.DocLoad(7, savedPath_, QString())) {
            ADD_FAILURE() << when << ": the saved file does not reopen\n" << road();
            return false;
        }
        if (!wentWell(when + ", reopening the file")) return false;
        XmlDocument file;
        if (!file.loadFile(savedPath_)) {
            ADD_FAILURE() << when << ": the saved file does not read\n" << road();
            return false;
        }
        if (const QStringList broken = brokenBorders(file); !broken.isEmpty()) {
            ADD_FAILURE() << when << ", the saved file: " << broken.join(QStringLiteral("; ")).toStdString() << '\n'
                          << road();
            return false;
        }
        return true;
    }

    void run() {
        const Road& r = GetParam();
        random_.seed(r.seed);
        if (r.sample) {
            startWithSample();
            savedPath_ = root.filePath(QStringLiteral("docs/Sample.qmf"));
        } else {
            newProcess();
        }
        if (!wentWell("opening the document")) return;
        const int count = r.minSteps + int(random_() % unsigned(r.maxSteps - r.minSteps + 1));
        for (int i = 0; i < count; ++i) {
            netShown_ = doc().CurrentNetId();
            take(randomStep());
            if (!wentWell("step " + std::to_string(i + 1))) return;
        }
        agree_ = true;
        if (!savesAndReopens("after the road")) return;
        netShown_ = doc().CurrentNetId();
        int undone = 0;
        for (; tool(QStringLiteral("ID_Undo")).enabled() && undone < 200; ++undone) {
            backToDiagram();
            click(QStringLiteral("ID_Undo"));
            if (!wentWell("undoing all, undo " + std::to_string(undone + 1))) return;
        }
        take(QStringLiteral("undo all the way back (%1)").arg(undone));
        if (savesAndReopens("after undo all the way back") && std::getenv("PROCYRA_ROAD_TRACE")) std::cout << road();
    }

    std::mt19937 random_;
    bool agree_ = false;      // questions are answered Yes, OK while the road's end is checked
    QStringList steps_;       // the steps taken, with the answers given
    QStringList answers_;     // the answers of the step under way
    QStringList errorBoxes_;  // error boxes shown
    QString savedPath_;       // where the Save tool writes
    qint32 netShown_ = 0;     // the net shown when the step began
};

TEST_P(RandomRoadRun, EveryStepGoesWithoutAnErrorAndTheSaveReopensWithItsBordersWhole) { run(); }

INSTANTIATE_TEST_SUITE_P(Roads, RandomRoadRun, ::testing::ValuesIn(roads()), roadName);
