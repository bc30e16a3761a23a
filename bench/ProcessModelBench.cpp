// Hot lookups of the process model on a large engine part: the save preparation and the
// deletion pass look up an activity or a state per entity, interleaved with writes.

#include "platform/processmodel/ProcessModel.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>

namespace {

// An engine part with n activities and n states (ids 1..2n), each with a few children.
XmlDocument largeProcess(int n) {
    QString text;
    text.reserve(n * 400);
    text += QLatin1String("<BusinessProcess><Activities>");
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral(
                    "<Activity><ActId>%1</ActId><Kind><![CDATA[N]]></Kind><SubProId>0</SubProId>"
                    "<Description><Languages/></Description><PreStates/><PostStates/></Activity>")
                    .arg(i);
    text += QLatin1String("</Activities><States>");
    for (int i = n + 1; i <= 2 * n; ++i)
        text += QStringLiteral("<State><SttId>%1</SttId><SubProId>0</SubProId><Conditions/></State>").arg(i);
    text += QLatin1String("</States></BusinessProcess>");
    XmlDocument d;
    d.loadText(text);
    return d;
}

std::vector<int> shuffledIds(int from, int to) {
    std::vector<int> ids;
    for (int i = from; i <= to; ++i) ids.push_back(i);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    return ids;
}

void BM_ActivityItemById(benchmark::State& state) {
    const int n = int(state.range(0));
    XmlDocument d = largeProcess(n);
    BusinessProcess bp;
    bp.LoadXml(d.documentElement());
    ProcessActivities acts = bp.GetActivities();
    const std::vector<int> ids = shuffledIds(1, n);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(acts.Item(ids[i++ % ids.size()]));
    }
}
BENCHMARK(BM_ActivityItemById)->Arg(1000)->Arg(10000);

void BM_StateExistsByIdText(benchmark::State& state) {
    const int n = int(state.range(0));
    XmlDocument d = largeProcess(n);
    BusinessProcess bp;
    bp.LoadXml(d.documentElement());
    const std::vector<int> ids = shuffledIds(n + 1, 2 * n);
    size_t i = 0;
    for (auto _ : state) {
        // A fresh collection per call, as callers write bp.GetStates().Exists(...).
        benchmark::DoNotOptimize(bp.GetStates().Exists(QString::number(ids[i++ % ids.size()])));
    }
}
BENCHMARK(BM_StateExistsByIdText)->Arg(1000)->Arg(10000);

void BM_ExistsOfMissingIds(benchmark::State& state) {
    const int n = int(state.range(0));
    XmlDocument d = largeProcess(n);
    BusinessProcess bp;
    bp.LoadXml(d.documentElement());
    ProcessStates states = bp.GetStates();
    int id = 3 * n;
    for (auto _ : state) benchmark::DoNotOptimize(states.Exists(++id));
}
BENCHMARK(BM_ExistsOfMissingIds)->Arg(10000);

// The save preparation's shape: a write on every activity, then a state lookup per member.
void BM_SavePreparationPass(benchmark::State& state) {
    const int n = int(state.range(0));
    XmlDocument d = largeProcess(n);
    BusinessProcess bp;
    bp.LoadXml(d.documentElement());
    const std::vector<int> stateIds = shuffledIds(n + 1, 2 * n);
    for (auto _ : state) {
        for (ProcessActivity act : bp.GetActivities().GetList()) act.SetSubProId(0);
        for (int id : stateIds) {
            ProcessState s = bp.GetStates().Item(QString::number(id));
            s.SetSubProId(0);
            benchmark::DoNotOptimize(s.GetConditionsXml(true));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(2 * n));
}
BENCHMARK(BM_SavePreparationPass)->Arg(10000)->Unit(benchmark::kMillisecond);

// The deletion pass's shape: look up, then remove, one activity after another.
void BM_DeletionPass(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        XmlDocument d = largeProcess(n);
        BusinessProcess bp;
        bp.LoadXml(d.documentElement());
        const std::vector<int> ids = shuffledIds(1, n);
        state.ResumeTiming();
        ProcessActivities acts = bp.GetActivities();
        for (int id : ids) {
            if (!acts.Item(id).isNull()) acts.Remove(id);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}
BENCHMARK(BM_DeletionPass)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
