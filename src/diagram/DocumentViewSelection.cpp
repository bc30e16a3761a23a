// What the document tells the application about the entity or link the user clicked: its
// font, shape and line state for the tools, and its documentation for the documentation panel.
// Only reads: nothing in the diagram or the document changes.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "platform/Notifier.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramTypes.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <cmath>

namespace {
// The five font reports shared by entities and links; the size to the nearest whole number,
// halves to the even one.
void reportFont(Notifier& notifier, const DiagramFont& font) {
    notifier.RaiseFontSelectedStatus(font.Name);
    notifier.RaiseFontSelectedStatusBold(font.Bold);
    notifier.RaiseFontSelectedStatusItalic(font.Italic);
    notifier.RaiseFontSelectedStatusUnderline(font.Underline);
    // Under the default rounding mode 8.5 is reported as "8" and 9.5 as "10".
    notifier.RaiseFontSelectedStatusSize(QString::number(qint64(std::nearbyint(float(font.Size)))));
}

// Rounds as the font size does, so a width of 1.5 and one of 2.5 both give 2.
qint32 roundedWidth(double width) { return qint32(std::nearbyint(float(width))); }
}  // namespace

// Reports the node's look to the tools first, then gathers its documentation from the current net
// and hands it to the panel. The node's key gives the entity's id and its tag the entity's type;
// the two together address the entity in the net.
void DocumentView::NotifyClickEntity(DiagramNode* node) {
    traced("cDocument.NotifyClickEntity", [&] {
        // Tested before the node, so a document in the background ignores even a click without a
        // node instead of failing.
        if (!doc_.IsActiveDocument()) return;
        if (!node) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No entity was clicked"));
        // The notifier is optional: without one the tools hear nothing, but the documentation is
        // still loaded below.
        if (doc_.oNotifier) {
            Notifier& n = *doc_.oNotifier;
            reportFont(n, node->Font());
            n.RaiseEntityShapeStatus(node->Shape());
            n.RaiseEntityShapeStatusAligment(node->Alignment());
            n.RaiseEntityShapeStatusAutoSize(node->AutoSize());
            n.RaiseEntityShapeStatusBorderStyle(node->DrawStyle());
            n.RaiseEntityShapeStatusPicturePosition(node->PicturePosition());
            n.RaiseEntityShapeStatusRotate(qint16(node->Orientation()));
            n.RaiseEntityShapeStatusSizeable(node->Sizeable());
            n.RaiseDrawWidthStatus(roundedWidth(node->DrawWidth()));
        }

        const qint32 id = NetFormat::keyId(node->Key());
        const QString type = node->Tag();
        NetManager nets;
        XmlNode documentation, extended;
        QString label;
        // The title stands for the net itself, so its documentation is the net's own and no entity
        // is looked up. The label stays empty and ActividadSeleccionada is cleared, so no type
        // from an earlier click remains.
        if (type == NetFormat::TitleEntity) {
            documentation = nets.GetNetDocumentation(doc_.CurrentNet());
            extended = nets.GetNetExtendedDocumentation(doc_.CurrentNet());
            ActividadSeleccionada.clear();
        } else {
            nets.GetEntityDocumentation(doc_.CurrentNet(), id, type, documentation);
            // Holds the type of the clicked entity, not its id, and is set only once the
            // documentation has been read without a failure.
            ActividadSeleccionada = type;
            nets.GetEntityExtendedDocumentation(doc_.CurrentNet(), id, type, extended);
            nets.GetEntityLabel(doc_.CurrentNet(), id, type, label);
        }
        // Starts at 0, so an entity for which no value is filled in is reported as not showing its
        // text. The title passes through here too.
        qint32 showText = 0;
        nets.GetEntityShowText(doc_.CurrentNet(), id, type, showText);
        if (doc_.oNotifier) doc_.oNotifier->RaiseEntityShapeShowText(showText != 0);

        const QString text = node->Text();
        // With the name text "Entity", the node text "Approve" and the label "A1" this gives
        // "Entity: Approve (A1)". A title's caption is replaced below, without the brackets.
        QString caption =
            doc_.msgEntityName + QStringLiteral(": ") + text + QStringLiteral(" (") + label + QLatin1Char(')');
        // -1 marks an id that does not apply. A refined activity asks only for subNetId, a title
        // only for netId, and other types leave both at -1, so the two are never both filled.
        qint32 netId = -1;
        qint32 subNetId = -1;
        if (type == NetFormat::RefinedActivity) {
            nets.GetSubNetId(doc_.CurrentNet(), node->Key(), type, subNetId);
        } else if (type == NetFormat::TitleEntity) {
            caption = doc_.msgDiagramName + QStringLiteral(": ") + text;
            netId = nets.GetNetId(doc_.CurrentNet());
        }
        LoadDocumentationToForm(documentation, caption, netId, subNetId, extended);
    });
}

// The link's counterpart of NotifyClickEntity: only font and line width go to the tools before the
// documentation is loaded. ActividadSeleccionada keeps its value.
void DocumentView::NotifyClickLink(DiagramLink* link) {
    traced("cDocument.NotifyClickLink", [&] {
        if (!doc_.IsActiveDocument()) return;
        // The origin is required as well as the link, because the calls below address a link
        // through the entity it leaves.
        if (!link || !link->Org()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No link was clicked"));
        if (doc_.oNotifier) {
            reportFont(*doc_.oNotifier, link->Font());
            doc_.oNotifier->RaiseDrawWidthStatus(roundedWidth(link->DrawWidth()));
        }
        // Four values identify the link in the net: id and type of its origin, then its own id and
        // tag. The three lookups below must all be given the same four.
        const qint32 originId = NetFormat::keyId(link->Org()->Key());
        const QString originType = link->Org()->Tag();
        const qint32 linkId = NetFormat::keyId(link->Key());
        NetManager nets;
        XmlNode documentation, extended;
        qint32 showText = 0;
        nets.GetLinkDocumentation(doc_.CurrentNet(), originId, originType, linkId, link->Tag(), documentation);
        nets.GetLinkExtendedDocumentation(doc_.CurrentNet(), originId, originType, linkId, link->Tag(), extended);
        nets.GetLinkShowText(doc_.CurrentNet(), originId, originType, linkId, link->Tag(), showText);
        if (doc_.oNotifier) doc_.oNotifier->RaiseEntityShapeShowText(showText != 0);
        // A link has neither a net nor a subnet of its own, hence -1 for both ids.
        LoadDocumentationToForm(documentation, doc_.msgLinkName + QStringLiteral(": ") + link->Text(), -1, -1,
                                extended);
    });
}
