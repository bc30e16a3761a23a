#pragma once
// A link of the diagram control, from its origin node to its destination node, drawn as a
// polyline or a Bézier curve through its bend points with an arrow at the destination.
// Bend points are twips. Links belong to their DiagramControl (DiagramControl::AddLink);
// removing a link or one of its nodes deletes it. Changes from code raise no event.

#include "platform/diagram/DiagramTypes.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

class DiagramControl;

class DiagramLink : public QObject {
    Q_OBJECT
public:
    ~DiagramLink() override;

    DiagramControl* control() const { return control_; }

    // "K|" and the link id on a document diagram; need not be unique (a drawn link has none).
    QString Key() const { return key_; }
    void setKey(const QString& key);
    QString Tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    QString Text() const { return text_; }
    void setText(const QString& text);

    DiagramNode* Org() const { return org_; }
    DiagramNode* Dst() const { return dst_; }

    bool Selected() const { return selected_; }
    void setSelected(bool selected);
    bool Selectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool Hidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool Marked() const { return marked_; }
    void setMarked(bool marked) { marked_ = marked; }

    int DrawColor() const { return drawColor_; }
    void setDrawColor(int bgr);
    int ForeColor() const { return foreColor_; }
    void setForeColor(int bgr);
    double DrawWidth() const { return drawWidth_; }
    void setDrawWidth(double width);
    // 0 polyline, 1 Bézier curve.
    int LineStyle() const { return lineStyle_; }
    void setLineStyle(int style);
    // A spare number that the control never reads.
    int UserData() const { return userData_; }
    void setUserData(int value) { userData_ = value; }

    const DiagramFont& Font() const { return font_; }
    void setFont(const DiagramFont& font);
    void setFontName(const QString& name);
    void setFontSize(double size);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFontUnderline(bool underline);

    int ZIndex() const { return zIndex_; }
    void setZIndex(int z);
    void ZOrder(int position);  // 0 front, 1 back

    // Bend points between the two nodes, in twips.
    const QList<QPointF>& Points() const { return points_; }
    void setPoints(const QList<QPointF>& points);

    quint64 serial() const { return serial_; }

private:
    friend class DiagramControl;
    DiagramLink(DiagramControl* control, quint64 serial, DiagramNode* org, DiagramNode* dst);

    enum Change { Look = 1, Geometry = 2, Stacking = 4, Visibility = 8 };
    void changed(int what);

    DiagramControl* control_;
    quint64 serial_;
    bool writeBackDue_ = false;  // listed among the control's changes since its last write-back
    DiagramNode* org_;
    DiagramNode* dst_;
    QRectF extentPart_;  // what it adds to its control's extent; null: nothing
    QString key_;
    QString tag_;
    QString text_;
    bool selected_ = false;
    bool selectable_ = true;
    bool hidden_ = false;
    bool marked_ = false;
    int drawColor_ = 0;
    int foreColor_ = 0;
    double drawWidth_ = 1;
    int lineStyle_ = 0;
    int userData_ = 0;
    DiagramFont font_;
    int zIndex_ = 0;
    QList<QPointF> points_;
};
