// Document types from the server: the import's files and list, its refusals, and the tool of
// the main window against the stub server.

#include "ServerRoad.h"

#include "app/frmNuevoProceso.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/ButtonToolBar.h"
#include "platform/controls/ListView.h"
#include "server/DocumentTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so two missing files
// compare equal; where that matters, a test also checks that the content is not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString iconsFolder() { return cCustomize().GetVerticalImagesFolder(); }

// The path comes from the program's own settings, so the tests read and seed the very file that
// the import replaces.
QString listPath() {
    cCustomize settings;
    return QDir(settings.GetTemplatesFolder()).filePath(settings.GetVerticalsFileName() + QStringLiteral(".xml"));
}

// A null array leaves its element out, which is how a type without icons, or with only a small
// one, is made: four bytes 'x' as small and no large give Icon16 "eHh4eA==" and no Icon32. The id
// goes in unescaped, so it must hold no XML markup characters.
QByteArray record(const QString& id, const QByteArray& small = {}, const QByteArray& large = {}) {
    QByteArray r = "<Vertical><Id>" + id.toUtf8() + "</Id><Description>About " + id.toUtf8() + "</Description>";
    if (!small.isNull()) r += "<Icon16>" + small.toBase64() + "</Icon16>";
    if (!large.isNull()) r += "<Icon32>" + large.toBase64() + "</Icon32>";
    return r + "</Vertical>";
}

// The picture as the dialog shows it, comparable whatever its format.
QImage shownAs(const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_ARGB32); }

// Converted to the same format as shownAs, since images of different formats do not compare equal
// even when they look alike.
QImage defaultIcon(bool large) {
    return QImage(DocumentTypes::DefaultIconPath(large)).convertToFormat(QImage::Format_ARGB32);
}

// The list sits one level below the root, with line breaks and indentation between the records, so
// the import has to find it there; the tests also pass a bare Verticals root.
QByteArray reply(const QList<QByteArray>& records) {
    QByteArray r = "<Answer>\n  <Verticals>\n";
    for (const QByteArray& rec : records) r += "    " + rec + "\n";
    return r + "  </Verticals>\n</Answer>";
}

}  // namespace

class DocumentTypesTest : public ServerRoadTest {};

TEST_F(DocumentTypesTest, IconsAreWrittenExactlyAndTheListKeepsTheirPaths) {
    start();
    // The byte 0xfe occurs in no valid UTF-8, so a large icon that went through a text conversion
    // would not come back equal. The sizes 40 and 300 differ, so swapped icons show too.
    const QByteArray small(40, '\x01'), large(300, '\xfe');
    DocumentTypes::ImportReply(
        reply({record(QStringLiteral("Claims"), small, large), record(QStringLiteral("Plain Type"))}));

    const QDir icons(iconsFolder());
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 16.ico"))), small);
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 32.ico"))), large);
    // A type sent without icons still gets both files, as copies of the default icons, while its
    // entry in the list names no icon at all.
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Plain Type 16.ico"))),
              readAll(DocumentTypes::DefaultIconPath(false)));
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Plain Type 32.ico"))),
              readAll(DocumentTypes::DefaultIconPath(true)));
    // Guards the comparison above: if the default icon could not be read, both sides would be
    // empty and the check would pass for nothing.
    EXPECT_FALSE(readAll(DocumentTypes::DefaultIconPath(true)).isEmpty());

    XmlDocument list;
    ASSERT_TRUE(list.loadFile(listPath()));
    const QList<XmlNode> types = list.selectNodes(QStringLiteral("//Verticals/Vertical"));
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(childNames(types.at(0)), (QStringList{"Id", "Description", "Icon16", "Icon32"}));
    // Compared as QFileInfo, so another spelling of the path to the same file is accepted.
    EXPECT_EQ(QFileInfo(types.at(0).selectSingleNode(QStringLiteral("Icon16")).text()),
              QFileInfo(icons.filePath(QStringLiteral("Claims 16.ico"))));
    EXPECT_EQ(childNames(types.at(1)), (QStringList{"Id", "Description"}));

    // Again with smaller icons: the files have exactly the new sizes.
    DocumentTypes::ImportReply(reply({record(QStringLiteral("Claims"), QByteArray(3, 'a'), QByteArray(5, 'b'))}));
    // Overwriting without truncating would leave 37 of the 40 old bytes behind the 3 new ones, and
    // 295 of the 300 behind the 5 in the large file.
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 16.ico"))), QByteArray(3, 'a'));
    EXPECT_EQ(readAll(icons.filePath(QStringLiteral("Claims 32.ico"))), QByteArray(5, 'b'));
}

TEST_F(DocumentTypesTest, ABadReplyFailsAndLeavesTheListAsItWas) {
    start();
    // writeFile takes a path relative to the test's root folder, hence the conversion. The seeded
    // entry makes an untouched list distinguishable from a missing or an emptied one.
    writeFile(QDir(root.path()).relativeFilePath(listPath()),
              "<Verticals><Vertical><Id>Kept</Id></Vertical></Verticals>");
    const QByteArray before = readAll(listPath());
    struct Case {
        const char* what;
        QByteArray reply;
    };
    // Each reply has one thing wrong, so that its refusal has one cause. The icon that is not
    // base64 comes with a valid large one ("AA==" is a single zero byte), and the document type
    // declaration stands before an empty list that is accepted without it at the end of this test.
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
        // A number other than 0 means that the import failed. The list is compared after every
        // case, so the case that changed it is the one named in the message.
        EXPECT_NE(failureOf([&] { DocumentTypes::ImportReply(c.reply); }).number, 0) << c.what;
        EXPECT_EQ(readAll(listPath()), before) << c.what;
    }
    // Nothing was written outside the icons folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(iconsFolder()).filePath(QStringLiteral("../../escaped 16.ico"))));
    // QDir::filePath returns an absolute name unchanged, so an Id such as "/tmp/escaped" joined
    // that way would leave the icons folder altogether, without any "..".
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
    // Counted after the log-on, so only what the import itself asks is measured.
    const qsizetype asked = driver->messages().size();
    click(QStringLiteral("ID_ImportVerticals"));
    ASSERT_EQ(driver->messages().size(), asked + 1);
    EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Information);
    EXPECT_EQ(driver->messages().last().message.text,
              QStringLiteral("The document types were imported from the server."));
    EXPECT_EQ(driver->messages().last().message.title, QStringLiteral("Procyra"));
    EXPECT_EQ(readAll(QDir(iconsFolder()).filePath(QStringLiteral("Claims 32.ico"))), QByteArray(9, 'd'));
    // Exactly one operation is expected: the list and the icons arrive in the same answer, and the
    // log-on must not be in the record any more.
    EXPECT_EQ(server.operations(), QStringList{"GetXmlVerticalsAndImages"});
    EXPECT_TRUE(server.requests.first().path.endsWith(QLatin1String("/UsrSync/VerticalsLicense.asmx?wsdl")));

    // A server that fails the call: the error message, the list untouched.
    const QByteArray before = readAll(listPath());
    // The list compared below is the one the successful import has just written, so an unchanged
    // file means that a failed call costs the user none of the types already there.
    server.misbehaveNext(StubProcessServer::Misbehaviour::Fault, QStringLiteral("No licence"));
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ImportVerticals"));
    EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Critical);
    EXPECT_EQ(driver->messages().last().message.text,
              QStringLiteral("The document types could not be imported from the server."));
    EXPECT_EQ(readAll(listPath()), before);
}

// What a server sends never names a file that the New tool reads, and icons that are no
// pictures (20 MB of them) show as the default icon: the import through the tool, then the New
// tool, whose dialog opens and makes a document of such a type.
TEST_F(DocumentTypesTest, AfterAnImportTheNewToolOpensWithTheDefaultIconForWhatCannotBeShown) {
    start();
    logOn();
    // A picture outside the icons folder that the server names: it must never be shown.
    QImage decoy(32, 32, QImage::Format_ARGB32);
    // The decoy is a real, loadable picture in a plain colour: if the dialog followed the path it
    // would show red, whereas an unreadable file would fall back to the default icon and hide the
    // mistake.
    decoy.fill(Qt::red);
    const QByteArray decoyPath = root.filePath(QStringLiteral("decoy.png")).toUtf8();
    ASSERT_TRUE(decoy.save(QString::fromUtf8(decoyPath)));
    // Valid once in base64, so the import accepts and writes it; only showing it as a picture
    // fails.
    const QByteArray notAPicture(9, 'n');
    // Four ways to reach the dialog with something it must not show. A lone Icon32 is no error,
    // unlike a lone Icon16, and the type counts as one without icons. An unknown child is dropped.
    // In the third record the description comes last, so a list copied in the order sent would put
    // the decoy's path in fourth place, where Icon32 belongs. The last icon is 20,971,520 bytes,
    // about 28 million characters in base64.
    server.verticalsReply = reply({
        "<Vertical><Id>Named</Id><Description>A path as its large icon</Description><Icon32>" + decoyPath +
            "</Icon32></Vertical>",
        "<Vertical><Id>Extra</Id><Description>A path in a third child</Description><Picture>" + decoyPath +
            "</Picture></Vertical>",
        "<Vertical><Id>Disordered</Id><Icon16>" + notAPicture.toBase64() + "</Icon16><Icon32>" +
            notAPicture.toBase64() + "</Icon32><Description>" + decoyPath + "</Description></Vertical>",
        record(QStringLiteral("Huge"), notAPicture, QByteArray(20 * 1024 * 1024, 'h')),
    });
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ImportVerticals"));
    ASSERT_EQ(driver->messages().last().message.icon, MsgIcon::Information);

    // The list holds Id, Description and the icons written, in the order the dialog reads them.
    XmlDocument list;
    ASSERT_TRUE(list.loadFile(listPath()));
    const QList<XmlNode> types = list.selectNodes(QStringLiteral("//Verticals/Vertical"));
    ASSERT_EQ(types.size(), 4);
    const QStringList withoutIcons{"Id", "Description"}, withIcons{"Id", "Description", "Icon16", "Icon32"};
    EXPECT_EQ(childNames(types.at(0)), withoutIcons);
    EXPECT_EQ(childNames(types.at(1)), withoutIcons);
    EXPECT_EQ(childNames(types.at(2)), withIcons);
    EXPECT_EQ(childNames(types.at(3)), withIcons);
    // The last two types are the ones with icons; their paths must lead to the icons folder,
    // whatever the server wrote.
    for (const XmlNode& type : types.mid(2)) {
        for (const QString& icon : {QStringLiteral("Icon16"), QStringLiteral("Icon32")})
            EXPECT_EQ(QFileInfo(type.selectSingleNode(icon).text()).dir(), QDir(iconsFolder()));
    }

    // Set inside the dialog's answer: if the dialog never opened, the checks in there would not
    // run, and this flag is what makes the test fail.
    bool opened = false;
    driver->answerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<frmNuevoProceso&>(d);
        opened = true;
        ASSERT_EQ(dialog.lstViewTypeProcess->count(), 4);
        for (int i = 1; i <= 4; ++i) {
            // One key finds the type's picture in both image lists, and the list view counts its
            // entries from 1.
            const QString key = dialog.lstViewTypeProcess->item(i).icon();
            EXPECT_EQ(shownAs(dialog.Image16.picture(key)), defaultIcon(false)) << i;
            EXPECT_EQ(shownAs(dialog.Image32.picture(key)), defaultIcon(true)) << i;
        }
        // The first entry is the type "Named". The text "Claims" is only the new document's name,
        // so the type checked at the end can come from the selection alone.
        dialog.lstViewTypeProcess->setSelectedItem(dialog.lstViewTypeProcess->item(1));
        dialog.txtBusinessProcessName->setText(QStringLiteral("Claims"));
        dialog.tbActions->button(QStringLiteral("Aceptar"))->trigger();
    });
    const qsizetype asked = driver->messages().size();
    click(QStringLiteral("ID_New"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(driver->messages().size(), asked);  // no failure box
    // Fatal on failure, because the next line uses the active document.
    ASSERT_EQ(app().Documents.Count(), 1);
    EXPECT_EQ(app().ActiveDocument()->ObtenerTipoVertical(), QStringLiteral("Named"));
}

// The files an icon path may name, and what the dialog shows for each.
TEST_F(DocumentTypesTest, AnIconFileThatCannotBeReadGivesTheDefaultPicture) {
    // The program is not started here: TypeIcon is called directly with paths, and the root folder
    // is ready after SetUp.
    const QDir dir(root.path());
    QImage good(16, 16, QImage::Format_ARGB32);
    good.fill(Qt::blue);
    ASSERT_TRUE(good.save(dir.filePath(QStringLiteral("good.png"))));
    // A valid PNG like good.png, different only in colour and dimensions, yet it belongs to the
    // refused ones: decoding it would take 2048 x 1024 x 4 bytes, or 8 MiB, for a small icon.
    QImage wide(2048, 1024, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(wide.save(dir.filePath(QStringLiteral("wide.png"))));
    writeFile(QStringLiteral("text.ico"), "not a picture at all");
    // Sized from the constant, so the file stays one byte over the limit if the limit changes.
    writeFile(QStringLiteral("large.ico"), QByteArray(DocumentTypes::IconFileLimit + 1, '\0'));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. Code that
    // opened the file before looking at its kind would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.ico"))).constData(), 0600), 0);
    // A folder passes a check for existence and for the extension, so neither is enough to accept
    // a path.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.ico")));

    // The counterpart to the refusals below: without it, a TypeIcon that returned the default for
    // everything would pass.
    EXPECT_EQ(shownAs(DocumentTypes::TypeIcon(dir.filePath(QStringLiteral("good.png")), false)),
              good.convertToFormat(QImage::Format_ARGB32));
    const char* const unreadable[] = {"", "missing.ico", "text.ico", "large.ico", "pipe.ico", "folder.ico", "wide.png"};
    for (const char* name : unreadable) {
        // The empty name stands for a type without an icon path. Joined to the folder it would
        // name the folder itself, which folder.ico already covers, so a null string is passed
        // instead.
        const QString path = *name ? dir.filePath(QLatin1String(name)) : QString();
        EXPECT_EQ(shownAs(DocumentTypes::TypeIcon(path, false)), defaultIcon(false)) << name;
        EXPECT_EQ(shownAs(DocumentTypes::TypeIcon(path, true)), defaultIcon(true)) << name;
    }
}
