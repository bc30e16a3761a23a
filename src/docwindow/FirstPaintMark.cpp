/*
 * An event filter on the diagram's viewport waits for the first paint with nodes in the diagram,
 * then writes the time to a file and deletes itself.
 */
#include "docwindow/FirstPaintMark.h"

#include "platform/diagram/DiagramControl.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {
class FirstPaintWatch : public QObject {
public:
    // The viewport is the parent, so a diagram closed before any net was painted takes the watcher
    // with it.
    FirstPaintWatch(DiagramControl* diagram, QString file)
        : QObject(diagram->viewport()), diagram_(diagram), file_(std::move(file)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || done_ || !diagram_ || diagram_->Nodes().Count() == 0)
            return QObject::eventFilter(watched, event);
        // Set before the timer runs, so that further paints in between do not start a second one.
        done_ = true;
        // Taken once the paint that is starting has reached the window, not before it.
        QTimer::singleShot(0, this, [this] {
            QFile out(file_);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
            deleteLater();
        });
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<DiagramControl> diagram_;
    QString file_;
    bool done_ = false;
};
}  // namespace

void markFirstNetPaint(DiagramControl* diagram) {
    const QString file = qEnvironmentVariable("PROCYRA_PAINT_MARK");
    if (file.isEmpty() || !diagram) return;
    diagram->viewport()->installEventFilter(new FirstPaintWatch(diagram, file));
}
