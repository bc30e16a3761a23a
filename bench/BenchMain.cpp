// Entry point of every benchmark: an offscreen application whose settings live in a
// temporary folder, then Google Benchmark.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temporary;
    // Saves compared between builds (PROCYRA_BENCH_SAVED_DIR) name the pattern folders under the
    // settings' home: one path in every run.
    const QString kept = qEnvironmentVariable("PROCYRA_BENCH_SAVED_DIR");
    const QString home = kept.isEmpty() ? temporary.path() : kept + QStringLiteral("/home");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("PROCYRA_HOME", (home + QStringLiteral("/procyra")).toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
