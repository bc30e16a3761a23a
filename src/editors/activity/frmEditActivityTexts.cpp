// The activity dialog's interface texts and skin colours.
#include "editors/activity/ActivityRules.h"
#include "editors/activity/frmEditActivity.h"
#include "editors/events/EventsTab.h"
#include "editors/extprops/ExtendedPropertiesTab.h"

#include "core/DialogKit.h"
#include "platform/ControlColors.h"

#include <QGroupBox>

// Captions the dialog from the loaded texts. What OK needs, the priority entries and the two view
// names, is set up first with built-in wording, so the method can stop early when no texts are
// open. Otherwise the title, the captions, the shared tabs, the messages and at last the grid
// headings and tab names follow. The priority loop appends to cmbPrioridad, so the method expects
// to run once, on an empty list.
void frmEditActivity::ChangeLanguage(const QString& kind) {
    std::optional<TextLoader> texts;
    // If the loader's constructor throws, emplace leaves the optional empty. The failure goes to
    // handle with the Logged report, and the method carries on with its built-in wording.
    handle(
        QStringLiteral("ChangeLanguage"), [&] { texts.emplace(); }, DialogKit::Report::Logged);
    // The optional is tested before it is dereferenced, and the one flag then stands for both
    // cases: no loader at all, and a loader that has nothing open.
    const bool open = texts && texts->isOpen();
    const QString section = objectName();
    // This lambda dereferences texts without a test, so it may be called only where open is true.
    // It holds texts and section by reference and is valid only during this call.
    auto text = [&](const QString& key) { return texts->get(section, key); };

    // The priority entries and the inbox views are there in every case: OK reads them.
    for (const ActivityRules::PriorityEntry& e : ActivityRules::PriorityEntries) {
        // The built-in caption goes in first: when the lookup throws, the assignment does not
        // happen and the entry still gets a readable name.
        QString caption = QString::fromLatin1(e.builtIn);
        if (open) quietStep([&] { caption = text(QString::fromLatin1(e.key)); });
        cmbPrioridad->addItem(caption, e.value);
    }
    // Indexes count from zero, so 2 picks the third entry of PriorityEntries. Reordering that
    // table changes which priority the dialog starts with.
    cmbPrioridad->setListIndex(2);
    // Fallback names for the two views; applyMessages below receives the addresses of both members
    // and can put the translated names in their place.
    AddListCmbMostrarDescription = QStringLiteral("Description");
    AddListCmbMostrarColumns = QStringLiteral("Columns");
    if (!open) return;

    // The title depends on what is being edited: kind N, for instance, leads to the key
    // CaptionActivity. The comparison is case-sensitive, and a kind other than I, N or R gives a
    // null pointer, which leaves the title alone.
    const char* captionKey = kind == QLatin1String("I")   ? "CaptionInitialActivity"
                             : kind == QLatin1String("N") ? "CaptionActivity"
                             : kind == QLatin1String("R") ? "CaptionExternalProcess"
                                                          : nullptr;
    using namespace DialogKit;
    if (captionKey) applyTexts(*texts, section, {{this, Title, QString::fromLatin1(captionKey)}});

    // The table lists by hand which controls are translated. When a caption is added to the dialog
    // it needs an entry here, and one in the lists of colorScheme() to follow the skin.
    QList<Text> table = {{cmdOk},
                         {cmdCancel},
                         {lblId},
                         {lblLanguage},
                         {lblDescription},
                         {lblExecutionType},
                         {optExecution[0]},
                         {optExecution[1]},
                         {lblPrioridad},
                         {lblMostrar},
                         {lblMostrarOpciones},
                         {chkOrigen},
                         {chkInicio},
                         {chkVencimiento},
                         {chkNrodeInstancia},
                         {chkMonoInstancia},
                         {fraColumnas},
                         {lblLanguagesDescription},
                         {lblAttibutesDescription},
                         {lblAttributesSelectedDescription},
                         {fraDescripcion},
                         {lblLanguageInstances},
                         {lblInstanceDescription},
                         {lblInstanceAttributes},
                         {lblLanguagePreStates},
                         {lblPreStates},
                         {lblLanguageAttributes},
                         {lblAttributes},
                         {lblAttributesSelected},
                         {lblTime},
                         {lblUnitDueTime},
                         {lblWorkDays},
                         {fraPriority},
                         {fraErrorLevel},
                         {fraQueue},
                         {optQueue[0]},
                         {optQueue[1]},
                         {optQueue[2]},
                         {fraSchedule},
                         {fraGenerationMethod},
                         {fraStartUp},
                         {lblDurationStartUp},
                         {lblCostStartUp},
                         {fraProcessing},
                         {lblDurationProcessing},
                         {lblUnitProcessing},
                         {lblCostProcessing},
                         {fraOthers},
                         {lblDurationOthers},
                         {lblCostOthers},
                         {lblCostOfMaterials},
                         {lblResources},
                         {lblQuantity},
                         {lblParticipation},
                         {cmdAssignParticipation},
                         {chkTimeEnabled},
                         {fraTimeAnalisis},
                         {lblEstimatedTime},
                         {fraControlValuesTime},
                         {lblTimeNormalValue},
                         {lblTimeWarningValue},
                         {lblTimeDangerValue},
                         {chkInstancesEnabled},
                         {fraInstancesAnalisis},
                         {lblEstimatedInstances},
                         {fraControlValuesInstances},
                         {lblInstancesNormalValue},
                         {lblInstancesWarningValue},
                         {lblInstancesDangerValue}};
    table.append({cmdSetAsDefault, ToolTip});
    table.append({cmdSetAsDefaultInstances, ToolTip});
    applyTexts(*texts, section, table);
    // The two shared tabs read their keys from this section too.
    eventsTab->ChangeLanguage(text);
    // Both tabs get the lambda and not the loader, so they need not know the section. As it refers
    // to locals of this method, a tab may call it now but must not keep it.
    extendedPropertiesTab->ChangeLanguage(text);

    // Each pair ties a member to its key by address, so the text lands straight in the member. The
    // last two can replace the fallback view names set at the top.
    applyMessages(*texts, section,
                  {{&MsgMustHaveOneWorkDay, QStringLiteral("MsgMustHaveOneWorkDay")},
                   {&MsgStartWorkTime, QStringLiteral("MsgStartWorkTime")},
                   {&MsgEndWorkTime, QStringLiteral("MsgEndWorkTime")},
                   {&MsgStartLowerEndWorkTime, QStringLiteral("MsgStartLowerEndWorkTime")},
                   {&AddListCmbMostrarDescription, QStringLiteral("AddListCmbMostrarDescription")},
                   {&AddListCmbMostrarColumns, QStringLiteral("AddListCmbMostrarColumns")}});

    // The captions have been applied by now; without the clear they would be applied a second time
    // together with the headings.
    table.clear();
    // Grids take part through mNamedGrids, so a grid missing from that list gets no translated
    // headings here.
    for (platform::DataTable* g : mNamedGrids) table.append({g, Headings});
    table.append({ssTabProperties, Tabs});
    table.append({ssTabSimulation, Tabs});
    applyTexts(*texts, section, table);
}

// Describes how the dialog follows the skin without painting anything itself: it gathers writers,
// small functions that take a colour number and set it on one control, and ties each list of them
// to the SkinColors getter that supplies the colour. The writers hold plain pointers to controls
// of the dialog, so the scheme must not be used once the dialog is gone.
ColorScheme frmEditActivity::colorScheme() {
    QList<ColorScheme::Writer> gridFore;
    QList<ColorScheme::Writer> gridBack;
    for (platform::DataTable* g :
         {dtAttributesInstances, dtAttributes, dtAttributesSelected, dtPreStates, dtExtendedProperties, dtWorkDays,
          dtAttributesDescription, dtAttributesSelectedDescription}) {
        // g is captured by value: the writer runs after the loop has ended, when a reference to
        // the loop variable would dangle.
        gridFore.append([g](int bgr) { g->colors().setColor(platform::DataTableColors::Fore, bgr); });
        gridBack.append([g](int bgr) { g->colors().setColor(platform::DataTableColors::Back, bgr); });
    }
    // dtDetails takes the panel colour as its background but has no writer in gridFore, so this
    // scheme leaves its text colour as it is.
    gridBack.append([this](int bgr) { dtDetails->colors().setColor(platform::DataTableColors::Back, bgr); });
    gridBack.append([this](int bgr) {
        // The number holds red in its lowest byte, then green, then blue. For 0xC08040 this gives
        // red 0x40 = 64, green 0x80 = 128 and blue 0xC0 = 192; reading it in the usual RGB order
        // would swap red and blue.
        const QColor c = QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        // Column 1 is given the panel colour for its cells and its heading separately, besides the
        // background that the loop above sets for the grid as a whole.
        dtWorkDays->setColumnBackColor(1, c);
        dtWorkDays->setColumnHeadingColor(1, c);
    });
    // Controls painted in both the text and the panel pass.
    const QList<QWidget*> painted = {optExecution[0],
                                     optExecution[1],
                                     optQueue[0],
                                     optQueue[1],
                                     optQueue[2],
                                     ssTabProperties,
                                     ssTabSimulation,
                                     cmdSetAsDefault,
                                     cmdSetAsDefaultInstances,
                                     cmdAddMacroAttribute,
                                     cmdAdd,
                                     cmdAddAll,
                                     cmdRemove,
                                     cmdRemoveAll,
                                     cmdExecutionSchedule,
                                     cmdGenerationMethod,
                                     cmdDurationMethod,
                                     cmdAssignParticipation,
                                     cmdAddDescription,
                                     cmdAddAllDescription,
                                     cmdRemoveDescription,
                                     cmdRemoveAllDescription,
                                     lblId,
                                     lblDescription,
                                     lblExecutionType,
                                     lblLanguage,
                                     lblLanguageInstances,
                                     lblLanguageAttributes,
                                     lblLanguagePreStates,
                                     lblInstanceDescription,
                                     lblInstanceAttributes,
                                     lblAttributes,
                                     lblAttributesSelected,
                                     lblPreStates,
                                     lblTime,
                                     lblUnitDueTime,
                                     lblWorkDays,
                                     lblAttibutesDescription,
                                     lblAttributesSelectedDescription,
                                     lblLanguagesDescription,
                                     fraPriority,
                                     fraErrorLevel,
                                     fraQueue,
                                     fraSchedule,
                                     fraGenerationMethod,
                                     fraStartUp,
                                     fraProcessing,
                                     fraOthers,
                                     fraUse,
                                     fraTimeAnalisis,
                                     fraControlValuesTime,
                                     fraInstancesAnalisis,
                                     fraControlValuesInstances,
                                     fraPrincipal,
                                     fraColumnas,
                                     fraDescripcion,
                                     lblPrioridad,
                                     lblErrorLevel,
                                     lblDurationStartUp,
                                     lblCostStartUp,
                                     lblDurationProcessing,
                                     lblUnitProcessing,
                                     lblCostProcessing,
                                     lblDurationOthers,
                                     lblCostOthers,
                                     lblCostOfMaterials,
                                     lblResources,
                                     lblQuantity,
                                     lblParticipation,
                                     lblPorcentaje,
                                     lblEstimatedTime,
                                     lblTimeNormalValue,
                                     lblTimeWarningValue,
                                     lblTimeDangerValue,
                                     lblEstimatedInstances,
                                     lblInstancesNormalValue,
                                     lblInstancesWarningValue,
                                     lblInstancesDangerValue,
                                     lblMostrar,
                                     lblMostrarOpciones,
                                     chkTimeEnabled,
                                     chkTimeNormalPercentage,
                                     chkTimeWarningPercentage,
                                     chkTimeDangerPercentage,
                                     chkInstancesEnabled,
                                     chkInstancesNormalType,
                                     chkInstancesWarningType,
                                     chkInstancesDangerType,
                                     chkInicio,
                                     chkMonoInstancia,
                                     chkNrodeInstancia,
                                     chkOrigen,
                                     chkVencimiento};
    // Toolbar buttons and panels take only the panel colour.
    const QList<QWidget*> backOnly = {cmdNewCondition,   cmdEditCondition,    cmdDeleteCondition,     cmdNewDispatcher,
                                      cmdEditDispatcher, cmdDeleteDispatcher, cmdNewExtProp,          cmdEditExtProp,
                                      cmdDeleteExtProp,  panelToolBar,        panelExtendedProperties};
    QList<ColorScheme::Writer> fore;
    QList<ColorScheme::Writer> back;
    for (QWidget* w : painted + QList<QWidget*>{cmdOk, cmdCancel})
        fore.append([w](int bgr) { SetControlForeColor(*w, bgr); });
    // The OK and Cancel buttons receive the panel colour here and the button colour from the last
    // group of the scheme, so that group has to stay behind this one for the button colour to win.
    for (QWidget* w : painted + backOnly + QList<QWidget*>{cmdOk, cmdCancel})
        back.append([w](int bgr) { SetControlBackColor(*w, bgr); });

    ColorScheme scheme;
    scheme.group(&SkinColors::GetTextColor, fore)
        .group(&SkinColors::GetTextColor, gridFore)
        .backColor(&SkinColors::GetFormBackColor, {this})
        .group(&SkinColors::GetPanelBackColor, back)
        .group(&SkinColors::GetPanelBackColor, gridBack)
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    return scheme;
}
