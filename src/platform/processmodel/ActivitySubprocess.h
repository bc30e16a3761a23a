/*
 * Models the list of subprocess ids kept inside an activity, one element per id, with the id as
 * the collection's key.
 */
#pragma once
// The subprocesses an activity's links lead to, rebuilt at every save:
// `ActivitySubprocesses/ActivitySubprocess` {SubProId} inside the activity.

#include "platform/processmodel/ModelCollection.h"

class ActivitySubprocess : public ModelObject {
public:
    ActivitySubprocess() : ModelObject("ActivitySubprocess") {}
    explicit ActivitySubprocess(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    // Drops the old content and leaves id 0, the same value GetSubProId gives for a missing field.
    XmlNode InitNew() {
        PM_OP;
        XmlNode n = clearElement(w);
        n.appendElementText(QStringLiteral("SubProId"), QStringLiteral("0"));
        keysChanged();
        return n;
    }
    qint32 GetSubProId() const {
        PM_OP;
        return int32("SubProId", 0, w);
    }
    void SetSubProId(qint32 v) {
        PM_OP;
        setInt("SubProId", v, w);
        // Both this setter and InitNew write the key field, so both announce it.
        keysChanged();
    }
};

class ActivitySubprocesses : public ModelCollection<ActivitySubprocess, qint32> {
public:
    static const KeySpec Spec;
    ActivitySubprocesses() : ModelCollection(Spec) {}
    explicit ActivitySubprocesses(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
