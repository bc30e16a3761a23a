/*
 * Checks how the activities and states of nets become members of subprocesses. A walk starts at
 * each Subprocess entity, follows links through the net and its subnets, and collects what it
 * reaches in a queue; the document variant then writes the queues into the model's member lists,
 * while the query variant only returns them. Marks on the entities tell a walk where it has been,
 * so the cases also look at which marks remain. Later cases search for the subprocess of a single
 * entity and check the queue classes on their own.
 */
#include "NetsTestSupport.h"

#include "nets/cQueue.h"

namespace {
// Every subprocess that engine() builds starts with these members. "A55 S33" in an expectation
// therefore means that its lists were not touched, and an empty text means that they were cleared
// and nothing was added.
const QString Stale = QStringLiteral(
    "<MemberActivities><ActId>55</ActId></MemberActivities><MemberStates><SttId>33</SttId></MemberStates>");

// Builds the definition that the nets refer to. The ids a case uses in its entities must be passed
// here too, unless the case is about an id the model does not know, and initial activities go into
// their own list because they are written with another type.
QString engine(const QList<int>& activities, const QList<int>& states, const QList<int>& subprocesses,
               const QList<int>& initials = {}) {
    QString out = QStringLiteral("<Activities>");
    for (int a : activities) out += activityXml(a);
    for (int a : initials) out += activityXml(a, QStringLiteral("I"));
    out += QStringLiteral("</Activities><States>");
    for (int s : states) out += stateXml(s);
    out += stateXml(33);  // the stale member state is one of the definition, as a save needs
    out += QStringLiteral("</States><Subprocesses>");
    for (int p : subprocesses) out += subprocessXml(p, Stale);
    return out + QStringLiteral("</Subprocesses>");
}

// Root net 1 holds S (subprocess 9), the state St 3, the refined activity R with subnet 2, the
// activity X 6 and the subprocess entity S2 (8). R leads to X and to S2. Subnet 2: input for
// St, A2 (7) into the refined activity R2 (subnet 3) and out to X and to S2; B2 (8) after R2.
// Subnet 3: input for A2, the state 4, output to B2.
QString nestedNets() {
    // This state starts with a mark left over from elsewhere. The walks must still visit it, so
    // they cannot take the marks found in the document for their own.
    Ent stale = state(2, 3, {3});
    stale.mark = QStringLiteral("2");
    // The nets are joined by border entities. In subnet 2, border(1, In, 2, {2}) stands for entity
    // 2 of the parent net and leads on to entity 2 of the subnet, while border(5, Out, 4) hands
    // the walk back to entity 4 of net 1.
    return netXml(1, 0, {sub(1, 9, {2}), stale, refined(3, 2, {4, 5}), act(4, 6), sub(5, 8)}) +
           netXml(2, 1,
                  {border(1, In, 2, {2}), act(2, 7, {3, 5, 6}), refined(3, 3, {4}), act(4, 8), border(5, Out, 4),
                   border(6, Out, 5)}) +
           netXml(3, 2, {border(1, In, 2, {2}), state(2, 4, {3}), border(3, Out, 4)});
}
}  // namespace

class MembershipTest : public NetsTest {
protected:
    // Loads the document and runs the walk at once, so a case sees only the result. A Failure from
    // the walk would leave through here, which is why the broken nets call the walk themselves.
    std::unique_ptr<cDocument> walked(const QString& nets, const QString& engineBody) {
        auto doc = load(documentText(nets, engineBody));
        cDocumentNetsAccess::UpdateSubproIdByQueues(*doc);
        return doc;
    }
    // Reads the value from the definition, not from the nets, since that is where the walk stores
    // the subprocess of an initial activity. The id is bound as a double because XPath has no
    // other number type.
    static QString subProIdOf(const cDocument& doc, int actId) {
        return doc.Definition()
            .selectSingleNode(QStringLiteral("//Activities/Activity[ActId=$id]/SubProId"),
                              {{QStringLiteral("id"), double(actId)}})
            .text();
    }
};

TEST_F(MembershipTest, TheWalkFollowsTheLinksOfOneNet) {
    struct Case {
        const char* name;
        QList<Ent> entities;
        QString expected9;  // members of subprocess 9 afterwards
        QString expected8;
    };
    // The members appear in the order the walk reaches them, activities before states. In the case
    // with loops, 9 leads to activity 5, from there on to state 3 and back to activities 6 and 10,
    // which gives "A5 A6 A10 S3". The final activity 7 is not listed itself, and activity 8 behind
    // it is not reached.
    const QList<Case> cases = {
        {"no Subprocess entity leaves every subprocess alone", {act(1, 5)}, "A55 S33", "A55 S33"},
        {"a Subprocess entity without links empties its lists", {sub(1, 9)}, "", "A55 S33"},
        {"a walk stops at the next Subprocess entity and never goes back from one",
         {sub(1, 8, {2}), act(2, 5, {3}), sub(3, 9)},
         "",
         "A5"},
        {"from the Subprocess entity only initial activities are followed back",
         {act(1, 4, {3}, I), act(2, 5, {3}), sub(3, 9, {4}), act(4, 6)},
         "A6 A4",
         "A55 S33"},
        {"branches and loops, forwards and backwards, but not past a final activity",
         {sub(1, 9, {2}), act(2, 5, {3}), state(3, 3, {4, 5}), act(4, 6, {2}), act(5, 7, {6}, F), act(6, 8),
          act(7, 10, {2})},
         "A5 A6 A10 S3",
         "A55 S33"},
        {"two entities of one activity add it once", {sub(1, 9, {2, 3}), act(2, 5), act(3, 5)}, "A5", "A55 S33"},
        {"the later of two Subprocess entities of one subprocess wins",
         {sub(1, 9, {2}), act(2, 5), sub(3, 9, {4}), act(4, 6)},
         "A6",
         "A55 S33"},
        {"an activity reached from two subprocesses belongs to both",
         {sub(1, 8, {3}), sub(2, 9, {3}), act(3, 5), act(4, 4, {1, 2}, I)},
         "A5 A4",
         "A5 A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One model serves all cases, so it holds every activity, state and subprocess that any of
        // them uses. The initial activity 4 is passed separately to get its type.
        auto doc = walked(netXml(1, 0, c.entities), engine({5, 6, 7, 8, 10}, {3}, {8, 9}, {4}));
        EXPECT_EQ(members(*doc, 9), c.expected9);
        EXPECT_EQ(members(*doc, 8), c.expected8);
        // Each walk needs unvisited entities, or an activity shared by two subprocesses would be
        // found by the first walk only. After the last walk no mark may be left set either.
        EXPECT_EQ(busyMarks(*doc), QStringList());
    }
}

TEST_F(MembershipTest, AnInitialActivityTakesTheSubprocessOfTheLastWalkThatReachesIt) {
    // Both walks reach the plain activity 5 and go back from their Subprocess entities to the
    // initial activity 4. The walk for 8 comes first and the one for 9 second, so 9 overwrites 8
    // in the single SubProId field, although both member lists keep the activity.
    auto doc = walked(netXml(1, 0, {sub(1, 8, {3}), sub(2, 9, {3}), act(3, 5), act(4, 4, {1, 2}, I), act(5, 6, {1})}),
                      engine({5, 6}, {}, {8, 9}, {4}));
    EXPECT_EQ(subProIdOf(*doc, 4), QStringLiteral("9"));
    // Plain activities are not given a subprocess by the walk.
    EXPECT_EQ(subProIdOf(*doc, 5), QStringLiteral("0"));
    // Entity 5, which carries activity 6, leads to the first Subprocess entity but is no initial
    // activity, so the walk does not go back to it.
    EXPECT_EQ(subProIdOf(*doc, 6), QStringLiteral("0"));
}

TEST_F(MembershipTest, TheWalkCrossesIntoAndOutOfNestedSubnets) {
    auto doc = walked(nestedNets(), engine({6, 7, 8, 93, 94}, {3, 4}, {8, 9}));
    // Visit order: S, St 3, input, A2 7, input of net 3, output to X, X 6, output to S2, state 4,
    // output, B2 8.
    EXPECT_EQ(members(*doc, 9), QStringLiteral("A7 A6 A8 S3 S4"));
    // The output towards S2 does not lead into S2, and S2 is not walked back to R.
    EXPECT_EQ(members(*doc, 8), QString());
    EXPECT_EQ(busyMarks(*doc), QStringList());
}

// Each net breaks the walk at a different point: following a link, entering a subnet, reading a
// mark, and writing the members. The message must name the cause, and the marks must be reset
// although the walk ended early.
TEST_F(MembershipTest, BrokenNetsFailWithTheTraceAndLeaveNoMarkSet) {
    struct Case {
        const char* name;
        QString nets;
        QString message;
    };
    Ent unmarked = act(2, 5);
    unmarked.mark = QString();
    // In the second case the walk comes from entity 1 into the refined activity 2, whose subnet is
    // empty. It needs a border entity there with 1 as its parent and has none to go on from.
    const QList<Case> cases = {
        {"a link to an entity the net does not hold", netXml(1, 0, {sub(1, 9, {2}), act(2, 5, {7})}),
         QStringLiteral("leads to the entity 7")},
        {"a subnet without the entity for the other end",
         netXml(1, 0, {sub(1, 9, {2}), refined(2, 2, {})}) + netXml(2, 1, {}),
         QStringLiteral("has no entity that stands for the entity 1")},
        {"an entity without a Mark", netXml(1, 0, {sub(1, 9, {2}), unmarked}), QStringLiteral("has no Mark")},
        {"a subprocess the model does not know", netXml(1, 0, {sub(1, 77, {2}), act(2, 5)}),
         QStringLiteral("subprocess 77")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These documents go through loadDamaged() and not load(), because the fault has to reach
        // the walk and not be met before it.
        auto doc = loadDamaged(documentText(c.nets, engine({5}, {}, {9})));
        try {
            cDocumentNetsAccess::UpdateSubproIdByQueues(*doc);
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_TRUE(f.description.contains(c.message)) << f.description.toStdString();
            // The source grows as the failure passes outwards, so the entry point of the walk
            // stands last. The blanks around the name belong to the format.
            EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cDocument.UpdateSubproIdByQueues() ")))
                << f.source.toStdString();
        }
        EXPECT_EQ(busyMarks(*doc), QStringList());
    }
}

// Here no links are followed; the entities have none. An entity is taken when its own subprocess
// is 9, so activity 6, which carries 8, stays out. Activity 55 is already a member from the stale
// list and is not added again, while 5 and 3 are appended behind the old entries.
TEST_F(MembershipTest, AddingByLinkingTakesTheEntitiesThatCarryTheSubprocess) {
    Ent a = act(1, 5);
    a.subPro = 9;
    Ent b = state(2, 3);
    b.subPro = 9;
    Ent c = act(3, 6);
    c.subPro = 8;
    Ent d = act(4, 55, {}, I);
    d.subPro = 9;
    auto doc = load(documentText(netXml(1, 0, {a, b, c, d}), engine({5, 6, 55}, {3}, {8, 9})));
    cDocumentNetsAccess::AddEntitiesToSubprocessByLinking(*doc, 9);
    // Nothing is removed and nothing is added twice.
    EXPECT_EQ(members(*doc, 9), QStringLiteral("A55 A5 S33 S3"));
}

// ---- the query twin of cGraphicRestriction

TEST_F(MembershipTest, TheQueryWalkVisitsAnEntityOnlyInTheFirstWalkThatReachesIt) {
    // Both Subprocess entities lead to entity 3. Unlike the walk that updates the model, this one
    // does not reset the marks between two starts, so entity 3 stays in the first queue and the
    // second gets only its own entity and 4.
    auto doc = load(documentText(netXml(1, 0, {sub(1, 8, {3}), sub(2, 9, {3, 4}), act(3, 5), act(4, 6)}),
                                 engine({5, 6}, {}, {8, 9})));
    const auto queues = cGraphicRestrictionAccess::GetQueryQueues(cDocumentNetsAccess::Nets(*doc));
    ASSERT_EQ(queues->Items().size(), 2);
    EXPECT_EQ(queues->Items()[0]->SubProId(), 8);
    EXPECT_EQ(queues->Items()[0]->Count(), 2);
    EXPECT_EQ(queues->Items()[1]->Count(), 2);  // S2 and the activity 6 only
    EXPECT_EQ(queues->GetSubProcessItem(1, 3), 8);
    EXPECT_EQ(queues->GetSubProcessItem(1, 4), 9);
    // An entity that no queue holds gives 0, not a failure.
    EXPECT_EQ(queues->GetSubProcessItem(1, 99), 0);
    // The marks stay as the walks left them, and the model is not touched.
    EXPECT_EQ(busyMarks(*doc).size(), 4);
    EXPECT_EQ(members(*doc, 8), QStringLiteral("A55 S33"));
}

TEST_F(MembershipTest, TheQueryWalkQueuesParentEntitiesAsStates) {
    auto doc = load(documentText(nestedNets(), engine({6, 7, 8}, {3, 4}, {8, 9})));
    const auto queues = cGraphicRestrictionAccess::GetQueryQueues(cDocumentNetsAccess::Nets(*doc));
    ASSERT_EQ(queues->Items().size(), 2);
    // Remove() empties the queue it is called on, so the loop drains a copy and ends when Remove()
    // returns null.
    cQueue visited = *queues->Items()[0];
    QStringList order;
    while (const auto item = visited.Remove())
        order << QStringLiteral("%1:%2:%3").arg(item->NetId).arg(item->EntityId).arg(item->EntityType);
    // Each entry is net:entity:type. X and B2 are activities, yet appear as 1:4:State and
    // 2:4:State because the walk reaches them through an output of a subnet. The refined
    // activities 1:3 and 2:3 are absent, as the walk passes into their subnets, and so is S2,
    // which would be 1:5.
    EXPECT_EQ(order, QStringList({"1:1:Subprocess", "1:2:State", "2:1:InputEntity", "2:2:Activity", "3:1:InputEntity",
                                  "2:5:OutputEntity", "1:4:State", "2:6:OutputEntity", "3:2:State", "3:3:OutputEntity",
                                  "2:4:State"}));
}

TEST_F(MembershipTest, TheSubprocessOfOneEntityIsFoundUpstreamAfterDownstream) {
    const QString nets = netXml(1, 0, {sub(1, 9, {2}), state(2, 3, {3}), act(3, 5, {4}), sub(4, 8), act(5, 6, {4})});
    struct Case {
        const char* name;
        int entity;
        qint32 expected;
    };
    // Entity 3 leads straight to the subprocess 8 but belongs to 9, which is found by going back
    // over state 2 to entity 1. Entity 5 also leads to 8 and has nothing before it, so the answer
    // is 0: a Subprocess entity ahead does not count as the owner.
    const QList<Case> cases = {
        {"upstream through a state and an activity", 3, 9},
        {"a Subprocess entity that leads nowhere is its own", 4, 8},
        {"an entity whose only link leads to a Subprocess entity", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is loaded anew for each case, so nothing that one search leaves in the nets
        // can affect the next.
        auto doc = load(documentText(nets, engine({5, 6}, {3}, {8, 9})));
        XmlNode all = cDocumentNetsAccess::Nets(*doc);
        EXPECT_EQ(cGraphicRestrictionAccess::GetSubProIdAssigned(all.child(QStringLiteral("Net")), all, c.entity),
                  c.expected);
    }
    // The entity's own SubProId, as the net manager reads it.
    auto doc = load(documentText(nets, engine({5, 6}, {3}, {8, 9})));
    EXPECT_EQ(cGraphicRestrictionAccess::GetSubProIdFromEntity(
                  cDocumentNetsAccess::Nets(*doc).child(QStringLiteral("Net")), 4, QStringLiteral("Subprocess")),
              8);
}

TEST_F(MembershipTest, TheSearchNamesEveryLevelOfItsRecursionInAFailure) {
    auto doc = loadDamaged(
        documentText(netXml(1, 0, {state(1, 3, {2}), act(2, 5, {3}), act(3, 6, {9})}), engine({5, 6}, {3}, {})));
    XmlNode all = cDocumentNetsAccess::Nets(*doc);
    try {
        cGraphicRestrictionAccess::GetSubProIdAssigned(all.child(QStringLiteral("Net")), all, 1);
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        // The search goes from entity 1 over 2 to 3, whose link to 9 leads nowhere. The trace must
        // name the method once for each of these three entities, so its length shows how deep the
        // search was.
        EXPECT_EQ(f.source.count(QStringLiteral("cGraphicRestriction.GetSubProIdAssignedFromOutPut()")), 3)
            << f.source.toStdString();
    }
}

// ---- queues

TEST(QueueTest, ItemsAreKeyedByNetAndEntityAndTakenOutOldestFirst) {
    cQueue queue;
    EXPECT_EQ(queue.Remove(), nullptr);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_FALSE(queue.ExistItem(1, 1));

    const auto item = [](qint32 net, qint32 entity) {
        auto d = std::make_shared<cDataEntity>();
        d->NetId = net;
        d->EntityId = entity;
        return d;
    };
    // Kept in a variable because its id is changed later and because Remove() must hand back this
    // same object, not an equal one.
    auto first = item(1, 12);
    queue.Add(first);
    queue.Add(item(11, 2));  // N11|E2 is not N1|E12
    queue.Add(item(3, 12));  // the same entity id in another net
    EXPECT_EQ(queue.Count(), 3);
    try {
        queue.Add(item(1, 12));
        ADD_FAILURE() << "a second item under one key was taken";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, 457);
        EXPECT_EQ(f.source, QStringLiteral(" cQueue.Add() "));
    }
    // The key is the one the item had when it was added.
    first->EntityId = 99;
    EXPECT_TRUE(queue.ExistItem(1, 12));
    EXPECT_FALSE(queue.ExistItem(1, 99));

    // The subprocess id is separate from the items, so it has to survive both Remove() and
    // Clear().
    queue.SetSubProId(7);
    // The item leaves under the key it was added with, although its EntityId now reads 99. If the
    // key were worked out again here, the entry for entity 12 would remain.
    EXPECT_EQ(queue.Remove(), first);
    EXPECT_FALSE(queue.ExistItem(1, 12));
    EXPECT_EQ(queue.Count(), 2);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.SubProId(), 7);
}

TEST(QueueTest, TheLastQueueThatHoldsAnEntityNamesItsSubprocess) {
    cQueues queues;
    EXPECT_EQ(queues.GetSubProcessItem(1, 1), 0);
    // Both queues hold entity 3 of net 1, so the one added last, with 5, gives the answer. The
    // same entity id in net 2 is a different entity and gives 0.
    for (qint32 id : {4, 5}) {
        auto q = std::make_shared<cQueue>();
        q->SetSubProId(id);
        auto d = std::make_shared<cDataEntity>();
        d->NetId = 1;
        d->EntityId = 3;
        q->Add(d);
        queues.Add(q);
    }
    EXPECT_EQ(queues.GetSubProcessItem(1, 3), 5);
    EXPECT_EQ(queues.GetSubProcessItem(2, 3), 0);
}

// A chain as long as a large document: the search keeps its own stack, so it neither overflows
// the program's nor loses its way.
TEST_F(MembershipTest, TheSubprocessAtTheHeadOfAVeryLongChainIsFound) {
    const int length = 32000;
    QList<Ent> chain = {sub(1, 9, {2})};
    QList<int> activities, states;
    // The id serves as entity id and as activity or state id at once. Even ids become states and
    // odd ones activities, so the two kinds alternate, and the last entity, 32000, gets no link.
    for (int id = 2; id <= length; ++id) {
        const QList<int> next = id < length ? QList<int>{id + 1} : QList<int>{};
        if (id % 2 == 0) {
            chain << state(id, id, next);
            states << id;
        } else {
            chain << act(id, id, next);
            activities << id;
        }
    }
    auto doc = load(documentText(netXml(1, 0, chain), engine(activities, states, {9})));
    XmlNode all = cDocumentNetsAccess::Nets(*doc);
    // The search starts at the end of the chain, where nothing lies ahead, and must go back over
    // all 31999 links to the Subprocess entity at its head.
    EXPECT_EQ(cGraphicRestrictionAccess::GetSubProIdAssigned(all.child(QStringLiteral("Net")), all, length), 9);
}
