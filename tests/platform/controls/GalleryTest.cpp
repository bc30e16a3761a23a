// A window that shows every control of this family at once and is saved as a picture in the
// test's temporary folder; PROCYRA_GALLERY=<file.png> keeps a copy for a look, for example
// under Xvfb with QT_QPA_PLATFORM=xcb.
#include "platform/controls/ButtonToolBar.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ListView.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TimeBox.h"
#include "platform/controls/TreeViewX.h"
#include "platform/controls/DockHost.h"
#include "platform/controls/OutlookBar.h"
#include "platform/controls/ProgressPanel.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"

#include "TestSupport.h"

#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace platform;

namespace {
// A new QPixmap holds undefined pixels, so the transparent fill must come before the painter. The
// circle covers 12 of the 16 pixels each way and leaves a clear margin of 2 on every side.
QIcon swatch(const QColor& c) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(c);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pm);
}
}  // namespace

using Gallery = ProcyraTest;

// Builds a main window the way an application would: tool bar, splitter with an outlook bar and a
// work area, and two docked forms with tool bars of their own. It then shows the window, sets
// sizes, and grabs it to a PNG file. The checks are coarse: the file can be read back at the
// window's size and one docked panel kept its width. How the controls look is left to a person
// viewing the kept copy.
TEST_F(Gallery, EveryControlDrawsInOneWindow) {
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Controls"));
    auto* main = new ToolBarControl(&window, QStringLiteral("ssToolMain"));
    // The definition must be loaded before tool() is called: the test adds no tools itself, so
    // both keys looked up next have to come from that definition.
    main->loadDefinition(ToolBarControl::definitionPath(QStringLiteral("frmMain"), QStringLiteral("ssToolMain")));
    main->tool(QStringLiteral("ID_New")).setPicture(swatch(Qt::darkGreen));
    main->tool(QStringLiteral("ID_ShapeFillColor")).setPicture(swatch(Qt::red));

    auto* splitter = new Splitter(Qt::Horizontal);
    auto* outlook = new OutlookBar;
    ImageList pictures;
    // Position 0 appends, so ID_Resources lands at index 0 and ID_Structures at index 1. These are
    // the numbers handed to addItem below; swapping the two lines would swap the pictures.
    pictures.add(0, QStringLiteral("ID_Resources"), swatch(Qt::blue).pixmap(32));
    pictures.add(0, QStringLiteral("ID_Structures"), swatch(Qt::magenta).pixmap(32));
    outlook->setImageList(pictures);
    auto& general = outlook->addGroup(QStringLiteral("General"), QStringLiteral("General"));
    general.addItem(QStringLiteral("Resource"), QStringLiteral("Resources"), 0);
    general.addItem(QStringLiteral("Structure"), QStringLiteral("Structures"), 1);
    // The pane is kept by reference because its width is set only after the window has been shown.
    Pane& left = splitter->addPane(outlook);
    // This widget and the controls below start without a parent. Adding them to a layout or making
    // the splitter the central widget puts them into the window's object tree, so the
    // stack-allocated window deletes them at the end of the test.
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    auto* buttons = new ButtonToolBar;
    buttons->addButton(QStringLiteral("Aceptar"), QStringLiteral("OK"));
    buttons->addSpacer();
    buttons->addDropDownButton(QStringLiteral("Vistas"), QStringLiteral("Views"), {QStringLiteral("Lista")});
    rightLayout->addWidget(buttons);
    rightLayout->addWidget(new QLabel(QStringLiteral("diagram")), 1);
    auto* progress = new ProgressPanel;
    progress->setText(QStringLiteral(" Connecting..."));
    progress->setValue(60);
    rightLayout->addWidget(progress);
    splitter->addPane(right);
    window.setCentralWidget(splitter);

    auto* trees = new QWidget;
    // The object name is the same text that definitionPath and addForm receive for this form; keep
    // the three alike when renaming.
    trees->setObjectName(QStringLiteral("frmTrees"));
    trees->setWindowTitle(QStringLiteral("Process"));
    auto* treesLayout = new QVBoxLayout(trees);
    auto* treeBar = new ToolBarControl(trees, QStringLiteral("ssToolTrees"));
    treeBar->loadDefinition(ToolBarControl::definitionPath(QStringLiteral("frmTrees"), QStringLiteral("ssToolTrees")));
    treesLayout->addWidget(treeBar->bandArea());
    auto* tabs = new TabControl;
    for (const char* key : {"Nets", "Attributes", "Profiles"}) {
        Tab& t = tabs->add(QString::fromLatin1(key), QString::fromLatin1(key));
        auto* l = new QVBoxLayout(t.page());
        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        // The item needs no pointer: constructing it with the tree as parent inserts it there, and
        // the tree then owns it.
        new QTreeWidgetItem(tree, {QString::fromLatin1(key)});
        l->addWidget(tree);
    }
    // Stretch 1 gives the tabs the height left over by the tool bar, which has stretch 0.
    treesLayout->addWidget(tabs, 1);

    auto* docs = new QWidget;
    docs->setObjectName(QStringLiteral("frmDocumentation"));
    docs->setWindowTitle(QStringLiteral("Documentation"));
    auto* docsLayout = new QVBoxLayout(docs);
    auto* docBar = new ToolBarControl(docs, QStringLiteral("ToolbarDocumentation"));
    docBar->loadDefinition(
        ToolBarControl::definitionPath(QStringLiteral("frmDocumentation"), QStringLiteral("ToolbarDocumentation")));
    docsLayout->addWidget(docBar->bandArea());
    docsLayout->addWidget(new QLabel(QStringLiteral("text")), 1);

    auto* dock = new DockHost(&window);
    dock->addForm(trees, 1, 3, QStringLiteral("frmTrees"), 38);
    dock->addForm(docs, 1, 2, QStringLiteral("frmDocumentation"), 62);
    dock->setBackColor(13408614);

    window.resize(1400, 900);
    window.show();
    // Waits for the window system to expose the window, since the panel sizes below are applied to
    // a window already laid out at 1400 by 900. Without an exposed window the picture would prove
    // nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    dock->panel(3).setWidth(4085);
    dock->panel(2).setHeight(2500);
    left.setWidth(1600);
    left.setLocked(true);

    // grab() renders the widget tree itself, so other windows on the screen cannot get into the
    // picture.
    const QImage shot = window.grab().toImage();
    const QString path = root.filePath(QStringLiteral("controls-gallery.png"));
    ASSERT_TRUE(shot.save(path));
    // An unset variable reads as an empty string, so by default no copy is kept. A copy that
    // cannot be written fails the test but lets the remaining checks run.
    const QString keep = qEnvironmentVariable("PROCYRA_GALLERY");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(keep));
    }
    // Reading the file again shows that a decodable picture was written. The size comparison
    // assumes a device pixel ratio of 1, because the image counts device pixels.
    QImage back(path);
    EXPECT_EQ(back.size(), window.size());
    // The unit is finer than a pixel, as 4085 is asked for inside a window 1400 pixels wide. The
    // tolerance of 15 leaves room for rounding to whole pixels.
    EXPECT_NEAR(dock->panel(3).width(), 4085, 15);
}

// The same round for the data controls, in a plain widget with nested layouts: grid on top, tree
// and list side by side, input boxes below.
TEST_F(Gallery, GridTreeListAndBoxesDrawInOneWindow) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Data controls"));
    auto* layout = new QVBoxLayout(&window);

    auto* grid = new DataTable;
    grid->setColumnCount(3);
    grid->setHeading(0, QStringLiteral("Id"));
    grid->setHeading(1, QStringLiteral("Description"));
    grid->setHeading(2, QStringLiteral("Cost"));
    grid->setColumnKind(2, DataKind::Number);
    for (int i = 0; i < 4; ++i) {
        const int row = grid->addRow();
        grid->setValue(row, 0, QStringLiteral("A%1").arg(i + 1));
        grid->setValue(row, 1, QStringLiteral("Activity %1").arg(i + 1));
        // Column 2 was declared as numbers, so it gets an int (10, 20, 30, 40) while the other
        // columns get texts.
        grid->setValue(row, 2, 10 * (i + 1));
    }
    layout->addWidget(grid, 2);

    auto* row = new QHBoxLayout;
    auto* tree = new TreeViewX;
    const TreeNode net = tree->addNode(tree->root(), QStringLiteral("K|1"), QStringLiteral("Order handling"));
    // Passing the node returned for "K|1" as parent makes these two its children.
    tree->addNode(net, QStringLiteral("K|2"), QStringLiteral("Check stock"));
    tree->addNode(net, QStringLiteral("K|3"), QStringLiteral("Ship"));
    row->addWidget(tree);
    auto* list = new ListView;
    list->addColumn(QStringLiteral("Version"));
    list->add(0, QStringLiteral("v1"), QStringLiteral("Version 1"));
    list->add(0, QStringLiteral("v2"), QStringLiteral("Version 2"));
    row->addWidget(list);
    layout->addLayout(row, 2);

    auto* boxes = new QHBoxLayout;
    auto* combo = new ComboBox;
    combo->addItem(QStringLiteral("Minutes"));
    combo->addItem(QStringLiteral("Hours"));
    // The entries come first, because a choice-only combo selects nothing when given a text it
    // does not list.
    combo->setText(QStringLiteral("Hours"));
    auto* number = new NumericBox;
    number->setValue(42);
    auto* time = new TimeBox;
    time->setText(QStringLiteral("08:30"));
    boxes->addWidget(combo);
    boxes->addWidget(number);
    boxes->addWidget(time);
    layout->addLayout(boxes);

    window.resize(700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    ASSERT_TRUE(shot.save(root.filePath(QStringLiteral("data-gallery.png"))));
    // This picture has its own variable, so copies of both galleries can be kept in one run.
    const QString keep = qEnvironmentVariable("PROCYRA_GALLERY_DATA");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(keep));
    }
    EXPECT_EQ(shot.size(), window.size());
}
