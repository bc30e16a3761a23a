/*
 * Keeps entities in arrival order together with a set of their keys, so that membership is
 * answered without going through the items. Add, Remove and Clear change the list and the set
 * together, and every item held has its key in the set. A cQueues asks its queues in turn which of
 * them holds an entity.
 */
#include "nets/cQueue.h"

#include "base/Failure.h"

namespace {
// The keyed collection's refusal of a second item under one key.
constexpr qint32 DuplicateKey = 457;
}  // namespace

cQueue::cQueue() = default;

// The readable key appears only in the refusal message; lookups use NumberKey.
QString cQueue::KeyOf(qint32 netId, qint32 entityId) {
    return QLatin1Char('N') + QString::number(netId) + QLatin1String("|E") + QString::number(entityId);
}

void cQueue::Clear() {
    traced("cQueue.Clear", [&] {
        mItems.clear();
        mKeys.clear();
    });
}

qint32 cQueue::Count() const {
    return traced("cQueue.Count", [&] { return qint32(mItems.size()); });
}

bool cQueue::ExistItem(qint32 pNetId, qint32 pEntityId) const { return mKeys.contains(NumberKey(pNetId, pEntityId)); }

std::shared_ptr<cDataEntity> cQueue::Remove() {
    return traced("cQueue.Remove", [&]() -> std::shared_ptr<cDataEntity> {
        if (mItems.empty()) return nullptr;
        Item first = std::move(mItems.front());
        mItems.pop_front();
        // The key stored at adding time is removed, since the shared item's ids may have changed
        // meanwhile. The entity can then be queued again.
        mKeys.remove(first.key);
        return std::move(first.data);
    });
}

void cQueue::Add(const std::shared_ptr<cDataEntity>& pData) {
    traced("cQueue.Add", [&] {
        if (!pData) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        // Net 2 and entity 5 give 2 * 4294967296 + 5 = 8589934597.
        const quint64 key = NumberKey(pData->NetId, pData->EntityId);
        if (mKeys.contains(key))
            throw Failure(DuplicateKey,
                          QStringLiteral("This key is already associated with an element of this collection (%1)")
                              .arg(KeyOf(pData->NetId, pData->EntityId)));
        mKeys.insert(key);
        mItems.push_back({key, pData});
    });
}

cQueues::cQueues() = default;

void cQueues::Add(const std::shared_ptr<cQueue>& pQueue) {
    traced("cQueues.Add", [&] {
        // Refusing null here lets GetSubProcessItem use each queue unchecked.
        if (!pQueue) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        mQueues.append(pQueue);
    });
}

qint32 cQueues::GetSubProcessItem(qint32 pNetId, qint32 pEntityId) const {
    return traced("cQueues.GetSubProcessItem", [&] {
        qint32 found = 0;
        for (const auto& queue : mQueues)
            if (queue->ExistItem(pNetId, pEntityId)) found = queue->SubProId();
        return found;
    });
}
