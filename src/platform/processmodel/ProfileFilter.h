#pragma once
// Filters of a profile menu item: `Filters/Filter` {FilterId, AtrId, EvalType, Value,
// IsSystemValue (1 when Value names a system variable)}, keyed by FilterId.

#include "platform/processmodel/ModelCollection.h"

class ProfileFilter : public ModelObject {
public:
    ProfileFilter() : ModelObject("Filter") {}
    explicit ProfileFilter(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    XmlNode InitNew();
    qint32 GetFilterId() const {
        PM_OP;
        return int32("FilterId", 0, w);
    }
    void SetFilterId(qint32 v) {
        PM_OP;
        setInt("FilterId", v, w);
        keysChanged();
    }
    QString GetAtrId() const {
        PM_OP;
        return text("AtrId", w);
    }
    void SetAtrId(const QString& v) {
        PM_OP;
        setText("AtrId", v, w);
    }
    // One of "=", ">", "<", ">=", "<=", "<>", "LIKE", "LIKER", "LIKEL", kept as given.
    QString GetEvalType() const {
        PM_OP;
        return text("EvalType", w);
    }
    void SetEvalType(const QString& v) {
        PM_OP;
        setText("EvalType", v, w);
    }
    // The value as it was given, literal or system variable alike.
    QString GetValue() const {
        PM_OP;
        return text("Value", w);
    }
    void SetValue(const QString& v) {
        PM_OP;
        setValue(v, false, w);
    }
    // A system variable ("NOW", "USRID", ...): kept as given and marked as such.
    void SetSystemValue(const QString& v) {
        PM_OP;
        setValue(v, true, w);
    }

private:
    void setValue(const QString& v, bool system, const Where& w);
};

class ProfileFilters : public ModelCollection<ProfileFilter, qint32> {
public:
    static const KeySpec Spec;
    ProfileFilters() : ModelCollection(Spec) {}
    explicit ProfileFilters(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    // One more than the highest id in use, so numbers stay distinct after deletions.
    qint32 GetNextId() const {
        PM_OP;
        return nextId(w);
    }
};
