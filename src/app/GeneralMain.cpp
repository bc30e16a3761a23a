#include "core/General.h"

#include "platform/controls/ControlSupport.h"

#include <QApplication>
#include <QMainWindow>

namespace General {

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("procyra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Procyra"));
    gAppTitle = QStringLiteral("Procyra");
    // A failure that escapes a control's user-event handler is reported like any other.
    platform::setEventFailureSink([](const Failure& f) {
        QString extra, title;
        bool show = true;
        ReportError(f.description, f.source, f, extra, title, show);
    });
    quietStep([] { ChangeLanguageMainUnitTimes(gDayNames, gUnitNames); });
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Procyra"));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}

}  // namespace General
