// The deletion right after the shown net was drawn again, on the user's road through the whole
// program (started on the document as from its command line: main window, toolbar, nets tree),
// at 10,000, 30,000 and 50,000 entities. The document: a root net of N entities in a chain and
// one subnet of 100, refined by an activity of the root net; the root net's ids are used up
// (its LastEntityId is the highest id a net holds), so a draw there is refused at every size,
// as it is anyway at 50,000. Before each deletion, untimed (range(1)):
//   NetChange     a double click on the subnet in the nets tree, then one on the root net;
//   SubnetVisit   a double click on the refined activity's node, into its subnet, and back by
//                 the parent-net tool (every other time the root-net tool);
//   RefusedDraws  three states drawn with the state tool and a click, each refused (its
//                 message answered OK).
// Timed: the Delete key on ten linked entities of the chain from its end (the question about
// their links answered Yes), from the key's event until the event loop is drained and the
// frame painted. Twenty deletions per case: "first_ms" the first (the first after the open),
// "max_ms" the slowest, "known" how many began with the definition known to agree with the
// nets (those look only at what they touch), "ratio" against the bare print of the document.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "app/cApplication.h"
#include "app/frmMain.h"
#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/TreeView.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidgetItem>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

const bool heapKept = (keepHeap(), true);
constexpr int SubnetEntities = 100;

enum Redraw { NetChange, SubnetVisit, RefusedDraws };

// The root net of entities and its subnet, the root net's ids used up, as the program saves it
// (every look whole, as in any user's document: a generated one has its looks completed by the
// first write-back after the open, which is no part of a deletion).
Generated& generated(int entities) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[entities];
    if (!g) {
        GeneratedDocumentShape shape;
        shape.nets = 2;
        shape.entitiesPerNet = entities;
        shape.entitiesPerSubnet = SubnetEntities;
        const QString templates = cCustomize().GetTemplatesFolder();
        for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
            QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
        QByteArray bytes = generateProcessDocument(shape, templates);
        const QByteArray last = QByteArray("<LastEntityId>") + QByteArray::number(entities + 2) + "</LastEntityId>";
        const QByteArray usedUp =
            QByteArray("<LastEntityId>") + QByteArray::number(NetFormat::MaxId) + "</LastEntityId>";
        bytes.replace(bytes.indexOf(last), last.size(), usedUp);
        Generated raw;
        raw.path = raw.dir.filePath(QStringLiteral("Generated.qmf"));
        const QByteArray named = QByteArray("<FileName><![CDATA[") + raw.path.toUtf8() + "]]>";
        bytes.replace("<FileName><![CDATA[Generated]]>", named);
        g = std::make_unique<Generated>();
        if (QFile out(raw.path); out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) {
            out.close();
            savedCopy(raw.path, *g, QStringLiteral("DeletionAfterRedraw.qmf"));
        }
    }
    return *g;
}

void send(QWidget* to, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

void doubleClick(QWidget* to, const QPoint& at) {
    send(to, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(to, QEvent::MouseButtonRelease, at, Qt::NoButton);
    send(to, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(to, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCoreApplication::processEvents();
}

// The program started on the document, and the user's steps on it.
class Program {
public:
    explicit Program(int entities) : entities_(entities) {
        auto answers = std::make_unique<YesWhileDeleting>();
        answers_ = answers.get();
        previousUi_ = setUi(std::move(answers));
        Generated& g = generated(entities);
        if (g.bytes.isEmpty()) return;
        doc_ = startProgram(g.path);
        next_ = entities + 1;  // the chain's last entity
    }
    ~Program() {
        endProgram();
        setUi(std::move(previousUi_));
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool ready(benchmark::State& state) {
        if (!doc_ || !diagram() || !tree() || doc_->CurrentNetId() != 1)
            state.SkipWithError("the program did not start with the root net and the nets tree shown");
        else if (doc_->Nets().children(QStringLiteral("Net")).size() != 2)
            state.SkipWithError("the document has no subnet");
        else
            return true;
        return false;
    }

    void redraw(Redraw kind, int round) {
        switch (kind) {
        case NetChange:
            switchTo(2);
            switchTo(1);
            break;
        case SubnetVisit: {
            DiagramControl& d = *diagram();
            DiagramNode* refined = d.Nodes().Find(NetFormat::makeKey(entities_ + 2));
            if (!refined) return;
            d.setScrollX(std::max(0.0, refined->Left() - 1500));
            d.setScrollY(std::max(0.0, refined->Top() - 1500));
            const Pointer pointer{d};
            doubleClick(d.viewport(), pointer.pixel(pointer.x(refined, refined->Width() / 2),
                                                    pointer.y(refined, refined->Height() / 2)));
            if (doc_->CurrentNetId() != 2) return;
            trigger(round % 2 ? "ID_RootNet" : "ID_ParentNet");
            break;
        }
        case RefusedDraws: {
            DiagramControl& d = *diagram();
            d.setScrollX(40000);
            d.setScrollY(0);
            const Pointer pointer{d};
            for (int i = 0; i < 3; ++i) {
                trigger("ID_State");
                pointer.click(1500 + i * 1800, 1500);
                QCoreApplication::processEvents();
            }
            trigger("ID_Mouse");
            break;
        }
        }
        QCoreApplication::processEvents();
    }

    // Ten entities of the chain from its end selected; false when the net shown is not the root net.
    bool selectTen() {
        if (doc_->CurrentNetId() != 1) return false;
        return selectTenOfChain(*diagram(), next_);
    }

    void pressDelete() { pressDeleteSayingYes(diagram(), *answers_); }

    cDocument& doc() const { return *doc_; }

private:
    DiagramControl* diagram() const {
        DocumentView* view = doc_ ? DocumentView::of(*doc_) : nullptr;
        return view ? view->Diagram() : nullptr;
    }
    platform::TreeView* tree() const {
        frmDocument* window = doc_ ? DocumentView::of(*doc_)->Window() : nullptr;
        frmTrees* trees = window ? window->treesPanel() : nullptr;
        return trees && trees->netsTree().isVisible() ? &trees->netsTree() : nullptr;
    }
    // A double click on the net in the nets tree (found again: a deletion fills the tree anew).
    void switchTo(int netId) {
        platform::TreeView& t = *tree();
        const QList<QTreeWidgetItem*> items =
            t.findItems(QStringLiteral("Net %1").arg(netId), Qt::MatchExactly | Qt::MatchRecursive);
        if (items.size() != 1) return;
        t.scrollToItem(items.first());
        doubleClick(t.viewport(), t.visualItemRect(items.first()).center());
    }
    static void trigger(const char* toolId) {
        General::gApplication->oToolMain->tool(QLatin1String(toolId)).action()->trigger();
        QCoreApplication::processEvents();
    }

    int entities_;
    int next_ = 0;
    cDocument* doc_ = nullptr;
    YesWhileDeleting* answers_ = nullptr;
    std::unique_ptr<UiServices> previousUi_;
};

void BM_DeletionAfterRedraw(benchmark::State& state) {
    const int entities = int(state.range(0));
    const auto kind = Redraw(state.range(1));
    Program program(entities);
    if (!program.ready(state)) return;
    double total = 0, first = -1, slowest = 0;
    int known = 0, round = 0;
    for (auto _ : state) {
        program.redraw(kind, round++);
        if (!program.selectTen()) {
            state.SkipWithError("the root net was not shown again with ten entities of the chain to delete");
            break;
        }
        known += program.doc().DefinitionKnownConsistent();
        const double before = total;
        timedStepOf(state, total, first < 0, [&] { program.pressDelete(); });
        if (first < 0) first = total - before;
        slowest = std::max(slowest, total - before);
    }
    report(state, total, barePrint(generated(entities).bytes));
    state.counters["first_ms"] = first * 1e3;
    state.counters["max_ms"] = slowest * 1e3;
    state.counters["known"] = known;
}

}  // namespace

BENCHMARK(BM_DeletionAfterRedraw)
    ->ArgsProduct({{10000, 30000, 50000}, {NetChange, SubnetVisit, RefusedDraws}})
    ->ArgNames({"N", "redraw"})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
