// The indexes of the definition that the pass after a deletion keeps with the document: after
// any edit of the activities and subprocesses, an undo or redo, or a transaction taken back,
// they answer what a read of the whole lists answers.

#include "NetsTestSupport.h"

#include "nets/DefinitionIndex.h"
#include "nets/ModelTransaction.h"
#include "nets/NetGraph.h"

#include <random>

namespace {
// Drives one document through seeded random edits and, at random moments, compares the indexes
// kept for its activity and subprocess lists with answers worked out by plain loops. The test
// builds a document per seed, then alternates between an optional comparison and one edit that
// reports what it did in a shared text. That text ends up in the failure message and also decides
// whether an undo entry may be stored. Lists are looked up anew for each comparison and each edit,
// because an edit may replace the list element itself. A counter of subprocess comparisons made on
// plain ids guards against a run that proves nothing.
const QString Engine = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/");

// The activities with a pre- or post-state among states, read from every activity as the pass
// read them before it kept an index: an unreadable SttId counts, an unreadable ActId fails.
bool readConcerned(pugi::xml_node list, const QSet<qint32>& states, QSet<qint32>& ids) {
    for (pugi::xml_node a = list.child("Activity"); a; a = a.next_sibling("Activity")) {
        bool concerned = false;
        // An activity may hold several lists of the same name, since the edits add second ones, so
        // the loop walks the siblings of that name rather than stopping at the first.
        for (const char* l : {"PreStates", "PostStates"})
            for (pugi::xml_node p = a.child(l); p; p = p.next_sibling(l))
                for (pugi::xml_node s = p.first_child(); s; s = s.next_sibling()) {
                    // The second letter tells the lists apart: 'r' in PreStates, 'o' in
                    // PostStates. An entry named for the other list is passed over.
                    if (std::strcmp(s.name(), l[1] == 'r' ? "PreState" : "PostState") != 0) continue;
                    qint32 v = 0;
                    concerned = concerned || !NetGraph::numberOf(s.child("SttId"), &v) || states.contains(v);
                }
        // An activity that is not concerned is skipped before its ActId is read, so an unreadable
        // ActId there does not make the read fail.
        if (!concerned) continue;
        qint32 id = 0;
        // Ids inserted before the failure stay in the set, so a caller may use the set only when
        // the result is true.
        if (!NetGraph::numberOf(a.child("ActId"), &id)) return false;
        ids.insert(id);
    }
    return true;
}

// State -> the first subprocess on it, as the model reads the list; nullopt when it fails.
std::optional<QHash<qint32, qint32>> readFirstOfState(const XmlNode& list) {
    ProcessSubprocesses subprocesses;
    subprocesses.LoadXml(list);
    QHash<qint32, qint32> first;
    try {
        // QHash::insert would replace an earlier value, so the contains test is what keeps the
        // first: with subprocesses 21 and then 24 on state 3, the answer is 3 -> 21. GetId is
        // asked only for the first subprocess of a state.
        for (const ProcessSubprocess& s : subprocesses.GetList())
            if (!first.contains(s.GetSttId())) first.insert(s.GetSttId(), s.GetId());
    } catch (const Failure&) {
        return std::nullopt;
    }
    return first;
}

// Serves post-states too, through the list and item names; the ConditionId is then written there
// as well. PreStates, PreState and {3} give one PreStates element with one PreState whose SttId is
// 3; no ids give an empty list element.
QString preStates(const QString& list, const QString& item, const QList<QString>& ids) {
    QString out;
    for (const QString& id : ids)
        out += QStringLiteral("<%1><SttId>%2</SttId><ConditionId>1</ConditionId></%1>").arg(item, id);
    return QStringLiteral("<%1>%2</%1>").arg(list, out);
}
}  // namespace

class DefinitionIndexTest : public NetsTest {
protected:
    XmlNode list(const char* name) const { return doc->Definition().selectSingleNode(Engine + QLatin1String(name)); }

    // Both indexes against a fresh read, and their answers against a read of the whole lists.
    void expectCurrent(std::mt19937& random, const std::string& where) {
        const XmlNode activities = list("Activities");
        const auto kept = ActivitiesByState::of(activities);
        // The right side is built directly from the element rather than obtained through of(), so
        // it owes nothing to what earlier edits did to the kept index.
        ASSERT_TRUE(kept->contents() == ActivitiesByState(activities).contents()) << where;
        for (int i = 0; i < 3; ++i) {
            QSet<qint32> states;
            // Counts down to 0 inclusive, so a draw of 2 inserts three times and a draw of 0 once.
            // Repeats collapse, leaving one to three states from 0 to 9, the range the edits
            // mostly write.
            for (int k = int(random() % 3); k >= 0; --k) states.insert(qint32(random() % 10));
            // Both sets start with 99 to check that concerned() adds to the set it is given:
            // clearing it first would normally lose the 99 and show as a difference.
            QSet<qint32> fromIndex{99}, fromRead{99};
            const bool readable = readConcerned(activities.raw(), states, fromRead);
            ASSERT_EQ(kept->concerned(states, fromIndex), readable) << where;
            // After a failed read the sets may be partly filled, in an order neither side
            // promises, so only the success flag is compared.
            if (readable) {
                ASSERT_EQ(fromIndex, fromRead) << where;
            }
        }

        const XmlNode subprocesses = list("Subprocesses");
        const auto first = SubprocessesByState::of(subprocesses);
        const SubprocessesByState fresh(subprocesses);
        ASSERT_EQ(first->plain(), fresh.plain()) << where;
        const auto read = readFirstOfState(subprocesses);
        // The rule runs one way: when the model cannot read the list, the index must not call it
        // plain. An index that is not plain although the model could read the list is accepted,
        // and its map is then not compared.
        if (!read) {
            ASSERT_FALSE(first->plain()) << where << ": the model fails on an id the index read";
        } else if (first->plain()) {
            ASSERT_EQ(first->firstOfState(), *read) << where;
            ++plainLooks;
        }
    }

    // One random edit of the definition.
    void edit(std::mt19937& random, std::string& what) {
        // Gives 0 to n - 1. n must be above zero, which is why picks from a list come after a
        // check that it is not empty.
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Mostly ids a list may hold, sometimes texts read otherwise or not at all.
        const auto value = [&] {
            static const QStringList odd = {
                QStringLiteral("x"), QStringLiteral(" 3"), QStringLiteral("+4"), QStringLiteral("05"),
                QString(),           QStringLiteral("3.0")};
            // Four times in five a number from 0 to 9, otherwise one of the six odd texts.
            return pick(5) ? QString::number(pick(10)) : odd[pick(int(odd.size()))];
        };
        const auto any = [&](const XmlNode& parent, const char* name) {
            const QList<XmlNode> items = parent.children(name);
            // An empty choice comes back as a null node, which the cases test before they edit.
            return items.isEmpty() ? XmlNode() : items[pick(int(items.size()))];
        };
        // Position matters as well as content: a subprocess inserted ahead of another on the same
        // state becomes the first of that state. With no item to stand before, or one time in
        // three, the new one goes last.
        const auto placeAnywhere = [&](XmlNode parent, XmlNode item, const char* name) {
            const XmlNode before = any(parent, name);
            if (before.isNull() || pick(3) == 0)
                parent.appendChild(item);
            else
                parent.insertBefore(item, before);
        };
        XmlNode activities = list("Activities"), subprocesses = list("Subprocesses");
        const XmlNode activity = any(activities, "Activity"), subprocess = any(subprocesses, "Subprocess");
        // Fourteen outcomes: 0 to 12 have their own case and 13 falls to the default, the redo.
        switch (pick(14)) {
        case 0: {
            what = "an activity added";
            const QString lists =
                preStates(QStringLiteral("PreStates"), QStringLiteral("PreState"), {value(), value()}) +
                preStates(QStringLiteral("PostStates"), QStringLiteral("PostState"), {value()});
            placeAnywhere(activities, parseXmlElement(activityXml(100 + pick(100), QStringLiteral("N"), lists)),
                          "Activity");
            break;
        }
        case 1:
            what = "an activity removed";
            if (!activity.isNull()) activities.removeChild(activity);
            break;
        case 2: {
            what = "a pre- or post-state's SttId rewritten";
            if (activity.isNull()) break;
            const XmlNode l = any(activity, pick(2) ? "PreStates" : "PostStates");
            XmlNode entry = l.isNull() ? XmlNode() : l.firstChild();
            // An earlier edit may have emptied the list or taken the SttId away, so both are
            // checked before the rewrite.
            if (!entry.isNull() && !entry.child("SttId").isNull()) {
                if (pick(4))
                    entry.child("SttId").setText(value());
                else
                    entry.removeChild(entry.child("SttId"));
            }
            break;
        }
        case 3: {
            what = "a pre- or post-state added, or a second list";
            if (activity.isNull()) break;
            const bool pre = pick(2);
            const char* name = pre ? "PreStates" : "PostStates";
            XmlNode made = parseXmlElement(preStates(
                QLatin1String(name), pre ? QStringLiteral("PreState") : QStringLiteral("PostState"), {value()}));
            XmlNode l = activity.child(name);
            // Without a list of that name, or one time in four, the whole made list is appended,
            // which can leave two lists of one name. Otherwise only its single entry joins the
            // existing list.
            if (l.isNull() || pick(4) == 0)
                XmlNode(activity).appendChild(made);
            else
                l.appendChild(made.firstChild());
            break;
        }
        case 4: {
            what = "a pre- or post-state or a whole list removed";
            if (activity.isNull()) break;
            XmlNode l = any(activity, pick(2) ? "PreStates" : "PostStates");
            if (l.isNull()) break;
            // An empty list is removed whole, as it has no first entry to take out.
            if (pick(3) == 0 || l.firstChild().isNull())
                XmlNode(activity).removeChild(l);
            else
                l.removeChild(l.firstChild());
            break;
        }
        case 5:
            what = "an ActId rewritten";
            // Numbers up to 299 overlap the ids 1 to 12 of the opening document and the 100 to 199
            // of added activities, so duplicate ActIds can arise.
            if (!activity.isNull()) activity.child("ActId").setText(pick(3) ? QString::number(pick(300)) : value());
            break;
        case 6: {
            what = "a subprocess added";
            XmlNode made = parseXmlElement(subprocessXml(50 + pick(50)));
            made.child("SttId").setText(value());
            placeAnywhere(subprocesses, made, "Subprocess");
            break;
        }
        case 7:
            what = "a subprocess removed";
            if (!subprocess.isNull()) subprocesses.removeChild(subprocess);
            break;
        case 8:
            what = "a subprocess's SttId or SubProId rewritten";
            if (subprocess.isNull()) break;
            // One time in four the number is written as CDATA instead of plain text, so the index
            // meets both forms of content.
            if (pick(4) == 0)
                subprocess.child(pick(2) ? "SttId" : "SubProId").setCData(QString::number(pick(10)));
            else
                subprocess.child(pick(3) ? "SttId" : "SubProId").setText(value());
            break;
        case 9: {
            what = "through the model: an activity and a subprocess removed, a pre-state dropped";
            ProcessActivities acts;
            acts.LoadXml(activities);
            qint32 id = 0;
            // The model is addressed by number, so an activity whose ActId cannot be read is left
            // alone by both branches.
            if (!activity.isNull() && NetGraph::numberOf(activity.child("ActId").raw(), &id) && pick(2)) {
                ProcessActivity a = acts.Item(id);
                const QList<ActivityPreState> pres = a.isNull() ? QList<ActivityPreState>() : a.GetPreStates();
                if (!pres.isEmpty()) a.GetActivityPreStates().Remove(pres.first().GetSttId());
            } else if (!activity.isNull() && NetGraph::numberOf(activity.child("ActId").raw(), &id)) {
                acts.Remove(id);
            }
            ProcessSubprocesses subs;
            subs.LoadXml(subprocesses);
            if (!subprocess.isNull() && NetGraph::numberOf(subprocess.child("SubProId").raw(), &id) && pick(2))
                subs.Remove(id);
            break;
        }
        case 10: {
            what = "a transaction taken back";
            ModelTransaction transaction;
            if (!activity.isNull()) {
                // Each call on ModelTransaction comes before the change it announces: keep before
                // the rewrite, removing before the removal, grow before the append. Nothing here
                // accepts the transaction, so its edits are taken back when the scope ends.
                ModelTransaction::keep(activity);
                activity.child("ActId").setText(value());
                ModelTransaction::removing(activity);
                activities.removeChild(activity);
            }
            ModelTransaction::grow(subprocesses);
            subprocesses.appendChild(parseXmlElement(subprocessXml(60)));
            break;
        }
        case 11:
            what = "a list put in place of another";
            if (pick(2)) {
                // The copy has the same content but is another element, so this edit changes which
                // node the list is, not what it says.
                XmlNode copy = activities.cloneNode();
                activities.parent().replaceChild(copy, activities);
            } else {
                XmlNode copy = subprocesses.cloneNode();
                subprocesses.parent().replaceChild(copy, subprocesses);
            }
            break;
        case 12:
            what = "undo";
            doc->Undo();
            break;
        default:
            what = "redo";
            doc->Redo();
            break;
        }
    }

    std::unique_ptr<cDocument> doc;
    int plainLooks = 0;
};

TEST_F(DefinitionIndexTest, TheIndexesKeptThroughRandomEditsAnswerAsAReadOfTheWholeLists) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // One generator supplies the opening lists, the edits and the moments of comparison, so an
        // added or dropped draw shifts everything after it for that seed.
        std::mt19937 random(seed);
        QString activities, subprocesses;
        for (int a = 1; a <= 12; ++a)
            activities += activityXml(
                a, QStringLiteral("N"),
                preStates(QStringLiteral("PreStates"), QStringLiteral("PreState"), {QString::number(random() % 10)}) +
                    preStates(QStringLiteral("PostStates"), QStringLiteral("PostState"),
                              {QString::number(random() % 10), QString::number(random() % 10)}));
        for (int s = 1; s <= 6; ++s) {
            QString sub = subprocessXml(20 + s);
            // Six subprocesses, 21 to 26, share the states 0 to 5, so two on one state are likely.
            // The replacement depends on the exact text subprocessXml writes; if that text
            // changed, the states would silently stay as they were.
            sub.replace(QStringLiteral("<SttId>0</SttId>"), QStringLiteral("<SttId>%1</SttId>").arg(random() % 6));
            subprocesses += sub;
        }
        doc = load(
            documentText(netXml(1, 0, {}), QStringLiteral("<Activities>%1</Activities><Subprocesses>%2</Subprocesses>")
                                               .arg(activities, subprocesses)));
        doc->CantidadUndoPermitida = 8;
        doc->InicializarVector();
        std::string what = "the document opened";
        // An ASSERT inside a helper only returns from that helper, so the loop itself has to stop
        // on a fatal failure.
        for (int step = 0; step < 400 && !HasFatalFailure(); ++step) {
            // The indexes look now and then, so that some changes pile up between looks.
            if (random() % 2) expectCurrent(random, "step " + std::to_string(step) + ", after " + what);
            edit(random, what);
            // Storing only now and then lets one undo step span several edits. The comparison uses
            // the exact texts set by the undo and redo cases, so they must change together.
            if (random() % 4 == 0 && what != "undo" && what != "redo") doc->AddFileToDiskUndoRedo();
        }
    }
    // About half of the 1600 steps compare, so more than 100 plain ones shows that the subprocess
    // maps were really checked and not skipped over odd ids.
    EXPECT_GT(plainLooks, 100) << "the subprocesses' index was asked with plain ids often";
}
