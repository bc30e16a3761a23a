/*
 * Drives the input dialog, message box and About box as a user would and checks what they show,
 * return and record. Where a dialog runs modally, the test first hands the driver an action and
 * then opens the dialog; the action runs while it is open, presses keys or buttons, and the
 * results are compared after it closes. Captions come from language files that a test writes, or
 * stay built in when there is no file. The later tests apply colour schemes to dialogs that are
 * never shown, and call the window moving and painting procedures directly.
 */
#include "TestSupport.h"

#include "core/ColorScheme.h"
#include "core/GeneralDialogs.h"
#include "base/UiServices.h"
#include "core/frmAbout.h"
#include "core/frmInputDialog.h"
#include "core/frmMsgBox.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {
// The letters in both cases plus ten digits: 26 + 26 + 10 = 62 characters. The second set adds Ñ
// and ñ, which makes 64.
const QString Alnum62 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
const QString Alnum64 = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZabcdefghijklmnñopqrstuvwxyz0123456789");

// Types text key by key; letters outside ASCII go as key events carrying their text.
void type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(box, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

class Dialogs : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        // An empty languages folder: the dialogs keep their built-in captions.
        QDir().mkpath(root.filePath(QStringLiteral("languages")));
        cCustomize().SetLanguagesFolder(root.filePath(QStringLiteral("languages")));
    }
    void writeLanguage(const QString& language, const QByteArray& content) {
        writeFile(QStringLiteral("languages/") + language + QStringLiteral(".lng"), content);
    }
};

// Answers the input dialog: checks, types, then presses a button.
QString askInput(ScriptedUi& driver, QString text, QString title, const QString& filter,
                 const std::function<void(QDialog&)>& action, bool* accepted = nullptr) {
    // This must come before InputDialog, which does not return until the dialog has closed.
    driver.answerModal(action);
    const bool ok = General::InputDialog(QStringLiteral("Name of the profile"), text, title, filter);
    if (accepted) *accepted = ok;
    // text and title are copies, so the returned text is whatever InputDialog left in its
    // reference parameter, and the caller's own strings stay untouched.
    return text;
}
}  // namespace

// ---- input dialog

TEST_F(Dialogs, InputOkIsEnabledOnlyWhileTheTrimmedTextIsNotEmptyAndTheTextComesBackUntrimmed) {
    bool accepted = false;
    const QString result = askInput(
        *driver, QStringLiteral("  "), QStringLiteral("T"), QString(),
        [](QDialog& d) {
            auto* ok = control<SSCommand>(d, "cmdOk");
            auto* box = control<MaskEdit>(d, "txtTexto");
            // Two blanks trim to nothing, so OK starts disabled. The default mark follows the
            // enabled state, so Enter has no button to press.
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_FALSE(ok->isDefault());
            QTest::keyClick(box, Qt::Key_Return);  // Enter does not confirm a blank text
            EXPECT_TRUE(d.isVisible());

            type(box, QStringLiteral(" a"));  // the blank preset is selected: typing replaces it
            EXPECT_EQ(box->text(), QStringLiteral(" a"));
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_TRUE(ok->isDefault());
            // Removing the a leaves one blank, which counts as empty again; adding "b " then makes
            // the text " b ".
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_FALSE(ok->isEnabled());
            EXPECT_FALSE(ok->isDefault());
            type(box, QStringLiteral("b "));
            EXPECT_TRUE(ok->isEnabled());
            QTest::keyClick(box, Qt::Key_Return);  // now Enter presses OK
            EXPECT_FALSE(d.isVisible());
        },
        &accepted);
    EXPECT_TRUE(accepted);
    // Trimming decides only whether OK is enabled. The value handed back keeps both blanks.
    EXPECT_EQ(result, QStringLiteral(" b "));
    ASSERT_FALSE(driver->asked.isEmpty());
    EXPECT_EQ(driver->asked.last().kind, QStringLiteral("modal"));
    EXPECT_EQ(driver->asked.last().dialogName, QStringLiteral("frmInputDialog"));
    EXPECT_EQ(SettingsBackend::instance().formClosingCalls(), QStringList{QStringLiteral("frmInputDialog")});
}

TEST_F(Dialogs, InputOpensWithPromptCaptionAndThePresetTextSelectedSoTypingReplacesIt) {
    bool accepted = false;
    const QString result = askInput(
        *driver, QStringLiteral("old name"), QStringLiteral("Profiles"), QString(),
        [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral(" Profiles"));
            EXPECT_EQ(control<SSPanel>(d, "panelLabel")->Caption(), QStringLiteral("Name of the profile"));
            auto* box = control<MaskEdit>(d, "txtTexto");
            EXPECT_EQ(d.focusWidget(), box);
            EXPECT_EQ(box->selectedText(), QStringLiteral("old name"));
            EXPECT_TRUE(control<SSCommand>(d, "cmdOk")->isEnabled());
            type(box, QStringLiteral("new"));
            control<SSCommand>(d, "cmdOk")->click();
        },
        &accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(result, QStringLiteral("new"));
}

TEST_F(Dialogs, InputCancelAndEscReturnFalseAndLeaveTheCallersTextAlone) {
    // Both ways out type something first, since an unchanged box could not show whether typed text
    // leaks into the result.
    const std::function<void(QDialog&)> leave[] = {
        [](QDialog& d) {
            type(control<MaskEdit>(d, "txtTexto"), QStringLiteral("typed"));
            control<SSCommand>(d, "cmdCancel")->click();
        },
        [](QDialog& d) {
            type(control<MaskEdit>(d, "txtTexto"), QStringLiteral("typed"));
            QTest::keyClick(control<MaskEdit>(d, "txtTexto"), Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        },
    };
    for (const auto& action : leave) {
        // Starts as true so that the false below can only come from the dialog's return value.
        bool accepted = true;
        EXPECT_EQ(askInput(*driver, QStringLiteral("kept"), QStringLiteral("T"), QString(), action, &accepted),
                  QStringLiteral("kept"));
        EXPECT_FALSE(accepted);
    }
}

TEST_F(Dialogs, InputWithABlankTitleShowsTheApplicationTitleAndPutsItInTheCallersVariable) {
    // A null string and one of three blanks are treated alike: both count as a missing title.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        QString text, title = blank;
        driver->answerModal([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral(" Procyra"));
            control<SSCommand>(d, "cmdCancel")->click();
        });
        EXPECT_FALSE(General::InputDialog(QStringLiteral("p"), text, title, QString()));
        EXPECT_EQ(title, QStringLiteral("Procyra"));
    }
}

TEST_F(Dialogs, InputFiltersHoldTypedCharactersButKeepThePresetText) {
    struct Case {
        const char* what;
        QString filter;
        QString preset;
        QString typed;
        QString expected;
    };
    // The filter lists the characters allowed while typing. With the 62 set, "Ab -Ññ9" loses the
    // blank, the dash and both N tildes and becomes "Ab9". An empty filter lets all the typed
    // characters through. The last case types nothing, because a key would replace the selected
    // preset.
    const Case cases[] = {
        {"62 refuses blank, dash and N tilde", Alnum62, QString(), QStringLiteral("Ab -Ññ9"), QStringLiteral("Ab9")},
        {"64 accepts both N tildes", Alnum64, QString(), QStringLiteral("Ab -Ññ9"), QStringLiteral("AbÑñ9")},
        {"no filter", QString(), QString(), QStringLiteral("a -Ñ"), QStringLiteral("a -Ñ")},
        {"preset with refused characters is kept", Alnum62, QStringLiteral("Año nuevo"), QString(),
         QStringLiteral("Año nuevo")},
    };
    for (const Case& c : cases) {
        bool accepted = false;
        const QString result = askInput(
            *driver, c.preset, QStringLiteral("T"), c.filter,
            [&](QDialog& d) {
                type(control<MaskEdit>(d, "txtTexto"), c.typed);
                control<SSCommand>(d, "cmdOk")->click();
            },
            &accepted);
        EXPECT_TRUE(accepted) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

TEST_F(Dialogs, InputButtonsTakeTheirCaptionsFromTheLanguageFileOrKeepTheBuiltInOnes) {
    // Each call opens a new dialog, so the captions are those of the language that is current at
    // that moment.
    auto captions = [&] {
        QStringList seen;
        askInput(*driver, QStringLiteral("x"), QStringLiteral("T"), QString(), [&](QDialog& d) {
            seen << control<SSCommand>(d, "cmdOk")->Caption() << control<SSCommand>(d, "cmdCancel")->Caption();
            control<SSCommand>(d, "cmdCancel")->click();
        });
        return seen;
    };
    EXPECT_EQ(captions(), QStringList({"&Ok", "&Cancel"}));
    writeLanguage(QStringLiteral("Spanish"), "[frmInputDialog]\ncmdOk=&Aceptar\ncmdCancel=&Cancelar\n");
    // Writing the file is not enough; its texts are used only once Spanish is the current
    // language.
    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    EXPECT_EQ(captions(), QStringList({"&Aceptar", "&Cancelar"}));
}

// ---- message box

namespace {
// What one run of the message box showed, copied out while the dialog was open, plus the value it
// recorded after closing.
struct MsgBoxRun {
    QStringList visibleButtons;
    QString focused;
    QStringList visibleIcons;
    // -1 differs from the values the buttons record, where 0 is already taken by the OK buttons.
    int pressed = -1;
};

MsgBoxRun runMsgBox(ScriptedUi& driver, int buttons, int image, int defaultButton, const char* press = nullptr) {
    MsgBoxRun run;
    frmMsgBox box;
    box.pPrompt = QStringLiteral("Delete it?");
    box.pTitle = QStringLiteral("Profiles");
    box.pButtons = buttons;
    box.pImage = image;
    box.pDefault = defaultButton;
    driver.answerModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Profiles"));
        EXPECT_EQ(control<SSPanel>(d, "panelMsg")->Caption(), QStringLiteral("Delete it?"));
        // isVisible is true only while the dialog itself is shown, so this has to happen inside
        // the action. The names follow the order of the object tree, and the expected lists depend
        // on that order.
        for (SSCommand* b : d.findChildren<SSCommand*>())
            if (b->isVisible()) run.visibleButtons << b->objectName();
        for (QLabel* img : d.findChildren<QLabel*>())
            if (img->objectName().startsWith(QLatin1String("img")) && img->isVisible())
                run.visibleIcons << img->objectName();
        if (d.focusWidget()) run.focused = d.focusWidget()->objectName();
        if (press) control<SSCommand>(d, press)->click();
        // Clicking a button must close the dialog at once; without a press it must still be open
        // here.
        EXPECT_EQ(d.isVisible(), press == nullptr);
    });
    ui().runModal(box);
    run.pressed = box.ButtonPress();
    return run;
}
}  // namespace

TEST_F(Dialogs, MsgBoxShowsTheButtonsOfItsSetAndFocusesTheChosenOne) {
    struct Case {
        int buttons;
        int defaultButton;
        QStringList shown;
        QString focused;
    };
    // The default button is counted from 1 within its set: set 6 with 2 focuses cmdNo, the second
    // of three. A 3 in that set focuses no button. The numbers 1, -1 and 7 name no set, so no
    // button shows.
    const Case cases[] = {
        {0, 1, {"cmdOk1"}, ""},
        {2, 1, {"cmdOk2", "cmdCancel2"}, "cmdOk2"},
        {2, 2, {"cmdOk2", "cmdCancel2"}, "cmdCancel2"},
        {5, 2, {"cmdYes2", "cmdNo2"}, "cmdNo2"},
        {6, 1, {"cmdYes", "cmdNo", "cmdCancel1"}, "cmdYes"},
        {6, 2, {"cmdYes", "cmdNo", "cmdCancel1"}, "cmdNo"},
        {6, 3, {"cmdYes", "cmdNo", "cmdCancel1"}, ""},
        {1, 1, {}, ""},
        {-1, 1, {}, ""},
        {7, 1, {}, ""},
    };
    for (const Case& c : cases) {
        const MsgBoxRun run = runMsgBox(*driver, c.buttons, 0, c.defaultButton);
        EXPECT_EQ(run.visibleButtons, c.shown) << "set " << c.buttons;
        if (c.focused.isEmpty()) {
            // An empty name means that no command button has the focus; some other widget may
            // still have it.
            EXPECT_FALSE(run.focused.startsWith(QLatin1String("cmd")))
                << "set " << c.buttons << " default " << c.defaultButton;
        } else {
            EXPECT_EQ(run.focused, c.focused) << "set " << c.buttons << " default " << c.defaultButton;
        }
    }
}

TEST_F(Dialogs, MsgBoxRecordsTheValueOfThePressedButton) {
    // The value belongs to the choice, not to the control: both Yes buttons give 3 and both No
    // buttons give 4.
    const std::pair<const char*, int> presses[] = {
        {"cmdOk1", 0}, {"cmdOk2", 0}, {"cmdCancel2", 1}, {"cmdYes2", 3},
        {"cmdNo2", 4}, {"cmdYes", 3}, {"cmdNo", 4},      {"cmdCancel1", 1},
    };
    // Each button is pressed in the set that shows it, so this maps the names to their sets.
    // cmdCancel2 belongs to set 2 and cmdCancel1 to set 6, yet both record 1.
    const QHash<QString, int> setOf = {{"cmdOk1", 0}, {"cmdOk2", 2}, {"cmdCancel2", 2}, {"cmdYes2", 5},
                                       {"cmdNo2", 5}, {"cmdYes", 6}, {"cmdNo", 6},      {"cmdCancel1", 6}};
    for (const auto& [name, value] : presses)
        EXPECT_EQ(runMsgBox(*driver, setOf.value(QLatin1String(name)), 1, 1, name).pressed, value) << name;

    frmMsgBox unused;
    // A box that never ran also answers 0, the same value as OK, so 0 alone does not prove a
    // press.
    EXPECT_EQ(unused.ButtonPress(), 0);
}

TEST_F(Dialogs, MsgBoxShowsTheIconThatImageNames) {
    // The numbers 3 and -1 show no icon at all instead of falling back to the first one.
    const std::pair<int, QStringList> cases[] = {
        {0, {"imgInformation"}}, {1, {"imgQuestion"}}, {2, {"imgCritical"}}, {3, {}}, {-1, {}}};
    for (const auto& [image, icons] : cases) EXPECT_EQ(runMsgBox(*driver, 0, image, 0).visibleIcons, icons) << image;

    frmMsgBox unset;  // an opener that leaves pImage alone gets the information icon
    driver->answerModal([](QDialog& d) {
        EXPECT_TRUE(control<QLabel>(d, "imgInformation")->isVisible());
        control<SSCommand>(d, "cmdOk1")->click();
    });
    ui().runModal(unset);
}

TEST_F(Dialogs, MsgBoxButtonsTakeTheirCaptionsFromTheLanguageFile) {
    writeLanguage(QStringLiteral("English"), "[frmMsgBox]\ncmdYes=Y&es please\ncmdNo2=N&o thanks\n");
    frmMsgBox box;
    box.pButtons = 6;
    // Load alone fills the captions, so this test needs neither a driver action nor an open
    // dialog.
    box.Load();
    EXPECT_EQ(box.cmdYes->Caption(), QStringLiteral("Y&es please"));
    EXPECT_EQ(box.cmdNo2->Caption(), QStringLiteral("N&o thanks"));
    EXPECT_EQ(box.cmdOk1->Caption(), QString());  // a key the file lacks empties the caption

    frmMsgBox builtIn;  // no file for the language: the built-in captions stay
    // builtIn is already constructed here, so it is Load, not the constructor, that must see the
    // new language.
    cCustomize().SetCurrentLanguage(QStringLiteral("German"));
    builtIn.Load();
    EXPECT_EQ(builtIn.cmdYes->Caption(), QStringLiteral("&Yes"));
    EXPECT_EQ(builtIn.cmdCancel1->Caption(), QStringLiteral("&Cancel"));
}

// ---- About box

namespace {
// Sets the process-wide version and service pack for one scope. The destructor clears both,
// whatever they were before, so scopes must not be nested.
struct VersionScope {
    VersionScope(const QString& version, const QVariant& servicePack) {
        QCoreApplication::setApplicationVersion(version);
        qApp->setProperty("servicePack", servicePack);
    }
    ~VersionScope() {
        QCoreApplication::setApplicationVersion(QString());
        // Setting an invalid QVariant removes a dynamic property, so no service pack is left
        // behind.
        qApp->setProperty("servicePack", QVariant());
    }
};
}  // namespace

TEST_F(Dialogs, AboutShowsTheVersionLineAfterTheLoadedOrBuiltInLabel) {
    struct Case {
        QVariant servicePack;
        QString expected;
    };
    // The suffix appears only for a service pack with text: "3" gives " - Service Pack 3", while a
    // missing and an empty one both leave the bare version.
    const Case cases[] = {
        {QVariant(), QStringLiteral("Version: 2.1")},
        {QStringLiteral(""), QStringLiteral("Version: 2.1")},
        {QStringLiteral("3"), QStringLiteral("Version: 2.1 - Service Pack 3")},
    };
    for (const Case& c : cases) {
        VersionScope version(QStringLiteral("2.1"), c.servicePack);
        driver->answerModal([&](QDialog& d) {
            EXPECT_EQ(control<SSPanel>(d, "lblVersion")->Caption(), c.expected);
            EXPECT_EQ(control<SSCommand>(d, "cmdClose")->Caption(), QStringLiteral("&Close"));
            control<SSCommand>(d, "cmdClose")->click();
            EXPECT_FALSE(d.isVisible());
        });
        frmAbout::Open();
    }

    // Each opening loads afresh: a language chosen in between shows in the next box.
    VersionScope version(QStringLiteral("2.1"), QVariant());
    // The loaded label keeps its trailing blank, which separates it from the number.
    writeLanguage(QStringLiteral("Spanish"), "[frmAbout]\ncmdClose=&Cerrar\nlblVersion=Versión: \n");
    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    driver->answerModal([](QDialog& d) {
        EXPECT_EQ(control<SSPanel>(d, "lblVersion")->Caption(), QStringLiteral("Versión: 2.1"));
        EXPECT_EQ(control<SSCommand>(d, "cmdClose")->Caption(), QStringLiteral("&Cerrar"));
        control<SSCommand>(d, "cmdClose")->click();
    });
    frmAbout::Open();
    EXPECT_EQ(driver->asked.last().dialogName, QStringLiteral("frmAbout"));
}

TEST_F(Dialogs, AboutLinksOpenExactlyTheAddressesTheyShowAndUnderlineOnlyUnderThePointer) {
    driver->answerModal([](QDialog& d) {
        auto* mail = control<SSPanel>(d, "lblMail");
        auto* web = control<SSPanel>(d, "lblUrl");
        // The caption shows the bare address; mailto: is added only when the link is opened.
        EXPECT_FALSE(mail->Caption().startsWith(QLatin1String("mailto:")));
        QTest::mouseClick(mail, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseClick(web, Qt::LeftButton, {}, QPoint(2, 2));

        // Enter and leave are sent as events directly, so the result does not depend on where the
        // real pointer is.
        QEnterEvent in(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(mail, &in);
        EXPECT_TRUE(mail->font().underline());
        EXPECT_FALSE(web->font().underline());
        QEvent out(QEvent::Leave);
        QApplication::sendEvent(mail, &out);
        EXPECT_FALSE(mail->font().underline());
        control<SSCommand>(d, "cmdClose")->click();
    });
    frmAbout::Open();
    ASSERT_EQ(driver->openedUrls.size(), 2);
    EXPECT_EQ(driver->openedUrls[0].toString(), QStringLiteral("mailto:") + frmAbout::SupportMail);
    EXPECT_EQ(driver->openedUrls[1].toString(), frmAbout::WebAddress);
}

// ---- colour schemes

namespace {
// Builds a colour set that holds just the named entries. A name left out is absent, which the
// scheme treats differently from a stored 0.
SkinColors skin(std::initializer_list<std::pair<const char*, int>> colors) {
    QHash<QString, int> all;
    for (const auto& [name, value] : colors) all.insert(QLatin1String(name), value);
    return SkinColors(all);
}

// A snapshot of a control's two colours, taken before a scheme runs and compared with a new one
// afterwards.
struct Colors {
    int back, fore;
    explicit Colors(QWidget* w) : back(ControlBackColor(*w)), fore(ControlForeColor(*w)) {}
    bool operator==(const Colors&) const = default;
};

QList<Failure> applyScheme(const ColorScheme& scheme, const std::optional<SkinColors>& colors) {
    QList<Failure> failures;
    scheme.apply(colors, [&](const Failure& f) { failures << f; });
    return failures;
}
}  // namespace

TEST_F(Dialogs, InputSchemeWithNoTextColourAndAWhiteFormGivesThePromptAWhiteBackgroundOnly) {
    frmInputDialog d;
    const Colors prompt(d.panelLabel), ok(d.cmdOk), box(d.txtTexto);
    const QColor caption = d.palette().color(QPalette::Highlight);
    // -1 stands for no text colour, so just the background is written.
    EXPECT_TRUE(applyScheme(d.colorScheme(), skin({{"TextColor", -1}, {"FormBackColor", 0xFFFFFF}})).isEmpty());
    EXPECT_EQ(ControlBackColor(d), 0xFFFFFF);
    EXPECT_EQ(d.panelLabel->BackColor(), 0xFFFFFF);
    EXPECT_EQ(d.panelLabel->ForeColor(), prompt.fore);
    EXPECT_EQ(Colors(d.cmdOk), ok);  // button colour absent: the buttons keep theirs
    EXPECT_EQ(Colors(d.txtTexto), box);
    EXPECT_EQ(d.palette().color(QPalette::Highlight), caption);  // the caption bar keeps its colours
}

TEST_F(Dialogs, SchemeGroupsApplyBlackSkipNegativeValuesAndChangeNothingWithoutAColourSet) {
    frmMsgBox d;
    const Colors before(d.cmdYes), panel(d.panelMsg);
    EXPECT_TRUE(applyScheme(d.colorScheme(), std::nullopt).isEmpty());
    EXPECT_EQ(Colors(d.cmdYes), before);

    // 0 is a real colour and gets written. 0x80000002 becomes negative as an int, so the form
    // colour is skipped just like -1.
    applyScheme(d.colorScheme(),
                skin({{"TextColor", 0}, {"FormBackColor", int(0x80000002)}, {"ButtonBackColor", 0xFF}}));
    for (SSCommand* b : {d.cmdOk1, d.cmdOk2, d.cmdCancel1, d.cmdCancel2, d.cmdYes, d.cmdYes2, d.cmdNo, d.cmdNo2}) {
        EXPECT_EQ(b->ForeColor(), 0) << b->objectName().toStdString();
        EXPECT_EQ(b->BackColor(), 0xFF) << b->objectName().toStdString();
    }
    EXPECT_EQ(d.panelMsg->ForeColor(), 0);
    EXPECT_EQ(d.panelMsg->BackColor(), panel.back);  // its form colour was a system colour
}

TEST_F(Dialogs, AboutLinksTakeTheFormColourButNoTextColour) {
    frmAbout d;
    const Colors mail(d.lblMail), splash(d.panelSplash);
    applyScheme(d.colorScheme(),
                skin({{"TextColor", 0x102030}, {"FormBackColor", 0x405060}, {"ButtonBackColor", 0x708090}}));
    EXPECT_EQ(d.lblMail->BackColor(), 0x405060);
    // TextColor is present in this set, so an unchanged link colour shows that the link is not in
    // the text group.
    EXPECT_EQ(d.lblMail->ForeColor(), mail.fore);
    EXPECT_EQ(d.lblVersion->ForeColor(), 0x102030);
    EXPECT_EQ(d.fraData->BackColor(), 0x405060);
    EXPECT_EQ(d.cmdClose->BackColor(), 0x708090);
    EXPECT_EQ(d.cmdClose->ForeColor(), 0x102030);
    EXPECT_EQ(Colors(d.panelSplash), splash);
}

TEST_F(Dialogs, AFailedWriteIsReportedAndTheRestOfItsGroupIsStillWritten) {
    QWidget window;
    auto* first = new SSPanel(&window);
    auto* gone = new SSPanel(&window);
    auto* last = new SSPanel(&window);
    ColorScheme scheme;
    scheme.backColor(&SkinColors::GetPanelBackColor, {first, gone, last});
    // Deleted after it was listed, so the scheme meets an entry whose object is gone. The window
    // drops a deleted child from its list, so nothing is freed twice.
    delete gone;
    const QList<Failure> failures = applyScheme(scheme, skin({{"PanelBackColor", 0x00AA00}}));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].number, FailureNo::ObjectNotSet);
    EXPECT_EQ(first->BackColor(), 0x00AA00);
    EXPECT_EQ(last->BackColor(), 0x00AA00);
}

// ---- frame procedures

TEST_F(Dialogs, MoveFormOfNoWindowFailsWithItsTracePiece) {
    try {
        General::MoveForm(nullptr);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
        EXPECT_EQ(f.source, QStringLiteral(" General.MoveForm() "));
    }
}

namespace {
// Compares channel by channel and accepts a difference of up to 2: 200 against 202 passes, 203
// does not.
bool near(const QColor& painted, const QColor& expected) {
    return qAbs(painted.red() - expected.red()) <= 2 && qAbs(painted.green() - expected.green()) <= 2 &&
           qAbs(painted.blue() - expected.blue()) <= 2;
}

// A window without a caption whose paint handler only calls PaintForm, so the edge in the grabbed
// picture is that procedure's work.
class EntryPopup : public QWidget {
public:
    EntryPopup() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) { resize(120, 40); }

protected:
    void paintEvent(QPaintEvent*) override { General::PaintForm(*this); }
};
}  // namespace

TEST_F(Dialogs, PaintFormDrawsTheRaisedEdgeOfACaptionlessPopup) {
    EntryPopup popup;
    // grab renders the widget without showing it. In a 120 by 40 window the outer corners are (0,
    // 0) and (119, 39), and (60, 20) lies well inside the edge.
    const QImage image = popup.grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(0, 0), popup.palette().color(QPalette::Light)));
    EXPECT_TRUE(near(image.pixelColor(119, 39), popup.palette().color(QPalette::Dark)));
    EXPECT_TRUE(near(image.pixelColor(60, 20), popup.palette().color(QPalette::Window)));
}
