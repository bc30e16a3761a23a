/*
 * Builds the window of one open document: the diagram in the middle, with the task, documentation
 * and tree panels docked around it. The constructor makes the controls and, through Form_Load, the
 * panels; docking waits for the first activation of a visible window, and lFirstActivate holds
 * back the layout code until then. Calls from the document are passed on to the panels, and panel
 * and docking events leave again as signals of this window. Work that can fail is split into
 * separate steps, so that one failure is reported and the next step still runs.
 */
#include "docwindow/frmDocument.h"

#include "core/DialogKit.h"
#include "core/General.h"
#include "docwindow/FirstPaintMark.h"
#include "docwindow/frmTrees.h"
#include "editors/extprops/PlugInSeams.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "platform/SkinColors.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/DockHost.h"
#include "platform/diagram/DiagramControl.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

using platform::DockedForm;
using platform::DockPanel;
using platform::pxToTwips;

// The document names a panel by these keys in FormShow and FormHide and gets them back with
// ShowForm and HideForm, so they are the docking host's keys as well.
const QString frmDocument::KeyTasks = QStringLiteral("frmTasks");
const QString frmDocument::KeyDocumentation = QStringLiteral("frmDocumentation");
const QString frmDocument::KeyTrees = QStringLiteral("frmTrees");

namespace {
// Docking panels: 1 above the diagram, 2 below, 3 left, 4 right.
constexpr int PanelTop = 1, PanelBottom = 2, PanelLeft = 3, PanelRight = 4;
// Styles of the docked panels when shown; hidden adds 64.
constexpr int StyleTasks = 56, StyleDocumentation = 62, StyleTrees = 38;
constexpr int NetCaptionHeight = 315;  // twips
// Stands only until ChangeSettings puts the skin's dock colour in its place.
constexpr int DesignBackColor = 13408614;

// One area shared by all document windows. The QPointer turns null when the area is destroyed, and
// Show then opens a document as a window of its own.
QPointer<QMdiArea>& mdiArea() {
    static QPointer<QMdiArea> area;
    return area;
}
}  // namespace

void frmDocument::setMdiArea(QMdiArea* area) { mdiArea() = area; }

// TabDock and AddFlow start as null and are made in the body, since they need dockArea_ and the
// place in its centre as parents. The panels are made here through Form_Load but not docked; that
// waits for Form_Activate.
frmDocument::frmDocument(QWidget* parent)
    : QWidget(parent),
      AddFlow(nullptr),
      flowGraficos(nullptr),
      PanelNet(DialogKit::make<SSPanel>(this, "PanelNet")),
      TabDock(nullptr),
      tmrFlash(DialogKit::make<QTimer>(this, "tmrFlash")),
      dockArea_(DialogKit::make<QMainWindow>(this, "TabDockArea")) {
    setObjectName(QStringLiteral("frmDocument"));
    resize(platform::twipsToPx(12000), platform::twipsToPx(8000));

    PanelNet->setFixedHeight(platform::twipsToPx(NetCaptionHeight));
    PanelNet->hide();

    // The docking area holds the panels around its central place, the diagram: the docking
    // layout keeps the diagram in the rectangle that the shown panels leave free.
    dockArea_->setWindowFlags(Qt::Widget);
    TabDock = new platform::DockHost(dockArea_);
    TabDock->setObjectName(QStringLiteral("TabDock"));
    // The central place stays in the layout while the diagram is hidden, so that the panels
    // docked before the diagram shows take only their own sizes.
    auto* diagramPlace = new QWidget(dockArea_);
    diagramPlace->setObjectName(QStringLiteral("DiagramPlace"));
    auto* placeLayout = new QVBoxLayout(diagramPlace);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    AddFlow = DialogKit::make<DiagramControl>(diagramPlace, "AddFlow");
    placeLayout->addWidget(AddFlow);
    dockArea_->setCentralWidget(diagramPlace);
    AddFlow->hide();
    markFirstNetPaint(AddFlow);
    // A panel hidden with the keyboard in it gives the keyboard back to the diagram.
    TabDock->setFocusHome([this] { return static_cast<QWidget*>(AddFlow); });

    flowGraficos = DialogKit::make<DiagramControl>(this, "flowGraficos");
    flowGraficos->hide();

    // tmrFlash_Timer ends a blink at its 11th tick, so one lasts 11 times 250 ms, or 2.75 seconds.
    tmrFlash->setInterval(250);
    connect(tmrFlash, &QTimer::timeout, this, &frmDocument::tmrFlash_Timer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelNet);
    layout->addWidget(dockArea_, 1);

    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.Form_Load"), DialogKit::Report::Logged);
    };
    step([&] { TabDock->setBackColor(DesignBackColor); }, log);
    // The images are found under objectName(), so the name has to be set before this step.
    step([&] { ImgCursors = platform::ImageList::shipped(objectName(), QStringLiteral("ImgCursors")); }, log);

    connect(TabDock, &platform::DockHost::formDocked, this, &frmDocument::TabDock_FormDocked);
    connect(TabDock, &platform::DockHost::formUnDocked, this, &frmDocument::TabDock_FormUnDocked);
    connect(TabDock, &platform::DockHost::panelResize, this, &frmDocument::TabDock_PanelResize);
    connect(TabDock, &platform::DockHost::formShow, this, &frmDocument::TabDock_FormShow);
    connect(TabDock, &platform::DockHost::formHide, this, &frmDocument::TabDock_FormHide);
    connect(AddFlow, &DiagramControl::Error, this, &frmDocument::AddFlow_Error);
    connect(flowGraficos, &DiagramControl::Error, this, &frmDocument::flowGraficos_Error);

    // Form_Load sets lFirstActivate, and while it is set the docking handlers connected above do
    // nothing.
    Form_Load();
    // A parent passed to the constructor is set before this class's event() can see the
    // ParentChange, so a frame given that way is picked up here.
    followMdiFrame();
}

// A docked panel has a parent, which deletes it; only one without a parent is deleted here. The
// panels are held by QPointer, so one already gone reads as null.
frmDocument::~frmDocument() {
    // Deleted by its owner while in an MDI frame: the empty frame goes too.
    if (QMdiSubWindow* frame = mdiFrame()) frame->deleteLater();
    // Panels that were never docked have no parent yet.
    for (QWidget* panel : {static_cast<QWidget*>(ofrmTasks.data()), static_cast<QWidget*>(ofrmDocumentation.data()),
                           static_cast<QWidget*>(ofrmTrees.data())})
        if (panel && !panel->parent()) delete panel;
}

// ---- load, activation, layout -------------------------------------------------------------

void frmDocument::Form_Load() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.Form_Load"), DialogKit::Report::Logged);
    };
    lFirstActivate = true;
    // The panels stay without a parent until they are docked, so that none of them shows in
    // the window before the first activation places it.
    step([&] { ofrmTasks = new frmTasks; }, log);
    // Each panel is made in its own step: when one fails, its pointer stays null and the other
    // panels are still made. Code that uses the pointers therefore tests them or goes through
    // require.
    step([&] { ofrmDocumentation = new frmDocumentation; }, log);
    step([&] { ofrmTrees = new frmTrees; }, log);
    step(
        [&] {
            if (!ofrmTrees) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
            ofrmTrees->oAttributes = oAttributes;
            ofrmTrees->attributeExtPropEditors = PlugInSeams::AttributeExtProps();
        },
        log);
    // Needs all three panels. With one missing, require throws inside and the connections that
    // would follow are not made, while the window itself still opens.
    step([&] { connectPanels(); }, log);
}

// Runs at every activation, but docks, sizes and shows the parts only the first time. It is
// reached from changeEvent for a window of its own, from the frame's state change in an MDI area,
// and from showEvent when an activation came too early.
void frmDocument::Form_Activate() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.Form_Activate"), DialogKit::Report::Shown);
    };
    if (lFirstActivate && !isVisible()) {
        // An MDI frame activates its child before showing it: the panels are docked and sized
        // once the window has its place, when it is shown.
        activateWhenShown_ = true;
        return;
    }
    if (lFirstActivate) {
        // Cleared before the docking, so a nested activation cannot dock the panels twice, and
        // CalcPosDiagram, which returns while the flag is set, does its work in the Form_Resize
        // step below.
        lFirstActivate = false;
        const auto dock = [&](QWidget* form, int panel, const QString& key, int style, bool visible) {
            step(
                [&] {
                    if (!form) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
                    // A panel that starts hidden is docked all the same, with 64 added to its
                    // style: the tree panel then gets 38 + 64 = 102. FormShow can bring it up
                    // later by its key.
                    DockedForm& docked = TabDock->addForm(form, 1, panel, key,
                                                          visible ? style : style + platform::DockHost::StyleHidden);
                    // The dock's title follows the panel's caption (the language may change later).
                    QDockWidget* frame = docked.dock();
                    connect(form, &QWidget::windowTitleChanged, frame, &QDockWidget::setWindowTitle);
                },
                log);
        };
        dock(ofrmDocumentation, PanelBottom, KeyDocumentation, StyleDocumentation, WinDocVisible);
        dock(ofrmTrees, PanelLeft, KeyTrees, StyleTrees, WinTreesVisible);
        dock(ofrmTasks, PanelTop, KeyTasks, StyleTasks, WinTaskVisible);
        // The sizes are in twips, 1440 to the inch: 2500 is about 167 pixels at 96 dpi and 4085
        // about 272. The right panel gets a width although no form starts there.
        step([&] { TabDock->panel(PanelTop).setHeight(2500); }, log);
        step([&] { TabDock->panel(PanelBottom).setHeight(2500); }, log);
        step([&] { TabDock->panel(PanelRight).setWidth(4085); }, log);
        step([&] { TabDock->panel(PanelLeft).setWidth(4085); }, log);
        step(
            [&] {
                if (!ofrmTrees) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
                // Values may have reached the window since Form_Load, for example through
                // InitAttributes, so the tree panel is given the present ones.
                ofrmTrees->oLanguages = oLanguages;
                ofrmTrees->oAttributes = oAttributes;
                ofrmTrees->oProfiles = oProfiles;
            },
            log);
        step([&] { TabDock->hostActivate(); }, log);
        step([&] { Form_Resize(); }, log);
        step([&] { PanelNet->show(); }, log);
        step([&] { AddFlow->show(); }, log);
        // The window opens with the keyboard on the diagram, not in the first panel that takes it.
        step([&] { AddFlow->setFocus(Qt::OtherFocusReason); }, log);
        // Comes after the docking because ChangeSettings passes the colours only to panels that
        // are docked and shown.
        step([&] { ChangeSettings(); }, log);
    }
    step([&] { TabDock->hostActivate(); }, log);
    // Raised as the last step, so that at the first activation the document's handler already
    // finds the panels docked and the diagram shown.
    step([&] { raiseEvent([&] { Q_EMIT ActivateForm(); }); }, log);
}

// Works out, in twips, the rectangle that the shown panels leave for the diagram and stores it in
// the Diagram fields; it moves nothing. Take a window of 12000 by 8000 with the caption of 315,
// tasks and documentation 2500 high each and the trees 4085 wide: top is 315 + 2500 = 2815, height
// 8000 - 2815 - 2500 = 2685, left 4085 and width 12000 - 4085 = 7915.
void frmDocument::CalcPosDiagram() {
    traced("frmDocument.CalcPosDiagram", [&] {
        if (lFirstActivate) return;
        const QList<DockedForm*> forms = {TabDock->findForm(KeyTrees), TabDock->findForm(KeyDocumentation),
                                          TabDock->findForm(KeyTasks)};
        // A side takes room only when one of the three forms is shown and docked there. A form
        // that was not docked comes as null from findForm, hence the test.
        const auto inUse = [&](int index) {
            const DockPanel& panel = TabDock->panel(index);
            for (const DockedForm* form : forms)
                if (form && form->shown() && panel.contains(*form)) return true;
            return false;
        };
        float top = float(pxToTwips(PanelNet->height()));
        if (inUse(PanelTop)) top += float(TabDock->panel(PanelTop).height());
        float height = float(pxToTwips(this->height())) - top;
        if (inUse(PanelBottom)) height -= float(TabDock->panel(PanelBottom).height());
        float left = inUse(PanelLeft) ? float(TabDock->panel(PanelLeft).width()) : 0.0f;
        float width = float(pxToTwips(this->width())) - left;
        if (inUse(PanelRight)) width -= float(TabDock->panel(PanelRight).width());
        // In a small window the panels can need more than there is: a height of 4000 would give
        // 4000 - 2815 - 2500 = -1315, which is stored as 0.
        DiagramLeft = qMax(left, 0.0f);
        DiagramTop = qMax(top, 0.0f);
        DiagramHeight = qMax(height, 0.0f);
        DiagramWidth = qMax(width, 0.0f);
    });
}

void frmDocument::Form_Resize() {
    // A minimized window has no useful size, so the last rectangle is kept until the window is
    // restored and lays out again.
    if (minimized()) return;
    // The diagram fills the docking area's central place: the docking layout has already put it
    // in the free rectangle (between the separators the user drags), so nothing is moved here.
    DialogKit::reportStep(this, QStringLiteral("frmDocument.Form_Resize"), DialogKit::Report::Logged,
                          [&] { CalcPosDiagram(); });
}

bool frmDocument::minimized() const {
    // In an MDI area window() is the main window, so the frame's own state is asked first; either
    // one being minimized counts.
    if (QMdiSubWindow* frame = mdiFrame(); frame && frame->isMinimized()) return true;
    return window()->isMinimized();
}

// ---- docking ----------------------------------------------------------------------------

void frmDocument::TabDock_FormDocked(DockedForm*) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.TabDock_FormDocked"), DialogKit::Report::Shown);
    };
    if (lFirstActivate) return;
    // Called directly too, since Form_Resize skips a minimized window; a failure here is shown to
    // the user, while Form_Resize only logs its own.
    step([&] { CalcPosDiagram(); }, log);
    step([&] { Form_Resize(); }, log);
}

void frmDocument::TabDock_FormUnDocked(DockedForm*) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.TabDock_FormUnDocked"), DialogKit::Report::Shown);
    };
    if (lFirstActivate) return;
    step([&] { CalcPosDiagram(); }, log);
    step([&] { Form_Resize(); }, log);
}

void frmDocument::TabDock_PanelResize(DockPanel*) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.TabDock_PanelResize"), DialogKit::Report::Shown);
    };
    if (lFirstActivate) return;
    step([&] { CalcPosDiagram(); }, log);
    step([&] { Form_Resize(); }, log);
}

void frmDocument::TabDock_FormShow(DockedForm* form) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.TabDock_FormShow"), DialogKit::Report::Shown);
    };
    if (lFirstActivate) return;
    step(
        [&] {
            const QString key = form->key();
            raiseEvent([&] { Q_EMIT ShowForm(key); });
        },
        log);
    // Comes after the event, so that what the document's handler changes in the layout is counted.
    step([&] { CalcPosDiagram(); }, log);
    step([&] { Form_Resize(); }, log);
}

void frmDocument::TabDock_FormHide(DockedForm* form) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.TabDock_FormHide"), DialogKit::Report::Shown);
    };
    if (lFirstActivate) return;
    step(
        [&] {
            const QString key = form->key();
            raiseEvent([&] { Q_EMIT HideForm(key); });
        },
        log);
    step([&] { CalcPosDiagram(); }, log);
    step([&] { Form_Resize(); }, log);
}

// ShowForm is not emitted here: it follows from the host's own formShow signal, in
// TabDock_FormShow.
void frmDocument::FormShow(const QString& key) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.FormShow"), DialogKit::Report::Logged,
                          [&] { TabDock->showForm(key); });
}

void frmDocument::FormHide(const QString& key) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.FormHide"), DialogKit::Report::Logged,
                          [&] { TabDock->hideForm(key); });
}

// These can return null: when the panel could not be made, or when it has been deleted.
frmTasks* frmDocument::tasksPanel() const { return ofrmTasks; }
frmDocumentation* frmDocument::documentationPanel() const { return ofrmDocumentation; }
frmTrees* frmDocument::treesPanel() const { return ofrmTrees; }

bool frmDocument::panelShown(const QString& key) const {
    // A form that is not docked yet is not found, so before the first activation no panel counts
    // as shown.
    const DockedForm* form = TabDock->findForm(key);
    return form && form->shown();
}

// ---- colours and texts --------------------------------------------------------------------

void frmDocument::ChangeSettings() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.ChangeSettings"), DialogKit::Report::Logged);
    };
    // Stays empty when the skin colours cannot be read; the window then keeps its colours, and the
    // shown panels are still told to update theirs.
    std::optional<SkinColors> colors;
    step([&] { colors = cCustomize().GetSkinColors(); }, log);
    if (colors) {
        step([&] { PanelNet->setForeColor(colors->GetNetCaptionForeColor()); }, log);
        step([&] { platform::applyBackColor(this, colors->GetFormBackColor()); }, log);
        step([&] { PanelNet->setBackColor(colors->GetDockBackColor()); }, log);
        step([&] { TabDock->setBackColor(colors->GetDockBackColor()); }, log);
    }
    // A hidden panel keeps its colours.
    if (ofrmDocumentation && panelShown(KeyDocumentation)) step([&] { ofrmDocumentation->ChangeSettings(); }, log);
    if (ofrmTrees && panelShown(KeyTrees)) step([&] { ofrmTrees->ChangeSettings(); }, log);
    if (ofrmTasks && panelShown(KeyTasks)) step([&] { ofrmTasks->ChangeSettings(); }, log);
}

void frmDocument::ChangeLanguage() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.ChangeLanguage"), DialogKit::Report::Logged);
    };
    // Unlike ChangeSettings, this method reaches hidden panels as well, so their texts are right
    // when they are shown later. A missing panel becomes a logged failure of its own step.
    const auto need = [](QObject* panel) {
        if (!panel) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    };
    step(
        [&] {
            need(ofrmTrees);
            ofrmTrees->ChangeLanguage();
        },
        log);
    step(
        [&] {
            need(ofrmDocumentation);
            ofrmDocumentation->ChangeLanguage();
        },
        log);
    step(
        [&] {
            need(ofrmTasks);
            ofrmTasks->ChangeLanguage();
        },
        log);
}

// ---- operations passed on to the panels ----------------------------------------------------

namespace {
template <class P>
P& require(const QPointer<P>& panel) {
    // Turns a missing panel into a Failure, which can be caught and reported, where using the null
    // pointer could end the program.
    if (!panel) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    return *panel;
}
}  // namespace

void frmDocument::ActualizarTipoVertical(const QString& Tipo) {
    traced("frmDocument.ActualizarTipoVertical", [&] { require(ofrmTrees).ActualizarTipoVertical(Tipo); });
}

ProcessProfiles frmDocument::GetProfilesFromTree() {
    // Read from the tree panel and not from this window's oProfiles, which the first activation
    // hands to the panel.
    return traced("frmDocument.GetProfilesFromTree", [&] { return require(ofrmTrees).oProfiles; });
}

bool frmDocument::VerificarExisteProfile(const QString& pDescription, const QString& pPerfil, const QString& Process) {
    return traced("frmDocument.VerificarExisteProfile",
                  [&] { return require(ofrmTrees).VerificarExisteProfile(pDescription, pPerfil, Process); });
}

void frmDocument::AddRootItemFromActivity(const QString& NombreNodo, const QString& Perfil, qint32 ActId,
                                          const QString& TypeAct) {
    traced("frmDocument.AddRootItemFromActivity",
           [&] { require(ofrmTrees).AddRootItemFromActivity(NombreNodo, Perfil, ActId, TypeAct); });
}

void frmDocument::InitAttributes(const XmlNode& pLanguages, const ProcessAttributes& pAttributes) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.InitAttributes"), DialogKit::Report::Logged, [&] {
        // Kept in the window before the panel is asked for, so that they are not lost when it is
        // missing and Form_Activate can hand them over again.
        oLanguages = pLanguages;
        oAttributes = pAttributes;
        require(ofrmTrees).InitAttributes(pLanguages, pAttributes);
    });
}

void frmDocument::RefreshLanguages(const XmlNode& pLanguages) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.RefreshLanguages"), DialogKit::Report::Logged);
    };
    oLanguages = pLanguages;
    // Two steps, so a failure of the tree panel does not keep the new languages from the
    // documentation panel.
    step([&] { require(ofrmTrees).RefreshLanguages(pLanguages); }, log);
    step([&] { require(ofrmDocumentation).ChangeLanguagesForDocumentation(pLanguages); }, log);
}

void frmDocument::SetNets(const XmlNode& pNets) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.SetNets"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).SetNets(pNets); });
}

void frmDocument::SetBusinessProcess(const BusinessProcess& process) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.SetBusinessProcess"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).SetBusinessProcess(process); });
}

void frmDocument::RefreshNets(const XmlNode& pNets, qint32 netId) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.RefreshNets"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).FillNets(pNets, netId); });
}

void frmDocument::SelectNet(qint32 pNetId) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.SelectNet"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).SelectNet(pNetId); });
}

void frmDocument::RefreshMenuItemsByDelete() {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.RefreshMenuItemsByDelete"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).RefreshMenuItemsByDelete(); });
}

void frmDocument::RefreshTextMenuItems() {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.RefreshTextMenuItems"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).RefreshTextMenuItems(); });
}

void frmDocument::SelectedActivityForAssign(qint32 ActId, const QString& type) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.SelectedActivityForAssign"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).SelectedActivityForAssign(ActId, type); });
}

void frmDocument::CancelAssign() {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.CancelAssign"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).CancelAssign(); });
}

// With pOn true it starts a blink on the node pKeyEntity; with false it only gives the blinking
// node its own look back, ignores pKeyEntity and leaves the timer to the caller.
void frmDocument::FlashEntity(bool pOn, const QString& pKeyEntity) {
    traced("frmDocument.FlashEntity", [&] {
        if (!pOn) {
            // Find is tested for null because the node may have been deleted while it blinked.
            if (DiagramNode* node = AddFlow->Nodes().Find(KeyEntityFlash)) node->clearFlashLook();
            return;
        }
        DiagramNode* node = AddFlow->Nodes().Item(pKeyEntity);
        // A blink still running on another node ends there first, so every node gets its look back.
        if (tmrFlash->isActive() && KeyEntityFlash != pKeyEntity)
            if (DiagramNode* former = AddFlow->Nodes().Find(KeyEntityFlash)) former->clearFlashLook();
        KeyEntityFlash = pKeyEntity;
        // Starting again on the same node begins the sequence anew: the count returns to 0 and
        // start() restarts a timer that is already running.
        FlashTicks = 0;
        node->clearFlashLook();
        tmrFlash->start();
    });
}

// KeyEntityFlash keeps the last key after a blink has ended, so the timer decides whether it still
// counts.
QString frmDocument::flashingKey() const { return tmrFlash->isActive() ? KeyEntityFlash : QString(); }

void frmDocument::tmrFlash_Timer() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.tmrFlash_Timer"), DialogKit::Report::Logged);
    };
    ++FlashTicks;
    // The node is looked up by its key at each tick instead of being held, since it may be deleted
    // between two ticks.
    const auto look = [&](int style, int color, double width) {
        step([&] { AddFlow->Nodes().Item(KeyEntityFlash)->setFlashLook(style, color, width); }, log);
    };
    // Odd ticks up to 9 hide the outline, and 2, 4, 8 and 10 show it in red. As tick 6 changes
    // nothing, the outline is gone from tick 5 to tick 8, three periods or 750 ms. The 11th tick
    // falls to default and ends the blink.
    switch (FlashTicks) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        step(
            [&] {
                const DiagramNode* node = AddFlow->Nodes().Item(KeyEntityFlash);
                look(5, node->DrawColor(), node->DrawWidth());  // no outline
            },
            log);
        break;
    case 2:
    case 4:
    case 8:
    case 10:
        // The colour holds red in its lowest byte, so 0x0000FF is red and not blue.
        look(0, 0x0000FF, 2);  // a red outline of width 2
        break;
    case 6:
        break;  // the outline stays hidden a third period
    default:
        FlashTicks = 0;
        // Stopped first, so no further tick comes; FlashEntity then takes the node from
        // KeyEntityFlash, and the key passed to it does not matter.
        tmrFlash->stop();
        step([&] { FlashEntity(false, QString()); }, log);
        break;
    }
}

void frmDocument::FillProfiles(const ProcessProfiles& pProfiles) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.FillProfiles"), DialogKit::Report::Logged,
                          [&] { require(ofrmTrees).FillProfiles(pProfiles); });
}

void frmDocument::FillTasks(ProcessTasks& pTasks) {
    DialogKit::reportStep(this, QStringLiteral("frmDocument.FillTasks"), DialogKit::Report::Logged,
                          [&] { require(ofrmTasks).FillTasks(pTasks); });
}

// Each docked panel is told whether it is shown and is called in a step of its own; a docked form
// that is no PanelForm is passed over.
void frmDocument::FollowTree(const DocumentTree& tree) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.FollowTree"), DialogKit::Report::Logged);
    };
    // Every panel docked in the window, as every one of them keeps the diagram's keys (PanelKeys):
    // a panel docked later follows with no entry here. The panels are docked at the window's first
    // activation, before any step the document could restore.
    for (const DockedForm* docked : TabDock->forms())
        if (auto* panel = qobject_cast<PanelForm*>(docked->form()))
            step([&] { panel->followTree(tree, docked->shown()); }, log);
}

void frmDocument::LoadDocumentation(const XmlNode& pDocs, const QString& pCaption, const XmlNode& pLangs, qint32 pNetId,
                                    qint32 pSubNetId, const XmlNode& pExtendedDocumentation) {
    // A hidden panel keeps what it showed: neither the caption nor the content changes.
    if (!ofrmDocumentation || !panelShown(KeyDocumentation)) return;
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocument.LoadDocumentation"), DialogKit::Report::Logged);
    };
    step([&] { ofrmDocumentation->varCaption = pCaption; }, log);
    step(
        [&] {
            // The panel may change the languages it is given without touching the document.
            const XmlNode languages = pLangs.cloneNode(true);
            ofrmDocumentation->LoadLanguages(pDocs, languages, pNetId, pSubNetId, pExtendedDocumentation);
        },
        log);
}

// ---- panel events ---------------------------------------------------------------------------

void frmDocument::connectPanels() {
    // Relays that report: a failure of the document's handler is logged here.
    const auto reporting = [this](const char* procedure, auto emitEvent) {
        // The relay outlives this method, so emitEvent is captured by value; the inner lambdas may
        // use references because they run at once. procedure is kept as a bare pointer, so callers
        // have to pass a string that stays, such as a literal.
        return [this, procedure, emitEvent](const auto&... args) {
            DialogKit::reportStep(this, QStringLiteral("frmDocument.") + QLatin1String(procedure),
                                  DialogKit::Report::Logged, [&] { raiseEvent([&] { emitEvent(args...); }); });
        };
    };

    // The documentation panel taking the focus activates the document only when its window was
    // not the active one: within the active window the document would load the net's
    // documentation over the item the user is about to edit.
    const auto panelActivation = [this] {
        if (!windowActive()) Q_EMIT ActivateForm();
    };

    frmDocumentation* doc = &require(ofrmDocumentation);
    doc->handle(&PanelForm::Activate, this, QString(), reporting("ofrmDocumentation_Activate", panelActivation));
    // Not caught here: the failure goes back to the panel.
    doc->handle(&frmDocumentation::ActualizarDocumentacion, this, QString(), [this] {
        const XmlNode attributes = oAttributes.GetXml();
        raiseEvent([&] { Q_EMIT ActualizarAtributos(attributes); });
        // Read only after the attributes have gone out, so changes the first handler makes to the
        // profiles are included.
        const XmlNode profiles = oProfiles.GetXml();
        raiseEvent([&] { Q_EMIT ActualizarPerfiles(profiles); });
    });
    doc->handle(&frmDocumentation::ChangeDocToEntity, this, QString(), [this](qint32 pNetId, const XmlNode& pDoc) {
        raiseEvent([&] { Q_EMIT ChangeDocToEntity(pNetId, pDoc); });
    });
    doc->handle(&frmDocumentation::ChangeDocToSubNet, this, QString(), [this](qint32 pSubNetId, const XmlNode& pDoc) {
        raiseEvent([&] { Q_EMIT ChangeDocToSubNet(pSubNetId, pDoc); });
    });
    doc->handle(&frmDocumentation::InformarCambio, this, QStringLiteral("frmDocument.ofrmDocumentation_InformarCambio"),
                [this](bool lCambio) { raiseEvent([&] { Q_EMIT InformarCambio(lCambio); }); });
    // A panel's change of the document's content: the document marks itself changed.
    for (PanelForm* panel : {static_cast<PanelForm*>(doc), static_cast<PanelForm*>(&require(ofrmTasks))})
        panel->handle(&PanelForm::DocumentChange, this, QString(),
                      [this] { raiseEvent([&] { Q_EMIT DocumentChange(); }); });

    frmTasks* tasks = &require(ofrmTasks);
    // The tasks panel, like the tree panel below, passes on every activation, without the
    // windowActive test of the documentation panel.
    tasks->handle(&PanelForm::Activate, this, QString(),
                  reporting("ofrmTasks_Activate", [this] { Q_EMIT ActivateForm(); }));
    tasks->handle(&frmTasks::ActualizarTareas, this, QStringLiteral("frmDocument.ofrmTasks_ActualizarTareas"),
                  [this](const XmlNode& NodeTareas) { raiseEvent([&] { Q_EMIT ActualizarTareas(NodeTareas); }); });
    tasks->handle(&frmTasks::InformarCambio, this, QStringLiteral("frmDocument.ofrmTasks_InformarCambio"),
                  [this](bool lCambio) { raiseEvent([&] { Q_EMIT InformarCambio(lCambio); }); });

    frmTrees* trees = &require(ofrmTrees);
    trees->handle(&PanelForm::Activate, this, QString(),
                  reporting("ofrmTrees_Activate", [this] { Q_EMIT ActivateForm(); }));
    trees->handle(&frmTrees::ActualizarAtributos, this, QStringLiteral("frmDocument.ofrmTrees_ActualizarAtributos"),
                  [this](const XmlNode& node) { raiseEvent([&] { Q_EMIT ActualizarAtributos(node); }); });
    trees->handle(&frmTrees::ActualizarPerfiles, this, QStringLiteral("frmDocument.ofrmTrees_ActualizarPerfiles"),
                  [this](const XmlNode& node) { raiseEvent([&] { Q_EMIT ActualizarPerfiles(node); }); });
    // The panel's signal and the window's differ in spelling: AsignActivity is passed on as
    // AssignActivity.
    trees->handle(&frmTrees::AsignActivity, this, QString(),
                  reporting("ofrmTrees_AsignActivity", [this] { Q_EMIT AssignActivity(); }));
    trees->handle(&frmTrees::ChangeNet, this, QString(),
                  reporting("ofrmTrees_ChangeNet", [this](qint32 pNetId) { Q_EMIT ChangeNet(pNetId); }));
    trees->handle(&frmTrees::ClickAttribute, this, QString(),
                  reporting("ofrmTrees_ClickAttribute",
                            [this](const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption) {
                                Q_EMIT ClickAttribute(pNodoDoc, pNodoExtDoc, pCaption);
                            }));
    trees->handle(&frmTrees::ClickProfile, this, QString(),
                  reporting("ofrmTrees_ClickProfile",
                            [this](const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption) {
                                Q_EMIT ClickProfile(pNodoDoc, pNodoExtDoc, pCaption);
                            }));
    // No event of its own: the diagram is clicked as if by the user.
    trees->handle(&frmTrees::DoClickClearDocumentation, this, QString(), [this] {
        DialogKit::reportStep(this, QStringLiteral("frmDocument.ofrmTrees_DoClickClearDocumentation"),
                              DialogKit::Report::Logged, [&] { AddFlow->PerformClick(); });
    });
    trees->handle(&frmTrees::GoToActivity, this, QString(),
                  reporting("ofrmTrees_GoToActivity",
                            [this](qint32 pNetId, qint32 pActId) { Q_EMIT GoToActivity(pNetId, pActId); }));
    trees->handle(&frmTrees::GrabarDescripcionActividadenTrees, this,
                  QStringLiteral("frmDocument.ofrmTrees_GrabarDescripcionActividadenTrees"),
                  [this](const QString& PrfId, const QString& Key, const QString& LanguageId, const QString& Text) {
                      raiseEvent([&] { Q_EMIT GrabarDescripcionActividadenTrees(PrfId, Key, LanguageId, Text); });
                  });
    // The tree panel's change report is dropped on failure, without a report.
    trees->handle(&frmTrees::InformarCambio, this, QString(),
                  [this](bool lCambio) { quietStep([&] { raiseEvent([&] { Q_EMIT InformarCambio(lCambio); }); }); });
    trees->handle(&frmTrees::RecargarPerfilesComboMenu, this,
                  QStringLiteral("frmDocument.ofrmTrees_RecargarPerfilesComboMenu"),
                  [this] { raiseEvent([&] { Q_EMIT RecargarPerfilesComboMenu(); }); });
}

// ---- diagram errors -------------------------------------------------------------------------

void frmDocument::reportDiagramError(DiagramErrorArgs* args, const char* procedure) {
    if (!args) return;
    // The error arrives as event arguments, not as an exception; it is packed into a Failure, with
    // the handler's name added, only to be reported, and is not thrown.
    Failure failure(args->Number, args->Description, args->Source, args->HelpFile, args->HelpContext);
    failure.appendPiece(QStringLiteral("frmDocument.") + QLatin1String(procedure));
    QString extra;
    QString title = Caption();
    bool show = false;
    General::ReportError(failure.description, failure.source, failure, extra, title, show);
    // The control shows no message of its own.
    args->CancelDisplay = true;
}

void frmDocument::AddFlow_Error(DiagramErrorArgs* args) { reportDiagramError(args, "AddFlow_Error"); }

void frmDocument::flowGraficos_Error(DiagramErrorArgs* args) { reportDiagramError(args, "flowGraficos_Error"); }

// ---- showing, activation and closing ---------------------------------------------------------

namespace {
// Qt's own placeholder in window titles: it usually shows as an asterisk while windowModified is
// set and disappears otherwise. Two in a row stand for a literal [*].
const QString ModifiedMark = QStringLiteral("[*]");
}

// A "[*]" of the caption itself is doubled, so that only the mark at the end stands for the
// changes.
QString frmDocument::Caption() const {
    QString title = windowTitle();
    // The mark is cut off before the pairs are undone. setCaption("A[*]") sets "A[*][*][*]"; here
    // the end goes, leaving "A[*][*]", and the replace gives "A[*]" back.
    if (title.endsWith(ModifiedMark)) title.chop(ModifiedMark.size());
    return title.replace(QStringLiteral("[*][*]"), ModifiedMark);
}

void frmDocument::setCaption(const QString& caption) {
    setWindowTitle(QString(caption).replace(ModifiedMark, QStringLiteral("[*][*]")) + ModifiedMark);
}

QMdiSubWindow* frmDocument::mdiFrame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool frmDocument::windowActive() const {
    // A window inside a frame is no window of its own to Qt, and isActiveWindow would answer for
    // the main window; so the frame's state is used, as followMdiFrame keeps it.
    if (mdiFrame()) return frameActive_;
    return isWindow() && isActiveWindow();
}

void frmDocument::Show() {
    traced("frmDocument.Show", [&] {
        QMdiArea* area = mdiArea();
        // addSubWindow gives the window a new parent, the frame, so mdiFrame() finds it in the
        // next line and event() starts to follow it.
        if (area && !mdiFrame()) area->addSubWindow(this);
        if (QMdiSubWindow* frame = mdiFrame()) {
            // A frame shows itself at its current size before it maximises: give it the area's
            // size first, so that the panels are docked and sized in a window of full size.
            if (area && !frame->isVisible()) frame->resize(area->viewport()->size());
            frame->showMaximized();
            if (area) area->setActiveSubWindow(frame);
        } else {
            showMaximized();
            activateWindow();
        }
    });
}

void frmDocument::Unload() {
    // close() calls closeEvent before it returns, so the flag is still set there and the document
    // is not asked; it goes back when the method ends.
    ScopedFlag<bool> byCode(unloadingByCode_, true);
    QWidget* outer = mdiFrame() ? static_cast<QWidget*>(mdiFrame()) : this;
    outer->close();
    // Deferred, since Unload may have been called from one of the window's own handlers. Deleting
    // the frame deletes the window inside it.
    outer->deleteLater();
}

bool frmDocument::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) followMdiFrame();
    return QWidget::event(event);
}

void frmDocument::followMdiFrame() {
    // Drops the link to a former frame, so that at most one frame drives the window.
    disconnect(frameConnection_);
    QMdiSubWindow* frame = mdiFrame();
    if (!frame) return;
    // An MDI child is activated through its frame; a restored frame lays out again. The frame
    // may report a change twice with the same former state, so the window keeps its own.
    frameActive_ = frame->windowState() & Qt::WindowActive;
    frameMinimized_ = frame->isMinimized();
    frameConnection_ =
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            // exchange stores the new state and returns the old one, so Form_Activate runs only on
            // a real change from inactive to active, even if the frame reports active twice.
            const bool wasActive = std::exchange(frameActive_, bool(now & Qt::WindowActive));
            const bool wasMinimized = std::exchange(frameMinimized_, bool(now & Qt::WindowMinimized));
            if (!wasActive && frameActive_) Form_Activate();
            if (wasMinimized && !frameMinimized_) Form_Resize();
        });
}

void frmDocument::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only for a window of its own: inside an MDI area the same two cases are handled by the
    // connection made in followMdiFrame.
    if (!isWindow()) return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) Form_Resize();
    }
}

void frmDocument::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt has already marked the widget visible when this event arrives, so Form_Activate gets past
    // its visibility test. The flag is cleared first, so the postponed activation runs once.
    if (std::exchange(activateWhenShown_, false)) Form_Activate();
}

void frmDocument::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmDocument::closeEvent(QCloseEvent* event) {
    // A value other than 0 keeps the window open. The mode passed is 1 for a close started by
    // Unload and 0 for every other close.
    int cancel = 0;
    Form_QueryUnload(cancel, unloadingByCode_ ? 1 : 0);
    if (cancel != 0)
        event->ignore();
    else
        event->accept();
}

void frmDocument::Form_QueryUnload(int& Cancel, int UnloadMode) {
    // An unload by the program's own code goes on without asking the document.
    if (UnloadMode == 1) return;
    DialogKit::reportStep(this, QStringLiteral("frmDocument.Form_QueryUnload"), DialogKit::Report::Logged,
                          [&] { raiseEvent([&] { Q_EMIT CloseForm(); }); });
    // The document answers through BaUnload, which its CloseForm handler has to set before it
    // returns, because the value is read straight afterwards.
    Cancel = int(BaUnload);
}
