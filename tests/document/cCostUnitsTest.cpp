/*
 * Checks that cCostUnits reads its list from the XML element it was given, afresh at each call,
 * and that reading with no element set throws a Failure naming the method.
 */
#include "document/cCostUnits.h"

#include <gtest/gtest.h>

TEST(cCostUnits, ReadsTheDirectUnitChildrenTrimmedKeepingBlanksAndRepeats) {
    XmlNode units = parseXmlElement(
        QStringLiteral("<CostUnits><Unit> Euro </Unit><Other>x</Other><Unit>   </Unit><Unit><![CDATA[Euro]]></Unit>"
                       "<Group><Unit>Dollar</Unit></Group></CostUnits>"));
    cCostUnits c;
    c.SetCostUnitsXML(units);
    // Other and the Unit inside Group are skipped, while the blank Unit stays as an empty string,
    // so positions match the element's direct Unit children.
    EXPECT_EQ(c.GetCostUnitsAsCollection(), (QStringList{QStringLiteral("Euro"), QString(), QStringLiteral("Euro")}));

    // The element is kept, not copied.
    units.appendElementText(QStringLiteral("Unit"), QStringLiteral("Hour"));
    EXPECT_EQ(c.GetCostUnitsAsCollection().last(), QStringLiteral("Hour"));

    cCostUnits empty;
    empty.SetCostUnitsXML(parseXmlElement(QStringLiteral("<CostUnits/>")));
    EXPECT_TRUE(empty.GetCostUnitsAsCollection().isEmpty());
}

TEST(cCostUnits, ReadingBeforeAnElementWasSetFailsWithItsTrace) {
    cCostUnits c;
    try {
        c.GetCostUnitsAsCollection();
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
        EXPECT_EQ(f.source, QStringLiteral(" cCostUnits.GetCostUnitsAsCollection() "));
    }
}
