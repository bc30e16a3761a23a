#include "platform/BackgroundFileEngine.h"

#include "platform/WholeFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

namespace {
XmlDocument doc(const QString& text) {
    XmlDocument d;
    EXPECT_TRUE(d.loadText(text));
    return d;
}
}  // namespace

TEST(BackgroundFileEngine, SnapshotsRestoreExactlyAndKeepTheCallersDocument) {
    SnapshotStore store;
    XmlDocument dom =
        doc(QStringLiteral("<BPDefinition><A><![CDATA[x ]]> <![CDATA[]]]]><![CDATA[>]]></A></BPDefinition>"));
    const QString first = dom.xml();
    const XmlDocument before = dom;
    qint16 n = 1;
    BackgroundFileEngine(store).AddFileToDiskUndoRedo(dom, n);
    EXPECT_TRUE(dom == before);  // the same document object comes back
    dom.documentElement().child(QStringLiteral("A")).setText(QStringLiteral("changed"));
    n = 2;
    BackgroundFileEngine(store).AddFileToDiskUndoRedo(dom, n);
    const QString second = dom.xml();

    qint16 one = 1;
    BackgroundFileEngine(store).Undo(dom, one);
    EXPECT_EQ(dom.xml(), first);
    EXPECT_FALSE(dom == before);  // a new document: callers select their nodes again
    qint16 two = 2;
    BackgroundFileEngine(store).Redo(dom, two);
    EXPECT_EQ(dom.xml(), second);
}

TEST(BackgroundFileEngine, StoresOfTwoDocumentsDoNotShareNumbers) {
    SnapshotStore a, b;
    XmlDocument da = doc(QStringLiteral("<a/>")), db = doc(QStringLiteral("<b/>"));
    qint16 one = 1;
    BackgroundFileEngine(a).AddFileToDiskUndoRedo(da, one);
    BackgroundFileEngine(b).AddFileToDiskUndoRedo(db, one);
    XmlDocument back;
    BackgroundFileEngine(a).Undo(back, one);
    EXPECT_EQ(back.documentElement().name(), QStringLiteral("a"));
}

TEST(BackgroundFileEngine, DroppedAndDeletedSnapshotsAreGoneAndAMissingOneFails) {
    SnapshotStore store;
    XmlDocument dom = doc(QStringLiteral("<a/>"));
    for (qint16 n = 1; n <= 4; ++n) BackgroundFileEngine(store).AddFileToDiskUndoRedo(dom, n);
    qint16 five = 5, oldest = 1;
    BackgroundFileEngine(store).AddFileToDiskUndoRedo(dom, five, true, oldest);
    EXPECT_EQ(store.numbers(), (QSet<qint32>{2, 3, 4, 5}));
    BackgroundFileEngine(store).DeleteFilesFromVector({0, 3, 5});
    EXPECT_EQ(store.numbers(), (QSet<qint32>{3, 5}));
    qint16 two = 2;
    try {
        BackgroundFileEngine(store).Undo(dom, two);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::FileNotFound);
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" BackgroundFileEngine.Undo() ")));
    }
    BackgroundFileEngine(store).DeleteFilesTempUndoRedo();
    EXPECT_TRUE(store.numbers().isEmpty());
}

// A snapshot or a document that meets a full disk says so, instead of the system's "Unknown error".
TEST(BackgroundFileEngine, AFullDiskIsNamedForSnapshotsAndDocuments) {
    SnapshotStore store;
    XmlDocument dom = doc(QStringLiteral("<BPDefinition><A>") + QString(200 * 1024, QLatin1Char('x')) +
                          QStringLiteral("</A></BPDefinition>"));
    QTemporaryDir dir;
    WholeFile::redirectForTests(QStringLiteral("/dev/full"));
    const auto back = qScopeGuard([] { WholeFile::redirectForTests({}); });
    const std::function<void()> writes[] = {
        [&] {
            qint16 n = 1;
            BackgroundFileEngine(store).AddFileToDiskUndoRedo(dom, n);
        },
        [&] { store.put(2, QByteArray("small")); },
        [&] { dom.save(dir.filePath(QStringLiteral("out.xml"))); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "a write on a full disk succeeded";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FailureNo::DiskFull);
            EXPECT_TRUE(f.description.endsWith(QStringLiteral("the disk is full"))) << f.description.toStdString();
        }
    }
    EXPECT_TRUE(store.numbers().isEmpty()) << "a snapshot that was not written is not listed";
}

// The bytes a load read reach the copy while the load goes on; taken as a snapshot, the copy
// holds every byte kept, in order, however soon the next bytes or the snapshot come.
TEST(BackgroundFileEngine, BytesKeptBesideTheCallersWorkBecomeOneWholeSnapshotInOrder) {
    SnapshotStore store;
    const QByteArray first(8 * 1024 * 1024, 'a');
    const QByteArray second = QByteArrayLiteral("<and the rest/>");
    SnapshotCopy copy;
    copy.keep(first);
    copy.keep(second);
    qint16 one = 1;
    ASSERT_TRUE(BackgroundFileEngine(store).AddCopyToDiskUndoRedo(copy, one));
    const QByteArray stored = store.get(1);
    EXPECT_EQ(stored.size(), first.size() + second.size());
    EXPECT_TRUE(stored == first + second);
}

// A load parses its file in place and keeps it as the first snapshot by copying the file again:
// the copy is taken only when the file still holds the bytes that were read.
TEST(BackgroundFileEngine, AFileKeptAfterItsReadIsTakenOnlyWhenItStillHoldsTheBytesRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qmf"));
    // A file smaller than a piece of the digest (copied through a buffer of its own size), and
    // one over two pieces, so that a change in the second one counts.
    for (const qsizetype length : {qsizetype(10), qsizetype(XmlDocument::DigestPiece) + 100}) {
        SCOPED_TRACE(length);
        QByteArray read = "<a>" + QByteArray(length, 'x') + "</a>";
        XmlFileRead info;
        info.size = read.size();
        for (qint64 at = 0; at < read.size(); at += XmlDocument::DigestPiece)
            info.digest = XmlDocument::digestOf(info.digest, read.constData() + at,
                                                std::min(XmlDocument::DigestPiece, qint64(read.size()) - at));
        const struct {
            const char* what;
            QByteArray onDisk;  // what the file holds when the copy is made; null: no file
            bool taken;
        } cases[] = {
            {"unchanged", read, true},
            {"a byte changed far in", QByteArray(read).replace(read.size() - 10, 1, "y"), false},
            {"grown", read + "\n", false},
            {"cut short", read.left(read.size() - 1), false},
            {"gone", QByteArray(), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QFile::remove(path);
            if (!c.onDisk.isNull()) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.onDisk);
            }
            SnapshotStore store;
            SnapshotCopy copy;
            copy.keepFile(path, info);
            qint16 one = 1;
            EXPECT_EQ(BackgroundFileEngine(store).AddCopyToDiskUndoRedo(copy, one), c.taken);
            if (c.taken) {
                EXPECT_TRUE(store.get(1) == read);
            }
        }
    }
}
