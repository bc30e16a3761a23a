// The enabling of the document tools and the toolbar's redraw, undo and redo switches.
#include "diagram/DocumentView.h"
#include "app/cApplication.h"

#include "base/UiServices.h"

#include "document/cDocument.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QScopeGuard>

// The list is built once, on the first call, and handed out by reference. Its order matters:
// ToolbarChangeStatus switches whatever stands last only after the repaint, so a new id belongs
// above the final entry. ID_Undo and ID_Redo are absent because the document's history decides
// them, while ID_RootNet and ID_ParentNet get a second, narrower decision after the common one.
const QStringList& cApplication::DocumentToolIds() {
    // Every tool that needs an open document. The conversion tool is set last, after the
    // toolbar repaints.
    static const QStringList ids{
        "ID_Close",
        "ID_CloseAll",
        "ID_Save",
        "ID_SaveAll",
        "ID_SaveAs",
        "ID_PrintPreview",
        "ID_PageSetup",
        "ID_Print",
        "ID_SaveAsPattern",
        "ID_ReportFilters",
        "ID_WordDocumentation",
        "ID_Delete",
        "ID_Export",
        "ID_Clipboard",
        "ID_Disk",
        "ID_Cut",
        "ID_Copy",
        "ID_Paste",
        "ID_Duplicate",
        "ID_SelectAll",
        "ID_Find",
        "ID_Perfil",
        "ID_AsignaraPerfil",
        "ID_LanguageDoc",
        "ID_DocumentResources",
        "ID_ProjectWindow",
        "ID_TasksWindow",
        "ID_ZoomIn",
        "ID_ZoomOut",
        "ID_Zoom",
        "ID_ZoomLevel",
        "ID_DocumentationWindow",
        "ID_Cascade",
        "ID_ArrangeIcons",
        "ID_TileVertically",
        "ID_TileHorizontally",
        "ID_Note",
        "ID_Activity",
        "ID_FinalActivity",
        "ID_FreeEntity",
        "ID_InitialActivity",
        "ID_Lock_UnlockDrawing",
        "ID_Mouse",
        "ID_OrganizationalFrame",
        "ID_State",
        "ID_Subprocess",
        "ID_RefinedActivity",
        "ID_ExternalProcess",
        "ID_BusinessProcessProperties",
        "ID_ZOrder",
        "ID_GridColor",
        "ID_BackColor",
        "ID_Grid",
        "ID_GridSize",
        "ID_GridStyle",
        "ID_SnapToGrid",
        "ID_Diagram",
        "ID_RootNet",
        "ID_ParentNet",
        "ID_GridDots",
        "ID_GridStyles",
        "ID_GridLines",
        "ID_GridDotLines",
        "ID_OrderStyle",
        "ID_OrderBringToFront",
        "ID_OrderSendToBack",
        "ID_Shapes",
        "ID_ShapeFillColor",
        "ID_ShapeAligment",
        "ID_ShapeSizing",
        "ID_ShapeRotate",
        "ID_ShapeShowText",
        "ID_ShapePicture",
        "ID_ShapeBorderStyle",
        "ID_Shape",
        "ID_SizeEntities",
        "ID_ShapesLinks",
        "ID_PicturePosition",
        "ID_ShapeAutoSize",
        "ID_ShapeEditText",
        "ID_ShapeAlignments",
        "ID_ShapeDefaultSettings",
        "ID_Top-Left",
        "ID_Aligments",
        "ID_Middle-Left",
        "ID_Bottom-Left",
        "ID_Top-Middle",
        "ID_Middle-Middle",
        "ID_Bottom-Middle",
        "ID_Top-Right",
        "ID_Middle-Right",
        "ID_Bottom-Right",
        "ID_SizingSameHeight",
        "ID_SizingSameWidth",
        "ID_SizingBoth",
        "ID_Sizing",
        "ID_Rotate0",
        "ID_Rotations",
        "ID_Rotate90",
        "ID_Rotate180",
        "ID_Rotate270",
        "ID_BorderWidths",
        "ID_BorderW1",
        "ID_BorderW2",
        "ID_BorderW3",
        "ID_BorderW4",
        "ID_BorderW5",
        "ID_BorderStyles",
        "ID_BorderSolid",
        "ID_BorderDash",
        "ID_BorderDot",
        "ID_BorderDashDot",
        "ID_BorderDashDotDot",
        "ID_BorderTransparent",
        "ID_ShapeStyle",
        "ID_ShapeEllipse",
        "ID_ShapeRectangle",
        "ID_ShapeRoundRect",
        "ID_ShapeDiamond",
        "ID_NorthTriangle",
        "ID_ShapeSouthTriangle",
        "ID_ShapeWestTriangle",
        "ID_ShapeEastTriangle",
        "ID_ShapeHexagon",
        "ID_ShapeRectEdgeBump",
        "ID_ShapeRectEdgeEtched",
        "ID_ShapeRectEdgeRaised",
        "ID_ShapeRectEdgeSunken",
        "ID_ShapeTriangleRectangle",
        "ID_ShapePentagon",
        "ID_ShapeOctogon",
        "ID_ShapeProcess",
        "ID_ShapeAlternateProcess",
        "ID_ShapeDesicion",
        "ID_ShapeData",
        "ID_ShapePredefinedProcess",
        "ID_ShapeFlowChart",
        "ID_ShapeInternalStorage",
        "ID_ShapeDocument",
        "ID_ShapeMultiDocument",
        "ID_ShapeTermination",
        "ID_ShapePreparation",
        "ID_ShapeManualInput",
        "ID_ShapeManualOperation",
        "ID_ShapeConnector",
        "ID_ShapeOffPageConnection",
        "ID_ShapeCard",
        "ID_ShapePunchedTape",
        "ID_ShapeSummingJunction",
        "ID_ShapeOr",
        "ID_ShapeCollate",
        "ID_ShapeSort",
        "ID_ShapeExtract",
        "ID_ShapeMerge",
        "ID_ShapeStoredData",
        "ID_ShapeDelay",
        "ID_ShapeSequentialAccessStorage",
        "ID_ShapeMagneticDisk",
        "ID_ShapeDirectAccessStorage",
        "ID_ShapeDisplay",
        "ID_ShapeTransport",
        "ID_ShapeProcessIso9000",
        "ID_BasicForms",
        "ID_PicturePositions",
        "ID_PictureLeftTop",
        "ID_PictureLeftMiddle",
        "ID_PictureLeftBottom",
        "ID_PictureRightTop",
        "ID_PictureRigthMiddle",
        "ID_PictureRigthBottom",
        "ID_PictureCenterTop",
        "ID_PictureCenterMiddle",
        "ID_PictureCenterBottom",
        "ID_PictureRelativeToText",
        "ID_AutoSizeNone",
        "ID_AutoSizes",
        "ID_AutoSizePictureToNode",
        "ID_AutoSizeNodeToPicture",
        "ID_AutoSizeNodeToText",
        "ID_ColorRed",
        "ID_ColorBlue",
        "ID_ColorGreen",
        "ID_ColorWhite",
        "ID_ColorBlack",
        "ID_ColorYellow",
        "ID_ColorTransparent",
        "ID_ColorMore...",
        "ID_ColorGray",
        "ID_ColorCyan",
        "ID_Lines",
        "ID_DrawColor",
        "ID_DrawWidth",
        "ID_LineStyle",
        "ID_LineStyles",
        "ID_LinePolyline",
        "ID_LineBezier",
        "ID_Text",
        "ID_FontColor",
        "ID_Bold",
        "ID_Italic",
        "ID_Underline",
        "ID_Font",
        "ID_FontSize",
        "ID_ConverttoProcessDazuvaBPM",
    };
    return ids;
}

// Works in stages: the long list with painting off, the last id with painting on again, then undo
// and redo when disabling. A failure in one stage skips the later ones. When enabled is true,
// mActiveDocument must already be the document shown, because the net tools are worked out from
// it.
void cApplication::ToolbarChangeStatus(bool enabled) {
    traced("cApplication.ToolbarChangeStatus", [&] {
        const QStringList& ids = DocumentToolIds();
        {
            // Painting stays off for the whole walk. The call that turns it on again runs in the
            // guard's destructor, which is noexcept, so it is wrapped in quietStep: an exception
            // leaving it would end the program.
            oToolMain->setRedraw(false);
            // A tool that fails ends the change, but the toolbar paints again.
            const auto redrawOn = qScopeGuard([&] { quietStep([&] { oToolMain->setRedraw(true); }); });
            // The bound stops one short of the end: with 5 ids it sets 0 to 3 and leaves 4 for
            // later. The pass also gives ID_RootNet and ID_ParentNet the plain value, so the net
            // check has to follow it or its answer would be overwritten.
            for (qsizetype i = 0; i + 1 < ids.size(); ++i) oToolMain->tool(ids.at(i)).setEnabled(enabled);
            // The net tools follow the net shown, which the drawing of the net has set already.
            if (enabled) netToolsFollowShownNet();
        }
        // The inner block has closed and its guard has run, so this tool changes with painting on.
        // last() needs a non-empty list, which the fixed ids guarantee.
        oToolMain->tool(ids.last()).setEnabled(enabled);
        // Undo and redo follow the history of the active document; without documents there
        // is none.
        if (!enabled) {
            // Only disabling is handled here. With enabled true both tools keep the state they
            // had, and ActiveDocument_ActualizarUndo and ActiveDocument_ActualizarRedo set them.
            oToolMain->tool(QStringLiteral("ID_Undo")).setEnabled(false);
            oToolMain->tool(QStringLiteral("ID_Redo")).setEnabled(false);
        }
    });
}

// Both tools share one answer. With root net A, showing net B enables them and showing A disables
// them.
void cApplication::netToolsFollowShownNet() {
    const auto document = mActiveDocument;
    // The tests stop at the first false, so the document is checked before its net is asked for,
    // and the net before the ids are compared. No document, or no current net, switches both tools
    // off.
    const bool elsewhere =
        document && !document->CurrentNet().isNull() && document->CurrentNetId() != document->RootNetId();
    for (const char* id : {"ID_RootNet", "ID_ParentNet"}) oToolMain->tool(QLatin1String(id)).setEnabled(elsewhere);
}

// A failure is dropped with no second attempt, unlike in ActiveDocument_ActualizarRedraw.
void cApplication::SetToolbarRedraw(bool on) {
    quietStep([&] { oToolMain->setRedraw(on); });
}

bool cApplication::CargarPerfilesComboMenu(cDocument* document) {
    // Reports nothing and answers false on a failure.
    return quietStep([&] {
        DocumentView* view = document ? DocumentView::of(*document) : nullptr;
        // A null document and a document without a view both end here; quietStep turns the throw
        // into the false result.
        if (!view) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No document to take the profiles from"));
        QStringList names;
        // All names are gathered before the combo is reset, so a failure while reading the
        // profiles leaves its present entries in place.
        for (const ProcessProfile& profile : view->GetProfilesFromTree().GetList()) names << profile.GetName();
        resetProfileCombo(names);
    });
}

// If the switch fails, painting is asked for again even when on was false, so the toolbar is not
// left frozen. That second call may fail too, hence quietStep; exceptions other than Failure pass
// to the caller.
void cApplication::ActiveDocument_ActualizarRedraw(bool on) {
    try {
        oToolMain->setRedraw(on);
    } catch (const Failure&) {
        quietStep([&] { oToolMain->setRedraw(true); });
    }
}

void cApplication::ActiveDocument_ActualizarUndo(bool enabled) {
    quietStep([&] { oToolMain->tool(QStringLiteral("ID_Undo")).setEnabled(enabled); });
}

void cApplication::ActiveDocument_ActualizarRedo(bool enabled) {
    quietStep([&] { oToolMain->tool(QStringLiteral("ID_Redo")).setEnabled(enabled); });
}

void cApplication::ActiveDocument_ActualizarShowGrid(bool State) {
    // The pressed state set here must not run the grid command.
    ScopedFlag<bool> clicksOff(lToolClickEnabled, false);
    quietStep([&] { oToolMain->tool(QStringLiteral("ID_Grid")).setState(State ? 1 : 0); });
}

void cApplication::ActiveDocument_ActualizarSnapToGrid(bool State) {
    // Declared outside the step, so the flag is held until the method returns, even when setting
    // the state fails.
    ScopedFlag<bool> clicksOff(lToolClickEnabled, false);
    quietStep([&] { oToolMain->tool(QStringLiteral("ID_SnapToGrid")).setState(State ? 1 : 0); });
}

void cApplication::ActiveDocument_ActualizarGridSize(const QString& Valor) {
    quietStep([&] {
        platform::Tool& combo = oToolMain->tool(QStringLiteral("ID_GridSize"));
        // The match is on exact text. With entries 5 and 10, a Valor of 8 matches neither, so it
        // is added and selected; the next call with 8 finds it and adds no duplicate. An empty
        // list goes straight to the adding.
        for (int i = 0; i < combo.listCount(); ++i) {
            if (combo.list(i) == Valor) {
                combo.setListIndex(i);
                return;
            }
        }
        // Kept for the rest of the run.
        combo.setListIndex(combo.addItem(Valor));
    });
}

void cApplication::ActiveDocument_RecargarPerfilesComboMenu(cDocument* oDoc) { CargarPerfilesComboMenu(oDoc); }

qint32 cApplication::SelectMoreColor() {
    // Starts at the no-colour answer, so a failing dialog also returns -1, and a caller must test
    // for it before using the value.
    qint32 color = -1;
    quietStep([&] {
        // The dialog opens in full, with its custom colours; a cancel leaves -1.
        if (const std::optional<int> chosen = ui().chooseColor(ColorRequest{2, std::nullopt})) color = *chosen;
    });
    return color;
}
