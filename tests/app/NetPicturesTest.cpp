// Pictures of the net through the Export tools, as the user takes them: the question, the
// clipboard's three flavours, the file dialog and the file written; the grid and the document
// stay as they were.

#include "AppFixture.h"

#include "../platform/emf/EmfRecords.h"

#include "app/frmNuevoProceso.h"
#include "docwindow/frmDocument.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetManager.h"
#include "platform/controls/ListView.h"
#include "platform/emf/PictureFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

// Drives the picture export through the Clipboard and Disk tools, and once by a direct call,
// against a scripted driver instead of a live user. Each test starts the application, brings up a
// document, queues the answers to the coming message boxes and dialogs, and only then clicks the
// tool, because the click runs the whole dialogue before it returns. What was asked is read back
// from the driver's record, and what was produced from its clipboard or from the files under the
// test's root folder. Picture contents are judged by parsing them, not by their names.
class NetPicturesTest : public AppTest {
protected:
    // Opens the document through the file dialog, as a user would, and hands back the active one.
    // The count is checked with EXPECT because the ASSERT macros of GoogleTest need a function
    // that returns void.
    cDocument& startWithDocument() {
        start();
        openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        return *app().ActiveDocument();
    }

    // Collects the labels a picture has to show: hidden nodes and nodes whose text is only white
    // space are left out, since neither leaves words to look for.
    static QStringList nodeTexts(DiagramControl& diagram) {
        QStringList texts;
        for (DiagramNode* node : diagram.Nodes())
            if (!node->Hidden() && !node->Text().trimmed().isEmpty()) texts << node->Text();
        return texts;
    }

    // A new process through the New tool and its dialog: a document without a file.
    void newProcess() {
        // The answer is queued before the click, as the dialog is modal and the click does not
        // return until it is closed. Items count from 1. No name is typed, so Return accepts the
        // one the dialog offers.
        driver->answerModal([](QDialog& d) {
            auto& f = static_cast<frmNuevoProceso&>(d);
            f.lstViewTypeProcess->setSelectedItem(f.lstViewTypeProcess->item(1));
            QTest::keyClick(&f, Qt::Key_Return);
        });
        click(QStringLiteral("ID_New"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(app().ActiveDocument()->HasFile());
    }

    // A file that cannot be opened gives an empty array, the same as an empty file, so a picture
    // that was never written shows up as bytes that fail the check of their form.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(NetPicturesTest, TheClipboardGetsTheWholeNetAsMetafilePngAndSvgWithTheGridKept) {
    cDocument& doc = startWithDocument();
    DiagramControl& diagram = *DocumentView::of(doc)->Diagram();
    diagram.setShowGrid(true);
    const QStringList texts = nodeTexts(diagram);
    ASSERT_FALSE(texts.isEmpty());

    // The old text is a marker: the later comparison of all the clipboard's keys fails if the
    // export adds its flavours to the former content instead of replacing it.
    driver->clipboard = {{QStringLiteral("text/plain"), QByteArray("old")}};
    driver->answerMessage(MsgResult::No);
    click(QStringLiteral("ID_Clipboard"));

    ASSERT_EQ(driver->messages().size(), 1);
    const MessageRequest asked = driver->messages().first().message;
    EXPECT_EQ(asked.text, doc.msgPromptExportToClipboard);
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);

    QStringList flavours = driver->clipboard.keys();
    // The lists are compared position by position, so the expected one must stand in the sorted
    // order of the MIME strings, whatever order the export sets them in.
    flavours.sort();
    EXPECT_EQ(flavours, (QStringList{PictureFiles::PngMime, PictureFiles::SvgMime, PictureFiles::EmfMime}));
    const EmfFile emf = readEmf(driver->clipboard.value(PictureFiles::EmfMime));
    ASSERT_EQ(emf.error, QString());
    // Only the first word of each label is looked for, as a label may be drawn in several pieces:
    // for "Check order" the search is for "Check" in all the metafile's texts joined by blanks.
    for (const QString& text : texts)
        EXPECT_TRUE(emf.texts().join(QLatin1Char(' ')).contains(text.simplified().section(QLatin1Char(' '), 0, 0)))
            << text.toStdString();
    const QImage png = QImage::fromData(driver->clipboard.value(PictureFiles::PngMime), "PNG");
    ASSERT_FALSE(png.isNull());
    // The whole net: the metafile's frame and the bitmap have the same size.
    EXPECT_EQ(emf.records.first().rectAt(8).size(), png.size());
    EXPECT_TRUE(driver->clipboard.value(PictureFiles::SvgMime).contains("<svg"));

    // The grid was switched on before the export, so finding it on shows that taking the picture
    // did not leave it off. Exporting does not count as an edit of the document either.
    EXPECT_TRUE(diagram.ShowGrid());
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(NetPicturesTest, CancelLeavesClipboardGridAndFilesAsTheyWere) {
    cDocument& doc = startWithDocument();
    // The grid starts off here, the opposite of the clipboard test, so an export that simply
    // switched it on at the end would be noticed.
    DocumentView::of(doc)->Diagram()->setShowGrid(false);
    driver->clipboard = {{QStringLiteral("text/plain"), QByteArray("old")}};
    driver->answerMessage(MsgResult::Cancel);
    click(QStringLiteral("ID_Clipboard"));
    driver->answerMessage(MsgResult::Cancel);
    click(QStringLiteral("ID_Disk"));

    EXPECT_EQ(driver->clipboard.value(QStringLiteral("text/plain")), QByteArray("old"));
    EXPECT_EQ(driver->clipboard.size(), 1);
    EXPECT_FALSE(DocumentView::of(doc)->Diagram()->ShowGrid());
    // Cancel at the question ends the Disk command before its file dialog. The record is not
    // cleared in this test, so the requests are told apart by kind and not by their number.
    for (const AskedRequest& r : driver->asked) EXPECT_NE(r.kind, QStringLiteral("saveFile"));
}

TEST_F(NetPicturesTest, TheDiskToolWritesTheFormOfTheChosenName) {
    cDocument& doc = startWithDocument();
    DiagramControl& diagram = *DocumentView::of(doc)->Diagram();
    diagram.setShowGrid(true);
    const QString folder = root.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    struct Case {
        const char* name;
        MsgResult answer;
        QString file;
        // Looks at the bytes alone, so a PNG written under an .svg name would fail.
        std::function<bool(const QByteArray&)> isForm;
    };
    const QList<Case> cases{
        {"a metafile of the part in view", MsgResult::Yes, folder + QStringLiteral("/view.emf"),
         [](const QByteArray& b) { return readEmf(b).error.isEmpty(); }},
        {"a name without suffix: a metafile under that name", MsgResult::No, folder + QStringLiteral("/plain"),
         [](const QByteArray& b) { return readEmf(b).error.isEmpty(); }},
        {"PNG", MsgResult::No, folder + QStringLiteral("/net.png"),
         [](const QByteArray& b) { return !QImage::fromData(b, "PNG").isNull(); }},
        {"SVG", MsgResult::No, folder + QStringLiteral("/net.svg"),
         [](const QByteArray& b) { return b.contains("<svg"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied in each round so that the positions hold: asked[0] is the question and asked[1]
        // the file dialog.
        driver->asked.clear();
        driver->answerMessage(c.answer).answerSaveFile(c.file);
        click(QStringLiteral("ID_Disk"));
        ASSERT_EQ(driver->asked.size(), 2);
        EXPECT_EQ(driver->asked[0].message.text, doc.msgPromptExportToDisk);
        const FileDialogRequest& dialog = driver->asked[1].file;
        EXPECT_TRUE(dialog.filter.startsWith(QStringLiteral("Metafile (*.emf)|*.emf")));
        // The caption bar's text (the net's name and two blanks) and the suffix.
        ASSERT_TRUE(DocumentView::of(doc)->Window()->PanelNet->Caption().endsWith(QStringLiteral("  ")));
        // The offered name ends in .emf in every round, whatever form the round then chooses. A
        // net called Orders is offered as "Orders", two blanks and ".emf".
        EXPECT_EQ(dialog.fileName, NetManager().GetNetName(doc.CurrentNet()) + QStringLiteral("  .emf"));
        // Reads exactly the name that was answered. For "plain" this also shows that no suffix was
        // added, since a file plain.emf would not be found here.
        EXPECT_TRUE(c.isForm(fileBytes(c.file)));
        EXPECT_TRUE(diagram.ShowGrid());
    }
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(NetPicturesTest, ACallersFileIsTheWholeNetWithoutAQuestionAndAnUnwritableOneFails) {
    cDocument& doc = startWithDocument();
    // Opening the document may have left requests in the record, so the test compares with this
    // count instead of with zero.
    const qsizetype askedBefore = driver->asked.size();
    QString path = root.filePath(QStringLiteral("net1.emf"));
    DocumentView::required(doc).ExportAsPictureToDisk(path);
    EXPECT_EQ(driver->asked.size(), askedBefore);
    EXPECT_EQ(readEmf(fileBytes(path)).error, QString());

    // The documentation counts on knowing that a picture is missing.
    QString missing = root.filePath(QStringLiteral("no/such/folder/net1.emf"));
    // The folder does not exist, so the write cannot succeed. The error has to reach the caller as
    // a Failure with its number and source, and not as a message box, which the unchanged count
    // below confirms.
    const Failure f = failureOf([&] { DocumentView::required(doc).ExportAsPictureToDisk(missing); });
    EXPECT_NE(f.number, 0);
    EXPECT_TRUE(f.source.contains(QStringLiteral("cDocument.ExportAsPictureToDisk()")));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(driver->asked.size(), askedBefore);
}

// The file dialog opens beside a saved document's file, wherever the last picture went. For a
// document not saved yet it opens in the work folder at first, then where the last picture
// went, also in the next run; a folder that is gone sends it back to the work folder. A
// cancelled dialog remembers nothing.
TEST_F(NetPicturesTest, TheFileDialogOpensBesideTheDocumentElseWhereTheLastPictureWent) {
    start();
    newProcess();
    const QString work = cCustomize().GetWorkFolder();
    const QString pictures = root.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    // Runs one export and returns the folder its file dialog opened in. That folder is settled
    // before the answer is given, so a picture saved elsewhere shows only in the next call. The
    // size is tested again before asked[1] is read, because EXPECT does not stop the lambda.
    const auto export_ = [&](const QString& answer) {
        driver->asked.clear();
        driver->answerMessage(MsgResult::No);
        driver->answerSaveFile(answer);  // "" cancels
        click(QStringLiteral("ID_Disk"));
        EXPECT_EQ(driver->asked.size(), 2);
        return driver->asked.size() == 2 ? driver->asked[1].file.initDir : QString();
    };
    // Three steps: a cancelled dialog, a save into pictures that still opens in the work folder,
    // and a third dialog that opens in pictures.
    EXPECT_EQ(export_(QString()), work);
    EXPECT_EQ(export_(pictures + QStringLiteral("/net.emf")), work);
    EXPECT_TRUE(QFile::exists(pictures + QStringLiteral("/net.emf")));
    EXPECT_EQ(export_(QString()), pictures);

    restart();
    newProcess();
    // The restart lies between the save and this dialog, so the folder must have outlived the run
    // that stored it.
    EXPECT_EQ(export_(QString()), pictures);

    openThroughDialog(writeDocument(QStringLiteral("docs/Orders.qmf")));
    // The canonical path resolves links, which the test's root may contain. Qt returns an empty
    // string for a path that does not exist, so this has to come after the document has been
    // written into docs.
    const QString documents = QFileInfo(root.filePath(QStringLiteral("docs"))).canonicalFilePath();
    QCoreApplication::processEvents();
    EXPECT_EQ(export_(QString()), documents);
    EXPECT_EQ(export_(pictures + QStringLiteral("/again.emf")), documents);
    // The picture just saved as again.emf went to pictures, yet the dialog still opens beside the
    // document: a saved document's own folder comes first.
    EXPECT_EQ(export_(QString()), documents);

    QDir(pictures).removeRecursively();
    // Makes an unsaved document active again, as the saved one would lead to its own folder and
    // never reach the remembered one.
    newProcess();
    EXPECT_EQ(export_(QString()), work);
}
