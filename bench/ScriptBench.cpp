// Checking and colouring a long condition script: a mix of the constructs that documents hold
// (nested conditionals, select blocks, loops, string and date functions, comments), from 500 to
// 4,000 lines. Items are lines, so the rate shows whether time per line stays flat.

#include "platform/script/ScriptColorizer.h"
#include "platform/script/ScriptControl.h"

#include <benchmark/benchmark.h>

namespace {

// Puts whole copies of a 14-line block between a function header and its closing lines, then pads
// with single statements up to the requested count. At 500, 35 blocks bring written to 493 and
// seven padding lines finish it.
QString script(int lines) {
    static const char* const Block[] = {
        "' check the amounts of the order",
        "If cLng(DidaDezor(\"Amount\")) >= cLng(\"100\") AND DidaDezor(\"Type\") <> \"X\" Then",
        "\tSelect Case UCase(Trim(DidaDezor(\"Region\")))",
        "\t\tCase \"NORTH\", \"SOUTH\": total = total + 1",
        "\t\tCase Else",
        "\t\t\tFor i = 1 To Len(s) Step 2",
        "\t\t\t\tIf Mid(s, i, 1) = \"a\" Then n = n + 1 Else n = n - 1",
        "\t\t\tNext",
        "\tEnd Select",
        "ElseIf DateDiff(\"d\", CDate(DidaDezor(\"Due\")), #12/31/2026#) > 3 Then",
        "\tDo While n < 10 : n = n + 1 : Loop",
        "Else",
        "\tresult = InStr(1, s & \"x\", \"AB\") > 0 Or Len(s) = 0 ' done",
        "End If",
    };
    constexpr int BlockLines = int(sizeof(Block) / sizeof(Block[0]));
    QString out = QStringLiteral("Function EvalCondition\r\nDim total, i, n, s, result\r\n");
    int written = 3;
    // Only whole blocks go in, because a cut one would leave its If, Select or For open and the
    // script would not compile.
    while (written + BlockLines < lines) {
        for (const char* line : Block) out += QLatin1String(line) + QLatin1String("\r\n");
        written += BlockLines;
    }
    for (; written < lines; ++written) out += QStringLiteral("n = n + 1\r\n");
    out += QStringLiteral("EvalCondition = (n > 0)\r\nEnd Function");
    return out;
}

void BM_CheckScript(benchmark::State& state) {
    const QString text = script(int(state.range(0)));
    ScriptControl control;
    // This untimed call proves the text compiles; on failure the skip also keeps the loop below
    // from running. The same control then serves every pass, so its construction is not timed.
    if (!control.AddCode(text)) state.SkipWithError("the generated script does not compile");
    for (auto _ : state) benchmark::DoNotOptimize(control.AddCode(text));
    // Sizes double from 500 to 4,000, so linear work keeps this rate level, while quadratic work
    // would halve it at each step.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckScript)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ColorizeScript(benchmark::State& state) {
    const QString text = script(int(state.range(0)));
    for (auto _ : state) {
        // Both the output string and the colorizer are new in each pass, so their set-up counts in
        // the time and no pass starts from earlier output.
        QString rich;
        ScriptColorizer().Colorize(text, rich);
        benchmark::DoNotOptimize(rich);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ColorizeScript)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
