#pragma once
// Base of the borderless dialogs: no system frame, a caption bar of its own (picCaption,
// 20 px, drawn always active with the dialog's icon and caption), a raised inner edge
// around the client area, and dragging of the dialog by the caption bar.
//
// Each drawing or drag step that fails is handed to reportFrameFailure with the
// handler's trace piece (" <objectName>.picCaption_Paint() " and the like) already
// appended; the next step still runs. Esc presses the button marked Cancel, if any, and
// nothing else: the dialogs have no system close box.

#include "base/Failure.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QPainter;
class QVBoxLayout;

class FramedDialog : public QDialog {
    Q_OBJECT
public:
    enum class Frame { CaptionBar, EdgeOnly };

    explicit FramedDialog(QWidget* parent = nullptr, Frame frame = Frame::CaptionBar);

    static constexpr int CaptionHeight = 20;  // 300 twips

    // The caption strip, or null for a pop-up with the edge only.
    QWidget* picCaption() const { return caption_; }
    // The area below the caption strip where the dialog lays out its controls.
    QWidget* body() const { return body_; }

    // Dialogs with an icon of their own show it at the left of the caption bar; the others
    // show the window icon, when there is one.
    void setCaptionIcon(const QIcon& icon);
    // The name of the strip's handlers in trace pieces ("picCaption" unless changed).
    void setCaptionHandlerName(const QString& name) { captionHandler_ = name; }

    // Hands a drag of window over to the system. Where the platform cannot move windows
    // itself, a framed dialog follows the mouse on its own from the last press on its
    // caption strip until the button is released. False when no move could start.
    static bool beginMove(QWidget& window);
    bool isMovingByHand() const { return manualMove_; }

    // Twips of the design to pixels (15 twips = 1 pixel).
    static int tw(int twips) { return qRound(twips / 15.0); }

    // Draws the raised inner edge around rect (the edge of every framed window).
    static void drawRaisedInnerEdge(QPainter& painter, const QRect& rect, const QPalette& palette);

protected:
    // How the caption strip's drag reaches the system; framed forms route it through the
    // program's own MoveForm.
    virtual void moveForm();
    // Where the failures of the frame's steps go; the default writes a warning.
    virtual void reportFrameFailure(const Failure& failure);

    // The frame's three handlers.
    void FormEx_Paint(QPainter& painter);
    void picCaption_Paint(QPainter& painter);
    void picCaption_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int x, int y);

    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    friend class CaptionStrip;
    void runStep(const QString& handler, const std::function<void()>& statement);
    void captionPressed(const QPointF& globalPos);
    void captionMoved(QMouseEvent* e);
    void captionReleased();

    QWidget* caption_ = nullptr;
    QWidget* body_ = nullptr;
    QIcon captionIcon_;
    QString captionHandler_ = QStringLiteral("picCaption");
    bool manualMove_ = false;
    QPointF pressGlobal_;
    QPoint pressWindowPos_;
};
