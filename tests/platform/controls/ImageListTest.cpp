/*
 * Checks the keyed picture list and the mouse pointer helper. The list tests write small PNG and
 * index files under the fixture's temporary root, load or add them, and then look pictures up by
 * key and by position. Refused additions must raise Failure and leave the list as it was. The
 * pointer test works on Qt's application-wide stack of override cursors, so it has to leave that
 * stack empty for whatever test runs next.
 */
#include "platform/controls/Cursors.h"
#include "platform/controls/ImageList.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>

using platform::Cursors;
using platform::ImageList;

namespace {
// Encodes a one-colour picture in memory. The buffer writes straight into the byte array and has
// to be open before save() can use it.
QByteArray png(Qt::GlobalColor c) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
}  // namespace

using ImageListTest = ProcyraTest;

TEST_F(ImageListTest, AFolderListsItsKeysInOrderAndAMissingPictureKeepsItsPlace) {
    // Mixes CRLF and LF endings with a blank line and a # line. Three keys remain, at indexes 0 to
    // 2, and one of them contains spaces. No picture is written for Unlock, so it stays listed
    // with a null pixmap.
    writeFile(QStringLiteral("icons/frmMain/imgToolbar/index.txt"),
              "ID_Open\r\nID_FreeEntityOld - Antes\n\n# held for later\nUnlock\n");
    writeFile(QStringLiteral("icons/frmMain/imgToolbar/ID_Open.png"), png(Qt::red));
    writeFile(QStringLiteral("icons/frmMain/imgToolbar/ID_FreeEntityOld - Antes.png"), png(Qt::green));
    ImageList list;
    list.loadFolder(root.filePath(QStringLiteral("icons/frmMain/imgToolbar")));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.key(1), QStringLiteral("ID_FreeEntityOld - Antes"));
    EXPECT_EQ(list.picture(QStringLiteral("ID_Open")).toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(list.exists(QStringLiteral("Unlock")));
    EXPECT_TRUE(list.picture(QStringLiteral("Unlock")).isNull());
    EXPECT_EQ(list.indexOf(QStringLiteral("Unlock")), 2);
    // Keys are case-sensitive and a missing one fails.
    EXPECT_FALSE(list.exists(QStringLiteral("id_open")));
    EXPECT_THROW(list.picture(QStringLiteral("id_open")), Failure);
    EXPECT_THROW(list.pictureAt(3), Failure);

    // A key listed twice makes the load fail, while a shipped folder that does not exist gives an
    // empty list.
    writeFile(QStringLiteral("twice/index.txt"), "A\nB\nA\n");
    ImageList twice;
    EXPECT_THROW(twice.loadFolder(root.filePath(QStringLiteral("twice"))), Failure);
    EXPECT_EQ(ImageList::shipped(QStringLiteral("frmNowhere"), QStringLiteral("imgNone")).count(), 0);
}

TEST_F(ImageListTest, AddingCountsPositionsFromOneAndRefusesUnreadableFiles) {
    ImageList list;
    // Position 0 appends and other positions count from 1. K1 goes in first, K0 at 1 pushes it
    // down, and K2 at 3 lands just after the two, giving K0, K1, K2. With three entries the last
    // usable position is 4, so 9 is refused.
    list.add(0, QStringLiteral("K1"), QPixmap(16, 16));
    list.add(1, QStringLiteral("K0"), QPixmap(16, 16));
    list.add(3, QStringLiteral("K2"), QPixmap(16, 16));
    EXPECT_EQ(list.key(0), QStringLiteral("K0"));
    EXPECT_EQ(list.key(2), QStringLiteral("K2"));
    EXPECT_EQ(list.indexOf(QStringLiteral("K1")), 1);
    EXPECT_THROW(list.add(0, QStringLiteral("K1"), QPixmap()), Failure);
    EXPECT_THROW(list.add(9, QStringLiteral("K9"), QPixmap()), Failure);
    const QString good = writeFile(QStringLiteral("types/T1 16.png"), png(Qt::blue));
    const QString bad = writeFile(QStringLiteral("types/T2 16.ico"), "not a picture");
    list.addFile(0, QStringLiteral("K3"), good);
    EXPECT_EQ(list.count(), 4);
    EXPECT_THROW(list.addFile(0, QStringLiteral("K4"), bad), Failure);
    EXPECT_THROW(list.addFile(0, QStringLiteral("K5"), root.filePath(QStringLiteral("types/none.png"))), Failure);
    EXPECT_EQ(list.count(), 4);
    list.remove(QStringLiteral("K0"));
    EXPECT_EQ(list.indexOf(QStringLiteral("K1")), 0);
}

TEST_F(ImageListTest, FileNamesFromOutsideDataStayInsideTheirFolder) {
    const QString folder = root.filePath(QStringLiteral("images"));
    struct Case {
        const char* name;
        bool allowed;
    };
    // Backslashes separate folders too: "sub\..\..\x.ico" enters one folder and climbs two, ending
    // outside. Absolute paths, drive letters and blank names are refused. Only the name is judged,
    // as the test creates none of these files.
    for (const Case& k : {Case{"T1 16.ico", true}, Case{"sub\\T1 32.ico", true}, Case{"sub/./T1.png", true},
                          Case{"../T1.ico", false}, Case{"sub\\..\\..\\x.ico", false}, Case{"/etc/passwd", false},
                          Case{"C:\\icons\\a.ico", false}, Case{"  ", false}}) {
        SCOPED_TRACE(k.name);
        if (k.allowed) {
            EXPECT_TRUE(
                ImageList::resolveInFolder(folder, QString::fromLatin1(k.name)).startsWith(folder + QLatin1Char('/')));
        } else {
            EXPECT_THROW(ImageList::resolveInFolder(folder, QString::fromLatin1(k.name)), Failure);
        }
    }
}

TEST(Cursors, TheScreenPointerIsOneSlotAndZeroRestoresEverything) {
    Cursors::setScreenPointer(Cursors::Hourglass);
    Cursors::setScreenPointer(Cursors::Hourglass);
    QPixmap catchPicture(32, 32);
    catchPicture.fill(Qt::black);
    Cursors::setScreenPointer(Cursors::Custom, catchPicture);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(Cursors::screenPointer(), Cursors::Custom);
    // This pops the cursor behind the helper's back; the next call to setScreenPointer must still
    // put one up.
    QGuiApplication::restoreOverrideCursor();  // one level only was ever pushed
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    Cursors::setScreenPointer(Cursors::Hourglass);
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);  // someone else's
    // Default clears the whole stack, including the cross cursor pushed by other code on top of
    // the hourglass.
    Cursors::setScreenPointer(Cursors::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Cursors::screenPointer(), Cursors::Default);
    EXPECT_THROW(Cursors::setScreenPointer(42), Failure);

    QWidget form;
    QLabel strip(&form);
    Cursors::setPointer(&strip, Cursors::SizeNS);
    EXPECT_EQ(strip.cursor().shape(), Qt::SizeVerCursor);
    Cursors::setPointer(&strip, Cursors::Default);
    // Default removes the widget's own cursor instead of setting an arrow, so the strip shows its
    // parent's again.
    EXPECT_FALSE(strip.testAttribute(Qt::WA_SetCursor));
}
