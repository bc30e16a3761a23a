#include "platform/SkinColors.h"

std::optional<QColor> BgrToQColor(qint64 bgr) {
    if (bgr < 0 || bgr > 0xFFFFFF) return std::nullopt;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

int QColorToBgr(const QColor& color) { return color.red() + 256 * color.green() + 65536 * color.blue(); }
