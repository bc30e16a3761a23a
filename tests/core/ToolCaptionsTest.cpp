// The captions of the main toolbar and menus, and the pictures of its tools, are data files in
// share/: these tests keep them complete and loadable.

#include "platform/LanguageCatalog.h"
#include "platform/cCustomize.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QSet>
#include <QSvgRenderer>

#include <iterator>

namespace {

// Every tool of the main toolbar and menus that is captioned from section "frmMain" under its ID.
const char* const kToolIds[] = {
    "ID_File",
    "ID_New",
    "ID_Open",
    "ID_Close",
    "ID_CloseAll",
    "ID_Save",
    "ID_SaveAs",
    "ID_SaveAll",
    "ID_PageSetup",
    "ID_PrintPreview",
    "ID_Print",
    "ID_Exit",
    "ID_View",
    "ID_ProjectWindow",
    "ID_DocumentationWindow",
    "ID_TasksWindow",
    "ID_Zoom",
    "ID_Delete",
    "ID_Help",
    "ID_About",
    "ID_Language",
    "ID_Tools",
    "ID_LanguageDoc",
    "ID_Templates",
    "ID_Resources",
    "ID_DocumentResources",
    "ID_Options",
    "ID_ZoomIn",
    "ID_ZoomOut",
    "ID_ZoomLevel",
    "ID_Shapes",
    "ID_BusinessProcessProperties",
    "ID_TextProperties",
    "ID_ShapeGraphicalProperties",
    "ID_AsignaraPerfil",
    "ID_Cut",
    "ID_Copy",
    "ID_Find",
    "ID_Duplicate",
    "ID_SaveAsPattern",
    "ID_Export",
    "ID_Lines",
    "ID_LineTextProperties",
    "ID_LineGraphicalProperties",
    "ID_Text",
    "ID_Window",
    "ID_ArrangeIcons",
    "ID_Cascade",
    "ID_TileVertically",
    "ID_TileHorizontally",
    "ID_Clipboard",
    "ID_Disk",
    "ID_Synchronize",
    "ID_FontColors",
    "ID_ColorWhite",
    "ID_ColorYellow",
    "ID_ColorRed",
    "ID_ColorGreen",
    "ID_ColorCyan",
    "ID_ColorBlue",
    "ID_ColorGray",
    "ID_ColorBlack",
    "ID_ColorMore...",
    "ID_ShapeFillColor",
    "ID_ColorTransparent",
    "ID_DrawColor",
    "ID_FontColor",
    "ID_ShapeAligment",
    "ID_Top-Left",
    "ID_Aligments",
    "ID_Top-Middle",
    "ID_Top-Right",
    "ID_Middle-Left",
    "ID_Middle-Middle",
    "ID_Middle-Right",
    "ID_Bottom-Left",
    "ID_Bottom-Middle",
    "ID_Bottom-Right",
    "ID_ShapeRotate",
    "ID_Rotate0",
    "ID_Rotations",
    "ID_Rotate90",
    "ID_Rotate180",
    "ID_Rotate270",
    "ID_DrawWidth",
    "ID_BorderWidths",
    "ID_BorderW1",
    "ID_BorderW2",
    "ID_BorderW3",
    "ID_BorderW4",
    "ID_BorderW5",
    "ID_ShapePicture",
    "ID_ShapeBorderStyle",
    "ID_BorderStyles",
    "ID_BorderSolid",
    "ID_BorderDash",
    "ID_BorderDot",
    "ID_BorderDashDot",
    "ID_BorderDashDotDot",
    "ID_BorderTransparent",
    "ID_Shape",
    "ID_ShapeStyle",
    "ID_BasicForms",
    "ID_ShapeFlowChart",
    "ID_ShapeEllipse",
    "ID_ShapeRectangle",
    "ID_ShapeRoundRect",
    "ID_ShapeDiamond",
    "ID_NorthTriangle",
    "ID_ShapeSouthTriangle",
    "ID_ShapeWestTriangle",
    "ID_ShapeEastTriangle",
    "ID_ShapeHexagon",
    "ID_ShapeRectEdgeBump",
    "ID_ShapeRectEdgeEtched",
    "ID_ShapeRectEdgeRaised",
    "ID_ShapeRectEdgeSunken",
    "ID_ShapeTriangleRectangle",
    "ID_ShapePentagon",
    "ID_ShapeOctogon",
    "ID_ShapeProcess",
    "ID_ShapeAlternateProcess",
    "ID_ShapeDesicion",
    "ID_ShapeData",
    "ID_ShapePredefinedProcess",
    "ID_ShapeInternalStorage",
    "ID_ShapeDocument",
    "ID_ShapeMultiDocument",
    "ID_ShapeTermination",
    "ID_ShapePreparation",
    "ID_ShapeManualInput",
    "ID_ShapeManualOperation",
    "ID_ShapeConnector",
    "ID_ShapeOffPageConnection",
    "ID_ShapeCard",
    "ID_ShapePunchedTape",
    "ID_ShapeSummingJunction",
    "ID_ShapeOr",
    "ID_ShapeCollate",
    "ID_ShapeSort",
    "ID_ShapeExtract",
    "ID_ShapeMerge",
    "ID_ShapeStoredData",
    "ID_ShapeDelay",
    "ID_ShapeSequentialAccessStorage",
    "ID_ShapeMagneticDisk",
    "ID_ShapeDirectAccessStorage",
    "ID_ShapeDisplay",
    "ID_ShapeTransport",
    "ID_ShapeProcessIso9000",
    "ID_ZOrder",
    "ID_OrderStyle",
    "ID_OrderBringToFront",
    "ID_OrderSendToBack",
    "ID_LineStyle",
    "ID_LineStyles",
    "ID_LinePolyline",
    "ID_LineBezier",
    "ID_Bold",
    "ID_Italic",
    "ID_Underline",
    "ID_Font",
    "ID_FontSize",
    "ID_Note",
    "ID_Activity",
    "ID_ExternalProcess",
    "ID_InitialActivity",
    "ID_Lock_UnlockDrawing",
    "ID_Mouse",
    "ID_OrganizationalFrame",
    "ID_State",
    "ID_Subprocess",
    "ID_GridColor",
    "ID_BackColor",
    "ID_Grid",
    "ID_GridSize",
    "ID_GridStyle",
    "ID_GridDots",
    "ID_GridStyles",
    "ID_GridLines",
    "ID_GridDotLines",
    "ID_SizeEntities",
    "ID_MSExcel",
    "ID_MSOutlook",
    "ID_MSAccess",
    "ID_MSPowerPoint",
    "ID_MSWord",
    "ID_RefinedActivity",
    "ID_MSFrontPage",
    "ID_SnapToGrid",
    "ID_Diagram",
    "ID_DiagramGraphicalProperties",
    "ID_Paste",
    "ID_RootNet",
    "ID_ParentNet",
    "ID_ShapesLinks",
    "ID_ShapeLineGraphicalProperties",
    "ID_PicturePosition",
    "ID_PicturePositions",
    "ID_PictureRelativeToText",
    "ID_PictureLeftTop",
    "ID_PictureLeftMiddle",
    "ID_PictureLeftBottom",
    "ID_PictureCenterTop",
    "ID_PictureCenterMiddle",
    "ID_PictureCenterBottom",
    "ID_PictureRightTop",
    "ID_PictureRigthMiddle",
    "ID_PictureRigthBottom",
    "ID_ShapeAutoSize",
    "ID_AutoSizeNone",
    "ID_AutoSizes",
    "ID_AutoSizePictureToNode",
    "ID_AutoSizeNodeToPicture",
    "ID_AutoSizeNodeToText",
    "ID_ShapeEditText",
    "ID_Edit",
    "ID_Undo",
    "ID_Redo",
    "ID_SelectAll",
    "ID_FreeEntity",
    "ID_GridColors",
    "ID_BackColors",
    "ID_ShapeFillColors",
    "ID_DrawColors",
    "ID_BusinessProcess",
    "ID_ConnectDisconnect",
    "ID_ManageProcesses",
    "ID_ImportVerticals",
    "ID_ConverttoProcessDazuvaBPM",
    "ID_Reports",
    "ID_ReportStyles",
    "ID_ReportFilters",
    "ID_WordDocumentation",
    "ID_ShapeShowText",
    "ID_ShapeAlignments",
    "ID_ShapeSizing",
    "ID_ShapeDefaultSettings",
    "ID_AlignTop",
    "ID_AlignBottom",
    "ID_AlignLeft",
    "ID_AlignRight",
    "ID_mnuAligments",
    "ID_Sizing",
    "ID_SizingSameHeight",
    "ID_SizingSameWidth",
    "ID_SizingBoth",
    "ID_ArisImports",
    "ID_FinalActivity",
    "ID_Perfil",
    "ID_UndoPoPup",
    // The two texts of the connect tool, shown while offline and while connected.
    "ID_Connect",
    "ID_Disconnect",
};

// The relative path must not begin with a slash, since one is put between it and the share folder.
QString shareFile(const QString& relative) { return SettingsBackend::shareFolder() + u'/' + relative; }

// The function returns a value, so it cannot use the ASSERT macros, which need a void function.
// ADD_FAILURE marks the running test as failed and lets it go on with an empty array. In the icon
// index test that empty array gives no lines, and the test stops at its ASSERT_FALSE.
QByteArray readShareFile(const QString& relative) {
    QFile f(shareFile(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return {};
    }
    return f.readAll();
}

// A set drops repeated entries. The first caption test relies on this: it compares the set's size
// with the table's length, so an ID listed twice makes the set smaller than the table.
QSet<QString> toolIds() {
    QSet<QString> ids;
    for (const char* id : kToolIds) ids.insert(QString::fromLatin1(id));
    return ids;
}

// "&&" is a literal ampersand; any other "&" marks the next character as the access key.
QString accessKeyProblem(const QString& caption) {
    // Counts the marked access keys and returns a null string when the caption is fine, so callers
    // test the result with isEmpty(). "Save && &Exit" passes over the pair, counts E and gives 1,
    // which is accepted. "&Save &As" counts 2 and is reported.
    int keys = 0;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        // This check has to come before the next character is read, because an ampersand in the
        // last place has none after it. In "Save &" the mark is at index 5 and the size is 6, so 5
        // + 1 == 6 returns here.
        if (i + 1 == caption.size()) return QStringLiteral("ends with a lone '&'");
        // The extra increment, together with the loop's own, steps over both ampersands of the
        // pair. Without it the second one would be taken as a mark for the character after it, and
        // "A&&B" would count B as an access key.
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        // A caption such as "Cut & Paste" ends up here: its single ampersand was probably meant as
        // text and would have to be written "&&".
        if (caption[i + 1].isSpace()) return QStringLiteral("marks a blank as access key");
        ++keys;
    }
    // The number of keys is judged after the whole caption has been scanned, so a lone mark or a
    // marked blank is reported first even when there are also two keys.
    return keys > 1 ? QStringLiteral("marks more than one access key") : QString();
}

// Each name becomes the file name in languages/%1.lng, for example languages/English.lng. A
// language added here is covered by both caption tests and needs its file in the share folder.
const char* const kLanguages[] = {"English", "Spanish"};

}  // namespace

TEST(ToolCaptions, EveryToolHasACaptionInEnglishAndInSpanish) {
    // std::size is unsigned and the size of a QSet is signed, hence the conversion. A repeated ID
    // ends the test before any language file is read.
    ASSERT_EQ(toolIds().size(), qsizetype(std::size(kToolIds))) << "the table lists a tool twice";
    for (const char* language : kLanguages) {
        const LanguageCatalog::Texts texts =
            LanguageCatalog::parse(readShareFile(QStringLiteral("languages/%1.lng").arg(QLatin1String(language))));
        // The parsed texts are looked up by section and then by tool ID. If the section is absent,
        // value() gives an empty hash, and the loop below then reports the whole table as missing.
        const QHash<QString, QString> main = texts.value(QStringLiteral("frmMain"));
        QStringList missing;
        // An absent ID yields a null string and a caption of blanks is trimmed to nothing, so both
        // count as missing. The IDs are gathered first so that one failure names them all for the
        // language.
        for (const char* id : kToolIds)
            if (main.value(QString::fromLatin1(id)).trimmed().isEmpty()) missing << QString::fromLatin1(id);
        // EXPECT rather than ASSERT keeps the loop going, so gaps in the English file do not hide
        // those in the Spanish one.
        EXPECT_TRUE(missing.isEmpty()) << language << " lacks captions for " << missing.join(u' ').toStdString();
    }
}

TEST(ToolCaptions, CaptionsAreValidTextWithAtMostOneAccessKey) {
    for (const char* language : kLanguages) {
        const LanguageCatalog::Texts texts =
            LanguageCatalog::parse(readShareFile(QStringLiteral("languages/%1.lng").arg(QLatin1String(language))));
        const QHash<QString, QString> main = texts.value(QStringLiteral("frmMain"));
        for (const char* id : kToolIds) {
            // A missing caption arrives here as an empty string and passes every check below: it
            // has no replacement character, no mark and no mnemonic. Absence is reported by the
            // test above, not by this one.
            const QString caption = main.value(QString::fromLatin1(id));
            // A file saved in another encoding than UTF-8 shows up as replacement characters.
            EXPECT_FALSE(caption.contains(QChar::ReplacementCharacter)) << language << " " << id;
            // The problem text is null for a good caption and otherwise completes the failure
            // message after the language, the ID and the quoted caption.
            const QString problem = accessKeyProblem(caption);
            EXPECT_TRUE(problem.isEmpty())
                << language << " " << id << ": \"" << caption.toStdString() << "\" " << problem.toStdString();
            // The menus read the marks as the check does: "&&" is no access key, "&X" is X.
            const QString literalOnly = QString(caption).remove(QStringLiteral("&&"));
            // Qt's own reading is compared with the hand-written one. "&File" has a mnemonic and
            // keeps its mark after the pairs are removed, so both sides are false. "A && B" has no
            // mnemonic and loses both ampersands, so both sides are true. In "&&&File" the pair
            // goes, "&File" is left and F is the key.
            EXPECT_EQ(QKeySequence::mnemonic(caption).isEmpty(), !literalOnly.contains(u'&'))
                << language << " " << id << ": \"" << caption.toStdString() << "\"";
        }
    }
}

TEST(ToolIcons, EveryIndexedPictureBelongsToAToolAndLoads) {
    const QSet<QString> ids = toolIds();
    // Skipping empty parts drops the piece after a final newline, as well as blank lines, which
    // would otherwise fail the check for '=' below.
    const QStringList lines =
        QString::fromUtf8(readShareFile(QStringLiteral("icons/tools/index.txt"))).split(u'\n', Qt::SkipEmptyParts);
    // An index that is empty or cannot be read must stop the test here, because the loop would
    // otherwise run zero times and check nothing.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        // indexOf gives -1 when the line has no '=' and 0 when nothing stands before it. Both fail
        // the assertion, which ends the test, since the line could not be split into an ID and a
        // file name.
        const qsizetype eq = line.indexOf(u'=');
        ASSERT_GT(eq, 0) << line.toStdString();
        // The line is cut at its first '='. In a line such as "ID_Cut=cut.png" that is index 6,
        // which gives the ID "ID_Cut" and the file "cut.png".
        const QString id = line.left(eq), file = line.mid(eq + 1);
        // This looks from the index to the table, so a tool without a picture is not reported
        // here. The test below checks the tools that need one.
        EXPECT_TRUE(ids.contains(id)) << id.toStdString() << " is no tool of the main toolbar";
        const QString path = shareFile(QStringLiteral("icons/tools/") + file);
        // The ending is compared with regard to case, so a name ending in ".SVG" would be checked
        // as a raster image.
        if (file.endsWith(QLatin1String(".svg"))) {
            // A vector picture scales, so one file serves for all sizes and its view box is
            // checked instead of a pixel size.
            QSvgRenderer svg(path);
            EXPECT_TRUE(svg.isValid()) << file.toStdString();
            EXPECT_EQ(svg.viewBox(), QRect(0, 0, 16, 16)) << file.toStdString();
        } else {
            // An image that cannot be loaded is null and has the size 0 x 0, so comparing the size
            // also proves that the file loads.
            EXPECT_EQ(QImage(path).size(), QSize(16, 16)) << file.toStdString();
            // A raster picture needs a second copy under the same file name in the 22x22 folder.
            // Adding one to the index means adding both files.
            EXPECT_EQ(QImage(shareFile(QStringLiteral("icons/tools/22x22/") + file)).size(), QSize(22, 22))
                << file.toStdString();
        }
    }
}

// This test looks up IDs in the index and does not open the pictures named there, which is done by
// the test above. The lock's picture is the exception: it is loaded directly by its file name.
TEST(ToolIcons, ToolbarButtonsAndDrawingToolsHavePictures) {
    // The tools that the main window's image list gives a picture, and the drawing tools.
    const char* const pictured[] = {
        "ID_Open",
        "ID_Close",
        "ID_CloseAll",
        "ID_Reports",
        "ID_BusinessProcessProperties",
        "ID_Paste",
        "ID_Cut",
        "ID_Copy",
        "ID_Delete",
        "ID_New",
        "ID_PrintPreview",
        "ID_Exit",
        "ID_Options",
        "ID_ZoomOut",
        "ID_ZoomIn",
        "ID_Zoom",
        "ID_DocumentationWindow",
        "ID_SaveAs",
        "ID_SaveAll",
        "ID_SaveAsPattern",
        "ID_Print",
        "ID_Disk",
        "ID_MSFrontPage",
        "ID_MSOutlook",
        "ID_MSExcel",
        "ID_MSAccess",
        "ID_MSPowerPoint",
        "ID_MSWord",
        "ID_About",
        "ID_ExternalProcess",
        "ID_FinalActivity",
        "ID_FreeEntity",
        "ID_RefinedActivity",
        "ID_InitialActivity",
        "ID_Export",
        "ID_ShapePicture",
        "ID_Save",
        "ID_Activity",
        "ID_Synchronize",
        "ID_State",
        "ID_Subprocess",
        "ID_Mouse",
        "ID_Duplicate",
        "ID_SelectAll",
        "ID_Language",
        "ID_TasksWindow",
        "ID_Note",
        "ID_OrganizationalFrame",
        "ID_RootNet",
        "ID_ParentNet",
        "ID_Disconnect",
        "ID_Connect",
        "ID_Lock_UnlockDrawing",
        "ID_LinePolyline",
        "ID_LineBezier",
        "ID_Bold",
        "ID_Italic",
        "ID_Underline",
        "ID_ShapeFillColor",
        "ID_DrawColor",
        "ID_FontColor",
        "ID_GridColor",
        "ID_BackColor",
        "ID_Grid",
        "ID_SnapToGrid",
        "ID_AlignLeft",
        "ID_AlignRight",
        "ID_AlignTop",
        "ID_AlignBottom",
        "ID_Undo",
        "ID_Redo",
        "ID_ConnectDisconnect",
    };
    // The part before the first '=' is taken as the ID. Empty parts are kept here, so a final
    // newline puts an empty string into the set, which does no harm because no listed ID is empty.
    QSet<QString> indexed;
    for (const QString& line : QString::fromUtf8(readShareFile(QStringLiteral("icons/tools/index.txt"))).split(u'\n'))
        indexed.insert(line.section(u'=', 0, 0));
    // EXPECT reports each tool without a picture by its ID instead of stopping at the first.
    for (const char* id : pictured) EXPECT_TRUE(indexed.contains(QString::fromLatin1(id))) << id;
    // The pressed picture of the drawing lock.
    EXPECT_TRUE(QSvgRenderer(shareFile(QStringLiteral("icons/tools/Lock.svg"))).isValid());
}
