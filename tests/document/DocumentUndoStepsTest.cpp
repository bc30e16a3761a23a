// The undo history stores steps; a history of whole documents is the reference. Both documents
// go through the same random edits, snapshots, undos, redos and restarts of the history and
// must print alike after each.

#include "DocumentTestSupport.h"

#include "document/DocumentSurface.h"
#include "platform/diagram/NetFormat.h"
#include "platform/WholeFile.h"
#include "platform/diagram/NetManager.h"

#include <QRandomGenerator>
#include <QScopeGuard>

namespace {
const QString kPatterns = QStringLiteral("Entities/Petri");

// The same edit, chosen by number, on either document.
void edit(cDocument& doc, quint32 what, quint32 pick) {
    XmlNode net = doc.CurrentNet();
    XmlNode entities = net.child(QStringLiteral("Entities"));
    const QList<XmlNode> all = entities.children(QStringLiteral("Entity"));
    const XmlNode some = all.value(qsizetype(pick % quint32(all.size())));
    NetManager nm;
    switch (what % 9) {
    case 0:
    case 1: {
        static const QString types[] = {NetFormat::Activity, NetFormat::State, NetFormat::Note};
        nm.AddEntity(net, 100 + pick % 900, 200, types[pick % 3], kPatterns,
                     doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(true), 0,
                     0);
        break;
    }
    case 2:  // a move
        if (XmlNode left = some.selectSingleNode(QStringLiteral("Graphic/Left")))
            left.setText(QString::number(pick % 5000));
        break;
    case 3:  // a link to the next entity
        if (all.size() > 1) {
            const qint32 from = some.child(QStringLiteral("EntityId")).text().toInt();
            const qint32 to = all.value((pick + 1) % all.size()).child(QStringLiteral("EntityId")).text().toInt();
            nm.addLink(net, from, to, kPatterns);
        }
        break;
    case 4:  // a deletion (never the title)
        if (all.size() > 1 && some.child(QStringLiteral("Type")).text() != NetFormat::TitleEntity)
            entities.removeChild(some);
        break;
    case 5: {  // texts a parse reads back otherwise: empty, blank, CR
        static const QString texts[] = {QString(), QStringLiteral("  "), QStringLiteral("a\r\nb"),
                                        QStringLiteral("plain")};
        if (XmlNode mark = some.child(QStringLiteral("Mark"))) mark.setText(texts[pick % 4]);
        break;
    }
    case 6: {  // the engine part: a model object appended, or the process description
        XmlNode activities = doc.Definition().selectSingleNode(
            QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Activities"));
        XmlNode activity = activities.appendElement(QStringLiteral("Activity"));
        activity.appendElementText(QStringLiteral("ActId"), QString::number(pick));
        activity.appendElementCData(QStringLiteral("Name"), QStringLiteral("step %1").arg(pick));
        break;
    }
    case 7: {  // the engine part: the last model object goes
        XmlNode activities = doc.Definition().selectSingleNode(
            QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Activities"));
        if (XmlNode last = activities.lastChild()) activities.removeChild(last);
        break;
    }
    case 8:  // an entity moves to the end of the list (what a write-back of its node does)
        if (all.size() > 1) entities.appendChild(XmlNode(all.first()));
        break;
    }
}

// What the documentation panel stores of text typed into it: the English description of the
// net shown, in place.
void storeTyped(cDocument& d, const QString& text) {
    XmlNode languages = NetManager().GetNetDocumentation(d.CurrentNet()).child(QStringLiteral("Languages"));
    XmlNode language = languages.firstChild();
    if (language.isNull()) {
        language = languages.appendElement(QStringLiteral("Language"));
        language.appendElementCData(QStringLiteral("LanguageId"), QStringLiteral("English"));
        language.appendElementCData(QStringLiteral("Description"), QString());
    }
    language.child(QStringLiteral("Description")).setCData(text);
}

// The text stored, as a parse of the document reads it back (a CR LF as a LF).
QString typedText(const cDocument& d) {
    return NetManager()
        .GetNetDocumentation(d.CurrentNet())
        .selectSingleNode(QStringLiteral("Languages/Language/Description"))
        .text()
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class UndoStepsTest : public DocumentTest {
public:
    std::unique_ptr<cDocument> start(bool whole, qint16 n) {
        auto doc = std::make_unique<cDocument>();
        doc->SetWholeDocumentSnapshots(whole);
        EXPECT_TRUE(doc->DocLoad(1, QString(), documentText()));
        doc->CantidadUndoPermitida = n;
        doc->LoadNet(1);
        doc->NetId = 1;
        doc->InicializarVector();
        return doc;
    }

    // A history of whole documents beside one of steps, taken through the same actions.
    struct SideBySide {
        std::unique_ptr<cDocument> reference, steps;
        template <class F>
        void both(const F& step) {
            step(*reference);
            step(*steps);
        }
        void expectAlike(const char* when) const {
            ASSERT_EQ(steps->UndoFiles(), reference->UndoFiles()) << when;
            ASSERT_EQ(steps->UndoPosition(), reference->UndoPosition()) << when;
            EXPECT_EQ(steps->GetDocumentAsXML().toStdString(), reference->GetDocumentAsXML().toStdString()) << when;
        }
    };
    SideBySide sideBySide(qint16 n) { return {start(true, n), start(false, n)}; }
};

// The same switch of nets on either document, as the window makes it.
void switchNet(cDocument& doc) {
    const qint32 other = doc.CurrentNetId() == 1 ? 2 : 1;
    doc.LoadNet(other);
    doc.NetId = other;
    doc.StartNetHistory();
}

// Random edits, snapshots, undos, redos and restarts of the history (and, with switches, switches
// of nets, whose history takes its first state over from the one before; with panelChanges,
// changes of the documentation panel or of an editor, after which the history starts again the
// same way) on both documents.
void compareRandomDays(UndoStepsTest& test, bool switches, bool panelChanges = false) {
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QRandomGenerator random(seed);
        const qint16 n = qint16(3 + seed % 6);
        auto reference = test.start(true, n);
        auto steps = test.start(false, n);
        ASSERT_EQ(steps->GetDocumentAsXML().toStdString(), reference->GetDocumentAsXML().toStdString());
        for (int i = 0; i < 160; ++i) {
            const quint32 action = random.bounded(100u);
            const quint32 what = random.generate(), pick = random.generate();
            const auto both = [&](const auto& step) {
                step(*reference);
                step(*steps);
            };
            if (panelChanges && random.bounded(100u) < 10) {
                both([&](cDocument& d) {
                    if (what % 3 == 0)
                        edit(d, pick, what);
                    else
                        storeTyped(d, what % 3 == 1 ? QStringLiteral("typed %1").arg(pick)
                                                    : QStringLiteral("line\r\nline %1").arg(pick));
                    d.RestartHistory();
                });
            } else if (switches && random.bounded(100u) < 12) {
                both([](cDocument& d) { switchNet(d); });
            } else if (action < 60) {
                both([&](cDocument& d) {
                    edit(d, what, pick);
                    d.SaveNet();
                });
            } else if (action < 66) {
                both([&](cDocument& d) { edit(d, what, pick); });  // not taken into the history yet
            } else if (action < 84) {
                both([](cDocument& d) { d.Undo(); });
            } else if (action < 96) {
                both([](cDocument& d) { d.Redo(); });
            } else {
                // The history starts again from a whole snapshot, as after a save: whether the
                // tree reads back alike is then known from what changed since the last snapshot.
                both([](cDocument& d) { d.InicializarVector(); });
            }
            ASSERT_EQ(steps->UndoFiles(), reference->UndoFiles()) << "seed " << seed << " action " << i;
            ASSERT_EQ(steps->UndoPosition(), reference->UndoPosition()) << "seed " << seed << " action " << i;
            ASSERT_EQ(steps->GetDocumentAsXML().toStdString(), reference->GetDocumentAsXML().toStdString())
                << "seed " << seed << " action " << i;
        }
        // Every position of the final history, down and up again.
        while (reference->UndoPosition() > 1) {
            reference->Undo();
            steps->Undo();
            ASSERT_EQ(steps->GetDocumentAsXML().toStdString(), reference->GetDocumentAsXML().toStdString())
                << "seed " << seed;
        }
        while (reference->UndoPosition() < reference->UndoFiles().size() - 1) {
            reference->Redo();
            steps->Redo();
            ASSERT_EQ(steps->GetDocumentAsXML().toStdString(), reference->GetDocumentAsXML().toStdString())
                << "seed " << seed;
        }
    }
}
}  // namespace

TEST_F(UndoStepsTest, StepsGiveBackExactlyWhatWholeSnapshotsGiveBack) { compareRandomDays(*this, false); }

TEST_F(UndoStepsTest, AHistoryStartedBySwitchesOfNetsGivesBackWhatWholeSnapshotsGiveBack) {
    compareRandomDays(*this, true);
}

TEST_F(UndoStepsTest, AHistoryStartedAgainByChangesOfPanelsGivesBackWhatWholeSnapshotsGiveBack) {
    compareRandomDays(*this, true, true);
}

// After a switch, a history whose tree holds a text that a parse reads back otherwise goes back
// to its first state by reading that state whole: the state the switch took over (a whole
// snapshot from before several switches, and every step and switch since) is built again.
TEST_F(UndoStepsTest, AnUndoToTheSwitchReadsTheStateItTookOverWhole) {
    SideBySide pair = sideBySide(5);
    const auto both = [&](const auto& step) { pair.both(step); };
    const auto expectAlike = [&](const char* when) { pair.expectAlike(when); };
    both([&](cDocument& d) {
        edit(d, 0, 3);  // drawn
        d.SaveNet();
        switchNet(d);
        edit(d, 2, 5);  // moved
        d.SaveNet();
        edit(d, 0, 8);
        d.SaveNet();
        d.Undo();  // the switch takes the state shown, not the last one made
        switchNet(d);
        edit(d, 5, 2);  // a CR in a text, taken into the history
        d.SaveNet();
        switchNet(d);
        edit(d, 0, 4);
        d.SaveNet();
    });
    expectAlike("after the switches");
    both([](cDocument& d) { d.Undo(); });
    expectAlike("undone to the switch");
    both([](cDocument& d) { d.Undo(); });
    expectAlike("no undo past the switch");
    both([](cDocument& d) { d.Redo(); });
    expectAlike("redone");
}

// A text that a parse reads back otherwise, written just before the history starts again: the
// whole snapshot then holds it, and an undo back to that snapshot gives what a parse of it gives.
TEST_F(UndoStepsTest, AWholeSnapshotAfterATextThatReadsBackOtherwiseIsReadAsParsed) {
    auto reference = start(true, 5);
    auto steps = start(false, 5);
    const auto both = [&](const auto& step) {
        step(*reference);
        step(*steps);
    };
    const auto mark = [](cDocument& d, bool last, const QString& text) {
        const XmlNode entities = d.CurrentNet().child(QStringLiteral("Entities"));
        XmlNode entity = last ? entities.lastChild() : entities.firstChild();
        XmlNode m = entity.child(QStringLiteral("Mark"));
        if (m.isNull()) m = entity.appendElement(QStringLiteral("Mark"));
        m.setText(text);
    };
    both([&](cDocument& d) {
        edit(d, 0, 7);  // an entity drawn, taken into the history
        d.SaveNet();
        mark(d, true, QStringLiteral("a\r\nb"));  // not taken into the history yet
        d.InicializarVector();
        mark(d, false, QStringLiteral("plain"));  // elsewhere: the step back leaves the CR alone
        d.SaveNet();
        d.Undo();
    });
    ASSERT_EQ(steps->UndoPosition(), reference->UndoPosition());
    EXPECT_EQ(steps->GetDocumentAsXML().toStdString(), reference->GetDocumentAsXML().toStdString());
}

// A text that reads back otherwise, taken into the history and undone again, leaves the tree
// known to read back alike: an undo after the next whole snapshot (a save's) changes the tree in
// place. Kept, the same text makes that undo parse the document again, as whole snapshots do.
TEST_F(UndoStepsTest, ATextThatReadsBackOtherwiseUndoneLeavesTheNextUndoInPlace) {
    for (const bool undone : {true, false}) {
        SCOPED_TRACE(undone);
        SideBySide pair = sideBySide(8);
        pair.both([&](cDocument& d) {
            XmlNode entity = d.CurrentNet().child(QStringLiteral("Entities")).firstChild();
            XmlNode m = entity.child(QStringLiteral("Mark"));
            if (m.isNull()) m = entity.appendElement(QStringLiteral("Mark"));
            m.setText(QStringLiteral("a\r\nb"));
            d.SaveNet();
            if (undone) d.Undo();
            d.InicializarVector();
            edit(d, 0, 3);  // an entity drawn
            d.SaveNet();
        });
        const XmlDocument tree = pair.steps->Definition();
        pair.both([](cDocument& d) { d.Undo(); });
        pair.expectAlike("undone");
        EXPECT_EQ(pair.steps->Definition() == tree, undone);
    }
}

namespace {
// A diagram that completes the looks of the net it stores, as the window's diagram does for a
// document whose entities were saved without them.
class LookWritingSurface : public DocumentSurface {
public:
    QString shade = QStringLiteral("7");
    double scrollX() const override { return 0; }
    double scrollY() const override { return 0; }
    void clear() override {}
    void drawNet(const XmlNode&) override {}
    void applyLook(const NetLook&) override {}
    void refresh() override {}
    void storeNet(XmlNode& net, const QString&) override {
        for (XmlNode entity : net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity")))
            if (entity.child(QStringLiteral("Shade")).isNull())
                entity.appendElementText(QStringLiteral("Shade"), shade);
    }
    bool differsFrom(const XmlNode&) const override { return true; }
    void showRestoredNet(double, double, RestoreWatch*) override {}
    std::optional<Entity> entity(const QString&) const override { return std::nullopt; }
    QStringList linksBetween(const QString&, const QString&) const override { return {}; }
    void showCondition(XmlNode&, const XmlNode&, qint32, qint32, const QString&, const QString&) override {}
};
}  // namespace

// Looks the diagram completed when the document was shown stand outside the history; a switch
// of nets carries them over with the history's first state, so that state read whole again (an
// undo to the switch of a tree holding a text that reads back otherwise) still has them, after
// one switch and after more, after an undo back to the open, and with looks whose text a parse
// reads back otherwise.
TEST_F(UndoStepsTest, LooksCompletedAtShowingAreCarriedOverBySwitchesOfNets) {
    for (const int variant : {0, 1, 2}) {
        const bool undoneFirst = variant == 1;
        SCOPED_TRACE(variant == 0 ? "straight on" : undoneFirst ? "after an undo to the open" : "a CR in a look");
        SideBySide pair = sideBySide(5);
        cDocument& reference = *pair.reference;
        cDocument& steps = *pair.steps;
        LookWritingSurface surface;
        if (variant == 2) surface.shade = QStringLiteral("a\r\nb");
        const auto both = [&](const auto& step) { pair.both(step); };
        const auto expectAlike = [&](const char* when) { pair.expectAlike(when); };
        both([&](cDocument& d) {
            // The net shown is a small part of the document, as one of many nets is.
            XmlNode other = d.Nets().selectSingleNode(QStringLiteral("Net[NetId=2]"));
            for (int i = 0; i < 8; ++i)
                NetManager().AddEntity(
                    other, 300 * i, 200, NetFormat::State, kPatterns,
                    d.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(true), 0, 0);
            d.InicializarVector();
            d.setSurface(&surface);
        });
        const auto showLooks = [&] {
            steps.storeDrawnLooks();
            XmlNode net = reference.CurrentNet();
            surface.storeNet(net, QString());  // a history of whole documents holds no step
        };
        showLooks();
        if (undoneFirst) {
            both([](cDocument& d) {
                edit(d, 2, 1);  // moved
                d.SaveNet();
                d.Undo();
            });
            showLooks();  // nothing left to complete
        }
        both([&](cDocument& d) {
            edit(d, 0, 3);  // drawn
            d.SaveNet();
            edit(d, 2, 3);  // moved: its place in the entity counts the looks after it
            d.SaveNet();
            edit(d, 5, 2);  // a CR in a text: an undo to the switch reads its state whole
            d.SaveNet();
            switchNet(d);
            edit(d, 0, 4);
            d.SaveNet();
        });
        expectAlike("after the first switch");
        both([](cDocument& d) { d.Undo(); });
        expectAlike("undone to the first switch");
        both([](cDocument& d) {
            d.Redo();
            switchNet(d);
            edit(d, 0, 5);
            d.SaveNet();
        });
        expectAlike("after the second switch");
        both([](cDocument& d) { d.Undo(); });
        expectAlike("undone to the second switch");
        both([](cDocument& d) { d.setSurface(nullptr); });
    }
}

// Looks completed when the document is shown after edits that the history holds no step of yet
// (the placeholders the documentation panel writes when the window is activated before its net
// is drawn) are stored at the showing, outside the history, and the edits go into the next step:
// whether the edits lie beside the looks or in a list the looks change too. Shown on a net that is
// a small part of the document, the looks wait for the first step, as they did.
TEST_F(UndoStepsTest, LooksCompletedAtShowingAfterEditsNotYetInTheHistoryStayOutOfItsSteps) {
    struct Case {
        const char* name;
        bool smallNet;
        bool sameList;
        bool storedAtShowing;
    };
    const Case cases[] = {{"placeholders in the net's documentation", false, false, true},
                          {"an element added to an entity whose look is completed", false, true, true},
                          {"on a small part of the document", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideBySide pair = sideBySide(5);
        LookWritingSurface surface;
        const auto both = [&](const auto& step) { pair.both(step); };
        const auto writeLooks = [&](cDocument& d) {
            XmlNode net = d.CurrentNet();
            surface.storeNet(net, QString());
        };
        both([&](cDocument& d) {
            if (c.smallNet) {
                XmlNode other = d.Nets().selectSingleNode(QStringLiteral("Net[NetId=2]"));
                for (int i = 0; i < 8; ++i)
                    NetManager().AddEntity(
                        other, 300 * i, 200, NetFormat::State, kPatterns,
                        d.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(true), 0,
                        0);
            }
            d.InicializarVector();
            d.setSurface(&surface);
            XmlNode net = d.CurrentNet();
            if (c.sameList) {
                net.child(QStringLiteral("Entities"))
                    .lastChild()
                    .appendElementText(QStringLiteral("Note"), QStringLiteral("kept"));
            } else {
                XmlNode language = NetManager()
                                       .GetNetDocumentation(net)
                                       .child(QStringLiteral("Languages"))
                                       .appendElement(QStringLiteral("Language"));
                language.appendElementCData(QStringLiteral("LanguageId"), QStringLiteral("English"));
                language.appendElementCData(QStringLiteral("Description"), QString());
            }
            d.storeDrawnLooks();
        });
        const XmlNode last = pair.steps->CurrentNet().child(QStringLiteral("Entities")).lastChild();
        EXPECT_EQ(!last.child(QStringLiteral("Shade")).isNull(), c.storedAtShowing);
        // A history of whole documents holds no step: its diagram writes the looks now.
        writeLooks(*pair.reference);
        both([](cDocument& d) {
            edit(d, 2, 1);  // moved
            d.SaveNet();
        });
        pair.expectAlike("after a move");
        both([](cDocument& d) { d.Undo(); });
        // Those the step took back are written again by the diagram.
        both(writeLooks);
        pair.expectAlike("undone, the looks written again");
        both([](cDocument& d) { d.Redo(); });
        pair.expectAlike("redone");
        both([](cDocument& d) { d.setSurface(nullptr); });
    }
}

namespace {
// Points the temporary folder, where a document makes its snapshot folder, elsewhere for the
// life of the guard.
class TempFolder {
public:
    explicit TempFolder(const QString& path) : old_(qgetenv("TMPDIR")) {
        QDir().mkpath(path);
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempFolder() { qputenv("TMPDIR", old_); }

private:
    QByteArray old_;
};

// What the first position of the history in the one snapshot folder below temp holds: "chain"
// (over an anchor), "whole", or what is amiss.
std::string firstSnapshot(const QString& temp) {
    const QStringList folders = QDir(temp).entryList({QStringLiteral("procyra-undo-*")}, QDir::Dirs);
    if (folders.size() != 1) return "no single snapshot folder";
    const QDir folder(temp + QLatin1Char('/') + folders.first());
    QFile first(folder.filePath(QStringLiteral("1.snapshot")));
    if (!first.open(QIODevice::ReadOnly)) return "no first snapshot";
    const QByteArray head = first.read(4);
    if (head == "PCHN") return folder.exists(QStringLiteral("0.snapshot")) ? "chain" : "chain without its anchor";
    return head == "PSTP" ? "step" : "whole";
}
}  // namespace

// A change made in a panel starts the history again on the state shown, taken over from the
// history before with the change as its last step: Undo and Redo have nothing to do right after
// it, and the next edit undone comes back to the text typed, as a whole first snapshot gives it,
// after one restart and after a second that carries the first one's chain, with a text that a
// parse reads back as it is and with one it reads back otherwise (read whole from the chain).
TEST_F(UndoStepsTest, ARestartAfterAPanelChangeTakesTheHistoryOverAndUndoesAsAWholeFirstSnapshotDoes) {
    const QString texts[] = {QStringLiteral("{\\rtf1 The clerk checks the order.\\par }"),
                             QStringLiteral("{\\rtf1 first line\r\nsecond line\\par }")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString temp = root.filePath(QStringLiteral("tmp-%1").arg(text.size()));
        std::unique_ptr<cDocument> reference = start(true, 6), steps;
        {
            const TempFolder folder(temp);
            steps = start(false, 6);
        }
        SideBySide pair{std::move(reference), std::move(steps)};
        QObject receiver;
        bool undoOn = true, redoOn = true;
        pair.steps->handle(&cDocument::ActualizarUndo, &receiver, QStringLiteral("test.Undo"),
                           [&](bool on) { undoOn = on; });
        pair.steps->handle(&cDocument::ActualizarRedo, &receiver, QStringLiteral("test.Redo"),
                           [&](bool on) { redoOn = on; });
        const auto both = [&](const auto& step) { pair.both(step); };
        for (const int restart : {1, 2}) {
            SCOPED_TRACE(restart);
            const QString typed = text + QString::number(restart);
            const QString readBack = QString(typed).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            both([&](cDocument& d) {
                edit(d, 0, 3);  // drawn
                d.SaveNet();
                edit(d, 2, 5);  // moved
                d.SaveNet();
                d.Undo();  // the restart takes the state shown, not the last one made
                storeTyped(d, typed);
                d.RestartHistory();
            });
            pair.expectAlike("restarted");
            EXPECT_EQ(firstSnapshot(temp), "chain");
            EXPECT_FALSE(undoOn);
            EXPECT_FALSE(redoOn);
            both([](cDocument& d) {
                d.Undo();
                d.Redo();
            });
            pair.expectAlike("nothing to undo or redo");
            EXPECT_EQ(typedText(*pair.steps), readBack);
            both([](cDocument& d) {
                d.MarkDefinitionConsistent();  // as a pass over the whole definition leaves it
                edit(d, 0, 7);
                d.SaveNet();
                d.Undo();
            });
            pair.expectAlike("the next edit undone");
            EXPECT_EQ(typedText(*pair.steps), readBack);
            EXPECT_TRUE(pair.steps->DefinitionKnownConsistent()) << "the first state agreed, and agrees again";
            both([](cDocument& d) { d.Redo(); });
            pair.expectAlike("redone");
        }
    }
}

// Where the history cannot give the state shown, the restart prints the document whole as
// before: a full history that shifted its whole snapshot out, looks the diagram wrote outside
// the history into a net that is most of the document, a history lost to a snapshot that could
// not be read back.
TEST_F(UndoStepsTest, ARestartWhereTheHistoryCannotBeTakenOverPrintsTheDocumentWhole) {
    enum class Before { FullHistory, LooksOutsideTheHistory, HistoryLost };
    const std::pair<Before, const char*> cases[] = {{Before::FullHistory, "a full history"},
                                                    {Before::LooksOutsideTheHistory, "looks outside the history"},
                                                    {Before::HistoryLost, "the history lost"}};
    int round = 0;
    for (const auto& [before, name] : cases) {
        SCOPED_TRACE(name);
        const QString temp = root.filePath(QStringLiteral("tmp-whole-%1").arg(++round));
        std::unique_ptr<cDocument> reference = start(true, 3);
        // The history lost takes its folder with it: the next one is made here too.
        const TempFolder folder(temp);
        SideBySide pair{std::move(reference), start(false, 3)};
        const auto both = [&](const auto& step) { pair.both(step); };
        LookWritingSurface surface;
        switch (before) {
        case Before::FullHistory:
            both([](cDocument& d) {
                for (quint32 i = 0; i < 4; ++i) {
                    edit(d, 0, i);
                    d.SaveNet();
                }
            });
            break;
        case Before::LooksOutsideTheHistory:
            both([&](cDocument& d) { d.setSurface(&surface); });
            pair.steps->storeDrawnLooks();
            {
                XmlNode net = pair.reference->CurrentNet();
                surface.storeNet(net, QString());
            }
            break;
        case Before::HistoryLost:
            both([](cDocument& d) {
                edit(d, 0, 1);
                d.SaveNet();
            });
            for (const QString& name : QDir(temp).entryList({QStringLiteral("procyra-undo-*")}, QDir::Dirs))
                for (const QString& file : QDir(temp + QLatin1Char('/') + name).entryList({QStringLiteral("2.*")}))
                    QFile::remove(temp + QLatin1Char('/') + name + QLatin1Char('/') + file);
            driver->answerMessage(MsgResult::Ok);
            pair.steps->Undo();  // the step is gone: the history starts again, empty
            pair.reference->InicializarVectorSinAgregar();
            ASSERT_EQ(driver->messages().size(), 1);
            break;
        }
        both([](cDocument& d) {
            storeTyped(d, QStringLiteral("{\\rtf1 typed\\par }"));
            d.RestartHistory();
        });
        pair.expectAlike("restarted");
        EXPECT_EQ(firstSnapshot(temp), "whole");
        both([](cDocument& d) {
            d.Undo();
            edit(d, 2, 1);  // moved
            d.SaveNet();
            d.Undo();
        });
        pair.expectAlike("the next edit undone");
        EXPECT_EQ(typedText(*pair.steps), QStringLiteral("{\\rtf1 typed\\par }"));
        both([](cDocument& d) { d.setSurface(nullptr); });
    }
}

// A restart whose snapshot cannot be written (a full disk) tells the user once that undo is not
// available, as any snapshot that fails does; the document keeps the change, and the next
// snapshot starts the history again.
TEST_F(UndoStepsTest, ARestartOnAFullDiskSaysUndoIsNotAvailableAndTheNextSnapshotStartsAgain) {
    auto doc = start(false, 5);
    edit(*doc, 0, 3);
    doc->SaveNet();
    storeTyped(*doc, QStringLiteral("{\\rtf1 typed\\par }"));
    driver->answerMessage(MsgResult::Ok);
    {
        WholeFile::redirectForTests(QStringLiteral("/dev/full"));
        const auto back = qScopeGuard([] { WholeFile::redirectForTests({}); });
        doc->RestartHistory();
    }
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("the disk is full")));
    EXPECT_EQ(doc->UndoPosition(), 0);
    doc->Undo();
    EXPECT_EQ(typedText(*doc), QStringLiteral("{\\rtf1 typed\\par }"));
    const QString shown = doc->GetDocumentAsXML();
    edit(*doc, 2, 1);  // moved: its snapshot is the history's first, whole
    doc->SaveNet();
    EXPECT_EQ(doc->UndoPosition(), 1);
    edit(*doc, 0, 5);
    doc->SaveNet();
    doc->Undo();
    EXPECT_EQ(doc->UndoPosition(), 1);
    EXPECT_NE(doc->GetDocumentAsXML(), shown) << "the move stays: the history starts after it";
    EXPECT_EQ(typedText(*doc), QStringLiteral("{\\rtf1 typed\\par }"));
    EXPECT_EQ(driver->messages().size(), 1) << "told once";
}
