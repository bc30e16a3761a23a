// libFuzzer target: arbitrary bytes read as rich text (documentation, pasted text), written
// back and read again, and their beginning read on a budget (a long documentation text shown in
// part). Any input is readable; a crash, a sanitizer report, a second write that differs from
// the first, or a beginning longer than its budget is a fault.

#include "base/Failure.h"
#include "platform/rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer ends the process with exit().
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The budget comes from the first byte; text and paragraph breaks count one each.
    const qsizetype budget = size ? data[0] % 128 : 0;
    QTextDocument beginning;
    platform::rtf::readBeginning(QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)), beginning,
                                 budget);
    if (beginning.characterCount() - 1 > budget) std::abort();

    QTextDocument doc;
    try {
        platform::rtf::readBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), doc);
    } catch (const Failure&) {
        return 0;  // longer than the reader takes
    }
    const QString written = platform::rtf::write(doc);
    QTextDocument again;
    platform::rtf::read(written, again);
    if (platform::rtf::write(again) != written) std::abort();
    return 0;
}
