// The activity search on the diagram: the document's hits of a text (cDocument::FindActivities)
// shown one at a time, and the activities selected on the diagram reported.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "core/General.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "nets/ActivityEntities.h"
#include "nets/cDataEntity.h"
#include "nets/cFind.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetManager.h"

using namespace activity_entities;

namespace {
// Diagram positions count from 1, so the loop runs up to and including Count(); with no nodes it
// does nothing.
void clearSelection(DiagramControl& diagram) {
    for (int i = 1; i <= diagram.Nodes().Count(); ++i) diagram.Nodes().Item(i)->setSelected(false);
}
}  // namespace

QList<cFind> DocumentView::BuscarCoincidencias(const QString& pCadena, bool TipoBusqueda, bool Orden) {
    return traced("cDocument.BuscarCoincidencias", [&] { return doc_.FindActivities(pCadena, TipoBusqueda, Orden); });
}

// The document found no activity: nothing stays selected, before the search says so.
void DocumentView::unselectNodes() {
    if (AddFlow) clearSelection(*AddFlow);
}

// Shows one search hit. The old selection goes first, then the hit's net is brought up if another
// one is on display, and only then is the node looked up, because the lookup works on the nodes of
// the net now drawn.
void DocumentView::Buscar(const QString& pActId, qint32 pNetId) {
    // A hit that cannot be shown leaves the rest undone, without a word.
    quietStep([&] {
        if (!AddFlow) return;
        DiagramControl& diagram = *AddFlow;
        clearSelection(diagram);
        // With the hit in the net already on display, none of this runs and the diagram stays as
        // drawn. Otherwise the diagram is written back before ShowNet, while it still holds the
        // net being left.
        if (pNetId != doc_.NetId) {
            const XmlNode folder =
                doc_.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"));
            // Thrown before anything is saved or switched, so the net on display stays; its
            // selection is already cleared.
            if (folder.isNull())
                throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element EntitiesPatternPath is missing"));
            doc_.SaveDiagramToNet(diagram, folder.text());
            doc_.ShowNet(pNetId);
            if (ofrmDocument) ofrmDocument->SelectNet(pNetId);
        }
        // The activity id becomes the node's key: " 12 " is trimmed to "12" and looked up under
        // the key made from 12. Text that is no number gives 0.
        DiagramNode* node = diagram.Nodes().Item(General::MakeDocKey(pActId.trimmed().toInt()));
        node->setSelected(true);
        node->EnsureVisible();
    });
}

// Reads the entities of the net on display from the process document and matches them with the
// selected nodes. The result therefore follows the order of the entities in the document, not the
// order in which the user selected them.
QList<cDataEntity> DocumentView::GetNodeSelecteds() {
    return traced("cDocument.GetNodeSelecteds", [&] {
        QList<cDataEntity> selected;
        if (doc_.Definition().isEmpty())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
        // The id is bound as a number, so NetId is compared by value and not as text.
        const QList<XmlNode> nets = doc_.Definition().selectNodes(NetsPath + QStringLiteral("[NetId=$id]"),
                                                                  {{QStringLiteral("id"), double(doc_.NetId)}});
        for (const XmlNode& net : nets) {
            const XmlNode entities = net.child(QStringLiteral("Entities"));
            if (entities.isNull()) continue;
            for (const XmlNode& entity : entities.children(QStringLiteral("Entity"))) {
                const QString type = requiredChild(entity, QStringLiteral("Type")).text();
                // Other kinds of entity are dropped here, before their EntityId and ActId are
                // asked for.
                if (!isActivityKind(type, false)) continue;
                const QString id = requiredChild(entity, QStringLiteral("EntityId")).text().trimmed();
                if (!AddFlow) continue;
                for (DiagramNode* node : AddFlow->Nodes()) {
                    // Keys are compared as text without their "K|" mark: a selected node "K|7"
                    // matches the EntityId "7". The key is copied into a QString first because
                    // remove() changes the string it is called on.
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
