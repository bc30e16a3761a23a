// The documentation of a process document: one net of 100 to 10,000 entities, every entity in
// the report filter, a net picture, the shipped English style. "us_per_entity" is the time per
// entity of making the whole RTF text, "ratio" that time over pugixml's bare print of the same
// document ("bare_ms"), taken in the same run. BM_Documentation reads the document's tree in
// place, as the wizard does with the open document; BM_DocumentationFromText is handed the
// document as text (what printing and parsing it back adds).

#include "BenchFigures.h"
#include "ProcessDocumentGenerator.h"

#include "docgen/DocGenerator.h"
#include "platform/cCustomize.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The document with a report filter that holds every entity of the root net.
QString documentWithFilter(int entities) {
    GeneratedDocumentShape shape;
    shape.entitiesPerNet = entities;
    QString xml = QString::fromUtf8(generateProcessDocument(shape, cCustomize().GetTemplatesFolder()));
    QString chosen;
    static const QRegularExpression ids(QStringLiteral("<Entity><EntityId>(\\d+)</EntityId>"));
    int order = 0;
    for (auto it = ids.globalMatch(xml); it.hasNext();)
        chosen += QStringLiteral(
                      "<Entity><EntityId>%1</EntityId><BPEntityId>0</BPEntityId><Type>Activity</Type>"
                      "<Order>%2</Order></Entity>")
                      .arg(it.next().captured(1))
                      .arg(++order);
    const QString filter = QStringLiteral(
                               "<ReportsFilter><ReportFilter><ReportId>1</ReportId><Description>All"
                               "</Description><Nets><Net><Entities>%1</Entities><Order>1</Order><NetId>1"
                               "</NetId></Net></Nets><Profiles/></ReportFilter></ReportsFilter>")
                               .arg(chosen);
    xml.replace(QRegularExpression(QStringLiteral("<ReportsFilter\\s*/>|<ReportsFilter>.*?</ReportsFilter>")), filter);
    return xml;
}

void documentation(benchmark::State& state, bool fromText) {
    const int n = int(state.range(0));
    QTemporaryDir images;
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(QDir(images.path()).filePath(QStringLiteral("1.png")));
    XmlDocument dom;
    docgen::Request request;
    request.documentXml = documentWithFilter(n);
    if (!fromText) {
        if (!dom.loadText(request.documentXml)) state.SkipWithError("the document is no XML");
        request.definition = dom.documentElement();
    }
    request.documentationFolder = cCustomize().GetDocumentationFolder();
    request.imagesFolder = images.path();
    request.languageId = QStringLiteral("English");
    request.templatePath = QStringLiteral("English\\Classic");
    request.reportId = 1;
    const double bare = barePrint(request.documentXml.toUtf8());
    qint64 size = 0;
    double total = 0;
    for (auto _ : state) {
        timedIteration(state, total, [&] {
            const QString rtf = docgen::documentationRtf(request);
            size = rtf.size();
            benchmark::DoNotOptimize(size);
        });
    }
    report(state, total, bare);
    state.counters["rtf_bytes"] = double(size);
    state.counters["xml_bytes"] = double(request.documentXml.size());
}

void BM_Documentation(benchmark::State& state) { documentation(state, false); }
void BM_DocumentationFromText(benchmark::State& state) { documentation(state, true); }
BENCHMARK(BM_Documentation)->Arg(100)->Arg(1000)->Arg(5000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentationFromText)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
