// One net of N entities and N-1 links, every entity drawn, N = 1,000, 10,000 and 50,000: open
// and draw in process until the diagram has painted the net, a whole save of the drawn
// document, and the heap the open document holds. Each figure is set against pugixml's bare
// parse or print of the same file ("ratio") and divided by the entities ("us_per_entity").
// The same document as a whole process until painted: bench/startup-process.sh.
//
// The save preparation where many subprocesses reach many states (one net in a single cycle,
// each entity linked to the next two, so no Subprocess entity cuts the cycle): every
// subprocess reaches every activity and state, and the saved file holds a member list and a
// copy of the conditions of every member state per subprocess.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"

#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "platform/diagram/DiagramControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>

namespace {

const bool heapKept = (keepHeap(), true);

struct Generated {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

// cycle: the single-cycle document of the membership case, else the chain of N-1 links.
Generated& generated(int entities, bool cycle = false) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Generated>> made;
    auto& g = made[{entities, cycle}];
    if (!g) {
        g = std::make_unique<Generated>();
        GeneratedDocumentShape shape;
        shape.nets = 1;
        shape.entitiesPerNet = entities;
        shape.linksPerEntity = cycle ? 2 : 1;
        shape.closed = cycle;
        g->path = g->dir.filePath(QStringLiteral("LargeNet.qmf"));
        g->bytes = writeGeneratedDocument(shape, g->path);
    }
    return *g;
}

// The diagram that shows the open document's net.
DiagramControl* shownDiagram() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* diagram = top->findChild<DiagramControl*>(QStringLiteral("AddFlow")); diagram && diagram->isVisible())
            return diagram;
    return nullptr;
}

// Loads the document into its window and shows it, until the diagram has painted the net.
std::unique_ptr<cDocument> openAndDraw(const QString& path) {
    auto doc = std::make_unique<cDocument>();
    if (!doc->DocLoad(1, path, QString())) return nullptr;
    doc->DocShow();
    QCoreApplication::processEvents();
    DiagramControl* diagram = shownDiagram();
    if (!diagram) return nullptr;
    diagram->viewport()->repaint();
    return doc;
}

void close(std::unique_ptr<cDocument>& doc) {
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct WindowMaker {
    WindowMaker() { installDocumentWindow(); }
    ~WindowMaker() { cDocument::SetWindowMaker({}); }
};

void BM_OpenAndDraw(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    const double bare = bareParse(g.bytes);
    const WindowMaker windows;
    {
        // The first open of a size pays for the process's fresh memory and first fonts and
        // pictures; the whole process until painted is bench/startup-process.sh.
        auto warmUp = openAndDraw(g.path);
        close(warmUp);
    }
    double total = 0;
    for (auto _ : state) {
        std::unique_ptr<cDocument> doc;
        timedIteration(state, total, [&] { doc = openAndDraw(g.path); });
        if (!doc) {
            state.SkipWithError("the document did not open into a shown diagram");
            break;
        }
        close(doc);
    }
    report(state, total, bare);
}

void BM_WholeSaveDrawn(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    const WindowMaker windows;
    auto doc = openAndDraw(g.path);
    if (!doc) {
        state.SkipWithError("the document did not open into a shown diagram");
        return;
    }
    // Set against the print of what a save writes.
    doc->MarkChanged();
    doc->DocSave(false);
    QFile saved(g.path);
    saved.open(QIODevice::ReadOnly);
    const double bare = barePrint(saved.readAll());
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            doc->MarkChanged();
            benchmark::DoNotOptimize(doc->DocSave(false));
        });
    }
    close(doc);
    report(state, total, bare);
}

// The heap an open, drawn document holds, against the heap of a bare pugixml tree of its file.
void BM_HeldMemory(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    const std::size_t bareBytes = bareTreeBytes(g.bytes);
    const WindowMaker windows;
    double total = 0;
    std::size_t held = 0;
    for (auto _ : state) {
        // What earlier cases left to be deleted goes first, so that it is not counted against us.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const std::size_t before = heapInUse();
        std::unique_ptr<cDocument> doc;
        timedIteration(state, total, [&] { doc = openAndDraw(g.path); });
        held = heapInUse() - before;
        close(doc);
    }
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["bare_tree_MB"] = double(bareBytes) / 1e6;
    state.counters["ratio"] = double(held) / double(bareBytes);
    state.counters["held_B_per_entity"] = double(held) / double(state.range(0));
}

// Whole save (no window) of the single cycle: its time, set against the print of the file it
// writes, and the size of that file.
void BM_SaveSingleCycle(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)), true);
    auto doc = std::make_unique<cDocument>();
    doc->DocLoad(1, g.path, QString());
    doc->MarkChanged();
    doc->DocSave(false);
    QFile saved(g.path);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    const double bare = barePrint(bytes);
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            doc->MarkChanged();
            benchmark::DoNotOptimize(doc->DocSave(false));
        });
    }
    report(state, total, bare);
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}

}  // namespace

BENCHMARK(BM_OpenAndDraw)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveDrawn)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldMemory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSingleCycle)->Arg(100)->Arg(400)->Arg(1600)->UseManualTime()->Unit(benchmark::kMillisecond);
