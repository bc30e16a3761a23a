/*
 * Checks how a document's languages are merged into an item's description texts, which language is
 * then shown and marked as default, and where typed text ends up. Host wires the routine to a
 * combo and a plain box, so picking and typing reach it through the controls' own signals. Loading
 * runs FillLanguages and then MergeLanguages with the shared updating flag raised. The tests then
 * pick, type or click and read back the combo, the box and the item's stored entries. The test of
 * the locked box builds its own wiring, as it needs a RichTextBox and a display callback that
 * throws.
 */
#include "TestSupport.h"

#include "editors/common/DescriptionLanguages.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/RichTextBox.h"
#include "platform/processmodel/StateCondition.h"

#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// An empty QString gives a Languages element without entries, which is how a test asks for an item
// that has no texts yet.
QString languages(const QString& entries) {
    return QStringLiteral("<Languages>") + entries + QStringLiteral("</Languages>");
}
// A document's entry carries an id and a default mark but no text. The id goes in first and the
// number after it, so an id holding a place marker such as %2 would be altered by the second arg
// call.
QString doc(const char* id, int isDefault) {
    return QStringLiteral("<Language><LanguageId><![CDATA[%1]]></LanguageId><Default>%2</Default></Language>")
        .arg(QString::fromUtf8(id))
        .arg(isDefault);
}
// Both strings go in with one arg call, so a marker inside the id is not filled with the text. The
// mark follows in a second call that takes the lowest marker left, so neither string may hold one.
QString own(const char* id, const char* text, int isDefault) {
    return QStringLiteral(
               "<Language><LanguageId><![CDATA[%1]]></LanguageId><Description><![CDATA[%2]]></Description>"
               "<Default>%3</Default></Language>")
        .arg(QString::fromUtf8(id), QString::fromUtf8(text))
        .arg(isDefault);
}

// A host as the dialogs are: a combo, a box, the loading flag, and the routine wired to them.
class Host {
public:
    // The languages under test sit in the Description of a real StateCondition. The signals are
    // connected last, once the routine has its languages, its item and its mirror.
    Host(const QString& documentLanguages, const QString& itemLanguages) {
        condition.LoadXml(parseXmlElement(QStringLiteral("<Condition><ConditionId>1</ConditionId><Description>") +
                                          itemLanguages + QStringLiteral("</Description><Script/></Condition>")));
        routine.setLanguages(parseXmlElement(documentLanguages));
        routine.setItem(condition);
        routine.addMirror(&attributes);
        QPixmap flag(16, 16);
        flag.fill(Qt::red);
        // Only the key Flag yields a picture here; another key yields a null icon.
        combo.setPictureLookup(
            [flag](const QString& key) { return key == QLatin1String("Flag") ? QIcon(flag) : QIcon(); });
        QObject::connect(&combo, &platform::ComboBox::change, [this] { routine.cmbDescriptionLanguages_Change(); });
        QObject::connect(&box, &QPlainTextEdit::textChanged, [this] { routine.rtfDescription_Change(); });
    }

    // Filling the combo and the box fires the same signals as a user does. The flag is raised
    // around both calls so that these changes can be told from typing, and it drops again when the
    // scope ends.
    void load() {
        ScopedFlag<bool> loading(updating, true);
        routine.FillLanguages();
        routine.MergeLanguages();
    }
    void pick(const QString& language) { combo.setListIndex(combo.findEntry(language)); }
    // Replaces the whole text rather than adding to it, and fires textChanged just as keystrokes
    // would.
    void type(const QString& text) { box.setPlainText(text); }

    // Writes a row as its text, then @ if it has a picture, then * if it is selected: a flagged
    // and selected Spanish reads "Spanish@*".
    QStringList comboEntries() const {
        QStringList out;
        for (int i = 0; i < combo.listCount(); ++i)
            out << combo.list(i) + (combo.itemPicture(i).isEmpty() ? QString() : QStringLiteral("@")) +
                       (i == combo.listIndex() ? QStringLiteral("*") : QString());
        return out;
    }
    // The item's entries: id=text(default mark).
    QStringList entries() {
        QStringList out;
        // Reads the condition itself, not the routine, so the result is what has really been
        // stored, in stored order. A default of exactly 1 adds the mark: Spanish with Hola and 1
        // reads "Spanish=Hola!".
        for (const XmlNode& l : condition.GetDescriptionNode().child(QStringLiteral("Languages")).elements())
            out << l.child(QStringLiteral("LanguageId")).text() + QLatin1Char('=') +
                       l.child(QStringLiteral("Description")).text() +
                       (l.child(QStringLiteral("Default")).text() == QLatin1String("1") ? QStringLiteral("!")
                                                                                        : QString());
        return out;
    }

    StateCondition condition;
    platform::ComboBox combo;
    platform::ComboBox attributes;
    QPlainTextEdit box;
    bool updating = false;
    // Failures the routine reports land here, so an empty list means that nothing went wrong.
    QList<QString> reported;
    // Must stay the last member: its initializer takes the combo, the box, the flag and the report
    // list, which have to exist before it and outlive it.
    DescriptionLanguages routine{QStringLiteral("frmEditCondition"), &combo,
                                 DescriptionLanguages::Box{[this] { return box.toPlainText(); },
                                                           [this](const QString& t) { box.setPlainText(t); }},
                                 updating,
                                 [this](const Failure& f, const QString& h) { reported << h + f.description; }};
};

class DescriptionLanguagesTest : public ProcyraTest {};

}  // namespace

// The item's own default, Spanish, wins over the document's English. The combo follows the
// document's order, while the item keeps its own order and gets the missing French appended with
// an empty text.
TEST_F(DescriptionLanguagesTest, TheMergeAddsMissingLanguagesAndShowsTheItemsDefault) {
    Host host(languages(doc("English", 1) + doc("Spanish", 0) + doc("French", 0)),
              languages(own("Spanish", "Hola", 1) + own("English", "Hello", 0)));
    host.load();
    EXPECT_EQ(host.comboEntries(), (QStringList{"English", "Spanish@*", "French"}));
    EXPECT_EQ(host.attributes.listCount(), 3) << "the mirror lists the same languages";
    // Row 1 is Spanish, which carries the flag in the main combo; the mirror gets the names
    // without it.
    EXPECT_EQ(host.attributes.itemPicture(1), QString());
    EXPECT_EQ(host.box.toPlainText(), QStringLiteral("Hola"));
    EXPECT_EQ(host.routine.DescriptionLanguage(), QStringLiteral("Spanish"));
    EXPECT_EQ(host.entries(), (QStringList{"Spanish=Hola!", "English=Hello", "French="}));
    EXPECT_TRUE(host.reported.isEmpty());
}

// German is marked in the item but unknown to the document, so it is not offered in the combo and
// the mark moves to Spanish, which is added without a text.
TEST_F(DescriptionLanguagesTest, ADefaultTheDocumentLacksGivesWayToTheDocumentsDefault) {
    Host host(languages(doc("English", 0) + doc("Spanish", 1)),
              languages(own("German", "Hallo", 1) + own("English", "Hello", 0)));
    host.load();
    EXPECT_EQ(host.comboEntries(), (QStringList{"English", "Spanish@*"}));
    EXPECT_EQ(host.entries(), (QStringList{"German=Hallo", "English=Hello", "Spanish=!"}))
        << "the language the document lacks stays, without its mark";
}

TEST_F(DescriptionLanguagesTest, AnItemWithoutDefaultGetsTheDocumentsAndADocumentWithoutOneUsesItsFirst) {
    Host plain(languages(doc("English", 0) + doc("Spanish", 1)), languages(own("English", "Hello", 0)));
    plain.load();
    EXPECT_EQ(plain.comboEntries(), (QStringList{"English", "Spanish@*"}));
    EXPECT_EQ(plain.entries(), (QStringList{"English=Hello", "Spanish=!"}));

    // No document default: the first language is shown, so what is typed is kept.
    Host none(languages(doc("English", 0) + doc("Spanish", 0)), languages(QString()));
    none.load();
    // Neither side marks a default, so English, the first row, is selected and flagged, and its
    // entry ends up marked as well.
    EXPECT_EQ(none.comboEntries(), (QStringList{"English@*", "Spanish"}));
    none.type(QStringLiteral("typed"));
    EXPECT_EQ(none.entries(), (QStringList{"English=typed!", "Spanish="}));
}

TEST_F(DescriptionLanguagesTest, EachChangeIsStoredInTheShownLanguageAndSwitchingKeepsBoth) {
    Host host(languages(doc("English", 1) + doc("Spanish", 0)), languages(QString()));
    host.load();
    host.type(QStringLiteral("Approved"));
    host.pick(QStringLiteral("Spanish"));
    // Emptying the box for Spanish also fires textChanged. If that change were stored under
    // English, "Approved" would be lost, which the switch back below would show.
    EXPECT_EQ(host.box.toPlainText(), QString());
    host.type(QStringLiteral("Aprobado"));
    host.pick(QStringLiteral("English"));
    EXPECT_EQ(host.box.toPlainText(), QStringLiteral("Approved"));
    host.pick(QStringLiteral("Spanish"));
    EXPECT_EQ(host.box.toPlainText(), QStringLiteral("Aprobado"));
    // Spanish is on show at this point, so a final save may write that text again but must not
    // touch the English one.
    host.routine.SaveDescriptionData();
    EXPECT_EQ(host.entries(), (QStringList{"English=Approved!", "Spanish=Aprobado"}));
    EXPECT_FALSE(host.updating) << "the flag is down after every switch";
}

TEST_F(DescriptionLanguagesTest, SetAsDefaultMovesTheMarkAndTheFlagButNotTheText) {
    Host host(languages(doc("English", 1) + doc("Spanish", 0)), languages(own("English", "Hello", 1)));
    host.load();
    host.pick(QStringLiteral("Spanish"));
    // Acts on the language on show. Spanish has no text yet, so its entry becomes "Spanish=!"
    // while English keeps Hello and loses its mark.
    host.routine.cmdSetAsDefault_Click();
    EXPECT_EQ(host.comboEntries(), (QStringList{"English", "Spanish@*"}));
    EXPECT_EQ(host.entries(), (QStringList{"English=Hello", "Spanish=!"}));
    EXPECT_EQ(host.routine.DescriptionLanguage(), QStringLiteral("Spanish"));

    // Nothing selected: the default stays where it is.
    host.combo.setListIndex(-1);
    host.routine.cmdSetAsDefault_Click();
    EXPECT_EQ(host.entries(), (QStringList{"English=Hello", "Spanish=!"}));
    EXPECT_TRUE(host.reported.isEmpty());
}

// The item's "English" does not match the document's "english", so both stay as separate entries.
// The repeated id makes two combo rows but one stored entry.
TEST_F(DescriptionLanguagesTest, IdsAreComparedExactlyAndQuotesInThemDoNoHarm) {
    Host host(languages(doc("O'Neil \"x\"", 1) + doc("english", 0) + doc("O'Neil \"x\"", 0)),
              languages(own("English", "Hello", 0)));
    host.load();
    EXPECT_EQ(host.comboEntries(), (QStringList{"O'Neil \"x\"@", "english", "O'Neil \"x\"@*"}))
        << "both entries of a repeated id get the flag, the later is selected";
    EXPECT_EQ(host.entries(), (QStringList{"English=Hello", "O'Neil \"x\"=!", "english="}));
}

// A text the box could not be given leaves the box empty and locked: what the user tries to type
// goes nowhere and the stored text stays; the next language shown is edited as ever.
TEST_F(DescriptionLanguagesTest, ALanguageWhoseTextCannotBeShownStaysLockedAndIsNotStoredOver) {
    StateCondition condition;
    condition.LoadXml(parseXmlElement(QStringLiteral("<Condition><ConditionId>1</ConditionId><Description>") +
                                      languages(own("English", "Hello", 1) + own("Spanish", "Hola", 0)) +
                                      QStringLiteral("</Description><Script/></Condition>")));
    platform::ComboBox combo;
    QPixmap flag(16, 16);
    flag.fill(Qt::red);
    combo.setPictureLookup([flag](const QString&) { return QIcon(flag); });
    SSCommand setAsDefault;
    platform::RichTextBox box;
    box.show();
    bool updating = false;
    QStringList reported;
    // The callbacks capture the locals above by reference, so the routine is declared after them
    // and destroyed before them.
    DescriptionLanguages routine(
        QStringLiteral("frmEditCondition"), &combo,
        DescriptionLanguages::Box{[&] { return box.text(); }, [&](const QString& t) { box.setText(t); }}, updating,
        [&](const Failure& f, const QString& h) { reported << h + QLatin1Char(' ') + f.description; });
    // Gives the routine the controls themselves. The two Box callbacks can just read and write
    // text, which is not enough to lock the box.
    routine.connectControls(&box, &setAsDefault, &box);
    // Takes over showing a stored text. The throw for Spanish plays a text that cannot be read;
    // the routine has to catch it and pass it to the report callback.
    routine.setShowStored([&](const QString& language) {
        if (language == QLatin1String("Spanish"))
            throw Failure(FailureNo::Overflow, QStringLiteral("The text cannot be read."));
        box.setText(condition.GetDescription(language));
    });
    routine.setLanguages(parseXmlElement(languages(doc("English", 1) + doc("Spanish", 0))));
    routine.setItem(condition);
    {
        ScopedFlag<bool> loading(updating, true);
        routine.FillLanguages();
        routine.MergeLanguages();
    }
    EXPECT_EQ(box.text(), QStringLiteral("Hello"));
    EXPECT_TRUE(box.editable());

    combo.setListIndex(combo.findEntry(QStringLiteral("Spanish")));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains(QStringLiteral("cannot be read"))) << reported.first().toStdString();
    EXPECT_FALSE(box.editable());
    // No language counts as shown after the failure, so neither typing nor a save has an entry to
    // write to.
    EXPECT_EQ(routine.DescriptionLanguage(), QString());
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("typed"));
    // Text set by code must be refused as well as keystrokes. The save that follows sees an empty
    // box and must not store that emptiness over Hola.
    box.setSelText(QStringLiteral("set"));
    routine.SaveDescriptionData();  // as OK does
    EXPECT_EQ(box.text(), QString());
    EXPECT_EQ(condition.GetDescription(QStringLiteral("Spanish")), QStringLiteral("Hola"));

    combo.setListIndex(combo.findEntry(QStringLiteral("English")));
    EXPECT_TRUE(box.editable());
    // The caret goes to the end first, because typing inserts at the caret and the expected text
    // is "Hello there".
    box.setSelStart(box.textLength());
    QTest::keyClicks(&box, QStringLiteral(" there"));
    EXPECT_EQ(condition.GetDescription(QStringLiteral("English")), QStringLiteral("Hello there"));
    EXPECT_EQ(condition.GetDescription(QStringLiteral("Spanish")), QStringLiteral("Hola"));
}
