// Saving as the user does it through the Save and Save As tools: a save that fails leaves the
// document as it was, publication records included, and the next save writes them.

#include "DiagramRoad.h"

#include "ProcyraPaths.h"

#include <QBuffer>
#include <QFile>

class SaveRoadTest : public DiagramRoadTest {
protected:
    // The sample with two publication records, opened through the Open tool.
    cDocument& openSampleWithPublications() {
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(sample.readAll());
        const auto publication = [](const char* url, int id) {
            return QStringLiteral(
                       "<Publication><ServerUrl><![CDATA[%1]]></ServerUrl><ServerProcessId>%2</ServerProcessId>"
                       "<Version>3</Version><Date>45000</Date><Time>5</Time><Organizations/><User><UserId/>"
                       "<Name><![CDATA[ann]]></Name><OrgId/><UOId/><PrfId/></User></Publication>")
                .arg(QString::fromLatin1(url))
                .arg(id);
        };
        EXPECT_TRUE(text.contains(QLatin1String("<Publications/>")));
        text.replace(QLatin1String("<Publications/>"),
                     QStringLiteral("<Publications>") + publication("http://one.example", 7) +
                         publication("http://two.example", 9) + QStringLiteral("</Publications>"));
        path = writeFile(QStringLiteral("docs/Process.qmf"), text.toUtf8());
        start();
        app().ofrmMain->activateWindow();
        QApplication::setActiveWindow(app().ofrmMain);
        openThroughDialog(path);
        EXPECT_EQ(app().Documents.Count(), 1);
        QCoreApplication::processEvents();
        return doc();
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
