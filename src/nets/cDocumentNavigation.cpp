// Drawing the net on display and moving to the parent or the root net.

#include "document/cDocument.h"

#include "core/General.h"
#include "document/DocumentSurface.h"
#include "platform/Notifier.h"
#include "platform/diagram/NetManager.h"

#include <QMetaMethod>

namespace {
QString entityPatternFolder(const XmlDocument& dom) {
    const XmlNode folder = dom.selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"));
    if (folder.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("The element /BPDefinition/Properties/EntitiesPatternPath is missing"));
    return folder.text();
}
}  // namespace

void cDocument::DrawNet() {
    traced("cDocument.DrawNet", [&] {
        if (mCurrentNet.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no net on display"));
        // Drawing writes the net's look and the documentation's language entries at most: whether
        // the definition agrees with the nets stays known.
        DefinitionKept kept(*this);
        if (mSurface) {
            mSurface->clear();
            mSurface->refresh();
        }
        if (oNotifier) oNotifier->RaiseChangeStatusToolsNavigationNet(mCurrentNetId != mRootNetId);
        if (mSurface) {
            const QString caption = NetManager().GetNetName(mCurrentNet) + QStringLiteral("  ");
            raise([&] { Q_EMIT netCaptionChanged(caption, QPrivateSignal()); });
        }

        ChangeBackColor(NetManager().GetNetBackColor(mCurrentNet));
        ChangeGridColor(NetManager().GetNetGridColor(mCurrentNet));
        ChangeGridSize(qRound(NetManager().GetNetGridSize(mCurrentNet)));
        ChangeGridStyle(NetManager().GetNetGridStyle(mCurrentNet));
        ChangeZoomLevel(NetManager().GetNetZoom(mCurrentNet));
        ChangeSnapToGrid(NetManager().GetNetSnapToGrid(mCurrentNet));
        ShowGrid(NetManager().GetNetShowGrid(mCurrentNet));

        if (mSurface) mSurface->drawNet(mCurrentNet);
        NotifyNetShown();
        if (mSurface) mSurface->refresh();

        // The documentation panel keeps this last load. The net's id is read from the net
        // itself: a copy of a net of many entities would cost a second tree for one number.
        if (mSurface) {
            NetManager netManager;
            const qint32 netId = netManager.GetNetId(mCurrentNet);
            raise([&] {
                Q_EMIT documentationShown(mCurrentNet.child(QStringLiteral("Documentation")),
                                          mCurrentNet.child(QStringLiteral("Description")).text(), netId, -1, XmlNode(),
                                          QPrivateSignal());
            });
        }
        mDiagramUnwritten = false;  // the diagram shows what the net holds
        kept.done();
    });
}

void cDocument::ShowNet(qint32 netId) {
    traced("cDocument.ShowNet", [&] {
        if (mNets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no nets"));
        if (mNets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(netId)}}).isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no net %1").arg(netId));
        const XmlNode shownNet = mCurrentNet;
        const qint32 shownId = mCurrentNetId;
        const qint32 shownNetId = NetId;
        LoadNet(netId);
        NetId = netId;
        try {
            DrawNet();
        } catch (...) {
            // Back on the net shown before, drawn again over what the failed drawing left.
            mCurrentNet = shownNet;
            mCurrentNetId = shownId;
            NetId = shownNetId;
            if (mCurrentNet)
                step([&] { DrawNet(); },
                     [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.ShowNet"), {}, false); });
            throw;
        }
    });
}

void cDocument::NotifyNetShown() {
    if (isSignalConnected(QMetaMethod::fromSignal(&cDocument::netShown))) {
        raise([&] { Q_EMIT netShown(QPrivateSignal()); });
        return;
    }
    // No view: the net's stored look is what a diagram would show.
    traced("cDocument.NotifyClickInDiagram", [&] {
        if (!IsActiveDocument() || !oNotifier) return;
        NetManager look;
        oNotifier->RaiseDiagramShowGridStatus(look.GetNetShowGrid(mCurrentNet));
        oNotifier->RaiseDiagramSnapToGridStatus(look.GetNetSnapToGrid(mCurrentNet));
        oNotifier->RaiseDiagramGridSize(QString::number(look.GetNetGridSize(mCurrentNet)));
        oNotifier->RaiseDiagramGridStyle(look.GetNetGridStyle(mCurrentNet));
    });
}

void cDocument::GoToParentNet() {
    traced("cDocument.GoToParentNet", [&] {
        if (mCurrentNet.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no net on display"));
        if (mCurrentNetId == mRootNetId) return;
        // The looks of the net left written back, the other drawn: the definition is untouched.
        DefinitionKept kept(*this);
        const QString folder = entityPatternFolder(mDomDefinition);
        if (mSurface) mSurface->storeNet(mCurrentNet, folder);
        const qint32 parent = NetManager().GetNetParentId(mCurrentNet);
        ShowNet(parent);
        raise([&] { Q_EMIT netSelected(parent, QPrivateSignal()); });
        kept.done();
    });
}

void cDocument::GoToRootNet() {
    traced("cDocument.GoToRootNet", [&] {
        // The looks of the net left written back, the other drawn: the definition is untouched.
        DefinitionKept kept(*this);
        const QString folder = entityPatternFolder(mDomDefinition);
        if (mSurface) mSurface->storeNet(mCurrentNet, folder);
        ShowNet(mRootNetId);
        raise([&] { Q_EMIT netSelected(mRootNetId, QPrivateSignal()); });
        kept.done();
    });
}

QString cDocument::GetActualNetName() {
    return traced("cDocument.GetActualNetName", [&] {
        if (mCurrentNet.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no net on display"));
        return NetManager().GetNetName(mCurrentNet);
    });
}
