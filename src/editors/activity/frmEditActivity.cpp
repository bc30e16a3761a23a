/*
 * Builds the window of the activity dialog: nine tab pages, the OK and Cancel buttons and the
 * helpers that keep description texts per language. The constructor runs one builder per page, and
 * these fill the widget members that the later set-up steps use, so the builders must come first.
 * The form's data members are set by the opener after construction; the events and extended
 * properties tabs therefore get callbacks that read them when asked. Those that need the edited
 * activity go through WorkingActivity, which fails while there is none.
 */
#include "editors/activity/frmEditActivity.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/activity/ActivityRules.h"
#include "editors/events/EventsTab.h"
#include "editors/extprops/ExtendedPropertiesTab.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using DialogKit::label;
using DialogKit::make;
using DialogKit::place;

namespace {

// Makes a table without rows and with one column per heading. The order of the headings fixes the
// zero-based column numbers that calls such as setColumnButtonText use, so inserting a heading
// shifts the columns after it.
platform::DataTable* grid(QWidget* parent, const char* name, std::initializer_list<const char*> headings) {
    auto* g = make<platform::DataTable>(parent, name);
    g->setColumnCount(int(headings.size()));
    int c = 0;
    for (const char* h : headings) g->setHeading(c++, QString::fromLatin1(h));
    return g;
}

// Sets the range and the decimals before the initial value, so that the value meets the limits it
// has to fit. The step is 1 whatever the number of decimals, also for amounts with two.
platform::NumericBox* number(QWidget* parent, const char* name, double min, double max, int decimals, double initial) {
    auto* n = make<platform::NumericBox>(parent, name);
    n->setMin(min);
    n->setMax(max);
    n->setDecimals(decimals);
    n->setStep(1);
    n->setValue(initial);
    return n;
}

}  // namespace

// The order of the body matters: image lists, pages, layout, picture lookups, language helpers,
// handlers. Everything after the page loop uses widget pointers that only the builders set. The
// tab control and the two buttons are made in the initializer list because the loop and the layout
// need them.
frmEditActivity::frmEditActivity()
    : DialogForm(QStringLiteral("frmEditActivity")),
      ssTabProperties(make<platform::TabControl>(body(), "ssTabProperties")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      drag(new platform::DragController(this)) {
    setWindowTitle(QStringLiteral("Activity Properties"));

    ImgIconos = platform::ImageList::shipped(objectName(), QStringLiteral("ImgIconos"));
    imgExtras = platform::ImageList::shipped(objectName(), QStringLiteral("imgExtras"));
    imgTree = platform::ImageList::shipped(objectName(), QStringLiteral("imgTree"));

    // Ties a tab's key and caption to the member function that fills it, so adding a page takes
    // one table line and one builder.
    struct Page {
        const char* key;
        const char* caption;
        void (frmEditActivity::*build)(QWidget*);
    };
    // The order of the entries is the order in which the tabs are added and the builders run. The
    // key identifies the tab and the caption is its first text; they can differ, as in "DeepView"
    // and "Deep View".
    const Page pages[] = {
        {"General", "General", &frmEditActivity::buildGeneral},
        {"Instance", "Instance Description", &frmEditActivity::buildInstance},
        {"PreStates", "PreStates", &frmEditActivity::buildPreStates},
        {"Attributes", "Attributes", &frmEditActivity::buildAttributes},
        {"Due", "Due", &frmEditActivity::buildDue},
        {"Events", "Events", &frmEditActivity::buildEvents},
        {"Simulation", "Simulation", &frmEditActivity::buildSimulation},
        {"DeepView", "Deep View", &frmEditActivity::buildAnalysis},
        {"ExtendedProperties", "Extended Properties", &frmEditActivity::buildExtendedProperties},
    };
    // Adds the tab first and hands its empty page to the builder, which makes its widgets as
    // children of that page or of frames on it.
    for (const Page& p : pages)
        (this->*p.build)(ssTabProperties->add(QString::fromLatin1(p.key), QString::fromLatin1(p.caption)).page());
    // Can be filled only now, because the seven grids come from four different builders and their
    // pointers are not set before those have run.
    mNamedGrids = {dtAttributes, dtAttributesSelected,    dtAttributesInstances,          dtPreStates,
                   dtWorkDays,   dtAttributesDescription, dtAttributesSelectedDescription};

    DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOk, cmdCancel}, {.buttonTw = {1275, 375}});
    resize(tw(8130), tw(5145));

    // Asks whether the picture exists first, so a key without one yields an empty icon. The lookup
    // holds the form and not an icon, so ImgIconos is consulted at each call.
    auto pictures = [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); };
    for (platform::ComboBox* c : {cmbDescriptionLanguages, cmbInstanceLanguages}) c->setPictureLookup(pictures);
    for (SSCommand* b : {cmdSetAsDefault, cmdSetAsDefaultInstances})
        b->setPicture(ImgIconos.picture(QStringLiteral("Flag")));
    auto dayPictures = [this](const QString& key) { return ImgIconos.icon(key); };
    dtWorkDays->setPictureLookup(dayPictures);
    // The resource tree draws from its own image list; the same key in ImgIconos would not be
    // found here.
    treeResources->setPictureLookup([this](const QString& key) { return imgTree.icon(key); });

    // Both language helpers report their failures through this one function, which passes them on
    // to the form's report along with the handler's text.
    auto reporter = [this](const Failure& f, const QString& h) { report(f, h, true); };
    // Created here and not in the initializer list because it needs the combo and the text box
    // made by buildGeneral. The two functions of the Box are its access to the text: one reads
    // rtfDescription, the other writes it.
    mDescription.emplace(objectName(), cmbDescriptionLanguages,
                         DescriptionLanguages::Box{[this] { return rtfDescription->text(); },
                                                   [this](const QString& t) { rtfDescription->setText(t); }},
                         Loading, reporter);
    // The events tab fills its own language combo.
    for (platform::ComboBox* m : {cmbConditionLanguages, cmbAttributesLanguages, cmbAttributesLanguagesDescription})
        mDescription->addMirror(m);
    // A second helper with its own combo and text box, so the language of the instance description
    // is handled apart from that of the activity's description. It has no mirrors, but shares the
    // Loading member and the reporter with the first.
    mInstanceDescription.emplace(
        objectName(), cmbInstanceLanguages,
        DescriptionLanguages::Box{[this] { return rtfDescriptionInstances->text(); },
                                  [this](const QString& t) { rtfDescriptionInstances->setText(t); }},
        Loading, reporter);
    // Stays last: by now every widget made by a builder exists, and the initial values set by
    // number are already in place before the form's handlers are connected.
    connectHandlers();
}

// Joins the form's object name and the procedure with a dot, so "Load" on a form named
// frmEditActivity becomes "frmEditActivity.Load".
QString frmEditActivity::trace(const char* procedure) const {
    return objectName() + QLatin1Char('.') + QLatin1String(procedure);
}

// Gives the activity being edited as a reference, so callers never have to test for null. Without
// one it throws ObjectNotSet. The callbacks handed to the two embedded tabs end here, which is why
// those tabs can be built before an activity is set, as long as they ask for it later.
ProcessActivity& frmEditActivity::WorkingActivity() {
    if (!oActivity) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No activity is being edited"));
    return *oActivity;
}

// ---- construction ----------------------------------------------------------------------

void frmEditActivity::buildGeneral(QWidget* page) {
    // Like the other builders, this one makes each widget with its object name and then places it
    // by fixed left, top, width and height, relative to its parent.
    lblId = make<SSPanel>(page, "lblId", QStringLiteral("Id"));
    txtId = make<QLineEdit>(page, "txtId");
    // The Id is for display: being disabled as well as read-only, the box takes neither typing nor
    // the focus.
    txtId->setEnabled(false);
    txtId->setReadOnly(true);
    txtId->setMaxLength(30);
    lblLanguage = make<SSPanel>(page, "lblLanguage", QStringLiteral("Description Languages"));
    cmbDescriptionLanguages = make<platform::ComboBox>(page, "cmbDescriptionLanguages");
    cmdSetAsDefault = make<SSCommand>(page, "cmdSetAsDefault");
    lblDescription = make<SSPanel>(page, "lblDescription", QStringLiteral("Description"));
    rtfDescription = make<platform::RichTextBox>(page, "rtfDescription");
    lblPrioridad = label(page, "lblPrioridad", QStringLiteral("Prioridad"));
    cmbPrioridad = make<platform::ComboBox>(page, "cmbPrioridad");
    lblExecutionType = make<SSPanel>(page, "lblExecutionType", QStringLiteral("Execution type"));
    // The number given to each option equals its array position, 0 for manual and 1 for automatic.
    // Keep the two in step, so that an index means the same in both.
    optExecution[0] = make<SSOption>(page, "optExecution0", 0, QStringLiteral("Manual"));
    optExecution[1] = make<SSOption>(page, "optExecution1", 1, QStringLiteral("Automatic"));
    imgExecution = label(page, "imgExecution", QString());
    place(lblId, 135, 135, 795, 285);
    place(txtId, 960, 135, 1500, 285);
    place(lblPrioridad, 4500, 135, 900, 285);
    place(cmbPrioridad, 5430, 135, 2370, 315);
    place(lblLanguage, 135, 540, 2790, 285);
    place(cmbDescriptionLanguages, 135, 825, 2790, 315);
    place(cmdSetAsDefault, 2925, 825, 360, 315);
    place(lblDescription, 135, 1200, 2790, 285);
    place(rtfDescription, 135, 1485, 7665, 1560);
    place(lblExecutionType, 135, 3150, 1635, 285);
    place(optExecution[0], 1900, 3150, 1500, 285);
    place(optExecution[1], 3500, 3150, 1500, 285);
    place(imgExecution, 5100, 3120, 480, 480);
}

void frmEditActivity::buildInstance(QWidget* page) {
    // The page has a frame of settings on top and, below it, two frames that share one area.
    // Widgets made with a frame as parent are placed from that frame's corner, so moving the frame
    // takes them along.
    fraPrincipal = make<QGroupBox>(page, "fraPrincipal");
    place(fraPrincipal, 120, 0, 7755, 975);
    lblMostrar = label(fraPrincipal, "lblMostrar", QStringLiteral("Mostrar la Bandeja por: "));
    cmbMostrar = make<platform::ComboBox>(fraPrincipal, "cmbMostrar");
    lblMostrarOpciones = label(fraPrincipal, "lblMostrarOpciones", QStringLiteral("Mostrar: "));
    chkOrigen = make<SSCheck>(fraPrincipal, "chkOrigen", QStringLiteral("Origen"));
    chkInicio = make<SSCheck>(fraPrincipal, "chkInicio", QStringLiteral("Inicio"));
    chkVencimiento = make<SSCheck>(fraPrincipal, "chkVencimiento", QStringLiteral("Vencimiento"));
    chkNrodeInstancia = make<SSCheck>(fraPrincipal, "chkNrodeInstancia", QStringLiteral("Nro de Instancia"));
    chkMonoInstancia = make<SSCheck>(fraPrincipal, "chkMonoInstancia", QStringLiteral("MonoInstancia"));
    place(lblMostrar, 120, 240, 1680, 255);
    place(cmbMostrar, 1800, 180, 2175, 315);
    place(lblMostrarOpciones, 120, 600, 660, 255);
    place(chkOrigen, 780, 600, 855, 255);
    place(chkInicio, 1860, 600, 1035, 255);
    place(chkVencimiento, 3060, 600, 1275, 255);
    place(chkNrodeInstancia, 4440, 600, 1755, 255);
    place(chkMonoInstancia, 6240, 600, 1455, 255);

    fraColumnas = make<QGroupBox>(page, "fraColumnas");
    fraColumnas->setTitle(QStringLiteral("Columnas "));
    place(fraColumnas, 120, 960, 7755, 2955);
    lblLanguagesDescription =
        make<SSPanel>(fraColumnas, "lblLanguagesDescription", QStringLiteral("Description Languages"));
    cmbAttributesLanguagesDescription = make<platform::ComboBox>(fraColumnas, "cmbAttributesLanguagesDescription");
    lblAttibutesDescription = make<SSPanel>(fraColumnas, "lblAttibutesDescription", QStringLiteral("Attributes"));
    lblAttributesSelectedDescription =
        make<SSPanel>(fraColumnas, "lblAttributesSelectedDescription", QStringLiteral("Attributes Selected"));
    // Both grids have the same columns in the same order, so a row has the same shape on either
    // side of the buttons between them.
    dtAttributesDescription = grid(fraColumnas, "dtAttributesDescription", {"Id", "Description"});
    dtAttributesSelectedDescription = grid(fraColumnas, "dtAttributesSelectedDescription", {"Id", "Description"});
    cmdAddDescription = make<SSCommand>(fraColumnas, "cmdAddDescription", QStringLiteral(">"));
    cmdAddAllDescription = make<SSCommand>(fraColumnas, "cmdAddAllDescription", QStringLiteral(">>"));
    cmdRemoveDescription = make<SSCommand>(fraColumnas, "cmdRemoveDescription", QStringLiteral("<"));
    cmdRemoveAllDescription = make<SSCommand>(fraColumnas, "cmdRemoveAllDescription", QStringLiteral("<<"));
    // The buttons stand in the gap between the grids: the left one ends at 60 + 3285 = 3345, the
    // buttons run from 3570 to 4125 and the right one starts at 4380. Widening a grid means
    // checking these numbers.
    place(lblLanguagesDescription, 60, 240, 1635, 285);
    place(cmbAttributesLanguagesDescription, 1860, 240, 3240, 315);
    place(lblAttibutesDescription, 90, 600, 660, 285);
    place(lblAttributesSelectedDescription, 4410, 600, 1335, 285);
    place(dtAttributesDescription, 60, 840, 3285, 1815);
    place(dtAttributesSelectedDescription, 4380, 840, 3285, 1815);
    place(cmdAddDescription, 3570, 960, 555, 375);
    place(cmdAddAllDescription, 3570, 1320, 555, 375);
    place(cmdRemoveDescription, 3570, 1800, 555, 375);
    place(cmdRemoveAllDescription, 3570, 2160, 555, 375);

    // This frame covers the place of fraColumnas: it runs from 1020 to 3855 and fraColumnas from
    // 960 to 3915, at the same left and width. They are thus alternatives and should not be
    // visible together. The builder hides neither; as the later sibling, this one is stacked on
    // top.
    fraDescripcion = make<QGroupBox>(page, "fraDescripcion");
    fraDescripcion->setTitle(QStringLiteral("Descripcion "));
    place(fraDescripcion, 120, 1020, 7755, 2835);
    lblLanguageInstances =
        make<SSPanel>(fraDescripcion, "lblLanguageInstances", QStringLiteral("Description Languages"));
    cmbInstanceLanguages = make<platform::ComboBox>(fraDescripcion, "cmbInstanceLanguages");
    cmdSetAsDefaultInstances = make<SSCommand>(fraDescripcion, "cmdSetAsDefaultInstances");
    lblInstanceDescription = make<SSPanel>(fraDescripcion, "lblInstanceDescription", QStringLiteral("Description"));
    rtfDescriptionInstances = make<platform::RichTextBox>(fraDescripcion, "rtfDescriptionInstances");
    // The arrow points from the attribute grid on the right to the text box on the left, and the
    // button lies between them, from 3660 to 4200.
    cmdAddMacroAttribute = make<SSCommand>(fraDescripcion, "cmdAddMacroAttribute", QStringLiteral("<"));
    lblInstanceAttributes = make<SSPanel>(fraDescripcion, "lblInstanceAttributes", QStringLiteral("Attributes"));
    dtAttributesInstances = grid(fraDescripcion, "dtAttributesInstances", {"Id", "Description"});
    place(lblLanguageInstances, 60, 240, 1635, 285);
    place(cmbInstanceLanguages, 1725, 240, 2790, 315);
    place(cmdSetAsDefaultInstances, 4515, 240, 360, 315);
    place(lblInstanceDescription, 60, 585, 1335, 255);
    place(rtfDescriptionInstances, 60, 840, 3555, 1845);
    place(cmdAddMacroAttribute, 3660, 1440, 540, 375);
    place(lblInstanceAttributes, 4260, 585, 1335, 255);
    place(dtAttributesInstances, 4260, 840, 3405, 1815);
}

void frmEditActivity::buildPreStates(QWidget* page) {
    lblLanguagePreStates = make<SSPanel>(page, "lblLanguagePreStates", QStringLiteral("Languages"));
    cmbConditionLanguages = make<platform::ComboBox>(page, "cmbConditionLanguages");
    lblPreStates = make<SSPanel>(page, "lblPreStates", QStringLiteral("PreStates"));
    dtPreStates = grid(page, "dtPreStates", {"State Id", "Condition Id", "Condition Description"});
    // Column 2 is the third one, the condition's description; only its cells get the "..." button.
    dtPreStates->setColumnButtonText(2, QStringLiteral("..."));
    place(lblLanguagePreStates, 120, 30, 795, 285);
    place(cmbConditionLanguages, 120, 315, 3240, 315);
    place(lblPreStates, 120, 675, 1335, 285);
    place(dtPreStates, 120, 945, 7695, 2865);
}

void frmEditActivity::buildAttributes(QWidget* page) {
    lblLanguageAttributes = make<SSPanel>(page, "lblLanguageAttributes", QStringLiteral("Languages"));
    cmbAttributesLanguages = make<platform::ComboBox>(page, "cmbAttributesLanguages");
    lblAttributes = make<SSPanel>(page, "lblAttributes", QStringLiteral("Attributes"));
    lblAttributesSelected = make<SSPanel>(page, "lblAttributesSelected", QStringLiteral("Attributes Selected"));
    // Repeats the two-grid arrangement of fraColumnas with separate widgets and wider spacing: the
    // left grid ends at 3375, the buttons take 3675 to 4230 and the right grid begins at 4545.
    dtAttributes = grid(page, "dtAttributes", {"Id", "Description"});
    dtAttributesSelected = grid(page, "dtAttributesSelected", {"Id", "Description"});
    cmdAdd = make<SSCommand>(page, "cmdAdd", QStringLiteral(">"));
    cmdAddAll = make<SSCommand>(page, "cmdAddAll", QStringLiteral(">>"));
    cmdRemove = make<SSCommand>(page, "cmdRemove", QStringLiteral("<"));
    cmdRemoveAll = make<SSCommand>(page, "cmdRemoveAll", QStringLiteral("<<"));
    place(lblLanguageAttributes, 120, 30, 795, 285);
    place(cmbAttributesLanguages, 120, 315, 3240, 315);
    place(lblAttributes, 120, 675, 660, 285);
    place(lblAttributesSelected, 4545, 675, 1335, 285);
    place(dtAttributes, 120, 945, 3255, 2865);
    place(dtAttributesSelected, 4545, 945, 3270, 2865);
    place(cmdAdd, 3675, 1545, 555, 375);
    place(cmdAddAll, 3675, 1905, 555, 375);
    place(cmdRemove, 3675, 2400, 555, 375);
    place(cmdRemoveAll, 3675, 2760, 555, 375);
}

void frmEditActivity::buildDue(QWidget* page) {
    lblTime = make<SSPanel>(page, "lblTime", QStringLiteral("Time"));
    // Takes whole numbers only, from 0 to 100000, and starts at 0; the unit is chosen in the combo
    // beside it.
    txtTime = number(page, "txtTime", 0, 100000, 0, 0);
    lblUnitDueTime = make<SSPanel>(page, "lblUnitDueTime", QStringLiteral("Unit Time"));
    cmbUnitTime = make<platform::ComboBox>(page, "cmbUnitTime");
    lblWorkDays = make<SSPanel>(page, "lblWorkDays", QStringLiteral("Work Days"));
    // The column order matters to the code below, which addresses the columns by number: 0 is the
    // day value, 1 the mark, 2 the day, 3 the start and 4 the end.
    dtWorkDays = grid(page, "dtWorkDays", {"WorkDayValue", "Work", "Day", "Start Work Time", "End Work Time"});
    place(lblTime, 120, 120, 1200, 285);
    place(txtTime, 120, 405, 1200, 315);
    place(lblUnitDueTime, 1500, 120, 1500, 285);
    place(cmbUnitTime, 1500, 405, 2000, 315);
    place(lblWorkDays, 120, 900, 1500, 285);
    place(dtWorkDays, 120, 1185, 7695, 2600);
    // Gives a button to the three columns that are meant to be changed: the mark, the start and
    // the end. The day value and the day name get none.
    for (int col : {1, 3, 4}) dtWorkDays->setColumnButtonText(col, QStringLiteral("..."));
    // Adds one blank row for each entry of DayRows, so grid row and array index agree: row 0
    // stands for day 2, Monday, and row 6 for day 1, Sunday. ActivityRules::rowOfDay relies on the
    // same order, so the rows must not be sorted or removed.
    for (int r = 0; r < int(ActivityRules::DayRows.size()); ++r) dtWorkDays->addRow();
}

void frmEditActivity::buildEvents(QWidget* page) {
    // The tab gets functions instead of values because it is built inside the form's constructor,
    // while the opener assigns oLanguages, oAttributes and oBusinessProcess afterwards. Values
    // taken here would be those of an empty form.
    EventsTab::Host host;
    host.activity = [this] { return WorkingActivity(); };
    host.languages = [this] { return oLanguages; };
    host.attributes = [this] { return oAttributes; };
    // Collects the names anew at each call, in the order of the process's profile list; a process
    // without profiles gives an empty list.
    host.profileNames = [this] {
        QStringList names;
        for (const ProcessProfile& p : oBusinessProcess.GetProfiles().GetList()) names << p.GetName();
        return names;
    };
    eventsTab = new EventsTab(host, page);
    DialogKit::fill(page, eventsTab);
    // These members are second pointers to widgets of the events tab, not widgets of their own.
    // They let the form reach them under its own names, and they are valid only while eventsTab
    // exists.
    panelToolBar = eventsTab->panelToolBar;
    cmdNewCondition = eventsTab->cmdNewCondition;
    cmdEditCondition = eventsTab->cmdEditCondition;
    cmdDeleteCondition = eventsTab->cmdDeleteCondition;
    cmdNewDispatcher = eventsTab->cmdNewDispatcher;
    cmdEditDispatcher = eventsTab->cmdEditDispatcher;
    cmdDeleteDispatcher = eventsTab->cmdDeleteDispatcher;
    cmbDispatcherConditionLanguage = eventsTab->cmbDispatcherConditionLanguage;
    TreeEvents = eventsTab->TreeEvents;
    dtDetails = eventsTab->dtDetails;
}

void frmEditActivity::buildSimulation(QWidget* page) {
    // A tab control inside the tab page, with pages for general settings, cost and resources. The
    // three local page pointers serve as parents for all that follows.
    ssTabSimulation = make<platform::TabControl>(page, "ssTabSimulation");
    place(ssTabSimulation, 60, 60, 7830, 3800);
    QWidget* general = ssTabSimulation->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* cost = ssTabSimulation->add(QStringLiteral("Cost"), QStringLiteral("Cost")).page();
    QWidget* resources = ssTabSimulation->add(QStringLiteral("Resources"), QStringLiteral("Resources")).page();

    fraPriority = make<SSFrame>(general, "fraPriority", QStringLiteral("Priority"));
    place(fraPriority, 120, 60, 1800, 750);
    // Starts at 1 because that is the lower limit; the error level below is a percentage and so
    // runs from 0 to 100.
    pvPriority = number(fraPriority, "pvPriority", 1, 100000, 0, 1);
    place(pvPriority, 120, 300, 1500, 315);
    fraErrorLevel = make<SSFrame>(general, "fraErrorLevel", QStringLiteral("Error Level"));
    place(fraErrorLevel, 2040, 60, 1800, 750);
    pvErrorLevel = number(fraErrorLevel, "pvErrorLevel", 0, 100, 0, 0);
    place(pvErrorLevel, 120, 300, 1200, 315);
    lblErrorLevel = label(fraErrorLevel, "lblErrorLevel", QStringLiteral("%"));
    place(lblErrorLevel, 1380, 300, 300, 315);
    fraQueue = make<SSFrame>(general, "fraQueue", QStringLiteral("Queue Access Method"));
    place(fraQueue, 3960, 60, 3600, 750);
    const char* queues[] = {"FIFO", "LIFO", "RANDOM"};
    // The loop index serves as array position, option number and suffix of the object name,
    // optQueue0 to optQueue2. The lefts are 120, 1270 and 2420, which leaves 50 between options
    // 1100 wide.
    for (int i = 0; i < 3; ++i) {
        optQueue[i] = new SSOption(fraQueue, i, QString::fromLatin1(queues[i]));
        optQueue[i]->setObjectName(QStringLiteral("optQueue%1").arg(i));
        place(optQueue[i], 120 + i * 1150, 330, 1100, 285);
    }
    fraSchedule = make<SSFrame>(general, "fraSchedule", QStringLiteral("Execution Schedule"));
    place(fraSchedule, 120, 900, 3720, 750);
    lblExecutionSchedule = label(fraSchedule, "lblExecutionSchedule", QString());
    // The sunken frame makes the label look like an input field although nobody can type in it;
    // the button next to it is there for changing the schedule.
    lblExecutionSchedule->setFrameShape(QFrame::Panel);
    lblExecutionSchedule->setFrameShadow(QFrame::Sunken);
    place(lblExecutionSchedule, 120, 300, 2900, 315);
    cmdExecutionSchedule = make<SSCommand>(fraSchedule, "cmdExecutionSchedule", QStringLiteral("..."));
    place(cmdExecutionSchedule, 3060, 300, 450, 315);
    fraGenerationMethod = make<SSFrame>(general, "fraGenerationMethod", QStringLiteral("Generation Method"));
    place(fraGenerationMethod, 3960, 900, 3600, 1140);
    txtGenerationMethod = make<QLineEdit>(fraGenerationMethod, "txtGenerationMethod");
    // Read-only, so the method's text cannot be typed and get out of step with the method itself.
    // The duration method on the cost page is treated the same way.
    txtGenerationMethod->setReadOnly(true);
    place(txtGenerationMethod, 120, 300, 2800, 315);
    cmdGenerationMethod = make<SSCommand>(fraGenerationMethod, "cmdGenerationMethod", QStringLiteral("..."));
    place(cmdGenerationMethod, 2960, 300, 450, 315);
    cmbUnitGenerationMethod = make<platform::ComboBox>(fraGenerationMethod, "cmbUnitGenerationMethod");
    place(cmbUnitGenerationMethod, 120, 700, 2800, 315);

    fraStartUp = make<SSFrame>(cost, "fraStartUp", QStringLiteral("Start Up"));
    place(fraStartUp, 120, 60, 3700, 1300);
    lblDurationStartUp = label(fraStartUp, "lblDurationStartUp", QStringLiteral("Duration:"));
    // Durations and costs on this page share the limits 0 to 1e9 and two decimals, so a negative
    // amount cannot be entered.
    pvDurationStartUp = number(fraStartUp, "pvDurationStartUp", 0, 1e9, 2, 0);
    cmbDurationUnitStartUp = make<platform::ComboBox>(fraStartUp, "cmbDurationUnitStartUp");
    lblCostStartUp = label(fraStartUp, "lblCostStartUp", QStringLiteral("Cost:"));
    pvCostStartUp = number(fraStartUp, "pvCostStartUp", 0, 1e9, 2, 0);
    place(lblDurationStartUp, 120, 300, 1000, 285);
    place(pvDurationStartUp, 1140, 300, 1100, 315);
    place(cmbDurationUnitStartUp, 2280, 300, 1300, 315);
    place(lblCostStartUp, 120, 750, 1000, 285);
    place(pvCostStartUp, 1140, 750, 1100, 315);
    fraProcessing = make<SSFrame>(cost, "fraProcessing", QStringLiteral("Processing"));
    place(fraProcessing, 3940, 60, 3700, 1700);
    lblDurationProcessing = label(fraProcessing, "lblDurationProcessing", QStringLiteral("Duration Method"));
    txtDurationMethod = make<QLineEdit>(fraProcessing, "txtDurationMethod");
    txtDurationMethod->setReadOnly(true);
    cmdDurationMethod = make<SSCommand>(fraProcessing, "cmdDurationMethod", QStringLiteral("..."));
    lblUnitProcessing = label(fraProcessing, "lblUnitProcessing", QStringLiteral("Unit"));
    cmbDurationUnitProcessing = make<platform::ComboBox>(fraProcessing, "cmbDurationUnitProcessing");
    lblCostProcessing = label(fraProcessing, "lblCostProcessing", QStringLiteral("Cost:"));
    pvCostProcessing = number(fraProcessing, "pvCostProcessing", 0, 1e9, 2, 0);
    place(lblDurationProcessing, 120, 300, 1300, 285);
    place(txtDurationMethod, 1440, 300, 1600, 315);
    place(cmdDurationMethod, 3060, 300, 450, 315);
    place(lblUnitProcessing, 120, 750, 1300, 285);
    place(cmbDurationUnitProcessing, 1440, 750, 1600, 315);
    place(lblCostProcessing, 120, 1200, 1300, 285);
    place(pvCostProcessing, 1440, 1200, 1100, 315);
    fraOthers = make<SSFrame>(cost, "fraOthers", QStringLiteral("Others"));
    // The top of 1800 clears the taller of the two frames above, which ends at 60 + 1700 = 1760. A
    // taller fraProcessing would run into this one.
    place(fraOthers, 120, 1800, 7520, 1300);
    lblDurationOthers = label(fraOthers, "lblDurationOthers", QStringLiteral("Duration"));
    pvDurationOthers = number(fraOthers, "pvDurationOthers", 0, 1e9, 2, 0);
    cmbDurationUnitOthers = make<platform::ComboBox>(fraOthers, "cmbDurationUnitOthers");
    lblCostOthers = label(fraOthers, "lblCostOthers", QStringLiteral("Cost"));
    pvCostOthers = number(fraOthers, "pvCostOthers", 0, 1e9, 2, 0);
    lblCostOfMaterials = label(fraOthers, "lblCostOfMaterials", QStringLiteral("Cost of Materials"));
    pvCostOfMaterials = number(fraOthers, "pvCostOfMaterials", 0, 1e9, 2, 0);
    place(lblDurationOthers, 120, 300, 1000, 285);
    place(pvDurationOthers, 1140, 300, 1100, 315);
    place(cmbDurationUnitOthers, 2280, 300, 1300, 315);
    place(lblCostOthers, 120, 750, 1000, 285);
    place(pvCostOthers, 1140, 750, 1100, 315);
    place(lblCostOfMaterials, 3820, 750, 1500, 285);
    place(pvCostOfMaterials, 5400, 750, 1100, 315);

    lblResources = label(resources, "lblResources", QStringLiteral("Select resource to assign"));
    place(lblResources, 120, 60, 4000, 285);
    treeResources = make<platform::TreeViewX>(resources, "treeResources");
    place(treeResources, 120, 360, 4400, 2900);
    fraUse = make<SSFrame>(resources, "fraUse", QString());
    place(fraUse, 4640, 360, 2900, 1800);
    lblQuantity = label(fraUse, "lblQuantity", QStringLiteral("Quantity"));
    // Quantity starts at 1 and participation at 100, that is, one whole resource. Quantity may
    // still be set to 0, since that is its lower limit.
    pvQuantity = number(fraUse, "pvQuantity", 0, 1000000, 0, 1);
    lblParticipation = label(fraUse, "lblParticipation", QStringLiteral("Participation"));
    pvParticipation = number(fraUse, "pvParticipation", 0, 100, 0, 100);
    lblPorcentaje = label(fraUse, "lblPorcentaje", QStringLiteral("%"));
    cmdAssignParticipation = make<SSCommand>(fraUse, "cmdAssignParticipation", QStringLiteral("Assign"));
    place(lblQuantity, 120, 300, 1200, 285);
    place(pvQuantity, 1400, 300, 1100, 315);
    place(lblParticipation, 120, 750, 1200, 285);
    place(pvParticipation, 1400, 750, 1100, 315);
    place(lblPorcentaje, 2550, 750, 250, 285);
    place(cmdAssignParticipation, 1400, 1250, 1100, 375);
    // Hiding the frame hides everything in it, so the quantity, the participation and the Assign
    // button are out of reach until the frame is shown.
    fraUse->hide();
}

void frmEditActivity::buildAnalysis(QWidget* page) {
    // Describes one line of control values. The label, value and percent entries are addresses of
    // the form's own pointer members, so that measure can store the widgets it makes in them.
    struct Row {
        QLabel** label;
        const char* labelName;
        const char* caption;
        platform::NumericBox** value;
        const char* valueName;
        SSCheck** percent;
        const char* percentName;
    };
    // Builds one complete analysis block, used once for time and once for instances. The widget
    // parameters are references to the form's pointer members and are assigned here. The decimals
    // apply to the estimate and to all its control values alike: 2 for time, 0 for instances,
    // which are counted whole.
    auto measure = [&](SSCheck*& enabled, const char* enabledName, int top, SSFrame*& frame, const char* frameName,
                       const char* frameCaption, QLabel*& estimated, const char* estimatedName,
                       const char* estimatedCaption, platform::NumericBox*& value, const char* valueName, int decimals,
                       SSFrame*& control, const char* controlName, std::initializer_list<Row> rows) {
        // The check box is a child of the page and not of the frame. Inside the frame it would be
        // disabled along with it and could never be used to switch the block on.
        enabled = make<SSCheck>(page, enabledName, QStringLiteral("Enabled"));
        place(enabled, 135, top, 2670, 225);
        frame = make<SSFrame>(page, frameName, QString::fromLatin1(frameCaption));
        place(frame, 135, top + 240, 7680, 1530);
        estimated = label(frame, estimatedName, QString::fromLatin1(estimatedCaption));
        place(estimated, 120, 510, 1500, 210);
        value = number(frame, valueName, 0, 1e9, decimals, 0);
        place(value, 120, 720, 1110, 300);
        control = make<SSFrame>(frame, controlName, QStringLiteral("Control Values"));
        place(control, 3135, 120, 4440, 1305);
        // The rows start at 225 and are 315 apart, giving 225, 540 and 855. The percent box is set
        // 45 lower because it is 210 high beside a number box of 300, which centres it.
        int y = 225;
        for (const Row& r : rows) {
            *r.label = label(control, r.labelName, QString::fromLatin1(r.caption));
            place(*r.label, 630, y, 1200, 285);
            *r.value = number(control, r.valueName, 0, 1e9, decimals, 0);
            place(*r.value, 1890, y, 1110, 300);
            *r.percent = make<SSCheck>(control, r.percentName, QStringLiteral("%"));
            place(*r.percent, 3045, y + 45, 930, 210);
            y += 315;
        }
        // Both frames start disabled, matching the unmarked check box. In Qt a child disabled on
        // its own stays so when its parent is enabled, so the control values need a separate
        // setEnabled(true) besides that of the outer frame.
        frame->setEnabled(false);
        control->setEnabled(false);
    };
    measure(chkTimeEnabled, "chkTimeEnabled", 60, fraTimeAnalisis, "fraTimeAnalisis", "Analisis by time",
            lblEstimatedTime, "lblEstimatedTime", "Estimated Time", pvValueTime, "pvValueTime", 2, fraControlValuesTime,
            "fraControlValuesTime",
            {{&lblTimeNormalValue, "lblTimeNormalValue", "Normal Value <=", &pvTimeNormalValue, "pvTimeNormalValue",
              &chkTimeNormalPercentage, "chkTimeNormalPercentage"},
             {&lblTimeWarningValue, "lblTimeWarningValue", "Warning Value >", &pvTimeWarningValue, "pvTimeWarningValue",
              &chkTimeWarningPercentage, "chkTimeWarningPercentage"},
             {&lblTimeDangerValue, "lblTimeDangerValue", "Danger Value >", &pvTimeDangerValue, "pvTimeDangerValue",
              &chkTimeDangerPercentage, "chkTimeDangerPercentage"}});
    // Has to follow the call of measure, which creates fraTimeAnalisis. It sits just right of the
    // estimate, which ends at 120 + 1110 = 1230. The instances block needs no unit.
    cmbUnitValueTime = make<platform::ComboBox>(fraTimeAnalisis, "cmbUnitValueTime");
    place(cmbUnitValueTime, 1260, 720, 1650, 300);
    // The top of 1950 follows from the first block: its frame begins at 60 + 240 = 300 and ends at
    // 1830.
    measure(chkInstancesEnabled, "chkInstancesEnabled", 1950, fraInstancesAnalisis, "fraInstancesAnalisis",
            "Analisis by instances", lblEstimatedInstances, "lblEstimatedInstances", "Estimated Instances",
            pvValueInstances, "pvValueInstances", 0, fraControlValuesInstances, "fraControlValuesInstances",
            {{&lblInstancesNormalValue, "lblInstancesNormalValue", "Normal Value <=", &pvInstancesNormalValue,
              "pvInstancesNormalValue", &chkInstancesNormalType, "chkInstancesNormalType"},
             {&lblInstancesWarningValue, "lblInstancesWarningValue", "Warning Value >", &pvInstancesWarningValue,
              "pvInstancesWarningValue", &chkInstancesWarningType, "chkInstancesWarningType"},
             {&lblInstancesDangerValue, "lblInstancesDangerValue", "Danger Value >", &pvInstancesDangerValue,
              "pvInstancesDangerValue", &chkInstancesDangerType, "chkInstancesDangerType"}});
}

void frmEditActivity::buildExtendedProperties(QWidget* page) {
    ExtendedPropertiesTab::Host host;
    // The form's name and the entity kind are handed over at once, during construction, so
    // mEntityType must already have its value here. The values, attribute ids and languages are
    // callbacks, because their data arrives later.
    host.formName = objectName();
    host.entityKind = mEntityType;
    host.values = [this] { return WorkingActivity().GetExtPropValues(); };
    // Works out the ids from oAttributes at each call, so it reflects the attributes the opener
    // has set and not those present while the page was built.
    host.attributeIds = [this] { return ExtendedPropertiesTab::AttributeIds(oAttributes); };
    host.languages = [this] { return oLanguages; };
    extendedPropertiesTab = ExtendedPropertiesTab::place(*this, host, page);
}
