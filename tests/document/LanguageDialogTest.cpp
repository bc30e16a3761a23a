/*
 * Drives the languages dialog of a document through its buttons and checks what comes back into
 * the document. Each test queues a function with answerModal and then calls LanguagesOptions,
 * which opens the dialog and so runs that function; the document is examined after the call
 * returns. Inside the function, answers for nested boxes are queued before the click that raises
 * them. The last test fills the dialog directly, without a document.
 */
#include "DocumentTestSupport.h"

#include "document/frmLanguageDoc.h"
#include "platform/ThreeD.h"
#include "platform/controls/TreeViewX.h"

#include <QLineEdit>
#include <QTest>

namespace {
platform::TreeViewX* tree(QDialog& d) { return control<platform::TreeViewX>(d, "TreeLanguages"); }
void click(QDialog& d, const char* button) { control<SSCommand>(d, button)->click(); }

// Nodes are found by the language name in capitals, such as SPANISH or O'BRIEN, whatever the case
// of the text shown.
void select(QDialog& d, const QString& key) { tree(d)->selectNode(tree(d)->node(key)); }

// Writes each top-level node as its text, with * added for bold and @ for a picture, so English*@
// is the default language and plain Spanish is not.
QStringList entries(QDialog& d) {
    QStringList out;
    for (platform::TreeNode n = tree(d)->root().firstChild(); n.isValid(); n = n.nextSibling())
        out << n.text() + (n.bold() ? QStringLiteral("*") : QString()) +
                   (n.picture().isEmpty() ? QString() : QStringLiteral("@"));
    return out;
}

QString list(const cDocument& doc) {
    QStringList out;
    for (const XmlNode& l : doc.Definition().selectNodes(QStringLiteral("/BPDefinition/Languages/Language")))
        out << l.child(QStringLiteral("LanguageId")).text() + QLatin1Char('=') +
                   l.child(QStringLiteral("Default")).text();
    return out.join(QLatin1Char(' '));
}

// Answers the input dialog with a name.
void typeName(ScriptedUi& driver, const QString& name) {
    // The name is captured by value because the function runs later, when the input dialog opens
    // and typeName has already returned.
    driver.answerModal([name](QDialog& input) {
        control<QLineEdit>(input, "txtTexto")->setText(name);
        control<SSCommand>(input, "cmdOk")->click();
    });
}

class LanguageDialog : public DocumentTest {
protected:
    // The base set-up has to come first, since the tests rely on the driver it provides.
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(doc.DocLoad(1, QString(), documentText()));
    }
    cDocument doc;
};
}  // namespace

TEST_F(LanguageDialog, ShowsTheListWithTheDefaultInBoldAndItsCaptionAfterABlank) {
    driver->answerModal([&](QDialog& d) {
        EXPECT_EQ(entries(d), (QStringList{"English*@", "Spanish"}));
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Languages Manager"));
        EXPECT_EQ(control<SSCommand>(d, "cmdOk")->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(control<SSCommand>(d, "cmdNew")->toolTip(), QStringLiteral("New language"));
        click(d, "cmdCancel");
    });
    doc.LanguagesOptions();
}

TEST_F(LanguageDialog, CancelLeavesTheDocumentsListInItsPlaceAndUnchanged) {
    const QString before = doc.GetDocumentAsXML();
    driver->answerModal([&](QDialog& d) {
        // The default is moved before cancelling, so the test would notice a dialog that edits the
        // document's own list instead of a copy. Comparing the whole XML also catches a list that
        // was only moved.
        select(d, QStringLiteral("SPANISH"));
        click(d, "cmdSetAsDefault");
        click(d, "cmdCancel");
    });
    doc.LanguagesOptions();
    EXPECT_EQ(doc.GetDocumentAsXML(), before);
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(LanguageDialog, OkTakesTheEditedListLastInTheDocumentAndMarksItChanged) {
    driver->answerModal([&](QDialog& d) {
        typeName(*driver, QStringLiteral(" Basque "));  // the name is kept with its blanks
        click(d, "cmdNew");
        EXPECT_EQ(entries(d), (QStringList{"English*@", "Spanish", " Basque "}));
        EXPECT_FALSE(tree(d)->selectedNode().isValid()) << "a new language is not selected";
        select(d, QStringLiteral("SPANISH"));
        click(d, "cmdSetAsDefault");
        EXPECT_EQ(entries(d), (QStringList{"English", "Spanish*@", " Basque "}));
        click(d, "cmdOk");
    });
    doc.LanguagesOptions();
    // Two blanks stand before Basque: one is the separator of list(), the other belongs to the
    // name.
    EXPECT_EQ(list(doc), QStringLiteral("English=0 Spanish=1  Basque =0"));
    EXPECT_EQ(doc.Definition().documentElement().lastChild().name(), QStringLiteral("Languages"));
    EXPECT_TRUE(doc.IsChanged());
}

TEST_F(LanguageDialog, ANameThatDiffersOnlyInCaseIsNotAddedAndQuotesWork) {
    driver->answerModal([&](QDialog& d) {
        // In capitals this is SPANISH, a key the tree already has, so the name is dropped without
        // a message.
        typeName(*driver, QStringLiteral("spanish"));
        click(d, "cmdNew");
        typeName(*driver, QStringLiteral("O'Brien"));
        click(d, "cmdNew");
        EXPECT_EQ(entries(d), (QStringList{"English*@", "Spanish", "O'Brien"}));
        select(d, QStringLiteral("O'BRIEN"));
        click(d, "cmdSetAsDefault");
        click(d, "cmdOk");
    });
    doc.LanguagesOptions();
    EXPECT_EQ(list(doc), QStringLiteral("English=0 Spanish=0 O'Brien=1"));
    EXPECT_EQ(driver->messages().size(), 0) << "no message for a repeated name";
}

TEST_F(LanguageDialog, DeletingTheDefaultAsksAndOkRefusesUntilAnotherIsChosen) {
    driver->answerModal([&](QDialog& d) {
        // English is the default, so removing it leaves a list without one, the state that OK has
        // to refuse.
        select(d, QStringLiteral("ENGLISH"));
        driver->answerMessage(MsgResult::Yes);
        click(d, "cmdDelete");
        const MessageRequest asked = driver->messages().back().message;
        EXPECT_EQ(asked.text, QStringLiteral("Do you want to remove the language 'English' ?"));
        EXPECT_EQ(asked.title, QStringLiteral(" Languages Manager"));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        // Buttons are counted from 0, so 1 is the second of Yes and No.
        EXPECT_EQ(asked.defaultButton, 1) << "No is the default button";
        EXPECT_EQ(entries(d), QStringList{QStringLiteral("Spanish")});

        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdOk");
        EXPECT_TRUE(d.isVisible()) << "OK refuses without a default";
        EXPECT_TRUE(driver->messages().back().message.text.startsWith(QStringLiteral("Choose the default")));

        // The last language cannot go.
        select(d, QStringLiteral("SPANISH"));
        // With one language left the dialog only informs and does not ask, so the answer is Ok and
        // the entry stays.
        driver->answerMessage(MsgResult::Ok);
        click(d, "cmdDelete");
        EXPECT_EQ(driver->messages().back().message.icon, MsgIcon::Information);
        EXPECT_EQ(entries(d), QStringList{QStringLiteral("Spanish")});

        tree(d)->setFocus();
        QTest::keyClick(tree(d), Qt::Key_Return);  // Enter sets the default
        EXPECT_EQ(entries(d), QStringList{QStringLiteral("Spanish*@")});
        click(d, "cmdOk");
    });
    doc.LanguagesOptions();
    EXPECT_EQ(list(doc), QStringLiteral("Spanish=1"));
}

TEST_F(LanguageDialog, WithNothingSelectedSetAndDeleteDoNothing) {
    driver->answerModal([&](QDialog& d) {
        // An invalid node clears the selection. No message answers are queued, as neither button
        // is expected to ask anything.
        tree(d)->selectNode(platform::TreeNode());
        click(d, "cmdSetAsDefault");
        click(d, "cmdDelete");
        EXPECT_EQ(entries(d), (QStringList{"English*@", "Spanish"}));
        click(d, "cmdOk");
    });
    doc.LanguagesOptions();
    EXPECT_EQ(list(doc), QStringLiteral("English=1 Spanish=0"));
}

TEST_F(LanguageDialog, TwoIdsDifferingOnlyInCaseShowTheFirstAndKeepBoth) {
    frmLanguageDoc dialog;
    // The list is handed over before Load, which fills the tree from it. Both ids give the key
    // ENGLISH, so the tree can show only one node, while the data must keep both elements or OK
    // would lose a language.
    dialog.Languages = parseXmlElement(
        QStringLiteral("<Languages><Language><LanguageId>English</LanguageId><Default>1</Default></Language>"
                       "<Language><LanguageId>ENGLISH</LanguageId><Default>0</Default></Language></Languages>"));
    dialog.Load();
    EXPECT_EQ(entries(dialog), QStringList{QStringLiteral("English*@")});
    EXPECT_EQ(dialog.Languages.elements().size(), 2);
}
