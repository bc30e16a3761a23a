// Printing a net: laying a net of 100, 1,000 and 5,000 entities out on pages, and printing it
// to a PDF file with a header and footer on every page. "per_node" is the time per entity.

#include "base/UiServices.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>

namespace {

// The program's services, with printing sent to a PDF file instead of a printer.
class PdfUi : public QtUiServices {
public:
    explicit PdfUi(QString file) : file_(std::move(file)) {}
    bool setUpPrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file_);
        return true;
    }

private:
    QString file_;
};

// n boxes with a text on a grid of 40 columns, each linked to the next.
void fill(DiagramControl& diagram, int n) {
    DiagramNode* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        DiagramNode* node = diagram.Nodes().Add((i % 40) * 2400.0, (i / 40) * 1500.0, 1440, 720);
        node->setText(QStringLiteral("Activity %1").arg(i + 1));
        if (previous) diagram.AddLink(previous, node);
        previous = node;
    }
    diagram.Refresh();
    QCoreApplication::processEvents();
}

void perNode(benchmark::State& state, int n) {
    state.counters["per_node"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct PrintSetup {
    QTemporaryDir dir;
    std::unique_ptr<UiServices> previous;
    DiagramControl diagram;
    PrintControl prn;

    explicit PrintSetup(int n) {
        previous = setUi(std::make_unique<PdfUi>(dir.filePath(QStringLiteral("bench.pdf"))));
        fill(diagram, n);
        prn.setDiagram(&diagram);
        prn.setMarginTop(720);
        prn.setMarginLeft(720);
        prn.setMarginBottom(720);
        prn.setMarginRight(720);
        prn.setMarginHeader(180);
        prn.setMarginFooter(180);
        prn.setPageBorder(3);
        prn.setHeaderText(QStringLiteral("Orders|Page <PAGE>|Main"));
        prn.setFooterText(QStringLiteral("Printed|15/01/2026|orders.qmf"));
    }
    ~PrintSetup() { setUi(std::move(previous)); }
};

void BM_Paginate(benchmark::State& state) {
    const int n = int(state.range(0));
    PrintSetup setup(n);
    for (auto _ : state) benchmark::DoNotOptimize(setup.prn.PageCount());
    state.counters["pages"] = setup.prn.PageCount();
    perNode(state, n);
}

void BM_PrintToPdf(benchmark::State& state) {
    const int n = int(state.range(0));
    PrintSetup setup(n);
    setup.prn.setPreview(false);
    for (auto _ : state) setup.prn.Render();
    state.counters["pages"] = setup.prn.PageCount();
    perNode(state, n);
}

}  // namespace

BENCHMARK(BM_Paginate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintToPdf)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
