#pragma once
// Small shared types of the diagram control: fonts, the 1-based collections, the codes of
// its enumerated properties, its failure numbers and the arguments of its events.

#include "base/Failure.h"

#include <QList>
#include <QString>

// Failure numbers raised by the diagram layer (besides the common ones of FailureNo).
namespace DiagramFailure {
constexpr int InvalidPicture = 481;     // a file or payload that is no readable picture
constexpr int LayoutRefused = 1000;     // a layout that cannot arrange this diagram
constexpr int ElementNotFound = 35601;  // a key that names no node
constexpr int KeyNotUnique = 35602;     // a node key already used by another node
}  // namespace DiagramFailure

// Codes of the control's enumerated properties.
namespace DiagramCode {
// Hit zones under the pointer.
constexpr int ZoneHandleDiagonalDown = 0;  // top-left or bottom-right sizing handle
constexpr int ZoneHandleVertical = 1;      // top or bottom middle handle
constexpr int ZoneHandleDiagonalUp = 2;    // top-right or bottom-left handle
constexpr int ZoneHandleHorizontal = 3;    // left or right middle handle
constexpr int ZoneLinkPoint = 4;           // a bend point of a selected link
constexpr int ZoneLinkStart = 5;           // the rim of a node, where links are drawn from
constexpr int ZoneNode = 6;
constexpr int ZoneDiagram = 7;
constexpr int ZoneLink = 8;

// Last user action, read at mouse-up.
constexpr int ActionNone = 0;
constexpr int ActionSelect = 1;
constexpr int ActionLinkDrawn = 2;
constexpr int ActionMoved = 3;
constexpr int ActionResized = 4;
constexpr int ActionLinkReshaped = 5;
constexpr int ActionRubberBand = 6;

// Border styles of nodes.
constexpr int BorderSolid = 0;
constexpr int BorderTransparent = 5;

// Auto-size modes.
constexpr int AutoSizeNone = 0;
constexpr int AutoSizePictureToNode = 1;
constexpr int AutoSizeNodeToPicture = 2;
constexpr int AutoSizeNodeToText = 3;

// Picture position relative to the text.
constexpr int PictureRelativeToText = 9;

// Link line styles.
constexpr int LinePolyline = 0;
constexpr int LineBezier = 1;

// Grid styles.
constexpr int GridDots = 0;
constexpr int GridLines = 1;
constexpr int GridDotLines = 2;

// Mouse buttons and shift bits of the mouse events.
constexpr int ButtonLeft = 1;
constexpr int ButtonRight = 2;
constexpr int ButtonMiddle = 4;
constexpr int ShiftShift = 1;
constexpr int ShiftCtrl = 2;
constexpr int ShiftAlt = 4;
}  // namespace DiagramCode

// Positions, sizes and widths are single-precision numbers: every value the control keeps is
// rounded to the nearest float, so that its shortest text reads back the same value.
inline double toSingle(double value) { return double(float(value)); }

struct DiagramFont {
    QString Name = QStringLiteral("Arial");
    double Size = 8;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const DiagramFont&) const = default;
};

// A read-only view of one of the control's collections, indexed from 1.
template <class T>
class DiagramList {
public:
    explicit DiagramList(const QList<T*>* items = nullptr) : items_(items) {}

    int Count() const { return items_ ? int(items_->size()) : 0; }
    bool isEmpty() const { return Count() == 0; }
    // The item at a 1-based index; an index outside 1..Count fails.
    T* Item(int index) const {
        if (index < 1 || index > Count())
            throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"),
                          QStringLiteral(" DiagramList.Item() "));
        return items_->at(index - 1);
    }
    auto begin() const { return items_ ? items_->cbegin() : empty().cbegin(); }
    auto end() const { return items_ ? items_->cend() : empty().cend(); }
    // A copy, for loops that change the collection.
    QList<T*> toList() const { return items_ ? *items_ : QList<T*>(); }

private:
    static const QList<T*>& empty() {
        static const QList<T*> none;
        return none;
    }
    const QList<T*>* items_;
};

class DiagramNode;
class DiagramLink;
using DiagramNodeList = DiagramList<DiagramNode>;
using DiagramLinkList = DiagramList<DiagramLink>;

// Arguments of KeyDown; a handler may change KeyCode (it is passed by reference).
struct DiagramKeyArgs {
    int KeyCode = 0;
    int Shift = 0;
};

// Arguments of Error; a handler sets CancelDisplay to keep the control from showing it.
struct DiagramErrorArgs {
    int Number = 0;
    QString Description;
    int SCode = 0;
    QString Source;
    QString HelpFile;
    int HelpContext = 0;
    bool CancelDisplay = false;
};
