/*
 * Parses language texts held as sections of key=value lines and looks them up by section and key.
 * The parser tests hand raw bytes to LanguageCatalog::parse and read the nested map it returns.
 * The folder tests write .lng files into a temporary folder, open them by language name and query
 * them through GetText. An absent section or key reads as an empty string, so emptiness alone does
 * not tell a missing entry from a blank one.
 */
#include "platform/LanguageCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// A default-constructed expected value matches an absent key as well as a present but blank one,
// because QString compares null and empty as equal.
struct Lookup {
    const char* section;
    const char* key;
    QString expected;
};

// Both value() calls fall back to a default: an unknown section yields an empty inner map, which
// in turn yields an empty string, and nothing is inserted.
QString lookup(const LanguageCatalog::Texts& texts, const char* section, const char* key) {
    return texts.value(QString::fromLatin1(section)).value(QString::fromLatin1(key));
}

class LanguageFolder : public ::testing::Test {
protected:
    // Truncate makes a second call for the same language replace the earlier content. The file is
    // flushed and closed when f goes out of scope, so callers can open it at once. EXPECT is used
    // because the ASSERT macros need a function returning void.
    QString write(const QString& language, const QByteArray& content) {
        QFile f(dir.filePath(language + QStringLiteral(".lng")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return f.fileName();
    }
    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    QString folder = dir.path();
};
}  // namespace

TEST(LanguageCatalogParser, KeepsValueBlanksReadsEscapesAndSkipsCommentsAndBrokenLines) {
    // Mixes a byte order mark, CRLF and bare LF endings. The unclosed bracket line does not end
    // frmMain, so Empty still belongs to it. Only the first equals sign splits a line, giving Expr
    // the value a=b==c. Blanks around a key go, but those in a value stay.
    const QByteArray content =
        "\xEF\xBB\xBF; a comment before any section\r\n"
        "[frmMain]\r\n"
        "Caption=  Editor  \r\n"
        "cmdOk=&Ok\r\n"
        "Expr=a=b==c\r\n"
        "Lines=one\\ntwo\\rthree\\tfour\\\\five\\x\r\n"
        "; Hidden=no\r\n"
        "  Indented = value\r\n"
        "no equals sign here\r\n"
        "=no key\r\n"
        "[unclosed\r\n"
        "Empty=\r\n"
        "\r\n"
        "[Main]\n"
        "Wednesday=Mi\xC3\xA9rcoles\n"
        "Last=no newline at the end";
    const LanguageCatalog::Texts texts = LanguageCatalog::parse(content);
    const Lookup cases[] = {
        {"frmMain", "Caption", QStringLiteral("  Editor  ")},
        {"frmMain", "cmdOk", QStringLiteral("&Ok")},
        {"frmMain", "Expr", QStringLiteral("a=b==c")},
        {"frmMain", "Lines", QStringLiteral("one\ntwo\rthree\tfour\\five\\x")},
        {"frmMain", "Hidden", QString()},
        {"frmMain", "Indented", QStringLiteral(" value")},
        {"frmMain", "Empty", QString()},
        {"frmMain", "caption", QString()},  // keys match exactly
        {"frmmain", "Caption", QString()},  // and so do sections
        {"Main", "Wednesday", QStringLiteral("Mi\u00e9rcoles")},
        {"Main", "Last", QStringLiteral("no newline at the end")},
    };
    for (const Lookup& c : cases) EXPECT_EQ(lookup(texts, c.section, c.key), c.expected) << c.section << "/" << c.key;
    // The table above cannot show that Empty was stored, since its blank value equals a missing
    // one; contains() can.
    EXPECT_TRUE(texts.value(QStringLiteral("frmMain")).contains(QStringLiteral("Empty")));
    EXPECT_FALSE(texts.contains(QStringLiteral("unclosed")));
}

TEST(LanguageCatalogParser, SurvivesGarbage) {
    QByteArray garbage;
    // 7919 is odd, so its multiples modulo 256 pass through all 256 byte values every 256 steps,
    // 16 times in all, line feeds and brackets included.
    for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) % 256);
    // The leading line feed ends the last garbage line, so that [S] starts on a line of its own.
    garbage += "\n[S]\nK=v\n\xff\xfe=\xc3\n";
    const LanguageCatalog::Texts texts = LanguageCatalog::parse(garbage);
    EXPECT_EQ(lookup(texts, "S", "K"), QStringLiteral("v"));
    EXPECT_TRUE(LanguageCatalog::parse(QByteArray()).isEmpty());
}

TEST_F(LanguageFolder, OpenFindsTheLanguageFileAndGetTextGivesEmptyForMissingKeys) {
    write(QStringLiteral("English"), "[frmMain]\nCaption=Editor\n");
    LanguageCatalog catalog;
    EXPECT_EQ(catalog.GetText(QStringLiteral("frmMain"), QStringLiteral("Caption")), QString());  // nothing open yet
    ASSERT_TRUE(catalog.Open(QStringLiteral("English"), folder));
    EXPECT_EQ(catalog.GetText(QStringLiteral("frmMain"), QStringLiteral("Caption")), QStringLiteral("Editor"));
    EXPECT_EQ(catalog.GetText(QStringLiteral("frmMain"), QStringLiteral("Missing")), QString());
    EXPECT_EQ(catalog.GetText(QStringLiteral("Nowhere"), QStringLiteral("Caption")), QString());
    EXPECT_EQ(folder, dir.path());  // the folder is not written back
}

TEST_F(LanguageFolder, OpenIsFalseWithoutAReadableFileAndAfterwardsNothingIsFound) {
    write(QStringLiteral("English"), "[frmMain]\nCaption=Editor\n");
    LanguageCatalog catalog;
    ASSERT_TRUE(catalog.Open(QStringLiteral("English"), folder));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Folder.lng")));
    QString elsewhere = folder + QStringLiteral("/nowhere");
    QString backslashes = QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const std::pair<QString, QString*> refused[] = {
        {QStringLiteral("German"), &folder},      // no file
        {QStringLiteral("Folder"), &folder},      // a folder, not a file
        {QStringLiteral("English"), &elsewhere},  // another folder
        {QString(), &folder},                     // no name
        {QStringLiteral("../English"), &folder},  // a name must not leave the folder
    };
    for (const auto& [language, where] : refused) {
        EXPECT_FALSE(catalog.Open(language, *where)) << language.toStdString();
        // English is still open when the first row is tried, so the empty answer shows that a
        // refused Open also drops the texts loaded before.
        EXPECT_EQ(catalog.GetText(QStringLiteral("frmMain"), QStringLiteral("Caption")), QString());
    }
    EXPECT_TRUE(catalog.Open(QStringLiteral("English"), backslashes));  // a stored Windows-style folder

    const QString path = write(QStringLiteral("Locked"), "[S]\nK=v\n");
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (!QFile(path).open(QIODevice::ReadOnly)) {  // an administrator reads it all the same
        EXPECT_FALSE(catalog.Open(QStringLiteral("Locked"), folder));
    }
}

TEST_F(LanguageFolder, AChangedFileIsReadAgain) {
    write(QStringLiteral("English"), "[S]\nK=first\n");
    LanguageCatalog first;
    ASSERT_TRUE(first.Open(QStringLiteral("English"), folder));
    // The new content differs in length too, 21 bytes after 12, so the change can be seen even if
    // both writes get the same file time.
    write(QStringLiteral("English"), "[S]\nK=second, longer\n");
    LanguageCatalog second;
    ASSERT_TRUE(second.Open(QStringLiteral("English"), folder));
    EXPECT_EQ(second.GetText(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("second, longer"));
    EXPECT_EQ(first.GetText(QStringLiteral("S"), QStringLiteral("K")),
              QStringLiteral("first"));  // an open catalogue keeps its texts
}
