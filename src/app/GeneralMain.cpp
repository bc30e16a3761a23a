#include "core/General.h"

#include <QApplication>
#include <QMainWindow>

namespace General {

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("procyra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Procyra"));
    gAppTitle = QStringLiteral("Procyra");
    quietStep([] { ChangeLanguageMainUnitTimes(gDayNames, gUnitNames); });
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Procyra"));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}

}  // namespace General
