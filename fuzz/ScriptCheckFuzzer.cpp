// libFuzzer target: arbitrary bytes checked as a condition script and coloured. A refused
// script is a normal outcome; a crash, a hang, a sanitizer report, or colouring that loses or
// moves a character of the script is a fault.

#include "platform/script/ScriptColorizer.h"
#include "platform/script/ScriptControl.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ScriptControl control;
    control.AddCode(QStringLiteral("Function DidaDezor(AtrId):DidaDezor=\"\":End Function"));
    if (!control.AddCode(script) && (control.Error().Number == 0 || control.Error().Line < 1)) std::abort();
    // The same control again, as a second check does.
    control.AddCode(script);

    // The coloured runs lie inside the text, in order, without overlapping.
    int end = 0;
    for (const ScriptColorizer::Span& s : ScriptColorizer::spans(script)) {
        if (s.start < end || s.length <= 0 || s.start + s.length > script.size()) std::abort();
        end = s.start + s.length;
    }
    QString rich;
    ScriptColorizer().Colorize(script, rich);
    for (QChar c : rich)
        if (c.unicode() >= 0x80) std::abort();  // every character above 127 is escaped
    return 0;
}
