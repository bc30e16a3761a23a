// The formatting commands of the main toolbar and menus: colours, text and entity alignment,
// sizes, rotation, line widths, pictures, auto-size, borders, shapes, z-order, line styles and
// the entities' default look; and the handlers that make the group tools show the format of
// the entity clicked last. Every command that changes the diagram ends with the net written
// back, so each is one undo step.
#include "app/cApplication.h"

#include "base/UiServices.h"

#include "diagram/DocumentView.h"
#include "diagram/frmSelectPicture.h"
#include "core/General.h"
#include "editors/attributes/frmEditText.h"
#include "editors/entities/frmEditBPProperties.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramPicture.h"

#include <QHash>
#include <QMenu>
#include <QPoint>
#include <QScopeGuard>

#include <vector>

namespace {

struct Choice {
    const char* id;
    qint32 number;
};

// A group tool, the operation its items and its face apply, and whether the toolbar writes the
// net back after it (the other operations do so themselves when they changed something).
struct Group {
    const char* id;
    void (DocumentView::*apply)(qint32);
    bool saveAfter;
    std::vector<Choice> items;
};

// One table per group tool: a click on an item gives its number, and a number reported for the
// clicked entity gives its item.
const Group TextAlignment{"ID_ShapeAligment",
                          &DocumentView::ChangeTextAlignment,
                          false,
                          {{"ID_Top-Left", 0},
                           {"ID_Middle-Left", 1},
                           {"ID_Bottom-Left", 2},
                           {"ID_Top-Right", 3},
                           {"ID_Middle-Right", 4},
                           {"ID_Bottom-Right", 5},
                           {"ID_Top-Middle", 6},
                           {"ID_Middle-Middle", 7},
                           {"ID_Bottom-Middle", 8}}};
const Group EntityAlignment{"ID_ShapeAlignments",
                            &DocumentView::AlignEntities,
                            true,
                            {{"ID_AlignTop", 0}, {"ID_AlignBottom", 1}, {"ID_AlignLeft", 2}, {"ID_AlignRight", 3}}};
const Group Sizing{"ID_ShapeSizing",
                   &DocumentView::EntitiesMakeSameSize,
                   false,
                   {{"ID_SizingSameHeight", 0}, {"ID_SizingSameWidth", 1}, {"ID_SizingBoth", 2}}};
const Group Rotation{"ID_ShapeRotate",
                     &DocumentView::ChangeEntityOrientation,
                     false,
                     {{"ID_Rotate0", 0}, {"ID_Rotate90", 1}, {"ID_Rotate180", 2}, {"ID_Rotate270", 3}}};
const Group DrawWidth{
    "ID_DrawWidth",
    &DocumentView::ChangeDrawWidth,
    false,
    {{"ID_BorderW1", 1}, {"ID_BorderW2", 2}, {"ID_BorderW3", 3}, {"ID_BorderW4", 4}, {"ID_BorderW5", 5}}};
const Group AutoSize{"ID_ShapeAutoSize",
                     &DocumentView::ChangeEntityAutoSize,
                     false,
                     {{"ID_AutoSizeNone", 0},
                      {"ID_AutoSizePictureToNode", 1},
                      {"ID_AutoSizeNodeToPicture", 2},
                      {"ID_AutoSizeNodeToText", 3}}};
const Group PicturePosition{"ID_PicturePosition",
                            &DocumentView::ChangeEntityPicturePosition,
                            false,
                            {{"ID_PictureLeftTop", 0},
                             {"ID_PictureLeftMiddle", 1},
                             {"ID_PictureLeftBottom", 2},
                             {"ID_PictureRightTop", 3},
                             {"ID_PictureRigthMiddle", 4},
                             {"ID_PictureRigthBottom", 5},
                             {"ID_PictureCenterTop", 6},
                             {"ID_PictureCenterMiddle", 7},
                             {"ID_PictureCenterBottom", 8},
                             {"ID_PictureRelativeToText", 9}}};
const Group BorderStyle{"ID_ShapeBorderStyle",
                        &DocumentView::ChangeEntityBorderStyle,
                        false,
                        {{"ID_BorderSolid", 0},
                         {"ID_BorderDash", 1},
                         {"ID_BorderDot", 2},
                         {"ID_BorderDashDot", 3},
                         {"ID_BorderDashDotDot", 4},
                         {"ID_BorderTransparent", 5}}};
const Group Shape{"ID_Shape",
                  &DocumentView::ChangeEntityShape,
                  false,
                  {{"ID_ShapeEllipse", 0},
                   {"ID_ShapeRectangle", 1},
                   {"ID_ShapeRoundRect", 2},
                   {"ID_ShapeDiamond", 3},
                   {"ID_NorthTriangle", 4},
                   {"ID_ShapeSouthTriangle", 5},
                   {"ID_ShapeEastTriangle", 6},
                   {"ID_ShapeWestTriangle", 7},
                   {"ID_ShapeHexagon", 8},
                   {"ID_ShapeRectEdgeBump", 9},
                   {"ID_ShapeRectEdgeEtched", 10},
                   {"ID_ShapeRectEdgeRaised", 11},
                   {"ID_ShapeRectEdgeSunken", 12},
                   {"ID_ShapeTriangleRectangle", 13},
                   {"ID_ShapePentagon", 14},
                   {"ID_ShapeOctogon", 15},
                   {"ID_ShapeProcess", 50},
                   {"ID_ShapeAlternateProcess", 51},
                   {"ID_ShapeDesicion", 52},
                   {"ID_ShapeData", 53},
                   {"ID_ShapePredefinedProcess", 54},
                   {"ID_ShapeInternalStorage", 55},
                   {"ID_ShapeDocument", 56},
                   {"ID_ShapeMultiDocument", 57},
                   {"ID_ShapeTermination", 58},
                   {"ID_ShapePreparation", 59},
                   {"ID_ShapeManualInput", 60},
                   {"ID_ShapeManualOperation", 61},
                   {"ID_ShapeConnector", 62},
                   {"ID_ShapeOffPageConnection", 63},
                   {"ID_ShapeCard", 64},
                   {"ID_ShapePunchedTape", 65},
                   {"ID_ShapeSummingJunction", 66},
                   {"ID_ShapeOr", 67},
                   {"ID_ShapeCollate", 68},
                   {"ID_ShapeSort", 69},
                   {"ID_ShapeExtract", 70},
                   {"ID_ShapeMerge", 71},
                   {"ID_ShapeStoredData", 72},
                   {"ID_ShapeDelay", 73},
                   {"ID_ShapeSequentialAccessStorage", 74},
                   {"ID_ShapeMagneticDisk", 75},
                   {"ID_ShapeDirectAccessStorage", 76},
                   {"ID_ShapeDisplay", 77},
                   {"ID_ShapeTransport", 78},
                   {"ID_ShapeProcessIso9000", 79}}};
const Group ZOrder{
    "ID_ZOrder", &DocumentView::ChangeEntityLinkZorder, true, {{"ID_OrderBringToFront", 0}, {"ID_OrderSendToBack", 1}}};
const Group LineStyle{
    "ID_LineStyle", &DocumentView::ChangeLineStyle, false, {{"ID_LinePolyline", 0}, {"ID_LineBezier", 1}}};

const Group* const Groups[] = {&TextAlignment,   &EntityAlignment, &Sizing, &Rotation, &DrawWidth, &AutoSize,
                               &PicturePosition, &BorderStyle,     &Shape,  &ZOrder,   &LineStyle};

// The item of a reported number; empty when the table has none (the picture then stays).
QString itemOf(const Group& group, qint32 number) {
    for (const Choice& choice : group.items)
        if (choice.number == number) return QLatin1String(choice.id);
    return QString();
}

// A colour for the selection (the view's) or for the net on display (the document's).
template <void (DocumentView::*change)(qint32)>
void viewColor(cDocument& document, qint32 color) {
    if (DocumentView* view = DocumentView::of(document)) (view->*change)(color);
}
template <void (cDocument::*change)(qint32)>
void netColor(cDocument& document, qint32 color) {
    (document.*change)(color);
}

// The five colour tools and what their colour applies to.
struct ColorTool {
    const char* id;
    void (*apply)(cDocument&, qint32);
};
const ColorTool ColorTools[] = {{"ID_ShapeFillColor", &viewColor<&DocumentView::ChangeEntityFillColor>},
                                {"ID_DrawColor", &viewColor<&DocumentView::ChangeDrawColor>},
                                {"ID_FontColor", &viewColor<&DocumentView::ChangeFontColor>},
                                {"ID_GridColor", &netColor<&cDocument::ChangeGridColor>},
                                {"ID_BackColor", &netColor<&cDocument::ChangeBackColor>}};

const Choice Colors[] = {{"ID_ColorWhite", 0xFFFFFF}, {"ID_ColorYellow", 0x00FFFF}, {"ID_ColorRed", 0x0000FF},
                         {"ID_ColorGreen", 0x00FF00}, {"ID_ColorCyan", 0xFFFF00},   {"ID_ColorBlue", 0xFF0000},
                         {"ID_ColorGray", 0xC0C0C0},  {"ID_ColorBlack", 0x000000}};

constexpr qint32 TransparentFill = -1;

}  // namespace

void cApplication::buildFormatCommands() {
    // Every formatting command acts on the active document only; without one it does nothing.
    const auto onDocument = [this](auto body) {
        return [this, body](platform::Tool& tool) {
            if (const auto document = mActiveDocument) body(*document, tool);
        };
    };
    const auto onView = [this](auto body) {
        return [this, body](platform::Tool& tool) {
            const auto document = mActiveDocument;
            if (DocumentView* view = document ? DocumentView::of(*document) : nullptr) body(*view, tool);
        };
    };

    // Group tools: an item shows on its group tool and applies its number; the face applies the
    // number the group tool holds (0 when none was ever set).
    for (const Group* group : Groups) {
        for (const Choice& choice : group->items) {
            mCommands.insert(QLatin1String(choice.id),
                             onView([this, group, choice](DocumentView& view, platform::Tool&) {
                                 splitToolChoice(QLatin1String(group->id), QLatin1String(choice.id), choice.number);
                                 (view.*group->apply)(choice.number);
                                 if (group->saveAfter) view.document().SaveNet();
                             }));
        }
        mCommands.insert(QLatin1String(group->id), onView([group](DocumentView& view, platform::Tool& tool) {
                             (view.*group->apply)(tool.tag().toInt());
                             if (group->saveAfter) view.document().SaveNet();
                         }));
    }

    // Colour tools: the face applies the colour last chosen for the tool (black before any).
    // The back colour is written back too, so that it is an undo step like the others.
    for (const ColorTool& colorTool : ColorTools) {
        mCommands.insert(QLatin1String(colorTool.id),
                         onDocument([colorTool](cDocument& document, platform::Tool& tool) {
                             colorTool.apply(document, tool.tag().toInt());
                             document.SaveNet();
                         }));
    }
    for (const Choice& color : Colors) {
        mCommands.insert(QLatin1String(color.id), [this, color](platform::Tool&) { chooseColor(color.number); });
    }
    mCommands.insert(QStringLiteral("ID_ColorMore..."), [this](platform::Tool&) {
        const qint32 color = SelectMoreColor();
        // A cancelled dialog changes nothing and keeps the pending colour tool.
        if (color != -1) chooseColor(color);
    });
    mCommands.insert(QStringLiteral("ID_ColorTransparent"), onView([this](DocumentView& view, platform::Tool&) {
                         view.ChangeEntityFillColor(TransparentFill);
                         mColorToolId.clear();
                         view.document().SaveNet();
                     }));

    // Two-state tools: the state the click left.
    mCommands.insert(QStringLiteral("ID_SizeEntities"), onView([](DocumentView& view, platform::Tool& tool) {
                         const int state = tool.state();
                         if (state == 0 || state == 1) view.ChangeEntitySizeable(state == 1);
                     }));
    mCommands.insert(QStringLiteral("ID_ShapeShowText"), onView([](DocumentView& view, platform::Tool& tool) {
                         const int state = tool.state();
                         if (state == 0 || state == 1) view.ShowEntityText(state == 1);
                         view.document().SaveNet();
                     }));

    mCommands.insert(QStringLiteral("ID_ShapeDefaultSettings"),
                     onView([](DocumentView& view, platform::Tool&) { view.ChangeToDefaultSettings(); }));
    mCommands.insert(QStringLiteral("ID_ShapePicture"), [this](platform::Tool&) { SelectPicture(); });
    mCommands.insert(QStringLiteral("ID_ShapeEditText"), [this](platform::Tool&) { ChangeShapeText(); });
    mCommands.insert(QStringLiteral("ID_BusinessProcessProperties"), [this](platform::Tool&) { ChangeBPProperties(); });

    // Popups only hold their items.
    for (const char* id :
         {"ID_Colors", "ID_Aligments", "ID_Sizing", "ID_Rotations", "ID_BorderWidths", "ID_PicturePositions",
          "ID_BorderStyles", "ID_ShapeStyle", "ID_BasicForms", "ID_ShapeFlowChart", "ID_OrderStyle", "ID_LineStyles"})
        mCommands.insert(QLatin1String(id), [](platform::Tool&) {});
}

void cApplication::chooseColor(qint32 color) {
    // A colour chosen while no colour tool is pending applies nothing and saves nothing.
    if (!ChangeColor(mColorToolId, color)) return;
    if (const auto document = mActiveDocument) document->SaveNet();
}

bool cApplication::ChangeColor(const QString& toolId, qint32 color) {
    const auto clearPending = qScopeGuard([this] { mColorToolId.clear(); });
    for (const ColorTool& colorTool : ColorTools) {
        if (toolId != QLatin1String(colorTool.id)) continue;
        if (const auto document = mActiveDocument) colorTool.apply(*document, color);
        oToolMain->tool(toolId).setTag(QVariant::fromValue<qint32>(color));
        return true;
    }
    return false;
}

void cApplication::SetPendingColorTool(const QString& toolId) { mColorToolId = toolId; }

void cApplication::connectColorPopups() {
    // A colour popup opened by any road (a context menu, a menu, its own button on a band)
    // names the colour tool its items go to, so that "Font Colors" > "Red" colours the text.
    // A popup that a drop-down arrow opens keeps the tool that arrow made pending.
    struct Popup {
        const char* menu;
        const char* colorTool;
    };
    static const Popup popups[] = {{"ID_ShapeFillColors", "ID_ShapeFillColor"},
                                   {"ID_DrawColors", "ID_DrawColor"},
                                   {"ID_FontColors", "ID_FontColor"},
                                   {"ID_GridColors", "ID_GridColor"},
                                   {"ID_BackColors", "ID_BackColor"}};
    for (const Popup& popup : popups) {
        const platform::Tool* tool = oToolMain->findTool(QLatin1String(popup.menu));
        QMenu* menu = tool ? tool->menu() : nullptr;
        if (!menu) continue;
        connect(menu, &QMenu::aboutToShow, this, [this, colorTool = QLatin1String(popup.colorTool)] {
            if (!lDropDownPopping) SetPendingColorTool(colorTool);
        });
    }
}

void cApplication::oToolMain_ToolDropDown(platform::Tool* tool, float x, float y) {
    if (!tool || !ActiveDocument()) return;
    struct Companion {
        const char* menu;
        bool colour;  // a palette colour then goes to this tool
    };
    static const QHash<QString, Companion> companions = {
        {QStringLiteral("ID_ShapeFillColor"), {"ID_ShapeFillColors", true}},
        {QStringLiteral("ID_DrawColor"), {"ID_DrawColors", true}},
        {QStringLiteral("ID_FontColor"), {"ID_FontColors", true}},
        {QStringLiteral("ID_LineDrawColor"), {"ID_DrawColors", true}},
        {QStringLiteral("ID_GridColor"), {"ID_GridColors", true}},
        {QStringLiteral("ID_BackColor"), {"ID_BackColors", true}},
        {QStringLiteral("ID_ShapeAligment"), {"ID_Aligments", false}},
        {QStringLiteral("ID_ShapeRotate"), {"ID_Rotations", false}},
        {QStringLiteral("ID_DrawWidth"), {"ID_BorderWidths", false}},
        {QStringLiteral("ID_LineBorderWidth"), {"ID_BorderWidths", false}},
        {QStringLiteral("ID_ShapeBorderStyle"), {"ID_BorderStyles", false}},
        {QStringLiteral("ID_Shape"), {"ID_ShapeStyle", false}},
        {QStringLiteral("ID_ZOrder"), {"ID_OrderStyle", false}},
        {QStringLiteral("ID_LineStyle"), {"ID_LineStyles", false}},
        {QStringLiteral("ID_GridStyle"), {"ID_GridStyles", false}},
        {QStringLiteral("ID_PicturePosition"), {"ID_PicturePositions", false}},
        {QStringLiteral("ID_ShapeAutoSize"), {"ID_AutoSizes", false}},
        {QStringLiteral("ID_DiagramLayout"), {"ID_Layouts", false}},
        {QStringLiteral("ID_ShapeAlignments"), {"ID_mnuAligments", false}},
        {QStringLiteral("ID_ShapeSizing"), {"ID_Sizing", false}},
        {QStringLiteral("ID_Undo"), {"ID_UndoPoPup", false}},
    };
    const auto it = companions.constFind(tool->id());
    if (it == companions.constEnd()) return;
    if (it->colour) SetPendingColorTool(tool->id());
    const QString menu = QString::fromLatin1(it->menu);
    // A menu the toolbar definition does not hold pops nothing.
    if (oToolMain && oToolMain->findTool(menu)) {
        ScopedFlag<bool> popping(lDropDownPopping, true);
        oToolMain->popupMenu(menu, QPoint(qRound(x), qRound(y)));
    }
}

void cApplication::SelectPicture() {
    const auto document = mActiveDocument;
    DocumentView* view = document ? DocumentView::of(*document) : nullptr;
    if (!view) return;
    frmSelectPicture dialog;
    const DiagramPicture current = view->GetPictureSelected();
    dialog.WithPicture = current.hasContent();
    dialog.oPic = current;
    ui().runModal(dialog);
    if (dialog.Cancelado()) return;
    view->ChangeEntityPicture(dialog.WithPicture ? dialog.oPic : DiagramPicture());
    document->SaveNet();
}

void cApplication::ChangeShapeText() {
    const auto document = mActiveDocument;
    DocumentView* view = document ? DocumentView::of(*document) : nullptr;
    if (!view) return;
    const XmlNode languages = document->GetLanguagesAvailablesforDoc();
    bool canEdit = true;
    XmlNode texts = view->GetTextEntitySelected(canEdit);
    if (!canEdit) {
        ui().message({VarMsgChangeShapeText, General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
        return;
    }
    if (texts.isNull()) return;
    if (!frmEditText::Edit(texts, languages)) return;
    view->ChangeEntityText(texts);
    document->SaveNet();
}

void cApplication::ChangeBPProperties() {
    traced("cApplication.ChangeBPProperties", [&] {
        const auto document = mActiveDocument;
        DocumentView* view = document ? DocumentView::of(*document) : nullptr;
        if (!view) return;
        // The editor of what is selected, the process's own dialog when nothing is. That one
        // stores its OK as one undo step and leaves the history alone on Cancel; a change made
        // in any other is not undone step by step: the history starts again. No editor, no
        // change: the history stays.
        const DiagramControl* diagram = view->Diagram();
        const bool processDialog = diagram && diagram->SelNodes().Count() == 0;
        if (!view->EditBPProperties() || processDialog) return;
        ActiveDocument_ActualizarRedraw(false);
        document->InicializarVector();
        ActiveDocument_ActualizarRedraw(true);
    });
}

void cApplication::connectFormatNotifier() {
    // Each report of the clicked entity makes its group tool show and hold that format; the
    // changes are no clicks of the user's.
    const auto follow = [this](const Group& group, auto signal, const char* handler) {
        oNotifier->handle(signal, this, QStringLiteral("cApplication.oNotifier_") + QLatin1String(handler),
                          [this, &group](qint32 value) {
                              ScopedFlag<bool> updating(lUpdatingTools, true);
                              splitToolChoice(QLatin1String(group.id), itemOf(group, value), value);
                          });
    };
    follow(Shape, &Notifier::EntityShapeStatus, "EntityShapeStatus");
    follow(TextAlignment, &Notifier::EntityShapeStatusAligment, "EntityShapeStatusAligment");
    follow(AutoSize, &Notifier::EntityShapeStatusAutoSize, "EntityShapeStatusAutoSize");
    follow(BorderStyle, &Notifier::EntityShapeStatusBorderStyle, "EntityShapeStatusBorderStyle");
    follow(PicturePosition, &Notifier::EntityShapeStatusPicturePosition, "EntityShapeStatusPicturePosition");
    follow(Rotation, &Notifier::EntityShapeStatusRotate, "EntityShapeStatusRotate");
    oNotifier->handle(&Notifier::EntityShapeStatusSizeable, this,
                      QStringLiteral("cApplication.oNotifier_EntityShapeStatusSizeable"), [this](bool sizeable) {
                          ScopedFlag<bool> updating(lUpdatingTools, true);
                          oToolMain->tool(QStringLiteral("ID_SizeEntities")).setState(sizeable ? 1 : 0);
                      });
}
