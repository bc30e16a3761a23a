// The expansion of the header and footer macros.

#include "TestSupport.h"

#include "printing/PrintFields.h"

#include <QLocale>

namespace {
class PrintFieldsTest : public ProcyraTest {
protected:
    // The page count is a callback that captures this, so it may run only while the fixture lives;
    // each call raises countsAsked.
    PrintFields::Values values() {
        PrintFields::Values v;
        v.pageCount = [this] {
            ++countsAsked;
            return 3;
        };
        v.businessProcessName = QStringLiteral("Orders");
        v.netName = QStringLiteral("Main");
        v.fileName = QStringLiteral("/data/Orders.qmf");
        return v;
    }
    int countsAsked = 0;
};
}  // namespace

TEST_F(PrintFieldsTest, TheMacrosExpandFieldByFieldIntoThreePartsJoinedByTwoSeparators) {
    // Formatted with the default locale, so the expected text follows the regional settings of the
    // machine that runs the test.
    const QString date = QLocale().toString(driver->fixedNow.date(), QLocale::ShortFormat);
    const QString time = QLocale().toString(driver->fixedNow.time(), QLocale::ShortFormat);
    // A bar typed into a field is dropped because bars separate the parts: "a|b" gives "ab" and
    // then the two separators. Macro names must match in case and spacing, and {PAGE} turns into
    // the mark <PAGE> while {PAGE COUNT} turns into 3.
    const struct {
        const char* left;
        const char* middle;
        const char* right;
        QString expected;
    } cases[] = {
        {"Page {PAGE} of {PAGE COUNT}", "", "{NET NAME}", QStringLiteral("Page <PAGE> of 3||Main")},
        {"", "", "", QStringLiteral("||")},
        {"a|b", "", "", QStringLiteral("ab||")},
        {"{page}", "{Page Count}", "{PAGE  COUNT}", QStringLiteral("{page}|{Page Count}|{PAGE  COUNT}")},
        {"{DATE}", "{TIME}", "{FILENAME}", date + QLatin1Char('|') + time + QStringLiteral("|/data/Orders.qmf")},
        {"<PAGE>", "{BUSINESS PROCESS NAME}", "", QStringLiteral("<PAGE>|Orders|")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintFields::ReplacePrintFields(QString::fromUtf8(c.left), QString::fromUtf8(c.middle),
                                                  QString::fromUtf8(c.right), values()),
                  c.expected)
            << c.left;
}

TEST_F(PrintFieldsTest, NamesAreInsertedLateSoOnlyTheLaterNamesAreExpandedInsideThem) {
    PrintFields::Values v = values();
    // The bar, {PAGE} and {DATE} come out as they stand, since this name is inserted after those
    // steps; {NET NAME} is still expanded.
    v.businessProcessName = QStringLiteral("P {NET NAME} {PAGE} {DATE}|x");
    // Goes in after the process name, so the process macro inside it stays literal.
    v.netName = QStringLiteral("N {BUSINESS PROCESS NAME}");
    EXPECT_EQ(PrintFields::ReplacePrintFields(QStringLiteral("{BUSINESS PROCESS NAME}"), QStringLiteral("{NET NAME}"),
                                              QString(), v),
              QStringLiteral("P N {BUSINESS PROCESS NAME} {PAGE} {DATE}|x|N {BUSINESS PROCESS NAME}|"));
    // The page count is asked only by the fields that hold the macro.
    countsAsked = 0;
    PrintFields::ReplacePrintFields(QStringLiteral("{PAGE COUNT}"), QString(), QStringLiteral("{PAGE COUNT}"),
                                    values());
    // The left and right fields ask once each and the empty middle one does not, hence 2.
    EXPECT_EQ(countsAsked, 2);
}
