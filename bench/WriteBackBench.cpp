// Writing a large net back after one edit, and opening and drawing it, on generated documents
// of one net of N entities and N-1 links. "ratio" is the time over pugixml's bare print (write-
// back) or parse (open and draw) of the same document, taken in the same run; "us_per_entity"
// shows growth. Ids stop at 32767 in a net, so appending is measured up to 30,000 entities, 200
// appends each.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"

#include "diagram/DocumentWindow.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/Xml.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/NetElements.h"
#include "platform/diagram/NetManager.h"
#include "platform/diagram/NetPatterns.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace {

struct Generated {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    double bareParse = 0;
    double barePrint = 0;
};

Generated& generated(int entities) {
    static std::map<int, std::unique_ptr<Generated>> made;
    auto& g = made[entities];
    if (!g) {
        g = std::make_unique<Generated>();
        const QString templates = cCustomize().GetTemplatesFolder();
        for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
            QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
        GeneratedDocumentShape shape;
        shape.entitiesPerNet = entities;
        shape.linksPerEntity = 1;
        g->path = g->dir.filePath(QStringLiteral("OneNet.qmf"));
        const QByteArray named = "<FileName><![CDATA[" + g->path.toUtf8() + "]]>";
        g->bytes = generateProcessDocument(shape, templates).replace("<FileName><![CDATA[Generated]]>", named);
        QFile out(g->path);
        out.open(QIODevice::WriteOnly);
        out.write(g->bytes);
        g->bareParse = medianSeconds([&] {
            pugi::xml_document d;
            benchmark::DoNotOptimize(d.load_buffer(g->bytes.constData(), size_t(g->bytes.size())));
        });
        pugi::xml_document d;
        d.load_buffer(g->bytes.constData(), size_t(g->bytes.size()));
        g->barePrint = medianSeconds([&] {
            std::ostringstream out;
            d.save(out, "", pugi::format_raw);
            benchmark::DoNotOptimize(out.str().size());
        });
    }
    return *g;
}

void report(benchmark::State& state, double total, double bare) {
    const double each = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio"] = bare > 0 ? each / bare : 0;
    state.counters["us_per_entity"] = each * 1e6 / double(state.range(0));
}

// The generated document's net drawn on a diagram, written back once (a generated look is not
// in the form the net manager writes: the first write-back completes every entity's).
struct DrawnNet {
    XmlDocument doc;
    XmlNode net;
    DiagramControl diagram;
    explicit DrawnNet(const Generated& g) {
        if (!doc.loadBytes(g.bytes)) qFatal("generated document does not parse");
        net = NetElements::findNet(doc.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")), 1);
        diagram.resize(1200, 800);
        qint32 flag = 0;
        NetManager().LoadDiagram(diagram, net, nullptr, flag);
        QCoreApplication::processEvents();
        NetManager().SaveDiagram(net, diagram, QString());
    }
};

void BM_WriteBackAfterMove(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    DrawnNet drawn(g);
    DiagramNode* moved = drawn.diagram.Nodes().Item(drawn.diagram.Nodes().Count() / 2);
    double total = 0;
    for (auto _ : state) {
        moved->setLeft(moved->Left() + 15);
        QElapsedTimer t;
        t.start();
        NetManager().SaveDiagram(drawn.net, drawn.diagram, QString());
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    report(state, total, g.barePrint);
}

void BM_WriteBackAfterAppend(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    DrawnNet drawn(g);
    const QString folder = NetPatterns::defaultEntityFolder();
    const XmlNode languages = drawn.doc.selectSingleNode(QStringLiteral("/BPDefinition/Languages"));
    double total = 0;
    double append = 0;
    for (auto _ : state) {
        // The user's step: a new entity drawn and linked from the one made before it.
        QElapsedTimer t;
        t.start();
        NetManager nm;
        DiagramNode* from = drawn.diagram.Nodes().Item(drawn.diagram.Nodes().Count());
        qint32 unused = 0;
        nm.CreateEntity(drawn.net, 1000, 1000, drawn.diagram, QStringLiteral("Activity"), folder, languages, unused);
        DiagramNode* made = drawn.diagram.SelectedNode();
        nm.AddLink(drawn.net, from->Key(), made->Key(), drawn.diagram, folder, unused);
        append += double(t.nsecsElapsed()) / 1e9;
        t.restart();
        nm.SaveDiagram(drawn.net, drawn.diagram, QString());
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
    }
    report(state, total, g.barePrint);
    state.counters["append_ms"] = append * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Opening the file in process with its window and drawing the root net until the view is painted.
void BM_OpenAndDraw(benchmark::State& state) {
    Generated& g = generated(int(state.range(0)));
    installDocumentWindow();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto doc = std::make_unique<cDocument>();
        doc->DocLoad(1, g.path, QString());
        if (!DocumentView::of(*doc) || !DocumentView::of(*doc)->Diagram()) {
            state.SkipWithError("the document has no diagram");
            break;
        }
        QCoreApplication::processEvents();
        DocumentView::of(*doc)->Diagram()->viewport()->repaint();
        const double s = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(s);
        total += s;
        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    cDocument::SetWindowMaker({});
    report(state, total, g.bareParse);
}

}  // namespace

BENCHMARK(BM_WriteBackAfterMove)->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
// Each iteration takes an entity id: a fixed count keeps 30,000 + iterations within the net's ids.
BENCHMARK(BM_WriteBackAfterAppend)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndDraw)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
