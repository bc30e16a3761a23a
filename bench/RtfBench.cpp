// Reading and writing a documentation text of about 1 MB of RTF, as the documentation panel
// does when it shows and stores one; switching the rich-text box between two texts of 100 KB;
// and the panel showing documentation too long to show at once. Times are of one read, write,
// switch or click. Reading and writing are set against a bare scan of the same characters into
// control words, groups and text (what any reader of RTF does at least): "ratio" is our time
// over the scan's, "bare_ms" the scan's time.

#include "BenchFigures.h"
#include "panels/frmDocumentation.h"
#include "platform/Xml.h"
#include "platform/controls/RichTextBox.h"
#include "platform/rtf/Rtf.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Paragraphs of mixed runs: bold, italic, colours, two fonts, accented and non-Latin text.
QString documentationRtf(qsizetype bytes) {
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier "
        "New;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang1034\\f0\\fs20 ");
    int n = 0;
    while (rtf.size() < bytes) {
        rtf += QStringLiteral(
                   "The clerk checks the order \\b %1\\b0  against the contract and records the "
                   "revisi\\'f3n in the \\i register\\i0 ; \\cf1 urgent\\cf0  cases go to the "
                   "\\f1 supervisor\\f0  \\u1046?\\u1091? within \\ul two days\\ulnone .\\par\r\n")
                   .arg(++n);
        if (n % 10 == 0) rtf += QStringLiteral("\\pard\\qc Section %1\\par\\pard\r\n").arg(n / 10);
    }
    return rtf + QLatin1Char('}');
}

// The bare scan: the text cut into control words, symbols, braces and runs of text, counted.
double bareScan(const QString& rtf) {
    return medianSeconds([&] {
        qsizetype tokens = 0;
        const QChar* p = rtf.constData();
        const QChar* const end = p + rtf.size();
        while (p < end) {
            const char16_t c = p->unicode();
            if (c == '\\') {
                ++p;
                if (p < end && p->unicode() < 0x80 && p->isLetter()) {
                    while (p < end && p->unicode() < 0x80 && p->isLetter()) ++p;
                    while (p < end && (p->isDigit() || p->unicode() == '-')) ++p;
                    if (p < end && p->unicode() == ' ') ++p;
                } else if (p < end) {
                    ++p;
                }
            } else if (c == '{' || c == '}') {
                ++p;
            } else {
                while (p < end && p->unicode() != '\\' && p->unicode() != '{' && p->unicode() != '}') ++p;
            }
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    });
}

// bare_ms and ratio (mean time of one iteration over the bare one).
void reportAgainst(benchmark::State& state, double total, double bare) {
    const double perIteration = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["ratio"] = bare > 0 ? perIteration / bare : 0;
}

void BM_ReadRtf(benchmark::State& state) {
    const QString rtf = documentationRtf(1024 * 1024);
    const double bare = bareScan(rtf);
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            QTextDocument doc;
            platform::rtf::read(rtf, doc);
            benchmark::DoNotOptimize(doc.characterCount());
        });
    }
    reportAgainst(state, total, bare);
    state.counters["bytes"] = double(rtf.size());
}

void BM_WriteRtf(benchmark::State& state) {
    QTextDocument doc;
    platform::rtf::read(documentationRtf(1024 * 1024), doc);
    qsizetype size = 0;
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            const QString out = platform::rtf::write(doc);
            size = out.size();
            benchmark::DoNotOptimize(out.data());
        });
    }
    reportAgainst(state, total, bareScan(platform::rtf::write(doc)));
    state.counters["bytes"] = double(size);
}

// The panel's switch between two entities: the box takes the other entity's text.
void BM_SwitchRichTextBox(benchmark::State& state) {
    const QString first = documentationRtf(100 * 1024);
    QString second = first;
    second.replace(QStringLiteral("clerk"), QStringLiteral("agent"));
    platform::RichTextBox box(nullptr, platform::RichTextBox::Mode::Rich);
    box.resize(600, 400);
    box.show();
    bool which = false;
    for (auto _ : state) {
        box.setTextRtf(which ? first : second);
        which = !which;
    }
}

// The documentation panel's switch between two entities with 100 KB of documentation each, in
// two languages: what a click on the other entity costs the panel (it stores nothing, since
// nobody typed, and shows the other entity's default language).
void BM_SwitchDocumentationPanel(benchmark::State& state) {
    const QString first = documentationRtf(100 * 1024);
    QString second = first;
    second.replace(QStringLiteral("clerk"), QStringLiteral("agent"));
    const auto entity = [](const QString& rtf) {
        return QStringLiteral(
                   "<Entity><Documentation><Languages>"
                   "<Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[%1]]>"
                   "</Description><Default>1</Default></Language>"
                   "<Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[%1]]>"
                   "</Description><Default>0</Default></Language>"
                   "</Languages></Documentation></Entity>")
            .arg(rtf);
    };
    XmlDocument xml;
    xml.loadText(QStringLiteral("<Net><Entities>") + entity(first) + entity(second) +
                 QStringLiteral("</Entities><Languages><Language><LanguageId><![CDATA[English]]></LanguageId>"
                                "<Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]>"
                                "</LanguageId><Default>0</Default></Language></Languages></Net>"));
    const QList<XmlNode> entities =
        xml.documentElement().child(QStringLiteral("Entities")).children(QStringLiteral("Entity"));
    const XmlNode languages = xml.documentElement().child(QStringLiteral("Languages"));
    frmDocumentation panel;
    panel.resize(900, 300);
    panel.show();
    bool which = false;
    for (auto _ : state) {
        panel.LoadLanguages(entities[which ? 0 : 1].child(QStringLiteral("Documentation")), languages.cloneNode(true),
                            -1, -1, XmlNode());
        which = !which;
    }
}

// The documentation panel showing long documentation: one click on the entity costs what this
// does (the text taken from the document, read, laid out). Shown in part: 50 million characters
// in one paragraph (arg 0) and a manual of short paragraphs over 64 MiB (arg 1); a manual just
// within RichTextBox::WholeRtfLimit (arg 2, more paragraphs than ParagraphCountLimit: shown in
// part) and one paragraph of RichTextBox::ParagraphLimit characters (arg 3, shown whole). The
// worst texts shown whole are timed on the user's road in DocumentationPanelBench.cpp.
QString longDocumentation(int shape) {
    using platform::RichTextBox;
    const QString head = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 ");
    const auto paragraph = [&](qsizetype chars) -> QString {
        QString rtf = head;
        rtf.reserve(head.size() + chars + 16);
        while (rtf.size() < head.size() + chars) rtf += QStringLiteral("order ");
        rtf.truncate(head.size() + chars);
        return rtf + QStringLiteral("\\par}");
    };
    const auto manual = [&](qsizetype chars) -> QString {
        QString steps;
        for (int line = 1; line <= 1000; ++line)
            steps += QStringLiteral("Step %1: the \\b clerk\\b0  checks the order.\\par ").arg(line);
        QString rtf = head;
        rtf.reserve(chars + steps.size());
        while (rtf.size() + steps.size() < chars) rtf += steps;
        while (rtf.size() + 64 < chars) rtf += QStringLiteral("The clerk checks the order.\\par ");
        while (rtf.size() < chars) rtf += QLatin1Char(' ');
        return rtf + QLatin1Char('}');
    };
    switch (shape) {
    case 0:
        return paragraph(50'000'000);
    case 1:
        return manual(platform::rtf::maxInputSize + 4 * 1024 * 1024);
    case 2:
        return manual(RichTextBox::WholeRtfLimit - 1);
    default:
        return paragraph(RichTextBox::ParagraphLimit - 1);
    }
}

// A net of two entities, the first documented in English with rtf, the second without text.
struct LongDocumentation {
    explicit LongDocumentation(const QString& rtf) {
        xml.loadText(QStringLiteral("<Net><Entities><Entity><Documentation><Languages><Language><LanguageId><![CDATA["
                                    "English]]></LanguageId><Description><![CDATA[") +
                     rtf +
                     QStringLiteral("]]></Description><Default>1</Default></Language></Languages></Documentation>"
                                    "</Entity><Entity><Documentation><Languages/></Documentation></Entity></Entities>"
                                    "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1"
                                    "</Default></Language></Languages></Net>"));
        panel.resize(900, 300);
        panel.show();
    }
    void show(int entity) {
        const QList<XmlNode> entities =
            xml.documentElement().child(QStringLiteral("Entities")).children(QStringLiteral("Entity"));
        panel.LoadLanguages(entities[entity].child(QStringLiteral("Documentation")),
                            xml.documentElement().child(QStringLiteral("Languages")).cloneNode(true), -1, -1,
                            XmlNode());
        QCoreApplication::processEvents();
    }
    XmlDocument xml;
    frmDocumentation panel;
};

void BM_ShowLongDocumentation(benchmark::State& state) {
    LongDocumentation net(longDocumentation(int(state.range(0))));
    for (auto _ : state) {
        // The empty entity between two clicks, so that every click shows the long text anew.
        state.PauseTiming();
        net.show(1);
        state.ResumeTiming();
        net.show(0);
    }
    state.counters["partial"] = net.panel.editor().partial() ? 1 : 0;
}

// One key typed at the start of the longest texts the panel shows whole (args 2 and 3 above):
// the editor's change and its store of the whole text into the document.
void BM_KeyInLongDocumentation(benchmark::State& state) {
    LongDocumentation net(longDocumentation(int(state.range(0))));
    net.show(0);
    platform::RichTextBox& editor = net.panel.editor();
    for (auto _ : state) {
        QTextCursor start(editor.document());
        start.insertText(QStringLiteral("x"));
        QCoreApplication::processEvents();
    }
}

}  // namespace

BENCHMARK(BM_ShowLongDocumentation)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_KeyInLongDocumentation)->DenseRange(2, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SwitchDocumentationPanel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadRtf)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WriteRtf)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SwitchRichTextBox)->Unit(benchmark::kMillisecond)->MinTime(1.0);
