// Entry point of every test executable: a headless application whose settings, work folder
// and home live in a temporary folder, never in the user's.

#include <gtest/gtest.h>

#include "TestHome.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    useTestHome(home);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("procyra"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
