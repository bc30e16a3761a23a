/*
 * Shows progress from 0 to 100 with a caller's text in place of the percentage. The look is one
 * style sheet, which restyle builds again whenever the background colour changes.
 */
#include "platform/controls/ProgressPanel.h"

#include "platform/SkinColors.h"

namespace platform {

ProgressPanel::ProgressPanel(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    setFont(f);
    restyle();
}

void ProgressPanel::setText(const QString& text) {
    text_ = text;
    setFormat(text);  // the bar paints this text instead of a percentage
    update();
}

void ProgressPanel::setBackColor(qint64 bgr) {
    if (!BgrToQColor(bgr)) return;
    backColor_ = int(bgr);
    restyle();
}

// repaint draws at once instead of queueing like update, so progress shows even while the caller
// keeps the event loop waiting.
void ProgressPanel::refresh() { repaint(); }

void ProgressPanel::restyle() {
    QString back;
    // While backColor_ yields no colour, the background rule is left out of the sheet.
    if (const std::optional<QColor> c = BgrToQColor(backColor_))
        back = QStringLiteral("background-color: %1;").arg(c->name());
    setStyleSheet(QStringLiteral("QProgressBar { %1 border: 1px solid gray; text-align: center; }"
                                 "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                 " stop:0 rgb(0,0,255), stop:1 rgb(91,169,255)); }")
                      .arg(back));
}

}  // namespace platform
