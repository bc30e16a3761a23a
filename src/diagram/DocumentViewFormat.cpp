// The look of what the user selected on the diagram: colours, lines, borders, shapes, fonts,
// text and picture placement, sizes and alignment; the entity texts and the process
// description; the pictures of the selected entities. The diagram changes at once; the net
// catches up at the next SaveNet, which some commands take themselves (those that say so
// below) and the toolbar takes after the others.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "docwindow/frmDocument.h"
#include "platform/ThreeD.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"
#include "platform/ThreeD.h"

#include <QScopeGuard>

namespace {
// The standard fills of an activity: manual light yellow, automatic cyan.
constexpr qint32 ManualActivityFill = 0x80FFFF;
constexpr qint32 AutomaticActivityFill = 0xFFFF00;
constexpr qint32 Transparent = -1;
constexpr qint32 SolidBorder = 0;
constexpr qint32 TransparentBorder = 5;
constexpr qint32 PictureRelativeToText = 9;
// Where the dispatcher marker sits, and where a node without it puts its picture.
constexpr qint32 MarkerPosition = 5;
constexpr qint32 NoMarkerPosition = 6;

const QString ActivityTag = QStringLiteral("Activity");
const QString CommonLink = QStringLiteral("Common_Link");
}  // namespace

// ---- shared walks ------------------------------------------------------------------------------

// Sets a property on every selected node and, for the commands that also act on links, on every
// selected link; saves the net when `saves` says so and something was changed; then repaints
// and marks the document changed.
template <class OnNode, class OnLink>
void DocumentView::formatSelection(const char* name, bool saves, OnNode&& onNode, OnLink&& onLink) {
    traced(name, [&] {
        if (AddFlow) {
            bool changedSomething = false;
            // toList takes the selection as a list before the first setter runs, so the loop walks
            // that list and not the live selection of the control. The same form is used wherever
            // this file changes selected nodes.
            for (DiagramNode* node : AddFlow->SelNodes().toList())
                if (onNode(*node)) changedSomething = true;
            // Links come after all the nodes, and both loops feed the same flag, so one changed
            // link is enough to ask for a save even when no node was touched.
            for (DiagramLink* link : AddFlow->SelLinks().toList())
                if (onLink(*link)) changedSomething = true;
            // The save comes after both loops, so one command saves the net at most once however
            // many items are selected. With nothing selected, or with callbacks that all return
            // false, it is skipped.
            if (saves && changedSomething) doc_.SaveNet();
            AddFlow->Refresh();
        }
        // This stands outside the diagram check: the document is marked changed even when there is
        // no diagram or the selection is empty.
        doc_.MarkChanged();
    });
}

namespace {
// Turns a plain setter into the callback formatSelection expects. It returns true for each node
// without comparing old and new values, so setting the same value again still counts as a change
// and can cause a save.
template <class Set>
auto onEveryNode(Set set) {
    return [set](DiagramNode& node) {
        set(node);
        return true;
    };
}
// The counterpart for links, with the same rule: a link handed to the setter counts as changed.
template <class Set>
auto onEveryLink(Set set) {
    return [set](DiagramLink& link) {
        set(link);
        return true;
    };
}
// For commands that act on nodes only. Returning false leaves the links alone and keeps them from
// triggering a save.
const auto noLinks = [](DiagramLink&) { return false; };
}  // namespace

// Whether the node shows an activity that the process model runs automatically; an activity the
// model does not hold, and every other entity, is not.
bool DocumentView::isAutomaticActivity(const DiagramNode& node) {
    // Both tests come before the model is touched: GetBusinessProcess is reached only when
    // HasBusinessProcess has said yes, and entities with another tag never get as far as the id
    // lookup.
    if (node.Tag() != ActivityTag || !doc_.HasBusinessProcess()) return false;
    // A node's key is not the model's key. The key gives the entity id, the current net turns that
    // into an activity id, and the model is then asked for it as decimal text, so id 12 is looked
    // up as "12".
    const qint32 actId = NetManager().GetEntityActId(doc_.CurrentNet(), NetFormat::keyId(node.Key()), node.Tag());
    const ProcessActivities activities = doc_.GetBusinessProcess().GetActivities();
    // Item is called only after Exists has confirmed the key, so an activity missing from the
    // model answers false here instead of being fetched.
    if (!activities.Exists(QString::number(actId))) return false;
    return activities.Item(QString::number(actId)).GetExecution() == QLatin1String("A");
}

// Tells whether the node is an activity the process model holds, manual or automatic, by the same
// id lookup as isAutomaticActivity. ChangeEntityPicture needs both answers: this one to decide
// whether a standard look applies, the other to decide which.
bool DocumentView::isModelActivity(const DiagramNode& node) {
    if (node.Tag() != ActivityTag || !doc_.HasBusinessProcess()) return false;
    const qint32 actId = NetManager().GetEntityActId(doc_.CurrentNet(), NetFormat::keyId(node.Key()), node.Tag());
    return doc_.GetBusinessProcess().GetActivities().Exists(QString::number(actId));
}

// ---- selection ---------------------------------------------------------------------------------

void DocumentView::SelectAll() {
    // Selecting alters no document content, so unlike the format commands this one does not mark
    // the document changed.
    traced("cDocument.SelectAll", [&] {
        if (AddFlow) AddFlow->SelectAll();
    });
}

// ---- fonts -------------------------------------------------------------------------------------

void DocumentView::ChangeFont(const QString& fontName) {
    // The lambdas capture the parameter by reference. That holds because formatSelection runs them
    // before it returns; a callback kept for later would need a copy.
    formatSelection("cDocument.ChangeFont", false, onEveryNode([&](DiagramNode& n) { n.setFontName(fontName); }),
                    onEveryLink([&](DiagramLink& l) { l.setFontName(fontName); }));
}

void DocumentView::ChangeFontSize(qint32 size) {
    formatSelection("cDocument.ChangeFontSize", false, onEveryNode([&](DiagramNode& n) { n.setFontSize(size); }),
                    onEveryLink([&](DiagramLink& l) { l.setFontSize(size); }));
}

void DocumentView::ChangeFontBold(bool bold) {
    formatSelection("cDocument.ChangeFontBold", false, onEveryNode([&](DiagramNode& n) { n.setFontBold(bold); }),
                    onEveryLink([&](DiagramLink& l) { l.setFontBold(bold); }));
}

void DocumentView::ChangeFontItalic(bool italic) {
    formatSelection("cDocument.ChangeFontItalic", false, onEveryNode([&](DiagramNode& n) { n.setFontItalic(italic); }),
                    onEveryLink([&](DiagramLink& l) { l.setFontItalic(italic); }));
}

void DocumentView::ChangeFontUnderline(bool underline) {
    formatSelection("cDocument.ChangeFontUnderline", false,
                    onEveryNode([&](DiagramNode& n) { n.setFontUnderline(underline); }),
                    onEveryLink([&](DiagramLink& l) { l.setFontUnderline(underline); }));
}

// The text colour of nodes and links, set through ForeColor. Lines and borders use DrawColor and
// are changed by ChangeDrawColor and ChangeLineDrawColor.
void DocumentView::ChangeFontColor(qint32 color) {
    formatSelection("cDocument.ChangeFontColor", false, onEveryNode([&](DiagramNode& n) { n.setForeColor(color); }),
                    onEveryLink([&](DiagramLink& l) { l.setForeColor(color); }));
}

// ---- lines, fills and borders ------------------------------------------------------------------

void DocumentView::ChangeDrawColor(qint32 color) {
    formatSelection("cDocument.ChangeDrawColor", false, onEveryNode([&](DiagramNode& n) { n.setDrawColor(color); }),
                    onEveryLink([&](DiagramLink& l) { l.setDrawColor(color); }));
}

// Acts on links only: the node callback returns false without touching the node, so selected
// entities keep their border colour, which ChangeDrawColor would change along with the links.
void DocumentView::ChangeLineDrawColor(qint32 color) {
    formatSelection(
        "cDocument.ChangeLineDrawColor", false, [](DiagramNode&) { return false; },
        onEveryLink([&](DiagramLink& l) { l.setDrawColor(color); }));
}

void DocumentView::ChangeDrawWidth(qint32 width) {
    // Links of other kinds keep the width their pattern gives them.
    formatSelection("cDocument.ChangeDrawWidth", true, onEveryNode([&](DiagramNode& n) { n.setDrawWidth(width); }),
                    [&](DiagramLink& l) {
                        // A skipped link returns false, so a selection made up only of links of
                        // other kinds changes nothing and does not save the net.
                        if (l.Tag() != CommonLink) return false;
                        l.setDrawWidth(width);
                        return true;
                    });
}

void DocumentView::ChangeEntityFillColor(qint32 color) {
    // Automatic activities keep the fill that tells them apart.
    formatSelection(
        "cDocument.ChangeEntityFillColor", false,
        [&](DiagramNode& n) {
            // Because of this refusal, code that really wants to set the fill of an automatic
            // activity has to call setFillColor on the node itself, as ChangeEntityPicture does.
            if (isAutomaticActivity(n)) return false;
            // The value -1 is a request for no fill and not a colour. It only raises the
            // transparent flag and must not reach setFillColor; any other value clears the flag
            // first, so that the new colour can show.
            if (color == Transparent) {
                n.setTransparent(true);
            } else {
                n.setTransparent(false);
                n.setFillColor(color);
            }
            return true;
        },
        noLinks);
}

void DocumentView::ChangeEntityBorderStyle(qint32 style) {
    // While a picture is being put on, the picture command saves once at its end.
    formatSelection("cDocument.ChangeEntityBorderStyle", lNoEstaActImagen,
                    onEveryNode([&](DiagramNode& n) { n.setDrawStyle(style); }), noLinks);
}

void DocumentView::ChangeEntityLinkZorder(qint32 order) {
    formatSelection("cDocument.ChangeEntityLinkZorder", false, onEveryNode([&](DiagramNode& n) { n.ZOrder(order); }),
                    onEveryLink([&](DiagramLink& l) { l.ZOrder(order); }));
}

// Acts on links only, and since each selected link counts as changed, the net is saved whenever at
// least one link is selected.
void DocumentView::ChangeLineStyle(qint32 style) {
    formatSelection(
        "cDocument.ChangeLineStyle", true, [](DiagramNode&) { return false; },
        onEveryLink([&](DiagramLink& l) { l.setLineStyle(style); }));
}

// ---- shape, text and picture placement ---------------------------------------------------------

void DocumentView::ChangeTextAlignment(qint32 alignment) {
    formatSelection("cDocument.ChangeTextAlignment", true,
                    onEveryNode([&](DiagramNode& n) { n.setAlignment(alignment); }), noLinks);
}

void DocumentView::ChangeEntityOrientation(qint32 orientation) {
    formatSelection("cDocument.ChangeEntityOrientation", true,
                    onEveryNode([&](DiagramNode& n) { n.setOrientation(orientation); }), noLinks);
}

void DocumentView::ChangeEntityAutoSize(qint32 mode) {
    formatSelection("cDocument.ChangeEntityAutoSize", true, onEveryNode([&](DiagramNode& n) { n.setAutoSize(mode); }),
                    noLinks);
}

// Saves by itself when called as a command of its own, but not when ChangeEntityPicture calls it,
// because lNoEstaActImagen is false during that call.
void DocumentView::ChangeEntityPicturePosition(qint32 position) {
    formatSelection("cDocument.ChangeEntityPicturePosition", lNoEstaActImagen,
                    onEveryNode([&](DiagramNode& n) { n.setPicturePosition(position); }), noLinks);
}

void DocumentView::ChangeEntityShape(qint32 shape) {
    formatSelection("cDocument.ChangeEntityShape", true, onEveryNode([&](DiagramNode& n) { n.setShape(shape); }),
                    noLinks);
}

void DocumentView::ChangeEntitySizeable(bool sizeable) {
    formatSelection("cDocument.ChangeEntitySizeable", true,
                    onEveryNode([&](DiagramNode& n) { n.setSizeable(sizeable); }), noLinks);
}

// ---- alignment and common size -----------------------------------------------------------------

void DocumentView::AlignEntities(qint32 alignment) {
    traced("cDocument.AlignEntities", [&] {
        if (AddFlow) {
            const QList<DiagramNode*> nodes = AddFlow->SelNodes().toList();
            // Alignments 0 and 1 move nodes up or down, 2 and 3 move them left or right. Any other
            // value leaves both flags false, and then no node moves.
            const bool vertical = alignment == 0 || alignment == 1;
            const bool horizontal = alignment == 2 || alignment == 3;
            // The tallest (widest) node and the reference line: the topmost or bottommost top,
            // the leftmost or rightmost left; on a tie the earlier node keeps it.
            float maxHeight = 0, maxWidth = 0, reference = 0;
            bool first = true;
            for (const DiagramNode* node : nodes) {
                const float top = float(node->Top()), left = float(node->Left());
                // The first node seeds all three values. Starting the reference from 0 instead
                // would be wrong for alignment 0 or 2, where no node with a positive position
                // could ever be less than it.
                if (first) {
                    maxHeight = float(node->Height());
                    maxWidth = float(node->Width());
                    reference = vertical ? top : horizontal ? left : 0.0f;
                    first = false;
                    continue;
                }
                if (float(node->Height()) > maxHeight) maxHeight = float(node->Height());
                if (float(node->Width()) > maxWidth) maxWidth = float(node->Width());
                // Alignments 0 and 2 look for the smallest position, 1 and 3 for the largest. The
                // comparisons are strict, so an equal position does not replace the reference.
                if ((alignment == 0 && top < reference) || (alignment == 1 && top > reference) ||
                    (alignment == 2 && left < reference) || (alignment == 3 && left > reference))
                    reference = alignment <= 1 ? top : left;
            }
            // Nodes are centred in a band that starts at the reference and is as deep as the
            // tallest node, so centres line up, not edges. With alignment 0, A at top 100, height
            // 300, and B at top 200, height 100, the reference is 100 and the maximum 300: A gets
            // 100 + 0 = 100, B gets 100 + 100 = 200, and both centres lie at 250. This second pass
            // needs the final maximum, so it cannot be merged with the first.
            for (DiagramNode* node : nodes) {
                if (vertical)
                    node->setTop(reference + (maxHeight - float(node->Height())) / 2);
                else if (horizontal)
                    node->setLeft(reference + (maxWidth - float(node->Width())) / 2);
            }
        }
        doc_.MarkChanged();
    });
}

void DocumentView::EntitiesMakeSameSize(qint32 style) {
    traced("cDocument.EntitiesMakeSameSize", [&] {
        if (AddFlow) {
            const QList<DiagramNode*> nodes = AddFlow->SelNodes().toList();
            bool changedSomething = false;
            // The emptiness test protects first() below, which must not be called on an empty
            // list. A style outside 0 to 2 changes nothing and so does not save.
            if (!nodes.isEmpty() && style >= 0 && style <= 2) {
                // The first node of the selection gives the size, not the largest one.
                const double height = nodes.first()->Height();
                // Height and width are read once before the loop, so every node gets the same
                // figures even though the first node is itself set again.
                const double width = nodes.first()->Width();
                for (DiagramNode* node : nodes) {
                    // Style 0 copies the height, 1 the width, 2 both. If the first node is 40 high
                    // and 100 wide and another is 60 high and 80 wide, style 0 makes the other 40
                    // by 80, style 1 makes it 60 by 100, and style 2 makes it 40 by 100.
                    if (style == 0 || style == 2) node->setHeight(height);
                    if (style == 1 || style == 2) node->setWidth(width);
                    changedSomething = true;
                }
            }
            if (changedSomething) doc_.SaveNet();
            AddFlow->Refresh();
        }
        doc_.MarkChanged();
    });
}

// ---- pictures ----------------------------------------------------------------------------------

void DocumentView::ChangeEntityPicture(const DiagramPicture& picture) {
    traced("cDocument.ChangeEntityPicture", [&] {
        // While this is false, ChangeEntityBorderStyle and ChangeEntityPicturePosition change the
        // diagram without calling SaveNet. The guard below sets it back to true on every way out,
        // including an exception; otherwise those two commands would stop saving.
        lNoEstaActImagen = false;
        // The nested border and position commands save again once the picture is on.
        const auto restore = qScopeGuard([this] { lNoEstaActImagen = true; });
        if (AddFlow) {
            // A picture without content means "remove the picture", which takes the second half of
            // the loop; one with content is put on each selected node.
            const bool given = picture.hasContent();
            for (DiagramNode* node : AddFlow->SelNodes().toList()) {
                if (given) {
                    node->setPicture(picture);
                    continue;
                }
                node->setPicture(DiagramPicture::empty());
                // Entities that are not activities of the model have no standard look to return
                // to, so for them the loop goes no further than removing the picture.
                if (!isModelActivity(*node)) continue;
                // An activity without a picture takes its standard look back.
                if (!isAutomaticActivity(*node)) {
                    node->setTransparent(false);
                    ChangeEntityFillColor(ManualActivityFill);
                    ChangeEntityBorderStyle(SolidBorder);
                } else {
                    // The fill is set on the node directly because ChangeEntityFillColor leaves
                    // automatic activities alone. Since that goes past formatSelection, this
                    // branch repaints by itself.
                    ChangeEntityBorderStyle(SolidBorder);
                    node->setTransparent(false);
                    node->setFillColor(AutomaticActivityFill);
                    AddFlow->Refresh();
                }
            }
            // These three commands act on the whole selection, so they run once after the loop and
            // not once per node. Automatic activities get the picture, border and position but
            // keep their fill, because ChangeEntityFillColor skips them.
            if (given) {
                ChangeEntityFillColor(Transparent);
                ChangeEntityBorderStyle(TransparentBorder);
                ChangeEntityPicturePosition(PictureRelativeToText);
            }
            AddFlow->Refresh();
        }
        doc_.MarkChanged();
    });
}

DiagramPicture DocumentView::GetPictureSelected() {
    return traced("cDocument.GetPictureSelected", [&] {
        // Without a diagram or a selected node the caller gets a default picture, so no separate
        // test is needed before calling this.
        if (!AddFlow || !AddFlow->SelectedNode()) return DiagramPicture();
        return AddFlow->SelectedNode()->Picture();
    });
}

void DocumentView::PutPictureDispatcher(const DiagramPicture& marker) {
    traced("cDocument.PutPictureDispatcher", [&] {
        if (AddFlow) {
            // Only the node that SelectedNode returns takes the marker, not the whole selection.
            // The picture and its position are set together, so a node that loses the marker also
            // leaves the marker's position.
            if (DiagramNode* node = AddFlow->SelectedNode()) {
                if (marker.hasContent()) {
                    node->setPicture(marker);
                    node->setPicturePosition(MarkerPosition);
                } else {
                    node->setPicture(DiagramPicture::empty());
                    node->setPicturePosition(NoMarkerPosition);
                }
            }
            AddFlow->Refresh();
        }
        doc_.MarkChanged();
    });
}

// ---- texts -------------------------------------------------------------------------------------

XmlNode DocumentView::GetTextEntitySelected(bool& canEdit) {
    return traced("cDocument.GetTextEntitySelected", [&] {
        // Editing is allowed unless a case below forbids it, so the caller also gets true when
        // there is no diagram or nothing is selected, together with a null node.
        canEdit = true;
        XmlNode result;
        if (!AddFlow) return result;
        // The title keeps its text: the text command never gives it the texts of the others.
        for (DiagramNode* node : AddFlow->Nodes()) {
            if (node->Tag() == NetFormat::TitleEntity) {
                node->setSelected(false);
                break;
            }
        }
        // Deselecting the title comes first because both lookups below read the selection.
        NetManager nets;
        if (DiagramNode* current = AddFlow->SelectedNode()) {
            const QString tag = current->Tag();
            if (tag == QLatin1String("OutputEntity") || tag == QLatin1String("InputEntity") ||
                tag == NetFormat::TitleEntity)
                canEdit = false;
            // The caller gets a clone, so editing the texts in a dialog does not alter the net;
            // changes come back through ChangeEntityText.
            result = nets.GetEntityNode(doc_.CurrentNet(), NetFormat::keyId(current->Key()), tag).cloneNode(true);
        } else if (const QList<DiagramNode*> selected = AddFlow->SelNodes().toList(); !selected.isEmpty()) {
            // When there is no single selected node, the first of the selection supplies the
            // texts, and canEdit stays true whatever its tag.
            const DiagramNode* first = selected.first();
            result =
                nets.GetEntityNode(doc_.CurrentNet(), NetFormat::keyId(first->Key()), first->Tag()).cloneNode(true);
        }
        return result;
    });
}

void DocumentView::ChangeEntityText(const XmlNode& texts) {
    traced("cDocument.ChangeEntityText", [&] {
        // Without a diagram there is no selection to write to, so the command ends here and,
        // unlike the format commands, does not mark the document changed.
        if (!AddFlow) return;
        doc_.SetSelectedEntitiesText(*AddFlow, texts.cloneNode(true));
        // With two or more nodes the tree is refreshed without looking at their tags; with exactly
        // one, only a Refined_Activity calls for it.
        const qsizetype selected = AddFlow->SelNodes().Count();
        const DiagramNode* current = AddFlow->SelectedNode();
        // A refined activity names its subnet: the nets tree shows the new name.
        if (ofrmDocument &&
            (selected >= 2 || (selected == 1 && current && current->Tag() == QLatin1String("Refined_Activity"))))
            ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
        if (ofrmDocument) ofrmDocument->RefreshTextMenuItems();
        AddFlow->Refresh();
        doc_.MarkChanged();
    });
}

void DocumentView::ChangeBusinessProcesDescription(const XmlNode& description) {
    traced("cDocument.ChangeBusinessProcesDescription", [&] {
        // The description goes to the process model if there is one, and to the root net's title
        // in any case, even while another net is on display.
        if (doc_.HasBusinessProcess()) doc_.GetBusinessProcess().SetDescription(description);
        doc_.SetRootNetTitle(description);
        if (doc_.CurrentNetId() == doc_.RootNetId() && AddFlow) {
            // SetSelectedEntitiesText writes to the selected entities, so the title has to be the
            // only one selected when it runs. The user's earlier selection is lost, and the title
            // stays selected afterwards.
            for (DiagramNode* node : AddFlow->Nodes()) node->setSelected(node->Tag() == NetFormat::TitleEntity);
            doc_.SetSelectedEntitiesText(*AddFlow, description);
        }
        NetManager nets;
        if (AddFlow) AddFlow->Refresh();
        // The root net's name shows in the caption bar (while it is on display) and the nets tree.
        if (ofrmDocument) {
            // The caption belongs to the net on display, so it is left alone when that is a
            // subnet. The tree lists the root net whichever net is shown, so it is always
            // refreshed, and the current net is then selected in it.
            if (doc_.CurrentNetId() == doc_.RootNetId())
                ofrmDocument->PanelNet->setCaption(nets.GetNetName(doc_.CurrentNet()) + QStringLiteral("  "));
            ofrmDocument->RefreshNets(doc_.Nets(), doc_.CurrentNetId());
            ofrmDocument->SelectNet(doc_.CurrentNetId());
        }
        doc_.MarkChanged();
    });
}

void DocumentView::ShowEntityText(bool show) {
    traced("cDocument.ShowEntityText", [&] {
        if (AddFlow) {
            // Shows or hides the texts of the net as a whole; the selection plays no part here.
            doc_.ShowNetTexts(*AddFlow, show);
            AddFlow->Refresh();
        }
        doc_.MarkChanged();
    });
}
