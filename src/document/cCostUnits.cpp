/*
 * Holds on to a cost units element and reads the unit names from it anew at each call, so no list
 * can go stale.
 */
#include "document/cCostUnits.h"

void cCostUnits::SetCostUnitsXML(const XmlNode& pXmlCostUnits) {
    traced("cCostUnits.SetCostUnitsXML", [&] { mXmlCostUnits = pXmlCostUnits; });
}

QStringList cCostUnits::GetCostUnitsAsCollection() const {
    return traced("cCostUnits.GetCostUnitsAsCollection", [&] {
        // An element without units gives an empty list instead.
        if (mXmlCostUnits.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        QStringList units;
        for (const XmlNode& unit : mXmlCostUnits.children(QStringLiteral("Unit"))) units.append(unit.text().trimmed());
        return units;
    });
}
