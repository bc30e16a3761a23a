// A document of many nets against a document of one: 50 nets of 1,000 entities (the root net
// and 49 subnets, each drawn, the nets tree panel shown) beside one net of 1,000, each case on
// both, as the user takes it and until its frame:
//   BM_ManyNetsOpenAndDraw   load into the window, show it, draw the shown net, paint
//   BM_ManyNetsSwitchNet     a double click on another net in the nets tree panel (in the
//                            one-net document on the net itself: it is drawn again and the
//                            history starts again, as at any switch), ten to and fro after the
//                            open: "first_ms" the first, "later_ms" the rest; range(1) 0 for the
//                            document as generated, 1 as the program saves it (opened, drawn
//                            and saved once: the shown net's looks whole)
//   BM_ManyNetsEdit          draw one, move one, delete ten on the shown subnet (range(1) the
//                            kind), with its write-back and undo snapshot, after a state was
//                            drawn and deleted there and the user switched away and back;
//                            "first_ms" the first after that switch, "later_ms" the rest
//   BM_ManyNetsUndo          the undo of that edit (the edit untimed before it)
//   BM_ManyNetsSaveAfterEdit the whole save after that edit (the edit untimed)
// "ratio" sets each against pugixml's bare parse (open) or print (the rest) of the same file,
// taken in the same run. A case on the many-nets document also prints "x_one_net" and
// "plus_ms": its time over and above the same case on the one-net document of the same run
// (run both: the one-net case runs first), so that "within the bounds of one net of 1,000
// plus a constant" can be read off.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "diagram/DocumentWindow.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "document/cDocument.h"
#include "platform/controls/TreeView.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <map>
#include <memory>
#include <string>

namespace {

const bool heapKept = (keepHeap(), true);
constexpr int EntitiesPerNet = 1000;

// nets of 1,000 entities each: the root net and nets - 1 subnets.
Generated& generated(int nets) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[nets];
    if (!g) {
        g = std::make_unique<Generated>();
        GeneratedDocumentShape shape;
        shape.nets = nets;
        shape.entitiesPerNet = EntitiesPerNet;
        g->path = g->dir.filePath(QStringLiteral("ManyNets.qmf"));
        g->bytes = writeGeneratedDocument(shape, g->path);
    }
    return *g;
}

// The generated document as the program saves it: opened, drawn and saved once. The generator
// stores only each entity's place and size; the looks of the net shown are written when it is
// shown, outside the history, and whole in a document the program saved.
Generated& savedGenerated(int nets) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[nets];
    if (!g) {
        g = std::make_unique<Generated>();
        savedCopy(generated(nets).path, *g, QStringLiteral("SavedManyNets.qmf"));
    }
    return *g;
}

// The bare print of what a save of the document writes.
double barePrintOfSaved(const QString& path) {
    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    return barePrint(saved.readAll());
}

// The shown nets tree of the document's window, or none.
platform::TreeView* netsTree(cDocument& doc) {
    frmDocument* window = DocumentView::of(doc)->Window();
    frmTrees* trees = window ? window->treesPanel() : nullptr;
    if (!trees || !trees->netsTree().isVisible()) return nullptr;
    return &trees->netsTree();
}

// The user's double click on the net of that name in the nets tree (scrolled into view first,
// untimed by the caller's choice: see scrollTo).
void scrollTo(platform::TreeView& tree, QTreeWidgetItem* item) { tree.scrollToItem(item); }

QTreeWidgetItem* netItem(platform::TreeView& tree, int netId) {
    const QList<QTreeWidgetItem*> items =
        tree.findItems(QStringLiteral("Net %1").arg(netId), Qt::MatchExactly | Qt::MatchRecursive);
    return items.size() == 1 ? items.first() : nullptr;
}

void doubleClick(platform::TreeView& tree, QTreeWidgetItem* item) {
    const QPoint at = tree.visualItemRect(item).center();
    const QPoint global = tree.viewport()->mapToGlobal(at);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// The same case on the one-net document, as it ran in this process: the many-nets case prints
// its time over that one's and what it takes beyond it.
std::map<std::string, double>& oneNetTimes() {
    static std::map<std::string, double> times;
    return times;
}

void reportBeside(benchmark::State& state, const std::string& name, double total, double bare) {
    report(state, total, bare, double(state.range(0)) * EntitiesPerNet);
    const double perIteration = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (state.range(0) == 1) {
        oneNetTimes()[name] = perIteration;
        return;
    }
    const auto one = oneNetTimes().find(name);
    if (one == oneNetTimes().end() || one->second <= 0) return;
    state.counters["x_one_net"] = perIteration / one->second;
    state.counters["plus_ms"] = (perIteration - one->second) * 1e3;
}

// The net the edits work on: a subnet of 1,000 entities in the many-nets document, the only
// net in the other.
int workedNet(int nets) { return nets > 1 ? 2 : 1; }

// ---- open and draw ------------------------------------------------------------------------

void BM_ManyNetsOpenAndDraw(benchmark::State& state) {
    const int nets = int(state.range(0));
    Generated& g = generated(nets);
    const double bare = bareParse(g.bytes);
    const WindowMaker windows;
    {
        // The first open pays for the process's fresh memory and first fonts and pictures.
        auto warmUp = openAndDraw(g.path);
        if (!warmUp || !netsTree(*warmUp)) {
            state.SkipWithError("the document did not open into a shown diagram and nets tree");
            return;
        }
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
    reportBeside(state, "open", total, bare);
}

// ---- switching nets in the tree -----------------------------------------------------------

void BM_ManyNetsSwitchNet(benchmark::State& state) {
    const int nets = int(state.range(0));
    const bool saved = state.range(1) != 0;
    Generated& g = saved ? savedGenerated(nets) : generated(nets);
    const WindowMaker windows;
    auto doc = openAndDraw(g.path);
    platform::TreeView* tree = doc ? netsTree(*doc) : nullptr;
    // Between two subnets of 1,000 entities; the one-net document shows its net again.
    QTreeWidgetItem* targets[2] = {tree ? netItem(*tree, workedNet(nets)) : nullptr,
                                   tree ? netItem(*tree, nets > 1 ? nets : 1) : nullptr};
    if (!targets[0] || !targets[1]) {
        state.SkipWithError("the document did not open into a shown diagram and nets tree");
        return;
    }
    const double bare = barePrint(g.bytes);
    double total = 0, first = -1;
    int next = 0;
    for (auto _ : state) {
        QTreeWidgetItem* target = targets[next++ % 2];
        scrollTo(*tree, target);
        timedStep(state, total, [&] { doubleClick(*tree, target); });
        if (first < 0) first = total;
    }
    const int expected = nets > 1 ? (next % 2 ? workedNet(nets) : nets) : 1;
    if (doc->CurrentNetId() != expected) state.SkipWithError("the double click did not show the net");
    close(doc);
    reportBeside(state, saved ? "switch saved" : "switch", total, bare);
    // The first switch after the open may pay for looks written when the document was shown.
    state.counters["first_ms"] = first * 1e3;
    if (state.iterations() > 1) state.counters["later_ms"] = (total - first) * 1e3 / double(state.iterations() - 1);
}

// ---- edits on the shown net ---------------------------------------------------------------

enum EditKind { DrawOne, MoveOne, DeleteTen };

// The open document with the worked net shown through the nets tree after some work on it and a
// switch away and back, and the edits on it.
class Edits {
public:
    Edits(int nets, EditKind kind) : kind_(kind) {
        Generated& g = generated(nets);
        doc = openAndDraw(g.path);
        platform::TreeView* tree = doc ? netsTree(*doc) : nullptr;
        if (!tree) return;
        // Found again each time: a deletion, undo or redo fills the tree again.
        const auto switchTo = [&](int netId) {
            QTreeWidgetItem* target = netItem(*tree, netId);
            if (!target) return;
            scrollTo(*tree, target);
            doubleClick(*tree, target);
            QCoreApplication::processEvents();
        };
        switchTo(workedNet(nets));
        if (doc->CurrentNetId() != workedNet(nets)) return;
        diagram = DocumentView::of(*doc)->Diagram();
        // A generated look is not in the form the net manager writes: the first write-back
        // completes every entity's, as the first save of such a file would.
        doc->SaveNet();
        // The day's work so far: a state drawn and deleted (the first deletion after the open
        // reads what later ones find kept), then to another net and back, so that the edits
        // timed are those after a switch.
        diagram->setScrollX(40000);
        diagram->setScrollY(0);
        diagram->ClearSelection();
        draw()->setSelected(true);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(diagram, &del);
        drawn_ = 0;
        switchTo(nets > 1 ? nets : 1);
        switchTo(workedNet(nets));
        if (doc->CurrentNetId() != workedNet(nets)) {
            diagram = nullptr;
            return;
        }
        if (kind == MoveOne) {
            diagram->setScrollX(0);
            diagram->setScrollY(0);
            movedKey_ = diagram->Nodes().Item(2)->Key();
        } else {
            diagram->setScrollX(40000);
            diagram->setScrollY(0);
        }
    }
    bool ready(benchmark::State& state) const {
        if (!diagram) state.SkipWithError("the document did not show its net through the nets tree");
        return diagram != nullptr;
    }
    void prepare() {
        if (kind_ != DeleteTen) return;
        drawn_ = 0;
        diagram->ClearSelection();
        for (int i = 0; i < 10; ++i) draw()->setSelected(true);
    }
    void act() {
        switch (kind_) {
        case DrawOne:
            benchmark::DoNotOptimize(draw());
            break;
        case MoveOne:
            Pointer{*diagram}.dragToAndFro(diagram->Nodes().Item(movedKey_), moves_++);
            break;
        case DeleteTen: {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(diagram, &del);
            break;
        }
        }
    }

    std::unique_ptr<cDocument> doc;
    DiagramControl* diagram = nullptr;

private:
    // A state drawn with a click in view right of the net, on one of 40 places.
    DiagramNode* draw() {
        bool pressed = true;
        DocumentView::required(*doc).DiagramToolClick(QStringLiteral("ID_State"), pressed);
        const int n = drawn_++ % 40;
        Pointer{*diagram}.click(1500 + (n % 8) * 1800, 1500 + (n / 8) * 1500);
        return diagram->SelectedNode();
    }

    WindowMaker windows_;
    EditKind kind_;
    QString movedKey_;
    int drawn_ = 0;
    int moves_ = 0;
};

const char* const EditNames[] = {"draw one", "move one", "delete ten"};

void BM_ManyNetsEdit(benchmark::State& state) {
    const int nets = int(state.range(0));
    const EditKind kind = EditKind(state.range(1));
    Edits edits(nets, kind);
    if (!edits.ready(state)) return;
    const double bare = barePrint(generated(nets).bytes);
    double total = 0, first = -1;
    for (auto _ : state) {
        edits.prepare();
        timedStep(state, total, [&] { edits.act(); });
        if (first < 0) first = total;
    }
    reportBeside(state, std::string("edit ") + EditNames[kind], total, bare);
    // The first edit after the switch may pay for what later ones find kept.
    state.counters["first_ms"] = first * 1e3;
    if (state.iterations() > 1) state.counters["later_ms"] = (total - first) * 1e3 / double(state.iterations() - 1);
    close(edits.doc);
}

void BM_ManyNetsUndo(benchmark::State& state) {
    const int nets = int(state.range(0));
    const EditKind kind = EditKind(state.range(1));
    Edits edits(nets, kind);
    if (!edits.ready(state)) return;
    const double bare = barePrint(generated(nets).bytes);
    double total = 0;
    for (auto _ : state) {
        edits.prepare();
        edits.act();
        timedStep(state, total, [&] { edits.doc->Undo(); });
    }
    reportBeside(state, std::string("undo ") + EditNames[kind], total, bare);
    close(edits.doc);
}

void BM_ManyNetsSaveAfterEdit(benchmark::State& state) {
    const int nets = int(state.range(0));
    const EditKind kind = EditKind(state.range(1));
    Edits edits(nets, kind);
    if (!edits.ready(state)) return;
    edits.doc->MarkChanged();
    edits.doc->DocSave(false);
    const double bare = barePrintOfSaved(generated(nets).path);
    double total = 0;
    for (auto _ : state) {
        edits.prepare();
        edits.act();
        QCoreApplication::processEvents();
        timedIteration(state, total, [&] {
            edits.doc->MarkChanged();
            benchmark::DoNotOptimize(edits.doc->DocSave(false));
        });
    }
    reportBeside(state, std::string("save after ") + EditNames[kind], total, bare);
    close(edits.doc);
    // The saves after the edits took the short way of the preparation: the file must be what a
    // document opened from it, never prepared, writes when saved.
    const QString path = generated(nets).path;
    const auto bytesOf = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = bytesOf();
    if (auto reopened = openAndDraw(path)) {
        reopened->MarkChanged();
        reopened->DocSave(false);
        close(reopened);
    }
    if (saved.isEmpty() || bytesOf() != saved)
        state.SkipWithError("the save after the edits differs from the save of the document opened from it");
}

// {nets, edit}: the one-net document first, so that the many-nets row can be set beside it.
void editArgs(benchmark::internal::Benchmark* b) {
    for (int kind : {DrawOne, MoveOne, DeleteTen})
        for (int nets : {1, 50}) b->Args({nets, kind});
    b->ArgNames({"nets", "edit"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ManyNetsOpenAndDraw)->ArgName("nets")->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyNetsSwitchNet)
    ->ArgNames({"nets", "saved"})
    ->Args({1, 0})
    ->Args({50, 0})
    ->Args({1, 1})
    ->Args({50, 1})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyNetsEdit)->Apply(editArgs)->Iterations(20);
BENCHMARK(BM_ManyNetsUndo)->Apply(editArgs)->Iterations(20);
BENCHMARK(BM_ManyNetsSaveAfterEdit)->Apply(editArgs)->Iterations(10);
