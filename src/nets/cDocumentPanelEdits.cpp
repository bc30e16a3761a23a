// What the window's panels hand back to the document (the tree panel's process parts, the
// documentation a net shares with its refined activity, a change of the profiles) and the
// history started again after a step of the window.

#include "document/cDocument.h"

#include "platform/diagram/EntityIndex.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/MultiLanguageText.h"

void cDocument::ReplaceProcessPart(const QString& name, const XmlNode& part) {
    XmlNode process = mDomDefinition.selectSingleNode(QStringLiteral("//BPDefinition/DazuvaBPEngine/BusinessProcess"));
    if (process.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process definition"));
    if (part != process.child(name)) {
        if (XmlNode old = process.child(name); !old.isNull()) process.removeChild(old);
        XmlNode node = part;
        process.appendChild(node);
    }
    // A change made in the panel closes with the question to save it.
    MarkChanged();
}

// Ids are compared in code. The refined activity that opens a net stands in the net's parent
// net, and the root net has none. Each text typed into a subnet's documentation comes here: the
// kept index of the parent net's entities finds the activity without a walk of that net.
void cDocument::CopyDocumentationToRefinedActivity(qint32 netId, const XmlNode& documentation) {
    const QString id = QString::number(netId);
    const auto netOf = [&](const QString& wanted) {
        for (const XmlNode& net : mNets.children(QStringLiteral("Net")))
            if (net.child(QStringLiteral("NetId")).text().trimmed() == wanted) return net;
        return XmlNode();
    };
    bool numeric = false;
    const qint32 parentId = netOf(id).child(QStringLiteral("NetParentId")).text().trimmed().toInt(&numeric);
    if (!numeric || parentId == 0) return;
    const XmlNode parent = netOf(QString::number(parentId));
    if (parent.isNull()) return;
    XmlNode entity;
    if (const EntityIndex* index = EntityIndex::ofNet(parent); index && index->subNetsPlain() && netId != 0) {
        if (const EntityIndex::Entity* refined = index->refining(netId)) entity = parent.handleOf(refined->node);
    } else {
        // A SubNetId the index cannot read as the tree does (blanks, a missing one) is read here.
        for (const XmlNode& e : parent.child(QStringLiteral("Entities")).children(QStringLiteral("Entity")))
            if (e.child(QStringLiteral("SubNetId")).text().trimmed() == id) {
                entity = e;
                break;
            }
    }
    if (entity.isNull()) return;
    XmlNode target = entity.child(QStringLiteral("Documentation"));
    if (target.isNull()) target = entity.appendElement(QStringLiteral("Documentation"));
    MultiLanguageText::replaceFrom(target, documentation);
}

void cDocument::CopyDocumentationToNet(qint32 netId, const XmlNode& documentation) {
    const QString id = QString::number(netId);
    for (const XmlNode& net : mNets.children(QStringLiteral("Net"))) {
        if (net.child(QStringLiteral("NetId")).text().trimmed() != id) continue;
        MultiLanguageText::replaceFrom(NetManager().GetNetDocumentation(net), documentation);
        return;
    }
}

void cDocument::ProfilesChanged() { RaiseRecargarPerfilesComboMenu(); }

void cDocument::RestartHistory() {
    RaiseActualizarRedraw(false);
    startHistoryAfterChange();
    RaiseActualizarRedraw(true);
}

bool cDocument::RestartNetHistory(const std::function<void(const Failure&)>& report) {
    const auto run = [&](const auto& body) {
        if (!report) {
            body();
            return true;
        }
        return step(body, report);
    };
    run([&] { RaiseActualizarRedraw(false); });
    const bool started = run([&] { StartNetHistory(); });
    run([&] { RaiseActualizarUndo(false); });
    run([&] { RaiseActualizarRedo(false); });
    run([&] { RaiseActualizarRedraw(true); });
    return started;
}
