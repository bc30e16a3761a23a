#pragma once
// Indexes of the process definition that the pass after a deletion asks at every deletion. Each
// is kept with its document (an attachment of the document node, one per kind of list) and
// brought up to date by a watch of the list it reads (XmlNode::watchChildren): only the items
// inserted, removed or changed below since the last look are read again. Everything is read
// again after what the watch cannot place (an undo step, a transaction taken back, a new parse)
// and when the list asked about is another element than the one indexed.

#include "platform/Xml.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The activities of an Activities element by the states of their pre- and post-state lists
// (every PreStates/PreState and PostStates/PostState, ids read as NetGraph::numberOf reads them).
class ActivitiesByState {
public:
    // The index of that list, brought up to date; a list of no document or another list of
    // the same document makes a fresh one.
    static std::shared_ptr<const ActivitiesByState> of(const XmlNode& activities);
    // A fresh read of the list, kept from now on by its own watch.
    explicit ActivitiesByState(const XmlNode& activities);

    // Adds to ids the ActId of every activity with a pre- or post-state among states, or with
    // one whose SttId cannot be read. False when one of those activities has an ActId that
    // cannot be read (ids then holds some of them).
    bool concerned(const QSet<qint32>& states, QSet<qint32>& ids) const;

    // What the index holds, for comparing it with a fresh read.
    struct Activity {
        bool idRead = false;
        qint32 id = 0;
        bool stateUnread = false;    // some SttId of its lists cannot be read
        std::vector<qint32> states;  // the others, ascending, once each
        bool operator==(const Activity&) const = default;
    };
    struct Contents {
        std::map<const void*, Activity> activities;          // by element
        std::map<qint32, std::vector<const void*>> byState;  // elements, ascending
        std::vector<const void*> stateUnread;                // ascending
        bool operator==(const Contents&) const = default;
    };
    Contents contents() const;

private:
    friend struct ListFollower;
    void update();
    void clear();
    void drop(pugi::xml_node item);
    void add(pugi::xml_node item);

    pugi::xml_node list_;
    XmlChildWatch watch_;
    std::unordered_map<const void*, Activity> activities_;
    std::unordered_map<qint32, std::vector<const void*>> byState_;
    std::unordered_set<const void*> stateUnread_;
};

// The first subprocess, in the list's order, that stands on each state (its SttId), of a
// Subprocesses element: what the pass reads from every subprocess of the definition.
class SubprocessesByState {
public:
    static std::shared_ptr<const SubprocessesByState> of(const XmlNode& subprocesses);
    explicit SubprocessesByState(const XmlNode& subprocesses);

    // True when every SttId and SubProId of the list reads as the model reads it without a
    // doubt (missing or empty: 0; or exactly a number's decimal form). Otherwise the caller
    // reads the list through the model, which may fail on an id.
    bool plain() const { return unplain_.empty(); }
    // State id -> SubProId of the first subprocess standing on it; meant when plain().
    const QHash<qint32, qint32>& firstOfState() const { return first_; }

private:
    friend struct ListFollower;
    void update();
    void clear();
    void drop(pugi::xml_node item);
    void add(pugi::xml_node item);
    // The first subprocess of each state whose subprocesses changed since the last look.
    void settle();

    struct Subprocess {
        bool plain = false;
        qint32 sttId = 0;
        qint32 id = 0;
    };
    pugi::xml_node list_;
    XmlChildWatch watch_;
    std::unordered_map<const void*, Subprocess> subprocesses_;
    std::unordered_set<const void*> unplain_;
    std::unordered_map<qint32, std::vector<const void*>> byState_;
    std::unordered_set<qint32> changed_;  // states to settle
    QHash<qint32, qint32> first_;
};
