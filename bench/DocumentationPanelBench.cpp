// The documentation panel on the user's road, with the longest documentation it may show
// whole: a click on the documented entity of an open document until its frame ("show"), and
// keys typed into the panel's editor, each until the event loop is drained and the frame
// painted. The first key after the show is counted apart ("first_key_ms"), and so is the
// click on the diagram that leaves the panel ("leave_ms"), which stores the text typed.
//
// Shapes (generated here, never stored): 0, 349,000 paragraphs of one letter (about 2 MiB of
// rich text); 1, 63 paragraphs of one word of 32,760 letters each; and the worst the bounds of
// RichTextBox let through whole: 2, ParagraphCountLimit - 1 paragraphs of one letter; 3,
// paragraphs of one word of WordLimit letters up to WholeRtfLimit; 4, sentences up to
// WholeRtfLimit. The aim: shown within 200 ms and every key within 50 ms, or the text shown in
// part and read-only ("partial").

#include "ProcessDocumentGenerator.h"
#include "ShownDocument.h"

#include "docwindow/frmDocument.h"
#include "panels/frmDocumentation.h"
#include "platform/controls/RichTextBox.h"

#include <QDir>
#include <QTest>
#include <QTextCursor>

namespace {

const QString RtfHead = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 ");

QString documentationShape(int shape) {
    using platform::RichTextBox;
    QString rtf = RtfHead;
    const auto letters = [&](int paragraphs) {
        for (int i = 0; i < paragraphs; ++i) rtf += QStringLiteral("a\\par ");
    };
    const auto words = [&](int length, qsizetype upTo) {
        const QString word = QString(length, QLatin1Char('w')) + QStringLiteral("\\par ");
        while (rtf.size() + word.size() < upTo) rtf += word;
    };
    switch (shape) {
    case 0:
        letters(349'000);
        break;
    case 1:
        for (int i = 0; i < 63; ++i) words(32'760, rtf.size() + 32'766);
        break;
    case 2:  // the most paragraphs shown whole
        letters(RichTextBox::ParagraphCountLimit - 1);
        break;
    case 3:  // paragraphs of the longest word shown whole, as much as is shown whole
        words(RichTextBox::WordLimit, RichTextBox::WholeRtfLimit - 1);
        break;
    default:  // a manual of sentences, as much as is shown whole
        for (int sentence = 1; rtf.size() + 256 < RichTextBox::WholeRtfLimit; ++sentence) {
            rtf += QStringLiteral(
                "The \\b clerk\\b0  checks the order against the contract and the register, then "
                "records it; urgent cases go to the supervisor within two days. ");
            if (sentence % 3 == 0) rtf += QStringLiteral("\\par ");
        }
    }
    return rtf + QLatin1Char('}');
}

// A generated document of one net whose entity 2 carries the shape as its English documentation.
struct DocumentedNet {
    explicit DocumentedNet(int shape) {
        const QString path = dir.filePath(QStringLiteral("Documented.qmf"));
        GeneratedDocumentShape one;
        one.entitiesPerNet = 10;
        QString text = QString::fromUtf8(writeGeneratedDocument(one, path));
        const QString empty = QStringLiteral("<Documentation><Languages/></Documentation>");
        const qsizetype at = text.indexOf(empty, text.indexOf(QStringLiteral("<EntityId>2</EntityId>")));
        text.replace(at, empty.size(),
                     QStringLiteral("<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId>"
                                    "<Description><![CDATA[") +
                         documentationShape(shape) +
                         QStringLiteral("]]></Description><Default>1</Default></Language></Languages>"
                                        "</Documentation>"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
        file.close();
        // The panel shows what is clicked only in the application's active document.
        cDocument::SetActiveDocumentQuery([this](const cDocument& d) { return &d == doc.get(); });
        doc = openAndDraw(path);
    }
    ~DocumentedNet() {
        close(doc);
        cDocument::SetActiveDocumentQuery({});
    }

    frmDocumentation& panel() const { return *DocumentView::of(*doc)->Window()->documentationPanel(); }
    platform::RichTextBox& editor() const { return panel().editor(); }
    // A click on an entity's centre on the diagram.
    void clickEntity(int id) const {
        DiagramControl& diagram = *shownDiagram();
        const DiagramNode* n = diagram.Nodes().Item(QStringLiteral("K|%1").arg(id));
        const Pointer pointer{diagram};
        pointer.click(pointer.x(n, n->Width() / 2), pointer.y(n, n->Height() / 2));
    }
    // The user clicks into the editor and puts the caret at the start of the text.
    void enterEditor() const {
        QTest::mouseClick(editor().viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTextCursor start(editor().document());
        editor().setTextCursor(start);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    WindowMaker windows;
    std::unique_ptr<cDocument> doc;
};

void BM_ShowDocumentationInPanel(benchmark::State& state) {
    DocumentedNet net(int(state.range(0)));
    if (!net.doc) {
        state.SkipWithError("the document did not open");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        net.clickEntity(3);  // an entity without documentation, so that each click shows the text anew
        timedStep(state, total, [&] { net.clickEntity(2); });
    }
    state.counters["partial"] = net.editor().partial() ? 1 : 0;
    state.counters["chars"] = net.editor().textLength();
}

void BM_KeyInDocumentationPanel(benchmark::State& state) {
    DocumentedNet net(int(state.range(0)));
    if (!net.doc) {
        state.SkipWithError("the document did not open");
        return;
    }
    net.clickEntity(2);
    QCoreApplication::processEvents();
    net.enterEditor();
    double total = 0;
    double first = -1;
    for (auto _ : state) {
        timedStep(state, total, [&] { QTest::keyClick(&net.editor(), Qt::Key_X); });
        if (first < 0) first = total;
    }
    state.counters["partial"] = net.editor().partial() ? 1 : 0;
    QElapsedTimer leave;
    leave.start();
    net.clickEntity(3);
    QCoreApplication::processEvents();
    state.counters["leave_ms"] = double(leave.nsecsElapsed()) / 1e6;
    state.counters["first_key_ms"] = first * 1e3;
}

}  // namespace

BENCHMARK(BM_ShowDocumentationInPanel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_KeyInDocumentationPanel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
