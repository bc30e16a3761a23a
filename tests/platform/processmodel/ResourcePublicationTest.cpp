// Resources and structures, publications and organisations, extended-property values, tasks and
// attribute values.

#include "ModelTestSupport.h"

namespace {

// Exercises the process model on small in-memory XML documents: entities are built, put into
// collections, and looked up again to see what was kept. Handles got from the process write
// through to its document, so a value set on a fetched item shows up in the next fetch. A
// collection loaded from cloneNode(true) is instead a detached working copy, and its edits reach
// the process through a setter such as SetStructuresXml. Order inside a test matters, because
// later lookups rely on ids handed out and items added or removed before.
ProcessResource resource(const QString& id) {
    ProcessResource r;
    r.Init();
    r.SetId(id);
    return r;
}

// The key is the full path of the structure, such as "R1|I1", and not just its last part. The id
// is left to the caller, who asks the collection that will hold the structure for it.
ResourceStructure structure(qint32 id, const QString& key, const QString& name) {
    ResourceStructure s;
    s.Init();
    s.SetId(id);
    s.SetKey(key);
    s.SetName(name);
    return s;
}

TEST(ResourceModel, StructuresAreFoundAtAnyDepthAndUsesOfDeletedResourcesCanBeDropped) {
    XmlDocument d = engineDocument(QStringLiteral("<Activities/><Resources/><ResourceStructures/>"));
    BusinessProcess bp = loadedProcess(d);
    ResourceStructures structures;
    structures.LoadXml(bp.GetStructuresXml().cloneNode(true));  // the resource manager edits a copy
    ResourceStructure r1 = structure(structures.GetNewId(), QStringLiteral("R1"), QStringLiteral("Office"));
    structures.Add(r1);
    ProcessResource printer = resource(QStringLiteral("Printer"));
    // r1 is filled after it was added, so Add has to leave r1 bound to the stored element. With a
    // plain copy the printer and the nested "Floor" would be missing from what SetStructuresXml
    // hands over.
    r1.GetResources().Add(printer);
    ResourceStructures children = r1.GetChildren();
    ResourceStructure i1 = structure(children.GetNewId(), QStringLiteral("R1|I1"), QStringLiteral("Floor"));
    children.Add(i1);
    ProcessResource scanner = resource(QStringLiteral("Scanner"));
    i1.GetResources().Add(scanner);
    ResourceStructure r2 = structure(structures.GetNewId(), QStringLiteral("R2"), QStringLiteral("Lab"));
    structures.Add(r2);
    ProcessResource desk = resource(QStringLiteral("Desk"));
    r2.GetResources().Add(desk);
    // R1 and R2 took ids from this collection, while the nested I1 asked children for its own.
    // Were nested structures counted here too, the answer would be 4.
    EXPECT_EQ(structures.GetNewId(), 3);
    bp.SetStructuresXml(structures);
    // The list holds the top level alone; "Floor" has to be reached through the children of R1.
    EXPECT_EQ(bp.GetStructureList().size(), 2);
    EXPECT_EQ(bp.GetStructureList().at(0).GetChildren().GetList().at(0).GetName(), QStringLiteral("Floor"));

    ProcessActivity act;
    act.InitNew();
    act.SetId(1);
    // The part after the last bar is the resource id and all before it is the structure's key, so
    // "R1|I1|Scanner" means Scanner in the structure "R1|I1".
    for (const char* key : {"R1|Printer", "R1|I1|Scanner", "R2|Desk"}) {
        SimulationResource use;
        use.InitNew();
        use.SetKey(QLatin1String(key));
        act.GetSimulation().GetResources().Add(use);
    }
    bp.GetActivities().Add(act);

    // The manager deletes Printer from R1 and the structure "R1|I1", then hands the edit back.
    ResourceStructures edited;
    edited.LoadXml(bp.GetStructuresXml().cloneNode(true));
    // The leading space and the lower case are deliberate: ids are matched trimmed and without
    // regard to case.
    EXPECT_TRUE(edited.Item(QStringLiteral("R1")).GetResources().Remove(QStringLiteral(" printer")));
    // Remove is called on the top collection although "R1|I1" sits below R1, so the search has to
    // go down into the children.
    EXPECT_TRUE(edited.Remove(QStringLiteral("R1|I1")));
    EXPECT_FALSE(edited.Exists(QStringLiteral("R1|I1")));
    EXPECT_TRUE(edited.Exists(QStringLiteral("R2")));
    bp.SetStructuresXml(edited);
    ResourceStructures current;
    current.LoadXml(bp.GetStructuresXml());
    // Uses are dropped here by the caller, which compares them with the structures just stored.
    // "R1|Printer" goes because R1 no longer has the printer, "R1|I1|Scanner" goes because its
    // structure is gone, and "R2|Desk" stays.
    for (const ProcessActivity& a : bp.GetActivities().GetList()) {
        SimulationResources uses = a.GetSimulation().GetResources();
        for (const SimulationResource& use : uses.GetList()) {
            const QString key = use.GetResourceId();
            // The last bar is the one to cut at. Cutting "R1|I1|Scanner" at the first would look
            // for a resource "I1|Scanner" in R1.
            const int bar = key.lastIndexOf(QLatin1Char('|'));
            const ResourceStructure owner = current.Item(key.left(bar));
            // The null test has to come first, since a deleted structure leaves no owner whose
            // resources could be asked.
            if (owner.isNull() || !owner.GetResources().Exists(key.mid(bar + 1))) uses.Remove(key);
        }
    }
    // Fetched afresh through the process, so the count shows that the removals reached its
    // document and not just the handles of the loop.
    ASSERT_EQ(bp.GetActivities().Item(1).GetSimulation().GetResources().Count(), 1);
    EXPECT_EQ(bp.GetActivities().Item(1).GetSimulation().GetResources().GetList().at(0).GetKey(),
              QStringLiteral("R2|Desk"));
}

TEST(ResourceModel, ResourcesHaveDefaultsTrimmedIdsAndAreHandedBackAsACollection) {
    XmlDocument d = engineDocument(QStringLiteral("<Resources/>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessResources edited;
    edited.LoadXml(bp.GetResourcesXml().cloneNode(true));
    ProcessResource r = resource(QStringLiteral("  Clerk "));
    EXPECT_EQ(r.GetId(), QStringLiteral("Clerk"));
    EXPECT_EQ(r.GetQuantity(), 1.0);
    EXPECT_EQ(r.GetAvailability(), 100.0);
    EXPECT_EQ(r.GetConsumable(), 0);
    // GetSchedule hands out XML; binding it directly lets the default kind be read through the
    // typed class.
    EXPECT_EQ(SimulationSchedule(ModelBinding::direct(r.GetSchedule())).GetKind(), 0);
    r.SetCost(12.5);
    // The value is a flag: a number such as 5 is kept as 1.
    r.SetConsumable(5);
    EXPECT_EQ(r.GetConsumable(), 1);
    edited.Add(r);
    // The document was made without an Activities element, and reading the collection must still
    // give an empty list.
    EXPECT_TRUE(bp.GetActivities().GetList().isEmpty());
    EXPECT_TRUE(edited.ExistResource(QStringLiteral("CLERK")));
    // The new resource is in the working copy, so the process must not know it before
    // SetResourcesXml.
    EXPECT_FALSE(ProcessResources(ModelBinding::direct(bp.GetResourcesXml())).Exists(QStringLiteral("Clerk")));
    bp.SetResourcesXml(edited);
    ProcessResources stored(ModelBinding::direct(bp.GetResourcesXml()));
    EXPECT_EQ(stored.Item(QStringLiteral("clerk")).GetCost(), 12.5);
    // Handing the collection back replaces the Resources element that was there; a second one
    // beside it would leave two sources for the same data.
    EXPECT_EQ(engineElement(d).children(QStringLiteral("Resources")).size(), 1);
    stored.Clear();
    EXPECT_EQ(stored.Count(), 0);

    ResourceTypes types;
    // One type is plain text and the other a CDATA section; both have to read as ordinary strings.
    types.LoadXml(
        parseXmlElement(QStringLiteral("<ResourceTypes><ResourceType>Human</ResourceType>"
                                       "<ResourceType><![CDATA[Machine]]></ResourceType></ResourceTypes>")));
    EXPECT_EQ(types.GetList(), (QStringList{QStringLiteral("Human"), QStringLiteral("Machine")}));
}

TEST(PublicationModel, OneRecordPerServerFoundWithoutCaseAndDroppedAsAWhole) {
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    Publication pub;
    pub.InitNew();
    pub.SetServerUrl(QStringLiteral("http://Srv/app"));
    pub.SetServerProcessId(31);
    pub.SetVersion(2);
    pub.SetDate(QStringLiteral("45000"));
    pub.SetTime(QStringLiteral("5"));
    // The user is a handle into pub, so what is set on it needs no setter to hand it back. "Ann"
    // is later found through the process.
    PublicationUser user = pub.GetUser();
    user.SetUserId(QStringLiteral("u1"));
    user.SetName(QStringLiteral("Ann"));
    user.SetOrgId(QStringLiteral("o"));
    user.SetUOId(QStringLiteral("uo"));
    user.SetPrfId(QStringLiteral("p"));
    ASSERT_TRUE(bp.GetPublications().Add(pub));
    EXPECT_TRUE(bp.GetPublications().Exists(QStringLiteral("HTTP://SRV/APP")));
    EXPECT_EQ(bp.GetPublications().Item(QStringLiteral("http://srv/app")).GetUser().GetName(), QStringLiteral("Ann"));

    // Restore on failure: a record loaded from the backup goes back in place of the changed one.
    Publication backup;
    // The clone detaches the backup from pub's element, so that setting version 3 below cannot
    // reach it. Update must then bring back version 2.
    backup.LoadXml(pub.GetXml().cloneNode(true));
    pub.SetVersion(3);
    EXPECT_TRUE(bp.GetPublications().Update(backup));
    EXPECT_EQ(bp.GetPublications().Item(QStringLiteral("http://Srv/app")).GetVersion(), 2);

    EXPECT_TRUE(bp.GetPublications().Remove(QStringLiteral("http://srv/app")));
    EXPECT_TRUE(bp.GetPublications().GetList().isEmpty());
    // Two different servers give two records, so RemoveAll has more than one to drop.
    for (const char* url : {"http://a", "http://b"}) {
        Publication p;
        p.InitNew();
        p.SetServerUrl(QLatin1String(url));
        bp.GetPublications().Add(p);
    }
    bool flag = false;
    bp.GetPublications().RemoveAll(&flag);  // Save As
    EXPECT_TRUE(bp.GetPublications().GetList().isEmpty());
}

TEST(PublicationModel, OrganisationsAreFoundByTrimmedIdsAndTravelIntoPublicationsAsCopies) {
    ProcessOrganizations orgs;
    orgs.InitNew();
    ProcessOrganization org;
    org.InitNew();
    // Spaces around both ids are trimmed: " ORG1 " and "Sales " are found as "org1" and "sales",
    // and an organisation is looked up by the two ids together.
    org.SetOrgId(QStringLiteral(" ORG1 "));
    org.SetUOId(QStringLiteral("Sales "));
    org.SetName(QStringLiteral("Sales dept"));
    ProcessProfile name;
    name.InitNew();
    name.SetName(QStringLiteral("Clerk"));
    org.GetProcessProfiles().Add(name);
    ASSERT_TRUE(orgs.Add(org));
    EXPECT_TRUE(orgs.Exists(QStringLiteral("org1"), QStringLiteral("sales")));
    EXPECT_EQ(orgs.Item(QStringLiteral("ORG1"), QStringLiteral("Sales")).GetProfiles().at(0).GetName(),
              QStringLiteral("Clerk"));

    Publication pub;
    pub.InitNew();
    // The publication gets a clone, so clearing orgs right after must leave its one organisation
    // in place.
    pub.SetOrganizationsXml(orgs.GetXml().cloneNode(true));
    orgs.Clear();
    EXPECT_EQ(orgs.GetList().size(), 0);
    ASSERT_EQ(pub.GetOrganizations().size(), 1);
    EXPECT_EQ(pub.GetOrganizations().at(0).GetName(), QStringLiteral("Sales dept"));
    EXPECT_EQ(pub.GetOrganizationsXml(true).name(), QStringLiteral("Organizations"));
}

TEST(ExtPropModel, EachHostHasItsOwnValuesAndRemoveTellsWhetherItRemovedOne) {
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    ProcessState state;
    state.InitNew();
    state.SetId(1);
    bp.GetStates().Add(state);
    ProcessSubprocess sub;
    sub.InitNew();
    sub.SetId(2);
    // The subprocess belongs to state 1, which makes it a good test that the two hosts still keep
    // separate values.
    sub.SetSttId(1);
    bp.GetSubprocesses().Add(sub);

    ExtPropValue v;
    v.InitNew();
    v.SetType(QStringLiteral("Mail"));
    v.SetInterfaceType(QStringLiteral("Smtp"));
    v.SetDescription(QStringLiteral("Notify"));
    XmlNode data = parseXmlElement(QStringLiteral("<Data><To>x@y</To></Data>"));
    v.SetDataNode(data);
    data.child(QStringLiteral("To")).setText(QStringLiteral("changed"));  // the value kept its own copy
    ASSERT_TRUE(bp.GetSubprocesses().Item(2).GetExtPropValues().Add(v));

    // The value was added to the subprocess, so the state it is linked to must show none.
    EXPECT_TRUE(bp.GetStates().Item(1).GetExtPropValueList().isEmpty());
    ExtPropValue held =
        bp.GetSubprocesses().Item(2).GetExtPropValues().Item(QStringLiteral("Mail"), QStringLiteral("Smtp"));
    EXPECT_EQ(held.GetDataNode().child(QStringLiteral("To")).text(), QStringLiteral("x@y"));
    EXPECT_EQ(held.GetNode().name(), QStringLiteral("ExtendedPropertyValue"));
    // Unlike structures, servers and organisations, types are matched with case: "mail" does not
    // find "Mail".
    EXPECT_FALSE(
        bp.GetSubprocesses().Item(2).GetExtPropValues().Exists(QStringLiteral("mail"), QStringLiteral("Smtp")));

    ExtPropValues working;
    working.LoadXml(bp.GetSubprocesses().Item(2).GetExtPropValuesXml().cloneNode(true));
    // Starting from true, the miss has to set the flag to false, and the hit after it has to set
    // it back. A Remove that left the flag alone would fail the first check.
    bool ok = true;
    working.Remove(QStringLiteral("Mail"), QStringLiteral("Other"), &ok);
    EXPECT_FALSE(ok);
    working.Remove(QStringLiteral("Mail"), QStringLiteral("Smtp"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bp.GetSubprocesses().Item(2).GetExtPropValueList().size(), 1);  // the entity is untouched
}

TEST(TaskModel, NewTasksHaveNormalPriorityAndIdsNotInUse) {
    XmlDocument d = engineDocument();
    BusinessProcess bp = loadedProcess(d);
    ProcessTasks tasks = bp.GetTasks();
    for (int i = 0; i < 3; ++i) {
        ProcessTask t;
        t.InitNew();
        // The id depends on the tasks already in the collection, so each task must be added before
        // the next id is asked for. The three get 1, 2 and 3.
        t.SetTaskId(tasks.GetNextId());
        tasks.Add(t);
    }
    EXPECT_EQ(tasks.Item(1).GetPriority(), 1);
    EXPECT_EQ(tasks.Item(1).GetCompleted(), 0);
    tasks.Remove(3);
    tasks.Remove(1);
    // Task 2 is the one left, and the next id is 3: one above the highest in use. The gap at 1 is
    // not filled, but the removed 3 is handed out again.
    EXPECT_EQ(tasks.GetNextId(), 3);
    ProcessTask t = tasks.Item(2);
    t.SetDue(QStringLiteral("45321"));
    t.SetDateCompleted(QString());
    t.SetPriority(7);
    t.SetUser(QStringLiteral("Ann & Bob"));
    // The values were set on the handle t and are read through a new lookup, which shows that they
    // went into the stored task.
    EXPECT_EQ(tasks.Item(2).GetDue(), QStringLiteral("45321"));
    EXPECT_EQ(tasks.Item(2).GetPriority(), 7);
    EXPECT_EQ(tasks.Item(2).GetUser(), QStringLiteral("Ann & Bob"));
}

TEST(AttributeModel, ValuesDefaultsAndAttachedBytes) {
    XmlDocument d =
        engineDocument(QStringLiteral("<Attributes><Attribute><AtrId>ReturnData</AtrId></Attribute></Attributes>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessAttribute attr;  // made without InitNew, as the attribute dialog does
    attr.SetAtrId(QStringLiteral("Grid"));
    EXPECT_EQ(attr.GetDataType(), QStringLiteral("0"));
    EXPECT_EQ(attr.GetVisibleFilterInbox(), 1);
    EXPECT_FALSE(attr.HasExtendedValue());
    // The explicit length keeps the zero byte from ending the data. It counts 6 bytes of opening
    // tag, 3 odd bytes, 7 of closing tag and the literal's own terminating zero: 17.
    const QByteArray bytes("<grid>\0\x01\xff</grid>", 17);
    attr.SetExtendedValue(bytes);
    attr.SetFileName(QStringLiteral("GRIDDATA"));
    attr.SetContentType(QStringLiteral("grid/xml"));
    attr.SetDataType(QStringLiteral("2"));
    attr.SetSaveLog(1);
    attr.SetVisibleFilterInbox(0);
    bp.GetAttributes().Add(attr);

    const ProcessAttribute stored = bp.GetAttributes().Item(QStringLiteral("grid"));
    EXPECT_EQ(stored.GetExtendedValue(), bytes);
    EXPECT_EQ(stored.GetDataType(), QStringLiteral("2"));
    EXPECT_EQ(stored.GetVisibleFilterInbox(), 0);
    // The data type must be stored as a plain text node, so a CDATA section would fail here even
    // with the same value.
    EXPECT_EQ(stored.GetXml().child(QStringLiteral("AtrDataType")).firstChild().kind(), XmlNode::Kind::Text);
    // The copy is there because stored is const and cannot be changed. Clearing the bytes must
    // also empty the file name and content type that describe them.
    ProcessAttribute s = stored;
    s.ClearExtendedValue();
    EXPECT_FALSE(s.HasExtendedValue());
    EXPECT_EQ(s.GetFileName(), QString());
    EXPECT_EQ(s.GetContentType(), QString());

    QStringList ids;
    for (const ProcessAttribute& a : bp.GetAttributes().GetList()) ids << a.GetAtrId();
    // The attribute loaded from the document comes first and the added one after it, so the list
    // keeps document order.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("ReturnData"), QStringLiteral("Grid")}));
    EXPECT_TRUE(s.GetExtendedDocumentation().isNull());
    EXPECT_EQ(s.GetDocumentation().child(QStringLiteral("Languages")).name(), QStringLiteral("Languages"));
    EXPECT_TRUE(bp.GetAttributes().Remove(QStringLiteral("RETURNDATA")));
}

}  // namespace
