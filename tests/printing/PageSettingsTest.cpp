// The typed view over the page settings: reading and writing the element in place, the
// failures of missing and bad fields, and CDATA handling of the text fields.

#include "TestSupport.h"

#include "platform/cCustomize.h"
#include "printing/cPageSettings.h"

namespace {

// Checks cPageSettings as a view over one XML element. SetUp takes the element from cCustomize and
// attaches the view to it, so element and settings look at the same nodes: a test changes one side
// and checks the other. Failures are caught with failureOf and compared by their number.
class PageSettingsTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        element = cCustomize().GetPageSettings();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with an
        // empty element.
        ASSERT_TRUE(element);
        settings.SetPageSettingsXML(element);
    }
    XmlNode element;
    cPageSettings settings;
};

}  // namespace

TEST_F(PageSettingsTest, EveryFieldOfTheStoredDefaultsReadsAndWritesInPlace) {
    EXPECT_EQ(settings.GetPageSettingsXML(), element);
    EXPECT_EQ(settings.GetMarginLeft(), 720);
    EXPECT_EQ(settings.GetMarginTop(), 360);
    EXPECT_EQ(settings.GetHeaderFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(settings.GetFooterLeft(), QString());

    settings.SetMarginTop(500);
    settings.SetBorderColor(255);
    settings.SetFooterFontBold(-1);
    settings.SetPageBorder(3);
    // Selecting by path goes round the getters, so a setter and a getter that agree on a wrong
    // node would still be caught.
    EXPECT_EQ(element.selectText(QStringLiteral("Margins/Top")), QStringLiteral("500"));
    EXPECT_EQ(element.selectText(QStringLiteral("Color")), QStringLiteral("255"));
    EXPECT_EQ(element.selectText(QStringLiteral("Footer/FontBold")), QStringLiteral("-1"));
    // The flag comes back as the number that was set, -1; it is not reduced to 0 or 1.
    EXPECT_EQ(settings.GetFooterFontBold(), -1);
    EXPECT_EQ(settings.GetPageBorder(), 3);
    // The border colour is the element's own Color, not the header's or the footer's.
    EXPECT_EQ(settings.GetHeaderFontColor(), 0);
}

TEST_F(PageSettingsTest, TextFieldsLiveInOneCDataSectionAndKeepTheirKindOfNode) {
    settings.SetHeaderLeft(QStringLiteral("{PAGE}"));
    XmlNode left = element.selectSingleNode(QStringLiteral("Header/Left"));
    // Fatal, because firstChild below is only worth looking at when there is exactly one child.
    ASSERT_EQ(left.childCount(), 1);
    EXPECT_EQ(left.firstChild().kind(), XmlNode::Kind::CData);
    settings.SetHeaderLeft(QStringLiteral("{DATE}"));
    // The same node is counted again after a second write: still one child means the section was
    // replaced, not joined by another.
    EXPECT_EQ(left.childCount(), 1);
    EXPECT_EQ(settings.GetHeaderLeft(), QStringLiteral("{DATE}"));

    settings.SetHeaderMiddle(QString());
    XmlNode middle = element.selectSingleNode(QStringLiteral("Header/Middle"));
    // Clearing the text keeps one child node in the field, and the getter then returns an empty
    // string.
    EXPECT_EQ(middle.childCount(), 1);
    EXPECT_EQ(settings.GetHeaderMiddle(), QString());

    // Plain text stays plain text; text after it would be read back with the value: it goes.
    XmlNode footer = element.selectSingleNode(QStringLiteral("Footer/Left"));
    footer.appendText(QStringLiteral("{TIME}"));
    footer.appendCData(QStringLiteral(" and more"));
    settings.SetFooterLeft(QStringLiteral("{DATE}"));
    ASSERT_EQ(footer.childCount(), 1);
    EXPECT_EQ(footer.firstChild().kind(), XmlNode::Kind::Text);
    EXPECT_EQ(settings.GetFooterLeft(), QStringLiteral("{DATE}"));
}

TEST_F(PageSettingsTest, MissingAndBadFieldsFailWithTheirNumbersAndChangeNothing) {
    XmlNode margins = element.selectSingleNode(QStringLiteral("Margins"));
    // The node is removed, not emptied. A missing field gives ObjectNotSet for reading and writing
    // alike, while a field with unusable text gives the numbers in the table below.
    margins.removeChild(margins.child(QStringLiteral("Top")));
    Failure f = failureOf([&] { settings.GetMarginTop(); });
    EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
    EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cPageSettings.GetMarginTop() "))) << f.source.toStdString();
    EXPECT_EQ(failureOf([&] { settings.SetMarginTop(400); }).number, FailureNo::ObjectNotSet);
    // The failed write must not have created the missing field.
    EXPECT_FALSE(element.selectSingleNode(QStringLiteral("Margins/Top")));

    // Text that is not a number as a whole, such as "12 cm", is a type mismatch; a number outside
    // the signed 32-bit range is an overflow. -2147483649 is one below the smallest value, and
    // -2147483648, set after the loop, still reads.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"", FailureNo::TypeMismatch},
                 {"abc", FailureNo::TypeMismatch},
                 {"12 cm", FailureNo::TypeMismatch},
                 {"99999999999", FailureNo::Overflow},
                 {"-2147483649", FailureNo::Overflow}};
    for (const auto& c : cases) {
        margins.child(QStringLiteral("Left")).setText(QString::fromUtf8(c.text));
        EXPECT_EQ(failureOf([&] { settings.GetMarginLeft(); }).number, c.number) << c.text;
    }
    margins.child(QStringLiteral("Left")).setText(QStringLiteral("-2147483648"));
    EXPECT_EQ(settings.GetMarginLeft(), std::numeric_limits<qint32>::min());

    // A view that was never given an element fails with the same number as a missing field.
    cPageSettings unattached;
    EXPECT_EQ(failureOf([&] { unattached.GetPageBorder(); }).number, FailureNo::ObjectNotSet);
    EXPECT_EQ(failureOf([&] { unattached.SetHeaderLeft(QStringLiteral("x")); }).number, FailureNo::ObjectNotSet);
}
