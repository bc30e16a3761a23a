#include "platform/ErrorLogger.h"
#include "platform/cCustomize.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
QStringList logLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

class ErrorLog : public ProcyraTest {
protected:
    bool write(const QString& description, int kind = 0, double limit = 1000000.0,
               const QString& source = QStringLiteral(" X.Y() "), const QString& title = QStringLiteral("Procyra"),
               const QString& extra = QString()) {
        return ErrorLogger().Write(0, description, title, source, Failure(5, description), kind, base, limit, 0, 0,
                                   extra, 0);
    }
    QString base = root.filePath(QStringLiteral("logs/procyra"));
    QString log = base + QStringLiteral(".log");
};
}  // namespace

TEST_F(ErrorLog, OneTabSeparatedLinePerEntryWithEscapedFields) {
    ASSERT_TRUE(write(QStringLiteral("boom"), 0));
    ASSERT_TRUE(write(QStringLiteral("two\tcolumns\nthree lines\r\\ end"), 1, 1000000.0,
                      QStringLiteral(" X.Y()  Z.W() "), QStringLiteral("T\u00edtulo"), QStringLiteral("extra")));
    const QStringList lines = logLines(log);
    ASSERT_EQ(lines.size(), 2);

    const QStringList first = lines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 7);
    EXPECT_TRUE(QDateTime::fromString(first[0], Qt::ISODateWithMs).isValid()) << first[0].toStdString();
    EXPECT_EQ(first.mid(1), QStringList({"0", "5", "Procyra", " X.Y() ", "boom", ""}));

    const QStringList second = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(second.size(), 7);
    EXPECT_EQ(second.mid(1), QStringList({"1", "5", QStringLiteral("T\u00edtulo"), " X.Y()  Z.W() ",
                                          "two\\tcolumns\\nthree lines\\r\\\\ end", "extra"}));
}

TEST_F(ErrorLog, BackslashesInTheBasePathAreFolders) {
    const QString windowsStyle = root.filePath(QStringLiteral("work")).replace(QLatin1Char('/'), QLatin1Char('\\')) +
                                 QStringLiteral("\\sub\\prog");
    ASSERT_TRUE(ErrorLogger().Write(0, QStringLiteral("d"), QString(), QString(), Failure(1, QString()), 0,
                                    windowsStyle, 1000000.0, 0, 0, QString(), 0));
    EXPECT_EQ(logLines(root.filePath(QStringLiteral("work/sub/prog.log"))).size(), 1);
}

TEST_F(ErrorLog, PastTheSizeLimitTheFileMovesToDotOneAndANewOneStarts) {
    const QString description(150, QLatin1Char('a'));
    ASSERT_TRUE(write(description + QStringLiteral("0"), 0, 0));
    const double limit = 2.0 * double(QFileInfo(log).size()) + 10;  // room for two entries, not three
    ASSERT_TRUE(write(description + QStringLiteral("1"), 0, limit));
    EXPECT_FALSE(QFileInfo::exists(log + QStringLiteral(".1")));  // two entries still fit
    ASSERT_TRUE(write(description + QStringLiteral("2"), 0, limit));
    ASSERT_TRUE(QFileInfo::exists(log + QStringLiteral(".1")));
    EXPECT_EQ(logLines(log + QStringLiteral(".1")).size(), 2);
    ASSERT_EQ(logLines(log).size(), 1);
    EXPECT_TRUE(logLines(log)[0].contains(description + QStringLiteral("2")));

    for (int i = 3; i < 5; ++i) ASSERT_TRUE(write(description + QString::number(i), 0, limit));
    EXPECT_LE(QFileInfo(log).size(), qint64(limit));
    EXPECT_LE(QFileInfo(log + QStringLiteral(".1")).size(), qint64(limit));
    EXPECT_TRUE(logLines(log).last().contains(description + QStringLiteral("4")));
    // One older file only: entry 0 has gone.
    EXPECT_FALSE(logLines(log + QStringLiteral(".1")).join(QString()).contains(description + QStringLiteral("0")));

    // An entry larger than the limit is still written, alone in its file.
    ASSERT_TRUE(write(QString(1000, QLatin1Char('b')), 0, limit));
    EXPECT_EQ(logLines(log).size(), 1);
    // No limit: no rotation.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(write(description, 0, 0));
    EXPECT_EQ(logLines(log).size(), 6);
}

TEST_F(ErrorLog, CredentialsInUrlsNeverReachTheLog) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"connect to https://bob:s3cret@server.example/api failed",
         "connect to https://***:***@server.example/api failed"},
        {"ftp://u:p@ss:w@host/x and soap+http://a:b@h", "ftp://***:***@host/x and soap+http://***:***@h"},
        {"http://:only-password@host", "http://***:***@host"},
        {"http://host/a@b", "http://host/a@b"},      // no credentials
        {"http://user@host/", "http://user@host/"},  // no password
        {"mailto:someone@example.com", "mailto:someone@example.com"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorLogger::redactCredentials(c.text), c.expected) << c.text.toStdString();

    const QString url = QStringLiteral("http://admin:hunter2@10.0.0.1/soap");
    ASSERT_TRUE(write(url, 0, 1000000.0, url, url, url));
    ASSERT_TRUE(ErrorLogger::writeGridDataEntry(1, url, url));
    QFile grid(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".Log"));
    ASSERT_TRUE(grid.open(QIODevice::ReadOnly));
    for (const QString& text : {logLines(log).join(QLatin1Char('\n')), QString::fromUtf8(grid.readAll())}) {
        EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
        EXPECT_FALSE(text.contains(QStringLiteral("admin")));
    }
}

TEST_F(ErrorLog, TheSecretsAClientSentAreMaskedAsTheyStandAndAsItsRequestWroteThem) {
    const QString note = QStringLiteral(" \u2026 (900 more characters)");
    struct Case {
        const char* what;
        QString text;
        QStringList secrets;
        QString expected;
    };
    const Case cases[] = {
        {"plain", "Logon(ana, pw-Xyzzy) refused", {"pw-Xyzzy"}, "Logon(ana, ***) refused"},
        {"as the request wrote it",
         "<password>p&amp;ss&lt;1&gt;</password> or p&ss<1>",
         {"p&ss<1>"},
         "<password>***</password> or ***"},
        {"several, the longest first", "S1-abc then pw then pw2", {"pw", "pw2", "S1-abc"}, "*** then *** then ***"},
        {"with a URL's credentials", "http://bob:pw9@h/ and pw9", {"pw9"}, "http://***:***@h/ and ***"},
        {"no secret, an empty one", "nothing here", {QString()}, "nothing here"},
        {"cut by a shortened text", "<password>pw-Xyz" + note, {"pw-Xyzzy"}, "<password>***" + note},
        {"shortened, nothing cut", "<password>ok" + note, {"pw-Xyzzy"}, "<password>ok" + note},
        {"cut, as the request wrote it", "<password>a&amp;" + note, {"a&b"}, "<password>***" + note},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorLogger::redactCredentials(c.text, c.secrets), c.expected) << c.what;
}

// The log holds the server's texts and the user's paths: no one else reads it, whether the file
// is new or an older version left it readable by others.
TEST_F(ErrorLog, TheLogIsReadableByItsOwnerOnly) {
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(write(QStringLiteral("new")));
    EXPECT_EQ(QFile::permissions(log) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);

    ASSERT_TRUE(QFile::setPermissions(log, ownerOnly | others));
    ASSERT_TRUE(write(QStringLiteral("older")));
    EXPECT_EQ(QFile::permissions(log) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);

    ASSERT_TRUE(ErrorLogger::writeGridDataEntry(1, QStringLiteral("s"), QStringLiteral("d")));
    const QString grid =
        cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".Log");
    EXPECT_EQ(QFile::permissions(grid) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    EXPECT_EQ(logLines(log).size(), 2);
}

TEST_F(ErrorLog, AnUnwritableLogAnswersFalseAndDoesNotThrow) {
    writeFile(QStringLiteral("plain"), "a file, not a folder");
    base = root.filePath(QStringLiteral("plain/procyra"));
    EXPECT_FALSE(write(QStringLiteral("lost")));
    base.clear();
    EXPECT_FALSE(write(QStringLiteral("lost")));
}

TEST_F(ErrorLog, GridDataEntryIsSixCrLfLinesInTheWorkFolder) {
    ASSERT_TRUE(ErrorLogger::writeGridDataEntry(-5, QStringLiteral(" X.Y()  frmEditGridData.ChangeLanguage() "),
                                                QStringLiteral("boom")));
    ASSERT_TRUE(ErrorLogger::writeGridDataEntry(13, QStringLiteral("s"), QStringLiteral("second")));
    QFile f(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".Log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 13);  // two entries of six lines, then the empty rest after the last CRLF
    EXPECT_EQ(lines[0], QStringLiteral(" -- ERROR --"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\tDATE   : ")));
    EXPECT_GT(lines[1].size(), 12);
    EXPECT_EQ(lines[2], QStringLiteral("\tNUMBER : -5"));
    EXPECT_EQ(lines[3], QStringLiteral("\tSOURCE :  X.Y()  frmEditGridData.ChangeLanguage() "));
    EXPECT_EQ(lines[4], QStringLiteral("\tDESCRIPTION: & boom"));
    EXPECT_EQ(lines[5], QString(60, QLatin1Char('-')));
    EXPECT_EQ(lines[6], QStringLiteral(" -- ERROR --"));
    EXPECT_EQ(lines[10], QStringLiteral("\tDESCRIPTION: & second"));
    EXPECT_EQ(lines[12], QString());
}
