// A command of the main toolbar right after text was typed into the documentation panel, on the
// user's road through the whole program (started on the document as from its command line: main
// window, toolbar, panels), on one net of N entities as the program saves it. The user types a
// letter (untimed) into the documentation (range(2), "place") of entity 2, clicked on the
// diagram (0), of the net (1), shown when nothing is selected (a click on the empty diagram, as
// after every deletion), or of a small subnet, opened from the net's refined activity, whose
// documentation that activity shares (2); then clicks the tool (range(1)): Zoom, the zoom-in and
// zoom-out tools in turn, or Save. The tool goes through the toolbar's click (cApplication::oToolMain_ToolClick), which
// first stores the typed text into the document and starts the undo history again after it;
// timed from the click until the events it posted are handled and the frame is painted.
//
// BM_CommandAfterTyping: each iteration takes the same command first without typing, as its
// yardstick in the same moment of a shared machine: the iteration's time is the command after
// typing, "without_ms" the mean of the command without, "plus_ms" the difference of the means
// and "x_without" their ratio; "first_ms" is the first command after typing in the run, which
// follows one command without.
//
// BM_FirstCommandAfterOpen: the program started anew for every command, which is the first
// after the open: typed into right away, then the tool; its yardstick the same, untyped. On the
// document as the program saves it (saved:1) and as generated (saved:0), whose looks the program
// completes when it shows the net.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "app/cApplication.h"
#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "document/cDocument.h"
#include "panels/frmDocumentation.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace {

const bool heapKept = (keepHeap(), true);

enum Command { Zoom, Save };
enum Place { EntityText, NetText, SubnetText };

// The subnet of the root net (SubnetText): a few entities, opened by the root net's last entity.
constexpr int SubnetEntities = 10;

// One net of N as generated (entities with their place and size alone, links with no look: as
// another program may write it) or as the program saves it, with a small subnet or without, made
// once per size in this run.
const Generated& documentOf(int entities, bool saved, bool subnet) {
    static std::map<std::tuple<int, bool, bool>, std::unique_ptr<Generated>> made;
    auto& g = made[{entities, saved, subnet}];
    if (!g) {
        auto raw = std::make_unique<Generated>();
        raw->path = raw->dir.filePath(QStringLiteral("Generated.qmf"));
        GeneratedDocumentShape shape;
        shape.entitiesPerNet = entities;
        if (subnet) {
            shape.nets = 2;
            shape.entitiesPerSubnet = SubnetEntities;
        }
        writeGeneratedDocument(shape, raw->path);
        if (saved) {
            g = std::make_unique<Generated>();
            savedCopy(raw->path, *g, QStringLiteral("Typed.qmf"));
        } else {
            if (QFile file(raw->path); file.open(QIODevice::ReadOnly)) raw->bytes = file.readAll();
            g = std::move(raw);
        }
    }
    return *g;
}

// The program started on the document, and the user's steps on it.
class Program {
public:
    Program(const Generated& g, int entities) : entities_(entities) {
        auto answers = std::make_unique<NoToQuestions>();
        answers_ = answers.get();
        previousUi_ = setUi(std::move(answers));
        if (g.bytes.isEmpty()) return;
        // As saved: an earlier case's saves wrote over it.
        if (QFile file(g.path); file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(g.bytes);
        doc_ = startProgram(g.path);
    }
    ~Program() {
        endProgram();
        setUi(std::move(previousUi_));
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool ready(benchmark::State& state) {
        if (!doc_ || !diagram() || !panel())
            state.SkipWithError("the program did not start with the net and the documentation panel shown");
        else if (answers_->said != 0)
            state.SkipWithError("the start asked or said something");
        else
            return true;
        return false;
    }

    // A click on entity 2 of the chain (at the top left), or on the empty diagram left of it,
    // the subnet first opened by a double click on its refined activity; then one into the
    // panel's editor, the caret at the start of its text.
    bool enterDocumentation(Place place) {
        DiagramControl& d = *diagram();
        if (place == SubnetText && !openSubnet()) return false;
        d.setScrollX(0);
        d.setScrollY(0);
        const DiagramNode* n = d.Nodes().Item(QStringLiteral("K|2"));
        if (!n) return false;
        const Pointer pointer{d};
        if (place == EntityText)
            pointer.click(pointer.x(n, n->Width() / 2), pointer.y(n, n->Height() / 2));
        else
            pointer.click(150, 150);  // the margin left of the first row
        QCoreApplication::processEvents();
        if (panel()->nodes() != documentation(place)) return false;
        platform::RichTextBox& editor = panel()->editor();
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        editor.setTextCursor(QTextCursor(editor.document()));
        QCoreApplication::processEvents();
        return !editor.isReadOnly();
    }

    void type() {
        QTest::keyClick(&panel()->editor(), Qt::Key_X);
        QCoreApplication::processEvents();
    }

    // The tool as the user clicks it: its action, which the toolbar hands to the application.
    static void click(const char* toolId) {
        General::gApplication->oToolMain->tool(QLatin1String(toolId)).action()->trigger();
    }

    // What the documentation typed into holds of the letters typed; a subnet's, also its
    // refined activity's, which shares it (the fewer of the two).
    qsizetype typedLetters(Place place) const {
        const auto letters = [](const XmlNode& documentation) {
            qsizetype count = 0;
            for (const XmlNode& text : documentation.selectNodes(QStringLiteral(".//Description")))
                count += text.text().count(QLatin1Char('x'));
            return count;
        };
        const qsizetype shown = letters(documentation(place));
        if (place != SubnetText) return shown;
        const XmlNode refined = doc_->Nets().selectSingleNode(
            QStringLiteral("Net[NetId=1]/Entities/Entity[EntityId=%1]/Documentation").arg(refinedId()));
        return std::min(shown, letters(refined));
    }

    cDocument& doc() const { return *doc_; }
    int said() const { return answers_->said; }

private:
    int refinedId() const { return entities_ + 2; }

    // A double click on the refined activity (the root net's last entity, placed by the program).
    bool openSubnet() {
        DiagramControl& d = *diagram();
        const DiagramNode* refined = d.Nodes().Item(QStringLiteral("K|%1").arg(refinedId()));
        if (!refined) return false;
        d.setScrollX(std::max(0.0, refined->Left() - 1500));
        d.setScrollY(std::max(0.0, refined->Top() - 1500));
        const Pointer pointer{d};
        const QPoint at =
            pointer.pixel(pointer.x(refined, refined->Width() / 2), pointer.y(refined, refined->Height() / 2));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            pointer.send(type, at, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
        QCoreApplication::processEvents();
        return doc_->CurrentNetId() == 2 && diagram();
    }

    XmlNode documentation(Place place) const {
        const XmlNode net = doc_->CurrentNet();
        if (place != EntityText) return net.child(QStringLiteral("Documentation"));
        return net.selectSingleNode(QStringLiteral("Entities/Entity[EntityId=2]/Documentation"));
    }
    DiagramControl* diagram() const {
        DocumentView* view = doc_ ? DocumentView::of(*doc_) : nullptr;
        return view ? view->Diagram() : nullptr;
    }
    frmDocumentation* panel() const {
        DocumentView* view = doc_ ? DocumentView::of(*doc_) : nullptr;
        return view && view->Window() ? view->Window()->documentationPanel() : nullptr;
    }

    int entities_ = 0;
    cDocument* doc_ = nullptr;
    NoToQuestions* answers_ = nullptr;
    std::unique_ptr<UiServices> previousUi_;
};

// The tool of the round: a zoom alternates in and out, the first of each round and the second.
const char* toolOf(Command command, int round, bool first) {
    if (command == Save) return "ID_Save";
    return (round % 2 == 0) == first ? "ID_ZoomIn" : "ID_ZoomOut";
}

void BM_CommandAfterTyping(benchmark::State& state) {
    const int entities = int(state.range(0));
    const auto command = Command(state.range(1));
    const auto place = Place(state.range(2));
    const Generated& g = documentOf(entities, true, place == SubnetText);
    Program program(g, entities);
    if (!program.ready(state)) return;
    if (!program.enterDocumentation(place)) {
        state.SkipWithError("the documentation was not shown editable");
        return;
    }
    const qsizetype lettersBefore = program.typedLetters(place);
    int round = 0;
    double total = 0, without = 0, first = -1;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        Program::click(toolOf(command, round, true));
        QCoreApplication::processEvents();
        without += double(clock.nsecsElapsed()) / 1e9;
        program.type();
        const double before = total;
        timedStep(state, total, [&] { Program::click(toolOf(command, round, false)); });
        if (first < 0) first = total - before;
        ++round;
    }
    if (program.typedLetters(place) - lettersBefore < round)
        state.SkipWithError("the document does not hold every letter typed");
    else if (program.doc().UndoPosition() != (command == Zoom ? 2 : 1))  // a zoom is a step of its own
        state.SkipWithError("the undo history did not start again after the text typed");
    else if (program.said() != 0)
        state.SkipWithError("a command asked or said something");
    const double n = double(std::max(round, 1));
    state.counters["without_ms"] = without / n * 1e3;
    state.counters["plus_ms"] = (total - without) / n * 1e3;
    state.counters["x_without"] = without > 0 ? total / without : 0;
    state.counters["first_ms"] = first * 1e3;
}

void BM_FirstCommandAfterOpen(benchmark::State& state) {
    const int entities = int(state.range(0));
    const auto command = Command(state.range(1));
    const auto place = Place(state.range(2));
    const Generated& g = documentOf(entities, state.range(3) != 0, place == SubnetText);
    double total = 0, without = 0;
    int round = 0;
    // One start of the program, the documentation entered, typed into or not, and the tool
    // clicked, its time added to into; whether the road went as the user's goes.
    const auto road = [&](bool typed, double& into) {
        Program program(g, entities);
        if (!program.ready(state)) return false;
        if (!program.enterDocumentation(place)) {
            state.SkipWithError("the documentation was not shown editable");
            return false;
        }
        const qsizetype lettersBefore = program.typedLetters(place);
        if (typed) {
            program.type();
            timedStep(state, into, [&] { Program::click(toolOf(command, 0, false)); });
        } else {
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            Program::click(toolOf(command, 0, false));
            QCoreApplication::processEvents();
            into += double(clock.nsecsElapsed()) / 1e9;
        }
        if (program.typedLetters(place) - lettersBefore != (typed ? 1 : 0))
            state.SkipWithError("the document does not hold the letter typed");
        else if (program.said() != 0)
            state.SkipWithError("a command asked or said something");
        else
            return true;
        return false;
    };
    for (auto _ : state) {
        if (!road(false, without) || !road(true, total)) return;
        ++round;
    }
    const double n = double(std::max(round, 1));
    state.counters["without_ms"] = without / n * 1e3;
    state.counters["plus_ms"] = (total - without) / n * 1e3;
    state.counters["x_without"] = without > 0 ? total / without : 0;
}

}  // namespace

BENCHMARK(BM_CommandAfterTyping)
    ->ArgsProduct({{10000, 30000, 50000}, {Zoom, Save}, {EntityText, NetText, SubnetText}})
    ->ArgNames({"N", "save", "place"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each iteration starts the program twice: three of them.
BENCHMARK(BM_FirstCommandAfterOpen)
    ->ArgsProduct({{30000, 50000}, {Zoom}, {EntityText, NetText}, {1, 0}})
    ->ArgNames({"N", "save", "place", "saved"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
