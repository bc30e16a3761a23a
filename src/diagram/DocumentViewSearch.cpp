// The activity search: the hits of a text across every net of the document, one hit shown at a
// time, and the activities selected on the diagram shown. The search reads the document as it
// stands in memory, unsaved edits included (the diagram is written back after every edit).

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "nets/cDataEntity.h"
#include "nets/cFind.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetManager.h"

namespace {
const QString kNetsPath = QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net");
const QString kDefaultDescription = QStringLiteral("Properties/Description/Languages/Language[Default=1]/Description");

// A refined activity is found by its description only.
bool isActivityKind(const QString& type, bool withRefined) {
    static const QStringList kinds = {QStringLiteral("Activity"), QStringLiteral("FinalActivity"),
                                      QStringLiteral("Initial_Activity"), QStringLiteral("External_Process")};
    return kinds.contains(type) || (withRefined && type == QLatin1String("Refined_Activity"));
}

XmlNode requiredChild(const XmlNode& parent, const QString& name) {
    const XmlNode child = parent.child(name);
    if (child.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("An entity has no %1").arg(name));
    return child;
}

QString defaultDescription(const XmlNode& entity) {
    const XmlNode description = entity.selectSingleNode(kDefaultDescription);
    if (description.isNull())
        throw Failure(FailureNo::ObjectNotSet,
                      QStringLiteral("An activity has no description in the default language"));
    return description.text();
}

qint32 wholeNumber(const XmlNode& node) {
    bool ok = false;
    const qint32 value = node.text().trimmed().toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("'%1' is not a number").arg(node.text()));
    return value;
}

// The matching table of the search: ids are compared as written, descriptions without case.
// An empty search text occurs in every non-empty value.
bool matches(QString value, QString wanted, bool exact, bool byId) {
    value = value.trimmed();
    wanted = wanted.trimmed();
    if (!byId) {
        value = value.toUpper();
        wanted = wanted.toUpper();
    }
    if (exact) return value == wanted;
    return !value.isEmpty() && value.contains(wanted);
}

void clearSelection(DiagramControl& diagram) {
    for (int i = 1; i <= diagram.Nodes().Count(); ++i) diagram.Nodes().Item(i)->setSelected(false);
}
}  // namespace

QList<cFind> DocumentView::BuscarCoincidencias(const QString& pCadena, bool TipoBusqueda, bool Orden) {
    return traced("cDocument.BuscarCoincidencias", [&] {
        if (doc_.Definition().isEmpty())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
        QList<cFind> hits;
        for (const XmlNode& net : doc_.Definition().selectNodes(kNetsPath)) {
            const XmlNode entities = net.child(QStringLiteral("Entities"));
            if (entities.isNull()) continue;
            for (const XmlNode& entity : entities.children(QStringLiteral("Entity"))) {
                if (!isActivityKind(requiredChild(entity, QStringLiteral("Type")).text(), !Orden)) continue;
                const QString value =
                    Orden ? requiredChild(entity, QStringLiteral("ActId")).text() : defaultDescription(entity);
                if (!matches(value, pCadena, TipoBusqueda, Orden)) continue;
                cFind hit;
                hit.ActId = wholeNumber(requiredChild(entity, QStringLiteral("EntityId")));
                hit.NetId = wholeNumber(requiredChild(net, QStringLiteral("NetId")));
                hits.append(hit);
            }
        }
        if (hits.isEmpty()) {
            if (AddFlow) clearSelection(*AddFlow);
            doc_.RaiseAvisoNoHayActividades();
        }
        return hits;
    });
}

void DocumentView::Buscar(const QString& pActId, qint32 pNetId) {
    // A hit that cannot be shown leaves the rest undone, without a word.
    quietStep([&] {
        if (!AddFlow) return;
        DiagramControl& diagram = *AddFlow;
        clearSelection(diagram);
        if (pNetId != doc_.NetId) {
            doc_.NetId = pNetId;
            const XmlNode folder =
                doc_.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"));
            if (folder.isNull())
                throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element EntitiesPatternPath is missing"));
            NetManager().SaveDiagram(doc_.CurrentNet(), diagram, folder.text());
            if (ofrmDocument) ofrmDocument->SelectNet(pNetId);
            doc_.LoadNet(pNetId);
            doc_.DrawNet();
        }
        DiagramNode* node = diagram.Nodes().Item(General::MakeDocKey(pActId.trimmed().toInt()));
        node->setSelected(true);
        node->EnsureVisible();
    });
}

QList<cDataEntity> DocumentView::GetNodeSelecteds() {
    return traced("cDocument.GetNodeSelecteds", [&] {
        QList<cDataEntity> selected;
        if (doc_.Definition().isEmpty())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
        const QList<XmlNode> nets = doc_.Definition().selectNodes(kNetsPath + QStringLiteral("[NetId=$id]"),
                                                                  {{QStringLiteral("id"), double(doc_.NetId)}});
        for (const XmlNode& net : nets) {
            const XmlNode entities = net.child(QStringLiteral("Entities"));
            if (entities.isNull()) continue;
            for (const XmlNode& entity : entities.children(QStringLiteral("Entity"))) {
                const QString type = requiredChild(entity, QStringLiteral("Type")).text();
                if (!isActivityKind(type, false)) continue;
                const QString id = requiredChild(entity, QStringLiteral("EntityId")).text().trimmed();
                if (!AddFlow) continue;
                for (DiagramNode* node : AddFlow->Nodes()) {
                    if (!node->Selected() || QString(node->Key()).remove(QStringLiteral("K|")).trimmed() != id)
                        continue;
                    cDataEntity item;
                    item.ActId = requiredChild(entity, QStringLiteral("ActId")).text();
                    item.EntityType = type;
                    item.Description = defaultDescription(entity);
                    selected.append(item);
                }
            }
        }
        return selected;
    });
}
