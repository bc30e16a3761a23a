// The deletion and the undo and redo of a move on the user's road through the whole program
// (started on the document from its command line: main window, toolbar, nets tree and panels),
// at 10,000 and 50,000 entities (range(0) "N"), as the program saves it. range(1) "nets": 2 a
// root net of N entities in a chain and a subnet of 100, refined by an activity of the root net;
// 50 (at 50,000 only) the root net and 49 subnets of N/50 entities each, every subnet refined by
// an activity of the root net. The steps are taken on the root net, whose chain is drawn.
//
// BM_ProgramDeleteAfterEdits: Delete on ten linked entities of the chain from its end (every
// question answered Yes), timed from the key's event until the event loop is drained and the
// frame painted; then the Save tool (untimed). range(2) "edits": 0 the deletion right after the
// save before it (the first right after the start), 1 after other edits and their undo (a node
// of the chain dragged and ten more entities of the chain deleted, both undone by Ctrl+Z),
// untimed. No net is drawn again before any deletion. "first_ms" the first deletion after the
// start, "later_ms" the mean of the later ones, "max_ms" the slowest, "call_ms" the mean of the
// key's event alone (the rest is its frame), "known" how many began with the definition known
// to agree with the nets (a save does not keep that mark, so only the first does here).
//
// BM_ProgramFirstDeletion: the same deletion as the first after the start, the program started
// anew for each (untimed), with the edits and their undo before it or not, then the Save tool.
//
// BM_ProgramMoveUndoRedo: a node of the chain dragged to and fro (untimed), then Ctrl+Z
// (range(2) "redo" 0) or Ctrl+Z and Ctrl+Y (1), the last of them timed until its frame. Counters
// as above: "later_ms" is the warm undo or redo.
//
// "later_cpu_ms" is the process's CPU time (user and system, every thread) of the later steps, per
// step, and "later_faults" their page faults per step: on a machine others load, the CPU time moves
// much less than the wall time, and the faults show heap given back and taken again.
//
// Every figure is set against the bare print of the document ("ratio"). The timed parts run in
// firstStep and laterStep (ShownDocument.h), for callgrind's --toggle-collect. With
// PROCYRA_BENCH_SAVED_DIR=<folder> the document is made in that folder and the file the last
// save of each deletion case wrote is kept there (ProgramDelete-<N>-<nets>-<edits>.qmf,
// ProgramFirstDeletion-<N>-<nets>-<edits>.qmf), so that `cmp` tells whether two builds save
// alike.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "app/cApplication.h"
#include "app/frmMain.h"
#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

const bool heapKept = (keepHeap(), true);
constexpr int SubnetEntities = 100;

QString savedFolder() { return qEnvironmentVariable("PROCYRA_BENCH_SAVED_DIR"); }

// The document as the program saves it, at a path of its own that every run of a build shares
// when PROCYRA_BENCH_SAVED_DIR is set (a saved file names its own path).
struct Document {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    // The file as made, before the steps of a case save over it.
    bool restore() const {
        QFile out(path);
        return !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    }
};

// The entities of the root net's chain: all of them but the subnet's, or an equal share.
int rootEntities(int entities, int nets) { return nets == 2 ? entities : entities / nets; }

Document& document(int entities, int nets) {
    static std::map<std::pair<int, int>, std::unique_ptr<Document>> made;
    auto& d = made[{entities, nets}];
    if (d) return *d;
    d = std::make_unique<Document>();
    QString folder = d->dir.path();
    if (const QString kept = savedFolder(); !kept.isEmpty())
        folder = QStringLiteral("%1/work/program-%2-%3").arg(kept).arg(entities).arg(nets);
    QDir().mkpath(folder);
    d->path = folder + QStringLiteral("/ProgramSteps.qmf");
    GeneratedDocumentShape shape;
    shape.nets = nets;
    shape.entitiesPerNet = rootEntities(entities, nets);
    if (nets == 2) shape.entitiesPerSubnet = SubnetEntities;
    if (writeGeneratedDocument(shape, d->path).isEmpty()) return *d;
    // The generator stores no look of a link: the program's save writes every look whole.
    {
        const WindowMaker windows;
        auto doc = openAndDraw(d->path);
        if (!doc) return *d;
        doc->MarkChanged();
        doc->DocSave(false);
        close(doc);
    }
    QFile saved(d->path);
    if (saved.open(QIODevice::ReadOnly)) d->bytes = saved.readAll();
    return *d;
}

// The file the case's last save wrote, kept as <name>.qmf in PROCYRA_BENCH_SAVED_DIR.
void keepSaved(const QString& name, const Document& document) {
    const QString kept = savedFolder();
    if (kept.isEmpty()) return;
    const QString copy = kept + QLatin1Char('/') + name + QStringLiteral(".qmf");
    QFile::remove(copy);
    QFile::copy(document.path, copy);
}

// The program started on the document, and the user's steps on it.
class Program {
public:
    Program(int entities, int nets) : nets_(nets) {
        auto answers = std::make_unique<YesWhileDeleting>();
        answers_ = answers.get();
        previousUi_ = setUi(std::move(answers));
        const Document& d = document(entities, nets);
        if (!d.restore()) return;
        doc_ = startProgram(d.path);
        next_ = rootEntities(entities, nets) + 1;  // the chain's last entity
    }
    ~Program() {
        endProgram();
        setUi(std::move(previousUi_));
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool ready(benchmark::State& state) {
        if (!doc_ || !diagram() || doc_->CurrentNetId() != 1)
            state.SkipWithError("the program did not start with the root net shown");
        else if (doc_->Nets().children(QStringLiteral("Net")).size() != nets_)
            state.SkipWithError("the document lacks its subnets");
        else
            return true;
        return false;
    }

    // Ten entities of the chain from its end selected.
    bool selectTen() { return selectTenOfChain(*diagram(), next_); }

    void pressDelete() { pressDeleteSayingYes(diagram(), *answers_); }

    // A node near the chain's start dragged to the right, or back on every other call; false
    // when the chain has no such node.
    bool move() {
        DiagramControl& d = *diagram();
        d.setScrollX(0);
        d.setScrollY(0);
        const DiagramNode* node = d.Nodes().Find(NetFormat::makeKey(3));
        if (!node) return false;
        Pointer{d}.dragToAndFro(node, moves_++);
        QCoreApplication::processEvents();
        return true;
    }

    void keys(Qt::Key key) {
        QWidget* window = General::gApplication->ofrmMain;
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, key, Qt::ControlModifier);
    }

    // A move and a deletion of ten, then both undone.
    bool editsAndUndo() {
        if (!move() || !selectTen()) return false;
        pressDelete();
        QCoreApplication::processEvents();
        keys(Qt::Key_Z);
        keys(Qt::Key_Z);
        QCoreApplication::processEvents();
        return true;
    }

    void save() {
        General::gApplication->oToolMain->tool(QStringLiteral("ID_Save")).action()->trigger();
        QCoreApplication::processEvents();
    }

    cDocument& doc() const { return *doc_; }

private:
    DiagramControl* diagram() const {
        DocumentView* view = doc_ ? DocumentView::of(*doc_) : nullptr;
        return view ? view->Diagram() : nullptr;
    }

    qsizetype nets_;
    int next_ = 0;
    int moves_ = 0;
    cDocument* doc_ = nullptr;
    YesWhileDeleting* answers_ = nullptr;
    std::unique_ptr<UiServices> previousUi_;
};

// The key's event alone, before the frame it asked for, added to seconds.
template <class F>
void eventAlone(double& seconds, F&& body) {
    QElapsedTimer t;
    t.start();
    body();
    seconds += double(t.nsecsElapsed()) / 1e9;
}

// call_ms: the mean of the key's event alone; the rest of a step is its frame.
void reportCall(benchmark::State& state, double seconds) {
    state.counters["call_ms"] = seconds * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The process's CPU time and page faults over the later steps.
class LaterUsage {
public:
    // Around one step; counted unless it is the first. The events the step finds waiting are
    // taken first, outside the count (as outside the step's time).
    template <class F>
    void step(bool first, F&& body) {
        QCoreApplication::processEvents();
        const rusage before = now();
        body();
        if (first) return;
        const rusage after = now();
        seconds_ += seconds(after) - seconds(before);
        faults_ += double(after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt);
        ++steps_;
    }
    void report(benchmark::State& state) const {
        if (steps_ == 0) return;
        state.counters["later_cpu_ms"] = seconds_ * 1e3 / steps_;
        state.counters["later_faults"] = faults_ / steps_;
    }

private:
    static rusage now() {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return r;
    }
    static double seconds(const rusage& r) {
        return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    }
    double seconds_ = 0, faults_ = 0;
    int steps_ = 0;
};

// first_ms, later_ms and max_ms from the times of the iterations.
void firstAndLater(benchmark::State& state, double total, double first, double slowest) {
    state.counters["first_ms"] = first * 1e3;
    if (state.iterations() > 1) state.counters["later_ms"] = (total - first) * 1e3 / double(state.iterations() - 1);
    state.counters["max_ms"] = slowest * 1e3;
}

void BM_ProgramDeleteAfterEdits(benchmark::State& state) {
    const int entities = int(state.range(0));
    const int nets = int(state.range(1));
    const bool edits = state.range(2) != 0;
    {
        Program program(entities, nets);
        if (!program.ready(state)) return;
        double total = 0, first = -1, slowest = 0, call = 0;
        int known = 0;
        LaterUsage usage;
        for (auto _ : state) {
            if (edits && !program.editsAndUndo()) {
                state.SkipWithError("the edits before the deletion found no ten entities to delete");
                break;
            }
            if (!program.selectTen()) {
                state.SkipWithError("no ten entities of the chain to delete");
                break;
            }
            known += program.doc().DefinitionKnownConsistent();
            const double before = total;
            usage.step(first < 0, [&] {
                timedStepOf(state, total, first < 0, [&] { eventAlone(call, [&] { program.pressDelete(); }); });
            });
            if (first < 0) first = total - before;
            slowest = std::max(slowest, total - before);
            program.save();
        }
        report(state, total, barePrint(document(entities, nets).bytes));
        firstAndLater(state, total, first, slowest);
        reportCall(state, call);
        usage.report(state);
        state.counters["known"] = known;
    }
    keepSaved(QStringLiteral("ProgramDelete-%1-%2-%3").arg(entities).arg(nets).arg(int(edits)),
              document(entities, nets));
}

void BM_ProgramFirstDeletion(benchmark::State& state) {
    const int entities = int(state.range(0));
    const int nets = int(state.range(1));
    const bool edits = state.range(2) != 0;
    double total = 0, call = 0;
    int known = 0;
    for (auto _ : state) {
        Program program(entities, nets);
        if (!program.ready(state)) break;
        if (edits && !program.editsAndUndo()) {
            state.SkipWithError("the edits before the deletion found no ten entities to delete");
            break;
        }
        if (!program.selectTen()) {
            state.SkipWithError("no ten entities of the chain to delete");
            break;
        }
        known += program.doc().DefinitionKnownConsistent();
        timedStepOf(state, total, true, [&] { eventAlone(call, [&] { program.pressDelete(); }); });
        program.save();
    }
    report(state, total, barePrint(document(entities, nets).bytes));
    reportCall(state, call);
    state.counters["known"] = known;
    keepSaved(QStringLiteral("ProgramFirstDeletion-%1-%2-%3").arg(entities).arg(nets).arg(int(edits)),
              document(entities, nets));
}

void BM_ProgramMoveUndoRedo(benchmark::State& state) {
    const int entities = int(state.range(0));
    const int nets = int(state.range(1));
    const bool redo = state.range(2) != 0;
    Program program(entities, nets);
    if (!program.ready(state)) return;
    double total = 0, first = -1, slowest = 0, call = 0;
    LaterUsage usage;
    for (auto _ : state) {
        if (!program.move()) {
            state.SkipWithError("no node to move");
            break;
        }
        if (redo) program.keys(Qt::Key_Z);
        const double before = total;
        usage.step(first < 0, [&] {
            timedStepOf(state, total, first < 0,
                        [&] { eventAlone(call, [&] { program.keys(redo ? Qt::Key_Y : Qt::Key_Z); }); });
        });
        if (first < 0) first = total - before;
        slowest = std::max(slowest, total - before);
    }
    report(state, total, barePrint(document(entities, nets).bytes));
    firstAndLater(state, total, first, slowest);
    reportCall(state, call);
    usage.report(state);
}

}  // namespace

// One net and its subnet at 10,000 and 50,000; 50 nets at 50,000 (a root net of 1,000, whose chain
// holds the twenty iterations' entities to delete).
void shapes(benchmark::internal::Benchmark* b) {
    for (const auto& [entities, nets] : {std::pair{10000, 2}, {50000, 2}, {50000, 50}})
        for (const int third : {0, 1}) b->Args({entities, nets, third});
}

BENCHMARK(BM_ProgramDeleteAfterEdits)
    ->Apply(shapes)
    ->ArgNames({"N", "nets", "edits"})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramFirstDeletion)
    ->Apply(shapes)
    ->ArgNames({"N", "nets", "edits"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramMoveUndoRedo)
    ->Apply(shapes)
    ->ArgNames({"N", "nets", "redo"})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
