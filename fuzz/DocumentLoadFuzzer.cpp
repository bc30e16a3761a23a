// libFuzzer target: arbitrary bytes opened as a process document. A refused document is a
// normal outcome, a crash or a sanitizer report is a fault.

#include "FuzzSupport.h"

#include "document/cDocument.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::writeInput(data, size)) return 0;
    cDocument doc;
    try {
        if (doc.DocLoad(1, fuzz::environment().input, QString())) {
            // What was loaded can be handed out and undone to.
            doc.GetDocumentAsXML();
            doc.AddFileToDiskUndoRedo();
            doc.Undo();
        }
    } catch (const Failure&) {
        // A refused document: the expected answer to most inputs.
    }
    return 0;
}
