/*
 * Measures pugixml alone on given bytes, in time and in heap, and turns a case's summed seconds
 * into counters set against such a figure.
 */
#include "BenchFigures.h"

#include <pugixml.hpp>

#include <QByteArray>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

void keepHeap() {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

double bareParse(const QByteArray& bytes) {
    return medianSeconds([&] {
        pugi::xml_document d;
        benchmark::DoNotOptimize(d.load_buffer(bytes.constData(), size_t(bytes.size())));
    });
}

double barePrint(const QByteArray& bytes, int times) {
    pugi::xml_document d;
    d.load_buffer(bytes.constData(), size_t(bytes.size()));
    // The tree is parsed before the clock starts, so only printing it is measured.
    return medianSeconds(
        [&] {
            std::ostringstream out;
            d.save(out, "", pugi::format_raw);
            benchmark::DoNotOptimize(out.str().size());
        },
        times);
}

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::size_t bareTreeBytes(const QByteArray& bytes) {
    const std::size_t before = heapInUse();
    pugi::xml_document d;
    d.load_buffer(bytes.constData(), size_t(bytes.size()));
    // The difference is taken while d still lives, since its destructor frees the tree.
    return heapInUse() - before;
}

void report(benchmark::State& state, double ourTotal, double bare, double entities) {
    // The divisor is at least 1. For example, 0.6 s over 3 iterations is 0.2 s each: against a
    // bare 0.05 s the ratio is 4, and 10,000 entities give 20 us each.
    const double perIteration = ourTotal / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio"] = bare > 0 ? perIteration / bare : 0;
    state.counters["us_per_entity"] = perIteration * 1e6 / (entities > 0 ? entities : double(state.range(0)));
}

void profileTimed(bool on) {
    // Opened on the first call and kept; -1 (variable unset or open failed) makes every call
    // return early.
    static const int control = [] {
        const QByteArray path = qgetenv("PROCYRA_PERF_CONTROL");
        return path.isEmpty() ? -1 : ::open(path.constData(), O_WRONLY);
    }();
    if (control < 0) return;
    const char* command = on ? "enable\n" : "disable\n";
    [[maybe_unused]] const ssize_t written = ::write(control, command, std::strlen(command));
}
