#pragma once
// The cost units of a process: the names of the units in which costs are counted, read from the
// direct `Unit` children of an element that the caller keeps.

#include "platform/Xml.h"

#include <QStringList>

class cCostUnits {
public:
    // Keeps the caller's element itself: later changes to it show in later reads.
    void SetCostUnitsXML(const XmlNode& pXmlCostUnits);
    // One text per direct `Unit` child, in document order, without surrounding blanks; blank and
    // repeated names stay. Fails when no element was set.
    QStringList GetCostUnitsAsCollection() const;

private:
    XmlNode mXmlCostUnits;
};
