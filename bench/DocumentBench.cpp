// Whole-document operations on generated documents of 1,000 and 10,000 entities, each set
// against pugixml's bare parse or print of the same document: the column "ratio" is our time
// divided by the bare time, so growth and overhead show at a glance.

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"

#include "diagram/DocumentWindow.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

const bool heapKept = (keepHeap(), true);

struct Fixture {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

// One generated file per size, kept for the run. oneNet: every entity in the root net (for
// drawing it), else nets of 100.
Fixture& fixtureFor(int entities, bool oneNet = false, int linksPerEntity = 2) {
    static std::map<std::tuple<int, bool, int>, std::unique_ptr<Fixture>> made;
    auto& f = made[{entities, oneNet, linksPerEntity}];
    if (!f) {
        f = std::make_unique<Fixture>();
        GeneratedDocumentShape shape;
        // Nets of one size: a subprocess's members are what it reaches in its net, so with
        // nets that grow the saved member lists would grow faster than the document.
        shape.entitiesPerNet = oneNet ? entities : 100;
        shape.nets = entities / shape.entitiesPerNet;
        shape.linksPerEntity = linksPerEntity;
        f->path = f->dir.filePath(oneNet ? QStringLiteral("OneNet.qmf") : QStringLiteral("Generated.qmf"));
        f->bytes = writeGeneratedDocument(shape, f->path);
    }
    return *f;
}

std::unique_ptr<cDocument> loaded(const QString& path, qint16 capacity = 26) {
    auto doc = std::make_unique<cDocument>();
    doc->DocLoad(1, path, QString());
    doc->CantidadUndoPermitida = capacity;
    return doc;
}

// moved: the file is opened from another path than the one it names, so loading rewrites
// FileName and the first snapshot is printed; otherwise it is the bytes read.
void load(benchmark::State& state, bool moved) {
    Fixture& f = fixtureFor(int(state.range(0)));
    const double bare = bareParse(f.bytes);
    const QString path = moved ? f.dir.filePath(QStringLiteral("Moved.qmf")) : f.path;
    if (moved && !QFile::exists(path)) QFile::copy(f.path, path);
    {
        cDocument warmUp;  // the first load of a size pays for the process's fresh memory
        warmUp.DocLoad(1, path, QString());
    }
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            cDocument doc;
            benchmark::DoNotOptimize(doc.DocLoad(1, path, QString()));
        });
    }
    report(state, total, bare);
}
void BM_Load(benchmark::State& state) { load(state, false); }
void BM_LoadMoved(benchmark::State& state) { load(state, true); }

void BM_Save(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)));
    // A copy of its own, so the other cases keep reading the generated file.
    const QString path = f.dir.filePath(QStringLiteral("Saved.qmf"));
    QFile::remove(path);
    QFile::copy(f.path, path);
    auto doc = loaded(path);
    // Set against the print of what a save writes: the file then holds the member lists.
    doc->MarkChanged();
    doc->DocSave(false);
    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    const double bare = barePrint(saved.readAll());
    double total = 0;
    for (auto _ : state) {
        try {
            timedIteration(state, total, [&] {
                doc->MarkChanged();
                benchmark::DoNotOptimize(doc->DocSave(false));
            });
        } catch (const Failure& failure) {
            state.SkipWithError(failure.description.toStdString().c_str());
            break;
        }
    }
    report(state, total, bare);
}

// The file write of a save alone: the tree printed through the XML layer into a new file.
void BM_SaveWrite(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)));
    const double bare = barePrint(f.bytes);
    auto doc = loaded(f.path);
    const QString target = f.dir.filePath(QStringLiteral("Written.qmf"));
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] { doc->Definition().save(target); });
    }
    report(state, total, bare);
}

void BM_Snapshot(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)));
    const double bare = barePrint(f.bytes);
    auto doc = loaded(f.path);
    doc->AddFileToDiskUndoRedo();  // warm-up
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] { doc->AddFileToDiskUndoRedo(); });
    }
    report(state, total, bare);
}

// Undo and redo alternate; each benchmark times only its own step.
void undoRedo(benchmark::State& state, bool timeUndo) {
    Fixture& f = fixtureFor(int(state.range(0)));
    const double bare = bareParse(f.bytes);
    auto doc = loaded(f.path);
    doc->AddFileToDiskUndoRedo();
    doc->Undo();  // warm-up
    doc->Redo();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        doc->Undo();
        const double undo = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        doc->Redo();
        const double redo = double(t.nsecsElapsed()) / 1e9;
        const double s = timeUndo ? undo : redo;
        state.SetIterationTime(s);
        total += s;
    }
    if (doc->UndoPosition() != 2) state.SkipWithError("the history was reset");
    report(state, total, bare);
}
void BM_Undo(benchmark::State& state) { undoRedo(state, true); }
void BM_Redo(benchmark::State& state) { undoRedo(state, false); }

// Drawing the root net on the document window's diagram, the net holding every entity.
void BM_DrawRootNet(benchmark::State& state) {
    Fixture& f = fixtureFor(int(state.range(0)), true);
    const double bare = bareParse(f.bytes);
    installDocumentWindow();
    auto doc = loaded(f.path);
    double total = 0;
    if (!DocumentView::of(*doc) || !DocumentView::of(*doc)->Diagram()) {
        state.SkipWithError("the document has no diagram");
    } else {
        for (auto _ : state) {
            timedIteration(state, total, [&] { doc->DrawNet(); });
        }
    }
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cDocument::SetWindowMaker({});
    report(state, total, bare);
}

// One user edit in one net of N entities and N - 1 links, then the edit's snapshot (`SaveNet`
// without a window: the snapshot alone), its undo and its redo, each timed on its own; an
// untimed undo then puts the document back, so every iteration edits the same document.
// Argument 2, the edit: 0 a node moved (its Left changed), 1 a node and its link appended (a
// copy of an entity with new ids), 2 ten entities deleted from the middle of the net.
// Argument 3: 1 for whole document snapshots (the reference, as every snapshot was before
// steps).
enum class EditPart { Snapshot, Undo, Redo };
enum class EditKind { Move = 0, Append = 1, DeleteTen = 2 };

void userEdit(cDocument& doc, EditKind kind, int n, int x) {
    XmlNode entities = doc.CurrentNet().child("Entities");
    switch (kind) {
    case EditKind::Move:
        doc.CurrentNet()
            .selectSingleNode(QStringLiteral("Entities/Entity[EntityId=$id]/Graphic/Left"),
                              {{QStringLiteral("id"), double(n / 2)}})
            .setText(QString::number(1000 + x % 500));
        break;
    case EditKind::Append: {
        XmlNode copy =
            entities.selectSingleNode(QStringLiteral("Entity[EntityId=$id]"), {{QStringLiteral("id"), double(n / 2)}})
                .cloneNode(true);
        copy.child("EntityId").setText(QString::number(n + 10));
        copy.selectSingleNode(QStringLiteral("OutLinks/Link/LinkId")).setText(QString::number(2 * n + 10));
        entities.appendChild(copy);
        break;
    }
    case EditKind::DeleteTen: {
        const QList<XmlNode> all = entities.children("Entity");
        for (qsizetype i = all.size() / 2; i < all.size() / 2 + 10; ++i) entities.removeChild(all[i]);
        break;
    }
    }
}

void editStep(benchmark::State& state, EditPart part) {
    const int n = int(state.range(0));
    const auto kind = EditKind(state.range(1));
    Fixture& f = fixtureFor(n, true, 1);
    const double bare = barePrint(f.bytes);
    auto doc = std::make_unique<cDocument>();
    doc->SetWholeDocumentSnapshots(state.range(2) != 0);
    doc->DocLoad(1, f.path, QString());
    doc->CantidadUndoPermitida = 26;
    doc->LoadNet(1);
    doc->NetId = 1;
    if (doc->CurrentNet()
            .selectSingleNode(QStringLiteral("Entities/Entity[EntityId=$id]/Graphic/Left"),
                              {{QStringLiteral("id"), double(n / 2)}})
            .isNull()) {
        state.SkipWithError("the generated net has no such entity");
        return;
    }
    const QString before = doc->GetDocumentAsXML();
    double total = 0;
    int x = 0;
    for (auto _ : state) {
        userEdit(*doc, kind, n, ++x);
        QElapsedTimer t;
        t.start();
        doc->SaveNet();
        const double snapshot = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        doc->Undo();
        const double undo = double(t.nsecsElapsed()) / 1e9;
        t.restart();
        doc->Redo();
        const double redo = double(t.nsecsElapsed()) / 1e9;
        doc->Undo();
        const double s = part == EditPart::Snapshot ? snapshot : part == EditPart::Undo ? undo : redo;
        state.SetIterationTime(s);
        total += s;
    }
    if (doc->UndoPosition() != 1) state.SkipWithError("the history was reset");
    if (doc->GetDocumentAsXML() != before) state.SkipWithError("undo did not give the document back");
    report(state, total, bare);
}
void BM_EditSnapshot(benchmark::State& state) { editStep(state, EditPart::Snapshot); }
void BM_EditUndo(benchmark::State& state) { editStep(state, EditPart::Undo); }
void BM_EditRedo(benchmark::State& state) { editStep(state, EditPart::Redo); }

}  // namespace

// Each iteration's untimed edit and steps cost hundreds of times its timed step: a tenth
// of the usual timed total (still a thousand iterations of the shortest step) keeps a case to a
// minute.
BENCHMARK(BM_EditSnapshot)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2}, {0, 1}})
    ->MinTime(0.05)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditUndo)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2}, {0, 1}})
    ->MinTime(0.05)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRedo)
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2}, {0, 1}})
    ->MinTime(0.05)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMoved)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWrite)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redo)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRootNet)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
