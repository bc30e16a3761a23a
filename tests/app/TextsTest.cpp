// The captions of the main toolbar and menus in the current language, and the language switch.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "core/General.h"
#include "platform/LanguageCatalog.h"
#include "platform/cCustomize.h"

#include <QFile>

namespace {
// Reads the language file straight from the share folder, so the captions are compared with the
// file's own texts and not with what the program loaded. A file that won't open fails the test,
// but parsing goes on with no data.
LanguageCatalog::Texts shipped(const char* language) {
    QFile f(SettingsBackend::shareFolder() + QStringLiteral("/languages/") + QLatin1String(language) +
            QStringLiteral(".lng"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return LanguageCatalog::parse(f.readAll());
}

// The tools captioned from the language file: all but separators, recent files and entries.
QList<platform::Tool*> captionedTools(platform::ToolBarControl& toolbar) {
    QList<platform::Tool*> tools;
    for (platform::Tool* t : toolbar.tools())
        if (t->kind() != platform::ToolKind::Separator && t->group() != QLatin1String("WindowList") &&
            !t->id().startsWith(QLatin1String("ID_MRU")))
            tools << t;
    return tools;
}
}  // namespace

// The tool pointers gathered once are read again after the switch, so ChangeLanguage must
// recaption the tools in place.
TEST_F(AppTest, EveryToolHasItsCaptionInEnglishAndSpanishAndTheSwitchChangesThemAll) {
    const auto english = shipped("English").value(QStringLiteral("frmMain"));
    const auto spanish = shipped("Spanish").value(QStringLiteral("frmMain"));

    start();
    // The normalised path doubles as the id of the open document's tool, looked up at the end.
    const QString file = cApplication::FileIdentity(writeDocument(QStringLiteral("docs/a.qmf")));
    openThroughDialog(file);
    const QList<platform::Tool*> tools = captionedTools(*app().oToolMain);
    // An exact count, to be updated when a captioned tool is added or removed; it also keeps the
    // loops below from passing on an empty list.
    ASSERT_EQ(tools.size(), 251);

    int differing = 0;
    for (platform::Tool* t : tools) {
        const QString en = english.value(t->id());
        const QString es = spanish.value(t->id());
        EXPECT_FALSE(en.trimmed().isEmpty()) << "English lacks " << t->id().toStdString();
        EXPECT_FALSE(es.trimmed().isEmpty()) << "Spanish lacks " << t->id().toStdString();
        // This tool shows the text of another key, ID_Connect here, though its own id must still
        // have an entry in both files.
        if (t->id() != QLatin1String("ID_ConnectDisconnect")) {
            EXPECT_EQ(t->caption(), en) << t->id().toStdString();
        }
        if (en != es) ++differing;
    }
    // Some captions may be equal in both languages, but a Spanish file merely copied from the
    // English one fails here.
    EXPECT_GT(differing, 200);

    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    app().ChangeLanguage();
    for (platform::Tool* t : tools) {
        if (t->id() != QLatin1String("ID_ConnectDisconnect")) {
            EXPECT_EQ(t->caption(), spanish.value(t->id())) << t->id().toStdString();
        }
    }
    EXPECT_EQ(tool(QStringLiteral("ID_ConnectDisconnect")).caption(), spanish.value(QStringLiteral("ID_Connect")));
    // A maximised document window adds its caption to the title.
    EXPECT_TRUE(app().ofrmMain->windowTitle().startsWith(spanish.value(QStringLiteral("Caption"))));
    EXPECT_EQ(app().VarMsgFileNotExist, QStringLiteral("no existe."));
    EXPECT_EQ(tool(QStringLiteral("ID_Perfil")).list(0), QStringLiteral("[Ninguno]"));
    // Paths keep their captions.
    EXPECT_EQ(tool(QStringLiteral("ID_MRU1")).caption(), QStringLiteral("&1 ") + cApplication::ShortenMRUPath(file));
    EXPECT_EQ(tool(file).caption(), cApplication::ShortenMRUPath(file));
}

TEST_F(AppTest, WithoutALanguageFileTheTextsStayAndTheTitlesBecomeEmpty) {
    start();
    const QString before = tool(QStringLiteral("ID_Open")).caption();
    cCustomize().SetCurrentLanguage(QStringLiteral("Klingon"));
    // Emptied by hand because ChangeLanguage, finding no file, doesn't refill them; the connect
    // caption and the application title then come out empty.
    app().VarAppTitle.clear();
    app().mToolTextConnect.clear();
    app().ChangeLanguage();
    EXPECT_EQ(tool(QStringLiteral("ID_Open")).caption(), before);
    EXPECT_TRUE(tool(QStringLiteral("ID_ConnectDisconnect")).caption().isEmpty());
    EXPECT_TRUE(General::ApplicationTitle().isEmpty());
    // The title outlives this test, so it is put back for those that follow.
    General::SetApplicationTitle(QStringLiteral("Procyra"));
}
