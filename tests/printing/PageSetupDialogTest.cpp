// The page-setup dialog driven as the user does: values shown from the stored settings, edits,
// the colour and font dialogs, macros dropped on the boxes, OK and Cancel, and a failed OK.

#include "TestSupport.h"

#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/NumericBox.h"
#include "printing/cPageSettings.h"
#include "printing/frmPageSettings.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace {

// Drives frmPageSettings through its controls and compares the stored settings before and after.
// The helpers read and change the store through cCustomize, flatten it into one string, and find,
// click or drop on controls by name. A test queues the action for the modal dialog first, then the
// answers for the colour, font or message boxes that this action will open, and only then runs the
// dialog. The result tells whether the dialog counts as cancelled.
cPageSettings stored() {
    cPageSettings s;
    s.SetPageSettingsXML(cCustomize().GetPageSettings());
    return s;
}

// Lets change edit the settings read from the store and hands the edited element back to
// SetPageSettings on the same cCustomize. Tests use it to prepare the store before the dialog
// opens.
void store(const std::function<void(cPageSettings&)>& change) {
    cCustomize settings;
    cPageSettings s;
    s.SetPageSettingsXML(settings.GetPageSettings());
    change(s);
    settings.SetPageSettings(s.GetPageSettingsXML());
}

QLineEdit* box(QDialog& d, const char* name) { return control<QLineEdit>(d, name); }
void click(QDialog& d, const char* name) { control<SSCommand>(d, name)->click(); }

// A macro label dropped on a box, as the drag ends over it.
void drop(QDialog& d, const char* label, QLineEdit* target) {
    QMimeData mime;
    // The data is the label's own text in UTF-8 under the form's MIME type, so the test drops what
    // the label shows.
    mime.setData(frmPageSettings::MacroMimeType, control<QLabel>(d, label)->text().toUtf8());
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Qt offers a drag to its target with an enter event before the drop, so both are sent in that
    // order. sendEvent delivers at once, which lets the events and the MIME data live on the
    // stack.
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

// Every stored value, read through the getters.
QString values() {
    const cPageSettings s = stored();
    // Joined into one string, so that a single comparison covers the whole set and prints both
    // sides when they differ. A field left out here goes unnoticed by the test that compares
    // values.
    return QStringList{QString::number(s.GetPageBorder()),
                       QString::number(s.GetBorderColor()),
                       QString::number(s.GetMarginTop()),
                       QString::number(s.GetMarginLeft()),
                       QString::number(s.GetMarginBottom()),
                       QString::number(s.GetMarginRight()),
                       QString::number(s.GetMarginHeader()),
                       QString::number(s.GetMarginFooter()),
                       s.GetHeaderLeft(),
                       s.GetHeaderMiddle(),
                       s.GetHeaderRight(),
                       s.GetHeaderFontName(),
                       QString::number(s.GetHeaderFontSize()),
                       QString::number(s.GetHeaderFontBold()),
                       QString::number(s.GetHeaderFontItalic()),
                       QString::number(s.GetHeaderFontUnderLine()),
                       QString::number(s.GetHeaderFontColor()),
                       s.GetFooterLeft(),
                       s.GetFooterMiddle(),
                       s.GetFooterRight(),
                       s.GetFooterFontName(),
                       QString::number(s.GetFooterFontSize()),
                       QString::number(s.GetFooterFontBold()),
                       QString::number(s.GetFooterFontItalic()),
                       QString::number(s.GetFooterFontUnderLine()),
                       QString::number(s.GetFooterFontColor())}
        .join(QLatin1Char(';'));
}

class PageSetupDialogTest : public ProcyraTest {
protected:
    // The dialog shown as its opener does; the answers were queued, the modal one first.
    bool runDialog() {
        frmPageSettings dialog;
        ui().runModal(dialog);
        // Read only after runModal has returned, when the queued action has already clicked OK or
        // Cancel.
        return dialog.Cancelado;
    }
    // For tests whose action opens no further dialog. Where colour, font or message answers are
    // needed too, the test calls answerModal itself, queues them after it and then calls
    // runDialog.
    bool run(std::function<void(QDialog&)> action) {
        driver->answerModal(std::move(action));
        return runDialog();
    }
};

}  // namespace

TEST_F(PageSetupDialogTest, ShowsTheStoredValuesAndOkWithoutChangesStoresThemAgain) {
    store([](cPageSettings& s) {
        s.SetPageBorder(3);
        s.SetBorderColor(255);
        // The stored default is 360, so a box that shows 500 must have been filled from the store.
        s.SetMarginTop(500);
        s.SetHeaderMiddle(QStringLiteral("{PAGE}"));
    });
    const QString before = values();
    const bool cancelled = run([](QDialog& d) {
        auto* list = control<platform::ComboBox>(d, "cmbPageBorder");
        EXPECT_EQ(list->listCount(), 9);
        // The data of a row equals its index, so border number 3 is also row 3, as the next check
        // expects.
        for (int i = 0; i < list->listCount(); ++i) EXPECT_EQ(list->itemData(i), i);
        EXPECT_EQ(list->listIndex(), 3);
        // The stored colour keeps red in its low byte: 255 is pure red here, while QColor would
        // read the plain number 255 as blue.
        EXPECT_EQ(control<QFrame>(d, "ShapeBorder")->palette().color(QPalette::Window), QColor(Qt::red));
        EXPECT_EQ(control<platform::NumericBox>(d, "pvMarginTop")->text(), QStringLiteral("500"));
        EXPECT_EQ(box(d, "txtHeader2")->text(), QStringLiteral("{PAGE}"));
        EXPECT_TRUE(d.windowTitle().startsWith(QLatin1Char(' ')));
        click(d, "cmdOk");
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(values(), before);
}

TEST_F(PageSetupDialogTest, OkStoresTheEditsWithTrimmedTextsWholeFontSizesAndTheChosenColours) {
    // This body runs inside runDialog below, when the colour and font answers queued after it are
    // already waiting.
    driver->answerModal([](QDialog& d) {
        control<platform::ComboBox>(d, "cmbPageBorder")->setListIndex(8);
        control<platform::NumericBox>(d, "pvMarginLeft")->setText(QStringLiteral("1000"));
        box(d, "txtHeader1")->setText(QStringLiteral("  Printed  "));
        box(d, "txtFooter3")->setText(QStringLiteral("   "));
        drop(d, "lblMacroTime", box(d, "txtHeader1"));
        // A space is put before a macro dropped on a box that has text: the two trailing blanks
        // and this one make three. The empty footer box below gets the macro alone.
        EXPECT_EQ(box(d, "txtHeader1")->text(), QStringLiteral("  Printed   {TIME}"));
        // The caret ends behind the dropped macro.
        EXPECT_EQ(box(d, "txtHeader1")->cursorPosition(), box(d, "txtHeader1")->text().size());
        drop(d, "lblMacroDate", box(d, "txtFooter1"));
        EXPECT_EQ(box(d, "txtFooter1")->text(), QStringLiteral("{DATE}"));
        // This click uses up the queued green and the next one the queued font; both must reach
        // all three header boxes.
        click(d, "cmdColorHeader");
        click(d, "cmdFontHeader");
        for (const char* name : {"txtHeader1", "txtHeader2", "txtHeader3"}) {
            EXPECT_EQ(box(d, name)->palette().color(QPalette::Text), QColor(0, 255, 0)) << name;
            EXPECT_EQ(box(d, name)->font().family(), QStringLiteral("Times New Roman")) << name;
        }
        // The footer keeps its own font and colour.
        EXPECT_EQ(box(d, "txtFooter1")->palette().color(QPalette::Text), QColor(Qt::black));
        click(d, "cmdOk");
    });
    // Green sits in the middle byte, so this value does not tell whether red is the low or the
    // high byte; the stored 255 in the test above does.
    driver->answerColor(0x00FF00);  // header colour: green
    FontSpec font;
    font.name = QStringLiteral("Times New Roman");
    font.size = 11.5;
    font.bold = true;
    font.underline = true;
    driver->answerFont(font);
    EXPECT_FALSE(runDialog());
    const cPageSettings s = stored();
    EXPECT_EQ(s.GetPageBorder(), 8);
    EXPECT_EQ(s.GetMarginLeft(), 1000);
    // OK trims the ends only: the two leading blanks are gone, the three inside the text stay. The
    // footer box with nothing but blanks is stored as an empty text.
    EXPECT_EQ(s.GetHeaderLeft(), QStringLiteral("Printed   {TIME}"));
    EXPECT_EQ(s.GetFooterLeft(), QStringLiteral("{DATE}"));
    EXPECT_EQ(s.GetFooterRight(), QString());
    EXPECT_EQ(s.GetHeaderFontColor(), 0x00FF00);
    EXPECT_EQ(s.GetHeaderFontName(), QStringLiteral("Times New Roman"));
    // The stored size is a whole number, and 11.5 is rounded up to 12; cutting off the fraction
    // would give 11.
    EXPECT_EQ(s.GetHeaderFontSize(), 12);
    // Bold and underline were set in the font answer and are stored as 1; italic was not set there
    // and is stored as 0.
    EXPECT_EQ(s.GetHeaderFontBold(), 1);
    EXPECT_EQ(s.GetHeaderFontItalic(), 0);
    EXPECT_EQ(s.GetHeaderFontUnderLine(), 1);
    EXPECT_EQ(s.GetFooterFontBold(), 0);
    // One child shows that the new header text replaced the old content instead of being added
    // beside it.
    EXPECT_EQ(cCustomize().GetPageSettings().selectSingleNode(QStringLiteral("Header/Left")).childCount(), 1);
}

TEST_F(PageSetupDialogTest, CancelledColourAndFontDialogsAndCancelChangeNothing) {
    // The whole XML is compared, not just the values, so a changed kind of node or an added child
    // would show as well.
    const QString before = cCustomize().GetPageSettings().xml();
    driver->answerModal([](QDialog& d) {
        const QFont font = box(d, "txtFooter2")->font();
        click(d, "cmdColorFooter");
        click(d, "cmdFontFooter");
        EXPECT_EQ(box(d, "txtFooter2")->font(), font);
        EXPECT_EQ(box(d, "txtFooter2")->palette().color(QPalette::Text), QColor(Qt::black));
        // Without an edit, Cancel could not be told from an OK that stores the same values again.
        box(d, "txtHeader3")->setText(QStringLiteral("dropped"));
        click(d, "cmdCancel");
    });
    // An empty optional answers the dialog as cancelled.
    driver->answerColor(std::nullopt);
    driver->answerFont(std::nullopt);
    EXPECT_TRUE(runDialog());
    EXPECT_EQ(cCustomize().GetPageSettings().xml(), before);
}

TEST_F(PageSetupDialogTest, AFailedOkReportsStoresNothingAndCountsAsCancelled) {
    const QString before = cCustomize().GetPageSettings().xml();
    driver->answerModal([](QDialog& d) {
        // This edit is valid by itself. If OK stored part of the values before failing on the
        // empty margin below, the text would show up in the XML compared at the end.
        box(d, "txtHeader1")->setText(QStringLiteral("lost"));
        control<platform::NumericBox>(d, "pvMarginBottom")->setText(QString());
        click(d, "cmdOk");
    });
    // The failure is reported while the click on OK is still running, so the answer to the message
    // has to be queued before the dialog opens.
    driver->answerMessage(MsgResult::Ok);
    EXPECT_TRUE(runDialog());
    // Fatal, because first() needs a list that is not empty.
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages().first().message.text.contains(QStringLiteral(" frmPageSettings.cmdOk_Click() ")))
        << driver->messages().first().message.text.toStdString();
    EXPECT_EQ(cCustomize().GetPageSettings().xml(), before);
}

// The store fills missing fields from its defaults; a field that is no number is what can fail.
TEST_F(PageSetupDialogTest, StoredSettingsWithABadFieldReportTheFirstActivation) {
    // The node is changed directly, since the margin setters take numbers and could not write such
    // a text.
    store([](cPageSettings& s) {
        s.GetPageSettingsXML()
            .child(QStringLiteral("Margins"))
            .child(QStringLiteral("Bottom"))
            .setText(QStringLiteral("wide"));
    });
    driver->answerModal([](QDialog& d) {
        // The margins before the bad one are shown, the others keep their first values.
        EXPECT_EQ(control<platform::NumericBox>(d, "pvMarginTop")->text(), QStringLiteral("360"));
        EXPECT_EQ(control<platform::NumericBox>(d, "pvMarginLeft")->text(), QStringLiteral("720"));
        EXPECT_EQ(control<platform::NumericBox>(d, "pvMarginRight")->text(), QStringLiteral("360"));
        EXPECT_EQ(control<platform::NumericBox>(d, "pvMarginHeader")->text(), QStringLiteral("0"));
        click(d, "cmdCancel");
    });
    driver->answerMessage(MsgResult::Ok);
    runDialog();
    ASSERT_EQ(driver->messages().size(), 1);
    const QString text = driver->messages().first().message.text;
    // The failure passes from GetPageSettings through Form_Activate before it is reported, so one
    // message carries both names.
    EXPECT_TRUE(text.contains(QStringLiteral(" frmPageSettings.GetPageSettings() "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" frmPageSettings.Form_Activate() "))) << text.toStdString();
}
