#include "NetsTestSupport.h"

#include "nets/PreparationKeep.h"

#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {
Ent described(Ent e, const QString& text) {
    e.text = text;
    return e;
}

const QString StaleReached = QStringLiteral(
    "<ActivitySubprocesses><ActivitySubprocess><SubProId>77</SubProId></ActivitySubprocess></ActivitySubprocesses>");
const QString OldDescription = QStringLiteral("<Description>%1</Description>").arg(languagesXml(QStringLiteral("old")));

// Root net 1: S (subprocess 9) -> A "Check" (5) -> the state "Checked" (3) -> R (subnet 2) ->
// S2 "Ship" (8); a second entity of activity 5; the initial activity "Start" (4) -> S; the
// activity "Lone" (6) -> S2. Subnet 2: input for the state -> B "Pack" (7) -> S3 (8 again),
// -> the output to S2, -> R3 (subnet 3) -> the output to S2. Subnet 3: input for B -> C "Label"
// (10) -> the output to the output of net 2.
QString saveNets() {
    Ent stale = described(state(3, 3, {4}), QStringLiteral("Checked"));
    stale.mark = QStringLiteral("1");
    return netXml(1, 0,
                  {described(sub(1, 9, {2}), QStringLiteral("Review")),
                   described(act(2, 5, {3, 6}), QStringLiteral("Check")), stale, refined(4, 2, {5}),
                   described(sub(5, 8), QStringLiteral("Ship")), described(act(6, 5), QStringLiteral("Second")),
                   described(act(7, 4, {1}, I), QStringLiteral("Start")),
                   described(act(8, 6, {5, 5}), QStringLiteral("Lone"))},
                  QStringLiteral("Order")) +
           netXml(2, 1,
                  {border(1, In, 3, {2}), described(act(2, 7, {3, 6, 4}), QStringLiteral("Pack")), border(3, Out, 5),
                   refined(4, 3, {5}), border(5, Out, 5), described(sub(6, 8), QStringLiteral("Ship inside"))}) +
           netXml(3, 2,
                  {border(1, In, 2, {2}), described(act(2, 10, {3}), QStringLiteral("Label")), border(3, Out, 5)});
}

QString saveEngine() {
    return QStringLiteral("<Activities>") +
           activityXml(5, QStringLiteral("N"),
                       OldDescription + StaleReached + QStringLiteral("<AuxValue>42</AuxValue>")) +
           activityXml(6, QStringLiteral("N"), StaleReached) + activityXml(7) + activityXml(10) +
           activityXml(11, QStringLiteral("N"), OldDescription + StaleReached) +
           activityXml(4, QStringLiteral("I"), StaleReached)
               .replace(QStringLiteral("<SubProId>0</SubProId>"), QStringLiteral("<SubProId>3</SubProId>")) +
           QStringLiteral("</Activities><States>") +
           stateXml(3,
                    QStringLiteral("<Conditions><Condition><ConditionId>1</ConditionId><Script><![CDATA[go]]></Script>"
                                   "</Condition></Conditions>"))
               .replace(QStringLiteral("<SubProId>0</SubProId>"), QStringLiteral("<SubProId>4</SubProId>")) +
           QStringLiteral("</States><Subprocesses>") + subprocessXml(8) + subprocessXml(9) +
           QStringLiteral(
               "</Subprocesses><Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><MenuItems>"
               "<MenuItem><Key><![CDATA[0-1]]></Key><Type><![CDATA[Activity]]></Type><ActId>5</ActId>"
               "<RefId>0</RefId></MenuItem></MenuItems><Entities/></Profile></Profiles>");
}

// A permission entry of a profile: frame c in net e.
QString entryXml(const QString& c, int e) {
    return QStringLiteral(
               "<Entity><EntityId>%1</EntityId><NetId>%2</NetId><SubNetId>0</SubNetId>"
               "<EntityType><![CDATA[Organizational_Frame]]></EntityType><Rights/></Entity>")
        .arg(c)
        .arg(e);
}
QString profileXml(const QString& name, const QString& entries) {
    return QStringLiteral("<Profile><PrfId><![CDATA[%1]]></PrfId><MenuItems/><Entities>%2</Entities></Profile>")
        .arg(name, entries);
}

// Edits of the tables below, each on the element at xpath of the document's tree.
using TreeEdit = std::function<void(cDocument&)>;
XmlNode at(cDocument& doc, const QString& xpath) { return doc.Definition().selectSingleNode(xpath); }
TreeEdit setText(const QString& xpath, const QString& value) {
    return [=](cDocument& doc) { at(doc, xpath).writeValue(value); };
}
TreeEdit removeAt(const QString& xpath) {
    return [=](cDocument& doc) {
        XmlNode gone = at(doc, xpath);
        gone.parent().removeChild(gone);
    };
}
TreeEdit append(const QString& xpath, const QString& fragment) {
    return [=](cDocument& doc) { at(doc, xpath).appendChild(parseXmlElement(fragment)); };
}
TreeEdit together(std::vector<TreeEdit> edits) {
    return [=](cDocument& doc) {
        for (const TreeEdit& edit : edits) edit(doc);
    };
}

// One edit of each kind on the document of saveNets and saveEngine, prepared once.
std::vector<std::pair<const char*, TreeEdit>> editsOfTheSaveDocument() {
    const QString net1 = QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity");
    const QString description = QStringLiteral("/Properties/Description/Languages/Language/Description");
    const QString activity = QStringLiteral("//Activities/Activity");
    return {
        {"the description of an activity's first entity", setText(net1 + "[EntityId=2]" + description, "Verify")},
        {"the description of its second entity", setText(net1 + "[EntityId=6]" + description, "Other")},
        {"the description of a subprocess entity", setText(net1 + "[EntityId=1]" + description, "Audit")},
        {"the description of a state entity", setText(net1 + "[EntityId=3]" + description, "Done")},
        {"an activity's own description",
         setText(activity + "[ActId=5]/Description/Languages/Language/Description", "x")},
        {"a reached subprocess added by hand",
         append(activity + "[ActId=6]/ActivitySubprocesses",
                "<ActivitySubprocess><SubProId>9</SubProId></ActivitySubprocess>")},
        {"the subprocess the walks gave an initial activity", setText(activity + "[ActId=4]/SubProId", "0")},
        {"an activity made initial", setText(activity + "[ActId=5]/Kind", "I")},
        {"an initial activity made plain", setText(activity + "[ActId=4]/Kind", "N")},
        {"an activity's data for the menus", setText(activity + "[ActId=5]/AuxValue", "43")},
        {"a menu item's data written by hand", setText("//Profiles/Profile/MenuItems/MenuItem/RefId", "7")},
        {"a member state's condition", setText("//States/State[SttId=3]/Conditions/Condition/Script", "stop")},
        {"a state's subprocess", setText("//States/State[SttId=3]/SubProId", "9")},
        {"a member taken from a walked subprocess",
         removeAt("//Subprocesses/Subprocess[SubProId=9]/MemberActivities/ActId")},
        {"a copy of conditions edited",
         setText(
             "//Subprocesses/Subprocess[SubProId=9]/StateConditions/StateConditionsCopy/Conditions/Condition/Script",
             "y")},
        {"a subprocess's own description",
         setText("//Subprocesses/Subprocess[SubProId=8]/Description/Languages/Language/Description", "z")},
        {"the root net's documentation",
         append("//Nets/Net[NetId=1]/ExtendedDocumentation", "<Item><Name>More</Name></Item>")},
        {"a net's zoom", setText("//Nets/Net[NetId=2]/Properties/ZoomLevel", "150")},
        {"a mark left set", setText(net1 + "[EntityId=6]/Mark", "1")},
        {"an entity's id", setText(net1 + "[EntityId=8]/EntityId", "18")},
        {"an entity's type", setText(net1 + "[EntityId=8]/Type", "External_Process")},
        {"a link's end", setText(net1 + "[EntityId=2]/OutLinks/Link/EntityDstId", "6")},
        {"an activity's id", setText(activity + "[ActId=11]/ActId", "12")},
        {"an entity moved to the end of its net",
         [=](cDocument& doc) {
             at(doc, QStringLiteral("//Nets/Net[NetId=1]/Entities")).appendChild(at(doc, net1 + "[EntityId=2]"));
         }},
        {"an entity replaced by its copy",
         [=](cDocument& doc) {
             XmlNode old = at(doc, net1 + "[EntityId=3]");
             XmlNode list = old.parent();
             XmlNode copy = old.cloneNode(true);
             list.insertBefore(copy, old);
             list.removeChild(old);
         }},
        {"a state added", append("//States", stateXml(30))},
        {"a permission of a frame the net lacks",
         append("//Profiles/Profile/Entities",
                "<Entity><EntityId>40</EntityId><NetId>1</NetId><SubNetId>0</SubNetId>"
                "<EntityType><![CDATA[Organizational_Frame]]></EntityType><Rights/></Entity>")},
    };
}

// Entities and links as the program draws them, whole (an opened document has every part).
const QString Notes = QStringLiteral(
    "<ExtendedDocumentation><Item><Name><![CDATA[Notes]]></Name><Documentation><Languages/></Documentation></Item>"
    "</ExtendedDocumentation>");
QString linkTo(int dst) {
    return QStringLiteral(
               "<Link><LinkId>9</LinkId><EntityDstId>%1</EntityDstId><Type>Common_Link</Type>"
               "<SttId>0</SttId><ConditionId>0</ConditionId>%2</Link>")
        .arg(dst)
        .arg(Notes);
}
QString drawn(const Ent& e) {
    return entityXml(e)
        .replace(QStringLiteral("</Link>"), Notes + QStringLiteral("</Link>"))
        .replace(QStringLiteral("</Entity>"), Notes + QStringLiteral("</Entity>"));
}
}  // namespace

class SavePreparationTest : public NetsTest {
protected:
    // The save preparation as a save runs it.
    static void prepare(cDocument& doc) {
        doc.ActualizarEntidades();
        cDocumentNetsAccess::UpdateBPForSave(doc);
    }
    // What the whole preparation makes of a document never prepared before.
    std::string wholePreparationOf(const QString& edited) {
        auto fresh = load(edited);
        prepare(*fresh);
        return fresh->Definition().xml().toStdString();
    }
    static QString text(const cDocument& doc, const QString& xpath, const XPathVars& vars = {}) {
        return doc.Definition().selectSingleNode(xpath, vars).text();
    }
    static QString activity(const cDocument& doc, int actId, const QString& child) {
        return text(doc, QStringLiteral("//Activities/Activity[ActId=$id]/") + child,
                    {{QStringLiteral("id"), double(actId)}});
    }
    static QStringList reached(const cDocument& doc, int actId) {
        return texts(
            doc, QStringLiteral("//Activities/Activity[ActId=$id]/ActivitySubprocesses/ActivitySubprocess/SubProId"),
            {{QStringLiteral("id"), double(actId)}});
    }
};

TEST_F(SavePreparationTest, TheDefinitionIsBroughtInStepWithTheDrawing) {
    auto doc = load(documentText(saveNets(), saveEngine()));
    prepare(*doc);

    EXPECT_EQ(members(*doc, 9), QStringLiteral("A5 A4 A7 A10 S3"));
    EXPECT_EQ(members(*doc, 8), QString());
    EXPECT_EQ(busyMarks(*doc), QStringList());

    // Subprocesses of activities and states: reset, and only reached initial activities get one.
    EXPECT_EQ(activity(*doc, 4, QStringLiteral("SubProId")), QStringLiteral("9"));
    for (int a : {5, 6, 7, 10, 11}) EXPECT_EQ(activity(*doc, a, QStringLiteral("SubProId")), QStringLiteral("0")) << a;
    EXPECT_EQ(text(*doc, QStringLiteral("//States/State[SttId=3]/SubProId")), QStringLiteral("0"));

    // Descriptions come from the first entity of each object; an object without one keeps its own.
    const QString description = QStringLiteral("Description/Languages/Language/Description");
    EXPECT_EQ(activity(*doc, 5, description), QStringLiteral("Check"));
    EXPECT_EQ(activity(*doc, 4, description), QStringLiteral("Start"));
    EXPECT_EQ(activity(*doc, 10, description), QStringLiteral("Label"));
    EXPECT_EQ(activity(*doc, 11, description), QStringLiteral("old"));
    EXPECT_EQ(text(*doc, QStringLiteral("//States/State[SttId=3]/") + description), QStringLiteral("Checked"));
    EXPECT_EQ(text(*doc, QStringLiteral("//Subprocesses/Subprocess[SubProId=9]/") + description),
              QStringLiteral("Review"));
    EXPECT_EQ(text(*doc, QStringLiteral("//Subprocesses/Subprocess[SubProId=8]/") + description),
              QStringLiteral("Ship"));

    // Subprocesses each activity leads to: direct links and borders, each once; initial
    // activities and activities without an entity keep their list.
    EXPECT_EQ(reached(*doc, 5), QStringList());
    EXPECT_EQ(reached(*doc, 6), QStringList{QStringLiteral("8")});
    EXPECT_EQ(reached(*doc, 7), QStringList{QStringLiteral("8")});
    EXPECT_EQ(reached(*doc, 10), QStringList{QStringLiteral("8")});
    EXPECT_EQ(reached(*doc, 11), QStringList{QStringLiteral("77")});
    EXPECT_EQ(reached(*doc, 4), QStringList{QStringLiteral("77")});

    // Member states hand their conditions to their subprocess.
    EXPECT_EQ(
        texts(*doc, QStringLiteral("//Subprocesses/Subprocess[SubProId=9]/StateConditions/StateConditionsCopy/SttId")),
        QStringList{QStringLiteral("3")});
    EXPECT_EQ(text(*doc, QStringLiteral("//Subprocesses/Subprocess[SubProId=9]/StateConditions/StateConditionsCopy/"
                                        "Conditions/Condition/Script")),
              QStringLiteral("go"));
    EXPECT_TRUE(texts(*doc, QStringLiteral("//Subprocesses/Subprocess[SubProId=8]/StateConditions/StateConditionsCopy"))
                    .isEmpty());

    // Menu items bound to an activity carry its data; the root net's documentation is the process's.
    EXPECT_EQ(text(*doc, QStringLiteral("//Profiles/Profile/MenuItems/MenuItem/RefId")), QStringLiteral("42"));
    EXPECT_EQ(
        text(*doc, QStringLiteral(
                       "/BPDefinition/DazuvaBPEngine/BusinessProcess/Documentation/Languages/Language/Description")),
        QStringLiteral("Order documentation"));
    EXPECT_EQ(
        text(*doc, QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/ExtendedDocumentation/Item/Name")),
        QStringLiteral("Notes"));
    // The drawing itself is not changed.
    EXPECT_EQ(text(*doc, QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=2]/Properties/Description/"
                                        "Languages/Language/Description")),
              QStringLiteral("Check"));
}

TEST_F(SavePreparationTest, BordersWhoseParentNetsLoopFailInsteadOfClimbingForever) {
    const QString nets = netXml(1, 0, {}, QStringLiteral("Order")) +
                         netXml(2, 2, {described(act(1, 5, {2}), QStringLiteral("Lost")), border(2, Out, 2)});
    auto doc = loadDamaged(
        documentText(nets, QStringLiteral("<Activities>") + activityXml(5) + QStringLiteral("</Activities>")));
    try {
        prepare(*doc);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.description.contains(QStringLiteral("loop"))) << f.description.toStdString();
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cDocument.UpdateBPForSave() "))) << f.source.toStdString();
    }
}

TEST_F(SavePreparationTest, PermissionsOfFramesMissingFromTheirNetAreRemoved) {
    Ent frame;
    frame.id = 7;
    frame.type = QStringLiteral("Organizational_Frame");
    const QString nets =
        netXml(1, 0, {act(1, 5), frame}, QStringLiteral("Order")) + netXml(2, 1, {act(1, 6), act(3, 7)});
    const QString profiles =
        QStringLiteral("<Profiles>") +
        profileXml(QStringLiteral("Clerk"), entryXml(QStringLiteral("7"), 1) + entryXml(QStringLiteral("7"), 2) +
                                                entryXml(QStringLiteral("3"), 2) + entryXml(QStringLiteral("3"), 1) +
                                                entryXml(QStringLiteral("5"), 4)) +
        profileXml(QStringLiteral("Boss"), QString()) + QStringLiteral("</Profiles>");
    auto doc = load(documentText(nets, profiles));
    doc->ActualizarEntidades();
    QStringList left;
    for (const XmlNode& e : doc->Definition().selectNodes(QStringLiteral("//Profiles/Profile/Entities/Entity")))
        left << e.child(QStringLiteral("EntityId")).text() + QLatin1Char('@') + e.child(QStringLiteral("NetId")).text();
    // Frame 7 stays in net 1 and goes from net 2; frame 3 the other way round; net 4 is gone,
    // so its entry stays.
    EXPECT_EQ(left, QStringList({"7@1", "3@2", "5@4"}));
    EXPECT_FALSE(doc->IsChanged());
}

TEST_F(SavePreparationTest, APermissionEntryWithoutANumberFailsWithTheTrace) {
    for (const QString& id : {QStringLiteral("x"), QStringLiteral("40000"), QString()}) {
        SCOPED_TRACE(id.toStdString());
        const QString profiles = QStringLiteral("<Profiles>") + profileXml(QStringLiteral("Clerk"), entryXml(id, 1)) +
                                 QStringLiteral("</Profiles>");
        auto doc = loadDamaged(documentText(netXml(1, 0, {act(1, 5)}, QStringLiteral("Order")), profiles));
        try {
            doc->ActualizarEntidades();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_EQ(f.source, QStringLiteral(" cDocument.ActualizarEntidades() "));
        }
    }
}

TEST_F(SavePreparationTest, TheSavedFileCarriesTheMembershipAndNoMark) {
    const QString path = writeFile(QStringLiteral("Order.qmf"), documentText(saveNets(), saveEngine()).toUtf8());
    auto doc = std::make_unique<cDocument>();
    doc->DocKey = QStringLiteral("K|1");
    ASSERT_TRUE(doc->DocLoad(1, path, QString()));
    cDocumentNetsAccess::BindModel(*doc);
    ASSERT_TRUE(doc->DocSave(false));
    cDocument saved;
    ASSERT_TRUE(saved.DocLoad(2, path, QString()));
    EXPECT_EQ(members(saved, 9), QStringLiteral("A5 A4 A7 A10 S3"));
    EXPECT_EQ(busyMarks(saved), QStringList());
}

// A save after edits writes only what changed; what it leaves must be exactly what emptying
// every derived list and working it all out again gives (the whole rewrite every save once
// made), byte for byte.
TEST_F(SavePreparationTest, ASecondPreparationLeavesWhatAWholeRewriteLeaves) {
    const QString engine = saveEngine().replace(
        QStringLiteral("</Subprocesses>"),
        // A subprocess without an entity keeps its lists, and its copies are only brought up to date.
        subprocessXml(20, QStringLiteral("<MemberStates><SttId>3</SttId></MemberStates>")) +
            QStringLiteral("</Subprocesses>"));
    const QString copies = QStringLiteral("//Subprocesses/Subprocess[SubProId=9]/StateConditions");
    const std::vector<std::pair<const char*, std::function<void(cDocument&)>>> edits = {
        {"nothing", [](cDocument&) {}},
        {"a member state's condition",
         setText(QStringLiteral("//States/State[SttId=3]/Conditions/Condition/Script"), QStringLiteral("stop"))},
        {"a member state gets a condition",
         append(
             QStringLiteral("//States/State[SttId=3]/Conditions"),
             QStringLiteral("<Condition><ConditionId>2</ConditionId><Script><![CDATA[wait]]></Script></Condition>"))},
        {"an entity's description", setText(QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=2]/Properties/"
                                                           "Description/Languages/Language/Description"),
                                            QStringLiteral("Verify"))},
        {"a link that made members",
         removeAt(QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=1]/OutLinks/Link"))},
        {"a link to a subprocess",
         removeAt(QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=8]/OutLinks/Link"))},
        {"a copy edited in the file",
         setText(copies + QStringLiteral("/StateConditionsCopy/Conditions/Condition/Script"), QStringLiteral("x"))},
        {"a copy of a state that is no member",
         append(copies, QStringLiteral("<StateConditionsCopy><SttId>99</SttId><Conditions/></StateConditionsCopy>"))},
        {"a copy without its conditions", removeAt(copies + QStringLiteral("/StateConditionsCopy/Conditions"))},
        {"a member written as 03",
         setText(QStringLiteral("//Subprocesses/Subprocess[SubProId=9]/MemberStates/SttId"), QStringLiteral("03"))},
        {"a reached subprocess added by hand",
         append(QStringLiteral("//Activities/Activity[ActId=6]/ActivitySubprocesses"),
                QStringLiteral("<ActivitySubprocess><SubProId>9</SubProId></ActivitySubprocess>"))},
        {"the root net's documentation", append(QStringLiteral("//Nets/Net[NetId=1]/ExtendedDocumentation"),
                                                QStringLiteral("<Item><Name>More</Name></Item>"))},
        {"a subprocess id written as text",
         setText(QStringLiteral("//States/State[SttId=3]/SubProId"), QStringLiteral(" 0"))},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        auto doc = load(documentText(saveNets(), engine));
        prepare(*doc);
        edit(*doc);
        const QString edited = doc->Definition().xml();
        const quint64 before = doc->Definition().edits();
        prepare(*doc);
        if (std::string_view(what) == "nothing") {
            EXPECT_EQ(doc->Definition().edits(), before) << "the tree was written";
        }

        // The whole rewrite: every list the preparation works out again is emptied first.
        auto whole = load(edited);
        for (const QString& list :
             {QStringLiteral("//Subprocesses/Subprocess[SubProId!=20]/MemberActivities"),
              QStringLiteral("//Subprocesses/Subprocess[SubProId!=20]/MemberStates"),
              QStringLiteral("//Subprocesses/Subprocess[SubProId!=20]/StateConditions"),
              QStringLiteral("//Activities/Activity[ActId=5 or ActId=6 or ActId=7 or ActId=10]/ActivitySubprocesses")})
            for (XmlNode n : whole->Definition().selectNodes(list)) n.removeAllChildren();
        prepare(*whole);
        EXPECT_EQ(doc->Definition().xml(), whole->Definition().xml());
    }
}

// A preparation that finds the document unchanged since the last one leaves the tree alone.
// That holds because preparing a prepared tree leaves it as it is: on random drawings, a
// document loaded from a prepared tree comes out byte for byte the same; and after an edit the
// preparation works everything out again, as it does for a document loaded from the edited tree.
TEST_F(SavePreparationTest, APreparedTreeIsLeftAsItIsUntilAnEdit) {
    std::mt19937 rng(1215);
    const auto upTo = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
    const QString conditions = QStringLiteral(
        "<Conditions><Condition><ConditionId>1</ConditionId><Script><![CDATA[%1]]></Script></Condition></Conditions>");
    for (int round = 0; round < 60; ++round) {
        // Net 1: entities 1..n of random kinds (at least one Subprocess entity), random links.
        const int n = 3 + upTo(9);
        QList<Ent> entities;
        QString activities, states, subprocesses;
        for (int id = 1; id <= n; ++id) {
            QList<int> to;
            for (int k = upTo(2); k > 0; --k) to.append(1 + upTo(n - 1));
            const int kind = id == 1 ? 2 : upTo(3);
            const int modelId = 100 + id;
            if (kind == 0) {
                entities.append(described(act(id, modelId, to), QStringLiteral("Act %1").arg(id)));
                activities += activityXml(modelId);
            } else if (kind == 1) {
                entities.append(described(state(id, modelId, to), QStringLiteral("State %1").arg(id)));
                states += stateXml(modelId, upTo(1) ? conditions.arg(id) : QString());
            } else if (kind == 2) {
                entities.append(described(sub(id, modelId, to), QStringLiteral("Sub %1").arg(id)));
                subprocesses += subprocessXml(modelId);
            } else {
                entities.append(described(act(id, modelId, to, I), QStringLiteral("Start %1").arg(id)));
                activities += activityXml(modelId, QStringLiteral("I"));
            }
        }
        const QString text =
            documentText(netXml(1, 0, entities), QStringLiteral("<Activities>%1</Activities><States>%2</States>"
                                                                "<Subprocesses>%3</Subprocesses>")
                                                     .arg(activities, states, subprocesses));
        SCOPED_TRACE(text.toStdString());
        auto doc = load(text);
        prepare(*doc);
        const QString prepared = doc->Definition().xml();

        // Preparing it again leaves it as it is (an initial activity that two subprocesses reach
        // is written twice over, to the same value).
        auto again = load(prepared);
        const QString loaded = again->Definition().xml();
        prepare(*again);
        EXPECT_EQ(again->Definition().xml(), loaded);

        const quint64 before = doc->Definition().edits();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().edits(), before);
        EXPECT_EQ(doc->Definition().xml(), prepared);

        // One edit through the layer: a link goes or comes, a condition or a description changes.
        const QList<XmlNode> links =
            doc->Definition().selectNodes(QStringLiteral("//Nets/Net/Entities/Entity/OutLinks/Link"));
        const QList<XmlNode> outLinks =
            doc->Definition().selectNodes(QStringLiteral("//Nets/Net/Entities/Entity/OutLinks"));
        const QList<XmlNode> scripts =
            doc->Definition().selectNodes(QStringLiteral("//States/State/Conditions/Condition/Script"));
        const QList<XmlNode> descriptions = doc->Definition().selectNodes(
            QStringLiteral("//Nets/Net/Entities/Entity/Properties/Description/Languages/Language/Description"));
        switch (upTo(3)) {
        case 0:
            if (!links.isEmpty()) {
                XmlNode gone = links[upTo(int(links.size()) - 1)];
                gone.parent().removeChild(gone);
                break;
            }
            [[fallthrough]];
        case 1:
            XmlNode(outLinks[upTo(int(outLinks.size()) - 1)])
                .appendChild(parseXmlElement(
                    QStringLiteral("<Link><LinkId>50</LinkId><EntityDstId>%1</EntityDstId><Type>Common_Link</Type>"
                                   "<SttId>0</SttId><ConditionId>0</ConditionId><ExtendedDocumentation><Item>"
                                   "<Name><![CDATA[Notes]]></Name><Documentation><Languages/></Documentation>"
                                   "</Item></ExtendedDocumentation></Link>")
                        .arg(1 + upTo(n - 1))));
            break;
        case 2:
            if (!scripts.isEmpty()) {
                XmlNode(scripts[upTo(int(scripts.size()) - 1)]).writeValue(QStringLiteral("changed"));
                break;
            }
            [[fallthrough]];
        default:
            XmlNode(descriptions[upTo(int(descriptions.size()) - 1)]).writeValue(QStringLiteral("renamed"));
        }
        const QString edited = doc->Definition().xml();
        prepare(*doc);
        auto fresh = load(edited);
        prepare(*fresh);
        EXPECT_EQ(doc->Definition().xml(), fresh->Definition().xml());
    }
}

// A save after an edit works out again only what the edit touched where it can (an object or an
// entity changed below, its ids and links as they were), else everything. Either way the tree
// must come out as the whole preparation of the edited tree leaves it; and so after a second
// edit on top, whichever way the first preparation took.
TEST_F(SavePreparationTest, APreparationAfterAnyEditLeavesWhatTheWholePreparationLeaves) {
    const QString net1 = QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity");
    const QString description = QStringLiteral("/Properties/Description/Languages/Language/Description");
    const auto edits = editsOfTheSaveDocument();
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        auto doc = load(documentText(saveNets(), saveEngine()));
        prepare(*doc);
        edit(*doc);
        QString edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
        // Two more edits on top.
        setText(net1 + "[EntityId=7]" + description, QStringLiteral("Begin"))(*doc);
        setText("//States/State[SttId=3]/Conditions/Condition/Script", "again")(*doc);
        edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
    }
}

// A document opened as its last save left it keeps what the save's preparation works out, so that
// its first save takes the short way as later saves do: the tree must come out as the whole
// preparation of the edited tree leaves it. A document that preparing would change keeps nothing
// and opens as it would without the attempt.
TEST_F(SavePreparationTest, AnOpenKeepsThePreparationOfAPreparedDocumentForTheFirstSave) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Order.qmf"));
    // The text with its FileName set to where it lies, as a save leaves it.
    const auto put = [&](cDocument& doc) {
        at(doc, QStringLiteral("/BPDefinition/Properties/FileName")).setCData(path);
        const QString text = doc.Definition().xml();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
        return text;
    };
    const auto open = [&] {
        auto doc = std::make_unique<cDocument>();
        doc->DocKey = QStringLiteral("K|1");
        EXPECT_TRUE(doc->DocLoad(1, path, QString()));
        cDocumentNetsAccess::BindModel(*doc);
        return doc;
    };
    const auto keepOf = [](const cDocument& doc) { return PreparationKeep::of(doc.Definition().documentElement()); };

    {
        SCOPED_TRACE("a document never prepared");
        auto raw = load(documentText(saveNets(), saveEngine()));
        const QString text = put(*raw);
        auto doc = open();
        EXPECT_EQ(keepOf(*doc), nullptr);
        EXPECT_FALSE(doc->IsChanged());
        EXPECT_EQ(doc->Definition().xml(), text);
        const QString opened = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(opened));
    }

    auto saved = load(documentText(saveNets(), saveEngine()));
    prepare(*saved);
    const QString text = put(*saved);
    {
        SCOPED_TRACE("no edit");
        auto doc = open();
        ASSERT_NE(keepOf(*doc), nullptr);
        EXPECT_FALSE(doc->IsChanged());
        const quint64 edits = doc->Definition().edits();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().edits(), edits);
        EXPECT_EQ(doc->Definition().xml(), text);
    }
    for (const auto& [what, edit] : editsOfTheSaveDocument()) {
        SCOPED_TRACE(what);
        auto doc = open();
        ASSERT_NE(keepOf(*doc), nullptr);
        edit(*doc);
        const QString edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
    }
    // A description is brought in step by the short way.
    auto doc = open();
    editsOfTheSaveDocument().front().second(*doc);
    prepare(*doc);
    ASSERT_NE(keepOf(*doc), nullptr);
    EXPECT_EQ(keepOf(*doc)->shortWays(), 1);
}

// Entities added, removed, renumbered or relinked, with the model's objects that go with them, in
// a net without subnets: the short way reads the index again and walks again only the walks that
// met what changed. The tree must still come out as the whole preparation of the edited tree
// leaves it, and so after more edits on top (one of them relinking again).
TEST_F(SavePreparationTest, APreparationAfterEntitiesComeAndGoLeavesWhatTheWholePreparationLeaves) {
    // S "Review" (9) -> A "Check" (5) -> the state "Checked" (3) -> A "Pack" (6) -> S "Ship" (8)
    // -> the state "Shipped" (4) -> A "Bill" (7); the initial activity "Start" (4) -> S "Review";
    // a second entity of activity 5 -> "Shipped"; the state "Lone" (11) alone.
    const QString nets = netXml(
        1, 0,
        {described(sub(1, 9, {2}), QStringLiteral("Review")), described(act(2, 5, {3}), QStringLiteral("Check")),
         described(state(3, 3, {4}), QStringLiteral("Checked")), described(act(4, 6, {5}), QStringLiteral("Pack")),
         described(sub(5, 8, {6}), QStringLiteral("Ship")), described(state(6, 4, {7}), QStringLiteral("Shipped")),
         described(act(7, 7), QStringLiteral("Bill")), described(act(8, 4, {1}, I), QStringLiteral("Start")),
         described(act(9, 5, {6}), QStringLiteral("Second")), described(state(10, 11), QStringLiteral("Lone"))},
        QStringLiteral("Order"));
    const QString conditions = QStringLiteral(
        "<Conditions><Condition><ConditionId>1</ConditionId><Script><![CDATA[%1]]></Script></Condition></Conditions>");
    const QString engine = QStringLiteral("<Activities>") +
                           activityXml(5, QStringLiteral("N"), QStringLiteral("<AuxValue>42</AuxValue>")) +
                           activityXml(6) + activityXml(7) + activityXml(4, QStringLiteral("I")) +
                           QStringLiteral("</Activities><States>") + stateXml(3, conditions.arg(QStringLiteral("go"))) +
                           stateXml(4, conditions.arg(QStringLiteral("ship"))) + stateXml(11) +
                           QStringLiteral("</States><Subprocesses>") + subprocessXml(8) + subprocessXml(9) +
                           QStringLiteral(
                               "</Subprocesses><Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><MenuItems>"
                               "<MenuItem><Key><![CDATA[0-1]]></Key><Type><![CDATA[Activity]]></Type><ActId>5</ActId>"
                               "<RefId>0</RefId></MenuItem></MenuItems><Entities/></Profile></Profiles>");

    const QString entities = QStringLiteral("//Nets/Net[NetId=1]/Entities");
    const auto entity = [&](int id) -> QString { return entities + QStringLiteral("/Entity[EntityId=%1]").arg(id); };
    const QString states = QStringLiteral("//States"), activities = QStringLiteral("//Activities"),
                  subprocesses = QStringLiteral("//Subprocesses");
    std::vector<TreeEdit> pasted;
    for (int k = 0; k < 10; ++k) {
        pasted.push_back(append(states, stateXml(20 + k)));
        Ent e = described(state(20 + k, 20 + k, k == 9 ? QList<int>{2} : QList<int>{}), QStringLiteral("Copy"));
        pasted.push_back(append(entities, drawn(e)));
    }
    Ent marked = described(act(11, 12), QStringLiteral("Marked"));
    marked.mark = QStringLiteral("1");

    const std::vector<std::pair<const char*, TreeEdit>> edits = {
        {"a state drawn and linked from the last entity",
         together({append(states, stateXml(12)), append(entities, drawn(described(state(11, 12), "Billed"))),
                   append(entity(7) + "/OutLinks", linkTo(11))})},
        {"an activity drawn and linked into a walk",
         together({append(activities, activityXml(12)),
                   append(entities, drawn(described(act(11, 12, {3}), "Weigh"))),
                   append(entity(2) + "/OutLinks", linkTo(11))})},
        {"the last entity deleted with its link and activity",
         together({removeAt(entity(6) + "/OutLinks/Link"), removeAt(entity(7)), removeAt(activities + "/Activity[ActId=7]")})},
        {"a member state deleted with its links and state",
         together({removeAt(entity(2) + "/OutLinks/Link"), removeAt(entity(3)), removeAt(states + "/State[SttId=3]")})},
        {"ten states pasted, one linked", together(pasted)},
        {"a link drawn that makes a member", append(entity(10) + "/OutLinks", linkTo(7))},
        {"a link deleted that made members", removeAt(entity(2) + "/OutLinks/Link")},
        {"a link to a subprocess deleted", removeAt(entity(4) + "/OutLinks/Link")},
        {"a subprocess entity drawn and linked",
         together({append(subprocesses, subprocessXml(13)),
                   append(entities, drawn(described(sub(11, 13, {10}), "Hold")))})},
        {"a subprocess entity deleted with its subprocess",
         together({removeAt(entity(4) + "/OutLinks/Link"), removeAt(entity(5)),
                   removeAt(subprocesses + "/Subprocess[SubProId=8]")})},
        {"the initial activity's entity deleted", removeAt(entity(8))},
        {"an entity renumbered", setText(entity(10) + "/EntityId", "30")},
        {"an entity drawn with its mark left set",
         together({append(activities, activityXml(12)), append(entities, drawn(marked))})},
        {"an entity drawn whose activity is missing", append(entities, drawn(described(act(11, 40, {3}), "Lost")))},
        {"an entity moved to the end of its net", [&](cDocument& doc) { at(doc, entities).appendChild(at(doc, entity(2))); }},
        {"a second entity of a state drawn first",
         [&](cDocument& doc) {
             XmlNode first = parseXmlElement(drawn(described(state(11, 3), "Checked first")));
             at(doc, entities).insertBefore(first, at(doc, entity(1)));
         }},
        {"an activity added with an id another holds", append(activities, activityXml(6))},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        auto doc = load(documentText(nets, engine));
        prepare(*doc);
        edit(*doc);
        QString edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
        // More edits on top: a description, a condition, and a link drawn.
        setText(entity(2) + "/Properties/Description/Languages/Language/Description", "Verify")(*doc);
        setText("//States/State[SttId=4]/Conditions/Condition/Script", "again")(*doc);
        append(entity(9) + "/OutLinks", linkTo(4))(*doc);
        edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
    }
}

// A root net whose refined activities lead two nets deep, where the walks and the reaches cross
// the borders: the short way must follow them, and leave what the whole preparation leaves.
//
// Net 1: S "Review" (9) -> A "Check" (5) -> the state "Checked" (3) -> R (subnet 2) -> A "Ship"
// (6) -> S "Deliver" (8); the initial activity "Start" (4) -> S "Review"; A "Lone" (11) alone.
// Net 2: the input for "Checked" -> A "Pack" (7) -> the state "Packed" (12) -> R (subnet 3) ->
// A "Weigh" (13) -> the output to "Ship"; A "Label" (14) -> the output to "Deliver"; S "Count
// up" (15) -> A "Count" (16) -> the output to "Deliver". Net 3: the input for "Packed" -> A
// "Tape" (17) -> the output to "Weigh"; A "Seal" (18) -> the output to net 2's output to
// "Deliver". The walk from "Review" enters both subnets and leaves them again; "Label" and
// "Count" reach "Deliver" through one border, "Seal" through two; the walk from "Count up" meets
// "Label" back from a border whose entity outside is a subprocess. "Tape first" in net 2 is the
// first entity of "Tape" while net 2 comes before net 3.
TEST_F(SavePreparationTest, APreparationAfterEditsAcrossSubnetBordersLeavesWhatTheWholePreparationLeaves) {
    const auto d = [](Ent e, const char* text) { return described(std::move(e), QLatin1String(text)); };
    const QString nets =
        netXml(1, 0,
               {d(sub(1, 9, {2}), "Review"), d(act(2, 5, {3}), "Check"), d(state(3, 3, {4}), "Checked"),
                refined(4, 2, {5}), d(act(5, 6, {6}), "Ship"), d(sub(6, 8), "Deliver"), d(act(7, 4, {1}, I), "Start"),
                d(act(8, 11), "Lone")},
               QStringLiteral("Order")) +
        netXml(2, 1,
               {border(1, In, 3, {2}), d(act(2, 7, {3}), "Pack"), d(state(3, 12, {4}), "Packed"), refined(4, 3, {5}),
                d(act(5, 13, {6}), "Weigh"), border(6, Out, 5), d(act(7, 14, {8}), "Label"), border(8, Out, 6),
                d(sub(9, 15, {10}), "Count up"), d(act(10, 16, {8}), "Count"), d(act(13, 17), "Tape first")}) +
        netXml(3, 2,
               {border(1, In, 3, {2}), d(act(2, 17, {3}), "Tape"), border(3, Out, 5), d(act(4, 18, {5}), "Seal"),
                border(5, Out, 8)});
    const QString conditions = QStringLiteral(
        "<Conditions><Condition><ConditionId>1</ConditionId><Script><![CDATA[%1]]></Script></Condition></Conditions>");
    QString activityList;
    for (const int id : {5, 6, 7, 11, 13, 14, 16, 17, 18}) activityList += activityXml(id);
    const QString engine = QStringLiteral("<Activities>") + activityList + activityXml(4, QStringLiteral("I")) +
                           QStringLiteral("</Activities><States>") + stateXml(3, conditions.arg(QStringLiteral("go"))) +
                           stateXml(12, conditions.arg(QStringLiteral("packed"))) +
                           QStringLiteral("</States><Subprocesses>") + subprocessXml(8) + subprocessXml(9) +
                           subprocessXml(15) + QStringLiteral("</Subprocesses>");

    const auto entities = [](int net) -> QString { return QStringLiteral("//Nets/Net[NetId=%1]/Entities").arg(net); };
    const auto entity = [&](int net, int id) -> QString {
        return entities(net) + QStringLiteral("/Entity[EntityId=%1]").arg(id);
    };
    const auto links = [&](int net, int id) -> QString { return entity(net, id) + QStringLiteral("/OutLinks"); };
    const QString states = QStringLiteral("//States"), activities = QStringLiteral("//Activities");
    const auto drawState = [&](int net, int id, int sttId, QList<int> to = {}) {
        return together({append(states, stateXml(sttId)),
                         append(entities(net), drawn(described(state(id, sttId, std::move(to)), "Drawn")))});
    };
    const auto drawActivity = [&](int net, int id, int actId, QList<int> to = {}) {
        return together({append(activities, activityXml(actId)),
                         append(entities(net), drawn(described(act(id, actId, std::move(to)), "Drawn")))});
    };
    const auto deleteActivity = [&](int net, int id, int actId, std::vector<TreeEdit> links) {
        links.push_back(removeAt(entity(net, id)));
        links.push_back(removeAt(activities + QStringLiteral("/Activity[ActId=%1]").arg(actId)));
        return together(links);
    };
    const auto pasteTen = [&](int net, int linkedTo) {
        std::vector<TreeEdit> pasted;
        for (int k = 0; k < 10; ++k) {
            pasted.push_back(append(states, stateXml(40 + k)));
            pasted.push_back(
                append(entities(net),
                       drawn(described(state(40 + k, 40 + k, k == 9 ? QList<int>{linkedTo} : QList<int>{}), "Copy"))));
        }
        return together(pasted);
    };
    // An entity of the parent net that a border stands for takes another id, and another entity
    // takes its id: the border now stands for that one, no walk having met either.
    const TreeEdit swapIds =
        together({setText(entity(1, 6) + "/EntityId", "26"), setText(entity(1, 8) + "/EntityId", "6"),
                  setText(links(1, 5) + "/Link/EntityDstId", "26")});
    // An entity placed before a subnet's input entity, holding the id that entity stands for:
    // the walk entering through the refined activity finds it instead.
    const TreeEdit standsInFront = [&](cDocument& doc) {
        Ent e = described(act(12, 19), "In front");
        e.parent = 3;
        XmlNode placed = parseXmlElement(drawn(e));
        at(doc, entities(2)).insertBefore(placed, at(doc, entity(2, 1)));
        append(activities, activityXml(19))(doc);
    };

    {
        // The fixture crosses the borders as drawn: in and out again, two deep.
        auto doc = load(documentText(nets, engine));
        prepare(*doc);
        EXPECT_EQ(members(*doc, 9), QStringLiteral("A5 A4 A7 A17 A13 A6 S3 S12"));
        EXPECT_EQ(members(*doc, 15), QStringLiteral("A16 A14"));
        for (const auto& [actId, subprocesses] :
             std::vector<std::pair<int, QStringList>>{{6, {"8"}}, {13, {}}, {14, {"8"}}, {16, {"8"}}, {18, {"8"}}})
            EXPECT_EQ(reached(*doc, actId), subprocesses) << actId;
    }
    const auto moveToEnd = [](int net) -> TreeEdit {
        return [=](cDocument& doc) {
            at(doc, QStringLiteral("//Nets")).appendChild(at(doc, QStringLiteral("//Nets/Net[NetId=%1]").arg(net)));
        };
    };
    struct Case {
        const char* what;
        TreeEdit edit;
        bool shortWay = true;
    };
    const std::vector<Case> edits = {
        {"root: a state drawn, linked from the activity a subnet leads out to",
         together({drawState(1, 9, 30), append(links(1, 5), linkTo(9))})},
        {"root: an activity drawn into the walk that enters the subnet",
         together({drawActivity(1, 9, 31, {3}), append(links(1, 2), linkTo(9))})},
        {"root: a link drawn to the state that enters the subnet", append(links(1, 8), linkTo(3))},
        {"root: the link into the walk that enters the subnet deleted", removeAt(links(1, 2) + "/Link")},
        {"root: the activity a subnet leads out to retyped, its link deleted",
         together({removeAt(links(1, 5) + "/Link"), setText(entity(1, 5) + "/Type", "FinalActivity")})},
        {"root: ten states pasted, one linked to the state that enters the subnet", pasteTen(1, 3)},
        {"root: the entity borders lead out to and another swap their ids", swapIds},
        {"subnet: a state drawn, linked from an activity the walk met",
         together({drawState(2, 11, 32), append(links(2, 2), linkTo(11))})},
        {"subnet: an activity drawn that leaves through a border",
         together({drawActivity(2, 11, 33, {8}), append(links(2, 2), linkTo(11))})},
        {"subnet: a walk's activity deleted with its links",
         deleteActivity(2, 10, 16, {removeAt(links(2, 9) + "/Link")})},
        {"subnet: the link out through a border deleted", removeAt(links(2, 5) + "/Link")},
        {"subnet: an entity renumbered", setText(entity(2, 7) + "/EntityId", "17")},
        {"subnet: ten states pasted, one leaving through a border", pasteTen(2, 8)},
        {"subnet: an entity placed before the input entity, standing for the same", standsInFront},
        {"a subnet moved to the end of the nets, as a switch moves it, and a state drawn there",
         together({moveToEnd(2), drawState(2, 11, 32), append(links(2, 2), linkTo(11))})},
        // It holds the initial activity's entity, which a walk gives its subprocess: the whole way.
        {"the root moved to the end of the nets, and a link drawn there",
         together({moveToEnd(1), append(links(1, 8), linkTo(3))}), false},
        {"two deep: an activity drawn that leaves through two borders",
         together({drawActivity(3, 6, 35, {5}), append(links(3, 2), linkTo(6))})},
        {"two deep: the link back out deleted", removeAt(links(3, 2) + "/Link")},
        {"two deep: an activity deleted", deleteActivity(3, 4, 18, {})},
        // A border entity added with its link: the whole way.
        {"root: a link drawn to a refined activity with its input entity",
         together({append(links(1, 8), linkTo(4)), append(entities(2), drawn(border(11, In, 8, {2})))}), false},
    };
    for (const auto& [what, edit, shortWay] : edits) {
        SCOPED_TRACE(what);
        auto doc = load(documentText(nets, engine));
        prepare(*doc);
        const auto shortWays = [&] {
            const PreparationKeep* keep = PreparationKeep::of(doc->Definition().documentElement());
            return keep ? keep->shortWays() : -1;
        };
        ASSERT_EQ(shortWays(), 0);
        edit(*doc);
        QString edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
        EXPECT_EQ(shortWays(), shortWay ? 1 : 0);
        // More edits on top, each in another net: a description, a condition and a link drawn.
        setText(entity(2, 2) + "/Properties/Description/Languages/Language/Description", "Wrap")(*doc);
        setText("//States/State[SttId=12]/Conditions/Condition/Script", "again")(*doc);
        append(links(1, 2), linkTo(3))(*doc);
        edited = doc->Definition().xml();
        prepare(*doc);
        EXPECT_EQ(doc->Definition().xml().toStdString(), wholePreparationOf(edited));
        EXPECT_EQ(shortWays(), shortWay ? 2 : 1);
    }
}
