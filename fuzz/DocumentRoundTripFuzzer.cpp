// libFuzzer target: arbitrary bytes opened as a process document, given a new subnet, saved
// and opened again. A refused document is a normal outcome, a crash or a sanitizer report is
// a fault. With PROCYRA_FUZZ_STRICT=1 so is a document that opens but is refused at save, a
// saved one that does not open again (both lose a user's work), and a saved file that a strict
// XML reader refuses.

#include "FuzzSupport.h"

#include "document/cDocument.h"

#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

namespace {
bool strict = false;

[[noreturn]] void fault(const char* what, const QString& why) {
    std::fprintf(stderr, "round trip fault: %s: %s\n", what, qUtf8Printable(why));
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(argc, argv);
    strict = qEnvironmentVariableIntValue("PROCYRA_FUZZ_STRICT") == 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::writeInput(data, size)) return 0;
    const QString path = fuzz::environment().input;
    {
        cDocument doc;
        try {
            if (!doc.DocLoad(1, path, QString())) return 0;
        } catch (const Failure&) {
            return 0;  // refused: the expected answer to most inputs
        }
        try {
            XmlDocument definition = doc.Definition();
            doc.AddNet(definition, doc.RootNetId(), QStringLiteral("Fuzz"));
            doc.MarkChanged();
            if (!doc.DocSave(false)) fault("save", QStringLiteral("not saved"));
        } catch (const Failure& f) {
            if (strict) fault("save", f.description + QStringLiteral(" [") + f.source + QLatin1Char(']'));
            return 0;
        }
    }
    if (strict) {
        QFile saved(path);
        if (!saved.open(QIODevice::ReadOnly)) fault("read back", saved.errorString());
        QXmlStreamReader reader(&saved);
        reader.setNamespaceProcessing(false);  // the documents name no namespaces
        while (!reader.atEnd()) reader.readNext();
        if (reader.hasError())
            fault("strict reader", QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber()));
    }
    cDocument again;
    try {
        if (!again.DocLoad(2, path, QString()) && strict) fault("reopen", QStringLiteral("refused"));
    } catch (const Failure& f) {
        if (strict) fault("reopen", f.description + QStringLiteral(" [") + f.source + QLatin1Char(']'));
    }
    return 0;
}
