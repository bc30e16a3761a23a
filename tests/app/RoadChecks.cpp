// What a random road must leave behind: the saved file's borders whole, the texts the road put
// into accepted dialogs and panels kept where they went, the window showing what the file holds,
// and the undo history going back to where it last started.

#include "RandomRoad.h"

#include "app/cApplication.h"
#include "docwindow/frmTrees.h"
#include "panels/frmTasks.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"
#include "platform/rtf/Rtf.h"

#include <QFileInfo>
#include <QTabBar>
#include <QTextDocument>

namespace roads {

namespace {

// The tree's own calls fail on a null node; a file or a document may lack what these look for.
XmlNode sub(const XmlNode& node, const char* name) { return node.isNull() ? XmlNode() : node.child(name); }
QList<XmlNode> subs(const XmlNode& node, const char* name) {
    return node.isNull() ? QList<XmlNode>() : node.children(name);
}
QString textOf(const XmlNode& node) { return node.isNull() ? QString() : node.text(); }
XmlNode find(const XmlNode& node, const QString& xpath) {
    return node.isNull() ? XmlNode() : node.selectSingleNode(xpath);
}

// A missing child gives an empty string rather than a failure, so an element without its id
// compares equal to an empty id.
QString idOf(const XmlNode& element, const char* child) { return textOf(sub(element, child)).trimmed(); }

QList<XmlNode> entitiesOf(const XmlNode& net) { return subs(sub(net, "Entities"), "Entity"); }

// The child element of that name whose id child holds the id (compared in code).
XmlNode childWithId(const XmlNode& parent, const char* name, const char* idName, const QString& id) {
    if (parent.isNull()) return {};
    for (const XmlNode& c : subs(parent, name))
        if (idOf(c, idName) == id) return c;
    return {};
}

// The path is relative to the document element. A definition without a process gives a null node,
// which sub() and find() then pass on as nothing found, so callers need no test of their own.
XmlNode processOf(const XmlDocument& definition) {
    return find(definition.documentElement(), QStringLiteral("DazuvaBPEngine/BusinessProcess"));
}

// Net ids are compared as text after trimming, so callers that hold a number turn it into a string
// first.
XmlNode netOf(const XmlDocument& definition, const QString& netId) {
    return childWithId(find(definition.documentElement(), QStringLiteral("DovediREVaraz/Nets")), "Net", "NetId", netId);
}

// The texts of a Languages element by language.
QMap<QString, QString> textsOf(const XmlNode& languages) {
    // When a language comes twice the later entry wins. An entry without a Description is kept
    // with an empty text, so value() answers the same for it as for a language that is not there.
    QMap<QString, QString> texts;
    for (const XmlNode& l : subs(languages, "Language"))
        texts.insert(idOf(l, "LanguageId"), textOf(sub(l, "Description")));
    return texts;
}

// The plain text of a stored documentation text in one language.
QString plainDocumentation(const XmlNode& documentation, const QString& language) {
    const QString stored = textsOf(sub(documentation, "Languages")).value(language);
    // An absent language and an empty text both give an empty result; only a stored text goes
    // through the RTF reader.
    if (stored.isEmpty()) return {};
    QTextDocument text;
    platform::rtf::read(stored, text);
    return text.toPlainText();
}

// The id child that names an element of each kind that documentation hangs below.
const char* idChildOf(const QString& name) {
    if (name == QLatin1String("Net")) return "NetId";
    if (name == QLatin1String("Entity")) return "EntityId";
    if (name == QLatin1String("Link")) return "LinkId";
    if (name == QLatin1String("Attribute")) return "AtrId";
    if (name == QLatin1String("Profile")) return "PrfId";
    return nullptr;
}

}  // namespace

// Gives one sentence for each breach, and an empty list when the borders are whole. The first pass
// compares the links at each refined activity with the border entities of the net it opens, in
// both directions; the second finds border entities in nets that no refined activity of their
// parent net opens.
QStringList brokenBorders(const XmlDocument& file) {
    QStringList broken;
    const XmlNode nets = find(file.documentElement(), QStringLiteral("DovediREVaraz/Nets"));
    // The keys are text, so net 10 is visited before net 2; the order of the messages follows from
    // that.
    QMap<QString, XmlNode> byId;
    for (const XmlNode& net : subs(nets, "Net")) byId.insert(idOf(net, "NetId"), net);
    // The borders of a net, as "Type:EntityParentId".
    const auto borders = [&](const QString& netId) {
        // A net id that is not in byId yields a null node and so an empty list, which lets the
        // loops below ask about a subnet without testing for it first.
        QStringList found;
        for (const XmlNode& e : entitiesOf(byId.value(netId))) {
            const QString type = idOf(e, "Type");
            if (type == NetFormat::InputEntity || type == NetFormat::OutputEntity)
                found << type + u':' + idOf(e, "EntityParentId");
        }
        return found;
    };
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        // What the links of the net ask of its subnets, as "subnet|Type:EntityParentId".
        QHash<QString, XmlNode> entities;
        // All the entities of the net must be in the map before the links are walked, since a link
        // may point to an entity that comes later in the file.
        for (const XmlNode& e : entitiesOf(*it)) entities.insert(idOf(e, "EntityId"), e);
        // wanted gets one entry for each link end at a refined activity, subnets one for each
        // refined activity. A subnet whose activity has no links is therefore still checked, and
        // must have no border entities.
        QStringList wanted, subnets;
        for (const XmlNode& e : entitiesOf(*it)) {
            if (idOf(e, "Type") == NetFormat::RefinedActivity) subnets << idOf(e, "SubNetId");
            for (const XmlNode& l : subs(sub(e, "OutLinks"), "Link")) {
                const XmlNode dst = entities.value(idOf(l, "EntityDstId"));
                // A link that leaves a refined activity asks for an output border named after the
                // link's destination. If activity 5 opens net 2 and links to entity 7, net 2 must
                // hold an output entity whose EntityParentId is 7.
                if (idOf(e, "Type") == NetFormat::RefinedActivity)
                    wanted << idOf(e, "SubNetId") + u'|' + NetFormat::OutputEntity + u':' + idOf(l, "EntityDstId");
                // A link that enters a refined activity asks for an input border named after the
                // link's source: entity 3 linked to activity 5, which opens net 2, asks net 2 for
                // an input entity with EntityParentId 3. A link between two refined activities
                // asks both subnets. A destination that is not in this net asks for nothing here.
                if (!dst.isNull() && idOf(dst, "Type") == NetFormat::RefinedActivity)
                    wanted << idOf(dst, "SubNetId") + u'|' + NetFormat::InputEntity + u':' + idOf(e, "EntityId");
            }
        }
        for (const QString& w : std::as_const(wanted)) {
            // The part before the bar names the subnet and the rest is in the form that borders()
            // returns. A subnet that is not in the file gives no message here.
            const QString subnet = w.section(u'|', 0, 0);
            if (byId.contains(subnet) && !borders(subnet).contains(w.section(u'|', 1)))
                broken << QStringLiteral("the net %1 has no border entity %2 for a link of the net %3")
                              .arg(subnet, w.section(u'|', 1), it.key());
        }
        // Each border entity of a subnet stands for a link of the parent net, not only for an
        // entity that is still there.
        for (const QString& subnet : std::as_const(subnets))
            for (const QString& b : borders(subnet))
                if (!wanted.contains(subnet + u'|' + b))
                    broken << QStringLiteral("the border entity %1 of the net %2 stands for no link of the net %3")
                                  .arg(b, subnet, it.key());
    }
    // The refined activity is looked for only in the net that NetParentId names. A net whose
    // parent is not in the file finds none, so any border entity in it is reported.
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        bool refined = false;
        for (const XmlNode& e : entitiesOf(byId.value(idOf(*it, "NetParentId"))))
            refined |= idOf(e, "Type") == NetFormat::RefinedActivity && idOf(e, "SubNetId") == it.key();
        if (!refined && !borders(it.key()).isEmpty())
            broken << QStringLiteral("the net %1 has border entities and no refined activity opens it").arg(it.key());
    }
    return broken;
}

// Between the parts of modelAndNets(): a character no text of a document holds.
constexpr QChar PartBreak(0x1E);

// Turns a definition into one text that can be compared with ==. It works on a parsed copy, so the
// removals below never touch the document passed in. The process parts keep their order in the
// tree, while the nets are sorted, so a different order of nets alone is no difference.
QString modelAndNets(const XmlDocument& definition) {
    // A copy to trim, read as a save reads back (a parse turns CR and CR LF into LF).
    XmlDocument read;
    if (!read.loadText(definition.documentElement().xml())) return QStringLiteral("(does not parse)");
    // The two removals that follow depend on their order. Taking out the empty Language entries
    // first can leave a Documentation with no Language at all, and the second loop then removes
    // that too; the other way round such a shell would stay and count as a difference.
    const XmlNode root = read.documentElement();
    // A language entry without a text says what its absence says: showing an item in the
    // documentation panel adds the document's languages to it, outside the history.
    for (XmlNode empty : root.selectNodes(QStringLiteral("//Language[Description and string(Description)='']")))
        empty.parent().removeChild(empty);
    // Nor does documentation without a text: an attribute's is made when the panel first shows it.
    for (XmlNode empty : root.selectNodes(QStringLiteral("//Documentation[not(Languages/Language)]")))
        empty.parent().removeChild(empty);
    // One part a line, named: the languages, each part of the process, each net.
    QStringList parts;
    // Each part begins with its name and a blank, which is what whereTheyDiffer() reads back to
    // pair the parts of two texts.
    if (const XmlNode languages = sub(root, "Languages"); !languages.isNull()) parts << u"Languages " + languages.xml();
    for (const XmlNode& part : find(root, QStringLiteral("DazuvaBPEngine/BusinessProcess")).isNull()
                                   ? QList<XmlNode>()
                                   : find(root, QStringLiteral("DazuvaBPEngine/BusinessProcess")).elements())
        parts << part.name() + u' ' + part.xml();
    // Sorted by the number, so that net 2 comes before net 10. An id that is no number counts as
    // 0, and the stable sort keeps such nets in the order of the file.
    QList<XmlNode> nets = root.selectNodes(QStringLiteral("DovediREVaraz/Nets/Net"));
    std::stable_sort(nets.begin(), nets.end(), [](const XmlNode& a, const XmlNode& b) {
        return idOf(a, "NetId").toInt() < idOf(b, "NetId").toInt();
    });
    // The id goes into the name because every net would otherwise be called Net, and
    // whereTheyDiffer() could not tell which two belong together.
    for (const XmlNode& net : nets) parts << QStringLiteral("Net %1 ").arg(idOf(net, "NetId")) + net.xml();
    return parts.join(PartBreak);
}

// Takes two results of modelAndNets() and shows, for each part that differs, an excerpt around the
// first difference. Parts are paired by name, so a net that is missing on one side does not shift
// the comparison of those after it.
QString whereTheyDiffer(const QString& expected, const QString& is) {
    const QStringList a = expected.split(PartBreak), b = is.split(PartBreak);
    // The key is the first word of a part, or the first two for a net: "Languages", but "Net 2".
    QMap<QString, QString> was, now;
    for (const QString& part : a)
        was.insert(
            part.section(u' ', 0, 0) == QLatin1String("Net") ? part.section(u' ', 0, 1) : part.section(u' ', 0, 0),
            part);
    for (const QString& part : b)
        now.insert(
            part.section(u' ', 0, 0) == QLatin1String("Net") ? part.section(u' ', 0, 1) : part.section(u' ', 0, 0),
            part);
    QStringList out;
    // The names of the expected text come first, then those found only in the other, so that parts
    // that were added are reported as well as parts that went.
    QStringList names = was.keys();
    for (const QString& name : now.keys())
        if (!names.contains(name)) names << name;
    for (const QString& name : std::as_const(names)) {
        const QString x = was.value(name), y = now.value(name);
        if (x == y) continue;
        // Counts the characters both sides share from their start; it stays 0 when one side lacks
        // the part.
        qsizetype at = 0;
        while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
        // The excerpt starts 150 characters before the difference, but never inside the name. For
        // "Net 2" a difference at 1000 starts it at 850, while one at 40 starts it at 6, just
        // after the name and its blank.
        const qsizetype from = std::max<qsizetype>(name.size() + 1, at - 150);
        out << QStringLiteral("%1 differs:\n      expected ...%2\n      is       ...%3")
                   .arg(name, x.isEmpty() ? QStringLiteral("(none)") : x.mid(from, 300),
                        y.isEmpty() ? QStringLiteral("(none)") : y.mid(from, 300));
    }
    return out.join(QStringLiteral("\n    "));
}

namespace {

// Where a documentation element hangs, by the ids of the elements above it
// ("DovediREVaraz/Nets/Net=2/Entities/Entity=5/Documentation"); none for an element that is no
// longer in its document.
QString placeOf(XmlNode element) {
    // The steps carry ids and not positions, so a place taken from the open document also finds
    // its element in a saved file whose entities stand in another order.
    QStringList steps;
    for (; !element.isNull() && element.name() != QLatin1String("BPDefinition"); element = element.parent()) {
        const char* id = idChildOf(element.name());
        steps.prepend(id ? element.name() + u'=' + idOf(element, id) : element.name());
    }
    // The walk ran out of parents without meeting BPDefinition: the element was null from the
    // start or hangs in a part cut from the tree.
    if (element.isNull()) return {};
    return steps.join(u'/');
}

// The reverse of placeOf(): follows the steps down from the document element and gives a null node
// at the first one that leads nowhere.
XmlNode atPlace(const XmlDocument& definition, const QString& place) {
    XmlNode at = definition.documentElement();
    for (const QString& step : place.split(u'/')) {
        const QString name = step.section(u'=', 0, 0);
        // Everything after the first equals sign is the id, so an id that holds such a sign itself
        // comes through whole.
        if (const char* id = idChildOf(name); id && step.contains(u'='))
            at = childWithId(at, name.toUtf8().constData(), id, step.section(u'=', 1));
        else
            at = at.isNull() ? XmlNode() : at.child(name);
        if (at.isNull()) return {};
    }
    return at;
}

// The text the ledger keeps for a slot, as the file holds it; a note when the file lacks it.
struct Found {
    // Tells an element that is gone from one that is there with another text; ledgerAgainstFile()
    // words the two cases differently.
    bool holder = false;
    QString text;
};

// The slot is a ledger key split at its # signs. The forms are text#net#entity#language,
// cond#state#condition#language, author, attr#attribute#language, profile#profile,
// item#profile#key#language, task#task and doc#place#language. A new kind of slot needs a branch
// here, and one in keepBooks() if its texts go when their holder goes.
Found inFile(const XmlDocument& file, const QStringList& slot) {
    const QString kind = slot.value(0);
    const XmlNode process = processOf(file);
    if (kind == QLatin1String("text")) {
        const XmlNode entity =
            childWithId(sub(netOf(file, slot.value(1)), "Entities"), "Entity", "EntityId", slot.value(2));
        return {!entity.isNull(), textsOf(sub(entity, "Languages")).value(slot.value(3))};
    }
    if (kind == QLatin1String("cond")) {
        const XmlNode state = childWithId(sub(process, "States"), "State", "SttId", slot.value(1));
        const XmlNode condition = childWithId(sub(state, "Conditions"), "Condition", "ConditionId", slot.value(2));
        return {!condition.isNull(),
                textsOf(find(condition, QStringLiteral("Description/Languages"))).value(slot.value(3))};
    }
    // Here the process is the holder, so a process without an Author element answers with an empty
    // text and not with a missing holder.
    if (kind == QLatin1String("author"))
        return {!process.isNull(), textOf(find(process, QStringLiteral("Properties/Author")))};
    if (kind == QLatin1String("attr")) {
        const XmlNode attribute = childWithId(sub(process, "Attributes"), "Attribute", "AtrId", slot.value(1));
        return {!attribute.isNull(),
                textsOf(find(attribute, QStringLiteral("Description/Languages"))).value(slot.value(2))};
    }
    // A profile has no text of its own in the ledger's sense: its id is given back as the text, so
    // the comparison holds when the ledger keeps the id as the value.
    if (kind == QLatin1String("profile")) {
        const XmlNode profile = childWithId(sub(process, "Profiles"), "Profile", "PrfId", slot.value(1));
        return {!profile.isNull(), profile.isNull() ? QString() : slot.value(1)};
    }
    if (kind == QLatin1String("item")) {
        // Menu items may lie at any depth below the profile, hence the search through all its
        // descendants by Key.
        const XmlNode profile = childWithId(sub(process, "Profiles"), "Profile", "PrfId", slot.value(1));
        for (const XmlNode& item :
             profile.isNull() ? QList<XmlNode>() : profile.selectNodes(QStringLiteral(".//MenuItem")))
            if (idOf(item, "Key") == slot.value(2))
                return {true, textsOf(find(item, QStringLiteral("Description/Languages"))).value(slot.value(3))};
        return {false, {}};
    }
    // A subject is held once and not by language, so a task slot ends with the id.
    if (kind == QLatin1String("task")) {
        const XmlNode task = childWithId(sub(process, "Tasks"), "Task", "TaskId", slot.value(1));
        return {!task.isNull(), textOf(sub(task, "Subject"))};
    }
    // The stored text is RTF and the ledger keeps plain text, so it is converted before it is
    // compared.
    if (kind == QLatin1String("doc")) {
        const XmlNode documentation = atPlace(file, slot.value(1));
        return {!documentation.isNull(), plainDocumentation(documentation, slot.value(2))};
    }
    // With no holder, a slot of an unknown kind is reported as missing from the file instead of
    // passing unnoticed.
    return {false, QStringLiteral("(a slot of no known kind)")};
}

// Runs of white space count as one blank and the ends are trimmed, so "a  b" followed by a line
// break equals "a b". Line breaks that a control or the file format changes do not count as lost
// text.
bool sameText(const QString& a, const QString& b) { return a.simplified() == b.simplified(); }

}  // namespace

}  // namespace roads

using roads::Ledger;
using roads::Record;

// ---- the records of the documents

Record* RandomRoadRun::recordOf(const cDocument& document) {
    // Only open documents can be found: keepBooks() clears the pointer in the record of a closed
    // one.
    for (const auto& r : records_)
        if (r->document == &document) return r.get();
    return nullptr;
}

// Gives the record of a document, made on first use and the same one for as long as the document
// is open. A new or reopened document also gets its history fields reset and its undo signal
// connected, so this has to run before the steps whose history start the road wants to know.
Record& RandomRoadRun::record(cDocument& document) {
    if (Record* known = recordOf(document)) return *known;
    // A document opened again from its file takes what the road left in that file.
    const QString file = document.HasFile() ? cApplication::FileIdentity(document.Caption()) : QString();
    // Only records of closed documents are candidates. A document without a file has an empty
    // identity and must not take over the record of another one, hence the test for an empty name.
    Record* r = nullptr;
    for (const auto& kept : records_)
        if (!kept->open && !file.isEmpty() && kept->file == file) r = kept.get();
    if (!r) {
        // Each record is allocated on its own, so the pointer caught by the lambda below and the
        // one in lastActive_ stay good when records_ grows.
        records_.push_back(std::make_unique<Record>());
        r = records_.back().get();
    }
    r->document = &document;
    r->open = true;
    r->file = file;
    // A document that was just opened holds what was last saved, not what the road typed after
    // that; for a new record both ledgers are empty.
    r->ledger = r->saved;
    r->places.clear();
    // A pair that stands for no place yet, so that the next keepBooks() sees a change of place.
    r->place = {-1, -1};
    r->atStart = false;
    r->started = false;
    r->startState.clear();
    r->startNumber = -1;
    r->startPending = false;
    r->startStep = steps_.size();
    // The moment the history starts again the document says so, and the state then is the one
    // Undo all the way back must reach: a history started anew (an activation, a save, another
    // net shown) turns the undo tool on as it writes its first snapshot, of the tree as it
    // stands, before that snapshot has a number; one carried over says that nothing is left to
    // undo.
    r->watch = QObject::connect(&document, &cDocument::ActualizarUndo, [this, r](bool canUndo) {
        const cDocument* d = r->document.data();
        if (!d) return;
        // Completes a start that was noted before its snapshot had a number. The first snapshot
        // stands at index 1 of the list, so two entries mean that its number is there.
        if (r->startPending && d->UndoFiles().size() >= 2) {
            r->startNumber = d->UndoFiles().value(1);
            r->startPending = false;
        }
        // The two kinds of start are told apart by the list: one entry with undo possible is a
        // history begun anew, two entries at position 1 with nothing to undo is one carried over.
        // Every other signal is an ordinary change and is left alone.
        const bool anew = canUndo && d->UndoFiles().size() == 1;
        if (!anew && (canUndo || d->UndoFiles().size() != 2 || d->UndoPosition() != 1)) return;
        r->started = true;
        // The tree is copied at once, since later work in the same step may change it before
        // keepBooks() runs.
        r->startState = d->Definition().documentElement().xml();
        r->startNumber = anew ? -1 : d->UndoFiles().value(1);
        r->startPending = anew;
        // Counts the step under way, the one after those already in steps_: with 4 steps listed
        // the start belongs to step 5.
        r->startStep = steps_.size() + 1;
    });
    return *r;
}

// Writes into the ledger what an accepted text should have left in each selected entity. The
// entries are only expectations; savedAsShown() holds them against the file later.
void RandomRoadRun::textGiven(const QString& text, const QString& language) {
    if (!GetParam().wide() || !app().ActiveDocument()) return;
    // The text goes to every entity selected, the title left out.
    QList<DiagramNode*> nodes = diagram().SelNodes().toList();
    // The current node may be missing from the selection list, and it gets the text as well.
    if (DiagramNode* current = diagram().SelectedNode(); current && !nodes.contains(current)) nodes << current;
    Record& r = record(doc());
    for (DiagramNode* node : std::as_const(nodes)) {
        if (node->Tag() == NetFormat::TitleEntity) continue;
        // A border entity shows the text of the entity it stands for.
        if (isBorder(node)) {
            // The expectations for the parent net's entity are dropped in all languages, so
            // nothing is asked of its text until it is given again. The # that ends the prefix
            // keeps entity 5 from matching entity 50. keys() returns a list of its own, so
            // removing entries does not disturb the loop.
            const XmlNode entity = entityOf(node);
            const QString parent = roads::idOf(doc().CurrentNet(), "NetParentId");
            for (const QString& slot : r.ledger.keys())
                if (slot.startsWith(QStringLiteral("text#%1#%2#").arg(parent, roads::idOf(entity, "EntityParentId"))))
                    r.ledger.remove(slot);
            continue;
        }
        const QString slot =
            QStringLiteral("text#%1#%2#%3").arg(doc().CurrentNetId()).arg(NetFormat::keyId(node->Key())).arg(language);
        // A blank text takes the slot out instead of storing an empty expectation, so the file is
        // not asked what it holds there.
        if (text.trimmed().isEmpty())
            r.ledger.remove(slot);
        else
            r.ledger[slot] = text;
    }
}

// Puts the text now in the documentation panel into the ledger. It does nothing unless the panel
// names an item that still exists and shows its whole text, editable, on the first tab; in any
// other state the editor's text is not what a store would write.
void RandomRoadRun::noteDocumentation() {
    frmDocumentation* shown = panel();
    if (!shown || !shown->namesItem() || shown->showsRemoved() || shown->editor().partial() ||
        !shown->editor().editable() || shown->tabs().tabBar()->currentIndex() != 0)
        return;
    // The panel may hold either the Documentation element or the Languages below it. The slot
    // names the Documentation, so both must lead to the same place.
    XmlNode nodes = shown->nodes();
    if (!nodes.isNull() && nodes.name() == QLatin1String("Languages")) nodes = nodes.parent();
    const QString place = roads::placeOf(nodes);
    if (place.isEmpty() || !place.endsWith(QLatin1String("/Documentation"))) return;
    Record& r = record(doc());
    const QString text = shown->editor().toPlainText();
    r.ledger[QStringLiteral("doc#%1#%2").arg(place, shown->languageSelected())] = text;
    // A net and the refined activity that opens it share their documentation: a store into one
    // copies it into the other.
    const XmlNode owner = nodes.parent();
    // The twin is looked for in both directions: from a net to the refined activity that opens it,
    // which may stand in any net, and from the activity to its subnet. It stays null for every
    // other owner, and placeOf() then gives an empty place.
    XmlNode twin;
    const QString ownerName = owner.isNull() ? QString() : owner.name();
    if (ownerName == QLatin1String("Net")) {
        const QString netId = roads::idOf(owner, "NetId");
        for (const XmlNode& net :
             doc().Definition().documentElement().selectNodes(QStringLiteral("DovediREVaraz/Nets/Net")))
            for (const XmlNode& e : roads::entitiesOf(net))
                if (roads::idOf(e, "Type") == NetFormat::RefinedActivity && roads::idOf(e, "SubNetId") == netId)
                    twin = roads::sub(e, "Documentation");
    } else if (ownerName == QLatin1String("Entity") && roads::idOf(owner, "Type") == NetFormat::RefinedActivity) {
        twin = roads::sub(roads::netOf(doc().Definition(), roads::idOf(owner, "SubNetId")), "Documentation");
    }
    if (const QString twinPlace = roads::placeOf(twin); !twinPlace.isEmpty()) {
        // The copy replaces what the twin had in the other languages too, so all its slots go
        // before the one for the language shown is written.
        for (const QString& slot : r.ledger.keys())
            if (slot.startsWith(QStringLiteral("doc#") + twinPlace + u'#')) r.ledger.remove(slot);
        r.ledger[QStringLiteral("doc#%1#%2").arg(twinPlace, shown->languageSelected())] = text;
    }
}

// Brings the records up to date after a step. The order matters: the panel's text goes into the
// ledger first, then documents are matched with records, then slots without a holder are dropped,
// and only then is the ledger stored under the place in the history. The argument tells whether
// the step was an undo or redo; the member of almost the same name is only reset here.
void RandomRoadRun::keepBooks(bool historyMoved) {
    historyMoved_ = false;
    if (documentationTouched_ && app().ActiveDocument()) noteDocumentation();
    documentationTouched_ = false;
    // A document closed keeps what its file holds; one opened gets its record.
    const QList<DocumentCollection::Ptr> open = app().Documents.list();
    // Typed texts that were never saved go with the closed document, so its ledger falls back to
    // the saved one. record() picks that up if the same file is opened again.
    for (const auto& r : records_)
        if (r->open && (!r->document || !app().Documents.holds(r->document.data()))) {
            // The connection must go, because the document may outlive its place in the collection
            // and its signals would still write into this record.
            QObject::disconnect(r->watch);
            r->document = nullptr;
            r->open = false;
            r->ledger = r->saved;
        }
    for (const DocumentCollection::Ptr& d : open) record(*d);
    // A holder that went takes its texts with it: an entity, a net, a condition of a state.
    for (const auto& r : records_) {
        // A closed document has no tree to look in, and its ledger already equals what its file
        // holds.
        if (!r->document) continue;
        const XmlDocument& definition = r->document->Definition();
        const XmlNode process = roads::processOf(definition);
        for (const QString& slot : r->ledger.keys()) {
            const QStringList part = slot.split(u'#');
            // Slots of the kinds not tested below count as held. If an attribute, profile, menu
            // item or task goes, its slot has to be taken out elsewhere, or ledgerAgainstFile()
            // reports it as missing.
            bool held = true;
            if (part[0] == QLatin1String("text"))
                held = !roads::childWithId(roads::sub(roads::netOf(definition, part[1]), "Entities"), "Entity",
                                           "EntityId", part[2])
                            .isNull();
            else if (part[0] == QLatin1String("cond"))
                held = !roads::childWithId(
                            roads::sub(roads::childWithId(roads::sub(process, "States"), "State", "SttId", part[1]),
                                       "Conditions"),
                            "Condition", "ConditionId", part[2])
                            .isNull();
            else if (part[0] == QLatin1String("doc"))
                held = !roads::atPlace(definition, part[1]).isNull();
            if (!held) r->ledger.remove(slot);
        }
    }
    // The active document's place in its history.
    cDocument* active = app().ActiveDocument();
    if (!active) return;
    Record& r = record(*active);
    const QList<qint16>& files = active->UndoFiles();
    const qint16 position = active->UndoPosition();
    // Two entries with the position at 1 mean that the history holds its first snapshot and
    // nothing more.
    const bool atStart = files.size() == 2 && position == 1;
    // Another document's window activated and another net shown start the history again, as any
    // start the document did not tell of.
    const qint32 net = active->CurrentNetId();
    // The second test catches a history that has just arrived at its first snapshot without the
    // signal having told of it. The other tests stand for a start the document announced, a change
    // of document and a change of net.
    if (r.started || (atStart && !r.atStart) || &r != lastActive_ || net != r.net) {
        if (!r.started) {
            // Taken here only when the signal did not bring a state. One that the signal stored is
            // older and exact, and must not be replaced by the tree as it is at the end of the
            // step.
            r.startState = active->Definition().documentElement().xml();
            // With -1 the start counts as unknown, and historyGoesBack() does not compare against
            // it.
            r.startNumber = atStart ? files.value(1) : -1;
            r.startPending = false;
            r.startStep = steps_.size();
        }
        // Places are kept by the count of starts and the snapshot number together, so a number
        // that comes again in a later history cannot bring back the ledger of an earlier one.
        ++r.start;
        r.places.clear();
    }
    // By the end of the step the first snapshot may have its number. If it still has none, the
    // start stays unknown, since the waiting ends here.
    if (r.startPending && files.size() >= 2) r.startNumber = files.value(1);
    r.startPending = false;
    r.started = false;
    r.atStart = atStart;
    r.net = net;
    lastActive_ = &r;
    const std::pair<int, int> place{r.start, files.value(position, -1)};
    // A known place brings back the ledger it had. With snapshots 11 and 12 after start 3, a text
    // typed at 12 is in the ledger of {3, 12}; undo leads to {3, 11}, whose ledger lacks it, and
    // redo brings it back. At a place not seen before, an ordinary change carries the ledger on,
    // while an undo or redo drops the text, cond and author slots.
    if (place != r.place) {
        if (const auto back = r.places.find(place); back != r.places.end()) {
            r.ledger = back->second;
        } else if (historyMoved) {
            // An undo or redo to a place the road never stood at: what an undo takes back is
            // not known there.
            for (const QString& slot : r.ledger.keys())
                if (!slot.startsWith(QLatin1String("doc#")) && !slot.startsWith(QLatin1String("attr#")) &&
                    !slot.startsWith(QLatin1String("item#")) && !slot.startsWith(QLatin1String("profile#")) &&
                    !slot.startsWith(QLatin1String("task#")))
                    r.ledger.remove(slot);
        }
        r.place = place;
    }
    // Stored even when the place is the same as before, because a step can change the ledger
    // without adding a snapshot.
    r.places[place] = r.ledger;
}

// Checks that the window in front, the tick in the Window menu and the changed mark of the main
// window all speak of the active document. What disagrees goes into stepFaults_ as one message.
// With fewer than two documents there is nothing to confuse.
void RandomRoadRun::frontIsActive() {
    const QList<DocumentCollection::Ptr> open = app().Documents.list();
    if (open.size() < 2) return;
    const cDocument* active = app().ActiveDocument();
    const auto name = [](const cDocument* d) {
        return d ? QFileInfo(d->Caption()).fileName() : QStringLiteral("none");
    };
    QStringList wrong;
    if (const cDocument* front = documentInFront().get(); !active || front != active)
        wrong
            << QStringLiteral("the window in front is %1's, the active document is %2").arg(name(front), name(active));
    QStringList ticked;
    for (const QString& id : windowMenu())
        if (tool(id).group() == QLatin1String("WindowList") && tool(id).state() == 1)
            ticked << QFileInfo(id).fileName();
    // The list must be exactly the active document's file name, so no tick, two ticks and a tick
    // at another document all fail.
    if (!active || ticked != QStringList{name(active)})
        wrong << QStringLiteral("the Window menu ticks [%1]").arg(ticked.join(QStringLiteral(", ")));
    if (active && app().ofrmMain->isWindowModified() != active->IsChanged())
        wrong << QStringLiteral("the main window is marked %1, the active document %2")
                     .arg(app().ofrmMain->isWindowModified() ? QStringLiteral("changed") : QStringLiteral("unchanged"),
                          active->IsChanged() ? QStringLiteral("changed") : QStringLiteral("unchanged"));
    if (!wrong.isEmpty())
        stepFaults_
            << QStringLiteral("with %1 documents open, %2").arg(open.size()).arg(wrong.join(QStringLiteral("; ")));
}

// Writes the entities, their types and links as text, one unindented line for each document and an
// indented one for each net, such as "  net 2: 5 T, 5>7" for an entity 5 of type T linked to 7.
// changeOf() relies on this layout. Names, texts and positions are left out, so a change to those
// does not show.
QString RandomRoadRun::entitiesNow() {
    QStringList out;
    for (const DocumentCollection::Ptr& d : app().Documents.list()) {
        out << d->DocKey;
        for (const XmlNode& net :
             d->Definition().documentElement().selectNodes(QStringLiteral("DovediREVaraz/Nets/Net"))) {
            QStringList held;
            for (const XmlNode& e : roads::entitiesOf(net)) {
                held << roads::idOf(e, "EntityId") + u' ' + roads::idOf(e, "Type");
                for (const XmlNode& l : roads::subs(roads::sub(e, "OutLinks"), "Link"))
                    held << roads::idOf(e, "EntityId") + u'>' + roads::idOf(l, "EntityDstId");
            }
            // Sorted, so that a new order of the same entities in the tree is no change.
            held.sort();
            out << QStringLiteral("  net %1: %2").arg(roads::idOf(net, "NetId"), held.join(QStringLiteral(", ")));
        }
    }
    // The diagram is listed beside the tree, so an entity or link that vanished from the drawing
    // alone is noticed too. This line comes after all the documents, and changeOf() files it under
    // the last one listed.
    if (app().ActiveDocument()) {
        QStringList shown = nodeKeys(diagram());
        for (DiagramLink* l : diagram().allLinks()) shown << l->Org()->Key() + u'>' + l->Dst()->Key();
        shown.sort();
        out << QStringLiteral("  the diagram: ") + shown.join(QStringLiteral(", "));
    }
    return out.join(u'\n');
}

// before must come from entitiesNow(), taken ahead of the action that key names; the action is
// expected to leave the entities of every open document as they were.
void RandomRoadRun::entitiesKept(const QString& before, const QString& key) {
    if (const QString now = entitiesNow(); now != before)
        stepFaults_ << QStringLiteral("%1 changed the entities: %2").arg(key, roads::changeOf(before, now));
}

QString roads::changeOf(const QString& before, const QString& after) {
    const auto byLine = [](const QString& text) {
        // Each net's line is filed under the document's key followed by the text before the colon,
        // so the net 2 of one document is not mixed up with the net 2 of another.
        QMap<QString, QStringList> lines;
        QString document;
        for (const QString& line : text.split(u'\n')) {
            if (!line.startsWith(u' ')) {
                document = line;
                continue;
            }
            lines.insert(document + line.section(u':', 0, 0), line.section(u':', 1).split(QStringLiteral(", ")));
        }
        return lines;
    };
    const QMap<QString, QStringList> was = byLine(before), is = byLine(after);
    QStringList out;
    // A net that is gone from the second text compares with an empty list, so all its items are
    // listed as gone.
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        QStringList gone, came;
        for (const QString& item : it.value())
            if (!is.value(it.key()).contains(item)) gone << item.trimmed();
        for (const QString& item : is.value(it.key()))
            if (!it.value().contains(item)) came << item.trimmed();
        if (!gone.isEmpty() || !came.isEmpty())
            out << QStringLiteral("%1: gone [%2], new [%3]")
                       .arg(it.key().simplified(), gone.join(QStringLiteral(", ")), came.join(QStringLiteral(", ")));
    }
    return out.isEmpty() ? QStringLiteral("(documents opened or closed)") : out.join(QStringLiteral("; "));
}

// Sends a tree through the program's own load and save and returns the trimmed text of the result.
// Two trees compared this way differ only in what their files would differ in. The work is done on
// a document of its own, so the open one is not changed.
QString RandomRoadRun::asSaved(const QString& tree, XmlDocument* file) {
    // The counter gives every tree its own file, so the two sides of a comparison never overwrite
    // each other.
    const QString path = writeFile(QStringLiteral("compared/%1.qmf").arg(++compared_), tree.toUtf8());
    cDocument copy;
    XmlDocument saved;
    // On failure the caller's file is left untouched; historyGoesBack() recognises the failure by
    // its still being empty.
    if (!copy.DocLoad(7, path, QString()) || !copy.DocSave(false) || !saved.loadFile(path))
        return QStringLiteral("(the tree does not load and save)");
    // The caller gets the file as written, without the trimming of modelAndNets(), because the
    // border check is to see what was saved.
    if (file) file->loadFile(path);
    return roads::modelAndNets(saved);
}

// ---- the end of a wide road

bool RandomRoadRun::wideEnd() {
    // With every document closed there is no history to walk and nothing to save, which counts as
    // a pass.
    if (!app().ActiveDocument()) return true;
    // Leaving the panel stores its text; the history may start again then.
    backToDiagram();
    keepBooks(false);
    // The history has to be tried before the save, because a save starts the history anew and the
    // way back to the old start would be gone. It ends with a redo, so the save that follows meets
    // the end of the road again.
    if (!historyGoesBack("after the road")) return false;
    return savedAsShown("after the road");
}

// Undoes everything, compares the result with the state noted when the history started, redoes the
// same number of steps and compares with the state at the call. Both comparisons go through
// asSaved(). The first failure stops it and leaves the document where it was at that moment.
bool RandomRoadRun::historyGoesBack(const std::string& when) {
    cDocument& d = doc();
    Record& r = record(d);
    const QString end = d.Definition().documentElement().xml();
    // Copied before the first undo, because signals on the way back and keepBooks() can write a
    // new start into the record.
    const QString start = r.startState;
    const int startNumber = r.startNumber;
    netShown_ = d.CurrentNetId();
    int undone = 0;
    // The limit of 200 ends the loop should the tool stay enabled. If the start is still held by
    // then, the test of the position below fails instead of comparing a state halfway.
    for (; tool(QStringLiteral("ID_Undo")).enabled() && undone < 200; ++undone) {
        backToDiagram();
        click(QStringLiteral("ID_Undo"));
        if (!wentWell(when + ", undoing all, undo " + std::to_string(undone + 1))) return false;
    }
    take(QStringLiteral("undo all the way back (%1)").arg(undone));
    keepBooks(true);
    // A full history has let its first states go: it cannot go back to where it started.
    const bool known = !start.isEmpty() && startNumber >= 0;
    // The start is still within reach only if its number is the first in the list. With a start
    // number of 4, a list whose snapshots begin at 4 can be compared, while one that begins at 7
    // has dropped the start.
    const bool kept = known && d.UndoFiles().value(1) == startNumber;
    if (kept && d.UndoPosition() != 1) {
        ADD_FAILURE() << when << ": the Undo tool went off at the place " << d.UndoPosition()
                      << " of the history, which still holds its start\n"
                      << road();
        return false;
    }
    const roads::Road& taken = GetParam();
    std::cout << "  " << taken.document() << ':' << taken.seed << ": Undo took back " << undone
              << (undone == 1 ? " step" : " steps") << " to where the history started, "
              << (r.startStep == 0           ? std::string("at the open")
                  : r.startStep > roadSteps_ ? std::string("as the road ended")
                                             : "in step " + std::to_string(r.startStep))
              << (kept    ? ""
                  : known ? " (beyond the history's reach, not compared)"
                          : " (its start not known, not compared)")
              << '\n';
    const auto differ = [](const QString& a, const QString& b) {
        return "\n    " + roads::whereTheyDiffer(a, b).toStdString();
    };
    XmlDocument backFile;
    const QString back = asSaved(d.Definition().documentElement().xml(), &backFile);
    // The tree could not be loaded and saved, and back then holds the note that says so, not a
    // document.
    if (backFile.isEmpty()) {
        ADD_FAILURE() << when << ", undone all the way back: " << back.toStdString() << '\n' << road();
        return false;
    }
    // Without a known start that is still held there is no expected text, but the border check
    // after this applies to whatever state the undo reached.
    if (kept) {
        if (const QString expected = asSaved(start); back != expected) {
            ADD_FAILURE() << when << ": Undo all the way back does not bring the document back to where its history "
                          << "last started" << differ(expected, back) << '\n'
                          << road();
            return false;
        }
    }
    if (const QStringList broken = roads::brokenBorders(backFile); !broken.isEmpty()) {
        ADD_FAILURE() << when
                      << ", undone all the way back, as saved: " << broken.join(QStringLiteral("; ")).toStdString()
                      << '\n'
                      << road();
        return false;
    }
    // Redo as often as Undo went back: the end of the road again.
    int redone = 0;
    // The count is limited to the steps taken back, because the road may have ended with an undo
    // of its own. Redoing while the tool is enabled would then run past the end of the road to a
    // state the comparison does not expect.
    for (; tool(QStringLiteral("ID_Redo")).enabled() && redone < undone; ++redone) {
        backToDiagram();
        click(QStringLiteral("ID_Redo"));
        if (!wentWell(when + ", redoing all, redo " + std::to_string(redone + 1))) return false;
    }
    take(QStringLiteral("redo as often (%1)").arg(redone));
    // The ledger has to follow the redo, since savedAsShown() makes it the saved one.
    keepBooks(true);
    if (const QString again = asSaved(d.Definition().documentElement().xml()), expected = asSaved(end);
        again != expected) {
        ADD_FAILURE() << when << ": Redo as often as Undo went back does not bring the end of the road back"
                      << differ(expected, again) << '\n'
                      << road();
        return false;
    }
    return true;
}

// Saves every open document with the tool, opens the file again and holds it against the border
// rules, the window and the ledger. It stops at the first document with a fault, after gathering
// all the faults of that one.
bool RandomRoadRun::savedAsShown(const std::string& when) {
    // The active document last: its window is the one the road left.
    QList<DocumentCollection::Ptr> open = app().Documents.list();
    const DocumentCollection::Ptr active = app().ActiveDocumentRef();
    open.removeAll(active);
    open << active;
    for (const DocumentCollection::Ptr& d : open) {
        // The Save tool works on the active document, so another one is activated first. The
        // events must run before keepBooks() does, so that the activation is complete when the new
        // start of its history is noted.
        if (app().ActiveDocument() != d.get()) {
            click(d->Caption());
            QCoreApplication::processEvents();
            keepBooks(false);
        }
        backToDiagram();
        netShown_ = d->CurrentNetId();
        click(QStringLiteral("ID_Save"));
        take(QStringLiteral("Save tool on %1").arg(QFileInfo(d->Caption()).fileName()));
        const std::string on = when + ", the Save tool on " + d->Caption().toStdString();
        if (!wentWell(on)) return false;
        if (d->IsChanged()) {
            ADD_FAILURE() << on << ": the document is still changed\n" << road();
            return false;
        }
        Record& r = record(*d);
        // From here on these are the texts the file must hold: ledgerAgainstFile() reads saved,
        // and a later reopening starts from it.
        r.saved = r.ledger;
        const QString path = d->Caption();
        // A document of its own shows that the program can read its file; the checks below use the
        // bare XML, so that nothing the loading may add or repair hides a gap.
        cDocument reloaded;
        if (!reloaded.DocLoad(7, path, QString()) || !wentWell(on + ", reopening the file")) {
            ADD_FAILURE() << on << ": the saved file does not reopen\n" << road();
            return false;
        }
        XmlDocument file;
        if (!file.loadFile(path)) {
            ADD_FAILURE() << on << ": the saved file does not read\n" << road();
            return false;
        }
        QStringList wrong = roads::brokenBorders(file);
        // The panels and the diagram show the active document, so comparing them with the file of
        // another one would mean nothing.
        if (d.get() == app().ActiveDocument()) wrong << windowAgainstFile(file);
        wrong << ledgerAgainstFile(r, file);
        if (!wrong.isEmpty()) {
            ADD_FAILURE() << on << ", the saved file:\n  " << wrong.join(QStringLiteral("\n  ")).toStdString() << '\n'
                          << road();
            return false;
        }
    }
    return true;
}

// Looks in one direction only: each text the road gave must be in the file, while texts the file
// holds besides are not questioned.
QStringList RandomRoadRun::ledgerAgainstFile(const Record& r, const XmlDocument& file) {
    QStringList wrong;
    for (auto it = r.saved.cbegin(); it != r.saved.cend(); ++it) {
        const roads::Found found = roads::inFile(file, it.key().split(u'#'));
        if (!found.holder)
            wrong << QStringLiteral("the road put \"%1\" into %2, which the file lacks").arg(it.value(), it.key());
        else if (!roads::sameText(found.text, it.value()))
            wrong << QStringLiteral("the road put \"%1\" into %2, the file holds \"%3\"")
                         .arg(it.value(), it.key(), found.text);
    }
    return wrong;
}

// Compares what the diagram, the trees, the tables and the documentation panel show with the saved
// file and returns one message for each that disagrees. It reads the controls as they stand, so it
// must run while the saved document is active.
QStringList RandomRoadRun::windowAgainstFile(const XmlDocument& file) {
    QStringList wrong;
    // The lists come by value because they are sorted here, so order never counts but repetition
    // does: two equal items against a single one give a message with both brackets empty.
    const auto compare = [&wrong](const QString& what, QStringList shown, QStringList saved) {
        shown.sort();
        saved.sort();
        if (shown == saved) return;
        QStringList onlyShown, onlySaved;
        for (const QString& s : shown)
            if (!saved.contains(s)) onlyShown << s;
        for (const QString& s : saved)
            if (!shown.contains(s)) onlySaved << s;
        wrong << QStringLiteral("%1: the window shows [%2], the file holds [%3]")
                     .arg(what, onlyShown.join(QStringLiteral("; ")), onlySaved.join(QStringLiteral("; ")));
    };

    // The net on the diagram, as a whole drawing of the saved net shows it.
    const XmlNode net = roads::netOf(file, QString::number(doc().CurrentNetId()));
    if (net.isNull()) {
        wrong << QStringLiteral("the file lacks the net %1 shown").arg(doc().CurrentNetId());
    } else {
        // The saved net is drawn into a control that is not shown, and both drawings are listed by
        // the same function, so a difference comes from the content and not from the way it is
        // read.
        DiagramControl whole;
        qint32 flag = 0;
        NetManager().LoadDiagram(whole, net, nullptr, flag);
        // Positions and sizes are rounded to whole numbers, so a fraction lost in the file does
        // not count as a move.
        const auto nodesOf = [](DiagramControl& d) {
            QStringList out;
            for (DiagramNode* n : d.Nodes())
                out << QStringLiteral("%1 %2 at %3,%4 %5x%6 \"%7\"")
                           .arg(n->Key(), n->Tag())
                           .arg(qRound(n->Left()))
                           .arg(qRound(n->Top()))
                           .arg(qRound(n->Width()))
                           .arg(qRound(n->Height()))
                           .arg(n->Text());
            for (DiagramLink* l : d.allLinks()) out << l->Org()->Key() + u'>' + l->Dst()->Key() + u' ' + l->Text();
            return out;
        };
        compare(QStringLiteral("the net %1 on the diagram").arg(doc().CurrentNetId()), nodesOf(diagram()),
                nodesOf(whole));
    }

    frmTrees& treesPanel = *window().treesPanel();
    // The nets tree.
    QStringList netsShown, netsSaved;
    for (platform::TreeNode n = treesPanel.netsTree().root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
        netsShown << n.key() + u'=' + n.text();
    for (const XmlNode& n : file.documentElement().selectNodes(QStringLiteral("DovediREVaraz/Nets/Net"))) {
        // Line breaks and tabs are taken out without a blank in their place: "Pay", a line break
        // and "slip" must match the label "Payslip".
        QString label = roads::textOf(roads::sub(n, "Description"));
        label.remove(u'\r').remove(u'\n').remove(u'\t');
        netsSaved << QStringLiteral("K|") + roads::idOf(n, "NetId") + u'=' + label.trimmed();
    }
    compare(QStringLiteral("the nets tree"), netsShown, netsSaved);

    const XmlNode process = roads::processOf(file);
    // The attributes table, in the language it shows.
    const QString attributeLanguage = treesPanel.GetTextComboAttributeLanguages();
    // Column 0 holds the id and column 1 the text. White space is simplified on both sides, so
    // that line breaks in a description make no difference.
    QStringList rowsShown, rowsSaved;
    const platform::DataTable& attributes = treesPanel.attributesTable();
    for (int row = 0; row < attributes.rowCount(); ++row)
        rowsShown << attributes.text(row, 0) + u'=' + attributes.text(row, 1).simplified();
    for (const XmlNode& a : roads::subs(roads::sub(process, "Attributes"), "Attribute")) {
        const QString id = roads::idOf(a, "AtrId");
        // These three are left out of the expected rows, so the comparison reports them if the
        // table does show them.
        if (id == QLatin1String("DataFilesUpload") || id == QLatin1String("PathFilesUpload") ||
            id == QLatin1String("ReturnData"))
            continue;
        rowsSaved << id + u'=' +
                         roads::textsOf(roads::find(a, QStringLiteral("Description/Languages")))
                             .value(attributeLanguage)
                             .simplified();
    }
    compare(QStringLiteral("the attributes table"), rowsShown, rowsSaved);

    // The profiles and the chosen one's menu, in the language of its items.
    const platform::Tool& profiles = treesPanel.toolbar().tool(QStringLiteral("ID_Profiles"));
    QStringList profilesShown, profilesSaved;
    for (int i = 0; i < profiles.listCount(); ++i) profilesShown << profiles.list(i);
    for (const XmlNode& p : roads::subs(roads::sub(process, "Profiles"), "Profile"))
        profilesSaved << roads::idOf(p, "PrfId");
    compare(QStringLiteral("the profiles"), profilesShown, profilesSaved);
    // A negative index means that no profile is chosen, and there is then no menu to compare.
    if (profiles.listIndex() >= 0) {
        const QString itemsLanguage = treesPanel.GetTextComboItemsLanguages();
        // The tree may add something to an item after " // ", so only the part before it is
        // compared with the file: "Orders // x" counts as "Orders". Nodes without a key are passed
        // over.
        QStringList itemsShown, itemsSaved;
        for (platform::TreeNode n = treesPanel.profileTree().root().firstChild(); n.isValid(); n = n.nextInTreeOrder())
            if (!n.key().isEmpty()) itemsShown << n.key() + u'=' + n.text().section(QStringLiteral(" // "), 0, 0);
        const XmlNode profile =
            roads::childWithId(roads::sub(process, "Profiles"), "Profile", "PrfId", profiles.text());
        if (!profile.isNull())
            for (const XmlNode& item : profile.selectNodes(QStringLiteral(".//MenuItem")))
                itemsSaved << roads::idOf(item, "Key") + u'=' +
                                  roads::textsOf(roads::find(item, QStringLiteral("Description/Languages")))
                                      .value(itemsLanguage);
        compare(QStringLiteral("the menu of the profile ") + profiles.text(), itemsShown, itemsSaved);
    }

    // The tasks.
    QStringList tasksShown, tasksSaved;
    // Column 8 of the grid holds the task's id and column 2 its subject; a change of the columns
    // has to be followed here.
    const platform::DataTable& grid = window().tasksPanel()->grid();
    for (int row = 0; row < grid.rowCount(); ++row) tasksShown << grid.text(row, 8) + u'=' + grid.text(row, 2);
    for (const XmlNode& t : roads::subs(roads::sub(process, "Tasks"), "Task"))
        tasksSaved << roads::idOf(t, "TaskId") + u'=' + roads::textOf(roads::sub(t, "Subject"));
    compare(QStringLiteral("the tasks"), tasksShown, tasksSaved);

    // The documentation the panel shows.
    if (frmDocumentation* shown = panel(); shown && shown->namesItem() && !shown->showsRemoved() &&
                                           !shown->editor().partial() && shown->tabs().tabBar()->currentIndex() == 0) {
        // The same step up to the Documentation as in noteDocumentation(), so that the place found
        // here has the form that atPlace() expects.
        XmlNode nodes = shown->nodes();
        if (!nodes.isNull() && nodes.name() == QLatin1String("Languages")) nodes = nodes.parent();
        const QString place = roads::placeOf(nodes);
        // Documentation that the file lacks gives no message here; only a text that is there and
        // differs from the one shown does.
        const XmlNode saved = roads::atPlace(file, place);
        if (!place.isEmpty() && !saved.isNull() &&
            !roads::sameText(shown->editor().toPlainText(),
                             roads::plainDocumentation(saved, shown->languageSelected())))
            wrong << QStringLiteral("the documentation panel shows \"%1\" for %2, the file holds \"%3\"")
                         .arg(shown->editor().toPlainText().simplified(), place,
                              roads::plainDocumentation(saved, shown->languageSelected()).simplified());
    }
    return wrong;
}
