#pragma once
// A whole state of the document held as an earlier whole snapshot (the anchor) and the changes
// made after it, in order: the steps of the history (XmlChangeLog.h) and the moves of a net to
// the end of the nets. A history that starts again (a switch of nets, a change made in a panel)
// takes the state it ends on this way, instead of printing the whole document; the chain is
// read whole only where a restore needs that state whole.

#include "platform/Xml.h"

#include <QByteArray>

#include <vector>

class SnapshotStore;

class SnapshotChain {
public:
    // The snapshot number the anchor is kept under: no position of a history names it.
    static constexpr qint32 AnchorNumber = 0;

    // True when a snapshot starting with these bytes is a chain.
    static bool isChain(const QByteArray& head);
    // Fails with 13 (bytes not written by toBytes).
    static SnapshotChain fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // A step's bytes (XmlStep::toBytes), applied forward.
    void appendStep(const QByteArray& step);
    // The net of that id goes to the end of the nets, as the write-back of the net shown puts it.
    void appendNetMove(qint32 netId);
    // The bytes the changes take (the anchor not counted).
    qint64 size() const { return size_; }

    // dom becomes the state: the anchor parsed, then every change applied in order. Failure 13
    // or 53 when a change does not fit or the anchor cannot be read.
    void restore(XmlDocument& dom, SnapshotStore& store) const;

private:
    struct Change {
        QByteArray step;   // empty for a move
        qint32 netId = 0;  // the net moved
    };
    std::vector<Change> changes_;
    qint64 size_ = 0;
};
