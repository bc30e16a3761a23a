/*
 * Checks the rules that decide which entities of a net may be linked. One rule looks only at the
 * types of origin and destination, in that order; the other also reads the net, because links
 * already stored can refuse a pair whose types alone would pass. The nets are built as XML from
 * short entity helpers, and a net the rule cannot follow is expected to end in a Failure whose
 * number and source are compared.
 */
#include "NetsTestSupport.h"

#include "nets/cGraphicRestriction.h"
#include "platform/diagram/NetFormat.h"

#include <QSet>

// Every pair of the 13 entity types against the pairs that may be linked.
TEST(LinkRules, ExactlyTheseTypePairsMayBeLinked) {
    // Each entry reads origin>destination, so the direction counts: "State>FinalActivity" is
    // listed while the reverse is not. The 22 entries are the whole rule, and a new permitted pair
    // has to be added here as well.
    const QSet<QString> allowed = {
        "Activity>State",
        "Activity>Subprocess",
        "Activity>OutputEntity",
        "Refined_Activity>State",
        "Refined_Activity>Subprocess",
        "Refined_Activity>OutputEntity",
        "External_Process>State",
        "External_Process>Subprocess",
        "External_Process>OutputEntity",
        "State>Activity",
        "State>FinalActivity",
        "State>Refined_Activity",
        "State>External_Process",
        "Subprocess>Activity",
        "Subprocess>FinalActivity",
        "Subprocess>Refined_Activity",
        "Subprocess>External_Process",
        "InputEntity>Activity",
        "InputEntity>FinalActivity",
        "InputEntity>Refined_Activity",
        "InputEntity>External_Process",
        "Initial_Activity>Subprocess",
    };
    cGraphicRestriction rules;
    // The calls that return true are counted because the loops visit only names that entityTypes()
    // gives. An entry of the set with a misspelt type would never be looked up, and only the total
    // compared at the end would show it.
    int accepted = 0;
    for (const QString& origin : NetFormat::entityTypes()) {
        for (const QString& destination : NetFormat::entityTypes()) {
            const QString pair = origin + QLatin1Char('>') + destination;
            EXPECT_EQ(rules.ValidateLink(origin, destination), allowed.contains(pair)) << pair.toStdString();
            accepted += rules.ValidateLink(origin, destination);
        }
    }
    EXPECT_EQ(accepted, allowed.size());
    // Types compare exactly.
    EXPECT_FALSE(rules.ValidateLink(QStringLiteral("state"), QStringLiteral("Activity")));
    EXPECT_FALSE(rules.ValidateLink(QStringLiteral("State"), QStringLiteral("activity")));
}

TEST(LinkRules, StoredLinksRefuseTheWayBackAndASecondSubprocessOfAnInitialActivity) {
    // 1 State -> 2 Refined; 3 Subprocess -> 2 Refined; 4 Refined -> 5 State; 6 Initial -> 7 Subprocess
    // and -> 9 Activity (a link of another kind); 8 Initial without links; 10 State -> 11 Activity.
    const XmlNode net = parseXmlElement(
        netXml(1, 0,
               {state(1, 10, {2}), refined(2, 2, {}), sub(3, 12, {2}), refined(4, 3, {5}), state(5, 11),
                act(6, 20, {7, 9}, I), sub(7, 13), act(8, 21, {}, I), act(9, 22), state(10, 14, {11}), act(11, 23)}));
    struct Case {
        int org, dst;
        QString orgType, dstType;
        bool ok;
    };
    // The types are passed in next to the keys, so each case must repeat the types its two
    // entities have in the net above. Entity 6 is refused for its link to 7, not for the one to 9:
    // a stored link to an activity does not use up the single subprocess of an initial activity.
    const QList<Case> cases = {
        {2, 1, R, St, false},                        // back along State -> Refined
        {1, 2, St, R, true},                         // the same direction again
        {2, 3, R, S, false},                         // back along Subprocess -> Refined
        {5, 4, St, R, false},                        // back along Refined -> State
        {4, 5, R, St, true},   {6, 3, I, S, false},  // 6 already starts the subprocess 7
        {8, 7, I, S, true},                          // 8 starts none yet
        {11, 10, A, St, true},                       // an activity back to its state is not this rule's concern
    };
    cGraphicRestriction rules;
    // All cases run against this one net, and its text is compared afterwards with a second parse
    // of the same entities. A change to the net above must therefore be repeated in that
    // comparison.
    XmlNode n = net;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.org).arg(c.dst).toStdString());
        EXPECT_EQ(
            rules.ValidateLinkInOut(n, NetFormat::makeKey(c.org), NetFormat::makeKey(c.dst), c.orgType, c.dstType),
            c.ok);
    }
    // The net is only read.
    EXPECT_EQ(n.xml(), parseXmlElement(netXml(1, 0,
                                              {state(1, 10, {2}), refined(2, 2, {}), sub(3, 12, {2}),
                                               refined(4, 3, {5}), state(5, 11), act(6, 20, {7, 9}, I), sub(7, 13),
                                               act(8, 21, {}, I), act(9, 22), state(10, 14, {11}), act(11, 23)}))
                           .xml());
}

// Entity 1 is an initial activity whose stored link leads to 42, which the net does not hold.
// Whether it already starts a subprocess cannot be told without that entity, so the rule has to
// fail instead of answering yes or no.
TEST(LinkRules, AStoredLinkToNoEntityOrAKeyWithoutANumberFails) {
    XmlNode net = parseXmlElement(netXml(1, 0, {act(1, 20, {42}, I), sub(2, 13)}));
    cGraphicRestriction rules;
    const Failure missing =
        failureOf([&] { rules.ValidateLinkInOut(net, QStringLiteral("K|1"), QStringLiteral("K|2"), I, S); });
    EXPECT_EQ(missing.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(missing.source.contains(QStringLiteral("cGraphicRestriction.ValidateLinkInOut()")));
    EXPECT_EQ(
        failureOf([&] { rules.ValidateLinkInOut(net, QStringLiteral("K|x"), QStringLiteral("K|2"), I, S); }).number,
        FailureNo::TypeMismatch);
}
