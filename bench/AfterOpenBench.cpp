// The first steps after an open, on one net of N entities and N-1 links, every entity drawn.
//
// BM_ProgramFirstDrag: the first drag of a node of the chain (as BM_UserFirstDrag of
// bench/LargeNetBench.cpp drags it in the document's window alone), timed from the first mouse
// event until the events it posted are handled and its frame is painted, on the whole program
// started with fresh settings on the document as from its command line (main window, tools,
// trees and the documentation panel included). With asked:1 the document names pattern folders
// that do not exist, as a document brought from another machine does: the open asks whether to
// take the program's own, answered Yes. The start and the end of the program are untimed.
//
// BM_FirstSaveAfterMove: the whole save right after the first drag after an open, set against
// the bare print of the file it wrote, taken right after it (so that the two stand side by side
// while a shared machine's load moves); each iteration opens the document again, generated or as
// the program saved it.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "app/cApplication.h"
#include "base/UiServices.h"
#include "platform/cCustomize.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <utility>

namespace {

const bool heapKept = (keepHeap(), true);

// One net of N, made once per size and form in this run. foreign: its pattern folders name a
// folder that does not exist.
const Generated& generated(int entities, bool foreign = false) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Generated>> made;
    auto& g = made[{entities, foreign}];
    if (!g) {
        g = std::make_unique<Generated>();
        GeneratedDocumentShape shape;
        shape.nets = 1;
        shape.entitiesPerNet = entities;
        g->path = g->dir.filePath(QStringLiteral("Net.qmf"));
        if (foreign) {
            g->bytes = generateProcessDocument(shape, g->dir.filePath(QStringLiteral("elsewhere/templates")))
                           .replace("<FileName><![CDATA[Generated]]>",
                                    QByteArray("<FileName><![CDATA[" + g->path.toUtf8() + "]]>"));
            QFile out(g->path);
            if (!out.open(QIODevice::WriteOnly) || out.write(g->bytes) != g->bytes.size()) g->bytes.clear();
        } else {
            g->bytes = writeGeneratedDocument(shape, g->path);
        }
    }
    return *g;
}

// The file as generated again: a save of an earlier iteration wrote over it.
void restore(const Generated& g) {
    if (QFile file(g.path); file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(g.bytes);
}

// The first drag: node 2 of the chain, 450 twips to the right, in view at the top left.
void firstDrag(benchmark::State& state, double& total, DiagramControl& diagram) {
    diagram.setScrollX(0);
    diagram.setScrollY(0);
    const Pointer pointer{diagram};
    const DiagramNode* moved = diagram.Nodes().Item(2);
    timedStep(state, total, [&] { pointer.dragToAndFro(moved, 0); });
}

// The answers of a new user: Yes to the question whether to take the program's pattern folders
// (the one Yes/No question of an open), No to saving at the end, OK to anything said. Nothing
// waits for a real user: a case that expects no question fails on any.
class NewUser : public QtUiServices {
public:
    int asked = 0;  // Yes/No questions
    int said = 0;   // every message
    MsgResult message(const MessageRequest& request) override {
        ++said;
        switch (request.buttons) {
        case MsgButtons::YesNo:
            ++asked;
            return MsgResult::Yes;
        case MsgButtons::YesNoCancel:
            return MsgResult::No;
        default:
            return MsgResult::Ok;
        }
    }
};

// The run's own settings (BenchMain's PROCYRA_HOME), put back when a case that started the
// program on fresh settings ends: the documents of later cases name the run's pattern folders,
// and on the settings of a removed folder their open would ask about them.
struct RunSettingsBack {
    ~RunSettingsBack() { SettingsBackend::resetForTests(qEnvironmentVariable("PROCYRA_HOME")); }
};

void BM_ProgramFirstDrag(benchmark::State& state) {
    const bool foreign = state.range(1) != 0;
    const Generated& g = generated(int(state.range(0)), foreign);
    const RunSettingsBack settingsBack;
    auto answers = std::make_unique<NewUser>();
    NewUser& user = *answers;
    auto previous = setUi(std::move(answers));
    double total = 0;
    for (auto _ : state) {
        const QTemporaryDir settings;
        SettingsBackend::resetForTests(settings.path());
        // Else the document names the pattern folders of these settings, made anew.
        if (foreign) {
            restore(g);
        } else {
            GeneratedDocumentShape shape;
            shape.entitiesPerNet = int(state.range(0));
            writeGeneratedDocument(shape, g.path);
        }
        user.asked = 0;
        cDocument* doc = startProgram(g.path);
        DocumentView* view = doc ? DocumentView::of(*doc) : nullptr;
        if (!view || !view->Diagram()) {
            state.SkipWithError("the program did not start with the document shown");
            break;
        }
        if (user.asked != (foreign ? 1 : 0)) {
            state.SkipWithError("the open did not ask about the pattern folders as expected");
            break;
        }
        firstDrag(state, total, *view->Diagram());
        endProgram();
    }
    endProgram();
    setUi(std::move(previous));
    report(state, total, barePrint(g.bytes));
}

// One net of N as the program saved it, made once per size in this run.
const Generated& savedForm(int entities) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[entities];
    if (!g) {
        g = std::make_unique<Generated>();
        // From the file as generated, not as an earlier case's save left it.
        const Generated& source = generated(entities);
        restore(source);
        savedCopy(source.path, *g, QStringLiteral("Saved.qmf"));
    }
    return *g;
}

void BM_FirstSaveAfterMove(benchmark::State& state) {
    // saved:0 the generated form, whose first save also completes what the generator leaves out;
    // saved:1 the document as the program saved it, as a user opens it.
    auto answers = std::make_unique<NewUser>();
    NewUser& user = *answers;
    auto previous = setUi(std::move(answers));
    const Generated& g = state.range(1) != 0 ? savedForm(int(state.range(0))) : generated(int(state.range(0)));
    const WindowMaker windows;
    double total = 0, bareTotal = 0;
    for (auto _ : state) {
        restore(g);
        auto doc = openAndDraw(g.path);
        if (!doc) {
            state.SkipWithError("the document did not open into a shown diagram");
            break;
        }
        if (user.said != 0) {
            close(doc);
            state.SkipWithError("the open asked or said something");
            break;
        }
        DiagramControl& diagram = *DocumentView::of(*doc)->Diagram();
        diagram.setScrollX(0);
        diagram.setScrollY(0);
        Pointer{diagram}.dragToAndFro(diagram.Nodes().Item(2), 0);
        QCoreApplication::processEvents();
        timedIteration(state, total, [&] { benchmark::DoNotOptimize(doc->DocSave(false)); });
        close(doc);
        QFile saved(g.path);
        saved.open(QIODevice::ReadOnly);
        bareTotal += barePrint(saved.readAll(), 3);
        if (user.said != 0) {
            state.SkipWithError("the save asked or said something");
            break;
        }
    }
    setUi(std::move(previous));
    report(state, total, bareTotal / double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

}  // namespace

BENCHMARK(BM_ProgramFirstDrag)
    ->ArgsProduct({{10000, 50000}, {0, 1}})
    ->ArgNames({"N", "asked"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSaveAfterMove)
    ->ArgsProduct({{10000, 30000, 50000}, {0, 1}})
    ->ArgNames({"N", "saved"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
