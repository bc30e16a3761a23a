#pragma once
// Pattern files (.qmt: one Net element, docs/nets.md) as the pattern browser and the preview
// window read them, and the single-pattern view.
//
// Pattern files are outside input: readPatternNet() refuses a file larger than the diagram's
// clipboard limit, one that is no XML, whose root is not a Net, that holds more entities or
// links than a paste takes, or an entity or link of a type the format does not know. Refusals
// are Failures (FailureNo::XmlError) that name the file.

#include "platform/Xml.h"

#include <QImage>
#include <QString>
#include <QWidget>

class DiagramControl;

namespace PatternFiles {

// The file's Net element, checked as above.
XmlNode readPatternNet(const QString& path);
// The pattern's name: the net's Description, else the file's base name.
QString patternName(const XmlNode& net, const QString& path);
// Draws the net on the (empty) diagram through the net manager: the node and link texts show
// as the net says, the diagram is left at 100 %.
void drawPattern(DiagramControl& diagram, const XmlNode& net);
// What the pattern inserts (its title and border entities left out), drawn to fill an image of
// the size (in pixels) on white, centred, from an off-screen diagram.
QImage renderPattern(const XmlNode& net, const QSize& size);

}  // namespace PatternFiles

// One pattern shown large, read only (the preview window's view).
class ThumbNet : public QWidget {
    Q_OBJECT
public:
    explicit ThumbNet(QWidget* parent = nullptr);

    // Reads the pattern file and shows it. The flag is accepted for the callers and not used.
    // A file that cannot be read leaves the view empty, its caption the file's name, and fails.
    void LoadNet(const QString& path, bool flag = true);
    // The pattern's name (empty before a load).
    QString Caption() const { return caption_; }
    // The view's zoom in percent (the diagram clamps its drawing to 1..4000).
    void SetZoom(int percent);
    int Zoom() const;
    // Placement in the parent, in pixels.
    void Move(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    DiagramControl* diagram() const { return diagram_; }

private:
    DiagramControl* diagram_;
    QString caption_;
};
