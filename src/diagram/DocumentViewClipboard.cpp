// Copy, cut, paste and duplicate on the current net. The diagram control carries the nodes and
// links through the clipboard; the document gives every pasted thing new ids in the net and its
// own objects in the process definition, so that a paste is as consistent as a drawing.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "base/UiServices.h"
#include "diagram/DiagramEdits.h"
#include "docwindow/frmDocument.h"
#include "nets/ModelTransaction.h"
#include "nets/cGraphicRestriction.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"

#include <QSet>

#include <algorithm>

namespace {

constexpr qint16 KeyDelete = 46;

// The title and border entities belong to their subnet: they are never copied, and pasted ones
// (the clipboard is anybody's) are dropped.
bool isNetFrameType(const QString& type) {
    return type == NetFormat::TitleEntity || type == NetFormat::InputEntity || type == NetFormat::OutputEntity;
}

// Takes out of the paste what a net could not hold: title and border entities, and links the
// link rules do not allow. Copies of this program's own nets never carry either.
void dropForeignItems(DiagramControl& diagram) {
    for (DiagramNode* node : diagram.SelNodes().toList())
        if (isNetFrameType(node->Tag())) diagram.RemoveNode(node);
    cGraphicRestriction rules;
    for (DiagramLink* link : diagram.SelLinks().toList())
        if (!rules.ValidateLink(link->Org()->Tag(), link->Dst()->Tag())) diagram.RemoveLink(link);
}

}  // namespace

void DocumentView::Copy() {
    traced("cDocument.Copy", [&] {
        if (!AddFlow) return;
        for (DiagramNode* node : AddFlow->SelNodes().toList())
            if (isNetFrameType(node->Tag())) node->setSelected(false);
        AddFlow->Copy(1);
    });
}

void DocumentView::Cut() {
    traced("cDocument.Cut", [&] {
        if (!AddFlow) return;
        Copy();
        // The same removal as the Delete key, with its questions, consistency pass and write-back.
        Addflow_KeyDown(KeyDelete, 0);
        AddFlow->Refresh();
    });
}

void DocumentView::Paste() {
    traced("cDocument.Paste", [&] {
        if (!AddFlow) return;
        DiagramControl& diagram = *AddFlow;
        if (!diagram.CanPaste()) return;
        cDocument::DefinitionKept kept(doc_);  // the entities land with their model objects and links
        const QString folder = diagram_edits::entitiesPatternFolder(doc_.Definition());
        const XmlNode languages = doc_.GetLanguagesAvailablesforDoc();

        diagram.ClearSelection();
        diagram.Paste(true);
        dropForeignItems(diagram);
        const QList<DiagramNode*> pasted = diagram.SelNodes().toList();
        if (pasted.isEmpty()) return;
        MakeOffset();

        bool netsAdded = false;
        try {
            // The pasted entities, their model objects, subnets and links land together or not at all.
            ModelTransaction transaction;
            doc_.PasteEntitiesToNet(diagram, folder, languages);
            for (DiagramNode* node : pasted) doc_.AddEntityToBusinessProcess(node->Key(), node->Tag());

            // Every pasted refined activity gets a new, empty subnet; the copied one's stays its own.
            QList<DiagramLink*> borderLinks;
            QSet<DiagramLink*> seen;
            for (DiagramNode* node : pasted) {
                if (node->Tag() != NetFormat::RefinedActivity) continue;
                doc_.AddSubnetForEntity(node->Key(), node->Tag(), node->Text().trimmed());
                netsAdded = true;
                for (const auto& links : {node->InLinks().toList(), node->OutLinks().toList()})
                    for (DiagramLink* link : links)
                        if (!seen.contains(link)) {
                            seen.insert(link);
                            borderLinks.append(link);
                        }
            }
            // Once per link, after all subnets exist: a link between two refined activities
            // gives each subnet its one border entity.
            for (DiagramLink* link : std::as_const(borderLinks))
                doc_.AddEntitiesToSubnet(link->Org()->Key(), link->Dst()->Key());
            // Each pasted link's model side, once, from the node it leaves.
            for (DiagramNode* node : pasted)
                for (DiagramLink* link : node->OutLinks().toList())
                    doc_.AddLinkToBusinessProcess(node->Key(), link->Dst()->Key(), folder);
            transaction.commit();
        } catch (...) {
            for (DiagramNode* node : pasted) diagram.RemoveNode(node);
            throw;
        }
        doc_.MarkChanged();
        if (ofrmDocument && netsAdded) {
            ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
            ofrmDocument->SetNets(doc_.Nets());
        }
        kept.done();
    });
}

void DocumentView::MakeOffset() {
    traced("cDocument.MakeOffset", [&] {
        if (!AddFlow) return;
        const QList<DiagramNode*> nodes = AddFlow->SelNodes().toList();
        if (nodes.isEmpty()) return;
        double left = nodes.first()->Left(), top = nodes.first()->Top();
        for (const DiagramNode* node : nodes) {
            if (node->Left() < left) left = node->Left();
            if (node->Top() < top) top = node->Top();
        }
        for (DiagramNode* node : nodes) {
            node->setLeft(node->Left() - left);
            node->setTop(node->Top() - top);
        }
    });
}

bool DocumentView::Duplicate() {
    return traced("cDocument.Duplicate", [&] {
        if (!AddFlow) return false;
        // With nothing selected that Copy takes, a paste would bring back whatever the clipboard
        // held before: nothing is duplicated and the clipboard stays as it was.
        const QList<DiagramNode*> selected = AddFlow->SelNodes().toList();
        if (std::all_of(selected.cbegin(), selected.cend(),
                        [](const DiagramNode* node) { return isNetFrameType(node->Tag()); }))
            return false;
        Copy();
        Paste();
        ui().clearClipboard();
        return true;
    });
}
