// The text editor as its openers use it: a copy of a text in, the user's languages, texts and
// default out on OK; Cancel hands back nothing and leaves the given element as it was.

#include "TestSupport.h"

#include "editors/attributes/frmEditText.h"

#include <QTest>

namespace {

const char* const DocumentLanguages =
    "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language>"
    "<Language><LanguageId><![CDATA[Spanish]]></LanguageId><Default>0</Default></Language></Languages>";

// id=text(default) of each entry of the element, in order.
QStringList entries(const XmlNode& text) {
    QStringList out;
    for (const XmlNode& l : text.child(QStringLiteral("Languages")).children(QStringLiteral("Language")))
        out << l.selectText(QStringLiteral("LanguageId")) + QLatin1Char('=') +
                   l.selectText(QStringLiteral("Description")) + QLatin1Char('(') +
                   l.selectText(QStringLiteral("Default")).trimmed() + QLatin1Char(')');
    return out;
}

class EditText : public ProcyraTest {
protected:
    // Runs the editor on element with the user's actions; its answer.
    bool edit(XmlNode& element, std::function<void(frmEditText&)> user) {
        driver->answerModal([user](QDialog& d) { user(static_cast<frmEditText&>(d)); });
        return frmEditText::Edit(element, parseXmlElement(QString::fromLatin1(DocumentLanguages)));
    }
    static void type(frmEditText& d, const QString& text) {
        d.txtText->selectAll();
        QTest::keyClicks(d.txtText, text);
    }
    static void pick(frmEditText& d, const QString& language) {
        d.cmbDescriptionLanguages->setListIndex(d.cmbDescriptionLanguages->findEntry(language));
    }
};

TEST_F(EditText, TextsTypedInEachLanguageAndTheNewDefaultComeBackOnOk) {
    XmlNode text = parseXmlElement(QStringLiteral("<Description><Languages/></Description>"));
    QStringList shown;
    ASSERT_TRUE(edit(text, [&](frmEditText& d) {
        // A text without entries gets one per document language; the document's default is shown.
        shown << d.cmbDescriptionLanguages->text();
        type(d, QStringLiteral("Approve"));
        pick(d, QStringLiteral("Spanish"));
        shown << d.txtText->text();
        type(d, QStringLiteral("Aprobar"));
        QTest::mouseClick(d.cmdSetAsDefault, Qt::LeftButton);
        pick(d, QStringLiteral("English"));
        shown << d.txtText->text();
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(shown, (QStringList{"English", "", "Approve"}));
    EXPECT_EQ(entries(text), (QStringList{"English=Approve(0)", "Spanish=Aprobar(1)"}));
}

TEST_F(EditText, AStaleDefaultGivesWayToTheDocumentsAndForeignEntriesStay) {
    XmlNode text = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId><![CDATA[French]]></LanguageId><Description><![CDATA[Vu]]>"
        "</Description><Default>1</Default></Language></Languages></Description>"));
    ASSERT_TRUE(edit(text, [&](frmEditText& d) { QTest::mouseClick(d.cmdOk, Qt::LeftButton); }));
    EXPECT_EQ(entries(text), (QStringList{"French=Vu(0)", "English=(1)", "Spanish=(0)"}));
}

TEST_F(EditText, CancelLeavesTheGivenElementUntouched) {
    XmlNode text = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Old]]>"
        "</Description><Default>1</Default></Language></Languages></Description>"));
    const QString before = text.xml();
    EXPECT_FALSE(edit(text, [&](frmEditText& d) {
        type(d, QStringLiteral("New"));
        pick(d, QStringLiteral("Spanish"));
        QTest::mouseClick(d.cmdSetAsDefault, Qt::LeftButton);
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(text.xml(), before);
}

// A failed OK is reported and leaves the dialog open and the given element as it was; the user
// can still cancel.
TEST_F(EditText, AFailedOkKeepsTheDialogOpenAndTheGivenElementAsItWas) {
    XmlNode text = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Old]]>"
        "</Description><Default>1</Default></Language></Languages></Description>"));
    const QString before = text.xml();
    bool openAfterOk = false;
    EXPECT_FALSE(edit(text, [&](frmEditText& d) {
        type(d, QStringLiteral("New"));
        d.oNodos = XmlNode();  // nothing to write the texts back into: OK fails
        driver->answerMessage(MsgResult::Ok);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        openAfterOk = d.isVisible() && d.result() == QDialog::Rejected;
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    }));
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(text.xml(), before);
    EXPECT_EQ(driver->messages().size(), 1);  // the failure, shown
}

}  // namespace
