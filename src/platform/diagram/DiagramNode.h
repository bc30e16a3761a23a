#pragma once
// A node of the diagram control: the data that its item draws. Positions and sizes are twips,
// colours BGR integers (a negative colour leaves the property unchanged). Nodes belong to
// their DiagramControl and are made by DiagramControl::Nodes().Add; removing one deletes it,
// so callers hold QPointer<DiagramNode>. Changes made from code raise no event of the control.

#include "platform/Xml.h"
#include "platform/diagram/DiagramPicture.h"
#include "platform/diagram/DiagramTypes.h"

#include <QObject>
#include <QRectF>

class DiagramControl;

class DiagramNode : public QObject {
    Q_OBJECT
public:
    ~DiagramNode() override;

    DiagramControl* control() const { return control_; }

    // "K|" and the entity id on a document diagram. Unique among the nodes of a control when
    // not empty: a key that another node has fails with DiagramFailure::KeyNotUnique.
    QString Key() const { return key_; }
    void setKey(const QString& key);
    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    QString Text() const { return text_; }
    void setText(const QString& text);

    double Left() const { return rect_.left(); }
    double Top() const { return rect_.top(); }
    double Width() const { return rect_.width(); }
    double Height() const { return rect_.height(); }
    void setLeft(double left);
    void setTop(double top);
    void setWidth(double width);  // negative sizes count as 0
    void setHeight(double height);
    QRectF Rect() const { return rect_; }
    void setRect(const QRectF& rect);

    // Selecting keeps the control's selected collection in step; an unselectable node stays
    // unselected. Deselecting the control's current node leaves it without one.
    bool Selected() const { return selected_; }
    void setSelected(bool selected);
    bool Selectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool Hidden() const { return hidden_; }
    void setHidden(bool hidden);
    // The removal mark of DiagramControl::RemoveMarked.
    bool Marked() const { return marked_; }
    void setMarked(bool marked) { marked_ = marked; }

    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);
    int FillColor() const { return fillColor_; }
    void setFillColor(int bgr);
    int DrawColor() const { return drawColor_; }
    void setDrawColor(int bgr);
    int ForeColor() const { return foreColor_; }
    void setForeColor(int bgr);
    double DrawWidth() const { return drawWidth_; }
    void setDrawWidth(double width);
    // Border style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 transparent.
    int DrawStyle() const { return drawStyle_; }
    void setDrawStyle(int style);

    DiagramPicture Picture() const { return picture_; }
    void setPicture(const DiagramPicture& picture);
    // 0 left top ... 8 centre bottom, 9 relative to the text.
    int PicturePosition() const { return picturePosition_; }
    void setPicturePosition(int position);
    // Text alignment 0 top left ... 8 bottom middle.
    int Alignment() const { return alignment_; }
    void setAlignment(int alignment);
    // 0 none, 1 picture to node, 2 node to picture, 3 node to text. Modes 2 and 3 size the
    // node whenever the mode, the picture, the text or the font is set.
    int AutoSize() const { return autoSize_; }
    void setAutoSize(int mode);
    int Shape() const { return shape_; }
    void setShape(int shape);
    // Text orientation 0, 1, 2, 3 for 0, 90, 180, 270 degrees.
    int Orientation() const { return orientation_; }
    void setOrientation(int orientation);
    bool Sizeable() const { return sizeable_; }
    void setSizeable(bool sizeable);

    const DiagramFont& Font() const { return font_; }
    void setFont(const DiagramFont& font);
    void setFontName(const QString& name);
    void setFontSize(double size);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFontUnderline(bool underline);

    // Stacking: a higher index is drawn over a lower one.
    int ZIndex() const { return zIndex_; }
    void setZIndex(int z);
    // 0 brings the node to the front, 1 sends it to the back.
    void ZOrder(int position);
    // Scrolls the diagram so that the node is in view.
    void EnsureVisible();

    DiagramLinkList OutLinks() const { return DiagramLinkList(&outLinks_); }
    DiagramLinkList InLinks() const { return DiagramLinkList(&inLinks_); }

    // The document element the node was drawn from (the net manager sets it); copied with
    // the node to the clipboard.
    XmlNode SourceEntity() const { return sourceEntity_; }
    void setSourceEntity(const XmlNode& entity);
    // The same element without a handle of its own: no shared count taken, for walks of many
    // nodes. Valid while the node keeps it.
    pugi::xml_node sourceElement() const { return sourceEntity_.raw(); }

    // A transient border look drawn over the stored one (the blink). The getters keep
    // answering the stored look, so writing the net back never stores it.
    void setFlashLook(int drawStyle, int drawColor, double drawWidth);
    void clearFlashLook();
    bool hasFlashLook() const { return flash_; }
    int shownDrawStyle() const { return flash_ ? flashStyle_ : drawStyle_; }
    int shownDrawColor() const { return flash_ ? flashColor_ : drawColor_; }
    double shownDrawWidth() const { return flash_ ? flashWidth_ : drawWidth_; }

    // Creation serial, shared with links; ties of ZIndex go to the later object.
    quint64 serial() const { return serial_; }

private:
    friend class DiagramControl;
    DiagramNode(DiagramControl* control, quint64 serial, const QRectF& rect);

    enum Change { Look = 1, Geometry = 2, Stacking = 4, Visibility = 8 };
    void changed(int what);
    void applyAutoSize();

    DiagramControl* control_;
    quint64 serial_;
    bool writeBackDue_ = false;  // listed among the control's changes since its last write-back
    QString key_;
    QString tag_;
    QString text_;
    QRectF rect_;
    QRectF extentPart_;  // what it adds to its control's extent; null: nothing
    bool selected_ = false;
    bool selectable_ = true;
    bool hidden_ = false;
    bool marked_ = false;
    bool transparent_ = false;
    int fillColor_ = 0xFFFFFF;
    int drawColor_ = 0;
    int foreColor_ = 0;
    double drawWidth_ = 1;
    int drawStyle_ = 0;
    DiagramPicture picture_;
    int picturePosition_ = 7;
    int alignment_ = 7;
    int autoSize_ = 0;
    int shape_ = 1;
    int orientation_ = 0;
    bool sizeable_ = true;
    DiagramFont font_;
    int zIndex_ = 0;
    QList<DiagramLink*> outLinks_;
    QList<DiagramLink*> inLinks_;
    XmlNode sourceEntity_;
    bool flash_ = false;
    int flashStyle_ = 0;
    int flashColor_ = 0;
    double flashWidth_ = 1;
};
