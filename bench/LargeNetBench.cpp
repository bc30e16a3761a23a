// The user's steps on the shown net of 1,000 to 50,000 entities, each as the user takes it
// (mouse and key events on the diagram, the document's handlers, the write-back and the undo
// snapshot): draw one entity, link two, append one (draw it and link it), delete ten, move
// one, paste ten. "ratio" sets each against the bare print of the document. A net holds ids up
// to 32,767: every step runs at 1,000, 10,000 and 30,000 where it makes entities, else 50,000.
// Twenty steps on one open document: the first after the open is shown on its own. The undo
// and the redo of each step (BM_UserUndo, BM_UserRedo, the step itself untimed) are timed the
// same way, until their frame; BM_UserKeysPasteUndoRedo times the undo and redo of a paste by
// the keys on the whole program.
//
// One net of N entities and N-1 links, every entity drawn, N = 1,000, 10,000 and 50,000: open
// and draw in process until the diagram has painted the net, a whole save of the drawn
// document, and the heap the open document holds; the open and the heap also of the same
// document as the program saves it (saved:1, its looks whole). Each figure is set against pugixml's bare
// parse or print of the same file ("ratio") and divided by the entities ("us_per_entity").
// The same document as a whole process until painted: bench/startup-process.sh.
//
// The save preparation where many subprocesses reach many states (one net in a single cycle,
// each entity linked to the next two, so no Subprocess entity cuts the cycle): every
// subprocess reaches every activity and state, and the saved file holds a member list and a
// copy of the conditions of every member state per subprocess.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "app/cApplication.h"
#include "app/frmMain.h"
#include "base/UiServices.h"
#include "diagram/DocumentWindow.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace {

const bool heapKept = (keepHeap(), true);

// PROCYRA_BENCH_SAVED_DIR=<folder>: the documents are made in that folder and the last file each
// save case wrote is copied there (<case>.qmf), so that `cmp` tells whether two builds save alike.
QString savedFolder() { return qEnvironmentVariable("PROCYRA_BENCH_SAVED_DIR"); }

void keepSaved(const QString& name, const QString& path) {
    const QString folder = savedFolder();
    if (folder.isEmpty()) return;
    const QString copy = folder + QLatin1Char('/') + name + QStringLiteral(".qmf");
    QFile::remove(copy);
    QFile::copy(path, copy);
}

// cycle: the single-cycle document of the membership case, else the chain of N-1 links.
// Without looks the entities carry no stored look.
Generated& generated(int entities, bool cycle = false, bool looks = true) {
    static std::map<std::tuple<int, bool, bool>, std::unique_ptr<Generated>> made;
    auto& g = made[{entities, cycle, looks}];
    if (!g) {
        g = std::make_unique<Generated>();
        GeneratedDocumentShape shape;
        shape.nets = 1;
        shape.entitiesPerNet = entities;
        shape.linksPerEntity = cycle ? 2 : 1;
        shape.closed = cycle;
        shape.looks = looks;
        g->path = g->dir.filePath(QStringLiteral("LargeNet.qmf"));
        // Compared saves are made from one path in every run: the file names its own.
        if (const QString kept = savedFolder(); !kept.isEmpty()) {
            const QString folder = QStringLiteral("%1/work/%2-%3-%4").arg(kept).arg(entities).arg(cycle).arg(looks);
            QDir().mkpath(folder);
            g->path = folder + QStringLiteral("/LargeNet.qmf");
        }
        g->bytes = writeGeneratedDocument(shape, g->path);
    }
    return *g;
}

// The generated document as the program saves it (savedCopy).
Generated& savedGenerated(int entities) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[entities];
    if (!g) {
        g = std::make_unique<Generated>();
        savedCopy(generated(entities).path, *g, QStringLiteral("SavedNet.qmf"));
    }
    return *g;
}

// range(1): 1 for the document as the program saves it (savedGenerated), 0 as generated.
void BM_OpenAndDraw(benchmark::State& state) {
    Generated& g = state.range(1) ? savedGenerated(int(state.range(0))) : generated(int(state.range(0)));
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
    Generated& g = state.range(1) ? savedGenerated(int(state.range(0))) : generated(int(state.range(0)));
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

// ---- the user's steps -------------------------------------------------------------------------

// The open, drawn document of N entities, its view on the empty part right of the net.
struct UserSteps {
    WindowMaker windows;
    std::unique_ptr<cDocument> doc;
    DiagramControl* diagram = nullptr;
    double bare = 0;
    int drawn = 0;
    int entities = 0;
    explicit UserSteps(int n) : entities(n) {
        Generated& g = generated(n);
        // Each case opens the document as generated: the saves of an earlier case wrote over it.
        if (QFile file(g.path); file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(g.bytes);
        bare = barePrint(g.bytes);
        doc = openAndDraw(g.path);
        if (!doc) return;
        diagram = DocumentView::of(*doc)->Diagram();
        diagram->setScrollX(40000);
        diagram->setScrollY(0);
        // A generated look is not in the form the net manager writes: the first write-back
        // completes every entity's, as the first save of such a file would.
        doc->SaveNet();
    }
    bool ready(benchmark::State& state) const {
        if (!diagram) state.SkipWithError("the document did not open into a shown diagram");
        return diagram != nullptr;
    }
    // A new entity of the tool, drawn with a click in view right of the net, on one of 40
    // places (later ones lie over earlier ones); its node.
    DiagramNode* draw(const char* toolId) {
        bool pressed = true;
        DocumentView::required(*doc).DiagramToolClick(QLatin1String(toolId), pressed);
        const int n = drawn++ % 40;
        Pointer{*diagram}.click(1500 + (n % 8) * 1800, 1500 + (n / 8) * 1500);
        return diagram->SelectedNode();
    }
};

// The user's answer to the question whether to delete entities that have links: Yes.
class YesUi : public QtUiServices {
public:
    MsgResult message(const MessageRequest& request) override {
        return request.buttons == MsgButtons::YesNo ? MsgResult::Yes : QtUiServices::message(request);
    }
};

enum StepKind {
    DrawOne,
    LinkTwo,
    AppendLinked,
    DeleteTen,
    DeleteTenLinked,
    MoveOne,
    PasteTen,
    PasteTenLinked,
    DeleteAfterEdits
};

// The node of the chain's entity of that id (the generator numbers the chain from 2).
DiagramNode* chainNode(DiagramControl& diagram, int id) { return diagram.Nodes().Find(QStringLiteral("K|%1").arg(id)); }

// One kind of user step on the open document: what it needs before each step (untimed) and
// the step itself. Nodes are found again by key before each step: an undo may draw them anew.
//   DrawOne: one state drawn with a click in view right of the net.
//   LinkTwo: a link dragged from an activity to a state, both drawn before.
//   AppendLinked: a state drawn, then linked from an activity drawn once before.
//   DeleteTen: Delete on ten states drawn before, unlinked.
//   DeleteTenLinked: Delete on ten nodes of the net's chain (each with its links), taken from
//     its end, so that every step deletes ten more; the question about their links answered Yes.
//   MoveOne: one node of the chain dragged to and fro (its links follow).
//   PasteTen: ten states copied once, pasted as "ID_Paste" does: the paste, then the write-back
//     with its undo snapshot.
//   PasteTenLinked: ten entities of the chain copied once with the nine links between them (three
//     from a state to an activity, each of which gets a condition), pasted as PasteTen.
//   DeleteAfterEdits: Delete on ten entities of the chain with their links, as DeleteTenLinked,
//     each after other edits and their undo and redo (untimed): a state drawn, linked from an
//     activity drawn once before, ten linked entities pasted, the three undone and redone; where
//     the net's ids leave no room for new entities (50,000) a node moved and ten entities of the
//     chain deleted, the two undone and redone.
class UserStep {
public:
    UserStep(UserSteps& steps, StepKind kind) : steps_(steps), kind_(kind), pointer_{*steps.diagram} {
        switch (kind) {
        case AppendLinked:
            activityKey_ = steps.draw("ID_Activity")->Key();
            break;
        case DeleteTenLinked:
            previousUi_ = setUi(std::make_unique<YesUi>());
            next_ = steps.diagram->Nodes().Count();
            break;
        case DeleteAfterEdits:
            previousUi_ = setUi(std::make_unique<YesUi>());
            next_ = steps.entities + 1;  // the chain's last entity
            if (makesEntities()) {
                activityKey_ = steps.draw("ID_Activity")->Key();
                copyChain();
            }
            break;
        case PasteTenLinked:
            copyChain();
            break;
        case MoveOne:
            steps.diagram->setScrollX(0);
            movedKey_ = steps.diagram->Nodes().Item(2)->Key();
            break;
        case PasteTen: {
            QList<DiagramNode*> ten;
            for (int i = 0; i < 10; ++i) ten << steps.draw("ID_State");
            selectOnly(ten);
            DocumentView::required(*steps.doc).Copy();
            break;
        }
        default:
            break;
        }
    }
    ~UserStep() {
        if (previousUi_) setUi(std::move(previousUi_));
    }
    UserStep(const UserStep&) = delete;
    UserStep& operator=(const UserStep&) = delete;

    void prepare() {
        switch (kind_) {
        case LinkTwo: {
            DiagramNode* activity = steps_.draw("ID_Activity");
            DiagramNode* next = steps_.draw("ID_State");
            from_ = {pointer_.x(activity, 40), pointer_.y(activity, activity->Height() / 2)};
            to_ = {pointer_.x(next, next->Width() / 2), pointer_.y(next, next->Height() / 2)};
            break;
        }
        case DeleteTen: {
            steps_.drawn = 0;
            QList<DiagramNode*> ten;
            for (int i = 0; i < 10; ++i) ten << steps_.draw("ID_State");
            selectOnly(ten);
            break;
        }
        case DeleteTenLinked: {
            QList<DiagramNode*> ten;
            for (int i = 0; i < 10; ++i) ten << steps_.diagram->Nodes().Item(next_--);
            selectOnly(ten);
            break;
        }
        case DeleteAfterEdits: {
            edits();
            QList<DiagramNode*> ten;
            for (int i = 0; i < 10; ++i) ten << chainNode(*steps_.diagram, next_--);
            selectOnly(ten);
            break;
        }
        default:
            break;
        }
    }

    void act() {
        switch (kind_) {
        case DrawOne:
            benchmark::DoNotOptimize(steps_.draw("ID_State"));
            break;
        case LinkTwo:
            pointer_.drag(from_.x(), from_.y(), to_.x(), to_.y());
            break;
        case AppendLinked: {
            DiagramNode* activity = steps_.diagram->Nodes().Item(activityKey_);
            DiagramNode* next = steps_.draw("ID_State");
            pointer_.drag(pointer_.x(activity, 40), pointer_.y(activity, activity->Height() / 2),
                          pointer_.x(next, next->Width() / 2), pointer_.y(next, next->Height() / 2));
            break;
        }
        case DeleteTen:
        case DeleteTenLinked:
        case DeleteAfterEdits:
            pressDelete();
            break;
        case MoveOne:
            pointer_.dragToAndFro(steps_.diagram->Nodes().Item(movedKey_), moves_++);
            break;
        case PasteTen:
        case PasteTenLinked:
            DocumentView::required(*steps_.doc).Paste();
            steps_.doc->SaveNet();
            break;
        }
    }

private:
    bool makesEntities() const { return steps_.entities <= 30000; }
    void pressDelete() {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(steps_.diagram, &del);
    }
    // Ten entities of the chain from its start, with the links between them, to the clipboard.
    void copyChain() {
        QList<DiagramNode*> ten;
        for (int id = 2; id < 12; ++id) ten << chainNode(*steps_.diagram, id);
        selectOnly(ten);
        DocumentView::required(*steps_.doc).Copy();
    }
    // The edits before a deletion, each one step as the user takes it, then their undo and redo.
    void edits() {
        if (makesEntities()) {
            DiagramNode* next = steps_.draw("ID_State");
            DiagramNode* activity = steps_.diagram->Nodes().Item(activityKey_);
            pointer_.drag(pointer_.x(activity, 40), pointer_.y(activity, activity->Height() / 2),
                          pointer_.x(next, next->Width() / 2), pointer_.y(next, next->Height() / 2));
            DocumentView::required(*steps_.doc).Paste();
            steps_.doc->SaveNet();
        } else {
            steps_.diagram->setScrollX(0);
            pointer_.dragToAndFro(chainNode(*steps_.diagram, 3), moves_++);
            QList<DiagramNode*> ten;
            for (int i = 0; i < 10; ++i) ten << chainNode(*steps_.diagram, next_--);
            selectOnly(ten);
            pressDelete();
            steps_.diagram->setScrollX(40000);
        }
        QCoreApplication::processEvents();
        const int made = makesEntities() ? 3 : 2;
        for (int i = 0; i < made; ++i) steps_.doc->Undo();
        QCoreApplication::processEvents();
        for (int i = 0; i < made; ++i) steps_.doc->Redo();
        QCoreApplication::processEvents();
    }
    void selectOnly(const QList<DiagramNode*>& nodes) {
        steps_.diagram->ClearSelection();
        for (DiagramNode* node : nodes) node->setSelected(true);
    }

    UserSteps& steps_;
    StepKind kind_;
    Pointer pointer_;
    QString activityKey_, movedKey_;
    QPointF from_, to_;
    int next_ = 0;
    int moves_ = 0;
    std::unique_ptr<UiServices> previousUi_;
};

// What is timed: the step, its undo (the step untimed before it) or its redo (the step and
// its undo untimed before it); each until its frame.
enum class Timed { Step, Undo, Redo };

// Besides the mean ("ratio" to the bare print): the first step after the open ("first_ms",
// which reads the kept indexes whole), the mean of the later ones ("later_ms"), the slowest
// ("max_ms"), and the mean over the mean of
// the same step at 1,000 entities taken earlier in the run ("x_1000", flat means near 1). An undo
// or redo also gives the mean of its call alone ("call_ms"); the rest of it is its frame.
void userStep(benchmark::State& state, StepKind kind, Timed timed) {
    static std::map<std::pair<StepKind, Timed>, double> meanAt1000;
    UserSteps steps(int(state.range(0)));
    if (!steps.ready(state)) return;
    UserStep step(steps, kind);
    double total = 0, first = -1, slowest = 0;
    double call = 0;  // the undo or redo call alone, before its frame
    const auto timedCall = [&](auto&& body) {
        QElapsedTimer t;
        t.start();
        body();
        call += double(t.nsecsElapsed()) / 1e9;
    };
    for (auto _ : state) {
        step.prepare();
        const double before = total;
        switch (timed) {
        case Timed::Step:
            timedStep(state, total, [&] { step.act(); });
            break;
        case Timed::Undo:
            step.act();
            timedStep(state, total, [&] { timedCall([&] { steps.doc->Undo(); }); });
            break;
        case Timed::Redo:
            step.act();
            QCoreApplication::processEvents();
            steps.doc->Undo();
            timedStep(state, total, [&] { timedCall([&] { steps.doc->Redo(); }); });
            break;
        }
        if (first < 0) first = total - before;
        slowest = std::max(slowest, total - before);
    }
    report(state, total, steps.bare);
    const double mean = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["first_ms"] = first * 1e3;
    if (state.iterations() > 1) state.counters["later_ms"] = (total - first) * 1e3 / double(state.iterations() - 1);
    state.counters["max_ms"] = slowest * 1e3;
    if (timed != Timed::Step)
        state.counters["call_ms"] = call * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (state.range(0) == 1000) meanAt1000[{kind, timed}] = mean;
    if (const auto at = meanAt1000.find({kind, timed}); at != meanAt1000.end() && at->second > 0)
        state.counters["x_1000"] = mean / at->second;
}

void BM_UserDrawEntity(benchmark::State& state) { userStep(state, DrawOne, Timed::Step); }
void BM_UserLinkTwo(benchmark::State& state) { userStep(state, LinkTwo, Timed::Step); }
void BM_UserAppendLinked(benchmark::State& state) { userStep(state, AppendLinked, Timed::Step); }
void BM_UserDeleteTen(benchmark::State& state) { userStep(state, DeleteTen, Timed::Step); }
void BM_UserDeleteTenLinked(benchmark::State& state) { userStep(state, DeleteTenLinked, Timed::Step); }
void BM_UserMoveOne(benchmark::State& state) { userStep(state, MoveOne, Timed::Step); }
void BM_UserPasteTen(benchmark::State& state) { userStep(state, PasteTen, Timed::Step); }
void BM_UserPasteTenLinked(benchmark::State& state) { userStep(state, PasteTenLinked, Timed::Step); }
void BM_UserDeleteAfterEdits(benchmark::State& state) { userStep(state, DeleteAfterEdits, Timed::Step); }

// Undo (Redo) of each step: the ids of the entities it made go to the document again, so the
// steps that make entities run up to 30,000 as above.
void BM_UserUndo(benchmark::State& state) { userStep(state, StepKind(state.range(1)), Timed::Undo); }
void BM_UserRedo(benchmark::State& state) { userStep(state, StepKind(state.range(1)), Timed::Redo); }

// Undo and redo of a paste of ten by the user's keys on the whole program: started on the
// document as from its command line, ten states drawn and copied (Ctrl+C) once, then each
// time Ctrl+V, and Ctrl+Z (range(1) 0) or Ctrl+Z and Ctrl+Y (1), the undo or the redo timed
// until its frame. The main window's tools, tree and caption follow as they do for the user.
void BM_UserKeysPasteUndoRedo(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    const bool redo = state.range(1) != 0;
    auto previous = setUi(std::make_unique<NoToQuestions>());
    cDocument* doc = startProgram(g.path);
    DocumentView* view = doc ? DocumentView::of(*doc) : nullptr;
    DiagramControl* diagram = view ? view->Diagram() : nullptr;
    if (!diagram) {
        state.SkipWithError("the program did not start with the document shown");
    } else {
        QWidget* window = General::gApplication->ofrmMain;
        const auto keys = [&](Qt::Key key) {
            QApplication::setActiveWindow(window);
            QTest::keyClick(window, key, Qt::ControlModifier);
        };
        diagram->setScrollX(40000);
        diagram->setScrollY(0);
        const Pointer pointer{*diagram};
        diagram->ClearSelection();
        QList<DiagramNode*> ten;
        for (int i = 0; i < 10; ++i) {
            General::gApplication->oToolMain->tool(QStringLiteral("ID_State")).action()->trigger();
            pointer.click(1500 + (i % 8) * 1800, 1500 + (i / 8) * 1500);
            ten << diagram->SelectedNode();
        }
        diagram->ClearSelection();
        for (DiagramNode* node : ten) node->setSelected(true);
        keys(Qt::Key_C);
        double total = 0, first = -1;
        for (auto _ : state) {
            const double before = total;
            keys(Qt::Key_V);
            QCoreApplication::processEvents();
            if (redo) {
                keys(Qt::Key_Z);
                timedStep(state, total, [&] { keys(Qt::Key_Y); });
            } else {
                timedStep(state, total, [&] { keys(Qt::Key_Z); });
            }
            if (first < 0) first = total - before;
        }
        report(state, total, barePrint(g.bytes));
        state.counters["first_ms"] = first * 1e3;
    }
    endProgram();
    setUi(std::move(previous));
}

// The first drag after opening: a node of the chain dragged once, right after the document was
// opened and drawn, its entities with their stored looks (range(1) 1) or without (0: the
// program placed them, and its first write-back stores every one).
void BM_UserFirstDrag(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)), false, state.range(1) != 0);
    const double bare = barePrint(g.bytes);
    const WindowMaker windows;
    double total = 0;
    for (auto _ : state) {
        auto doc = openAndDraw(g.path);
        if (!doc) {
            state.SkipWithError("the document did not open into a shown diagram");
            break;
        }
        DiagramControl& diagram = *DocumentView::of(*doc)->Diagram();
        diagram.setScrollX(0);
        diagram.setScrollY(0);
        const Pointer pointer{diagram};
        DiagramNode* moved = diagram.Nodes().Item(2);
        timedStep(state, total, [&] { pointer.dragToAndFro(moved, 0); });
        close(doc);
    }
    report(state, total, bare);
}

// The whole save after the user dragged one node of the chain (the drag untimed): the save
// works out again what the edit may have changed, where a save of an unchanged document does not.
void BM_WholeSaveAfterMove(benchmark::State& state) {
    UserSteps steps(int(state.range(0)));
    if (!steps.ready(state)) return;
    steps.diagram->setScrollX(0);
    // Set against the print of what a save writes.
    steps.doc->MarkChanged();
    steps.doc->DocSave(false);
    QFile saved(generated(int(state.range(0))).path);
    saved.open(QIODevice::ReadOnly);
    const double bare = barePrint(saved.readAll());
    DiagramNode* moved = steps.diagram->Nodes().Item(2);
    const Pointer pointer{*steps.diagram};
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        pointer.dragToAndFro(moved, step++);
        timedIteration(state, total, [&] {
            steps.doc->MarkChanged();
            benchmark::DoNotOptimize(steps.doc->DocSave(false));
        });
    }
    report(state, total, bare);
}

// The whole save after one edit of each kind (the edit untimed before each save): the save
// works out again only what the edit touched.
//   Description: an entity's description written in place (as its dialog stores it).
//   Value: a value of the process definition written in place (an activity's priority, as the
//     activity's dialog stores it).
//   Append, DeleteTen, Paste: the user's steps above (an entity drawn and linked, ten nodes of
//     the chain deleted with their links, ten states pasted), each with its write-back.
enum class SaveEdit { Description, Value, Append, DeleteTen, Paste };

void saveAfter(benchmark::State& state, SaveEdit edit) {
    UserSteps steps(int(state.range(0)));
    if (!steps.ready(state)) return;
    std::optional<UserStep> step;
    if (edit == SaveEdit::Append) step.emplace(steps, AppendLinked);
    if (edit == SaveEdit::DeleteTen) step.emplace(steps, DeleteTenLinked);
    if (edit == SaveEdit::Paste) step.emplace(steps, PasteTen);
    // Set against the print of what a save writes.
    steps.doc->MarkChanged();
    steps.doc->DocSave(false);
    QFile saved(generated(int(state.range(0))).path);
    saved.open(QIODevice::ReadOnly);
    const double bare = barePrint(saved.readAll());
    const XmlDocument& tree = steps.doc->Definition();
    // The 101st entity of the chain and the 101st activity: a middle of the net that every
    // size has.
    XmlNode description = tree.selectSingleNode(
        QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Entities/Entity[EntityId=102]/Properties/Description/"
                       "Languages/Language/Description"));
    XmlNode priority = tree.selectSingleNode(
        QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Activities/Activity[101]/Priority"));
    if ((edit == SaveEdit::Description && description.isNull()) || (edit == SaveEdit::Value && priority.isNull())) {
        state.SkipWithError("the document has no such value");
        return;
    }
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        switch (edit) {
        case SaveEdit::Description:
            description.writeValue(QStringLiteral("Described %1").arg(round));
            break;
        case SaveEdit::Value:
            priority.writeValue(QString::number(round % 2 ? 2 : 4));
            break;
        default:
            step->prepare();
            step->act();
            QCoreApplication::processEvents();
            break;
        }
        timedIteration(state, total, [&] {
            steps.doc->MarkChanged();
            benchmark::DoNotOptimize(steps.doc->DocSave(false));
        });
    }
    report(state, total, bare);
    keepSaved(QStringLiteral("AfterEdit-%1-%2").arg(state.range(0)).arg(int(edit)),
              generated(int(state.range(0))).path);
}

// The whole save right after one user step of each kind (the step untimed before each save), or
// right after the step and its undo: range(1) the step, range(2) 1 for its undo. Besides the
// ratio to the bare print of what the save writes, "x_1000" its mean over the same case's at 1,000.
void BM_WholeSaveAfterStep(benchmark::State& state) {
    static std::map<std::pair<int, bool>, double> meanAt1000;
    const int entities = int(state.range(0));
    const auto kind = StepKind(state.range(1));
    const bool undo = state.range(2) != 0;
    UserSteps steps(entities);
    if (!steps.ready(state)) return;
    UserStep step(steps, kind);
    steps.doc->MarkChanged();
    steps.doc->DocSave(false);
    const QString path = generated(entities).path;
    const auto savedBytes = [&] {
        QFile saved(path);
        saved.open(QIODevice::ReadOnly);
        return saved.readAll();
    };
    const double bareBefore = barePrint(savedBytes());
    double total = 0, bareTotal = 0;
    for (auto _ : state) {
        step.prepare();
        step.act();
        QCoreApplication::processEvents();
        if (undo) {
            steps.doc->Undo();
            QCoreApplication::processEvents();
        }
        timedIteration(state, total, [&] {
            steps.doc->MarkChanged();
            benchmark::DoNotOptimize(steps.doc->DocSave(false));
        });
        // The bare print of the file just saved, taken right after the save (untimed): on a
        // shared machine whose load moves during the run the ratio sets the two side by side.
        bareTotal += barePrint(savedBytes(), 3);
    }
    const double bare = bareTotal / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    report(state, total, bare);
    state.counters["bare_before_ms"] = bareBefore * 1e3;
    const double mean = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (entities == 1000) meanAt1000[{kind, undo}] = mean;
    if (const auto at = meanAt1000.find({kind, undo}); at != meanAt1000.end() && at->second > 0)
        state.counters["x_1000"] = mean / at->second;
    keepSaved(QStringLiteral("AfterStep-%1-%2-%3").arg(entities).arg(int(kind)).arg(int(undo)), path);
}

void BM_WholeSaveAfterDescription(benchmark::State& state) { saveAfter(state, SaveEdit::Description); }
void BM_WholeSaveAfterValue(benchmark::State& state) { saveAfter(state, SaveEdit::Value); }
void BM_WholeSaveAfterAppend(benchmark::State& state) { saveAfter(state, SaveEdit::Append); }
void BM_WholeSaveAfterDeleteTen(benchmark::State& state) { saveAfter(state, SaveEdit::DeleteTen); }
void BM_WholeSaveAfterPaste(benchmark::State& state) { saveAfter(state, SaveEdit::Paste); }

}  // namespace

// Each step at 1,000, 10,000 and 50,000 entities, or 30,000 where it makes entities: twenty
// steps on one open document, the first of them the first after the open.
void userArgs(benchmark::internal::Benchmark* b, bool makes) {
    b->Arg(1000)->Arg(10000)->Arg(makes ? 30000 : 50000);
    b->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_UserDrawEntity)->Apply([](auto* b) { userArgs(b, true); });
BENCHMARK(BM_UserLinkTwo)->Apply([](auto* b) { userArgs(b, true); });
BENCHMARK(BM_UserAppendLinked)->Apply([](auto* b) { userArgs(b, true); });
BENCHMARK(BM_UserDeleteTen)->Apply([](auto* b) { userArgs(b, true); });
BENCHMARK(BM_UserDeleteTenLinked)->Apply([](auto* b) { userArgs(b, false); });
BENCHMARK(BM_UserMoveOne)->Apply([](auto* b) { userArgs(b, false); });
BENCHMARK(BM_UserPasteTen)->Apply([](auto* b) { userArgs(b, true); });
BENCHMARK(BM_UserPasteTenLinked)->Apply([](auto* b) { userArgs(b, true); });
// The deletion after other edits runs at 50,000 too: there its edits make no entity.
BENCHMARK(BM_UserDeleteAfterEdits)->Apply([](auto* b) {
    b->Arg(1000)->Arg(10000)->Arg(30000)->Arg(50000);
    b->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
});
// Undo and redo of each step: {N, StepKind}.
void undoRedoArgs(benchmark::internal::Benchmark* b) {
    for (int kind : {DrawOne, LinkTwo, AppendLinked, DeleteTen, DeleteTenLinked, MoveOne, PasteTen, PasteTenLinked}) {
        for (int n : {1000, 10000}) b->Args({n, kind});
        b->Args({kind == DeleteTenLinked || kind == MoveOne ? 50000 : 30000, kind});
    }
    b->ArgNames({"N", "step"})->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_UserUndo)->Apply(undoRedoArgs);
BENCHMARK(BM_UserRedo)->Apply(undoRedoArgs);
BENCHMARK(BM_UserKeysPasteUndoRedo)
    ->ArgsProduct({{1000, 10000, 30000}, {0, 1}})
    ->ArgNames({"N", "redo"})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserFirstDrag)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"N", "looks"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndDraw)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"", "saved"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveDrawn)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveAfterMove)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Edits that make entities run up to 30,000 (a net holds ids up to 32,767).
BENCHMARK(BM_WholeSaveAfterDescription)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveAfterValue)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveAfterAppend)->Arg(1000)->Arg(10000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveAfterDeleteTen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSaveAfterPaste)->Arg(1000)->Arg(10000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);
// {N, step, undo}: draw, link, append, delete ten linked, paste ten linked, the deletion after
// edits, and the undo of a paste of ten linked, at 1,000 to 30,000 (50,000 for the deletions).
// Ten saves each, so that two builds save the same steps (PROCYRA_BENCH_SAVED_DIR).
BENCHMARK(BM_WholeSaveAfterStep)
    ->Apply([](auto* b) {
        const std::pair<int, int> cases[] = {{DrawOne, 0},         {LinkTwo, 0},        {AppendLinked, 0},
                                             {DeleteTenLinked, 0}, {PasteTenLinked, 0}, {DeleteAfterEdits, 0},
                                             {PasteTenLinked, 1}};
        for (const auto& [kind, undo] : cases) {
            for (int n : {1000, 10000, 30000}) b->Args({n, kind, undo});
            if (kind == DeleteTenLinked || kind == DeleteAfterEdits) b->Args({50000, kind, undo});
        }
    }) -> ArgNames({"N", "step", "undo"}) -> Iterations(10) -> UseManualTime() -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldMemory)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1}})
    ->ArgNames({"", "saved"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSingleCycle)->Arg(100)->Arg(400)->Arg(1600)->UseManualTime()->Unit(benchmark::kMillisecond);
