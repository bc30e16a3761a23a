#pragma once
// A first-in-first-out queue of entities with one key per entity ("N" NetId "|E" EntityId),
// and a list of such queues that answers which subprocess holds an entity.
// Items are shared: a caller that changes an item after adding it changes the queued item,
// never its key.

#include "nets/cDataEntity.h"

#include <QSet>
#include <QList>
#include <QString>

#include <deque>
#include <memory>

class cQueue {
public:
    cQueue();

    // The subprocess whose walk fills the queue; 0 on creation.
    qint32 SubProId() const { return mSubProId; }
    void SetSubProId(qint32 value) { mSubProId = value; }

    // Empties the queue; SubProId stays.
    void Clear();
    qint32 Count() const;
    // Whether an item with the key of that net and entity is held. Never fails.
    bool ExistItem(qint32 pNetId, qint32 pEntityId) const;
    // Takes the oldest item out; none when the queue is empty.
    std::shared_ptr<cDataEntity> Remove();
    // Appends pData under its key as it is now. A key already held is refused (457).
    void Add(const std::shared_ptr<cDataEntity>& pData);

    static QString KeyOf(qint32 netId, qint32 entityId);

private:
    // The key as one number: a walk queues every entity it meets, so no text per item.
    static quint64 NumberKey(qint32 netId, qint32 entityId) {
        return (quint64(quint32(netId)) << 32) | quint32(entityId);
    }
    struct Item {
        quint64 key;
        std::shared_ptr<cDataEntity> data;
    };
    qint32 mSubProId = 0;
    std::deque<Item> mItems;
    QSet<quint64> mKeys;
};

class cQueues {
public:
    cQueues();
    void Add(const std::shared_ptr<cQueue>& pQueue);
    // The SubProId of the last queue, in insertion order, that holds the entity; 0 when none.
    qint32 GetSubProcessItem(qint32 pNetId, qint32 pEntityId) const;
    // The queues, in insertion order.
    const QList<std::shared_ptr<cQueue>>& Items() const { return mQueues; }

private:
    QList<std::shared_ptr<cQueue>> mQueues;
};
