/*
 * Records changes to a document in order, turns them into bytes and back, and replays them on the
 * anchor snapshot. An empty step marks a net move, in memory as in the bytes, so both loops tell
 * the two kinds apart by that alone. The anchor is not in the bytes: restore needs a store that
 * still holds it.
 */
#include "document/SnapshotChain.h"

#include "platform/BackgroundFileEngine.h"
#include "platform/XmlChangeLog.h"

#include <QDataStream>
#include <QIODevice>

namespace {
// QDataStream writes big-endian by default, so these four bytes come out as the letters isChain
// looks for.
constexpr quint32 ChainMagic = 0x5043484E;  // "PCHN"
constexpr quint16 ChainVersion = 1;

Failure damaged(const QString& what) {
    return Failure(FailureNo::TypeMismatch, QStringLiteral("The undo snapshot cannot be rebuilt: %1").arg(what),
                   QStringLiteral(" SnapshotChain.restore() "));
}
}  // namespace

bool SnapshotChain::isChain(const QByteArray& head) { return head.startsWith("PCHN"); }

// step must not be empty, or it would be replayed as a move of net 0.
void SnapshotChain::appendStep(const QByteArray& step) {
    changes_.push_back({step, 0});
    size_ += step.size();
}

// A move counts as a flat 8: after a step of 100 bytes and one move, size() is 108.
void SnapshotChain::appendNetMove(qint32 netId) {
    changes_.push_back({QByteArray(), netId});
    size_ += 8;
}

QByteArray SnapshotChain::toBytes() const {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << ChainMagic << ChainVersion << quint32(changes_.size());
    for (const Change& c : changes_) s << c.step << c.netId;
    return out;
}

SnapshotChain SnapshotChain::fromBytes(const QByteArray& bytes) {
    QDataStream s(bytes);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    s >> magic >> version >> count;
    if (s.status() != QDataStream::Ok || magic != ChainMagic || version != ChainVersion)
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("This is not a chain of undo steps"),
                      QStringLiteral(" SnapshotChain.fromBytes() "));
    SnapshotChain chain;
    // Stops at the first failed read, so a count larger than the data does not keep it looping.
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        Change c;
        s >> c.step >> c.netId;
        if (c.step.isEmpty())
            chain.appendNetMove(c.netId);
        else
            chain.appendStep(c.step);
    }
    // Bytes left over count as damage too.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("The chain of undo steps is damaged"),
                      QStringLiteral(" SnapshotChain.fromBytes() "));
    return chain;
}

void SnapshotChain::restore(XmlDocument& dom, SnapshotStore& store) const {
    // The work is done on a separate tree, so a failure on the way leaves dom as it was.
    XmlDocument state;
    if (!state.loadBytes(store.get(AnchorNumber)))
        throw Failure(FailureNo::XmlError,
                      QStringLiteral("Undo snapshot %1 cannot be read: %2").arg(AnchorNumber).arg(state.parseError()),
                      QStringLiteral(" SnapshotChain.restore() "));
    for (const Change& c : changes_) {
        if (!c.step.isEmpty()) {
            XmlStep::fromBytes(c.step).apply(state, true);
            continue;
        }
        XmlNode nets = state.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
        const XmlNode net =
            nets ? nets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(c.netId)}})
                 : XmlNode();
        if (!net) throw damaged(QStringLiteral("the net %1 is missing").arg(c.netId));
        // Taking the net out and appending it turns nets 3, 5, 8 into 3, 8, 5 for a move of 5.
        XmlNode moved = nets.removeChild(net);
        nets.appendChild(moved);
    }
    dom = state;
}
