// Undo and redo. The first snapshot after a reset holds the whole document; every later one
// holds only the step from the state before it (XmlChangeLog.h), so a snapshot, an undo and a
// redo cost in proportion to what changed. SetWholeDocumentSnapshots(true) keeps the whole
// document at every position: the reference the steps are checked against.

#include "document/cDocument.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "document/DocumentSurface.h"
#include "document/SnapshotChain.h"
#include "platform/BackgroundFileEngine.h"
#include "platform/XmlChangeLog.h"
#include "platform/controls/Cursors.h"
#include "platform/processmodel/ModelCollection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QWidget>

#include <algorithm>

namespace {
// The hourglass pointer for the life of the guard. The window's painting is left on: a restore
// never returns to the event loop halfway, so nothing of it shows before it is done, and
// locking the window's updates would make the frame after it paint every widget of the window
// instead of what changed.
class RestoreGuard {
public:
    RestoreGuard() = default;
    RestoreGuard(const RestoreGuard&) = delete;
    RestoreGuard& operator=(const RestoreGuard&) = delete;

private:
    platform::PointerGuard wait_{Qt::WaitCursor};
};

void increment(qint16& counter) {
    if (counter == std::numeric_limits<qint16>::max())
        throw Failure(FailureNo::Overflow, QStringLiteral("Too many undo snapshots"));
    ++counter;
}

enum class Way { Plain, Trimming, EndTrimmed, ReplaceLast, Shift };

// A stored step, as opposed to a whole document (which never starts with these bytes).
bool isStep(const QByteArray& record) { return record.startsWith("PSTP"); }

// Whether the net holds under a quarter of the entities of all nets: then the steps that write
// its looks stay small beside the document, as a switch's carried history must.
bool smallPartOfNets(pugi::xml_node nets, pugi::xml_node net) {
    const auto count = [](pugi::xml_node n) {
        size_t entities = 0;
        for (pugi::xml_node e = n.child("Entities").first_child(); e; e = e.next_sibling()) ++entities;
        return entities;
    };
    size_t all = 0;
    for (pugi::xml_node n = nets.first_child(); n; n = n.next_sibling()) all += count(n);
    return count(net) * 4 < all;
}
}  // namespace

cDocument::UndoScroll cDocument::currentScroll() const {
    if (!mSurface) return {};
    return {qRound(mSurface->scrollX()), qRound(mSurface->scrollY())};
}

void cDocument::InicializarVector() {
    quietStep([&] {
        resetHistory();
        AddFileToDiskUndoRedo();
        RaiseActualizarUndo(false);
        RaiseActualizarRedo(false);
    });
}

void cDocument::InicializarVectorSinAgregar() {
    quietStep([&] {
        resetHistory();
        RaiseActualizarUndo(false);
        RaiseActualizarRedo(false);
    });
}

void cDocument::resetHistory() {
    mOffHistoryLooks.clear();
    mUnsettled.clear();
    mAgreedSnapshots.clear();
    mUndoFiles = {0};
    mUndoScroll = {UndoScroll{}, currentScroll()};
    mUndoTrimmed = false;
    mUndoStepBack = false;
    mUndoPosition = 0;
    mUndoCounter = 0;
    mUndoSinceCleanup = 0;
}

qint16 cDocument::EliminarArchivosTemporales() {
    quietStep([&] { BackgroundFileEngine(*mSnapshots).DeleteFilesTempUndoRedo(); });
    return 0;
}

bool cDocument::writeBackCurrentNet() {
    lChangeNet = false;
    XmlNode nets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    if (!nets || !mCurrentNet) return false;
    const XmlNode stored =
        nets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(NetId)}});
    bool numeric = false;
    const qint32 currentId = mCurrentNet.child(QStringLiteral("NetId")).text().trimmed().toInt(&numeric);
    if (!stored || !numeric || currentId != NetId) return false;
    // The net on display goes last in the list, as the net manager handed it back.
    nets.removeChild(stored);
    nets.appendChild(mCurrentNet);
    mNets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    return stored == mCurrentNet;
}

bool cDocument::historyCarriable() const {
    const XmlChangeLog* log = mDomDefinition.changeLog();
    return !mWholeSnapshots && CantidadUndoPermitida > 0 && (!mOffHistoryEdits || !mOffHistoryLooks.isEmpty()) &&
           mUndoPosition >= 1 && !mSnapshots->folderLost() && log && !log->whole() &&
           log->root() == mDomDefinition.documentElement().raw() && mUnsettledDoc == mDomDefinition;
}

void cDocument::startHistoryAfterChange() {
    // The change goes into the chain as its last step: no print of the document.
    bool carried = false;
    if (historyCarriable())
        step([&] { carried = carryHistoryOver(); },
             [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.RestartHistory"), {}, false); });
    if (!carried) {
        InicializarVector();
        return;
    }
    quietStep([&] {
        // As a whole first snapshot: a return to it keeps the definition's agreement.
        snapshotShown(mUndoCounter, false);
        RaiseActualizarUndo(false);
        RaiseActualizarRedo(false);
    });
}

void cDocument::StartNetHistory() {
    lChangeNet = true;
    // Only looks and the order of the nets change: whether the definition agrees stays known.
    DefinitionKept kept(*this);
    const auto startWhole = [&] {
        EliminarArchivosTemporales();
        InicializarVectorSinAgregar();
    };
    if (!historyCarriable()) {
        startWhole();
        if (!writeBackShownNet()) return;
        AddFileToDiskUndoRedo();
        kept.done();
        return;
    }
    // A write-back that fails leaves no history, as a failed first snapshot would.
    if (!writeBackShownNet()) {
        startWhole();
        return;
    }
    bool carried = false;
    step([&] { carried = carryHistoryOver(); },
         [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.StartNetHistory"), {}, false); });
    if (!carried) {
        startWhole();
        AddFileToDiskUndoRedo();
    }
    kept.done();
}

bool cDocument::carryHistoryOver() {
    SnapshotStore& store = *mSnapshots;
    const auto number = [&](qint16 at) { return qint32(mUndoFiles.value(at)); };
    const auto stepAt = [&](qint16 at) { return isStep(store.head(number(at), 4)); };
    // The state shown, as the history holds it: its nearest whole state at or below, then the
    // steps up to it; a full history that shifted its whole state out cannot give it.
    qint16 base = mUndoPosition;
    while (base >= 1 && stepAt(base)) --base;
    if (base < 1) return false;
    SnapshotChain chain;
    qint32 anchor = number(base);
    if (SnapshotChain::isChain(store.head(anchor, 4))) {
        chain = SnapshotChain::fromBytes(store.get(anchor));
        anchor = SnapshotChain::AnchorNumber;
    }
    // Looks written outside the history came right after the whole state at position 1.
    if (mOffHistoryEdits) {
        if (base != 1 || mOffHistoryLooks.isEmpty()) return false;
        chain.appendStep(mOffHistoryLooks);
    }
    for (qint16 at = qint16(base + 1); at <= mUndoPosition; ++at) chain.appendStep(store.get(number(at)));
    const XmlStep pending = XmlStep::between(mDomDefinition);
    if (!pending.isEmpty()) chain.appendStep(pending.toBytes());
    readBackAdd(pending.unsettled());
    // A chain that has grown to a good part of the document is printed whole again instead:
    // its rebuild would cost more than the print it saves (below a megabyte neither counts).
    const qint64 anchorSize = store.size(anchor);
    if (anchorSize < 0 || chain.size() > std::max<qint64>(anchorSize / 4, qint64(1) << 20)) return false;
    if (lChangeNet) {
        if (!writeBackCurrentNet()) return false;
        chain.appendNetMove(NetId);
    }

    // The history before goes; the whole snapshot the chain starts from stays, under the
    // number no position holds.
    mOffHistoryEdits = false;
    mOffHistoryLooks.clear();
    store.rename(anchor, SnapshotChain::AnchorNumber);
    for (const qint32 n : store.numbers())
        if (n != SnapshotChain::AnchorNumber) store.remove(n);
    resetHistory();
    increment(mUndoCounter);
    increment(mUndoSinceCleanup);
    BackgroundFileEngine(store).AddBytesToDiskUndoRedo(chain.toBytes(), mUndoCounter);
    mUndoFiles.resize(2);
    mUndoScroll.resize(2);
    mUndoFiles[1] = mUndoCounter;
    mUndoScroll[1] = currentScroll();
    mUndoPosition = 1;
    // Whether the tree reads back alike, found as a whole snapshot finds it (writeSnapshot).
    if (!treeReadsBackAlike()) mUnsettled.push_back(mDomDefinition.documentElement().raw());
    mUnsettledDoc = mDomDefinition;
    mDomDefinition.startChangeLog();
    if (mUndoUnavailable) mUndoUnavailable = false;
    step([&] { reloadModel(); },
         [](const Failure& f) {
             General::ReportError(f, QStringLiteral("cDocument.AddFileToDiskUndoRedo"), {}, false);
         });
    return true;
}

void cDocument::AddFileToDiskUndoRedo() { addSnapshot(nullptr); }

void cDocument::SetWholeDocumentSnapshots(bool on) {
    mWholeSnapshots = on;
    if (on) mDomDefinition.stopChangeLog();
}

void cDocument::addSnapshot(const PrintedDocument* printed) {
    // Without capacity (settings that allow no snapshot) there is no history to keep.
    if (CantidadUndoPermitida <= 0) {
        InicializarVectorSinAgregar();
        return;
    }
    // A folder deleted while the document was open took the history with it: say so once and
    // start again in a new folder.
    if (mSnapshots->folderLost()) {
        const Failure lost(
            FailureNo::PathNotFound,
            QStringLiteral("The folder of the undo history was deleted: %1").arg(mSnapshots->folderPath()),
            QStringLiteral(" cDocument.AddFileToDiskUndoRedo() "));
        resetHistory();
        EliminarArchivosTemporales();
        undoNotAvailable(lost);
    }
    // A snapshot that cannot be written leaves the history as it was.
    const QList<qint16> keptFiles = mUndoFiles;
    const QList<UndoScroll> keptScroll = mUndoScroll;
    const qint16 keptPosition = mUndoPosition, keptCounter = mUndoCounter, keptSince = mUndoSinceCleanup;
    const bool keptTrimmed = mUndoTrimmed, keptStepBack = mUndoStepBack;
    bool written = false;
    const bool ok = step(
        [&] {
            RaiseActualizarUndo(true);
            RaiseActualizarRedo(false);
            increment(mUndoCounter);
            increment(mUndoSinceCleanup);
            const qint16 n = CantidadUndoPermitida;
            const qint16 position = mUndoPosition < n ? qint16(mUndoPosition + 1) : n;

            Way way = Way::Shift;
            if (mUndoCounter <= n)
                way = Way::Plain;
            else if (position < n)
                way = Way::Trimming;
            else if (mUndoTrimmed)
                way = Way::EndTrimmed;
            else if (mUndoPosition < n)
                // The position shown is below the end (reached by Undo, or by Redo after more
                // than one Undo): the new state follows it and the positions above are left.
                // Shifting instead would put a left-behind state right below the new one.
                way = Way::ReplaceLast;

            const auto cutTo = [&](qint16 last) {
                mUndoFiles.resize(last + 1);
                mUndoScroll.resize(last + 1);
            };
            const auto write = [&](bool dropOldest) {
                if (lChangeNet) writeBackCurrentNet();
                if (dropOldest && mUndoFiles.size() < 2)
                    throw Failure(FailureNo::SubscriptOutOfRange,
                                  QStringLiteral("The undo history has no snapshot to drop"));
                writeSnapshot(position, printed, dropOldest ? mUndoFiles[1] : qint16(0));
                written = true;
            };
            const auto store = [&](qint16 at) {
                mUndoFiles[at] = mUndoCounter;
                mUndoScroll[at] = currentScroll();
            };

            switch (way) {
            case Way::Plain:
                write(false);
                cutTo(position);
                store(position);
                break;
            case Way::Trimming:
                mUndoTrimmed = true;
                cutTo(position);
                write(false);
                store(position);
                break;
            case Way::EndTrimmed:
                mUndoTrimmed = false;
                cutTo(n);
                write(false);
                store(n);
                break;
            case Way::ReplaceLast:
                mUndoStepBack = false;
                cutTo(n);
                write(false);
                store(n);
                break;
            case Way::Shift: {
                write(true);
                const qsizetype last = mUndoFiles.size() - 1;
                for (qsizetype i = 1; i < last; ++i) {
                    mUndoFiles[i] = mUndoFiles[i + 1];
                    mUndoScroll[i] = mUndoScroll[i + 1];
                }
                store(qint16(last));
                break;
            }
            }
            mUndoPosition = position;
        },
        [&](const Failure& f) {
            if (!written) {
                mUndoFiles = keptFiles;
                mUndoScroll = keptScroll;
                mUndoPosition = keptPosition;
                mUndoCounter = keptCounter;
                mUndoSinceCleanup = keptSince;
                mUndoTrimmed = keptTrimmed;
                mUndoStepBack = keptStepBack;
            }
            undoNotAvailable(f);
        });
    if (ok && mUndoUnavailable) mUndoUnavailable = false;
    if (ok && written) snapshotShown(mUndoCounter, false);
    // The snapshot is taken; a model that cannot be bound again is reported on its own.
    if (written)
        step([&] { reloadModel(); },
             [](const Failure& f) {
                 General::ReportError(f, QStringLiteral("cDocument.AddFileToDiskUndoRedo"), {}, false);
             });
}

void cDocument::writeSnapshot(qint16 position, const PrintedDocument* printed, qint16 oldest) {
    BackgroundFileEngine engine(*mSnapshots);
    const bool step = !mWholeSnapshots && position > 1 && mDomDefinition.changeLog() != nullptr;
    if (step) {
        XmlStep change = XmlStep::between(mDomDefinition);
        engine.AddBytesToDiskUndoRedo(change.toBytes(), mUndoCounter);
        mUnsettled.insert(mUnsettled.end(), change.unsettled().begin(), change.unsettled().end());
        readBackAdd(change.unsettled());
    } else {
        const bool asPrinted = printed && printed->copy && mDomDefinition.edits() == printed->edits;
        if (!(asPrinted && engine.AddCopyToDiskUndoRedo(*printed->copy, mUndoCounter)))
            engine.AddFileToDiskUndoRedo(mDomDefinition, mUndoCounter);
        mOffHistoryEdits = false;
        mOffHistoryLooks.clear();
        mUnsettled.clear();
        // A tree whose texts a parse of its print reads back otherwise (a CR written as a
        // reference, say) is parsed again at the first undo or redo, as whole snapshots are.
        // The bytes read vouch for the tree as parsed; else the elements kept that may not read
        // back alike, with what changed since the last snapshot, tell without a walk of the tree.
        if (!mWholeSnapshots) {
            if (asPrinted && printed->settled) {
                mReadsBackOtherwise.clear();
                mReadBackKnown = true;
            } else {
                // The changes since the last snapshot add what they put in that reads back
                // otherwise: nothing while the layer counted no such write since.
                if (readBackKnown() &&
                    mDomDefinition.changeLog()->unsettlingAtStart() != mDomDefinition.unsettlingChanges())
                    readBackAdd(XmlStep::between(mDomDefinition).unsettled());
                if (!treeReadsBackAlike()) mUnsettled.push_back(mDomDefinition.documentElement().raw());
            }
        }
    }
    if (oldest != 0 && oldest != mUndoCounter) mSnapshots->remove(oldest);
    mUnsettledDoc = mDomDefinition;
    if (!mWholeSnapshots) mDomDefinition.startChangeLog();
}

void cDocument::undoNotAvailable(const Failure& f) {
    General::ReportError(f, QStringLiteral("cDocument.AddFileToDiskUndoRedo"), {}, false);
    // The tools show what the history still holds.
    quietStep([&] {
        RaiseActualizarUndo(mUndoPosition > 1);
        RaiseActualizarRedo(mUndoPosition < mUndoFiles.size() - 1 && mUndoPosition < CantidadUndoPermitida);
    });
    if (mUndoUnavailable) return;
    mUndoUnavailable = true;
    quietStep([&] {
        const QString text =
            MsgDocUndoNotAvailable.isEmpty()
                ? QStringLiteral("Undo is not available for this document. You can go on editing and saving.")
                : MsgDocUndoNotAvailable;
        ui().message({text + QStringLiteral("\n\n") + f.description, General::ApplicationTitle(), MsgIcon::Exclamation,
                      MsgButtons::Ok});
    });
}

bool cDocument::readBackKnown() const {
    if (!mReadBackKnown || !(mUnsettledDoc == mDomDefinition)) return false;
    // A log that lost track (a new root) or was stopped leaves changes unknown.
    const XmlChangeLog* log = mDomDefinition.changeLog();
    return log && !log->whole() && log->root() == mDomDefinition.documentElement().raw();
}

void cDocument::readBackAdd(const std::vector<pugi::xml_node>& nodes) {
    if (!readBackKnown()) {
        mReadBackKnown = false;
        mReadsBackOtherwise.clear();
        return;
    }
    mReadsBackOtherwise.insert(mReadsBackOtherwise.end(), nodes.begin(), nodes.end());
}

bool cDocument::treeReadsBackAlike() {
    const pugi::xml_node root = mDomDefinition.documentElement().raw();
    if (!readBackKnown()) {
        mReadsBackOtherwise.clear();
        XmlStep::unsettledBelow(root, mReadsBackOtherwise);
        mReadBackKnown = true;
        return mReadsBackOtherwise.empty();
    }
    // Those no longer in the tree (the attic, where taken-out elements wait, hangs beside the
    // root), and those that read back alike now, go.
    const auto gone = [&](pugi::xml_node node) {
        pugi::xml_node n = node;
        while (n && n != root) n = n.parent();
        return !n || XmlStep::settled(node);
    };
    auto& kept = mReadsBackOtherwise;
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    kept.erase(std::remove_if(kept.begin(), kept.end(), gone), kept.end());
    return kept.empty();
}

void cDocument::restorePosition(qint16 from, qint16 to) {
    // What may not read back alike stays known through what each step puts into the tree.
    bool known = readBackKnown();
    auto unknown = qScopeGuard([&] {
        mReadBackKnown = false;
        mReadsBackOtherwise.clear();
    });
    BackgroundFileEngine engine(*mSnapshots);
    const auto record = [&](qint16 at) { return engine.ReadUndoRedo(mUndoFiles.value(at)); };
    const auto root = [&] { return mDomDefinition.documentElement().raw(); };
    bool stepped = false;  // a step was applied since the tree was last parsed whole
    const auto loadWhole = [&](qint16 at) {
        // The tree read whole no longer holds looks written outside the history as they were.
        mOffHistoryLooks.clear();
        qint16 number = mUndoFiles.value(at);
        if (SnapshotChain::isChain(mSnapshots->head(number, 4)))
            SnapshotChain::fromBytes(engine.ReadUndoRedo(number)).restore(mDomDefinition, *mSnapshots);
        else
            engine.Undo(mDomDefinition, number);
        stepped = false;
        mUnsettled.clear();
        mUnsettledDoc = mDomDefinition;
        mReadsBackOtherwise.clear();
        known = !mWholeSnapshots;
        // A parse of the bytes read at loading may hold what a print does not give back.
        if (known) XmlStep::unsettledBelow(root(), mReadsBackOtherwise);
        if (!mReadsBackOtherwise.empty()) mUnsettled.push_back(root());
    };
    const auto applyStep = [&](const QByteArray& bytes, bool forward) {
        XmlStep::fromBytes(bytes).apply(mDomDefinition, forward, &mReadsBackOtherwise);
        stepped = true;
    };
    // The tree as the history has it at position at: the nearest whole snapshot below, then the
    // steps up to it.
    const auto rebuild = [&](qint16 at) {
        qint16 base = at;
        while (base >= 1 && isStep(record(base))) --base;
        if (base < 1)
            throw Failure(FailureNo::FileNotFound,
                          QStringLiteral("The undo history holds no whole snapshot below position %1").arg(at),
                          QStringLiteral(" cDocument.Undo() "));
        loadWhole(base);
        for (qint16 p = qint16(base + 1); p <= at; ++p) {
            const QByteArray bytes = record(p);
            if (isStep(bytes))
                applyStep(bytes, true);
            else
                loadWhole(p);
        }
    };

    const bool live = !mWholeSnapshots && mDomDefinition.changeLog() && mUnsettledDoc == mDomDefinition;
    if (!live) {
        if (isStep(record(to)))
            rebuild(to);
        else
            loadWhole(to);
    } else {
        // Changes not taken into the history yet are dropped, as a whole snapshot would drop them.
        const XmlStep pending = XmlStep::between(mDomDefinition);
        if (!pending.isEmpty()) pending.apply(mDomDefinition, false, &mReadsBackOtherwise);
        const QByteArray bytes = record(to > from ? to : from);
        const bool rootUnsettled = std::find(mUnsettled.begin(), mUnsettled.end(), root()) != mUnsettled.end();
        if (!isStep(bytes)) {
            if (to > from)
                loadWhole(to);
            else
                rebuild(to);
        } else if (to < from && rootUnsettled && !isStep(record(to))) {
            // Back to a whole snapshot that a print would not give back: read it as it is.
            loadWhole(to);
        } else {
            applyStep(bytes, to > from);
        }
    }
    if (stepped) {
        if (XmlStep::settle(mDomDefinition, mUnsettled, &mReadsBackOtherwise)) {
            XmlDocument again;
            if (!again.loadBytes(mDomDefinition.toBytes()))
                throw Failure(FailureNo::XmlError, again.parseError(), QStringLiteral(" cDocument.Undo() "));
            mDomDefinition = again;
            mReadsBackOtherwise.clear();
            XmlStep::unsettledBelow(root(), mReadsBackOtherwise);
        }
        mUnsettled.clear();
    }
    // The model's key indexes were built on the lists before the step.
    CollectionBase::bumpGeneration();
    mUnsettledDoc = mDomDefinition;
    mReadBackKnown = known;
    unknown.dismiss();
    if (!mWholeSnapshots) mDomDefinition.startChangeLog();
}

void cDocument::storeDrawnLooks() {
    if (!mSurface || !mCurrentNet || mWholeSnapshots) return;
    const XmlChangeLog* log = mDomDefinition.changeLog();
    const pugi::xml_node root = mDomDefinition.documentElement().raw();
    if (!log || log->whole() || log->root() != root) return;
    // Edits made since the last snapshot (an activation's documentation placeholders, written
    // before the net was drawn) belong to the next step.
    const bool pending = log->marked(root);
    if (!mSurface->differsFrom(mCurrentNet)) return;
    // The looks written show what every state of the history shows: no undo step holds them.
    // Written on the whole state at position 1 (at the open) into a net that is a small part of
    // the document, they are kept as a step of their own, which a switch of nets carries over
    // after that state. Otherwise the next switch prints the document whole, the change log is
    // spared noting them (a large net's looks would cost the open more than that print).
    const bool keep = mUndoPosition == 1 && (!mOffHistoryEdits || !mOffHistoryLooks.isEmpty()) &&
                      smallPartOfNets(mNets.raw(), mCurrentNet.raw());
    // Such a step would carry the pending edits with it: the looks are written by the first edit.
    if (keep && pending) return;
    const bool known = readBackKnown();
    const quint64 unsettling = mDomDefinition.unsettlingChanges();
    if (!keep) {
        mOffHistoryLooks.clear();
        // The log keeps the pending edits, and notes nothing of the looks.
        if (pending)
            mDomDefinition.pauseChangeLog(true);
        else
            mDomDefinition.stopChangeLog();
    }
    // Kept as a step, what they wrote tells whether the tree still reads back alike; else it is
    // known while the layer saw no write that may read back otherwise, and otherwise not known
    // until the next whole snapshot (or a save) walks the tree.
    bool followed = false;
    const auto restart = qScopeGuard([&] {
        if (pending)
            mDomDefinition.pauseChangeLog(false);
        else
            mDomDefinition.startChangeLog();
        if (!followed && !(known && mDomDefinition.unsettlingChanges() == unsettling)) {
            mReadBackKnown = false;
            mReadsBackOtherwise.clear();
        }
    });
    mOffHistoryEdits = true;
    // A look that cannot be written now is written by the first edit, as before.
    step(
        [&] {
            auto forget = qScopeGuard([&] { mOffHistoryLooks.clear(); });
            mSurface->storeNet(mCurrentNet, QString());
            if (!keep) return;
            XmlStep looks = XmlStep::between(mDomDefinition);
            readBackAdd(looks.unsettled());
            followed = true;
            if (!mOffHistoryLooks.isEmpty()) {
                XmlStep before = XmlStep::fromBytes(mOffHistoryLooks);
                before.append(looks);
                looks = std::move(before);
            }
            mOffHistoryLooks = looks.toBytes();
            forget.dismiss();
        },
        [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.storeDrawnLooks"), {}, false); });
}

RestoreWatch cDocument::watchShownNet() const {
    if (!mSurface || !mCurrentNet) return {};
    const XmlNode entities = mCurrentNet.child("Entities");
    if (!entities) return {};
    return {entities, entities.watchChildren()};
}

void cDocument::takeTreeAgain() {
    reloadModel();
    mNets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    mCurrentNet =
        mNets ? mNets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(NetId)}})
              : XmlNode();
}

void cDocument::showRestoredSnapshot(qint16 scrollPosition, RestoreWatch* watch) {
    takeTreeAgain();
    // Putting the grid flag back marks the document changed, with or without a window.
    mChanged = true;
    if (mSurface) {
        const UndoScroll scroll = mUndoScroll.value(scrollPosition);
        mSurface->showRestoredNet(scroll.x, scroll.y, watch);
    }
}

void cDocument::restoreDone(bool bound) {
    const auto report = [](const Failure& f) {
        General::ReportError(f, QStringLiteral("cDocument.treeRestored"), {}, false);
    };
    if (!bound) step([&] { takeTreeAgain(); }, report);
    step([&] { raise([&] { Q_EMIT treeRestored(QPrivateSignal()); }); }, report);
}

void cDocument::historyLost(const Failure& f) {
    InicializarVectorSinAgregar();
    EliminarArchivosTemporales();
    undoNotAvailable(f);
}

void cDocument::Undo() {
    std::optional<RestoreGuard> guard;
    // Whether the tree may have been restored, and whether the model and the nets follow it.
    bool restoring = false, bound = false;
    step(
        [&] {
            if (mUndoPosition > 1) {
                guard.emplace();
                if (mUndoSinceCleanup > 15) {
                    BackgroundFileEngine(*mSnapshots).DeleteFilesFromVector(mUndoFiles);
                    mUndoSinceCleanup = 0;
                }
                RaiseActualizarRedo(true);
                --mUndoPosition;
                if (mUndoPosition <= 1) RaiseActualizarUndo(false);
                RestoreWatch shown = watchShownNet();
                restoring = true;
                restorePosition(qint16(mUndoPosition + 1), mUndoPosition);
                snapshotShown(mUndoFiles.value(mUndoPosition), true);
                DefinitionKept kept(*this);  // drawing the restored net writes looks at most
                showRestoredSnapshot(qint16(mUndoPosition + 1), &shown);
                bound = true;
                kept.done();
                mUndoStepBack = true;
            }
            // The restored net's showing told it already: its documentation is loaded once.
            if (mSurface && !bound) NotifyNetShown();
        },
        [&](const Failure& f) { historyLost(f); });
    if (restoring) restoreDone(bound);
}

void cDocument::Redo() {
    if (mUndoPosition >= mUndoFiles.size() - 1 || mUndoPosition >= CantidadUndoPermitida) return;
    RestoreGuard guard;
    bool restoring = false, bound = false;
    step(
        [&] {
            ++mUndoPosition;
            mUndoStepBack = false;
            RestoreWatch shown = watchShownNet();
            restoring = true;
            restorePosition(qint16(mUndoPosition - 1), mUndoPosition);
            snapshotShown(mUndoFiles.value(mUndoPosition), true);
            DefinitionKept kept(*this);  // drawing the restored net writes looks at most
            showRestoredSnapshot(mUndoPosition, &shown);
            bound = true;
            kept.done();
            if (mUndoPosition == mUndoFiles.size() - 1 || mUndoPosition >= CantidadUndoPermitida)
                RaiseActualizarRedo(false);
            RaiseActualizarUndo(true);
        },
        [&](const Failure& f) { historyLost(f); });
    if (restoring) restoreDone(bound);
}
