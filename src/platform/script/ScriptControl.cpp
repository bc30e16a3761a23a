/*
 * Checks the grammar of a script without running it. AddCode has the text split into tokens, sends
 * a recursive-descent parser over them and, once the whole text has parsed, merges the names
 * defined at module level into module_. The parse methods share one position in the token list:
 * each starts at the current token and leaves the position just past what it accepted. What is
 * allowed at a given place travels down in a Ctx, while the nesting depth is one counter for the
 * whole parse. The first error is thrown as a CompileError, which AddCode turns into error_.
 */
#include "platform/script/ScriptControl.h"

#include "platform/script/ScriptLexer.h"

#include <QSet>

#include <new>

namespace {

using K = ScriptTokenKind;
using W = ScriptWord;
using namespace ScriptErrorNo;

const QString CompileSource = QStringLiteral("Script compilation error");

// Raised inside the parser at the first error; caught by AddCode.
struct CompileError {
    int number;
    // A copy of the token, because the parser and its token list are already destroyed when
    // AddCode reads the position.
    ScriptToken at;
};

enum class Scope { Module, Class, Procedure };
enum class Proc { None, Function, Sub, Property };

// What a statement may do depends on where it stands, and this carries that down the recursion.
// Inner blocks work on a changed copy, so nothing has to be undone when a block ends; names is a
// pointer, so the copies still share one set of declared names.
struct Ctx {
    Scope scope = Scope::Module;
    Proc proc = Proc::None;
    // Counts all enclosing For loops, not just the nearest loop, so "Exit For" is accepted inside
    // a Do that is itself inside a For.
    int forDepth = 0;
    int doDepth = 0;
    int blockDepth = 0;  // blocks within the scope: procedures are defined only at 0
    bool inClass = false;
    QSet<QString>* names = nullptr;  // names declared in this scope, folded
};

class Parser {
public:
    // Only a view of the text is kept, so the string passed in must outlive the parser.
    explicit Parser(QStringView text) : text_(text), toks_(ScriptLexer::tokens(text, false)) {}

    // Parses the whole block; the names it defines at module level go to defined.
    void run(QHash<QString, QString>& defined) {
        defined_ = &defined;
        Ctx ctx;
        ctx.names = &moduleNames_;
        parseBlock(ctx);
        // parseBlock also stops at words such as "Next" or "End If". At module level no construct
        // is open that they could close, so a stray one is reported here.
        if (cur().kind != K::EndOfText) fail(ExpectedStatement);
    }

private:
    // -- tokens
    const ScriptToken& cur() const { return toks_[p_]; }
    // Looking ahead past the end gives the last token again, so callers need no bounds check.
    const ScriptToken& peek(size_t k = 1) const { return toks_[std::min(p_ + k, toks_.size() - 1)]; }
    // The position never moves past the last token. The parser relies on that token being
    // EndOfText: the loops stop on it however often they try to advance.
    void advance() {
        if (p_ + 1 < toks_.size()) ++p_;
    }
    QStringView textOf(const ScriptToken& t) const { return text_.mid(t.start, t.length); }
    bool isWord(W w) const { return cur().kind == K::Word && cur().word == w; }
    static bool isWord(const ScriptToken& t, W w) { return t.kind == K::Word && t.word == w; }
    bool isOp(const char* op) const { return cur().kind == K::Operator && textOf(cur()) == QLatin1String(op); }
    bool isSeparator() const {
        return cur().kind == K::EndOfLine || cur().kind == K::Colon || cur().kind == K::EndOfText;
    }

    [[noreturn]] void fail(int number) const { fail(number, cur()); }
    [[noreturn]] void fail(int number, const ScriptToken& at) const {
        // What the lexer could not read is the error, whatever was expected there.
        if (at.kind == K::UnterminatedString) throw CompileError{UnterminatedString, at};
        // For the same reason, a character the lexer could not read is reported as such even
        // where, say, a ")" was expected.
        if (at.kind == K::Invalid) throw CompileError{InvalidCharacter, at};
        throw CompileError{number, at};
    }
    void expectWord(W w, int number) {
        if (!isWord(w)) fail(number);
        advance();
    }
    void expectOp(const char* op, int number) {
        if (!isOp(op)) fail(number);
        advance();
    }

    // Counts one nesting level for as long as the object lives, so that deeply nested input ends
    // in TooDeep and does not exhaust the call stack. Any new method that can recurse needs one.
    // When the constructor throws, its own increment stays, but the exception ends the whole
    // parse.
    class Depth {
    public:
        explicit Depth(Parser& p) : p_(p) {
            if (++p_.depth_ > ScriptControl::MaxDepth) p_.fail(TooDeep);
        }
        ~Depth() { --p_.depth_; }

    private:
        Parser& p_;
    };

    // -- names
    bool isNameToken(const ScriptToken& t) const {
        // A bracketed name is accepted whatever it contains, so a reserved word can serve as a
        // name when written in brackets.
        return (t.kind == K::Word && !ScriptLexer::isReserved(t.word)) || t.kind == K::BracketName;
    }
    // The form in which names are compared: lower case and without brackets, so that X, x and [x]
    // are one name. "[My Name]" has 9 characters; the middle 7 are taken and give "my name".
    QString folded(const ScriptToken& t) const {
        QStringView v = textOf(t);
        if (t.kind == K::BracketName) v = v.mid(1, v.size() - 2);
        return v.toString().toLower();
    }
    // Takes a name that a declaration defines; a name defined twice in one scope is refused.
    ScriptToken expectDeclaredName(const Ctx& ctx, const QString& kind) {
        if (!isNameToken(cur())) fail(ExpectedIdentifier);
        const ScriptToken name = cur();
        declare(ctx, name, kind);
        advance();
        return name;
    }
    // Every scope refuses duplicates, but only module names reach defined_. A Dim inside an If at
    // module level counts as one too, because a nested block keeps the scope and the name set of
    // its parent.
    void declare(const Ctx& ctx, const ScriptToken& name, const QString& kind) {
        const QString key = folded(name);
        if (ctx.names->contains(key)) fail(NameRedefined, name);
        ctx.names->insert(key);
        if (ctx.scope == Scope::Module) defined_->insert(key, kind);
    }

    // -- blocks
    bool atBlockEnd() const {
        if (cur().kind == K::EndOfText) return true;
        if (cur().kind != K::Word) return false;
        switch (cur().word) {
        case W::End:
        case W::Next:
        case W::Loop:
        case W::Wend:
        case W::Else:
        case W::ElseIf:
        case W::Case:
            return true;
        default:
            return false;
        }
    }

    void skipSeparators() {
        while (cur().kind == K::EndOfLine || cur().kind == K::Colon) advance();
    }

    // Only checks for the separator and leaves it in place; parseBlock skips it on its next round.
    // End of text counts as well, so the last line needs no line break.
    void expectEndOfStatement() {
        if (!isSeparator()) fail(ExpectedEndOfStatement);
    }

    // Stops in front of the closing word and never consumes it, because the caller must see which
    // word ended the block.
    void parseBlock(const Ctx& ctx) {
        while (true) {
            skipSeparators();
            if (atBlockEnd()) return;
            parseStatement(ctx, false);
            expectEndOfStatement();
        }
    }

    // The end of a block: "End" and the block's word. Anything else there is reported as the
    // missing "End" (or the missing word after it).
    void expectEnd(W word, int wrongWord) {
        if (!isWord(W::End)) fail(ExpectedEnd);
        advance();
        if (!isWord(word)) fail(wrongWord);
        advance();
    }

    // The block counter is what bars procedures, classes and Public or Private from inside an If,
    // a loop, a Select or a With.
    Ctx nested(const Ctx& ctx) const {
        Ctx inner = ctx;
        ++inner.blockDepth;
        return inner;
    }

    // -- statements
    void parseStatement(const Ctx& ctx, bool inline_) {
        const ScriptToken& t = cur();
        // A class body holds declarations only, so this test comes before the words that start
        // ordinary statements.
        if (ctx.scope == Scope::Class) return parseClassMember(ctx);
        if (t.kind == K::Word) {
            switch (t.word) {
            case W::Dim:
                advance();
                return parseVariables(ctx);
            case W::ReDim:
                return parseReDim();
            case W::Const:
                advance();
                return parseConstants(ctx);
            case W::Public:
            case W::Private:
                return parseVisibility(ctx);
            case W::Function:
                return parseProcedure(ctx, Proc::Function);
            case W::Sub:
                return parseProcedure(ctx, Proc::Sub);
            case W::Class:
                return parseClass(ctx);
            case W::If:
                return parseIf(ctx);
            case W::Select:
                return parseSelect(ctx);
            case W::For:
                return parseFor(ctx);
            case W::Do:
                return parseDo(ctx);
            case W::While:
                return parseWhile(ctx);
            case W::With:
                return parseWith(ctx);
            case W::Set:
                advance();
                return parseAssignment(true);
            case W::Call:
                return parseCall();
            case W::Exit:
                return parseExit(ctx);
            case W::On:
                return parseOnError();
            case W::Option:
                return parseOption();
            // Without Get, Let or Set after it, the word is tried as an ordinary name below, as in
            // "Property = 3". That works only if the lexer does not reserve it.
            case W::Property:
                if (isWord(peek(), W::Get) || isWord(peek(), W::Let) || isWord(peek(), W::Set))
                    fail(SyntaxError);  // properties belong to classes
                break;
            // "Let x = 1" is an assignment, while "Let = 1" goes on to the name test below and
            // assigns to something called Let, provided the lexer does not reserve the word.
            case W::Let:
                if (!(peek().kind == K::Operator && textOf(peek()) == QLatin1String("="))) {
                    advance();
                    return parseAssignment(true);
                }
                break;
            default:
                break;
            }
        }
        (void)inline_;
        // Whatever is not a statement keyword must start with a name, Me or a dot; this is the way
        // to plain assignments and calls.
        if (startsChain(t)) return parseNameStatement();
        fail(ExpectedStatement);
    }

    void parseClassMember(const Ctx& ctx) {
        switch (cur().kind == K::Word ? cur().word : W::None) {
        case W::Dim:
            advance();
            return parseVariables(ctx);
        case W::Const:
            advance();
            return parseConstants(ctx);
        case W::Public:
        case W::Private:
            return parseVisibility(ctx);
        case W::Function:
            return parseProcedure(ctx, Proc::Function);
        case W::Sub:
            return parseProcedure(ctx, Proc::Sub);
        case W::Property:
            return parseProcedure(ctx, Proc::Property);
        default:
            fail(ExpectedStatement);
        }
    }

    // Expects to stand on the opening bracket, which it skips unchecked. "a()" is accepted as an
    // array without bounds.
    void parseDimensions() {
        // "(" [bound {, bound}] ")"
        advance();
        if (isOp(")")) return advance();
        while (true) {
            parseExpression();
            if (isOp(",")) {
                advance();
                continue;
            }
            expectOp(")", ExpectedCloseParen);
            return;
        }
    }

    void parseVariables(const Ctx& ctx) {
        while (true) {
            expectDeclaredName(ctx, QStringLiteral("Dim"));
            if (isOp("(")) parseDimensions();
            if (!isOp(",")) return;
            advance();
        }
    }

    // The names are not declared here, so resizing an array after its Dim does not count as
    // redefining it, and a name that appears only in a ReDim is missing from ModuleNames.
    void parseReDim() {
        advance();
        if (isWord(W::Preserve)) advance();
        while (true) {
            if (!isNameToken(cur())) fail(ExpectedIdentifier);
            advance();
            if (!isOp("(")) fail(ExpectedOpenParen);
            parseDimensions();
            if (!isOp(",")) return;
            advance();
        }
    }

    void parseConstants(const Ctx& ctx) {
        while (true) {
            expectDeclaredName(ctx, QStringLiteral("Const"));
            expectOp("=", ExpectedEquals);
            parseExpression();
            if (!isOp(",")) return;
            advance();
        }
    }

    // Public / Private [Default] followed by a procedure, a constant or variables.
    void parseVisibility(const Ctx& ctx) {
        // Checked before the keyword is consumed, so the error points at Public or Private itself.
        if (ctx.scope == Scope::Procedure || ctx.blockDepth > 0) fail(ExpectedStatement);
        advance();
        if (isWord(W::Default)) advance();
        if (isWord(W::Function)) return parseProcedure(ctx, Proc::Function);
        if (isWord(W::Sub)) return parseProcedure(ctx, Proc::Sub);
        if (isWord(W::Property)) {
            if (!ctx.inClass) fail(SyntaxError);
            return parseProcedure(ctx, Proc::Property);
        }
        if (isWord(W::Const)) {
            advance();
            return parseConstants(ctx);
        }
        // What is left is a list of variables: "Public a, b" declares both, just as Dim would.
        parseVariables(ctx);
    }

    // The brackets may be missing altogether, as in "Sub Main". Parameters go into the name set of
    // the body, so a Dim of the same name inside the procedure is refused as redefined.
    void parseParameters(Ctx& body) {
        if (!isOp("(")) return;
        advance();
        if (isOp(")")) return advance();
        while (true) {
            if (isWord(W::ByVal) || isWord(W::ByRef)) advance();
            expectDeclaredName(body, QStringLiteral("Parameter"));
            // An array parameter is written with empty brackets; bounds are not accepted here.
            if (isOp("(")) {
                advance();
                expectOp(")", ExpectedCloseParen);
            }
            if (isOp(",")) {
                advance();
                continue;
            }
            expectOp(")", ExpectedCloseParen);
            return;
        }
    }

    // Also called by parseVisibility, with Public or Private already consumed. In both cases the
    // current token is the word Function, Sub or Property.
    void parseProcedure(const Ctx& ctx, Proc kind) {
        if (ctx.scope == Scope::Procedure || ctx.blockDepth > 0) fail(SyntaxError);
        advance();
        QString kindName = kind == Proc::Function ? QStringLiteral("Function") : QStringLiteral("Sub");
        if (kind == Proc::Property) {
            if (!(isWord(W::Get) || isWord(W::Let) || isWord(W::Set))) fail(SyntaxError);
            kindName = QStringLiteral("Property ") + textOf(cur()).toString().toLower();
            advance();
        }
        if (!isNameToken(cur())) fail(ExpectedIdentifier);
        if (kind == Proc::Property) {
            // Get, Let and Set of one property share its name.
            const ScriptToken name = cur();
            // The accessor kind is part of the key, so Get and Let of one property can stand side
            // by side while a second Get is refused. The key goes straight into the set and
            // bypasses declare, which would refuse the shared name.
            const QString key = folded(name) + QLatin1Char('\x01') + kindName;
            if (ctx.names->contains(key)) fail(NameRedefined, name);
            ctx.names->insert(key);
            advance();
        } else {
            expectDeclaredName(ctx, kindName);
        }
        QSet<QString> locals;
        // A fresh context, not a copy: loops and blocks around the definition do not count for the
        // body, and its names are its own. The set lives on this stack frame, which outlasts the
        // parsing of the body.
        Ctx body;
        body.scope = Scope::Procedure;
        body.proc = kind;
        body.inClass = ctx.inClass;
        body.names = &locals;
        parseParameters(body);
        expectEndOfStatement();
        {
            Depth depth(*this);
            parseBlock(body);
        }
        switch (kind) {
        case Proc::Function:
            return expectEnd(W::Function, ExpectedFunction);
        case Proc::Sub:
            return expectEnd(W::Sub, ExpectedSub);
        default:
            return expectEnd(W::Property, ExpectedProperty);
        }
    }

    void parseClass(const Ctx& ctx) {
        // Classes are accepted only at the top level of the module, not inside a procedure,
        // another class or a block.
        if (ctx.scope != Scope::Module || ctx.blockDepth > 0) fail(SyntaxError);
        advance();
        expectDeclaredName(ctx, QStringLiteral("Class"));
        expectEndOfStatement();
        QSet<QString> members;
        Ctx body;
        body.scope = Scope::Class;
        body.inClass = true;
        body.names = &members;
        Depth depth(*this);
        parseBlock(body);
        expectEnd(W::Class, ExpectedClass);
    }

    void parseIf(const Ctx& ctx) {
        Depth depth(*this);
        advance();
        parseExpression();
        expectWord(W::Then, ExpectedThen);
        // What follows Then decides the form: a line break opens a block that needs "End If",
        // anything else, even a colon, makes it the one-line form.
        if (cur().kind == K::EndOfLine || cur().kind == K::EndOfText) {
            const Ctx inner = nested(ctx);
            parseBlock(inner);
            while (isWord(W::ElseIf)) {
                advance();
                parseExpression();
                expectWord(W::Then, ExpectedThen);
                parseBlock(inner);
            }
            // Else is taken once and after the ElseIf branches. A later ElseIf or second Else ends
            // the block and fails in expectEnd as a missing "End".
            if (isWord(W::Else)) {
                advance();
                parseBlock(inner);
            }
            return expectEnd(W::If, ExpectedIf);
        }
        // One line: "If c Then s [: s] [Else s [: s]]".
        parseInline(ctx, true);
        if (isWord(W::Else)) {
            advance();
            parseInline(ctx, false);
        }
        // In the one-line form "End If" is optional. With nested one-line Ifs the innermost one
        // takes it.
        if (isWord(W::End) && isWord(peek(), W::If)) {
            advance();
            advance();
        }
    }

    // Parses statements up to the end of the line, an "End If" or, in the first branch, an Else;
    // that word is left for parseIf. In "If a Then If b Then x Else y" the inner If runs its own
    // parseInline first, so the Else belongs to it.
    void parseInline(const Ctx& ctx, bool elseMayFollow) {
        const Ctx inner = nested(ctx);
        while (true) {
            while (cur().kind == K::Colon) advance();
            if (cur().kind == K::EndOfLine || cur().kind == K::EndOfText) return;
            if (elseMayFollow && isWord(W::Else)) return;
            if (isWord(W::End) && isWord(peek(), W::If)) return;
            // The context is nested even without a line break, so a procedure cannot be defined
            // after Then.
            parseStatement(inner, true);
            if (cur().kind == K::Colon) continue;
            if (cur().kind == K::EndOfLine || cur().kind == K::EndOfText) return;
            if (elseMayFollow && isWord(W::Else)) return;
            if (isWord(W::End) && isWord(peek(), W::If)) return;
            fail(ExpectedEndOfStatement);
        }
    }

    void parseSelect(const Ctx& ctx) {
        Depth depth(*this);
        advance();
        expectWord(W::Case, ExpectedCase);
        parseExpression();
        expectEndOfStatement();
        // Blank lines may stand between the Select line and the first Case.
        skipSeparators();
        const Ctx inner = nested(ctx);
        // Case is one of the words that end a block, so each branch stops by itself in front of
        // the next one.
        while (isWord(W::Case)) {
            advance();
            if (isWord(W::Else)) {
                advance();
            } else {
                while (true) {
                    parseExpression();
                    if (!isOp(",")) break;
                    advance();
                }
            }
            expectEndOfStatement();
            parseBlock(inner);
        }
        // Text that runs out is reported as a missing "End". Anything else here, such as a
        // statement before the first Case, is reported as a missing "Case".
        if (!isWord(W::End)) fail(isWord(W::Else) || cur().kind != K::EndOfText ? ExpectedCase : ExpectedEnd);
        expectEnd(W::Select, ExpectedSelect);
    }

    void parseFor(const Ctx& ctx) {
        Depth depth(*this);
        advance();
        // The loop count is raised only in the copy for the body, so an "Exit For" after Next is
        // refused again.
        Ctx inner = nested(ctx);
        ++inner.forDepth;
        if (isWord(W::Each)) {
            advance();
            if (!isNameToken(cur())) fail(ExpectedIdentifier);
            advance();
            expectWord(W::In, ExpectedIn);
            parseExpression();
        } else {
            if (!isNameToken(cur())) fail(ExpectedIdentifier);
            advance();
            expectOp("=", ExpectedEquals);
            parseExpression();
            expectWord(W::To, ExpectedTo);
            parseExpression();
            if (isWord(W::Step)) {
                advance();
                parseExpression();
            }
        }
        expectEndOfStatement();
        parseBlock(inner);
        expectWord(W::Next, ExpectedNext);
        if (isNameToken(cur())) advance();
    }

    // Used at both ends of a Do loop. The condition is optional, so "Do" with a plain "Loop"
    // passes as well.
    void parseLoopCondition() {
        if (isWord(W::While) || isWord(W::Until)) {
            advance();
            parseExpression();
        }
    }

    void parseDo(const Ctx& ctx) {
        Depth depth(*this);
        advance();
        Ctx inner = nested(ctx);
        ++inner.doDepth;
        parseLoopCondition();
        expectEndOfStatement();
        parseBlock(inner);
        expectWord(W::Loop, ExpectedLoop);
        parseLoopCondition();
    }

    // Raises neither loop count, so an Exit in the body is valid only if an enclosing For, Do or
    // procedure allows it.
    void parseWhile(const Ctx& ctx) {
        Depth depth(*this);
        advance();
        parseExpression();
        expectEndOfStatement();
        parseBlock(nested(ctx));
        expectWord(W::Wend, ExpectedWend);
    }

    void parseWith(const Ctx& ctx) {
        Depth depth(*this);
        advance();
        parseExpression();
        expectEndOfStatement();
        parseBlock(nested(ctx));
        expectEnd(W::With, ExpectedWith);
    }

    void parseExit(const Ctx& ctx) {
        // Kept so that the error points at the word Exit and not at the word after it.
        const ScriptToken exitToken = cur();
        advance();
        bool valid = false;
        if (isWord(W::Function))
            valid = ctx.proc == Proc::Function;
        else if (isWord(W::Sub))
            valid = ctx.proc == Proc::Sub;
        else if (isWord(W::Property))
            valid = ctx.proc == Proc::Property;
        else if (isWord(W::For))
            valid = ctx.forDepth > 0;
        else if (isWord(W::Do))
            valid = ctx.doDepth > 0;
        if (!valid) fail(InvalidExit, exitToken);
        advance();
    }

    void parseOnError() {
        advance();
        expectWord(W::Error, SyntaxError);
        if (isWord(W::Resume)) {
            advance();
            expectWord(W::Next, SyntaxError);
            return;
        }
        expectWord(W::GoTo, SyntaxError);
        // The text itself is compared, so only a plain "0" passes; another spelling of zero is a
        // syntax error.
        if (!(cur().kind == K::Number && textOf(cur()) == QLatin1String("0"))) fail(SyntaxError);
        advance();
    }

    void parseOption() {
        advance();
        expectWord(W::Explicit, SyntaxError);
    }

    void parseCall() {
        advance();
        if (!startsChain(cur())) fail(ExpectedIdentifier);
        parseChain();
    }

    // "Set x = expr", "Let x = expr".
    void parseAssignment(bool) {
        if (!startsChain(cur())) fail(ExpectedIdentifier);
        parseChain();
        expectOp("=", ExpectedEquals);
        parseExpression();
    }

    // A statement that starts with a name: an assignment or a call, with or without brackets.
    void parseNameStatement() {
        parseChain();
        if (isOp("=")) {
            advance();
            parseExpression();
            return;
        }
        if (isSeparator() || !canContinueCall()) return;
        // "f -1, 2" comes this way as well: the minus looks like an operator after f, and the tail
        // accepts the same tokens as a first argument of -1 would have.
        if (isBinaryOperator()) {
            // "f (a) + b, c": the bracket was the start of the first argument.
            parseBinaryTail();
        } else if (!isOp(",")) {
            parseExpression();
        }
        // Arguments may be left out, as in "f 1,,2": a comma or separator right after a comma
        // means there is no expression to parse.
        while (isOp(",")) {
            advance();
            if (isOp(",") || isSeparator()) continue;
            parseExpression();
        }
    }

    // Tells whether the token after a name can start an argument. In "If a Then f Else g" the Else
    // belongs to the If, so f is a call without arguments; parsing on would report a missing
    // expression. Other tokens yield true, so that parseExpression reports whatever does not fit.
    bool canContinueCall() const {
        if (cur().kind == K::Word) {
            switch (cur().word) {
            case W::Else:
            case W::ElseIf:
            case W::End:
            case W::Then:
            case W::To:
            case W::Step:
            case W::Next:
            case W::Loop:
            case W::Wend:
            case W::Case:
            case W::In:
                return false;
            default:
                return true;
            }
        }
        return true;
    }

    // -- expressions
    bool startsChain(const ScriptToken& t) const {
        return isNameToken(t) || isWord(t, W::Me) || (t.kind == K::Operator && textOf(t) == QLatin1String("."));
    }

    // name { "(" args ")" | "." member }, or ".member" inside With.
    void parseChain() {
        if (isOp(".")) {
            advance();
            expectMember();
        } else {
            advance();
        }
        while (true) {
            if (isOp("(")) {
                parseArguments();
            } else if (isOp(".")) {
                advance();
                expectMember();
            } else {
                return;
            }
        }
    }

    // After a dot any word will do, even a reserved one, so "rs.Next" is a valid member.
    void expectMember() {
        if (cur().kind != K::Word && cur().kind != K::BracketName) fail(ExpectedIdentifier);
        advance();
    }

    void parseArguments() {
        Depth depth(*this);
        advance();
        if (isOp(")")) return advance();
        while (true) {
            // A comma where an argument should start means that argument was left out, as in
            // "f(,1)".
            if (!isOp(",")) parseExpression();
            if (isOp(",")) {
                advance();
                if (isOp(")")) return advance();  // "f(a,)": the last argument left out
                continue;
            }
            expectOp(")", ExpectedCloseParen);
            return;
        }
    }

    bool isBinaryOperator() const {
        if (cur().kind == K::Operator) {
            const QStringView op = textOf(cur());
            // All operator tokens other than brackets, comma and dot join two operands here, "="
            // included, which compares inside an expression.
            return op != QLatin1String("(") && op != QLatin1String(")") && op != QLatin1String(",") &&
                   op != QLatin1String(".");
        }
        if (cur().kind != K::Word) return false;
        switch (cur().word) {
        case W::And:
        case W::Or:
        case W::Xor:
        case W::Eqv:
        case W::Imp:
        case W::Mod:
        case W::Is:
            return true;
        default:
            return false;
        }
    }

    void parseExpression() {
        // Brackets count twice, once in parsePrimary and once here: "x = ((1))" at module level
        // reaches depth 5, from three expressions and two pairs of brackets.
        Depth depth(*this);
        parseUnary();
        parseBinaryTail();
    }

    // Operators are read left to right without precedence, since only validity matters and no tree
    // is built. The loop also keeps a long "a + b + c" from using up nesting depth.
    void parseBinaryTail() {
        while (isBinaryOperator()) {
            advance();
            parseUnary();
        }
    }

    void parseUnary() {
        while (isOp("-") || isOp("+") || isWord(W::Not)) advance();
        parsePrimary();
    }

    void parsePrimary() {
        const ScriptToken& t = cur();
        switch (t.kind) {
        case K::Number:
        case K::String:
        case K::Date:
            return advance();
        case K::Operator:
            if (isOp("(")) {
                Depth depth(*this);
                advance();
                parseExpression();
                expectOp(")", ExpectedCloseParen);
                return;
            }
            if (isOp(".")) return parseChain();
            break;
        case K::Word:
            switch (t.word) {
            case W::True:
            case W::False:
            case W::Nothing:
            case W::Null:
            case W::Empty:
                return advance();
            case W::New:
                advance();
                if (!isNameToken(cur())) fail(ExpectedIdentifier);
                return advance();
            default:
                break;
            }
            // Names, and Me, may go on with arguments and members; the literals above may not.
            if (startsChain(t)) return parseChain();
            break;
        case K::BracketName:
            return parseChain();
        default:
            break;
        }
        // Unreadable tokens and unterminated strings end up here too, and fail replaces the number
        // with their own.
        fail(ExpectedExpression);
    }

    QStringView text_;
    std::vector<ScriptToken> toks_;
    size_t p_ = 0;
    int depth_ = 0;
    QSet<QString> moduleNames_;
    QHash<QString, QString>* defined_ = nullptr;
};

// The line around an offset, without its line break. The offset may equal the length of the text:
// for "a=1\r\nb=" and offset 7 the search goes back to 5 and yields "b=".
QString lineText(const QString& code, int offset) {
    int begin = qMin(offset, int(code.size()));
    while (begin > 0 && code[begin - 1] != u'\n' && code[begin - 1] != u'\r') --begin;
    int end = begin;
    while (end < code.size() && code[end] != u'\n' && code[end] != u'\r') ++end;
    return code.mid(begin, end - begin);
}

}  // namespace

// Numbers without a case of their own read as "Syntax error", so a new error number needs an entry
// here to get its own text.
QString ScriptControl::DescriptionOf(int number) {
    switch (number) {
    case SyntaxError:
        return QStringLiteral("Syntax error");
    case ExpectedOpenParen:
        return QStringLiteral("Expected '('");
    case ExpectedCloseParen:
        return QStringLiteral("Expected ')'");
    case ExpectedIdentifier:
        return QStringLiteral("Expected identifier");
    case ExpectedEquals:
        return QStringLiteral("Expected '='");
    case ExpectedIf:
        return QStringLiteral("Expected 'If'");
    case ExpectedTo:
        return QStringLiteral("Expected 'To'");
    case ExpectedEnd:
        return QStringLiteral("Expected 'End'");
    case ExpectedFunction:
        return QStringLiteral("Expected 'Function'");
    case ExpectedSub:
        return QStringLiteral("Expected 'Sub'");
    case ExpectedThen:
        return QStringLiteral("Expected 'Then'");
    case ExpectedWend:
        return QStringLiteral("Expected 'Wend'");
    case ExpectedLoop:
        return QStringLiteral("Expected 'Loop'");
    case ExpectedNext:
        return QStringLiteral("Expected 'Next'");
    case ExpectedCase:
        return QStringLiteral("Expected 'Case'");
    case ExpectedSelect:
        return QStringLiteral("Expected 'Select'");
    case ExpectedIn:
        return QStringLiteral("Expected 'In'");
    case ExpectedStatement:
        return QStringLiteral("Expected statement");
    case ExpectedEndOfStatement:
        return QStringLiteral("Expected end of statement");
    case InvalidCharacter:
        return QStringLiteral("Invalid character");
    case UnterminatedString:
        return QStringLiteral("Unterminated string constant");
    case ExpectedExpression:
        return QStringLiteral("Expected expression");
    case InvalidExit:
        return QStringLiteral("Invalid 'exit' statement");
    case NameRedefined:
        return QStringLiteral("Name redefined");
    case ExpectedWith:
        return QStringLiteral("Expected 'With'");
    case ExpectedClass:
        return QStringLiteral("Expected 'Class'");
    case ExpectedProperty:
        return QStringLiteral("Expected 'Property'");
    case TooLong:
        return QStringLiteral("Script too long");
    case TooDeep:
        return QStringLiteral("Script nested too deeply");
    default:
        return QStringLiteral("Syntax error");
    }
}

bool ScriptControl::AddCode(const QString& code) {
    error_.Clear();
    // Tested before any token is made, so the cost of parsing stays bounded. A text of exactly
    // MaxCodeLength characters is still accepted.
    if (code.size() > MaxCodeLength) {
        error_.Number = TooLong;
        error_.Description = DescriptionOf(TooLong);
        error_.Line = 1;
        error_.Column = 1;
        error_.Source = CompileSource;
        return false;
    }
    try {
        QHash<QString, QString> defined;
        Parser(code).run(defined);
        // Reached only when the whole text has parsed, so a script with an error adds no names.
        // Each call has its own parser and name set: a name from an earlier call is not a
        // redefinition, its kind is simply replaced.
        for (auto it = defined.cbegin(); it != defined.cend(); ++it) module_.insert(it.key(), it.value());
        return true;
    } catch (const CompileError& e) {
        error_.Number = e.number;
        error_.Description = DescriptionOf(e.number);
        error_.Line = e.at.line;
        error_.Column = e.at.column;
        error_.Text = lineText(code, e.at.start);
        error_.Source = CompileSource;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a script that is too long, without setting a
        // position or line text.
        error_.Number = TooLong;
        error_.Description = DescriptionOf(TooLong);
        error_.Source = CompileSource;
    }
    return false;
}

void ScriptControl::Reset() {
    module_.clear();
    error_.Clear();
}

// Names are stored folded, so the lookup ignores case. An unknown name gives an empty kind and
// therefore false. Methods of classes are never found, because only module names are recorded.
bool ScriptControl::HasProcedure(const QString& name) const {
    const QString kind = module_.value(name.toLower());
    return kind == QLatin1String("Function") || kind == QLatin1String("Sub");
}

QStringList ScriptControl::ModuleNames() const {
    QStringList names = module_.keys();
    // The hash has no fixed order; sorting makes the list the same every time. The names come out
    // in lower case, as they were stored.
    names.sort();
    return names;
}
