#pragma once
// The script texts that the condition editors write or check: the syntax check that the three
// script forms share, the stub of DidaDezor it compiles first, the default script of a new
// condition, the attribute macro and the script the condition wizard composes.

#include <QList>
#include <QString>

#include <optional>

class ScriptControl;

namespace ConditionScripts {

// Compiled before every check, so that the script may call DidaDezor.
QString didaDezorStub();
// The script of a new condition.
QString defaultScript();

// The check of the script forms: the stub and the script are added to the form's control in
// two blocks. True when the script compiled; otherwise report is the seven-line report
// ("Error." / "Number: " / "Desc: " / "Column: " / "Line: " / "Text: " / "Source: ", joined
// by CR LF). Never throws.
bool CheckSyntax(ScriptControl& control, const QString& script, QString& report);

// " DidaDezor("id") " for an attribute id (trimmed). An id holding a double quote or a closing
// bracket would break the script around it: none is returned for it.
std::optional<QString> attributeMacro(const QString& atrId);

// One row of the condition wizard: its cells as the grid holds them.
struct WizardRow {
    QString logicOperator;  // "AND" / "OR"; not used on the first row
    QString attributeId;
    QString evalType;  // "=", ">", "<", ">=", "<=", "<>"
    QString value;
    bool numeric = false;  // Eval Numeric ticked
};

// The EvalCondition function the wizard composes from its rows, in row order. Ids and values
// are written untrimmed between double quotes, a double quote inside them doubled.
QString wizardScript(const QList<WizardRow>& rows);

}  // namespace ConditionScripts
