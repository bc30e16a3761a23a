// The documentation panel as the user meets it on an open document in two languages: the
// selection on the diagram decides what it shows, typing and the formatting tools mark the
// document changed at once and change it before anything reads it (leaving the panel, a
// command, a save), leaving the panel after a change starts the undo history again, and what
// nobody edited is saved exactly as it was read.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/attributes/frmEditText.h"
#include "panels/frmDocumentation.h"
#include "platform/cCustomize.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/MultiLanguageText.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/rtf/Rtf.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolBar>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include "ProcyraPaths.h"

namespace {
// An RTF text as an older document holds it: a font table, a code page and a bold word.
const QString StoredRtf = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 Checked by the \\b clerk\\b0  on arrival.\\par}");
const QString RtfHead = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 ");

// A manual of short paragraphs, at least this many characters of RTF.
QString manual(qsizetype chars) {
    QString steps;
    for (int line = 1; line <= 1000; ++line)
        steps += QStringLiteral("Step %1: the \\b clerk\\b0  checks the order.\\par ").arg(line);
    return RtfHead + steps.repeated((chars - RtfHead.size()) / steps.size() + 1) + QLatin1Char('}');
}
// One paragraph of this many characters, in words.
QString oneParagraph(qsizetype chars) {
    QString words = QStringLiteral("order ").repeated(chars / 6 + 1);
    words.truncate(chars);
    return RtfHead + words + QStringLiteral("\\par}");
}
// Where two long texts part, with a little of each from there.
std::string whereTheyDiffer(const QString& a, const QString& b) {
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 120);
    return QStringLiteral("at %1:\n%2\n%3").arg(at).arg(a.mid(from, 300), b.mid(from, 300)).toStdString();
}
// A text as the saved file holds it.
QByteArray cdata(const QString& text) { return QByteArray("<![CDATA[") + text.toUtf8() + QByteArray("]]>"); }
// The bytes of a saved file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class DocumentationPanelTest : public DiagramRoadTest {
protected:
    // The text of the sample, then altered as the caller says, saved beside the test and opened
    // through the Open dialog.
    cDocument& openSample(const std::function<void(QString&)>& alter) {
        QString text = QString::fromUtf8(sampleBytes());
        alter(text);
        path = QDir::cleanPath(writeFile(QStringLiteral("docs/Orders.qmf"), text.toUtf8()));
        return startWithFile(path);  // a table's next row starts the program again
    }
    // The sample in English (the default) and Spanish; the entities of the root net given have
    // stored documentation in English (by default the state entity 3 has StoredRtf).
    cDocument& openInTwoLanguages(const QList<std::pair<int, QString>>& documented = {{3, StoredRtf}},
                                  const std::function<void(QString&)>& alsoAlter = {}) {
        return openSample([&](QString& text) {
            inTwoLanguages(text, documented);
            if (alsoAlter) alsoAlter(text);
        });
    }
    static void inTwoLanguages(QString& text, const QList<std::pair<int, QString>>& documented) {
        const QString one = QStringLiteral(
            "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language></"
            "Languages>");
        EXPECT_TRUE(text.contains(one));
        text.replace(
            one, QStringLiteral("<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default>"
                                "</Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Default>0</Default>"
                                "</Language></Languages>"));
        for (const auto& [entity, rtf] : documented) {
            const QString key = QStringLiteral("<EntityId>%1</EntityId><Type>").arg(entity);
            const qsizetype at =
                text.indexOf(QStringLiteral("<Documentation><Languages/></Documentation>"), text.indexOf(key));
            EXPECT_GT(at, 0);
            text.replace(
                at, QStringLiteral("<Documentation><Languages/></Documentation>").size(),
                QStringLiteral("<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId>"
                               "<Description><![CDATA[") +
                    rtf +
                    QStringLiteral("]]></Description><Default>1</Default></Language></Languages></Documentation>"));
        }
    }
    // A text that a parse of the document's print reads back otherwise, a lone CR, in the
    // documentation of the note 12: an undo back to a whole state reads that state whole, in a
    // tree of its own.
    static void withALoneCR(QString& text) {
        const QString key = QStringLiteral("<EntityId>12</EntityId><Type>");
        const QString empty = QStringLiteral("<Documentation><Languages/></Documentation>");
        const qsizetype at = text.indexOf(empty, text.indexOf(key));
        ASSERT_GT(at, 0);
        text.replace(at, empty.size(),
                     QStringLiteral("<Documentation><Languages><Language><LanguageId>English</LanguageId>"
                                    "<Description>one&#13;two</Description><Default>1</Default></Language>"
                                    "</Languages></Documentation>"));
    }

    // A click on the tool's button of the main toolbar, as the user makes it: the button takes no
    // focus, so the caret stays where it was.
    void pressToolButton(const char* id) const {
        clickButton(app().oToolMain->band(QStringLiteral("Standard")).toolBar(), tool(QString::fromLatin1(id)), id);
    }
    // The same on the panel's own toolbar, whose buttons take no focus either.
    void pressPanelButton(const char* id) const {
        clickButton(panel().toolbar().band(QStringLiteral("Formato")).toolBar(), panelTool(id), id);
    }
    static void clickButton(QToolBar* bar, platform::Tool& tool, const char* id) {
        ASSERT_NE(bar, nullptr) << id;
        QWidget* button = bar->widgetForAction(tool.action());
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisible()) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QCoreApplication::processEvents();
    }
    // Where the node of the entity stands in the net, as the document holds it.
    QString storedPlace(int entityId) const {
        for (const XmlNode& e : doc().CurrentNet().child(QStringLiteral("Entities")).children(QStringLiteral("Entity")))
            if (e.child(QStringLiteral("EntityId")).text() == QString::number(entityId))
                return e.selectText(QStringLiteral("Graphic/Left")) + u',' +
                       e.selectText(QStringLiteral("Graphic/Top"));
        return {};
    }

    frmDocumentation& panel() const { return *DocumentView::of(doc())->Window()->documentationPanel(); }
    platform::RichTextBox& editor() const { return panel().editor(); }
    platform::Tool& panelTool(const char* id) const { return panel().toolbar().tool(QString::fromLatin1(id)); }
    DiagramNode* node(int id) const { return diagram().Nodes().Item(QStringLiteral("K|%1").arg(id)); }
    void select(int entityId) { clickAt(centre(node(entityId))); }

    // The user clicks into the editor (the panel is activated) at its end and types.
    void typeInEditor(const QString& text) {
        QTest::mouseClick(editor().viewport(), Qt::LeftButton, {},
                          editor().viewport()->rect().bottomRight() - QPoint(2, 2));
        QCoreApplication::processEvents();
        QTextCursor end = editor().textCursor();
        end.movePosition(QTextCursor::End);
        editor().setTextCursor(end);
        QTest::keyClicks(&editor(), text);
        QCoreApplication::processEvents();
    }
    // The focus goes to the diagram: the panel is left and stores what was typed.
    void leavePanel() {
        diagram().setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void pickLanguage(const char* id) {
        platform::Tool& combo = panelTool("ID_Languages");
        for (int i = 0; i < combo.listCount(); ++i)
            if (combo.list(i) == QLatin1String(id)) combo.setListIndex(i);
    }

    // The stored text of one language of a documentation element, as plain text and as its
    // first bold run.
    struct Read {
        QString plain;
        QString bold;
    };
    static Read readBack(const XmlNode& documentation, const QString& language) {
        for (const XmlNode& l : documentation.child(QStringLiteral("Languages")).children(QStringLiteral("Language"))) {
            if (l.child(QStringLiteral("LanguageId")).text() != language) continue;
            QTextDocument text;
            platform::rtf::read(l.child(QStringLiteral("Description")).text(), text);
            Read r{text.toPlainText(), {}};
            for (QTextBlock b = text.begin(); b.isValid() && r.bold.isEmpty(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().fontWeight() >= QFont::Bold) {
                        r.bold = it.fragment().text();
                        break;
                    }
            return r;
        }
        return {QStringLiteral("<no entry>"), {}};
    }
    static XmlNode entityDocumentation(const XmlDocument& xml, int netId, int entityId) {
        for (const XmlNode& net : xml.documentElement().selectNodes(QStringLiteral("DovediREVaraz/Nets/Net")))
            if (net.child(QStringLiteral("NetId")).text() == QString::number(netId))
                for (const XmlNode& e : net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity")))
                    if (e.child(QStringLiteral("EntityId")).text() == QString::number(entityId))
                        return e.child(QStringLiteral("Documentation"));
        return {};
    }

    // What a user may try on a text shown in part: keys, the formatting tools, cut and paste by
    // tool and by key. None of it may change the text shown.
    void tryToEdit() {
        const QString shown = editor().text();
        typeInEditor(QStringLiteral("x"));
        for (int key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) QTest::keyClick(&editor(), Qt::Key(key));
        editor().select(0, 5);
        driver->clipboard.insert(QStringLiteral("text/plain"), "pasted");
        for (const char* id :
             {"ID_Bold", "ID_Italic", "ID_Underline", "ID_Center", "ID_ColorRed", "ID_Cut", "ID_Paste"})
            panelTool(id).action()->trigger();
        editor().select(0, 5);
        for (int key : {Qt::Key_B, Qt::Key_X, Qt::Key_V}) QTest::keyClick(&editor(), Qt::Key(key), Qt::ControlModifier);
        EXPECT_EQ(editor().text(), shown);
        editor().select(0, 5);
        EXPECT_EQ(editor().selBold(), std::optional<bool>(false));
    }
    // The editor shows the beginning of a text, read-only, under the note.
    void expectShownInPart(const QString& begins) {
        EXPECT_TRUE(editor().partial());
        EXPECT_FALSE(editor().editable());
        EXPECT_TRUE(editor().partialNote().contains(QStringLiteral("beginning")))
            << editor().partialNote().toStdString();
        EXPECT_LE(editor().document()->characterCount(), platform::RichTextBox::BeginningLimit + 1);
        EXPECT_TRUE(editor().text().startsWith(begins)) << editor().text().left(80).toStdString();
    }

    static XmlNode linkDocumentation(const XmlDocument& xml, int netId, int entityId, int linkId) {
        const XmlNode documentation = entityDocumentation(xml, netId, entityId);
        if (documentation.isNull()) return {};
        for (const XmlNode& l :
             documentation.parent().child(QStringLiteral("OutLinks")).children(QStringLiteral("Link")))
            if (l.child(QStringLiteral("LinkId")).text() == QString::number(linkId))
                return l.child(QStringLiteral("Documentation"));
        return {};
    }

    static XmlNode netDocumentation(const XmlDocument& xml, int netId) {
        for (const XmlNode& net : xml.documentElement().selectNodes(QStringLiteral("DovediREVaraz/Nets/Net")))
            if (net.child(QStringLiteral("NetId")).text() == QString::number(netId))
                return net.child(QStringLiteral("Documentation"));
        return {};
    }

    QString path;
};

TEST_F(DocumentationPanelTest, DocumentationTypedAndFormattedInTwoLanguagesIsSavedAndReadBack) {
    openInTwoLanguages();
    select(7);
    EXPECT_TRUE(panel().Caption().contains(QStringLiteral("(Activity)"))) << panel().Caption().toStdString();
    EXPECT_EQ(panel().languageSelected(), QStringLiteral("English"));

    typeInEditor(QStringLiteral("Approve the order"));
    editor().select(0, 7);
    panelTool("ID_Bold").action()->trigger();
    EXPECT_EQ(panelTool("ID_Bold").state(), 1);
    pickLanguage("Spanish");
    EXPECT_TRUE(editor().text().isEmpty());
    typeInEditor(QStringLiteral("Aprobar el pedido"));

    // Another entity shows its own (empty) documentation; coming back shows the default language.
    select(5);
    EXPECT_TRUE(editor().text().isEmpty());
    select(7);
    EXPECT_EQ(editor().text(), QStringLiteral("Approve the order"));
    EXPECT_EQ(panel().languageSelected(), QStringLiteral("English"));

    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    const XmlNode documentation = entityDocumentation(saved, 1, 7);
    const Read english = readBack(documentation, QStringLiteral("English"));
    EXPECT_EQ(english.plain, QStringLiteral("Approve the order"));
    EXPECT_EQ(english.bold, QStringLiteral("Approve"));
    EXPECT_EQ(readBack(documentation, QStringLiteral("Spanish")).plain, QStringLiteral("Aprobar el pedido"));
    // Exactly one default: the language typed in as the default.
    EXPECT_EQ(documentation.selectNodes(QStringLiteral("Languages/Language[Default='1']")).size(), 1);
    EXPECT_EQ(documentation.selectText(QStringLiteral("Languages/Language[Default='1']/LanguageId")),
              QStringLiteral("English"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocumentationPanelTest, EveryChangeMarksTheDocumentAndLeavingThePanelStartsTheUndoHistoryAgain) {
    openInTwoLanguages();
    // The net's own documentation (the sample's) is shown from the start; looking at it changes
    // nothing.
    ASSERT_FALSE(doc().IsChanged());
    EXPECT_EQ(panel().netId(), 1);
    const QString stored = readBack(netDocumentation(doc().Definition(), 1), QStringLiteral("English")).plain;
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(editor().text(), stored);
    QTest::mouseClick(editor().viewport(), Qt::LeftButton);
    editor().clearFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc().IsChanged());

    // Typing at its end marks the document at once; the text lands in the net's documentation
    // when the panel is left.
    typeInEditor(QStringLiteral(" Net notes"));
    EXPECT_TRUE(doc().IsChanged());
    leavePanel();
    EXPECT_EQ(readBack(netDocumentation(doc().Definition(), 1), QStringLiteral("English")).plain,
              stored + QStringLiteral(" Net notes"));

    // A diagram step leaves something to undo; leaving the panel after a change starts the
    // history again.
    DiagramNode* activity = node(7);
    drag(centre(activity), centre(activity) + QPoint(30, 0));
    ASSERT_TRUE(undoEnabled());
    typeInEditor(QStringLiteral("Moved"));
    select(2);
    EXPECT_FALSE(undoEnabled());
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 7), QStringLiteral("English")).plain,
              QStringLiteral("Moved"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocumentationPanelTest, DocumentationNobodyEditedIsSavedByteForByte) {
    openInTwoLanguages();
    select(3);
    EXPECT_EQ(editor().text(), QStringLiteral("Checked by the clerk on arrival."));
    // Visiting the text, its tabs and its languages, and leaving it, writes nothing.
    QTest::mouseClick(editor().viewport(), Qt::LeftButton);
    pickLanguage("Spanish");
    pickLanguage("English");
    QTabBar* tabs = panel().tabs().tabBar();
    ASSERT_EQ(panel().tabs().count(), 2);  // the entity's own documentation and "Notes"
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    select(7);
    select(3);
    click(QStringLiteral("ID_Save"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(StoredRtf));
}

TEST_F(DocumentationPanelTest, ARefinedActivityAndItsSubnetShareTheirDocumentationButNotTheirNotes) {
    openInTwoLanguages();
    select(4);
    EXPECT_EQ(panel().subNetId(), 2);
    typeInEditor(QStringLiteral("Checking"));
    leavePanel();
    EXPECT_EQ(readBack(netDocumentation(doc().Definition(), 2), QStringLiteral("English")).plain,
              QStringLiteral("Checking"));

    // The "Notes" tab is the entity's extended documentation: the subnet does not get it.
    QTabBar* tabs = panel().tabs().tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    typeInEditor(QStringLiteral("Only a note"));
    leavePanel();
    EXPECT_EQ(readBack(netDocumentation(doc().Definition(), 2), QStringLiteral("English")).plain,
              QStringLiteral("Checking"));
    const XmlNode notes = entityDocumentation(doc().Definition(), 1, 4)
                              .parent()
                              .child(QStringLiteral("ExtendedDocumentation"))
                              .child(QStringLiteral("Item"))
                              .child(QStringLiteral("Documentation"));
    EXPECT_EQ(readBack(notes, QStringLiteral("English")).plain, QStringLiteral("Only a note"));

    // In the subnet the same text is shown, and what is typed there goes back to the activity.
    doubleClick(node(4));
    ASSERT_EQ(doc().CurrentNetId(), 2);
    EXPECT_EQ(panel().netId(), 2);
    EXPECT_EQ(editor().text(), QStringLiteral("Checking"));
    typeInEditor(QStringLiteral(" twice"));
    leavePanel();
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 4), QStringLiteral("English")).plain,
              QStringLiteral("Checking twice"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The refined activity is found by the kept index of its net where every SubNetId is a plain
// number; a SubNetId written with blanks (as another program may write it) is read as the tree
// reads it, and the text still reaches the activity. The root net's text reaches no entity.
TEST_F(DocumentationPanelTest, TextTypedIntoANetReachesTheRefinedActivityThatOpensItAndNoOther) {
    QByteArray bytes = sampleBytes();
    ASSERT_EQ(bytes.count("<SubNetId>2</SubNetId>"), 1);
    bytes.replace("<SubNetId>2</SubNetId>", "<SubNetId> 2 </SubNetId>");
    path = QDir::cleanPath(writeFile(QStringLiteral("docs/Blanks.qmf"), bytes));
    start();
    app().ofrmMain->activateWindow();
    QApplication::setActiveWindow(app().ofrmMain);
    openThroughDialog(path);
    QCoreApplication::processEvents();

    // Nothing selected: the root net's documentation, which no refined activity shares.
    clickAt(QPoint(4, 4));
    ASSERT_EQ(panel().netId(), 1);
    const QString activity = entityDocumentation(doc().Definition(), 1, 4).xml();
    typeInEditor(QStringLiteral("The whole process"));
    leavePanel();
    EXPECT_TRUE(readBack(netDocumentation(doc().Definition(), 1), QStringLiteral("English"))
                    .plain.endsWith(QStringLiteral("The whole process")));
    EXPECT_EQ(entityDocumentation(doc().Definition(), 1, 4).xml(), activity);

    doubleClick(node(4));
    ASSERT_EQ(doc().CurrentNetId(), 2);
    typeInEditor(QStringLiteral("Checked twice"));
    leavePanel();
    const QString shared = readBack(netDocumentation(doc().Definition(), 2), QStringLiteral("English")).plain;
    EXPECT_TRUE(shared.endsWith(QStringLiteral("Checked twice"))) << shared.toStdString();
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 4), QStringLiteral("English")).plain, shared);
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocumentationPanelTest, TheCaptionNamesTheEntitysTypeInTheInterfaceLanguage) {
    openInTwoLanguages();
    select(4);
    EXPECT_EQ(panel().Caption(), QStringLiteral("Documentation - Entity: Check order (Refined Activity)"));
    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    app().ChangeLanguage();
    select(3);
    EXPECT_EQ(panel().Caption(), QString::fromUtf8("Documentaci\xc3\xb3n - Entidad: Order received (Estado)"));
    select(4);
    EXPECT_EQ(panel().Caption(), QString::fromUtf8("Documentaci\xc3\xb3n - Entidad: Check order (Actividad refinada)"));
    // Back in English, the next selection is captioned in English again.
    cCustomize().SetCurrentLanguage(QStringLiteral("English"));
    app().ChangeLanguage();
    select(3);
    EXPECT_EQ(panel().Caption(), QStringLiteral("Documentation - Entity: Order received (State)"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocumentationPanelTest, FindStepsFromMatchToMatchAndPasteFallsBackToPlainText) {
    openInTwoLanguages();
    select(7);
    typeInEditor(QStringLiteral("aaa"));
    editor().setSelStart(0);
    panelTool("ID_FindWhat").setText(QStringLiteral("AA"));
    const struct { int start, length; } steps[] = {{0, 2}, {1, 2}, {1, 2}};
    for (const auto& s : steps) {
        panelTool("ID_Find").action()->trigger();
        EXPECT_EQ(editor().selStart(), s.start);
        EXPECT_EQ(editor().selLength(), s.length);
    }

    // An empty clipboard deletes nothing; plain text is pasted as text; RTF keeps its bold.
    editor().select(0, 3);
    driver->clipboard.clear();
    panelTool("ID_Paste").action()->trigger();
    EXPECT_EQ(editor().text(), QStringLiteral("aaa"));
    driver->clipboard.insert(QStringLiteral("text/plain"), "plain");
    panelTool("ID_Paste").action()->trigger();
    EXPECT_EQ(editor().text(), QStringLiteral("plain"));
    editor().select(0, 5);
    panelTool("ID_Bold").action()->trigger();
    panelTool("ID_Copy").action()->trigger();
    editor().setSelStart(5);
    panelTool("ID_Paste").action()->trigger();
    EXPECT_TRUE(editor().text().startsWith(QStringLiteral("plainplain"))) << editor().text().toStdString();
    editor().select(5, 5);
    EXPECT_EQ(editor().selBold(), std::optional<bool>(true));
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocumentationPanelTest, NoToolOfThePanelAnswersWithAnErrorBox) {
    openInTwoLanguages();
    for (int entity : {1, 7}) {
        select(entity);
        typeInEditor(QStringLiteral("Some text"));
        editor().select(0, 4);
        driver->answerColor(std::nullopt);
        for (platform::Tool* tool : panel().toolbar().tools())
            if (tool->action() && tool->kind() != platform::ToolKind::Menu &&
                tool->kind() != platform::ToolKind::Separator)
                tool->action()->trigger();
        // The colour menu's dialog was cancelled: the remembered colour stays black.
        EXPECT_EQ(panelTool("ID_FontColor").tagAsInt32(), 0);
    }
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Documentation longer than the rich-text reader takes at all (over 64 MiB): the panel shows its
// beginning, read-only, with a note; no key, tool or language switch writes the editor over it,
// and the document saved with the user's other edits holds it byte for byte as it was read.
TEST_F(DocumentationPanelTest, DocumentationTooLongToReadIsShownInPartAndSavedByteForByte) {
    const QString huge = manual(platform::rtf::maxInputSize + 4 * 1024 * 1024);
    openInTwoLanguages({{3, huge}});
    select(3);
    expectShownInPart(QStringLiteral("Step 1: the clerk checks the order."));
    tryToEdit();

    // The other language of the same entity is empty and takes typing; back in English the text
    // is shown in part again.
    pickLanguage("Spanish");
    EXPECT_FALSE(editor().partial());
    EXPECT_TRUE(editor().editable());
    typeInEditor(QStringLiteral("Paso"));
    pickLanguage("English");
    expectShownInPart(QStringLiteral("Step 1"));
    tryToEdit();

    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    EXPECT_TRUE(fileBytes(path).contains(cdata(huge)));
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(readBack(entityDocumentation(saved, 1, 3), QStringLiteral("Spanish")).plain, QStringLiteral("Paso"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// One paragraph too long to lay out at once (50 million characters, and one just over the bound
// that the panel reads whole before it finds the paragraph too long): the panel lays out only its
// beginning, read-only, and the saved document holds the text byte for byte as it was read. A
// paragraph just within the bound is shown whole and edited as ever.
TEST_F(DocumentationPanelTest, OneLongParagraphIsShownInPartAndSavedByteForByte) {
    const QString fifty = oneParagraph(50'000'000);
    const QString justOver = oneParagraph(platform::RichTextBox::ParagraphLimit + 1);
    const QString justWithin = oneParagraph(platform::RichTextBox::ParagraphLimit - 1);
    openInTwoLanguages({{3, fifty}, {5, justOver}, {8, justWithin}});
    for (int entity : {3, 5}) {
        SCOPED_TRACE(entity);
        select(entity);
        expectShownInPart(QStringLiteral("order order"));
        tryToEdit();
    }
    select(8);
    EXPECT_FALSE(editor().partial());
    EXPECT_EQ(editor().text().size(), platform::RichTextBox::ParagraphLimit - 1);
    typeInEditor(QStringLiteral("!"));
    select(3);
    expectShownInPart(QStringLiteral("order order"));

    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    const QByteArray bytes = fileBytes(path);
    for (const QString* kept : {&fifty, &justOver}) EXPECT_TRUE(bytes.contains(cdata(*kept)));
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    const QString edited = readBack(entityDocumentation(saved, 1, 8), QStringLiteral("English")).plain;
    EXPECT_EQ(edited.size(), platform::RichTextBox::ParagraphLimit);
    EXPECT_TRUE(edited.endsWith(QLatin1Char('!')));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Keys are stored lazily, yet nothing reads the document without them: a save from the toolbar
// while the caret is still in the editor, the history started again when the panel is left (an
// undo after a diagram step keeps the text), and the save after that.
TEST_F(DocumentationPanelTest, TypedKeysReachTheSaveAndSurviveAnUndoAfterLeavingThePanel) {
    openInTwoLanguages();
    select(7);
    typeInEditor(QStringLiteral("Approve"));
    ASSERT_TRUE(editor().hasFocus());
    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(readBack(entityDocumentation(saved, 1, 7), QStringLiteral("English")).plain, QStringLiteral("Approve"));

    typeInEditor(QStringLiteral(" it"));
    EXPECT_TRUE(doc().IsChanged());
    leavePanel();
    EXPECT_FALSE(undoEnabled());
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 7), QStringLiteral("English")).plain,
              QStringLiteral("Approve it"));
    // The text left with the panel is in the history's start: the step after it is undone alone.
    DiagramNode* activity = node(7);
    const QString place = storedPlace(7);
    drag(centre(activity), centre(activity) + QPoint(30, 0));
    ASSERT_TRUE(undoEnabled());
    click(QStringLiteral("ID_Undo"));
    EXPECT_EQ(storedPlace(7), place);
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 7), QStringLiteral("English")).plain,
              QStringLiteral("Approve it"));
    click(QStringLiteral("ID_Save"));
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(readBack(entityDocumentation(saved, 1, 7), QStringLiteral("English")).plain,
              QStringLiteral("Approve it"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Typing in the panel is a change the history does not take back step by step: the first command
// after it, Undo and Redo included, starts the history again after the text, as leaving the panel
// does. So Undo never takes the text back with the diagram step before it, Redo gives back exactly
// what stood before, and the save holds the text; the same when the text was already stored by a
// change of language while the caret stayed in the panel.
TEST_F(DocumentationPanelTest, UndoAndRedoRightAfterTypingInThePanelKeepTheText) {
    openInTwoLanguages();
    const auto english = [this] {
        return readBack(entityDocumentation(doc().Definition(), 1, 7), QStringLiteral("English")).plain;
    };
    DiagramNode* activity = node(7);
    struct Step {
        const char* typed;
        bool thenSpanish;  // the language changed after typing: the panel stored the text itself
        const char* expected;
    } steps[] = {{"Checked", false, "Checked"}, {" twice", true, "Checked twice"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        drag(centre(activity), centre(activity) + QPoint(30, 0));
        ASSERT_TRUE(undoEnabled());
        const QString moved = storedPlace(7);
        typeInEditor(QString::fromLatin1(step.typed));
        if (step.thenSpanish) {
            pickLanguage("Spanish");
            ASSERT_FALSE(panel().holdsUnstored());
        }
        ASSERT_TRUE(editor().hasFocus());

        pressToolButton("ID_Undo");
        EXPECT_EQ(english(), QString::fromLatin1(step.expected));
        EXPECT_EQ(storedPlace(7), moved);
        const QString afterUndo = doc().Definition().xml();
        pressToolButton("ID_Redo");
        EXPECT_EQ(doc().Definition().xml(), afterUndo);
        EXPECT_TRUE(doc().IsChanged());

        click(QStringLiteral("ID_Save"));
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_EQ(readBack(entityDocumentation(saved, 1, 7), QStringLiteral("English")).plain,
                  QString::fromLatin1(step.expected));
        if (step.thenSpanish) pickLanguage("English");
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A save that finds the text still in the editor (the close question answered while the caret
// stays in the panel) stores it before it reads the document: the root net's documentation and
// the process's, which the save copies from it, both hold it.
TEST_F(DocumentationPanelTest, ASaveStoresTypedTextBeforeItCopiesTheNetsDocumentation) {
    openInTwoLanguages();
    ASSERT_EQ(panel().netId(), 1);
    const QString stored = readBack(netDocumentation(doc().Definition(), 1), QStringLiteral("English")).plain;
    typeInEditor(QStringLiteral(" Closed on Friday."));
    ASSERT_TRUE(editor().hasFocus());
    ASSERT_TRUE(panel().holdsUnstored());

    // The window's own close, as its title bar offers it: no tool of the main window.
    driver->answerMessage(MsgResult::Yes);
    DocumentView::of(doc())->Window()->parentWidget()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(app().Documents.Count(), 0);
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    const QString expected = stored + QStringLiteral(" Closed on Friday.");
    EXPECT_EQ(readBack(netDocumentation(saved, 1), QStringLiteral("English")).plain, expected);
    EXPECT_EQ(
        readBack(saved.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Documentation")),
                 QStringLiteral("English"))
            .plain,
        expected);
    EXPECT_EQ(driver->messages().size(), 1);
}

// More paragraphs, or a longer word, than the editor shows whole: the beginning is shown,
// read-only, and the saved document holds the text byte for byte; a text just within both
// bounds is shown whole and edited as ever.
TEST_F(DocumentationPanelTest, TooManyParagraphsOrAWordTooLongAreShownInPartAndSavedByteForByte) {
    using platform::RichTextBox;
    const QString paragraphs =
        RtfHead + QStringLiteral("a\\par ").repeated(RichTextBox::ParagraphCountLimit + 1) + QLatin1Char('}');
    const QString word = RtfHead + QStringLiteral("a ") + QString(RichTextBox::WordLimit + 1, QLatin1Char('w')) +
                         QStringLiteral("\\par}");
    const QString within = RtfHead + QStringLiteral("a ") + QString(RichTextBox::WordLimit, QLatin1Char('w')) +
                           QStringLiteral("\\par ").repeated(RichTextBox::ParagraphCountLimit - 2) + QLatin1Char('}');
    openInTwoLanguages({{3, paragraphs}, {5, word}, {8, within}});
    const struct {
        int entity;
        const char* begins;
    } parts[] = {{3, "a\r\na\r\n"}, {5, "a www"}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.entity);
        select(part.entity);
        expectShownInPart(QString::fromLatin1(part.begins));
        tryToEdit();
    }
    select(8);
    EXPECT_FALSE(editor().partial());
    typeInEditor(QStringLiteral("!"));

    click(QStringLiteral("ID_Save"));
    ASSERT_FALSE(doc().IsChanged());
    const QByteArray bytes = fileBytes(path);
    for (const QString* kept : {&paragraphs, &word}) EXPECT_TRUE(bytes.contains(cdata(*kept)));
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_TRUE(readBack(entityDocumentation(saved, 1, 8), QStringLiteral("English")).plain.endsWith(QLatin1Char('!')));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Whatever takes out the entity or link the panel shows leaves the panel showing the net, as a
// click on the empty diagram does: what is typed then goes into the net's documentation and the
// save. A deletion with nothing typed after it stays one step that Undo takes back, after which a
// click shows the entity's documentation again.
TEST_F(DocumentationPanelTest, AfterWhatItShowsIsTakenOutThePanelShowsTheNet) {
    openInTwoLanguages();
    const QString stored = readBack(netDocumentation(doc().Definition(), 1), QStringLiteral("English")).plain;
    enum class Way { DeleteKey, DeleteTool, MenuDelete, Cut };
    const struct Row {
        const char* what;
        QString key;   // a node's key, or a link's as "origin>destination"
        QString name;  // what the panel's caption names while it shows it
        Way way;
        int questions;  // each answered Yes
        bool undone;    // Undo takes the deletion back (a refined activity's subnet goes for good)
    } rows[] = {
        {"Delete key", QStringLiteral("K|10"), QStringLiteral("Pack goods"), Way::DeleteKey, 1, true},
        {"Delete tool", QStringLiteral("K|7"), QStringLiteral("Send invoice"), Way::DeleteTool, 1, true},
        {"context menu's Delete", QStringLiteral("K|8"), QStringLiteral("Invoice paid"), Way::MenuDelete, 1, true},
        {"Cut", QStringLiteral("K|11"), QStringLiteral("Goods shipped"), Way::Cut, 1, true},
        {"a link", QStringLiteral("K|2>K|13"), QString(), Way::DeleteKey, 1, true},
        {"refined activity", QStringLiteral("K|4"), QStringLiteral("Check order"), Way::DeleteKey, 2, false},
    };
    const auto linkOf = [this](const QString& ends) -> DiagramLink* {
        for (DiagramLink* l : diagram().allLinks())
            if (l->Org()->Key() + u'>' + l->Dst()->Key() == ends) return l;
        return nullptr;
    };
    const auto there = [&](const Row& row) {
        return row.key.contains(u'>') ? linkOf(row.key) != nullptr : diagram().Nodes().Find(row.key) != nullptr;
    };
    const auto pointAt = [&](const Row& row) {
        if (!row.key.contains(u'>')) return centre(diagram().Nodes().Find(row.key));
        const DiagramLink* l = linkOf(row.key);
        return (centre(l->Org()) + centre(l->Dst())) / 2;
    };
    const auto showsNet = [this] {
        return panel().netId() == 1 && panel().nodes() == netDocumentation(doc().Definition(), 1);
    };
    const auto takeOut = [&](const Row& row) {
        clickAt(pointAt(row));
        ASSERT_FALSE(showsNet());
        if (!row.name.isEmpty()) {
            ASSERT_TRUE(panel().Caption().contains(row.name)) << panel().Caption().toStdString();
        }
        const qsizetype asked = driver->messages().size();
        for (int i = 0; i < row.questions; ++i) driver->answerMessage(MsgResult::Yes);
        switch (row.way) {
        case Way::DeleteKey:
            key(Qt::Key_Delete);
            break;
        case Way::DeleteTool:
            pressToolButton("ID_Delete");
            break;
        case Way::MenuDelete:
            ASSERT_TRUE(fromContextMenu(pointAt(row), "ID_Delete"));
            break;
        case Way::Cut:
            pressToolButton("ID_Cut");
            break;
        }
        EXPECT_EQ(driver->pendingAnswers(), 0);
        EXPECT_EQ(driver->messages().size(), asked + row.questions);
        ASSERT_FALSE(there(row));
        EXPECT_TRUE(showsNet());
        if (!row.name.isEmpty()) {
            EXPECT_FALSE(panel().Caption().contains(row.name)) << panel().Caption().toStdString();
        }
    };

    QString typed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        takeOut(row);
        EXPECT_EQ(undoEnabled(), row.undone);
        if (row.undone) {
            pressToolButton("ID_Undo");
            ASSERT_TRUE(there(row));
            clickAt(pointAt(row));
            EXPECT_FALSE(showsNet());
            if (!row.name.isEmpty()) {
                EXPECT_TRUE(panel().Caption().contains(row.name));
            }
            takeOut(row);
        }
        const QString words = QStringLiteral(" Gone: %1.").arg(QString::fromLatin1(row.what));
        typeInEditor(words);
        typed += words;
        pressToolButton("ID_Save");
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_EQ(readBack(netDocumentation(saved, 1), QStringLiteral("English")).plain, stored + typed);
        leavePanel();
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// Keys typed into an element that some step took out, on a road that did not show the net
// instead, go nowhere: the next command writes nothing and leaves the history as it was, so Undo
// still brings the entity back.
TEST_F(DocumentationPanelTest, TextTypedIntoAnElementTakenOutIsStoredNowhereAndKeepsTheHistory) {
    openInTwoLanguages();
    select(12);  // the note: linked to nothing, taken out without a question
    const XmlNode shown = panel().nodes();
    ASSERT_EQ(shown, entityDocumentation(doc().Definition(), 1, 12));
    typeInEditor(QStringLiteral("Lost words"));
    ASSERT_TRUE(panel().holdsUnstored());
    // The deletion as the document makes it, without the window's refresh of the panel.
    NetManager netManager;
    doc().RemoveSelectedNode(netManager, diagram());
    doc().SaveNet();
    ASSERT_TRUE(entityDocumentation(doc().Definition(), 1, 12).isNull());
    ASSERT_EQ(panel().nodes(), shown);
    ASSERT_TRUE(undoEnabled());

    pressToolButton("ID_Undo");
    EXPECT_FALSE(panel().holdsUnstored());
    const XmlNode back = entityDocumentation(doc().Definition(), 1, 12);
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(back.xml().contains(QStringLiteral("Lost words")));
    EXPECT_FALSE(shown.xml().contains(QStringLiteral("Lost words")));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A change made with the panel's own buttons while the focus stays on the diagram starts the
// history again at once: the diagram step after it is undone alone, and the change stays.
TEST_F(DocumentationPanelTest, AChangeMadeWithThePanelsButtonsIsNeverUndoneWithALaterDiagramStep) {
    openInTwoLanguages();
    const struct {
        const char* button;
        int entity;
    } rows[] = {{"ID_Paste", 7}, {"ID_SetDefaultForDisplay", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        select(row.entity);
        ASSERT_FALSE(panel().focusInside());
        if (QLatin1String(row.button) == QLatin1String("ID_Paste"))
            driver->clipboard.insert(QStringLiteral("text/plain"), "Pasted words");
        else
            pickLanguage("Spanish");
        pressPanelButton(row.button);
        ASSERT_FALSE(panel().focusInside());
        const auto kept = [&] {
            const XmlNode documentation = entityDocumentation(doc().Definition(), 1, row.entity);
            if (QLatin1String(row.button) == QLatin1String("ID_Paste"))
                return readBack(documentation, QStringLiteral("English"))
                    .plain.contains(QStringLiteral("Pasted words"));
            return MultiLanguageText::defaultLanguage(documentation.raw()) == QLatin1String("Spanish");
        };
        ASSERT_TRUE(kept());

        DiagramNode* state = node(5);
        const QString place = storedPlace(5);
        drag(centre(state), centre(state) + QPoint(30, 0));
        ASSERT_NE(storedPlace(5), place);
        pressToolButton("ID_Undo");
        EXPECT_EQ(storedPlace(5), place);
        EXPECT_TRUE(kept());
        EXPECT_FALSE(undoEnabled());
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}

// One stretch of typing starts the history again once: the command after it does, and leaving
// the panel afterwards does not again, so the command's own step is still undone.
TEST_F(DocumentationPanelTest, TypingThenACommandThenLeavingThePanelStartsTheHistoryOnce) {
    openInTwoLanguages();
    select(7);
    typeInEditor(QStringLiteral("Copied twice"));
    ASSERT_TRUE(editor().hasFocus());
    // Duplicate copies the selected entity beside it: a step of its own.
    const int nodes = diagram().Nodes().Count();
    pressToolButton("ID_Duplicate");
    ASSERT_EQ(diagram().Nodes().Count(), nodes + 1);
    ASSERT_TRUE(undoEnabled());
    const qint16 position = doc().UndoPosition();
    leavePanel();
    EXPECT_TRUE(undoEnabled());
    EXPECT_EQ(doc().UndoPosition(), position);
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 7), QStringLiteral("English")).plain,
              QStringLiteral("Copied twice"));
    pressToolButton("ID_Undo");
    EXPECT_EQ(diagram().Nodes().Count(), nodes);
    EXPECT_TRUE(driver->messages().isEmpty());
}

// Ctrl+Y in the editor redoes the editor's last undone typing, whatever the platform's own redo
// key, and leaves the document's Redo alone.
TEST_F(DocumentationPanelTest, CtrlYInTheEditorRedoesTheTypingAndKeepsTheDiagramsRedo) {
    openInTwoLanguages();
    DiagramNode* activity = node(7);
    drag(centre(activity), centre(activity) + QPoint(30, 0));
    pressToolButton("ID_Undo");
    ASSERT_TRUE(tool(QStringLiteral("ID_Redo")).enabled());
    select(7);
    typeInEditor(QStringLiteral("Typed"));
    QTest::keyClick(&editor(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor().text(), QString());
    QTest::keyClick(&editor(), Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor().text(), QStringLiteral("Typed"));
    EXPECT_TRUE(tool(QStringLiteral("ID_Redo")).enabled());
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A hidden panel keeps the item it showed while the user works on the diagram. An undo made
// meanwhile takes back what the panel had put into the item's documentation (its language
// entries), or reads the whole state back into a tree of its own, or takes the item out. Shown
// again, the panel shows what the document now holds for the item (the net when it holds no
// such item): the words typed then reach the saved file, and no step reports a failure.
TEST_F(DocumentationPanelTest, ThePanelShownAgainAfterAnUndoMadeWhileItWasHiddenStoresIntoWhatTheDocumentHolds) {
    enum class Undone { InPlace, ReadWhole, ItemTakenOut };
    const struct Row {
        const char* what;
        Undone undone;
    } rows[] = {{"undone in place", Undone::InPlace},
                {"read whole into a new tree", Undone::ReadWhole},
                {"the item drawn, then undone", Undone::ItemTakenOut}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        openInTwoLanguages({}, [&](QString& text) {
            if (row.undone == Undone::ReadWhole) withALoneCR(text);
        });
        const QString words = QStringLiteral("Typed after the undo");
        // The link "Order checked" > "Send invoice", or a state drawn.
        DiagramNode* drawn = nullptr;
        if (row.undone == Undone::ItemTakenOut) {
            drawn = draw(QStringLiteral("ID_State"), 9000, 6000);
            ASSERT_NE(drawn, nullptr);
            clickAt(centre(drawn));
        } else {
            clickAt((centre(node(5)) + centre(node(7))) / 2);
            ASSERT_TRUE(panel().Caption().contains(QStringLiteral("Link"))) << panel().Caption().toStdString();
            ASSERT_EQ(panel().nodes(), linkDocumentation(doc().Definition(), 1, 5, 6));
        }
        const QString caption = panel().Caption();
        pressToolButton("ID_DocumentationWindow");
        ASSERT_FALSE(DocumentView::of(doc())->Window()->panelShown(frmDocument::KeyDocumentation));

        const XmlDocument before = doc().Definition();
        if (row.undone != Undone::ItemTakenOut) {
            // "Close order" loses its text through Edit Text, and the Undo tool brings it back.
            select(9);
            driver->answerModal([](QDialog& d) {
                auto& editor = static_cast<frmEditText&>(d);
                editor.txtText->selectAll();
                QTest::keyClick(editor.txtText, Qt::Key_Delete);
                QTest::mouseClick(editor.cmdOk, Qt::LeftButton);
            });
            click(QStringLiteral("ID_ShapeEditText"));
            ASSERT_EQ(driver->pendingAnswers(), 0);
        }
        ASSERT_TRUE(undoEnabled());
        pressToolButton("ID_Undo");
        EXPECT_EQ(doc().Definition() == before, row.undone != Undone::ReadWhole);
        EXPECT_EQ(panel().showsRemoved(), row.undone != Undone::InPlace);
        EXPECT_EQ(panel().Caption(), caption);

        pressToolButton("ID_DocumentationWindow");
        ASSERT_TRUE(DocumentView::of(doc())->Window()->panelShown(frmDocument::KeyDocumentation));
        EXPECT_FALSE(panel().showsRemoved());
        const auto held = [&](const XmlDocument& xml) {
            return row.undone == Undone::ItemTakenOut ? netDocumentation(xml, 1) : linkDocumentation(xml, 1, 5, 6);
        };
        EXPECT_EQ(panel().nodes(), held(doc().Definition()));
        const QString stored = readBack(held(doc().Definition()), QStringLiteral("English")).plain;
        EXPECT_EQ(editor().text(), stored);
        const QString typed = stored.isEmpty() ? words : QStringLiteral(" ") + words;
        typeInEditor(typed);
        DiagramNode* goods = node(10);
        drag(centre(goods), centre(goods) + QPoint(30, 0));
        pressToolButton("ID_Save");
        EXPECT_FALSE(doc().IsChanged());
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_EQ(readBack(held(saved), QStringLiteral("English")).plain, stored + typed);
        EXPECT_TRUE(driver->messages().isEmpty()) << driver->messages().first().message.text.toStdString();
        EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
    }
}

// A visit to the panel that writes nothing (a click into the editor, a search, Bold with nothing
// selected) leaves the history as it was when the panel is left: the diagram step before it is
// still undone.
TEST_F(DocumentationPanelTest, AVisitToThePanelThatChangesNothingLeavesTheStepBeforeItUndoable) {
    openInTwoLanguages();
    select(7);
    typeInEditor(QStringLiteral("Approve the order"));
    leavePanel();
    const char* buttons[] = {"ID_Find", "ID_Bold"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        DiagramNode* state = node(5);
        const QString place = storedPlace(5);
        drag(centre(state), centre(state) + QPoint(30, 0));
        ASSERT_NE(storedPlace(5), place);
        ASSERT_TRUE(undoEnabled());
        // Into the panel, at the editor's start, nothing selected.
        QTest::mouseClick(editor().viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel().focusInside());
        ASSERT_EQ(editor().selLength(), 0);
        panelTool("ID_FindWhat").setText(QStringLiteral("order"));
        pressPanelButton(button);
        // Back to the diagram, on an empty spot.
        clickAt(surface()->rect().bottomRight() - QPoint(5, 5));
        ASSERT_FALSE(panel().focusInside());
        ASSERT_TRUE(undoEnabled());
        pressToolButton("ID_Undo");
        EXPECT_EQ(storedPlace(5), place);
    }
    EXPECT_EQ(readBack(entityDocumentation(doc().Definition(), 1, 7), QStringLiteral("English")).plain,
              QStringLiteral("Approve the order"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The looks the diagram completes when a document is shown stand outside the history; typing
// into the panel starts the history again with them in its first state. An undo back to that
// state reads it whole when the tree holds a text that reads back otherwise (a lone CR): the
// state read holds the looks and the typed text as they were, tree for tree.
TEST_F(DocumentationPanelTest, AnUndoToTheStateTypingStartedReadsItWholeWithTheLooksWrittenAtShowing) {
    openSample([](QString& text) {
        // The root net is a small part of the document: fifty notes in the subnet.
        const QString key = QStringLiteral("<EntityId>12</EntityId><Type>");
        const qsizetype from = text.lastIndexOf(QStringLiteral("<Entity>"), text.indexOf(key));
        const qsizetype to = text.indexOf(QStringLiteral("</Entity>"), from) + qsizetype(strlen("</Entity>"));
        const QString note = text.mid(from, to - from);
        QString notes;
        for (int i = 0; i < 50; ++i)
            notes += QString(note).replace(key, QStringLiteral("<EntityId>%1</EntityId><Type>").arg(100 + i));
        const qsizetype subnet = text.indexOf(QStringLiteral("<Net><NetId>2</NetId>"));
        ASSERT_GT(subnet, 0);
        text.insert(text.indexOf(QStringLiteral("</Entities>"), subnet), notes);
        text.replace(QStringLiteral("<LastEntityId>6</LastEntityId>"),
                     QStringLiteral("<LastEntityId>149</LastEntityId>"));
        withALoneCR(text);
        // The root net's entities saved without their z-order: the diagram writes it when it shows them.
        QString root = text.left(subnet);
        root.replace(QRegularExpression(QStringLiteral("<ZIndex>\\d+</ZIndex>")), QString());
        text.replace(0, subnet, root);
    });
    const auto zIndexes = [this] {
        return doc().CurrentNet().selectNodes(QStringLiteral("Entities/Entity/Graphic/ZIndex")).size();
    };
    ASSERT_GT(zIndexes(), 0) << "the looks were written at showing";
    ASSERT_FALSE(undoEnabled());

    typeInEditor(QStringLiteral(" Typed at the start."));
    leavePanel();
    // As a history of whole documents gives it back: a parse of the state's print.
    XmlDocument started;
    ASSERT_TRUE(started.loadBytes(doc().Definition().toBytes()));
    DiagramNode* goods = node(10);
    drag(centre(goods), centre(goods) + QPoint(30, 0));
    ASSERT_TRUE(undoEnabled());
    const XmlDocument dragged = doc().Definition();
    pressToolButton("ID_Undo");
    ASSERT_FALSE(doc().Definition() == dragged) << "the state was read whole";
    const QString undone = doc().Definition().xml();
    EXPECT_EQ(undone, started.xml()) << whereTheyDiffer(undone, started.xml());
    EXPECT_FALSE(undoEnabled());
    EXPECT_TRUE(driver->messages().isEmpty());
}

// A document with profiles opened again by each road of the user's: the panel shows the root net
// on display and names it, so the words typed at once go into the net's documentation and none
// into the first profile's; so after a deletion. Choosing a profile, or its tab, still shows that
// profile's.
TEST_F(DocumentationPanelTest, ADocumentWithProfilesShowsTheNetInThePanelAfterAnOpenAndAfterADeletion) {
    cDocument& made = openSample([](QString&) {});
    // What the panel shows of a document without profiles when it opens: the net on display.
    const QString netShown = panel().Caption();
    ASSERT_TRUE(netShown.endsWith(NetManager().GetNetName(made.CurrentNet()))) << netShown.toStdString();
    frmTrees& trees = *DocumentView::of(made)->Window()->treesPanel();
    for (const char* name : {"Clerk", "Manager"}) {
        driver->answerModal([name](QDialog& d) {
            QTest::keyClicks(::control<QWidget>(d, "txtTexto"), QLatin1String(name));
            QTest::mouseClick(::control<QWidget>(d, "cmdOk"), Qt::LeftButton);
        });
        trees.toolbar().tool(QStringLiteral("ID_NewProfile")).action()->trigger();
    }
    control(Qt::Key_S);
    ASSERT_FALSE(made.IsChanged());
    closeActive();
    ASSERT_EQ(app().Documents.Count(), 0);

    const auto profileDocumentation = [](const XmlDocument& xml, const char* name) {
        for (const XmlNode& p :
             xml.documentElement().selectNodes(QStringLiteral("DazuvaBPEngine/BusinessProcess/Profiles/Profile")))
            if (p.child(QStringLiteral("PrfId")).text() == QLatin1String(name))
                return p.child(QStringLiteral("Documentation"));
        return XmlNode();
    };
    const struct {
        const char* road;
        std::function<void()> open;
        const char* words;
    } roads[] = {
        {"the recent-file entry", [&] { click(QStringLiteral("ID_MRU1")); }, "Opened from the list"},
        {"the Open tool", [&] { openThroughDialog(path); }, "Opened with the tool"},
        {"the command line",
         [&] {
             restart(path);
             QApplication::setActiveWindow(app().ofrmMain);
         },
         "Opened at start"},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        r.open();
        QCoreApplication::processEvents();
        ASSERT_EQ(app().Documents.Count(), 1);
        ASSERT_TRUE(DocumentView::of(doc())->Window()->panelShown(frmDocument::KeyDocumentation));
        EXPECT_EQ(panel().Caption(), netShown);

        typeInEditor(QLatin1String(r.words));
        control(Qt::Key_S);
        ASSERT_FALSE(doc().IsChanged());
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_TRUE(readBack(netDocumentation(saved, doc().RootNetId()), QStringLiteral("English"))
                        .plain.contains(QLatin1String(r.words)));
        for (const char* profile : {"Clerk", "Manager"})
            EXPECT_FALSE(readBack(profileDocumentation(saved, profile), QStringLiteral("English"))
                             .plain.contains(QLatin1String(r.words)))
                << profile;
        closeActive();
    }

    // A deletion refills the profile's menu and leaves the panel on the net: the note it showed
    // is gone, and the words typed then go into the net's documentation.
    openThroughDialog(path);
    QCoreApplication::processEvents();
    select(12);
    ASSERT_TRUE(panel().Caption().contains(QStringLiteral("Note"))) << panel().Caption().toStdString();
    const qsizetype nodes = diagram().Nodes().Count();
    key(Qt::Key_Delete);
    ASSERT_EQ(diagram().Nodes().Count(), nodes - 1);
    EXPECT_TRUE(panel().Caption().endsWith(NetManager().GetNetName(doc().CurrentNet())))
        << panel().Caption().toStdString();
    typeInEditor(QStringLiteral("After a deletion"));
    control(Qt::Key_S);
    {
        XmlDocument saved;
        ASSERT_TRUE(saved.loadFile(path));
        EXPECT_TRUE(readBack(netDocumentation(saved, doc().RootNetId()), QStringLiteral("English"))
                        .plain.contains(QStringLiteral("After a deletion")));
    }
    closeActive();

    // The profile's documentation is shown when the user asks for it: the Profiles tab, then
    // another profile chosen in the combo.
    openThroughDialog(path);
    QCoreApplication::processEvents();
    frmTrees& again = *DocumentView::of(doc())->Window()->treesPanel();
    QTabBar* bar = again.tabs().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_TRUE(panel().Caption().endsWith(QStringLiteral(" - Profile (Clerk)"))) << panel().Caption().toStdString();
    platform::Tool& combo = again.toolbar().tool(QStringLiteral("ID_Profiles"));
    combo.setListIndex(1);
    EXPECT_TRUE(panel().Caption().endsWith(QStringLiteral(" - Profile (Manager)"))) << panel().Caption().toStdString();
    typeInEditor(QStringLiteral("For managers"));
    control(Qt::Key_S);
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_TRUE(readBack(profileDocumentation(saved, "Manager"), QStringLiteral("English"))
                    .plain.contains(QStringLiteral("For managers")));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}
