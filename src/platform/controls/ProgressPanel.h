#pragma once
// The progress bar of the server dialogs: range 0..100, a smooth bar shaded from blue to light
// blue, and a text of its own drawn in the middle.

#include <QProgressBar>
#include <QString>

namespace platform {

class ProgressPanel : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    QString text() const override { return text_; }
    void setText(const QString& text);

    int backColor() const { return backColor_; }
    void setBackColor(qint64 bgr);  // negative: unchanged
    void refresh();

private:
    void restyle();
    QString text_;
    int backColor_ = -1;
};

}  // namespace platform
