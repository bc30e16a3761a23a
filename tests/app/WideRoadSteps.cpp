// The steps of a wide road, as the user takes them on the real window: the side panels' tools,
// keys and context menus, dialogs filled and accepted, keys on the diagram, the files, a second
// document. Each step that puts a text into the document notes it in the document's ledger.

#include "RandomRoad.h"

#include "app/cApplication.h"
#include "docwindow/frmTrees.h"
#include "panels/frmTasks.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

using roads::Record;

namespace {

// Words of a wide road: plain ones, one beyond ASCII, and some that look like the file's own
// markup (a text the file must split or escape).
const char* const WideWords[] = {"order", "Stock", "paid",  "x",   "ñandú",    "Kunde",
                                 "<b>",   "&amp;", "\"q\"", "]]>", "</Entity>"};

// Finds a child of the dialog by its object name and by type: a child of that name but of another
// class is not found either. The result is null when nothing matches, so the steps pass it to
// press or typeOver, which accept null, or test it first.
template <class W>
W* part(QDialog& dialog, const char* name) {
    return dialog.findChild<W*>(QLatin1String(name));
}

// Clicks with the mouse instead of calling a slot, so the button reacts as it does under the
// user's hand. A null button is passed over, which leaves the dialog as it stands.
void press(QWidget* button) {
    if (button) QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// ---- words and names

QString RandomRoadRun::wideWords(int count) {
    // Draws with repetition, so a text may hold the same word twice; a count of 0 gives an empty
    // text. The words are decoded as UTF-8 because one of them is not ASCII, unlike the Latin-1
    // literals used elsewhere here.
    QStringList out;
    for (int i = 0; i < count; ++i) out << QString::fromUtf8(WideWords[random_() % std::size(WideWords)]);
    return out.join(u' ');
}

// Two draws in three add the counter, for instance "Clerk7"; the rest give the bare word, which
// may already be a profile's name. The counter names_ also numbers the saved files and the
// attribute ids, so its numbers have gaps among the profiles.
QString RandomRoadRun::profileName() {
    static const char* const names[] = {"Clerk", "Manager", "Audit", "Sales", "Boss"};
    QString name = QLatin1String(names[random_() % std::size(names)]);
    if (random_() % 3) name += QString::number(++names_);
    return name;
}

// Cancels about one save dialog in six, but not while agree_ is set. While a closing command runs,
// the outcome is also kept under asked_, the caption closingAnswer found in the question asked
// just before: an empty string stands for a cancelled dialog, a missing entry for no dialog at
// all. closeAllStep tells the two apart.
QString RandomRoadRun::wideSaveAnswer(const FileDialogRequest&) {
    if (!agree_ && random_() % 6 == 0) {
        answers_ << QStringLiteral("save dialog cancelled");
        if (closing_ != Closing::None) closingSavedAs_[asked_] = QString();
        return {};
    }
    // The counter goes up before each name, so no two answers of a road give the same file.
    const QString path = root.filePath(QStringLiteral("docs/Road%1.qmf").arg(++names_));
    answers_ << QStringLiteral("saved as ") + QFileInfo(path).fileName();
    if (closing_ != Closing::None) closingSavedAs_[asked_] = path;
    return path;
}

// Replaces what the box holds by selecting it all and typing over the selection. Only text edits,
// line edits and classes derived from them get the selection; in another widget the keys go in
// wherever its cursor is. The focus is given first because the keys are meant for the box as the
// user left it after a click.
void RandomRoadRun::typeOver(QWidget* box, const QString& text) {
    if (!box) return;
    box->setFocus(Qt::MouseFocusReason);
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    // Typing nothing would leave the selected old text in place, so an empty text is made with the
    // Delete key.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeText(box, text);
}

// ---- the panels

frmDocument& RandomRoadRun::window() const { return *view().Window(); }

// Opens the panel through its tool when it is hidden, so callers can click into it straight away.
// The events are processed before the return because positions of rows and tabs are read from the
// laid-out widgets.
frmTrees& RandomRoadRun::trees() {
    frmTrees& panel = *window().treesPanel();
    if (!panel.isVisible()) {
        click(QStringLiteral("ID_ProjectWindow"));
        QCoreApplication::processEvents();
    }
    return panel;
}

// Works as trees() does, for the tasks panel: the tool is clicked only when the panel is hidden.
frmTasks& RandomRoadRun::tasks() {
    frmTasks& panel = *window().tasksPanel();
    if (!panel.isVisible()) {
        click(QStringLiteral("ID_TasksWindow"));
        QCoreApplication::processEvents();
    }
    return panel;
}

// The steps use tab 0 for the nets tree, 1 for the attributes table and 2 for the profiles' menu
// tree. A tab already in front is not clicked again, but the events are processed either way.
void RandomRoadRun::treesTab(int index) {
    QTabBar* bar = trees().tabs().tabBar();
    if (bar->currentIndex() != index) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCoreApplication::processEvents();
}

// Looks through the visible bands for a button of the tool that is itself visible, and clicks the
// first one found. A dialog the tool opens is answered while this call runs, so a caller registers
// its answerDialog before calling and can read what the answer captured right after.
void RandomRoadRun::pressPanelTool(platform::ToolBarControl& toolbar, const QString& id) {
    platform::Tool& tool = toolbar.tool(id);
    for (platform::Band* band : toolbar.bands()) {
        QToolBar* bar = band->visible() ? band->toolBar() : nullptr;
        QWidget* button = bar ? bar->widgetForAction(tool.action()) : nullptr;
        if (button && button->isVisible()) {
            // The point lies 6 pixels from the left edge at half height, so it falls on the left
            // part of the button however wide that is.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            QCoreApplication::processEvents();
            return;
        }
    }
    // No button of it in sight: its menu item.
    if (tool.action()) tool.action()->trigger();
    QCoreApplication::processEvents();
}

// Column 0 holds the attribute's id, and the click goes to column 1. A row outside the table,
// including -1 and row 0 of an empty table, is refused with false, so callers may pass an index
// they have not checked.
bool RandomRoadRun::clickAttributeRow(int row) {
    platform::DataTable& table = trees().attributesTable();
    if (row < 0 || row >= table.rowCount()) return false;
    // The scroll has to come first: cellRect is measured in the viewport, and the centre of a row
    // out of sight would lie outside the area that can be clicked.
    table.scrollTo(table.model()->index(row, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.cellRect(row, 1).center());
    QCoreApplication::processEvents();
    return true;
}

// The counterpart of clickAttributeRow for the tasks: column 2 shows the subject, and column 8,
// which taskStep reads, holds the task's id. Rows out of range give false and no click.
bool RandomRoadRun::clickTaskRow(int row) {
    platform::DataTable& grid = tasks().grid();
    if (row < 0 || row >= grid.rowCount()) return false;
    grid.scrollTo(grid.model()->index(row, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(row, 2).center());
    QCoreApplication::processEvents();
    return true;
}

namespace {
// Where the node of the key shows in the tree; an invalid point when it does not.
QPoint nodePoint(platform::TreeViewX& tree, const QString& key) {
    // The node is found by key but gives no rectangle, so after it is brought into view the tree's
    // items are walked, and the centre of each is turned back into a node until the key agrees.
    // The point is in viewport coordinates, as QTest needs it.
    platform::TreeNode node = tree.findNode(key);
    if (!node.isValid()) return {-1, -1};
    node.ensureVisible();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QRect place = tree.visualItemRect(*it);
        // Items that are not shown, such as those under a collapsed parent, have an empty
        // rectangle and no centre to look up.
        if (!place.isValid()) continue;
        const platform::TreeNode there = tree.nodeAt(place.center());
        if (there.isValid() && there.key() == key) return place.center();
    }
    return {-1, -1};
}
}  // namespace

// True means more than a click made: the tree's selection must have come to the node of this key.
// The menu tools act on the selected node, so menuItemStep gives up when this returns false.
bool RandomRoadRun::clickMenuNode(const QString& key) {
    platform::TreeViewX& tree = trees().profileTree();
    const QPoint at = nodePoint(tree, key);
    if (at.x() < 0) return false;
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    return tree.selectedNode().isValid() && tree.selectedNode().key() == key;
}

// Right-clicks the node, then clicks the tool's entry where the popup draws it. The return value
// tells whether the entry could be clicked: a node out of reach, no popup, or an entry that is
// hidden, disabled or not in the menu gives false.
bool RandomRoadRun::menuNodeContextItem(const QString& key, const char* toolId) {
    frmTrees& panel = trees();
    platform::TreeViewX& tree = panel.profileTree();
    const QPoint at = nodePoint(tree, key);
    if (at.x() < 0) return false;
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    bool clicked = false;
    if (QMenu* menu = panel.toolbar().activePopup()) {
        QAction* action = panel.toolbar().tool(QLatin1String(toolId)).action();
        const QRect place = menu->actionGeometry(action);
        if (place.isValid() && action->isVisible() && action->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
            QCoreApplication::processEvents();
            clicked = true;
        }
    }
    // Asks again for the active popup after each close, since closing one may bring another to the
    // front. A popup left open would take the mouse and keys of the next step.
    for (QMenu* open = panel.toolbar().activePopup(); open; open = panel.toolbar().activePopup()) open->close();
    QCoreApplication::processEvents();
    return clicked;
}

// Chooses the profile through the visible combo box of the toolbar. Without such a box the tool's
// list index is set directly, which changes the profile but skips the mouse and focus part of the
// user's way.
void RandomRoadRun::pickProfile(int index) {
    frmTrees& panel = trees();
    platform::Tool& combo = panel.toolbar().tool(QStringLiteral("ID_Profiles"));
    QComboBox* box = nullptr;
    for (platform::Band* band : panel.toolbar().bands())
        if (QToolBar* bar = band->toolBar())
            if (auto* found = qobject_cast<QComboBox*>(bar->widgetForAction(combo.action()));
                found && found->isVisible())
                box = found;
    if (!box) {
        combo.setListIndex(index);
        return;
    }
    // Once the list closes, the window under it is active again with its focus where it was.
    roads::ActiveAgain under;
    // The open list takes the Return key and makes its current row the choice, so the row is set
    // in the list's view and not in the combo box itself.
    box->showPopup();
    box->view()->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    under.giveBack(Qt::PopupFocusReason);
}

// ---- the steps

QString RandomRoadRun::wideStep() {
    // Makes one step and returns its description for the road's account. Each draw takes the next
    // value of the one generator, so a draw added or left out anywhere changes the steps that
    // follow it, even for an unchanged start.
    if (!app().ActiveDocument()) return QStringLiteral("no document open");
    // A road on several documents goes between them more often, and closes them all or exits;
    // not near its end, where Undo all the way back wants steps to take back.
    if (GetParam().several() && !calm_) {
        // On a road with several documents, 10 draws in 100 close all or exit and 15 turn to
        // another document. The other 75 go on to the common draw below, whose last 4 in 100 also
        // go to secondDocumentStep, so that step gets 15 + 0.75 * 4 = 18 in 100.
        const unsigned pick = random_() % 100;
        if (pick < 10) return closeAllStep();
        if (pick < 25) return secondDocumentStep();
    }
    // The limits below are cumulative: each step's share is its limit less the one before.
    // randomStep has 40 in 100, profileStep 47 - 40 = 7, menuItemStep 55 - 47 = 8, and
    // secondDocumentStep the 4 left above 96. A new step therefore has to shift the limits after
    // it.
    const unsigned pick = random_() % 100;
    // The steps in the panels, the dialogs, the files and the second document mostly start the
    // history again.
    if (pick < 40 || (calm_ && calmer())) return randomStep();
    if (pick < 47) return profileStep();
    if (pick < 55) return menuItemStep();
    if (pick < 61) return attributeStep();
    if (pick < 65) return taskStep();
    if (pick < 73) return panelKeyStep();
    if (pick < 77) return diagramKeyStep();
    if (pick < 85) return dialogStep();
    if (pick < 89) return documentationStep();
    if (pick < 91) return languagesStep();
    if (pick < 96) return fileStep();
    return secondDocumentStep();
}

// Works one of the profile tools and then compares the profile list with the one read before. The
// ledger follows what the list shows, not what was typed, because a cancelled, empty or refused
// name leaves the list as it was. A profile is noted in the slot "profile#name".
QString RandomRoadRun::profileStep() {
    treesTab(2);
    frmTrees& panel = trees();
    platform::Tool& combo = panel.toolbar().tool(QStringLiteral("ID_Profiles"));
    // Reads the list afresh on every call, so the same lambda serves for the state before and
    // after the tool.
    const auto listed = [&] {
        QStringList names;
        for (int i = 0; i < combo.listCount(); ++i) names << combo.list(i);
        return names;
    };
    const QStringList before = listed();
    Record& r = record(doc());
    // Types the name into the input dialog and leaves it by OK or Cancel.
    QString typed;
    bool ok = true;
    // Draws the answer now and registers it for the dialog the tool is about to open. One name in
    // five is left empty and one dialog in six is cancelled. With over set, the name already in
    // the box is selected so that typing replaces it; an empty draw leaves that name standing. The
    // dialog's lambda holds copies, while typed and ok outside serve the step's description.
    const auto answerName = [&](bool over) {
        typed = random_() % 5 ? profileName() : QString();
        ok = random_() % 6 != 0;
        answerDialog(QStringLiteral("frmInputDialog"), [typed, ok, over](QDialog& d) {
            auto* box = part<QLineEdit>(d, "txtTexto");
            if (box && over) box->selectAll();
            if (box && !typed.isEmpty()) typeText(box, typed);
            press(part<QWidget>(d, ok ? "cmdOk" : "cmdCancel"));
        });
    };
    const auto answer = [&] { return QStringLiteral("\"%1\" %2").arg(typed, ok ? "OK" : "Cancel"); };
    // Without a profile there is nothing to rename, copy, delete or choose, so the step falls back
    // to creating one.
    unsigned way = random_() % 6;
    if (before.isEmpty()) way = 0;
    switch (way) {
    case 0:
    case 1: {
        answerName(false);
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_NewProfile"));
        for (const QString& name : listed())
            if (!before.contains(name)) r.ledger[QStringLiteral("profile#") + name] = name;
        return QStringLiteral("New Profile tool, ") + answer();
    }
    case 2: {
        // Read before the tool runs, since afterwards the combo shows the new name.
        const QString old = combo.text();
        answerName(true);
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_EditProfile"));
        // A rename counts only when a new name has appeared and the old one is gone. After Cancel,
        // or the same name given again, neither holds and the ledger stays as it is.
        const QStringList after = listed();
        QString renamed;
        for (const QString& name : after)
            if (!before.contains(name)) renamed = name;
        if (!renamed.isEmpty() && !after.contains(old)) {
            // The profile's menu goes with its name.
            for (const QString& slot : r.ledger.keys()) {
                // Slots are fields joined by '#', with the profile's name in field 1. Renaming
                // "Clerk" to "Boss7" turns "profile#Clerk" into "profile#Boss7", whose value is
                // the new name too, and "item#Clerk#key#language" into "item#Boss7#key#language",
                // whose text stays. The loop runs over keys(), a separate list, so slots can be
                // removed and added meanwhile.
                const QStringList part = slot.split(u'#');
                if ((part[0] == QLatin1String("profile") || part[0] == QLatin1String("item")) && part[1] == old) {
                    QStringList moved = part;
                    moved[1] = renamed;
                    const QString value = part[0] == QLatin1String("profile") ? renamed : r.ledger.value(slot);
                    r.ledger.remove(slot);
                    r.ledger[moved.join(u'#')] = value;
                }
            }
        }
        return QStringLiteral("Rename Profile tool on \"%1\", ").arg(old) + answer();
    }
    // Only the name of the new profile is noted; no item slots are made for it, so the ledger
    // makes no claim about the texts in its menu.
    case 3: {
        const QString source = combo.text();
        answerName(false);
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_DuplicateProfile"));
        for (const QString& name : listed())
            if (!before.contains(name)) r.ledger[QStringLiteral("profile#") + name] = name;
        return QStringLiteral("Duplicate Profile tool on \"%1\", ").arg(source) + answer();
    }
    // The slots go only when the name has left the list, so a deletion that did not happen keeps
    // them. The profile's own slot and those of its menu items both carry the name in field 1 and
    // go together.
    case 4: {
        const QString name = combo.text();
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_DeleteProfile"));
        if (!listed().contains(name))
            for (const QString& slot : r.ledger.keys())
                if (slot.section(u'#', 1, 1) == name &&
                    (slot.startsWith(QLatin1String("profile#")) || slot.startsWith(QLatin1String("item#"))))
                    r.ledger.remove(slot);
        return QStringLiteral("Delete Profile tool on \"%1\"").arg(name);
    }
    default: {
        const int index = int(random_() % unsigned(before.size()));
        pickProfile(index);
        return QStringLiteral("choose the profile \"%1\"").arg(before.value(index));
    }
    }
}

// Adds, edits or deletes an item in the menu of the profile now chosen, and notes item texts under
// "item#profile#key#language". New and lost items are found by comparing the tree's keys from
// before and after, since the program gives the keys itself.
QString RandomRoadRun::menuItemStep() {
    treesTab(2);
    frmTrees& panel = trees();
    platform::Tool& combo = panel.toolbar().tool(QStringLiteral("ID_Profiles"));
    if (combo.listIndex() < 0) return QStringLiteral("no profile for a menu item");
    const QString profile = combo.text();
    platform::TreeViewX& tree = panel.profileTree();
    // Walks the whole tree in order, so nested items count as well as those at the root. Nodes
    // without a key are no menu items here and are left out.
    const auto keys = [&] {
        QStringList out;
        for (platform::TreeNode n = tree.root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
            if (!n.key().isEmpty()) out << n.key();
        return out;
    };
    const QStringList before = keys();
    Record& r = record(doc());
    // The text editor answered: words typed over the language it shows, OK or Cancel.
    const QString text = wideWords(1 + int(random_() % 3));
    const bool ok = random_() % 6 != 0;
    // Filled by the dialog's answer, so it stays empty when no dialog opened. The Edit case uses
    // that to tell whether the text was given at all.
    QString language;
    // The language is read while the dialog exists, because a text belongs to the language shown
    // when it is typed. The lambda writes to a local by reference, which holds as the dialog opens
    // and closes within the tool's press.
    answerDialog(QStringLiteral("frmEditText"), [this, text, ok, &language](QDialog& d) {
        auto& editor = static_cast<frmEditText&>(d);
        language = editor.cmbDescriptionLanguages->text();
        typeOver(editor.txtText, text);
        press(ok ? editor.cmdOk : editor.cmdCancel);
    });
    const QString answer = QStringLiteral(", text \"%1\" %2").arg(text, ok ? "OK" : "Cancel");
    const QString chosen = before.isEmpty() ? QString() : before[qsizetype(random_() % unsigned(before.size()))];
    // Ways 0 to 2 make a root item and need no node; the rest work on the chosen one. With an
    // empty tree the way becomes 0, so the click below never looks for an empty key.
    unsigned way = random_() % 8;
    if (chosen.isEmpty()) way = 0;
    if (way >= 3 && !clickMenuNode(chosen)) return QStringLiteral("the menu item %1 not there to click").arg(chosen);
    // After Cancel nothing is noted. Otherwise each key that was not in the tree before takes the
    // typed text, in the language the dialog showed.
    const auto noteNew = [&] {
        if (!ok) return;
        for (const QString& key : keys())
            if (!before.contains(key)) r.ledger[QStringLiteral("item#%1#%2#%3").arg(profile, key, language)] = text;
    };
    // Deleting an item can take the items under it along, and an item may have texts in several
    // languages. So beyond the keys listed before, every slot of this profile is checked: field 2
    // is the item's key, and a slot whose key the tree no longer has goes, whatever its language.
    // Slots of other profiles are not touched, as the tree shows only this one.
    const auto dropGone = [&] {
        const QStringList now = keys();
        for (const QString& key : before)
            if (!now.contains(key)) r.ledger.remove(QStringLiteral("item#%1#%2#%3").arg(profile, key, language));
        for (const QString& slot : r.ledger.keys())
            if (slot.startsWith(QStringLiteral("item#%1#").arg(profile)) && !now.contains(slot.section(u'#', 2, 2)))
                r.ledger.remove(slot);
    };
    switch (way) {
    case 0:
    case 1:
    case 2:
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_NewRootMenuItem"));
        noteNew();
        return QStringLiteral("New Root Item tool in \"%1\"").arg(profile) + answer;
    case 3:
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_AddItem"));
        noteNew();
        return QStringLiteral("Add Item tool on %1 in \"%2\"").arg(chosen, profile) + answer;
    // The key of an edited item is known already, so its slot is written directly, replacing an
    // earlier text in the same language. An empty language means the dialog did not come up, and
    // then nothing is noted.
    case 4:
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_EditItem"));
        if (ok && !language.isEmpty()) r.ledger[QStringLiteral("item#%1#%2#%3").arg(profile, chosen, language)] = text;
        return QStringLiteral("Edit Item tool on %1 in \"%2\"").arg(chosen, profile) +
               (language.isEmpty() ? QString() : answer);
    case 5:
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_DeleteItem"));
        dropGone();
        return QStringLiteral("Delete Item tool on %1 in \"%2\"").arg(chosen, profile);
    case 6: {
        // The Delete key in the tree, an entity selected on the diagram before.
        const QString entities = entitiesNow();
        // The key must act on the menu item alone. The diagram's entities were read just before it
        // and go to entitiesKept just after, so a difference can only come from this key.
        QTest::keyClick(&tree, Qt::Key_Delete);
        QCoreApplication::processEvents();
        entitiesKept(entities, QStringLiteral("the Delete key in the menu tree"));
        dropGone();
        return QStringLiteral("Delete key on the menu item %1 in \"%2\"").arg(chosen, profile);
    }
    // The ledger is brought in line even when the entry was not in the menu: dropGone then finds
    // all keys still there and removes nothing.
    default: {
        const bool there = menuNodeContextItem(chosen, "ID_DeleteItem");
        dropGone();
        return QStringLiteral("context menu's Delete on the menu item %1 in \"%2\"%3")
            .arg(chosen, profile, there ? QString() : QStringLiteral(" (not in the menu)"));
    }
    }
}

// Adds, edits or deletes an attribute of the document, by tool or by key. The texts are noted
// under "attr#id#language", and the ids are read from column 0 of the table before and after.
QString RandomRoadRun::attributeStep() {
    treesTab(1);
    frmTrees& panel = trees();
    platform::DataTable& table = panel.attributesTable();
    const auto ids = [&] {
        QStringList out;
        for (int row = 0; row < table.rowCount(); ++row) out << table.text(row, 0);
        return out;
    };
    const QStringList before = ids();
    Record& r = record(doc());
    static const char* const names[] = {"Amount", "Due", "Kunde", "Region"};
    // The counter makes the id new to the table, for instance "Due12", so the comparison with the
    // ids from before can find the attribute it made.
    const QString id = QLatin1String(names[random_() % std::size(names)]) + QString::number(++names_);
    const QString text = wideWords(1 + int(random_() % 3));
    const bool ok = random_() % 6 != 0;
    QString language;
    // The id is typed only for a new attribute; an edited one keeps the id under which the step
    // notes its text. One answer in six leaves by Cancel.
    const auto answer = [&](bool isNew) {
        answerDialog(QStringLiteral("frmEditAttribute"), [this, id, text, ok, isNew, &language](QDialog& d) {
            if (auto* box = part<MaskEdit>(d, "txtAtrId"); box && isNew) typeText(box, id);
            if (auto* languages = part<platform::ComboBox>(d, "cmbDescriptionLanguages")) language = languages->text();
            typeOver(part<QWidget>(d, "rtfDescription"), text);
            press(part<QWidget>(d, ok ? "cmdOk" : "cmdCancel"));
        });
    };
    const QString answered = QStringLiteral(", \"%1\" %2").arg(text, ok ? "OK" : "Cancel");
    const int row = before.isEmpty() ? -1 : int(random_() % unsigned(before.size()));
    unsigned way = random_() % 7;
    // With no attribute in the table only creation is possible, and the remainder keeps both ways
    // of it in use: a draw of 4 gives the tool, a draw of 5 the Insert key.
    if (row < 0) way = way % 2;
    switch (way) {
    case 0:
    case 1: {
        answer(true);
        if (way == 0) {
            pressPanelTool(panel.toolbar(), QStringLiteral("ID_NewAttribute"));
        } else {
            // Brings the focus into the table as the user would. With an empty table the click is
            // refused, but the key still reaches the table, since it is sent to it by name.
            clickAttributeRow(0);
            QTest::keyClick(&table, Qt::Key_Insert);
        }
        // The slot takes the id as the table shows it, not as it was typed, so it agrees with the
        // document if the box or the program changed the input.
        for (const QString& added : ids())
            if (!before.contains(added) && ok) r.ledger[QStringLiteral("attr#%1#%2").arg(added, language)] = text;
        return (way == 0 ? QStringLiteral("New Attribute tool \"")
                         : QStringLiteral("Insert key in the attributes, \"")) +
               id + u'"' + answered;
    }
    // The row is clicked first because both the tool and the Enter key act on the current row. The
    // text is noted only if the dialog was left by OK and did open, which a language read from it
    // shows.
    case 2:
    case 3: {
        clickAttributeRow(row);
        answer(false);
        if (way == 2)
            pressPanelTool(panel.toolbar(), QStringLiteral("ID_EditAttribute"));
        else
            QTest::keyClick(&table, Qt::Key_Return);
        if (ok && !language.isEmpty()) r.ledger[QStringLiteral("attr#%1#%2").arg(before[row], language)] = text;
        return QStringLiteral("%1 on the attribute %2").arg(way == 2 ? "Edit Attribute tool" : "Enter", before[row]) +
               answered;
    }
    case 4: {
        clickAttributeRow(row);
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_DeleteAttribute"));
        break;
    }
    default: {
        // The Delete key in the table with an entity selected on the diagram: it is the table's.
        backToDiagram();
        QString done = QStringLiteral("click");
        // The selection on the diagram has to come before the click into the table: the step needs
        // an entity that stays selected while the keyboard belongs to the table. select adds to
        // done what it picked, for the description.
        select(done);
        clickAttributeRow(row);
        const QString entities = entitiesNow();
        QTest::keyClick(&table, Qt::Key_Delete);
        QCoreApplication::processEvents();
        entitiesKept(entities, QStringLiteral("the Delete key in the attributes table"));
        for (const QString& slot : r.ledger.keys())
            if (slot.startsWith(QStringLiteral("attr#%1#").arg(before[row])) && !ids().contains(before[row]))
                r.ledger.remove(slot);
        return QStringLiteral("%1, then the Delete key on the attribute %2").arg(done, before[row]);
    }
    }
    // Removes the texts of the attribute in all their languages, but only once its id has left the
    // table. The '#' closing the prefix matters: "attr#Due1#" does not match the slots of "Due12",
    // as "attr#Due1" would.
    for (const QString& slot : r.ledger.keys())
        if (slot.startsWith(QStringLiteral("attr#%1#").arg(before[row])) && !ids().contains(before[row]))
            r.ledger.remove(slot);
    return QStringLiteral("Delete Attribute tool on %1").arg(before[row]);
}

// Makes a task, rewrites the subject of one or deletes it. A subject is noted under "task#id",
// without a language. Without any task the step makes one.
QString RandomRoadRun::taskStep() {
    frmTasks& panel = tasks();
    platform::DataTable& grid = panel.grid();
    const auto ids = [&] {
        QStringList out;
        for (int row = 0; row < grid.rowCount(); ++row) out << grid.text(row, 8);
        return out;
    };
    const QStringList before = ids();
    Record& r = record(doc());
    const int row = before.isEmpty() ? -1 : int(random_() % unsigned(before.size()));
    unsigned way = random_() % 5;
    if (row < 0) way = 0;
    switch (way) {
    // A new task gets no text from this step, so the ledger is left alone.
    case 0:
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_NewTask"));
        return QStringLiteral("New Task tool");
    case 1:
    case 2: {
        // The subject's pop-up: words typed, then its close button.
        const QString text = wideWords(1 + int(random_() % 3));
        // This pop-up is left by its close button and has no Cancel to record. The flag shows
        // whether it opened at all; without it a text that was never typed would be noted.
        bool answered = false;
        answerDialog(QStringLiteral("frmTaskEntryText"), [this, text, &answered](QDialog& d) {
            typeOver(part<QWidget>(d, "rtfText"), text);
            press(part<QWidget>(d, "cmdClose"));
            answered = true;
        });
        clickTaskRow(row);
        // The current cell is set to the subject as well as clicked, because the Return key opens
        // the editor of the current cell.
        grid.setCurrentCell(row, 2);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (answered) r.ledger[QStringLiteral("task#") + before[row]] = text;
        return QStringLiteral("the subject of the task %1: \"%2\"").arg(before[row], text);
    }
    case 3:
        clickTaskRow(row);
        pressPanelTool(panel.toolbar(), QStringLiteral("ID_DeleteTask"));
        break;
    default: {
        backToDiagram();
        QString done = QStringLiteral("click");
        select(done);
        clickTaskRow(row);
        const QString entities = entitiesNow();
        QTest::keyClick(&grid, Qt::Key_Delete);
        QCoreApplication::processEvents();
        entitiesKept(entities, QStringLiteral("the Delete key in the tasks grid"));
        break;
    }
    }
    // Reached by both ways of deleting. The slot goes only if the id has left the grid, so a task
    // that was kept still has its subject checked later.
    if (!ids().contains(before[row])) r.ledger.remove(QStringLiteral("task#") + before[row]);
    return QStringLiteral("%1 on the task %2").arg(way == 3 ? "Delete Task tool" : "Delete key", before[row]);
}

// Checks that an editing key pressed in a panel stays there: the entities on the diagram must be
// the same after it. Delete, undo and the clipboard keys also have a meaning on the diagram, and a
// selection is left there two times in three so that a key going astray would show.
QString RandomRoadRun::panelKeyStep() {
    // An entity or two selected on the diagram, as the user left them, then a click into a
    // control of a panel and a key there.
    backToDiagram();
    QString done = QStringLiteral("click");
    if (random_() % 3) select(done);
    static const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } keys[] = {{Qt::Key_Delete, Qt::NoModifier, "Delete"}, {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
                {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"}, {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
                {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"}, {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
                {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"}};
    const auto& pressed = keys[random_() % std::size(keys)];
    QWidget* target = nullptr;
    QString where;
    switch (random_() % 5) {
    case 0:
        treesTab(1);
        // The lower limit of 1 keeps the remainder from dividing by zero in an empty table. Row 0
        // is then refused by clickAttributeRow, and target stays null.
        if (clickAttributeRow(int(random_() % unsigned(std::max(1, trees().attributesTable().rowCount())))))
            target = &trees().attributesTable();
        where = QStringLiteral("the attributes table");
        break;
    case 1: {
        treesTab(2);
        QStringList keysShown;
        for (platform::TreeNode n = trees().profileTree().root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
            if (!n.key().isEmpty()) keysShown << n.key();
        if (!keysShown.isEmpty() && clickMenuNode(keysShown[qsizetype(random_() % unsigned(keysShown.size()))]))
            target = &trees().profileTree();
        where = QStringLiteral("the menu tree");
        break;
    }
    // The click goes to the first top-level item, so this control always gets its target once the
    // tab is in front.
    case 2: {
        treesTab(0);
        platform::TreeView& nets = trees().netsTree();
        QTest::mouseClick(nets.viewport(), Qt::LeftButton, {}, nets.visualItemRect(nets.topLevelItem(0)).center());
        target = &nets;
        where = QStringLiteral("the nets tree");
        break;
    }
    case 3:
        if (clickTaskRow(int(random_() % unsigned(std::max(1, tasks().grid().rowCount()))))) target = &tasks().grid();
        where = QStringLiteral("the tasks grid");
        break;
    default:
        // The documentation panel is not opened for the step; when it or its editor is hidden,
        // target stays null. documentationTouched_ is set before the key, as a key such as Ctrl+X
        // or Ctrl+V can change the text.
        if (frmDocumentation* shown = panel(); shown && shown->isVisible() && shown->editor().isVisible()) {
            platform::RichTextBox& editor = shown->editor();
            QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, editor.viewport()->rect().center());
            target = &editor;
            documentationTouched_ = true;
        }
        where = QStringLiteral("the documentation panel");
    }
    // Ends the step before a key is sent, with the ledger and historyMoved_ as they were.
    if (!target) return done + QStringLiteral(", nothing to click in ") + where;
    QCoreApplication::processEvents();
    clickedInto(*target);
    // Read after the click into the panel and before the key, so that only the effect of the key
    // is compared.
    const QString entities = entitiesNow();
    Record& r = record(doc());
    // Needed because an attribute slot goes only if its id was in the table before the key and is
    // gone after it. A slot whose id was not listed to begin with is no loss of this key.
    const QStringList attributesBefore = [&] {
        QStringList out;
        for (int row = 0; row < trees().attributesTable().rowCount(); ++row)
            out << trees().attributesTable().text(row, 0);
        return out;
    }();
    QTest::keyClick(target, pressed.key, pressed.modifiers);
    QCoreApplication::processEvents();
    entitiesKept(entities, QStringLiteral("the key %1 in %2").arg(QLatin1String(pressed.name), where));
    // What the key took out of the panel goes out of the ledger.
    QStringList attributesAfter;
    for (int row = 0; row < trees().attributesTable().rowCount(); ++row)
        attributesAfter << trees().attributesTable().text(row, 0);
    QStringList menuKeys;
    for (platform::TreeNode n = trees().profileTree().root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
        menuKeys << n.key();
    QStringList taskIds;
    for (int row = 0; row < tasks().grid().rowCount(); ++row) taskIds << tasks().grid().text(row, 8);
    const QString profile = trees().toolbar().tool(QStringLiteral("ID_Profiles")).text();
    // An item slot is judged only for the profile now shown, since the tree holds no other menu:
    // with "Audit" chosen, the slots of "Clerk" stay although their keys are not in the tree. Task
    // slots go whenever the grid no longer lists the id.
    for (const QString& slot : r.ledger.keys()) {
        const QStringList part = slot.split(u'#');
        if ((part[0] == QLatin1String("attr") && attributesBefore.contains(part[1]) &&
             !attributesAfter.contains(part[1])) ||
            (part[0] == QLatin1String("item") && part[1] == profile && !menuKeys.contains(part[2])) ||
            (part[0] == QLatin1String("task") && !taskIds.contains(part[1])))
            r.ledger.remove(slot);
    }
    // Set on every completed step of this kind, so it is also cleared after the other keys. True
    // tells the road that Ctrl+Z or Ctrl+Y may have moved the document through its history.
    historyMoved_ = pressed.key == Qt::Key_Z || pressed.key == Qt::Key_Y;
    return QStringLiteral("%1, then %2 in %3").arg(done, QLatin1String(pressed.name), where);
}

// Presses keys with the diagram in front, where they are meant for its entities. The description
// tells what came of it; only the arrows are held against the entities from before.
QString RandomRoadRun::diagramKeyStep() {
    backToDiagram();
    switch (random_() % 5) {
    case 0: {
        QString done = QStringLiteral("Delete key");
        // select extends done with what it picked. When it picks nothing the key is not sent, so
        // the step does not run Delete on an empty selection.
        if (!select(done)) return done + QStringLiteral(": nothing selected");
        key(Qt::Key_Delete);
        return done;
    }
    case 1:
        key(Qt::Key_A, Qt::ControlModifier);
        return QStringLiteral("Ctrl+A on the diagram: ") + selection();
    case 2: {
        static const Qt::Key keys[] = {Qt::Key_X, Qt::Key_C, Qt::Key_V};
        static const char* const names[] = {"Ctrl+X", "Ctrl+C", "Ctrl+V"};
        const unsigned which = random_() % 3;
        QString done = QStringLiteral("select");
        // Cut and copy need a selection, paste does not: for which == 2 the condition stops at
        // once, select is not called and done stays "select".
        if (which < 2 && !select(done)) return done + QStringLiteral(": nothing selected");
        key(keys[which], Qt::ControlModifier);
        return done + QStringLiteral(", then %1 on the diagram").arg(QLatin1String(names[which]));
    }
    case 3: {
        QString done = QStringLiteral("arrows on");
        select(done);
        // Read after the selection, then compared once after 1 to 4 presses: the arrows may move
        // the selection about, but must leave the entities as they were.
        const QString entities = entitiesNow();
        static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        for (int n = 1 + int(random_() % 4); n > 0; --n) key(arrows[random_() % 4]);
        entitiesKept(entities, QStringLiteral("the arrows on the diagram"));
        return done;
    }
    default: {
        // Escape while a drawing tool waits for its click, then the click.
        static const char* const kinds[] = {"ID_Activity", "ID_State", "ID_Note"};
        const char* kind = kinds[random_() % 3];
        // The place must be free, so that the click after Escape falls on empty diagram and cannot
        // pick a node that was there already.
        const auto cell = freeCell();
        if (!cell) return QStringLiteral("no room for a drawing");
        // A node drawn by the click is known by a key that was not there before. Both outcomes are
        // accepted and only described.
        const QStringList before = nodeKeys(diagram());
        click(QLatin1String(kind));
        key(Qt::Key_Escape);
        clickAt(at(cell->x(), cell->y()));
        QString drawn;
        for (DiagramNode* n : diagram().Nodes())
            if (!before.contains(n->Key())) drawn = named(n);
        return QStringLiteral("%1, Escape, click at %2,%3: %4")
            .arg(QLatin1String(kind))
            .arg(cell->x())
            .arg(cell->y())
            .arg(drawn.isEmpty() ? QStringLiteral("nothing drawn") : drawn);
    }
    }
}

// The four dialogs come up equally often, each reached from the diagram, which is brought to the
// front first.
QString RandomRoadRun::dialogStep() {
    backToDiagram();
    switch (random_() % 4) {
    case 0:
        return processDialogStep();
    case 1:
        return entityDialogStep();
    case 2:
        return conditionDialogStep();
    default:
        return markupTextStep();
    }
}

// Gives the process an author. The document has one such field, so the ledger slot is plain
// "author", and a later text replaces the earlier one.
QString RandomRoadRun::processDialogStep() {
    // A double-click on the empty diagram opens the process's dialog.
    const auto cell = freeCell();
    if (!cell) return QStringLiteral("no empty place to double-click");
    const QString author = wideWords(1 + int(random_() % 2));
    const bool ok = random_() % 5 != 0;
    bool accepted = false;
    answerDialog(QStringLiteral("frmEditBPProperties"), [this, author, ok, &accepted](QDialog& d) {
        typeOver(part<QWidget>(d, "txtAuthor"), author);
        press(part<QWidget>(d, ok ? "cmdOk" : "cmdCancel"));
        // Read inside the answer, while the dialog still exists. A press on OK that the dialog
        // refuses leaves the result short of Accepted, and the author is then not noted.
        accepted = ok && d.result() == QDialog::Accepted;
    });
    const QPoint p = at(cell->x(), cell->y());
    clickAt(p);
    QTest::mouseDClick(surface(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
    if (accepted) record(doc()).ledger[QStringLiteral("author")] = author;
    return QStringLiteral("double-click on the empty diagram, author \"%1\" %2").arg(author, ok ? "OK" : "Cancel");
}

// Opens an activity or a state by a double-click and replaces its description. The text is noted
// under "text#net#entity#language", so entity 7 of net 1 has slots starting with "text#1#7#".
QString RandomRoadRun::entityDialogStep() {
    DiagramNode* node = anyOf(nodesWhere([](const DiagramNode* n) {
        return n->Tag() == NetFormat::Activity || n->Tag() == NetFormat::InitialActivity ||
               n->Tag() == NetFormat::FinalActivity || n->Tag() == NetFormat::State;
    }));
    if (!node) return QStringLiteral("no activity or state to open");
    const QString done = QStringLiteral("double-click ") + named(node);
    const QString text = wideWords(1 + int(random_() % 3));
    const bool ok = random_() % 5 != 0;
    // An entity's id is noted together with its net, and the net is read before the dialog opens.
    const qint32 net = doc().CurrentNetId();
    qint32 entity = 0;
    QString language;
    bool accepted = false;
    const auto answer = [this, text, ok, &entity, &language, &accepted](QDialog& d) {
        // The dialog is the selected entity's: another may lie over the one aimed at.
        if (const DiagramNode* opened = diagram().SelectedNode()) entity = NetFormat::keyId(opened->Key());
        if (auto* languages = part<platform::ComboBox>(d, "cmbDescriptionLanguages")) language = languages->text();
        typeOver(part<QWidget>(d, "rtfDescription"), text);
        press(part<QWidget>(d, ok ? "cmdOk" : "cmdCancel"));
        accepted = ok && d.result() == QDialog::Accepted;
    };
    answerDialog(QStringLiteral("frmEditActivity"), answer);
    // The same answer is registered for both dialogs, because the node on top at that place, and
    // so the dialog that opens, may be of the other kind.
    answerDialog(QStringLiteral("frmEditState"), answer);
    doubleClick(node);
    if (accepted && entity > 0 && !language.isEmpty())
        record(doc()).ledger[QStringLiteral("text#%1#%2#%3").arg(net).arg(entity).arg(language)] = text;
    return done + QStringLiteral(", description \"%1\" %2").arg(text, ok ? "OK" : "Cancel");
}

// Works through two nested dialogs: the state's, whose grid opens the one for a condition. The
// condition's text is noted under "cond#state#condition#language", where the state is given by the
// id the net manager holds for it, not by the id in the node's key.
QString RandomRoadRun::conditionDialogStep() {
    DiagramNode* node = anyTagged(NetFormat::State);
    if (!node) return QStringLiteral("no state to open");
    const QString done = QStringLiteral("double-click ") + named(node);
    const QString text = wideWords(1 + int(random_() % 3));
    const bool ok = random_() % 5 != 0;
    const unsigned row = random_() % 3;
    qint32 sttId = 0;
    QString condition, language;
    bool accepted = false;
    // The inner answer is registered first and always presses OK, because its dialog opens while
    // the outer answer below is still running. Whether the text counts is settled by the state's
    // dialog.
    answerDialog(QStringLiteral("frmEditCondition"), [this, text, &language](QDialog& d) {
        if (auto* languages = part<platform::ComboBox>(d, "cmbDescriptionLanguages")) language = languages->text();
        typeOver(part<QWidget>(d, "rtfDescription"), text);
        press(part<QWidget>(d, "cmdOk"));
    });
    answerDialog(QStringLiteral("frmEditState"), [this, ok, row, &sttId, &condition, &accepted](QDialog& d) {
        // The dialog is the selected state's: another may lie over the one aimed at.
        if (const DiagramNode* opened = diagram().SelectedNode())
            sttId = NetManager().GetEntitySttId(doc().CurrentNet(), NetFormat::keyId(opened->Key()), opened->Tag());
        // The conditions are on the second tab. It must be in front before a cell is clicked, as
        // the grid of a hidden page takes no click.
        if (auto* tabs = part<platform::TabControl>(d, "ssTabProperties")) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        }
        auto* grid = part<platform::DataTable>(d, "dtConditions");
        // The row was drawn from 0 to 2 before the number of conditions was known. If the grid has
        // fewer rows, condition stays empty, no inner dialog opens and nothing is noted.
        if (grid && int(row) < grid->rowCount()) {
            condition = grid->text(int(row), 0);
            const QPoint cell = grid->cellRect(int(row), 0).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        }
        press(part<QWidget>(d, ok ? "cmdOk" : "cmdCancel"));
        accepted = ok && d.result() == QDialog::Accepted;
    });
    doubleClick(node);
    // Each part must have been reached: the state accepted, its id found, a condition in the grid
    // and a language read from the inner dialog. With Cancel in the state's dialog, the text
    // accepted in the condition's is not expected in the document.
    if (accepted && sttId > 0 && !condition.isEmpty() && !language.isEmpty())
        record(doc()).ledger[QStringLiteral("cond#%1#%2#%3").arg(sttId).arg(condition, language)] = text;
    return done + QStringLiteral(", condition %1 \"%2\", state %3")
                      .arg(condition.isEmpty() ? QStringLiteral("none") : condition, text, ok ? "OK" : "Cancel");
}

// Gives a node a text of 2 to 5 words, longer than in most steps, so that words looking like
// markup often stand side by side. It is reached equally by the tool and by the node's context
// menu.
QString RandomRoadRun::markupTextStep() {
    DiagramNode* node = anyNode();
    if (!node) return QStringLiteral("nothing to edit");
    const QString text = wideWords(2 + int(random_() % 4));
    const QString done = QStringLiteral("Edit Text of %1: \"%2\"").arg(named(node), text);
    // The click selects the node under the pointer, on which the Edit Text command then works.
    clickAt(centre(node));
    answerDialog(QStringLiteral("frmEditText"), [this, text](QDialog& d) {
        auto& editor = static_cast<frmEditText&>(d);
        const QString language = editor.cmbDescriptionLanguages->text();
        typeOver(editor.txtText, text);
        press(editor.cmdOk);
        // The text is noted from inside the answer, and only if the dialog took the OK. The
        // language was read beforehand, while the combo still showed it.
        if (d.result() == QDialog::Accepted) textGiven(text, language);
    });
    if (random_() % 2)
        click(QStringLiteral("ID_ShapeEditText"));
    else if (!fromContextMenu(centre(node), "ID_ShapeEditText"))
        return done + QStringLiteral(" (not in the menu)");
    return done;
}

// With the panel closed, the step only opens it. Otherwise it changes the language, sets the
// default or edits the text. Typed words are not noted in the ledger here; documentationTouched_
// marks that the panel was used.
QString RandomRoadRun::documentationStep() {
    frmDocumentation* shown = panel();
    if (!shown || !shown->isVisible()) {
        click(QStringLiteral("ID_DocumentationWindow"));
        return QStringLiteral("Documentation Window tool");
    }
    documentationTouched_ = true;
    platform::RichTextBox& editor = shown->editor();
    platform::ToolBarControl& toolbar = shown->toolbar();
    switch (random_() % 4) {
    case 0: {
        // Another language of the item.
        platform::Tool& languages = toolbar.tool(QStringLiteral("ID_Languages"));
        // With fewer than two languages there is no other to change to, so the step ends without
        // touching the list.
        if (languages.listCount() < 2) return QStringLiteral("one language in the documentation panel");
        const int index = int(random_() % unsigned(languages.listCount()));
        languages.setListIndex(index);
        QCoreApplication::processEvents();
        return QStringLiteral("the documentation panel's language %1").arg(languages.list(index));
    }
    case 1:
        pressPanelTool(toolbar, QStringLiteral("ID_SetDefaultForDisplay"));
        return QStringLiteral("Set Default in the documentation panel");
    // Two draws of the four come here, so editing is as frequent as the other two ways together.
    default: {
        // Some of the text selected in the editor, then a tool of the panel.
        static const char* const ids[] = {"ID_Bold", "ID_Italic", "ID_Underline", "ID_Center", "ID_Right",
                                          "ID_Left", "ID_Cut",    "ID_Copy",      "ID_Paste",  "ID_ColorRed"};
        const char* id = ids[random_() % std::size(ids)];
        if (!editor.isVisible()) return QStringLiteral("no editor in the documentation panel");
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, editor.viewport()->rect().center());
        clickedInto(editor);
        // Half the time the whole text is selected, so that the format or clipboard tool has
        // something to act on; otherwise it works with only the caret that the click has set.
        if (random_() % 2) QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::processEvents();
        pressPanelTool(toolbar, QLatin1String(id));
        QString more;
        // Words typed after the tool show whether it left the editor fit for typing. If the text
        // is still selected, they replace it, as in any text edit.
        if (random_() % 2) {
            more = u' ' + wideWords(1 + int(random_() % 2));
            typeText(&editor, more);
            QCoreApplication::processEvents();
        }
        return QStringLiteral("%1 in the documentation panel on %2%3")
            .arg(QLatin1String(id), roads::firstLine(shown->Caption()),
                 more.isEmpty() ? QString() : QStringLiteral(", then \"%1\"").arg(more));
    }
    }
}

QString RandomRoadRun::languagesStep() {
    // The document's content languages: one added, one made the default, or one deleted.
    static const char* const names[] = {"Spanish", "Basque", "German"};
    const QString name = QLatin1String(names[random_() % std::size(names)]);
    const unsigned way = random_() % 3;
    const bool ok = random_() % 5 != 0;
    // Drawn before the dialog opens and fitted to its list there: with 3 languages a draw of 7
    // picks 7 % 3 = 1, the second one.
    const unsigned which = random_() % 8;
    QStringList before;
    for (const XmlNode& l : doc().Definition().documentElement().selectNodes(QStringLiteral("Languages/Language")))
        before << l.selectText(QStringLiteral("LanguageId"));
    // Answers the small dialog that the New button opens inside the languages dialog, so it has to
    // be registered before the tool is clicked. The box is cleared first because keyClicks adds to
    // what is there.
    answerDialog(QStringLiteral("frmInputDialog"), [name](QDialog& d) {
        if (auto* box = part<QLineEdit>(d, "txtTexto")) {
            box->clear();
            QTest::keyClicks(box, name);
        }
        press(part<QWidget>(d, "cmdOk"));
    });
    answerDialog(QStringLiteral("frmLanguageDoc"), [way, ok, which](QDialog& d) {
        auto* tree = part<platform::TreeViewX>(d, "TreeLanguages");
        if (way == 0) {
            press(part<QWidget>(d, "cmdNew"));
        } else if (tree && tree->nodeCount() > 0) {
            QList<platform::TreeNode> nodes;
            // Only the nodes at the top of the tree are collected, as nextSibling does not go down
            // into children.
            for (platform::TreeNode n = tree->root().firstChild(); n.isValid(); n = n.nextSibling()) nodes << n;
            tree->selectNode(nodes[qsizetype(which % unsigned(nodes.size()))]);
            press(part<QWidget>(d, way == 1 ? "cmdSetAsDefault" : "cmdDelete"));
        }
        press(part<QWidget>(d, ok ? "cmdOk" : "cmdCancel"));
    });
    click(QStringLiteral("ID_LanguageDoc"));
    QStringList after;
    for (const XmlNode& l : doc().Definition().documentElement().selectNodes(QStringLiteral("Languages/Language")))
        after << l.selectText(QStringLiteral("LanguageId"));
    // Texts in a language the document no longer has went with it.
    Record& r = record(doc());
    // The language is the last field of a slot. What went is read from the document before and
    // after, not from the button pressed, so a Cancel or a refused deletion removes nothing. A
    // slot without '#', such as "author", gives its whole name as the last field, which is no
    // language id, and stays.
    for (const QString& slot : r.ledger.keys())
        if (const QString language = slot.section(u'#', -1); before.contains(language) && !after.contains(language))
            r.ledger.remove(slot);
    const QString done = way == 0   ? QStringLiteral("add \"%1\"").arg(name)
                         : way == 1 ? QStringLiteral("set a default")
                                    : QStringLiteral("delete one");
    return QStringLiteral("Languages tool: %1, %2 (now %3)")
        .arg(done, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"), after.join(QStringLiteral(", ")));
}

// Saves by key or tool in two draws of four, saves under a new name in one, and closes and reopens
// in one.
QString RandomRoadRun::fileStep() {
    backToDiagram();
    switch (random_() % 4) {
    case 0:
    case 1: {
        const bool key = random_() % 2;
        if (key)
            control(Qt::Key_S);
        else
            click(QStringLiteral("ID_Save"));
        Record& r = record(doc());
        // Saved can be cancelled in its dialog, so the unchanged state afterwards is the proof.
        // Only then does the ledger become what the file is expected to hold.
        if (!doc().IsChanged()) r.saved = r.ledger;
        return key ? QStringLiteral("Ctrl+S") : QStringLiteral("Save tool");
    }
    case 2:
        return saveAsStep();
    default:
        return closeAndReopenStep();
    }
}

QString RandomRoadRun::saveAsStep() {
    click(QStringLiteral("ID_SaveAs"));
    Record& r = record(doc());
    // Being unchanged is not enough here: a new document the user has not edited is unchanged too,
    // and with the dialog cancelled it still has no file. With both true, the record also takes
    // the new file's identity.
    if (!doc().IsChanged() && doc().HasFile()) {
        r.saved = r.ledger;
        r.file = cApplication::FileIdentity(doc().Caption());
    }
    return QStringLiteral("Save As tool, now %1").arg(QFileInfo(doc().Caption()).fileName());
}

// Closes the active document and returns false when it stays open. The record is brought up to
// date before flush() deletes the window, and keepBooks follows once the document is gone. After a
// true result, a reference to the document must not be used.
bool RandomRoadRun::closeTool() {
    cDocument& closing = doc();
    // Read before the click, because a Yes among the answers means a save only if there was
    // something to save.
    const bool changed = closing.IsChanged();
    Record& r = record(closing);
    click(QStringLiteral("ID_Close"));
    QCoreApplication::processEvents();
    if (app().Documents.holds(&closing)) return false;
    // The question whether to save, answered Yes, saved it.
    if (changed && answers_.contains(QStringLiteral("Yes"))) r.saved = r.ledger;
    // The event loop deletes the closed window once the command has returned, before the user
    // can do anything else; the road runs no event loop of its own.
    flush();
    keepBooks(false);
    return true;
}

QString RandomRoadRun::closeAndReopenStep() {
    cDocument& closing = doc();
    if (!closing.HasFile()) return QStringLiteral("no file to reopen");
    // Everything the description and the reopening need is copied before closeTool, since the
    // document no longer exists afterwards.
    const QString file = cApplication::FileIdentity(closing.Caption());
    const QString others = app().Documents.Count() > 1 ? QStringLiteral(" (another open)") : QString();
    if (!closeTool()) return QStringLiteral("Close tool, the document stays");
    // Opened again through its entry among the recent files.
    for (int n = 1; n <= 4; ++n) {
        platform::Tool& entry = tool(QStringLiteral("ID_MRU%1").arg(n));
        // The entry is compared as a file and not as text, since one file can be written as
        // different paths. Hidden entries are skipped.
        if (entry.visible() && cApplication::SameFile(entry.tag().toString(), file)) {
            click(entry.id());
            QCoreApplication::processEvents();
            return QStringLiteral("Close tool on %1%2, then its recent-file entry %3")
                .arg(QFileInfo(file).fileName(), others)
                .arg(n);
        }
    }
    // Four files opened or saved under a new name since have pushed it off the list: opened
    // again through the Open tool.
    openThroughDialog(file);
    QCoreApplication::processEvents();
    return QStringLiteral("Close tool on %1%2, then the Open tool (no recent-file entry)")
        .arg(QFileInfo(file).fileName(), others);
}

// Opens a further document while there are too few, and otherwise switches, copies across or
// closes. On a road with several documents, a third is added one time in three while two are open.
QString RandomRoadRun::secondDocumentStep() {
    const QList<DocumentCollection::Ptr> open = app().Documents.list();
    const bool several = GetParam().several();
    if (open.size() < 2 || (several && open.size() < 3 && random_() % 3 == 0)) {
        // A third document is a new process: one without a file, whose Yes to the question
        // whether to save opens the save dialog.
        if (several && !secondPath_.isEmpty() && std::any_of(open.begin(), open.end(), [&](const auto& d) {
                return cApplication::SameFile(d->Caption(), secondPath_);
            })) {
            answerDialog(QStringLiteral("frmNuevoProceso"), [](QDialog& d) {
                auto& f = static_cast<frmNuevoProceso&>(d);
                f.lstViewTypeProcess->setSelectedItem(f.lstViewTypeProcess->item(1));
                // The form itself gets the Return key, which accepts the selected kind of process
                // without going through a button.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(&f, &enter);
            });
            click(QStringLiteral("ID_New"));
            QCoreApplication::processEvents();
            return QStringLiteral("New tool: %1")
                .arg(app().ActiveDocument() ? app().ActiveDocument()->Caption() : QStringLiteral("none"));
        }
        // The file is written once, on first use. Later openings take the same path, so the
        // document comes back as the road last saved it and not as the sample.
        if (secondPath_.isEmpty())
            secondPath_ = QDir::cleanPath(writeFile(QStringLiteral("docs/Second.qmf"), sampleBytes()));
        driver->answerOpenFile(secondPath_);
        click(QStringLiteral("ID_Open"));
        QCoreApplication::processEvents();
        return QStringLiteral("Open tool: %1").arg(QFileInfo(secondPath_).fileName());
    }
    // With two documents open this is the one that is not active, and that is enough for a road
    // without several.
    DocumentCollection::Ptr other = open.first().get() == app().ActiveDocument() ? open.at(1) : open.first();
    if (several) {
        QList<DocumentCollection::Ptr> others = open;
        // At least two documents are open at this point, so one is left after the active one is
        // taken out and the remainder below never divides by zero.
        others.removeAll(app().ActiveDocumentRef());
        other = others[qsizetype(random_() % unsigned(others.size()))];
    }
    // The Window menu's entry is addressed by the document's caption. keepBooks follows because
    // the active document, on which doc() and record() depend, is now another.
    const auto switchTo = [&] {
        click(other->Caption());
        QCoreApplication::processEvents();
        keepBooks(false);
    };
    switch (random_() % 4) {
    case 0:
        switchTo();
        return QStringLiteral("the Window menu's %1").arg(QFileInfo(other->Caption()).fileName());
    case 1:
    case 2: {
        // Copied in one window, pasted in the other.
        backToDiagram();
        QString done = QStringLiteral("copy");
        // Without a selection nothing would be copied, and the paste would bring an older
        // clipboard, so the step ends before switching windows.
        if (!select(done)) return done + QStringLiteral(": nothing selected");
        if (random_() % 2)
            control(Qt::Key_C);
        else
            click(QStringLiteral("ID_Copy"));
        switchTo();
        backToDiagram();
        if (random_() % 2)
            control(Qt::Key_V);
        else
            click(QStringLiteral("ID_Paste"));
        return done +
               QStringLiteral(", then paste into %1: %2").arg(QFileInfo(other->Caption()).fileName(), selection());
    }
    default: {
        // The name is taken before closeTool runs, as doc() no longer gives this document once it
        // is closed.
        const QString closed = QFileInfo(doc().Caption()).fileName();
        return QStringLiteral("Close tool on %1%2").arg(closed, closeTool() ? QString() : QStringLiteral(", it stays"));
    }
    }
}

// Answers the question whether to save while all documents are being closed. It finds out which
// document is meant, checks that its window is in front, and stores the answer under the caption
// for closeAllStep. asked_ stays set for the save dialog that may follow a Yes.
MsgResult RandomRoadRun::closingAnswer(const MessageRequest& request) {
    asked_.clear();
    // The caption is searched for together with its quotes, so one that is only part of a longer
    // caption does not match.
    for (const DocumentCollection::Ptr& d : app().Documents.list())
        if (request.text.contains(u'\'' + d->Caption() + u'\'')) asked_ = d->Caption();
    const auto name = [](const QString& caption) { return QFileInfo(caption).fileName(); };
    // The user answers for the document they see: its window is in front while it is asked about.
    if (asked_.isEmpty())
        stepFaults_ << QStringLiteral("a question names no open document: ") + roads::firstLine(request.text);
    else if (const cDocument* front = documentInFront().get(); !front || front->Caption() != asked_)
        stepFaults_ << QStringLiteral("the question whether to save %1 came with %2 in front")
                           .arg(name(asked_), front ? name(front->Caption()) : QStringLiteral("no document's window"));
    MsgResult answer = MsgResult::Cancel;
    // On Exit the last changed document always gets Cancel, which keeps the program from ending
    // under the running test. Any other question gets Cancel in two draws of four, Yes in one and
    // No in one.
    if (closing_ != Closing::Exit || asked_ != lastChanged_) {
        const unsigned pick = random_() % 4;
        answer = pick < 2 ? MsgResult::Cancel : pick == 2 ? MsgResult::Yes : MsgResult::No;
    }
    closingAnswers_[asked_] = answer;
    return answer;
}

// Takes a picture of each document, runs Close All or Exit, and then holds what became of each
// against the answer it got. Differences are collected in stepFaults_, so one run can report
// several.
QString RandomRoadRun::closeAllStep() {
    // What each document was before: what a Cancel keeps and a No leaves in its file.
    struct Before {
        // The pointer turns null when the document is deleted, which lets the checks ask whether
        // it still exists. The record is reached by its own pointer, as it is needed after its
        // document is gone.
        QPointer<cDocument> document;
        Record* record;
        QString caption;
        bool changed;
        bool hasFile;
        QByteArray bytes;
        QString tree;
    };
    backToDiagram();
    QList<Before> before;
    lastChanged_.clear();
    for (const DocumentCollection::Ptr& d : app().Documents.list()) {
        QFile file(d->Caption());
        const bool hasFile = d->HasFile();
        // The file's bytes and the document's tree are both taken before the command: the bytes
        // for documents closed without saving, the tree for those that stay. A file that cannot be
        // read gives empty bytes.
        before.push_back({d.get(), &record(*d), d->Caption(), d->IsChanged(), hasFile,
                          hasFile && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                          d->Definition().documentElement().xml()});
        // Ends up as the last changed document in the list's order, the one closingAnswer always
        // cancels during Exit.
        if (d->IsChanged()) lastChanged_ = d->Caption();
    }
    // Exit is used only with a changed document open. Without one no question would come up,
    // nothing could be cancelled, and the program would end.
    const bool exit = !lastChanged_.isEmpty() && random_() % 2;
    // Set only for the duration of the command, since wideSaveAnswer records its outcome just
    // while closing_ is not None. The maps are emptied so that answers of an earlier closing are
    // not taken for this one.
    closing_ = exit ? Closing::Exit : Closing::All;
    closingAnswers_.clear();
    closingSavedAs_.clear();
    const int endedBefore = ended;
    click(exit ? QStringLiteral("ID_Exit") : QStringLiteral("ID_CloseAll"));
    QCoreApplication::processEvents();
    closing_ = Closing::None;
    const QString done = exit ? QStringLiteral("Exit") : QStringLiteral("Close All");
    if (ended != endedBefore) {
        stepFaults_ << QStringLiteral("Exit ended the program, the question about a changed document cancelled");
        return done;
    }
    // The event loop deletes the closed windows once the command has returned.
    flush();

    QStringList outcomes;
    bool halted = false;  // Exit goes no further than a document that stays
    for (const Before& b : before) {
        const QString name = QFileInfo(b.caption).fileName();
        const bool stays = b.document && app().Documents.holds(b.document.data());
        const auto asked = closingAnswers_.constFind(b.caption);
        const QString savedAs = closingSavedAs_.value(b.caption);
        // An entry with an empty path is a cancelled dialog, while no entry means that the save
        // needed none. Both give an empty savedAs, so contains() has to tell them apart.
        const bool dialogCancelled = closingSavedAs_.contains(b.caption) && savedAs.isEmpty();
        QString outcome;
        bool kept = false;
        // Must come first: after a Cancel during Exit, the later documents are expected to stay,
        // changed or not. With answers Yes for the first and Cancel for the second of three, the
        // first is expected closed, the second kept, and the third kept without a question.
        if (halted) {
            outcome = QStringLiteral("not asked");
            kept = true;
        } else if (!b.changed) {
            outcome =
                asked == closingAnswers_.cend() ? QStringLiteral("unchanged") : QStringLiteral("asked, unchanged");
            if (asked != closingAnswers_.cend())
                stepFaults_ << QStringLiteral("the unchanged %1 was asked about").arg(name);
        } else if (asked == closingAnswers_.cend()) {
            outcome = QStringLiteral("changed, not asked");
            stepFaults_ << QStringLiteral("no question whether to save the changed %1").arg(name);
            // The missing question is a fault already, so the outcome is taken as it is and not
            // reported a second time below.
            kept = stays;
        } else if (*asked == MsgResult::No) {
            outcome = QStringLiteral("No");
        } else if (*asked == MsgResult::Yes && !dialogCancelled) {
            outcome = savedAs.isEmpty() ? QStringLiteral("Yes")
                                        : QStringLiteral("Yes, saved as ") + QFileInfo(savedAs).fileName();
        } else {
            outcome = dialogCancelled ? QStringLiteral("Yes, save dialog cancelled") : QStringLiteral("Cancel");
            // A cancelled save dialog counts like Cancel: the document stays. Only Exit stops
            // there; Close All goes on to ask about the rest, so halted stays false for it.
            kept = true;
            halted = exit;
        }
        outcomes << name + QStringLiteral(": ") + outcome;
        // A document with the wrong fate is reported and skipped. Going on would check it against
        // the wrong rules, and for one that should have stayed but was closed, b.document is null.
        if (stays != kept) {
            stepFaults_ << QStringLiteral("%1 (%2) %3")
                               .arg(name, outcome,
                                    stays ? QStringLiteral("stayed open") : QStringLiteral("was closed"));
            continue;
        }
        if (kept) {
            // Kept open, changed as it was, with its content: a save that got as far as the save
            // dialog has brought the process up to date with the nets, as any save does first.
            const QString tree = b.document->Definition().documentElement().xml();
            if (b.document->IsChanged() != b.changed)
                stepFaults_ << QStringLiteral("%1 (%2) stayed open, %3")
                                   .arg(name, outcome,
                                        b.changed ? QStringLiteral("unchanged") : QStringLiteral("changed"));
            else if (tree != b.tree)
                if (const QString was = asSaved(b.tree), is = asSaved(tree); was != is)
                    stepFaults_ << QStringLiteral("%1 (%2) stayed open, its content not as it was: %3")
                                       .arg(name, outcome, roads::whereTheyDiffer(was, is));
            continue;
        }
        Record& r = *b.record;
        // "Yes, save dialog cancelled" begins with Yes too, but that document was kept and has
        // left the loop above.
        if (outcome.startsWith(QLatin1String("Yes"))) {
            // Saved as the road left it, then closed.
            r.saved = r.ledger;
            // The path from the save dialog goes before the old caption, which for a new document
            // names no file.
            const QString path = savedAs.isEmpty() ? b.caption : savedAs;
            r.file = cApplication::FileIdentity(path);
            XmlDocument file;
            QStringList wrong;
            // The saved file is read from the disk again and compared with the ledger, so texts
            // lost or damaged in writing are found even though the document itself is closed.
            if (!file.loadFile(path))
                wrong << QStringLiteral("does not read");
            else
                wrong << roads::brokenBorders(file) << ledgerAgainstFile(r, file);
            if (!wrong.isEmpty())
                stepFaults_
                    << QStringLiteral("the file of %1 (%2): %3").arg(name, outcome, wrong.join(QStringLiteral("; ")));
        } else if (b.hasFile) {
            // Closed with its file as last saved.
            QFile file(b.caption);
            // Covers the answer No and unchanged documents: closing must leave their files the
            // same to the byte. A document that never had a file has nothing to compare.
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != b.bytes)
                stepFaults_ << QStringLiteral("the file of %1 (%2) is not as last saved").arg(name, outcome);
        }
    }
    // Comes after the loop, which still works through the record pointers taken before the
    // command.
    keepBooks(false);
    QString reopened;
    // Gives the road a document to go on with. If the list has no visible entry, none is opened,
    // and wideStep then answers that no document is open.
    if (app().Documents.isEmpty()) {
        // None left open: the most recent file opened again through its entry among the recent files.
        platform::Tool& entry = tool(QStringLiteral("ID_MRU1"));
        if (entry.visible()) {
            reopened =
                QStringLiteral(", then the recent-file entry 1: ") + QFileInfo(entry.tag().toString()).fileName();
            click(entry.id());
            QCoreApplication::processEvents();
        }
    }
    return done + QStringLiteral(": ") + outcomes.join(QStringLiteral(", ")) + reopened;
}
