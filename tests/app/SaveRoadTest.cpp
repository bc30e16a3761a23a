// Saving as the user does it through the Save, Save As, Close and Exit tools: a save that fails
// leaves the document as it was, publication records included, and the next save writes them; a
// file that another program changed since it was opened is written over only after the user's Yes.

#include "DiagramRoad.h"

#include <QBuffer>
#include <QFile>

class SaveRoadTest : public DiagramRoadTest {
protected:
    // The sample with two publication records, opened through the Open tool.
    cDocument& openSampleWithPublications() {
        path = writeFile(QStringLiteral("docs/Process.qmf"), sampleWithPublications().toUtf8());
        return startWithFile(path);
    }
    static QStringList publications(const XmlDocument& definition) {
        QStringList urls;
        for (const XmlNode& url : definition.selectNodes(QStringLiteral("//Publications/Publication/ServerUrl")))
            urls << url.text();
        return urls;
    }
    // What the document would write now.
    static QByteArray printed(const cDocument& document) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(document.Definition().write(buffer));
        return buffer.data();
    }
    static QByteArray contentOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file as another program leaves it: other bytes, written into the same file.
    static void writeOver(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // The changed question of path as the user reads it.
    static QString changedQuestion(const QString& file) {
        return QStringLiteral(
                   "'%1' has been changed by another program since it was opened here. Replace it with this document?")
            .arg(file);
    }
    // An edit on the diagram: one more activity.
    void edit() {
        static int placed = 0;
        ASSERT_NE(draw(QStringLiteral("ID_Activity"), 4000 + 1500 * (placed++ % 6), 7000), nullptr);
        ASSERT_TRUE(doc().IsChanged());
    }
    QString path;
};

TEST_F(SaveRoadTest, AFailedSaveAsKeepsThePublicationRecordsForTheNextSave) {
    cDocument& document = openSampleWithPublications();
    const QStringList records{QStringLiteral("http://one.example"), QStringLiteral("http://two.example")};
    ASSERT_EQ(publications(document.Definition()), records);
    const QString before = document.Definition().selectSingleNode(QStringLiteral("//Publications")).xml();

    // A place nobody can write, whatever rights the user has: below a plain file.
    const QString plain = writeFile(QStringLiteral("plain.txt"), "not a folder");
    driver->answerSaveFile(plain + QStringLiteral("/Copy.qmf"));
    driver->answerMessage(MsgResult::Ok);  // the failure, told
    click(QStringLiteral("ID_SaveAs"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().at(0).message.text.contains(QStringLiteral("Cannot write")))
        << driver->messages().at(0).message.text.toStdString();
    EXPECT_EQ(document.Caption(), path);
    EXPECT_EQ(document.Definition().selectSingleNode(QStringLiteral("//Publications")).xml(), before);
    EXPECT_EQ(document.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text(), path);

    // An edit, then the Save tool: the file keeps both records.
    ASSERT_NE(draw(QStringLiteral("ID_Activity"), 6000, 5500), nullptr);
    ASSERT_TRUE(document.IsChanged());
    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(document.IsChanged());
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(publications(saved), records);
    EXPECT_EQ(saved.selectSingleNode(QStringLiteral("//Publications")).xml(), before);

    // A Save As that works leaves the records out of the copy only.
    const QString copy = root.filePath(QStringLiteral("docs/Copy.qmf"));
    driver->answerSaveFile(copy);
    click(QStringLiteral("ID_SaveAs"));
    XmlDocument copied;
    ASSERT_TRUE(copied.loadFile(copy));
    EXPECT_EQ(publications(copied), QStringList());
    XmlDocument original;
    ASSERT_TRUE(original.loadFile(path));
    EXPECT_EQ(publications(original), records);
    EXPECT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(errorLog().size() > 0);  // the failed Save As, logged
}

TEST_F(SaveRoadTest, TheSaveToolAsksBeforeWritingOverAFileAnotherProgramChanged) {
    cDocument& document = openSampleWithPublications();
    const QString file = document.Caption();
    // Written well before: a change now shows in the file's times.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // Not changed elsewhere: the save asks nothing.
    edit();
    click(QStringLiteral("ID_Save"));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_FALSE(document.IsChanged());

    // A second copy of the program saves the same file.
    edit();
    cDocument second;
    ASSERT_TRUE(second.DocLoad(9, file, QString()));
    second.Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).setText(QStringLiteral("Theirs"));
    second.MarkChanged();
    ASSERT_TRUE(second.DocSave(false));
    EXPECT_TRUE(driver->messages().isEmpty()) << "the second copy wrote the file it had read";
    const QByteArray theirs = contentOf(file);

    // No: nothing written, the document stays changed.
    driver->answerMessage(MsgResult::No);
    click(QStringLiteral("ID_Save"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().at(0).message.text, changedQuestion(file));
    EXPECT_EQ(contentOf(file), theirs);
    EXPECT_TRUE(document.IsChanged());
    // Yes: this document replaces theirs.
    driver->answerMessage(MsgResult::Yes);
    click(QStringLiteral("ID_Save"));
    ASSERT_EQ(driver->messages().size(), 2);
    EXPECT_FALSE(document.IsChanged());
    EXPECT_EQ(contentOf(file), printed(document));

    // Plain bytes written into the file by another program, the same two answers.
    edit();
    const QByteArray plain = contentOf(file).replace("<Publications>", "<Publications><!-- theirs -->");
    writeOver(file, plain);
    driver->answerMessage(MsgResult::No);
    click(QStringLiteral("ID_Save"));
    EXPECT_EQ(contentOf(file), plain);
    EXPECT_TRUE(document.IsChanged());
    driver->answerMessage(MsgResult::Yes);
    click(QStringLiteral("ID_Save"));
    EXPECT_EQ(driver->messages().size(), 4);
    EXPECT_EQ(driver->messages().at(3).message.text, changedQuestion(file));
    EXPECT_EQ(contentOf(file), printed(document));
    EXPECT_FALSE(document.IsChanged());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

TEST_F(SaveRoadTest, NoToTheChangedQuestionKeepsTheDocumentOpenAtCloseAndAtExit) {
    cDocument& document = openSampleWithPublications();
    const QString file = document.Caption();
    edit();
    const QByteArray plain = contentOf(file).replace("<Publications>", "<Publications><!-- theirs -->");
    writeOver(file, plain);

    // Close: Yes to saving the changes, No to writing over their file.
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::No);
    click(QStringLiteral("ID_Close"));
    ASSERT_EQ(driver->messages().size(), 2);
    EXPECT_EQ(driver->messages().at(1).message.text, changedQuestion(file));
    EXPECT_EQ(app().Documents.Count(), 1);
    EXPECT_TRUE(document.IsChanged());
    EXPECT_EQ(contentOf(file), plain);

    // Exit: the same answers keep the program running with the document.
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::No);
    click(QStringLiteral("ID_Exit"));
    EXPECT_EQ(driver->messages().size(), 4);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(contentOf(file), plain);

    // Yes at Exit writes this document and ends the program.
    driver->answerMessage(MsgResult::Yes).answerMessage(MsgResult::Yes);
    click(QStringLiteral("ID_Exit"));
    EXPECT_EQ(ended, 1);
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(file));
    EXPECT_EQ(publications(saved).size(), 2);
    EXPECT_FALSE(contentOf(file).contains("theirs"));
}
