/*
 * Composes condition scripts as plain text and compiles them in a control that the caller owns.
 * The wizard's function is built row by row from comparisons whose ids and values pass through one
 * quoting helper, while the macro refuses ids that would need quoting. Nothing is kept here
 * between calls; whatever a check adds stays in the caller's control.
 */
#include "editors/conditions/ConditionScripts.h"

#include "platform/script/DefaultScript.h"

#include "platform/script/ScriptControl.h"

namespace {
const QString Q = QStringLiteral("\"");
const QString CrLf = QStringLiteral("\r\n");

// A text between double quotes in the script: its own double quotes doubled.
QString quoted(const QString& text) {
    // For example, 5" pipe becomes "5"" pipe", which the script reads back as the original text.
    QString inner = text;
    inner.replace(Q, Q + Q);
    return Q + inner + Q;
}

// With id A1, operator > and value 10, a numeric row gives cLng(DidaDezor("A1")) > cLng("10"), and
// any other row DidaDezor("A1") > "10". Between two texts that compares character by character, so
// "9" counts as greater than "10". The operator is written as it stands, so it must already be
// valid script.
QString comparison(const ConditionScripts::WizardRow& row) {
    if (row.numeric)
        return QStringLiteral("cLng(DidaDezor(") + quoted(row.attributeId) + QStringLiteral(")) ") + row.evalType +
               QStringLiteral(" cLng(") + quoted(row.value) + QLatin1Char(')');
    return QStringLiteral("DidaDezor(") + quoted(row.attributeId) + QStringLiteral(") ") + row.evalType +
           QLatin1Char(' ') + quoted(row.value);
}
}  // namespace

namespace ConditionScripts {

QString didaDezorStub() { return QStringLiteral("Function DidaDezor(AtrId):DidaDezor=\"\":End Function"); }

QString defaultScript() { return script::defaultConditionScript(); }

bool CheckSyntax(ScriptControl& control, const QString& script, QString& report) {
    // The stub is a block of its own, so the script is compiled with nothing put in front of it.
    control.AddCode(didaDezorStub());
    if (control.AddCode(script)) return true;
    // Reached only on failure: after a successful check report keeps whatever the caller had in
    // it.
    const ScriptError& e = control.Error();
    report = QStringLiteral("Error.") + CrLf + QStringLiteral("Number: ") + QString::number(e.Number) + CrLf +
             QStringLiteral("Desc: ") + e.Description + CrLf + QStringLiteral("Column: ") + QString::number(e.Column) +
             CrLf + QStringLiteral("Line: ") + QString::number(e.Line) + CrLf + QStringLiteral("Text: ") + e.Text +
             CrLf + QStringLiteral("Source: ") + e.Source;
    return false;
}

std::optional<QString> attributeMacro(const QString& atrId) {
    const QString id = atrId.trimmed();
    if (id.contains(Q) || id.contains(QLatin1Char(')'))) return std::nullopt;
    // The outer spaces keep the call apart from the words around the insertion point.
    return QStringLiteral(" DidaDezor(") + Q + id + Q + QStringLiteral(") ");
}

// Needs at least one row, because "If" is written only with row 0. No brackets are added, so the
// script's own precedence applies: a OR b AND c is read as a OR (b AND c).
QString wizardScript(const QList<WizardRow>& rows) {
    QString condition;
    for (int i = 0; i < rows.size(); ++i) {
        if (i == 0)
            condition += QStringLiteral("If ");
        else
            condition += QLatin1Char(' ') + rows[i].logicOperator + QLatin1Char(' ');
        condition += comparison(rows[i]);
    }
    condition += QStringLiteral(" Then");
    return QStringLiteral("Function EvalCondition") + CrLf + condition + CrLf + QStringLiteral("\tEvalCondition=TRUE") +
           CrLf + QStringLiteral("Else") + CrLf + QStringLiteral("\tEvalCondition=FALSE") + CrLf +
           QStringLiteral("End If") + CrLf + QStringLiteral("End Function");
}

}  // namespace ConditionScripts
