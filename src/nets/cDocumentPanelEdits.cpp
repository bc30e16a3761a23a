// What the window's panels hand back to the document (the tree panel's process parts, the
// documentation a net shares with its refined activity, a change of the profiles) and the
// history started again after a step of the window.

#include "document/cDocument.h"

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

// Ids are compared in code.
void cDocument::CopyDocumentationToRefinedActivity(qint32 netId, const XmlNode& documentation) {
    const QString id = QString::number(netId);
    for (const XmlNode& net : mNets.children(QStringLiteral("Net")))
        for (XmlNode entity : net.child(QStringLiteral("Entities")).children(QStringLiteral("Entity"))) {
            if (entity.child(QStringLiteral("SubNetId")).text().trimmed() != id) continue;
            XmlNode target = entity.child(QStringLiteral("Documentation"));
            if (target.isNull()) target = entity.appendElement(QStringLiteral("Documentation"));
            MultiLanguageText::replaceFrom(target, documentation);
            return;
        }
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
