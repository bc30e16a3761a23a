// The activity dialog on an activity of generated documents of 1,000 and 10,000 entities:
// opening it (build, load of every tab) and OK (checks, write-back, hand-back), each timed on
// its own. The target is under 100 ms for each, flat in the size of the document.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"

#include "document/cDocument.h"
#include "editors/activity/frmEditActivity.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

struct Fixture {
    QTemporaryDir dir;
    cDocument doc;
    qint32 activityId = 0;
    XmlNode entity;
};

Fixture& fixtureFor(int entities) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    auto& f = made[entities];
    if (!f) {
        f = std::make_unique<Fixture>();
        GeneratedDocumentShape shape;
        shape.entitiesPerNet = 100;
        shape.nets = entities / shape.entitiesPerNet;
        const QString path = f->dir.filePath(QStringLiteral("Generated.qmf"));
        writeGeneratedDocument(shape, path);
        f->doc.DocLoad(1, path, QString());
        // An activity near the end of the document.
        const QList<XmlNode> activities =
            f->doc.Definition().selectNodes(QStringLiteral("//Nets/Net/Entities/Entity[Type='Activity']"));
        f->entity = activities.last();
        f->activityId = f->entity.child(QStringLiteral("ActId")).text().toInt();
    }
    return *f;
}

void prepare(frmEditActivity& dialog, Fixture& f) {
    BusinessProcess& process = f.doc.GetBusinessProcess();
    dialog.oNodos = f.entity.cloneNode(true);
    dialog.oLanguages = f.doc.GetLanguagesAvailablesforDoc().cloneNode(true);
    dialog.oAttributes = process.GetAttributes();
    dialog.oStates = process.GetStates();
    dialog.oSubprocesses = process.GetSubprocesses();
    dialog.oActivities = process.GetActivities();
    dialog.oBusinessProcess = process;
    dialog.setActivityId(f.activityId);
}

void BM_ActivityEditorOpen(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)));
    {
        frmEditActivity warmUp;  // the first dialog of the process pays for fonts and pictures
        prepare(warmUp, f);
        warmUp.Load();
    }
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            frmEditActivity dialog;
            prepare(dialog, f);
            dialog.Load();
        });
    }
    state.counters["ms"] = total * 1000 / double(state.iterations());
}

void BM_ActivityEditorOk(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        frmEditActivity dialog;
        prepare(dialog, f);
        dialog.Load();
        timedIteration(state, total, [&] { dialog.cmdOk->click(); });
        if (dialog.Cancelado()) state.SkipWithError("OK did not hand the activity back");
    }
    state.counters["ms"] = total * 1000 / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_ActivityEditorOpen)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivityEditorOk)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
