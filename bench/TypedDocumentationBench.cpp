// A command of the main toolbar right after text was typed into the documentation panel, on the
// user's road through the whole program (started on the document as from its command line: main
// window, toolbar, panels), on one net of N entities as the program saves it. The user clicks
// entity 2 on the diagram, clicks into the panel's editor and types a letter (untimed); then
// clicks the tool (range(1)): Zoom, the zoom-in and zoom-out tools in turn, or Save. The tool
// goes through the toolbar's click (cApplication::oToolMain_ToolClick), which first stores the
// typed text into the document and starts the undo history again after it; timed from the click
// until the events it posted are handled and the frame is painted.
//
// Each iteration takes the same command first without typing, as its yardstick in the same
// moment of a shared machine: the iteration's time is the command after typing, "without_ms" the
// mean of the command without, "plus_ms" the difference of the means and "x_without" their
// ratio; "first_ms" is the first command after typing after the open.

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
#include <utility>

namespace {

const bool heapKept = (keepHeap(), true);

enum Command { Zoom, Save };

// One net of N as the program saves it, made once per size in this run.
const Generated& savedForm(int entities) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[entities];
    if (!g) {
        Generated raw;
        raw.path = raw.dir.filePath(QStringLiteral("Generated.qmf"));
        GeneratedDocumentShape shape;
        shape.entitiesPerNet = entities;
        writeGeneratedDocument(shape, raw.path);
        g = std::make_unique<Generated>();
        savedCopy(raw.path, *g, QStringLiteral("Typed.qmf"));
    }
    return *g;
}

// The program started on the document, and the user's steps on it.
class Program {
public:
    explicit Program(const Generated& g) {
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

    // A click on entity 2 of the chain (at the top left), then one into the panel's editor, the
    // caret at the start of its text.
    bool enterDocumentation() {
        DiagramControl& d = *diagram();
        d.setScrollX(0);
        d.setScrollY(0);
        const DiagramNode* n = d.Nodes().Item(QStringLiteral("K|2"));
        if (!n) return false;
        const Pointer pointer{d};
        pointer.click(pointer.x(n, n->Width() / 2), pointer.y(n, n->Height() / 2));
        QCoreApplication::processEvents();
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

    // What entity 2's documentation holds of the letters typed.
    qsizetype typedLetters() const {
        const XmlNode entity = doc_->CurrentNet().selectSingleNode(QStringLiteral("Entities/Entity[EntityId=2]"));
        qsizetype letters = 0;
        for (const XmlNode& text : entity.selectNodes(QStringLiteral("Documentation//Description")))
            letters += text.text().count(QLatin1Char('x'));
        return letters;
    }

    cDocument& doc() const { return *doc_; }
    int said() const { return answers_->said; }

private:
    DiagramControl* diagram() const {
        DocumentView* view = doc_ ? DocumentView::of(*doc_) : nullptr;
        return view ? view->Diagram() : nullptr;
    }
    frmDocumentation* panel() const {
        DocumentView* view = doc_ ? DocumentView::of(*doc_) : nullptr;
        return view && view->Window() ? view->Window()->documentationPanel() : nullptr;
    }

    cDocument* doc_ = nullptr;
    NoToQuestions* answers_ = nullptr;
    std::unique_ptr<UiServices> previousUi_;
};

void BM_CommandAfterTyping(benchmark::State& state) {
    const int entities = int(state.range(0));
    const auto command = Command(state.range(1));
    const Generated& g = savedForm(entities);
    Program program(g);
    if (!program.ready(state)) return;
    if (!program.enterDocumentation()) {
        state.SkipWithError("the documentation of entity 2 was not shown editable");
        return;
    }
    const qsizetype lettersBefore = program.typedLetters();
    int round = 0;
    const auto tool = [&](bool first) {
        if (command == Save) return "ID_Save";
        return (round % 2 == 0) == first ? "ID_ZoomIn" : "ID_ZoomOut";
    };
    double total = 0, without = 0, first = -1;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        Program::click(tool(true));
        QCoreApplication::processEvents();
        without += double(clock.nsecsElapsed()) / 1e9;
        program.type();
        const double before = total;
        timedStep(state, total, [&] { Program::click(tool(false)); });
        if (first < 0) first = total - before;
        ++round;
    }
    if (program.typedLetters() - lettersBefore < round)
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

}  // namespace

BENCHMARK(BM_CommandAfterTyping)
    ->ArgsProduct({{10000, 30000, 50000}, {Zoom, Save}})
    ->ArgNames({"N", "save"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
