/*
 * Builds a process document as XML text by string concatenation and can store it on disk. One pass
 * over the nets writes each drawn entity and, in the same step, the model object it refers to,
 * collecting nets, activities, states and subprocesses in four separate strings. These are joined
 * at the end in the order the document needs, with the counters reached in the pass written as
 * last ids. Writing to a path generates the text first, then puts the real path in place of a
 * fixed file name.
 */
#include "ProcessDocumentGenerator.h"

#include "platform/cCustomize.h"
#include "platform/processmodel/ProcessModel.h"

#include <QDir>
#include <QFile>

#include <string>

namespace {
void append(std::string& out, const char* text) { out += text; }
void append(std::string& out, int n) { out += std::to_string(n); }
// Appends the arguments from left to right, one per recursion. Only C strings and ints have an
// overload, so a std::string has to go in through += instead.
template <class First, class... Rest>
void put(std::string& out, const First& first, const Rest&... rest) {
    append(out, first);
    if constexpr (sizeof...(rest) > 0) put(out, rest...);
}

// Wraps one English text, marked as default, in the given element. The text goes into CDATA
// unescaped, so it must not contain the sequence that ends a CDATA section.
void description(std::string& out, const char* element, const std::string& text) {
    out += "<";
    out += element;
    out += "><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[";
    out += text;
    out += "]]></Description><Default>1</Default></Language></Languages></";
    out += element;
    out += ">";
}

// The modulus that indexes this table must match its length. The first two letters tell the kinds
// apart further down: 'A' for an activity, then 't' or 'u' as second letter for a state or a
// subprocess.
const char* const Kinds[] = {"Activity", "State", "Activity", "Subprocess", "State"};

// The model's own defaults, so that loading finds nothing to complete.
template <class Part>
std::string defaultXml() {
    Part part;
    return part.InitNew().xml().toStdString();
}
}  // namespace

QByteArray generateProcessDocument(const GeneratedDocumentShape& shape, const QString& templatesFolder) {
    const std::string templates = templatesFolder.toStdString();
    const int perRoot = shape.entitiesPerNet;
    std::string nets, activities, states, subprocesses;
    // Only an estimate, taking the root net's size for each net. The casts make the product in
    // size_t, so it can't overflow an int.
    nets.reserve(size_t(shape.nets) * size_t(perRoot) * 900);
    // Runs on across nets and across the three kinds, so no two model objects share an id; its
    // final value becomes LastId.
    int nextModelId = 0;
    // The default parts are the same for each object, so they are built once here and copied in as
    // text.
    const std::string analysis = defaultXml<ActivityAnalysis>();
    const std::string activitySimulation = defaultXml<ActivitySimulation>();
    const std::string stateSimulation = defaultXml<StateSimulation>();
    for (int net = 1; net <= shape.nets; ++net) {
        const int perNet = net == 1 || shape.entitiesPerSubnet < 0 ? perRoot : shape.entitiesPerSubnet;
        put(nets, "<Net><NetId>", net, "</NetId><NetParentId>", net == 1 ? 0 : 1, "</NetParentId><Description>Net ",
            net,
            "</Description><Properties><ShowGrid>1</ShowGrid><SnapToGrid>0</SnapToGrid><GridSize>120</GridSize>"
            "<GridColor>C0C0C0</GridColor><GridStyle>0</GridStyle><BackColor>FFFFFF</BackColor><ZoomLevel>100</"
            "ZoomLevel>"
            "<ShowTexts>2</ShowTexts></Properties><LastEntityId>",
            perNet + 1 + (net == 1 ? shape.nets - 1 : 0), "</LastEntityId><LastLinkId>", perNet * shape.linksPerEntity,
            "</LastLinkId>");
        nets += "<Documentation><Languages/></Documentation><ExtendedDocumentation/><Entities>";
        put(nets,
            "<Entity><EntityId>1</EntityId><Type>TitleEntity</Type><EntityParentId>0</EntityParentId><Mark>0</Mark>"
            "<SubNetId>0</SubNetId><ActId>0</ActId><SttId>0</SttId><SubProId>0</SubProId>");
        description(nets, "Languages", "Net " + std::to_string(net));
        nets += "<ExtendedDocumentation/><OutLinks/></Entity>";
        int linkId = 0;
        for (int i = 0; i < perNet; ++i) {
            // Id 1 belongs to the title entity.
            const int entityId = i + 2;
            const char* kind = Kinds[i % 5];
            const int modelId = ++nextModelId;
            // The kind restarts with each net while the number runs on: "Activity 1", "State 2",
            // "Activity 3", "Subprocess 4", "State 5".
            const std::string name = std::string(kind) + " " + std::to_string(modelId);
            const bool activity = kind[0] == 'A', state = kind[1] == 't', subprocess = kind[1] == 'u';
            put(nets, "<Entity><EntityId>", entityId, "</EntityId><Type>", kind,
                "</Type><EntityParentId>0</EntityParentId>"
                "<Mark>0</Mark><SubNetId>0</SubNetId><ActId>",
                activity ? modelId : 0, "</ActId><SttId>", state ? modelId : 0, "</SttId><SubProId>",
                subprocess ? modelId : 0, "</SubProId>");
            description(nets, "Languages", name);
            nets += "<Properties>";
            description(nets, "Description", name);
            nets += "</Properties><Documentation><Languages/></Documentation><ExtendedDocumentation/>";
            // Rows of 20 with gaps of 300 across and 600 down: i = 25 lands at left 7800, top
            // 1500.
            if (shape.looks)
                put(nets, "<Graphic><Left>", 300 + (i % 20) * 1500, "</Left><Top>", 300 + (i / 20) * 1200,
                    "</Top><Width>1200</Width><Height>600</Height></Graphic>");
            nets += "<OutLinks>";
            // An open net stops at its last entity, so the modulo matters only when closed: with
            // perNet 100, i = 99 and l = 1 give 100 % 100 + 2 = 2, the first entity after the
            // title.
            for (int l = 1; l <= shape.linksPerEntity && (shape.closed || i + l < perNet); ++l)
                put(nets, "<Link><LinkId>", ++linkId, "</LinkId><EntityDstId>", (i + l) % perNet + 2,
                    "</EntityDstId><Type>Common_Link</Type><SttId>0</SttId><ConditionId>0</ConditionId>"
                    "<ExtendedDocumentation/></Link>");
            nets += "</OutLinks></Entity>";

            if (activity) {
                put(activities, "<Activity><ActId>", modelId,
                    "</ActId><Kind><![CDATA[N]]></Kind><Execution><![CDATA[M]]>"
                    "</Execution><SubProId>0</SubProId><Priority>3</Priority>");
                description(activities, "Description", name);
                activities += "<PreStates/><PostStates/><ActivitySubprocesses/><Events/>" + activitySimulation +
                              analysis + "</Activity>";
            } else if (state) {
                put(states, "<State><SttId>", modelId, "</SttId><SubProId>0</SubProId>");
                description(states, "Description", name);
                states += "<Conditions/>" + stateSimulation + "</State>";
            } else {
                put(subprocesses, "<Subprocess><SubProId>", modelId, "</SubProId>");
                description(subprocesses, "Description", name);
                subprocesses += "<Activities/><States/></Subprocess>";
            }
        }
        // Placed after the ordinary entities so that their ids don't depend on the number of
        // subnets. With perNet 100, subnet 2 gets entity 102.
        if (net == 1)
            for (int sub = 2; sub <= shape.nets; ++sub)
                put(nets, "<Entity><EntityId>", perNet + sub,
                    "</EntityId><Type>Refined_Activity</Type>"
                    "<EntityParentId>0</EntityParentId><Mark>0</Mark><SubNetId>",
                    sub,
                    "</SubNetId><ActId>0</ActId><SttId>0</SttId><SubProId>0</SubProId><Languages/>"
                    "<ExtendedDocumentation/><OutLinks/></Entity>");
        nets += "</Entities></Net>";
    }

    std::string out;
    out.reserve(nets.size() + activities.size() + states.size() + subprocesses.size() + 4096);
    put(out,
        "<?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?><BPDefinition><Properties><FileName><![CDATA[Generated]]></FileName>");
    out += "<EntitiesPatternPath><![CDATA[" + templates + "/Entities/Petri]]></EntitiesPatternPath>";
    out += "<NetPatternPath><![CDATA[" + templates + "/Net]]></NetPatternPath>";
    out += "<BehaviorPatternPath><![CDATA[" + templates + "/Behavior]]></BehaviorPatternPath>";
    out +=
        "<Version><![CDATA[2001.104]]></Version><VersionBis><![CDATA[4.5.00.000]]></VersionBis></Properties>"
        "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language></Languages>"
        "<Panels><Panel><PanelId><![CDATA[frmDocumentation]]></PanelId><State>1</State></Panel>"
        "<Panel><PanelId><![CDATA[frmTasks]]></PanelId><State>1</State></Panel>"
        "<Panel><PanelId><![CDATA[frmTrees]]></PanelId><State>1</State></Panel></Panels><ReportsFilter/>";
    put(out, "<DovediREVaraz><LastNetId>", shape.nets, "</LastNetId><Nets>");
    out += nets;
    out += "</Nets></DovediREVaraz><DazuvaBPEngine><BusinessProcess>";
    put(out, "<LastId>", nextModelId, "</LastId><Properties>");
    description(out, "Description", "Generated process");
    out += "<Author/><Comments/></Properties><Documentation><Languages/></Documentation><ExtendedDocumentation/>";
    out += "<Activities>" + activities + "</Activities><States>" + states + "</States><Subprocesses>" + subprocesses +
           "</Subprocesses><Attributes/><Profiles/><Tasks/><Resources/><ResourceStructures/><Publications/>"
           "</BusinessProcess></DazuvaBPEngine></BPDefinition>";
    return QByteArray::fromStdString(out);
}

QByteArray writeGeneratedDocument(const GeneratedDocumentShape& shape, const QString& path) {
    const QString templates = cCustomize().GetTemplatesFolder();
    for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
        QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
    const QByteArray named = "<FileName><![CDATA[" + path.toUtf8() + "]]>";
    // The search text includes the tag, so the description "Generated process" stays as it is.
    const QByteArray bytes =
        generateProcessDocument(shape, templates).replace("<FileName><![CDATA[Generated]]>", named);
    QFile out(path);
    // A failed open or a short write gives an empty array, which is how a caller recognises
    // failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return {};
    return bytes;
}
