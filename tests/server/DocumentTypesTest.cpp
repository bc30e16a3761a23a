// Document types from the server: the import's files and list, its refusals, and the tool of
// the main window against the stub server.

#include "ServerRoad.h"

#include "platform/cCustomize.h"
#include "server/DocumentTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString iconsFolder() { return cCustomize().GetVerticalImagesFolder(); }

QString listPath() {
    cCustomize settings;
    return QDir(settings.GetTemplatesFolder()).filePath(settings.GetVerticalsFileName() + QStringLiteral(".xml"));
}

QByteArray record(const QString& id, const QByteArray& small = {}, const QByteArray& large = {}) {
    QByteArray r = "<Vertical><Id>" + id.toUtf8() + "</Id><Description>About " + id.toUtf8() + "</Description>";
    if (!small.isNull()) r += "<Icon16>" + small.toBase64() + "</Icon16>";
    if (!large.isNull()) r += "<Icon32>" + large.toBase64() + "</Icon32>";
    return r + "</Vertical>";
}

QByteArray reply(const QList<QByteArray>& records) {
    QByteArray r = "<Answer>\n  <Verticals>\n";
    for (const QByteArray& rec : records) r += "    " + rec + "\n";
    return r + "  </Verticals>\n</Answer>";
}

}  // namespace

class DocumentTypesTest : public ServerRoadTest {};

TEST_F(DocumentTypesTest, IconsAreWrittenExactlyAndTheListKeepsTheirPaths) {
    start();
    const QByteArray small(40, '\x01'), large(300, '\xfe');
    DocumentTypes::ImportReply(
        reply({record(QStringLiteral("Claims"), small, large), record(QStringLiteral("Plain Type"))}));

    const QDir icons(iconsFolder());
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 16.ico"))), small);
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 32.ico"))), large);
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Plain Type 16.ico"))),
              readAll(DocumentTypes::DefaultIconPath(false)));
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Plain Type 32.ico"))),
              readAll(DocumentTypes::DefaultIconPath(true)));
    EXPECT_FALSE(readAll(DocumentTypes::DefaultIconPath(true)).isEmpty());

    XmlDocument list;
    ASSERT_TRUE(list.loadFile(listPath()));
    const QList<XmlNode> types = list.selectNodes(QStringLiteral("//Verticals/Vertical"));
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(childNames(types.at(0)), (QStringList{"Id", "Description", "Icon16", "Icon32"}));
    EXPECT_EQ(QFileInfo(types.at(0).selectSingleNode(QStringLiteral("Icon16")).text()),
              QFileInfo(icons.filePath(QStringLiteral("Claims 16.ico"))));
    EXPECT_EQ(childNames(types.at(1)), (QStringList{"Id", "Description"}));

    // Again with smaller icons: the files have exactly the new sizes.
    DocumentTypes::ImportReply(reply({record(QStringLiteral("Claims"), QByteArray(3, 'a'), QByteArray(5, 'b'))}));
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 16.ico"))), QByteArray(3, 'a'));
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 32.ico"))), QByteArray(5, 'b'));
}

TEST_F(DocumentTypesTest, ABadReplyFailsAndLeavesTheListAsItWas) {
    start();
    writeFile(QDir(root.path()).relativeFilePath(listPath()),
              "<Verticals><Vertical><Id>Kept</Id></Vertical></Verticals>");
    const QByteArray before = readAll(listPath());
    struct Case {
        const char* what;
        QByteArray reply;
    };
    const Case cases[] = {
        {"not XML", "Service Unavailable"},
        {"no list", "<Answer><Other/></Answer>"},
        {"a record without Id", reply({"<Vertical><Description>x</Description></Vertical>"})},
        {"a path as Id", reply({record(QStringLiteral("../../escaped"))})},
        {"an absolute Id", reply({record(QStringLiteral("/tmp/escaped"))})},
        {"a folder in the Id", reply({record(QStringLiteral("sub/escaped"))})},
        {"a backslash in the Id", reply({record(QStringLiteral("..\\escaped"))})},
        {"an empty Id", reply({record(QString())})},
        {"a small icon without a large one", reply({record(QStringLiteral("Half"), QByteArray(4, 'x'))})},
        {"an icon that is not base64",
         reply({"<Vertical><Id>Bad</Id><Icon16>***</Icon16><Icon32>AA==</Icon32></Vertical>"})},
        {"a document type declaration", "<!DOCTYPE Verticals [<!ENTITY e \"x\">]><Verticals/>"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(failureOf([&] { DocumentTypes::ImportReply(c.reply); }).number, 0) << c.what;
        EXPECT_EQ(readAll(listPath()), before) << c.what;
    }
    // Nothing was written outside the icons folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(iconsFolder()).filePath(QStringLiteral("../../escaped 16.ico"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/escaped 16.ico")));
    // The small icon of the half record was written before its failure.
    EXPECT_TRUE(QFileInfo::exists(QDir(iconsFolder()).filePath(QStringLiteral("Half 16.ico"))));

    // An empty list is a list: it replaces the old one.
    DocumentTypes::ImportReply("<Verticals/>");
    XmlDocument list;
    ASSERT_TRUE(list.loadFile(listPath()));
    EXPECT_TRUE(list.selectNodes(QStringLiteral("//Verticals/Vertical")).isEmpty());
}

TEST_F(DocumentTypesTest, TheToolImportsFromTheConnectedServerAndSaysHowItWent) {
    start();
    logOn();
    server.verticalsReply = reply({record(QStringLiteral("Claims"), QByteArray(8, 'c'), QByteArray(9, 'd'))});
    driver->answerMessage(MsgResult::Ok);
    const qsizetype asked = driver->messages().size();
    click(QStringLiteral("ID_ImportVerticals"));
    ASSERT_EQ(driver->messages().size(), asked + 1);
    EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Information);
    EXPECT_EQ(driver->messages().last().message.text,
              QStringLiteral("The document types were imported from the server."));
    EXPECT_EQ(driver->messages().last().message.title, QStringLiteral("Procyra"));
    EXPECT_EQ(readAll(QDir(iconsFolder()).filePath(QStringLiteral("Claims 32.ico"))), QByteArray(9, 'd'));
    EXPECT_EQ(server.operations(), QStringList{"GetXmlVerticalsAndImages"});
    EXPECT_TRUE(server.requests.first().path.endsWith(QLatin1String("/UsrSync/VerticalsLicense.asmx?wsdl")));

    // A server that fails the call: the error message, the list untouched.
    const QByteArray before = readAll(listPath());
    server.misbehaveNext(StubProcessServer::Misbehaviour::Fault, QStringLiteral("No licence"));
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ImportVerticals"));
    EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Critical);
    EXPECT_EQ(driver->messages().last().message.text,
              QStringLiteral("The document types could not be imported from the server."));
    EXPECT_EQ(readAll(listPath()), before);
}
