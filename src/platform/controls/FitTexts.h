#pragma once
// Forms placed at the design's fixed sizes clip a caption that is longer than the design's
// (another font, another language). fitTexts widens every label, check box and option button
// under root to its text; what stands to its right on the same row moves along, and the
// widgets that hold them grow (and what stands beside or below those moves) so that nothing
// is cut off. A laid-out widget gets the minimum size its fitted children need, so its window
// grows through its layout. Nothing shrinks, so it may run again after each change of texts.

class QWidget;

namespace platform {

void fitTexts(QWidget& root);

// The first label, check box or option button under root (itself included) whose text does
// not fit its width or that a holder cuts off; null when every one fits. Only those shown with
// root count (a page of a tab control counts while it is the page in front).
QWidget* firstClippedText(QWidget& root);

}  // namespace platform
