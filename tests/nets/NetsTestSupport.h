/*
 * Builds process documents as XML text, loads them without a window and reads lists of values back
 * from the tree. Ent values pass through entityXml and netXml into documentText, whose result
 * load() turns into a cDocument with its model bound. loadDamaged() takes the same path with a
 * plain document and then swaps in another tree. The access classes forward to private members, so
 * that tests can run single steps of the document. SetUp has to run before documentText, which
 * writes the templates folder into the pattern paths.
 */
#pragma once
// Fixture of the nets tests: fresh settings, the pattern folders in the templates folder, and
// small process documents built from a few lines per net.

#include "TestSupport.h"

#include "base/Failure.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/ProcessModel.h"

#include <QDir>
#include <QFile>

// The private operations of cDocument that the nets' tests drive directly.
class cDocumentNetsAccess {
public:
    // Passes the document's own nets node, so the update works on the loaded tree and not on a
    // copy.
    static void UpdateSubproIdByQueues(cDocument& d) { d.UpdateSubproIdByQueues(d.mNets); }
    static void ClearMarksInEntities(cDocument& d) { d.ClearMarksInEntities(); }
    static void UpdateBPForSave(cDocument& d) { d.UpdateBPForSave(); }
    static qint32 CalcMaxNetId(cDocument& d) { return d.CalcMaxNetId(); }
    static void AddEntitiesToSubprocessByLinking(cDocument& d, qint32 id) { d.AddEntitiesToSubprocessByLinking(id); }
    static void ApplyNetProperties(cDocument& d, const XmlNode& net) { d.ApplyNetProperties(net); }
    // The returned node is a handle to the document's own element: changes made through it, such
    // as removing its children, show up in the document.
    static XmlNode Nets(cDocument& d) { return d.mNets; }
    // Puts the tree of text in place of the loaded one, past the loader's check: a fault that
    // arose after opening, as the save preparation meets it.
    static void ReplaceTree(cDocument& d, const QString& text) {
        XmlDocument dom;
        // EXPECT records a parse failure but does not stop the function, so the tree is replaced
        // even then and the test goes on with the failure noted.
        EXPECT_TRUE(dom.loadText(text)) << dom.parseError().toStdString();
        d.mDomDefinition = dom;
        // mNets has to be selected again, as the old node belongs to the tree just replaced.
        d.mNets = dom.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
        // Without the reset, BindModel would return at its first line and the model would stay
        // bound to the old tree.
        d.mBusinessProcess.reset();
        BindModel(d);
    }
    // Binds the model to the tree when loading has not done it.
    static void BindModel(cDocument& d) {
        // Does nothing for a document that already has a model, so load() can call it whether or
        // not DocLoad bound one.
        if (d.mBusinessProcess) return;
        auto process = std::make_shared<BusinessProcess>();
        process->LoadXml(
            d.mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")));
        // The model is assigned after LoadXml has returned, so a load that throws leaves the
        // document without one instead of with a half-filled one.
        d.mBusinessProcess = process;
    }
};

// The document draws its nets on diagram (a bare one, without a window), or, with null, on
// nothing again.
inline void attachDiagram(cDocument& doc, DiagramControl* diagram) {
    // The old view is removed first, so a document never has two views from this helper. Deleting
    // null has no effect, so a first call needs no check.
    delete DocumentView::of(doc);
    // The pointer is not kept here: the next call finds the view again through DocumentView::of
    // and deletes it.
    if (diagram) new DocumentView(doc, nullptr, nullptr, diagram);
}

namespace fixture {

// One entity of a fixture net.
struct Ent {
    int id = 0;
    QString type;
    QList<int> to;  // EntityDstId of its links, in order
    // entityXml writes these ids whatever the type is, so one that does not apply appears in the
    // document as 0.
    int act = 0;
    int stt = 0;
    int subPro = 0;
    int subNet = 0;
    int parent = 0;         // EntityParentId
    QString text;           // description
    bool described = true;  // false: no Properties/Description
    // A null string leaves the Mark element out, whereas an empty one that is not null writes it
    // without content.
    QString mark = QStringLiteral("0");
};

// Fixture entities.
inline const QString A = QStringLiteral("Activity");
inline const QString I = QStringLiteral("Initial_Activity");
inline const QString St = QStringLiteral("State");
inline const QString S = QStringLiteral("Subprocess");
inline const QString F = QStringLiteral("FinalActivity");
inline const QString R = QStringLiteral("Refined_Activity");
inline const QString In = QStringLiteral("InputEntity");
inline const QString Out = QStringLiteral("OutputEntity");

inline Ent act(int id, int actId, QList<int> to = {}, const QString& type = A) {
    Ent e;
    e.id = id;
    e.type = type;
    e.act = actId;
    e.to = std::move(to);
    return e;
}
inline Ent state(int id, int sttId, QList<int> to = {}) {
    Ent e;
    e.id = id;
    e.type = St;
    e.stt = sttId;
    e.to = std::move(to);
    return e;
}
inline Ent sub(int id, int subProId, QList<int> to = {}) {
    Ent e;
    e.id = id;
    e.type = S;
    e.subPro = subProId;
    e.to = std::move(to);
    return e;
}
inline Ent refined(int id, int subNet, QList<int> to) {
    // Derives the activity id from the entity id, so entity 4 gets ActId 94. An act() in the same
    // document must not use that number unless the test wants both to share it.
    Ent e = act(id, 90 + id, std::move(to), R);
    e.subNet = subNet;
    return e;
}
inline Ent border(int id, const QString& type, int parent, QList<int> to = {}) {
    // Sets no activity, state or subprocess id. The entity is tied to another one through
    // EntityParentId only.
    Ent e;
    e.id = id;
    e.type = type;
    e.parent = parent;
    e.to = std::move(to);
    return e;
}

inline QString languagesXml(const QString& text) {
    // The text goes into a CDATA section, so it may contain markup characters, but not the
    // sequence that closes the section. English is also the language that documentText declares as
    // the default.
    return QStringLiteral(
               "<Languages><Language><LanguageId><![CDATA[English]]></LanguageId>"
               "<Description><![CDATA[%1]]></Description><Default>1</Default></Language></Languages>")
        .arg(text);
}

inline QString entityXml(const Ent& e) {
    QString links;
    int linkId = 0;
    // Link ids count from 1 within each entity, so targets {2, 5} become link 1 to entity 2 and
    // link 2 to entity 5.
    for (int dst : e.to)
        links += QStringLiteral(
                     "<Link><LinkId>%1</LinkId><EntityDstId>%2</EntityDstId><Type>Common_Link</Type>"
                     "<SttId>0</SttId><ConditionId>0</ConditionId></Link>")
                     .arg(++linkId)
                     .arg(dst);
    const QString mark = e.mark.isNull() ? QString() : QStringLiteral("<Mark>%1</Mark>").arg(e.mark);
    const QString properties =
        !e.described
            ? QString()
            : QStringLiteral("<Properties><Description>%1</Description></Properties>").arg(languagesXml(e.text));
    // Each arg call fills the lowest place marker left, so the calls must follow the numbering.
    // Properties and links go in together at the end, so a per cent sign with a digit in a
    // description is not taken for a marker.
    return QStringLiteral(
               "<Entity><EntityId>%1</EntityId><Type>%2</Type><EntityParentId>%3</EntityParentId>%4"
               "<SubNetId>%5</SubNetId><ActId>%6</ActId><SttId>%7</SttId><SubProId>%8</SubProId>%9"
               "<OutLinks>%10</OutLinks></Entity>")
        .arg(e.id)
        .arg(e.type)
        .arg(e.parent)
        .arg(mark)
        .arg(e.subNet)
        .arg(e.act)
        .arg(e.stt)
        .arg(e.subPro)
        .arg(properties, links);
}

inline QString netXml(int netId, int parentId, const QList<Ent>& entities,
                      const QString& name = QStringLiteral("Net")) {
    QString body;
    for (const Ent& e : entities) body += entityXml(e);
    // The name goes into Description without CDATA, so it must not contain markup characters. Some
    // tests replace parts of the Properties text literally, so changing its order or values here
    // makes those replacements miss.
    return QStringLiteral(
               "<Net><NetId>%1</NetId><NetParentId>%2</NetParentId><Description>%3</Description>"
               "<Properties><ShowGrid>1</ShowGrid><SnapToGrid>0</SnapToGrid><GridSize>120</GridSize>"
               "<GridColor>C0C0C0</GridColor><GridStyle>0</GridStyle><BackColor>FFFFFF</BackColor>"
               "<ZoomLevel>100</ZoomLevel></Properties>"
               "<Documentation>%4</Documentation><ExtendedDocumentation><Item><Name>Notes</Name></Item>"
               "</ExtendedDocumentation><Entities>%5</Entities></Net>")
        .arg(netId)
        .arg(parentId)
        .arg(name, languagesXml(name + QStringLiteral(" documentation")), body);
}

// Engine pieces, complete enough that loading has nothing to fill in.
inline QString activityXml(int actId, const QString& kind = QStringLiteral("N"), const QString& extra = QString()) {
    // extra is put in as the last child of Activity and must be complete XML of its own, or the
    // whole document fails to parse.
    return QStringLiteral(
               "<Activity><ActId>%1</ActId><Kind><![CDATA[%2]]></Kind><SubProId>0</SubProId><Priority>3</Priority>"
               "<DeepView><TimeEnabled>0</TimeEnabled></DeepView>%3</Activity>")
        .arg(actId)
        .arg(kind, extra);
}
inline QString stateXml(int sttId, const QString& extra = QString()) {
    return QStringLiteral(
               "<State><SttId>%1</SttId><SubProId>0</SubProId><Simulation><Quantity>0</Quantity></Simulation>%2</"
               "State>")
        .arg(sttId)
        .arg(extra);
}
inline QString subprocessXml(int subProId, const QString& members = QString()) {
    // members is raw XML placed after the description, such as MemberActivities and MemberStates
    // lists. The description starts as "old", so a test can see whether it has been rewritten.
    return QStringLiteral(
               "<Subprocess><SubProId>%1</SubProId><SttId>0</SttId><Description>%2</Description>%3</Subprocess>")
        .arg(subProId)
        .arg(languagesXml(QStringLiteral("old")), members);
}

}  // namespace fixture
using namespace fixture;

class NetsTest : public ProcyraTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, before the templates folder is asked for and folders
        // are created in it.
        ProcyraTest::SetUp();
        templates = cCustomize().GetTemplatesFolder();
        // mkpath also creates missing parent folders, and a folder that already exists is no
        // error.
        for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
            QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
    }

    // A process document with these nets (netXml) and this inside BusinessProcess.
    QString documentText(const QString& nets, const QString& engine, int lastNetId = 9,
                         const QString& reports = QStringLiteral("<ReportsFilter/>")) const {
        // Markers are matched by number, not by position: %5, the reports, stands before %2. Each
        // %1 is filled by the same templates folder. The nets, engine and reports are put in by
        // one call, so marker-like text inside one of them is left alone.
        return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<BPDefinition>
  <Properties>
    <FileName><![CDATA[Order]]></FileName>
    <EntitiesPatternPath><![CDATA[%1/Entities/Petri]]></EntitiesPatternPath>
    <NetPatternPath><![CDATA[%1/Net]]></NetPatternPath>
    <BehaviorPatternPath><![CDATA[%1/Behavior]]></BehaviorPatternPath>
    <Version><![CDATA[2001.104]]></Version>
  </Properties>
  <Languages>
    <Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language>
  </Languages>
  <Panels>
    <Panel><PanelId><![CDATA[frmDocumentation]]></PanelId><State>1</State></Panel>
    <Panel><PanelId><![CDATA[frmTasks]]></PanelId><State>1</State></Panel>
    <Panel><PanelId><![CDATA[frmTrees]]></PanelId><State>1</State></Panel>
  </Panels>
  %5
  <DovediREVaraz><LastNetId>%2</LastNetId><Nets>%3</Nets></DovediREVaraz>
  <DazuvaBPEngine><BusinessProcess>
    <Properties><Description><Languages/></Description></Properties>
    <Documentation><Languages/></Documentation><ExtendedDocumentation/>
    %4
  </BusinessProcess></DazuvaBPEngine>
</BPDefinition>
)")
            .arg(templates)
            .arg(lastNetId)
            .arg(nets, engine, reports);
    }

    // A document loaded from text, without a window, its model bound.
    std::unique_ptr<cDocument> load(const QString& text) {
        auto doc = std::make_unique<cDocument>();
        // The key is set before loading. Its part before the bar also begins the node keys on a
        // diagram, as in "K|2" for entity 2.
        doc->DocKey = QStringLiteral("K|1");
        // With an empty path the document comes from the text argument. A failed load is recorded,
        // and the document is still returned to the test.
        const bool loaded = doc->DocLoad(1, QString(), text);
        EXPECT_TRUE(loaded);
        cDocumentNetsAccess::BindModel(*doc);
        return doc;
    }

    // A document opened whole, whose tree then becomes that of text, faults and all.
    std::unique_ptr<cDocument> loadDamaged(const QString& text) {
        // Opening a sound document with one empty root net gets past the loader, which might
        // otherwise reject or repair the faults the test is about.
        auto doc = load(documentText(netXml(1, 0, {}), QString()));
        cDocumentNetsAccess::ReplaceTree(*doc, text);
        return doc;
    }

    static QStringList texts(const cDocument& doc, const QString& xpath, const XPathVars& vars = {}) {
        QStringList out;
        for (const XmlNode& n : doc.Definition().selectNodes(xpath, vars)) out << n.text();
        return out;
    }
    // Member activities and states of a subprocess, as "A5 A7 S3".
    static QString members(const cDocument& doc, int subProId) {
        // The id is passed as an XPath variable and converted to double, the number type of XPath,
        // so it need not be pasted into the expression.
        const XPathVars id{{QStringLiteral("id"), double(subProId)}};
        const QString base =
            QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Subprocesses/Subprocess[SubProId=$id]/");
        QStringList out;
        // Activities are listed before states, whatever their order in the document. A subprocess
        // that is absent or has no members gives an empty string.
        for (const QString& a : texts(doc, base + QStringLiteral("MemberActivities/ActId"), id))
            out << QLatin1Char('A') + a;
        for (const QString& s : texts(doc, base + QStringLiteral("MemberStates/SttId"), id))
            out << QLatin1Char('S') + s;
        return out.join(QLatin1Char(' '));
    }
    // Every Mark of the nets that is not "0".
    static QStringList busyMarks(const cDocument& doc) {
        QStringList out;
        // Only Mark elements that exist are visited, so an entity without one is not reported. An
        // empty list means that no mark differs from "0".
        for (const XmlNode& m : doc.Definition().selectNodes(QStringLiteral("//Nets/Net/Entities/Entity/Mark")))
            if (m.text() != QLatin1String("0")) out << m.text();
        return out;
    }

    QString templates;
};

#include "nets/cGraphicRestriction.h"

// The membership queries of cGraphicRestriction, which the program does not call.
class cGraphicRestrictionAccess {
public:
    static qint32 GetSubProIdAssigned(XmlNode net, XmlNode nets, qint32 entityId) {
        // Every call works on a temporary cGraphicRestriction, so nothing is carried over from one
        // query to the next.
        return cGraphicRestriction().GetSubProIdAssigned(net, nets, entityId);
    }
    static qint32 GetSubProIdFromEntity(XmlNode net, qint32 entityId, const QString& type) {
        return cGraphicRestriction().GetSubProIdFromEntity(net, entityId, type);
    }
    // The queues come back in a shared pointer, so they stay alive after the temporary object that
    // made them is gone.
    static std::shared_ptr<cQueues> GetQueryQueues(XmlNode nets) { return cGraphicRestriction().GetQueryQueues(nets); }
};
