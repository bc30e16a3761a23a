#pragma once
// What the document benchmarks set their figures against: pugixml's bare parse and print of
// the same bytes, each the median of a few runs, and the counters every case prints ("ratio":
// our time over the bare one; "us_per_entity").

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstddef>
#include <vector>

// Keeps freed memory with the process, so every run pays the same for fresh pages and neither
// the bare nor our figure is skewed by which of them meets the kernel first. Call once.
void keepHeap();

template <class F>
double medianSeconds(F&& run, int times = 7) {
    std::vector<double> s;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        s.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

double bareParse(const QByteArray& bytes);
double barePrint(const QByteArray& bytes, int times = 7);
// Heap that a bare pugixml tree of bytes holds while it lives.
std::size_t bareTreeBytes(const QByteArray& bytes);
// Heap in use by the process now (malloc's view: small blocks and mapped ones).
std::size_t heapInUse();

// PROCYRA_PERF_CONTROL=<fifo>: the control FIFO of `perf record -D -1 --control fifo:<fifo>`,
// told to sample only while an iteration is timed, so that a profile shows the timed steps alone.
void profileTimed(bool on);

// Runs body once as one iteration of state and adds its time to total.
template <class F>
void timedIteration(benchmark::State& state, double& total, F&& body) {
    profileTimed(true);
    QElapsedTimer t;
    t.start();
    body();
    const double s = double(t.nsecsElapsed()) / 1e9;
    profileTimed(false);
    state.SetIterationTime(s);
    total += s;
}

// bare_ms, ratio (mean time per iteration over bare) and us_per_entity (entities: range(0)
// unless given).
void report(benchmark::State& state, double ourTotal, double bare, double entities = 0);
