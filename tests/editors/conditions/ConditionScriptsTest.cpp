/*
 * Covers how wizard rows become script text and how that text passes the syntax check. Each set of
 * rows is turned into a script, compared in full with the text built by wrapped(), and then handed
 * to CheckSyntax on a ScriptControl. The remaining tests cover the error report, reuse of one
 * control after a failed check, and the macro for a single attribute id.
 */
#include "editors/conditions/ConditionScripts.h"

#include "platform/script/ScriptControl.h"

#include <gtest/gtest.h>

using ConditionScripts::WizardRow;

namespace {

// The argument carries the leading If but not Then, which is appended here.
QString wrapped(const QString& conditionLine) {
    return QStringLiteral("Function EvalCondition\r\n") + conditionLine +
           QStringLiteral(" Then\r\n\tEvalCondition=TRUE\r\nElse\r\n\tEvalCondition=FALSE\r\nEnd If\r\nEnd Function");
}

struct WizardCase {
    const char* name;
    // The initialisers read operator, attribute id, comparison, value, numeric flag. The flag puts
    // both sides in cLng, so "X", "=", "5", true gives cLng(DidaDezor("X")) = cLng("5").
    QList<WizardRow> rows;
    const char* conditionLine;
};

}  // namespace

TEST(ConditionScripts, TheWizardWritesItsRowsAsOneConditionInRowOrder) {
    const WizardCase cases[] = {
        {"text comparison", {{"", "X", "=", "5", false}}, R"(If DidaDezor("X") = "5")"},
        {"numeric comparison", {{"", "X", "=", "5", true}}, R"(If cLng(DidaDezor("X")) = cLng("5"))"},
        {"every operator",
         {{"", "A", ">", "1", true},
          {"AND", "B", "<", "2", true},
          {"OR", "C", ">=", "3", false},
          {"AND", "D", "<=", "4", false},
          {"OR", "E", "<>", "", false}},
         R"(If cLng(DidaDezor("A")) > cLng("1") AND cLng(DidaDezor("B")) < cLng("2") OR DidaDezor("C") >= "3")"
         R"( AND DidaDezor("D") <= "4" OR DidaDezor("E") <> "")"},
        {"the first row's operator is never written", {{"OR", "A", "=", "1", false}}, R"(If DidaDezor("A") = "1")"},
        {"blanks are written as typed", {{"", " Amount ", "=", " 5 ", false}}, R"(If DidaDezor(" Amount ") = " 5 ")"},
        {"quotes in ids and values are doubled",
         {{"", R"(say "hi")", "=", R"(a "b")", false}, {"AND", "N", "<>", R"(")", true}},
         R"(If DidaDezor("say ""hi""") = "a ""b""" AND cLng(DidaDezor("N")) <> cLng(""""))"},
        {"apostrophes and other characters stay",
         {{"", "O'Brien", "=", "x'y & <z>", false}},
         R"(If DidaDezor("O'Brien") = "x'y & <z>")"},
    };
    for (const WizardCase& c : cases) {
        const QString script = ConditionScripts::wizardScript(c.rows);
        EXPECT_EQ(script, wrapped(QString::fromUtf8(c.conditionLine))) << c.name;
        // A control per case keeps one script's definitions from helping the next one pass.
        ScriptControl control;
        QString report;
        EXPECT_TRUE(ConditionScripts::CheckSyntax(control, script, report)) << c.name << ": " << report.toStdString();
    }
}

TEST(ConditionScripts, TheCheckAddsTheStubAndTheScriptAndReportsInSevenLines) {
    ScriptControl control;
    // A marker value: a passing check must leave the report alone.
    QString report = QStringLiteral("untouched");
    EXPECT_TRUE(ConditionScripts::CheckSyntax(control, QString(), report)) << "an empty script passes";
    EXPECT_TRUE(ConditionScripts::CheckSyntax(control, ConditionScripts::defaultScript(), report));
    EXPECT_EQ(report, QStringLiteral("untouched"));
    EXPECT_TRUE(control.HasProcedure(QStringLiteral("DidaDezor")));

    const QString bad = QStringLiteral("Function EvalCondition\r\nIf DidaDezor(\"A\") = \"1\"\r\nEnd Function");
    EXPECT_FALSE(ConditionScripts::CheckSyntax(control, bad, report));
    EXPECT_EQ(report, QStringLiteral("Error.\r\nNumber: 1017\r\nDesc: Expected 'Then'\r\nColumn: 24\r\nLine: 2\r\n"
                                     "Text: If DidaDezor(\"A\") = \"1\"\r\nSource: Script compilation error"));

    // The same control checks the corrected script: the bad one is forgotten.
    EXPECT_TRUE(ConditionScripts::CheckSyntax(control, ConditionScripts::defaultScript(), report));
}

TEST(ConditionScripts, TheAttributeMacroTrimsTheIdAndRefusesOneThatWouldBreakTheScript) {
    EXPECT_EQ(ConditionScripts::attributeMacro(QStringLiteral("  Amount ")), QStringLiteral(" DidaDezor(\"Amount\") "));
    EXPECT_EQ(ConditionScripts::attributeMacro(QStringLiteral("O'Brien")), QStringLiteral(" DidaDezor(\"O'Brien\") "));
    // A refused id gives a result that tests as false. A quote would close the string literal
    // early; wizardScript doubles quotes instead of refusing them.
    EXPECT_FALSE(ConditionScripts::attributeMacro(QStringLiteral("a\"b")));
    EXPECT_FALSE(ConditionScripts::attributeMacro(QStringLiteral("f(x)")));
}
