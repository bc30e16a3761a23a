// The process definition kept in step with the drawing: entities, frames, links, border
// entities and the pass after a deletion, with the consistency check after every step.

#include "NetsTestSupport.h"

#include "ConsistencyCheck.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "nets/DeletionPass.h"
#include "nets/ModelTransaction.h"
#include "base/UiServices.h"

#include <QRegularExpression>

#include <random>

namespace {
const QString Bp = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/");
QString title() {
    return QStringLiteral(
               "<Entity><EntityId>1</EntityId><Type>TitleEntity</Type><EntityParentId>0</EntityParentId><Mark>0</"
               "Mark><SubNetId>0</SubNetId><ActId>0</ActId><SttId>0</SttId><SubProId>0</SubProId>%1<OutLinks/></"
               "Entity>")
        .arg(languagesXml(QStringLiteral("Order")));
}
// The user's answers to the deletion's questions: Yes, or Yes and No at random.
class Answers : public QtUiServices {
public:
    explicit Answers(std::mt19937* random = nullptr) : random_(random) {}
    MsgResult message(const MessageRequest&) override {
        return !random_ || (*random_)() % 4 ? MsgResult::Yes : MsgResult::No;
    }

private:
    std::mt19937* random_;
};
struct Answering {
    std::unique_ptr<UiServices> previous;
    ~Answering() { setUi(std::move(previous)); }
};
}  // namespace

// Helpers are public: the case tables call them through the fixture.
class DefinitionTest : public NetsTest {
public:
    void TearDown() override {
        if (doc) attachDiagram(*doc, nullptr);
        doc.reset();
        NetsTest::TearDown();
    }

    // Opens a document of these nets and this engine content, drawn on the diagram.
    void open(const QString& nets, const QString& engine = QStringLiteral("<LastId>20</LastId>")) {
        if (doc) attachDiagram(*doc, nullptr);
        doc = load(documentText(nets, engine));
        attachDiagram(*doc, &diagram);
        doc->DrawNet();
    }
    // An empty root net with its title.
    void openEmpty(const QString& engine = QStringLiteral("<LastId>20</LastId>")) {
        QString root = netXml(1, 0, {});
        root.replace(QStringLiteral("<Entities></Entities>"),
                     QStringLiteral("<Entities>") + title() + QStringLiteral("</Entities>"));
        open(root, engine);
    }
    void show(qint32 netId) {
        doc->LoadNet(netId);
        doc->NetId = netId;
        doc->DrawNet();
    }
    QString folder() const { return templates + QStringLiteral("/Entities/Petri"); }
    // An input entity standing for a state, with the description the net manager gives it.
    static Ent input(int id, int parent, int sttId, QList<int> to = {}) {
        Ent e = border(id, In, parent, std::move(to));
        e.stt = sttId;
        e.text = QStringLiteral("Ready");
        return e;
    }

    // The user's drawing of an entity: the net manager makes it, the document its model objects.
    qint32 draw(const QString& type, double x = 1000, double y = 1000) {
        XmlNode net = doc->CurrentNet();
        qint32 result = 0;
        NetManager().CreateEntity(net, x, y, diagram, type, folder(), doc->GetLanguagesAvailablesforDoc(), result);
        const QString key = diagram.SelectedNode()->Key();
        doc->AddEntityToBusinessProcess(net, key, type);
        return NetFormat::keyId(key);
    }
    // The user's drawing of a link that passed the link rules.
    void link(qint32 org, qint32 dst) {
        XmlNode net = doc->CurrentNet();
        qint32 result = 0;
        const QString o = NetFormat::makeKey(org), d = NetFormat::makeKey(dst);
        NetManager().AddLink(net, o, d, diagram, folder(), result);
        doc->AddEntitiesToSubnet(o, d);
        doc->AddLinkToBusinessProcess(o, d, folder());
    }

    QString value(const QString& xpath, const XPathVars& vars = {}) const {
        return doc->Definition().documentElement().selectText(xpath, vars);
    }
    int count(const QString& xpath, const XPathVars& vars = {}) const {
        return doc->Definition().selectNodes(xpath, vars).size();
    }
    static XPathVars id(int v) { return {{QStringLiteral("id"), double(v)}}; }
    // An entity's process ids, as "act/stt/subPro".
    QString ids(qint32 netId, qint32 entityId) const {
        const XmlNode e = doc->Definition().selectSingleNode(
            QStringLiteral("//Nets/Net[NetId=$n]/Entities/Entity[EntityId=$e]"),
            {{QStringLiteral("n"), double(netId)}, {QStringLiteral("e"), double(entityId)}});
        return e.child(QStringLiteral("ActId")).text() + QLatin1Char('/') + e.child(QStringLiteral("SttId")).text() +
               QLatin1Char('/') + e.child(QStringLiteral("SubProId")).text();
    }
    // Pre-states of an activity as "state/condition", post-states as "state".
    QStringList preStates(int actId) const {
        QStringList out;
        for (const XmlNode& p : doc->Definition().selectNodes(
                 Bp + QStringLiteral("Activities/Activity[ActId=$id]/PreStates/PreState"), id(actId)))
            out << p.child(QStringLiteral("SttId")).text() + QLatin1Char('/') +
                       p.child(QStringLiteral("ConditionId")).text();
        return out;
    }
    QStringList postStates(int actId) const {
        return texts(*doc, Bp + QStringLiteral("Activities/Activity[ActId=$id]/PostStates/PostState/SttId"), id(actId));
    }
    QStringList conditions(int sttId) const {
        return texts(*doc, Bp + QStringLiteral("States/State[SttId=$id]/Conditions/Condition/ConditionId"), id(sttId));
    }
    // The ids a link carries, as "stt/condition".
    QString linkIds(qint32 netId, qint32 org, qint32 dst) const {
        const XmlNode l = doc->Definition().selectSingleNode(
            QStringLiteral("//Nets/Net[NetId=$n]/Entities/Entity[EntityId=$o]/OutLinks/Link[EntityDstId=$d]"),
            {{QStringLiteral("n"), double(netId)},
             {QStringLiteral("o"), double(org)},
             {QStringLiteral("d"), double(dst)}});
        return l.child(QStringLiteral("SttId")).text() + QLatin1Char('/') +
               l.child(QStringLiteral("ConditionId")).text();
    }
    // What a deletion on the diagram leaves: the entity and the links into it are gone from its net.
    void removeEntity(qint32 netId, qint32 entityId) {
        const XPathVars v{{QStringLiteral("n"), double(netId)}, {QStringLiteral("e"), double(entityId)}};
        for (XmlNode l : doc->Definition().selectNodes(
                 QStringLiteral("//Nets/Net[NetId=$n]/Entities/Entity/OutLinks/Link[EntityDstId=$e]"), v))
            l.parent().removeChild(l);
        XmlNode e =
            doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=$n]/Entities/Entity[EntityId=$e]"), v);
        ASSERT_FALSE(e.isNull());
        e.parent().removeChild(e);
    }
    void removeLink(qint32 netId, qint32 org, qint32 dst) {
        XmlNode l = doc->Definition().selectSingleNode(
            QStringLiteral("//Nets/Net[NetId=$n]/Entities/Entity[EntityId=$o]/OutLinks/Link[EntityDstId=$d]"),
            {{QStringLiteral("n"), double(netId)},
             {QStringLiteral("o"), double(org)},
             {QStringLiteral("d"), double(dst)}});
        ASSERT_FALSE(l.isNull());
        l.parent().removeChild(l);
    }

    // The pass after the deletions of netManager leaves what the whole pass leaves, byte for byte.
    // zOrderApart: the two documents were drawn on one diagram, which numbers its items on.
    void expectPassOfWhatItTouched(const NetManager& netManager, bool consistentBefore, const QString& what,
                                   const QString& whole, bool zOrderApart = false) {
        doc->RefreshBPByDelete2(netManager, consistentBefore);
        if (zOrderApart) {
            ASSERT_EQ(withoutZOrder(doc->Definition().xml()), withoutZOrder(whole)) << what.toStdString();
        } else {
            ASSERT_EQ(doc->Definition().xml(), whole) << what.toStdString();
        }
        ASSERT_TRUE(doc->DefinitionKnownConsistent());
    }
    static QString withoutZOrder(QString xml) {
        return xml.remove(QRegularExpression(QStringLiteral("<ZIndex>[^<]*</ZIndex>")));
    }
    static NetManager asking() {
        NetManager netManager;
        netManager.MsgRemoveEntitiesByRelated(QStringLiteral("related"));
        netManager.MsgRemoveEntityByRelatedButAsk(QStringLiteral("borders"));
        netManager.MsgRemoveEntityByRelatedToRefined(QStringLiteral("refined"));
        netManager.MsgRemoveLink(QStringLiteral("link"));
        return netManager;
    }

    DiagramControl diagram;
    std::unique_ptr<cDocument> doc;
};

// ---- entities into the definition ------------------------------------------------------------

TEST_F(DefinitionTest, EachEntityTypeTakesItsModelObjectsAndCodes) {
    struct Row {
        QString type;
        int activities, states, subprocesses;
        QString ids;  // act/stt/subPro written into the entity
        QString execution, kind;
    };
    const QList<Row> rows = {
        {A, 1, 0, 0, "21/0/0", "M", "N"},
        {F, 1, 0, 0, "21/0/0", "A", "N"},
        {I, 1, 0, 0, "21/0/0", "A", "I"},
        {QStringLiteral("External_Process"), 1, 0, 0, "21/0/0", "M", "R"},
        {St, 0, 1, 0, "0/21/0", "", ""},
        {S, 0, 1, 1, "0/0/22", "", ""},
        {R, 0, 0, 0, "0/0/0", "", ""},
        {QStringLiteral("Note"), 0, 0, 0, "0/0/0", "", ""},
        {QStringLiteral("FreeEntity"), 0, 0, 0, "0/0/0", "", ""},
        {QStringLiteral("Organizational_Frame"), 0, 0, 0, "0/0/0", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type.toStdString());
        openEmpty();
        const qint32 e = draw(row.type);
        EXPECT_EQ(ids(1, e), row.ids);
        EXPECT_EQ(count(Bp + QStringLiteral("Activities/Activity")), row.activities);
        EXPECT_EQ(count(Bp + QStringLiteral("States/State")), row.states);
        EXPECT_EQ(count(Bp + QStringLiteral("Subprocesses/Subprocess")), row.subprocesses);
        if (row.activities) {
            EXPECT_EQ(value(Bp + QStringLiteral("Activities/Activity/Execution")), row.execution);
            EXPECT_EQ(value(Bp + QStringLiteral("Activities/Activity/Kind")), row.kind);
            EXPECT_EQ(value(Bp + QStringLiteral("Activities/Activity/AuxValue")), QStringLiteral("0"));
        }
        if (row.subprocesses) {
            // The subprocess stands on its own state, its one member state.
            EXPECT_EQ(value(Bp + QStringLiteral("Subprocesses/Subprocess/SttId")), QStringLiteral("21"));
            EXPECT_EQ(texts(*doc, Bp + QStringLiteral("Subprocesses/Subprocess/MemberStates/SttId")),
                      QStringList({"21"}));
        }
        EXPECT_TRUE(isConsistent(*doc));
    }
}

TEST_F(DefinitionTest, OneCounterNumbersActivitiesStatesAndSubprocessesAndATypeInOtherCaseMakesNothing) {
    openEmpty();
    EXPECT_EQ(ids(1, draw(A)), QStringLiteral("21/0/0"));
    const qint32 s = draw(S);
    EXPECT_EQ(ids(1, s), QStringLiteral("0/0/23"));
    EXPECT_EQ(value(Bp + QStringLiteral("Subprocesses/Subprocess/SttId")), QStringLiteral("22"));
    EXPECT_EQ(ids(1, draw(St)), QStringLiteral("0/24/0"));
    EXPECT_EQ(value(Bp + QStringLiteral("LastId")), QStringLiteral("24"));

    // "activity" is no entity type of the definition.
    XmlNode net = doc->CurrentNet();
    qint32 result = 0;
    NetManager().CreateEntity(net, 0, 0, diagram, A, folder(), doc->GetLanguagesAvailablesforDoc(), result);
    const QString before = doc->Definition().xml();
    doc->AddEntityToBusinessProcess(net, diagram.SelectedNode()->Key(), QStringLiteral("activity"));
    EXPECT_EQ(doc->Definition().xml(), before);
}

TEST_F(DefinitionTest, ACounterAtItsLimitFailsWithOverflowAndChangesNothing) {
    openEmpty(QStringLiteral("<LastId>2147483647</LastId>"));
    XmlNode net = doc->CurrentNet();
    qint32 result = 0;
    NetManager().CreateEntity(net, 0, 0, diagram, S, folder(), doc->GetLanguagesAvailablesforDoc(), result);
    const QString before = doc->Definition().xml();
    const Failure f = failureOf([&] { doc->AddEntityToBusinessProcess(net, diagram.SelectedNode()->Key(), S); });
    EXPECT_EQ(f.number, FailureNo::Overflow);
    EXPECT_TRUE(f.source.contains(QStringLiteral("cDocument.AddEntityToBusinessProcess()")));
    EXPECT_EQ(doc->Definition().xml(), before);
}

TEST_F(DefinitionTest, ANewFrameGivesEveryProfileWithoutOneAViewInTracePermission) {
    const QString profile = QStringLiteral("<Profile><PrfId><![CDATA[%1]]></PrfId><MenuItems/>%2</Profile>");
    const QString kept = QStringLiteral(
        "<Entities><Entity><EntityId>2</EntityId><NetId>1</NetId><SubNetId>0</SubNetId>"
        "<EntityType><![CDATA[Organizational_Frame]]></EntityType><Rights><Right><Name><![CDATA[Edit]]></Name>"
        "</Right></Rights></Entity></Entities>");
    openEmpty(QStringLiteral("<LastId>20</LastId><Profiles>") + profile.arg(QStringLiteral("Clerk"), QString()) +
              profile.arg(QStringLiteral("Boss"), kept) + profile.arg(QStringLiteral("Audit"), QString()) +
              QStringLiteral("</Profiles>"));
    const qint32 frame = draw(QStringLiteral("Organizational_Frame"));
    ASSERT_EQ(frame, 2);
    NetManager netManager;
    doc->SetPermisosOrgFrame(netManager);

    for (const char* name : {"Clerk", "Audit", "Boss"}) {
        SCOPED_TRACE(name);
        const XPathVars p{{QStringLiteral("p"), QString::fromLatin1(name)}};
        const QString base = Bp + QStringLiteral("Profiles/Profile[PrfId=$p]/Entities/Entity");
        EXPECT_EQ(count(base, p), 1);
        EXPECT_EQ(texts(*doc, base + QStringLiteral("/Rights/Right/Name"), p),
                  QStringList({QString::fromLatin1(qstrcmp(name, "Boss") == 0 ? "Edit" : "ViewInTrace")}));
        EXPECT_EQ(value(base + QStringLiteral("/NetId"), p), QStringLiteral("1"));
        EXPECT_EQ(value(base + QStringLiteral("/EntityId"), p), QStringLiteral("2"));
    }
    EXPECT_EQ(value(Bp + QStringLiteral("Profiles/Profile[PrfId='Clerk']/Entities/Entity/EntityType")),
              QStringLiteral("Organizational_Frame"));
    EXPECT_TRUE(isConsistent(*doc));

    // Without profiles the frame is drawn all the same.
    openEmpty();
    draw(QStringLiteral("Organizational_Frame"));
    const QString before = doc->Definition().xml();
    doc->SetPermisosOrgFrame(netManager);
    EXPECT_EQ(doc->Definition().xml(), before);
}

// ---- links into the definition -------------------------------------------------------------

TEST_F(DefinitionTest, EachLinkRecordsWhatItMeansToTheDefinition) {
    struct Row {
        QString org, dst;
        QString activityPre, activityPost, members, kind;  // of the activity end; kind of a new condition
    };
    // The activity end is the origin for post-states, the destination for conditions.
    const QList<Row> rows = {
        {A, St, "", "22", "", ""},    {QStringLiteral("External_Process"), St, "", "22", "", ""},
        {St, A, "21/1", "", "", "L"}, {St, QStringLiteral("External_Process"), "21/1", "", "", "R"},
        {St, F, "21/1", "", "", "R"}, {I, S, "", "22", "A21 S22", ""},
        {S, A, "21/1", "", "", "L"},  {A, S, "", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString(row.org + QStringLiteral(" -> ") + row.dst).toStdString());
        openEmpty();
        const qint32 o = draw(row.org, 1000, 1000);
        const qint32 d = draw(row.dst, 4000, 1000);
        link(o, d);
        const bool activityFirst = row.org == A || row.org == I || row.org == QStringLiteral("External_Process");
        const int act = ids(1, activityFirst ? o : d).section(QLatin1Char('/'), 0, 0).toInt();
        EXPECT_EQ(preStates(act).join(QLatin1Char(' ')), row.activityPre);
        EXPECT_EQ(postStates(act).join(QLatin1Char(' ')), row.activityPost);
        if (row.org == I) {
            EXPECT_EQ(members(*doc, 23), row.members);  // the subprocess 23 on its state 22
        }
        if (!row.kind.isEmpty()) {
            const qint32 stt = row.activityPre.section(QLatin1Char('/'), 0, 0).toInt();
            const QString condition = Bp + QStringLiteral("States/State[SttId=$id]/Conditions/Condition");
            EXPECT_EQ(value(condition + QStringLiteral("/TargetType"), id(stt)), row.kind);
            EXPECT_EQ(value(condition + QStringLiteral("/ActId"), id(stt)), QString::number(act));
            EXPECT_EQ(value(condition + QStringLiteral("/Script"), id(stt)),
                      QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function"));
            EXPECT_EQ(linkIds(1, o, d), row.activityPre);
        }
        EXPECT_TRUE(isConsistent(*doc));
    }
}

TEST_F(DefinitionTest, TwoStatesIntoOneActivityNumberTheirConditionsPerStateAndASecondLinkSharesTheFirst) {
    openEmpty();
    const qint32 s1 = draw(St), s2 = draw(St, 1000, 3000), a = draw(A, 4000, 2000);  // 21, 22, 23
    link(s1, a);
    link(s2, a);
    EXPECT_EQ(preStates(23), QStringList({"21/1", "22/1"}));

    // A second link from the same state to the same activity: the activity has one pre-state
    // per state, so the link shares the condition the first one carries.
    link(s1, a);
    EXPECT_EQ(conditions(21), QStringList({"1"}));
    EXPECT_EQ(preStates(23), QStringList({"21/1", "22/1"}));
    QStringList carried;
    for (const XmlNode& l :
         doc->Definition().selectNodes(QStringLiteral("//Net/Entities/Entity[EntityId=$id]/OutLinks/Link"), id(s1)))
        carried << l.child(QStringLiteral("SttId")).text() + QLatin1Char('/') +
                       l.child(QStringLiteral("ConditionId")).text();
    EXPECT_EQ(carried, QStringList({"21/1", "21/1"}));
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(DefinitionTest, ALinkWithARefinedActivityPutsABorderEntityAtTheOtherEndsCentreIntoTheSubnet) {
    // Root: 2 State "Ready" (stt 10), 3 Refined (subnet 2), 4 Subprocess (12 on state 11), 5 Activity;
    // net 2 holds only its title.
    Ent ready = state(2, 10);
    ready.text = QStringLiteral("Ready");
    QString subnet = netXml(2, 1, {});
    subnet.replace(QStringLiteral("<Entities></Entities>"),
                   QStringLiteral("<Entities>") + title() + QStringLiteral("</Entities>"));
    open(netXml(1, 0, {ready, refined(3, 2, {}), sub(4, 12), act(5, 30)}) + subnet,
         QStringLiteral("<LastId>30</LastId><Activities>%1</Activities><States>%2%3</States><Subprocesses>"
                        "<Subprocess><SubProId>12</SubProId><SttId>11</SttId><MemberStates><SttId>11</SttId></"
                        "MemberStates></Subprocess>"
                        "</Subprocesses>")
             .arg(activityXml(30), stateXml(10), stateXml(11)));
    // The net manager gives drawn entities their texts; these were written by hand.
    for (int e : {2, 4})
        doc->Definition()
            .selectSingleNode(QStringLiteral("//Nets/Net[NetId=1]/Entities/Entity[EntityId=$id]"), id(e))
            .appendChild(parseXmlElement(languagesXml(e == 2 ? QStringLiteral("Ready") : QStringLiteral("Check"))));
    DiagramNode* node = diagram.Nodes().Item(QStringLiteral("K|2"));
    node->setRect(QRectF(1000, 500, 1200, 600));
    link(2, 3);
    diagram.Nodes().Item(QStringLiteral("K|4"))->setRect(QRectF(1000, 500, 1201, 601));  // centre 1600.5, 800.5
    link(3, 4);
    link(2, 5);  // no refined activity: no subnet changes

    const QString border = QStringLiteral("//Nets/Net[NetId=2]/Entities/Entity[Type=$t]/");
    const XPathVars in{{QStringLiteral("t"), QStringLiteral("InputEntity")}},
        out{{QStringLiteral("t"), QStringLiteral("OutputEntity")}};
    EXPECT_EQ(count(QStringLiteral("//Nets/Net[NetId=2]/Entities/Entity")), 3);
    EXPECT_EQ(value(border + QStringLiteral("EntityParentId"), in), QStringLiteral("2"));
    EXPECT_EQ(value(border + QStringLiteral("SttId"), in), QStringLiteral("10"));
    EXPECT_EQ(value(border + QStringLiteral("Properties/Description/Languages/Language/Description"), in),
              QStringLiteral("Ready"));
    const auto place = [&](const XPathVars& which) {
        return QStringList{value(border + QStringLiteral("Graphic/Left"), which),
                           value(border + QStringLiteral("Graphic/Top"), which)};
    };
    EXPECT_EQ(place(in), QStringList({"1600", "800"}));
    EXPECT_EQ(value(border + QStringLiteral("SubProId"), out), QStringLiteral("12"));
    EXPECT_EQ(value(border + QStringLiteral("SttId"), out), QStringLiteral("0"));
    EXPECT_EQ(place(out), QStringList({"1600", "800"}));  // halves to the even number
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(DefinitionTest, ALinkFromAnInputEntityCarriesItsConditionUpEveryNetAbove) {
    // Net 1: 2 State (10) -> 3 Refined (net 2). Net 2: 1 Input for 2 (10) -> 2 Refined (net 3).
    // Net 3: 1 Input for net 2's 1 (10), 2 Activity (30).
    open(netXml(1, 0, {state(2, 10, {3}), refined(3, 2, {})}) +
             netXml(2, 1, {input(1, 2, 10, {2}), refined(2, 3, {})}) + netXml(3, 2, {input(1, 1, 10), act(2, 30)}),
         QStringLiteral("<LastId>30</LastId><Activities>%1</Activities><States>%2</States>")
             .arg(activityXml(30), stateXml(10)));
    show(3);
    link(1, 2);
    EXPECT_EQ(preStates(30), QStringList({"10/1"}));
    EXPECT_EQ(linkIds(3, 1, 2), QStringLiteral("10/1"));
    EXPECT_EQ(linkIds(2, 1, 2), QStringLiteral("10/1"));
    EXPECT_EQ(linkIds(1, 2, 3), QStringLiteral("10/1"));
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(DefinitionTest, ALinkThatFailsHalfWayLeavesTheDefinitionAndTheNetsAsTheyWere) {
    // The input entity stands for an entity its parent net lacks: the climb fails after the
    // pre-state, the condition and the new link's ids were written.
    open(netXml(1, 0, {refined(3, 2, {})}) + netXml(2, 1, {input(1, 7, 10), act(2, 30)}),
         QStringLiteral("<LastId>30</LastId><Activities>%1</Activities><States>%2</States>")
             .arg(activityXml(30), stateXml(10)));
    show(2);
    XmlNode net = doc->CurrentNet();
    qint32 result = 0;
    NetManager().AddLink(net, QStringLiteral("K|1"), QStringLiteral("K|2"), diagram, folder(), result);
    const QString before = doc->Definition().xml();
    const Failure f =
        failureOf([&] { doc->AddLinkToBusinessProcess(QStringLiteral("K|1"), QStringLiteral("K|2"), folder()); });
    EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(f.source.contains(QStringLiteral("cDocument.AddDataConditionToLinks()")));
    EXPECT_TRUE(f.source.contains(QStringLiteral("cDocument.AddLinkToBusinessProcess()")));
    EXPECT_EQ(doc->Definition().xml(), before);
    EXPECT_TRUE(preStates(30).isEmpty());
}

// ---- the pass after a deletion ---------------------------------------------------------------

class DeletionTest : public DefinitionTest {
public:
    // Root net: 2 State S (21) -> 3 Activity A (22) -> 4 State T (23) -> 5 Activity B (24);
    // 6 Initial (25) -> 7 Subprocess U (27 on state 26) -> 3 A; 8 State L (28) -> 5 B;
    // 9 State S2 (29) -> 3 A, whose link shares nothing; every link recorded as the user draws it.
    void SetUp() override {
        DefinitionTest::SetUp();
        build();
    }
    void build() {
        openEmpty();
        const qint32 s = draw(St), a = draw(A), t = draw(St), b = draw(A), i = draw(I), u = draw(S), l = draw(St),
                     s2 = draw(St);
        ASSERT_EQ(QList<qint32>({s, a, t, b, i, u, l, s2}), QList<qint32>({2, 3, 4, 5, 6, 7, 8, 9}));
        for (auto [o, d] : QList<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 5}, {6, 7}, {7, 3}, {8, 5}, {9, 3}})
            link(o, d);
        ASSERT_TRUE(isConsistent(*doc));
        ASSERT_EQ(preStates(22), QStringList({"21/1", "26/1", "29/1"}));
    }
};

TEST_F(DeletionTest, EachDeletionLeavesTheDefinitionInStepWithWhatIsStillDrawn) {
    struct Case {
        QString what;
        std::function<void(DeletionTest&)> remove;
        std::function<void(DeletionTest&)> check;
    };
    const QList<Case> cases = {
        {"the link from a state to an activity", [](DeletionTest& t) { t.removeLink(1, 2, 3); },
         [](DeletionTest& t) {
             EXPECT_EQ(t.preStates(22), QStringList({"26/1", "29/1"}));
             EXPECT_TRUE(t.conditions(21).isEmpty());
             EXPECT_EQ(t.count(Bp + QStringLiteral("States/State[SttId=21]")), 1);
         }},
        {"the link from an activity to a state", [](DeletionTest& t) { t.removeLink(1, 3, 4); },
         [](DeletionTest& t) {
             EXPECT_TRUE(t.postStates(22).isEmpty());
             EXPECT_EQ(t.conditions(23), QStringList({"1"}));
         }},
        {"an activity", [](DeletionTest& t) { t.removeEntity(1, 3); },
         [](DeletionTest& t) {
             EXPECT_EQ(t.count(Bp + QStringLiteral("Activities/Activity[ActId=22]")), 0);
             EXPECT_TRUE(t.conditions(21).isEmpty());
             EXPECT_TRUE(t.conditions(26).isEmpty());  // the subprocess's state led to it too
             EXPECT_EQ(t.count(Bp + QStringLiteral("States/State")), 5);
         }},
        {"a state", [](DeletionTest& t) { t.removeEntity(1, 4); },
         [](DeletionTest& t) {
             EXPECT_EQ(t.count(Bp + QStringLiteral("States/State[SttId=23]")), 0);
             EXPECT_TRUE(t.postStates(22).isEmpty());
             EXPECT_EQ(t.preStates(24), QStringList({"28/1"}));
         }},
        {"a subprocess", [](DeletionTest& t) { t.removeEntity(1, 7); },
         [](DeletionTest& t) {
             EXPECT_EQ(t.count(Bp + QStringLiteral("Subprocesses/Subprocess")), 0);
             EXPECT_EQ(t.count(Bp + QStringLiteral("States/State[SttId=26]")), 0);
             EXPECT_EQ(t.preStates(22), QStringList({"21/1", "29/1"}));
             EXPECT_TRUE(t.postStates(25).isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        build();
        c.remove(*this);
        doc->RefreshBPByDelete2();
        c.check(*this);
        EXPECT_TRUE(isConsistent(*doc));
        // A second pass on the unchanged document changes nothing.
        const QString after = doc->Definition().xml();
        doc->RefreshBPByDelete2();
        EXPECT_EQ(doc->Definition().xml(), after);
    }
}

TEST_F(DeletionTest, DroppingAConditionClearsEveryLinkThatStillCarriesIt) {
    // A second drawing of the same state in another place shares nothing with the link; a link
    // elsewhere that still carries the dropped condition is cleared.
    XmlNode stray =
        doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net/Entities/Entity[EntityId=8]/OutLinks/Link"));
    stray.child(QStringLiteral("SttId")).setText(QStringLiteral("21"));
    stray.child(QStringLiteral("ConditionId")).setText(QStringLiteral("1"));
    removeLink(1, 2, 3);
    doc->RefreshBPByDelete2();
    EXPECT_EQ(linkIds(1, 8, 5), QStringLiteral("0/0"));
    EXPECT_EQ(linkIds(1, 9, 3), QStringLiteral("29/1"));
}

TEST_F(DeletionTest, APermissionGoesWithItsFrame) {
    XmlNode profiles = doc->Definition().selectSingleNode(Bp.chopped(1));
    profiles.appendChild(parseXmlElement(QStringLiteral(
        "<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><MenuItems/><Entities></Entities></Profile></Profiles>")));
    const qint32 frame = draw(QStringLiteral("Organizational_Frame"));
    NetManager netManager;
    doc->SetPermisosOrgFrame(netManager);
    ASSERT_EQ(count(Bp + QStringLiteral("Profiles/Profile/Entities/Entity")), 1);
    removeEntity(1, frame);
    doc->RefreshBPByDelete2();
    EXPECT_EQ(count(Bp + QStringLiteral("Profiles/Profile/Entities/Entity")), 0);
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(DeletionTest, APassThatFailsTakesBackWhatItRemoved) {
    // The activity B is drawn in a net whose NetId is no number: step 4 fails after step 2 has
    // removed the activity A, whose entity is gone.
    removeEntity(1, 3);
    XmlNode b = doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net/Entities/Entity[EntityId=5]"));
    const XmlNode root = doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=1]"));
    XmlNode odd = parseXmlElement(netXml(99, 1, {}));
    odd.child(QStringLiteral("NetId")).setText(QStringLiteral("x"));
    XmlNode nets = root.parent();
    XmlNode added = nets.appendChild(odd);
    XmlNode moved = added.child(QStringLiteral("Entities")).appendChild(b);
    Q_UNUSED(moved);
    const QString before = doc->Definition().xml();
    const Failure f = failureOf([&] { doc->RefreshBPByDelete2(); });
    EXPECT_EQ(f.number, FailureNo::TypeMismatch);
    EXPECT_TRUE(f.source.contains(QStringLiteral("cDocument.RefreshBPByDelete2()")));
    EXPECT_EQ(doc->Definition().xml(), before);
    EXPECT_EQ(count(Bp + QStringLiteral("Activities/Activity[ActId=22]")), 1);
}

TEST_F(DeletionTest, TheDrawnTestsAskAboutEveryIdAndEveryBorderEntity) {
    qint32 none = -1, sub = 27, act = 22, stt = 23, zero = 0;
    EXPECT_TRUE(doc->ExistDataInGraphic(sub, none, none));
    EXPECT_TRUE(doc->ExistDataInGraphic(none, act, none));
    EXPECT_TRUE(doc->ExistDataInGraphic(none, none, stt));
    EXPECT_FALSE(doc->ExistDataInGraphic(none, none, none));
    // A subprocess whose id is 0 or 1 is asked about as any other id.
    EXPECT_FALSE(doc->ExistDataInGraphic(zero, none, none));
    EXPECT_TRUE(doc->StateIsSubProcess(26));
    EXPECT_FALSE(doc->StateIsSubProcess(21));
    EXPECT_TRUE(doc->ExistLinkGraphic(21, St, 22, A));
    EXPECT_TRUE(doc->ExistLinkGraphic(27, S, 22, A));
    EXPECT_TRUE(doc->ExistLinkGraphic(22, A, 23, St));
    EXPECT_FALSE(doc->ExistLinkGraphic(23, St, 22, A));
    EXPECT_FALSE(doc->ExistLinkGraphic(22, A, 21, St));
}

TEST_F(DefinitionTest, AnActivityInASubnetKeepsALinkThroughAnyOfItsBorderEntities) {
    // Net 2 refines 3 of the root; the root's state 10 enters it twice (two input entities), the
    // activity links from the second one only; it leaves to the root's state 11 through the
    // second of two output entities.
    Ent in1 = border(2, In, 2), in2 = border(3, In, 2, {4}), out1 = border(5, Out, 4), out2 = border(6, Out, 4);
    in1.stt = in2.stt = 10;
    out1.stt = out2.stt = 11;
    open(netXml(1, 0, {state(2, 10, {3, 3}), refined(3, 2, {4}), state(4, 11)}) +
             netXml(2, 1, {in1, in2, act(4, 30, {6}), out1, out2}),
         QStringLiteral("<LastId>30</LastId><Activities>%1</Activities><States>%2%3</States>")
             .arg(activityXml(
                      30, QStringLiteral("N"),
                      QStringLiteral("<PreStates><PreState><SttId>10</SttId><ConditionId>1</ConditionId></PreState>"
                                     "</PreStates><PostStates><PostState><SttId>11</SttId></PostState></PostStates>")),
                  stateXml(10, QStringLiteral(
                                   "<Conditions><Condition><ConditionId>1</ConditionId></Condition></Conditions>")),
                  stateXml(11)));
    const QString before = doc->Definition().xml();
    doc->RefreshBPByDelete2();
    EXPECT_EQ(doc->Definition().xml(), before);
    EXPECT_TRUE(doc->ExistLinkGraphic(10, St, 30, A));
    EXPECT_TRUE(doc->ExistLinkGraphic(30, A, 11, St));
}

// ---- the consistency check itself --------------------------------------------------------------

TEST_F(DefinitionTest, TheConsistencyCheckNamesEachKindOfDisagreement) {
    const QString engine =
        QStringLiteral("<LastId>30</LastId><Activities>%1%2</Activities><States>%3</States>")
            .arg(activityXml(20),
                 activityXml(
                     21, QStringLiteral("N"),
                     QStringLiteral(
                         "<PreStates><PreState><SttId>10</SttId><ConditionId>1</ConditionId></PreState></PreStates>")),
                 stateXml(10, QStringLiteral(
                                  "<Conditions><Condition><ConditionId>1</ConditionId></Condition></Conditions>")));
    struct Case {
        QString nets, expected;
    };
    const QList<Case> cases = {
        {netXml(1, 0, {act(2, 20), act(3, 21), state(4, 10)}), "the pre-state 10 of the activity 21 has no link"},
        {netXml(1, 0, {act(2, 20), act(3, 21), state(4, 10, {3}), act(5, 40)}),
         "stands for the activity 40, which the definition lacks"},
        {netXml(1, 0, {act(3, 21), state(4, 10, {3})}), "the activity 20 is drawn nowhere"},
        {netXml(1, 0, {act(2, 20, {4}), act(3, 21), state(4, 10, {3})}), "the activity 20 lacks the post-state 10"},
        {netXml(1, 0, {act(2, 20), act(3, 21), state(4, 10, {3, 9})}), "ends at the entity 9, which its net lacks"},
        {netXml(1, 0, {act(2, 20), act(3, 21), state(4, 10, {3})}) + netXml(5, 1, {}),
         "the net 5 has no refined activity"},
        {netXml(1, 0, {act(2, 20), act(3, 21), state(4, 10, {3})}), "carries the condition 0/0 instead of 10/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        open(c.nets, engine);
        const QStringList found = consistencyDisagreements(*doc);
        EXPECT_TRUE(found.filter(c.expected).size() == 1) << found.join(QLatin1Char('\n')).toStdString();
    }
}

// ---- the pass that looks only at what a deletion touched ----------------------------------------

class IncrementalDeletionTest : public DefinitionTest {
public:
    int incrementalRuns = 0;  // deletions followed by the pass of what they touched
    // The root net holds a state, a refined activity and a state (2 -> 3 -> 4); its subnet 2
    // holds an activity between the border entities of the two states.
    void openWithSubnet() {
        Ent in = input(2, 2, 10, {4}), out = border(5, Out, 4), s = state(2, 10, {3}), r = refined(3, 2, {4}),
            t = state(4, 11), a = act(4, 30, {5});
        out.stt = 11;
        for (Ent* e : {&out, &s, &r, &t, &a}) e->text = QStringLiteral("Step");
        open(netXml(1, 0, {s, r, t}) + netXml(2, 1, {in, a, out}),
             QStringLiteral("<LastId>30</LastId><Activities>%1</Activities><States>%2%3</States>")
                 .arg(activityXml(30, QStringLiteral("N"),
                                  QStringLiteral(
                                      "<PreStates><PreState><SttId>10</SttId><ConditionId>1</ConditionId></PreState>"
                                      "</PreStates><PostStates><PostState><SttId>11</SttId></PostState></PostStates>")),
                      stateXml(10, QStringLiteral(
                                       "<Conditions><Condition><ConditionId>1</ConditionId></Condition></Conditions>")),
                      stateXml(11)));
    }
    // Entities of a net by id and type (the title left out).
    QList<std::pair<qint32, QString>> entitiesOf(const XmlNode& net) const {
        QList<std::pair<qint32, QString>> out;
        for (const XmlNode& e : net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity"))) {
            const QString type = e.child(QStringLiteral("Type")).text();
            if (type != QLatin1String("TitleEntity"))
                out.append({e.child(QStringLiteral("EntityId")).text().toInt(), type});
        }
        return out;
    }
    XmlNode netOf(qint32 netId) const {
        return doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net[NetId=$id]"), id(netId));
    }

    // One random step of the user's; after a deletion, the pass of what it touched must leave
    // exactly what the whole pass leaves.
    // consistent: the definition agreed with the nets after the last deletion and only drawing
    // and linking came since, as the diagram's steps keep the mark.
    // reference: the whole pass after every deletion, its result appended to results; else the
    // pass of what the deletion touched whenever the definition is known to agree, and its
    // result compared with the next of results.
    void step(std::mt19937& random, bool& consistent, int& deletions, bool reference, QStringList& results) {
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const int what = pick(10);
        if (what < 3) {
            static const QStringList types = {St, St, A, A, S, I};
            // One pick per statement: the order of a call's arguments differs between compilers.
            const QString type = types[pick(int(types.size()))];
            const int x = 500 + pick(8000);
            const int y = 500 + pick(8000);
            draw(type, x, y);
        } else if (what < 6) {
            const auto root = entitiesOf(doc->CurrentNet());
            if (root.size() < 2) return;
            const auto [o, ot] = root[pick(int(root.size()))];
            const auto [d, dt] = root[pick(int(root.size()))];
            XmlNode net = doc->CurrentNet();
            cGraphicRestriction rules;
            // The fixture's own entities carry no texts for a border entity to copy.
            if ((o == 3 && d <= 4) || (d == 3 && o <= 4)) return;
            if (o == d || !rules.ValidateLink(ot, dt) ||
                !rules.ValidateLinkInOut(net, NetFormat::makeKey(o), NetFormat::makeKey(d), ot, dt))
                return;
            link(o, d);
        } else if (what < 9) {
            // A deletion in any net: some entities, or one link.
            QList<XmlNode> nets = cDocumentNetsAccess::Nets(*doc).children(QStringLiteral("Net"));
            XmlNode net = nets[pick(int(nets.size()))];
            XmlNode allNets = cDocumentNetsAccess::Nets(*doc);
            const auto entities = entitiesOf(net);
            if (entities.isEmpty()) return;
            NetManager netManager = asking();
            const auto [first, firstType] = entities[pick(int(entities.size()))];
            const XmlNode links =
                doc->Definition()
                    .selectNodes(
                        QStringLiteral("//Nets/Net[NetId=$n]/Entities/Entity[EntityId=$e]/OutLinks/Link/LinkId"),
                        {{QStringLiteral("n"), double(net.child(QStringLiteral("NetId")).text().toInt())},
                         {QStringLiteral("e"), double(first)}})
                    .value(0);
            if (what == 8 && !links.isNull()) {
                netManager.removeLink(allNets, net, first, links.text().toInt());
            } else {
                QList<qint32> ids{first};
                for (int k = pick(3); k > 0; --k) ids.append(entities[pick(int(entities.size()))].first);
                netManager.removeEntities(allNets, net, ids);
            }
            if (reference) {
                doc->RefreshBPByDelete2(netManager, false);
                results.append(withoutZOrder(doc->Definition().xml()));
            } else {
                // Both documents were drawn on one diagram, which numbers its items on.
                incrementalRuns += consistent;
                doc->RefreshBPByDelete2(netManager, consistent);
                ASSERT_LT(deletions, results.size());
                ASSERT_EQ(withoutZOrder(doc->Definition().xml()), results[deletions]) << "deletion " << deletions;
                ASSERT_TRUE(doc->DefinitionKnownConsistent());
                consistent = true;
            }
            ++deletions;
        } else {
            // A dialog's edit of the definition: a pre-state dropped or a state drawn nowhere.
            BusinessProcess& process = doc->GetBusinessProcess();
            const QList<ProcessActivity> activities = process.GetActivities().GetList();
            if (pick(2) && !activities.isEmpty()) {
                ProcessActivity a = activities[pick(int(activities.size()))];
                const QList<ActivityPreState> pres = a.GetPreStates();
                if (pres.isEmpty()) return;
                a.GetActivityPreStates().Remove(pres.first().GetSttId());
            } else {
                XmlNode states = doc->Definition().selectSingleNode(Bp + QStringLiteral("States"));
                XmlNode stray = parseXmlElement(stateXml(900 + pick(50)));
                states.appendChild(stray);
            }
            consistent = false;
            EXPECT_FALSE(doc->DefinitionKnownConsistent());
        }
    }
};

TEST_F(IncrementalDeletionTest, AfterEveryDeletionThePassOfWhatItTouchedLeavesWhatTheWholePassLeaves) {
    struct Case {
        const char* what;
        unsigned seed;
        int drawnFirst;  // entities drawn (and linked at random) before the steps
        int steps;
    };
    const QList<Case> cases = {
        {"small", 1, 0, 80}, {"small", 2, 0, 80}, {"small", 3, 0, 80}, {"mid-size", 4, 60, 80}, {"mid-size", 5, 60, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(c.seed));
        // The same steps twice: first with the whole pass after every deletion, then with the
        // pass of what each touched, compared deletion by deletion.
        QStringList results;
        incrementalRuns = 0;
        for (const bool reference : {true, false}) {
            std::mt19937 random(c.seed);
            const Answering answering{setUi(std::make_unique<Answers>(&random))};
            openWithSubnet();
            bool consistent = false;
            int deletions = 0;
            for (int i = 0; i < c.drawnFirst; ++i) {
                static const QStringList types = {St, A};
                const int x = 500 + int(random() % 8000);
                const int y = 500 + int(random() % 8000);
                const qint32 e = draw(types[i % 2], x, y);
                if (i > 0) link(e - 1, e);
            }
            for (int i = 0; i < c.steps && !HasFatalFailure(); ++i)
                step(random, consistent, deletions, reference, results);
            if (!reference) {
                EXPECT_EQ(deletions, results.size());
            }
        }
        EXPECT_GE(incrementalRuns, 3);
    }
}

// The open knows the definition agrees with the nets exactly when the whole pass after a
// deletion would change nothing: after every random step (deletions with their whole pass,
// drawing, linking, and edits of the definition behind the diagram's back) the document as it
// stands is opened again and the whole pass run on it.
TEST_F(IncrementalDeletionTest, TheOpenKnowsTheDefinitionAgreesExactlyWhenTheWholePassWouldChangeNothing) {
    std::mt19937 random(11);
    const Answering answering{setUi(std::make_unique<Answers>(&random))};
    openWithSubnet();
    bool consistent = false;
    int deletions = 0, agreeing = 0, disagreeing = 0;
    QStringList results;
    for (int i = 0; i < 60 && !HasFatalFailure(); ++i) {
        step(random, consistent, deletions, true, results);
        const QString text = doc->Definition().xml();
        cDocument opened;
        ASSERT_TRUE(opened.DocLoad(1, QString(), text)) << "step " << i;
        const bool known = opened.DefinitionKnownConsistent();
        const QString before = opened.Definition().xml();
        opened.RefreshBPByDelete2();
        EXPECT_EQ(known, opened.Definition().xml() == before) << "step " << i;
        ++(known ? agreeing : disagreeing);
    }
    EXPECT_GT(agreeing, 0);
    EXPECT_GT(disagreeing, 0);
}

TEST_F(IncrementalDeletionTest, ASubnetAndAFrameTakeTheirObjectsAndPermissionsAlong) {
    const Answering answering{setUi(std::make_unique<Answers>())};
    // Two documents made alike: the whole pass on the one, the pass of what the deletion
    // touched on the other.
    const auto prepare = [&] {
        openWithSubnet();
        XmlNode process = doc->Definition().selectSingleNode(Bp.chopped(1));
        process.appendChild(
            parseXmlElement(QStringLiteral("<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><MenuItems/><Entities></"
                                           "Entities></Profile></Profiles>")));
        const qint32 frame = draw(QStringLiteral("Organizational_Frame"));
        NetManager frames;
        doc->SetPermisosOrgFrame(frames);
        doc->RefreshBPByDelete2();
        NetManager netManager = asking();
        XmlNode nets = cDocumentNetsAccess::Nets(*doc), net = doc->CurrentNet();
        EXPECT_EQ(netManager.removeEntities(nets, net, {3, frame}), QList<qint32>({3, frame}));
        return netManager;
    };
    prepare();
    std::unique_ptr<cDocument> twin = std::move(doc);
    const auto detach = qScopeGuard([&] { attachDiagram(*twin, nullptr); });
    twin->RefreshBPByDelete2();
    const NetManager netManager = prepare();
    ASSERT_EQ(count(Bp + QStringLiteral("Profiles/Profile/Entities/Entity")), 1);
    expectPassOfWhatItTouched(netManager, true, QStringLiteral("the refined activity and the frame"),
                              twin->Definition().xml(), true);
    EXPECT_EQ(count(Bp + QStringLiteral("Profiles/Profile/Entities/Entity")), 0);
    EXPECT_EQ(count(Bp + QStringLiteral("Activities/Activity[ActId=30]")), 0);
}

TEST_F(DeletionTest, ThePassOfWhatADeletionTouchedFindsEveryConsequence) {
    // Each deletion of the user's on the fixture's net, every question answered Yes.
    const Answering answering{setUi(std::make_unique<Answers>())};
    struct Case {
        const char* what;
        QList<qint32> entities;
        std::pair<qint32, qint32> link;  // origin and destination entity, when a link goes
    };
    const QList<Case> cases = {
        {"a state with links both ways", {4}, {}},
        {"a state whose activity stays", {2}, {}},
        {"an activity with pre- and post-states", {3}, {}},
        {"the subprocess", {7}, {}},
        {"the initial activity before the subprocess", {6}, {}},
        {"two activities", {3, 5}, {}},
        {"two states into one activity", {2, 9}, {}},
        {"the link from a state", {}, {2, 3}},
        {"the link to a state", {}, {3, 4}},
        {"the link from the subprocess", {}, {7, 3}},
        {"the link into the subprocess", {}, {6, 7}},
    };
    // Each case on two documents built alike: the whole pass on the one, the pass of what the
    // deletion touched on the other.
    std::unique_ptr<cDocument> twin;
    const auto detach = qScopeGuard([&] {
        if (twin) attachDiagram(*twin, nullptr);
    });
    for (const Case& c : cases) {
        if (twin) attachDiagram(*twin, nullptr);
        build();
        twin = std::move(doc);
        build();
        ASSERT_EQ(withoutZOrder(doc->Definition().xml()), withoutZOrder(twin->Definition().xml()));
        doc->RefreshBPByDelete2();  // a whole pass: the definition is known to agree
        ASSERT_TRUE(doc->DefinitionKnownConsistent());
        QList<NetManager> managers{asking(), asking()};
        const QList<cDocument*> both{doc.get(), twin.get()};
        for (int i = 0; i < 2; ++i) {
            XmlNode nets = cDocumentNetsAccess::Nets(*both[i]), net = both[i]->CurrentNet();
            if (c.entities.isEmpty()) {
                const XmlNode linkId = both[i]->Definition().selectSingleNode(
                    QStringLiteral("//Nets/Net/Entities/Entity[EntityId=$o]/OutLinks/Link[EntityDstId=$d]/LinkId"),
                    {{QStringLiteral("o"), double(c.link.first)}, {QStringLiteral("d"), double(c.link.second)}});
                ASSERT_FALSE(linkId.isNull()) << c.what;
                ASSERT_TRUE(managers[i].removeLink(nets, net, c.link.first, linkId.text().toInt())) << c.what;
            } else {
                ASSERT_EQ(managers[i].removeEntities(nets, net, c.entities), c.entities) << c.what;
            }
        }
        twin->RefreshBPByDelete2();
        expectPassOfWhatItTouched(managers[0], true, QString::fromUtf8(c.what), twin->Definition().xml(), true);
        EXPECT_TRUE(isConsistent(*doc)) << c.what;
    }
}

// Ids written otherwise than a plain number, in the lists the pass keeps indexes of: the pass of
// what a deletion touched leaves what the whole pass leaves, or fails as it fails.
TEST_F(DeletionTest, IdsWrittenOtherwiseLeaveWhatTheWholePassLeaves) {
    const Answering answering{setUi(std::make_unique<Answers>())};
    struct Case {
        const char* what;
        QString element;  // below the BusinessProcess element
        QString text;
        std::pair<qint32, qint32> link;  // the link deleted, origin and destination entity
    };
    const QString subprocessState = QStringLiteral("Subprocesses/Subprocess[SubProId=27]/SttId");
    const QList<Case> cases = {
        {"the subprocess's state with blanks around", subprocessState, QStringLiteral(" 26 "), {7, 3}},
        {"the subprocess's state as a decimal", subprocessState, QStringLiteral("26.0"), {7, 3}},
        {"the subprocess's state no number", subprocessState, QStringLiteral("x"), {7, 3}},
        {"the subprocess's own id no number",
         QStringLiteral("Subprocesses/Subprocess[SubProId=27]/SubProId"),
         QStringLiteral("x"),
         {6, 7}},
        {"a pre-state of another activity no number",
         QStringLiteral("Activities/Activity[ActId=24]/PreStates/PreState/SttId"),
         QStringLiteral("x"),
         {2, 3}},
        {"a pre-state with a sign",
         QStringLiteral("Activities/Activity[ActId=22]/PreStates/PreState/SttId"),
         QStringLiteral("+21"),
         {2, 3}},
        {"the id of an activity concerned no number",
         QStringLiteral("Activities/Activity[ActId=24]/ActId"),
         QStringLiteral("x"),
         {4, 5}},
    };
    std::unique_ptr<cDocument> twin;
    const auto detach = qScopeGuard([&] {
        if (twin) attachDiagram(*twin, nullptr);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (twin) attachDiagram(*twin, nullptr);
        build();
        twin = std::move(doc);
        build();
        const QList<cDocument*> both{twin.get(), doc.get()};
        QList<NetManager> managers{asking(), asking()};
        for (int i = 0; i < 2; ++i) {
            XmlNode element = both[i]->Definition().selectSingleNode(Bp + c.element);
            ASSERT_FALSE(element.isNull());
            element.setText(c.text);
            XmlNode nets = cDocumentNetsAccess::Nets(*both[i]), net = both[i]->CurrentNet();
            const XmlNode linkId = both[i]->Definition().selectSingleNode(
                QStringLiteral("//Nets/Net/Entities/Entity[EntityId=$o]/OutLinks/Link[EntityDstId=$d]/LinkId"),
                {{QStringLiteral("o"), double(c.link.first)}, {QStringLiteral("d"), double(c.link.second)}});
            ASSERT_FALSE(linkId.isNull());
            ASSERT_TRUE(managers[i].removeLink(nets, net, c.link.first, linkId.text().toInt()));
        }
        const Failure whole = failureOf([&] { twin->RefreshBPByDelete2(managers[0], false); });
        const Failure touched = failureOf([&] { doc->RefreshBPByDelete2(managers[1], true); });
        EXPECT_EQ(touched.number, whole.number);
        EXPECT_EQ(touched.description.toStdString(), whole.description.toStdString());
        EXPECT_EQ(withoutZOrder(doc->Definition().xml()).toStdString(),
                  withoutZOrder(twin->Definition().xml()).toStdString());
    }
}
