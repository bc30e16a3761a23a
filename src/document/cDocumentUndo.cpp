// Undo and redo by snapshots of the whole document, kept in the document's own snapshot store.

#include "document/cDocument.h"

#include "platform/BackgroundFileEngine.h"
#include "platform/controls/Cursors.h"
#include "platform/diagram/DiagramControl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace {
// The hourglass pointer and the window's painting locked for the life of the guard.
class RestoreGuard {
public:
    explicit RestoreGuard(QObject* window) : window_(qobject_cast<QWidget*>(window)) {
        if (window_) {
            wasEnabled_ = window_->updatesEnabled();
            window_->setUpdatesEnabled(false);
        }
    }
    ~RestoreGuard() {
        if (window_) window_->setUpdatesEnabled(wasEnabled_);
    }
    RestoreGuard(const RestoreGuard&) = delete;
    RestoreGuard& operator=(const RestoreGuard&) = delete;

private:
    platform::PointerGuard wait_{Qt::WaitCursor};
    QPointer<QWidget> window_;
    bool wasEnabled_ = true;
};

void increment(qint16& counter) {
    if (counter == std::numeric_limits<qint16>::max())
        throw Failure(FailureNo::Overflow, QStringLiteral("Too many undo snapshots"));
    ++counter;
}

enum class Way { Plain, Trimming, EndTrimmed, ReplaceLast, Shift };
}  // namespace

cDocument::UndoScroll cDocument::currentScroll() const {
    if (!AddFlow) return {};
    return {qRound(AddFlow->ScrollX()), qRound(AddFlow->ScrollY())};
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

void cDocument::writeBackCurrentNet() {
    lChangeNet = false;
    XmlNode nets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    if (!nets || !mCurrentNet) return;
    const XmlNode stored = nets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(NetId)}});
    bool numeric = false;
    const qint32 currentId = mCurrentNet.child(QStringLiteral("NetId")).text().trimmed().toInt(&numeric);
    if (!stored || !numeric || currentId != NetId) return;
    // The net on display goes last in the list, as the net manager handed it back.
    nets.removeChild(stored);
    nets.appendChild(mCurrentNet);
    mNets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
}

void cDocument::AddFileToDiskUndoRedo() { addSnapshot(nullptr); }

void cDocument::addSnapshot(const QByteArray* asRead) {
    try {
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
        else if (mUndoStepBack && mUndoPosition < n)
            // Only a position reached by Undo is left behind. At the end of a full history
            // the snapshot shown is the newest: replacing it would lose a state.
            way = Way::ReplaceLast;

        const auto cutTo = [&](qint16 last) {
            mUndoFiles.resize(last + 1);
            mUndoScroll.resize(last + 1);
        };
        const auto write = [&](bool dropOldest) {
            BackgroundFileEngine engine(*mSnapshots);
            if (lChangeNet) writeBackCurrentNet();
            if (dropOldest) {
                if (mUndoFiles.size() < 2)
                    throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("The undo history has no snapshot to drop"));
                qint16 oldest = mUndoFiles[1];
                engine.AddFileToDiskUndoRedo(mDomDefinition, mUndoCounter, true, oldest);
            } else if (asRead && mDomDefinition.edits() == 0) {
                engine.AddBytesToDiskUndoRedo(*asRead, mUndoCounter);
            } else {
                engine.AddFileToDiskUndoRedo(mDomDefinition, mUndoCounter);
            }
            reloadModel();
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
    } catch (...) {
        // A history that cannot be written is dropped; the document itself is not touched.
        InicializarVectorSinAgregar();
        EliminarArchivosTemporales();
    }
}

void cDocument::showRestoredSnapshot(qint16 scrollPosition) {
    reloadModel();
    mNets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    mCurrentNet = mNets ? mNets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(NetId)}})
                        : XmlNode();
    // Putting the grid flag back marks the document changed, with or without a window.
    mChanged = true;
    if (ofrmDocument) {
        const UndoScroll scroll = mUndoScroll.value(scrollPosition);
        windowShowRestoredNet(scroll.x, scroll.y);
    }
}

void cDocument::Undo() {
    std::optional<RestoreGuard> guard;
    try {
        if (mUndoPosition > 1) {
            guard.emplace(mWindowObject.data());
            if (mUndoSinceCleanup > 15) {
                BackgroundFileEngine(*mSnapshots).DeleteFilesFromVector(mUndoFiles);
                mUndoSinceCleanup = 0;
            }
            RaiseActualizarRedo(true);
            --mUndoPosition;
            if (mUndoPosition <= 1) RaiseActualizarUndo(false);
            qint16 number = mUndoFiles.value(mUndoPosition);
            BackgroundFileEngine(*mSnapshots).Undo(mDomDefinition, number);
            showRestoredSnapshot(qint16(mUndoPosition + 1));
            mUndoStepBack = true;
        }
        if (ofrmDocument) NotifyClickInDiagram();
    } catch (...) {
        InicializarVectorSinAgregar();
        EliminarArchivosTemporales();
    }
}

void cDocument::Redo() {
    if (mUndoPosition >= mUndoFiles.size() - 1 || mUndoPosition >= CantidadUndoPermitida) return;
    RestoreGuard guard(mWindowObject.data());
    try {
        ++mUndoPosition;
        mUndoStepBack = false;
        qint16 number = mUndoFiles.value(mUndoPosition);
        BackgroundFileEngine(*mSnapshots).Redo(mDomDefinition, number);
        showRestoredSnapshot(mUndoPosition);
        if (mUndoPosition == mUndoFiles.size() - 1 || mUndoPosition >= CantidadUndoPermitida)
            RaiseActualizarRedo(false);
        RaiseActualizarUndo(true);
    } catch (...) {
        InicializarVectorSinAgregar();
        EliminarArchivosTemporales();
    }
}
