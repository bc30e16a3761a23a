// Drawing a net on the diagram control: building nodes and links from code the way a net is
// drawn from its element, painting the whole diagram, taking its vector picture and writing
// it as a metafile and a PNG, for 100, 1,000 and 5,000 nodes. "per_node" is the time per node, so growth is visible.

#include "platform/diagram/DiagramControl.h"
#include "platform/emf/PictureFiles.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// n nodes on a grid, each linked to the next and every fifth to the one ten further on.
void drawNet(DiagramControl& diagram, int n) {
    const int columns = 40;
    QList<DiagramNode*> nodes;
    nodes.reserve(n);
    for (int i = 0; i < n; ++i) {
        DiagramNode* node = diagram.Nodes().Add((i % columns) * 2400.0, (i / columns) * 1500.0, 1440, 720);
        node->setKey(QStringLiteral("K|%1").arg(i + 1));
        node->setTag(QStringLiteral("Activity"));
        node->setText(QStringLiteral("Activity %1").arg(i + 1));
        node->setShape(i % 3 == 0 ? 2 : 58);
        node->setFillColor(0x80FFFF);
        node->setDrawColor(0);
        node->setDrawWidth(1);
        node->setAlignment(7);
        node->setFont({QStringLiteral("Arial"), 8, false, false, false});
        nodes.append(node);
    }
    for (int i = 0; i + 1 < n; ++i) {
        DiagramLink* link = diagram.AddLink(nodes[i], nodes[i + 1]);
        link->setKey(QStringLiteral("K|%1").arg(i + 1));
        link->setTag(QStringLiteral("Common_Link"));
        if (i % 5 == 0 && i + 10 < n) diagram.AddLink(nodes[i], nodes[i + 10])->setTag(QStringLiteral("Common_Link"));
    }
    diagram.Refresh();
    QCoreApplication::processEvents();  // the scene polishes new items in the event loop
}

void perNode(benchmark::State& state, int n) {
    state.counters["per_node"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawNet(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        auto diagram = std::make_unique<DiagramControl>();
        diagram->resize(1200, 800);
        drawNet(*diagram, n);
        benchmark::DoNotOptimize(diagram->Nodes().Count());
        state.PauseTiming();
        diagram.reset();  // the destruction is not part of drawing
        state.ResumeTiming();
    }
    perNode(state, n);
}

void BM_PaintWholeNet(benchmark::State& state) {
    const int n = int(state.range(0));
    DiagramControl diagram;
    diagram.resize(1200, 800);
    drawNet(diagram, n);
    // The whole diagram at 25 %, so that every size is drawn at the same scale.
    const QRectF source = diagram.scene()->itemsBoundingRect();
    QImage image((source.size() / 4).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        diagram.scene()->render(&painter, QRectF(image.rect()), source);
    }
    perNode(state, n);
}

void BM_VectorPicture(benchmark::State& state) {
    const int n = int(state.range(0));
    DiagramControl diagram;
    drawNet(diagram, n);
    for (auto _ : state) benchmark::DoNotOptimize(diagram.GetMetafile(0));
    perNode(state, n);
}

// The picture of the whole net as the Export tools write it: the metafile and the PNG.
void BM_ExportEmf(benchmark::State& state) {
    const int n = int(state.range(0));
    DiagramControl diagram;
    drawNet(diagram, n);
    const DiagramPicture picture = diagram.GetMetafile(0);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = PictureFiles::toEmf(picture).size();
    state.counters["bytes"] = double(bytes);
    perNode(state, n);
}

void BM_ExportPng(benchmark::State& state) {
    const int n = int(state.range(0));
    DiagramControl diagram;
    drawNet(diagram, n);
    const DiagramPicture picture = diagram.GetMetafile(0);
    for (auto _ : state) benchmark::DoNotOptimize(PictureFiles::toPng(picture));
    perNode(state, n);
}

void BM_CopyPasteAll(benchmark::State& state) {
    const int n = int(state.range(0));
    DiagramControl diagram;
    drawNet(diagram, n);
    for (auto _ : state) {
        diagram.SelectAll();
        diagram.Copy(1);
        diagram.Paste(true);
        state.PauseTiming();
        diagram.DeleteSelection();
        state.ResumeTiming();
    }
    perNode(state, n);
}

}  // namespace

// At least a second per size: single cold runs (glyph caches, first allocations) mislead.
BENCHMARK(BM_DrawNet)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWholeNet)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPicture)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportEmf)->Arg(100)->Arg(1000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPng)->Arg(100)->Arg(1000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPasteAll)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
