#pragma once
// The fixture of the random roads (RandomRoadTest.cpp): the steps of a user on the real window,
// chosen from a seed; the wide roads' steps in the side panels, the dialogs, the files and a
// second document (WideRoadSteps.cpp); and what a road must leave behind (RoadChecks.cpp).

#include "DiagramRoad.h"

#include "docwindow/frmDocument.h"
#include "editors/attributes/frmEditText.h"
#include "panels/frmDocumentation.h"
#include "platform/controls/RichTextBox.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

class frmTasks;
class frmTrees;

namespace roads {

enum class Kind {
    Sample,   // the sample's diagram
    New,      // a new process drawn from nothing
    Wide,     // the sample, with the panels, the dialogs, the files and a second document too
    Several,  // a wide road on up to three documents that closes them all, or exits, now and then
};

struct Road {
    Kind kind = Kind::Sample;
    unsigned seed = 0;
    int minSteps = 20, maxSteps = 60;

    std::string document() const {
        return kind == Kind::New ? "new" : kind == Kind::Wide ? "wide" : kind == Kind::Several ? "several" : "sample";
    }
    bool onSample() const { return kind != Kind::New; }
    bool wide() const { return kind == Kind::Wide || kind == Kind::Several; }
    bool several() const { return kind == Kind::Several; }
};

inline void PrintTo(const Road& road, std::ostream* out) { *out << road.document() << ':' << road.seed; }

inline QString firstLine(const QString& text) {
    return text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
}

// Where the file breaks its borders: a link into or out of a refined activity without its border
// entity in the subnet, a border entity that stands for no such link of its parent net, border
// entities in a net that no refined activity refines. Read from the saved XML alone.
QStringList brokenBorders(const XmlDocument& file);

// What the road put into a document through an accepted dialog or a panel, by where it went
// ("text#<net>#<entity>#<language>" for an entity's text, "item#<profile>#<key>#<language>" for a
// menu item's), and the text it put there.
using Ledger = QMap<QString, QString>;

// A document of the road: what it holds and what its file holds, and its undo history as the
// road went through it.
struct Record {
    QPointer<cDocument> document;  // none while it is closed
    bool open = false;
    QString file;   // its file, once it has one
    Ledger ledger;  // what the document holds of what the road put in
    Ledger saved;   // what its file holds
    // Each place of the history the road came to (which start of the history, the snapshot
    // number there) with the ledger there; an undo or redo to it takes the ledger back.
    int start = 0;
    bool atStart = false;
    bool started = false;  // the document said during the step that its history started again
    qint32 net = -1;       // the net it showed
    std::map<std::pair<int, int>, Ledger> places;
    std::pair<int, int> place{-1, -1};
    // The tree as the history last started, with the snapshot number it started with (-1: not
    // known; pending: its first snapshot not written yet) and the step during which it started
    // (0: before the first).
    QString startState;
    int startNumber = -1;
    bool startPending = false;
    qsizetype startStep = 0;
    QMetaObject::Connection watch;
};

// What went and what came between two lists of entitiesNow(), line by line.
QString changeOf(const QString& before, const QString& after);

// The model and the nets of a document, one part a line, nets in the order of their ids,
// without what only says how they were last shown.
QString modelAndNets(const XmlDocument& definition);
// The parts of two modelAndNets() that differ, each with where it parts.
QString whereTheyDiffer(const QString& expected, const QString& is);

// The active window and its focus as a dialog or a list opens over them, given back once it
// closed, as the window system does. The platform tells of activations through its event queue:
// handled only after the dialog or list was hidden, its own came last and left no window active.
class ActiveAgain {
public:
    ActiveAgain() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
    void giveBack(Qt::FocusReason reason) {
        QCoreApplication::processEvents();
        if (window_) QApplication::setActiveWindow(window_);
        if (focus_) focus_->setFocus(reason);
        QCoreApplication::processEvents();
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

}  // namespace roads

class RandomRoadRun : public DiagramRoadTest, public ::testing::WithParamInterface<roads::Road> {
protected:
    void SetUp() override {
        DiagramRoadTest::SetUp();
        // A click on a selected cell of a grid starts its edit once the double-click interval has
        // passed. A road's steps follow each other faster than a user's and the event loop runs
        // only inside them, so that edit would start at a moment of a later step that depends on
        // the machine's speed, maybe in another document's window: the road could not be taken
        // again. No step of a road waits that long.
        doubleClickInterval_ = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(24 * 3600 * 1000);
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
                if (closing_ != Closing::None) {
                    answer = closingAnswer(request);
                    break;
                }
                const MsgResult three[] = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
                answer = agree_ ? MsgResult::Yes : three[random_() % 3];
                break;
            }
            }
            const char* names[] = {"Ok", "Cancel", "Yes", "No"};
            answers_ << (request.buttons == MsgButtons::Ok
                             ? QStringLiteral("box \"%1\"").arg(roads::firstLine(request.text))
                             : QLatin1String(names[int(answer)]));
            return answer;
        };
        driver->unqueuedSaveFile = [this](const FileDialogRequest& request) {
            if (GetParam().wide()) return wideSaveAnswer(request);
            answers_ << QStringLiteral("saved as Road.qmf");
            savedPath_ = root.filePath(QStringLiteral("Road.qmf"));
            return savedPath_;
        };
        driver->unqueuedModal = [this](QDialog& dialog) {
            // As the window system does with a modal dialog: the dialog is the active window while
            // it is open (the panel the focus was in is left), and once it closes the window under
            // it is active again with its focus where it was. Left with no window active, the
            // road's next keys went into a panel without the focus, where no user's keys go, and
            // the panel, never left, did not start the history again after storing them.
            roads::ActiveAgain under;
            QCoreApplication::processEvents();
            if (!GetParam().wide()) {
                answerAnyDialog(dialog);
            } else if (const auto answer = modalAnswers_.find(dialog.objectName()); answer != modalAnswers_.end()) {
                // A step of a wide road that opens a dialog tells how to answer it.
                const std::function<void(QDialog&)> answerer = answer->second;
                answerer(dialog);
            } else {
                answerAnyDialog(dialog);
            }
            dialog.hide();
            under.giveBack(Qt::ActiveWindowFocusReason);
        };
    }

    // Edit Text gets a new text, perhaps none, and OK or Cancel; another dialog is cancelled.
    void answerAnyDialog(QDialog& dialog) {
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
        answers_ << QStringLiteral("text \"%1\" %2").arg(text, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        if (ok) textGiven(text, editor->cmbDescriptionLanguages->text());
    }

    void TearDown() override {
        QApplication::setDoubleClickInterval(doubleClickInterval_);
        DiagramRoadTest::TearDown();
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
        // A refined activity drawn starts the history again (its subnet is no step to undo).
        if (calm_ && std::strcmp(kind, "ID_RefinedActivity") == 0 && calmer()) kind = "ID_Activity";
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
        historyMoved_ = true;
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

    // A user's click into a control of the window gives it the focus, and keys go only there: a
    // road whose click gave none would type where no user can.
    void clickedInto(QWidget& control) {
        if (QApplication::focusWidget() != &control)
            stepFaults_ << QStringLiteral("the click into %1 gave it no focus (the active window: %2)")
                               .arg(control.objectName(), QApplication::activeWindow()
                                                              ? QApplication::activeWindow()->objectName()
                                                              : QStringLiteral("none"));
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
        clickedInto(editor);
        QTextCursor end = editor.textCursor();
        end.movePosition(QTextCursor::End);
        editor.setTextCursor(end);
        documentationTouched_ = true;
        const QString words = u' ' + someWords(1 + int(random_() % 4));
        typeText(&editor, words);
        QCoreApplication::processEvents();
        return QStringLiteral("type \"%1\" into the panel on %2").arg(words, roads::firstLine(shown->Caption()));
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
        unsigned pick = random_() % 100;
        // Typing into the panel (stored as the focus leaves it), another net and an editor start
        // the history again.
        if (calm_ && pick >= 76 && calmer()) pick = random_() % 76;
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

    // Near its end a road mostly takes steps that leave the history going, so that Undo all the
    // way back has steps to take back: a step that would start it again is mostly passed over.
    bool calm_ = false;
    bool calmer() { return random_() % 8 != 0; }
    // A quarter of the road, at most twelve steps: Undo all the way back stays within the
    // history's sixteen places.
    static int calmSteps(int count) { return std::clamp(count / 4, 6, 12); }

    // A failure with the road that led to it; false when there is one.
    bool wentWell(const std::string& when) {
        QStringList wrong;
        if (!errorBoxes_.isEmpty()) wrong << QStringLiteral("error box: ") + errorBoxes_.join(QStringLiteral("\n  "));
        if (!stepFaults_.isEmpty()) wrong << stepFaults_;
        // The log repeats what a box showed.
        if (const QStringList log = errorLog(); !log.isEmpty() && errorBoxes_.isEmpty())
            wrong << QStringLiteral("error log: ") + log.join(u'\n');
        if (wrong.isEmpty() && !HasFailure()) return true;
        ADD_FAILURE() << when << ":\n" << wrong.join(u'\n').toStdString() << '\n' << road();
        return false;
    }
    std::string road() const {
        const roads::Road& r = GetParam();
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
        if (const QStringList broken = roads::brokenBorders(file); !broken.isEmpty()) {
            ADD_FAILURE() << when << ", the saved file: " << broken.join(QStringLiteral("; ")).toStdString() << '\n'
                          << road();
            return false;
        }
        return true;
    }

    void run();

    // ---- the wide roads (WideRoadSteps.cpp): the side panels, the dialogs accepted, the keys,
    // the files and a second document, besides every step of the other roads

    QString wideStep();
    QString profileStep();
    QString menuItemStep();
    QString attributeStep();
    QString taskStep();
    QString panelKeyStep();
    QString diagramKeyStep();
    QString dialogStep();
    QString documentationStep();
    QString languagesStep();
    QString fileStep();
    QString secondDocumentStep();
    // Parts of the steps above.
    QString processDialogStep();
    QString entityDialogStep();
    QString conditionDialogStep();
    QString markupTextStep();
    QString closeAndReopenStep();
    // The Close tool on the active document, its question answered at random; whether it closed.
    bool closeTool();
    // Close All or Exit on the documents open, each question whether to save answered at random
    // (Cancel most often, and Exit's always at the last changed document, so that the program
    // goes on): what each answer did checked and noted; when none stays open, the most recent
    // file opened again from the recent files.
    QString closeAllStep();
    // The answer to the question whether to save a document during closeAllStep().
    MsgResult closingAnswer(const MessageRequest& request);
    QString saveAsStep();

    // The panels of the active document's window; shown through their tools when hidden.
    frmDocument& window() const;
    frmTrees& trees();
    frmTasks& tasks();
    // A click on the tab of the tree panel (0 nets, 1 attributes, 2 profiles).
    void treesTab(int index);
    // A click on a tool's button of a panel's toolbar where it shows, else on the tool.
    void pressPanelTool(platform::ToolBarControl& toolbar, const QString& id);
    // A click on the row of the attributes table, the node of the menu tree, the row of the
    // tasks grid; false when there is none to click.
    bool clickAttributeRow(int row);
    bool clickMenuNode(const QString& key);
    bool clickTaskRow(int row);
    // The entry of the profiles combo chosen with the keys, as the user picks it.
    void pickProfile(int index);
    // A right click on the menu node, then the item of its context menu; whether it was there.
    bool menuNodeContextItem(const QString& key, const char* toolId);
    // Answers the dialogs of that name while the step runs.
    void answerDialog(const QString& name, std::function<void(QDialog&)> answer) {
        modalAnswers_[name] = std::move(answer);
    }
    // Types over the text of a rich box, or of a line box.
    void typeOver(QWidget* box, const QString& text);
    // Words for a wide road: plain ones, and some that look like the file's own markup.
    QString wideWords(int count);
    // A name a profile may take: letters and digits.
    QString profileName();
    // The save dialog of a wide road: a new name below docs/, or cancelled.
    QString wideSaveAnswer(const FileDialogRequest& request);

    // ---- what the road put into the documents (RoadChecks.cpp)

    // An accepted text of the Edit Text dialog in a language, for the entities selected on the
    // diagram.
    void textGiven(const QString& text, const QString& language);
    // The record of a document, made when first met.
    roads::Record& record(cDocument& document);
    roads::Record* recordOf(const cDocument& document);
    // After each step: the records follow the documents, a holder gone takes its texts with it,
    // and an undo or redo takes the texts back to what the road had put in at that place of
    // the history.
    void keepBooks(bool historyMoved);
    // The text of the documentation panel as the document now holds it for the item shown.
    void noteDocumentation();
    // With two documents open or more: the window in front of the work area is the active
    // document's, the Window menu ticks that document's entry only and the main window marks
    // that document's unsaved changes; a fault of the step otherwise.
    void frontIsActive();
    // The documents' entities and links and the diagram's nodes and links, for the check that a
    // key in a panel leaves them alone.
    QString entitiesNow();
    // Notes a fault when the entities are not those before the key named.
    void entitiesKept(const QString& before, const QString& key);

    // ---- the end of a wide road (RoadChecks.cpp)
    bool wideEnd();
    // Undo all the way back: the document as its history last started, its borders whole; then
    // Redo as often: the end. Prints how far Undo went back.
    bool historyGoesBack(const std::string& when);
    // The Save tool on each document, then the file against the window and the ledger.
    bool savedAsShown(const std::string& when);
    QStringList windowAgainstFile(const XmlDocument& file);
    QStringList ledgerAgainstFile(const roads::Record& record, const XmlDocument& file);
    // The model and nets of a document's tree as the Save tool writes them: a save brings the
    // process up to date with the nets first, which the history's states need not be. file, when
    // given, takes the file written.
    QString asSaved(const QString& tree, XmlDocument* file = nullptr);

    // Close All or Exit under way: the caption of the last changed document (Exit's question
    // about it is cancelled), the document asked about, and by caption each answer given and
    // each path the save dialog gave after a Yes (empty: cancelled).
    enum class Closing { None, All, Exit };
    Closing closing_ = Closing::None;
    QString lastChanged_;
    QString asked_;
    QMap<QString, MsgResult> closingAnswers_;
    QMap<QString, QString> closingSavedAs_;

    std::map<QString, std::function<void(QDialog&)>> modalAnswers_;  // by the dialog's objectName
    std::vector<std::unique_ptr<roads::Record>> records_;
    roads::Record* lastActive_ = nullptr;
    int names_ = 0;           // names given to profiles, attributes and files so far
    QString secondPath_;      // the second document's file
    QStringList stepFaults_;  // what a step found wrong beside an error box
    int doubleClickInterval_ = 400;
    int compared_ = 0;                   // trees written to be compared as saved
    bool historyMoved_ = false;          // the step undid or redid
    bool documentationTouched_ = false;  // the step typed or clicked in the documentation panel

    std::mt19937 random_;
    bool agree_ = false;       // questions are answered Yes, OK while the road's end is checked
    QStringList steps_;        // the steps taken, with the answers given
    QStringList answers_;      // the answers of the step under way
    QStringList errorBoxes_;   // error boxes shown
    QString savedPath_;        // where the Save tool writes
    qsizetype roadSteps_ = 0;  // the steps of the road, before its end is checked
    qint32 netShown_ = 0;      // the net shown when the step began
};
