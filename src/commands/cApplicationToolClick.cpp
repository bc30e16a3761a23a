// The command dispatch of the main toolbar and menus: one table keyed by the exact tool ID.
#include "app/cApplication.h"

#include "app/ServerCommands.h"
#include "app/frmMain.h"
#include "base/UiServices.h"
#include "core/General.h"
#include "core/ZoomNumber.h"
#include "core/frmAbout.h"
#include "diagram/DocumentView.h"
#include "diagram/frmBuscar.h"
#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "nets/cDataEntity.h"
#include "platform/controls/DockHost.h"
#include "platform/controls/ToolBarControl.h"

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString NavigatorKey = QStringLiteral("frmTemplatesNavigator");
const QString ZoomBoxId = QStringLiteral("ID_ZoomLevel");
// The zoom tools' limits, in percent.
constexpr qint32 ZoomToolMin = 10;
constexpr qint32 ZoomToolMax = 999;

}  // namespace

void cApplication::buildCommandTable() {
    const auto nothing = [](platform::Tool&) {};
    const auto withDocument = [this](std::function<void(cDocument&)> body) {
        return [this, body = std::move(body)](platform::Tool&) {
            // The reference keeps the document alive for the whole command.
            if (const auto document = mActiveDocument) body(*document);
        };
    };
    // The same on the view of the active document (its window, its diagram).
    const auto withView = [this](std::function<void(DocumentView&)> body) {
        return [this, body = std::move(body)](platform::Tool&) {
            const auto document = mActiveDocument;
            if (DocumentView* view = document ? DocumentView::of(*document) : nullptr) body(*view);
        };
    };
    // A two-state tool: its state after the click switches the view's setting off (0) or on
    // (1); the net is written back afterwards when asked.
    const auto twoState = [withView](void (DocumentView::*change)(bool), bool saveNet) {
        return [withView, change, saveNet](platform::Tool& tool) {
            const int state = tool.state();
            withView([&](DocumentView& view) {
                if (state == 0)
                    (view.*change)(false);
                else if (state == 1)
                    (view.*change)(true);
                if (saveNet) view.document().SaveNet();
            })(tool);
        };
    };
    const auto panel = [twoState](void (DocumentView::*change)(bool)) { return twoState(change, false); };

    // Menu headers, the diagram's context menus and the zoom box (the box has handlers of its own).
    for (const char* id : {"ID_File", "ID_View", "ID_Help", "ID_Tools", "ID_Edit", "ID_Zoom", "ID_ZoomLevel",
                           "ID_Shapes", "ID_Lines", "ID_Diagram", "ID_Text", "ID_Window", "ID_Reports", "ID_Export"})
        mCommands.insert(QLatin1String(id), nothing);

    // File.
    mCommands.insert(QStringLiteral("ID_New"), [this](platform::Tool&) { AppDocNew(); });
    mCommands.insert(QStringLiteral("ID_Close"), [this](platform::Tool&) { AppDocClose(false); });
    mCommands.insert(QStringLiteral("ID_CloseAll"), [this](platform::Tool&) { AppDocCloseAll(); });
    mCommands.insert(QStringLiteral("ID_Save"), [this](platform::Tool&) { AppDocSave(); });
    mCommands.insert(QStringLiteral("ID_SaveAll"), [this](platform::Tool&) { AppDocSaveAll(); });
    mCommands.insert(QStringLiteral("ID_Exit"), [this](platform::Tool&) { AppClose(); });
    mCommands.insert(QStringLiteral("ID_Open"), [this](platform::Tool&) { AppDocOpen(QString()); });
    mCommands.insert(QStringLiteral("ID_SaveAs"), [this](platform::Tool&) {
        if (mActiveDocument) AppDocSaveAs();
    });

    // Printing: the command, then a fresh undo history of the active document.
    const auto printing = [this](void (cApplication::*command)()) {
        return [this, command](platform::Tool&) {
            if (!mActiveDocument) return;
            (this->*command)();
            historyResetWithoutNetsTest();
        };
    };
    mCommands.insert(QStringLiteral("ID_PageSetup"), printing(&cApplication::PageSetup));
    mCommands.insert(QStringLiteral("ID_PrintPreview"), printing(&cApplication::PrintPreview));
    mCommands.insert(QStringLiteral("ID_Print"), printing(&cApplication::AppDocPrint));
    mCommands.insert(QStringLiteral("ID_ReportFilters"), printing(&cApplication::ManageReportFilters));
    mCommands.insert(QStringLiteral("ID_WordDocumentation"), printing(&cApplication::GenerateWordDocumentation));
    // The styles are the application's; the active document's history starts again all the same.
    mCommands.insert(QStringLiteral("ID_ReportStyles"), [this](platform::Tool&) {
        ManageReportStyles();
        historyReset();
    });

    // The process server. What the server's dialogs changed is no step to undo: the history
    // of the active document starts again afterwards, whatever the dialog's outcome.
    mCommands.insert(QStringLiteral("ID_ConnectDisconnect"), [this](platform::Tool&) {
        Connect();
        historyReset();
    });
    mCommands.insert(QStringLiteral("ID_ManageProcesses"), [this](platform::Tool&) {
        ManageProcesses();
        historyReset();
    });
    mCommands.insert(QStringLiteral("ID_ImportVerticals"),
                     [this](platform::Tool&) { ServerCommands::ImportVerticals(*this); });
    mCommands.insert(QStringLiteral("ID_Synchronize"), [this](platform::Tool&) {
        const auto document = mActiveDocument;
        if (!document) return;
        // The publishing dialog opens over the document's own window.
        if (DocumentView* view = DocumentView::of(*document)) view->DocShowForm();
        ServerCommands::Syncronize(*this);
        historyResetWithoutNetsTest();
    });
    mCommands.insert(QStringLiteral("ID_ConverttoProcessDazuvaBPM"), [this](platform::Tool&) {
        if (const auto document = mActiveDocument) ConvertToGenericProcess(*document);
    });

    // Help.
    mCommands.insert(QStringLiteral("ID_About"), [](platform::Tool&) { frmAbout::Open(); });

    // View: the patterns navigator and the panels of the active document.
    // Showing or hiding a pane changes nothing in the document: its history stays, as for the
    // panels' tools.
    mCommands.insert(QStringLiteral("ID_Templates"), [this](platform::Tool& tool) {
        const int state = tool.state();
        if (state == 1) {
            oTabDockMain->showForm(NavigatorKey);
            lTemplatesVisible = true;
        } else if (state == 0) {
            oTabDockMain->hideForm(NavigatorKey);
            lTemplatesVisible = false;
        }
    });
    mCommands.insert(QStringLiteral("ID_ProjectWindow"), panel(&DocumentView::ChangeStatusPanelTrees));
    mCommands.insert(QStringLiteral("ID_TasksWindow"), panel(&DocumentView::ChangeStatusPanelTasks));
    mCommands.insert(QStringLiteral("ID_DocumentationWindow"), panel(&DocumentView::ChangeStatusPanelDocumentation));
    mCommands.insert(QStringLiteral("ID_ZoomIn"), [this](platform::Tool&) {
        if (mActiveDocument) zoomStep(10);
    });
    mCommands.insert(QStringLiteral("ID_ZoomOut"), [this](platform::Tool&) {
        if (mActiveDocument) zoomStep(-10);
    });

    // Edit: the undo history of the active document.
    mCommands.insert(QStringLiteral("ID_Undo"), withDocument([this](cDocument& document) {
                         document.Undo();
                         netToolsFollowShownNet();
                     }));
    mCommands.insert(QStringLiteral("ID_Redo"), withDocument([this](cDocument& document) {
                         document.Redo();
                         netToolsFollowShownNet();
                     }));

    mCommands.insert(QStringLiteral("ID_Delete"), withView([](DocumentView& view) { view.DeleteSelectedEntities(); }));

    // Clipboard: a paste or duplicate is written back with its undo step here, even when the
    // clipboard held nothing; a cut's removal writes itself back.
    mCommands.insert(QStringLiteral("ID_Copy"), withView([](DocumentView& view) { view.Copy(); }));
    mCommands.insert(QStringLiteral("ID_SaveAsPattern"), withView([](DocumentView& view) { view.DocSaveAsPattern(); }));
    // Font styles of the selection, from the button's state; the net is written back either way.
    const auto fontStyle = [twoState](void (DocumentView::*change)(bool)) { return twoState(change, true); };
    mCommands.insert(QStringLiteral("ID_Bold"), fontStyle(&DocumentView::ChangeFontBold));
    mCommands.insert(QStringLiteral("ID_Italic"), fontStyle(&DocumentView::ChangeFontItalic));
    mCommands.insert(QStringLiteral("ID_Underline"), fontStyle(&DocumentView::ChangeFontUnderline));
    // A new search dialog at every use, bound to the active document while it lasts.
    mCommands.insert(QStringLiteral("ID_Find"), [this](platform::Tool&) {
        const std::shared_ptr<cDocument> document = mActiveDocument;
        frmBuscar search;
        search.Abrir(document.get());
    });
    mCommands.insert(QStringLiteral("ID_SelectAll"), withView([](DocumentView& view) { view.SelectAll(); }));
    mCommands.insert(QStringLiteral("ID_Cut"), withView([](DocumentView& view) { view.Cut(); }));
    mCommands.insert(QStringLiteral("ID_Paste"), withView([](DocumentView& view) {
                         view.Paste();
                         view.document().SaveNet();
                     }));
    // A duplicate of nothing is no step: the history keeps its Redo.
    mCommands.insert(QStringLiteral("ID_Duplicate"), withView([](DocumentView& view) {
                         if (view.Duplicate()) view.document().SaveNet();
                     }));

    // Drawing tools: the toolbar's group shows the pending tool; the document keeps it.
    for (const char* id :
         {"ID_Mouse", "ID_Activity", "ID_FinalActivity", "ID_InitialActivity", "ID_ExternalProcess",
          "ID_RefinedActivity", "ID_State", "ID_Subprocess", "ID_Note", "ID_OrganizationalFrame", "ID_FreeEntity"}) {
        mCommands.insert(QLatin1String(id), [withView, id = QString::fromLatin1(id)](platform::Tool& tool) {
            withView([&](DocumentView& view) {
                bool pressed = true;
                view.DiagramToolClick(id, pressed);
            })(tool);
        });
    }
    mCommands.insert(QStringLiteral("ID_Lock_UnlockDrawing"), [withView](platform::Tool& tool) {
        const int state = tool.state();
        withView([&](DocumentView& view) {
            if (state != 0 && state != 1) return;
            bool pressed = state == 1;
            view.DiagramToolClick(QStringLiteral("ID_Lock_UnlockDrawing"), pressed);
        })(tool);
    });

    // Net navigation: the net shown starts a history of its own. On the root net neither tool
    // has anywhere to go: the net, its diagram and its history stay as they are.
    const auto netChange = [this, withDocument](void (cDocument::*go)()) {
        return withDocument([this, go](cDocument& document) {
            if (document.CurrentNetId() == document.RootNetId()) return;
            (document.*go)();
            ActiveDocument_ActualizarRedraw(false);
            document.StartNetHistory();
            ActiveDocument_ActualizarUndo(false);
            ActiveDocument_ActualizarRedo(false);
            ActiveDocument_ActualizarRedraw(true);
        });
    };
    mCommands.insert(QStringLiteral("ID_RootNet"), netChange(&cDocument::GoToRootNet));
    mCommands.insert(QStringLiteral("ID_ParentNet"), netChange(&cDocument::GoToParentNet));

    // Grid: a state the system sets for a newly shown net is no click of the user's.
    const auto gridSwitch = [this, withDocument](void (cDocument::*change)(bool)) {
        return [this, withDocument, change](platform::Tool& tool) {
            if (!lToolClickEnabled) return;
            const int state = tool.state();
            withDocument([&](cDocument& document) {
                if (state == 0)
                    (document.*change)(false);
                else if (state == 1)
                    (document.*change)(true);
                document.SaveNet();
            })(tool);
        };
    };
    mCommands.insert(QStringLiteral("ID_Grid"), gridSwitch(&cDocument::ShowGrid));
    mCommands.insert(QStringLiteral("ID_SnapToGrid"), gridSwitch(&cDocument::ChangeSnapToGrid));
    mCommands.insert(QStringLiteral("ID_GridStyle"), [withDocument](platform::Tool& tool) {
        const qint32 style = tool.tag().isValid() ? tool.tag().toInt() : 0;
        withDocument([&](cDocument& document) {
            document.ChangeGridStyle(style);
            document.SaveNet();
        })(tool);
    });
    const char* const gridStyles[] = {"ID_GridDots", "ID_GridLines", "ID_GridDotLines"};
    for (qint32 style = 0; style < 3; ++style) {
        const QString id = QLatin1String(gridStyles[style]);
        mCommands.insert(id, [this, withDocument, id, style](platform::Tool& tool) {
            withDocument([&](cDocument& document) {
                splitToolChoice(QStringLiteral("ID_GridStyle"), id, style);
                document.ChangeGridStyle(style);
                document.SaveNet();
            })(tool);
        });
    }
    // Layouts (not on the shipped toolbar; they act when a tool with their ID is clicked).
    mCommands.insert(QStringLiteral("ID_DiagramLayout"), [withView](platform::Tool& tool) {
        const qint32 layout = tool.tag().toInt();
        withView([&](DocumentView& view) { view.ChangeLayout(layout); })(tool);
    });
    const char* const layouts[] = {"ID_LayoutTree", "ID_LayoutHierarchical", "ID_LayoutSymmetric"};
    for (qint32 layout = 0; layout < 3; ++layout) {
        const QString id = QLatin1String(layouts[layout]);
        mCommands.insert(id, [this, withView, id, layout](platform::Tool& tool) {
            withView([&](DocumentView& view) {
                splitToolChoice(QStringLiteral("ID_DiagramLayout"), id, layout);
                view.ChangeLayout(layout);
            })(tool);
        });
    }
    for (const char* id : {"ID_Legend", "ID_Group", "ID_UnGroup", "ID_GridSize", "ID_GridStyles"})
        mCommands.insert(QLatin1String(id), nothing);

    // Export: pictures of the net.
    mCommands.insert(QStringLiteral("ID_Clipboard"),
                     withView([](DocumentView& view) { view.ExportAsPictureToClipboard(); }));
    mCommands.insert(QStringLiteral("ID_Disk"), withView([](DocumentView& view) {
                         QString fileName;
                         view.ExportAsPictureToDisk(fileName);
                     }));

    // Tools: options, the office programs, the document's content languages.
    mCommands.insert(QStringLiteral("ID_Options"), [this](platform::Tool&) {
        SelectOptions();
        historyReset();
    });
    mCommands.insert(QStringLiteral("ID_Language"), [this](platform::Tool&) { SelectLanguage(); });
    const char* const officeTools[] = {"ID_MSWord",   "ID_MSExcel",      "ID_MSOutlook",
                                       "ID_MSAccess", "ID_MSPowerPoint", "ID_MSFrontPage"};
    for (int index = 0; index < 6; ++index) {
        mCommands.insert(QLatin1String(officeTools[index]), [this, index](platform::Tool&) {
            nOfficeLaunch = 1;
            StartOfficeProgram(index);
            historyReset();
        });
    }
    mCommands.insert(QStringLiteral("ID_LanguageDoc"), [this](platform::Tool&) {
        const auto document = mActiveDocument;
        if (!document) return;
        document->LanguagesOptions();
        historyResetWithoutNetsTest();
    });
    // The resource catalogue: the application's, then the active document's; the undo history
    // starts again from what the manager left.
    mCommands.insert(QStringLiteral("ID_Resources"), [this](platform::Tool&) {
        EditResources();
        historyReset();
    });
    mCommands.insert(QStringLiteral("ID_DocumentResources"), [this](platform::Tool&) {
        if (!mActiveDocument) return;
        EditDocumentResources();
        historyResetWithoutNetsTest();
    });
    mCommands.insert(QStringLiteral("ID_ArisImports"),
                     withDocument([](cDocument& document) { document.ImportAris(); }));

    // Window.
    mCommands.insert(QStringLiteral("ID_Cascade"), [this](platform::Tool&) { ofrmMain->Arrange(0); });
    mCommands.insert(QStringLiteral("ID_TileHorizontally"), [this](platform::Tool&) { ofrmMain->Arrange(1); });
    mCommands.insert(QStringLiteral("ID_TileVertically"), [this](platform::Tool&) { ofrmMain->Arrange(2); });
    mCommands.insert(QStringLiteral("ID_ArrangeIcons"), [this](platform::Tool&) { ofrmMain->Arrange(3); });
}

void cApplication::oToolMain_ToolClick(platform::Tool* tool) {
    // The boundary of every command: a failure is reported here and goes no further. An office
    // program that did not start gets its own message instead of the failure's text.
    step(
        [&] {
            nOfficeLaunch = 0;
            if (lUpdatingTools || !tool) return;
            // Whatever the command reads of a document holds what was typed into its
            // documentation panel (the panel stores keys lazily), and its undo history starts
            // after that text.
            for (const DocumentCollection::Ptr& document : Documents.list())
                if (DocumentView* view = DocumentView::of(*document)) view->SettleTypedDocumentation();
            // A command that took out what a documentation panel shows (a cut, a deletion, a
            // pattern) leaves it showing the net; so does one that failed halfway.
            const auto panelsBack = qScopeGuard([this] {
                for (const DocumentCollection::Ptr& document : Documents.list())
                    if (DocumentView* view = DocumentView::of(*document))
                        quietStep([&] { view->ShowNetIfShownRemoved(); });
            });
            // Read before the command runs: a command may change the toolbar.
            const QString id = tool->id();
            const QString group = tool->group();
            const QVariant tag = tool->tag();
            if (const auto command = mCommands.constFind(id); command != mCommands.constEnd()) {
                command.value()(*tool);
            } else if (id.left(6) == QLatin1String("ID_MRU")) {
                // A recent file: the path it carries.
                AppDocOpen(tag.toString());
            }
            if (group == QLatin1String("WindowList")) windowListStep(*tool);
        },
        [this](const Failure& f) {
            if (nOfficeLaunch != 1) {
                General::ReportError(f, QStringLiteral("cApplication.oToolMain_ToolClick"));
                return;
            }
            QString description, extra, title;
            bool show = true;
            quietStep([&] {
                description = General::GetTextLanguage(QStringLiteral("frmMain"), QStringLiteral("MsgOfficeBad"));
            });
            General::ReportError(description, QStringLiteral("Dazuva Designer"), f, extra, title, show);
        });
}

void cApplication::windowListStep(platform::Tool& tool) {
    const QString caption = tool.id();
    // The document windows in the work area first, in the order they were made, then the
    // other windows of the program.
    if (ofrmMain) {
        for (QMdiSubWindow* window : ofrmMain->workArea->subWindowList(QMdiArea::CreationOrder)) {
            const QWidget* form = window->widget();
            if (window->windowTitle() == caption || (form && windowCaption(form) == caption)) {
                ofrmMain->workArea->setActiveSubWindow(window);
                if (QWidget* focus = window->widget()) focus->setFocus();
                return;
            }
        }
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && windowCaption(window) == caption) {
            window->activateWindow();
            window->setFocus();
            return;
        }
    }
}

void cApplication::historyReset() {
    const auto document = mActiveDocument;
    if (document && document->GetExistNets()) {
        ActiveDocument_ActualizarRedraw(false);
        document->InicializarVector();
        ActiveDocument_ActualizarRedraw(true);
    }
}

void cApplication::historyResetWithoutNetsTest() {
    const auto document = mActiveDocument;
    ActiveDocument_ActualizarRedraw(false);
    if (document) document->InicializarVector();
    ActiveDocument_ActualizarRedraw(true);
}

void cApplication::ConvertToGenericProcess(cDocument& document) {
    const auto tell = [](const QString& text, MsgIcon icon) {
        ui().message({text, QStringLiteral("Dazuva"), icon, MsgButtons::Ok});
    };
    if (!document.ValidConvertToDazuvaBPMProcess()) {
        tell(MsgValidConvertProcessError, MsgIcon::Exclamation);
        return;
    }
    if (!document.ConvertToDazuvaBPMProcess()) {
        tell(MsgConvertProcessError, MsgIcon::Critical);
        return;
    }
    // The new type lies outside every snapshot: an undo would drop it without a word, so the
    // history starts again from the converted document.
    historyResetWithoutNetsTest();
    tell(MsgConvertProcessOk, MsgIcon::Information);
}

void cApplication::zoomStep(qint32 step) {
    const auto document = mActiveDocument;
    // The step starts from the zoom the box shows (it follows the document) and the result
    // stays within the tools' limits, whatever the box held.
    const qint64 value = General::ZoomNumber(oToolMain->tool(QStringLiteral("ID_ZoomLevel")).text());
    const qint32 zoom = qint32(std::clamp<qint64>(value + step, ZoomToolMin, ZoomToolMax));
    document->ChangeZoomLevel(zoom);
    document->SaveNet();
}

// ---- the combos ---------------------------------------------------------------------------------

void cApplication::oToolMain_ComboCloseUp(platform::Tool* tool) {
    const auto document = mActiveDocument;
    if (!document || !tool) return;
    const QString text = tool->text().trimmed();
    if (text.isEmpty() || lUpdatingTools) return;
    const QString id = tool->id();
    const auto wholeNumber = [&] {
        bool number = false;
        const qint32 value = text.toInt(&number);
        if (!number) throw Failure(FailureNo::TypeMismatch, QStringLiteral("'%1' is not a whole number").arg(text));
        return value;
    };
    if (id == QLatin1String("ID_GridSize")) {
        document->ChangeGridSize(wholeNumber());
        document->SaveNet();
    } else if (id == QLatin1String("ID_Font")) {
        if (DocumentView* view = DocumentView::of(*document)) view->ChangeFont(text);
        document->SaveNet();
    } else if (id == QLatin1String("ID_FontSize")) {
        const qint32 size = wholeNumber();
        if (DocumentView* view = DocumentView::of(*document)) view->ChangeFontSize(size);
        document->SaveNet();
    } else if (id == QLatin1String("ID_Perfil")) {
        // The combo is a chooser: whatever happens, it ends on its none entry.
        const auto none = qScopeGuard([tool] {
            quietStep([&] {
                if (tool->listCount() > 0) tool->setListIndex(0);
            });
        });
        if (text != QStringLiteral("[") + mNoProfileText + QStringLiteral("]"))
            AssignSelectedActivitiesToProfile(*document, tool->text());
    }
}

// Every activity selected on the diagram gets a top-level item in the profile's menu; one whose
// text the menu has already is added again only when the user says so. A final activity has
// no place in a menu (the tree panel binds none either) and is passed over.
void cApplication::AssignSelectedActivitiesToProfile(cDocument& document, const QString& profile) {
    static const QStringList menuKinds = {QStringLiteral("Activity"), QStringLiteral("Initial_Activity"),
                                          QStringLiteral("External_Process")};
    bool added = false;
    // A panel change is not undone step by step: the history starts again once, after the
    // whole assignment, also when an activity further down the selection failed.
    const auto restart = qScopeGuard([&] {
        if (added) document.InicializarVector();
    });
    DocumentView* view = DocumentView::of(document);
    if (!view) return;
    for (const cDataEntity& activity : view->GetNodeSelecteds()) {
        if (!menuKinds.contains(activity.EntityType)) continue;
        bool number = false;
        const qint32 actId = activity.ActId.trimmed().toInt(&number);
        if (!number)
            throw Failure(FailureNo::TypeMismatch,
                          QStringLiteral("'%1' is not an activity number").arg(activity.ActId));
        if (!view->VerificarExisteProfile(activity.Description, profile)) {
            MessageRequest question{MsgBoxActividad + activity.Description + MsgBoxYaFue + profile + MsgBoxDesea,
                                    MsgBoxTitleActivity, MsgIcon::Question, MsgButtons::YesNo};
            if (ui().message(question) != MsgResult::Yes) continue;
        }
        view->AddRootItemFromActivity(activity.Description, profile, actId, activity.EntityType);
        added = true;
    }
}

// ---- the zoom box ------------------------------------------------------------------------------

void cApplication::oToolMain_ToolGotFocus(platform::Tool* tool) {
    mZoomTextOnFocus.clear();
    if (tool && tool->id() == ZoomBoxId) mZoomTextOnFocus = tool->text();
}

void cApplication::oToolMain_ToolKeyPress(platform::Tool* tool, int* keyAscii) {
    if (!tool || !keyAscii || tool->id() != ZoomBoxId) return;
    const int key = *keyAscii;
    if ((key >= '0' && key <= '9') || key == 8 || key == '.') return;
    *keyAscii = 0;
    // Leaving the box applies its value: Enter the typed one, Escape the one it had before.
    if (key == 27) tool->setText(mZoomTextOnFocus);
    if (key == 27 || key == 13) oToolMain->moveFocusTo(ofrmMain);
}

void cApplication::oToolMain_ToolLostFocus(platform::Tool* tool) {
    if (!tool || tool->id() != ZoomBoxId) return;
    const QString text = tool->text().trimmed();
    bool number = false;
    double value = QLocale().toDouble(text, &number);
    if (!number) value = QLocale::c().toDouble(text, &number);
    if (!number || !std::isfinite(value))
        tool->setText(QStringLiteral("100"));
    else if (value < ZoomToolMin)
        tool->setText(QString::number(ZoomToolMin));
    if (const auto document = mActiveDocument) {
        document->ChangeZoomLevel(General::ZoomNumber(tool->text()));
        document->SaveNet();
    }
}
