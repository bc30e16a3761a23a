// Random roads of a user on the real window, each from a seed: drawing every kind of entity,
// linking (a refined activity at either end too), moving, deleting by every road with any answer
// to each question, the clipboard, undo and redo, going into subnets and back, the net tools on
// any net, Edit Text, the documentation panel, Select All. No step may raise an error box or log
// an error. At the road's end Undo all the way back brings the document back to what it was when
// its history last started (the document says so: nothing is left to undo), with its borders whole
// (every link of a refined activity has its border entity, every border entity stands for such a
// link), and Redo as often brings the end back; then the Save tool saves a file that reopens with
// its borders whole. Each road prints how many steps Undo took back; near its end a road mostly
// passes over the steps that would start the history again, so that Undo has steps to take.
//
// A wide road takes those steps on the sample and, between them, the side panels' (profiles made,
// renamed, copied and deleted; menu items, attributes and tasks added, edited and deleted by the
// tools, the keys and the context menu), dialogs filled and accepted (the process, an entity, a
// state's condition, Edit Text with words that look like the file's own markup, the content
// languages), the documentation panel's toolbar, keys with the focus in a panel and on the
// diagram, Save, Save As, a close and a reopen from the recent files, and a second document
// with copy and paste between the two. After each key in a panel the entities of the diagram and
// of the documents are what they were. At its end Undo all the way back brings the document back
// to what it was when its history last started (a panel change, an accepted dialog, a switch of
// nets or of documents, a save and an open start it again), Redo as often brings the end back,
// and the Save tool's file holds what the window shows (the net on the diagram with its places,
// the nets, attributes, profiles, menu items, tasks and documentation shown) and every text the
// road put into an accepted dialog or a panel and did not take out again.
//
// A road on several documents is a wide road that goes between up to three of them (the third a
// new process, without a file) and now and then closes them all or exits, each question whether
// to save answered at random and Cancel most often; Exit's question about the last changed
// document is always cancelled, so that the program goes on. A document answered No is closed
// with its file as last saved, Yes saves and closes it, Cancel (or a save dialog cancelled) keeps
// it open, changed, with its content; the user sees the document each question is about. With
// two documents open or more, after every step of any road the window in front is the active
// document's, the Window menu ticks that one alone and the main window marks its changes.
//
// The suite runs a fixed set of roads; those on several documents run in a test entry of their
// own (app_roads_several), through PROCYRA_ROADS. PROCYRA_ROADS runs others instead: a
// comma-separated list of seeds and seed ranges, each on every kind of road, or on one kind when
// prefixed "sample:", "new:", "wide:" or "several:" ("sample:1-1000,new:7,wide:3-9");
// PROCYRA_ROAD_STEPS gives the number of steps of each road, "n" or "min-max" (20-60 by default,
// 40-90 on a wide road or one on several documents). A failure prints the road's seed, its steps
// as taken and the command that takes it again; PROCYRA_ROAD_TRACE=1 prints every road.

#include "RandomRoad.h"

using roads::Kind;
using roads::Road;

namespace {

// The suite's roads. The sample's subnet and border entities make its roads the ones that meet
// the border-entity question, deletions inside a subnet and the net tools on the root net; a
// new process spends its first steps drawing; the wide roads reach what the others leave alone
// (74 and 148 add a menu item after an undo that read the whole document again; 30 and 53 add a
// task with the tasks panel's tool, the focus on the diagram, before a step that is undone).
const char* const SuiteRoads = "sample:1-60,new:1-40,wide:1-53,wide:74,wide:148";

// The steps of each road as PROCYRA_ROAD_STEPS gives them, or the kind's own.
std::pair<int, int> stepsGiven(Kind kind) {
    const char* given = std::getenv("PROCYRA_ROAD_STEPS");
    const QStringList bounds = QString::fromLatin1(given ? given : "").split(u'-', Qt::SkipEmptyParts);
    if (bounds.isEmpty()) return kind == Kind::Wide || kind == Kind::Several ? std::pair{40, 90} : std::pair{20, 60};
    const int first = std::max(1, bounds.first().toInt());
    return {first, std::max(first, bounds.last().toInt())};
}

// The roads PROCYRA_ROADS names, or the suite's.
std::vector<Road> roadsToTake() {
    const char* given = std::getenv("PROCYRA_ROADS");
    std::vector<Road> out;
    for (QString part : QString::fromLatin1(given && *given ? given : SuiteRoads).split(u',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        QList<Kind> kinds{Kind::Sample, Kind::New, Kind::Wide, Kind::Several};
        if (part.startsWith(QLatin1String("sample:"))) kinds = {Kind::Sample};
        if (part.startsWith(QLatin1String("new:"))) kinds = {Kind::New};
        if (part.startsWith(QLatin1String("wide:"))) kinds = {Kind::Wide};
        if (part.startsWith(QLatin1String("several:"))) kinds = {Kind::Several};
        part = part.section(u':', -1);
        const QStringList range = part.split(u'-', Qt::SkipEmptyParts);
        if (range.isEmpty()) continue;
        const unsigned first = range.first().toUInt(), last = std::max(first, range.last().toUInt());
        for (Kind kind : kinds) {
            const auto [minSteps, maxSteps] = stepsGiven(kind);
            for (unsigned seed = first; seed <= last; ++seed)
                if (std::none_of(out.begin(), out.end(),
                                 [&](const Road& r) { return r.kind == kind && r.seed == seed; }))
                    out.push_back({kind, seed, minSteps, maxSteps});
        }
    }
    return out;
}

std::string roadName(const ::testing::TestParamInfo<Road>& info) {
    return info.param.document() + "_" + std::to_string(info.param.seed);
}

}  // namespace

void RandomRoadRun::run() {
    const Road& r = GetParam();
    random_.seed(r.seed);
    if (r.onSample()) {
        startWithSample();
        savedPath_ = root.filePath(QStringLiteral("docs/Sample.qmf"));
    } else {
        newProcess();
    }
    if (!wentWell("opening the document")) return;
    // The platform tells of a process's first windows coming up through its event queue, after
    // the main window was made active: once they are handled the main window is the active one,
    // as on a desktop, also when the road is the first its process takes.
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(app().ofrmMain);
    keepBooks(false);
    const int count = r.minSteps + int(random_() % unsigned(r.maxSteps - r.minSteps + 1));
    for (int i = 0; i < count; ++i) {
        calm_ = i >= count - calmSteps(count);
        netShown_ = app().ActiveDocument() ? doc().CurrentNetId() : 0;
        take(r.wide() ? wideStep() : randomStep());
        modalAnswers_.clear();
        if (!wentWell("step " + std::to_string(i + 1))) return;
        keepBooks(historyMoved_);
        frontIsActive();
        if (!wentWell("step " + std::to_string(i + 1))) return;
    }
    calm_ = false;
    roadSteps_ = steps_.size();
    agree_ = true;
    if (r.wide()) {
        if (wideEnd() && std::getenv("PROCYRA_ROAD_TRACE")) std::cout << road();
        return;
    }
    // Undo before the save, which starts the history again.
    backToDiagram();
    keepBooks(false);
    if (!historyGoesBack("after the road")) return;
    if (savesAndReopens("after the road") && std::getenv("PROCYRA_ROAD_TRACE")) std::cout << road();
}

TEST_P(RandomRoadRun, EveryStepGoesWithoutAnErrorAndTheSaveReopensWithItsBordersWhole) {
    // A failure thrown out of a step is the road's too.
    try {
        run();
    } catch (const Failure& f) {
        ADD_FAILURE() << "step " << steps_.size() + 1 << " threw " << f.number << " " << f.description.toStdString()
                      << " (" << f.source.toStdString() << ")\n"
                      << road();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RandomRoadRun, ::testing::ValuesIn(roadsToTake()), roadName);
