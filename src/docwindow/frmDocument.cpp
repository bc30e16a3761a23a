#include "docwindow/frmDocument.h"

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

const QString frmDocument::KeyTasks = QStringLiteral("frmTasks");
const QString frmDocument::KeyDocumentation = QStringLiteral("frmDocumentation");
const QString frmDocument::KeyTrees = QStringLiteral("frmTrees");

namespace {
// Docking panels: 1 above the diagram, 2 below, 3 left, 4 right.
constexpr int PanelTop = 1, PanelBottom = 2, PanelLeft = 3, PanelRight = 4;
// Styles of the docked panels when shown; hidden adds 64.
constexpr int StyleTasks = 56, StyleDocumentation = 62, StyleTrees = 38;
constexpr int NetCaptionHeight = 315;  // twips
constexpr int DesignBackColor = 13408614;

QPointer<QMdiArea>& mdiArea() {
    static QPointer<QMdiArea> area;
    return area;
}
}  // namespace

void frmDocument::setMdiArea(QMdiArea* area) { mdiArea() = area; }

frmDocument::frmDocument(QWidget* parent)
    : QWidget(parent),
      AddFlow(nullptr),
      flowGraficos(nullptr),
      PanelNet(new SSPanel(this)),
      TabDock(nullptr),
      tmrFlash(new QTimer(this)),
      dockArea_(new QMainWindow(this)) {
    setObjectName(QStringLiteral("frmDocument"));
    resize(platform::twipsToPx(12000), platform::twipsToPx(8000));

    PanelNet->setObjectName(QStringLiteral("PanelNet"));
    PanelNet->setFixedHeight(platform::twipsToPx(NetCaptionHeight));
    PanelNet->hide();

    // The docking area holds the panels around its central place, the diagram: the docking
    // layout keeps the diagram in the rectangle that the shown panels leave free.
    dockArea_->setObjectName(QStringLiteral("TabDockArea"));
    dockArea_->setWindowFlags(Qt::Widget);
    TabDock = new platform::DockHost(dockArea_);
    TabDock->setObjectName(QStringLiteral("TabDock"));
    // The central place stays in the layout while the diagram is hidden, so that the panels
    // docked before the diagram shows take only their own sizes.
    auto* diagramPlace = new QWidget(dockArea_);
    diagramPlace->setObjectName(QStringLiteral("DiagramPlace"));
    auto* placeLayout = new QVBoxLayout(diagramPlace);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    AddFlow = new DiagramControl(diagramPlace);
    AddFlow->setObjectName(QStringLiteral("AddFlow"));
    placeLayout->addWidget(AddFlow);
    dockArea_->setCentralWidget(diagramPlace);
    AddFlow->hide();
    markFirstNetPaint(AddFlow);

    flowGraficos = new DiagramControl(this);
    flowGraficos->setObjectName(QStringLiteral("flowGraficos"));
    flowGraficos->hide();

    tmrFlash->setObjectName(QStringLiteral("tmrFlash"));
    tmrFlash->setInterval(250);
    connect(tmrFlash, &QTimer::timeout, this, &frmDocument::tmrFlash_Timer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelNet);
    layout->addWidget(dockArea_, 1);

    reportStep("Form_Load", false, [&] { TabDock->setBackColor(DesignBackColor); });
    reportStep("Form_Load", false, [&] { ImgCursors = platform::ImageList::shipped(objectName(), QStringLiteral("ImgCursors")); });

    connect(TabDock, &platform::DockHost::formDocked, this, &frmDocument::TabDock_FormDocked);
    connect(TabDock, &platform::DockHost::formUnDocked, this, &frmDocument::TabDock_FormUnDocked);
    connect(TabDock, &platform::DockHost::panelResize, this, &frmDocument::TabDock_PanelResize);
    connect(TabDock, &platform::DockHost::formShow, this, &frmDocument::TabDock_FormShow);
    connect(TabDock, &platform::DockHost::formHide, this, &frmDocument::TabDock_FormHide);
    connect(AddFlow, &DiagramControl::Error, this, &frmDocument::AddFlow_Error);
    connect(flowGraficos, &DiagramControl::Error, this, &frmDocument::flowGraficos_Error);

    Form_Load();
    followMdiFrame();
}

frmDocument::~frmDocument() {
    // Deleted by its owner while in an MDI frame: the empty frame goes too.
    if (QMdiSubWindow* frame = mdiFrame()) frame->deleteLater();
    // Panels that were never docked have no parent yet.
    for (QWidget* panel : {static_cast<QWidget*>(ofrmTasks.data()), static_cast<QWidget*>(ofrmDocumentation.data()),
                           static_cast<QWidget*>(ofrmTrees.data())})
        if (panel && !panel->parent()) delete panel;
}

// ---- reporting --------------------------------------------------------------------------

void frmDocument::report(const Failure& failure, const char* procedure, bool show) {
    General::ReportError(failure, QStringLiteral("frmDocument.") + QLatin1String(procedure), Caption(), show);
}

template <class F>
void frmDocument::reportStep(const char* procedure, bool show, F&& statement) {
    step(std::forward<F>(statement), [&](const Failure& f) { report(f, procedure, show); });
}

// ---- load, activation, layout -------------------------------------------------------------

void frmDocument::Form_Load() {
    lFirstActivate = true;
    // The panels stay without a parent until they are docked, so that none of them shows in
    // the window before the first activation places it.
    reportStep("Form_Load", false, [&] { ofrmTasks = new frmTasks; });
    reportStep("Form_Load", false, [&] { ofrmDocumentation = new frmDocumentation; });
    reportStep("Form_Load", false, [&] { ofrmTrees = new frmTrees; });
    reportStep("Form_Load", false, [&] {
        if (!ofrmTrees) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        ofrmTrees->oAttributes = oAttributes;
        ofrmTrees->attributeExtPropEditors = PlugInSeams::AttributeExtProps();
    });
    reportStep("Form_Load", false, [&] { connectPanels(); });
}

void frmDocument::Form_Activate() {
    const bool show = true;
    if (lFirstActivate && !isVisible()) {
        // An MDI frame activates its child before showing it: the panels are docked and sized
        // once the window has its place, when it is shown.
        activateWhenShown_ = true;
        return;
    }
    if (lFirstActivate) {
        lFirstActivate = false;
        const auto dock = [&](QWidget* form, int panel, const QString& key, int style, bool visible) {
            reportStep("Form_Activate", show, [&] {
                if (!form) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
                DockedForm& docked = TabDock->addForm(form, 1, panel, key, visible ? style : style + platform::DockHost::StyleHidden);
                // The dock's title follows the panel's caption (the language may change later).
                QDockWidget* frame = docked.dock();
                connect(form, &QWidget::windowTitleChanged, frame, &QDockWidget::setWindowTitle);
            });
        };
        dock(ofrmDocumentation, PanelBottom, KeyDocumentation, StyleDocumentation, WinDocVisible);
        dock(ofrmTrees, PanelLeft, KeyTrees, StyleTrees, WinTreesVisible);
        dock(ofrmTasks, PanelTop, KeyTasks, StyleTasks, WinTaskVisible);
        reportStep("Form_Activate", show, [&] { TabDock->panel(PanelTop).setHeight(2500); });
        reportStep("Form_Activate", show, [&] { TabDock->panel(PanelBottom).setHeight(2500); });
        reportStep("Form_Activate", show, [&] { TabDock->panel(PanelRight).setWidth(4085); });
        reportStep("Form_Activate", show, [&] { TabDock->panel(PanelLeft).setWidth(4085); });
        reportStep("Form_Activate", show, [&] {
            if (!ofrmTrees) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
            ofrmTrees->oLanguages = oLanguages;
            ofrmTrees->oAttributes = oAttributes;
            ofrmTrees->oProfiles = oProfiles;
        });
        reportStep("Form_Activate", show, [&] { TabDock->hostActivate(); });
        reportStep("Form_Activate", show, [&] { Form_Resize(); });
        reportStep("Form_Activate", show, [&] { PanelNet->show(); });
        reportStep("Form_Activate", show, [&] { AddFlow->show(); });
        // The window opens with the keyboard on the diagram, not in the first panel that takes it.
        reportStep("Form_Activate", show, [&] { AddFlow->setFocus(Qt::OtherFocusReason); });
        reportStep("Form_Activate", show, [&] { ChangeSettings(); });
    }
    reportStep("Form_Activate", show, [&] { TabDock->hostActivate(); });
    reportStep("Form_Activate", show, [&] { raiseEvent([&] { Q_EMIT ActivateForm(); }); });
}

void frmDocument::CalcPosDiagram() {
    traced("frmDocument.CalcPosDiagram", [&] {
        if (lFirstActivate) return;
        const QList<DockedForm*> forms = {TabDock->findForm(KeyTrees), TabDock->findForm(KeyDocumentation),
                                          TabDock->findForm(KeyTasks)};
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
        DiagramLeft = qMax(left, 0.0f);
        DiagramTop = qMax(top, 0.0f);
        DiagramHeight = qMax(height, 0.0f);
        DiagramWidth = qMax(width, 0.0f);
    });
}

void frmDocument::Form_Resize() {
    if (minimized()) return;
    // The diagram fills the docking area's central place: the docking layout has already put it
    // in the free rectangle (between the separators the user drags), so nothing is moved here.
    reportStep("Form_Resize", false, [&] { CalcPosDiagram(); });
}

bool frmDocument::minimized() const {
    if (QMdiSubWindow* frame = mdiFrame(); frame && frame->isMinimized()) return true;
    return window()->isMinimized();
}

// ---- docking ----------------------------------------------------------------------------

void frmDocument::TabDock_FormDocked(DockedForm*) {
    if (lFirstActivate) return;
    reportStep("TabDock_FormDocked", true, [&] { CalcPosDiagram(); });
    reportStep("TabDock_FormDocked", true, [&] { Form_Resize(); });
}

void frmDocument::TabDock_FormUnDocked(DockedForm*) {
    if (lFirstActivate) return;
    reportStep("TabDock_FormUnDocked", true, [&] { CalcPosDiagram(); });
    reportStep("TabDock_FormUnDocked", true, [&] { Form_Resize(); });
}

void frmDocument::TabDock_PanelResize(DockPanel*) {
    if (lFirstActivate) return;
    reportStep("TabDock_PanelResize", true, [&] { CalcPosDiagram(); });
    reportStep("TabDock_PanelResize", true, [&] { Form_Resize(); });
}

void frmDocument::TabDock_FormShow(DockedForm* form) {
    if (lFirstActivate) return;
    reportStep("TabDock_FormShow", true, [&] {
        const QString key = form->key();
        raiseEvent([&] { Q_EMIT ShowForm(key); });
    });
    reportStep("TabDock_FormShow", true, [&] { CalcPosDiagram(); });
    reportStep("TabDock_FormShow", true, [&] { Form_Resize(); });
}

void frmDocument::TabDock_FormHide(DockedForm* form) {
    if (lFirstActivate) return;
    reportStep("TabDock_FormHide", true, [&] {
        const QString key = form->key();
        raiseEvent([&] { Q_EMIT HideForm(key); });
    });
    reportStep("TabDock_FormHide", true, [&] { CalcPosDiagram(); });
    reportStep("TabDock_FormHide", true, [&] { Form_Resize(); });
}

void frmDocument::FormShow(const QString& key) {
    reportStep("FormShow", false, [&] { TabDock->showForm(key); });
}

void frmDocument::FormHide(const QString& key) {
    reportStep("FormHide", false, [&] { TabDock->hideForm(key); });
}

frmTasks* frmDocument::tasksPanel() const { return ofrmTasks; }
frmDocumentation* frmDocument::documentationPanel() const { return ofrmDocumentation; }
frmTrees* frmDocument::treesPanel() const { return ofrmTrees; }

bool frmDocument::panelShown(const QString& key) const {
    const DockedForm* form = TabDock->findForm(key);
    return form && form->shown();
}

// ---- colours and texts --------------------------------------------------------------------

void frmDocument::ChangeSettings() {
    std::optional<SkinColors> colors;
    reportStep("ChangeSettings", false, [&] { colors = cCustomize().GetSkinColors(); });
    if (colors) {
        reportStep("ChangeSettings", false, [&] { PanelNet->setForeColor(colors->GetNetCaptionForeColor()); });
        reportStep("ChangeSettings", false, [&] { platform::applyBackColor(this, colors->GetFormBackColor()); });
        reportStep("ChangeSettings", false, [&] { PanelNet->setBackColor(colors->GetDockBackColor()); });
        reportStep("ChangeSettings", false, [&] { TabDock->setBackColor(colors->GetDockBackColor()); });
    }
    // A hidden panel keeps its colours.
    if (ofrmDocumentation && panelShown(KeyDocumentation))
        reportStep("ChangeSettings", false, [&] { ofrmDocumentation->ChangeSettings(); });
    if (ofrmTrees && panelShown(KeyTrees)) reportStep("ChangeSettings", false, [&] { ofrmTrees->ChangeSettings(); });
    if (ofrmTasks && panelShown(KeyTasks)) reportStep("ChangeSettings", false, [&] { ofrmTasks->ChangeSettings(); });
}

void frmDocument::ChangeLanguage() {
    const auto need = [](QObject* panel) {
        if (!panel) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    };
    reportStep("ChangeLanguage", false, [&] { need(ofrmTrees); ofrmTrees->ChangeLanguage(); });
    reportStep("ChangeLanguage", false, [&] { need(ofrmDocumentation); ofrmDocumentation->ChangeLanguage(); });
    reportStep("ChangeLanguage", false, [&] { need(ofrmTasks); ofrmTasks->ChangeLanguage(); });
}

// ---- operations passed on to the panels ----------------------------------------------------

namespace {
template <class P>
P& require(const QPointer<P>& panel) {
    if (!panel) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    return *panel;
}
}  // namespace

void frmDocument::ActualizarTipoVertical(const QString& Tipo) {
    traced("frmDocument.ActualizarTipoVertical", [&] { require(ofrmTrees).ActualizarTipoVertical(Tipo); });
}

ProcessProfiles frmDocument::GetProfilesFromTree() {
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
    reportStep("InitAttributes", false, [&] {
        oLanguages = pLanguages;
        oAttributes = pAttributes;
        require(ofrmTrees).InitAttributes(pLanguages, pAttributes);
    });
}

void frmDocument::RefreshLanguages(const XmlNode& pLanguages) {
    oLanguages = pLanguages;
    reportStep("RefreshLanguages", false, [&] { require(ofrmTrees).RefreshLanguages(pLanguages); });
    reportStep("RefreshLanguages", false,
               [&] { require(ofrmDocumentation).ChangeLanguagesForDocumentation(pLanguages); });
}

void frmDocument::SetNets(const XmlNode& pNets) {
    reportStep("SetNets", false, [&] { require(ofrmTrees).SetNets(pNets); });
}

void frmDocument::SetBusinessProcess(const BusinessProcess& process) {
    reportStep("SetBusinessProcess", false, [&] { require(ofrmTrees).SetBusinessProcess(process); });
}

void frmDocument::RefreshNets(const XmlNode& pNets, qint32 netId) {
    reportStep("RefreshNets", false, [&] { require(ofrmTrees).FillNets(pNets, netId); });
}

void frmDocument::SelectNet(qint32 pNetId) {
    reportStep("SelectNet", false, [&] { require(ofrmTrees).SelectNet(pNetId); });
}

void frmDocument::RefreshMenuItemsByDelete() {
    reportStep("RefreshMenuItemsByDelete", false, [&] { require(ofrmTrees).RefreshMenuItemsByDelete(); });
}

void frmDocument::RefreshTextMenuItems() {
    reportStep("RefreshTextMenuItems", false, [&] { require(ofrmTrees).RefreshTextMenuItems(); });
}

void frmDocument::SelectedActivityForAssign(qint32 ActId, const QString& type) {
    reportStep("SelectedActivityForAssign", false, [&] { require(ofrmTrees).SelectedActivityForAssign(ActId, type); });
}

void frmDocument::CancelAssign() {
    reportStep("CancelAssign", false, [&] { require(ofrmTrees).CancelAssign(); });
}

void frmDocument::FlashEntity(bool pOn, const QString& pKeyEntity) {
    traced("frmDocument.FlashEntity", [&] {
        if (!pOn) {
            if (DiagramNode* node = AddFlow->Nodes().Find(KeyEntityFlash)) node->clearFlashLook();
            return;
        }
        DiagramNode* node = AddFlow->Nodes().Item(pKeyEntity);
        // A blink still running on another node ends there first, so every node gets its look back.
        if (tmrFlash->isActive() && KeyEntityFlash != pKeyEntity)
            if (DiagramNode* former = AddFlow->Nodes().Find(KeyEntityFlash)) former->clearFlashLook();
        KeyEntityFlash = pKeyEntity;
        FlashTicks = 0;
        node->clearFlashLook();
        tmrFlash->start();
    });
}

QString frmDocument::flashingKey() const { return tmrFlash->isActive() ? KeyEntityFlash : QString(); }

void frmDocument::tmrFlash_Timer() {
    ++FlashTicks;
    const auto look = [&](int style, int color, double width) {
        reportStep("tmrFlash_Timer", false,
                   [&] { AddFlow->Nodes().Item(KeyEntityFlash)->setFlashLook(style, color, width); });
    };
    switch (FlashTicks) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        reportStep("tmrFlash_Timer", false, [&] {
            const DiagramNode* node = AddFlow->Nodes().Item(KeyEntityFlash);
            look(5, node->DrawColor(), node->DrawWidth());  // no outline
        });
        break;
    case 2:
    case 4:
    case 8:
    case 10:
        look(0, 0x0000FF, 2);  // a red outline of width 2
        break;
    case 6:
        break;  // the outline stays hidden a third period
    default:
        FlashTicks = 0;
        tmrFlash->stop();
        reportStep("tmrFlash_Timer", false, [&] { FlashEntity(false, QString()); });
        break;
    }
}

void frmDocument::FillProfiles(const ProcessProfiles& pProfiles) {
    reportStep("FillProfiles", false, [&] { require(ofrmTrees).FillProfiles(pProfiles); });
}

void frmDocument::FillTasks(ProcessTasks& pTasks) {
    reportStep("FillTasks", false, [&] { require(ofrmTasks).FillTasks(pTasks); });
}

void frmDocument::LoadDocumentation(const XmlNode& pDocs, const QString& pCaption, const XmlNode& pLangs,
                                    qint32 pNetId, qint32 pSubNetId, const XmlNode& pExtendedDocumentation) {
    // A hidden panel keeps what it showed: neither the caption nor the content changes.
    if (!ofrmDocumentation || !panelShown(KeyDocumentation)) return;
    reportStep("LoadDocumentation", false, [&] { ofrmDocumentation->varCaption = pCaption; });
    reportStep("LoadDocumentation", false, [&] {
        // The panel may change the languages it is given without touching the document.
        const XmlNode languages = pLangs.cloneNode(true);
        ofrmDocumentation->LoadLanguages(pDocs, languages, pNetId, pSubNetId, pExtendedDocumentation);
    });
}

// ---- panel events ---------------------------------------------------------------------------

void frmDocument::connectPanels() {
    // Relays that report: a failure of the document's handler is logged here.
    const auto reporting = [this](const char* procedure, auto emitEvent) {
        return [this, procedure, emitEvent](const auto&... args) {
            reportStep(procedure, false, [&] { raiseEvent([&] { emitEvent(args...); }); });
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
        reportStep("ofrmTrees_DoClickClearDocumentation", false, [&] { AddFlow->PerformClick(); });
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
    trees->handle(&frmTrees::InformarCambio, this, QString(), [this](bool lCambio) {
        quietStep([&] { raiseEvent([&] { Q_EMIT InformarCambio(lCambio); }); });
    });
    trees->handle(&frmTrees::RecargarPerfilesComboMenu, this,
                  QStringLiteral("frmDocument.ofrmTrees_RecargarPerfilesComboMenu"),
                  [this] { raiseEvent([&] { Q_EMIT RecargarPerfilesComboMenu(); }); });
}

// ---- diagram errors -------------------------------------------------------------------------

void frmDocument::reportDiagramError(DiagramErrorArgs* args, const char* procedure) {
    if (!args) return;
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
const QString ModifiedMark = QStringLiteral("[*]");
}

// A "[*]" of the caption itself is doubled, so that only the mark at the end stands for the
// changes.
QString frmDocument::Caption() const {
    QString title = windowTitle();
    if (title.endsWith(ModifiedMark)) title.chop(ModifiedMark.size());
    return title.replace(QStringLiteral("[*][*]"), ModifiedMark);
}

void frmDocument::setCaption(const QString& caption) {
    setWindowTitle(QString(caption).replace(ModifiedMark, QStringLiteral("[*][*]")) + ModifiedMark);
}

QMdiSubWindow* frmDocument::mdiFrame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool frmDocument::windowActive() const {
    if (mdiFrame()) return frameActive_;
    return isWindow() && isActiveWindow();
}

void frmDocument::Show() {
    traced("frmDocument.Show", [&] {
        QMdiArea* area = mdiArea();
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
    ScopedFlag<bool> byCode(unloadingByCode_, true);
    QWidget* outer = mdiFrame() ? static_cast<QWidget*>(mdiFrame()) : this;
    outer->close();
    outer->deleteLater();
}

bool frmDocument::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) followMdiFrame();
    return QWidget::event(event);
}

void frmDocument::followMdiFrame() {
    disconnect(frameConnection_);
    QMdiSubWindow* frame = mdiFrame();
    if (!frame) return;
    // An MDI child is activated through its frame; a restored frame lays out again. The frame
    // may report a change twice with the same former state, so the window keeps its own.
    frameActive_ = frame->windowState() & Qt::WindowActive;
    frameMinimized_ = frame->isMinimized();
    frameConnection_ = connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        const bool wasActive = std::exchange(frameActive_, bool(now & Qt::WindowActive));
        const bool wasMinimized = std::exchange(frameMinimized_, bool(now & Qt::WindowMinimized));
        if (!wasActive && frameActive_) Form_Activate();
        if (wasMinimized && !frameMinimized_) Form_Resize();
    });
}

void frmDocument::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (!isWindow()) return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) Form_Resize();
    }
}

void frmDocument::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(activateWhenShown_, false)) Form_Activate();
}

void frmDocument::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmDocument::closeEvent(QCloseEvent* event) {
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
    reportStep("Form_QueryUnload", false, [&] { raiseEvent([&] { Q_EMIT CloseForm(); }); });
    Cancel = int(BaUnload);
}
