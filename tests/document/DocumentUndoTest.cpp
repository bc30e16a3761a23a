/*
 * Tests of the document's undo history, run through the document's own calls. A test usually
 * changes the root net's description, takes a snapshot with AddFileToDiskUndoRedo(), steps with
 * Undo() and Redo(), and compares the tree, the position and the snapshot numbers with what it
 * kept. UndoFiles() has an unused 0 at index 0, so positions count from 1 and position 1 is the
 * oldest state that can be restored. Small helpers stand in for the diagram, log the undo and redo
 * events and redirect the temporary folder that holds the snapshots. A change reaches the history
 * when a snapshot is taken, so the order change, snapshot, step matters throughout.
 */
#include "DocumentTestSupport.h"

#include "document/DocumentSurface.h"
#include "platform/Notifier.h"

namespace {
// A change of the drawing: the root net's description takes a new text.
void change(cDocument& doc, const QString& text) {
    // The node refers to the document's own tree, so setting its text is at once visible to
    // rootDescription(). No snapshot is taken here: a caller that wants the change in the history
    // must call AddFileToDiskUndoRedo() afterwards.
    XmlNode description =
        doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Description"));
    description.setText(text);
}

QString rootDescription(const cDocument& doc) {
    return doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Description")).text();
}

// Keeps undo and redo events in one list, so that a test can check their order across both kinds.
// The bool is printed as a number, giving "Undo 1" or "Undo 0". The handlers capture this, so the
// log must stay in place while events are raised.
struct EventLog {
    QStringList events;
    void attach(cDocument& doc, QObject* receiver) {
        doc.handle(&cDocument::ActualizarUndo, receiver, QStringLiteral("test.Undo"),
                   [this](bool on) { events << QStringLiteral("Undo %1").arg(on); });
        doc.handle(&cDocument::ActualizarRedo, receiver, QStringLiteral("test.Redo"),
                   [this](bool on) { events << QStringLiteral("Redo %1").arg(on); });
    }
};

// A diagram as the document sees it: what the document asked, as lines.
class RecordingSurface : public DocumentSurface {
public:
    double x = 0, y = 0;  // the scroll position, twips
    QStringList asked;

    double scrollX() const override { return x; }
    double scrollY() const override { return y; }
    void clear() override { asked << QStringLiteral("clear"); }
    void drawNet(const XmlNode&) override { asked << QStringLiteral("draw"); }
    void applyLook(const NetLook&) override { asked << QStringLiteral("look"); }
    void refresh() override {}
    void storeNet(XmlNode& net, const QString& folder) override {
        asked << QStringLiteral("store net %1 %2").arg(net.child(QStringLiteral("NetId")).text(), folder);
    }
    // Answering false means the diagram holds no edits beyond the tree, so the tests alone decide
    // when the tree changes.
    bool differsFrom(const XmlNode&) const override { return false; }
    void showRestoredNet(double scrollX, double scrollY, RestoreWatch* watch) override {
        // A double is printed with its decimals, so a scroll position handed over unrounded would
        // show as 2000.8 and not as 2001. A null watch is accepted and simply leaves out the
        // suffix.
        asked << QStringLiteral("show %1 %2%3")
                     .arg(scrollX)
                     .arg(scrollY)
                     .arg(watch && watch->entities ? QStringLiteral(" watched") : QString());
    }
    std::optional<Entity> entity(const QString&) const override { return std::nullopt; }
    QStringList linksBetween(const QString&, const QString&) const override { return {}; }
    void showCondition(XmlNode&, const XmlNode&, qint32, qint32, const QString&, const QString&) override {}
};

class UndoTest : public DocumentTest {
protected:
    // A document with capacity n, its history reset to one first snapshot.
    std::unique_ptr<cDocument> start(qint16 n) {
        auto doc = std::make_unique<cDocument>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns the document.
        EXPECT_TRUE(doc->DocLoad(1, QString(), documentText()));
        doc->CantidadUndoPermitida = n;
        // The load has already begun a history of its own. Starting it again after the capacity is
        // set makes the history begin under n, with the loaded tree as snapshot number 1.
        doc->InicializarVector();
        return doc;
    }
};
}  // namespace

TEST_F(UndoTest, UndoRestoresExactlyTheTreeOfEachSnapshotAndRedoReturns) {
    auto doc = start(16);
    // trees[i] is the state at position i + 1. Five states fit well within the capacity of 16, so
    // none is shifted out and the two stay aligned.
    QStringList trees{doc->GetDocumentAsXML()};
    for (int i = 1; i <= 4; ++i) {
        change(*doc, QStringLiteral("change %1").arg(i));
        doc->AddFileToDiskUndoRedo();
        trees << doc->GetDocumentAsXML();
    }
    ASSERT_EQ(doc->UndoPosition(), 5);
    // The newest snapshot equals the tree on display, so the first undo goes from position 5 to 4
    // and must show trees[3], not trees[4].
    for (int i = 3; i >= 0; --i) {
        doc->Undo();
        EXPECT_EQ(doc->GetDocumentAsXML(), trees[i]) << "after undo to " << i;
        EXPECT_EQ(doc->CurrentNet().child(QStringLiteral("Description")).text(), rootDescription(*doc))
            << "the net on display is taken from the restored tree";
    }
    doc->Undo();  // at position 1: nothing
    EXPECT_EQ(doc->GetDocumentAsXML(), trees[0]);
    for (int i = 1; i <= 4; ++i) {
        doc->Redo();
        EXPECT_EQ(doc->GetDocumentAsXML(), trees[i]) << "after redo to " << i;
    }
    doc->Redo();  // at the newest: nothing
    EXPECT_EQ(doc->GetDocumentAsXML(), trees[4]);
}

TEST_F(UndoTest, AFullHistoryShiftsTheOldestOut) {
    auto doc = start(3);
    // The first snapshot has number 1 and the change with text i gets number i, so a number in
    // UndoFiles() also names the text it must restore.
    for (int i = 2; i <= 6; ++i) {
        change(*doc, QString::number(i));
        doc->AddFileToDiskUndoRedo();
    }
    // Traced with capacity 3: 1 2 3 is full, then 4 gives 2 3 4, 5 gives 3 4 5 and 6 gives 4 5 6.
    // Numbers go on rising and are not reused, while the position stays at 3.
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0, 4, 5, 6}));
    EXPECT_EQ(doc->UndoPosition(), 3);
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("4"));
    // Position 1 is the floor even though older states once existed: 1 to 3 have been shifted out,
    // so this undo must change nothing.
    doc->Undo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("4"));
    EXPECT_EQ(doc->UndoPosition(), 1);
}

TEST_F(UndoTest, AChangeAfterOneUndoReplacesTheLastSnapshot) {
    auto doc = start(3);
    for (int i = 2; i <= 3; ++i) {
        change(*doc, QString::number(i));
        doc->AddFileToDiskUndoRedo();
    }
    doc->Undo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("2"));
    change(*doc, QStringLiteral("4"));
    doc->AddFileToDiskUndoRedo();
    // After the undo the position is 2, with number 3 still above it for a redo. The new snapshot
    // takes position 3 and number 4, so number 3 is gone and the Redo() below has nowhere to go.
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0, 1, 2, 4}));
    EXPECT_EQ(doc->UndoPosition(), 3);
    doc->Redo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("4"));
    doc->Undo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("2"));
}

TEST_F(UndoTest, AChangeAfterTwoUndosDropsThePositionsAbove) {
    auto doc = start(3);
    for (int i = 2; i <= 3; ++i) {
        change(*doc, QString::number(i));
        doc->AddFileToDiskUndoRedo();
    }
    doc->Undo();
    doc->Undo();
    change(*doc, QStringLiteral("4"));
    doc->AddFileToDiskUndoRedo();
    // Two undos lead to position 1. The new snapshot goes to position 2 and the list is cut there,
    // so number 3 at the old position 3 cannot be reached by a later redo.
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0, 1, 4}));
    EXPECT_EQ(doc->UndoPosition(), 2);
    change(*doc, QStringLiteral("5"));
    doc->AddFileToDiskUndoRedo();
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0, 1, 4, 5}));
    // The next change shifts the oldest out: the state shown at the end of the history is
    // never replaced, even after earlier undos.
    change(*doc, QStringLiteral("6"));
    doc->AddFileToDiskUndoRedo();
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0, 4, 5, 6}));
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("4"));
}

TEST_F(UndoTest, EventsTellTheToolsWhatTheHistoryAllows) {
    auto doc = start(3);
    EventLog log;
    QObject receiver;
    log.attach(*doc, &receiver);

    doc->InicializarVector();
    // The first pair is what taking a snapshot raises, as the next check shows. The second pair
    // corrects it: with a single state at position 1 there is nothing to undo or redo.
    EXPECT_EQ(log.events, (QStringList{"Undo 1", "Redo 0", "Undo 0", "Redo 0"}));
    log.events.clear();
    change(*doc, QStringLiteral("2"));
    doc->AddFileToDiskUndoRedo();
    EXPECT_EQ(log.events, (QStringList{"Undo 1", "Redo 0"}));
    log.events.clear();
    doc->Undo();
    // Position 1 is reached, so undo goes off while redo comes on. The steps raise the redo event
    // first, whereas a snapshot raises the undo event first; the exact lists pin both orders.
    EXPECT_EQ(log.events, (QStringList{"Redo 1", "Undo 0"}));
    log.events.clear();
    doc->Redo();
    EXPECT_EQ(log.events, (QStringList{"Redo 0", "Undo 1"}));
}

TEST_F(UndoTest, WithoutCapacityEverySnapshotFailsAndResetsTheHistory) {
    auto doc = start(0);
    change(*doc, QStringLiteral("2"));
    doc->AddFileToDiskUndoRedo();
    // Index 0 holds no snapshot, so a list of just {0} with position 0 is an empty history, unlike
    // a fresh one, which stands at position 1.
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0}));
    EXPECT_EQ(doc->UndoPosition(), 0);
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("2")) << "the document itself keeps its change";
}

TEST_F(UndoTest, AFailedSnapshotIsToldOnceAndKeepsTheHistory) {
    auto doc = start(3);
    change(*doc, QStringLiteral("2"));
    doc->AddFileToDiskUndoRedo();
    QObject receiver;
    bool broken = true;
    // Attached after the second snapshot, so two good states exist before failures begin. Taking a
    // snapshot raises this event, which makes the throw happen in the middle of
    // AddFileToDiskUndoRedo().
    doc->handle(&cDocument::ActualizarUndo, &receiver, QStringLiteral("test.Undo"), [&](bool) {
        if (broken) throw Failure(FailureNo::InvalidArgument, QStringLiteral("handler broke"));
    });
    driver->answerMessage(MsgResult::Ok);
    for (const char* text : {"3", "4"}) {
        change(*doc, QLatin1String(text));
        doc->AddFileToDiskUndoRedo();  // nothing escapes; the second failure is only logged
    }
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("handler broke")));
    // The failed snapshots must leave no trace: neither a number in the list nor a moved position,
    // although the tree itself now reads "4".
    EXPECT_EQ(doc->UndoFiles(), (QList<qint16>{0, 1, 2}));
    EXPECT_EQ(doc->UndoPosition(), 2);
    // Undo() raises the same event, so the handler has to stop throwing before the step back.
    broken = false;
    doc->Undo();  // the changes not taken in go with the step back
    // The step goes from position 2 to 1, whose text is the loaded "Order". It does not stop at
    // "2", the state of the position being left.
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("Order"));
}

namespace {
// Points the temporary folder somewhere else for the life of the guard.
class TempFolder {
public:
    // The variable belongs to the whole process. Declare the guard before the document, so that
    // the document makes its snapshots in the new place and is destroyed before the old value
    // returns.
    explicit TempFolder(const QString& path) : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(path)); }
    ~TempFolder() { qputenv("TMPDIR", old_); }

private:
    QByteArray old_;
};
}  // namespace

TEST_F(UndoTest, ADeletedSnapshotFolderIsToldAndTheHistoryStartsAgain) {
    const QString temp = root.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    TempFolder folder(temp);
    auto doc = start(5);
    change(*doc, QStringLiteral("2"));
    doc->AddFileToDiskUndoRedo();
    // entryList() gives bare names, so the path is put together again for the removal. The
    // document is still alive and goes on believing in its folder.
    for (const QString& name : QDir(temp).entryList({QStringLiteral("procyra-undo-*")}, QDir::Dirs))
        ASSERT_TRUE(QDir(temp + QLatin1Char('/') + name).removeRecursively());

    driver->answerMessage(MsgResult::Ok);
    change(*doc, QStringLiteral("3"));
    doc->AddFileToDiskUndoRedo();
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("deleted")));
    EXPECT_EQ(doc->UndoPosition(), 1) << "the history starts again from the state shown";
    change(*doc, QStringLiteral("4"));
    doc->AddFileToDiskUndoRedo();
    doc->Undo();
    // The new history holds "3" at position 1 and "4" at position 2. The lost states are not
    // offered again.
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("3"));
}

TEST_F(UndoTest, WithoutAWritableTemporaryFolderUndoIsToldUnavailableOnceAndWorkGoesOn) {
    const QString path = writeDocument(QStringLiteral("Order.qmf"), documentText());
    // A folder nobody can make folders in, whatever the rights of the user running the tests.
    TempFolder folder(QStringLiteral("/proc"));
    driver->answerMessage(MsgResult::Ok);
    auto doc = open(path);  // the load's first snapshot fails
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QLatin1String("undo snapshots")));
    for (const char* text : {"2", "3"}) {
        change(*doc, QLatin1String(text));
        doc->AddFileToDiskUndoRedo();
    }
    doc->Undo();
    EXPECT_EQ(rootDescription(*doc), QStringLiteral("3")) << "edits go on; there is nothing to undo";
    EXPECT_TRUE(doc->DocSave(false));
    EXPECT_TRUE(readAll(path).contains("<Description>3</Description>"));
    // Counted after the save as well, so neither the later snapshots nor the history that a save
    // starts may raise a second message.
    EXPECT_EQ(driver->messages().size(), 1);
}

TEST_F(UndoTest, TwoDocumentsKeepTheirOwnSnapshots) {
    // Each history counts its snapshots from 1, so both documents use the same numbers at the same
    // time. The interleaved steps would restore the other document's text if the snapshots shared
    // a place.
    auto first = start(5);
    auto second = start(5);
    change(*first, QStringLiteral("first"));
    first->AddFileToDiskUndoRedo();
    change(*second, QStringLiteral("second"));
    second->AddFileToDiskUndoRedo();
    first->Undo();
    second->Undo();
    EXPECT_EQ(rootDescription(*first), QStringLiteral("Order"));
    EXPECT_EQ(rootDescription(*second), QStringLiteral("Order"));
    first->Redo();
    EXPECT_EQ(rootDescription(*first), QStringLiteral("first"));
}

TEST_F(UndoTest, UndoToTheFirstStateRestoresTheTreeLoadingLeft) {
    // The file is indented and commented, so its bytes differ from the tree's printing: a load
    // that changed nothing keeps them as the first snapshot; any change of the tree by the load
    // (a moved file, a repair) must reach the snapshot.
    const auto replaced = [](QString text, const QString& from, const QString& to) { return text.replace(from, to); };
    const QString complete =
        replaced(documentText(), QStringLiteral("<Version>"),
                 QStringLiteral("<!-- kept by hand --><VersionBis><![CDATA[%1]]></VersionBis>\n    <Version>")
                     .arg(QLatin1String(cDocument::CurrentVersionBis)));
    // The file is first written empty just to learn its path, which the texts below must contain.
    const QString path = writeFile(QStringLiteral("Order.qmf"), {});
    const struct {
        const char* name;
        QString text;
        bool loadChangesTree;
    } cases[] = {
        {"saved here", replaced(complete, QStringLiteral("[Order]"), QLatin1Char('[') + path + QLatin1Char(']')),
         false},
        {"moved", complete, true},
        {"repaired", replaced(documentText(), QStringLiteral("[Order]"), QLatin1Char('[') + path + QLatin1Char(']')),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeDocument(QStringLiteral("Order.qmf"), c.text);
        auto doc = open(path);
        EXPECT_EQ(doc->Definition().edits() != 0, c.loadChangesTree);
        const QString loaded = doc->GetDocumentAsXML();
        // Makes sure the case is worth something: if the file were already equal to the tree's
        // print, a snapshot of the file's bytes could not be told from a printed one.
        EXPECT_NE(loaded.toUtf8(), readAll(path));
        change(*doc, QStringLiteral("changed"));
        doc->AddFileToDiskUndoRedo();
        doc->Undo();
        EXPECT_EQ(doc->GetDocumentAsXML(), loaded);
        EXPECT_EQ(doc->UndoPosition(), 1);
    }
}

TEST_F(UndoTest, AfterASaveUndoGoesBackToWhatTheSnapshotTook) {
    // The history after a save starts from a copy of the bytes written; a tree changed after
    // the write (here by a caption handler) is printed instead, as it stands.
    const QString temp = root.filePath(QStringLiteral("savetmp"));
    QDir().mkpath(temp);
    TempFolder folder(temp);
    for (const bool handlerEdits : {false, true}) {
        SCOPED_TRACE(handlerEdits);
        const QString path = writeDocument(QStringLiteral("Saved%1.qmf").arg(handlerEdits), documentText());
        auto doc = open(path);
        Notifier notifier;
        QObject receiver;
        notifier.handle(&Notifier::DocChangeCaption, &receiver, QStringLiteral("test.DocChangeCaption"),
                        [&](const QString&, const QString&) {
                            if (handlerEdits) change(*doc, QStringLiteral("after the write"));
                        });
        doc->oNotifier = &notifier;
        // Larger than the pieces the write passes on, with characters of several bytes across
        // their seams: the file and the snapshot's copy must still be the tree's print exactly.
        QString saved = QStringLiteral("saved ");
        while (saved.size() < 2600 * 1024) saved += QStringLiteral("gro\u00DFe \u20AC-Betr\u00E4ge, ");
        change(*doc, saved);
        doc->MarkChanged();
        ASSERT_TRUE(doc->DocSave(false));
        // The notifier is a local that goes before the document does, and its handler must not
        // edit the tree again during the steps below.
        doc->oNotifier = nullptr;
        const QString shown = doc->GetDocumentAsXML();
        // Comparing to a bool lets one line check both runs: equal when nothing touched the tree
        // after the write, different when the handler did. A failure also prints a bool and not
        // megabytes of text.
        EXPECT_EQ(readAll(path) == doc->Definition().toBytes(), !handlerEdits);
        XmlDocument file;
        ASSERT_TRUE(file.loadFile(path));
        EXPECT_EQ(shown == file.xml(), !handlerEdits);
        EXPECT_EQ(rootDescription(*doc), handlerEdits ? QStringLiteral("after the write") : saved);
        // Both runs share this folder, so a count of 1 in the second also shows that the first
        // document removed its own snapshots.
        EXPECT_EQ(QDir(temp).entryList({QStringLiteral("procyra-undo-*")}, QDir::Dirs).size(), 1)
            << "the copy's own folder goes with the save";

        change(*doc, QStringLiteral("edited"));
        doc->AddFileToDiskUndoRedo();
        doc->Undo();
        EXPECT_EQ(doc->UndoPosition(), 1);
        EXPECT_EQ(doc->GetDocumentAsXML(), shown);
        doc->Redo();
        EXPECT_EQ(rootDescription(*doc), QStringLiteral("edited"));
    }
}

TEST_F(UndoTest, TheSurfaceShowsEachRestoredStateAtTheScrollOfItsStepAndAGoneSurfaceIsLeftAlone) {
    auto doc = start(16);
    // SaveNet() names this net when it hands the write-back to the surface, as "store net 1" below
    // shows.
    doc->NetId = 1;
    RecordingSurface surface;
    doc->setSurface(&surface);
    QStringList trees{doc->GetDocumentAsXML()};
    for (int i = 1; i <= 2; ++i) {
        surface.x = 1000.4 * i;  // kept to the nearest twip
        surface.y = 30 * i;
        change(*doc, QStringLiteral("change %1").arg(i));
        doc->AddFileToDiskUndoRedo();
        trees << doc->GetDocumentAsXML();
    }
    // Moved away from both recorded positions, so the scroll values shown below must come from the
    // history and not from the surface.
    surface.x = surface.y = 0;
    doc->Undo();
    doc->Undo();
    doc->Redo();
    // A scroll position belongs to the step between two states. The step between 2 and 3 uses the
    // one taken with snapshot 3, 2000.8 rounded to 2001; the step between 1 and 2 uses 1000 in
    // both directions.
    EXPECT_EQ(surface.asked, QStringList({"show 2001 60 watched", "show 1000 30 watched", "show 1000 30 watched"}));
    EXPECT_EQ(doc->GetDocumentAsXML(), trees[1]);

    // The write-back of the net on display goes to the surface, with the entity patterns.
    surface.asked.clear();
    doc->SaveNet();
    ASSERT_EQ(surface.asked.size(), 1);
    EXPECT_TRUE(surface.asked[0].startsWith(QStringLiteral("store net 1 "))) << surface.asked[0].toStdString();
    EXPECT_TRUE(surface.asked[0].endsWith(QStringLiteral("/Entities/Petri"))) << surface.asked[0].toStdString();
    // Undo, undo, redo left the position at 2, so 3 means that SaveNet() took a snapshot too,
    // replacing the one that stood there.
    EXPECT_EQ(doc->UndoPosition(), 3);

    // Once the view has gone the document works on its tree alone.
    doc->setSurface(nullptr);
    surface.asked.clear();
    // Goes from 3 back to 2, the state of trees[1]. The SaveNet() that follows takes a snapshot
    // without a surface and so returns to 3.
    doc->Undo();
    EXPECT_EQ(doc->GetDocumentAsXML(), trees[1]);
    doc->SaveNet();
    EXPECT_TRUE(surface.asked.isEmpty()) << surface.asked.join(u'|').toStdString();
    EXPECT_EQ(doc->UndoPosition(), 3);
}
