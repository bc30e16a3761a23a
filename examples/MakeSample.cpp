// Builds examples/sample.qmf with the program's own code: the document template, the net
// manager (nets, entities, links, titles) and the process-model library (activities, states,
// the subprocess), then opens the result as a document and saves it.
//   make_sample <file>     (run it in examples/ with "sample.qmf", so FileName stays relative)

#include "document/DocumentLanguages.h"
#include "document/cDocument.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/ProcessModel.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {
const QString EntitiesFolder = QStringLiteral("Entities/Petri");

XmlNode languagesOf(const XmlDocument& dom) {
    return dom.selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(true);
}

// One English entry holding text.
XmlNode textNode(const QString& text) {
    XmlNode node = parseXmlElement(QStringLiteral("<Text><Languages/></Text>"));
    XmlNode languages = node.child(QStringLiteral("Languages"));
    XmlNode entry = languages.appendElement(QStringLiteral("Language"));
    entry.appendElementCData(QStringLiteral("LanguageId"), QStringLiteral("English"));
    entry.appendElementCData(QStringLiteral("Description"), text);
    entry.appendElementText(QStringLiteral("Default"), QStringLiteral("1"));
    return node;
}

class SampleBuilder {
public:
    explicit SampleBuilder(XmlDocument& dom) : dom_(dom) {
        process_.LoadXml(dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")));
        nets_ = dom.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    }

    XmlNode net(qint32 netId, qint32 parentId, const QString& title) {
        XmlNode n = manager_.CreateNet(QStringLiteral("Net"), netId);
        n.child(QStringLiteral("NetParentId")).setText(QString::number(parentId));
        const qint32 titleId = entity(n, 150, 150, QStringLiteral("TitleEntity"), title);
        Q_UNUSED(titleId);
        manager_.SetTitleText(n, textNode(title));
        nets_.appendChild(n);
        dom_.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId")).setText(QString::number(netId));
        return nets_.lastChild();
    }

    // An entity with its text; activities, states and subprocesses get their model object.
    qint32 entity(XmlNode& net, double x, double y, const QString& type, const QString& text,
                  qint32 parentEntityId = 0) {
        XmlNode e = manager_.addEntity(net, x, y, type, EntitiesFolder, languagesOf(dom_), parentEntityId);
        const qint32 id = e.child(QStringLiteral("EntityId")).text().toInt();
        const QString key = QStringLiteral("K|%1").arg(id);
        manager_.setEntitiesText(nets_, net, {id}, textNode(text));
        const XmlNode description = textNode(text);
        if (type == QLatin1String("Activity") || type == QLatin1String("Initial_Activity") ||
            type == QLatin1String("FinalActivity") || type == QLatin1String("External_Process")) {
            ProcessActivity activity;
            if (type == QLatin1String("FinalActivity"))
                activity.InitNewFinal();
            else
                activity.InitNew();
            const qint32 actId = nextId();
            activity.SetId(actId);
            activity.SetKind(type == QLatin1String("Initial_Activity")   ? QStringLiteral("I")
                             : type == QLatin1String("External_Process") ? QStringLiteral("R")
                                                                         : QStringLiteral("N"));
            activity.SetDescription(description);
            ProcessActivities all = process_.GetActivities();
            all.Add(activity);
            manager_.SetEntityProcessIds(net, type, key, -1, actId, -1);
        } else if (type == QLatin1String("State")) {
            ProcessState state;
            state.InitNew();
            const qint32 sttId = nextId();
            state.SetId(sttId);
            state.SetDescription(description);
            ProcessStates all = process_.GetStates();
            all.Add(state);
            manager_.SetEntityProcessIds(net, type, key, -1, -1, sttId);
        } else if (type == QLatin1String("Subprocess")) {
            ProcessSubprocess subprocess;
            subprocess.InitNew();
            const qint32 subProId = nextId();
            subprocess.SetId(subProId);
            subprocess.SetDescription(description);
            ProcessSubprocesses all = process_.GetSubprocesses();
            all.Add(subprocess);
            manager_.SetEntityProcessIds(net, type, key, subProId, -1, -1);
            subprocessOf_.insert(id, subProId);
        }
        return id;
    }

    // The state a subprocess stands on, as drawing one makes it; taken after the drawing, so
    // that the drawing's ids stay as they are.
    void ownState(qint32 subprocessEntity) {
        ProcessState state;
        state.InitNew();
        const qint32 sttId = nextId();
        state.SetId(sttId);
        ProcessStates states = process_.GetStates();
        states.Add(state);
        process_.GetSubprocesses().Item(subprocessOf_.value(subprocessEntity)).SetSttId(sttId);
    }

    void link(XmlNode& net, qint32 from, qint32 to) { manager_.addLink(net, from, to, EntitiesFolder); }
    void refine(XmlNode& net, qint32 refined, qint32 subNetId) {
        manager_.SetEntitySubNetId(net, QStringLiteral("K|%1").arg(refined), QStringLiteral("Refined_Activity"),
                                   subNetId);
    }

private:
    qint32 nextId() {
        const qint32 id = process_.GetLastId() + 1;
        process_.SetLastId(id);
        return id;
    }

    XmlDocument& dom_;
    XmlNode nets_;
    BusinessProcess process_;
    NetManager manager_;
    QHash<qint32, qint32> subprocessOf_;  // entity id -> subprocess id
};

void build(XmlDocument& dom) {
    SampleBuilder b(dom);
    // Root net: an order runs from its reception through a refined check to shipping.
    XmlNode root = b.net(1, 0, QStringLiteral("Order handling"));
    const qint32 receive =
        b.entity(root, 600, 1500, QStringLiteral("Initial_Activity"), QStringLiteral("Receive order"));
    const qint32 received = b.entity(root, 2700, 1500, QStringLiteral("State"), QStringLiteral("Order received"));
    const qint32 check = b.entity(root, 4800, 1500, QStringLiteral("Refined_Activity"), QStringLiteral("Check order"));
    const qint32 checked = b.entity(root, 6900, 1500, QStringLiteral("State"), QStringLiteral("Order checked"));
    const qint32 shipping = b.entity(root, 9000, 1500, QStringLiteral("Subprocess"), QStringLiteral("Shipping"));
    const qint32 invoice = b.entity(root, 6900, 3300, QStringLiteral("Activity"), QStringLiteral("Send invoice"));
    const qint32 paid = b.entity(root, 9000, 3300, QStringLiteral("State"), QStringLiteral("Invoice paid"));
    const qint32 close = b.entity(root, 11100, 3300, QStringLiteral("FinalActivity"), QStringLiteral("Close order"));
    const qint32 pack = b.entity(root, 11100, 1500, QStringLiteral("Activity"), QStringLiteral("Pack goods"));
    const qint32 shipped = b.entity(root, 13200, 1500, QStringLiteral("State"), QStringLiteral("Goods shipped"));
    const qint32 note =
        b.entity(root, 600, 3300, QStringLiteral("Note"), QStringLiteral("Orders above 10,000 need a second check."));
    Q_UNUSED(note);
    b.link(root, receive, received);
    b.link(root, received, check);
    b.link(root, check, checked);
    b.link(root, checked, shipping);
    b.link(root, checked, invoice);
    b.link(root, invoice, paid);
    b.link(root, paid, close);
    b.link(root, shipping, pack);
    b.link(root, pack, shipped);
    b.link(root, shipped, close);

    // The subnet of the refined activity, with the border entities of its two links.
    XmlNode sub = b.net(2, 1, QStringLiteral("Check order"));
    b.refine(root, check, 2);
    const qint32 in =
        b.entity(sub, 600, 1500, QStringLiteral("InputEntity"), QStringLiteral("Order received"), received);
    const qint32 stock = b.entity(sub, 2700, 1500, QStringLiteral("Activity"), QStringLiteral("Check stock"));
    const qint32 inStock = b.entity(sub, 4800, 1500, QStringLiteral("State"), QStringLiteral("Stock confirmed"));
    const qint32 credit = b.entity(sub, 6900, 1500, QStringLiteral("Activity"), QStringLiteral("Check credit"));
    const qint32 out =
        b.entity(sub, 9000, 1500, QStringLiteral("OutputEntity"), QStringLiteral("Order checked"), checked);
    b.link(sub, in, stock);
    b.link(sub, stock, inStock);
    b.link(sub, inStock, credit);
    b.link(sub, credit, out);
    b.ownState(shipping);

    // The process is named after the root net.
    XmlNode description =
        dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Properties/Description"));
    description.removeAllChildren();
    description.appendChild(
        textNode(QStringLiteral("Order handling")).child(QStringLiteral("Languages")).cloneNode(true));
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        XmlDocument dom;
        if (!dom.loadText(XmlTemplates().GetTemplateText(QStringLiteral("Document"))))
            throw Failure(FailureNo::XmlError, QStringLiteral("The document template cannot be read"));
        // Pattern folders stay relative: they are found in the templates folder of any machine.
        dom.selectSingleNode(QStringLiteral("//Properties/FileName")).writeValue(path);
        applyDocumentLanguage(dom, QStringLiteral("English"));
        build(dom);
        dom.save(path);

        // Open it as the program does and save it: upgrade completions and save preparation.
        cDocument doc;
        if (!doc.DocLoad(1, path, QString()))
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The sample does not load"));
        doc.MarkChanged();
        if (!doc.DocSave(false)) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The sample was not saved"));
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s%s\n", qPrintable(f.description), qPrintable(f.source));
        return 1;
    }
    return 0;
}
