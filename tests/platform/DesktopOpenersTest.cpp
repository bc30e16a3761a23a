// Whether the desktop has a program for a file, read from the XDG folders of a small desktop
// made for each case: desktop entries, mimeapps.list files, hidden and uninstalled programs.

#include "platform/DesktopOpeners.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

const char* const Variables[] = {"XDG_CONFIG_HOME",     "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_CURRENT_DESKTOP", "FLATPAK_ID",      "SNAP"};

class DesktopOpeners : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* v : Variables) saved.emplace_back(v, qgetenv(v));
        qputenv("XDG_CONFIG_HOME", path("home/config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", path("etc/xdg").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/data").toUtf8());
        // The file types come from the system's MIME database, the programs from this desktop only.
        QDir().mkpath(path("types"));
        QFile::link(QStringLiteral("/usr/share/mime"), path("types/mime"));
        qputenv("XDG_DATA_DIRS", (path("usr/share") + QLatin1Char(':') + path("types")).toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "Test");
        qunsetenv("FLATPAK_ID");
        qunsetenv("SNAP");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }

    QString path(const QString& relative) const { return root.filePath(relative); }
    void write(const QString& relative, const QByteArray& text) const {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir root;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

const QByteArray Writer =
    "[Desktop Entry]\nType=Application\nName=Writer\nExec=true %f\nMimeType=application/msword;\n";
const QByteArray Plain = "[Desktop Entry]\nType=Application\nName=Plain\nExec=true %f\n";

}  // namespace

TEST_F(DesktopOpeners, TheDesktopsEntriesAndAssociationsDecide) {
    const struct {
        const char* name;
        const char* file;  // the file to open, by its name
        std::vector<std::pair<const char*, QByteArray>> desktop;
        bool opens;
    } cases[] = {
        {"no program at all", "notes.doc", {}, false},
        {"a program of the system that names the type",
         "notes.doc",
         {{"usr/share/applications/writer.desktop", Writer}},
         true},
        {"the user's own program", "notes.doc", {{"home/data/applications/writer.desktop", Writer}}, true},
        {"a program for another type",
         "notes.doc",
         {{"usr/share/applications/viewer.desktop",
           "[Desktop Entry]\nType=Application\nExec=true\nMimeType=image/png;\n"}},
         false},
        {"the user hid the system's program",
         "notes.doc",
         {{"usr/share/applications/writer.desktop", Writer},
          {"home/data/applications/writer.desktop", "[Desktop Entry]\nHidden=true\n"}},
         false},
        {"a program that is not installed",
         "notes.doc",
         {{"usr/share/applications/writer.desktop", Writer + "TryExec=/nonexistent/writer\n"}},
         false},
        {"a default application",
         "notes.doc",
         {{"usr/share/applications/plain.desktop", Plain},
          {"home/config/mimeapps.list", "[Default Applications]\napplication/msword=plain.desktop\n"}},
         true},
        {"a default application that is gone",
         "notes.doc",
         {{"home/config/mimeapps.list", "[Default Applications]\napplication/msword=gone.desktop\n"}},
         false},
        {"an association the system's list adds",
         "notes.doc",
         {{"usr/share/applications/plain.desktop", Plain},
          {"usr/share/applications/mimeapps.list", "[Added Associations]\napplication/msword=plain.desktop;\n"}},
         true},
        {"the desktop's own list",
         "notes.doc",
         {{"usr/share/applications/plain.desktop", Plain},
          {"etc/xdg/test-mimeapps.list", "[Default Applications]\napplication/msword=plain.desktop\n"}},
         true},
        {"an association the user removed",
         "notes.doc",
         {{"usr/share/applications/writer.desktop", Writer},
          {"home/config/mimeapps.list", "[Removed Associations]\napplication/msword=writer.desktop;\n"}},
         false},
        {"a program in a sub-folder, named with a dash",
         "notes.doc",
         {{"usr/share/applications/office/plain.desktop", Plain},
          {"home/config/mimeapps.list", "[Default Applications]\napplication/msword=office-plain.desktop\n"}},
         true},
        {"a program for the type the file's type derives from",
         "main.c",
         {{"usr/share/applications/editor.desktop",
           "[Desktop Entry]\nType=Application\nExec=true\nMimeType=text/plain;\n"}},
         true},
        {"a program for any bytes only",
         "notes.doc",
         {{"usr/share/applications/bytes.desktop",
           "[Desktop Entry]\nType=Application\nExec=true\nMimeType=application/octet-stream;\n"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"home", "etc", "usr"}) QDir(path(QLatin1String(folder))).removeRecursively();
        for (const auto& [file, text] : c.desktop) write(QLatin1String(file), text);
        write(QStringLiteral("files/") + QLatin1String(c.file), "text");
        EXPECT_EQ(platform::desktopHasProgramFor(path(QStringLiteral("files/") + QLatin1String(c.file))), c.opens);
    }
}

TEST_F(DesktopOpeners, InASandboxThePortalAnswersAndTheServicesRefuseWhatNoProgramOpens) {
    write(QStringLiteral("files/notes.doc"), "text");
    const QString file = path(QStringLiteral("files/notes.doc"));
    // Nothing is launched: the refusal comes before the launcher.
    EXPECT_FALSE(platform::DesktopUiServices().openDocument(file));
    qputenv("FLATPAK_ID", "org.example.Procyra");
    EXPECT_TRUE(platform::desktopHasProgramFor(file));
}
