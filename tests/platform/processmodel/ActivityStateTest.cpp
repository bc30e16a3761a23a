// Activities, states, conditions, subprocesses and their parts: defaults, the drawing and linking
// sequences of the nets, working copies, and the lists rebuilt at every save.

#include "ModelTestSupport.h"
#include "TestSupport.h"

#include <QLocale>

namespace {

TEST(ActivityModel, NewObjectsCarryCompleteDefaultsUnderTheFixedNames) {
    ProcessActivity act;
    act.InitNew();
    EXPECT_EQ(act.GetKind(), QStringLiteral("N"));
    EXPECT_EQ(act.GetExecution(), QStringLiteral("M"));
    EXPECT_EQ(act.GetPriority(), QStringLiteral("3"));
    QStringList events;
    for (const ActivityEvent& e : act.GetEventList()) events << e.GetName();
    // The order counts as well as the names, since the two lists are compared item by item.
    EXPECT_EQ(events, (QStringList{QStringLiteral("OnStart"), QStringLiteral("OnEnd"), QStringLiteral("OnDueTime")}));
    EXPECT_EQ(act.GetSimulation().GetPriority(), 1);
    EXPECT_EQ(act.GetSimulation().GetQueue(), 1);
    EXPECT_EQ(act.GetAnalysis().GetTimeEnabled(), 0);

    // The document upgrade copies these defaults and finds them again by name; an element
    // without children would be replaced at every load.
    ActivitySimulation sim;
    ActivityAnalysis analysis;
    StateSimulation stateSim;
    StateCondition condition;
    sim.InitNew();
    analysis.InitNew();
    stateSim.InitNew();
    condition.InitNew();
    EXPECT_EQ(sim.GetXml().name(), QStringLiteral("Simulation"));
    EXPECT_EQ(analysis.GetXml().name(), QStringLiteral("DeepView"));
    EXPECT_EQ(stateSim.GetXml().name(), QStringLiteral("Simulation"));
    // For a condition the Simulation element is a child, while the other three objects are
    // themselves the element being checked.
    const XmlNode conditionSimulation = condition.GetXml().child(QStringLiteral("Simulation"));
    for (const XmlNode& n : {sim.GetXml(), analysis.GetXml(), stateSim.GetXml(), conditionSimulation})
        EXPECT_TRUE(n.hasChildNodes()) << n.name().toStdString();
    EXPECT_EQ(stateSim.GetLoad(), 100.0);
    EXPECT_EQ(condition.GetExecutionPercentage(), 0);

    ActivityDispatcher dispatcher;
    dispatcher.InitNew();
    EXPECT_EQ(dispatcher.GetXml().selectNodes(QStringLiteral("ExtraProperties/ExecutionEngine")).size(), 1);
    // A new dispatcher already has a template node, but its data node stays null until one is set.
    EXPECT_FALSE(dispatcher.GetTemplateNode().isNull());
    EXPECT_TRUE(dispatcher.GetDataNode().isNull());

    ProcessActivity final;
    final.InitNewFinal();
    // What marks an activity as final is this entry in its attributes. Its kind stays "N", as the
    // table of codes further down shows.
    EXPECT_EQ(final.GetAttributes(), QStringList{QStringLiteral("ActividadFinal")});
}

// The drawing of one entity as the nets do it: counter + 1, codes, Add.
qint32 takeId(BusinessProcess& bp) {
    // Activities, states and subprocesses all take their ids here, so an id is not shared between
    // the kinds. The counter is written back at once; otherwise the next call could hand out the
    // same number.
    const qint32 id = bp.GetLastId() + 1;
    bp.SetLastId(id);
    return id;
}

ProcessActivity drawActivity(BusinessProcess& bp, const QString& type) {
    ProcessActivities activities = bp.GetActivities();
    ProcessActivity act;
    // The two ways to start differ in the ActividadFinal attribute, so a final activity can't be
    // made by setting the codes below on an ordinary one.
    if (type == QLatin1String("FinalActivity"))
        act.InitNewFinal();
    else
        act.InitNew();
    act.SetId(takeId(bp));
    // Final and initial activities get "A", all others "M". The kind is chosen separately: a final
    // activity is automatic but still of kind "N".
    const bool automatic = type == QLatin1String("FinalActivity") || type == QLatin1String("Initial_Activity");
    act.SetExecution(automatic ? QStringLiteral("A") : QStringLiteral("M"));
    act.SetKind(type == QLatin1String("Initial_Activity")   ? QStringLiteral("I")
                : type == QLatin1String("External_Process") ? QStringLiteral("R")
                                                            : QStringLiteral("N"));
    act.SetAuxValue(0);
    // Added last, when the id and the codes are in place, because the collection finds its items
    // by id.
    activities.Add(act);
    return act;
}

ProcessState drawState(BusinessProcess& bp) {
    ProcessState state;
    state.InitNew();
    state.SetId(takeId(bp));
    bp.GetStates().Add(state);
    return state;
}

TEST(ActivityModel, DrawnEntitiesTakeIdsFromOneCounterAndGetTheirCodes) {
    XmlDocument d = engineDocument(QStringLiteral("<LastId>40</LastId>"));
    BusinessProcess bp = loadedProcess(d);
    // The starting point is read back and not taken to be 40, because the counter also follows
    // higher ids found in the document.
    const qint32 n = bp.GetLastId();

    ProcessActivity act = drawActivity(bp, QStringLiteral("Activity"));
    // The state is drawn before its subprocess, which needs the state's id. That gives n + 2 to
    // the state and n + 3 to the subprocess.
    ProcessState subState = drawState(bp);
    ProcessSubprocess sub;
    sub.InitNew();
    sub.SetId(takeId(bp));
    sub.SetSttId(subState.GetId());
    sub.AddState(subState.GetId());
    bp.GetSubprocesses().Add(sub);
    ProcessState state = drawState(bp);

    EXPECT_EQ(act.GetId(), n + 1);
    EXPECT_EQ(subState.GetId(), n + 2);
    EXPECT_EQ(sub.GetId(), n + 3);
    // Read back through the process, which shows that the subprocess was stored there and not just
    // filled in memory.
    EXPECT_EQ(bp.GetSubprocesses().Item(n + 3).GetSttId(), n + 2);
    EXPECT_EQ(bp.GetSubprocesses().Item(n + 3).GetStateList(), QList<qint32>{n + 2});
    EXPECT_EQ(state.GetId(), n + 4);
    EXPECT_EQ(bp.GetLastId(), n + 4);

    const struct {
        const char* type;
        const char* exec;
        const char* kind;
    } codes[] = {{"Activity", "M", "N"},
                 {"FinalActivity", "A", "N"},
                 {"Initial_Activity", "A", "I"},
                 {"External_Process", "M", "R"}};
    for (const auto& c : codes) {
        // Each pass draws a new activity and looks it up again by id, so the codes are read from
        // the process and not from the object that was drawn.
        const ProcessActivity a = bp.GetActivities().Item(drawActivity(bp, QLatin1String(c.type)).GetId());
        EXPECT_EQ(a.GetExecution(), QLatin1String(c.exec)) << c.type;
        EXPECT_EQ(a.GetKind(), QLatin1String(c.kind)) << c.type;
        // Compares two truths: the final type must have the mark and the others must not. On an
        // empty list value(0) gives an empty string instead of reading out of range.
        EXPECT_EQ(a.GetAttributes().value(0) == QLatin1String("ActividadFinal"),
                  QLatin1String(c.type) == QLatin1String("FinalActivity"));
    }
    // Ids already in the file win over a lower stored counter.
    bp.GetActivities().Item(n + 1).SetId(n + 100);
    // The four activities of the loop have brought the stored counter to n + 8. Raising one
    // activity's id to n + 100 without touching the counter must still move the last id.
    EXPECT_EQ(bp.GetLastId(), n + 100);
}

// A link from a state to an activity, as the nets record it.
qint32 linkStateToActivity(BusinessProcess& bp, const XmlDocument& d, qint32 sttId, qint32 actId, const QString& kind) {
    ProcessActivity act = bp.GetActivities().Item(QString::number(actId));
    // The pre-state has to exist before its condition number can be set on it further down. Adding
    // the same state a second time leaves a single entry.
    act.AddPreState(sttId);
    ProcessState state = bp.GetStates().Item(QString::number(sttId));
    StateConditions conditions;
    // Loaded on the state's own element, so the condition added below becomes part of the state
    // without any write-back.
    conditions.LoadXml(state.GetConditionsXml());
    const qint32 c = conditions.GetNextId();
    // The condition number comes from this state's own conditions, so it means nothing without the
    // state's id. The activity keeps both together in its pre-state.
    act.GetActivityPreStates().Item(sttId).SetConditionId(c);
    StateCondition cond;
    cond.InitNew();
    cond.SetId(c);
    cond.SetScript(kDefaultScript);
    cond.SetTargetActivity(kind, actId);
    // A clone is handed over, so the document's own list of languages stays where it is.
    cond.InitDescriptions(documentLanguages(d).cloneNode(true));
    conditions.Add(cond);
    return cond.GetId();
}

TEST(ActivityModel, LinksFromStatesGiveNumberedConditionsAndPreStatesKeyedByState) {
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    const qint32 s = drawState(bp).GetId();
    const qint32 t = drawState(bp).GetId();
    const qint32 a = drawActivity(bp, QStringLiteral("Activity")).GetId();

    // Numbers run per state: s gives 1 and then 2, while t starts again at 1.
    EXPECT_EQ(linkStateToActivity(bp, d, s, a, QStringLiteral("L")), 1);
    EXPECT_EQ(linkStateToActivity(bp, d, s, a, QStringLiteral("L")), 2);
    EXPECT_EQ(linkStateToActivity(bp, d, t, a, QStringLiteral("L")), 1);

    const ProcessState stateS = bp.GetStates().Item(s);
    const QList<StateCondition> conds = stateS.GetConditionList();
    ASSERT_EQ(conds.size(), 2);
    for (const StateCondition& c : conds) {
        EXPECT_EQ(c.GetScript(), kDefaultScript);
        EXPECT_EQ(c.GetXml().child(QStringLiteral("TargetType")).text(), QStringLiteral("L"));
        const XmlNode entries = c.GetXml().child(QStringLiteral("Description")).child(QStringLiteral("Languages"));
        ASSERT_EQ(entries.children(QStringLiteral("Language")).size(), 2);
        for (const XmlNode& e : entries.children(QStringLiteral("Language")))
            EXPECT_EQ(childNames(e), (QStringList{QStringLiteral("LanguageId"), QStringLiteral("Description"),
                                                  QStringLiteral("Default")}));
    }
    const ProcessActivity act = bp.GetActivities().Item(a);
    const QList<ActivityPreState> pre = act.GetPreStates();
    // Three links leave two pre-states, because both links from s share one entry. The second link
    // put condition 2 in place of condition 1 there.
    ASSERT_EQ(pre.size(), 2);
    EXPECT_EQ(pre.at(0).GetSttId(), s);
    EXPECT_EQ(pre.at(0).GetConditionId(), 2);
    EXPECT_EQ(pre.at(1).GetSttId(), t);
    EXPECT_EQ(pre.at(1).GetConditionId(), 1);
    // Conditions removed through a conditions object loaded on the state change the state.
    StateConditions loaded;
    loaded.LoadXml(bp.GetStates().Item(s).GetConditionsXml());
    EXPECT_TRUE(loaded.Remove(1));
    // Looked up anew from the process: one of the two conditions is gone, although nothing was
    // written back to the state.
    EXPECT_EQ(bp.GetStates().Item(s).GetConditionList().size(), 1);
}

TEST(ActivityModel, AWorkingCopyOfAStateGoesBackInPlaceWithItsNewCondition) {
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    drawState(bp);
    // The state under test lies between two others, so a copy that came back at the end of the
    // list would show.
    const qint32 s = drawState(bp).GetId();
    drawState(bp);
    for (int i = 0; i < 2; ++i) {
        StateConditions conds;
        conds.LoadXml(bp.GetStates().Item(s).GetConditionsXml());
        StateCondition c;
        c.InitNew();
        c.SetId(conds.GetNextId());
        conds.Add(c);
    }
    ProcessState copy;
    // The clone cuts the copy loose from the document. The third condition goes into the clone
    // alone, which is why the process still counts two until Update.
    copy.LoadXml(bp.GetStates().Item(s).GetXml().cloneNode(true));
    StateConditions copyConditions;
    copyConditions.LoadXml(copy.GetConditionsXml());
    StateCondition third;
    third.InitNew();
    third.SetId(copyConditions.GetNextId());
    copyConditions.Add(third);
    EXPECT_EQ(bp.GetStates().Item(s).GetConditionList().size(), 2);

    EXPECT_TRUE(bp.GetStates().Update(copy));
    EXPECT_EQ(bp.GetStates().Item(s).GetConditionList().size(), 3);
    // Index 1 is the middle place. Update has to replace the state there, since removing it and
    // adding it again would move it to index 2.
    EXPECT_EQ(bp.GetStates().GetList().at(1).GetId(), s);
}

TEST(ActivityModel, InboxColumnsAreCopiesAndTheFlagsReadBackOneOrZero) {
    ProcessActivity act;
    act.InitNew();
    // One node is filled twice and added twice. If the activity kept the node itself and not a
    // copy, both entries would read "Client".
    XmlNode column = act.GetInBoxColumnTemplate();
    for (const char* id : {"Amount", "Client"}) {
        column.child(QStringLiteral("AtrId")).setCData(QLatin1String(id));  // the dialog refills one node
        act.AddDescriptionAttribute(column);
    }
    EXPECT_EQ(act.GetInBoxColumns(), (QStringList{QStringLiteral("Amount"), QStringLiteral("Client")}));
    act.ResetDescriptionAttributes(true);
    EXPECT_TRUE(act.GetDescriptionAttributes().isEmpty());
    // Emptying the list also records the mode passed in, here true as "1".
    EXPECT_EQ(act.GetXml().selectText(QStringLiteral("InBoxConfig/ByColumns")), QStringLiteral("1"));

    act.SetInboxShowDue(true);
    act.SetInboxMonoInstance(false);
    EXPECT_EQ(act.GetShowDue(), 1);
    EXPECT_EQ(act.GetShowMonoInstance(), 0);

    // Edited as a clone and handed back whole. The "%1" is part of the stored text and must come
    // through as it is, not be taken for a place to fill in.
    XmlNode instance = act.GetInstanceDescription().cloneNode(true);
    MultiLanguageText::setText(instance, QStringLiteral("English"), QStringLiteral("Order %1"));
    act.SetInstanceDescription(instance);
    EXPECT_EQ(MultiLanguageText::text(act.GetInstanceDescription().raw(), QStringLiteral("English")),
              QStringLiteral("Order %1"));
}

TEST(ActivityModel, WorkDaysKeepTheTimeTextsAndRepeatedDays) {
    ProcessActivity act;
    act.InitNew();
    // The same day twice, since work days are a plain list and not keyed by day. A second period
    // on one day must not replace the first.
    for (int day : {2, 2}) {
        WorkDay wd;
        wd.SetDay(day);
        wd.SetStartTime(QStringLiteral("375"));
        // Fifteen digits do not fit in 32 bits. The times are kept as texts, so no digit may be
        // lost or changed on the way.
        wd.SetEndTime(QStringLiteral("729166666666667"));
        act.GetWorkDays().Add(wd);
    }
    ASSERT_EQ(act.GetWorkDayList().size(), 2);
    EXPECT_EQ(act.GetWorkDayList().at(1).GetStartTime(), QStringLiteral("375"));
    EXPECT_EQ(act.GetWorkDayList().at(1).GetEndTime(), QStringLiteral("729166666666667"));
    act.ClearWorkDays();
    EXPECT_TRUE(act.GetWorkDayList().isEmpty());
}

TEST(ActivityModel, SimulationNumbersAreWrittenWithAPointWhateverTheLocale) {
    // A default QLocale is a copy of the current default, kept so that it can be put back. The
    // checks up to that point are EXPECTs, which do not leave the test before the locale is
    // restored.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProcessActivity act;
    act.InitNew();
    // Works on the activity's own element: what the setters write is seen at once in the
    // activity's XML, and what is written there is seen by the getters.
    ActivitySimulation sim = act.GetSimulation();
    // In German this number would be written "1234,5", so a point in the XML shows that the locale
    // was not asked.
    sim.SetStartUpCost(1234.5);
    sim.SetOthersDuration(0.1);
    EXPECT_EQ(act.GetXml().selectText(QStringLiteral("Simulation/StartUpCost")), QStringLiteral("1234.5"));
    EXPECT_EQ(sim.GetOthersDuration(), 0.1);
    act.GetXml()
        .child(QStringLiteral("Simulation"))
        .child(QStringLiteral("MaterialsCost"))
        .setText(QStringLiteral("2,25"));
    // Reading is more lenient than writing: a comma is taken as the decimal sign too.
    EXPECT_EQ(sim.GetMaterialsCost(), 2.25);
    QLocale::setDefault(previous);

    act.GetXml()
        .child(QStringLiteral("Simulation"))
        .child(QStringLiteral("OthersCost"))
        .setText(QStringLiteral("lots"));
    // A text that is no number is an error and does not quietly count as zero. Likewise NaN is
    // refused when it is set, so it can't get into the document.
    EXPECT_THROW(sim.GetOthersCost(), Failure);
    EXPECT_THROW(sim.SetOthersCost(std::numeric_limits<double>::quiet_NaN()), Failure);
}

TEST(ActivityModel, DistributionsAndSchedulesAreStoredUnderTheirFixedWrappers) {
    ProcessActivity act;
    act.InitNew();
    ActivitySimulation sim = act.GetSimulation();
    DistributionMethod edited;
    // The dialogue is played on a clone, so the changes reach the simulation only through the
    // setter.
    edited.LoadXml(sim.GetDurationMethodXml().cloneNode(true));
    edited.SetMethod(1);
    edited.SetMean(5);
    edited.SetStdDev(0.5);
    sim.SetDurationMethodXml(edited.GetXml());
    // Still one element after setting: the edited method replaces the default one and is not put
    // beside it.
    EXPECT_EQ(act.GetXml().selectNodes(QStringLiteral("Simulation/DurationMethod")).size(), 1);
    DistributionMethod reader;
    reader.LoadXml(sim.GetDurationMethodXml().cloneNode(true));
    EXPECT_EQ(reader.GetMethod(), 1);
    EXPECT_EQ(reader.GetStdDev(), 0.5);

    // The root has a name of its own choosing. Setting it must store the schedule under the name
    // "Schedule", where the getter and the document expect it.
    XmlNode schedule = SimulationSchedule::DefaultXml("AnyName");
    schedule.child(QStringLiteral("Kind")).setText(QStringLiteral("3"));
    sim.SetScheduleXml(schedule);
    SimulationSchedule s;
    s.LoadXml(sim.GetScheduleXml());
    EXPECT_EQ(s.GetKind(), 3);
    EXPECT_EQ(sim.GetScheduleXml().name(), QStringLiteral("Schedule"));
}

TEST(ActivityModel, ResourceUsesAreKeyedByTheUseKeyAndKeepTheBareIdApart) {
    ProcessActivity act;
    act.InitNew();
    SimulationResources uses = act.GetSimulation().GetResources();
    SimulationResource use;
    use.InitNew();
    // The bare id is set first and the key afterwards. From then on GetResourceId gives the key
    // and GetResId the bare id.
    use.SetResourceId(QStringLiteral("Printer"));
    use.SetStructureId(3);
    use.SetKey(QStringLiteral("R3|I1|Printer"));
    ASSERT_TRUE(uses.Add(use));
    // Looked up by the key, and through the activity again, which shows that the use was stored in
    // the activity's element.
    const SimulationResource stored = act.GetSimulation().GetResources().Item(QStringLiteral("R3|I1|Printer"));
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.GetResourceId(), QStringLiteral("R3|I1|Printer"));
    EXPECT_EQ(stored.GetResId(), QStringLiteral("Printer"));
    // Quantity and participation were not set above, so these are the defaults from InitNew.
    EXPECT_EQ(stored.GetQuantity(), 1.0);
    EXPECT_EQ(stored.GetParticipation(), 100.0);
}

TEST(ActivityModel, DispatcherConditionsTakeTheirDispatchersAlongAndRoundTripThemInWorkingCopies) {
    ProcessActivity act;
    act.InitNew();
    // Each step of this chain works on the activity's own XML, so what is added to these
    // conditions belongs to the activity's OnStart event.
    DispatcherConditions conditions = act.GetEvents().Item(QStringLiteral("OnStart")).GetConditions();
    DispatcherCondition cond;
    cond.InitNew();
    cond.SetId(conditions.GetNextId());
    conditions.Add(cond);
    ActivityDispatchers dispatchers = conditions.Item(1).GetDispatchers();
    qint32 id = 0;
    // This form returns the number through a pointer, the one further down as its result. The
    // first dispatcher gets 1 and the next would get 2.
    dispatchers.GetNextId(&id);
    ActivityDispatcher disp;
    disp.InitNew();
    disp.SetId(id);
    disp.SetDataNode(parseXmlElement(QStringLiteral("<Data><Mail to=\"x\"/></Data>")));
    dispatchers.Add(disp);
    EXPECT_EQ(conditions.Item(1).GetDispatchers().GetNextId(), 2);

    DispatcherCondition copy;
    // The clone takes the nested dispatchers with it. A working copy without them would wipe them
    // out when it replaces the condition.
    copy.LoadXml(conditions.Item(1).GetXml().cloneNode(true));
    copy.SetScript(QStringLiteral("Function EvalCondition\r\n\tEvalCondition=False\r\nEnd Function"));
    const QString dispatchersBefore = conditions.Item(1).GetXml().child(QStringLiteral("Dispatchers")).xml();
    EXPECT_TRUE(conditions.Update(copy));
    // Compared as text, so a dispatcher that was lost, doubled or reordered by the update would
    // show.
    EXPECT_EQ(conditions.Item(1).GetXml().child(QStringLiteral("Dispatchers")).xml(), dispatchersBefore);
    EXPECT_EQ(conditions.Item(1).GetDispatchers().Item(1).GetDataNode().name(), QStringLiteral("Data"));

    EXPECT_TRUE(conditions.Remove(1));
    // Searched at any depth of the activity: removing the condition must leave none of its
    // dispatchers behind.
    EXPECT_TRUE(act.GetXml().selectNodes(QStringLiteral(".//Dispatcher")).isEmpty());
}

TEST(ActivityModel, SavePreparationListsAreRebuiltInTheElementsThatBelongToTheModel) {
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    ProcessActivity act = drawActivity(bp, QStringLiteral("Activity"));
    ProcessState state = drawState(bp);

    // The subprocesses an activity leads to, rebuilt through a list loaded on the activity's element.
    for (int round = 0; round < 2; ++round) {
        ActivitySubprocesses reached;
        reached.LoadXml(act.GetSubprocessesXml(false));
        // Emptying comes first, since the list works on the element that the previous round
        // filled. The second round must end with two entries again, not four.
        reached.RemoveAll();
        // The repeated 5 is found by Exists and skipped, so 5, 5, 8 leaves two entries.
        for (qint32 s : {5, 5, 8}) {
            bool found = true;
            reached.Exists(s, &found);
            if (found) continue;
            ActivitySubprocess entry;
            entry.InitNew();
            entry.SetSubProId(s);
            reached.Add(entry);
        }
    }
    EXPECT_EQ(act.GetXml().selectNodes(QStringLiteral("ActivitySubprocesses/ActivitySubprocess")).size(), 2);

    // Copies of the member states' conditions, replaced at every save.
    ProcessSubprocess sub;
    sub.InitNew();
    sub.SetId(takeId(bp));
    sub.AddState(state.GetId());
    // The second call changes nothing, because a subprocess holds a state at most once.
    sub.AddState(state.GetId());
    sub.AddActivity(act.GetId());
    EXPECT_EQ(sub.GetStateList(), QList<qint32>{state.GetId()});
    EXPECT_TRUE(sub.ExistActivity(act.GetId()));
    // Taken after the new id has been counted, so the comparison below starts from the final
    // counter. The subprocess itself is never added to the process, and filling it does not change
    // the document.
    const QString before = d.xml();
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(sub.SetStateConditions(state.GetId(), bp.GetStates().Item(state.GetId()).GetConditionsXml(true)));
    // Two rounds leave one copy, because the conditions saved for a state replace those saved
    // before.
    EXPECT_EQ(sub.GetXml().selectNodes(QStringLiteral("StateConditions/StateConditionsCopy/Conditions")).size(), 1);
    EXPECT_EQ(d.xml(), before);  // the read-only conditions did not touch the state
    sub.ClearActivities();
    // The copies of a state's conditions hang on its membership, so clearing the states has to
    // take them away as well.
    sub.ClearStates();
    EXPECT_TRUE(sub.GetStateList().isEmpty());
    EXPECT_FALSE(sub.ExistActivity(act.GetId()));
    EXPECT_TRUE(sub.GetXml().selectNodes(QStringLiteral("StateConditions/StateConditionsCopy")).isEmpty());

    XmlNode description = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId>English</LanguageId><Description>Check</Description>"
        "<Default>1</Default></Language></Languages></Description>"));
    // The same node goes to two owners. An XML node has one place in a tree, so the second call
    // must not take the description away from the activity.
    act.SetDescription(description);
    state.SetDescription(description);
    EXPECT_EQ(
        MultiLanguageText::text(act.GetXml().child(QStringLiteral("Description")).raw(), QStringLiteral("English")),
        QStringLiteral("Check"));
    EXPECT_EQ(state.GetXml().selectText(QStringLiteral("Description/Languages/Language/Description")),
              QStringLiteral("Check"));
}

// A member list filled at once reads as emptying it and adding each id one by one, copies of
// conditions dropped with the states, and the list's look-ups find what it holds afterwards.
TEST(SubprocessModel, MemberListsFilledAtOnceReadAsAddedOneByOne) {
    // An empty list, a single id, a repeat in the middle and a falling order. Repeats are dropped
    // at their second place and the order is kept, so 4, 5, 4, 7 becomes 4, 5, 7.
    const QList<QList<qint32>> cases = {{}, {4}, {4, 5, 4, 7}, {9, 8, 7, 9}};
    for (const QList<qint32>& ids : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<qint32>(ids.begin(), ids.end())));
        ProcessSubprocess one, all;
        // Both start with members and a copy of conditions, so filling at once has something to
        // clear, even when the new list is empty.
        for (ProcessSubprocess* s : {&one, &all}) {
            s->InitNew();
            s->AddActivity(1);
            s->AddState(2);
            s->SetStateConditions(2, parseXmlElement(QStringLiteral("<Conditions><C>x</C></Conditions>")));
        }
        one.ClearActivities();
        for (const qint32 id : ids) one.AddActivity(id);
        one.ClearStates();
        for (const qint32 id : ids) one.AddState(id);
        all.SetActivities(ids);
        all.SetStates(ids);
        EXPECT_EQ(all.GetXml().xml(), one.GetXml().xml());
        // Adds after the fill test the look-ups. For 4, 5, 4, 7 both ids are already there and
        // must not be added again; for 4 alone, 7 is new; for the empty list both are.
        for (ProcessSubprocess* s : {&one, &all}) {
            s->AddActivity(4);
            s->AddState(7);
            s->SetStateConditions(7, parseXmlElement(QStringLiteral("<Conditions/>")));
        }
        EXPECT_EQ(all.GetXml().xml(), one.GetXml().xml());
    }
}

TEST(ActivityModel, UpgradedShapesReadTheFirstSimulationAndGainAPercentageWhenSet) {
    XmlDocument d = engineDocument(
        QStringLiteral("<Activities><Activity><ActId>1</ActId><Simulation><Priority>7</Priority></Simulation>"
                       "<Simulation><Priority>1</Priority></Simulation></Activity></Activities>"
                       "<States><State><SttId>2</SttId><Conditions><Condition><ConditionId>1</ConditionId></"
                       "Condition></Conditions></State></States>"));
    BusinessProcess bp = loadedProcess(d);
    // With two Simulation elements the first one counts, so the answer is 7 and not 1.
    EXPECT_EQ(bp.GetActivities().Item(1).GetSimulation().GetPriority(), 7);
    StateCondition onElement;
    // Loaded on an element that has no Simulation at all. Setting the percentage has to create it
    // in the document itself.
    onElement.LoadXml(d.selectSingleNode(QStringLiteral("//Condition")));
    onElement.SetExecutionPercentage(0);
    EXPECT_EQ(bp.GetStates().Item(2).GetConditionList().at(0).GetExecutionPercentage(), 0);
    // A percentage of 0 could also come from a default, so the written element is checked as well.
    EXPECT_EQ(d.documentNode().selectText(QStringLiteral("//Condition/Simulation/ExecutionPercentage")),
              QStringLiteral("0"));
}

TEST(ActivityModel, DescriptionsFollowTheSharedMultiLanguageRules) {
    XmlDocument d = engineDocument();
    ProcessAttribute attr;
    attr.SetAtrId(QStringLiteral("Amount"));
    attr.SetLanguages(documentLanguages(d).cloneNode(true));
    // A language that is listed but has no text yet reads as empty and is no error.
    EXPECT_EQ(attr.GetDescription(QStringLiteral("Spanish")), QString());
    attr.SetDescription(QStringLiteral("Spanish"), QStringLiteral("Importe"));
    // An id with both kinds of quotes can't be written as one XPath literal, so it shows whether
    // look-ups cope with ids of any content.
    attr.SetDescription(QStringLiteral("O'Brien \"x\""), QStringLiteral("quoted"));
    EXPECT_EQ(attr.GetDescription(QStringLiteral("Spanish")), QStringLiteral("Importe"));
    EXPECT_EQ(attr.GetDescription(QStringLiteral("spanish")), QString());  // ids are exact
    EXPECT_EQ(attr.GetDescription(QStringLiteral("O'Brien \"x\"")), QStringLiteral("quoted"));

    // Entries made from the document's languages without a Description still read and write.
    XmlNode node = attr.GetDescriptionNode();
    // This entry has just an id and a Default. Reading must put up with the absent Description,
    // and writing must create it.
    XmlNode bare = node.child(QStringLiteral("Languages")).appendElement(QStringLiteral("Language"));
    bare.appendElementCData(QStringLiteral("LanguageId"), QStringLiteral("French"));
    bare.appendElementText(QStringLiteral("Default"), QStringLiteral("0"));
    EXPECT_EQ(attr.GetDescription(QStringLiteral("French")), QString());
    attr.SetDescription(QStringLiteral("French"), QStringLiteral("Montant"));
    // The new element goes between the other two and not at the end, which keeps the order that
    // entries have elsewhere in the model.
    EXPECT_EQ(childNames(bare),
              (QStringList{QStringLiteral("LanguageId"), QStringLiteral("Description"), QStringLiteral("Default")}));

    attr.ClearDefaultLanguage();
    EXPECT_TRUE(node.selectNodes(QStringLiteral("Languages/Language[Default='1']")).isEmpty());
    // Naming a language that is not in the list leaves no default at all, and it does not add an
    // entry.
    attr.SetDefaultLanguage(QStringLiteral("Klingon"));
    attr.SetDefaultLanguage(QString());
    EXPECT_TRUE(node.selectNodes(QStringLiteral("Languages/Language[Default='1']")).isEmpty());
    attr.SetDefaultLanguage(QStringLiteral("French"));
    EXPECT_EQ(node.selectText(QStringLiteral("Languages/Language[Default='1']/LanguageId")), QStringLiteral("French"));
}

// The beginning of a long description is taken without converting the rest: cut between two
// characters, with the length of the whole in bytes; a text in pieces reads the same.
TEST(ActivityModel, TheBeginningOfADescriptionIsCutBetweenCharacters) {
    struct Case {
        const char* name;
        const char* description;  // the content of Description, as the document holds it
        // Counted in bytes of UTF-8 and not in characters, so a limit can fall inside one.
        qsizetype maxBytes;
        QString beginning;
        qsizetype whole;
    };
    // The text "café €" takes 3 + 2 + 1 + 3 = 9 bytes. A limit of 5 ends just after the é; 4 falls
    // inside it and goes back to 3. A limit of 8 falls inside the euro sign and goes back to 6,
    // keeping the space. An entity such as &amp; counts as the one character it stands for.
    const Case cases[] = {
        {"shorter than asked", "<![CDATA[caf\xc3\xa9 \xe2\x82\xac]]>", 100, QStringLiteral("caf\u00e9 \u20ac"), 9},
        {"cut after a character", "<![CDATA[caf\xc3\xa9 \xe2\x82\xac]]>", 5, QStringLiteral("caf\u00e9"), 9},
        {"cut inside a character goes back before it", "<![CDATA[caf\xc3\xa9 \xe2\x82\xac]]>", 4, QStringLiteral("caf"),
         9},
        {"inside the last character", "<![CDATA[caf\xc3\xa9 \xe2\x82\xac]]>", 8, QStringLiteral("caf\u00e9 "), 9},
        {"nothing asked", "<![CDATA[text]]>", 0, QString(), 4},
        {"plain text", "a &amp; b", 3, QStringLiteral("a &"), 5},
        {"a text in pieces", "one<![CDATA[ two]]>", 5, QStringLiteral("one t"), 7},
        {"no text", "", 10, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument d;
        ASSERT_TRUE(
            d.loadText(QStringLiteral("<Item><Languages><Language><LanguageId>English</LanguageId><Description>") +
                       QString::fromUtf8(c.description) +
                       QStringLiteral("</Description><Default>1</Default></Language></Languages></Item>")));
        // Starts at a length no text can have, so a call that forgot to set it would fail even in
        // the case without text.
        qsizetype whole = -1;
        EXPECT_EQ(
            MultiLanguageText::textBeginning(d.documentElement().raw(), QStringLiteral("English"), c.maxBytes, &whole),
            c.beginning);
        EXPECT_EQ(whole, c.whole);
        // The length from the call before is still in the variable, so a language that is not
        // there has to set it to 0 and not leave it alone.
        EXPECT_EQ(MultiLanguageText::textBeginning(d.documentElement().raw(), QStringLiteral("French"), 10, &whole),
                  QString());
        EXPECT_EQ(whole, 0);
    }
}

}  // namespace
