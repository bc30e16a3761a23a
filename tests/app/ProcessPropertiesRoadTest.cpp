// The process properties as the user edits them through "ID_BusinessProcessProperties": the
// description in two languages, author and comments, the publication records and extended
// properties dropped; OK reaches the saved file as one undo step, Cancel leaves the document
// byte-identical, and a store that fails puts back all it wrote.

#include "AppFixture.h"
#include "ConsistencyCheck.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "editors/entities/ProcessPropertiesEditor.h"
#include "editors/entities/frmEditOrgFrame.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/ThreeD.h"
#include "platform/processmodel/ProcessModel.h"
#include "platform/controls/TreeView.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

#include <sys/xattr.h>

// Plays a user's mouse and keyboard input into the process properties and entity rights dialogs,
// then compares the document's XML, its diagram, the undo history and the saved file with what was
// entered. The tests write a sample, start the application and open the file. A handler for the
// modal dialog is registered before the action that opens it, and expectations after that action
// see the result once the handler has closed the dialog. The undo and failure tests share one
// helper that makes the edits and another that lists the resulting fields in a fixed order, so a
// whole state can be compared in one step.
class ProcessPropertiesRoadTest : public AppTest {
protected:
    // The sample with a second content language and two publication records.
    QString writeSample() {
        // The replacements below look for exact stretches of the sample's markup. QString::replace
        // does nothing when the text is absent, so a sample with different markup would only show
        // up later, as a missing language or property.
        QString text = sampleWithPublications();
        text.replace(QLatin1String("<Default>1</Default></Language></Languages><Panels>"),
                     QLatin1String("<Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]>"
                                   "</LanguageId><Default>0</Default></Language></Languages><Panels>"));
        // One extended-property value of the process itself.
        text.replace(QLatin1String("<Publications>"),
                     QLatin1String("<ExtendedPropertyValues><ExtendedPropertyValue><Type><![CDATA[Cost]]></Type>"
                                   "<InterfaceType><![CDATA[Grid]]></InterfaceType><Description><![CDATA[Costs]]>"
                                   "</Description></ExtendedPropertyValue></ExtendedPropertyValues><Publications>"));
        return writeFile(QStringLiteral("docs/Process.qmf"), text.toUtf8());
    }
    // Looked up on every call, so after a close and reopen it means the reopened document. It
    // dereferences the active document, which is why the tests assert the document count first.
    cDocument& doc() const { return *app().ActiveDocument(); }
    // The path is relative to the BusinessProcess element. A path that matches nothing yields an
    // empty string, as with the extended property's type once it is dropped.
    static QString stored(const XmlDocument& definition, const char* path) {
        return definition.documentElement().selectText(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/") +
                                                       QString::fromLatin1(path));
    }
    // Selects through a real click, so the dialog reacts as it would to a user. The fatal
    // assertions return from this helper alone; the calling handler carries on after them.
    static void selectServer(frmEditBPProperties& d, const QString& url) {
        platform::TreeView& tree = *d.TreeServers;
        // Servers are the top-level nodes; the process id of a publication hangs below its server
        // as a child.
        for (platform::TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextSibling())
            if (n.text() == url) {
                // Without the recursive flag the search covers top-level items, and the size check
                // makes sure that the click has one unambiguous target.
                const QList<QTreeWidgetItem*> items = tree.findItems(url, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(items.first()).center());
                return;
            }
        FAIL() << url.toStdString();
    }
    // Every edit the dialog offers: texts in both languages, a server and the extended
    // property dropped (each after its question, answered Yes).
    void editEverything(frmEditBPProperties& d) {
        // Typed keys go in at the cursor. The sample has no author and no comments, so the fields
        // end up as exactly the typed text.
        QTest::keyClicks(d.txtAuthor, QStringLiteral("Ann"));
        QTest::keyClicks(d.rtfComments, QStringLiteral("Reviewed"));
        // Selecting everything first makes the typing replace "Order handling" instead of adding
        // to it.
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Orders"));
        // Changing the language swaps the text in the same box, so the dialog has to keep the
        // English "Orders" typed just before. The Spanish text starts empty and needs no
        // selection.
        d.cmbDescriptionLanguages->setListIndex(d.cmbDescriptionLanguages->findEntry(QStringLiteral("Spanish")));
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Pedidos"));
        d.ssTabProperties->setSelectedTab(QStringLiteral("Synchronize"));
        selectServer(d, QStringLiteral("http://one.example"));
        // The answer has to be waiting before the click, because the question comes up while the
        // click is being handled.
        driver->answerMessage(MsgResult::Yes);
        QTest::mouseClick(d.cmdDeleteServer, Qt::LeftButton);
        d.ssTabProperties->setSelectedTab(QStringLiteral("ExtendedProperties"));
        ASSERT_EQ(d.dtExtendedProperties->rowCount(), 1);
        // The delete button works on the chosen row, so the row is clicked first.
        QTest::mouseClick(d.dtExtendedProperties->viewport(), Qt::LeftButton, {},
                          d.dtExtendedProperties->cellRect(0, 0).center());
        driver->answerMessage(MsgResult::Yes);
        QTest::mouseClick(d.cmdDeleteExtProp, Qt::LeftButton);
        ASSERT_EQ(d.dtExtendedProperties->rowCount(), 0);
    }
    // What the dialog edits, as the document holds it.
    QStringList processFields() const {
        // The order of the list is fixed and the expected lists rely on it: author, comments,
        // English text, Spanish text, extended property, one entry per server, the title's Spanish
        // text, the title on the diagram. With both servers that makes nine entries, with one
        // dropped eight.
        const XmlDocument& definition = doc().Definition();
        QStringList fields;
        for (const char* path : {"Properties/Author", "Properties/Comments",
                                 "Properties/Description/Languages/Language[LanguageId='English']/Description",
                                 "Properties/Description/Languages/Language[LanguageId='Spanish']/Description",
                                 "ExtendedPropertyValues/ExtendedPropertyValue/Type"})
            fields << stored(definition, path);
        // One entry per publication, so a dropped server shortens the list, whereas a dropped
        // extended property leaves an empty string in its place.
        for (const XmlNode& url : definition.selectNodes(QStringLiteral("//Publications/Publication/ServerUrl")))
            fields << url.text();
        // The title entity of net 1 holds its own copy of the description in another branch of the
        // file, so it can differ from the process if just one of the two is written.
        fields << definition.documentElement().selectText(QStringLiteral(
            "/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Entities/Entity[Type='TitleEntity']/Languages/"
            "Language[LanguageId='Spanish']/Description"));
        // Read from the diagram's node and not from the XML, so a drawing that was not refreshed
        // shows up as a difference.
        fields << DocumentView::of(doc())->Diagram()->Nodes().Find(QStringLiteral("K|1"))->Text();
        return fields;
    }
};

// Cancel comes first and OK second on the same document, so the second dialog also proves that
// nothing of the cancelled edits stayed behind: the author box must still be empty for "Ann Lee"
// to be stored.
TEST_F(ProcessPropertiesRoadTest, OkWritesTheProcessAndTheTitleCancelChangesNothing) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    // The sample's own disagreements: the dialogs add none.
    const QStringList disagreements = consistencyDisagreements(doc());

    // Cancel after every kind of edit: the document and its undo history stay as they were.
    const QString before = doc().Definition().xml();
    // The undo position and the list of snapshots are kept besides the XML, because an edit that
    // was written and taken back could leave the text equal and still add a step.
    const qint16 position = doc().UndoPosition();
    const QList<qint16> snapshots = doc().UndoFiles();
    driver->answerModal([](QDialog& dialog) {
        // The cast is unchecked and relies on what the command opens: with no entity selected on
        // the diagram it is the process dialog, with an activity selected it is the rights dialog.
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        d.txtAuthor->setText(QStringLiteral("Nobody"));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Lost"));
        // The server is selected but not deleted, so no question comes up that would need an
        // answer.
        selectServer(d, QStringLiteral("http://one.example"));
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(doc().Definition().xml(), before);
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_EQ(doc().UndoPosition(), position);
    EXPECT_EQ(doc().UndoFiles(), snapshots);

    // Filled while the dialog is open and compared after it has closed.
    QStringList servers;
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        for (platform::TreeNode n = d.TreeServers->root().firstChild(); n.isValid(); n = n.nextSibling())
            servers << n.text() + QLatin1Char('|') + n.firstChild().text();
        // Deleting needs a selected server: the button is off when the dialog opens and on after
        // the click on a server.
        EXPECT_FALSE(d.cmdDeleteServer->isEnabled());
        selectServer(d, QStringLiteral("http://one.example"));
        ASSERT_TRUE(d.cmdDeleteServer->isEnabled());
        driver->answerMessage(MsgResult::Yes);
        QTest::mouseClick(d.cmdDeleteServer, Qt::LeftButton);
        // The blanks around the name are deliberate: the saved author is expected as "Ann Lee",
        // without them.
        QTest::keyClicks(d.txtAuthor, QStringLiteral("  Ann Lee  "));
        QTest::keyClicks(d.rtfComments, QStringLiteral("Reviewed"));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Orders"));
        d.cmbDescriptionLanguages->setListIndex(d.cmbDescriptionLanguages->findEntry(QStringLiteral("Spanish")));
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Pedidos"));
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    // Finds the node again on each call, so the checks after OK read the node the diagram holds
    // then, not a pointer from before the edit.
    const auto titleNode = [this] { return DocumentView::of(doc())->Diagram()->Nodes().Find(QStringLiteral("K|1")); };
    // Copied before the dialog opens, as the edit changes the node's rectangle.
    const QRectF titleBefore = titleNode()->Rect();
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(servers,
              (QStringList{"http://one.example|Business Process Id: 7", "http://two.example|Business Process Id: 9"}));
    EXPECT_TRUE(doc().IsChanged());
    // The root net is shown: its title says the new default text at once.
    EXPECT_EQ(DocumentView::of(doc())->Diagram()->Nodes().Find(QStringLiteral("K|1"))->Text(),
              QStringLiteral("Orders"));
    // The title sizes itself to the shorter text about its centre, where its centred text stood.
    EXPECT_LT(titleNode()->Width(), titleBefore.width());
    // The centre may shift by up to 1.0 on each axis, while the width must really shrink because
    // "Orders" is shorter than "Order handling".
    EXPECT_NEAR(titleNode()->Rect().center().x(), titleBefore.center().x(), 1.0);
    EXPECT_NEAR(titleNode()->Rect().center().y(), titleBefore.center().y(), 1.0);

    // Saving, closing and opening again makes the following checks read what reached the file, not
    // what was left in memory.
    click(QStringLiteral("ID_Save"));
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    const XmlDocument& saved = doc().Definition();
    EXPECT_EQ(stored(saved, "Properties/Author"), QStringLiteral("Ann Lee"));
    EXPECT_EQ(stored(saved, "Properties/Comments"), QStringLiteral("Reviewed"));
    EXPECT_EQ(stored(saved, "Properties/Description/Languages/Language[LanguageId='English']/Description"),
              QStringLiteral("Orders"));
    EXPECT_EQ(stored(saved, "Properties/Description/Languages/Language[LanguageId='Spanish']/Description"),
              QStringLiteral("Pedidos"));
    EXPECT_EQ(stored(saved, "Publications/Publication/ServerUrl"), QStringLiteral("http://two.example"));
    // The URL above is that of the remaining publication; the count shows that the other one is
    // gone as a whole and not merely without its URL.
    EXPECT_EQ(saved.selectNodes(QStringLiteral("//Publications/Publication")).size(), 1);
    EXPECT_EQ(saved.documentElement().selectText(QStringLiteral(
                  "/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Entities/Entity[Type='TitleEntity']/Languages/"
                  "Language[LanguageId='Spanish']/Description")),
              QStringLiteral("Pedidos"));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
    EXPECT_EQ(driver->messages().size(), 1);  // the server question, no error
}

// The refined-activity dialog as the document's editor opens it on the selected entity: rights
// ticked per profile and the text; OK hands both to the document, Cancel nothing at all.
TEST_F(ProcessPropertiesRoadTest, ARefinedActivitysRightsAndTextReachTheDocumentOnOkOnly) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    // The sample's own disagreements: the dialogs add none.
    const QStringList disagreements = consistencyDisagreements(doc());
    // The collection writes through to the document: profiles added to this local variable appear
    // in the definition, and the dialog lists them in the order added, Clerk in row 0 and Boss in
    // row 1.
    ProcessProfiles profiles = doc().GetBusinessProcess().GetProfiles();
    for (const char* name : {"Clerk", "Boss"}) {
        ProcessProfile profile;
        profile.SetName(QString::fromLatin1(name));
        profiles.Add(profile);
    }
    ASSERT_EQ(profiles.Count(), 2);
    DiagramNode* refined = DocumentView::of(doc())->Diagram()->Nodes().Find(QStringLiteral("K|4"));  // "Check order"
    ASSERT_NE(refined, nullptr);
    // The selection decides what the editor opens: for this activity it is the rights dialog.
    DocumentView::of(doc())->Diagram()->setSelectedNode(refined);

    // Column 0 holds the name of the right and column 1 its tick.
    const auto tick = [](EntityRightsDialog& d, int row) {
        QTest::mouseClick(d.dtRights->viewport(), Qt::LeftButton, {}, d.dtRights->cellRect(row, 1).center());
    };
    const auto chooseProfile = [](EntityRightsDialog& d, int row) {
        QTest::mouseClick(d.dtProfiles->viewport(), Qt::LeftButton, {}, d.dtProfiles->cellRect(row, 0).center());
    };
    // Taken after the profiles were added, so the comparison after Cancel covers the dialog's
    // effect alone.
    const QString before = doc().Definition().xml();
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<EntityRightsDialog&>(dialog);
        d.ssTabProperties->setSelectedTab(QStringLiteral("Rights"));
        tick(d, 0);
        // Moving to another profile makes the dialog set Clerk's tick aside, so Cancel has to drop
        // a pending change that is no longer on show.
        chooseProfile(d, 1);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    DocumentView::required(doc()).EditBPProperties();
    EXPECT_EQ(doc().Definition().xml(), before);

    QStringList shown;
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<EntityRightsDialog&>(dialog);
        d.ssTabProperties->setSelectedTab(QStringLiteral("Rights"));
        shown << d.lblRights->Caption() << d.dtRights->text(0, 0);
        tick(d, 0);
        chooseProfile(d, 1);  // Clerk's tick is kept when Boss is shown
        // The "0" expected here shows that Clerk's tick did not carry over to Boss in the same
        // table cell.
        shown << d.lblRights->Caption() << d.dtRights->value(0, 1).toString();
        d.ssTabProperties->setSelectedTab(QStringLiteral("General"));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Verify order"));
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    DocumentView::required(doc()).EditBPProperties();
    EXPECT_EQ(shown, (QStringList{"Rights: Clerk", "ViewInTrace", "Rights: Boss", "0"}));
    // Uses the pointer found before the dialog opened, so it also shows that the edit changed the
    // existing node.
    EXPECT_EQ(refined->Text(), QStringLiteral("Verify order"));

    click(QStringLiteral("ID_Save"));
    closeActive();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    const XmlNode engine = doc().Definition().documentElement();
    // An entry is identified by entity and net together, hence both conditions in the path.
    const auto rightsOf = [&](const char* profile) {
        QStringList names;
        for (const XmlNode& n : engine.selectNodes(
                 QStringLiteral("//Profiles/Profile[PrfId='%1']/Entities/Entity[EntityId=4][NetId=1]/Rights/Right/Name")
                     .arg(QString::fromLatin1(profile))))
            names << n.text();
        return names;
    };
    EXPECT_EQ(rightsOf("Clerk"), QStringList{"ViewInTrace"});
    EXPECT_TRUE(rightsOf("Boss").isEmpty());
    // The empty list above would also come from a missing entry. This shows that Boss has exactly
    // one entity entry, with no right in it.
    EXPECT_EQ(engine.selectNodes(QStringLiteral("//Profiles/Profile[PrfId='Boss']/Entities/Entity")).size(), 1);
    EXPECT_EQ(
        engine.selectText(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Entities/Entity[EntityId=4]/"
                                         "Languages/Language/Description")),
        QStringLiteral("Verify order"));
    EXPECT_EQ(consistencyDisagreements(doc()), disagreements);
}

// Making the description of another language the default: the diagram's title, the nets tree,
// the caption bar over the diagram and the file all say the new text.
TEST_F(ProcessPropertiesRoadTest, ADescriptionMadeDefaultInAnotherLanguageReachesTheCaptionBar) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    // The caption bar names the net on show, so the process description can appear there only
    // while the root net is the current one.
    ASSERT_EQ(doc().CurrentNetId(), doc().RootNetId());
    frmDocument& window = *DocumentView::of(doc())->Window();
    const QString old = window.PanelNet->Caption();
    // The caption carries two trailing blanks, which the nets tree does not; the expected captions
    // below include them.
    ASSERT_TRUE(old.endsWith(QStringLiteral("  ")));
    driver->answerModal([](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        // The language is chosen first because both the typed text and the default button apply to
        // the language on show.
        d.cmbDescriptionLanguages->setListIndex(d.cmbDescriptionLanguages->findEntry(QStringLiteral("Spanish")));
        d.rtfDescription->selectAll();
        QTest::keyClicks(d.rtfDescription, QStringLiteral("Pedidos"));
        QTest::mouseClick(d.cmdSetAsDefault, Qt::LeftButton);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(DocumentView::of(doc())->Diagram()->Nodes().Find(QStringLiteral("K|1"))->Text(),
              QStringLiteral("Pedidos"));
    EXPECT_EQ(window.PanelNet->Caption(), QStringLiteral("Pedidos  "));
    EXPECT_EQ(window.treesPanel()->netsTree().root().firstChild().text(), QStringLiteral("Pedidos"));

    click(QStringLiteral("ID_Save"));
    // Loaded straight from disk into a separate document, so the open one cannot influence the
    // result.
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path));
    EXPECT_EQ(
        saved.documentElement().selectText(QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[NetId=1]/Description")),
        QStringLiteral("Pedidos"));
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The rights dialog changes only the rights its table lists: a right of the profile that the
// rights catalogue does not list survives OK, untouched or not.
TEST_F(ProcessPropertiesRoadTest, RightsTheCatalogueDoesNotListSurviveTheRightsDialog) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    ProcessProfiles profiles = doc().GetBusinessProcess().GetProfiles();
    ProcessProfile clerk;
    clerk.SetName(QStringLiteral("Clerk"));
    profiles.Add(clerk);
    {
        // Clerk is fetched back from the collection so that the entry is added to the stored
        // profile.
        FramePermissions entries = profiles.Item(QStringLiteral("Clerk")).GetFramePermissions();
        FramePermission entry;
        entry.InitNew();
        entry.SetEntityId(4);
        entry.SetNetId(1);
        entry.SetEntityType(QStringLiteral("Refined_Activity"));
        entries.Add(entry);
        // Fetched back as well, so the rights land in the stored entry. The arguments are the net
        // and then the entity, the reverse of the setters above: net 1, entity 4.
        PermissionRights rights = entries.Item(1, 4).GetRights();
        for (const char* name : {"Approve", "ViewInTrace"}) {
            PermissionRight right;
            right.InitNew();
            right.SetName(QString::fromLatin1(name));
            rights.Add(right);
        }
    }
    const auto rightsOfClerk = [&] {
        QStringList names;
        for (const XmlNode& n : doc().Definition().selectNodes(QStringLiteral(
                 "//Profiles/Profile[PrfId='Clerk']/Entities/Entity[EntityId=4][NetId=1]/Rights/Right/Name")))
            names << n.text();
        return names;
    };
    ASSERT_EQ(rightsOfClerk(), (QStringList{"Approve", "ViewInTrace"}));

    // The cases build on each other: both rights, then "Approve" alone after the first click, then
    // both again after the second. Another order would need other expected lists.
    const struct {
        const char* what;
        bool toggle;  // the user clicks the tick of "ViewInTrace"
        QStringList expected;
    } cases[] = {
        {"OK untouched", false, {"Approve", "ViewInTrace"}},
        {"the listed right unticked", true, {"Approve"}},
        {"and ticked again", true, {"Approve", "ViewInTrace"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Selected anew in every round, because without a selected entity the command would open
        // the process dialog and the cast below would be wrong.
        DocumentView::of(doc())->Diagram()->setSelectedNode(
            DocumentView::of(doc())->Diagram()->Nodes().Find(QStringLiteral("K|4")));
        driver->answerModal([&](QDialog& dialog) {
            auto& d = static_cast<EntityRightsDialog&>(dialog);
            d.ssTabProperties->setSelectedTab(QStringLiteral("Rights"));
            // The profile holds two rights but the table has one row, since it lists the
            // catalogue's rights and "Approve" is not among them.
            ASSERT_EQ(d.dtRights->rowCount(), 1);
            ASSERT_EQ(d.dtRights->text(0, 0), QStringLiteral("ViewInTrace"));
            if (c.toggle)
                QTest::mouseClick(d.dtRights->viewport(), Qt::LeftButton, {}, d.dtRights->cellRect(0, 1).center());
            QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        });
        click(QStringLiteral("ID_BusinessProcessProperties"));
        EXPECT_EQ(rightsOfClerk(), c.expected);
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}

// OK stores every field as one step of the undo history; one Undo takes all of them back.
TEST_F(ProcessPropertiesRoadTest, OkIsOneUndoStepThatTakesBackEveryField) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    const QStringList before = processFields();
    ASSERT_EQ(before, (QStringList{"", "", "Order handling", "", "Cost", "http://one.example", "http://two.example", "",
                                   "Order handling"}));
    // Kept so that the checks are relative: OK must add exactly one to it, however many fields
    // were edited, and Undo must lead back to it.
    const qint16 position = doc().UndoPosition();
    ASSERT_GE(position, 1);

    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        editEverything(d);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(processFields(),
              (QStringList{"Ann", "Reviewed", "Orders", "Pedidos", "", "http://two.example", "Pedidos", "Orders"}));
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(tool(QStringLiteral("ID_Undo")).enabled());
    // Nothing is left selected: the properties open on the process again.
    EXPECT_EQ(DocumentView::of(doc())->Diagram()->SelNodes().Count(), 0);

    // The caption bar over the diagram and the nets tree follow the undo and the redo.
    frmDocument& window = *DocumentView::of(doc())->Window();
    // Collects both places that name the net outside the diagram, so each step of the history is
    // checked against the two together.
    const auto shownNames = [&] {
        return QStringList{window.PanelNet->Caption(), window.treesPanel()->netsTree().root().firstChild().text()};
    };
    EXPECT_EQ(shownNames(), (QStringList{"Orders  ", "Orders"}));
    click(QStringLiteral("ID_Undo"));
    EXPECT_EQ(doc().UndoPosition(), position);
    // One Undo brings back all nine entries, including the deleted server and the extended
    // property "Cost".
    EXPECT_EQ(processFields(), before);
    EXPECT_EQ(shownNames(), (QStringList{"Order handling  ", "Order handling"}));
    click(QStringLiteral("ID_Redo"));
    EXPECT_EQ(processFields(),
              (QStringList{"Ann", "Reviewed", "Orders", "Pedidos", "", "http://two.example", "Pedidos", "Orders"}));
    EXPECT_EQ(shownNames(), (QStringList{"Orders  ", "Orders"}));
    EXPECT_EQ(driver->messages().size(), 2);  // the two questions, no error
}

// A store that fails after the process and the title were written puts both back, tells the
// user and keeps the dialog open with the edits; the next OK stores them.
TEST_F(ProcessPropertiesRoadTest, AStoreThatFailsPutsEverythingBackAndKeepsTheDialogOpen) {
    const QString path = writeSample();
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    const QString before = doc().Definition().xml();
    const QStringList fields = processFields();
    const qint16 position = doc().UndoPosition();

    int titles = 0;
    ProcessPropertiesHooks hooks;
    // Writes the title first and throws afterwards, so the failure comes when the document is
    // already changed and there is something to put back. Only the first call throws, which lets
    // the restoring call and the second OK succeed.
    hooks.storeTitle = [&](const XmlNode& description) {
        DocumentView::required(doc()).ChangeBusinessProcesDescription(description);
        if (++titles == 1) throw Failure(FailureNo::PermissionDenied, QStringLiteral("The title is locked"));
    };
    QStringList afterFailure;
    driver->answerModal([&](QDialog& dialog) {
        auto& d = static_cast<frmEditBPProperties&>(dialog);
        editEverything(d);
        // Answers the error message; the two questions raised by the edits have already used up
        // their own answers.
        driver->answerMessage(MsgResult::Ok);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        // A successful OK would have closed the dialog by now. It also still counts as cancelled,
        // since nothing has been accepted.
        ASSERT_TRUE(d.isVisible());
        EXPECT_TRUE(d.Cancelado());
        afterFailure = processFields();
        EXPECT_EQ(doc().Definition().xml(), before);
        // The dialog still holds every edit.
        EXPECT_EQ(d.txtAuthor->text(), QStringLiteral("Ann"));
        // The box shows the language chosen last, which is Spanish.
        EXPECT_EQ(d.rtfDescription->text(), QStringLiteral("Pedidos"));
        EXPECT_EQ(d.dtExtendedProperties->rowCount(), 0);
        EXPECT_EQ(d.TreeServers->root().firstChild().text(), QStringLiteral("http://two.example"));
        // The second OK asks nothing more, so the messages stay at three: two questions and the
        // error.
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    // Called directly and not through the menu command, because this is where the hooks can be
    // passed in.
    const ProcessPropertiesResult result = EditProcessProperties(doc(), hooks);
    EXPECT_EQ(afterFailure, fields);
    const QList<AskedRequest> messages = driver->messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2].message.icon, MsgIcon::Critical);
    EXPECT_TRUE(messages[2].message.text.contains(QStringLiteral("The title is locked")));

    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(processFields(),
              (QStringList{"Ann", "Reviewed", "Orders", "Pedidos", "", "http://two.example", "Pedidos", "Orders"}));
    EXPECT_EQ(titles, 3);                       // the failed one, the old title put back, the stored one
    EXPECT_EQ(doc().UndoPosition(), position);  // the entry alone takes no snapshot
}

// "Created" is the time the document's file came into being, which every save hands on, and
// "Modified" the last save's.
TEST_F(ProcessPropertiesRoadTest, CreatedShowsWhenTheFileWasMadeNotTheLastSave) {
    const QString path = writeSample();
    // A file made long ago, as the time kept with it says.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // Gives "2001-02-03T04:05:06.000Z", the form in which the time is kept with the file.
    const QByteArray kept = longAgo.toString(Qt::ISODateWithMs).toLatin1();
    if (::setxattr(QFile::encodeName(path).constData(), "user.procyra.created", kept.constData(), size_t(kept.size()),
                   0) != 0)
        GTEST_SKIP() << "the file system keeps no extended attributes";
    start();
    openThroughDialog(path);
    ASSERT_EQ(app().Documents.Count(), 1);
    // Two rounds are needed: the first save carries over the time set above, the second the one
    // that the first save left with the file.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        // Marks the document as changed without editing it, so that there is something to save.
        doc().MarkChanged();
        click(QStringLiteral("ID_Save"));
        ASSERT_FALSE(doc().IsChanged());
        // Read after the save and before the dialog opens, as the expected value for "Modified".
        const QDateTime saved = QFileInfo(path).lastModified();
        QString created, modified;
        driver->answerModal([&](QDialog& dialog) {
            auto& d = static_cast<frmEditBPProperties&>(dialog);
            created = d.lblCreated->Caption();
            modified = d.lblModified->Caption();
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        click(QStringLiteral("ID_BusinessProcessProperties"));
        EXPECT_EQ(created,
                  QStringLiteral("Created: ") + QLocale().toString(longAgo.toLocalTime(), QLocale::ShortFormat));
        EXPECT_EQ(modified, QStringLiteral("Modified: ") + QLocale().toString(saved, QLocale::ShortFormat));
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
