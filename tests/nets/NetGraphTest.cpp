// The index of a document's nets answers every question exactly as reading the tree does, also
// on nets whose texts are odd (ids as "05" or " 3", children missing or twice, a link with two
// destinations): random nets, each answer set against a plain reading of the elements.

#include "TestSupport.h"

#include "base/Failure.h"
#include "nets/NetGraph.h"
#include "platform/Xml.h"

#include <random>
#include <string>

namespace {
// Joins text and CDATA at any depth. A comment has no children and adds nothing, so "0<!--c-->"
// reads as "0", and a null node gives an empty text, just like an element that is empty.
std::string textOf(pugi::xml_node node) {
    if (!node) return {};
    std::string out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        out += (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) ? std::string(c.value()) : textOf(c);
    return out;
}

// An id written into a query matches only its decimal form.
bool matches(pugi::xml_node node, qint32 value) { return textOf(node) == std::to_string(value); }

// Direct children only, in document order. Going through these lists instead of child(), which
// gives the first one, is what makes repeated elements count.
std::vector<pugi::xml_node> all(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = parent.child(name); c; c = c.next_sibling(name)) out.push_back(c);
    return out;
}

// The entities in the order the index numbers them, with the net each lies in.
struct Plain {
    // entities and netOf run in parallel: netOf[e] is the position in nets of the net that holds
    // entity e, not its NetId. The nodes are handles into the parsed document, which has to
    // outlive this object.
    std::vector<pugi::xml_node> nets;
    std::vector<pugi::xml_node> entities;
    std::vector<int> netOf;
    explicit Plain(pugi::xml_node root) {
        for (pugi::xml_node net : all(root, "Net")) {
            nets.push_back(net);
            for (pugi::xml_node list : all(net, "Entities"))
                for (pugi::xml_node e : all(list, "Entity")) {
                    entities.push_back(e);
                    netOf.push_back(int(nets.size()) - 1);
                }
        }
    }
    // Only the first EntityId of an entity counts, and the first entity that has the id wins. An
    // entity written with "05" is not found under 5, because the text is compared and not the
    // number.
    int entityIn(int net, qint32 id) const {
        for (size_t e = 0; e < entities.size(); ++e)
            if (netOf[e] == net && matches(entities[e].child("EntityId"), id)) return int(e);
        return -1;
    }
    int byParent(int net, qint32 id) const {
        for (size_t e = 0; e < entities.size(); ++e)
            if (netOf[e] == net && matches(entities[e].child("EntityParentId"), id)) return int(e);
        return -1;
    }
    // Here every EntityDstId of a link counts, also the second one. A link written from "twice:2"
    // holds 2 and 1, so its entity is a source of both ids. An entity with several links to the
    // same id is still listed once.
    std::vector<int> sources(int net, qint32 id) const {
        std::vector<int> out;
        for (size_t e = 0; e < entities.size(); ++e) {
            if (netOf[e] != net) continue;
            bool links = false;
            for (pugi::xml_node list : all(entities[e], "OutLinks"))
                for (pugi::xml_node link : all(list, "Link"))
                    for (pugi::xml_node dst : all(link, "EntityDstId")) links = links || matches(dst, id);
            if (links) out.push_back(int(e));
        }
        return out;
    }
    // Searches all nets together and accepts a match in any child of the given name, not just the
    // first. An empty type accepts every entity; otherwise the type must agree exactly, so "state"
    // does not find "State".
    int firstWith(const char* child, qint32 value, const std::string& type) const {
        for (size_t e = 0; e < entities.size(); ++e) {
            if (!type.empty() && textOf(entities[e].child("Type")) != type) continue;
            for (pugi::xml_node c : all(entities[e], child))
                if (c.type() == pugi::node_element && matches(c, value)) return int(e);
        }
        return -1;
    }
};

// Odd and plain texts for ids; "" leaves the child out, "twice:" writes it twice.
const char* const Ids[] = {"1", "2", "3", "4", "5", "05", " 3", "-0", "x", "", "twice:2", "<![CDATA[4]]>"};
// The empty entry leaves the Type element out, and "state" differs from a real type only in its
// case, so neither may be taken for a known one.
const char* const Types[] = {"Activity",    "State",        "Subprocess",       "Initial_Activity", "Refined_Activity",
                             "InputEntity", "OutputEntity", "External_Process", "TitleEntity",      "",
                             "state"};
// "0" is listed twice so that it is drawn more often. Unlike in the ids, the empty text writes an
// empty Mark element here, and "missing" is the entry that leaves it out.
const char* const Marks[] = {"0", "0", "1", "2", "", "missing", "<![CDATA[0]]>", "0<!--c-->"};

struct Random {
    std::mt19937 rng;
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
    }
    // Both ends are included: upTo(2) gives 0, 1 or 2.
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n)(rng); }
};

// The value goes into the XML unescaped, which lets the CDATA entry pass as markup. With "twice:2"
// the child is written first with 2 and then with 1, so a reader of the first child and a reader
// of all children get different answers.
QString element(const char* name, const std::string& value) {
    if (value.empty()) return {};
    const QString tag = QLatin1String(name);
    if (value.rfind("twice:", 0) == 0) {
        const QString v = QString::fromStdString(value.substr(6));
        return QStringLiteral("<%1>%2</%1><%1>%3</%1>").arg(tag, v, QStringLiteral("1"));
    }
    return QStringLiteral("<%1>%2</%1>").arg(tag, QString::fromStdString(value));
}

// Writes one to three nets with up to nine entities each. So few ids for so many entities make
// duplicates and links to absent entities common, which is where the index and a plain reading
// could part.
QString randomNets(Random& r) {
    QString out = QStringLiteral("<Nets>");
    const int nets = 1 + r.upTo(2);
    for (int n = 0; n < nets; ++n) {
        out += QStringLiteral("<Net><NetId>%1</NetId><Entities>").arg(n + 1);
        const int entities = r.upTo(9);
        for (int i = 0; i < entities; ++i) {
            QString e = QStringLiteral("<Entity>") + element("EntityId", r.pick(Ids)) + element("Type", r.pick(Types));
            const std::string mark = r.pick(Marks);
            if (mark != "missing") e += QStringLiteral("<Mark>%1</Mark>").arg(QString::fromStdString(mark));
            e += element("EntityParentId", r.pick(Ids));
            e += element("ActId", r.pick(Ids)) + element("SttId", r.pick(Ids)) + element("SubProId", r.pick(Ids));
            // An entity may have no OutLinks list, one or two, so links have to be gathered over
            // all lists and not from the first alone.
            const int lists = r.upTo(2);
            for (int l = 0; l < lists; ++l) {
                e += QStringLiteral("<OutLinks>");
                const int links = r.upTo(3);
                for (int k = 0; k < links; ++k)
                    e += QStringLiteral("<Link>") + element("EntityDstId", r.pick(Ids)) + QStringLiteral("</Link>");
                e += QStringLiteral("</OutLinks>");
            }
            out += e + QStringLiteral("</Entity>");
        }
        out += QStringLiteral("</Entities></Net>");
    }
    return out + QStringLiteral("</Nets>");
}

// A text that does not parse is recorded as a test failure, but the document is still returned and
// the round goes on with it.
XmlDocument parsed(const QString& text) {
    XmlDocument doc;
    EXPECT_TRUE(doc.loadText(text)) << doc.parseError().toStdString();
    return doc;
}

// The failure of a step, or "" when it has none.
template <class F>
QString failureOf(F&& f) {
    // Only a Failure is turned into text; any other exception passes through and ends the test.
    // Number and description are joined so that two steps can be compared by one string.
    try {
        f();
    } catch (const Failure& failure) {
        return QStringLiteral("%1 %2").arg(failure.number).arg(failure.description);
    }
    return {};
}
}  // namespace

TEST(NetGraphTest, AnswersAsAPlainReadingOfTheTree) {
    // The seed is fixed, so a round that fails comes up again in the next run of the same build.
    // The net's text is put into the trace for the same reason.
    Random r{std::mt19937(20261215)};
    for (int round = 0; round < 300; ++round) {
        const QString text = randomNets(r);
        SCOPED_TRACE(text.toStdString());
        const XmlDocument doc = parsed(text);
        const XmlNode nets = doc.documentElement();
        const NetGraph graph(nets);
        const Plain plain(nets.raw());
        // This has to stop the test and not just report, because every later comparison uses the
        // same entity number on both sides and would otherwise read past the end of the plain
        // list.
        ASSERT_EQ(graph.entityCount(), int(plain.entities.size()));

        for (int net = 0; net < graph.netCount(); ++net) {
            // No entity is written with the ids -1, 0 or 6, as "-0" is not the decimal form of 0.
            // They check the answers for an id that does not occur: an empty list, or -1 for an
            // entity.
            for (qint32 id = -1; id <= 6; ++id) {
                const std::vector<int> expected = plain.sources(net, id);
                const QList<int>& listed = graph.sourcesOf(net, id);
                EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), expected) << "sourcesOf " << net << " " << id;
                // The index offers the same sources as a list and as a span, and both must agree
                // with the plain reading in content and order.
                const std::span<const int> spanned = graph.linkSources(net, id);
                EXPECT_EQ(std::vector<int>(spanned.begin(), spanned.end()), expected)
                    << "linkSources " << net << " " << id;
                EXPECT_EQ(graph.findEntity(net, id), plain.entityIn(net, id));
                EXPECT_EQ(graph.findByParent(net, id), plain.byParent(net, id));
            }
        }
        for (const char* child : {"ActId", "SttId", "SubProId"}) {
            // "Other" is a type that no entity has, so it must always give -1. The empty type is
            // passed on as a null QString, which stands for no restriction by type.
            for (const char* type : {"", "State", "Subprocess", "state", "Other"}) {
                for (qint32 value = -1; value <= 6; ++value)
                    EXPECT_EQ(graph.firstWith(child, value, type[0] ? QString::fromLatin1(type) : QString()),
                              plain.firstWith(child, value, type))
                        << child << " " << type << " " << value;
            }
        }
        for (int e = 0; e < graph.entityCount(); ++e) {
            const pugi::xml_node entity = plain.entities[size_t(e)];
            const std::string type = textOf(entity.child("Type"));
            EXPECT_EQ(graph.entity(e).type.toStdString(), type);
            // The kind is compared with what kindOf() gives for the text, so this checks that the
            // index stores the right one for each entity, not how types map to kinds.
            EXPECT_EQ(graph.entity(e).kind, NetGraph::kindOf(QString::fromStdString(type)));
            EXPECT_EQ(graph.entity(e).idText.toStdString(), textOf(entity.child("EntityId")));

            // Where each link leads, or why it leads nowhere.
            std::vector<NetGraph::OutLink> expected;
            for (pugi::xml_node list : all(entity, "OutLinks")) {
                for (pugi::xml_node link : all(list, "Link")) {
                    // The tests run from the outside in: is there a destination, is it a number,
                    // does the net hold it. A link that passes all three keeps the state a new
                    // OutLink starts with. Only the first EntityDstId is read here, whereas
                    // sources() looks at all of them.
                    NetGraph::OutLink out;
                    const pugi::xml_node dst = link.child("EntityDstId");
                    if (!dst)
                        out.state = NetGraph::OutLink::NoDestination;
                    else if (!NetGraph::toNumber(textOf(dst), &out.dstId))
                        out.state = NetGraph::OutLink::NotANumber;
                    else if ((out.dst = plain.entityIn(plain.netOf[size_t(e)], out.dstId)) < 0)
                        out.state = NetGraph::OutLink::NotInNet;
                    expected.push_back(out);
                }
            }
            const std::span<const NetGraph::OutLink> links = graph.outLinks(e);
            // Stops the test on a difference in length, since the loop below reads both sequences
            // with one index.
            ASSERT_EQ(links.size(), expected.size());
            for (size_t k = 0; k < links.size(); ++k) {
                EXPECT_EQ(links[k].state, expected[k].state);
                // A field is compared only where the state gives it a meaning: the id when there
                // is a destination, the entity when it was found.
                if (expected[k].state != NetGraph::OutLink::NoDestination) {
                    EXPECT_EQ(links[k].dstId, expected[k].dstId);
                }
                if (expected[k].state == NetGraph::OutLink::Found) {
                    EXPECT_EQ(links[k].dst, expected[k].dst);
                }
            }
            // Links that lead nowhere are counted here as well.
            EXPECT_EQ(graph.links(e).size(), qsizetype(expected.size()));

            for (const char* child : {"EntityId", "ActId", "SttId", "SubProId"}) {
                qint32 value = 0;
                const pugi::xml_node c = entity.child(child);
                const bool number = c && NetGraph::toNumber(textOf(c), &value);
                // number() is expected to fail when the first child of that name is absent or
                // holds no number. In that case the comparison inside is not reached, and the text
                // that comes back is not empty, which the next check sets against the plain
                // reading.
                const QString failure = failureOf([&] { EXPECT_EQ(graph.number(e, child), value); });
                EXPECT_EQ(failure.isEmpty(), number) << child << " " << failure.toStdString();
            }
        }

        // Clearing the marks from the index does to the tree what clearing them from the tree does.
        const XmlDocument fromTree = parsed(text);
        // Clearing changes the tree, so each way gets its own parse of the same text, apart from
        // the document used above.
        const XmlDocument fromIndex = parsed(text);
        const QString treeFailure = failureOf([&] { NetGraph::ClearMarks(fromTree.documentElement()); });
        const NetGraph indexed(fromIndex.documentElement());
        const QString indexFailure = failureOf([&] { indexed.clearMarks(); });
        // A net whose marks cannot all be cleared must fail in both ways with the same number and
        // description. The trees are compared after a failure too, so both must have stopped at
        // the same point and not only agree when everything succeeds.
        EXPECT_EQ(indexFailure, treeFailure);
        EXPECT_EQ(fromIndex.xml(), fromTree.xml());
        EXPECT_EQ(fromIndex.edits(), fromTree.edits());
    }
}
