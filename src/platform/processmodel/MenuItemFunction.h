#pragma once
// Functions of a profile menu item, as the plug-in editor hands them back:
// `Functions/Function` {FunctionId, Description, Default (1/0)}, keyed by FunctionId.

#include "platform/processmodel/ModelCollection.h"

class MenuItemFunction : public ModelObject {
public:
    MenuItemFunction() : ModelObject("Function") {}
    explicit MenuItemFunction(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    qint32 GetId() const {
        PM_OP;
        return int32("FunctionId", 0, w);
    }
    void SetId(qint32 v) {
        PM_OP;
        setInt("FunctionId", v, w);
        keysChanged();
    }
    QString GetDescription() const {
        PM_OP;
        return text("Description", w);
    }
    void SetDescription(const QString& v) {
        PM_OP;
        setText("Description", v, w);
    }
    // 1 for the item's default function, else 0.
    qint32 IsDefault() const {
        PM_OP;
        return int32("Default", 0, w) != 0 ? 1 : 0;
    }
    void SetDefault(qint32 v) {
        PM_OP;
        setFlag("Default", v != 0, w);
    }
};

class MenuItemFunctions : public ModelCollection<MenuItemFunction, qint32> {
public:
    static const KeySpec Spec;
    MenuItemFunctions() : ModelCollection(Spec) {}
    explicit MenuItemFunctions(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    bool HasDefault() const;
    // Leaves exactly one default: the first default function, or the first function.
    void EnsureDefault();
    void ClearDefault();
};
