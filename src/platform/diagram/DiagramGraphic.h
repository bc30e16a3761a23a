#pragma once
// The stored look of nodes and links: the `Graphic` element that the net format and the
// control's clipboard share (docs/diagram-control.md), and the text forms of its values.
//
// Node `Graphic`: Left, Top, Width, Height, Shape, Transparent, FillColor, DrawColor, DrawWidth,
// DrawStyle, ForeColor, Alignment, AutoSize, PicturePosition, Orientation, Sizeable, ZIndex,
// FontName, FontSize, FontBold, FontItalic, FontUnderline, Picture (base64 PNG as CDATA; absent
// when the node has no picture content). Link `Graphic`: DrawColor, DrawWidth, ForeColor,
// LineStyle, ZIndex, FontName, FontSize, FontBold, FontItalic, FontUnderline, Points {Point
// {X, Y}}*.

#include "platform/Xml.h"

#include <QString>
#include <QStringList>

class DiagramNode;
class DiagramLink;

namespace DiagramGraphic {

// Colours: upper-case hex, 6 digits for 0..FFFFFF, else the 8 digits of the 32-bit pattern.
// Read: 1 to 8 hex digits (an "&h" or "0x" prefix allowed) as unsigned, then as signed 32-bit.
QString colorText(int bgr);
bool colorFromText(const QString& text, int& bgr);
// Booleans: "1"/"0"; read "1", "-1", "true" and "0", "false" (any case, blanks trimmed).
QString boolText(bool value);
bool boolFromText(const QString& text, bool& value);
// Single values: '.' decimal point, the shortest text that reads back the same single-precision
// number; read also ',' as the decimal point. Values are single precision (toSingle).
QString singleText(double value);
bool singleFromText(const QString& text, double& value);
bool intFromText(const QString& text, int& value);

// Writes the node's look into graphic: existing children are updated in place, missing ones
// appended, Picture removed when the node has no picture content.
void writeNode(XmlNode graphic, const DiagramNode& node);
// Applies the children present to the node (position and size last, so that a stored size
// wins over auto-sizing). Returns the names of children whose value could not be read; those
// properties keep their values. stored, when given, tells what nodeStored would tell right
// after the read, from the same walk of the children.
QStringList readNode(const XmlNode& graphic, DiagramNode& node, bool* stored = nullptr);

void writeLink(XmlNode graphic, const DiagramLink& link);
QStringList readLink(const XmlNode& graphic, DiagramLink& link, bool* stored = nullptr);

// Whether graphic holds exactly what writeNode (writeLink) would write for the node (link):
// writing it would change nothing.
bool nodeStored(const XmlNode& graphic, const DiagramNode& node);
bool linkStored(const XmlNode& graphic, const DiagramLink& link);

}  // namespace DiagramGraphic
