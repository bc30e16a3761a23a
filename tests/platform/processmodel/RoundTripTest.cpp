// A process built through the library, written out and parsed again, reads back equal.

#include "ModelTestSupport.h"

#include <QLocale>

namespace {

// Fills a process with activities, states, subprocesses, attributes, profiles, tasks, publications
// and extended values, writes it as XML, parses that, and compares both sides. The filling and
// dump belong together: dump turns the model into a list of "name=value" lines, and a property it
// does not read is covered just by the comparison of the XML texts at the end. The filling runs
// under a French locale, where numbers written the local way would get a decimal comma. Ids are
// shared between entities, so activity 1 and state 2 must keep theirs for the membership check in
// dump.
void build(BusinessProcess& bp, const XmlNode& languages) {
    bp.SetLastId(3);
    bp.SetAuthor(QStringLiteral("Ann <a&b>"));
    // "]]>" ends a CDATA section, so a writer that put this text into one unchanged would break
    // the document. The author's name does the same job for angle brackets and the ampersand.
    bp.SetComments(QStringLiteral("]]> inside"));

    ProcessActivity act;
    act.InitNewFinal();
    act.SetId(1);
    act.SetExecution(QStringLiteral("A"));
    act.SetPriority(2);
    act.SetDueTime(48);
    act.SetDueTimeUnit(1);
    act.AddPreState(2);
    act.AddPostState(3);
    act.SetInboxShowOrigin(true);
    WorkDay day;
    day.SetDay(1);
    day.SetStartTime(QStringLiteral("354166666666667"));
    act.GetWorkDays().Add(day);
    ActivitySimulation sim = act.GetSimulation();
    sim.SetStartUpDuration(1.25);
    sim.SetQueue(3);
    SimulationResource use;
    use.InitNew();
    use.SetKey(QStringLiteral("R1|Printer"));
    use.SetResourceId(QStringLiteral("Printer"));
    use.SetParticipation(50);
    sim.GetResources().Add(use);
    act.GetAnalysis().SetTimeValue(2.5);
    act.GetAnalysis().SetTimeEnabled(1);
    DispatcherCondition dc;
    dc.InitNew();
    dc.SetId(1);
    // Line ends, a tab and both kinds of quotes have to come back unchanged, since they are part
    // of the script.
    dc.SetScript(QStringLiteral("Function EvalCondition\n\tEvalCondition=\"a'b\"\nEnd Function"));
    dc.SetLanguages(languages);
    dc.SetDescription(QStringLiteral("English"), QStringLiteral("always"));
    ActivityDispatcher disp;
    disp.InitNew();
    disp.SetId(1);
    disp.SetType(QStringLiteral("Mail"));
    dc.GetDispatchers().Add(disp);
    // No event is added here, so InitNewFinal must already have given the activity its "OnEnd".
    // The dispatcher went into the condition before the condition goes into the event.
    act.GetEvents().Item(QStringLiteral("OnEnd")).GetConditions().Add(dc);
    bp.GetActivities().Add(act);

    ProcessState state;
    state.InitNew();
    state.SetId(2);
    state.GetSimulation().SetCost(9.75);
    state.GetSimulation().SetUnitTime(-1);
    StateConditions conds;
    // The state's own element is loaded and not a clone, so that the condition added below lands
    // in the state itself.
    conds.LoadXml(state.GetConditionsXml());
    StateCondition sc;
    sc.InitNew();
    sc.SetId(conds.GetNextId());
    sc.SetTargetActivity(QStringLiteral("L"), 1);
    sc.SetExecutionPercentage(40);
    sc.AddMonoInstanceAttribute(QStringLiteral("Amount"));
    sc.InitDescriptions(languages);
    conds.Add(sc);
    bp.GetStates().Add(state);

    ProcessSubprocess sub;
    sub.InitNew();
    sub.SetId(3);
    sub.SetSttId(2);
    sub.AddState(2);
    sub.AddActivity(1);
    bp.GetSubprocesses().Add(sub);

    ProcessAttribute attr;
    attr.SetAtrId(QStringLiteral("Amount"));
    attr.SetLanguages(languages);
    attr.SetDescription(QStringLiteral("Spanish"), QStringLiteral("Importe €"));
    attr.SetInitialValue(QStringLiteral("0"));
    // The length is given because the first byte is zero; taken as a C string the value would be
    // empty.
    attr.SetExtendedValue(QByteArray("\x00\x10", 2));
    bp.GetAttributes().Add(attr);

    ProcessProfile prof;
    prof.InitNew();
    prof.SetName(QStringLiteral("Clerk"));
    ProfileMenuItem item;
    item.InitNew();
    item.SetOrder(1);
    item.SetKey(QStringLiteral("0-1"));
    item.SetType(QStringLiteral("Activity"));
    item.SetActId(1);
    prof.GetMenu().Add(item);
    FramePermission fp;
    fp.InitNew();
    fp.SetNetId(2);
    fp.SetEntityId(7);
    prof.GetFramePermissions().Add(fp);
    bp.GetProfiles().Add(prof);

    ProcessTask task;
    task.InitNew();
    task.SetTaskId(1);
    task.SetSubject(QStringLiteral("Check"));
    bp.GetTasks().Add(task);

    Publication pub;
    pub.InitNew();
    pub.SetServerUrl(QStringLiteral("http://srv"));
    pub.SetVersion(4);
    bp.GetPublications().Add(pub);

    ExtPropValue v;
    v.InitNew();
    v.SetType(QStringLiteral("T"));
    v.SetInterfaceType(QStringLiteral("I"));
    bp.GetExtPropValues().Add(v);
}

// Lines follow the order of the lists, so an entity that was lost, changed or moved shows as a
// difference in the comparison.
QStringList dump(const BusinessProcess& bp) {
    QStringList out;
    const auto add = [&](const QString& what, const QVariant& value) {
        out << what + QLatin1Char('=') + value.toString();
    };
    add(QStringLiteral("last"), bp.GetLastId());
    add(QStringLiteral("author"), bp.GetAuthor());
    add(QStringLiteral("comments"), bp.GetComments());
    for (const ProcessActivity& a : bp.GetActivities().GetList()) {
        add(QStringLiteral("act"), a.GetId());
        add(QStringLiteral("kind"), QString(a.GetKind() + a.GetExecution() + a.GetPriority()));
        // Two values share one number: a due time of 48 with unit 1 gives 481.
        add(QStringLiteral("due"), a.GetDueTime() * 10 + a.GetDueTimeUnit());
        add(QStringLiteral("attrs"), a.GetAttributes().join(QLatin1Char(',')));
        for (const ActivityPreState& p : a.GetPreStates()) add(QStringLiteral("pre"), p.GetSttId());
        for (const ActivityPostState& p : a.GetPostStates()) add(QStringLiteral("post"), p.GetSttId());
        add(QStringLiteral("origin"), a.GetShowOrigin());
        for (const WorkDay& d : a.GetWorkDayList())
            add(QStringLiteral("day"), QString(QString::number(d.GetDay()) + d.GetStartTime()));
        const ActivitySimulation s = a.GetSimulation();
        add(QStringLiteral("startup"), s.GetStartUpDuration());
        add(QStringLiteral("queue"), s.GetQueue());
        for (const SimulationResource& r : s.GetResources().GetList())
            add(QStringLiteral("use"),
                QString(r.GetResourceId() + r.GetResId() + QString::number(r.GetParticipation())));
        // Multiplying by the flag lets one line cover both: 2.5 times 1 is 2.5, and a lost flag
        // would give 0.
        add(QStringLiteral("time"), a.GetAnalysis().GetTimeValue() * a.GetAnalysis().GetTimeEnabled());
        for (const ActivityEvent& e : a.GetEventList())
            for (const DispatcherCondition& c : e.GetConditions().GetList()) {
                add(QStringLiteral("dc"),
                    QString(e.GetName() + c.GetScript() + c.GetDescription(QStringLiteral("English"))));
                for (const ActivityDispatcher& d : c.GetDispatchers().GetList())
                    add(QStringLiteral("disp"), d.GetType());
            }
    }
    for (const ProcessState& s : bp.GetStates().GetList()) {
        add(QStringLiteral("state"), s.GetId());
        add(QStringLiteral("cost"), s.GetSimulation().GetCost());
        add(QStringLiteral("unit"), s.GetSimulation().GetUnitTime());
        for (const StateCondition& c : s.GetConditionList()) {
            // The id is moved out of the way of the percentage, which stays below 1000: id 1 with
            // 40 percent reads 1040.
            add(QStringLiteral("cond"), c.GetId() * 1000 + c.GetExecutionPercentage());
            add(QStringLiteral("mono"), c.GetMonoInstanceAttributes().join(QLatin1Char(',')));
            add(QStringLiteral("langs"), c.GetDescription(QStringLiteral("Spanish")));
        }
    }
    for (const ProcessSubprocess& s : bp.GetSubprocesses().GetList()) {
        // Subprocess 3 in state 2 gives 302.
        add(QStringLiteral("sub"), s.GetId() * 100 + s.GetSttId());
        // The two ids are those that build puts into the subprocess; either one missing turns the
        // line to false.
        add(QStringLiteral("members"), s.ExistActivity(1) && s.ExistState(2));
    }
    for (const ProcessAttribute& a : bp.GetAttributes().GetList()) {
        add(QStringLiteral("attr"),
            QString(a.GetAtrId() + a.GetDescription(QStringLiteral("Spanish")) + a.GetInitialValue()));
        // Hex keeps the zero byte visible: the two bytes read "0010".
        add(QStringLiteral("bytes"), a.GetExtendedValue().toHex());
    }
    for (const ProcessProfile& p : bp.GetProfiles().GetList()) {
        add(QStringLiteral("prof"), p.GetName());
        for (const ProfileMenuItem& i : p.GetMenu().GetList())
            add(QStringLiteral("item"),
                QString(i.GetKey() + i.GetType() + QString::number(i.GetActId() * 10 + i.GetOrder())));
        for (const FramePermission& f : p.GetFramePermissionList())
            add(QStringLiteral("perm"), f.GetNetId() * 100 + f.GetEntityId());
    }
    for (const ProcessTask& t : bp.GetTasks().GetList())
        add(QStringLiteral("task"), QString(t.GetSubject() + QString::number(t.GetPriority())));
    for (const Publication& p : bp.GetPublications().GetList())
        add(QStringLiteral("pub"), QString(p.GetServerUrl() + QString::number(p.GetVersion())));
    for (const ExtPropValue& v : bp.GetExtPropValueList())
        add(QStringLiteral("ext"), QString(v.GetType() + v.GetInterfaceType()));
    return out;
}

TEST(RoundTrip, AProcessBuiltThroughTheLibraryReadsBackEqualAfterWritingAndParsing) {
    // A default-constructed QLocale is the current default, so it has to be taken before
    // setDefault changes it. It is put back after the filling, or later tests in the same run
    // would work under French settings.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    build(bp, documentLanguages(d).cloneNode(true));
    QLocale::setDefault(previous);

    XmlDocument again;
    // Goes through bytes, so the encoding is tested as well; the parser's message is shown when it
    // refuses them.
    ASSERT_TRUE(again.loadBytes(d.toBytes())) << again.parseError().toStdString();
    const BusinessProcess reread = loadedProcess(again);
    // The expected list is read from the process in memory, before any parsing, so it tells what
    // the setters stored.
    const QStringList expected = dump(bp);
    EXPECT_EQ(dump(reread), expected);
    // Two empty lists would be equal too. The size and the two lines below make sure that dump
    // really found the content, with a decimal point and the euro sign intact.
    EXPECT_GT(expected.size(), 30);
    EXPECT_TRUE(expected.contains(QStringLiteral("startup=1.25")));
    EXPECT_TRUE(expected.contains(QStringLiteral("attr=AmountImporte €0")));
    // Line ends inside texts are normalised by every XML parser: "\r\n" reads back as "\n".
    EXPECT_EQ(again.xml(), d.xml().replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

}  // namespace
