// The data grid with 10,000 rows: filling it (the fills switch redraw off around the rows)
// and scrolling through it page by page with painting.

#include "platform/controls/DataTable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

namespace {

QIcon netIcon() {
    // Built on the first call, not at program start, because a QPixmap needs the application
    // object to exist.
    static const QIcon icon = [] {
        QPixmap p(16, 16);
        p.fill(Qt::darkGreen);
        return QIcon(p);
    }();
    return icon;
}

void configure(platform::DataTable& grid) {
    grid.setColumnCount(4);
    grid.setColumnCheck(0, true);
    grid.setColumnButtonText(1, QStringLiteral("..."));
    grid.setColumnKind(2, platform::DataKind::Number);
    grid.setColumnHidden(3, true);
    grid.setPictureLookup([](const QString&) { return netIcon(); });
    grid.resize(600, 400);
    grid.show();
}

void fill(platform::DataTable& grid, int rows) {
    grid.setRedraw(false);
    grid.removeAllRows();
    for (int i = 0; i < rows; ++i) {
        const int r = grid.addRow();
        grid.setPicture(r, 0, QStringLiteral("Net"));
        grid.setValue(r, 1, QStringLiteral("Net number %1").arg(i));
        grid.setValue(r, 2, double(i));
        grid.setValue(r, 3, i);
    }
    grid.setRedraw(true);
}

void BM_FillGrid(benchmark::State& state) {
    platform::DataTable grid;
    configure(grid);
    for (auto _ : state) {
        // The grid is reused, so from the second iteration on the time includes removing the
        // previous rows.
        fill(grid, int(state.range(0)));
        // Events posted by the fill are handled inside the timed loop, so their cost counts too.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ScrollGridPage(benchmark::State& state) {
    platform::DataTable grid;
    configure(grid);
    fill(grid, 10000);
    QScrollBar* bar = grid.verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        // Wraps to stay within 0..maximum; the + 1 also keeps the divisor from being zero when
        // nothing scrolls. With a page of 300 and a maximum of 1000, 900 goes to 1200 % 1001 =
        // 199.
        value = (value + bar->pageStep()) % (bar->maximum() + 1);
        bar->setValue(value);
        // grab() renders the viewport at once, so each step pays for painting without waiting for
        // a paint event.
        benchmark::DoNotOptimize(grid.viewport()->grab());
    }
}
BENCHMARK(BM_ScrollGridPage)->Unit(benchmark::kMicrosecond);

void BM_SearchGrid(benchmark::State& state) {
    platform::DataTable grid;
    configure(grid);
    fill(grid, 10000);
    // Rows are numbered from 0, so this text stands in the last of the 10,000.
    for (auto _ : state) benchmark::DoNotOptimize(grid.search(1, QStringLiteral("Net number 9999")));
}
BENCHMARK(BM_SearchGrid)->Unit(benchmark::kMillisecond);

}  // namespace
