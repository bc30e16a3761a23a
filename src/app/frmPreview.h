#pragma once
// The pattern preview window: one pattern file shown large (ThumbNet), with a zoom that the
// user steps in tens (tools "ID_ZoomIn", "ID_ZoomOut", keypad + and -; 10..999, 100 at first)
// and Escape to close. Shown modally by the patterns navigator; the pattern is read when the
// window is first shown.

#include "platform/controls/ImageList.h"

#include <QDialog>
#include <QString>

class ThumbNet;
namespace platform {
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
}  // namespace platform

class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(QWidget* parent = nullptr);
    ~frmPreview() override;

    // The pattern file to show; set before the window is shown.
    QString PathNet;

    void ChangeSettings();
    // Key codes as the window sees them first: 27 closes, 107 and 109 step the zoom.
    void Form_KeyDown(int keyCode, int shift);
    // Whether a click on the toolbar's tool of this ID runs a command of the window.
    bool handlesTool(const QString& id) const;

    ThumbNet* thumbNet = nullptr;
    platform::ToolBarControl* ToolBarNet = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void Form_Load();
    void ChangeZoomValue(int zoom);
    void zoomStep(int delta);
    static const platform::ToolCommands<frmPreview>& toolCommands();
    void ToolBarNet_ToolClick(platform::Tool* tool);
    void watchKeys(QObject* object);

    platform::ImageList imgIconos;
    bool loaded_ = false;
};
