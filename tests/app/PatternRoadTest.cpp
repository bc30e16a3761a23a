// Saving part of a net as a pattern file, as the user does it: select on the diagram, the
// Save As Pattern tool, the description, the file dialog; then the file, the settings and the
// document, which stays as it was.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

// The tool's dialogs are modal and run inside the click that starts it, so the answers for the
// description, the file and any message are queued on the driver first. A test marks nodes with
// select, queues those answers, clicks the tool, and then checks what was written, reported or
// left alone.
class PatternRoadTest : public AppTest {
protected:
    // Adds to whatever is already selected and clears nothing. The keys must exist in the sample
    // net.
    void select(cDocument& doc, std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            DocumentView::of(doc)->Diagram()->Nodes().Item(QLatin1String(key))->setSelected(true);
    }

    // The description typed into the input dialog and OK pressed.
    void answerDescription(const QString& text) {
        // The text is captured by value because the lambda runs only when the dialog opens, after
        // this method has returned.
        driver->answerModal([text](QDialog& d) {
            auto* box = control<MaskEdit>(d, "txtTexto");
            box->setFocus();
            QTest::keyClicks(box, text);
            control<SSCommand>(d, "cmdOk")->click();
        });
    }
};

TEST_F(PatternRoadTest, TheSelectionIsWrittenWithATitleAndOnlyTheLinksInsideIt) {
    cDocument& doc = startWithSample();
    // Taken before anything is selected, so the comparison at the end covers the whole run.
    const QString before = doc.GetDocumentAsXML();
    // Send invoice (7) -> Invoice paid (8) is inside; the title and the link 8 -> Close order (9) are not.
    select(doc, {"K|1", "K|7", "K|8"});
    // Links leading out of the selection are marked too, so the single link found in the file
    // shows that the tool goes by the links' ends and not by their selection.
    for (DiagramLink* link : DocumentView::of(doc)->Diagram()->allLinks()) link->setSelected(true);

    const QString folder = root.path() + QStringLiteral("/mine");
    QDir().mkpath(folder);
    answerDescription(QStringLiteral("Invoicing"));
    // Given without an extension; the file is then looked for as invoicing.qmt.
    driver->answerSaveFile(folder + QStringLiteral("/invoicing"));
    click(QStringLiteral("ID_SaveAsPattern"));

    XmlDocument pattern;
    ASSERT_TRUE(pattern.loadFile(folder + QStringLiteral("/invoicing.qmt"))) << pattern.parseError().toStdString();
    const XmlNode net = pattern.selectSingleNode(QStringLiteral("/Net"));
    ASSERT_FALSE(net.isNull());
    EXPECT_EQ(net.child(QStringLiteral("NetId")).text(), QStringLiteral("1"));
    const QList<XmlNode> entities = net.selectNodes(QStringLiteral("Entities/Entity"));
    QStringList types;
    for (const XmlNode& e : entities) types << e.child(QStringLiteral("Type")).text();
    // K|1 was selected as well, yet there is just one title: a new one, placed first, carrying the
    // typed description. The checks on the first entity rely on that order.
    EXPECT_EQ(types, QStringList({QStringLiteral("TitleEntity"), QStringLiteral("Activity"), QStringLiteral("State")}));
    const QList<XmlNode> titleTexts = entities.first().selectNodes(QStringLiteral("Languages/Language"));
    ASSERT_EQ(titleTexts.size(), 1);
    EXPECT_EQ(titleTexts.first().child(QStringLiteral("Description")).text(), QStringLiteral("Invoicing"));
    EXPECT_EQ(titleTexts.first().child(QStringLiteral("Default")).text(), QStringLiteral("1"));
    // 7 -> 8 has both ends in the pattern; 8 -> 9 is dropped because 9 was not selected.
    EXPECT_EQ(net.selectNodes(QStringLiteral("Entities/Entity/OutLinks/Link")).size(), 1);

    // The document is as it was, the pattern folder is remembered, nothing stays selected.
    EXPECT_EQ(doc.GetDocumentAsXML(), before);
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(QDir(cCustomize().GetPatternsFolder()), QDir(folder));
    EXPECT_EQ(DocumentView::of(doc)->Diagram()->SelNodes().Count(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(PatternRoadTest, OnlyBorderAndTitleEntitiesSelectedAskNothing) {
    cDocument& doc = startWithSample();
    select(doc, {"K|1"});
    // No answer is queued here. An unchanged count shows that no dialog came up, although the
    // selection is still cleared.
    const qsizetype asked = driver->asked.size();
    click(QStringLiteral("ID_SaveAsPattern"));
    EXPECT_EQ(DocumentView::of(doc)->Diagram()->SelNodes().Count(), 0);
    EXPECT_EQ(driver->asked.size(), asked);
}

TEST_F(PatternRoadTest, AReadOnlyTargetIsRefusedAndAnotherExtensionKeepsItsOwn) {
    cDocument& doc = startWithSample();
    // The known content shows afterwards whether the refused save touched the file.
    const QString locked = writeFile(QStringLiteral("p/locked.qmt"), "keep");
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    select(doc, {"K|7"});
    answerDescription(QStringLiteral("x"));
    driver->answerSaveFile(locked);
    // The refusal comes as a message box, which needs its own answer after the two dialogs.
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_SaveAsPattern"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.text, doc.MsgDocSaveFileReadOnly);
    QFile kept(locked);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));

    select(doc, {"K|7"});
    answerDescription(QStringLiteral("y"));
    driver->answerSaveFile(root.path() + QStringLiteral("/p/abc.xml"));
    click(QStringLiteral("ID_SaveAsPattern"));
    // A foreign extension is kept and .qmt added after it, so abc.xml becomes abc.xml.qmt.
    EXPECT_TRUE(QFile::exists(root.path() + QStringLiteral("/p/abc.xml.qmt")));
}

TEST_F(PatternRoadTest, CancellingTheDescriptionOrTheFileKeepsTheUndoHistoryAndOnlyAWrittenPatternRestartsIt) {
    cDocument& doc = startWithSample();
    click(QStringLiteral("ID_ZoomIn"));  // an edit to undo
    ASSERT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());
    // Kept because an enabled Undo alone would not show whether a cancelled run had moved the
    // position in the history.
    const qint16 position = doc.UndoPosition();

    const QString folder = root.path() + QStringLiteral("/mine");
    QDir().mkpath(folder);
    // The written case must stay last: it empties the undo history and leaves the file behind, and
    // either would break the checks of the cancelled cases.
    const struct {
        const char* what;
        bool describe;  // the description is given (else its dialog is cancelled)
        bool written;   // a file is chosen (else the file dialog is cancelled)
    } steps[] = {
        {"description cancelled", false, false}, {"file dialog cancelled", true, false}, {"written", true, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        select(doc, {"K|7", "K|8"});
        if (s.describe) {
            answerDescription(QStringLiteral("Invoicing"));
            driver->answerSaveFile(s.written ? folder + QStringLiteral("/invoicing") : QString());
        } else {
            driver->answerModal([](QDialog& d) { control<SSCommand>(d, "cmdCancel")->click(); });
        }
        click(QStringLiteral("ID_SaveAsPattern"));
        EXPECT_EQ(QFile::exists(folder + QStringLiteral("/invoicing.qmt")), s.written);
        // Undo stays enabled after both cancelled runs and goes off once the pattern is written.
        EXPECT_EQ(tool(QStringLiteral("ID_Undo")).enabled(), !s.written);
        if (!s.written) {
            EXPECT_EQ(doc.UndoPosition(), position);
        }
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
