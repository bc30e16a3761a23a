// Start-up to a shown main window with the sample document open: the program's own start
// procedure (splash, name tables, application object, initialisation, the document named on
// the command line), timed from its first step until the main window is up with the document
// in it. Shut-down is not timed. Build with -DPROCYRA_BENCH=ON; run bench/bench_startup.

#include "ShownDocument.h"

#include "app/cApplication.h"
#include "app/frmMain.h"
#include "core/General.h"
#include "base/UiServices.h"
#include "platform/cCustomize.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include "ProcyraPaths.h"

namespace {
// Answers every question with its first button and records it, so that nothing waits for a
// user; a benchmark run that had to ask anything is reported as an error.
class UnattendedUi : public QtUiServices {
public:
    int asked = 0;
    MsgResult message(const MessageRequest& request) override {
        ++asked;
        return request.buttons == MsgButtons::Ok || request.buttons == MsgButtons::OkCancel ? MsgResult::Ok
                                                                                            : MsgResult::Yes;
    }
};

QString samplePath() { return QDir::cleanPath(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf")); }

void startUp(benchmark::State& state) {
    const QString sample = samplePath();
    if (!QFileInfo(sample).isFile()) {
        state.SkipWithError("examples/sample.qmf is missing");
        return;
    }
    auto owned = std::make_unique<UnattendedUi>();
    UnattendedUi* unattended = owned.get();
    auto previous = setUi(std::move(owned));
    General::SetEndHook([] {});
    General::SetCommandLine(sample);
    for (auto _ : state) {
        const bool shown = General::StartUp();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const bool opened = shown && General::gApplication && General::gApplication->Documents.Count() == 1;
        endProgram();
        state.ResumeTiming();
        if (!opened || unattended->asked > 0) {
            state.SkipWithError("start-up did not end with the sample open and nothing asked");
            break;
        }
    }
    setUi(std::move(previous));
}
// The first start of the process: fonts, styles and icons are loaded for the first time.
void StartUpWithSampleFirstRun(benchmark::State& state) { startUp(state); }
// Later starts in the same process.
void StartUpWithSample(benchmark::State& state) { startUp(state); }
}  // namespace

BENCHMARK(StartUpWithSampleFirstRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StartUpWithSample)->Unit(benchmark::kMillisecond)->Iterations(5);
