// Formatting what the user selected, as the user does: entities clicked on the diagram, a
// format tool of the main toolbar clicked, then the diagram, the net and the undo history
// checked; undo and redo through their shortcuts; save and reload.

#include "DiagramRoad.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>

#include <QToolButton>

#include "diagram/frmSelectPicture.h"
#include "platform/ThreeD.h"
#include "platform/diagram/DiagramPicture.h"

#include <QImage>

#include <functional>

class FormatRoadTest : public DiagramRoadTest {
protected:
    // A state and an activity drawn, both selected: the state clicked first.
    void drawAndSelectTwo() {
        state = draw(QStringLiteral("ID_State"), 2000, 2500);
        activity = draw(QStringLiteral("ID_Activity"), 6000, 4500);
        ASSERT_TRUE(state && activity);
        clickAt(centre(state));
        QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, centre(activity));
        QCoreApplication::processEvents();
        ASSERT_EQ(diagram().SelNodes().Count(), 2);
    }
    QString xmlOf(const DiagramNode* node) const { return entityOf(node).xml(); }
    // Finds the node again after an undo or redo redrew the net.
    DiagramNode* again(const QString& key) const { return diagram().Nodes().Find(key); }

    static void clickInDialog(QDialog& dialog, const char* button) {
        auto* b = dialog.findChild<SSCommand*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    DiagramNode* state = nullptr;
    DiagramNode* activity = nullptr;
};

// Each item tool gives its number to every selected entity and to its group tool, writes the
// net back as one undo step, and undo and redo follow.
TEST_F(FormatRoadTest, EachItemToolFormatsTheSelectionAsOneUndoStep) {
    newProcess();
    drawAndSelectTwo();
    struct Case {
        const char* tool;
        const char* group;
        qint32 number;
        std::function<double(const DiagramNode&)> property;
    };
    const Case cases[] = {
        {"ID_ShapeEastTriangle", "ID_Shape", 6, [](const DiagramNode& n) { return n.Shape(); }},
        {"ID_ShapeProcessIso9000", "ID_Shape", 79, [](const DiagramNode& n) { return n.Shape(); }},
        {"ID_Rotate180", "ID_ShapeRotate", 2, [](const DiagramNode& n) { return n.Orientation(); }},
        {"ID_BorderW3", "ID_DrawWidth", 3, [](const DiagramNode& n) { return n.DrawWidth(); }},
        {"ID_BorderDashDot", "ID_ShapeBorderStyle", 3, [](const DiagramNode& n) { return n.DrawStyle(); }},
        {"ID_PictureRigthBottom", "ID_PicturePosition", 5, [](const DiagramNode& n) { return n.PicturePosition(); }},
        {"ID_Bottom-Middle", "ID_ShapeAligment", 8, [](const DiagramNode& n) { return n.Alignment(); }},
        {"ID_AutoSizeNodeToText", "ID_ShapeAutoSize", 3, [](const DiagramNode& n) { return n.AutoSize(); }},
    };
    const QString keys[] = {state->Key(), activity->Key()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const double before = c.property(*again(keys[0]));
        ASSERT_NE(before, c.number);
        const QString xmlBefore = xmlOf(again(keys[0]));
        const qint16 position = doc().UndoPosition();

        click(QLatin1String(c.tool));
        for (const QString& key : keys) EXPECT_EQ(c.property(*again(key)), c.number);
        EXPECT_EQ(tool(QLatin1String(c.group)).tag().toInt(), c.number);
        EXPECT_EQ(doc().UndoPosition(), position + 1);
        EXPECT_NE(xmlOf(again(keys[0])), xmlBefore);
        EXPECT_TRUE(doc().IsChanged());
        EXPECT_TRUE(isConsistent(doc()));

        undo();
        EXPECT_EQ(c.property(*again(keys[0])), before);
        EXPECT_EQ(xmlOf(again(keys[0])), xmlBefore);
        redo();
        EXPECT_EQ(c.property(*again(keys[0])), c.number);
        // The history redraws the net: the next case selects both again.
        clickAt(centre(again(keys[0])));
        QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, centre(again(keys[1])));
    }
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A click on an entity makes the group tools show its format, so that their faces apply it.
TEST_F(FormatRoadTest, TheGroupToolsFollowTheClickedEntityAndTheirFacesApplyIt) {
    newProcess();
    state = draw(QStringLiteral("ID_State"), 2000, 2500);
    activity = draw(QStringLiteral("ID_Activity"), 6000, 4500);
    ASSERT_TRUE(state && activity);
    clickAt(centre(state));
    ASSERT_EQ(diagram().SelNodes().Count(), 1);
    click(QStringLiteral("ID_ShapeWestTriangle"));
    click(QStringLiteral("ID_Rotate270"));
    clickAt(centre(activity));
    EXPECT_NE(tool(QStringLiteral("ID_Shape")).tag().toInt(), 7);

    clickAt(centre(state));
    EXPECT_EQ(tool(QStringLiteral("ID_Shape")).tag().toInt(), 7);
    EXPECT_EQ(tool(QStringLiteral("ID_ShapeRotate")).tag().toInt(), 3);
    EXPECT_EQ(tool(QStringLiteral("ID_Shape")).picture().cacheKey(),
              tool(QStringLiteral("ID_ShapeWestTriangle")).picture().cacheKey());

    // The face gives the activity the state's shape, as one step.
    const QString activityKey = activity->Key();
    clickAt(centre(activity));
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, centre(state));
    ASSERT_EQ(diagram().SelNodes().Count(), 2);
    ASSERT_EQ(tool(QStringLiteral("ID_Shape")).tag().toInt(), 7);
    const qint16 position = doc().UndoPosition();
    click(QStringLiteral("ID_Shape"));
    EXPECT_EQ(again(activityKey)->Shape(), 7);
    EXPECT_EQ(doc().UndoPosition(), position + 1);

    // Sizeable follows the clicked entity, without running the command.
    const bool sizeable = state->Sizeable();
    clickAt(centre(state));
    EXPECT_EQ(tool(QStringLiteral("ID_SizeEntities")).state(), sizeable ? 1 : 0);
    EXPECT_EQ(state->Sizeable(), sizeable);
    click(QStringLiteral("ID_SizeEntities"));
    EXPECT_EQ(state->Sizeable(), !sizeable);
}

// Lining up takes the topmost top and the tallest node; the same size takes the first
// selected node's size, not the largest.
TEST_F(FormatRoadTest, AlignmentAndSameSizeWorkOnTheSelection) {
    newProcess();
    drawAndSelectTwo();
    const double tallest = std::max(state->Height(), activity->Height());
    const double top = std::min(state->Top(), activity->Top());
    const QString xmlBefore = xmlOf(activity);
    qint16 position = doc().UndoPosition();
    click(QStringLiteral("ID_AlignTop"));
    EXPECT_FLOAT_EQ(float(state->Top() + state->Height() / 2), float(top + tallest / 2));
    EXPECT_FLOAT_EQ(float(activity->Top() + activity->Height() / 2), float(top + tallest / 2));
    EXPECT_EQ(tool(QStringLiteral("ID_ShapeAlignments")).tag().toInt(), 0);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_NE(xmlOf(activity), xmlBefore);

    const QString activityKey = activity->Key();
    clickAt(at(12000, 9000));  // from nothing selected: the state first, then the activity
    clickAt(centre(state));
    QTest::mouseClick(surface(), Qt::LeftButton, Qt::ControlModifier, centre(activity));
    ASSERT_EQ(diagram().SelNodes().Count(), 2);
    const QSizeF first(state->Width(), state->Height());
    ASSERT_NE(QSizeF(activity->Width(), activity->Height()), first);
    position = doc().UndoPosition();
    click(QStringLiteral("ID_SizingBoth"));
    EXPECT_EQ(QSizeF(activity->Width(), activity->Height()), first);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    undo();
    EXPECT_NE(QSizeF(again(activityKey)->Width(), again(activityKey)->Height()), first);
    EXPECT_TRUE(isConsistent(doc()));
}

// Colours: a palette colour goes to the pending colour tool and its operation, the face applies
// it again, transparency is a step of its own, and a cancelled colour dialog changes nothing.
TEST_F(FormatRoadTest, ColoursGoToTheSelectionAndToTheirTool) {
    newProcess();
    drawAndSelectTwo();
    const qint32 activityFill = activity->FillColor();
    // The arrow beside the fill colour tool pops its palette and makes it the pending tool.
    QToolButton* fill = nullptr;
    for (QToolButton* button : app().ofrmMain->findChildren<QToolButton*>())
        if (button->defaultAction() == tool(QStringLiteral("ID_ShapeFillColor")).action()) fill = button;
    ASSERT_NE(fill, nullptr);
    QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(fill->width() - 3, fill->height() / 2));
    QMenu* palette = app().oToolMain->activePopup();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette, tool(QStringLiteral("ID_ShapeFillColors")).menu());
    palette->close();
    qint16 position = doc().UndoPosition();
    click(QStringLiteral("ID_ColorRed"));
    EXPECT_EQ(state->FillColor(), 0x0000FF);
    EXPECT_EQ(activity->FillColor(), 0x0000FF);
    EXPECT_EQ(tool(QStringLiteral("ID_ShapeFillColor")).tag().toInt(), 0x0000FF);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    const QString stateKey = state->Key(), activityKey = activity->Key();
    undo();
    EXPECT_EQ(again(activityKey)->FillColor(), activityFill);
    redo();
    // The history redraws the net.
    state = again(stateKey);
    activity = again(activityKey);

    clickAt(centre(state));
    position = doc().UndoPosition();
    click(QStringLiteral("ID_ColorTransparent"));
    EXPECT_TRUE(state->Transparent());
    EXPECT_EQ(state->FillColor(), 0x0000FF);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    // The face applies the tool's colour, not transparency.
    click(QStringLiteral("ID_ShapeFillColor"));
    EXPECT_FALSE(state->Transparent());

    // Nothing pending: a palette colour changes nothing.
    position = doc().UndoPosition();
    click(QStringLiteral("ID_ColorBlue"));
    EXPECT_EQ(state->FillColor(), 0x0000FF);
    EXPECT_EQ(doc().UndoPosition(), position);

    app().SetPendingColorTool(QStringLiteral("ID_DrawColor"));
    driver->answerColor(std::nullopt);
    click(QStringLiteral("ID_ColorMore..."));
    EXPECT_EQ(doc().UndoPosition(), position);
    driver->answerColor(0x123456);
    click(QStringLiteral("ID_ColorMore..."));
    EXPECT_EQ(state->DrawColor(), 0x123456);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(isConsistent(doc()));
}

// The picture dialog: a picture file chosen by the user goes on the selection, transparent with
// a transparent border and placed by the text; a file that is no picture is refused with a
// message; Clear takes the picture off again. Each accepted dialog is one undo step.
TEST_F(FormatRoadTest, APictureChosenInTheDialogGoesOnTheSelection) {
    newProcess();
    state = draw(QStringLiteral("ID_State"), 2000, 2500);
    ASSERT_NE(state, nullptr);
    clickAt(centre(state));
    const QString key = state->Key();

    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString picturePath = root.filePath(QStringLiteral("Stamp.bmp"));
    ASSERT_TRUE(image.save(picturePath, "BMP"));
    const QString badPath = root.filePath(QStringLiteral("Broken.jpg"));
    {
        QFile bad(badPath);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("this is no picture");
    }

    // A file that is no picture: a message, the dialog keeps nothing, Cancel changes nothing.
    qint16 position = doc().UndoPosition();
    driver->answerModal([&](QDialog& d) {
        clickInDialog(d, "cmdBrowse");
        clickInDialog(d, "cmdCancel");
    });
    driver->answerOpenFile(badPath);
    driver->answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_ShapePicture"));
    EXPECT_EQ(driver->messages().size(), 1);
    EXPECT_FALSE(again(key)->Picture().hasContent());
    EXPECT_EQ(doc().UndoPosition(), position);

    const QString xmlBefore = xmlOf(again(key));
    driver->answerModal([&](QDialog& d) {
        clickInDialog(d, "cmdBrowse");
        EXPECT_TRUE(static_cast<frmSelectPicture&>(d).WithPicture);
        clickInDialog(d, "cmdOk");
    });
    driver->answerOpenFile(picturePath);
    click(QStringLiteral("ID_ShapePicture"));
    ASSERT_EQ(driver->asked.last().kind, QStringLiteral("openFile"));
    EXPECT_EQ(driver->asked.last().file.filter, frmSelectPicture::FileFilter);
    DiagramNode* node = again(key);
    EXPECT_TRUE(node->Picture().hasContent());
    EXPECT_TRUE(node->Transparent());
    EXPECT_EQ(node->DrawStyle(), 5);
    EXPECT_EQ(node->PicturePosition(), 9);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_NE(xmlOf(node), xmlBefore);

    // The picture travels with the document.
    const QString path = root.filePath(QStringLiteral("Pictured.qmf"));
    driver->answerSaveFile(path);
    control(Qt::Key_S);
    ASSERT_FALSE(doc().IsChanged());
    cDocument reloaded;
    ASSERT_TRUE(reloaded.DocLoad(7, path, QString()));
    EXPECT_EQ(reloaded.Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml(),
              doc().Definition().selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).xml());

    // Clear and OK: only the picture goes.
    clickAt(centre(again(key)));
    driver->answerModal([&](QDialog& d) {
        EXPECT_TRUE(static_cast<frmSelectPicture&>(d).WithPicture);
        clickInDialog(d, "cmdClear");
        clickInDialog(d, "cmdOk");
    });
    click(QStringLiteral("ID_ShapePicture"));
    node = again(key);
    EXPECT_FALSE(node->Picture().hasContent());
    EXPECT_TRUE(node->Transparent());
    EXPECT_EQ(node->DrawStyle(), 5);
    EXPECT_TRUE(doc().IsChanged());
    undo();
    EXPECT_TRUE(again(key)->Picture().hasContent());
    EXPECT_TRUE(isConsistent(doc()));
}

// Texts hidden and shown again through the two-state tool, each an undo step; the default look
// takes a changed entity back to its pattern's.
TEST_F(FormatRoadTest, ShowTextAndDefaultSettingsAreUndoSteps) {
    newProcess();
    drawAndSelectTwo();
    const QString key = state->Key();
    ASSERT_EQ(NetManager().GetShowTexts(doc().CurrentNet()), 2);
    qint16 position = doc().UndoPosition();
    click(QStringLiteral("ID_ShapeShowText"));
    EXPECT_EQ(tool(QStringLiteral("ID_ShapeShowText")).state(), 0);
    EXPECT_EQ(NetManager().GetShowTexts(doc().CurrentNet()), 1);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    click(QStringLiteral("ID_ShapeShowText"));
    EXPECT_EQ(NetManager().GetShowTexts(doc().CurrentNet()), 2);
    EXPECT_EQ(doc().UndoPosition(), position + 2);

    const int shape = again(key)->Shape();
    clickAt(centre(again(key)));
    click(QStringLiteral("ID_ShapeOctogon"));
    ASSERT_EQ(again(key)->Shape(), 15);
    clickAt(centre(again(key)));
    position = doc().UndoPosition();
    click(QStringLiteral("ID_ShapeDefaultSettings"));
    EXPECT_EQ(again(key)->Shape(), shape);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(isConsistent(doc()));
}

// The font operations change nodes and links alike; the toolbar's net save makes them a step.
TEST_F(FormatRoadTest, FontsChangeTheSelectedEntitiesAndLinks) {
    newProcess();
    drawAndSelectTwo();
    drag(rim(activity), centre(state));
    ASSERT_EQ(diagram().allLinks().size(), 1);
    diagram().SelectAll();
    const qint16 position = doc().UndoPosition();
    view().ChangeFontBold(true);
    view().ChangeFontSize(14);
    view().ChangeFont(QStringLiteral("Times New Roman"));
    doc().SaveNet();
    for (DiagramNode* n : diagram().Nodes()) {
        if (!n->Selected()) continue;
        EXPECT_TRUE(n->Font().Bold);
        EXPECT_EQ(n->Font().Size, 14);
    }
    DiagramLink* link = diagram().allLinks().first();
    EXPECT_TRUE(link->Font().Bold);
    EXPECT_EQ(link->Font().Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    EXPECT_TRUE(entityOf(state).xml().contains(QStringLiteral("Times New Roman")));
}

// Without a document the format tools do nothing, and say nothing.
TEST_F(FormatRoadTest, WithoutADocumentTheToolsDoNothing) {
    start();
    for (const char* id : {"ID_Shape", "ID_ShapeEastTriangle", "ID_AlignTop", "ID_ShapeFillColor", "ID_ColorRed",
                           "ID_ShapePicture", "ID_ShapeDefaultSettings", "ID_ZOrder", "ID_LineBezier"})
        app().oToolMain_ToolClick(&tool(QLatin1String(id)));
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// An automatic activity keeps its fill whatever colour is chosen; taking a picture off a manual
// activity gives it, and what is selected with it, the standard look back.
TEST_F(FormatRoadTest, ActivitiesKeepOrTakeBackTheirStandardFill) {
    newProcess();
    drawAndSelectTwo();
    const qint32 actId =
        NetManager().GetEntityActId(doc().CurrentNet(), NetFormat::keyId(activity->Key()), activity->Tag());
    ProcessActivity automatic = doc().GetBusinessProcess().GetActivities().Item(actId);
    ASSERT_FALSE(automatic.isNull());
    automatic.SetExecution(QStringLiteral("A"));
    const qint32 fill = activity->FillColor();
    app().SetPendingColorTool(QStringLiteral("ID_ShapeFillColor"));
    click(QStringLiteral("ID_ColorGreen"));
    EXPECT_EQ(activity->FillColor(), fill);
    EXPECT_EQ(state->FillColor(), 0x00FF00);
    click(QStringLiteral("ID_ColorTransparent"));
    EXPECT_FALSE(activity->Transparent());
    EXPECT_TRUE(state->Transparent());

    automatic.SetExecution(QStringLiteral("M"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    view().ChangeEntityPicture(DiagramPicture::fromImage(image));
    EXPECT_EQ(activity->DrawStyle(), 5);
    view().ChangeEntityPicture(DiagramPicture());
    for (const DiagramNode* n : {static_cast<const DiagramNode*>(state), static_cast<const DiagramNode*>(activity)}) {
        EXPECT_FALSE(n->Transparent());
        EXPECT_EQ(n->FillColor(), 0x80FFFF);
        EXPECT_EQ(n->DrawStyle(), 0);
    }
}

// The texts of the entity clicked last are handed out for editing, and the edited texts go to
// every selected entity, in the net and on the diagram.
TEST_F(FormatRoadTest, EditedTextsGoToTheSelectedEntities) {
    newProcess();
    drawAndSelectTwo();
    bool canEdit = false;
    XmlNode texts = view().GetTextEntitySelected(canEdit);
    ASSERT_FALSE(texts.isNull());
    EXPECT_TRUE(canEdit);
    for (XmlNode language : texts.child(QStringLiteral("Languages")).children(QStringLiteral("Language")))
        language.child(QStringLiteral("Description")).setText(QStringLiteral("Check the order"));
    view().ChangeEntityText(texts);
    doc().SaveNet();
    EXPECT_EQ(state->Text(), QStringLiteral("Check the order"));
    EXPECT_EQ(activity->Text(), QStringLiteral("Check the order"));
    EXPECT_TRUE(entityOf(activity).xml().contains(QStringLiteral("Check the order")));
    EXPECT_TRUE(isConsistent(doc()));
}

// A line style goes to the selected link; z-order to everything selected, always written back.
TEST_F(FormatRoadTest, LineStyleAndZOrderOnTheSelectedLink) {
    newProcess();
    drawAndSelectTwo();
    drag(rim(activity), centre(state));
    ASSERT_EQ(diagram().allLinks().size(), 1);
    diagram().SelectAll();
    DiagramLink* link = diagram().allLinks().first();
    ASSERT_TRUE(link->Selected());
    const int before = link->LineStyle();
    const qint16 position = doc().UndoPosition();
    click(before == 1 ? QStringLiteral("ID_LinePolyline") : QStringLiteral("ID_LineBezier"));
    EXPECT_EQ(link->LineStyle(), 1 - before);
    EXPECT_EQ(tool(QStringLiteral("ID_LineStyle")).tag().toInt(), 1 - before);
    EXPECT_EQ(doc().UndoPosition(), position + 1);
    click(QStringLiteral("ID_OrderSendToBack"));
    EXPECT_EQ(tool(QStringLiteral("ID_ZOrder")).tag().toInt(), 1);
    EXPECT_EQ(doc().UndoPosition(), position + 2);
    undo();
    undo();
    EXPECT_EQ(diagram().allLinks().first()->LineStyle(), before);
    EXPECT_TRUE(isConsistent(doc()));
}

// The font tools as the user takes them: a size and a font picked in the combos' lists, the
// style buttons pressed and released; each a change of the selection and one undo step. The
// grid-size combo sets the net's grid.
TEST_F(FormatRoadTest, TheFontCombosAndStyleButtonsFormatTheSelection) {
    newProcess();
    drawAndSelectTwo();
    const QString keys[] = {state->Key(), activity->Key()};
    const auto combo = [&](const char* id) -> QComboBox* {
        for (QToolBar* bar : app().ofrmMain->findChildren<QToolBar*>())
            if (auto* c = qobject_cast<QComboBox*>(bar->widgetForAction(tool(QLatin1String(id)).action()))) return c;
        return nullptr;
    };
    // Picks the entry with that text in the combo's list, with the keys, as a user does.
    const auto pick = [&](const char* id, const QString& text) {
        QComboBox* box = combo(id);
        ASSERT_NE(box, nullptr) << id;
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    qint16 position = doc().UndoPosition();
    pick("ID_FontSize", QStringLiteral("14"));
    for (const QString& key : keys) EXPECT_EQ(again(key)->Font().Size, 14);
    EXPECT_EQ(doc().UndoPosition(), position + 1);

    const QString family = combo("ID_Font")->itemText(combo("ID_Font")->count() - 1);
    pick("ID_Font", family);
    for (const QString& key : keys) EXPECT_EQ(again(key)->Font().Name, family);

    position = doc().UndoPosition();
    click(QStringLiteral("ID_Bold"));
    EXPECT_EQ(tool(QStringLiteral("ID_Bold")).state(), 1);
    for (const QString& key : keys) EXPECT_TRUE(again(key)->Font().Bold);
    click(QStringLiteral("ID_Italic"));
    for (const QString& key : keys) EXPECT_TRUE(again(key)->Font().Italic);
    click(QStringLiteral("ID_Bold"));
    for (const QString& key : keys) EXPECT_FALSE(again(key)->Font().Bold);
    EXPECT_EQ(doc().UndoPosition(), position + 3);
    EXPECT_TRUE(entityOf(again(keys[1])).xml().contains(QStringLiteral("<FontItalic>1</FontItalic>")));
    undo();
    for (const QString& key : keys) EXPECT_TRUE(again(key)->Font().Bold);

    pick("ID_GridSize", QStringLiteral("200"));
    EXPECT_EQ(NetManager().GetNetGridSize(doc().CurrentNet()), 200);
    EXPECT_TRUE(isConsistent(doc()));
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().join(u'\n').toStdString();
}

// A double-click on an activity opens its editor; OK gives the node the edited text, marks the
// document and starts the history again. The process's properties tool opens the editor of
// what is selected.
TEST_F(FormatRoadTest, ADoubleClickOnAnActivityOpensItsEditor) {
    cDocument& document = startWithSample();
    DiagramNode* node = diagram().Nodes().Item(QStringLiteral("K|7"));
    ASSERT_NE(node, nullptr);
    clickAt(centre(node));
    QString opened;
    driver->answerModal([&](QDialog& d) {
        opened = d.objectName();
        auto* ok = d.findChild<SSCommand*>(QStringLiteral("cmdOk"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseDClick(surface(), Qt::LeftButton, {}, centre(node));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringLiteral("frmEditActivity"));
    EXPECT_TRUE(document.IsChanged());
    EXPECT_EQ(document.UndoPosition(), 1);

    clickAt(centre(diagram().Nodes().Item(QStringLiteral("K|8"))));
    driver->answerModal([&](QDialog& d) {
        opened = d.objectName();
        d.reject();
    });
    click(QStringLiteral("ID_BusinessProcessProperties"));
    EXPECT_EQ(opened, QStringLiteral("frmEditState"));
    EXPECT_TRUE(driver->messages().isEmpty());
}
