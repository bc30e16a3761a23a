/*
 * Shows an activity's events and their conditions as a tree, and what belongs to the selected node
 * in a grid: conditions for an event, dispatchers for a condition. The activity behind host_ is
 * the source. FillEvents and TreeEvents_AfterSelChange build the views from it, while the commands
 * change the model first and then patch the tree and grid. Node tags and the id cells lead from a
 * selection back to the model object. The fill code raises filling_ so that the combo and row
 * handlers ignore changes made in code. Load must run before there is anything to show.
 */
#include "editors/events/EventsTab.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/conditions/frmEditDispCondition.h"
#include "editors/events/cLauncherDispatchers.h"
#include "editors/extprops/CatalogueSelector.h"
#include "editors/extprops/PlugInCall.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TreeViewX.h"
#include "platform/script/DefaultScript.h"
#include "server/Synchronizer.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
constexpr int KeyEnter = 13;
constexpr int KeyInsert = 45;
constexpr int KeyDelete = 46;
const QString FinalActivityMark = QStringLiteral("ActividadFinal");
const QString NotConnected = QStringLiteral("Can't Launch this Dispatcher. Connect to Server First.");
int tw(int twips) { return FramedDialog::tw(twips); }
// The events belong to the activity dialog: their trace pieces carry its name.
QString source(const char* handler) { return QStringLiteral("frmEditActivity.") + QLatin1String(handler); }
// The panel's own row (it holds the panel's caption, unused here, which is hidden).
QHBoxLayout* panelRow(SSPanel* panel) {
    if (auto* caption = panel->findChild<QLabel*>(QStringLiteral("caption"), Qt::FindDirectChildrenOnly))
        caption->hide();
    // static_cast makes no check, so the panel's layout has to be a QHBoxLayout.
    return static_cast<QHBoxLayout*>(panel->layout());
}

// The condition id of a condition node: the number after the tag's last "/", so an event name
// holding "/" does no harm.
qint32 conditionIdOf(const platform::TreeNode& node) {
    // For "Start/A/12" the last slash is at 7, so mid(8) gives "12" and the id is 12. A tag
    // without a slash gives -1 + 1 = 0, so the whole tag is tried as a number.
    const QString tag = node.tag();
    bool ok = false;
    const qint32 id = tag.mid(tag.lastIndexOf(QLatin1Char('/')) + 1).toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return id;
}

// Reads an id back from a grid cell. " 7" gives 7; an empty cell, "7.5" or a number beyond 32 bits
// throws, so that no command goes on with the 0 that toInt returns on failure.
qint32 wholeNumber(const QString& text) {
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return n;
}
}  // namespace

// The button rule runs again when a command ends, whichever way it ends.
class EventsTab::ReapplyButtons {
public:
    explicit ReapplyButtons(EventsTab& tab) : tab_(tab) {}
    // Destructors are noexcept by default, so an exception escaping from here would end the
    // program; the refresh therefore goes through reportStep. It also runs while a failed command
    // unwinds.
    ~ReapplyButtons() {
        DialogKit::reportStep(&tab_, source("EnabledButtonsEvents"), DialogKit::Report::Logged,
                              [&] { tab_.EnabledButtonsEvents(); });
    }
    // Not copyable, since a copy would run the button rule a second time.
    ReapplyButtons(const ReapplyButtons&) = delete;
    ReapplyButtons& operator=(const ReapplyButtons&) = delete;

private:
    // A reference, so the tab must outlive the guard; the guards are locals of the tab's own
    // methods.
    EventsTab& tab_;
};

EventsTab::EventsTab(Host host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName(QStringLiteral("EventsTab"));
    // Loaded before the controls, because the button pictures below are taken from it.
    ImgIconos = platform::ImageList::shipped(QStringLiteral("EventsTab"), QStringLiteral("ImgIconos"));
    // Captures the tab, so pictures are looked up when a control asks for them. An unknown key
    // gives an empty icon.
    const auto lookup = [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); };

    panelToolBar = new SSPanel(this);
    panelToolBar->setObjectName(QStringLiteral("panelToolBar"));
    cmbDispatcherConditionLanguage = new platform::ComboBox(panelToolBar);
    cmbDispatcherConditionLanguage->setObjectName(QStringLiteral("cmbDispatcherConditionLanguage"));
    QHBoxLayout* bar = panelRow(panelToolBar);
    bar->setContentsMargins(tw(30), tw(15), tw(30), tw(15));
    bar->addWidget(cmbDispatcherConditionLanguage);
    struct Button {
        SSCommand** button;
        const char* name;
        const char* picture;
    };
    // Holds the addresses of the member pointers, so the loop below both creates each button and
    // stores it in its member. The order here is the order in the bar.
    const Button buttons[] = {
        {&cmdNewCondition, "cmdNewCondition", "New"},          {&cmdEditCondition, "cmdEditCondition", "Edit"},
        {&cmdDeleteCondition, "cmdDeleteCondition", "Delete"}, {&cmdNewDispatcher, "cmdNewDispatcher", "New"},
        {&cmdEditDispatcher, "cmdEditDispatcher", "Edit"},     {&cmdDeleteDispatcher, "cmdDeleteDispatcher", "Delete"}};
    // name + 3 skips "cmd", so cmdNewCondition first shows the tip NewCondition. The object name
    // is also the key under which ChangeLanguage asks for the translated tip, so renaming a button
    // changes that key.
    for (const Button& b : buttons) {
        *b.button = new SSCommand(panelToolBar);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setToolTip(QString::fromLatin1(b.name + 3));
        // Without a picture the button shows the first letter of the picture's name: "New" gives
        // N.
        if (ImgIconos.exists(QString::fromLatin1(b.picture)))
            (*b.button)->setPicture(ImgIconos.picture(QString::fromLatin1(b.picture)));
        else
            (*b.button)->setCaption(QString::fromLatin1(b.picture).left(1));
        (*b.button)->setFixedSize(tw(330), tw(330));
        bar->addWidget(*b.button);
    }
    bar->addStretch(1);

    TreeEvents = new platform::TreeViewX(this);
    TreeEvents->setObjectName(QStringLiteral("TreeEvents"));
    TreeEvents->setPictureLookup(lookup);
    dtDetails = new platform::DataTable(this);
    dtDetails->setObjectName(QStringLiteral("dtDetails"));
    dtDetails->setPictureLookup(lookup);
    // Columns 0 and 1 describe conditions, 2 to 4 describe dispatchers, and 5 holds the
    // dispatcher's id. The other methods use these positions as plain numbers, so moving a column
    // means changing all of them.
    dtDetails->setColumnCount(6);
    const char* headings[] = {"Id", "Description", "Type", "Interface", "Description", ""};
    for (int c = 0; c < 6; ++c) {
        dtDetails->setHeading(c, QString::fromLatin1(headings[c]));
        dtDetails->setColumnGroup(c, c < 2   ? QStringLiteral("Conditions")
                                     : c < 5 ? QStringLiteral("Dispatchers")
                                             : QString());
    }
    dtDetails->setColumnButtonText(1, QStringLiteral("..."));
    dtDetails->setColumnButtonText(4, QStringLiteral("..."));
    // Hidden but needed: EditDispatcher and DeleteDispatcher read the id from here. The selection
    // handler switches only columns 0 to 4, so this one stays out of sight.
    dtDetails->setColumnHidden(5, true);
    dtDetails->horizontalHeader()->setStretchLastSection(true);
    // No cell takes typed text: the commands are the only way to change the details.
    connect(dtDetails, &platform::DataTable::beforeBeginEdit, this, [](int, int, int* answer) { *answer = 2; });

    auto* split = new QSplitter(this);
    split->addWidget(TreeEvents);
    split->addWidget(dtDetails);
    // Index 1 is the grid, which takes the extra width when the tab grows.
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelToolBar);
    layout->addWidget(split, 1);

    // Each command runs in reportStep under its own handler name with Report::Shown. The row
    // selection handler and ReapplyButtons, which only refresh the buttons, use Report::Logged.
    connect(cmdNewCondition, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, source("cmdNewCondition_Click"), DialogKit::Report::Shown, [&] { NewCondition(); });
    });
    connect(cmdEditCondition, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, source("cmdEditCondition_Click"), DialogKit::Report::Shown,
                              [&] { EditCondition(); });
    });
    connect(cmdDeleteCondition, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, source("cmdDeleteCondition_Click"), DialogKit::Report::Shown,
                              [&] { DeleteCondition(); });
    });
    connect(cmdNewDispatcher, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, source("cmdNewDispatcher_Click"), DialogKit::Report::Shown,
                              [&] { NewDispatcher(); });
    });
    connect(cmdEditDispatcher, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, source("cmdEditDispatcher_Click"), DialogKit::Report::Shown,
                              [&] { EditDispatcher(); });
    });
    connect(cmdDeleteDispatcher, &SSCommand::Click, this, [this] {
        DialogKit::reportStep(this, source("cmdDeleteDispatcher_Click"), DialogKit::Report::Shown,
                              [&] { DeleteDispatcher(); });
    });
    // There is no filling_ check here: Load and the language change call select() and rely on this
    // handler to fill the grid.
    connect(TreeEvents, &platform::TreeViewX::afterSelChange, this,
            [this](platform::TreeNode node) { TreeEvents_AfterSelChange(node); });
    connect(cmbDispatcherConditionLanguage, &platform::ComboBox::change, this, [this] {
        DialogKit::reportStep(this, source("cmbDispatcherConditionLanguage_Change"), DialogKit::Report::Shown, [&] {
            // Load adds and chooses languages with filling_ raised; without this check each of
            // those changes could rebuild the tree halfway through loading.
            if (!filling_) ChangeDispatcherConditionsDescriptionLanguage();
        });
    });
    connect(dtDetails, &platform::DataTable::rowSel, this, [this](int) {
        DialogKit::reportStep(this, source("dtDetails_Change"), DialogKit::Report::Logged, [&] {
            // During a fill the rows and the selection are not settled yet, so the refresh is left
            // to the code doing the filling.
            if (!filling_) EnabledButtonsEvents();
        });
    });
    // The cell button and the double-click count as Enter on that cell, so both open the editor
    // that fits the column.
    connect(dtDetails, &platform::DataTable::clickCellButton, this, [this](int row, int col) {
        DialogKit::reportStep(this, source("dtDetails_ClickCellButton"), DialogKit::Report::Shown,
                              [&] { gridCommand(row, col, KeyEnter); });
    });
    connect(dtDetails, &platform::DataTable::lfDblClick, this, [this](int, int row, int col, int, int) {
        DialogKit::reportStep(this, source("dtDetails_LfDblClick"), DialogKit::Report::Shown,
                              [&] { gridCommand(row, col, KeyEnter); });
    });
    connect(dtDetails, &platform::DataTable::keyDown, this, [this](int* keyCode, int) {
        // All keys arrive here; gridCommand acts on three codes and drops the rest.
        DialogKit::reportStep(this, source("dtDetails_KeyDown"), DialogKit::Report::Shown,
                              [&] { gridCommand(dtDetails->currentRow(), dtDetails->currentCol(), *keyCode); });
    });
}

// Read at each call, so a message carries the title the window has at that moment.
QString EventsTab::caption() const { return window() ? window()->windowTitle() : QString(); }
// The combo's text is the language id with which descriptions are fetched, so a new choice means
// fetching them again.
QString EventsTab::language() const { return cmbDispatcherConditionLanguage->text(); }
// Asked for anew on each call. The commands add to and remove from the objects reached through it,
// so these must refer to the activity's own data and not to a detached copy.
ActivityEvents EventsTab::events() const { return host_.activity().GetEvents(); }

// Only the first attribute counts, and it must match exactly; an empty list means the activity is
// not final. EnabledButtonsEvents then hides the whole bar, and EditDispatcher passes the answer
// on to the plug-in call.
bool EventsTab::isFinalActivity() const {
    const QStringList attributes = host_.activity().GetAttributes();
    return !attributes.isEmpty() && attributes.first() == FinalActivityMark;
}

void EventsTab::Load() {
    {
        // The inner block bounds the flag: combo and tree are filled with it raised, and the first
        // node is selected after it has dropped.
        ScopedFlag<bool> loading(filling_, true);
        cmbDispatcherConditionLanguage->clear();
        const XmlNode languages = host_.languages ? host_.languages() : XmlNode();
        // The document's default language is chosen; without one, the first.
        int first = -1;
        int chosen = -1;
        if (languages) {
            // The first language whose Default is 1 wins and later marks are ignored. With es, en
            // (1) and fr (1) at indexes 0, 1 and 2, first ends as 0 and chosen as 1.
            for (const XmlNode& l : languages.children("Language")) {
                const int index = cmbDispatcherConditionLanguage->addItem(l.child("LanguageId").text());
                if (first < 0) first = index;
                if (chosen < 0 && l.child("Default").text().trimmed() == QLatin1String("1")) chosen = index;
            }
        }
        // With no languages at all both stay -1, and no list index is set.
        if (chosen < 0) chosen = first;
        if (chosen >= 0) cmbDispatcherConditionLanguage->setListIndex(chosen);
        // Comes after the language choice, because the condition nodes take their text in
        // language().
        FillEvents();
    }
    platform::TreeNode first = TreeEvents->root().firstChild();
    if (first.isValid()) first.select();
    // Needed when there are no events: nothing gets selected then, and this call hides the
    // buttons.
    EnabledButtonsEvents();
}

void EventsTab::FillEvents() {
    traced("frmEditActivity.FillEvents", [&] {
        // Raised here as well as in Load, since the language change calls this method without the
        // flag.
        ScopedFlag<bool> filling(filling_, true);
        const QString lang = language();
        // The old nodes go here, so a caller that wants its selection back must note the tag first
        // and search for it afterwards.
        TreeEvents->clearNodes();
        for (const ActivityEvent& event : events().GetList()) {
            platform::TreeNode node =
                TreeEvents->addNode(TreeEvents->root(), {}, event.GetName(), QStringLiteral("Event"));
            // An event's tag is its bare name, which is the key for events().Item(). A condition
            // adds its id: condition 3 of "Start" is tagged "Start/3". The condition commands
            // build the same string to tag or find nodes, so the form must change everywhere at
            // once.
            node.setTag(event.GetName());
            for (const DispatcherCondition& condition : event.GetConditions().GetList()) {
                platform::TreeNode child =
                    TreeEvents->addNode(node, {}, condition.GetDescription(lang), QStringLiteral("Condition"));
                child.setTag(event.GetName() + QLatin1Char('/') + QString::number(condition.GetId()));
            }
            node.setExpanded(true);
        }
    });
}

void EventsTab::TreeEvents_AfterSelChange(const platform::TreeNode& node) {
    auto report = [&](const Failure& f) {
        DialogKit::report(f, this, source("TreeEvents_AfterSelChange"), DialogKit::Report::Shown);
    };
    // An invalid node leaves the rows as they are; only the button rule below runs.
    if (node.isValid()) {
        const QString lang = language();
        // Filling the grid, selecting a row and refreshing the buttons are separate steps with one
        // shared reporter, so a failure in the fill is reported and the buttons are still brought
        // up to date.
        step(
            [&] {
                ScopedFlag<bool> filling(filling_, true);
                if (node.level() == 0) {
                    // Level 0 is an event, so c >= 2 hides the dispatcher columns. The condition
                    // branch uses c < 2 for the reverse.
                    for (int c = 0; c < 5; ++c) dtDetails->setColumnHidden(c, c >= 2);
                    dtDetails->removeAllRows();
                    for (const DispatcherCondition& condition : events().Item(node.tag()).GetConditions().GetList()) {
                        const int row = dtDetails->addRow();
                        // The id cell is more than display: EditCondition and DeleteCondition read
                        // it back to find the condition.
                        dtDetails->setValue(row, 0, condition.GetId());
                        dtDetails->setPicture(row, 0, QStringLiteral("Condition"), 3);
                        dtDetails->setValue(row, 1, condition.GetDescription(lang));
                        dtDetails->setButtonText(row, 1, QStringLiteral("..."));
                    }
                } else if (node.level() == 1) {
                    for (int c = 0; c < 5; ++c) dtDetails->setColumnHidden(c, c < 2);
                    dtDetails->removeAllRows();
                    // The event comes from the parent's tag and only the id from the node's own,
                    // so the event name never has to be cut out of a combined tag.
                    const DispatcherCondition condition =
                        events().Item(node.parent().tag()).GetConditions().Item(conditionIdOf(node));
                    for (const ActivityDispatcher& d : condition.GetDispatchers().GetList()) appendDispatcherRow(d);
                }
            },
            report);
        // The flag dropped with the previous step, so this selection can reach the row handler.
        step(
            [&] {
                if (dtDetails->rowCount() > 0) selectDetailsRow(0);
            },
            report);
    }
    step([&] { EnabledButtonsEvents(); }, report);
}

// The current cell goes to the first shown column, so that keys act on what the row shows.
void EventsTab::selectDetailsRow(int row) {
    // When the condition columns are hidden, column 2 is the first one shown.
    const int col = dtDetails->isColumnHidden(0) ? 2 : 0;
    // The commands take their row from the current cell, so setting it matters as much as the
    // highlight.
    dtDetails->setCurrentCell(row, col);
    dtDetails->selectRow(row);
}

// Used by the selection handler and by NewDispatcher, so a new dispatcher gets the same row as a
// reloaded one. It selects nothing; that is left to the caller.
void EventsTab::appendDispatcherRow(const ActivityDispatcher& d) {
    const int row = dtDetails->addRow();
    dtDetails->setValue(row, 2, d.GetType());
    dtDetails->setPicture(row, 2, QStringLiteral("Dispatcher"), 3);
    dtDetails->setValue(row, 3, d.GetInterfaceType());
    dtDetails->setValue(row, 4, d.GetDescription());
    dtDetails->setButtonText(row, 4, QStringLiteral("..."));
    dtDetails->setValue(row, 5, d.GetId());
}

void EventsTab::EnabledButtonsEvents() {
    traced("frmEditActivity.EnabledButtonsEvents", [&] {
        const QList<SSCommand*> conditions{cmdNewCondition, cmdEditCondition, cmdDeleteCondition};
        const QList<SSCommand*> dispatchers{cmdNewDispatcher, cmdEditDispatcher, cmdDeleteDispatcher};
        // Everything starts hidden and disabled, so each early return below leaves an empty bar: a
        // final activity, no selected node, or a node deeper than a condition.
        for (SSCommand* b : conditions + dispatchers) {
            b->setEnabled(false);
            b->setVisible(false);
        }
        if (isFinalActivity()) return;
        const platform::TreeNode selected = TreeEvents->selectedNode();
        if (!selected.isValid()) return;
        // Any level but 0 picks the dispatcher buttons here; the next line then turns away levels
        // above 1.
        const QList<SSCommand*>& shown = selected.level() == 0 ? conditions : dispatchers;
        if (selected.level() > 1) return;
        const bool rowSelected = GetRowDetailsSelected() >= 0;
        for (SSCommand* b : shown) b->setVisible(true);
        // Index 0 is New, which needs only the node. Edit and Delete, at 1 and 2, need a row too:
        // for an event without conditions they are visible but disabled.
        shown[0]->setEnabled(true);
        shown[1]->setEnabled(rowSelected);
        shown[2]->setEnabled(rowSelected);
    });
}

// The row count is checked first, so an empty grid gives -1 whatever its current row says. With
// rows present the result can still be -1 when no cell is current, so callers test for a negative
// row.
int EventsTab::GetRowDetailsSelected() const {
    return traced("frmEditActivity.GetRowDetailsSelected", [&] {
        if (dtDetails->rowCount() == 0) return -1;
        return dtDetails->currentRow();
    });
}

void EventsTab::ChangeDispatcherConditionsDescriptionLanguage() {
    traced("frmEditActivity.ChangeDispatcherConditionsDescriptionLanguage", [&] {
        const platform::TreeNode selected = TreeEvents->selectedNode();
        if (!selected.isValid()) return;
        // Tag and row are saved because FillEvents replaces the nodes. The tag holds no
        // description, so it still matches after the texts have changed language.
        const QString tag = selected.tag();
        const int row = GetRowDetailsSelected();
        FillEvents();
        // nextInTreeOrder also goes down into children, so one loop finds an event as well as a
        // condition.
        for (platform::TreeNode n = TreeEvents->root().firstChild(); n.isValid(); n = n.nextInTreeOrder()) {
            if (n.tag() == tag) {
                n.select();
                n.ensureVisible();
                break;
            }
        }
        // select() has refilled the grid and put it on row 0, so the saved row is set again. The
        // range check covers a refill that gave fewer rows.
        if (row >= 0 && row < dtDetails->rowCount()) selectDetailsRow(row);
        EnabledButtonsEvents();
    });
}

void EventsTab::gridCommand(int row, int col, int key) {
    // Refuses the -1 of a grid without a current cell, and the hidden id column.
    if (row < 0 || col < 0 || col > 4) return;
    // The column decides the kind: Delete on column 3 calls DeleteDispatcher, on column 1
    // DeleteCondition.
    const bool condition = col <= 1;
    if (key == KeyEnter)
        condition ? EditCondition() : EditDispatcher();
    else if (key == KeyDelete)
        condition ? DeleteCondition() : DeleteDispatcher();
    else if (key == KeyInsert)
        condition ? NewCondition() : NewDispatcher();
}

// ---------------------------------------------------------------- conditions

void EventsTab::NewCondition() {
    traced("frmEditActivity.NewCondition", [&] {
        platform::TreeNode node = TreeEvents->selectedNode();
        // Conditions hang under events, so a selected condition node is no place to add one.
        if (!node.isValid() || node.level() != 0) return;
        const QString lang = language();
        DispatcherConditions conditions = events().Item(node.tag()).GetConditions();
        DispatcherCondition condition;
        // Taken before Add, because the condition must carry its id into the collection; the tag
        // and the grid row use the same number.
        const qint32 id = conditions.GetNextId();
        // InitNew goes first, so the values set after it are the ones that stay.
        condition.InitNew();
        condition.SetId(id);
        condition.SetScript(script::defaultConditionScript());
        const XmlNode languages = host_.languages ? host_.languages() : XmlNode();
        // A deep clone keeps the condition's language nodes apart from the host's document.
        if (languages) condition.SetLanguages(languages.cloneNode(true));
        bool ok = false;
        conditions.Add(condition, &ok);
        // The tree and the grid follow the model: a refused condition gets neither.
        if (!ok) return;
        platform::TreeNode child =
            TreeEvents->addNode(node, {}, condition.GetDescription(lang), QStringLiteral("Condition"));
        child.setTag(node.tag() + QLatin1Char('/') + QString::number(id));
        {
            // The event stays selected, so no selection change will refill the grid and the row is
            // added by hand. The flag holds back the row handler until the row is complete.
            ScopedFlag<bool> filling(filling_, true);
            const int row = dtDetails->addRow();
            dtDetails->setValue(row, 0, id);
            dtDetails->setPicture(row, 0, QStringLiteral("Condition"), 3);
            dtDetails->setValue(row, 1, condition.GetDescription(lang));
            dtDetails->setButtonText(row, 1, QStringLiteral("..."));
            selectDetailsRow(row);
        }
        node.setExpanded(true);
        // The new row is current by now, so this turns on Edit and Delete.
        EnabledButtonsEvents();
    });
}

void EventsTab::EditCondition() {
    traced("frmEditActivity.EditCondition", [&] {
        const int row = dtDetails->currentRow();
        if (row < 0) return;
        const platform::TreeNode node = TreeEvents->selectedNode();
        if (!node.isValid() || node.level() != 0) return;
        // Event and id are fixed before the modal editor opens, so the result is shown for the
        // condition it was opened for.
        const QString eventTag = node.tag();
        const qint32 id = wholeNumber(dtDetails->text(row, 0));
        DispatcherConditions conditions = events().Item(eventTag).GetConditions();
        frmEditDispCondition editor;
        editor.OperationIsNew = false;
        const XmlNode languages = host_.languages ? host_.languages() : XmlNode();
        editor.oLanguages = languages ? languages.cloneNode(true) : XmlNode();
        if (host_.attributes) editor.oAttributes = host_.attributes();
        // The editor gets the collection and an id and works on them itself. Nothing is written
        // back here, so its changes have to reach the model through this object.
        editor.oConditions = conditions;
        editor.setConditionId(id);
        ui().runModal(editor);
        if (editor.Cancelado()) return;
        // Read from the model after the editor closes, in the language now shown, and used for
        // both the grid cell and the node.
        const QString description = conditions.Item(id).GetDescription(language());
        dtDetails->setValue(row, 1, description);
        dtDetails->setButtonText(row, 1, QStringLiteral("..."));
        const QString tag = eventTag + QLatin1Char('/') + QString::number(id);
        // Only the matching node's text is replaced; the tree is not rebuilt, so its selection
        // stays.
        for (platform::TreeNode n = TreeEvents->root().firstChild(); n.isValid(); n = n.nextInTreeOrder()) {
            if (n.tag() == tag) {
                n.setText(description);
                break;
            }
        }
    });
}

void EventsTab::DeleteCondition() {
    // Declared outside the traced body, so the refresh comes after that body's locals are gone,
    // the filling flag among them. It also runs when the user declines or the removal fails.
    const ReapplyButtons reapply(*this);
    traced("frmEditActivity.DeleteCondition", [&] {
        const int row = GetRowDetailsSelected();
        if (row < 0) return;
        // Any answer but Yes leaves the model alone.
        if (ui().message({MsgConfirmDeleteCondition, caption(), MsgIcon::Question, MsgButtons::YesNo, 1}) !=
            MsgResult::Yes)
            return;
        const platform::TreeNode node = TreeEvents->selectedNode();
        if (!node.isValid() || node.level() != 0) return;
        DispatcherConditions conditions = events().Item(node.tag()).GetConditions();
        const qint32 id = wholeNumber(dtDetails->text(row, 0));
        bool ok = false;
        conditions.Remove(id, &ok);
        // A refused removal returns before the views are touched, so the row and the node stay
        // with their condition.
        if (!ok) return;
        const QString tag = node.tag() + QLatin1Char('/') + QString::number(id);
        // Removing a row can move the selection, and the row handler should not act until row and
        // node are both gone.
        ScopedFlag<bool> filling(filling_, true);
        dtDetails->removeRow(row);
        for (platform::TreeNode n = TreeEvents->root().firstChild(); n.isValid(); n = n.nextInTreeOrder()) {
            if (n.tag() == tag) {
                TreeEvents->removeNode(n);
                break;
            }
        }
        // The first remaining row is taken, not a neighbour: deleting row 2 of 4 puts the
        // selection on row 0.
        if (dtDetails->rowCount() > 0) selectDetailsRow(0);
    });
}

// ---------------------------------------------------------------- dispatchers

ActivityDispatchers EventsTab::selectedDispatchers() const {
    // Goes from the selected node to the model: for "Start/3" under "Start" it takes that event,
    // then its condition 3. Any other selection throws, so callers need not test for a missing
    // collection.
    const platform::TreeNode node = TreeEvents->selectedNode();
    if (!node.isValid() || node.level() != 1)
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No dispatcher condition is selected"));
    return events().Item(node.parent().tag()).GetConditions().Item(conditionIdOf(node)).GetDispatchers();
}

bool EventsTab::serverAllows(qint32 function) {
    // Only function 1 needs a connection. For it, a missing synchronizer counts as not connected.
    if (function != 1) return true;
    if (host_.synchronizer && host_.synchronizer->IsConnected()) return true;
    // The message is shown here, so callers simply return on false.
    ui().message({NotConnected, caption(), MsgIcon::Information, MsgButtons::Ok});
    return false;
}

// The server's address and user go to the editor; the password never does (docs/plugins.md).
void EventsTab::setServerFields(FormEngineData& data, qint32 function) const {
    if (function != 1 || !host_.synchronizer) return;
    data.SetServerUser(host_.synchronizer->GetUser());
    data.SetServerUrl(host_.synchronizer->GetUrl());
}

void EventsTab::NewDispatcher() {
    traced("frmEditActivity.NewDispatcher", [&] {
        frmDispatcherSelector selector;
        // A kind other than I, N or R leaves ActivityType as the selector set it.
        const QString kind = host_.activity().GetKind();
        if (kind == QLatin1String("I"))
            selector.ActivityType = QStringLiteral("Initial_Activity");
        else if (kind == QLatin1String("N"))
            selector.ActivityType = QStringLiteral("Activity");
        else if (kind == QLatin1String("R"))
            selector.ActivityType = QStringLiteral("External_Process");
        ui().runModal(selector);
        if (selector.Cancelado()) return;
        const cLauncherDispatcher entry = selector.GetSelectedDispatcher();

        // Created after the selector has closed, so cancelling there skips the refresh, while each
        // later return still runs it.
        const ReapplyButtons reapply(*this);
        const qint32 function = entry.GetFunction();
        if (!serverAllows(function)) return;

        FormEngineData data;
        // The 0 here stands where EditDispatcher passes 1 for an existing dispatcher.
        PlugInCall::FillCommonRequest(data, 0, MakeAttributesForDispatchers());
        setServerFields(data, function);
        data.SetProfilesXml(MakeProfilesForDispatchers());
        data.SetDescription(entry.GetDescription());
        // A deep clone, so the plug-in call does not work on the catalogue entry's own node.
        data.SetDefinition(entry.GetXMLNode().cloneNode(true));
        // Serves only to supply the starting template node; the dispatcher that is stored is
        // created after the call.
        ActivityDispatcher blank;
        blank.InitNew();
        data.SetTemplateNode(blank.GetTemplateNode());
        // Filled by position. The false stands where EditDispatcher passes isFinalActivity().
        PlugInCall::Call call{
            entry.GetExeName(), entry.GetPath(),         host_.languages ? host_.languages() : XmlNode(), false, this,
            caption(),          MsgErrorLaunchDispatcher};
        // Nothing has been added to the model yet, so a false result needs no undoing.
        if (!PlugInCall::Run(call, data)) return;

        ActivityDispatchers dispatchers = selectedDispatchers();
        ActivityDispatcher dispatcher;
        dispatcher.InitNew();
        dispatcher.SetDescription(data.GetDescription());
        // Type and interface come from the catalogue entry, not from the plug-in's answer:
        // together they are the key by which EditDispatcher later finds the editor again.
        dispatcher.SetType(entry.GetType());
        dispatcher.SetInterfaceType(entry.GetInterfaceType());
        dispatcher.SetDataNode(data.GetDataNode());
        // Taken from the collection the dispatcher is about to join, just before Add.
        dispatcher.SetId(dispatchers.GetNextId());
        dispatcher.SetTemplateNode(data.GetTemplateNode());
        bool ok = false;
        dispatchers.Add(dispatcher, &ok);
        if (!ok) return;
        ScopedFlag<bool> filling(filling_, true);
        // The row is appended without being selected. The guard was created before the flag and so
        // is destroyed after it, and refreshes the buttons last.
        appendDispatcherRow(dispatcher);
    });
}

void EventsTab::EditDispatcher() {
    traced("frmEditActivity.EditDispatcher", [&] {
        // The row is read once: the answer goes to the dispatcher the editor was opened for.
        const int row = dtDetails->currentRow();
        if (row < 0) return;
        const QString type = dtDetails->text(row, 2).trimmed();
        const QString interfaceType = dtDetails->text(row, 3).trimmed();
        const qint32 id = wholeNumber(dtDetails->text(row, 5));
        cLauncherDispatchers catalogue;
        catalogue.SetLauncherDispatchersXML(cCustomize().GetDispatchersXml().cloneNode(true));
        // Tested first because the result of GetLauncherDispatcher is dereferenced below. Type and
        // interface must be found as a pair.
        if (!catalogue.ExistLauncherDispatcher(type, interfaceType)) {
            ui().message({MsgErrorNotExistEditorDispatcher, caption(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        const cLauncherDispatcher entry = *catalogue.GetLauncherDispatcher(type, interfaceType);
        ActivityDispatcher dispatcher = selectedDispatchers().Item(id);
        // An id the model no longer knows stops here, before the plug-in is started.
        if (dispatcher.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The dispatcher does not exist"));
        const qint32 function = entry.GetFunction();
        if (!serverAllows(function)) return;

        FormEngineData data;
        PlugInCall::FillCommonRequest(data, 1, MakeAttributesForDispatchers());
        data.SetDescription(dispatcher.GetDescription());
        data.SetTemplateNode(dispatcher.GetTemplateNode());
        setServerFields(data, function);
        data.SetProfilesXml(MakeProfilesForDispatchers());
        // An existing dispatcher sends its own stored data as the definition, where a new one
        // sends the catalogue's node.
        data.SetDefinition(dispatcher.GetDataNode());
        PlugInCall::Call call{entry.GetExeName(),
                              entry.GetPath(),
                              host_.languages ? host_.languages() : XmlNode(),
                              isFinalActivity(),
                              this,
                              caption(),
                              MsgErrorLaunchDispatcher};
        if (!PlugInCall::Run(call, data)) return;

        // Written only after a successful run. Type, interface and id are not changed, so the
        // description is the one cell to update.
        dispatcher.SetDescription(data.GetDescription());
        dispatcher.SetDataNode(data.GetDataNode());
        dispatcher.SetTemplateNode(data.GetTemplateNode());
        dtDetails->setValue(row, 4, dispatcher.GetDescription());
        dtDetails->viewport()->update();
    });
}

void EventsTab::DeleteDispatcher() {
    const ReapplyButtons reapply(*this);
    traced("frmEditActivity.DeleteDispatcher", [&] {
        const int row = GetRowDetailsSelected();
        if (row < 0) return;
        if (ui().message({MsgConfirmDeleteDispatcher, caption(), MsgIcon::Question, MsgButtons::YesNo, 1}) !=
            MsgResult::Yes)
            return;
        // Looked up before anything is removed; without a selected condition this throws and grid
        // and model stay as they were.
        ActivityDispatchers dispatchers = selectedDispatchers();
        bool ok = false;
        // Removes by the id in the hidden column, so the row's position need not match the model's
        // order.
        dispatchers.Remove(wholeNumber(dtDetails->text(row, 5)), &ok);
        if (!ok) return;
        ScopedFlag<bool> filling(filling_, true);
        dtDetails->removeRow(row);
        if (dtDetails->rowCount() > 0) selectDetailsRow(0);
    });
}

XmlNode EventsTab::MakeAttributesForDispatchers() const {
    return traced("frmEditActivity.MakeAttributesForDispatchers", [&] {
        // Without an attributes callback the list is still built, from no ids.
        QStringList ids;
        if (host_.attributes)
            for (const ProcessAttribute& a : host_.attributes().GetList()) ids << a.GetAtrId();
        return PlugInCall::AttributeList(ids);
    });
}

XmlNode EventsTab::MakeProfilesForDispatchers() const {
    return traced("frmEditActivity.MakeProfilesForDispatchers", [&] {
        XmlDocument doc;
        XmlNode profiles = doc.createElement(QStringLiteral("Profiles"));
        doc.setDocumentElement(profiles);
        // One PrfId element per name, as CDATA, so a name such as "R&D" can stand as it is.
        // Without the callback Profiles stays empty.
        if (host_.profileNames)
            for (const QString& name : host_.profileNames()) profiles.appendElementCData(QStringLiteral("PrfId"), name);
        // A clone is returned because doc, which created the node, ends with this call.
        return profiles.cloneNode(true);
    });
}

bool EventsTab::ExistDispatchers() const {
    // Stops at the first dispatcher found. Events whose conditions hold no dispatchers do not
    // count.
    return traced("frmEditActivity.ExistDispatchers", [&] {
        for (const ActivityEvent& event : host_.activity().GetEventList())
            for (const DispatcherCondition& condition : event.GetConditions().GetList())
                if (!condition.GetDispatchers().GetList().isEmpty()) return true;
        return false;
    });
}

// Each text is fetched in its own quiet step, so a key that fails keeps its earlier text and the
// rest are still translated.
void EventsTab::ChangeLanguage(const std::function<QString(const QString& key)>& text) {
    for (SSCommand* b : {cmdNewCondition, cmdEditCondition, cmdDeleteCondition, cmdNewDispatcher, cmdEditDispatcher,
                         cmdDeleteDispatcher})
        quietStep([&] { b->setToolTip(text(b->objectName())); });
    // Asks for dtDetailsHeading0 to dtDetailsHeading4; the hidden id column has no key.
    for (int c = 0; c < 5; ++c)
        quietStep([&] { dtDetails->setHeading(c, text(QStringLiteral("dtDetailsHeading") + QString::number(c))); });
    // Both texts are fetched before any column is touched, so a failure in either leaves the two
    // groups in the same language.
    quietStep([&] {
        const QString group0 = text(QStringLiteral("dtDetailsGroup0"));
        const QString group1 = text(QStringLiteral("dtDetailsGroup1"));
        for (int c = 0; c < 5; ++c) dtDetails->setColumnGroup(c, c < 2 ? group0 : group1);
    });
    // The message texts are kept in members and read when a message is shown, so a change of
    // language applies from the next one.
    quietStep([&] { MsgConfirmDeleteCondition = text(QStringLiteral("MsgConfirmDeleteCondition")); });
    quietStep([&] { MsgConfirmDeleteDispatcher = text(QStringLiteral("MsgConfirmDeleteDispatcher")); });
    quietStep([&] { MsgErrorNotExistEditorDispatcher = text(QStringLiteral("MsgErrorNotExistEditorDispatcher")); });
    quietStep([&] { MsgErrorLaunchDispatcher = text(QStringLiteral("MsgErrorLaunchDispatcher")); });
}
