// The commands of the main toolbar and menus as the user reaches them: the conversion of a
// document to the generic process type, the server tools' fresh history, the toolbar following
// the font of the clicked entity, the patterns navigator's tool following its dock, the colour
// popups, and a walk over every tool of every toolbar's definition.

#include "DiagramRoad.h"
#include "diagram/DocumentView.h"

#include "app/frmPreview.h"
#include "app/frmTemplatesNavigator.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/attributes/frmEditGridData.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "platform/controls/DockHost.h"
#include "reports/frmReportFilters.h"
#include "resources/frmResourceManager.h"
#include "server/frmManageProcess.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ProcyraPaths.h"

namespace {
const QString GenericType = QStringLiteral("DAZUVA BPM Suite");
}  // namespace

class CommandsRoadTest : public DiagramRoadTest {
protected:
    // The shipped sample, of the document type given (none when type is null).
    QString writeTyped(const QString& name, const QString& type) {
        QFile sample(QStringLiteral(PROCYRA_SHARE_DIR "/../examples/sample.qmf"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QByteArray xml = sample.readAll();
        if (!type.isNull()) {
            QByteArray vertical("<Vertical><Id><![CDATA[");
            vertical.append(type.toUtf8());
            vertical.append("]]></Id><Description><![CDATA[Shops]]></Description></Vertical></BPDefinition>");
            xml.replace(QByteArray("</BPDefinition>"), vertical);
        }
        return QDir::cleanPath(writeFile(name, xml));
    }
    // Finds the node again after an undo or redo redrew the net.
    DiagramNode* again(const QString& key) const { return diagram().Nodes().Find(key); }
    static QString typeOf(const cDocument& document) {
        return document.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Vertical/Id")).text();
    }

    // The widgets of a tool on the toolbar's bands.
    template <class W>
    W* bandWidget(const QString& id) const {
        for (QToolBar* bar : app().ofrmMain->findChildren<QToolBar*>())
            if (auto* w = qobject_cast<W*>(bar->widgetForAction(tool(id).action()))) return w;
        return nullptr;
    }
    void pick(const QString& id, const QString& text) {
        auto* box = bandWidget<QComboBox>(id);
        ASSERT_NE(box, nullptr) << id.toStdString();
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void press(const QString& id) {
        auto* button = bandWidget<QToolButton>(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // An item clicked with the mouse in a menu that is open.
    static void clickItem(QMenu* menu, QAction* item) {
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        const QRect place = menu->actionGeometry(item);
        ASSERT_TRUE(place.isValid());
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
        QCoreApplication::processEvents();
    }
    // The button of a menu tool on a band opens its menu (and waits in it); the item is clicked
    // there.
    void chooseFromBandMenu(const QString& menuId, const QString& itemId) {
        auto* button = bandWidget<QToolButton>(menuId);
        ASSERT_NE(button, nullptr) << menuId.toStdString();
        QMenu* menu = tool(menuId).menu();
        QTimer::singleShot(0, menu, [menu, item = tool(itemId).action()] { clickItem(menu, item); });
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Opens the submenu under the item of an open menu with the keyboard.
    QMenu* openSubmenu(QMenu* menu, const QString& id) {
        QMenu* submenu = tool(id).menu();
        if (!menu || !submenu) return nullptr;
        menu->setActiveAction(tool(id).action());
        QTest::keyClick(menu, Qt::Key_Right);
        QCoreApplication::processEvents();
        return submenu->isVisible() ? submenu : nullptr;
    }
};

// ---- the conversion to the generic process type

// A document without a type, one of the generic type already (in another letter case), or one
// whose conversion finds no generic type in the list of types: each is refused with its message,
// and the document stays as it was.
TEST_F(CommandsRoadTest, TheConversionRefusesWhatItCannotConvertAndChangesNothing) {
    start();
    const QString templates = cCustomize().GetTemplatesFolder();
    const struct {
        const char* name;
        const char* type;     // null: no type
        const char* types;    // the list of types in the templates folder; null: the shipped one
        const char* message;  // the member text shown
        MsgIcon icon;
    } cases[] = {
        {"untyped", nullptr, nullptr, "MsgValidConvertProcessError", MsgIcon::Exclamation},
        {"generic", "dazuva bpm suite", nullptr, "MsgValidConvertProcessError", MsgIcon::Exclamation},
        {"nogeneric", "Retail",
         "<Verticals><Vertical><Id><![CDATA[Retail]]></Id><Description><![CDATA[Shops]]></Description></Vertical>"
         "</Verticals>",
         "MsgConvertProcessError", MsgIcon::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.types) {
            QFile list(templates + QStringLiteral("/Verticals.xml"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(c.types);
        }
        openThroughDialog(writeTyped(QLatin1String(c.name) + ".qmf", c.type ? QLatin1String(c.type) : QString()));
        cDocument& document = doc();
        const QString before = document.Definition().xml();
        driver->asked.clear();
        driver->answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_ConverttoProcessDazuvaBPM"));
        ASSERT_EQ(driver->messages().size(), 1);
        const MessageRequest box = driver->messages().at(0).message;
        const QString expected = QString(c.message) == QLatin1String("MsgConvertProcessError")
                                     ? app().MsgConvertProcessError
                                     : app().MsgValidConvertProcessError;
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.title, QStringLiteral("Dazuva"));
        EXPECT_EQ(document.Definition().xml(), before);
        EXPECT_FALSE(document.IsChanged());
        closeActive();
        if (c.types) QFile::remove(templates + QStringLiteral("/Verticals.xml"));
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A document of another type takes the generic type and says so; what the user does next is
// undone without losing the new type, which the saved file keeps.
TEST_F(CommandsRoadTest, TheConversionGivesTheGenericTypeThatUndoAndSaveKeep) {
    const QString path = writeTyped(QStringLiteral("retail.qmf"), QStringLiteral("Retail"));
    startWithFile(path);
    ASSERT_EQ(typeOf(doc()), QStringLiteral("Retail"));
    // Clear of the sample's entities.
    DiagramNode* state = draw(QStringLiteral("ID_State"), 2000, 5500);
    ASSERT_NE(state, nullptr);
    const QString stateKey = state->Key();
    ASSERT_TRUE(undoEnabled());

    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ConverttoProcessDazuvaBPM"));
    ASSERT_EQ(driver->messages().size(), 1);
    const MessageRequest box = driver->messages().at(0).message;
    EXPECT_EQ(box.text, app().MsgConvertProcessOk);
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.title, QStringLiteral("Dazuva"));
    EXPECT_EQ(typeOf(doc()), GenericType);
    EXPECT_EQ(doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/Vertical/Description")).text(),
              QStringLiteral("Generic process"));
    EXPECT_EQ(doc().Definition().selectNodes(QStringLiteral("/BPDefinition/Vertical")).size(), 1);
    EXPECT_TRUE(doc().IsChanged());
    // The history starts from the converted document.
    EXPECT_FALSE(undoEnabled());

    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 6000, 5500);
    ASSERT_NE(activity, nullptr);
    const QString activityKey = activity->Key();
    undo();
    EXPECT_EQ(diagram().Nodes().Find(activityKey), nullptr);
    EXPECT_NE(diagram().Nodes().Find(stateKey), nullptr);
    EXPECT_EQ(typeOf(doc()), GenericType);
    EXPECT_FALSE(undoEnabled());
    redo();
    EXPECT_NE(diagram().Nodes().Find(activityKey), nullptr);
    EXPECT_EQ(typeOf(doc()), GenericType);

    click(QStringLiteral("ID_Save"));
    EXPECT_FALSE(doc().IsChanged());
    cDocument reloaded;
    ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
    EXPECT_EQ(typeOf(reloaded), GenericType);
    EXPECT_EQ(netsXml(reloaded), netsXml(doc()));

    // Once converted, a second conversion is refused.
    driver->asked.clear();
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ConverttoProcessDazuvaBPM"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().at(0).message.text, app().MsgValidConvertProcessError);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// ---- the server tools

// What the server's dialogs did is no step to undo: after each server tool, also one that only
// said that there is no connection or whose dialog was cancelled, the history starts again.
TEST_F(CommandsRoadTest, TheServerToolsStartTheHistoryAgain) {
    newProcess();
    const struct {
        const char* id;
        const char* asked;  // what the tool asks of the user
    } cases[] = {
        {"ID_ManageProcesses", "message"},
        {"ID_Synchronize", "message"},
        {"ID_ConnectDisconnect", "modal"},
    };
    double x = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(draw(QStringLiteral("ID_State"), x, 2500), nullptr);
        x += 2500;
        ASSERT_TRUE(undoEnabled());
        driver->asked.clear();
        if (QLatin1String(c.asked) == QLatin1String("message"))
            driver->answerMessage(MsgResult::Ok);
        else
            driver->answerModal([](QDialog& dialog) { dialog.reject(); });
        // Without a connection these tools are disabled; enabled here to show the history.
        tool(QLatin1String(c.id)).setEnabled(true);
        click(QLatin1String(c.id));
        ASSERT_EQ(driver->asked.size(), 1);
        EXPECT_EQ(driver->asked.at(0).kind, QLatin1String(c.asked));
        EXPECT_FALSE(undoEnabled());
        EXPECT_EQ(doc().UndoPosition(), 1);
    }
    EXPECT_FALSE(app().IsConnected());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// The report-style wizard edits the application's styles, yet the active document's history
// starts again after it, also when the wizard was cancelled; without a document only the wizard
// runs.
TEST_F(CommandsRoadTest, TheReportStylesStartTheActiveDocumentsHistoryAgain) {
    newProcess();
    ASSERT_NE(draw(QStringLiteral("ID_State"), 2000, 2500), nullptr);
    ASSERT_TRUE(undoEnabled());
    const QString before = doc().Definition().xml();
    driver->asked.clear();
    driver->answerModal([](QDialog& dialog) { dialog.reject(); });
    click(QStringLiteral("ID_ReportStyles"));
    ASSERT_EQ(driver->asked.size(), 1);
    EXPECT_EQ(driver->asked.at(0).dialogName, QStringLiteral("frmReportStyles"));
    EXPECT_FALSE(undoEnabled());
    EXPECT_EQ(doc().UndoPosition(), 1);
    EXPECT_EQ(doc().Definition().xml(), before);

    closeActive();
    ASSERT_EQ(app().Documents.Count(), 0);
    ASSERT_TRUE(tool(QStringLiteral("ID_ReportStyles")).enabled());
    driver->asked.clear();
    driver->answerModal([](QDialog& dialog) { dialog.reject(); });
    click(QStringLiteral("ID_ReportStyles"));
    ASSERT_EQ(driver->asked.size(), 1);
    EXPECT_EQ(driver->asked.at(0).dialogName, QStringLiteral("frmReportStyles"));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// ---- the toolbar follows the clicked entity

// Each click on an entity puts its font, size and styles into the font box, the size box and
// the bold, italic and underline buttons of the toolbar.
TEST_F(CommandsRoadTest, TheFontToolsFollowTheClickedEntity) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 2000, 2500);
    DiagramNode* activity = draw(QStringLiteral("ID_Activity"), 6000, 4500);
    ASSERT_TRUE(state && activity);
    const QString stateKey = state->Key(), activityKey = activity->Key();

    // Two fonts set as the user does: the state in Arial 14 bold, the activity in Times New
    // Roman 20, italic and underlined.
    clickAt(centre(state));
    pick(QStringLiteral("ID_Font"), QStringLiteral("Arial"));
    pick(QStringLiteral("ID_FontSize"), QStringLiteral("14"));
    if (!bandWidget<QToolButton>(QStringLiteral("ID_Bold"))->isChecked()) press(QStringLiteral("ID_Bold"));
    clickAt(centre(again(activityKey)));
    pick(QStringLiteral("ID_Font"), QStringLiteral("Times New Roman"));
    pick(QStringLiteral("ID_FontSize"), QStringLiteral("20"));
    for (const char* id : {"ID_Italic", "ID_Underline"})
        if (!bandWidget<QToolButton>(QLatin1String(id))->isChecked()) press(QLatin1String(id));
    if (bandWidget<QToolButton>(QStringLiteral("ID_Bold"))->isChecked()) press(QStringLiteral("ID_Bold"));
    ASSERT_EQ(again(stateKey)->Font(), (DiagramFont{QStringLiteral("Arial"), 14, true, false, false}));
    ASSERT_EQ(again(activityKey)->Font(), (DiagramFont{QStringLiteral("Times New Roman"), 20, false, true, true}));

    const struct {
        QString key;
        const char* font;
        const char* size;
        bool bold, italic, underline;
    } cases[] = {
        {stateKey, "Arial", "14", true, false, false},
        {activityKey, "Times New Roman", "20", false, true, true},
        {stateKey, "Arial", "14", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        clickAt(centre(again(c.key)));
        EXPECT_EQ(bandWidget<QComboBox>(QStringLiteral("ID_Font"))->currentText(), QLatin1String(c.font));
        EXPECT_EQ(bandWidget<QComboBox>(QStringLiteral("ID_FontSize"))->currentText(), QLatin1String(c.size));
        EXPECT_EQ(bandWidget<QToolButton>(QStringLiteral("ID_Bold"))->isChecked(), c.bold);
        EXPECT_EQ(bandWidget<QToolButton>(QStringLiteral("ID_Italic"))->isChecked(), c.italic);
        EXPECT_EQ(bandWidget<QToolButton>(QStringLiteral("ID_Underline"))->isChecked(), c.underline);
    }
    // The tools' changes were no clicks of the user's: the selection kept its fonts, and the
    // history holds no step for them.
    const qint16 position = doc().UndoPosition();
    clickAt(centre(again(activityKey)));
    EXPECT_EQ(doc().UndoPosition(), position);
    EXPECT_EQ(again(activityKey)->Font(), (DiagramFont{QStringLiteral("Times New Roman"), 20, false, true, true}));
    // A button pressed after the click acts on the font it shows.
    press(QStringLiteral("ID_Italic"));
    EXPECT_FALSE(again(activityKey)->Font().Italic);
    EXPECT_TRUE(again(activityKey)->Font().Underline);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// ---- the patterns navigator's tool

// Closing the navigator with its dock's own close control releases its tool; the tool then
// shows it again.
TEST_F(CommandsRoadTest, TheNavigatorToolFollowsTheNavigatorsCloseControl) {
    start();
    const platform::DockedForm& navigator = app().oTabDockMain->form(QStringLiteral("frmTemplatesNavigator"));
    click(QStringLiteral("ID_Templates"));
    ASSERT_TRUE(navigator.shown());
    ASSERT_EQ(tool(QStringLiteral("ID_Templates")).state(), 1);

    QAbstractButton* close = navigator.dock()->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(navigator.shown());
    EXPECT_EQ(tool(QStringLiteral("ID_Templates")).state(), 0);

    click(QStringLiteral("ID_Templates"));
    EXPECT_TRUE(navigator.shown());
    EXPECT_EQ(tool(QStringLiteral("ID_Templates")).state(), 1);
    EXPECT_TRUE(driver->asked.isEmpty());
}

// ---- colour popups

// Every item of "Font Colors" on the Diagram band colours the text of the selection, each one
// undo step; "More ..." takes the colour dialog's.
TEST_F(CommandsRoadTest, EveryFontColourOfTheBandsMenuColoursTheSelection) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 2000, 2500);
    ASSERT_NE(state, nullptr);
    const QString key = state->Key();
    clickAt(centre(state));
    // A fill popup opened and closed without a choice leaves nothing that a font colour obeys.
    app().SetPendingColorTool(QStringLiteral("ID_ShapeFillColor"));
    const qint32 fill = state->FillColor();

    const struct {
        const char* id;
        qint32 color;
    } cases[] = {
        {"ID_ColorRed", 0x0000FF},   {"ID_ColorWhite", 0xFFFFFF}, {"ID_ColorYellow", 0x00FFFF},
        {"ID_ColorGreen", 0x00FF00}, {"ID_ColorCyan", 0xFFFF00},  {"ID_ColorBlue", 0xFF0000},
        {"ID_ColorGray", 0xC0C0C0},  {"ID_ColorBlack", 0x000000}, {"ID_ColorMore...", 0x123456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (QLatin1String(c.id) == QLatin1String("ID_ColorMore...")) driver->answerColor(c.color);
        const qint16 position = doc().UndoPosition();
        chooseFromBandMenu(QStringLiteral("ID_FontColors"), QLatin1String(c.id));
        EXPECT_EQ(again(key)->ForeColor(), c.color);
        EXPECT_EQ(again(key)->FillColor(), fill);
        EXPECT_EQ(tool(QStringLiteral("ID_FontColor")).tag().toInt(), c.color);
        EXPECT_EQ(doc().UndoPosition(), position + 1);
    }
    // The text colour is in the net.
    EXPECT_EQ(entityOf(again(key)).selectText(QStringLiteral("Graphic/ForeColor")), QStringLiteral("123456"));
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// The colour popups in the entity's context menu go to their own colour tool.
TEST_F(CommandsRoadTest, TheContextMenusColourPopupsGoToTheirOwnTool) {
    newProcess();
    DiagramNode* state = draw(QStringLiteral("ID_State"), 2000, 2500);
    ASSERT_NE(state, nullptr);
    const QString key = state->Key();
    const struct {
        const char* submenu;
        const char* popup;
        const char* colorTool;
    } roads[] = {
        {"ID_TextProperties", "ID_FontColors", "ID_FontColor"},
        {"ID_ShapeGraphicalProperties", "ID_ShapeFillColors", "ID_ShapeFillColor"},
        {"ID_ShapeGraphicalProperties", "ID_DrawColors", "ID_DrawColor"},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.popup);
        DiagramNode* node = again(key);
        clickAt(centre(node));
        clickAt(centre(node), Qt::RightButton);
        QMenu* shapes = app().oToolMain->activePopup();
        ASSERT_EQ(shapes, tool(QStringLiteral("ID_Shapes")).menu());
        QMenu* popup = openSubmenu(openSubmenu(shapes, QLatin1String(r.submenu)), QLatin1String(r.popup));
        ASSERT_NE(popup, nullptr);
        clickItem(popup, tool(QStringLiteral("ID_ColorGreen")).action());
        node = again(key);
        const qint32 colors[] = {node->ForeColor(), node->FillColor(), node->DrawColor()};
        const int which = QLatin1String(r.colorTool) == QLatin1String("ID_FontColor")        ? 0
                          : QLatin1String(r.colorTool) == QLatin1String("ID_ShapeFillColor") ? 1
                                                                                             : 2;
        EXPECT_EQ(colors[which], 0x00FF00);
        EXPECT_EQ(tool(QLatin1String(r.colorTool)).tag().toInt(), 0x00FF00);
        for (QMenu* open = app().oToolMain->activePopup(); open; open = app().oToolMain->activePopup()) open->close();
    }
}

// ---- every tool of every toolbar

namespace {
// Whether a click on the tool of an ID runs a command of the form.
using Served = std::function<bool(const QString&)>;
template <class Form>
Served servedBy(const Form& form) {
    return [&form](const QString& id) { return form.handlesTool(id); };
}
// The tools of a shipped toolbar definition: ID and kind name.
QList<std::pair<QString, QString>> definedTools(const QString& path) {
    XmlDocument xml;
    EXPECT_TRUE(xml.loadFile(path)) << path.toStdString();
    QList<std::pair<QString, QString>> tools;
    for (const XmlNode& tool : xml.selectNodes(QStringLiteral("/ToolbarDefinition/Tools/Tool")))
        tools.append({tool.selectSingleNode(QStringLiteral("Id")).text().trimmed(),
                      tool.selectSingleNode(QStringLiteral("Kind")).text().trimmed()});
    return tools;
}
}  // namespace

// Each tool of each toolbar definition runs a command of its form's click dispatch, or holds
// other tools (a menu), a value (a combo, an edit box) or a text. The few that do nothing on
// purpose are listed with the reason; each of them must still be a tool of its form without a
// command. The forms are those the program opens, with a document open; each one's toolbar
// must hold every tool of the definition file read here.
TEST_F(CommandsRoadTest, EveryToolOfEveryToolbarHasACommandOrAReasonForNone) {
    startWithFile(writeDocument(QStringLiteral("a.qmf")));
    using Walk = std::function<void(QWidget&, const Served&)>;
    // A modal dialog that a tool of the main toolbar opens, walked while it is shown.
    const auto throughTool = [this]<class Form>(const char* toolId, const Walk& walk, Form*) {
        bool shown = false;
        driver->answerModal([&](QDialog& d) {
            shown = true;
            auto* form = dynamic_cast<Form*>(&d);
            ASSERT_NE(form, nullptr) << d.objectName().toStdString();
            walk(*form, servedBy(*form));
        });
        click(QLatin1String(toolId));
        EXPECT_TRUE(shown) << toolId;
    };
    frmDocument& window = *DocumentView::of(doc())->Window();
    const struct {
        const char* form;     // the definition is share/toolbars/<form>.<control>.xml
        const char* control;  // the toolbar control's name
        std::function<void(const Walk&)> open;
    } forms[] = {
        {"frmMain", "ssToolMain",
         [this](const Walk& walk) {
             walk(*app().ofrmMain, [this](const QString& id) { return app().hasCommand(id); });
         }},
        {"frmDocumentation", "ToolbarDocumentation",
         [&](const Walk& walk) { walk(*window.documentationPanel(), servedBy(*window.documentationPanel())); }},
        {"frmTasks", "oToolBarTasks",
         [&](const Walk& walk) { walk(*window.tasksPanel(), servedBy(*window.tasksPanel())); }},
        {"frmTrees", "ssToolTrees",
         [&](const Walk& walk) { walk(*window.treesPanel(), servedBy(*window.treesPanel())); }},
        {"frmTemplatesNavigator", "ToolbarBws",
         [this](const Walk& walk) {
             frmTemplatesNavigator& navigator = *app().ofrmMain->navigator();
             walk(navigator, servedBy(navigator));
         }},
        {"frmReportFilters", "ssToolMain",
         [&](const Walk& walk) { throughTool("ID_ReportFilters", walk, static_cast<frmReportFilters*>(nullptr)); }},
        {"frmResourceManager", "ssToolbarMain",
         [&](const Walk& walk) {
             throughTool("ID_DocumentResources", walk, static_cast<frmResourceManager*>(nullptr));
         }},
        // Opened from the attribute editor, the server tools and the patterns navigator's preview;
        // each is made as its opener makes it.
        {"frmEditGridData", "oToolBarTasks",
         [](const Walk& walk) {
             frmEditGridData dialog;
             walk(dialog, servedBy(dialog));
         }},
        {"frmManageProcess", "ssToolbarManage",
         [](const Walk& walk) {
             frmManageProcess dialog;
             walk(dialog, servedBy(dialog));
         }},
        {"frmPreview", "ToolBarNet",
         [this](const Walk& walk) {
             frmPreview preview(app().ofrmMain);
             walk(preview, servedBy(preview));
         }},
    };
    const struct {
        const char* form;
        const char* id;
        const char* reason;
    } deliberate[] = {
        {"frmMain", "ID_AsignaraPerfil",
         "stands in the entity's menu with a caption and an enabling rule, but no command is defined for it; "
         "activities are assigned to a profile through the profile combo"},
    };

    QStringList missing;
    QStringList walkedForms;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const QString path = platform::ToolBarControl::definitionPath(QLatin1String(f.form), QLatin1String(f.control));
        const auto defined = definedTools(path);
        ASSERT_FALSE(defined.isEmpty()) << path.toStdString();
        QStringList noOps;
        for (const auto& d : deliberate)
            if (QLatin1String(d.form) == QLatin1String(f.form)) noOps << QLatin1String(d.id);
        const auto reasonFor = [&](const QString& id) {
            for (const auto& d : deliberate)
                if (QLatin1String(d.form) == QLatin1String(f.form) && QLatin1String(d.id) == id) return d.reason;
            return "";
        };
        f.open([&](QWidget& form, const Served& served) {
            auto* control = form.findChild<platform::ToolBarControl*>(QLatin1String(f.control));
            ASSERT_NE(control, nullptr) << f.control;
            // The form's toolbar is the definition's: every tool of the file stands on it.
            for (const auto& [id, kind] : defined) {
                if (id == QLatin1String("separator")) continue;
                const platform::Tool* t = control->findTool(id);
                ASSERT_TRUE(t && t->id() == id) << id.toStdString();
                EXPECT_EQ(t->kind(), platform::toolKindFromName(kind)) << id.toStdString();
            }
            for (const QString& id : noOps) {
                EXPECT_NE(control->findTool(id), nullptr) << id.toStdString();
                EXPECT_FALSE(served(id)) << id.toStdString() << " has a command now: " << reasonFor(id);
            }
            // The definition's tools and any the form added at run time.
            for (const platform::Tool* t : control->tools()) {
                const platform::ToolKind kind = t->kind();
                if (kind == platform::ToolKind::Separator || t->group() == QLatin1String("WindowList")) continue;
                // A text tool only shows its caption; it raises no click.
                const bool holder = kind == platform::ToolKind::Menu || kind == platform::ToolKind::Combo ||
                                    kind == platform::ToolKind::Edit || kind == platform::ToolKind::Text;
                if (!holder && !served(t->id()) && !noOps.contains(t->id()))
                    missing << QLatin1String(f.form) + QLatin1Char('.') + t->id();
            }
            walkedForms << QLatin1String(f.form);
        });
    }
    EXPECT_EQ(walkedForms.size(), qsizetype(std::size(forms))) << walkedForms.join(u' ').toStdString();
    // A definition shipped for a form the walk does not know fails too.
    QStringList rows;
    for (const auto& f : forms) rows << QLatin1String(f.form) + QLatin1Char('.') + QLatin1String(f.control) + ".xml";
    const QString folder =
        QFileInfo(platform::ToolBarControl::definitionPath(QStringLiteral("frmMain"), QStringLiteral("ssToolMain")))
            .path();
    QStringList shipped = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    rows.sort();
    EXPECT_EQ(shipped.join(u' ').toStdString(), rows.join(u' ').toStdString());
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}
