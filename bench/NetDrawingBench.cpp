// Moving a net between its element and the diagram through the net manager: drawing a net of
// 100, 1,000 and 5,000 entities with their links from its element, and writing it back after
// one node was moved. "per_node" is the time per entity, so growth is visible.

#include "platform/Xml.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/NetManager.h"
#include "platform/diagram/ThumbNetBws.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// A net element of n entities of the shipped kinds on a grid, each linked to the next and
// every fifth to the one ten further on, with a stored look as the net manager writes it.
XmlNode makeNet(XmlDocument& doc, int n) {
    static const char* const types[] = {"Activity", "State", "Subprocess", "FinalActivity", "External_Process"};
    QString xml;
    xml.reserve(n * 1600);
    xml += QStringLiteral(
               "<Net><NetId>1</NetId><NetParentId>0</NetParentId><Description>Bench</Description>"
               "<Properties><ShowGrid>1</ShowGrid><SnapToGrid>0</SnapToGrid><GridSize>120</GridSize>"
               "<GridColor>C0C0C0</GridColor><GridStyle>0</GridStyle><BackColor>FFFFFF</BackColor>"
               "<ZoomLevel>100</ZoomLevel><ShowTexts>2</ShowTexts></Properties>"
               "<LastEntityId>%1</LastEntityId><LastLinkId>%2</LastLinkId>"
               "<Documentation><Languages/></Documentation><ExtendedDocumentation/><Entities>")
               .arg(n)
               .arg(2 * n);
    int linkId = 0;
    for (int i = 1; i <= n; ++i) {
        const QString type = QLatin1String(types[i % 5]);
        xml += QStringLiteral(
                   "<Entity><EntityId>%1</EntityId><Type>%2</Type><EntityParentId>0</EntityParentId>"
                   "<Mark>0</Mark><SubNetId>0</SubNetId><ActId>%1</ActId><SttId>0</SttId><SubProId>0</SubProId>"
                   "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId>"
                   "<Description><![CDATA[%2 %1]]></Description><Default>1</Default></Language></Languages>"
                   "<Properties><Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId>"
                   "<Description><![CDATA[%2 %1]]></Description><Default>1</Default></Language></Languages>"
                   "</Description></Properties><Documentation><Languages/></Documentation>"
                   "<ExtendedDocumentation/>")
                   .arg(i)
                   .arg(type);
        xml += QStringLiteral(
                   "<Graphic><Left>%1</Left><Top>%2</Top><Width>1440</Width><Height>720</Height>"
                   "<Shape>%3</Shape><Transparent>0</Transparent><FillColor>80FFFF</FillColor>"
                   "<DrawColor>000000</DrawColor><DrawWidth>1</DrawWidth><DrawStyle>0</DrawStyle>"
                   "<ForeColor>000000</ForeColor><Alignment>7</Alignment><AutoSize>0</AutoSize>"
                   "<PicturePosition>9</PicturePosition><Orientation>0</Orientation><Sizeable>1</Sizeable>"
                   "<ZIndex>%4</ZIndex><FontName>Arial</FontName><FontSize>8</FontSize><FontBold>0</FontBold>"
                   "<FontItalic>0</FontItalic><FontUnderline>0</FontUnderline></Graphic><OutLinks>")
                   .arg(((i - 1) % 40) * 2400)
                   .arg(((i - 1) / 40) * 1500)
                   .arg(i % 3 == 0 ? 2 : 58)
                   .arg(i);
        auto link = [&](int dst) {
            xml += QStringLiteral(
                       "<Link><LinkId>%1</LinkId><EntityDstId>%2</EntityDstId><Type>Common_Link</Type>"
                       "<SttId>0</SttId><ConditionId>0</ConditionId><Languages/>"
                       "<Documentation><Languages/></Documentation><ExtendedDocumentation/>"
                       "<Graphic><DrawColor>000000</DrawColor><DrawWidth>1</DrawWidth>"
                       "<ForeColor>000000</ForeColor><LineStyle>0</LineStyle><ZIndex>0</ZIndex>"
                       "<FontName>Arial</FontName><FontSize>8</FontSize><FontBold>0</FontBold>"
                       "<FontItalic>0</FontItalic><FontUnderline>0</FontUnderline><Points/></Graphic></Link>")
                       .arg(++linkId)
                       .arg(dst);
        };
        if (i < n) link(i + 1);
        if (i % 5 == 0 && i + 10 <= n) link(i + 10);
        xml += QStringLiteral("</OutLinks></Entity>");
    }
    xml += QStringLiteral("</Entities></Net>");
    if (!doc.loadText(xml)) qFatal("bench net does not parse: %s", qUtf8Printable(doc.parseError()));
    return doc.documentElement();
}

void draw(DiagramControl& diagram, const XmlNode& net) {
    qint32 flag = 0;
    NetManager().LoadDiagram(diagram, net, nullptr, flag);
    diagram.Refresh();
    QCoreApplication::processEvents();  // the scene polishes new items in the event loop
}

void perNode(benchmark::State& state, int n) {
    state.counters["per_node"] = benchmark::Counter(double(n) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NetDraw(benchmark::State& state) {
    const int n = int(state.range(0));
    XmlDocument doc;
    const XmlNode net = makeNet(doc, n);
    for (auto _ : state) {
        state.PauseTiming();
        auto diagram = std::make_unique<DiagramControl>();
        diagram->resize(1200, 800);
        state.ResumeTiming();
        draw(*diagram, net);
        benchmark::DoNotOptimize(diagram->Nodes().Count());
        state.PauseTiming();
        diagram.reset();  // the destruction is not part of drawing
        state.ResumeTiming();
    }
    perNode(state, n);
}

void BM_NetEditWriteBack(benchmark::State& state) {
    const int n = int(state.range(0));
    XmlDocument doc;
    XmlNode net = makeNet(doc, n);
    DiagramControl diagram;
    diagram.resize(1200, 800);
    draw(diagram, net);
    DiagramNode* edited = diagram.Nodes().Item(n / 2 + 1);
    double left = edited->Left();
    for (auto _ : state) {
        edited->setLeft(left += 15);
        NetManager().SaveDiagram(net, diagram, QStringLiteral("Entities/Petri"));
    }
    perNode(state, n);
}

// The patterns navigator's first page: a folder of n pattern files of 100 entities each read,
// drawn as thumbnails and painted. "per_thumbnail" shows whether the cost per pattern is flat.
void BM_PatternPage(benchmark::State& state) {
    const int files = int(state.range(0));
    QTemporaryDir folder;
    XmlDocument doc;
    const QByteArray pattern = makeNet(doc, 100).xml().toUtf8();
    for (int i = 0; i < files; ++i) {
        QFile file(folder.filePath(QStringLiteral("pattern%1.qmt").arg(i, 2, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(pattern) != pattern.size()) {
            state.SkipWithError("cannot write the pattern files");
            return;
        }
    }
    for (auto _ : state) {
        ThumbNetBws browser;
        browser.resize(1000, 800);
        browser.show();
        browser.LoadFolder(folder.path());
        benchmark::DoNotOptimize(browser.grab());
    }
    state.counters["per_thumbnail"] =
        benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

// At least a second per size: single cold runs mislead.
BENCHMARK(BM_NetDraw)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetEditWriteBack)->Arg(100)->Arg(1000)->Arg(5000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternPage)->Arg(6)->Arg(12)->Arg(24)->MinTime(1.0)->Unit(benchmark::kMillisecond);
