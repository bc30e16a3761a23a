#pragma once
// The modal editors of the simulation data and of a resource's documentation, as the activity
// editor and the resource manager call them. Each edits a copy of the node it is given: when
// the user accepts, the node becomes the edited copy and the call answers true; otherwise the
// node is left as it was and the call answers false. A failure while the editor loads is
// logged, and the editor opens without OK.

#include "platform/Xml.h"

class EditorDialogs {
public:
    // A distribution element {Method, Mean, StdDev, Min, Max} (generation, duration).
    bool EditDistributionMethod(XmlNode& node);
    // A schedule element {Kind and the parameters of that kind}.
    bool EditSchedule(XmlNode& node);
    // The schedule of a new resource: available always. A new element on each call.
    XmlNode GetDefaultSchedule();
    // A documentation element (its child Languages: rich text by language), edited in the
    // document's languages (a copy of its Languages element).
    bool EditDocumentation(XmlNode& node, const XmlNode& languages);
};
