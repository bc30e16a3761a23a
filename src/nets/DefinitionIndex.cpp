/*
 * Keeps indexes from a state id to the activities or subprocesses of one list element that refer
 * to it, so a lookup need not walk the list. An index is built on the first request through of,
 * attached to the document, and on later requests brought up to date from the children its watch
 * reports. ListFollower does this for both kinds through their clear, drop and add. The subprocess
 * index must also settle after each reading, to work out which subprocess stands for a state.
 */
#include "nets/DefinitionIndex.h"

#include "nets/NetGraph.h"

#include <algorithm>
#include <cstring>

namespace {
// Only the addresses of these two constants are used, as distinct tags for the two kinds of index;
// the value 0 plays no part.
const char kActivitiesByState = 0;
const char kSubprocessesByState = 0;

const char* const kActivity = "Activity";
const char* const kSubprocess = "Subprocess";

// Filling the gap with the last entry avoids shifting the rest but loses the order, so no caller
// may take a list's order for document order.
void removeFrom(std::vector<const void*>& list, const void* key) {
    const auto it = std::find(list.begin(), list.end(), key);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// An id of a subprocess as the model reads it (missing or without content: 0), when its text is
// exactly a number's decimal form; false for anything the model's reading could take otherwise.
bool plainId(pugi::xml_node item, const char* child, qint32* value) {
    const pugi::xml_node c = item.child(child);
    if (!c || !c.first_child()) {
        *value = 0;
        return true;
    }
    const QByteArray text = NetGraph::textOf(c);
    // Printing the number back catches other spellings: "007" is not plain even when it reads as
    // 7, because 7 prints as "7".
    return NetGraph::toNumber(text, value) && QByteArray::number(*value) == text;
}
}  // namespace

// What the indexes share: where they are kept and how they follow their list.
struct ListFollower {
    // The index kept for lists of this kind in list's document, up to date.
    template <class Index>
    static std::shared_ptr<const Index> kept(const XmlNode& list, const char* tag) {
        // A reference into the document's attachments, so assigning to slot below stores the index
        // there. The cast that follows is unchecked, so a tag must belong to one Index type only.
        std::shared_ptr<void>& slot = list.handleOf(list.raw().root()).attachment(tag);
        auto index = std::static_pointer_cast<Index>(slot);
        // An index made for another list element is replaced, not updated; whoever still holds the
        // old one keeps it alive through the shared pointer.
        if (index && index->list_ == list.raw()) {
            index->update();
        } else {
            index = std::make_shared<Index>(list);
            slot = index;
        }
        return index;
    }

    // Reads again the items the watch names (a child may be named more than once, and one
    // named may have left the list), or every item when it lost track.
    template <class Index>
    static void follow(Index& index, const char* item) {
        const XmlChildWatch::Changes changes = index.watch_.take();
        if (changes.lost) {
            readAll(index, item);
            return;
        }
        // Dropping everything first clears items that left the list, which the second loop then
        // skips by their parent. A child named twice is harmless, since add drops the earlier
        // record before it reads.
        for (pugi::xml_node n : changes.children) index.drop(n);
        for (pugi::xml_node n : changes.children)
            if (n.parent() == index.list_ && n.type() == pugi::node_element && std::strcmp(n.name(), item) == 0)
                index.add(n);
    }

    template <class Index>
    static void readAll(Index& index, const char* item) {
        index.clear();
        for (pugi::xml_node n = index.list_.child(item); n; n = n.next_sibling(item)) index.add(n);
    }
};

// ---------------------------------------------------------------- ActivitiesByState

std::shared_ptr<const ActivitiesByState> ActivitiesByState::of(const XmlNode& activities) {
    return ListFollower::kept<ActivitiesByState>(activities, &kActivitiesByState);
}

ActivitiesByState::ActivitiesByState(const XmlNode& activities)
    : list_(activities.raw()), watch_(activities.watchChildren()) {
    ListFollower::readAll(*this, kActivity);
}

void ActivitiesByState::update() { ListFollower::follow(*this, kActivity); }

void ActivitiesByState::clear() {
    activities_.clear();
    byState_.clear();
    stateUnread_.clear();
}

// Works from the states recorded when the item was read, not from the element, whose content may
// have changed since. Reading the element here could leave its key under an old state.
void ActivitiesByState::drop(pugi::xml_node item) {
    const auto it = activities_.find(item.internal_object());
    if (it == activities_.end()) return;
    for (qint32 s : it->second.states) {
        const auto list = byState_.find(s);
        if (list == byState_.end()) continue;
        removeFrom(list->second, it->first);
        // Empty lists are removed, so a state found in byState_ has at least one activity.
        if (list->second.empty()) byState_.erase(list);
    }
    // The record goes last because the iterator still supplies the key and the states until then.
    stateUnread_.erase(it->first);
    activities_.erase(it);
}

void ActivitiesByState::add(pugi::xml_node item) {
    drop(item);
    Activity a;
    for (const char* list : {"PreStates", "PostStates"}) {
        // The second letter tells the lists apart: 'r' in PreStates, 'o' in PostStates.
        const char* entry = list[1] == 'r' ? "PreState" : "PostState";
        for (pugi::xml_node l = item.child(list); l; l = l.next_sibling(list))
            for (pugi::xml_node s = l.child(entry); s; s = s.next_sibling(entry)) {
                qint32 v = 0;
                // An entry whose SttId cannot be read marks the whole activity, which concerned
                // then counts for whatever states are asked about.
                if (NetGraph::numberOf(s.child("SttId"), &v))
                    a.states.push_back(v);
                else
                    a.stateUnread = true;
            }
    }
    // Duplicates go so that the key enters each state's list once: states 5, 3, 5 become 3, 5.
    // drop removes one occurrence per state and relies on this.
    std::sort(a.states.begin(), a.states.end());
    a.states.erase(std::unique(a.states.begin(), a.states.end()), a.states.end());
    a.idRead = NetGraph::numberOf(item.child("ActId"), &a.id);
    const void* key = item.internal_object();
    for (qint32 s : a.states) byState_[s].push_back(key);
    if (a.stateUnread) stateUnread_.insert(key);
    activities_.emplace(key, std::move(a));
}

// Adds to ids the activities that refer to one of the states, plus those with an unread state.
// False means that one of them has no readable id; ids may be partly filled by then and must not
// be taken as the full answer.
bool ActivitiesByState::concerned(const QSet<qint32>& states, QSet<qint32>& ids) const {
    const auto take = [&](const void* key) {
        const Activity& a = activities_.at(key);
        if (!a.idRead) return false;
        ids.insert(a.id);
        return true;
    };
    for (const void* key : stateUnread_)
        if (!take(key)) return false;
    for (qint32 s : states) {
        const auto it = byState_.find(s);
        if (it != byState_.end())
            for (const void* key : it->second)
                if (!take(key)) return false;
    }
    return true;
}

// Sorts the key lists, whose order depends on past removals and hashing, so that equal contents
// give equal lists whatever changes led to them.
ActivitiesByState::Contents ActivitiesByState::contents() const {
    Contents c;
    c.activities.insert(activities_.begin(), activities_.end());
    for (const auto& [state, keys] : byState_) {
        std::vector<const void*>& sorted = c.byState[state];
        sorted = keys;
        std::sort(sorted.begin(), sorted.end());
    }
    c.stateUnread.assign(stateUnread_.begin(), stateUnread_.end());
    std::sort(c.stateUnread.begin(), c.stateUnread.end());
    return c;
}

// ---------------------------------------------------------------- SubprocessesByState

std::shared_ptr<const SubprocessesByState> SubprocessesByState::of(const XmlNode& subprocesses) {
    return ListFollower::kept<SubprocessesByState>(subprocesses, &kSubprocessesByState);
}

SubprocessesByState::SubprocessesByState(const XmlNode& subprocesses)
    : list_(subprocesses.raw()), watch_(subprocesses.watchChildren()) {
    ListFollower::readAll(*this, kSubprocess);
    settle();
}

void SubprocessesByState::update() {
    ListFollower::follow(*this, kSubprocess);
    settle();
}

void SubprocessesByState::clear() {
    subprocesses_.clear();
    unplain_.clear();
    byState_.clear();
    // Safe to forget pending states here, as first_ is emptied too and the adds that follow mark
    // their states again.
    changed_.clear();
    first_.clear();
}

void SubprocessesByState::drop(pugi::xml_node item) {
    const auto it = subprocesses_.find(item.internal_object());
    if (it == subprocesses_.end()) return;
    // An unplain subprocess was never entered under a state, so there is no list to clean and no
    // state to settle.
    if (!it->second.plain) {
        unplain_.erase(it->first);
    } else {
        const auto list = byState_.find(it->second.sttId);
        if (list != byState_.end()) {
            removeFrom(list->second, it->first);
            if (list->second.empty()) byState_.erase(list);
        }
        // The old state is marked here and the new one in add. When a subprocess moves from state
        // 4 to 9, both are settled again.
        changed_.insert(it->second.sttId);
    }
    subprocesses_.erase(it);
}

void SubprocessesByState::add(pugi::xml_node item) {
    drop(item);
    Subprocess s;
    // Both ids must be plain. A subprocess with one that is not goes to unplain_ alone and has no
    // influence on first_.
    s.plain = plainId(item, "SttId", &s.sttId) && plainId(item, "SubProId", &s.id);
    const void* key = item.internal_object();
    subprocesses_.emplace(key, s);
    if (!s.plain) {
        unplain_.insert(key);
        return;
    }
    byState_[s.sttId].push_back(key);
    changed_.insert(s.sttId);
}

// Brings first_ in line for the changed states only: a state without subprocesses loses its entry,
// one with a single subprocess takes that id, and the rest wait for the walk below. It must run
// after the drops and adds, when byState_ is complete.
void SubprocessesByState::settle() {
    std::unordered_set<qint32> several;
    for (qint32 state : changed_) {
        const auto it = byState_.find(state);
        if (it == byState_.end())
            first_.remove(state);
        else if (it->second.size() == 1)
            first_.insert(state, subprocesses_.at(it->second.front()).id);
        else
            several.insert(state);
    }
    changed_.clear();
    // Several subprocesses on one state: the first in the list's order stands for it. One walk
    // of the list, only then.
    for (pugi::xml_node n = list_.child(kSubprocess); n && !several.empty(); n = n.next_sibling(kSubprocess)) {
        // erase succeeds just once per state, so the first plain subprocess met wins: with ids 12
        // and 8 in that order on state 7, first_ gives 12. The walk stops when no state is left
        // waiting.
        const auto it = subprocesses_.find(n.internal_object());
        if (it != subprocesses_.end() && it->second.plain && several.erase(it->second.sttId))
            first_.insert(it->second.sttId, it->second.id);
    }
}
