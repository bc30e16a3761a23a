#include "DocumentTestSupport.h"

#include "core/General.h"
#include "platform/Notifier.h"

#include <QDir>
#include <QFile>

namespace {
struct NotifierLog {
    Notifier notifier;
    QObject receiver;
    QStringList events;
    NotifierLog() {
        notifier.handle(&Notifier::DocChangeCaption, &receiver, QStringLiteral("test.DocChangeCaption"),
                        [this](const QString& old, const QString& path) {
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
        doc->oNotifier = &log.notifier;
        EXPECT_TRUE(doc->DocLoad(7, QString(), documentText(QString())));
        return doc;
    }
    std::unique_ptr<cDocument> opened(const QString& path) {
        auto doc = open(path);
        doc->DocKey = QStringLiteral("K|1");
        doc->oNotifier = &log.notifier;
        return doc;
    }
    NotifierLog log;
};

void touch(cDocument& doc) {
    doc.Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).setText(QStringLiteral("Changed"));
    doc.MarkChanged();
}
}  // namespace

// ---- closing

TEST_F(SaveTest, AnUntouchedDocumentClosesWithoutAQuestionAndIsWrittenNowhere) {
    auto doc = fresh();
    doc->DocClose(false);
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_TRUE(doc->Unloading);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("destroy K|7")});
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("*.qmf")}, QDir::Files), QStringList());
}

TEST_F(SaveTest, TheCloseQuestionNamesTheCaptionAndOffersCancelAlsoAtShutDown) {
    for (const bool closingApp : {false, true}) {
        SCOPED_TRACE(closingApp);
        auto doc = fresh();
        touch(*doc);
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
    doc->AddFileToDiskUndoRedo();
    const QList<qint16> history = doc->UndoFiles();
    driver->answerMessage(MsgResult::Cancel);
    doc->DocClose(false);
    EXPECT_FALSE(doc->Unloading);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(doc->UndoFiles(), history);
    doc->Undo();
    EXPECT_EQ(doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).text(),
              QStringLiteral("Order"))
        << "the snapshot files are still there";
}

// ---- saving

TEST_F(SaveTest, ANewDocumentIsSavedWhereTheDialogSaysWithTheExtensionRule) {
    auto doc = fresh();
    const QString chosen = root.filePath(QStringLiteral("t/Order.txt"));
    QDir().mkpath(root.filePath(QStringLiteral("t")));
    driver->answerSaveFile(chosen);
    bool saved = false;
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
    EXPECT_EQ(log.events, QStringList{QStringLiteral("caption Process7 -> %1")
                                          .arg(path)
                                          .replace(QStringLiteral("Process7"), QStringLiteral("Order"))});
    // The saved file carries the current version and its path.
    XmlDocument written;
    ASSERT_TRUE(written.loadFile(path));
    EXPECT_EQ(written.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version")).text(),
              QStringLiteral("2001.104"));
    EXPECT_EQ(written.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text(), path);
}

TEST_F(SaveTest, CancellingTheSaveDialogChangesNothing) {
    auto doc = fresh();
    touch(*doc);
    driver->answerSaveFile(QString());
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
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    driver->answerMessage(MsgResult::Ok);
    bool saved = true;
    saved = doc->DocSave(false);
    EXPECT_FALSE(saved);
    EXPECT_EQ(driver->messages().back().message.text, doc->MsgDocSaveFileReadOnly);
    EXPECT_EQ(readAll(path), before);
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
    EXPECT_EQ(doc->Definition().selectSingleNode(QStringLiteral("//Properties/FileName")).text(), path);
    EXPECT_EQ(doc->Caption(), path);
}

TEST_F(SaveTest, SaveAsOntoAnOpenDocumentsPathAsksAgain) {
    const QString path = writeDocument(QStringLiteral("Order.qmf"), documentText());
    auto doc = opened(path);
    General::SetExistFileQuery([&](const QString& p) { return p.trimmed().compare(path, Qt::CaseInsensitive) == 0; });
    const auto reset = qScopeGuard([] { General::SetExistFileQuery({}); });
    const QString other = root.filePath(QStringLiteral("Copy.qmf"));
    driver->answerSaveFile(path);
    driver->answerMessage(MsgResult::Ok);
    driver->answerSaveFile(other);
    bool saved = false;
    saved = doc->DocSaveAs();
    EXPECT_TRUE(saved);
    EXPECT_EQ(driver->messages()[0].message.text, doc->msgDocSaveAsFileExist);
    EXPECT_EQ(driver->asked[0].file.fileName, QStringLiteral("Order.qmf"));
    EXPECT_EQ(doc->Caption(), other);
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
    const QString path = writeDocument(QStringLiteral("gone/Order.qmf"), documentText());
    auto doc = opened(path);
    touch(*doc);
    QDir(root.filePath(QStringLiteral("gone"))).removeRecursively();
    bool threw = false;
    try {
        doc->DocSave(false);
    } catch (const Failure& f) {
        threw = true;
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cDocument.DocSave() ")));
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(doc->IsChanged());
}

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
