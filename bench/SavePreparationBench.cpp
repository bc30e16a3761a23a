// The save preparation (frame permissions, subprocess membership, descriptions, subprocesses
// reached, state conditions, process documentation) on generated documents of 1,000 and
// 10,000 entities. Each case also reports the time per entity and its time divided by
// pugixml's bare parse of the same document, so growth and overhead show at a glance.

#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/ProcessModel.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

#include <pugixml.hpp>

// The private save steps, as a save runs them.
class cDocumentNetsAccess {
public:
    static void prepare(cDocument& d) {
        d.ActualizarEntidades();
        d.UpdateBPForSave();
    }
    static void bindModel(cDocument& d) {
        if (d.mBusinessProcess) return;
        auto process = std::make_shared<BusinessProcess>();
        process->LoadXml(
            d.mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")));
        d.mBusinessProcess = process;
    }
};

namespace {
QString languages(const QString& text) {
    return QStringLiteral(
               "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[%1]]>"
               "</Description><Default>1</Default></Language></Languages>")
        .arg(text);
}

struct Generated {
    QString text;
    int entities = 0;
};

// A process document of about `entities` entities in nets of 95: the nets form a binary
// tree (the parent of net k is net k/2). Every net holds nine groups of a Subprocess entity
// followed by a loop of alternating activities and states, and one refined activity per
// subnet, entered from the first state of group 1 or 2 and leading to that group's first
// activity; the subnet's input entity leads to its group 0, its group 8 leaves through its
// output entity. Every activity, state and subprocess has its model object; one profile binds a
// menu item to every tenth activity and keeps a frame permission.
Generated generate(int entities, const QString& templates) {
    const int perNet = 95;
    const int groups = 9;
    const int nets = std::max(1, entities / perNet);
    int nextId = 0;
    int count = 0;
    QString activities, states, subprocesses, menu;
    QList<QString> netBodies(nets);

    const auto entity = [&](int id, const QString& type, int act, int stt, int subPro, int subNet, int parent,
                            const QList<int>& to, const QString& text) {
        QString links;
        int linkId = 0;
        for (int dst : to)
            links += QStringLiteral(
                         "<Link><LinkId>%1</LinkId><EntityDstId>%2</EntityDstId><Type>Common_Link</Type>"
                         "<SttId>0</SttId><ConditionId>0</ConditionId><ExtendedDocumentation/></Link>")
                         .arg(++linkId)
                         .arg(dst);
        ++count;
        return QStringLiteral(
                   "<Entity><EntityId>%1</EntityId><Type>%2</Type><EntityParentId>%3</EntityParentId><Mark>0</Mark>"
                   "<SubNetId>%4</SubNetId><ActId>%5</ActId><SttId>%6</SttId><SubProId>%7</SubProId>%8"
                   "<Properties><Description>%8</Description></Properties><Documentation><Languages/></Documentation>"
                   "<ExtendedDocumentation/><OutLinks>%9</OutLinks></Entity>")
            .arg(id)
            .arg(type)
            .arg(parent)
            .arg(subNet)
            .arg(act)
            .arg(stt)
            .arg(subPro)
            .arg(languages(text), links);
    };

    // Entity ids of every net: 1 title, 2 input, 3 output, groups of ten from 4 (the Subprocess
    // entity, then activities and states alternating), then the refined activities.
    const auto base = [](int group) { return 4 + 10 * group; };
    const int refinedFirst = base(groups);
    const auto enteringGroup = [](int child) { return 1 + child % 2; };  // child: 1-based NetId
    const auto refinedOf = [&](int child) { return refinedFirst + child % 2; };
    const auto children = [&](int net) {
        QList<int> out;
        for (int c : {2 * net, 2 * net + 1})
            if (c <= nets) out << c;
        return out;
    };

    for (int net = 1; net <= nets; ++net) {
        QString& body = netBodies[net - 1];
        body += entity(1, QStringLiteral("TitleEntity"), 0, 0, 0, 0, 0, {}, QStringLiteral("Net %1").arg(net));
        if (net > 1) {
            const int parentGroup = enteringGroup(net);
            body +=
                entity(2, QStringLiteral("InputEntity"), 0, 0, 0, 0, base(parentGroup) + 2, {base(0) + 1}, QString());
            body += entity(3, QStringLiteral("OutputEntity"), 0, 0, 0, 0, base(parentGroup) + 1, {}, QString());
        }
        for (int g = 0; g < groups; ++g) {
            const int subPro = ++nextId;
            subprocesses += QStringLiteral(
                                "<Subprocess><SubProId>%1</SubProId><SttId>0</SttId><Description>%2</Description>"
                                "<MemberActivities/><MemberStates/><StateConditions/></Subprocess>")
                                .arg(subPro)
                                .arg(languages(QStringLiteral("Subprocess %1").arg(subPro)));
            body += entity(base(g), QStringLiteral("Subprocess"), 0, 0, subPro, 0, 0, {base(g) + 1},
                           QStringLiteral("S%1").arg(subPro));
            for (int k = 0; k < 9; ++k) {
                const int id = base(g) + 1 + k;
                const bool isActivity = k % 2 == 0;
                const int objectId = ++nextId;
                QList<int> to = k < 8 ? QList<int>{id + 1} : QList<int>{base(g) + 1};
                if (net > 1 && g == groups - 1 && k == 7) to << 3;
                if (k == 1)
                    for (int child : children(net))
                        if (enteringGroup(child) == g) to << refinedOf(child);
                if (isActivity) {
                    activities +=
                        QStringLiteral(
                            "<Activity><ActId>%1</ActId><Kind><![CDATA[N]]></Kind><AuxValue>%1</AuxValue>"
                            "<SubProId>0</SubProId><Priority>3</Priority><Description>%2</Description>"
                            "<DeepView><TimeEnabled>0</TimeEnabled></DeepView><ActivitySubprocesses/></Activity>")
                            .arg(objectId)
                            .arg(languages(QString()));
                    if (objectId % 10 == 0)
                        menu += QStringLiteral(
                                    "<MenuItem><Key><![CDATA[0-%1]]></Key><Type><![CDATA[Activity]]></Type>"
                                    "<ActId>%1</ActId><RefId>0</RefId></MenuItem>")
                                    .arg(objectId);
                } else {
                    states += QStringLiteral(
                                  "<State><SttId>%1</SttId><SubProId>0</SubProId><Description>%2</Description>"
                                  "<Simulation><Quantity>0</Quantity></Simulation><Conditions><Condition>"
                                  "<ConditionId>1</ConditionId><Script><![CDATA[x]]></Script></Condition></"
                                  "Conditions></State>")
                                  .arg(objectId)
                                  .arg(languages(QString()));
                }
                body += entity(id, isActivity ? QStringLiteral("Activity") : QStringLiteral("State"),
                               isActivity ? objectId : 0, isActivity ? 0 : objectId, 0, 0, 0, to,
                               QStringLiteral("E%1").arg(objectId));
            }
        }
        for (int child : children(net))
            body += entity(refinedOf(child), QStringLiteral("Refined_Activity"), 0, 0, 0, child, 0,
                           {base(enteringGroup(child)) + 1}, QStringLiteral("Refined %1").arg(child));
    }

    QString netsText;
    for (int n = 0; n < nets; ++n)
        netsText += QStringLiteral(
                        "<Net><NetId>%1</NetId><NetParentId>%2</NetParentId><Description>Net %1</Description>"
                        "<Properties><ShowGrid>1</ShowGrid><SnapToGrid>0</SnapToGrid><GridSize>120</GridSize>"
                        "<GridColor>C0C0C0</GridColor><GridStyle>0</GridStyle><BackColor>FFFFFF</BackColor>"
                        "<ZoomLevel>100</ZoomLevel></Properties><Documentation>%3</Documentation>"
                        "<ExtendedDocumentation/><Entities>%4</Entities></Net>")
                        .arg(n + 1)
                        .arg((n + 1) / 2)
                        .arg(languages(QStringLiteral("Documentation")), netBodies[n]);

    Generated g;
    g.entities = count;
    g.text =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BPDefinition><Properties><FileName><![CDATA[Bench]]></FileName>"
            "<EntitiesPatternPath><![CDATA[%1/Entities/Petri]]></EntitiesPatternPath>"
            "<NetPatternPath><![CDATA[%1/Net]]></NetPatternPath><BehaviorPatternPath><![CDATA[%1/Behavior]]></"
            "BehaviorPatternPath>"
            "<Version><![CDATA[2001.104]]></Version></Properties>"
            "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language></"
            "Languages>"
            "<Panels><Panel><PanelId><![CDATA[frmDocumentation]]></PanelId><State>1</State></Panel>"
            "<Panel><PanelId><![CDATA[frmTasks]]></PanelId><State>1</State></Panel>"
            "<Panel><PanelId><![CDATA[frmTrees]]></PanelId><State>1</State></Panel></Panels><ReportsFilter/>"
            "<DovediREVaraz><LastNetId>%2</LastNetId><Nets>%3</Nets></DovediREVaraz>"
            "<DazuvaBPEngine><BusinessProcess><Properties><Description><Languages/></Description></Properties>"
            "<Documentation><Languages/></Documentation><ExtendedDocumentation/>"
            "<Activities>%4</Activities><States>%5</States><Subprocesses>%6</Subprocesses>"
            "<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><MenuItems>%7</MenuItems>"
            "<Entities><Entity><EntityId>1</EntityId><NetId>1</NetId><SubNetId>0</SubNetId></Entity></Entities>"
            "</Profile></Profiles></BusinessProcess></DazuvaBPEngine></BPDefinition>")
            .arg(templates)
            .arg(nets)
            .arg(netsText, activities, states, subprocesses, menu);
    return g;
}

// What changes before each run: nothing (the preparation knows the document is as it left it);
// the first entity's EntityParentId written "0" or "00" (the same number to every walk, but a text
// the preparation keeps: the short way reads the index again and walks again what the entity's
// ids touch); or the NetParentId of net 2 written "1" or "01" (a net changed in its ids: every
// run works everything out again).
enum class Edit { None, Entity, Net };

void savePreparation(benchmark::State& state, Edit edit) {
    const QString templates = cCustomize().GetTemplatesFolder();
    for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
        QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
    const Generated generated = generate(int(state.range(0)), templates);

    // pugixml's bare parse of the same text, the yardstick.
    const QByteArray bytes = generated.text.toUtf8();
    double bareParse = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        pugi::xml_document d;
        d.load_buffer(bytes.constData(), size_t(bytes.size()));
        bareParse = std::min(bareParse, double(t.nsecsElapsed()));
    }

    cDocument doc;
    doc.DocKey = QStringLiteral("K|1");
    if (!doc.DocLoad(1, QString(), generated.text)) {
        state.SkipWithError("the generated document does not load");
        return;
    }
    cDocumentNetsAccess::bindModel(doc);

    XmlNode edited = doc.Definition().selectSingleNode(
        edit == Edit::Net ? QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net[2]/NetParentId")
                          : QStringLiteral("/BPDefinition/DovediREVaraz/Nets/Net/Entities/Entity/EntityParentId"));
    const QString texts[2][2] = {{QStringLiteral("00"), QStringLiteral("0")},
                                 {QStringLiteral("01"), QStringLiteral("1")}};
    if (edit == Edit::Net && edited.isNull()) {
        state.SkipWithError("the generated document has one net");
        return;
    }
    cDocumentNetsAccess::prepare(doc);
    double total = 0;
    bool odd = false;
    for (auto _ : state) {
        if (edit != Edit::None) edited.writeValue(texts[edit == Edit::Net][(odd = !odd) ? 0 : 1]);
        QElapsedTimer t;
        t.start();
        cDocumentNetsAccess::prepare(doc);
        total += double(t.nsecsElapsed());
    }
    const double perRun = total / double(state.iterations());
    state.counters["entities"] = generated.entities;
    state.counters["us_per_entity"] = perRun / 1000.0 / generated.entities;
    state.counters["x_bare_parse"] = perRun / bareParse;
}
void BM_SavePreparation(benchmark::State& state) { savePreparation(state, Edit::Net); }
void BM_SavePreparationAfterEntityEdit(benchmark::State& state) { savePreparation(state, Edit::Entity); }
void BM_SavePreparationUnchanged(benchmark::State& state) { savePreparation(state, Edit::None); }
BENCHMARK(BM_SavePreparation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePreparationAfterEntityEdit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePreparationUnchanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
