/*
 * Hands script text to a ScriptControl and checks whether AddCode takes it; the scripts are
 * compiled here and not run. Two tables drive the first two tests, one of scripts that must be
 * accepted and one of scripts that must be refused with an exact number, line, column and line
 * text. The table tests build a new control for each row, so that names from one script cannot
 * clash with the next. The test of repeated checks keeps one control instead, because it is about
 * what stays behind between calls: the names of the module and the last error. The remaining tests
 * cover the error texts, the limits on length and nesting, and input that breaks off or makes no
 * sense.
 */
#include "platform/script/ScriptControl.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// The procedure that most of the accepted scripts call for their values, written on one line with
// colons in place of line breaks. It is added as a block of its own before the script, so a script
// that follows must not be refused because the module already holds a name.
const QString Stub = QStringLiteral("Function DidaDezor(AtrId):DidaDezor=\"\":End Function");

// A row needs no expected result beyond its script, since success looks the same for each: AddCode
// returns true and the error number is 0.
struct Accepted {
    const char* name;
    // Read as UTF-8, which matters for the row with the name año. Line ends are spelled out
    // because the scripts differ in them: most use CR LF, some LF, and one row mixes a lone CR
    // with a lone LF.
    const char* script;
};

// Scripts of the kinds that documents hold: each must compile. A refusal here would stop the
// user from pressing OK on a condition that works.
const Accepted AcceptedScripts[] = {
    {"empty", ""},
    {"blank lines and comments only", "\r\n' nothing yet\r\n   \r\nRem still nothing\r\n"},
    {"default script of a new condition", "Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function"},
    {"wizard text comparison",
     "Function EvalCondition\r\nIf DidaDezor(\"Amount\") = \"5\" Then\r\n\tEvalCondition=TRUE\r\nElse\r\n"
     "\tEvalCondition=FALSE\r\nEnd If\r\nEnd Function"},
    {"wizard numeric terms with AND and OR",
     "Function EvalCondition\r\nIf cLng(DidaDezor(\"Amount\")) >= cLng(\"100\") AND DidaDezor(\"Type\") <> \"X\" "
     "OR cLng(DidaDezor(\"Level\")) < cLng(\"3\") Then\r\n\tEvalCondition=TRUE\r\nElse\r\n\tEvalCondition=FALSE\r\n"
     "End If\r\nEnd Function"},
    {"wizard quotes doubled in ids and values",
     "Function EvalCondition\r\nIf DidaDezor(\"say \"\"hi\"\"\") = \"a \"\"b\"\"\" Then\r\n\tEvalCondition=TRUE\r\n"
     "Else\r\n\tEvalCondition=FALSE\r\nEnd If\r\nEnd Function"},
    {"macro inserted at the caret",
     "Function EvalCondition\r\n  EvalCondition = ( DidaDezor(\"Client\")  = \"ACME\")\r\nEnd Function"},
    {"nested conditionals with ElseIf",
     "Function EvalCondition()\n  Dim total, kind\n  total = CDbl(DidaDezor(\"Total\"))\n  kind = "
     "UCase(Trim(DidaDezor(\"Kind\")))\n"
     "  If total > 1000 Then\n    If kind = \"VIP\" Then\n      EvalCondition = True\n    ElseIf kind = \"NEW\" Or "
     "kind = \"\" Then\n"
     "      EvalCondition = False\n    Else\n      EvalCondition = (total < 5000)\n    End If\n  Else\n"
     "    EvalCondition = False\n  End If\nEnd Function"},
    {"single-line conditionals",
     "Function EvalCondition\r\n  EvalCondition = False\r\n  If DidaDezor(\"A\") = \"1\" Then EvalCondition = True\r\n"
     "  If DidaDezor(\"B\") = \"\" Then Exit Function Else EvalCondition = Not EvalCondition\r\n"
     "  If Len(DidaDezor(\"C\")) > 0 Then x = 1: y = 2 Else x = 0\r\nEnd Function"},
    {"select with several values and else",
     "Function EvalCondition\r\n  Select Case LCase(DidaDezor(\"Region\"))\r\n    Case \"north\", \"south\"\r\n"
     "      EvalCondition = True\r\n    Case \"east\": EvalCondition = (DidaDezor(\"Priority\") = \"1\")\r\n"
     "    Case Else\r\n      EvalCondition = False\r\n  End Select\r\nEnd Function"},
    {"string functions",
     "Function EvalCondition\r\n  Dim s\r\n  s = Mid(DidaDezor(\"Code\"), 2, 3) & \"-\" & Left(DidaDezor(\"Code\"), "
     "1)\r\n"
     "  EvalCondition = InStr(1, s, \"AB\", vbTextCompare) > 0 And Right(s, 1) <> \"Z\" _\r\n"
     "    And StrComp(Replace(s, \" \", \"\"), \"X\") <> 0\r\nEnd Function"},
    {"dates",
     "Function EvalCondition\r\n  Dim limit\r\n  limit = #12/31/2026#\r\n"
     "  EvalCondition = DateDiff(\"d\", CDate(DidaDezor(\"Due\")), Now) > 3 Or CDate(DidaDezor(\"Start\")) < limit\r\n"
     "End Function"},
    {"loops of every kind",
     "Function EvalCondition\r\n  Dim i, n, parts, p\r\n  parts = Split(DidaDezor(\"List\"), \";\")\r\n"
     "  For i = LBound(parts) To UBound(parts) Step 1\r\n    If parts(i) = \"\" Then Exit For\r\n    n = n + 1\r\n  "
     "Next\r\n"
     "  For Each p In parts\r\n    n = n - 1\r\n  Next\r\n  Do While n < 10\r\n    n = n + 1\r\n    If n = 7 Then Exit "
     "Do\r\n  Loop\r\n"
     "  Do\r\n    n = n - 1\r\n  Loop Until n <= 0\r\n  While n < 3\r\n    n = n + 1\r\n  Wend\r\n"
     "  EvalCondition = (n = 3)\r\nEnd Function"},
    {"numbers of every form",
     "Function EvalCondition\r\n  Dim a\r\n  a = &H1F + &O17 + &HFF& + 1.5E3 + .25 - 2e-2 + 10 \\ 3 + 7 Mod 2 + 2 ^ "
     "3\r\n"
     "  EvalCondition = a > 0 Xor a < 0 Eqv True Imp False\r\nEnd Function"},
    {"objects, With, Set and calls",
     "Function EvalCondition\r\n  Dim d\r\n  Set d = CreateObject(\"Scripting.Dictionary\")\r\n  With d\r\n"
     "    .Add \"a\", 1\r\n    .Item(\"b\") = 2\r\n  End With\r\n  Call d.Add(\"c\", 3)\r\n  d.Remove \"a\"\r\n"
     "  EvalCondition = Not d Is Nothing And d.Exists(\"b\")\r\n  Set d = Nothing\r\nEnd Function"},
    {"error handling and subs",
     "Option Explicit\r\nDim gLimit\r\nConst MAX_LEVEL = 5, LABEL = \"x\"\r\nSub Check(ByVal v, ByRef ok)\r\n"
     "  On Error Resume Next\r\n  ok = (CLng(v) <= MAX_LEVEL)\r\n  If Err.Number <> 0 Then ok = False: Err.Clear\r\n"
     "  On Error GoTo 0\r\nEnd Sub\r\nFunction EvalCondition()\r\n  Dim ok\r\n  Check DidaDezor(\"Level\"), ok\r\n"
     "  EvalCondition = ok\r\nEnd Function"},
    {"arrays",
     "Dim a(3), b()\r\nReDim b(2)\r\nReDim Preserve b(5), a(4)\r\nFunction EvalCondition\r\n"
     "  a(0) = DidaDezor(\"X\") : b(1) = a(0)\r\n  EvalCondition = (a(0) = b(1))\r\n  Erase a\r\nEnd Function"},
    {"keywords in any letter case",
     "FUNCTION EvalCondition\r\nif didadezor(\"a\")=\"1\" then\r\nevalcondition=true\r\n"
     "else\r\nevalcondition=false\r\nend if\r\nend function"},
    {"line endings CR and LF alone", "Function EvalCondition\rEvalCondition = True\nEnd Function"},
    {"single-line procedures",
     "Function F(x):F = x * 2:End Function\r\nSub S:End Sub\r\n"
     "Function EvalCondition:EvalCondition = F(2) = 4:End Function"},
    {"calls with a bracketed first argument", "Sub S(a, b):End Sub\r\nS (1), 2\r\nS (1) + 2, 3\r\nMsgBox (\"x\")\r\n"},
    {"left-out arguments", "x = F(1, , 3)\r\nG 1, , 3\r\nx = H(1,)"},
    {"classes",
     "Class Counter\r\n  Private mValue\r\n  Public Name\r\n  Private Sub Class_Initialize\r\n    mValue = 0\r\n"
     "  End Sub\r\n  Public Property Get Value\r\n    Value = mValue\r\n  End Property\r\n"
     "  Public Property Let Value(v)\r\n    mValue = v\r\n  End Property\r\n  Public Default Function Add(n)\r\n"
     "    mValue = mValue + n : Add = mValue\r\n  End Function\r\nEnd Class\r\nSet c = New Counter\r\nc.Value = 3"},
    {"names written in other languages and in brackets",
     "Function EvalCondition\r\n  Dim año, [total amount]\r\n  año = DidaDezor(\"Año\")\r\n  [total amount] = 1\r\n"
     "  EvalCondition = (año = \"2026\")\r\nEnd Function"},
    {"contextual words as names",
     "Dim step, error, property\r\nstep = 1: error = 2: property = 3\r\nx = obj.End + obj.Next"},
    {"remarks after statements and Rem after a separator",
     "x = 1 ' the first\r\ny = 2 : Rem the second\r\n' If this were code it would fail\r\n"},
    {"line continuation in a call and a condition",
     "If a = 1 And _\r\n   b = 2 Then\r\n  c = F(1, _\r\n        2)\r\nEnd If"},
    {"comparison chains and unary signs", "x = -1 + -(-2) * +3\r\ny = a = b\r\nz = Not Not a = b <> c"},
    {"empty statements between separators", "::x = 1:::\r\n:\r\n"},
    {"nested loops exit the inner", "For i = 1 To 3\r\n Do\r\n  Exit Do\r\n Loop\r\n Exit For\r\nNext i"},
    {"typed end if on one line", "If a Then b = 1: End If"},
    {"Me and object members", "Class K\r\nPublic v\r\nSub S\r\nMe.v = 1\r\nEnd Sub\r\nEnd Class"},
    {"literals", "x = True: y = False: z = Nothing: w = Null: e = Empty: s = \"\": d = #2026-01-15 10:30#"},
};

// One broken script and the whole error it must give. The description is not in the row, because
// the test derives it from the number.
struct Refused {
    const char* name;
    // Most scripts have one mistake. Where the parser could complain about more than one thing,
    // the row fixes which complaint comes first.
    const char* script;
    int number;
    int line;
    // Counts from 1 and points at the place where the parser could not go on. In "x = 1 2" that is
    // the second number, column 7. Where something is missing at the end of a line it is one past
    // the last character: "If a = 1" has 8 characters, so the missing Then is at column 9. An
    // unterminated string is reported at its opening quote instead.
    int column;
    // Given without its line break, and empty when the error lies after the last break.
    const char* text;  // the line reported
};

// Three things recur in the rows. A wrong closing is reported at its second word, since End itself
// was right: "End Function" inside an open If gives column 5, but a stray "End If" with nothing
// open gives column 1. Names are compared without regard to case, and functions, subs and
// variables are refused on their second definition in a block, so "Sub f" after "Function F" is a
// redefinition. An Exit must match what surrounds it, so Exit Sub in a function is as wrong as
// Exit For outside a loop.
const Refused RefusedScripts[] = {
    {"If without Then", "Function EvalCondition\r\nIf a = 1\r\nEvalCondition = True\r\nEnd If\r\nEnd Function",
     ScriptErrorNo::ExpectedThen, 2, 9, "If a = 1"},
    {"If without End If", "Function EvalCondition\r\nIf a = 1 Then\r\nEvalCondition = True\r\nEnd Function",
     ScriptErrorNo::ExpectedIf, 4, 5, "End Function"},
    {"If not closed at the end", "If a Then\r\nb = 1\r\n", ScriptErrorNo::ExpectedEnd, 3, 1, ""},
    {"Function not closed", "Function EvalCondition\r\nEvalCondition = True", ScriptErrorNo::ExpectedEnd, 2, 21,
     "EvalCondition = True"},
    {"Function closed by End Sub", "Function F\r\nEnd Sub", ScriptErrorNo::ExpectedFunction, 2, 5, "End Sub"},
    {"Sub closed by End Function", "Sub S\r\nEnd Function", ScriptErrorNo::ExpectedSub, 2, 5, "End Function"},
    {"unterminated string", "x = \"abc\r\ny = 1", ScriptErrorNo::UnterminatedString, 1, 5, "x = \"abc"},
    {"missing closing bracket", "x = F(1, 2\r\n", ScriptErrorNo::ExpectedCloseParen, 1, 11, "x = F(1, 2"},
    {"missing operand", "x = 1 +\r\n", ScriptErrorNo::ExpectedExpression, 1, 8, "x = 1 +"},
    {"two expressions side by side", "x = 1 2", ScriptErrorNo::ExpectedEndOfStatement, 1, 7, "x = 1 2"},
    {"For without Next", "For i = 1 To 2\r\nx = i\r\n", ScriptErrorNo::ExpectedNext, 3, 1, ""},
    {"For without To", "For i = 1\r\nNext", ScriptErrorNo::ExpectedTo, 1, 10, "For i = 1"},
    {"For without equals", "For i 1 To 2\r\nNext", ScriptErrorNo::ExpectedEquals, 1, 7, "For i 1 To 2"},
    {"For Each without In", "For Each p parts\r\nNext", ScriptErrorNo::ExpectedIn, 1, 12, "For Each p parts"},
    {"Do without Loop", "Do\r\nx = 1\r\nEnd Function", ScriptErrorNo::ExpectedLoop, 3, 1, "End Function"},
    {"While without Wend", "While x\r\nx = 1\r\n", ScriptErrorNo::ExpectedWend, 3, 1, ""},
    {"Select without End Select", "Select Case x\r\nCase 1\r\ny = 1\r\nEnd If", ScriptErrorNo::ExpectedSelect, 4, 5,
     "End If"},
    {"statement before the first Case", "Select Case x\r\ny = 1\r\nCase 1\r\nEnd Select", ScriptErrorNo::ExpectedCase,
     2, 1, "y = 1"},
    {"Select without Case", "Select x\r\nEnd Select", ScriptErrorNo::ExpectedCase, 1, 8, "Select x"},
    {"Exit Function outside a function", "x = 1\r\nExit Function", ScriptErrorNo::InvalidExit, 2, 1, "Exit Function"},
    {"Exit For outside a loop", "Function F\r\nExit For\r\nEnd Function", ScriptErrorNo::InvalidExit, 2, 1, "Exit For"},
    {"Exit Sub in a function", "Function F\r\nExit Sub\r\nEnd Function", ScriptErrorNo::InvalidExit, 2, 1, "Exit Sub"},
    {"procedure defined twice in one block", "Function F\r\nEnd Function\r\nSub f\r\nEnd Sub",
     ScriptErrorNo::NameRedefined, 3, 5, "Sub f"},
    {"variable declared twice", "Dim a, b\r\nDim A", ScriptErrorNo::NameRedefined, 2, 5, "Dim A"},
    {"local declared twice", "Function F(x)\r\nDim x\r\nEnd Function", ScriptErrorNo::NameRedefined, 2, 5, "Dim x"},
    {"parameter twice", "Sub S(a, a)\r\nEnd Sub", ScriptErrorNo::NameRedefined, 1, 10, "Sub S(a, a)"},
    {"keyword as a variable", "Dim If", ScriptErrorNo::ExpectedIdentifier, 1, 5, "Dim If"},
    {"invalid character", "x = 1 ? 2", ScriptErrorNo::InvalidCharacter, 1, 7, "x = 1 ? 2"},
    {"stray Next", "Next", ScriptErrorNo::ExpectedStatement, 1, 1, "Next"},
    {"stray End If", "x = 1\r\nEnd If", ScriptErrorNo::ExpectedStatement, 2, 1, "End If"},
    {"function inside a function", "Function F\r\nFunction G\r\nEnd Function\r\nEnd Function",
     ScriptErrorNo::SyntaxError, 2, 1, "Function G"},
    {"bad On Error", "On Error Resume", ScriptErrorNo::SyntaxError, 1, 16, "On Error Resume"},
    {"Set without equals", "Set x Nothing", ScriptErrorNo::ExpectedEquals, 1, 7, "Set x Nothing"},
    {"With not closed", "With x\r\n.a = 1\r\nEnd Select", ScriptErrorNo::ExpectedWith, 3, 5, "End Select"},
    {"Else after ElseIf with no End", "If a Then\r\nElse\r\nElseIf b Then\r\nEnd If", ScriptErrorNo::ExpectedEnd, 3, 1,
     "ElseIf b Then"},
    {"unclosed date", "x = #1/2/2003", ScriptErrorNo::InvalidCharacter, 1, 5, "x = #1/2/2003"},
    {"underscore inside a line", "x = 1 _ + 2", ScriptErrorNo::InvalidCharacter, 1, 7, "x = 1 _ + 2"},
    {"member name missing", "x = a.", ScriptErrorNo::ExpectedIdentifier, 1, 7, "x = a."},
    {"Then missing on ElseIf", "If a Then\r\nElseIf b\r\nEnd If", ScriptErrorNo::ExpectedThen, 2, 9, "ElseIf b"},
    {"the error is on the line where it is, not at the end", "x = 1\r\ny = (2\r\nz = 3",
     ScriptErrorNo::ExpectedCloseParen, 2, 7, "y = (2"},
};

}  // namespace

// Guards against refusing too much. A new rule in the parser that breaks one of these rows would
// also lock users out of conditions they already have.
TEST(ScriptControl, AcceptsTheScriptsThatDocumentsHold) {
    for (const Accepted& c : AcceptedScripts) {
        // A new control for each row, so that an error or a name left by one script cannot change
        // the outcome of another.
        ScriptControl control;
        // EXPECT and not ASSERT, so that one failing row does not hide those after it.
        EXPECT_TRUE(control.AddCode(Stub)) << c.name;
        // Kept in a variable so that the message below reads the error after AddCode has run, not
        // while the same expression is being evaluated.
        const bool ok = control.AddCode(QString::fromUtf8(c.script));
        EXPECT_TRUE(ok) << c.name << ": " << control.Error().Number << " " << control.Error().Description.toStdString()
                        << " at line " << control.Error().Line << " column " << control.Error().Column << ": "
                        << control.Error().Text.toStdString();
        // Checked apart from the return value: callers may look at either, and the two must agree.
        EXPECT_EQ(control.Error().Number, 0) << c.name;
    }
}

// Checks the whole error and not just the refusal, because the position is what leads the user to
// the mistake.
TEST(ScriptControl, RefusesBrokenScriptsWithTheFirstErrorAndWhereItIs) {
    for (const Refused& c : RefusedScripts) {
        ScriptControl control;
        // The stub is not added here, so the block under test is the first thing the control sees
        // and the names in it can clash only with each other.
        EXPECT_FALSE(control.AddCode(QString::fromUtf8(c.script))) << c.name;
        // Read only after AddCode, which sets it.
        const ScriptError& e = control.Error();
        // The description goes into the message because a bare number says little about which rule
        // fired instead.
        EXPECT_EQ(e.Number, c.number) << c.name << ": " << e.Description.toStdString();
        EXPECT_EQ(e.Line, c.line) << c.name;
        EXPECT_EQ(e.Column, c.column) << c.name;
        EXPECT_EQ(e.Text, QString::fromUtf8(c.text)) << c.name;
        // Ties the text to the number. That the texts differ from one another is the business of
        // the next test.
        EXPECT_EQ(e.Description, ScriptControl::DescriptionOf(c.number)) << c.name;
        // The same for each row, whatever the number.
        EXPECT_EQ(e.Source, QStringLiteral("Script compilation error")) << c.name;
    }
}

// Two numbers with one text would leave a user unable to tell the errors apart, and would let the
// description check of the previous test pass for the wrong number.
TEST(ScriptControl, EveryNumberHasItsOwnDescription) {
    QStringList seen;
    // The list is kept by hand: a number added to ScriptErrorNo is covered only once it is entered
    // here as well.
    for (int n : {ScriptErrorNo::SyntaxError,
                  ScriptErrorNo::ExpectedOpenParen,
                  ScriptErrorNo::ExpectedCloseParen,
                  ScriptErrorNo::ExpectedIdentifier,
                  ScriptErrorNo::ExpectedEquals,
                  ScriptErrorNo::ExpectedIf,
                  ScriptErrorNo::ExpectedTo,
                  ScriptErrorNo::ExpectedEnd,
                  ScriptErrorNo::ExpectedFunction,
                  ScriptErrorNo::ExpectedSub,
                  ScriptErrorNo::ExpectedThen,
                  ScriptErrorNo::ExpectedWend,
                  ScriptErrorNo::ExpectedLoop,
                  ScriptErrorNo::ExpectedNext,
                  ScriptErrorNo::ExpectedCase,
                  ScriptErrorNo::ExpectedSelect,
                  ScriptErrorNo::ExpectedIn,
                  ScriptErrorNo::ExpectedStatement,
                  ScriptErrorNo::ExpectedEndOfStatement,
                  ScriptErrorNo::InvalidCharacter,
                  ScriptErrorNo::UnterminatedString,
                  ScriptErrorNo::ExpectedExpression,
                  ScriptErrorNo::InvalidExit,
                  ScriptErrorNo::NameRedefined,
                  ScriptErrorNo::ExpectedWith,
                  ScriptErrorNo::ExpectedClass,
                  ScriptErrorNo::ExpectedProperty,
                  ScriptErrorNo::TooLong,
                  ScriptErrorNo::TooDeep}) {
        const QString d = ScriptControl::DescriptionOf(n);
        // Looks for the whole text, case included. The message names the second number of a
        // clashing pair; the first is one of those listed before it.
        EXPECT_FALSE(seen.contains(d)) << n << " shares its text";
        seen << d;
    }
}

// Follows one control through good, bad and good blocks again. Inside a block a second definition
// is an error, as the table above shows; in a later block it replaces the first, which repeated
// checks of the same script depend on.
TEST(ScriptControl, ABadCheckIsForgottenByTheNextAndAProcedureMayBeDefinedAgainLater) {
    ScriptControl control;
    // Holds a variable as well as a function, so that both kinds of name are declared again by the
    // later rounds.
    const QString good = QStringLiteral("Dim total\r\nFunction EvalCondition\r\nEvalCondition = True\r\nEnd Function");
    // Every check adds the stub and the script again to the same control.
    for (int round = 0; round < 2; ++round) {
        // From the second round on, DidaDezor is already in the module and must still be accepted.
        EXPECT_TRUE(control.AddCode(Stub)) << round;
        EXPECT_TRUE(control.AddCode(good)) << round << ": " << control.Error().Description.toStdString();
    }
    // With nothing after Then this opens a block and is not the one-line form, so the text ends
    // with the If still open.
    EXPECT_FALSE(control.AddCode(QStringLiteral("If x Then")));
    EXPECT_EQ(control.Error().Number, ScriptErrorNo::ExpectedEnd);
    // The next good block alone must clear the error; Reset is not called in between.
    EXPECT_TRUE(control.AddCode(Stub));
    EXPECT_EQ(control.Error().Number, 0) << "the error of the bad block does not stay";
    EXPECT_TRUE(control.AddCode(good));
    EXPECT_TRUE(control.Error().Description.isEmpty());
    // Asked for in other letter cases than the scripts use, since the language ignores case in
    // names.
    EXPECT_TRUE(control.HasProcedure(QStringLiteral("didadezor")));
    EXPECT_TRUE(control.HasProcedure(QStringLiteral("EVALCONDITION")));
    // The names come in lower case and in alphabetical order, though total is declared before the
    // function. Each stands once, although the stub and the script have by now been accepted three
    // times. The x of the refused block is not among them.
    EXPECT_EQ(control.ModuleNames(), (QStringList{"didadezor", "evalcondition", "total"}));

    // A refused block adds nothing to the module.
    EXPECT_FALSE(control.AddCode(QStringLiteral("Function Other\r\nx = (")));
    EXPECT_FALSE(control.HasProcedure(QStringLiteral("Other")));
    // Reset is the way to empty the module; a refused block leaves the earlier names in place.
    control.Reset();
    EXPECT_TRUE(control.ModuleNames().isEmpty());
}

// Deep nesting must end in an error of its own and not exhaust the stack. The same control serves
// throughout, so the accepted scripts here also show that a refusal leaves it usable.
TEST(ScriptControl, InputSizeAndNestingAreBounded) {
    ScriptControl control;
    QString deep = QStringLiteral("x = ");
    // The brackets are never closed, nor is there an operand. The limit must therefore stop the
    // parser on the way in, before it reaches the end and finds something else to report.
    for (int i = 0; i < 5000; ++i) deep += QLatin1Char('(');
    EXPECT_FALSE(control.AddCode(deep));
    EXPECT_EQ(control.Error().Number, ScriptErrorNo::TooDeep);

    QString blocks;
    // Blocks nest by a different route than brackets, so they are tried separately. These too stay
    // open, and TooDeep must come before ExpectedEnd.
    for (int i = 0; i < 2000; ++i) blocks += QStringLiteral("If a Then\n");
    EXPECT_FALSE(control.AddCode(blocks));
    EXPECT_EQ(control.Error().Number, ScriptErrorNo::TooDeep);

    QString prefixes = QStringLiteral("x = ");
    // 200000 operators in a row, which must be taken without one level of depth for each. The text
    // is 4 + 100000 * 5 + 1 = 500005 characters long, so MaxCodeLength cannot go below that
    // without failing this check as TooLong.
    for (int i = 0; i < 100000; ++i) prefixes += QStringLiteral("Not -");
    prefixes += QLatin1Char('1');
    EXPECT_TRUE(control.AddCode(prefixes)) << "prefix operators do not nest";

    // Fifty levels deep is well within bounds.
    QString nested;
    for (int i = 0; i < 50; ++i) nested += QStringLiteral("If a Then\n");
    // Closes each of the fifty, so that depth is the only thing that could be refused.
    for (int i = 0; i < 50; ++i) nested += QStringLiteral("End If\n");
    EXPECT_TRUE(control.AddCode(nested)) << control.Error().Description.toStdString();

    // Blanks alone are a valid script, so one character over the limit is the only reason to
    // refuse this.
    EXPECT_FALSE(control.AddCode(QString(ScriptControl::MaxCodeLength + 1, QLatin1Char(' '))));
    EXPECT_EQ(control.Error().Number, ScriptErrorNo::TooLong);
}

// Feeds in fragments and stray characters. Which error comes out is left open; what counts is that
// there is one, with a position.
TEST(ScriptControl, OddCharactersAreReportedNeverCrash) {
    // Three sorts are mixed here: characters that start no token or a broken one, constructs that
    // stop right after their first words, and closing words with nothing to close.
    // QString(QChar(0)) is a string of one NUL character, not an empty one, so it must not be
    // taken for the end of the text. The bytes after "x = " are one character outside the basic
    // plane, which a QString holds as two units.
    const QString odd[] = {
        QString(QChar(0)),           QStringLiteral("\""),       QStringLiteral("#"),
        QStringLiteral("["),         QStringLiteral("_"),        QStringLiteral("&"),
        QStringLiteral("&H"),        QStringLiteral("x = &HZZ"), QString::fromUtf8("x = \xF0\x9F\x98\x80"),
        QStringLiteral("\r\n\r\n)"), QStringLiteral("End"),      QStringLiteral("Case Else"),
        QStringLiteral("x = ."),     QStringLiteral("If"),       QStringLiteral("Select Case"),
        QStringLiteral("For Each"),  QStringLiteral("Class"),    QStringLiteral("Property Get x"),
        QStringLiteral("Public"),    QStringLiteral("Exit"),     QStringLiteral("Call"),
        QStringLiteral("x(")};
    for (const QString& s : odd) {
        ScriptControl control;
        // An empty or blank script would be accepted, so a fragment that is silently skipped shows
        // up here.
        EXPECT_FALSE(control.AddCode(s)) << s.toStdString();
        EXPECT_NE(control.Error().Number, 0);
        // Lines count from 1, so this fails for an error that was given no position.
        EXPECT_GE(control.Error().Line, 1) << s.toStdString();
    }
}
