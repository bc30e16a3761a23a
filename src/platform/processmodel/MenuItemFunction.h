#pragma once
// Functions of a profile menu item, as the plug-in editor hands them back:
// `Functions/Function` {FunctionId, Description, Default (1/0)}, keyed by FunctionId.

#include "platform/processmodel/ModelCollection.h"

class MenuItemFunction : public ModelObject {
public:
    MenuItemFunction() : ModelObject("Function") {}
    explicit MenuItemFunction(ModelBinding::Ptr b) : ModelObject(std::move(b)) {}

    qint32 GetId(PM_W) const { return int32("FunctionId", 0, w); }
    void SetId(qint32 v, PM_W) { setInt("FunctionId", v, w); keysChanged(); }
    QString GetDescription(PM_W) const { return text("Description", w); }
    void SetDescription(const QString& v, PM_W) { setText("Description", v, w); }
    // 1 for the item's default function, else 0.
    qint32 IsDefault(PM_W) const { return int32("Default", 0, w) != 0 ? 1 : 0; }
    void SetDefault(qint32 v, PM_W) { setFlag("Default", v != 0, w); }
};

class MenuItemFunctions : public ModelCollection<MenuItemFunction, qint32> {
public:
    static const KeySpec Spec;
    MenuItemFunctions() : ModelCollection(Spec) {}
    explicit MenuItemFunctions(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}

    bool HasDefault(PM_W) const;
    // Leaves exactly one default: the first default function, or the first function.
    void EnsureDefault(PM_W);
    void ClearDefault(PM_W);
};
