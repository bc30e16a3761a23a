// The documentation of a process document: one net of 100, 1,000 and 5,000 entities, every
// entity in the report filter, a net picture, the shipped English style. "per_entity" is the
// time per entity of making the whole RTF text (reading the document XML included).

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

void BM_Documentation(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir images;
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(QDir(images.path()).filePath(QStringLiteral("1.png")));
    docgen::Request request;
    request.documentXml = documentWithFilter(n);
    request.documentationFolder = cCustomize().GetDocumentationFolder();
    request.imagesFolder = images.path();
    request.languageId = QStringLiteral("English");
    request.templatePath = QStringLiteral("English\\Classic");
    request.reportId = 1;
    qint64 size = 0;
    for (auto _ : state) {
        const QString rtf = docgen::documentationRtf(request);
        size = rtf.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["per_entity"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf_bytes"] = double(size);
    state.counters["xml_bytes"] = double(request.documentXml.size());
}
BENCHMARK(BM_Documentation)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
