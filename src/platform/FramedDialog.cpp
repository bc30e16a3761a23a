/*
 * Builds a frameless dialog as a column of an optional caption strip and a body widget, and does
 * the frame's painting and dragging itself. The strip forwards its paint and mouse events to the
 * dialog, whose drawing and drag handlers go through runStep, so a failure is reported and the
 * next step still runs. A press records the starting points; a move with the left button down goes
 * through moveForm to beginMove, which tries the system's move first. If that does not start,
 * manualMove_ makes the dialog follow the mouse until the release.
 */
#include "platform/FramedDialog.h"

#include "platform/ThreeD.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

// The caption strip: paints through the dialog's handler and reports the mouse to it.
class CaptionStrip : public QWidget {
public:
    explicit CaptionStrip(FramedDialog* dialog) : QWidget(dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("picCaption"));
        setFixedHeight(FramedDialog::CaptionHeight);
        // Qt does not clear the strip before a paint, so picCaption_Paint has to cover the whole
        // area; its gradient fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        dialog_->picCaption_Paint(painter);
    }
    void mousePressEvent(QMouseEvent* e) override {
        dialog_->captionPressed(e->globalPosition());
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        dialog_->captionMoved(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // buttons() holds what is still down after this release: letting go of the right button
        // while the left is held does not end a move by hand.
        if (e->buttons() == Qt::NoButton) dialog_->captionReleased();
        e->accept();
    }

private:
    FramedDialog* dialog_;
};

// Repaints the strip when the dialog's caption or icon changes (another language shows at once).
class CaptionFollower : public QObject {
public:
    CaptionFollower(QWidget* dialog, QWidget* strip) : QObject(dialog), strip_(strip) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::WindowIconChange) strip_->update();
        // The base filter answers false, so the dialog still gets the event.
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* strip_;
};

FramedDialog::FramedDialog(QWidget* parent, Frame frame) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    auto* layout = new QVBoxLayout(this);
    // Without margins the strip and the body reach the dialog's borders. They paint over the edge
    // that FormEx_Paint draws, which shows only where they leave it uncovered.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // EdgeOnly leaves caption_ null, which setCaptionIcon and beginMove test for.
    if (frame == Frame::CaptionBar) {
        caption_ = new CaptionStrip(this);
        layout->addWidget(caption_);
        new CaptionFollower(this, caption_);
    }
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    layout->addWidget(body_, 1);
}

void FramedDialog::setCaptionIcon(const QIcon& icon) {
    captionIcon_ = icon;
    // CaptionFollower sees only changes of the window's own icon, so this one has to ask for the
    // repaint itself.
    if (caption_) caption_->update();
}

bool FramedDialog::beginMove(QWidget& window) {
    QWidget* top = window.window();
    // windowHandle() is null until the window has a native one. Then, or when the system refuses,
    // the fallback below only sets the flag; captionMoved does the moving.
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove()) return true;
    if (auto* framed = qobject_cast<FramedDialog*>(top); framed && framed->caption_) {
        framed->manualMove_ = true;
        return true;
    }
    return false;
}

void FramedDialog::drawRaisedInnerEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const QRect& r = rect;  // right() and bottom() are the last pixels
    painter.save();
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // The dark lines come second and take the two shared corners: in a 100 by 50 rectangle at the
    // origin, (0, 49) and (99, 0) end up dark.
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.restore();
}

void FramedDialog::moveForm() { beginMove(*this); }

void FramedDialog::reportFrameFailure(const Failure& failure) {
    qWarning("%d %s%s", failure.number, qPrintable(failure.description), qPrintable(failure.source));
}

void FramedDialog::runStep(const QString& handler, const std::function<void()>& statement) {
    step(statement, [&](const Failure& f) {
        // The failure arrives const, so the trace piece is appended to a copy.
        Failure traced = f;
        traced.appendPiece(objectName() + QLatin1Char('.') + handler);
        reportFrameFailure(traced);
    });
}

void FramedDialog::FormEx_Paint(QPainter& painter) {
    QRect r;
    runStep(QStringLiteral("FormEx_Paint"), [&] { r = QRect(0, 0, width(), height()); });
    runStep(QStringLiteral("FormEx_Paint"), [&] { drawRaisedInnerEdge(painter, r, palette()); });
}

void FramedDialog::picCaption_Paint(QPainter& painter) {
    const QString handler = captionHandler_ + QStringLiteral("_Paint");
    // The width is the dialog's; the strip spans it.
    QRect r;
    runStep(handler, [&] { r = QRect(0, 0, width(), caption_->height()); });
    runStep(handler, [&] {
        // Always drawn as the active caption, whether or not the dialog is active.
        const QColor start = palette().color(QPalette::Active, QPalette::Highlight);
        QLinearGradient gradient(r.topLeft(), r.topRight());
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, start.lighter(165));
        painter.fillRect(r, gradient);
        int x = 3;
        const QIcon icon = captionIcon_.isNull() ? windowIcon() : captionIcon_;
        if (!icon.isNull()) {
            // In the 20 px strip, (20 - 16) / 2 leaves 2 px above and below the icon. The text
            // then starts at 3 + 19 = 22, or at 3 without an icon.
            icon.paint(&painter, QRect(x, (r.height() - 16) / 2, 16, 16));
            x += 19;
        }
        QFont font = painter.font();
        // Set before the text is measured: elidedText must count the widths of the bold font that
        // is drawn.
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
        const QRect textRect(x, 0, r.width() - x - 3, r.height());
        // The caption is plain text: "&" shows as it is.
        const QString text = painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    });
    runStep(handler, [&] { r = QRect(0, 0, width(), caption_->height()); });
    runStep(handler, [&] {
        // Raised outer edge around the whole strip.
        const QRect& e = r;
        // Drawn after the gradient, which would otherwise cover it.
        painter.setPen(palette().color(QPalette::Midlight));
        painter.drawLine(e.topLeft(), e.topRight());
        painter.drawLine(e.topLeft(), e.bottomLeft());
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(e.bottomLeft(), e.bottomRight());
        painter.drawLine(e.topRight(), e.bottomRight());
    });
}

void FramedDialog::picCaption_MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers, int, int) {
    runStep(captionHandler_ + QStringLiteral("_MouseMove"), [&] {
        // The left button alone starts the drag; any other combination does nothing.
        if (button == Qt::LeftButton) moveForm();
    });
}

void FramedDialog::captionPressed(const QPointF& globalPos) {
    // Clears a move by hand whose release never arrived, so the next drag tries the system again.
    manualMove_ = false;
    pressGlobal_ = globalPos;
    pressWindowPos_ = pos();
}

void FramedDialog::captionMoved(QMouseEvent* e) {
    // beginMove may set the flag during this call, so the test below reads it again and the dialog
    // follows from this same event.
    if (!manualMove_) {
        const QPoint p = e->position().toPoint();
        picCaption_MouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
    }
    // A move of our own follows the mouse from the point where the button went down.
    if (manualMove_ && (e->buttons() & Qt::LeftButton))
        move(pressWindowPos_ + (e->globalPosition() - pressGlobal_).toPoint());
}

void FramedDialog::captionReleased() { manualMove_ = false; }

void FramedDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    FormEx_Paint(painter);
}

void FramedDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (SSCommand* cancel = SSCommand::cancelButtonOf(*this)) cancel->click();
        // Accepted even without a Cancel button, since QDialog would reject the dialog on Esc.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FramedDialog::closeEvent(QCloseEvent* e) {
    // No system close box: only the dialog's own buttons (or code) end it.
    if (e->spontaneous()) {
        // Spontaneous closes come from the window system; close() called in code passes on to
        // QDialog.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
