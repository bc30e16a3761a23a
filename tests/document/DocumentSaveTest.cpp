/*
 * Covers closing and saving a cDocument against real files. A test loads a document, usually edits
 * it with touch, queues the answers on the driver and then calls DocClose, DocSave or DocSaveAs.
 * Cancelled or refused saves return false and keep the document changed or named as before, while
 * failed writes throw a Failure. Before writing, a save compares what stands at the path with what
 * the document last read or wrote there, and asks if another program changed it.
 */
#include "DocumentTestSupport.h"

#include "core/General.h"
#include "platform/Notifier.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Records caption and destroy notifications as text. The handlers capture this, so the struct must
// stay where it was built; its QObject member already rules out copies and moves.
struct NotifierLog {
    Notifier notifier;
    QObject receiver;
    QStringList events;
    NotifierLog() {
        notifier.handle(&Notifier::DocChangeCaption, &receiver, QStringLiteral("test.DocChangeCaption"),
                        [this](const QString& old, const QString& path) {
                            // Both values go into one arg call, so a percent sign followed by a
                            // digit in the old caption is not taken for a marker.
                            events << QStringLiteral("caption %1 -> %2").arg(old, path);
                        });
        notifier.handle(&Notifier::DocDestroy, &receiver, QStringLiteral("test.DocDestroy"),
                        [this](const QString& key) { events << QStringLiteral("destroy ") + key; });
    }
};

class SaveTest : public DocumentTest {
protected:
    // A new document: loaded from text, without a file of its own.
    std::unique_ptr<cDocument> fresh() {
        auto doc = std::make_unique<cDocument>();
        doc->DocKey = QStringLiteral("K|7");
        // Connected before the load, yet the tests expect no entry from loading: the log stays
        // empty until a save or a close.
        doc->oNotifier = &log.notifier;
        EXPECT_TRUE(doc->DocLoad(7, QString(), documentText(QString())));
        return doc;
    }
    // Works on a document that has a file; the notifier is attached only after the load.
    std::unique_ptr<cDocument> opened(const QString& path) {
        auto doc = open(path);
        doc->DocKey = QStringLiteral("K|1");
        doc->oNotifier = &log.notifier;
        return doc;
    }
    // Documents point to the notifier in here. They are local to the test bodies, so they are
    // destroyed before this member.
    NotifierLog log;
};

// Sets the first net's description to "Changed" and raises the changed flag. A second call writes
// the same text again, so after a save it only raises the flag.
void touch(cDocument& doc) {
    doc.Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).setText(QStringLiteral("Changed"));
    doc.MarkChanged();
}

// What stands at a path, without following a link: its kind and its bytes or where it leads.
struct Entry {
    QString kind;  // "file", "link", "folder", "none"
    QByteArray content;
    // Compares kind and content, so a link and a plain file never count as equal, even when both
    // lead to the same bytes.
    bool operator==(const Entry&) const = default;
};
Entry entryAt(const QString& path) {
    const QFileInfo info(path);
    // The link test has to come first. QFileInfo::isDir and exists follow links, so a link to a
    // folder would otherwise be reported as a folder and a broken link as nothing at all.
    if (info.isSymLink()) return {QStringLiteral("link"), info.symLinkTarget().toUtf8()};
    if (info.isDir()) return {QStringLiteral("folder"), {}};
    if (!info.exists()) return {QStringLiteral("none"), {}};
    QFile f(path);
    // A file that cannot be opened gives a marker text instead of empty bytes, so it is not
    // mistaken for an empty file.
    return {QStringLiteral("file"), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable")};
}
// Lets GoogleTest print an Entry in a failure message. It is cut to 80 bytes because the content
// may be a whole document.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.kind.toStdString() << ": " << e.content.left(80).toStdString();
}

// Gives the bytes that the document's present definition writes out, which a successful save must
// have put on the disk.
QByteArray printed(const cDocument& doc) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.Definition().write(buffer));
    return buffer.data();
}

void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    // setFileTime needs an open file. ReadWrite keeps the content, whereas WriteOnly alone would
    // empty the file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Writes bytes into the file at path as an editor that keeps the file does: same file, new content.
void rewriteInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
}  // namespace

// ---- closing

TEST_F(SaveTest, AnUntouchedDocumentClosesWithoutAQuestionAndIsWrittenNowhere) {
    auto doc = fresh();
    doc->DocClose(false);
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_TRUE(doc->Unloading);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("destroy K|7")});
    // Looks for document files directly under root, since a close that saved on its own would have
    // left one there.
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("*.qmf")}, QDir::Files), QStringList());
}

// The question is the same whether only the document or the whole application closes; shutting
// down does not take Cancel away.
TEST_F(SaveTest, TheCloseQuestionNamesTheCaptionAndOffersCancelAlsoAtShutDown) {
    for (const bool closingApp : {false, true}) {
        SCOPED_TRACE(closingApp);
        auto doc = fresh();
        touch(*doc);
        // No drops the changes and lets the close go on, so the document unloads and reports its
        // end.
        driver->answerMessage(MsgResult::No);
        log.events.clear();
        doc->DocClose(closingApp);
        const MessageRequest asked = driver->messages().back().message;
        EXPECT_EQ(asked.text, QStringLiteral("Do you want to save the changes to 'Process7' ?")
                                  .replace(QStringLiteral("Process7"), doc->Caption()));
        EXPECT_EQ(asked.title, General::ApplicationTitle());
        EXPECT_EQ(asked.icon, MsgIcon::Question);
        EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);
        EXPECT_TRUE(doc->Unloading);
        EXPECT_EQ(log.events, QStringList{QStringLiteral("destroy K|7")});
    }
}

TEST_F(SaveTest, CancellingTheCloseKeepsTheDocumentAndItsUndoHistory) {
    auto doc = fresh();
    touch(*doc);
    // Adds a second snapshot holding "Changed" after the first one with "Order", so that there is
    // a step to undo.
    doc->AddFileToDiskUndoRedo();
    const QList<qint16> history = doc->UndoFiles();
    driver->answerMessage(MsgResult::Cancel);
    doc->DocClose(false);
    EXPECT_FALSE(doc->Unloading);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(doc->UndoFiles(), history);
    // Undo reads the earlier snapshot back. A close that deleted the snapshots before asking would
    // keep the list of numbers but fail at this point.
    doc->Undo();
    EXPECT_EQ(doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).text(),
              QStringLiteral("Order"))
        << "the snapshot files are still there";
}

// ---- saving

TEST_F(SaveTest, ANewDocumentIsSavedWhereTheDialogSaysWithTheExtensionRule) {
    auto doc = fresh();
    // The chosen name does not end in .qmf, so the extension is added rather than exchanged:
    // Order.txt becomes Order.txt.qmf.
    const QString chosen = root.filePath(QStringLiteral("t/Order.txt"));
    QDir().mkpath(root.filePath(QStringLiteral("t")));
    driver->answerSaveFile(chosen);
    bool saved = false;
    // The document has no file yet, so a plain save also has to go through the file dialog.
    saved = doc->DocSave(false);
    ASSERT_TRUE(saved);
    const QString path = chosen + QStringLiteral(".qmf");
    const FileDialogRequest request = driver->asked[0].file;
    EXPECT_EQ(request.filter, QStringLiteral("DAZUVA Files (*.qmf)|*.qmf"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("qmf"));
    EXPECT_EQ(request.flags, 0x8A402);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(doc->Caption(), path);
    EXPECT_TRUE(doc->HasFile());
    EXPECT_FALSE(doc->IsChanged());
    EXPECT_EQ(cCustomize().GetLastSaveFolder(), root.filePath(QStringLiteral("t")));
    // The expected entry reads "caption Order -> " followed by the new path, since "Order" is the
    // caption of the loaded text.
    EXPECT_EQ(log.events, QStringList{QStringLiteral("caption Process7 -> %1")
                                          .arg(path)
                                          .replace(QStringLiteral("Process7"), QStringLiteral("Order"))});
    // The saved file carries the current version and its path.
    XmlDocument written;
    // Reads the file back from the disk, so that version and path are checked in what was written
    // and not only in memory.
    ASSERT_TRUE(written.loadFile(path));
    EXPECT_EQ(written.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version")).text(),
              QStringLiteral("2001.104"));
    EXPECT_EQ(written.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text(), path);
}

TEST_F(SaveTest, CancellingTheSaveDialogChangesNothing) {
    auto doc = fresh();
    touch(*doc);
    driver->answerSaveFile(QString());
    // Starts as true so that the false expected below can only come from DocSave.
    bool saved = true;
    saved = doc->DocSave(false);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_FALSE(doc->HasFile());
    EXPECT_EQ(doc->Caption(), QStringLiteral("Order"));
}

TEST_F(SaveTest, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    const QString path = writeDocument(QStringLiteral("Order.qmf"), documentText());
    auto doc = opened(path);
    touch(*doc);
    const QByteArray before = readAll(path);
    // Takes the write permission away after the load, so the refusal belongs to the save and not
    // to the opening.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    driver->answerMessage(MsgResult::Ok);
    bool saved = true;
    saved = doc->DocSave(false);
    EXPECT_FALSE(saved);
    EXPECT_EQ(driver->messages().back().message.text, doc->MsgDocSaveFileReadOnly);
    EXPECT_EQ(readAll(path), before);
    // The edit is still unsaved, so the flag must stay or a later close would lose it without a
    // question.
    EXPECT_TRUE(doc->IsChanged());
}

TEST_F(SaveTest, ARefusedSaveAsKeepsTheFileNameOfTheDocument) {
    const QString path = writeDocument(QStringLiteral("Order.qmf"), documentText());
    const QString locked = writeDocument(QStringLiteral("Locked.qmf"), QStringLiteral("<x/>"));
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    auto doc = opened(path);
    driver->answerSaveFile(locked);
    driver->answerMessage(MsgResult::Ok);
    bool saved = true;
    saved = doc->DocSaveAs();
    EXPECT_FALSE(saved);
    // The definition carries the file name as well as the caption. Had either kept Locked.qmf
    // after the refusal, the document would claim a file it was never written to.
    EXPECT_EQ(doc->Definition().selectSingleNode(QStringLiteral("//Properties/FileName")).text(), path);
    EXPECT_EQ(doc->Caption(), path);
}

TEST_F(SaveTest, SaveAsOntoAnOpenDocumentsPathAsksAgain) {
    const QString path = writeDocument(QStringLiteral("Order.qmf"), documentText());
    auto doc = opened(path);
    // Stands in for the application's list of open documents: it reports a path as open when it
    // equals this document's path, ignoring case and outer blanks.
    General::SetExistFileQuery([&](const QString& p) { return p.trimmed().compare(path, Qt::CaseInsensitive) == 0; });
    // The query captures a local variable by reference, so it must be removed on every way out of
    // the test.
    const auto reset = qScopeGuard([] { General::SetExistFileQuery({}); });
    const QString other = root.filePath(QStringLiteral("Copy.qmf"));
    // The answers are used in the order of the requests: first dialog, the notice that the file is
    // open, then the second dialog with a free name.
    driver->answerSaveFile(path);
    driver->answerMessage(MsgResult::Ok);
    driver->answerSaveFile(other);
    bool saved = false;
    saved = doc->DocSaveAs();
    EXPECT_TRUE(saved);
    EXPECT_EQ(driver->messages()[0].message.text, doc->msgDocSaveAsFileExist);
    // The dialog is offered the present file name without its folder.
    EXPECT_EQ(driver->asked[0].file.fileName, QStringLiteral("Order.qmf"));
    EXPECT_EQ(doc->Caption(), other);
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
    const QString path = writeDocument(QStringLiteral("gone/Order.qmf"), documentText());
    auto doc = opened(path);
    touch(*doc);
    // The folder disappears after the load, so the document still has its path but the write has
    // nowhere to go.
    QDir(root.filePath(QStringLiteral("gone"))).removeRecursively();
    bool threw = false;
    try {
        doc->DocSave(false);
    } catch (const Failure& f) {
        threw = true;
        // The failure must have passed through DocSave, whose name ends the source text.
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cDocument.DocSave() ")));
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(doc->IsChanged());
}

// Yes only starts the save. When its dialog is then cancelled nothing has been stored, so the
// close must stop too, without a destroy notification, even at shutdown.
TEST_F(SaveTest, YesAtClosingWithACancelledSaveKeepsTheChangesEvenAtShutDown) {
    for (const bool closingApp : {false, true}) {
        SCOPED_TRACE(closingApp);
        auto doc = fresh();
        touch(*doc);
        driver->answerMessage(MsgResult::Yes);
        driver->answerSaveFile(QString());
        log.events.clear();
        doc->DocClose(closingApp);
        EXPECT_FALSE(doc->Unloading);
        EXPECT_TRUE(doc->IsChanged());
        EXPECT_TRUE(log.events.isEmpty());
    }
}

// ---- the document's file changed by another program between the open and the save

TEST_F(SaveTest, AFileChangedSinceTheOpenIsWrittenOverOnlyWhenTheUserSaysSo) {
    const QByteArray otherFile = "the user's other file";
    // One thing that can happen to the file between open and save, with its expected outcome. The
    // change function gets the document's path and a second file that must stay as it is.
    struct Case {
        const char* what;
        std::function<void(const QString& path, const QString& elsewhere)> change;
        bool asks;
        bool yesWrites;  // Yes (or no question) puts the document at the path; a folder stays, the save fails
    };
    const QDateTime now = QDateTime::currentDateTime();
    // A newer time alone and a deleted file raise no question, as no foreign content would be
    // lost. "Detail" to "Detai1" keeps six characters, so comparing sizes would miss it.
    const Case cases[] = {
        {"unchanged", [](const QString&, const QString&) {}, false, true},
        {"only touched", [&](const QString& path, const QString&) { setModified(path, now.addSecs(60)); }, false, true},
        {"bytes changed at the same size",
         [](const QString& path, const QString&) { rewriteInPlace(path, readAll(path).replace("Detail", "Detai1")); },
         true, true},
        {"size changed",
         [](const QString& path, const QString&) {
             rewriteInPlace(path, readAll(path).replace("Detail", "The other program's detail"));
         },
         true, true},
        {"replaced by a rename",
         [](const QString& path, const QString&) {
             // Builds the new file next to the old one and moves it over, which puts a different
             // file at the same path.
             const QString beside = path + QStringLiteral(".new");
             QFile f(beside);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(readAll(path).replace("Detail", "Renamed"));
             // Closing writes out the buffered bytes before the file is moved.
             f.close();
             // The system call replaces an existing target; QFile::rename refuses to do so.
             ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()), 0);
         },
         true, true},
        {"deleted", [](const QString& path, const QString&) { ASSERT_TRUE(QFile::remove(path)); }, false, true},
        {"a link to another file in its place",
         [](const QString& path, const QString& elsewhere) {
             // The path must be free first, because QFile::link does not replace what is there.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::link(elsewhere, path));
         },
         true, true},
        {"a folder in its place",
         [](const QString& path, const QString&) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkdir(path));
         },
         true, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        const bool asks = c.asks;
        // Cases with a question run once for each answer. Five of the eight ask, so there are 5 *
        // 2 + 3 = 13 rounds. Where nothing is asked, Yes only selects the checks for a written
        // file.
        const QList<MsgResult> answers =
            asks ? QList<MsgResult>{MsgResult::Yes, MsgResult::No} : QList<MsgResult>{MsgResult::Yes};
        for (const MsgResult answer : answers) {
            SCOPED_TRACE(std::string(c.what) + (answer == MsgResult::Yes ? ", Yes" : ", No"));
            // Every round has a folder of its own, so links and folders left by one cannot disturb
            // the next.
            const QString folder = QStringLiteral("round%1").arg(++round);
            const QString path = writeDocument(folder + QStringLiteral("/Order.qmf"), documentText());
            const QString elsewhere = writeFile(folder + QStringLiteral("/Other.txt"), otherFile);
            // Written well before the open, as files are: a change now shows in its times.
            setModified(path, now.addSecs(-3600));
            auto doc = opened(path);
            touch(*doc);
            // The change comes after the open, so the document still remembers the earlier state
            // of its file.
            c.change(path, elsewhere);
            // Taken after the foreign change: this is what must still be there when the user says
            // No or the write fails.
            const Entry before = entryAt(path);
            driver->asked.clear();
            // An answer is queued only when a question is expected; otherwise it would be left
            // over for a later request.
            if (asks) driver->answerMessage(answer);
            bool saved = false;
            // Catches what DocSave throws. A failure number of 0 stands for a call that ended
            // without throwing.
            const Failure failure = failureOf([&] { saved = doc->DocSave(false); });

            EXPECT_EQ(readAll(elsewhere), otherFile) << "the file a link leads to is never written";
            ASSERT_EQ(driver->messages().size(), asks ? 1 : 0);
            if (asks) {
                const MessageRequest question = driver->messages().at(0).message;
                EXPECT_EQ(question.text,
                          QStringLiteral("'%1' has been changed by another program since it was opened here. "
                                         "Replace it with this document?")
                              .arg(path));
                EXPECT_EQ(question.buttons, MsgButtons::YesNo);
                EXPECT_EQ(question.defaultButton, 1) << "Enter keeps the other program's file";
            }
            if (answer == MsgResult::No) {
                EXPECT_FALSE(saved);
                // No is an ordinary outcome, so it shows as a false return without a failure.
                EXPECT_EQ(failure.number, 0);
                EXPECT_EQ(entryAt(path), before);
                EXPECT_TRUE(doc->IsChanged());
                continue;
            }
            if (!c.yesWrites) {
                // Even after Yes a folder is not replaced by a file. The save fails with the path
                // in its message, and folder and changes stay.
                EXPECT_NE(failure.number, 0);
                EXPECT_TRUE(failure.description.contains(path)) << failure.description.toStdString();
                EXPECT_EQ(entryAt(path), before);
                EXPECT_TRUE(doc->IsChanged());
                continue;
            }
            ASSERT_EQ(failure.number, 0) << failure.description.toStdString();
            EXPECT_TRUE(saved);
            EXPECT_FALSE(doc->IsChanged());
            // Written at the path itself, exactly as the document prints.
            EXPECT_EQ(entryAt(path), (Entry{QStringLiteral("file"), printed(*doc)}));
            // What the save wrote is what the next save compares with: it asks nothing.
            touch(*doc);
            driver->asked.clear();
            // If the save did not renew what it compares with, the document would take its own
            // output for a foreign change and ask here.
            EXPECT_TRUE(doc->DocSave(false));
            EXPECT_TRUE(driver->messages().isEmpty());
            EXPECT_EQ(entryAt(path), (Entry{QStringLiteral("file"), printed(*doc)}));
        }
    }
}

TEST_F(SaveTest, ADocumentOpenedThroughALinkIsStillWrittenThroughIt) {
    const QString target = writeDocument(QStringLiteral("real/Order.qmf"), documentText());
    const QString path = root.filePath(QStringLiteral("Order.qmf"));
    ASSERT_TRUE(QFile::link(target, path));
    auto doc = opened(path);
    touch(*doc);
    EXPECT_TRUE(doc->DocSave(false));
    // The link was already there at the open, so it is no change in itself and no question comes.
    EXPECT_TRUE(driver->asked.isEmpty());
    // The link must survive and its target receive the bytes; a new file moved onto the path would
    // have replaced the link.
    EXPECT_EQ(entryAt(path).kind, QStringLiteral("link"));
    EXPECT_EQ(readAll(target), printed(*doc));

    // The link turned to another file: the question, and Yes puts the document in the link's place.
    const QString other = writeFile(QStringLiteral("real/Other.qmf"), "other");
    ASSERT_TRUE(QFile::remove(path));
    // The same path now leads to a file the document never read, unlike the first save, where the
    // target was its own.
    ASSERT_TRUE(QFile::link(other, path));
    // The first save cleared the changed flag, so the document is marked again before the next
    // one.
    touch(*doc);
    driver->answerMessage(MsgResult::Yes);
    EXPECT_TRUE(doc->DocSave(false));
    EXPECT_EQ(driver->messages().size(), 1);
    // Yes replaces the link itself with a plain file. Writing through it would have destroyed the
    // content of Other.qmf, which must still read "other".
    EXPECT_EQ(entryAt(path), (Entry{QStringLiteral("file"), printed(*doc)}));
    EXPECT_EQ(readAll(other), QByteArray("other"));
}
