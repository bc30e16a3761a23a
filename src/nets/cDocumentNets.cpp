// The nets of a document: the current net, the net list and its counter, the working marks.

#include "document/cDocument.h"

#include "core/General.h"
#include "document/DocumentSurface.h"
#include "nets/NetGraph.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

namespace {
XmlNode requireNode(const XmlDocument& dom, const QString& path) {
    XmlNode n = dom.selectSingleNode(path);
    if (n.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element %1 is missing").arg(path));
    return n;
}

const QString LastNetIdPath = QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId");
const QString EntitiesPatternPath = QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath");
const QString NetPatternPath = QStringLiteral("/BPDefinition/Properties/NetPatternPath");

qint32 lastNetIdOf(const XmlDocument& dom) {
    const XmlNode last = requireNode(dom, LastNetIdPath);
    qint32 value = 0;
    if (!NetGraph::toNumber(last.text().toUtf8(), &value))
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("LastNetId is not a whole number: '%1'").arg(last.text()));
    return value;
}

qint32 highestNetIdOf(const XmlDocument& dom) {
    qint32 highest = 0;
    for (const XmlNode& net :
         requireNode(dom, QStringLiteral("/BPDefinition/DovediREVaraz/Nets")).children(QStringLiteral("Net"))) {
        const XmlNode id = net.child(QStringLiteral("NetId"));
        qint32 value = 0;
        // An id beyond the range can never be handed out, so it cannot be taken twice.
        if (!id.isNull() && NetGraph::toNumber(id.text().toUtf8(), &value) && value <= NetFormat::MaxId)
            highest = std::max(highest, value);
    }
    return highest;
}

// Replaces the children of a Languages element by a copy of one entry.
void replaceEntries(XmlNode languages, const XmlNode& entry) {
    languages.removeAllChildren();
    languages.appendChild(entry.cloneNode(true));
}

// The text of a child of a net's Properties; fails when it is missing.
QString lookText(const XmlNode& net, const char* name) {
    const XmlNode value = net.selectSingleNode(QStringLiteral("Properties/") + QLatin1String(name));
    if (value.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net has no Properties/%1").arg(QLatin1String(name)));
    return value.text();
}

template <class T>
T lookValue(const XmlNode& net, const char* name, std::optional<T> (*read)(const QString&)) {
    const QString text = lookText(net, name);
    const std::optional<T> value = read(text);
    if (!value)
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("The net's %1 cannot be read: '%2'").arg(QLatin1String(name), text));
    return *value;
}
}  // namespace

qint32 cDocument::AddNet(XmlDocument& dom, qint32 parentNetId, const QString& title) {
    return traced("cDocument.AddNet", [&] {
        // Net ids stay within the range that every reader of the document holds them in. A
        // LastNetId below a net already there (a damaged or hand-edited document) must not give
        // the new net an id that is taken or out of range.
        const qint32 last = std::max(lastNetIdOf(dom), highestNetIdOf(dom));
        if (last >= NetFormat::MaxId)
            throw Failure(FailureNo::Overflow,
                          QStringLiteral("The document has no free net id: LastNetId is %1, and a net id is at most %2")
                              .arg(last)
                              .arg(NetFormat::MaxId));
        const qint32 netId = last + 1;
        const QString netPatternFolder = requireNode(dom, NetPatternPath).text();
        const QString entityPatternFolder = requireNode(dom, EntitiesPatternPath).text();
        const XmlNode entry = MakeFirstLanguagesNodeForNets(&dom, title, QString());

        if (parentNetId == 0)
            replaceEntries(
                requireNode(dom, QStringLiteral(
                                     "/BPDefinition/DazuvaBPEngine/BusinessProcess/Properties/Description/Languages")),
                entry);

        NetManager netManager;
        XmlNode net = netManager.CreateNet(netPatternFolder, netId);
        XmlNode parent = net.child(QStringLiteral("NetParentId"));
        if (parent.isNull()) parent = net.appendElement(QStringLiteral("NetParentId"));
        parent.setText(QString::number(parentNetId));

        netManager.AddEntity(net, 0, 0, NetFormat::TitleEntity, entityPatternFolder,
                             requireNode(dom, QStringLiteral("/BPDefinition/Languages")).cloneNode(true), 0, 0);
        const qint32 titleId = netManager.GetLastEntityId(net);
        const XmlNode titleEntity = netManager.GetEntityNode(net, titleId, NetFormat::TitleEntity);
        XmlNode titleLanguages = titleEntity.child(QStringLiteral("Languages"));
        if (titleLanguages.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The title entity of the new net has no Languages"));
        replaceEntries(titleLanguages, entry);
        netManager.SetTitleText(net, titleEntity.cloneNode(true));

        XmlNode nets = requireNode(dom, QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
        nets.appendChild(net);
        requireNode(dom, LastNetIdPath).setText(QString::number(netId));
        mNets = nets;
        return netId;
    });
}

void cDocument::LoadNet(qint32 pNetId) {
    traced("cDocument.LoadNet", [&] {
        if (mNets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no nets"));
        mCurrentNet =
            mNets.selectSingleNode(QStringLiteral("Net[NetId=$id]"), {{QStringLiteral("id"), double(pNetId)}});
        mCurrentNetId = pNetId;
    });
}

XmlNode cDocument::GetNets() {
    return traced("cDocument.GetNets", [&] {
        if (mNets.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no nets"));
        return mNets.cloneNode(true);
    });
}

bool cDocument::GetExistNets() {
    // The XML text of an element is never empty, so any Nets element, even an empty one, counts;
    // nothing is written out to find that.
    return !mNets.isNull();
}

qint32 cDocument::CalcMaxNetId() {
    return traced("cDocument.CalcMaxNetId", [&] { return lastNetIdOf(mDomDefinition); });
}

void cDocument::SetLastNetId(XmlDocument& dom, qint32 pNetId) {
    traced("cDocument.SetLastNetId", [&] { requireNode(dom, LastNetIdPath).setText(QString::number(pNetId)); });
}

void cDocument::ClearMarksInEntities() {
    traced("cDocument.ClearMarksInEntities", [&] { NetGraph::ClearMarks(mNets); });
}

bool cDocument::writeBackShownNet() {
    const bool written = step(
        [&] {
            QString entityPatternFolder = requireNode(mDomDefinition, EntitiesPatternPath).text();
            // A document without a diagram has nothing to write into its net.
            if (mSurface) mSurface->storeNet(mCurrentNet, entityPatternFolder);
        },
        [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.SaveNet")); });
    if (written) {
        mDiagramUnwritten = false;
        return true;
    }
    ++mWriteBackFailures;
    // An edit the net did not take does not stay on show as done: the diagram shows the net
    // again. Where it cannot, the edit stays marked, so that a save writes it or fails.
    mDiagramUnwritten = true;
    if (mSurface && mCurrentNet)
        step(
            [&] {
                mSurface->showRestoredNet(mSurface->scrollX(), mSurface->scrollY(), nullptr);
                mDiagramUnwritten = false;
            },
            [](const Failure& f) { General::ReportError(f, QStringLiteral("cDocument.SaveNet"), {}, false); });
    return false;
}

void cDocument::SaveNet() {
    // The write-back touches only the looks of entities and links the net holds.
    DefinitionKept kept(*this);
    // A write-back that fails is reported and takes no snapshot of a net written halfway: the
    // history is kept, so Undo still goes back to the last state it holds.
    if (!writeBackShownNet()) return;
    // A snapshot that cannot be written is reported by the snapshot itself.
    AddFileToDiskUndoRedo();
    kept.done();
}

void cDocument::ApplyNetProperties(const XmlNode& net) {
    // A look that cannot be applied is reported and gives up the history, which no longer
    // matches what the diagram shows.
    step(
        [&] {
            traced("cDocument.ApplyNetProperties", [&] {
                // Each setting reaches the diagram as it is read: one that cannot be read leaves
                // those before it applied.
                const auto apply = [&](const DocumentSurface::NetLook& look) {
                    if (mSurface) mSurface->applyLook(look);
                };
                const bool showGrid = lookValue<bool>(net, "ShowGrid", NetFormat::readBool);
                apply({.showGrid = showGrid});
                RaiseActualizarShowGrid(showGrid);

                const bool snap = lookValue<bool>(net, "SnapToGrid", NetFormat::readBool);
                apply({.snapToGrid = snap});
                RaiseActualizarSnapToGrid(snap);

                const QString gridSizeText = lookText(net, "GridSize");
                const std::optional<double> gridSize = NetFormat::readSingle(gridSizeText);
                if (!gridSize)
                    throw Failure(FailureNo::TypeMismatch, QStringLiteral("The net's GridSize cannot be read"));
                apply({.gridSize = *gridSize});
                RaiseActualizarGridSize(gridSizeText);

                apply({.gridColor = lookValue<qint32>(net, "GridColor", NetFormat::readColor)});
                apply({.gridStyle = lookValue<qint32>(net, "GridStyle", NetFormat::readInt)});
                apply({.backColor = lookValue<qint32>(net, "BackColor", NetFormat::readColor)});

                if (const std::optional<qint32> zoom = NetFormat::readInt(lookText(net, "ZoomLevel")))
                    ChangeZoomLevel(*zoom);
                if (mSurface) mSurface->refresh();
            });
        },
        [&](const Failure& f) { historyLost(f); });
}
