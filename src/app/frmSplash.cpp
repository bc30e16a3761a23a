/*
 * Shows a fixed-size, centred start-up window and gets it painted although no event loop is
 * running yet. Load shows the window, pumps events until the screen has it or the time is up, and
 * then repaints; Unload takes it away again. Each step swallows its own failure, so trouble with
 * the splash does not stop the caller.
 */
#include "app/frmSplash.h"

#include "base/Failure.h"
#include "core/DialogKit.h"
#include "platform/ThreeD.h"
#include "platform/controls/ControlSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr qint64 MaxWaitForScreenMs = 500;
}  // namespace

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      panelSplash(DialogKit::make<SSPanel>(this, "panelSplash")) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash"));
    // Qt need not clear the background first: the panel fills the whole window through a layout
    // without margins.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(platform::twipsToPx(5100), platform::twipsToPx(3150));
    panelSplash->setCaption(QStringLiteral("Procyra"));
    panelSplash->setBevel(SSPanel::Bevel::Raised);
    QFont big = panelSplash->font();
    big.setPointSize(30);
    big.setBold(true);
    panelSplash->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelSplash);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void frmSplash::Load() {
    quietStep([&] { show(); });
    // Start-up runs before the event loop: the window is painted only once the window system
    // has mapped it, so wait for that (briefly) before painting, or nobody would see it.
    quietStep([&] {
        QElapsedTimer waited;
        waited.start();
        // Ends when the window is exposed, has no handle, or 500 ms have passed. User input is
        // left in the queue meanwhile.
        while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < MaxWaitForScreenMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    quietStep([&] { repaint(); });
}

void frmSplash::Unload() {
    quietStep([&] { setWindowState(windowState() | Qt::WindowMinimized); });
    // Closing only hides the widget; its owner still has to delete it.
    quietStep([&] { close(); });
}
