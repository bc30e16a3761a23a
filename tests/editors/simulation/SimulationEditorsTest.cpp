// The simulation editors: what the distribution and schedule elements read and write, the
// checks that refuse values, and the modal editors driven as the activity editor and the
// resource manager open them.

#include "TestSupport.h"

#include "base/UiServices.h"
#include "editors/simulation/EditorDialogs.h"
#include "editors/simulation/SimulationValues.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TimeBox.h"
#include "platform/processmodel/MultiLanguageText.h"
#include "platform/cCustomize.h"

#include <QTest>

namespace {
// The tests go on using the returned root after dom has left scope, so an XmlNode has to keep its
// tree alive by itself. A text that does not parse is recorded as a failure together with the
// text, but does not stop the calling test.
XmlNode element(const QString& xml) {
    XmlDocument dom;
    EXPECT_TRUE(dom.loadText(xml)) << xml.toStdString();
    return dom.documentElement();
}

void click(QDialog& d, const char* button) { QTest::mouseClick(control<SSCommand>(d, button), Qt::LeftButton); }

// Ctrl+A selects the present contents, so the keys replace them. Without it the new text would
// join what the box already shows, and a 5 followed by a typed 9 would no longer be a 9.
void type(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

class SimulationEditors : public ProcyraTest {};
}  // namespace

TEST_F(SimulationEditors, DistributionsReadWhatTheyCanAndWriteOnlyTheParametersOfTheirMethod) {
    struct Case {
        const char* name;
        QString stored;
        // Positional, in the order method, mean, stdDev, min, max: {1, 4.5, 1, 2, 9} is method 1
        // with mean 4.5, deviation 1 and the range 2 to 9.
        DistributionValues read;
    };
    // Each field is judged by itself, so one bad value does not spoil its neighbours: in the
    // garbled row the method x and the mean abc become 0 while the maximum 12 is still read. A
    // missing element counts as 0 too.
    const Case cases[] = {
        {"normal",
         "<M><Method>1</Method><Mean>4.5</Mean><StdDev>1</StdDev><Min>2</Min><Max>9</Max></M>",
         {1, 4.5, 1, 2, 9}},
        {"an unknown method reads as fixed", "<M><Method>7</Method><Mean>3</Mean></M>", {0, 3, 0, 0, 0}},
        {"garbled numbers read as 0", "<M><Method>x</Method><Mean>abc</Mean><Max>12</Max></M>", {0, 0, 0, 0, 12}},
        {"an empty element is the default", "<M/>", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The trace puts the row's name into each failure, and the EXPECT checks let the remaining
        // fields and rows run after one has failed.
        SCOPED_TRACE(c.name);
        const DistributionValues v = DistributionValues::read(element(c.stored));
        EXPECT_EQ(v.method, c.read.method);
        EXPECT_EQ(v.mean, c.read.mean);
        EXPECT_EQ(v.stdDev, c.read.stdDev);
        EXPECT_EQ(v.min, c.read.min);
        EXPECT_EQ(v.max, c.read.max);
    }

    // The stored numbers differ from the ones about to be written, so the comparison below can
    // tell a value that was kept from one that was overwritten.
    XmlNode stored = element("<M><Method>0</Method><Mean>5</Mean><StdDev>0</StdDev><Min>1</Min><Max>2</Max></M>");
    // The two 99s stand in the mean and deviation, which method 2 does not use. If write() let
    // them through they would appear in the node in place of the stored 5 and 0.
    DistributionValues uniform{2, 99, 99, 3, 8};
    uniform.write(stored);
    // Method goes from 0 to 2, Min from 1 to 3 and Max from 2 to 8. Comparing the whole text also
    // pins the order of the elements and shows that the unused ones are neither removed nor
    // cleared.
    EXPECT_EQ(stored.xml(), "<M><Method>2</Method><Mean>5</Mean><StdDev>0</StdDev><Min>3</Min><Max>8</Max></M>");
    // refusal() answers with the key of a message, or an empty string when the values are
    // acceptable. Here the minimum 8 lies above the maximum 3; the next line shows that equal
    // bounds, 3 and 3, still pass.
    EXPECT_EQ(DistributionValues({2, 0, 0, 8, 3}).refusal(), "MsgMinAboveMax");
    EXPECT_EQ(DistributionValues({2, 0, 0, 3, 3}).refusal(), "");
    EXPECT_EQ(DistributionValues({1, 0, 0, 8, 3}).refusal(), "") << "only a uniform distribution has a range";
}

TEST_F(SimulationEditors, SchedulesKeepOnlyTheParametersOfTheirKindAndRefuseImpossibleTimes) {
    ScheduleValues weekly;
    weekly.kind = 2;
    weekly.days = {2, 4, 6};
    weekly.startTime = "08:30";
    weekly.endTime = "17:00";
    // The node starts as another kind, with a month, a day and an element that is no schedule
    // parameter. Writing a weekly schedule must leave none of them behind, unlike a distribution,
    // which keeps the parameters its method does not use.
    XmlNode node = element("<Schedule><Kind>4</Kind><Month>2</Month><Day>3</Day><Extra/></Schedule>");
    weekly.write(node);
    EXPECT_EQ(
        node.xml(),
        "<Schedule><Kind>2</Kind><Days>2 4 6</Days><StartTime>08:30</StartTime><EndTime>17:00</EndTime></Schedule>");
    // Reads the node just written, so that the list joined as "2 4 6" is shown to split into the
    // same three days again.
    const ScheduleValues back = ScheduleValues::read(node);
    EXPECT_EQ(back.kind, 2);
    EXPECT_EQ(back.days, (QList<qint32>{2, 4, 6}));
    EXPECT_EQ(back.startTime, "08:30");

    // Every stored value here is outside its range, and reading mends each instead of failing.
    // Kind 9 becomes 0, the day 40 is brought down to 31 and the month 0 up to 1. Of the days "7 0
    // 3 3 x" the 0 and the x are dropped, the double 3 is kept once and the rest is sorted, which
    // leaves 3 and 7.
    const ScheduleValues odd =
        ScheduleValues::read(element("<Schedule><Kind>9</Kind><Days>7 0 3 3 x</Days><StartTime>25:00</StartTime>"
                                     "<Day>40</Day><Month>0</Month></Schedule>"));
    EXPECT_EQ(odd.kind, 0);
    EXPECT_EQ(odd.days, (QList<qint32>{3, 7}));
    // The hour 25 does not exist, so the customized start of work takes its place. The test asks
    // cCustomize for it instead of naming a time, and so holds whatever start is set.
    EXPECT_EQ(odd.startTime, cCustomize().GetWorkStartTime());
    EXPECT_EQ(odd.day, 31);
    EXPECT_EQ(odd.month, 1);

    struct Case {
        const char* name;
        // The order is kind, day, month, so 4, 29, 2 is a yearly schedule on the 29th of February.
        qint32 kind, day, month;
        QList<qint32> days;
        const char* start;
        const char* end;
        const char* refusal;
    };
    // The checks depend on the kind: kind 0 passes with both times empty, while the others shown
    // need two readable times with the end strictly later, so 08:00 to 08:00 is refused. A date
    // carries no year, which is why the 29th of February passes; the 31st of April exists in no
    // year. An empty refusal marks a row that is accepted.
    const Case cases[] = {
        {"always needs nothing", 0, 1, 1, {}, "", "", ""},
        {"a daily window", 1, 1, 1, {}, "08:00", "12:00", ""},
        {"an end before the start", 1, 1, 1, {}, "12:00", "08:00", "MsgEndBeforeStart"},
        {"an empty window", 3, 5, 1, {}, "08:00", "08:00", "MsgEndBeforeStart"},
        {"a week without days", 2, 1, 1, {}, "08:00", "12:00", "MsgNoDays"},
        {"the 29th of February", 4, 29, 2, {}, "08:00", "12:00", ""},
        {"the 31st of April", 4, 31, 4, {}, "08:00", "12:00", "MsgInvalidDate"},
        {"a monthly 31st", 3, 31, 1, {}, "08:00", "12:00", ""},
        {"a time half typed", 1, 1, 1, {}, "8 :", "12:00", "MsgInvalidTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that a row cannot pass or fail on values left by the one
        // before.
        ScheduleValues v;
        v.kind = c.kind;
        v.day = c.day;
        v.month = c.month;
        v.days = c.days;
        v.startTime = QString::fromLatin1(c.start);
        v.endTime = QString::fromLatin1(c.end);
        EXPECT_EQ(v.refusal(), QLatin1String(c.refusal));
    }
}

// The user picks a uniform distribution, types a range the wrong way round, is told, mends it
// and accepts: the node then holds the new values; a refused or cancelled edit changes nothing.
TEST_F(SimulationEditors, TheDistributionEditorRefusesAnUpsideDownRangeAndKeepsTheNodeUntilOk) {
    XmlNode node = element(
        "<DurationMethod><Method>0</Method><Mean>5</Mean><StdDev>0</StdDev><Min>0</Min>"
        "<Max>0</Max></DurationMethod>");
    // Taken before the editor runs, because the accepted edit changes node. The Cancel part below
    // builds its own element from this text.
    const QString before = node.xml();
    // The answer is queued before the editor is opened, since EditDistributionMethod returns only
    // when the dialog has closed. The driver runs this function on the open dialog, and the
    // function has to close it.
    driver->answerModal([&](QDialog& d) {
        auto* method = control<platform::ComboBox>(d, "cmbMethod");
        EXPECT_EQ(method->listIndex(), 0);
        EXPECT_EQ(method->listCount(), 4);
        EXPECT_TRUE(control<QWidget>(d, "pvMean")->isVisible());
        EXPECT_FALSE(control<QWidget>(d, "pvMin")->isVisible());
        // The list index is the method number: choosing entry 2 is what stores Method 2 below. It
        // also swaps the visible boxes, hiding the mean and making the range boxes available for
        // typing.
        method->setListIndex(2);
        EXPECT_FALSE(control<QWidget>(d, "pvMean")->isVisible());
        type(control<platform::NumericBox>(d, "pvMin"), "9");
        type(control<platform::NumericBox>(d, "pvMax"), "4");
        // The range is 9 to 4 at this point, so OK brings up the message instead of closing. The
        // answer queued further down dismisses it within this click, and the function then goes
        // on.
        click(d, "cmdOk");
        EXPECT_TRUE(d.isVisible()) << "a refused range keeps the editor open";
        // Retypes the maximum alone. The 9 typed before the refusal is still in the minimum box,
        // so the second OK sees 9 to 14.
        type(control<platform::NumericBox>(d, "pvMax"), "14");
        click(d, "cmdOk");
    });
    // Has to be queued before the editor opens, because the message appears while
    // EditDistributionMethod is still running.
    driver->answerMessage(MsgResult::Ok);
    EditorDialogs dialogs;
    ASSERT_TRUE(dialogs.EditDistributionMethod(node));
    // Exactly one message means that the first OK was refused and the second went through
    // silently. ASSERT stops the test here if the list is empty, before its first entry is read.
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages()[0].message.text, "The minimum value cannot be above the maximum value.");
    EXPECT_EQ(node.xml(),
              "<DurationMethod><Method>2</Method><Mean>5</Mean><StdDev>0</StdDev><Min>9</Min>"
              "<Max>14</Max></DurationMethod>");

    XmlNode untouched = element(before);
    driver->answerModal([&](QDialog& d) {
        // Changes the method first, so that Cancel has something to discard; a node written as the
        // user edits would now hold Method 3.
        control<platform::ComboBox>(d, "cmbMethod")->setListIndex(3);
        click(d, "cmdCancel");
    });
    EXPECT_FALSE(dialogs.EditDistributionMethod(untouched));
    EXPECT_EQ(untouched.xml(), before);
}

TEST_F(SimulationEditors, TheScheduleEditorStoresAWeeklyWindowAndNewResourcesAreAlwaysAvailable) {
    EditorDialogs dialogs;
    XmlNode node = dialogs.GetDefaultSchedule();
    EXPECT_EQ(ScheduleValues::read(node).kind, 0);
    // Two callers must not share one schedule element, or editing the schedule of one resource
    // would change that of another.
    EXPECT_NE(dialogs.GetDefaultSchedule(), node) << "a new element on each call";

    driver->answerModal([&](QDialog& d) {
        control<platform::ComboBox>(d, "cmbKind")->setListIndex(2);
        EXPECT_TRUE(control<QWidget>(d, "fraDays")->isVisible());
        EXPECT_FALSE(control<QWidget>(d, "cmbMonth")->isVisible());
        // Digits alone are typed and the box supplies the colon: 0730 is stored as 07:30 and 1615
        // as 16:15.
        type(control<platform::TimeBox>(d, "pvStartTime"), "0730");
        type(control<platform::TimeBox>(d, "pvEndTime"), "1615");
        // The times are in order by now, so the missing day is the one thing left to refuse.
        click(d, "cmdOk");  // no day chosen yet
        EXPECT_TRUE(d.isVisible());
        // The number in the name of a check box is the day number that is stored, so ticking
        // chkDay2 and chkDay6 gives "2 6". The boxes are ticked with the space bar, which needs
        // the focus.
        for (const char* day : {"chkDay2", "chkDay6"}) {
            SSCheck* check = control<SSCheck>(d, day);
            check->setFocus();
            QTest::keyClick(check, Qt::Key_Space);
            EXPECT_EQ(check->Value(), 1) << day;
        }
        click(d, "cmdOk");
    });
    driver->answerMessage(MsgResult::Ok);
    ASSERT_TRUE(dialogs.EditSchedule(node));
    EXPECT_EQ(driver->messages()[0].message.text, "Choose at least one day of the week.");
    EXPECT_EQ(node.xml(),
              "<Schedule><Kind>2</Kind><Days>2 6</Days><StartTime>07:30</StartTime>"
              "<EndTime>16:15</EndTime></Schedule>");
}

// A resource's documentation in two languages: the languages the documentation lacks are
// added, the text goes in as rich text, and Cancel leaves the node as it was.
TEST_F(SimulationEditors, TheDocumentationEditorEditsRichTextByLanguage) {
    const XmlNode languages = element(
        "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language>"
        "<Language><LanguageId><![CDATA[Spanish]]></LanguageId><Default>0</Default></Language></Languages>");
    // The documentation starts without any language, so both English and Spanish have to come from
    // the list passed beside it.
    XmlNode node = element("<Documentation><Languages/></Documentation>");
    EditorDialogs dialogs;
    driver->answerModal([&](QDialog& d) {
        auto* box = control<platform::RichTextBox>(d, "txtDocumentation");
        box->setFocus();
        QTest::keyClicks(box, "Printer room");
        // Switching the language puts away the English text and shows the Spanish one, still
        // empty. Were the first text not put away here, OK would store the Spanish alone.
        control<platform::ComboBox>(d, "cmbDescriptionLanguages")->setListIndex(1);
        EXPECT_EQ(box->text(), "");
        QTest::keyClicks(box, "Sala");
        click(d, "cmdOk");
    });
    ASSERT_TRUE(dialogs.EditDocumentation(node, languages));
    // The stored text is RTF around the typed words, so the checks look at its opening and at the
    // words it contains, not at the exact markup.
    const QString english = MultiLanguageText::text(node.raw(), "English");
    EXPECT_TRUE(english.startsWith("{\\rtf1")) << english.toStdString();
    EXPECT_TRUE(english.contains("Printer room"));
    EXPECT_TRUE(MultiLanguageText::text(node.raw(), "Spanish").contains("Sala"));
    EXPECT_EQ(MultiLanguageText::defaultLanguage(node.raw()), "English");

    // Taken after the first edit, so the Cancel below is tried on a node that already holds texts
    // in two languages.
    const QString before = node.xml();
    driver->answerModal([&](QDialog& d) {
        QTest::keyClicks(control<platform::RichTextBox>(d, "txtDocumentation"), " more");
        click(d, "cmdCancel");
    });
    EXPECT_FALSE(dialogs.EditDocumentation(node, languages));
    EXPECT_EQ(node.xml(), before);
}

// A text too long for the editor to lay out at once is shown in part, read-only: typing and OK
// leave it as it is stored.
TEST_F(SimulationEditors, TheDocumentationEditorKeepsATextItShowsOnlyInPart) {
    const XmlNode languages = element(
        "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language></Languages>");
    // Grows five characters at a time until the text has just passed ParagraphLimit, which keeps
    // the test right if the limit changes.
    QString words;
    while (words.size() <= platform::RichTextBox::ParagraphLimit) words += QStringLiteral("room ");
    // The one \par stands at the end, so all the words form a single paragraph, and that paragraph
    // is over the limit.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\pard ") + words + QStringLiteral("\\par}");
    XmlNode node =
        element(QStringLiteral("<Documentation><Languages><Language><LanguageId><![CDATA[English]]>"
                               "</LanguageId><Description><![CDATA[") +
                rtf + QStringLiteral("]]></Description><Default>1</Default></Language></Languages></Documentation>"));
    EditorDialogs dialogs;
    driver->answerModal([&](QDialog& d) {
        auto* box = control<platform::RichTextBox>(d, "txtDocumentation");
        // Checked first because the rest depends on it: with the text shown in full, typing would
        // rightly change it and the comparison at the end would mean nothing.
        EXPECT_TRUE(box->partial());
        EXPECT_FALSE(box->partialNote().isEmpty());
        // Selecting everything, typing over it and pressing Delete would each destroy the text if
        // the box took input.
        type(box, "typed");
        QTest::keyClick(box, Qt::Key_Delete);
        click(d, "cmdOk");
    });
    ASSERT_TRUE(dialogs.EditDocumentation(node, languages));
    // Compared inside EXPECT_TRUE, so a failure reports false and does not print two very long
    // texts.
    EXPECT_TRUE(MultiLanguageText::text(node.raw(), "English") == rtf);
}
