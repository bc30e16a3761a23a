// libFuzzer target: arbitrary bytes read as rich text (documentation, pasted text), written
// back and read again. Any input is readable; a crash, a sanitizer report, or a second write
// that differs from the first is a fault.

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
