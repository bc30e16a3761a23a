#pragma once
// The program's real modal windows (QtUiServices instead of the scripted seam), driven from
// their own event loops: each step waits until a window of its kind is the modal window in
// front, then acts on it as a user does (keys, clicks). A step that never comes, or a modal loop
// still running that long after the last step, fails the test and ends every modal window, so a
// lock-up fails in seconds instead of hanging the run.

#include "base/UiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class RealDialogs {
public:
    explicit RealDialogs(int stepTimeoutMs = 20000) : timeoutMs_(stepTimeoutMs) {
        previous_ = setUi(std::make_unique<QtUiServices>());
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
        clock_.start();
    }
    ~RealDialogs() {
        timer_.stop();
        setUi(std::move(previous_));
    }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

    // Once a visible W (named so, when a name is given) is the modal window in front (and, for a
    // message box, the active window), action runs on it. Steps run in order.
    template <class W>
    void when(std::function<void(W&)> action, const QString& name = {}) {
        steps_.push_back([action = std::move(action), name](QWidget* front) {
            auto* w = qobject_cast<W*>(front);
            if (!w || !w->isVisible() || (!name.isEmpty() && w->objectName() != name)) return false;
            // The user answers a box once it is in front and takes the keys.
            if (qobject_cast<QMessageBox*>(w) && !w->isActiveWindow()) return false;
            action(*w);
            return true;
        });
    }

    int pendingSteps() const { return int(steps_.size()); }
    bool timedOut() const { return timedOut_; }

private:
    // Also fails when no step is pending but a modal loop goes on that long: a hidden window
    // still holding its loop is no modal window in front.
    void tick() {
        if (!steps_.empty() && steps_.front()(QApplication::activeModalWidget())) {
            steps_.pop_front();
            clock_.restart();
            return;
        }
        if (steps_.empty() && modalDialogs().isEmpty()) clock_.restart();
        if (clock_.elapsed() < timeoutMs_) return;
        clock_.restart();
        timedOut_ = true;
        ADD_FAILURE() << "a modal window did not come or a modal loop did not end (" << steps_.size() << " steps left)";
        steps_.clear();
        // A dialog hidden with its loop still running ends only by being shown and closed.
        for (QDialog* d : modalDialogs()) {
            d->show();
            d->done(QDialog::Rejected);
        }
    }

    // The dialogs in a modal loop, shown or not.
    static QList<QDialog*> modalDialogs() {
        QList<QDialog*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->testAttribute(Qt::WA_ShowModal)) out << d;
        return out;
    }

    std::unique_ptr<UiServices> previous_;
    std::deque<std::function<bool(QWidget*)>> steps_;
    QTimer timer_;
    QElapsedTimer clock_;
    int timeoutMs_;
    bool timedOut_ = false;
};
