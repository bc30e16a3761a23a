#pragma once
// The script control of the condition editors: it compiles blocks of condition script and
// reports the first error of the last block. It only parses. Nothing is evaluated, no object
// is created, nothing is read or written; input size and nesting depth are bounded.
//
// One control lives as long as its window and keeps a module table: the procedures and
// module-level names of every block added so far. A later block may define a name again (it
// replaces the earlier one); a block that defines one name twice is refused (Name redefined).
// Error is cleared at each AddCode, so it always describes the last block.

#include <QHash>
#include <QString>
#include <QStringList>

// Numbers and texts of the errors the control reports (its own).
namespace ScriptErrorNo {
constexpr int SyntaxError = 1002;
constexpr int ExpectedOpenParen = 1005;
constexpr int ExpectedCloseParen = 1006;
constexpr int ExpectedIdentifier = 1010;
constexpr int ExpectedEquals = 1011;
constexpr int ExpectedIf = 1012;
constexpr int ExpectedTo = 1013;
constexpr int ExpectedEnd = 1014;
constexpr int ExpectedFunction = 1015;
constexpr int ExpectedSub = 1016;
constexpr int ExpectedThen = 1017;
constexpr int ExpectedWend = 1018;
constexpr int ExpectedLoop = 1019;
constexpr int ExpectedNext = 1020;
constexpr int ExpectedCase = 1021;
constexpr int ExpectedSelect = 1022;
constexpr int ExpectedIn = 1023;
constexpr int ExpectedStatement = 1024;
constexpr int ExpectedEndOfStatement = 1025;
constexpr int ExpectedWhileUntilOrEnd = 1028;
constexpr int InvalidCharacter = 1032;
constexpr int UnterminatedString = 1033;
constexpr int ExpectedExpression = 1035;
constexpr int InvalidExit = 1039;
constexpr int NameRedefined = 1041;
constexpr int ExpectedWith = 1046;
constexpr int ExpectedClass = 1048;
constexpr int ExpectedProperty = 1049;
constexpr int TooLong = 1090;
constexpr int TooDeep = 1091;
}  // namespace ScriptErrorNo

struct ScriptError {
    int Number = 0;  // 0: the last block compiled
    QString Description;
    int Column = 0;  // 1-based, within the line
    int Line = 0;    // 1-based, within the block
    QString Text;    // the line of the block where the error is
    QString Source;

    void Clear() { *this = ScriptError(); }
};

class ScriptControl {
public:
    // Longest block and deepest nesting (blocks within blocks, brackets within brackets).
    static constexpr int MaxCodeLength = 4 * 1024 * 1024;
    static constexpr int MaxDepth = 100;

    // Compiles one block; true when it compiled. Never throws: a refused block sets Error.
    bool AddCode(const QString& code);
    const ScriptError& Error() const { return error_; }

    // Empties the module table and clears Error.
    void Reset();
    // Whether a block added so far (and compiled) defines the procedure; case is ignored.
    bool HasProcedure(const QString& name) const;
    // The names of the module table: procedures and module-level variables and constants.
    QStringList ModuleNames() const;

    static QString DescriptionOf(int number);

private:
    ScriptError error_;
    QHash<QString, QString> module_;  // folded name -> kind ("Function", "Sub", "Class", "Dim", ...)
};
