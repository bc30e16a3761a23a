#include "app/frmSplash.h"

#include "base/Failure.h"
#include "platform/ThreeD.h"
#include "platform/controls/ControlSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), panelSplash(new SSPanel(this)) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(platform::twipsToPx(5100), platform::twipsToPx(3150));
    panelSplash->setObjectName(QStringLiteral("panelSplash"));
    panelSplash->setCaption(QStringLiteral("Procyra"));
    panelSplash->setBevel(SSPanel::Bevel::Raised);
    QFont big = panelSplash->font();
    big.setPointSize(30);
    big.setBold(true);
    panelSplash->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelSplash);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void frmSplash::Load() {
    quietStep([&] { show(); });
    quietStep([&] { repaint(); });
}

void frmSplash::Unload() {
    quietStep([&] { setWindowState(windowState() | Qt::WindowMinimized); });
    quietStep([&] { close(); });
}
