/*
 * Checks the General procedures: error reports, interface texts from language files, keys and
 * paths, number and date texts, sorting, and starting documents or programs. The procedures read
 * process-wide state, so the fixture sets titles and a default locale before each test and resets
 * them afterwards, and a test chooses its own language where it needs one. Failing calls go
 * through failureOf, which returns the Failure so that its number and source can be compared.
 * Reports are followed to two places, the scripted message boxes and the log file.
 */
#include "core/General.h"
#include "platform/ErrorLogger.h"
#include "platform/cCustomize.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <random>

namespace {
class General_ : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        // Two titles are kept apart: gAppTitle begins the title of an error box, while the
        // application title goes into the log and fills a caller's empty title.
        General::gAppTitle = QStringLiteral("Procyra");
        General::SetApplicationTitle(QStringLiteral("Procyra"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        General::gAppTitle.clear();
        General::SetApplicationTitle(QStringLiteral("Procyra"));
        // A query may capture locals of its test by reference, as the one in
        // ExistFileAsksTheApplication does, so it must not outlive the test.
        General::SetExistFileQuery({});
        QLocale::setDefault(QLocale::c());
        ProcyraTest::TearDown();
    }

    // Makes name the current language, with a file of that content (none when content is null).
    void useLanguage(const QString& name, const char* content) {
        const QString folder = root.filePath(QStringLiteral("languages"));
        QDir().mkpath(folder);
        // With null content the language becomes current without a file, which is how the
        // fallbacks are reached. A file written earlier under the same name stays.
        if (content) writeFile(QStringLiteral("languages/") + name + QStringLiteral(".lng"), content);
        cCustomize settings;
        settings.SetLanguagesFolder(folder);
        settings.SetCurrentLanguage(name);
    }

    QStringList logEntries() const {
        QFile f(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

    // Reports (number, description, source) and answers the one box when show is set.
    QString report(qint32 number, const QString& description, const QString& source, QString title, bool show) {
        // The answer has to be waiting before the report opens its box. Without show none is
        // queued, as nothing would use it.
        if (show) driver->answerMessage(MsgResult::Ok);
        QString extra;
        General::ReportError(description, source, Failure(number, description, source), extra, title, show);
        return title;
    }
};

// Runs body and returns a copy of the Failure it throws. An exception of another type passes
// through uncaught.
template <class F>
Failure failureOf(F&& body) {
    try {
        body();
    } catch (const Failure& f) {
        return f;
    }
    // ADD_FAILURE is used because FAIL contains a bare return, which a function with a result
    // cannot have.
    ADD_FAILURE() << "no failure";
    return Failure();
}
}  // namespace

// ---- Error reporting --------------------------------------------------------------------

TEST_F(General_, ReportErrorLogsTwiceThenShowsACriticalBoxTitledWithTheProductTitle) {
    General::SetApplicationTitle(QStringLiteral("Application Title"));
    const QString title = report(5, QStringLiteral("boom"), QStringLiteral(" X.Y() "), QString(), true);

    ASSERT_EQ(driver->messages().size(), 1);
    const MessageRequest box = driver->messages()[0].message;
    EXPECT_EQ(box.text, QStringLiteral("Error: 5\rDescription: boom\rSource:  X.Y() "));
    // The log is kept with the program's state, not among the user's documents.
    EXPECT_EQ(logEntries().size(), 2);
    EXPECT_EQ(cCustomize().GetLogFolder(), SettingsBackend::instance().stateFolder());
    EXPECT_NE(cCustomize().GetLogFolder(), cCustomize().GetWorkFolder());
    EXPECT_TRUE(QDir(cCustomize().GetWorkFolder()).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
    EXPECT_EQ(box.title, QStringLiteral("Procyra - [5]"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(title, QStringLiteral("Application Title"));  // the caller's empty title, not the box's

    const QStringList entries = logEntries();
    ASSERT_EQ(entries.size(), 2);
    for (int kind = 0; kind < 2; ++kind) {
        const QStringList fields = entries[kind].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 7);
        // The first field is left out of the comparison. For the first entry the rest reads 0, 5,
        // the application title, source, description and an empty field; the second entry differs
        // only in starting with 1.
        EXPECT_EQ(fields.mid(1), QStringList({QString::number(kind), "5", "Application Title", " X.Y() ", "boom", ""}));
    }
}

TEST_F(General_, ReportErrorMessagesAndTitlesByNumber) {
    useLanguage(QStringLiteral("English"), "[frmMain]\nErr60009=Index trouble\n");
    struct Case {
        qint32 number;
        QString description;
        QString text;
        QString title;
    };
    // Number 9 takes its whole text from Err60009 in the language file, drops the description, and
    // shows 60009, that is 60000 + 9, in the title. The other three build the text from number,
    // description and source, even with an empty description or the number 0.
    const Case cases[] = {
        {9, "ignored", "Index trouble", "Procyra - [60009]"},
        {-2147217900, "outside", "Error: -2147217900\rDescription: outside\rSource:  S() ", "Procyra - [-2147217900]"},
        {13, "", "Error: 13\rDescription: \rSource:  S() ", "Procyra - [13]"},
        {0, "zero", "Error: 0\rDescription: zero\rSource:  S() ", "Procyra - [0]"},
    };
    for (const Case& c : cases) {
        // Clears the earlier rounds, or the size check below would count their boxes too.
        driver->asked.clear();
        const QString title = report(c.number, c.description, QStringLiteral(" S() "), QStringLiteral("frmX"), true);
        ASSERT_EQ(driver->messages().size(), 1);
        EXPECT_EQ(driver->messages()[0].message.text, c.text) << c.number;
        EXPECT_EQ(driver->messages()[0].message.title, c.title) << c.number;
        EXPECT_EQ(title, QStringLiteral("frmX"));  // a caller's title never changes
    }
    EXPECT_EQ(logEntries().size(), 8);
}

TEST_F(General_, NumberNineWithoutItsTextShowsTheFallback) {
    // The file exists and has the section, but not Err60009. With Spanish current the missing text
    // becomes "No Definido"; the description "d" is not used in its place.
    useLanguage(QStringLiteral("Spanish"), "[frmMain]\nCaption=Editor\n");
    report(9, QStringLiteral("d"), QStringLiteral("s"), QString(), true);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages()[0].message.text, QStringLiteral("No Definido"));
}

TEST_F(General_, WithoutShowOnlyTheLogIsWrittenAndTheTitleStays) {
    EXPECT_EQ(report(5, QStringLiteral("quiet"), QStringLiteral(" A.B() "), QString(), false), QString());
    EXPECT_TRUE(driver->messages().isEmpty());
    ASSERT_EQ(logEntries().size(), 2);
    EXPECT_TRUE(logEntries()[0].contains(QStringLiteral("quiet")));
}

TEST_F(General_, BeforeStartUpStoresTheProductTitleTheBoxTitleBeginsWithTheNumber) {
    General::gAppTitle.clear();
    report(5, QStringLiteral("early"), QStringLiteral("s"), QString(), true);
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages()[0].message.title, QStringLiteral(" - [5]"));
}

TEST_F(General_, HandlerReportAppendsTheHandlersPiece) {
    driver->answerMessage(MsgResult::Ok);
    // This overload takes a caught failure and the handler's name and adds " frmMain.cmdOk_Click()
    // " to the source it already carries.
    General::ReportError(Failure(5, QStringLiteral("x"), QStringLiteral(" A.b() ")),
                         QStringLiteral("frmMain.cmdOk_Click"));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_TRUE(driver->messages()[0].message.text.endsWith(QStringLiteral("Source:  A.b()  frmMain.cmdOk_Click() ")));
}

// ---- Interface texts --------------------------------------------------------------------

TEST_F(General_, GetTextLanguageTrimsSectionAndKeyAndFallsBackByLanguage) {
    struct Case {
        const char* language;
        const char* file;  // null: no file for the language
        const char* section;
        const char* key;
        QString expected;
    };
    // The fallback depends on the exact language name: "Spanish" gives "No Definido", the others
    // here, "spanish" included, give "No Tag Define". An empty value counts as missing. Section
    // and key are trimmed before the lookup but the value is not, and the key's case matters:
    // "caption" does not find "Caption".
    const Case cases[] = {
        {"Spanish", nullptr, "frmMain", "Caption", "No Definido"},
        {"spanish", nullptr, "frmMain", "Caption", "No Tag Define"},
        {"English", nullptr, "frmMain", "Caption", "No Tag Define"},
        {"English", "[frmMain]\nCaption=Editor\n", " frmMain ", " Caption ", "Editor"},
        {"English", "[frmMain]\nCaption=  Editor \n", "frmMain", "Caption", "  Editor "},
        {"English", "[frmMain]\nCaption=\n", "frmMain", "Caption", "No Tag Define"},
        {"Spanish", "[frmMain]\nCaption=\n", "frmMain", "Caption", "No Definido"},
        {"Spanish", "[frmMain]\nOther=x\n", "frmMain", "Caption", "No Definido"},
        {"Spanish", "[frmMain]\nCaption=Editor\n", "frmMain", "caption", "No Definido"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case: the language file of one case never serves another.
        const QString folder = root.filePath(QStringLiteral("case%1").arg(++n));
        QDir().mkpath(folder);
        if (c.file) {
            QFile f(folder + QLatin1Char('/') + QString::fromLatin1(c.language) + QStringLiteral(".lng"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file);
        }
        cCustomize settings;
        settings.SetLanguagesFolder(folder);
        settings.SetCurrentLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(General::GetTextLanguage(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), c.expected)
            << c.language << " " << (c.file ? c.file : "(no file)") << " " << c.section << "/" << c.key;
    }
}

TEST_F(General_, ChangeLanguageMainJoinsTitleAndPreviousInstanceMessage) {
    QString text = QStringLiteral("kept");
    useLanguage(QStringLiteral("English"), nullptr);
    General::ChangeLanguageMain(text);
    EXPECT_EQ(text, QStringLiteral("kept"));

    useLanguage(QStringLiteral("English"), "[Application]\nTitle=Procyra\n[Main]\nMsgPrevInstances=Already running\n");
    General::ChangeLanguageMain(text);
    // The two texts are joined by three bars into one string, so a missing title still leaves the
    // bars in front of the message, as in the last case.
    EXPECT_EQ(text, QStringLiteral("Procyra|||Already running"));

    useLanguage(QStringLiteral("Other"), "[Main]\nMsgPrevInstances=Only this\n");
    General::ChangeLanguageMain(text);
    EXPECT_EQ(text, QStringLiteral("|||Only this"));  // no fallback for empty texts
}

TEST_F(General_, NameTablesAreFilledFromMainAndCommonControls) {
    // The file is assembled in code: seven days and four units in [Main], then numbered entries in
    // [CommonControls]. Month is left empty to give a key that is present without a text.
    QByteArray file = "[Main]\n";
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        file += QByteArray(day) + "=d-" + day + "\n";
    file += "Minute=u0\nHour=u1\nDay=u2\nMonth=\n[CommonControls]\n";
    for (int i = 0; i < 7; ++i) file += "UnitTime" + QByteArray::number(i) + "=t" + QByteArray::number(i) + "\n";
    for (int i = 0; i < 5; ++i) file += "Schedule" + QByteArray::number(i) + "=s" + QByteArray::number(i) + "\n";
    for (int i = 0; i < 4; ++i) file += "Distribution" + QByteArray::number(i) + "=m" + QByteArray::number(i) + "\n";

    std::array<QString, 8> days;
    std::array<QString, 4> units;
    units[3] = QStringLiteral("before");
    useLanguage(QStringLiteral("Missing"), nullptr);
    General::ChangeLanguageMainUnitTimes(days, units);
    EXPECT_EQ(units[3], QStringLiteral("before"));  // nothing changes without a file

    useLanguage(QStringLiteral("English"), file.constData());
    // Only days and units are passed in; the distribution, schedule and unit time tables are
    // filled in the same call, as the checks below show.
    General::ChangeLanguageMainUnitTimes(General::gDayNames, General::gUnitNames);
    // Days run from 1 for Sunday to 7 for Saturday; the array has 8 places, but 0 is refused
    // below. Units run from 0 to 3.
    EXPECT_EQ(General::GetDayDescription(1), QStringLiteral("d-Sunday"));
    EXPECT_EQ(General::GetDayDescription(7), QStringLiteral("d-Saturday"));
    EXPECT_EQ(General::GetUnitTimeDescription(0), QStringLiteral("u0"));
    EXPECT_EQ(General::GetUnitTimeDescription(3), QString());  // stored as the file gives it
    EXPECT_EQ(General::gDistributionNames, (std::array<QString, 4>{"m0", "m1", "m2", "m3"}));
    EXPECT_EQ(General::gScheduleNames, (std::array<QString, 5>{"s0", "s1", "s2", "s3", "s4"}));
    EXPECT_EQ(General::gUnitTimeNames, (std::array<QString, 7>{"t0", "t1", "t2", "t3", "t4", "t5", "t6"}));

    // A later change of language does not reload them.
    useLanguage(QStringLiteral("Spanish"), "[Main]\nSunday=Domingo\n");
    EXPECT_EQ(General::GetDayDescription(1), QStringLiteral("d-Sunday"));

    // The first value beyond each end of both ranges: 0 and 8 for days, -1 and 4 for units.
    const std::pair<std::function<QString()>, const char*> outOfRange[] = {
        {[] { return General::GetDayDescription(0); }, " General.GetDayDescription() "},
        {[] { return General::GetDayDescription(8); }, " General.GetDayDescription() "},
        {[] { return General::GetUnitTimeDescription(-1); }, " General.GetUnitTimeDescription() "},
        {[] { return General::GetUnitTimeDescription(4); }, " General.GetUnitTimeDescription() "},
    };
    for (const auto& [call, source] : outOfRange) {
        const Failure f = failureOf(call);
        EXPECT_EQ(f.number, 9);
        EXPECT_EQ(f.source, QString::fromLatin1(source));
    }
}

// ---- Common utilities -------------------------------------------------------------------

TEST_F(General_, KeysAreKPipeAndTheNumberReadsBackFromTheThirdCharacter) {
    EXPECT_EQ(General::MakeDocKey(0), QStringLiteral("K|0"));
    EXPECT_EQ(General::MakeDocKey(-12), QStringLiteral("K|-12"));
    EXPECT_EQ(General::GetIdNumber(General::MakeDocKey(2147483647)), 2147483647);

    // Reading starts at the third character, so N| works as well as K|. Halves round to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Blanks around the number are ignored.
    const std::pair<const char*, qint32> numbers[] = {
        {"K|12", 12}, {"N|7", 7}, {"K|-3", -3}, {"K|2.5", 2}, {"K|3.5", 4}, {"K|-2.5", -2}, {"K| 8 ", 8},
    };
    for (const auto& [key, n] : numbers) EXPECT_EQ(General::GetIdNumber(QString::fromLatin1(key)), n) << key;

    // 13 is for text that is no number, 6 for a number outside 32 bits; -2147483649 is one below
    // the smallest value.
    const std::pair<const char*, int> failures[] = {
        {"K|", 13}, {"K", 13}, {"K|abc", 13}, {"K|3000000000", 6}, {"K|-2147483649", 6},
    };
    for (const auto& [key, number] : failures) {
        const Failure f = failureOf([&] { General::GetIdNumber(QString::fromLatin1(key)); });
        EXPECT_EQ(f.number, number) << key;
        EXPECT_EQ(f.source, QString()) << key;  // passed on unchanged
    }
}

TEST_F(General_, PathsSplitAtTheLastSeparatorOfEitherKind) {
    const std::pair<const char*, const char*> folders[] = {
        {"C:\\Docs\\a.qmf", "C:\\Docs"},
        {"C:\\a.qmf", "C:\\"},
        {"C:\\Docs\\", "C:\\Docs"},
        {"D:\\x", "D:\\"},
        {"/home/u/a.qmf", "/home/u"},
        {"/a.qmf", "/"},
        {"C:/a.qmf", "C:/"},
        {"dir/sub\\f.qmf", "dir/sub"},
        {"\\a.qmf", ""},
    };
    for (const auto& [path, folder] : folders)
        EXPECT_EQ(General::GetFolderOfPath(QString::fromLatin1(path)), QString::fromLatin1(folder)) << path;
    // Without a separator there is no folder to return, so the call fails with 5 instead of giving
    // an empty text.
    for (const char* path : {"D:", "a.qmf", ""}) {
        const Failure f = failureOf([&] { General::GetFolderOfPath(QString::fromLatin1(path)); });
        EXPECT_EQ(f.number, 5) << path;
    }

    // Unlike the folder, the file name needs no separator: a bare name comes back whole, and an
    // empty path or one ending in a separator gives an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"a.qmf", "a.qmf"}, {"C:\\Docs\\a.qmf", "a.qmf"}, {"/x/y/", ""}, {"x/y\\z.qmf", "z.qmf"}, {"", ""},
    };
    for (const auto& [path, name] : names)
        EXPECT_EQ(General::GetFileNameOfPath(QString::fromLatin1(path)), QString::fromLatin1(name)) << path;
}

TEST_F(General_, NumbersAreWrittenWithFifteenDigitsAndTheLocalesSeparator) {
    // At most fifteen significant digits are written, so 1/3 stops after fifteen threes.
    // 999999999999999 still fits as plain digits while 1e15 turns to exponent form; on the small
    // side 0.0001 stays plain and 1.5e-5 does not.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {367, "367"},
        {0.25, "0.25"},
        {-1.25, "-1.25"},
        {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},
        {1.5e-5, "1.5E-05"},
        {1e15, "1E+15"},
        {999999999999999.0, "999999999999999"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(General::numberText(value), QString::fromLatin1(text)) << text;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(General::numberText(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(General::numberText(1.5e-5), QStringLiteral("1,5E-05"));
}

TEST_F(General_, MergeDateTimeGivesTheSameValueWhicheverSeparatorTheLocaleUses) {
    struct Case {
        const char* whole;
        const char* digits;
        double value;
    };
    // The digits are the decimals as text, so a leading zero counts: "05" is 0.05 and "5" is 0.5.
    // They are added to the whole part even when it is negative: "-2" and "75" give -2 + 0.75 =
    // -1.25. Two empty texts give 0.
    const Case cases[] = {
        {"367", "25", 367.25}, {"367", "", 367},    {"", "5", 0.5},
        {"367", "05", 367.05}, {"", "", 0},         {"367", "5", 367.5},
        {"-2", "75", -1.25},   {"0", "375", 0.375}, {"0", "729166666666667", 0.729166666666667},
    };
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(General::MergeDateTime(QString::fromLatin1(c.whole), QString::fromLatin1(c.digits)),
                             c.value)
                << locale.name().toStdString() << " " << c.whole << "/" << c.digits;
    }
    const Failure f = failureOf([] { General::MergeDateTime(QStringLiteral("abc"), QStringLiteral("1")); });
    EXPECT_EQ(f.number, 13);
    EXPECT_EQ(f.source, QStringLiteral(" General.MergeDateTime() "));
}

TEST_F(General_, SplitDateTimeGivesTheTwoTextsThatMergeBack) {
    // Day 0 is 30 December 1899, so the expected whole part is the number of days from there.
    const double jan15 = double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 15)));
    struct Case {
        QString text;
        QString whole;
        QString digits;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // A time alone is a fraction of day 0: 09:00 is 9/24 = 0.375, hence "0" and "375". A date
    // alone leaves the digits empty. Before day 0 the whole part goes down and the digits stay
    // positive: 29 December 1899 at 18:00 is -1 + 0.75.
    const Case cases[] = {
        {"09:00", "0", "375"},
        {"17:30", "0", "729166666666667"},
        {"2026-01-15", General::numberText(jan15), ""},
        {us.toString(QDateTime(QDate(2026, 1, 15), QTime(6, 0)), QLocale::ShortFormat), General::numberText(jan15),
         "25"},
        {us.toString(QDate(2026, 1, 15), QLocale::ShortFormat), General::numberText(jan15), ""},  // two-digit year
        {us.toString(QDate(1935, 1, 15), QLocale::LongFormat),
         General::numberText(double(QDate(1899, 12, 30).daysTo(QDate(1935, 1, 15)))), ""},
        {"1899-12-29T18:00:00", "-1", "75"},
    };
    for (const Case& c : cases) {
        QString whole = QStringLiteral("?");
        QString digits = QStringLiteral("?");
        General::SplitDateTime(c.text, whole, digits);
        EXPECT_EQ(whole, c.whole) << c.text.toStdString();
        EXPECT_EQ(digits, c.digits) << c.text.toStdString();
    }

    // Round trips, the exponent form of a tiny fraction included; and in a comma locale.
    for (const QLocale& locale : {us, QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const QTime& time : {QTime(0, 0, 1), QTime(0, 0, 7), QTime(6, 0), QTime(23, 59, 59), QTime(13, 7, 42)}) {
            const QDateTime dt(QDate(2026, 1, 15), time);
            QString whole, digits;
            General::SplitDateTime(locale.toString(dt, QStringLiteral("yyyy-MM-dd HH:mm:ss")), whole, digits);
            // A near comparison, because the text holds a limited number of digits. 1e-9 of a day
            // is under a tenth of a millisecond.
            EXPECT_NEAR(General::MergeDateTime(whole, digits), General::toSerialDate(dt), 1e-9)
                << locale.name().toStdString() << " " << time.toString().toStdString() << " -> "
                << digits.toStdString();
            // The digits are plain decimals, so an exponent must be written out as zeros: one
            // second is about 1.157E-05 of a day, or 0.00001157, whose decimals start with four
            // zeros.
            EXPECT_FALSE(digits.contains(QLatin1Char('E')));
        }
    }
    QString whole, digits;
    General::SplitDateTime(QStringLiteral("00:00:01"), whole, digits);
    EXPECT_TRUE(digits.startsWith(QStringLiteral("0000"))) << digits.toStdString();  // 1.15740740740741E-05

    // The same variable serves as both outputs; its old value shows that a failing call writes
    // neither.
    QString kept = QStringLiteral("kept");
    const Failure f = failureOf([&] { General::SplitDateTime(QStringLiteral("not a date"), kept, kept); });
    EXPECT_EQ(f.number, 13);
    EXPECT_EQ(f.source, QStringLiteral(" General.SplitDateTime() "));
    EXPECT_EQ(kept, QStringLiteral("kept"));
}

TEST_F(General_, SerialDatesCountDaysFromTheEndOf1899) {
    EXPECT_EQ(General::toSerialDate(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
    const QDateTime dt(QDate(2026, 1, 15), QTime(10, 30, 15));
    EXPECT_EQ(General::fromSerialDate(General::toSerialDate(dt)), dt);
}

TEST_F(General_, QuickSortArraySortsTheRangeByCharacterCode) {
    struct Case {
        QStringList input;
        qint32 low, high;
        QStringList sorted;
    };
    // -1 for both bounds means the whole list. Order is by character code, so capitals come before
    // the underscore, then the small letters, and é after z. Bounds 1 and 2 sort only the middle
    // of d, c, b, a.
    const Case cases[] = {
        {{"b", "a", "c"}, -1, -1, {"a", "b", "c"}},
        {{"b", "a", "B", "A", "_"}, -1, -1, {"A", "B", "_", "a", "b"}},
        {{"x", "x", "a", "x"}, -1, -1, {"a", "x", "x", "x"}},
        {{"only"}, -1, -1, {"only"}},
        {{}, -1, -1, {}},
        {{"d", "c", "b", "a"}, 1, 2, {"d", "b", "c", "a"}},
        {{"d", "c", "b", "a"}, 2, 2, {"d", "c", "b", "a"}},
        {{"\u00e9", "z", "e"}, -1, -1, {"e", "z", "\u00e9"}},
    };
    for (const Case& c : cases) {
        QStringList a = c.input;
        qint32 low = c.low, high = c.high;
        General::QuickSortArray(a, low, high);
        EXPECT_EQ(a, c.sorted) << c.input.join(QLatin1Char(',')).toStdString();
        // A bound given as -1 is replaced by the real one. For the empty list high becomes 0 - 1 =
        // -1 again.
        if (c.low == -1) {
            EXPECT_EQ(low, 0);
        }
        if (c.high == -1) {
            EXPECT_EQ(high, c.input.size() - 1);
        }
    }

    // The fixed seed repeats the same 200 lists in each run. One letter out of 6 and one out of 3
    // make 18 different strings, so a list of 19 to 39 must contain duplicates.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        QStringList a;
        const int n = int(random() % 40);
        for (int i = 0; i < n; ++i)
            a << QString(QChar(char16_t(u'a' + random() % 6))) + QString(QChar(char16_t(u'a' + random() % 3)));
        QStringList expected = a;
        std::sort(expected.begin(), expected.end());
        qint32 low = -1, high = -1;
        General::QuickSortArray(a, low, high);
        ASSERT_EQ(a, expected);
    }

    QStringList three{"c", "b", "a"};
    // The last valid index is 2, so a bound of 3 is refused with 9.
    qint32 low = 0, high = 3;
    const Failure f = failureOf([&] { General::QuickSortArray(three, low, high); });
    EXPECT_EQ(f.number, 9);
    EXPECT_EQ(f.source, QStringLiteral(" General.QuickSortArray() "));
}

TEST_F(General_, ExistFileAsksTheApplication) {
    // With no query set the answer is false, not a failure.
    EXPECT_FALSE(General::ExistFile(QStringLiteral("/a.qmf")));
    QStringList asked;
    General::SetExistFileQuery([&](const QString& path) {
        asked << path;
        // An empty path makes the query itself fail; ExistFile lets the failure through and adds
        // its own piece after the query's.
        if (path.isEmpty()) throw Failure(5, QStringLiteral("bad"), QStringLiteral(" cApplication.ExistFileInApp() "));
        return path == QLatin1String("/open.qmf");
    });
    EXPECT_TRUE(General::ExistFile(QStringLiteral("/open.qmf")));
    EXPECT_FALSE(General::ExistFile(QStringLiteral("/closed.qmf")));
    const Failure f = failureOf([] { General::ExistFile(QString()); });
    EXPECT_EQ(f.source, QStringLiteral(" cApplication.ExistFileInApp()  General.ExistFile() "));
    EXPECT_EQ(asked, QStringList({"/open.qmf", "/closed.qmf", ""}));
}

TEST_F(General_, LaunchAppOpensTheDocumentAndNeverBuildsACommandLine) {
    const QString folder = root.filePath(QStringLiteral("docs"));
    // Without parameters the file is opened as a document. The blanks and the semicolon stay part
    // of one path, joined to the folder.
    General::LaunchApp(nullptr, QStringLiteral("report; rm -rf x.odt"), QString(), folder);
    EXPECT_EQ(driver->openedDocuments, QStringList{folder + QStringLiteral("/report; rm -rf x.odt")});
    EXPECT_TRUE(driver->messages().isEmpty());

    const QString absolute = root.filePath(QStringLiteral("a b.pdf"));
    General::LaunchApp(nullptr, absolute, QString(), QString());
    EXPECT_EQ(driver->openedDocuments.last(), absolute);

    // Parameters turn the call into a program start. They are split into a list at blanks outside
    // quotes, and $(c) is passed on as plain characters.
    General::LaunchApp(nullptr, QStringLiteral("/usr/bin/tool"), QStringLiteral("-x \"a b\" $(c)"), QString());
    ASSERT_EQ(driver->startedPrograms.size(), 1);
    EXPECT_EQ(driver->startedPrograms[0], QStringList({"/usr/bin/tool", "-x", "a b", "$(c)"}));
}

TEST_F(General_, LaunchAppShowsCantLaunchFileWhenRefusedAndSaysWhy) {
    General::SetApplicationTitle(QStringLiteral("Application Title"));
    // The driver now refuses to launch, but a refused document is still recorded in
    // openedDocuments.
    driver->launchesSucceed = false;
    const QString document = root.filePath(QStringLiteral("x.unknown"));
    // The second paragraph of the message depends on what was tried: a document, a program or, for
    // a blank name, nothing, where it is left out.
    const struct {
        QString file;
        QString parameters;
        QString text;
    } cases[] = {
        {document, QString(),
         QStringLiteral("Can't Launch File.\n\nNo program on this computer could open ") + document + QLatin1Char('.')},
        {QStringLiteral("/usr/bin/tool"), QStringLiteral("-x"),
         QStringLiteral("Can't Launch File.\n\nThe program /usr/bin/tool could not be started.")},
        {QStringLiteral("  "), QString(), QStringLiteral("Can't Launch File.")},
    };
    for (const auto& c : cases) {
        driver->answerMessage(MsgResult::Ok);
        General::LaunchApp(nullptr, c.file, c.parameters, QString());
        ASSERT_FALSE(driver->messages().isEmpty());
        const MessageRequest m = driver->messages().last().message;
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.title, QStringLiteral("Application Title"));
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(driver->messages().size(), 3);
    EXPECT_EQ(driver->openedDocuments.size(), 1);  // a blank file name is never handed on
}
