// Entry point of every test executable: a headless application whose settings, work folder
// and home live in a temporary folder, never in the user's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("PROCYRA_HOME", (home.path() + QStringLiteral("/procyra")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("procyra"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
