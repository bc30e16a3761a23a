#pragma once
// The resource manager driven as the user drives it: its tools, its lists and tree clicked,
// its boxes typed into, its modal questions answered through the seam.

#include "TestSupport.h"

#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListView.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/OutlookBar.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/TreeView.h"
#include "resources/frmResourceManager.h"
#include "resources/frmResourcesSelector.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace restest {

inline void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

inline void clickButton(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
// A user's click on a check box's indicator.
inline void tick(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// A user's click on the list entry at position (from 1).
inline void clickEntry(platform::ListView* list, int position) {
    QAbstractItemView* v = list->currentView();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(position - 1, 0)).center());
}

inline void keyOnList(platform::ListView* list, Qt::Key key) {
    list->currentView()->setFocus();
    QTest::keyClick(list->currentView(), key);
}

inline QStringList entries(const platform::ListView* list) {
    QStringList out;
    for (int i = 1; i <= list->count(); ++i) {
        const platform::ListItem item = list->item(i);
        out << item.text() + (item.checked() ? QStringLiteral("[x]") : QString()) +
                   (item.bold() ? QStringLiteral("*") : QString());
    }
    return out;
}

inline QStringList ids(const ProcessResources& c) {
    QStringList out;
    for (const ProcessResource& r : c.GetList()) out << r.GetId();
    return out;
}

inline void tool(frmResourceManager& m, const char* id) {
    m.ssToolbarMain->tool(QLatin1String(id)).action()->trigger();
}

inline QStringList shownTools(const frmResourceManager& m) {
    QStringList out;
    for (platform::Tool* t : m.ssToolbarMain->tools())
        if (t->kind() != platform::ToolKind::Separator && t->visible()) out << t->id();
    return out;
}

// A user's click on the outlook bar's item of that key.
inline void clickView(frmResourceManager& m, const QString& key) {
    platform::OutlookItem& item = m.pvOutlook->item(key);
    QListWidget* list = item.group().list();
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() != item.caption()) continue;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        return;
    }
    ADD_FAILURE() << "no outlook item " << key.toStdString();
}

// The tree node's rectangle in the viewport, by its key.
inline QPoint nodePoint(platform::TreeView* tree, const QString& key) {
    platform::TreeNode node = tree->node(key);
    node.ensureVisible();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == node.text() && tree->nodeAt(tree->visualItemRect(*it).center()) == node)
            return tree->visualItemRect(*it).center();
    ADD_FAILURE() << "no node " << key.toStdString();
    return {};
}

inline void clickNode(platform::TreeView* tree, const QString& key, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(tree->viewport(), button, {}, nodePoint(tree, key));
}

// Answers the input dialog of a new structure with a name.
inline void answerName(ScriptedUi& driver, const QString& name) {
    driver.answerModal([name](QDialog& input) {
        control<QLineEdit>(input, "txtTexto")->setText(name);
        control<SSCommand>(input, "cmdOk")->click();
    });
}

// The fields of one editor as the user sees them: id|type|cost|unit|quantity|consumable|availability.
inline QString shown(const frmResourceManager::Editor& e) {
    return QStringList{e.txtId->text(),
                       e.cmbType->listIndex() >= 0 ? e.cmbType->text() : QStringLiteral("-"),
                       e.pvCost->text(),
                       e.cmbUnitTime->isVisibleTo(e.cmbUnitTime->parentWidget())
                           ? QString::number(e.cmbUnitTime->listIndex())
                           : QStringLiteral("hidden"),
                       e.pvQuantity->text(),
                       QString::number(e.chkConsumable->Value()),
                       e.pvDisponibility->text()}
        .join(QLatin1Char('|'));
}

}  // namespace restest
