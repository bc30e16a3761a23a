// The editing dialogs as the user sees them, in English and after the switch to Spanish in the
// Options dialog: every caption fits its control on every page and runs into no control beside
// it, no English text is left over, a drop-down list opens under its box, and the catalogue
// selectors offer the shipped catalogues.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/activity/frmEditActivity.h"
#include "editors/simulation/EditorDialogs.h"
#include "editors/states/frmGenerationMethod.h"
#include "options/frmOptions.h"
#include "platform/LanguageCatalog.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/FitTexts.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeViewX.h"
#include "ProcyraPaths.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>

namespace {

// Checks visibility and enabled state before clicking, because a hidden or disabled button would
// swallow the click and the failure would only show later, in another place. The ASSERTs leave
// this function alone; the caller carries on after them.
void press(QWidget* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Builds one line for a failure message. Names are prepended while walking up the parents, so the
// outermost comes first and the window's own name is left out: a label 40 wide inside a frame
// reads like fraMain/lblName/ "Name" width 40 needs 52. The text stays empty for a widget that is
// neither label nor button.
QString describe(QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    QString path;
    for (QWidget* at = w; at && !at->isWindow(); at = at->parentWidget()) path.prepend(at->objectName() + u'/');
    return path + QStringLiteral(" \"") + text + QStringLiteral("\" width ") + QString::number(w->width()) +
           QStringLiteral(" needs ") + QString::number(w->sizeHint().width());
}

// A caption placed at its own place (its holder has no layout) whose text runs under a control
// beside it: a text that fits its own box, but not the room the design leaves it.
QString runningIntoAnother(QWidget& root) {
    // The search is recursive, but each caption is compared only with the direct children of its
    // own holder, since those share its coordinates.
    for (QWidget* w : root.findChildren<QWidget*>()) {
        QWidget* holder = w->parentWidget();
        // A layout would keep siblings apart by itself, so only hand-placed captions are looked
        // at. Visibility is asked relative to the root, which leaves out controls on pages that
        // are not in front.
        if (!holder || holder->layout() || !w->isVisibleTo(&root)) continue;
        auto* label = qobject_cast<QLabel*>(w);
        const bool button = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        // Labels that are empty, wrap their words or show a picture have no single line of text to
        // measure. Of the other widgets only check boxes and radio buttons go on.
        if (label ? label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull() : !button) continue;
        // Capped at the widget's width: a text too long for its own box is the other check in
        // clippedCaptions, and must not be counted here as reaching beyond the box.
        const int need = std::min(w->sizeHint().width(), w->width());
        const Qt::Alignment align = label ? label->alignment() : Qt::AlignLeft;
        // Where the text starts inside its box. With a width of 100 and a need of 60 it starts at
        // 40 when right-aligned, at 20 when centred and at 0 otherwise.
        const int left = align & Qt::AlignRight     ? w->width() - need
                         : align & Qt::AlignHCenter ? (w->width() - need) / 2
                                                    : 0;
        // In the holder's coordinates, like the geometry() of the siblings it is intersected with.
        // For a font 16 high an overlap of 8 rows counts and one of 7 does not; rectangles that do
        // not meet give a height of 0.
        const QRect text(w->x() + left, w->y(), need, w->height());
        // Beside it, not a pixel above or below: the other control covers half the text's height.
        for (QWidget* other : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != w && !other->isWindow() && other->isVisibleTo(&root) &&
                2 * other->geometry().intersected(text).height() >= w->fontMetrics().height())
                return describe(w) + QStringLiteral(" runs into ") + other->objectName();
    }
    // An empty string means no collision. The first one found ends the search, so a page reports
    // one at a time and a second may appear once the first is cured.
    return {};
}

// Every page of every tab control of the dialog brought forward in turn; the captions clipped or
// running into another control.
QStringList clippedCaptions(QDialog& dialog) {
    QStringList clipped;
    // Measures the dialog as it stands now. Pending events run first, so that a page just brought
    // forward has been shown and laid out before its widths are read. Each call adds at most two
    // lines, one clipped text and one collision.
    const auto check = [&] {
        QCoreApplication::processEvents();
        if (QWidget* w = platform::firstClippedText(dialog)) clipped << describe(w);
        if (const QString into = runningIntoAnother(dialog); !into.isEmpty()) clipped << into;
    };
    // Covers the page in front when the dialog opens, and is the only check for a dialog without
    // tab controls.
    check();
    for (platform::TabControl* tabs : dialog.findChildren<platform::TabControl*>()) {
        // Remembered because the answers that call this go on using the dialog afterwards and
        // should find it on the page where it was.
        const int was = tabs->activeTab();
        // Tabs are counted from 1 here, so the last index is count() itself. Hidden tabs are
        // passed over, as the user cannot bring them forward.
        for (int i = 1; i <= tabs->count(); ++i)
            if (tabs->tab(i).visible()) {
                tabs->setSelectedTab(i);
                check();
            }
        // A value of 0 or less stands for no active tab, and then there is nothing to go back to.
        if (was > 0) tabs->setSelectedTab(was);
    }
    // A caption outside the tab pages is measured again on every page and would otherwise be
    // listed once for each.
    clipped.removeDuplicates();
    return clipped;
}

// The texts the user reads in a window: captions, tab and group titles, tips, headings.
QStringList shownTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    // findChildren leaves out the window itself, so it is put in by hand to have its own tip read
    // as well.
    QList<QWidget*> all{&window};
    all += window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        // A child that is a window of its own, such as a popup list, is not part of what this
        // window shows.
        if (w->window() != &window) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* bar = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
        // Only the horizontal headings are read. The cells hold data, not captions, and are left
        // out on purpose of the comparison. A view may have no model yet, hence the second
        // condition.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString();
        texts << w->toolTip();
    }
    // The program's own commands carry their tool ID; the unnamed ones are the toolkit's (a
    // toolbar's show-and-hide entry named after its band, a window's system menu).
    for (QAction* a : window.findChildren<QAction*>())
        if (!a->objectName().isEmpty()) texts << a->text() << a->toolTip();
    // Brought to the same form as the catalogue texts in values(): trimmed and without the & that
    // marks an access key, so "&File " becomes "File". The two functions must change together, or
    // equal texts would no longer match. Empty texts are dropped.
    QStringList cleaned;
    for (QString t : texts) {
        t = t.trimmed();
        t.remove(QLatin1Char('&'));
        if (!t.isEmpty()) cleaned << t;
    }
    return cleaned;
}

// Flattens the shipped catalogue of one language into a set of its texts; sections and keys are
// dropped, since only the wording matters to the comparison.
QSet<QString> values(const char* language) {
    QFile f(SettingsBackend::shareFolder() + QStringLiteral("/languages/") + QLatin1String(language) +
            QStringLiteral(".lng"));
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<QString> all;
    const LanguageCatalog::Texts texts = LanguageCatalog::parse(f.readAll());
    for (auto section = texts.begin(); section != texts.end(); ++section)
        for (auto it = section->begin(); it != section->end(); ++it) {
            // Same cleaning as in shownTexts(), so that a caption and its catalogue entry compare
            // equal.
            QString t = it.value().trimmed();
            t.remove(QLatin1Char('&'));
            all.insert(t);
        }
    return all;
}

// The sources that place dialog controls at the design's places (DialogKit's place), with the
// forms each one builds: the dialogs whose captions must be fitted to their texts.
const QMap<QString, QStringList>& placedForms() {
    // Keys are paths relative to the source folder, with forward slashes. QMap keeps them in
    // ascending order, which the source test relies on when it compares keys() with its sorted
    // list. A new entry also needs a road in roads(), because the caption test expects every form
    // named here to have been opened.
    static const QMap<QString, QStringList> forms = {
        {"editors/activity/frmEditActivity.cpp", {"frmEditActivity"}},
        {"editors/attributes/frmEditAttribute.cpp", {"frmEditAttribute"}},
        {"editors/attributes/frmEditText.cpp", {"frmEditText"}},
        {"editors/conditions/ConditionEditor.cpp", {"frmEditCondition", "frmEditDispCondition"}},
        {"editors/conditions/frmEditCondition.cpp", {"frmEditCondition"}},
        {"editors/entities/frmEditBPProperties.cpp", {"frmEditBPProperties"}},
        {"editors/entities/frmEditOrgFrame.cpp", {"frmEditExpActivity", "frmEditOrgFrame"}},
        {"editors/simulation/frmEditDistribution.cpp", {"frmEditDistribution"}},
        {"editors/simulation/frmEditDocumentation.cpp", {"frmEditDocumentation"}},
        {"editors/simulation/frmEditSchedule.cpp", {"frmEditSchedule"}},
        {"editors/states/StateDialog.cpp", {"frmEditState", "frmEditSubProcess"}},
        {"editors/states/frmGenerationMethod.cpp", {"frmGenerationMethod"}},
    };
    return forms;
}

}  // namespace

// A dialog added later that places its controls is one more for the caption test: this fails
// until the table above, and so the caption test, names it.
TEST(DialogTextsSources, EveryDialogThatPlacesItsControlsIsOneTheCaptionTestOpens) {
    // The sources are found as a sibling of the share folder; cleanPath folds the ".." away so
    // that the relative paths come out like the keys of the table.
    const QString src = QDir::cleanPath(QStringLiteral(PROCYRA_SHARE_DIR "/../src"));
    // Matches a bare place( or one written DialogKit::place(. The look-behind refuses a word
    // character or colon in front, so replace( and Other::place( do not count, and that is why the
    // qualified form needs its own alternative.
    const QRegularExpression placing(QStringLiteral(R"((?<![\w:])place\(|DialogKit::place\()"));
    QStringList found;
    for (QDirIterator it(src, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // Both conditions are needed: a source with some place() of its own that never mentions
        // DialogKit is not a dialog of this kind.
        if (text.contains(QLatin1String("DialogKit")) && placing.match(text).hasMatch())
            found << QDir(src).relativeFilePath(file.fileName());
    }
    // The directory walk promises no order, while the table's keys come sorted.
    found.sort();
    // Equality works in both directions: a source missing from the table fails, and so does an
    // entry whose source is gone or no longer places controls.
    EXPECT_EQ(found, placedForms().keys());
}

// Holds the steps the tests share. The document has to be open before roads() are walked, since
// they look up nodes by key, and the road to the organisational frame also needs the one drawn by
// openSampleWithFrame().
class DialogTextsTest : public DiagramRoadTest {
protected:
    // Works on a copy written with writeFile(), so that saving in a test does not touch the
    // shipped sample. The ASSERTs end only this helper, not the test that calls it.
    void openSample() {
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        const QString path = QDir::cleanPath(writeFile(QStringLiteral("docs/Orders.qmf"), sample.readAll()));
        start();
        app().ofrmMain->activateWindow();
        // Tells Qt that the window is active even where the window system does not grant the
        // activation asked for one line above.
        QApplication::setActiveWindow(app().ofrmMain);
        openThroughDialog(path);
        QCoreApplication::processEvents();
        ASSERT_EQ(app().Documents.Count(), 1);
    }
    // The language chosen on the Options dialog's languages page and taken with OK.
    void switchLanguage(const QString& language) {
        // The answer has to be registered before the tool is clicked: the dialog is modal, so
        // click() comes back only after it has been closed.
        driver->answerModal([&](QDialog& d) {
            auto& dialog = static_cast<frmOptions&>(d);
            QTabBar* bar = dialog.ssOptions->tabBar();
            // The tab control counts from 1 and QTabBar from 0, so tab 3 is found at bar index 2.
            const int index = dialog.ssOptions->tab(QStringLiteral("Languages")).index() - 1;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            platform::DataTable& grid = *dialog.dtLanguages;
            // Looks for the language in column 0. A negative row means it is not offered, and
            // clicking its cell would then hit nothing.
            const int row = grid.search(0, language);
            ASSERT_GE(row, 0);
            // Mouse events of an item view go to its viewport, in whose coordinates cellRect() is
            // given, while the key goes to the grid itself.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(row, 0).center());
            QTest::keyClick(&grid, Qt::Key_Return);
            press(::control<SSCommand>(d, "cmdOk"));
        });
        click(QStringLiteral("ID_Options"));
        // Asked of the settings and not of the dialog, so an OK that stores nothing fails here and
        // not later as a puzzling untranslated caption.
        ASSERT_EQ(cCustomize().GetCurrentLanguage(), language);
    }
    DiagramNode* node(const char* key) const { return diagram().Nodes().Item(QLatin1String(key)); }

    // The sample with an organisational frame drawn on an empty spot and saved.
    void openSampleWithFrame() {
        openSample();
        // The tool is chosen first and the click on the diagram then draws the frame.
        click(QStringLiteral("ID_OrganizationalFrame"));
        clickAt(at(600, 4500));
        // Saved so that the document starts out unchanged. Otherwise the closing check of the
        // caption test could not tell whether one of the dialogs had altered it.
        click(QStringLiteral("ID_Save"));
        ASSERT_FALSE(doc().IsChanged());
    }
    DiagramNode* frame() const {
        // The frame is found by its tag because its key is given when it is drawn. Without one the
        // result is null, which the properties road refuses.
        for (DiagramNode* n : diagram().Nodes())
            if (n->Tag() == NetFormat::OrganizationalFrame) return n;
        return nullptr;
    }

    // One way to one or more dialogs. The name appears in failure traces, and nothing is opened
    // until open() is called, so a test can set up what its answer needs just before.
    struct Road {
        const char* name;
        std::function<void()> open;            // the user's way to the dialog
        bool translated = true;                // false: the dialog has built-in texts only
        QStringList sameInEveryLanguage = {};  // texts the dialog never translates
    };
    // The editing dialogs, each reached as the user reaches it (the generation-method form,
    // which nothing opens, and the documentation editor of a resource shown as their openers
    // show them). The answer runs on each one (nested ones too) and then leaves it with Cancel.
    QList<Road> roads(const std::function<void(QDialog&)>& answer) {
        const auto cancel = [](QDialog& d) { press(::control<SSCommand>(d, "cmdCancel")); };
        // Captures a copy of answer. The function object passed to roads() is a temporary in the
        // tests' range-for loops and may be gone by the time a road is opened, so a reference to
        // it would dangle. Cancel comes last because it closes the dialog that the answer
        // examines.
        const auto seeThenCancel = [=](QDialog& d) {
            answer(d);
            cancel(d);
        };
        // A selected entity's dialog through the properties tool.
        const auto properties = [=, this](DiagramNode* n) {
            // Checked before an answer is registered, so a missing node leaves none waiting for
            // the wrong dialog.
            ASSERT_NE(n, nullptr);
            // The properties tool works on the selection: with an entity clicked it opens that
            // entity's dialog, while the process properties road below clicks a bare spot and gets
            // the dialog of the process.
            clickAt(centre(n));
            driver->answerModal(seeThenCancel);
            click(QStringLiteral("ID_BusinessProcessProperties"));
        };
        // The order of this list is the order of the form names expected by the caption test, so
        // an entry added or moved here must be added or moved there too.
        return {
            {"activity, its simulation editors and a dispatcher condition",
             [=, this] {
                 // One outer answer drives the whole visit. Each nested answer is registered right
                 // before the button that opens its dialog, so they are used up in step with the
                 // dialogs.
                 driver->answerModal([=, this](QDialog& d) {
                     auto& activity = static_cast<frmEditActivity&>(d);
                     answer(d);
                     // press() insists on a visible button, so the page that holds it must be
                     // brought forward first.
                     activity.ssTabProperties->setSelectedTab(QStringLiteral("Simulation"));
                     driver->answerModal(seeThenCancel);
                     press(::control<SSCommand>(d, "cmdExecutionSchedule"));
                     // The duration button sits on an inner page, a tab of the simulation tab
                     // control.
                     activity.ssTabSimulation->setSelectedTab(QStringLiteral("Cost"));
                     driver->answerModal(seeThenCancel);
                     press(::control<SSCommand>(d, "cmdDurationMethod"));
                     activity.ssTabProperties->setSelectedTab(QStringLiteral("Events"));
                     // The new condition gives the details grid the row that is selected next and
                     // then edited.
                     press(activity.cmdNewCondition);
                     platform::DataTable* details = activity.dtDetails;
                     QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, details->cellRect(0, 0).center());
                     driver->answerModal(seeThenCancel);
                     press(activity.cmdEditCondition);
                     // Cancelling the activity also throws away the condition just added, which
                     // keeps the document unchanged.
                     cancel(d);
                 });
                 doubleClick(node("K|7"));
             }},
            {"state and its condition",
             [=, this] {
                 driver->answerModal([=, this](QDialog& d) {
                     answer(d);
                     ::control<platform::TabControl>(d, "ssTabProperties")
                         ->setSelectedTab(QStringLiteral("Conditions"));
                     auto* grid = ::control<platform::DataTable>(d, "dtConditions");
                     // Without a row the double click would hit nothing and the nested answer
                     // would stay waiting.
                     ASSERT_GT(grid->rowCount(), 0);
                     driver->answerModal(seeThenCancel);
                     const QPoint cell = grid->cellRect(0, 0).center();
                     // The single click selects the row before the double click opens its
                     // condition.
                     QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
                     QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
                     cancel(d);
                 });
                 doubleClick(node("K|3"));
             }},
            {"subprocess",
             [=, this] {
                 driver->answerModal(seeThenCancel);
                 doubleClick(node("K|6"));
             }},
            // The rights dialogs give their tabs no texts: "General" and "Rights" read the same
            // in every language.
            {"refined activity", [=, this] { properties(node("K|4")); }, true, {"Rights"}},
            {"organisational frame", [=, this] { properties(frame()); }, true, {"Rights"}},
            {"entity text",
             [=, this] {
                 // The text tool needs its entity selected first.
                 clickAt(centre(node("K|7")));
                 driver->answerModal(seeThenCancel);
                 click(QStringLiteral("ID_ShapeEditText"));
             }},
            {"attribute",
             [=, this] {
                 driver->answerModal(seeThenCancel);
                 DocumentView::of(doc())
                     ->Window()
                     ->treesPanel()
                     ->toolbar()
                     .tool(QStringLiteral("ID_NewAttribute"))
                     .action()
                     ->trigger();
             }},
            {"documentation of a resource",
             [=, this] {
                 driver->answerModal(seeThenCancel);
                 // An element with no languages in it, so the editor starts from empty
                 // documentation. It belongs to no document, and nothing has to be restored
                 // afterwards.
                 XmlNode documentation = parseXmlElement(QStringLiteral("<Documentation><Languages/></Documentation>"));
                 EditorDialogs().EditDocumentation(documentation, doc().GetLanguagesAvailablesforDoc());
             }},
            {"generation method",
             [=, this] {
                 frmGenerationMethod form;
                 // Its buttons have no action: the answer only looks.
                 driver->answerModal(answer);
                 ui().runModal(form);
             },
             false},
            {"process properties",
             [=, this] {
                 // A spot without an entity, so that the tool shows the properties of the process
                 // itself.
                 clickAt(at(300, 1000));
                 driver->answerModal(seeThenCancel);
                 click(QStringLiteral("ID_BusinessProcessProperties"));
             }},
            {"documentation wizard",
             [=, this] {
                 driver->answerModal(seeThenCancel);
                 click(QStringLiteral("ID_WordDocumentation"));
             }},
            {"connection",
             [=, this] {
                 driver->answerModal(seeThenCancel);
                 click(QStringLiteral("ID_ConnectDisconnect"));
             }},
        };
    }
};

// Walks all roads once in each language and measures every page of every dialog that comes up.
// Names are collected as well, because a road that silently opened nothing would otherwise pass.
TEST_F(DialogTextsTest, EveryCaptionOfTheEditingDialogsFitsInEnglishAndInSpanish) {
    openSampleWithFrame();
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Spanish")}) {
        SCOPED_TRACE(language.toStdString());
        // The first round runs in the language the program starts with; a switch is made only
        // where the current language differs.
        if (language != cCustomize().GetCurrentLanguage()) switchLanguage(language);
        QStringList seen;
        for (const Road& road : roads([&](QDialog& d) {
                 seen << d.objectName();
                 const QStringList clipped = clippedCaptions(d);
                 // EXPECT lets the round go on, so one run lists the captions of all dialogs that
                 // do not fit.
                 EXPECT_TRUE(clipped.isEmpty())
                     << d.objectName().toStdString() << ":\n  " << clipped.join(QStringLiteral("\n  ")).toStdString();
             })) {
            SCOPED_TRACE(road.name);
            road.open();
            // An answer still waiting means a dialog did not open. Left alone, it would be given
            // to the next road's dialog and blur the cause.
            EXPECT_EQ(driver->pendingAnswers(), 0);
        }
        EXPECT_EQ(seen,
                  QStringList({"frmEditActivity", "frmEditSchedule", "frmEditDistribution", "frmEditDispCondition",
                               "frmEditState", "frmEditCondition", "frmEditSubProcess", "frmEditExpActivity",
                               "frmEditOrgFrame", "frmEditText", "frmEditAttribute", "frmEditDocumentation",
                               "frmGenerationMethod", "frmEditBPProperties", "frmDocGenerator", "frmConnect"}));
        // Closes the chain from the source test: a source that places controls must be in the
        // table, and each form in the table must have been opened here.
        for (const QStringList& forms : placedForms())
            for (const QString& form : forms) EXPECT_TRUE(seen.contains(form)) << form.toStdString();
    }
    // Every dialog was left with Cancel or only looked at, in both languages, so nothing may have
    // reached the document.
    EXPECT_FALSE(doc().IsChanged());
}

TEST_F(DialogTextsTest, AfterTheSwitchToSpanishNoEnglishTextIsLeft) {
    openSampleWithFrame();
    switchLanguage(QStringLiteral("Spanish"));
    const QSet<QString> english = values("English");
    const QSet<QString> spanish = values("Spanish");
    // A text counts as left over when the English catalogue has it, the Spanish one does not and
    // the road does not excuse it. Words spelled alike in both languages pass, and so does the
    // user's own data, which is in neither catalogue.
    const auto leftovers = [&](QWidget& w, const QStringList& kept = {}) {
        QStringList left;
        for (const QString& t : shownTexts(w))
            if (english.contains(t) && !spanish.contains(t) && !kept.contains(t)) left << t;
        left.removeDuplicates();
        return left.join(QStringLiteral(" | ")).toStdString();
    };
    EXPECT_EQ(leftovers(*app().ofrmMain), "");
    // Declared outside the loop because the answer reads it by reference while a road is open. It
    // must therefore be set before open(), as the loop does: for the rights dialogs it then holds
    // "Rights".
    QStringList kept;
    for (const Road& road :
         roads([&](QDialog& d) { EXPECT_EQ(leftovers(d, kept), "") << d.objectName().toStdString(); })) {
        SCOPED_TRACE(road.name);
        kept = road.sameInEveryLanguage;
        // Dialogs with built-in texts only are not opened, as their English is expected.
        if (road.translated) road.open();
    }
    driver->answerModal([&](QDialog& d) {
        // Compared untrimmed, so the leading space is part of the expected title.
        EXPECT_EQ(d.windowTitle(), QStringLiteral(" Opciones"));
        EXPECT_EQ(leftovers(d), "");
        press(::control<SSCommand>(d, "cmdCancel"));
    });
    click(QStringLiteral("ID_Options"));
}

TEST_F(DialogTextsTest, ATreeToolbarTipIsItsTextInTheLanguageOfTheMoment) {
    openSample();
    // The same toolbar is kept across the switch, which shows that an open document's tips are
    // renewed without opening it again.
    platform::ToolBarControl& toolbar = DocumentView::of(doc())->Window()->treesPanel()->toolbar();
    // Reads the tip anew at each call; a stored string could not show the change.
    const auto tip = [&] { return toolbar.tool(QStringLiteral("ID_Profile_Server")).action()->toolTip(); };
    EXPECT_EQ(tip(), QStringLiteral("Profiles from the Server"));
    EXPECT_EQ(toolbar.tool(QStringLiteral("ID_MoveUp")).action()->toolTip(), QStringLiteral("Move Up"));
    switchLanguage(QStringLiteral("Spanish"));
    EXPECT_EQ(tip(), QStringLiteral("Perfiles del servidor"));
}

TEST_F(DialogTextsTest, ADropDownListOpensRightUnderItsBox) {
    openSample();
    driver->answerModal([&](QDialog& d) {
        for (const char* name : {"cmbPrioridad", "cmbDescriptionLanguages"}) {
            SCOPED_TRACE(name);
            auto* combo = ::control<QComboBox>(d, name);
            QTest::mouseClick(combo, Qt::LeftButton);
            // Lets the list be shown and placed before its position is read.
            QCoreApplication::processEvents();
            // The list lives in a popup window of its own, so it is that window's geometry that
            // counts.
            QWidget* list = combo->view()->window();
            ASSERT_TRUE(list->isVisible());
            // Both sides are screen coordinates. For a box 22 high the list must start at the
            // box's own left edge, 22 below its top.
            EXPECT_EQ(list->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
            EXPECT_GE(list->width(), combo->width());
            // An open popup would take the next mouse click, so it is closed before the second box
            // is tried.
            combo->hidePopup();
        }
        press(::control<SSCommand>(d, "cmdCancel"));
    });
    doubleClick(node("K|7"));
    EXPECT_EQ(driver->pendingAnswers(), 0);
}

TEST_F(DialogTextsTest, TheSelectorsOfferTheShippedCatalogues) {
    openSample();
    // Selecting first: the documentation panel takes the entity's texts then, not the dialog.
    clickAt(centre(node("K|7")));
    // Taken after the selecting click, so that only what the dialog does can make a difference at
    // the end.
    const QString before = doc().Definition().xml();
    driver->answerModal([&](QDialog& d) {
        auto& activity = static_cast<frmEditActivity&>(d);
        activity.ssTabProperties->setSelectedTab(QStringLiteral("ExtendedProperties"));
        // Registered inside the outer answer, just before the button that opens the selector.
        driver->answerModal([](QDialog& selector) {
            auto* grid = ::control<platform::DataTable>(selector, "dtExtProp");
            // Exactly one row: the test depends on the catalogue holding a single entry, and one
            // more shipped entry has to be followed here.
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->text(0, 0), QStringLiteral("Note"));
            EXPECT_EQ(grid->text(0, 2), QStringLiteral("A note"));
            EXPECT_TRUE(::control<SSCommand>(selector, "cmdOk")->isEnabled());
            press(::control<SSCommand>(selector, "cmdCancel"));
        });
        press(activity.cmdNewExtProp);

        activity.ssTabProperties->setSelectedTab(QStringLiteral("Events"));
        press(activity.cmdNewCondition);
        platform::TreeViewX* tree = activity.TreeEvents;
        // Looks through all levels for the text of the selected node's first child, since without
        // MatchRecursive only the top level would be searched. The first match is the one clicked.
        const QList<QTreeWidgetItem*> found =
            tree->findItems(tree->selectedNode().firstChild().text(), Qt::MatchRecursive | Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        driver->answerModal([](QDialog& selector) {
            auto* grid = ::control<platform::DataTable>(selector, "dtDispatchers");
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->text(0, 0), QStringLiteral("Note"));
            press(::control<SSCommand>(selector, "cmdCancel"));
        });
        press(activity.cmdNewDispatcher);
        press(activity.cmdCancel);
    });
    doubleClick(node("K|7"));
    EXPECT_EQ(driver->pendingAnswers(), 0);
    // Both selectors and the activity were cancelled, so the definition must be the same text as
    // before, including the condition that had been added.
    EXPECT_EQ(doc().Definition().xml(), before);
}
