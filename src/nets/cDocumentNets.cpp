// The nets of a document: the current net, the net list and its counter, the working marks.

#include "document/cDocument.h"

#include "nets/NetGraph.h"

namespace {
XmlNode requireNode(const XmlDocument& dom, const QString& path) {
    XmlNode n = dom.selectSingleNode(path);
    if (n.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element %1 is missing").arg(path));
    return n;
}

const QString LastNetIdPath = QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId");
}  // namespace

void cDocument::LoadNet(qint32 pNetId) {
    traced("cDocument.LoadNet", [&] {
        if (mNets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no nets"));
        mCurrentNet = mNets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(pNetId)}});
        mCurrentNetId = pNetId;
    });
}

XmlNode cDocument::GetNets() {
    return traced("cDocument.GetNets", [&] {
        if (mNets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no nets"));
        return mNets.cloneNode(true);
    });
}

bool cDocument::GetExistNets() {
    if (mNets.isNull()) return false;
    try {
        return !mNets.xml().trimmed().isEmpty();
    } catch (...) {
        return true;
    }
}

qint32 cDocument::CalcMaxNetId() {
    return traced("cDocument.CalcMaxNetId", [&] {
        const XmlNode last = requireNode(mDomDefinition, LastNetIdPath);
        qint32 value = 0;
        if (!NetGraph::toNumber(last.text().toUtf8(), &value))
            throw Failure(FailureNo::TypeMismatch, QStringLiteral("LastNetId is not a whole number: '%1'").arg(last.text()));
        return value;
    });
}

void cDocument::SetLastNetId(XmlDocument& dom, qint32 pNetId) {
    traced("cDocument.SetLastNetId", [&] { requireNode(dom, LastNetIdPath).setText(QString::number(pNetId)); });
}

void cDocument::ClearMarksInEntities() {
    traced("cDocument.ClearMarksInEntities", [&] { NetGraph::ClearMarks(mNets); });
}
