#pragma once
// What a save's preparation keeps for the next one, so that a save after an edit works out again
// only what the edit touched: the index of the nets it built, what its walks found, the id of
// every activity, state and subprocess, and, per entity, the children every walk and lookup
// reads (ids, type, mark, where its links lead) as they stood. Watches of the nets, of each
// Entities element and of the process's lists tell which elements changed since.
//
// The next preparation takes the short way where the edits left the nets' ids and Entities
// elements as they were: entities changed below, and entities and model objects added, removed,
// renumbered or relinked, in any net (the index is then read again, and only the walks that met
// what changed, following the borders, walk again). Everything else (a net changed in its ids, a
// border or refined activity changed, a watch that lost track) makes it work everything out
// again.

#include "nets/NetGraph.h"
#include "platform/Xml.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the membership walks of a save wrote: each walked subprocess's member activities and
// states, and the activities an initial activity's entity stands for (a walk that meets one
// gives it its subprocess).
struct MembershipFound {
    QHash<qint32, std::pair<QList<qint32>, QList<qint32>>> members;
    QSet<qint32> initialActivities;
};

// What one membership walk from a Subprocess entity found: a save takes it again while nothing
// the walk read changed.
struct WalkRecord {
    const void* start = nullptr;  // the Subprocess entity's element
    qint32 subProId = 0;
    std::vector<const void*> visited;  // the elements of the entities it met, the start included
    QList<qint32> activities, states;  // its members, as met
    QList<qint32> initials;            // the initial activities it gave its subprocess, as met
};

class BusinessProcess;
class ProcessSubprocess;
// The walk from the Subprocess entity start as a save's membership update runs it, writing
// nothing: fails where the update fails (a subprocess or an initial activity missing from the
// process, an entity or net the links name missing). marks and touched as MembershipWalk's.
WalkRecord recordWalk(const NetGraph& graph, int start, BusinessProcess& process, std::vector<quint8>& marks,
                      QList<int>& touched);
// The membership walks of a save over the index of the document's nets, every Mark already "0":
// writes each walked subprocess's member lists (dropCopies: as emptying the state lists drops
// the conditions copies) and gives the initial activities met their subprocess. records, when
// given, receives each walk. After a failure the lists hold what the walks found up to it and
// clearMarks has run. Returns the subprocesses walked.
QSet<qint32> walkMembers(const NetGraph& graph, BusinessProcess& process, bool dropCopies,
                         const std::function<void()>& clearMarks, std::vector<WalkRecord>* records);
// Whether list holds exactly these ids, each as the model writes a member (an element `item`
// with the decimal text alone), and nothing else; a missing list holds none.
bool memberListHolds(pugi::xml_node list, const char* item, const QList<qint32>& ids);
// The ids of a member list that memberListHolds would accept, as it holds them.
QList<qint32> memberListIds(pugi::xml_node list);
// Writes a walked subprocess's member lists as the walks write them (a list that already holds
// them is left alone; the copies of its states' conditions stay).
void writeWalkedMembers(ProcessSubprocess& subprocess, const QList<qint32>& activities, const QList<qint32>& states);

class PreparationKeep {
public:
    // The model lists of the process and their objects' ids as the preparation read them.
    struct Objects {
        pugi::xml_node list;  // Activities, States or Subprocesses
        void add(pugi::xml_node element, qint32 id) { ids.emplace_back(element.internal_object(), id); }
        // After the last add: sorts the ids by element and notes the shared ones.
        void seal();
        // These elements gone and those added (each with its id).
        void update(const QSet<const void*>& removed, const std::vector<std::pair<const void*, qint32>>& added);
        // The id of that element; none when it was not kept.
        std::optional<qint32> idOf(const void* element) const;
        // Whether more than one object holds the id.
        bool isShared(qint32 id) const { return std::binary_search(shared.begin(), shared.end(), id); }

        std::vector<std::pair<const void*, qint32>> ids;
        std::vector<qint32> shared;
    };

    // Reads the structure of the indexed nets (after a whole preparation that succeeded) and
    // starts watching. The keep lives with the document (an attachment): it holds no handle of
    // it between preparations.
    PreparationKeep(std::unique_ptr<NetGraph> graph, const XmlNode& nets, const XmlNode& process, Objects activities,
                    Objects states, Objects subprocesses, MembershipFound found, std::vector<WalkRecord> walks);

    // What changed since the last preparation that succeeded.
    struct Changes {
        bool whole = false;     // anything the short way cannot take: work everything out again
        bool profiles = false;  // the profiles (menus, frame permissions)
        QSet<int> entities;     // entities of the index changed below, with the same structure
        // Entities added (their elements), and entities of the index removed, moved or changed
        // in what the walks read: the index must be read again.
        std::vector<pugi::xml_node> added;
        QSet<int> restructured;
        // Model objects added to or removed from their list since, per list (activities, states,
        // subprocesses); an element may be named more than once.
        std::array<std::vector<pugi::xml_node>, 3> objectsAdded, objectsRemoved;
        // Nets moved in the list of nets, as they were (a switch of nets moves the one shown to
        // the end): the document order of their entities changed.
        QSet<const void*> movedNets;
        bool structural() const {
            bool objects = false;
            for (size_t k = 0; k < 3; ++k) objects = objects || !objectsAdded[k].empty() || !objectsRemoved[k].empty();
            return objects || !added.empty() || !restructured.isEmpty() || !movedNets.isEmpty();
        }
        QSet<const void*> activities, states, subprocesses;  // objects changed below, same id
    };
    // The keep of a document whose last preparation succeeded: the attachment of its document
    // element under this tag.
    static const void* tag();
    static PreparationKeep* of(const XmlNode& definition) {
        return static_cast<PreparationKeep*>(definition.isNull() ? nullptr : definition.attachment(tag()).get());
    }
    // How many preparations took the short way since the whole one that made the keep.
    int shortWays() const { return shortWays_; }
    void tookShortWay() { ++shortWays_; }

    // Adds what the watches saw since the last call to the changes pending; returns them.
    const Changes& collect();
    // After a preparation that succeeded: its own edits are forgotten, nothing is pending, and
    // the index lets go of the document.
    void settle();

    // Whether the document element's nets and process (the only ones, as the paths of the
    // preparation find them) are the ones kept.
    bool covers(pugi::xml_node definition) const;

    // The index, its handles made again from the kept Nets element (nets: any handle of the
    // document).
    NetGraph& graph(const XmlNode& nets);
    const Objects& activities() const { return activities_; }
    const Objects& states() const { return states_; }
    const Objects& subprocesses() const { return subprocesses_; }
    const MembershipFound& found() const { return found_; }
    const std::vector<WalkRecord>& walks() const { return walks_; }
    // The index as it was read, for what it read (kinds, ids, links); its handles may be gone.
    const NetGraph& kept() const { return *graph_; }
    // The entity of the kept index with that element; -1 when none.
    int keptIndex(const void* element) const;
    // The whole numbers in the kept entity's children of that name (one the walks read, such as
    // EntityParentId), as the last preparation read them: the element may have changed since.
    std::vector<qint32> keptNumbers(int entity, std::string_view name) const;
    // After the short way read the index again: takes it and what the walks found now, and
    // keeps what it read of each entity not in restructured. keptAt: per entity of the index, the
    // same element's entity in the kept one (-1: new); byElement: its entities sorted by element.
    void rebase(std::unique_ptr<NetGraph> graph, MembershipFound found, std::vector<WalkRecord> walks,
                std::array<Objects, 3> objects, const std::vector<int>& keptAt,
                std::vector<std::pair<const void*, int>> byElement);
    // The ids of the subprocesses whose member states include one of these states (and of any
    // whose member list holds a text that is no number), as their lists stand now; none when a
    // subprocess's id reads as no number.
    std::optional<QSet<qint32>> holdingStates(const QSet<qint32>& states) const;

private:
    void readStructure(const XmlNode& nets, const XmlNode& process);
    // keptFrom: per entity, the kept entity whose structure it has (-1: read it); byElement: the
    // entities sorted by element, when known.
    void readEntities(const std::vector<int>& keptFrom, std::vector<std::pair<const void*, int>> byElement = {});
    void takeEntity(pugi::xml_node list, pugi::xml_node child);
    void takeObject(Objects& objects, const char* name, const char* idName, pugi::xml_node child,
                    QSet<const void*>& into, size_t kind);

    std::unique_ptr<NetGraph> graph_;
    pugi::xml_node nets_, process_;
    Objects activities_, states_, subprocesses_;
    MembershipFound found_;
    std::vector<WalkRecord> walks_;

    // Per entity of the index: what the walks read of it, entity e's at
    // structure_[structureStart_[e] .. structureStart_[e + 1]), and its Entity siblings.
    std::string structure_;
    std::vector<quint32> structureStart_;
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> neighbours_;
    std::vector<std::pair<const void*, int>> entityOf_;  // by element
    // Per net: its NetId, NetParentId and Entities elements.
    std::vector<std::string> netStructure_;

    XmlChildWatch netsWatch_, processWatch_, activitiesWatch_, statesWatch_, subprocessesWatch_;
    std::vector<std::pair<pugi::xml_node, XmlChildWatch>> entitiesWatches_;
    Changes pending_;
    int shortWays_ = 0;
};
