// The definition's side of one user step on a net of 1,000 and of 10,000 entities: drawing an
// entity, linking a state to an activity, and the pass after deleting ten entities. Each is
// timed without the net manager's share and without the undo snapshot (their own benchmarks
// time those); the time per step should stay flat as the net grows, apart from the pass,
// which reads the whole document once.

#include "ProcessDocumentGenerator.h"

#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/ProcessModel.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

// The private parts a benchmark needs, under the name the document grants them to.
class cDocumentNetsAccess {
public:
    static void bindModel(cDocument& d) {
        if (d.mBusinessProcess) return;
        auto process = std::make_shared<BusinessProcess>();
        process->LoadXml(
            d.mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")));
        d.mBusinessProcess = process;
    }
};

namespace {
QString& folder() {
    static QString f;
    return f;
}

const QByteArray& documentOf(int entities) {
    static std::map<int, QByteArray> made;
    QByteArray& bytes = made[entities];
    if (bytes.isEmpty()) {
        const QString templates = cCustomize().GetTemplatesFolder();
        for (const char* f : {"Entities/Petri", "Net", "Behavior"})
            QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(f));
        folder() = templates + QStringLiteral("/Entities/Petri");
        GeneratedDocumentShape shape;
        shape.entitiesPerNet = entities;
        shape.linksPerEntity = 2;
        bytes = generateProcessDocument(shape, templates);
    }
    return bytes;
}

std::unique_ptr<cDocument> open(int entities) {
    auto doc = std::make_unique<cDocument>();
    doc->DocKey = QStringLiteral("K|1");
    if (!doc->DocLoad(1, QString(), QString::fromUtf8(documentOf(entities))))
        throw Failure(5, QStringLiteral("not loaded"));
    cDocumentNetsAccess::bindModel(*doc);
    return doc;
}

// The generator's kinds repeat every five entities from EntityId 2: Activity, State, Activity,
// Subprocess, State.
qint32 entityOf(int n, int kind) { return 2 + 5 * n + kind; }

void BM_DrawEntity(benchmark::State& state) {
    auto doc = open(int(state.range(0)));
    XmlNode net = doc->CurrentNet();
    NetManager netManager;
    for (auto _ : state) {
        const XmlNode entity =
            netManager.addEntity(net, 100, 100, NetFormat::Activity, folder(), doc->GetLanguagesAvailablesforDoc(), 0);
        const QString key =
            NetFormat::makeKey(NetFormat::readInt(entity.child(QStringLiteral("EntityId")).text()).value_or(0));
        QElapsedTimer t;
        t.start();
        doc->AddEntityToBusinessProcess(net, key, NetFormat::Activity);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

void BM_LinkStateToActivity(benchmark::State& state) {
    auto doc = open(int(state.range(0)));
    XmlNode net = doc->CurrentNet();
    NetManager netManager;
    int n = 0;
    for (auto _ : state) {
        // A state of one group to the activity of the next: a new pair each time.
        const qint32 org = entityOf(n, 1), dst = entityOf(n + 1, 0);
        n = (n + 1) % (int(state.range(0)) / 5 - 1);
        netManager.addLink(net, org, dst, folder());
        QElapsedTimer t;
        t.start();
        doc->AddLinkToBusinessProcess(NetFormat::makeKey(org), NetFormat::makeKey(dst), folder());
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

void BM_DeleteTen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = open(int(state.range(0)));
        XmlNode entities = doc->CurrentNet().child(QStringLiteral("Entities"));
        // Ten entities from the middle of the net, with the links into them.
        QList<QByteArray> gone;
        const int first = int(state.range(0)) / 2;
        for (int i = 0; i < 10; ++i) gone << QByteArray::number(first + i);
        for (const XmlNode& e : entities.children(QStringLiteral("Entity"))) {
            if (gone.contains(e.child(QStringLiteral("EntityId")).text().toUtf8())) {
                entities.removeChild(e);
                continue;
            }
            for (const XmlNode& list : e.children(QStringLiteral("OutLinks")))
                for (const XmlNode& l : list.children(QStringLiteral("Link")))
                    if (gone.contains(l.child(QStringLiteral("EntityDstId")).text().toUtf8()))
                        XmlNode(list).removeChild(l);
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        doc->RefreshBPByDelete2();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
}  // namespace

BENCHMARK(BM_DrawEntity)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkStateToActivity)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteTen)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
