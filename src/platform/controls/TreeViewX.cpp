/*
 * Reports a right-button release as rButtonUp, passing the hit node even when it is invalid, as
 * over empty space.
 */
#include "platform/controls/TreeViewX.h"

#include <QMouseEvent>

namespace platform {

void TreeViewX::onMouseRelease(QMouseEvent* event, const TreeNode& hit) {
    if (event->button() != Qt::RightButton) return;
    const QPoint p = event->position().toPoint();
    Q_EMIT rButtonUp(hit, p.x(), p.y());
}

}  // namespace platform
