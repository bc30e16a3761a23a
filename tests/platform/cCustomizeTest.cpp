/*
 * Exercises the settings store through cCustomize handles, working on a settings file below a
 * temporary root folder. The handles are cheap and interchangeable: a value set through one is
 * read through another, because the state behind them is shared in SettingsBackend. Tests
 * therefore vary two things, a new handle for the same run and nextRun for a restart that reads
 * the file again. A test that writes config/settings.xml by hand has to call nextRun before it
 * reads, or the store still answers from what it loaded earlier. Refusals are compared by failure
 * number, and the last group of tests covers environment overrides that point at another folder of
 * shipped files.
 */
#include "TestSupport.h"

#include "platform/PasswordEncoder.h"
#include "platform/cCustomize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <functional>
#include <unistd.h>

namespace {
// Must name the same file as the relative path that the tests hand to writeFile, since some tests
// write through one and check through the other.
QString configFile(const QTemporaryDir& root) { return root.filePath(QStringLiteral("config/settings.xml")); }

// A file that cannot be opened reads as empty, so a comparison with non-empty content also proves
// that the file is there.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects the warnings of its lifetime.
class WarningCatcher {
public:
    // The message handler belongs to the whole process. The previous one is kept and put back by
    // the destructor, so nested catchers have to end in reverse order, which block scope ensures.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::handle); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    QString all() const { return messages().join(QLatin1Char('\n')); }
    // Qt takes a plain function pointer as handler, with no object attached, so the handler needs
    // a static list to append to.
    static QStringList& messages() {
        static QStringList list;
        return list;
    }

private:
    // Messages are not passed on to the previous handler. While a catcher lives, warnings go to
    // the list and messages of other types are dropped.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtWarningMsg) messages().append(msg);
    }
    QtMessageHandler previous_ = nullptr;
};

// Returns 0 when f ends normally, so expecting a particular number also proves that f threw. Only
// Failure is caught; an exception of another type leaves this function and fails the test.
int failureNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.number;
    }
    return 0;
}

// Uses EXPECT and not ASSERT because the ASSERT macros return without a value and so compile only
// in functions returning void. After a failed parse the null node still goes to the caller.
XmlNode element(const char* text) {
    XmlNode n = parseXmlElement(QString::fromUtf8(text));
    EXPECT_FALSE(n.isNull()) << text;
    return n;
}
}  // namespace

class SettingsStore : public ProcyraTest {
protected:
    // Plays a program restart. The backend is reset onto the same root, so later reads come from
    // the file on disk and not from values held in memory.
    void nextRun() { SettingsBackend::resetForTests(root.path()); }
};

// Runs one table twice. The first pass sets a value and reads it at once through a different
// handle; the second reads all of them after a restart. As the second pass starts only when
// everything has been written, it also shows that storing one setting does not disturb another.
TEST_F(SettingsStore, EveryStoredValueIsReadBackByANewHandleAndInTheNextRun) {
    struct Case {
        const char* what;
        // The handle is a parameter and not a capture, so one case can be set through the writer
        // and read through another handle.
        std::function<void(cCustomize&)> set;
        std::function<QString(const cCustomize&)> get;
        QString expected;
    };
    // Only the path is built. The test creates no such folder, so the setters are given paths that
    // it has not prepared.
    const QString folder = root.filePath(QStringLiteral("somewhere"));
    // The expected text is what the getter returns, which is not always what was set: backslashes
    // come back as slashes, so C:\doc\x reads as C:/doc/x, and the time 7:30 reads as 07:30.
    const std::vector<Case> cases = {
        {"undo count", [](cCustomize& c) { c.SetUndoCount(9); },
         [](const cCustomize& c) { return QString::number(c.GetUndoCount()); }, QStringLiteral("9")},
        {"language", [](cCustomize& c) { c.SetCurrentLanguage(QStringLiteral("Spanish")); },
         [](const cCustomize& c) { return c.GetCurrentLanguage(); }, QStringLiteral("Spanish")},
        {"languages folder", [&](cCustomize& c) { c.SetLanguagesFolder(folder + QStringLiteral("/l")); },
         [](const cCustomize& c) { return c.GetLanguagesFolder(); }, folder + QStringLiteral("/l")},
        {"last save", [&](cCustomize& c) { c.SetLastSaveFolder(folder + QStringLiteral("/s")); },
         [](const cCustomize& c) { return c.GetLastSaveFolder(); }, folder + QStringLiteral("/s")},
        {"last document", [&](cCustomize& c) { c.SetLastDocumentFolder(folder + QStringLiteral("/d")); },
         [](const cCustomize& c) { return c.GetLastDocumentFolder(); }, folder + QStringLiteral("/d")},
        {"templates", [&](cCustomize& c) { c.SetTemplatesFolder(folder + QStringLiteral("/t")); },
         [](const cCustomize& c) { return c.GetTemplatesFolder(); }, folder + QStringLiteral("/t")},
        {"patterns", [&](cCustomize& c) { c.SetPatternsFolder(folder + QStringLiteral("/p")); },
         [](const cCustomize& c) { return c.GetPatternsFolder(); }, folder + QStringLiteral("/p")},
        {"documentation", [&](cCustomize& c) { c.SetDocumentationFolder(QStringLiteral("C:\\doc\\x")); },
         [](const cCustomize& c) { return c.GetDocumentationFolder(); }, QStringLiteral("C:/doc/x")},
        {"skins", [&](cCustomize& c) { c.SetSkinsFolder(folder + QStringLiteral("/k")); },
         [](const cCustomize& c) { return c.GetSkinsFolder(); }, folder + QStringLiteral("/k")},
        {"images", [&](cCustomize& c) { c.SetImagesFolder(folder + QStringLiteral("/i")); },
         [](const cCustomize& c) { return c.GetImagesFolder(); }, folder + QStringLiteral("/i")},
        {"vertical icons", [&](cCustomize& c) { c.SetVerticalImagesFolder(folder + QStringLiteral("/v")); },
         [](const cCustomize& c) { return c.GetVerticalImagesFolder(); }, folder + QStringLiteral("/v")},
        {"document language", [](cCustomize& c) { c.SetDocumentLanguage(QStringLiteral("Deutsch")); },
         [](const cCustomize& c) { return c.GetDocumentLanguage(); }, QStringLiteral("Deutsch")},
        {"start time", [](cCustomize& c) { c.SetWorkStartTime(QStringLiteral("7:30")); },
         [](const cCustomize& c) { return c.GetWorkStartTime(); }, QStringLiteral("07:30")},
        {"end time", [](cCustomize& c) { c.SetWorkEndTime(QStringLiteral("18:45")); },
         [](const cCustomize& c) { return c.GetWorkEndTime(); }, QStringLiteral("18:45")},
        {"office 0", [](cCustomize& c) { c.SetOfficeProgramPath(0, QStringLiteral("/usr/bin/writer")); },
         [](const cCustomize& c) { return c.GetOfficeProgramPath(0); }, QStringLiteral("/usr/bin/writer")},
        {"office 5", [](cCustomize& c) { c.SetOfficeProgramPath(5, QStringLiteral("/opt/web")); },
         [](const cCustomize& c) { return c.GetOfficeProgramPath(5); }, QStringLiteral("/opt/web")},
        {"skin", [](cCustomize& c) { c.SetCurrentSkin(QStringLiteral("Blue")); },
         [](const cCustomize& c) {
             QString cur;
             // GetSkins reports the current skin through its first argument and returns the joined
             // list of names. Only the first is wanted here.
             c.GetSkins(cur, QStringLiteral("|"));
             return cur;
         },
         QStringLiteral("Blue")},
        {"recent files",
         [](cCustomize& c) {
             // Clearing first makes the result depend on these two calls alone. The files come
             // back in the order they were added, /b.qmf before /a.qmf.
             c.ClearRecentFiles();
             c.AddRecentFile(QStringLiteral("/b.qmf"));
             c.AddRecentFile(QStringLiteral("/a.qmf"));
         },
         [](const cCustomize& c) { return c.GetRecentFiles().join(QLatin1Char(',')); },
         QStringLiteral("/b.qmf,/a.qmf")},
        {"servers",
         [](cCustomize& c) {
             c.ClearServers();
             c.AddServer(QStringLiteral("http://a"));
         },
         [](const cCustomize& c) { return c.GetServers().join(QLatin1Char(',')); }, QStringLiteral("http://a")},
        {"resources",
         [](cCustomize& c) { c.SetResourcesXml(element("<Resources><Resource><Id>1</Id></Resource></Resources>")); },
         [](const cCustomize& c) { return c.GetResourcesXml().xml(); },
         QStringLiteral("<Resources><Resource><Id>1</Id></Resource></Resources>")},
    };
    for (const Case& c : cases) {
        cCustomize writer;
        c.set(writer);
        // The getter runs on a temporary handle, so a value kept only inside writer would be
        // noticed.
        EXPECT_EQ(c.get(cCustomize()), c.expected) << c.what << " (same run)";
    }
    nextRun();
    for (const Case& c : cases) EXPECT_EQ(c.get(cCustomize()), c.expected) << c.what << " (next run)";

    // The options dialog shows the stored undo count less one.
    cCustomize().SetUndoCount(16);
    nextRun();
    EXPECT_EQ(cCustomize().GetUndoCount() - 1, 15);
}

// Reads on an empty root, where no settings file exists, and so pins the values a user sees before
// changing anything.
TEST_F(SettingsStore, AFreshStoreGivesTheShippedDefaultsAndWritesNothing) {
    cCustomize c;
    EXPECT_EQ(c.GetCurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(c.GetDocumentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(c.GetDocumentTemplateName(), QStringLiteral("Document"));
    EXPECT_EQ(c.GetVerticalsFileName(), QStringLiteral("Verticals"));
    EXPECT_EQ(c.GetUndoCount(), 16);
    EXPECT_EQ(c.GetWorkStartTime(), QStringLiteral("08:00"));
    EXPECT_EQ(c.GetWorkEndTime(), QStringLiteral("17:00"));
    EXPECT_TRUE(c.GetRecentFiles().isEmpty());
    EXPECT_TRUE(c.GetServers().isEmpty());
    EXPECT_EQ(c.GetLastSaveFolder(), QString());
    EXPECT_EQ(c.GetLastDocumentFolder(), QString());
    // Indexes 0 to 5 are the whole valid range; -1 and 6 are refused in a later test.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(c.GetOfficeProgramPath(i), QString()) << i;
    EXPECT_EQ(c.GetFunctionsEditorExeName(), QString());
    EXPECT_EQ(c.GetPlugInOption(), QString());
    EXPECT_EQ(c.GetMimeTypes().last(), QStringLiteral("grid/xml"));
    // Together with the line above this shows that the grid type closes a longer list and is not
    // the only entry.
    EXPECT_GT(c.GetMimeTypes().size(), 1);
    EXPECT_EQ(c.GetRightsXml().selectText(QStringLiteral("Right/Name")), QStringLiteral("ViewInTrace"));
    EXPECT_FALSE(c.GetResourceTypesXml().selectNodes(QStringLiteral("ResourceType")).isEmpty());

    // The writable folders lie below the program's own data and exist once asked for.
    for (const QString& f : {c.GetTemplatesFolder(), c.GetVerticalImagesFolder(), c.GetWordImagesFolder(),
                             c.GetPlugInDataPath(), c.GetPatternsFolder(), c.GetWorkFolder()}) {
        EXPECT_TRUE(f.startsWith(root.path())) << f.toStdString();
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    }
    EXPECT_TRUE(c.GetLanguagesFolder().endsWith(QStringLiteral("/languages")));

    const XmlNode connection = c.GetConnectionXml();
    QStringList names;
    for (const XmlNode& e : connection.elements()) names << e.name();
    // Joining the names checks the set of children and their order in one comparison.
    EXPECT_EQ(names.join(QLatin1Char(',')),
              QStringLiteral("TimeOut,UseSSL,UseProxy,ProxyServer,ProxyPort,ProxyUser,ProxyPassword"));
    EXPECT_EQ(connection.selectText(QStringLiteral("TimeOut")), QStringLiteral("0"));

    const XmlNode page = c.GetPageSettings();
    // Paths are relative to the page settings element. Several rows expect an empty text, which is
    // why the loop below tests for the node itself before it compares.
    const struct {
        const char* path;
        const char* value;
    } fields[] = {{"Border", "0"},
                  {"Color", "0"},
                  {"Margins/Top", "360"},
                  {"Margins/Bottom", "360"},
                  {"Margins/Left", "720"},
                  {"Margins/Right", "360"},
                  {"Margins/Header", "0"},
                  {"Margins/Footer", "0"},
                  {"Header/Left", ""},
                  {"Header/Middle", ""},
                  {"Header/Right", ""},
                  {"Header/FontName", "Arial"},
                  {"Header/FontSize", "10"},
                  {"Header/FontBold", "0"},
                  {"Header/FontItalic", "0"},
                  {"Header/FontUnderline", "0"},
                  {"Header/Color", "0"},
                  {"Footer/Left", ""},
                  {"Footer/Middle", ""},
                  {"Footer/Right", ""},
                  {"Footer/FontName", "Arial"},
                  {"Footer/FontSize", "10"},
                  {"Footer/FontBold", "0"},
                  {"Footer/FontItalic", "0"},
                  {"Footer/FontUnderline", "0"},
                  {"Footer/Color", "0"}};
    for (const auto& f : fields) {
        const XmlNode n = page.selectSingleNode(QString::fromLatin1(f.path));
        // A missing node could otherwise pass for an empty one in rows such as Header/Left. ASSERT
        // stops here, so text() is not asked of a null node.
        ASSERT_FALSE(n.isNull()) << f.path;
        EXPECT_EQ(n.text(), QString::fromLatin1(f.value)) << f.path;
    }
    // A filled text field holds a CDATA section while an empty one has no child at all. Code that
    // fills an empty field by appending a section relies on that difference.
    EXPECT_EQ(page.selectSingleNode(QStringLiteral("Header/FontName")).firstChild().kind(), XmlNode::Kind::CData);
    EXPECT_FALSE(page.selectSingleNode(QStringLiteral("Header/Left")).hasChildNodes());

    // Checked last, after all the getters above have run. Asking for the writable folders creates
    // directories, yet no read may save the defaults as a settings file.
    EXPECT_FALSE(QFileInfo::exists(configFile(root)));
}

// Guards against a getter that hands out the store's live tree, where a caller's edit would change
// the settings without a setter being called.
TEST_F(SettingsStore, XmlSettingsAreHandedOutAsNewDetachedCopies) {
    const std::vector<std::pair<const char*, std::function<XmlNode()>>> getters = {
        {"connection", [] { return cCustomize().GetConnectionXml(); }},
        {"dispatchers", [] { return cCustomize().GetDispatchersXml(); }},
        {"extended properties", [] { return cCustomize().GetExtendedPropertiesXml(); }},
        {"rights", [] { return cCustomize().GetRightsXml(); }},
        {"resources", [] { return cCustomize().GetResourcesXml(); }},
        {"resource types", [] { return cCustomize().GetResourceTypesXml(); }},
        {"page settings", [] { return cCustomize().GetPageSettings(); }},
    };
    // Gives the resources getter stored content, so a copy of a stored element is tested beside
    // those of defaults.
    cCustomize().SetResourcesXml(element("<Resources><Resource><Id>1</Id></Resource></Resources>"));
    for (const auto& [what, get] : getters) {
        XmlNode first = get();
        ASSERT_FALSE(first.isNull()) << what;
        EXPECT_EQ(first.kind(), XmlNode::Kind::Element) << what;
        EXPECT_TRUE(first.parent().isNull()) << what;
        // The text is taken before the edit, as it is the only record of what the second copy
        // should look like.
        const QString before = first.xml();
        first.appendElementText(QStringLiteral("Unstored"), QStringLiteral("x"));
        XmlNode second = get();
        // The second element must come from another document and lack the Unstored child that was
        // just added to the first.
        EXPECT_FALSE(second.sameDocument(first)) << what;
        EXPECT_EQ(second.xml(), before) << what;
    }

    // A stored element is a copy too: changing the caller's element afterwards changes nothing.
    XmlNode mine = cCustomize().GetConnectionXml();
    // The caller's element says 30 when it is stored and 99 afterwards. Reading 30 back shows that
    // the setter took a copy and did not keep the caller's node.
    mine.child(QStringLiteral("TimeOut")).setText(QStringLiteral("30"));
    cCustomize().SetConnectionXml(mine);
    mine.child(QStringLiteral("TimeOut")).setText(QStringLiteral("99"));
    EXPECT_EQ(cCustomize().GetConnectionXml().selectText(QStringLiteral("TimeOut")), QStringLiteral("30"));
}

TEST_F(SettingsStore, TheConnectionElementKeepsItsCDataAndEncodedPasswordAcrossRuns) {
    cCustomize c;
    XmlNode connection = c.GetConnectionXml();
    XmlNode user = connection.child(QStringLiteral("ProxyUser"));
    ASSERT_FALSE(user.hasChildNodes());  // a writer of the empty child appends one CDATA section
    // Kind 4 asks for a CDATA section, which starts empty and belongs to no parent.
    XmlNode cdata = c.CreateNode(4, QString());
    cdata.setText(QStringLiteral("u"));
    user.appendChild(cdata.cloneNode(true));
    // The password is encoded before it reaches the store, which holds and returns the encoded
    // text. Decoding is again the reader's task, as below.
    connection.child(QStringLiteral("ProxyPassword")).writeValue(PasswordEncoder().Encode(QStringLiteral("p@ss w")));
    connection.child(QStringLiteral("UseProxy")).setText(QStringLiteral("1"));
    c.SetConnectionXml(connection.cloneNode(true));

    nextRun();
    const XmlNode back = cCustomize().GetConnectionXml();
    const XmlNode backUser = back.child(QStringLiteral("ProxyUser"));
    // The text alone would not tell a CDATA section from plain text, so the number of children and
    // the kind of the first one are checked too.
    ASSERT_EQ(backUser.childCount(), 1);
    EXPECT_EQ(backUser.firstChild().kind(), XmlNode::Kind::CData);
    EXPECT_EQ(backUser.text(), QStringLiteral("u"));
    EXPECT_EQ(back.selectText(QStringLiteral("UseProxy")), QStringLiteral("1"));
    EXPECT_EQ(PasswordEncoder().Decode(back.selectText(QStringLiteral("ProxyPassword"))), QStringLiteral("p@ss w"));
    // Looks at the raw bytes on disk, since reading through the store would not show how the
    // password is written.
    EXPECT_FALSE(readAll(configFile(root)).contains("p@ss w"));
    const QFileDevice::Permissions perms = QFileInfo(configFile(root)).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Neither group nor others may read or write the file, as it can hold the proxy password. The
    // execute bits are not looked at.
    EXPECT_FALSE(perms &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(SettingsStore, AStoredElementLackingFieldsIsCompletedFromTheDefaults) {
    // The outer element names the setting and the inner one is its value, which is why
    // PageSettings appears twice. Connection holds one of its seven children and Margins only
    // Left.
    writeFile(QStringLiteral("config/settings.xml"),
              "<Settings><ConnectionXml><Connection><TimeOut>45</TimeOut></Connection></ConnectionXml>"
              "<PageSettings><PageSettings><Border>3</Border><Margins><Left>900</Left></Margins></PageSettings>"
              "</PageSettings></Settings>");
    nextRun();
    const XmlNode connection = cCustomize().GetConnectionXml();
    EXPECT_EQ(connection.selectText(QStringLiteral("TimeOut")), QStringLiteral("45"));
    // One stored child plus six taken from the defaults. The 45 above shows that filling up does
    // not replace what was stored.
    EXPECT_EQ(connection.elements().size(), 7);
    const XmlNode page = cCustomize().GetPageSettings();
    EXPECT_EQ(page.selectText(QStringLiteral("Border")), QStringLiteral("3"));
    EXPECT_EQ(page.selectText(QStringLiteral("Margins/Left")), QStringLiteral("900"));
    // Margins exists in the stored element but lacks Top, so completion has to go down into nested
    // elements and not stop at the top level.
    EXPECT_EQ(page.selectText(QStringLiteral("Margins/Top")), QStringLiteral("360"));
    EXPECT_FALSE(page.selectSingleNode(QStringLiteral("Footer/FontUnderline")).isNull());
}

TEST_F(SettingsStore, ClearedListsStayEmptyAndMimeTypesEndWithTheGridType) {
    cCustomize c;
    c.AddServer(QStringLiteral("http://x"));
    c.ClearServers();
    // The address added before the clearing must not return, so the list holds just this one.
    c.AddServer(QStringLiteral("http://a"));
    EXPECT_EQ(c.GetServers(), QStringList{QStringLiteral("http://a")});
    c.ClearRecentFiles();
    nextRun();
    // An emptied list has to read as empty after a restart too.
    EXPECT_TRUE(cCustomize().GetRecentFiles().isEmpty());

    // The grid type is stored first and must come out last, and only once: grid/xml, text/plain
    // becomes text/plain, grid/xml.
    writeFile(QStringLiteral("config/settings.xml"),
              "<Settings><MimeTypes><Item>grid/xml</Item><Item>text/plain</Item></MimeTypes></Settings>");
    nextRun();
    EXPECT_EQ(cCustomize().GetMimeTypes(), (QStringList{QStringLiteral("text/plain"), QStringLiteral("grid/xml")}));
}

TEST_F(SettingsStore, OddStoredValuesReadAsTheNearestSoundValue) {
    // A number outside the range goes to the nearest limit, so 1 becomes 2 and 27 becomes 26. Text
    // that is no number gives the default 16, and blanks around a number are ignored.
    const struct {
        const char* stored;
        int undo;
    } undo[] = {{"1", 2}, {"27", 26}, {"abc", 16}, {"16", 16}, {" 5 ", 5}};
    for (const auto& u : undo) {
        writeFile(QStringLiteral("config/settings.xml"),
                  QByteArray("<Settings><UndoCount>") + u.stored +
                      "</UndoCount><WorkStartTime>noon</WorkStartTime></Settings>");
        nextRun();
        EXPECT_EQ(cCustomize().GetUndoCount(), u.undo) << u.stored;
        // A time that cannot be read falls back to the default start, whatever the undo count
        // beside it holds.
        EXPECT_EQ(cCustomize().GetWorkStartTime(), QStringLiteral("08:00"));
    }
}

// A refused call must throw its particular failure and leave the earlier value in place, so checks
// of the value follow those of the failure.
TEST_F(SettingsStore, RefusedValuesFailAndChangeNothing) {
    cCustomize c;
    // Differs from the default 17:00, so a refusal that reset the time to its default would show
    // up below.
    c.SetWorkEndTime(QStringLiteral("16:00"));
    EXPECT_EQ(failureNumber([&] { c.SetWorkEndTime(QStringLiteral("25:00")); }), FailureNo::TypeMismatch);
    EXPECT_EQ(c.GetWorkEndTime(), QStringLiteral("16:00"));
    // The two indexes just outside the valid range of 0 to 5, tried on the getter and the setter
    // alike.
    for (int index : {-1, 6}) {
        EXPECT_EQ(failureNumber([&] { c.GetOfficeProgramPath(index); }), FailureNo::SubscriptOutOfRange) << index;
        EXPECT_EQ(failureNumber([&] { c.SetOfficeProgramPath(index, QStringLiteral("x")); }),
                  FailureNo::SubscriptOutOfRange)
            << index;
    }
    // A skin name becomes part of a file name, so separators of either kind and an empty name are
    // refused.
    for (const char* skin : {"../Blue", "a/b", "a\\b", ""}) {
        EXPECT_EQ(failureNumber([&] { c.SetCurrentSkin(QString::fromUtf8(skin)); }), FailureNo::BadFileName) << skin;
    }
    QString current;
    c.GetSkins(current, QStringLiteral("|"));
    // None of the refused names was stored, so the built-in skin is still the current one.
    EXPECT_EQ(current, QStringLiteral("Default"));
    EXPECT_EQ(failureNumber([&] { c.SetConnectionXml(XmlNode()); }), FailureNo::ObjectNotSet);
}

TEST_F(SettingsStore, AFailedWriteLeavesTheValuesAsTheyWere) {
    // The settings folder cannot be made: a file stands where it should be.
    writeFile(QStringLiteral("config"), "not a folder");
    nextRun();
    cCustomize c;
    // Caught here and not through failureNumber because the source text of the failure is checked
    // as well.
    try {
        c.SetUndoCount(9);
        FAIL() << "the write should fail";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::PathNotFound);
        // Only the end is compared; whatever stands before the class and method name is left open.
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cCustomize.SetUndoCount() ")));
    }
    // The failed 9 must not linger in memory either, or this run would show a value that the next
    // one does not have.
    EXPECT_EQ(c.GetUndoCount(), 16);
}

TEST_F(SettingsStore, NamesThatWouldLeaveTheirFolderAreRefused) {
    // writeFile returns the path of the file it made, and its folder serves as the languages
    // folder.
    const QString langs = QFileInfo(writeFile(QStringLiteral("langs/English.lng"), "[a]\nb=c\n")).absolutePath();
    writeFile(QStringLiteral("langs/Spanish.lng"), "");
    writeFile(QStringLiteral("langs/readme.txt"), "");
    // This file and Deep.lng really exist, so when ../Outside and sub/Deep are refused below, the
    // cause is the name and not a missing file.
    writeFile(QStringLiteral("Outside.lng"), "");
    writeFile(QStringLiteral("langs/sub/Deep.lng"), "");
    cCustomize c;
    EXPECT_TRUE(c.ExistLanguage(QStringLiteral("English"), langs));
    // Backslashes are accepted in the folder argument, although they are refused in the language
    // name.
    EXPECT_TRUE(
        c.ExistLanguage(QStringLiteral("English"), QString(langs).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    for (const char* name : {"../Outside", "sub/Deep", "sub\\Deep", "..", "", " English", "Missing"})
        EXPECT_FALSE(c.ExistLanguage(QString::fromUtf8(name), langs)) << name;

    c.SetLanguagesFolder(langs);
    // The list takes only the .lng files directly in the folder, without their ending. readme.txt
    // and the file in sub stay out.
    EXPECT_EQ(c.GetLanguageList(QStringLiteral("|")), QStringLiteral("English|Spanish"));

    writeFile(QStringLiteral("config/settings.xml"),
              "<Settings><FunctionsEditorExeName>FuncEditor_2</FunctionsEditorExeName></Settings>");
    nextRun();
    EXPECT_EQ(cCustomize().GetFunctionsEditorExeName(), QStringLiteral("FuncEditor_2"));
    // A stored program name with a path, a blank or a semicolon reads as empty and does not throw.
    // The file is written by hand, as the value comes from there.
    for (const char* exe : {"../bin/sh", "a b", "x;rm", "/usr/bin/x"}) {
        writeFile(QStringLiteral("config/settings.xml"), QByteArray("<Settings><FunctionsEditorExeName><![CDATA[") +
                                                             exe + "]]></FunctionsEditorExeName></Settings>");
        nextRun();
        WarningCatcher warnings;
        EXPECT_EQ(cCustomize().GetFunctionsEditorExeName(), QString()) << exe;
    }
}

TEST_F(SettingsStore, SkinsAreListedAndTheirColoursRead) {
    const QString skins = root.filePath(QStringLiteral("skins"));
    writeFile(QStringLiteral("skins/Blue.skin"), "; text only\nTextColor=0\n");
    // Mixes the accepted forms on purpose: a byte order mark before the first key, blanks around
    // the equals sign, a hexadecimal number and a negative one.
    writeFile(QStringLiteral("skins/Dark.skin"),
              "\xEF\xBB\xBFTextColor=16777215\nFormBackColor = 0x80000002\nPanelBackColor=4210752\n"
              "ButtonBackColor=-1\nNetCaptionForeColor=255\n");
    writeFile(QStringLiteral("skins/notes.txt"), "");
    cCustomize c;
    c.SetSkinsFolder(skins);
    QString current;
    // Default comes first although it has no file, and notes.txt is left out because of its
    // ending.
    EXPECT_EQ(c.GetSkins(current, QStringLiteral("|")), QStringLiteral("Default|Blue|Dark"));
    EXPECT_EQ(current, QStringLiteral("Default"));

    // The built-in skin does return a colour set, with -1 for the colours. That differs from no
    // set at all, which marks a skin that could not be loaded.
    std::optional<SkinColors> native = c.GetSkinColors();
    ASSERT_TRUE(native.has_value());
    for (const QString& name : SkinColors::colorNames()) EXPECT_EQ(native->all().value(name, -1), -1);

    // Text 0 is black and applied; a missing colour leaves the form as it is.
    c.SetCurrentSkin(QStringLiteral("Blue"));
    std::optional<SkinColors> blue = c.GetSkinColors();
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->GetTextColor(), 0);
    EXPECT_EQ(BgrToQColor(blue->GetTextColor()), QColor(0, 0, 0));
    // Blue.skin sets only the text colour. A negative value stands for no colour to apply, and
    // BgrToQColor turns it into an empty optional.
    EXPECT_LT(blue->GetFormBackColor(), 0);
    EXPECT_FALSE(BgrToQColor(blue->GetFormBackColor()).has_value());

    c.SetCurrentSkin(QStringLiteral("dark"));  // skin names do not depend on case
    std::optional<SkinColors> dark = c.GetSkinColors();
    ASSERT_TRUE(dark.has_value());
    EXPECT_EQ(dark->GetTextColor(), 16777215);
    // The value needs the top bit of 32, so as an int it is negative, -2147483646, with the bits
    // unchanged.
    EXPECT_EQ(dark->GetFormBackColor(), int(0x80000002u));
    EXPECT_EQ(dark->GetPanelBackColor(), 4210752);
    EXPECT_EQ(dark->GetButtonBackColor(), -1);
    EXPECT_EQ(dark->GetNetCaptionForeColor(), 255);
    // This colour is not named in Dark.skin and reads like the button colour, which the file sets
    // to -1.
    EXPECT_EQ(dark->GetDockBackColor(), -1);

    // A skin whose file is gone gives no colour set; a stored name that leads elsewhere too.
    c.SetCurrentSkin(QStringLiteral("Gone"));
    {
        WarningCatcher warnings;
        EXPECT_FALSE(c.GetSkinColors().has_value());
    }
    writeFile(QStringLiteral("Evil.skin"), "TextColor=1\n");
    // SetCurrentSkin refuses a name with a separator, so the only way to get one into the store is
    // to write the file. Evil.skin exists one folder above the skins, so the missing result is
    // owed to the name.
    writeFile(QStringLiteral("config/settings.xml"),
              QByteArray("<Settings><SkinsFolder><![CDATA[") + skins.toUtf8() +
                  "]]></SkinsFolder><CurrentSkin><![CDATA[../Evil]]></CurrentSkin></Settings>");
    nextRun();
    WarningCatcher warnings;
    EXPECT_FALSE(cCustomize().GetSkinColors().has_value());
}

TEST(SkinColorsFile, ValuesAreThirtyTwoBitColoursAndBadLinesAreSkipped) {
    // Values must fit in 32 bits, signed or unsigned. 0xFFFFFFFF is taken and becomes -1, while
    // 4294967296, one more, is reported as a problem. A comment line is skipped without a report;
    // an unknown key or a missing equals sign is reported.
    const struct {
        const char* line;
        int expected;
        bool problem;
    } cases[] = {
        {"TextColor=255", 255, false},
        {"TextColor = 0x80000002", int(0x80000002u), false},
        {"TextColor=0xFFFFFFFF", -1, false},
        {"TextColor=-2147483648", INT32_MIN, false},
        {"TextColor=abc", -1, true},
        {"TextColor=4294967296", -1, true},
        {"TextColor", -1, true},
        {"Colour=5", -1, true},
        {"# TextColor=5", -1, false},
    };
    for (const auto& c : cases) {
        QStringList problems;
        // The line ends with a carriage return as well, which must not become part of the number.
        const SkinColors colors = SkinColors::parse(QByteArray(c.line) + "\r\n", &problems);
        EXPECT_EQ(colors.GetTextColor(), c.expected) << c.line;
        EXPECT_EQ(!problems.isEmpty(), c.problem) << c.line;
    }
    // Red sits in the lowest byte and blue in the third, so 255 is pure red and 16711680, which is
    // 255 * 65536, is pure blue.
    EXPECT_EQ(BgrToQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(BgrToQColor(16711680), QColor(0, 0, 255));
    // The same 32 bits are passed twice, first as an unsigned literal and then as a negative int.
    // Neither gives a colour.
    EXPECT_FALSE(BgrToQColor(0x80000002).has_value());
    EXPECT_FALSE(BgrToQColor(int(0x80000002u)).has_value());
    // Packs 1, 2 and 3 as 1 + 512 + 196608 = 197121, the reverse of the reading above.
    EXPECT_EQ(QColorToBgr(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(SettingsStore, AMalformedSettingsFileIsKeptAsideAndTheDefaultsAreUsed) {
    // ProxyPassword is never closed, so the file as a whole fails to parse. The complete UndoCount
    // before it is not rescued, and the default 16 is read below.
    const QByteArray broken = "<Settings><UndoCount>9</UndoCount><ProxyPassword>b64:c2VjcmV0</Settings>";
    const QString path = writeFile(QStringLiteral("config/settings.xml"), broken);
    {
        // Has to exist before nextRun, since the file is loaded and the warning given during that
        // call.
        WarningCatcher warnings;
        nextRun();
        EXPECT_TRUE(warnings.all().contains(path + QStringLiteral(".broken"))) << warnings.all().toStdString();
        // The warning names the file but must not quote its content, which may include a stored
        // password.
        EXPECT_FALSE(warnings.all().contains(QStringLiteral("c2VjcmV0")));
    }
    EXPECT_EQ(cCustomize().GetUndoCount(), 16);
    EXPECT_EQ(readAll(path + QStringLiteral(".broken")), broken);
    // The broken file was moved and not copied, so the path is free for a new one.
    EXPECT_FALSE(QFileInfo::exists(path));

    cCustomize().SetUndoCount(7);  // the store works on: a new file is written
    nextRun();
    EXPECT_EQ(cCustomize().GetUndoCount(), 7);

    // A second broken file never replaces the first one kept aside; a folder in its place,
    // or a file of another kind, is met the same way.
    writeFile(QStringLiteral("config/settings.xml"), "<Other/>");
    {
        WarningCatcher warnings;
        nextRun();
    }
    EXPECT_EQ(readAll(path + QStringLiteral(".broken")), broken);
    // The name .broken is taken, so the next file gets .broken.2 and the folder further down
    // .broken.3.
    EXPECT_EQ(readAll(path + QStringLiteral(".broken.2")), QByteArray("<Other/>"));
    QFile::remove(path);
    // Puts a directory where the file belongs. It can be moved aside like a file, but the warning
    // then says that it cannot be read.
    QDir().mkpath(path);
    {
        WarningCatcher warnings;
        nextRun();
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("cannot be read")));
    }
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".broken.3")).isDir());
    EXPECT_EQ(cCustomize().GetUndoCount(), 16);
}

TEST_F(SettingsStore, AnUnreadableSettingsFileThatCannotBeMovedIsNeverOverwritten) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    const QString path =
        writeFile(QStringLiteral("config/settings.xml"), "<Settings><UndoCount>9</UndoCount></Settings>");
    QFile::setPermissions(path, QFileDevice::Permissions());
    // Without the write permission on the folder, the file in it cannot be renamed. Its own
    // permissions are already gone, so it can be neither read nor put aside.
    QFile::setPermissions(root.filePath(QStringLiteral("config")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        WarningCatcher warnings;
        nextRun();
    }
    // The store must refuse to save here: it never saw the old content, and writing would replace
    // it with defaults plus the new count.
    EXPECT_EQ(failureNumber([] { cCustomize().SetUndoCount(3); }), FailureNo::PermissionDenied);
    // The rights are given back so that the file can be read below and the temporary folder can be
    // removed at the end.
    QFile::setPermissions(root.filePath(QStringLiteral("config")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(path), QByteArray("<Settings><UndoCount>9</UndoCount></Settings>"));
}

TEST_F(SettingsStore, CreateNodeMakesDetachedElementsAndCDataSections) {
    cCustomize c;
    // Kinds follow the DOM node types: 4 gives a CDATA section and 1 an element, while 2 is
    // refused further down.
    XmlNode cdata = c.CreateNode(4, QString());
    EXPECT_EQ(cdata.kind(), XmlNode::Kind::CData);
    EXPECT_TRUE(cdata.parent().isNull());
    EXPECT_EQ(cdata.text(), QString());
    cdata.setText(QStringLiteral("x"));
    XmlDocument other;
    ASSERT_TRUE(other.loadText(QStringLiteral("<Column><ColumnId/></Column>")));
    XmlNode columnId = other.documentElement().child(QStringLiteral("ColumnId"));
    // A copy is appended, even though the target belongs to another document. The detached section
    // can be used again, as the check of its text shows.
    columnId.appendChild(cdata.cloneNode(true));
    EXPECT_EQ(columnId.xml(), QStringLiteral("<ColumnId><![CDATA[x]]></ColumnId>"));
    EXPECT_EQ(cdata.text(), QStringLiteral("x"));  // the original stays as it was

    const XmlNode atr = c.CreateNode(1, QStringLiteral("AtrId"));
    EXPECT_EQ(atr.kind(), XmlNode::Kind::Element);
    EXPECT_EQ(atr.name(), QStringLiteral("AtrId"));
    EXPECT_TRUE(atr.parent().isNull());
    // Two calls with the same arguments give nodes in separate documents, so no caller shares a
    // tree with another.
    EXPECT_FALSE(atr.sameDocument(c.CreateNode(1, QStringLiteral("AtrId"))));

    EXPECT_EQ(failureNumber([&] { c.CreateNode(2, QStringLiteral("a")); }), FailureNo::InvalidArgument);
    // For an element the name must follow the XML rules: not empty, no blank or angle bracket, no
    // digit at the start.
    for (const char* bad : {"", "a b", "<x>", "1a"})
        EXPECT_EQ(failureNumber([&] { c.CreateNode(1, QString::fromUtf8(bad)); }), FailureNo::InvalidArgument) << bad;
}

TEST_F(SettingsStore, FormClosingOnlyRecordsTheCall) {
    QObject dialog;
    dialog.setObjectName(QStringLiteral("frmEditText"));
    cCustomize().FormClosing(&dialog, 250);
    // Only the object's name is recorded; the number passed with it does not appear.
    EXPECT_EQ(SettingsBackend::instance().formClosingCalls(), QStringList{QStringLiteral("frmEditText")});
    EXPECT_FALSE(QFileInfo::exists(configFile(root)));
}

TEST_F(SettingsStore, TheBuiltInDefaultsServeWhenTheShippedFileIsBroken) {
    const QByteArray saved = qgetenv("PROCYRA_SHARE");
    // Both elements are left open, so this file cannot be parsed and the defaults have to come
    // from elsewhere.
    writeFile(QStringLiteral("share/settings-defaults.xml"), "<Settings><UndoCount>");
    qputenv("PROCYRA_SHARE", root.filePath(QStringLiteral("share")).toUtf8());
    {
        WarningCatcher warnings;
        nextRun();
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("settings-defaults.xml"))) << warnings.all().toStdString();
    }
    // The variable holds for the whole process and would reach later tests, so it is put back as
    // soon as the reset has used it. An unset variable reads as empty here and is removed again.
    if (saved.isEmpty())
        qunsetenv("PROCYRA_SHARE");
    else
        qputenv("PROCYRA_SHARE", saved);
    cCustomize c;
    // The same seven children, margin of 720 and count of 16 that a fresh store gives, now without
    // help from the shipped file.
    EXPECT_EQ(c.GetConnectionXml().elements().size(), 7);
    EXPECT_EQ(c.GetPageSettings().selectText(QStringLiteral("Margins/Left")), QStringLiteral("720"));
    EXPECT_EQ(c.GetRightsXml().selectText(QStringLiteral("Right/Name")), QStringLiteral("ViewInTrace"));
    EXPECT_EQ(c.GetUndoCount(), 16);
}

TEST_F(SettingsStore, WritableFoldersAreFilledFromTheShippedOnesOnFirstUse) {
    const QByteArray saved = qgetenv("PROCYRA_SHARE");
    writeFile(QStringLiteral("share/templates/Document.xml"), "<BPDefinition/>");
    writeFile(QStringLiteral("share/templates/Net/Net.xml"), "<Net/>");
    // The file is there to make the folder exist; the check below asks only for the folder.
    writeFile(QStringLiteral("share/templates/Behavior/.keep"), "");
    writeFile(QStringLiteral("share/patterns/Approval.qmt"), "<Pattern/>");
    writeFile(QStringLiteral("share/vertical-icons/DAZUVA BPM Suite 16.ico"), "icon");
    qputenv("PROCYRA_SHARE", root.filePath(QStringLiteral("share")).toUtf8());
    cCustomize c;
    // These three getters do the copying, so they must run while PROCYRA_SHARE still names the
    // prepared folder. Only their paths are needed once the variable is restored.
    const QDir templates(c.GetTemplatesFolder());
    const QDir patterns(c.GetPatternsFolder());
    const QDir icons(c.GetVerticalImagesFolder());
    if (saved.isEmpty())
        qunsetenv("PROCYRA_SHARE");
    else
        qputenv("PROCYRA_SHARE", saved);

    // Lies one level down, so the copying has to include subfolders.
    EXPECT_EQ(readAll(templates.filePath(QStringLiteral("Net/Net.xml"))), QByteArray("<Net/>"));
    EXPECT_TRUE(QFileInfo(templates.filePath(QStringLiteral("Behavior"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(templates.filePath(QStringLiteral("Document.xml"))));  // built in
    EXPECT_TRUE(QFileInfo::exists(patterns.filePath(QStringLiteral("Approval.qmt"))));
    EXPECT_TRUE(QFileInfo::exists(icons.filePath(QStringLiteral("DAZUVA BPM Suite 16.ico"))));

    // A folder that exists is the user's: nothing is copied into it again.
    QFile::remove(templates.filePath(QStringLiteral("Net/Net.xml")));
    c.GetTemplatesFolder();
    EXPECT_FALSE(QFileInfo::exists(templates.filePath(QStringLiteral("Net/Net.xml"))));
}
