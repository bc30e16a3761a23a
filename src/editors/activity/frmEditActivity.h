#pragma once
// The activity dialog: every property of one activity in nine tabs (general data and
// description, inbox view, pre-states, attributes, due time and work days, events,
// simulation, analysis, extended properties).
//
// The opener sets oNodos (a copy of the diagram entity), oLanguages, oAttributes, oStates,
// oSubprocesses, oActivities, oBusinessProcess, IsSprExt, oSynchronizer and ActivityId, shows the dialog, and
// reads Cancelado; after OK it reads oNodos (the edited texts) and ExistDispatchersInActivity.
// The dialog edits a working copy of the activity; OK checks every entry and converts every
// value first and hands the copy back last, with one update, so a refused or failed OK leaves
// the model as it was and keeps the dialog open.
//
// The time pop-up and the simulation method and schedule editors are reached through `hooks`;
// left unset they answer "not accepted" and nothing changes. The events and extended-property
// tabs are the shared EventsTab and ExtendedPropertiesTab over the working copy.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionLanguages.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/DragController.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeViewX.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/processmodel/ProcessActivity.h"
#include "platform/processmodel/ProcessAttribute.h"
#include "platform/processmodel/ProcessState.h"
#include "platform/processmodel/ProcessSubprocess.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>

class QGroupBox;
class EventsTab;
class ExtendedPropertiesTab;
class Synchronizer;

// What the activity dialog asks of other dialogs. Each answers whether the user accepted.
struct ActivityEditorHooks {
    // The time pop-up, placed directly below cellOnScreen (global pixels) and as wide as it,
    // preset to preset ("Hh:Nn"); the accepted time, or nullopt after Esc.
    std::function<std::optional<QString>(QWidget* owner, const QString& preset, const QRect& cellOnScreen)> editTime;
    // The distribution-method editor (generation and duration methods) and the schedule
    // editor, over a copy of the stored node; true when the user accepted the edited node.
    std::function<bool(XmlNode& node)> editDistributionMethod;
    std::function<bool(XmlNode& node)> editSchedule;
    // The server client the dispatchers ask whether the program is connected; none: never.
    Synchronizer* server = nullptr;
};

class frmEditActivity : public DialogForm {
    Q_OBJECT
public:
    frmEditActivity();

    // ---- set by the opener
    XmlNode oNodos;
    XmlNode oLanguages;
    ProcessAttributes oAttributes;
    ProcessStates oStates;
    ProcessSubprocesses oSubprocesses;
    ProcessActivities oActivities;
    BusinessProcess oBusinessProcess;
    bool IsSprExt = false;
    Synchronizer* oSynchronizer = nullptr;  // the server client; none: never connected
    ActivityEditorHooks hooks;

    qint32 ActivityId() const { return mActivityId; }
    void setActivityId(qint32 id) { mActivityId = id; }
    bool Cancelado() const { return mCancelled; }
    bool ExistDispatchersInActivity() const { return mExistDispatchers; }
    // The entity type the extended-property selector is given.
    QString EntityType() const { return mEntityType; }
    // The working copy (the events and extended-property tabs edit it directly).
    ProcessActivity& WorkingActivity();

    // ---- message texts
    QString MsgMustHaveOneWorkDay;
    QString MsgStartWorkTime;
    QString MsgEndWorkTime;
    QString MsgStartLowerEndWorkTime;
    QString AddListCmbMostrarDescription;
    QString AddListCmbMostrarColumns;

    void ChangeLanguage(const QString& kind);
    ColorScheme colorScheme() override;
    bool ValidateData();
    // True when some dispatcher condition of some event of the working copy has a dispatcher.
    bool ExistDispatchers();

    platform::TabControl* ssTabProperties;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList ImgIconos;
    platform::ImageList imgExtras;
    platform::ImageList imgTree;
    platform::DragController* drag;

    // General
    SSPanel* lblId;
    QLineEdit* txtId;
    SSPanel* lblLanguage;
    platform::ComboBox* cmbDescriptionLanguages;
    SSCommand* cmdSetAsDefault;
    SSPanel* lblDescription;
    platform::RichTextBox* rtfDescription;
    QLabel* lblPrioridad;
    platform::ComboBox* cmbPrioridad;
    SSPanel* lblExecutionType;
    SSOption* optExecution[2];
    QLabel* imgExecution;
    // Instance (inbox view)
    QGroupBox* fraPrincipal;
    QLabel* lblMostrar;
    platform::ComboBox* cmbMostrar;
    QLabel* lblMostrarOpciones;
    SSCheck* chkOrigen;
    SSCheck* chkInicio;
    SSCheck* chkVencimiento;
    SSCheck* chkNrodeInstancia;
    SSCheck* chkMonoInstancia;
    QGroupBox* fraColumnas;
    SSPanel* lblLanguagesDescription;
    platform::ComboBox* cmbAttributesLanguagesDescription;
    SSPanel* lblAttibutesDescription;
    SSPanel* lblAttributesSelectedDescription;
    platform::DataTable* dtAttributesDescription;
    platform::DataTable* dtAttributesSelectedDescription;
    SSCommand* cmdAddDescription;
    SSCommand* cmdAddAllDescription;
    SSCommand* cmdRemoveDescription;
    SSCommand* cmdRemoveAllDescription;
    QGroupBox* fraDescripcion;
    SSPanel* lblLanguageInstances;
    platform::ComboBox* cmbInstanceLanguages;
    SSCommand* cmdSetAsDefaultInstances;
    SSPanel* lblInstanceDescription;
    platform::RichTextBox* rtfDescriptionInstances;
    SSCommand* cmdAddMacroAttribute;
    SSPanel* lblInstanceAttributes;
    platform::DataTable* dtAttributesInstances;
    // PreStates
    SSPanel* lblLanguagePreStates;
    platform::ComboBox* cmbConditionLanguages;
    SSPanel* lblPreStates;
    platform::DataTable* dtPreStates;
    // Attributes
    SSPanel* lblLanguageAttributes;
    platform::ComboBox* cmbAttributesLanguages;
    SSPanel* lblAttributes;
    SSPanel* lblAttributesSelected;
    platform::DataTable* dtAttributes;
    platform::DataTable* dtAttributesSelected;
    SSCommand* cmdAdd;
    SSCommand* cmdAddAll;
    SSCommand* cmdRemove;
    SSCommand* cmdRemoveAll;
    // Due
    SSPanel* lblTime;
    platform::NumericBox* txtTime;
    SSPanel* lblUnitDueTime;
    platform::ComboBox* cmbUnitTime;
    SSPanel* lblWorkDays;
    platform::DataTable* dtWorkDays;
    // Events: the tab and its controls
    EventsTab* eventsTab;
    SSPanel* panelToolBar;
    SSCommand* cmdNewCondition;
    SSCommand* cmdEditCondition;
    SSCommand* cmdDeleteCondition;
    SSCommand* cmdNewDispatcher;
    SSCommand* cmdEditDispatcher;
    SSCommand* cmdDeleteDispatcher;
    platform::ComboBox* cmbDispatcherConditionLanguage;
    platform::TreeViewX* TreeEvents;
    platform::DataTable* dtDetails;
    // Simulation
    platform::TabControl* ssTabSimulation;
    SSFrame* fraPriority;
    platform::NumericBox* pvPriority;
    SSFrame* fraErrorLevel;
    QLabel* lblErrorLevel;
    platform::NumericBox* pvErrorLevel;
    SSFrame* fraQueue;
    SSOption* optQueue[3];
    SSFrame* fraSchedule;
    QLabel* lblExecutionSchedule;
    SSCommand* cmdExecutionSchedule;
    SSFrame* fraGenerationMethod;
    QLineEdit* txtGenerationMethod;
    SSCommand* cmdGenerationMethod;
    platform::ComboBox* cmbUnitGenerationMethod;
    SSFrame* fraStartUp;
    QLabel* lblDurationStartUp;
    platform::NumericBox* pvDurationStartUp;
    platform::ComboBox* cmbDurationUnitStartUp;
    QLabel* lblCostStartUp;
    platform::NumericBox* pvCostStartUp;
    SSFrame* fraProcessing;
    QLabel* lblDurationProcessing;
    QLineEdit* txtDurationMethod;
    SSCommand* cmdDurationMethod;
    QLabel* lblUnitProcessing;
    platform::ComboBox* cmbDurationUnitProcessing;
    QLabel* lblCostProcessing;
    platform::NumericBox* pvCostProcessing;
    SSFrame* fraOthers;
    QLabel* lblDurationOthers;
    platform::NumericBox* pvDurationOthers;
    platform::ComboBox* cmbDurationUnitOthers;
    QLabel* lblCostOthers;
    platform::NumericBox* pvCostOthers;
    QLabel* lblCostOfMaterials;
    platform::NumericBox* pvCostOfMaterials;
    QLabel* lblResources;
    platform::TreeViewX* treeResources;
    SSFrame* fraUse;
    QLabel* lblQuantity;
    platform::NumericBox* pvQuantity;
    QLabel* lblParticipation;
    platform::NumericBox* pvParticipation;
    QLabel* lblPorcentaje;
    SSCommand* cmdAssignParticipation;
    // DeepView (analysis)
    SSCheck* chkTimeEnabled;
    SSFrame* fraTimeAnalisis;
    QLabel* lblEstimatedTime;
    platform::NumericBox* pvValueTime;
    platform::ComboBox* cmbUnitValueTime;
    SSFrame* fraControlValuesTime;
    QLabel* lblTimeNormalValue;
    platform::NumericBox* pvTimeNormalValue;
    SSCheck* chkTimeNormalPercentage;
    QLabel* lblTimeWarningValue;
    platform::NumericBox* pvTimeWarningValue;
    SSCheck* chkTimeWarningPercentage;
    QLabel* lblTimeDangerValue;
    platform::NumericBox* pvTimeDangerValue;
    SSCheck* chkTimeDangerPercentage;
    SSCheck* chkInstancesEnabled;
    SSFrame* fraInstancesAnalisis;
    QLabel* lblEstimatedInstances;
    platform::NumericBox* pvValueInstances;
    SSFrame* fraControlValuesInstances;
    QLabel* lblInstancesNormalValue;
    platform::NumericBox* pvInstancesNormalValue;
    SSCheck* chkInstancesNormalType;
    QLabel* lblInstancesWarningValue;
    platform::NumericBox* pvInstancesWarningValue;
    SSCheck* chkInstancesWarningType;
    QLabel* lblInstancesDangerValue;
    platform::NumericBox* pvInstancesDangerValue;
    SSCheck* chkInstancesDangerType;
    // ExtendedProperties: the tab and its controls
    ExtendedPropertiesTab* extendedPropertiesTab;
    SSPanel* panelExtendedProperties;
    SSCommand* cmdNewExtProp;
    SSCommand* cmdEditExtProp;
    SSCommand* cmdDeleteExtProp;
    platform::DataTable* dtExtendedProperties;

protected:
    void Form_Load() override;

private:
    // Construction, one tab each.
    void buildGeneral(QWidget* page);
    void buildInstance(QWidget* page);
    void buildPreStates(QWidget* page);
    void buildAttributes(QWidget* page);
    void buildDue(QWidget* page);
    void buildEvents(QWidget* page);
    void buildSimulation(QWidget* page);
    void buildAnalysis(QWidget* page);
    void buildExtendedProperties(QWidget* page);
    void connectHandlers();

    QString trace(const char* procedure) const;

    // Load.
    void loadWorkingCopy();
    void FillPriority();
    void completeDescriptionAttribute(bool& appended);
    void applyKindRules();
    void chooseInboxView();
    void loadAnalysis();

    // Descriptions and language combos.
    void selectDocumentLanguage();
    void cmbInstanceLanguages_Change();
    void refreshInstanceAttributes();

    // Attribute pickers (the Attributes tab and the inbox columns).
    struct Picker {
        platform::DataTable* available;
        platform::DataTable* selected;
        platform::ComboBox* language;
    };
    Picker attributePicker() const { return {dtAttributes, dtAttributesSelected, cmbAttributesLanguages}; }
    Picker columnPicker() const {
        return {dtAttributesDescription, dtAttributesSelectedDescription, cmbAttributesLanguagesDescription};
    }
    QString attributeDescription(const QString& atrId, const QString& language) const;
    void FillAttributes();
    void FillAttributesSelected();
    void FillAttributesDescription();
    void FillAttributesSelectedDescription();
    void DeleteAttributeFromTable(platform::DataTable* grid, const QString& atrId);
    void describeRows(platform::DataTable* grid, const QString& language);
    void moveOne(platform::DataTable* from, platform::DataTable* to, platform::ComboBox* language);
    void moveAll(platform::DataTable* from, platform::DataTable* to, platform::ComboBox* language);
    void insertAttributeMacro();

    // Pre-states.
    void FillPreStates();
    void ChangeConditionsDescriptionLanguage();
    void ShowCodeCondition(int row);
    QString conditionText(qint32 sttId, qint32 conditionId, bool script) const;

    // Due time and work days.
    void FillUnitTimes();
    void FillWorkDays();
    int GetNextRowChecked(int row) const;
    bool WorkThisDay() const;
    void EditWorkDay();
    void EditWork();
    void EditTime();

    // Simulation.
    void FillResources();
    void AddStructureResources(const platform::TreeNode& node, const ResourceStructure& structure);
    void FillSimulation();
    void editMethod(const QString& handler, int which);
    void cmdAssignParticipation_Click();
    void treeResources_AfterCheckBoxStateChanged(const platform::TreeNode& node);
    void treeResources_AfterSelChange(const platform::TreeNode& node);

    // Analysis.
    void EnableTimeAnalysis(bool enabled);
    void EnableInstancesAnalysis(bool enabled);

    // OK.
    void cmdOk_Click();
    void cmdCancel_Click();
    void writeBack(ProcessActivity& activity);

    std::optional<ProcessActivity> oActivity;
    XmlNode oInstanceDescription;
    XmlNode oDescriptionAttribute;
    std::optional<DescriptionLanguages> mDescription;
    std::optional<DescriptionLanguages> mInstanceDescription;
    bool Loading = false;
    QString mKind;
    // The priority entry the stored priority reads as (-1: none); OK keeps the stored text
    // while that entry stays selected.
    int mStoredPriority = -1;
    QString mEntityType = QStringLiteral("Activity");
    bool mFinal = false;
    qint32 mActivityId = 0;
    bool mCancelled = false;
    bool mExistDispatchers = false;
    QList<platform::DataTable*> mNamedGrids;  // grids whose headings come from the language file
};
