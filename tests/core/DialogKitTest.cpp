/*
 * Exercises the DialogKit helpers on real widgets: creating named controls, filling them from a
 * language file, laying out a button row and reporting failures of single steps. The fixture
 * points the settings at an empty languages folder with English as the current language, so a test
 * has texts only if it writes English.lng itself. Texts go from that file through openTexts, and
 * applyTexts and applyMessages then write each entry to its target. The failure test starts from a
 * simulated click and compares both the scripted message box and the error log.
 */
#include "TestSupport.h"

#include "core/DialogKit.h"
#include "platform/ErrorLogger.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
class DialogKit_ : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        QDir().mkpath(root.filePath(QStringLiteral("languages")));
        cCustomize settings;
        settings.SetLanguagesFolder(root.filePath(QStringLiteral("languages")));
        settings.SetCurrentLanguage(QStringLiteral("English"));
    }

    // The sources written to the error log, one per report (each report writes two entries).
    QStringList loggedSources() const {
        QFile f(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList sources;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Every second line is taken because a report writes two entries with the same source.
        // Fields are split at tabs and the source is the fifth, index 4; value() gives an empty
        // string for a shorter line instead of failing.
        for (int i = 0; i < lines.size(); i += 2) sources << lines[i].split(QLatin1Char('\t')).value(4);
        return sources;
    }
};
}  // namespace

TEST_F(DialogKit_, TheTextTableSetsEachRoleAndSkipsWhatItCannotSet) {
    writeFile(QStringLiteral("languages/English.lng"),
              "[frmKit]\nCaption=Kit Title\ncmdOk=&Accept\nlblName=Name:\nfraBox=Box\nlblPlain=Plain\n"
              "cmdFlag=Set as default\ndtGridHeading0=First\ndtGridHeading1=Second\n"
              "ssTabsTabGeneral=Common\nssTabsTabMore=Further\nMsgGone=It is gone\n");
    QWidget form;
    auto* ok = DialogKit::okButton(&form);
    auto* panel = DialogKit::make<SSPanel>(&form, "lblName", QStringLiteral("Name"));
    auto* frame = DialogKit::make<SSFrame>(&form, "fraBox");
    // The markup in the built-in text matters: the label must treat it as plain characters, which
    // the textFormat check below confirms.
    auto* plain = DialogKit::label(&form, "lblPlain", QStringLiteral("<b>x</b>"));
    auto* flag = DialogKit::make<SSCommand>(&form, "cmdFlag");
    auto* grid = DialogKit::make<platform::DataTable>(&form, "dtGrid");
    grid->setColumnCount(2);
    auto* tabs = DialogKit::make<platform::TabControl>(&form, "ssTabs");
    tabs->add(QStringLiteral("General"), QStringLiteral("General"));
    tabs->add(QStringLiteral("More"), QStringLiteral("More"));
    QString gone = QStringLiteral("built in");

    const auto texts = DialogKit::openTexts(QStringLiteral("frmKit.ChangeLanguage"));
    // A fatal check, since the lines below dereference texts.
    ASSERT_TRUE(texts);
    using namespace DialogKit;
    // An entry without a role sets the control's own text, looked up by its object name: cmdOk
    // finds "&Accept". ToolTip, Headings and Tabs pick another role, and a third value replaces
    // the object name as the key, so panel takes its tip from cmdFlag.
    applyTexts(*texts, QStringLiteral("frmKit"),
               {{&form, Title},
                {nullptr},  // a control not made: skipped, the rest still set
                {ok},
                {panel},
                {frame},
                {plain},
                {flag, ToolTip},
                {panel, ToolTip, QStringLiteral("cmdFlag")},
                {grid, Headings},
                {tabs, Tabs}});
    QString kept = QStringLiteral("built in");
    // An absent key leaves the variable as it was, so it has to hold its built-in text beforehand.
    applyMessages(*texts, QStringLiteral("frmKit"), {{&gone, "MsgGone"}, {&kept, "MsgNotInTheFile"}});

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kit Title"));
    EXPECT_EQ(ok->objectName(), QStringLiteral("cmdOk"));
    EXPECT_EQ(ok->text(), QStringLiteral("&Accept"));
    EXPECT_EQ(panel->Caption(), QStringLiteral("Name:"));
    EXPECT_EQ(frame->title(), QStringLiteral("Box"));
    EXPECT_EQ(plain->text(), QStringLiteral("Plain"));
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    EXPECT_EQ(flag->toolTip(), QStringLiteral("Set as default"));
    EXPECT_EQ(panel->toolTip(), QStringLiteral("Set as default"));
    EXPECT_EQ(grid->heading(0), QStringLiteral("First"));
    EXPECT_EQ(grid->heading(1), QStringLiteral("Second"));
    // Tabs count from 1 while grid headings count from 0. The file key joins the object name,
    // "Tab" and the name given to add: ssTabs, Tab, General.
    EXPECT_EQ(tabs->tab(1).caption(), QStringLiteral("Common"));
    EXPECT_EQ(tabs->tab(2).caption(), QStringLiteral("Further"));
    EXPECT_EQ(gone, QStringLiteral("It is gone"));
    EXPECT_EQ(kept, QStringLiteral("built in"));
}

TEST_F(DialogKit_, WithoutALanguageFileNoTextsOpenAndNothingChanges) {
    EXPECT_FALSE(DialogKit::openTexts(QStringLiteral("frmKit.ChangeLanguage")));
}

TEST_F(DialogKit_, ACancelButtonAnswersEscAndTheRowKeepsTheDesignSize) {
    QWidget form;
    auto* body = new QWidget(&form);
    auto* content = new QWidget(body);
    auto* ok = DialogKit::okButton(body);
    auto* cancel = DialogKit::cancelButton(body, "btnCancel");
    // The button size is given in twips; at 15 twips to the pixel, 1275 by 375 becomes 85 by 25.
    DialogKit::layOutAboveButtons(body, content, {ok, cancel}, {.buttonTw = {1275, 375}});
    EXPECT_EQ(cancel->objectName(), QStringLiteral("btnCancel"));
    EXPECT_EQ(cancel->text(), QStringLiteral("&Cancel"));
    EXPECT_TRUE(cancel->isCancel());
    EXPECT_FALSE(ok->isCancel());
    EXPECT_EQ(ok->size(), QSize(85, 25));
    EXPECT_EQ(cancel->size(), QSize(85, 25));
}

TEST_F(DialogKit_, AFailingHandlerIsReportedWithItsSourceUnderTheWindowsTitleAndTheNextOneRuns) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Host Dialog"));
    auto* button = DialogKit::make<QPushButton>(&window, "cmdGo");
    int ranAfter = 0;
    bool lastOk = true;
    QObject::connect(button, &QPushButton::clicked, &window, [&] {
        // A tab inside the window reports with its host's source and title.
        lastOk = DialogKit::reportStep(button, QStringLiteral("frmHost.cmdGo_Click"), DialogKit::Report::Shown, [] {
            traced(QStringLiteral("frmHost.Inner"), [] { throw Failure(5, QStringLiteral("broken")); });
        });
        // A standard exception is caught here too; it reaches the log but opens no box, so one
        // scripted answer is enough.
        DialogKit::reportStep(button, QStringLiteral("frmHost.Logged"), DialogKit::Report::Logged,
                              [] { throw std::out_of_range("index"); });
        DialogKit::reportStep(button, QStringLiteral("frmHost.Next"), DialogKit::Report::Shown, [&] { ++ranAfter; });
    });
    window.show();
    // The answer is queued before the click because the box opens while the click is still being
    // handled.
    driver->answerMessage(MsgResult::Ok);
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_FALSE(lastOk);
    EXPECT_EQ(ranAfter, 1);
    ASSERT_EQ(driver->messages().size(), 1);  // the logged one shows no box
    // The source grows from the inside out: traced adds its piece first, then reportStep adds the
    // handler's.
    EXPECT_TRUE(driver->messages()[0].message.text.endsWith(
        QStringLiteral("Source:  frmHost.Inner()  frmHost.cmdGo_Click() ")));
    EXPECT_EQ(loggedSources(), QStringList({QStringLiteral(" frmHost.Inner()  frmHost.cmdGo_Click() "),
                                            QStringLiteral(" frmHost.Logged() ")}));
}
