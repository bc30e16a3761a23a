// The process object bound to the engine part: collections that follow their owner, container
// swaps by the document, reads that never write, the id counter and the process texts.

#include "ModelTestSupport.h"

#include "platform/XmlChangeLog.h"

namespace {

// The panel copies are taken once and not fetched again. Each container is then detached and put
// back as the very same element, so later edits through the copies, and through items added before
// the swap, must still land in the document.
TEST(BusinessProcess, CollectionsHeldByPanelsFollowTheDocumentSwappingAContainerForTheNodeItself) {
    XmlDocument d = engineDocument(QStringLiteral("<Profiles/><Attributes/><Tasks/><Resources/>"));
    XmlNode root = engineElement(d);
    BusinessProcess bp = loadedProcess(d);
    ProcessProfiles panelProfiles = bp.GetProfiles();
    ProcessTasks panelTasks = bp.GetTasks();
    ProcessAttributes panelAttributes = bp.GetAttributes();
    ProcessAttribute heldAttribute;
    heldAttribute.SetAtrId(QStringLiteral("Amount"));
    // Add binds the object passed in to the stored element. That is why setting the initial value
    // on this same object later, after the swap, shows up in the document.
    ASSERT_TRUE(panelAttributes.Add(heldAttribute));
    ProcessProfile held;
    held.InitNew();
    held.SetName(QStringLiteral("Clerk"));
    ASSERT_TRUE(panelProfiles.Add(held));

    // What the document does on ActualizarPerfiles / ActualizarTareas: remove, then append the node given.
    for (XmlNode given : {panelProfiles.GetXml(), panelTasks.GetXml(), panelAttributes.GetXml()}) {
        // The handle in the loop keeps the element usable while it is detached. Removing before
        // appending leaves one container of each name and moves it to the end, so Profiles,
        // Attributes, Tasks, Resources becomes Resources, Profiles, Tasks, Attributes.
        root.removeChild(root.child(given.name()));
        root.appendChild(given);
    }
    ProcessProfile sales;
    sales.InitNew();
    sales.SetName(QStringLiteral("Sales"));
    ASSERT_TRUE(panelProfiles.Add(sales));
    held.SetName(QStringLiteral("Clerk II"));  // an object the panel held before the swap

    // Adding after the swap must reuse the container that was put back, not create a second
    // Profiles beside it.
    EXPECT_EQ(root.children(QStringLiteral("Profiles")).size(), 1);
    heldAttribute.SetInitialValue(QStringLiteral("10"));
    // Attributes was the last one handled by the loop, so it must still be the last child. A write
    // that made a container of its own would break this check or the count below.
    EXPECT_EQ(root.lastChild().name(), QStringLiteral("Attributes"));
    EXPECT_EQ(root.children(QStringLiteral("Attributes")).size(), 1);
    EXPECT_EQ(
        d.documentNode().selectText(
            QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Attributes/Attribute[AtrId=$id]/InitialValue"),
            XPathVars{{QStringLiteral("id"), QStringLiteral("Amount")}}),
        QStringLiteral("10"));
    // The text is parsed into a second document, so the names are checked as they would be written
    // out and not only as the live tree holds them.
    XmlDocument reread;
    ASSERT_TRUE(reread.loadText(d.xml()));
    const XmlNode profiles = reread.selectSingleNode(QStringLiteral("//BusinessProcess/Profiles"));
    QStringList names;
    for (const XmlNode& p : profiles.children(QStringLiteral("Profile")))
        names << p.child(QStringLiteral("PrfId")).text();
    // SetName ends up in PrfId, and the list keeps document order. The rename made after the swap
    // shows first, followed by the profile added later.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Clerk II"), QStringLiteral("Sales")}));

    ProcessTask task;
    task.InitNew();
    // On the empty task list the next id is expected to be 1, since the task is looked up with
    // Item(1) just below.
    task.SetTaskId(panelTasks.GetNextId());
    ASSERT_TRUE(panelTasks.Add(task));
    panelTasks.Item(1).SetSubject(QStringLiteral("Call back"));
    EXPECT_TRUE(d.xml().contains(QStringLiteral("<Subject><![CDATA[Call back]]></Subject>")));

    // SetProfiles with the live collection's own element changes nothing.
    const QString before = d.xml();
    // Profiles is followed by Tasks and Attributes at this point, so even removing it and
    // appending it again would change the order and fail the text comparison.
    bp.SetProfiles(panelProfiles.GetXml());
    EXPECT_EQ(d.xml(), before);
}

TEST(BusinessProcess, CollectionsTakenBeforeAnUndoActOnTheRestoredTree) {
    XmlDocument d = engineDocument(QStringLiteral("<Attributes><Attribute><AtrId>A</AtrId></Attribute></Attributes>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessAttributes panelAttributes = bp.GetAttributes();
    // The clone is taken before B is added, so it holds A alone and later edits of the live tree
    // do not reach it.
    XmlDocument snapshot = d.clone();

    ProcessAttribute b;
    b.SetAtrId(QStringLiteral("B"));
    ASSERT_TRUE(panelAttributes.Add(b));
    EXPECT_EQ(panelAttributes.Count(), 2);

    // Undo: the document takes the snapshot's tree and re-binds the same process object.
    d = snapshot.clone();
    // Only the process object is bound again. The collection taken earlier has to find its
    // container through that owner, or it would go on counting the two attributes of the old tree.
    bp.LoadXml(engineElement(d));
    // This must stop the test on a mismatch, because the next line reads index 0.
    ASSERT_EQ(panelAttributes.Count(), 1);
    EXPECT_EQ(panelAttributes.GetList().at(0).GetAtrId(), QStringLiteral("A"));
    ProcessAttribute c;
    c.SetAtrId(QStringLiteral("C"));
    ASSERT_TRUE(panelAttributes.Add(c));
    EXPECT_EQ(d.selectNodes(QStringLiteral("//Attributes/Attribute")).size(), 2);
    // The count alone could be met by the right tree while the object pointed elsewhere, so the
    // new item's element is also checked to belong to the restored document.
    EXPECT_EQ(c.GetXml().ownerDocument(), d);
}

TEST(BusinessProcess, LookupsFollowChangesMadeThroughItemsAndBesideTheLibrary) {
    XmlDocument d = engineDocument(
        QStringLiteral("<Activities><Activity><ActId>1</ActId></Activity><Activity><ActId>2</ActId></Activity>"
                       "<Activity><ActId>3</ActId></Activity></Activities>"));
    BusinessProcess bp = loadedProcess(d);
    ProcessActivities acts = bp.GetActivities();
    ASSERT_FALSE(acts.Item(2).isNull());
    // Asking for 9 before it exists means a remembered miss would be noticed when the id appears
    // two lines later.
    EXPECT_FALSE(acts.Exists(9));

    // The change goes through an item and not the collection, yet the lookup has to drop key 2 and
    // learn key 9. The ids become 1, 9, 3.
    acts.Item(2).SetId(9);  // a key changed on a stored item
    EXPECT_TRUE(acts.Item(2).isNull());
    EXPECT_EQ(acts.Item(9).GetId(), 9);

    XmlNode container = engineElement(d).child(QStringLiteral("Activities"));
    // This takes out the activity with id 1, and the next line appends id 4, leaving 9, 3, 4
    // without any call on the collection.
    container.removeChild(container.firstChild());  // edits made with the XML layer directly
    container.appendElement(QStringLiteral("Activity")).appendElementText(QStringLiteral("ActId"), QStringLiteral("4"));
    EXPECT_TRUE(acts.Item(1).isNull());
    // A freshly fetched collection is used here, while the line above asks the one held from the
    // start. Both have to see the direct edits.
    EXPECT_EQ(bp.GetActivities().Item(4).GetId(), 4);

    // The whole container swapped for another element.
    XmlNode other = parseXmlElement(QStringLiteral("<Activities><Activity><ActId>7</ActId></Activity></Activities>"));
    // The new element comes first and the one it replaces second. The old container still holds id
    // 9 but is now detached, so finding 9 afterwards would mean the collection had stayed on it.
    engineElement(d).replaceChild(other, container);
    EXPECT_TRUE(acts.Item(9).isNull());
    EXPECT_FALSE(acts.Item(7).isNull());
}

TEST(BusinessProcess, ReadsLeaveTheDocumentAsItIs) {
    XmlDocument d = engineDocument(
        QStringLiteral("<Activities><Activity><ActId>4</ActId></Activity></Activities>"
                       "<States><State><SttId>5</SttId></State></States>"
                       "<Profiles><Profile><PrfId>P</PrfId><MenuItems><MenuItem><Key>0-1</Key></MenuItem></MenuItems></"
                       "Profile></Profiles>"
                       "<Publications><Publication><ServerUrl>u</ServerUrl></Publication></Publications>"));
    // The text is taken before the process is loaded, so binding the model is covered by the final
    // comparison as well as the getters.
    const QString before = d.xml();
    BusinessProcess bp = loadedProcess(d);
    ProcessActivity act = bp.GetActivities().Item(4);
    ProcessState state = bp.GetStates().Item(QStringLiteral("5"));
    // The stored profile id is P and the lookup uses p, so this also relies on profile keys
    // ignoring case. The publication lookup further down does the same with U and u.
    ProfileMenuItem item = bp.GetProfiles().Item(QStringLiteral("p")).GetMenuItem(QStringLiteral("0-1"));
    ASSERT_FALSE(act.isNull());
    ASSERT_FALSE(state.isNull());
    ASSERT_FALSE(item.isNull());

    // The activity holds nothing but its ActId, so this and the following values are defaults
    // supplied by the getters, not text from the document.
    EXPECT_EQ(act.GetPriority(), QStringLiteral("3"));
    EXPECT_TRUE(act.GetPreStates().isEmpty());
    // The missing element is still handed out, but without a parent. If it were attached to the
    // activity, a mere read would add an empty element to the document.
    EXPECT_TRUE(act.GetSubprocessesXml(true).parent().isNull());
    EXPECT_TRUE(act.GetExtPropValuesXml(true).parent().isNull());
    EXPECT_EQ(act.GetSimulation().GetQueue(), 1);
    EXPECT_EQ(act.GetSimulation().GetGenerationMethodXml().name(), QStringLiteral("GenerationMethod"));
    EXPECT_EQ(act.GetAnalysis().GetTimeEnabled(), 0);
    EXPECT_TRUE(act.GetEventList().isEmpty());
    EXPECT_TRUE(act.GetWorkDayList().isEmpty());
    EXPECT_EQ(act.GetInstanceDescription().name(), QStringLiteral("InstanceDescription"));
    EXPECT_EQ(act.GetShowDue(), 0);
    EXPECT_TRUE(state.GetConditionsXml(true).parent().isNull());
    EXPECT_TRUE(state.GetConditionList().isEmpty());
    EXPECT_EQ(state.GetSimulation().GetLoad(), 100.0);
    EXPECT_EQ(item.GetDescriptionText(QStringLiteral("English")), QString());
    EXPECT_EQ(item.GetDescription().name(), QStringLiteral("Description"));
    EXPECT_FALSE(item.HasSubItems());
    EXPECT_FALSE(item.HasFunctions());
    EXPECT_TRUE(item.GetFiltersXml(true).parent().isNull());
    EXPECT_EQ(bp.GetPublications().Item(QStringLiteral("U")).GetOrganizationsXml(true).parent(), XmlNode());
    EXPECT_EQ(bp.GetName(), QString());
    // With no LastId element the answer is worked out from the ids in use, here the larger of 4
    // and 5, and it must not be stored by reading it.
    EXPECT_EQ(bp.GetLastId(), 5);
    EXPECT_TRUE(bp.GetStructureList().isEmpty());
    // The process element does exist, so the same flag returns the attached node itself, in
    // contrast to the parentless ones above.
    EXPECT_TRUE(bp.GetXml(true).parent() == d.selectSingleNode(QStringLiteral("//DazuvaBPEngine")));
    EXPECT_FALSE(bp.GetSubprocesses().Exists(QStringLiteral("3")));
    EXPECT_TRUE(bp.GetAttributes().GetList().isEmpty());
    EXPECT_EQ(d.xml(), before);
}

TEST(BusinessProcess, TheIdCounterIsNeverBelowAnIdInUse) {
    XmlDocument d =
        engineDocument(QStringLiteral("<Activities><Activity><ActId>7</ActId></Activity></Activities>"
                                      "<States><State><SttId>12</SttId></State></States>"
                                      "<Subprocesses><Subprocess><SubProId>9</SubProId></Subprocess></Subprocesses>"));
    BusinessProcess bp = loadedProcess(d);
    // The highest id is taken across the three lists: activity 7, state 12 and subprocess 9 give
    // 12.
    EXPECT_EQ(bp.GetLastId(), 12);  // a file without the counter
    bp.SetLastId(20);
    EXPECT_EQ(bp.GetLastId(), 20);
    // The counter element was absent, so setting the value has to create it in the document.
    EXPECT_EQ(engineElement(d).child(QStringLiteral("LastId")).text(), QStringLiteral("20"));
}

// The counter after steps applied behind the model (an undo and a redo, which move every key
// count) and edits of the lists through the layer: always the highest id a fresh read finds,
// except that a removal while only items were appended at the end leaves it where it was.
TEST(BusinessProcess, TheIdCounterFollowsStepsThatPutItemsBackAndTakeThemAway) {
    QString states;
    // States get ids 1 to 400 in order, so at the start the child at index n has id n + 1. The
    // index arithmetic below depends on this.
    for (int id = 1; id <= 400; ++id) states += QStringLiteral("<State><SttId>%1</SttId></State>").arg(id);
    XmlDocument d = engineDocument(QStringLiteral("<Activities><Activity><ActId>2</ActId></Activity></Activities>"
                                                  "<States>%1</States><Subprocesses/>")
                                       .arg(states));
    XmlNode process = engineElement(d);
    XmlNode list = process.child(QStringLiteral("States"));
    // The expected value is read from the tree by XPath on every call, independent of anything the
    // model may remember. Text that is not a number counts as 0.
    const auto highestInUse = [&] {
        qint32 high = 0;
        for (const char* field : {"ActId", "SttId", "SubProId"})
            for (const XmlNode& id :
                 d.selectNodes(QStringLiteral("//BusinessProcess/*/*/%1").arg(QLatin1String(field))))
                high = qMax(high, id.text().toInt());
        return high;
    };
    const auto appendState = [&](XmlNode to, qint32 id) {
        to.appendElement(QStringLiteral("State")).appendElementText(QStringLiteral("SttId"), QString::number(id));
    };
    BusinessProcess bp = loadedProcess(d);
    EXPECT_EQ(bp.GetLastId(), 400);

    // Two states drawn, the one of the highest id in the middle of the list, taken as a step.
    d.startChangeLog();
    appendState(list, 450);
    appendState(list, 401);
    // The 400 original states fill indexes 0 to 399, so index 400 is the state with id 450, and
    // 401 comes after it.
    XmlNode highest = list.childNodes().value(400);
    // Inserting a node that is already in the list moves it. Id 450 lands at index 10, between ids
    // 10 and 11, so looking only at the end of the list would miss it.
    list.insertBefore(highest, list.childNodes().value(10));
    EXPECT_EQ(bp.GetLastId(), 450);
    // The step goes through its byte form and back, so the loop replays what was serialized.
    const XmlStep drawn = XmlStep::fromBytes(XmlStep::between(d).toBytes());
    // The edits are already in the tree, so the first pass has to be the undo. Ending on a redo
    // leaves 450 in place for the part that follows.
    for (const bool forward : {false, true, false, true}) {
        drawn.apply(d, forward);
        // Applying a step changes the tree without going through the model. The generation is
        // moved before the counter is read, as it is after each step applied in this test.
        CollectionBase::bumpGeneration();
        EXPECT_EQ(bp.GetLastId(), highestInUse()) << forward;
        // Undone, ids 450 and 401 are both gone and 400 is the highest. Redone, 450 is back.
        EXPECT_EQ(bp.GetLastId(), forward ? 450 : 400) << forward;
    }
    // The highest id set in place through the model; the state of that id removed from the middle
    // of the list leaves the counter where it was.
    ProcessState s = bp.GetStates().Item(450);
    s.SetId(460);
    EXPECT_EQ(bp.GetLastId(), 460);
    // Index 10 still holds the moved state, now with id 460. The highest id left in the tree is
    // 401, but the counter is expected to stay at 460.
    list.removeChild(list.childNodes().value(10));
    EXPECT_EQ(bp.GetLastId(), 460);
    EXPECT_EQ(highestInUse(), 401);
    // The last state removed as a step, undone and redone.
    d.startChangeLog();
    // The last child is the state with id 401, so undoing this step gives 401 and redoing it gives
    // 400.
    list.removeChild(list.lastChild());
    const XmlStep removed = XmlStep::between(d);
    removed.apply(d, false);
    CollectionBase::bumpGeneration();
    // The step and the new generation make the counter settle on the tree again, so the 460 kept
    // after the earlier removal is gone.
    EXPECT_EQ(bp.GetLastId(), 401);
    removed.apply(d, true);
    CollectionBase::bumpGeneration();
    EXPECT_EQ(bp.GetLastId(), 400);
    // A list replaced whole, and a new subprocess appended at its end.
    process.removeChild(list);
    XmlNode fresh = process.appendElement(QStringLiteral("States"));
    appendState(fresh, 7);
    // The counter can also go down: with the old list removed, only activity 2 and state 7 are
    // left.
    EXPECT_EQ(bp.GetLastId(), 7);
    process.child(QStringLiteral("Subprocesses"))
        .appendElement(QStringLiteral("Subprocess"))
        .appendElementText(QStringLiteral("SubProId"), QStringLiteral("9"));
    EXPECT_EQ(bp.GetLastId(), 9);
}

TEST(BusinessProcess, TheIdCounterReadsIdsAsTheModelReadsAnyNumber) {
    // The highest state id beside an activity of id 3, and what the counter must give.
    const struct {
        // The text is placed in the markup as it stands, so the CDATA section and the comment are
        // parsed as XML and the id is the joined text, 12 in both cases.
        const char* stateId;
        qint32 last;
    } cases[] = {
        {"12", 12},         {" 12\n", 12}, {"+12", 12}, {"0012", 12}, {"<![CDATA[12]]>", 12},     {"1<!--note-->2", 12},
        {"-12", 3},         {"", 3},       {"12a", 3},  {"1 2", 3},   {"2147483647", 2147483647}, {"2147483648", 3},
        {"99999999999", 3},
    };
    // Where 3 is expected, the state id loses to the activity. Empty text, 12a and 1 2 are not
    // numbers, -12 is lower than 3, and 2147483648 is one more than a qint32 can hold, while
    // 2147483647 still counts.
    for (const auto& c : cases) {
        XmlDocument d = engineDocument(QStringLiteral("<Activities><Activity><ActId>3</ActId></Activity></Activities>"
                                                      "<States><State><SttId>%1</SttId></State></States>")
                                           .arg(QLatin1String(c.stateId)));
        EXPECT_EQ(loadedProcess(d).GetLastId(), c.last) << c.stateId;
    }
}

TEST(BusinessProcess, NameAndDescriptionComeFromTheDefaultLanguageOfThePropertiesDescription) {
    XmlDocument d = engineDocument(QStringLiteral(
        "<Properties><Description><Languages>"
        "<Language><LanguageId>Spanish</LanguageId><Description>Compras</Description><Default>0</Default></Language>"
        "<Language><LanguageId>English</LanguageId><Description>Purchasing</Description><Default>1</Default></Language>"
        "</Languages></Description></Properties>"));
    BusinessProcess bp = loadedProcess(d);
    // Spanish comes first in the list but has Default 0, so the name must be chosen by the flag
    // and not by position.
    EXPECT_EQ(bp.GetName(), QStringLiteral("Purchasing"));

    XmlNode edited = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId>English</LanguageId><Description>Buying</Description>"
        "<Default>1</Default></Language></Languages></Description>"));
    // The description is taken as a copy and replaces the old one. The checks below want the
    // argument to keep its children and the document to hold one Languages element under
    // Properties.
    bp.SetDescription(edited);
    EXPECT_EQ(bp.GetName(), QStringLiteral("Buying"));
    EXPECT_FALSE(edited.child(QStringLiteral("Languages")).isNull());  // the caller's node stays its own
    EXPECT_EQ(d.selectNodes(QStringLiteral("//Properties/Description/Languages")).size(), 1);

    // The characters that XML has to escape must come back unchanged from the getter.
    bp.SetComments(QStringLiteral("a < b & 'c'"));
    bp.SetAuthor(QStringLiteral("Ann"));
    EXPECT_EQ(bp.GetComments(), QStringLiteral("a < b & 'c'"));
    EXPECT_EQ(bp.GetAuthor(), QStringLiteral("Ann"));
    // A null node is refused with a Failure, not taken as a request to clear the documentation.
    EXPECT_THROW(bp.SetDocumentation(XmlNode()), Failure);
}

TEST(BusinessProcess, DocumentationAndExtendedPropertiesAreReplacedInPlace) {
    XmlDocument d = engineDocument(QStringLiteral("<Documentation>old</Documentation><Activities/>"));
    BusinessProcess bp = loadedProcess(d);
    bp.SetDocumentation(parseXmlElement(QStringLiteral("<Documentation><Languages/></Documentation>")));
    bp.SetExtendedDocumentation(
        parseXmlElement(QStringLiteral("<ExtendedDocumentation><Item/></ExtendedDocumentation>")));
    XmlNode root = engineElement(d);
    // Documentation existed, so its replacement must keep the first position.
    // ExtendedDocumentation did not, so it is expected at the end.
    EXPECT_EQ(root.firstChild().name(), QStringLiteral("Documentation"));
    EXPECT_FALSE(root.firstChild().child(QStringLiteral("Languages")).isNull());
    EXPECT_EQ(root.lastChild().name(), QStringLiteral("ExtendedDocumentation"));

    // The dialog's working copy edits its own values; OK hands them over as a whole.
    BusinessProcess copy;
    // The deep clone gives the copy a tree of its own. Bound to the same element, the value added
    // below would show in the process at once.
    copy.LoadXml(bp.GetXml().cloneNode(true));
    ExtPropValue v;
    v.InitNew();
    v.SetType(QStringLiteral("T"));
    v.SetInterfaceType(QStringLiteral("I"));
    ASSERT_TRUE(copy.GetExtPropValues().Add(v));
    EXPECT_TRUE(bp.GetExtPropValueList().isEmpty());
    // Another clone is handed over, so the working copy keeps its own value, as the last check of
    // this test confirms.
    bp.SetExtPropValuesXml(copy.GetExtPropValuesXml().cloneNode(true));
    // A value is looked up by its type and interface type together.
    EXPECT_TRUE(bp.GetExtPropValues().Exists(QStringLiteral("T"), QStringLiteral("I")));
    EXPECT_EQ(copy.GetExtPropValueList().size(), 1);
}

TEST(BusinessProcess, FailuresNameTheOperationAndNonNumericIdsAreTypeMismatches) {
    XmlDocument d = engineDocument(
        QStringLiteral("<Activities><Activity><ActId>x1</ActId><DueTime>soon</DueTime></Activity></Activities>"));
    BusinessProcess bp = loadedProcess(d);
    try {
        // The text key cannot be read as a number, so the lookup throws instead of answering not
        // found. FAIL is reached only if nothing was thrown.
        bp.GetActivities().Item(QStringLiteral("1'"));
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::TypeMismatch);
        // The source text carries a space on both sides, and the comparison is exact.
        EXPECT_EQ(f.source, QStringLiteral(" ProcessActivities.Item() "));
    }
    // The stored id x1 cannot be reached through a numeric key, so the activity is bound straight
    // to its element.
    ProcessActivity act(ModelBinding::direct(engineElement(d).child(QStringLiteral("Activities")).firstChild()));
    try {
        act.GetDueTime();
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::TypeMismatch);
        EXPECT_EQ(f.source, QStringLiteral(" ProcessActivity.GetDueTime() "));
    }
    try {
        // Looking up the missing id 99 does not throw by itself. It gives a null item, and the
        // failure comes from the setter, whose name the source must carry.
        bp.GetActivities().Item(99).SetKind(QStringLiteral("N"));
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
        EXPECT_EQ(f.source, QStringLiteral(" ProcessActivity.SetKind() "));
    }
    // An item whose key is not a number is simply not found.
    EXPECT_TRUE(bp.GetActivities().Item(1).isNull());
}

}  // namespace
