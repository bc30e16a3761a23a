// Creating a document from the template and loading one from a file or from XML text.

#include "document/DocumentLanguages.h"
#include "document/cDocument.h"
#include "platform/XmlChangeLog.h"

#include "core/General.h"
#include "base/UiServices.h"
#include "platform/BackgroundFileEngine.h"
#include "platform/Numbers.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"

#include <QFileInfo>

namespace {
[[noreturn]] void notAProcessDocument(const QString& element) {
    throw Failure(
        FailureNo::ObjectNotSet,
        QStringLiteral("This is not a process document that can be opened: the element %1 is missing.").arg(element));
}

XmlNode requireNode(const XmlDocument& dom, const QString& path) {
    XmlNode n = dom.selectSingleNode(path);
    if (!n) notAProcessDocument(path);
    return n;
}

// A whole number of the document ("1", " 2 "); anything else fails with 13.
qint32 wholeNumber(const XmlNode& node, const QString& what) {
    const std::optional<qint32> value = wholeNumberOf(node.text());
    if (!value)
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("%1 is not a whole number: '%2'").arg(what, node.text().trimmed()));
    return *value;
}

const QString PanelState = QStringLiteral("/BPDefinition/Panels/Panel[PanelId=$id]/State");
}  // namespace

bool cDocument::ExistPaths(const QStringList& paths) {
    return traced("cDocument.ExistPaths", [&] {
        for (const QString& path : paths) {
            // A folder named by a document counts only inside the templates folder.
            const QString resolved = XmlTemplates::ResolvePatternPath(path);
            if (resolved.isEmpty() || !QFileInfo(resolved).isDir()) return false;
        }
        return true;
    });
}

void cDocument::DocCreate(qint32 DocId, const QString& pName, const QString& pDocXmlType) {
    traced("cDocument.DocCreate", [&] {
        cCustomize settings;
        const QString templatesFolder = settings.GetTemplatesFolder();
        const QString text = XmlTemplates().GetTemplateText(settings.GetDocumentTemplateName(), QString(), true);
        CantidadUndoPermitida = settings.GetUndoCount();

        XmlDocument work;
        if (!work.loadText(text))
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("The document template cannot be read: %1").arg(work.parseError()));
        XmlNode fileName = requireNode(work, QStringLiteral("/BPDefinition/Properties/FileName"));
        fileName.writeValue(fileName.text() + QString::number(DocId));
        for (const char* path :
             {"/BPDefinition/Properties/EntitiesPatternPath", "/BPDefinition/Properties/NetPatternPath",
              "/BPDefinition/Properties/BehaviorPatternPath"}) {
            XmlNode folder = requireNode(work, QLatin1String(path));
            folder.writeValue(templatesFolder + QLatin1Char('/') + folder.text());
        }
        applyDocumentLanguage(work, settings.GetDocumentLanguage());
        AddNet(work, 0, pName);
        mHasFile = false;
        if (!pDocXmlType.isEmpty()) DocSetType(work, pDocXmlType);
        DocLoad(DocId, QString(), work.xml());

        // The history starts from one snapshot of the new document.
        RaiseActualizarRedraw(false);
        EliminarArchivosTemporales();
        InicializarVectorSinAgregar();
        AddFileToDiskUndoRedo();
        RaiseActualizarRedraw(true);
    });
}

bool cDocument::DocLoad(qint32 pDocId, const QString& pDocFileName, const QString& pDocString) {
    return traced("cDocument.DocLoad", [&] {
        XmlDocument dom;
        CantidadUndoPermitida = cCustomize().GetUndoCount();
        ChangeLanguage(false);

        const bool fromText = !pDocString.trimmed().isEmpty();
        XmlFileRead read;  // the file's bytes: the first snapshot when loading changes nothing
        // Looked at before it is read: a change while it is read shows at the next save.
        FileStamp stamp;
        if (!fromText) stamp = FileStamp::of(pDocFileName);
        const bool parsed = fromText ? dom.loadText(pDocString) : dom.loadFile(pDocFileName, &read);
        if (!parsed)
            throw Failure(
                FailureNo::XmlError,
                fromText ? QStringLiteral("The text is not a well-formed XML document: %1").arg(dom.parseError())
                : read.size >= 0  // else the file did not open (a pipe, a folder, no right to read)
                    ? QStringLiteral("The file '%1' is not a well-formed XML document: %2")
                          .arg(pDocFileName, dom.parseError())
                    : QStringLiteral("The file '%1' cannot be opened: %2").arg(pDocFileName, dom.parseError()));
        // The bytes read are the first snapshot while loading changed nothing: copied from the
        // file while the document is checked and drawn (the tree was parsed in place of them), and
        // not taken when the file changed in between.
        std::optional<SnapshotCopy> asRead;
        bool readSettles = false;
        if (!fromText) {
            asRead.emplace().keepFile(pDocFileName, read);
            readSettles = read.settled;
        }
        // Nothing of the object changes until the tree has what loading needs.
        const XmlDocument previous = mDomDefinition;
        mDomDefinition = dom;
        bool agreed = false;  // the definition agrees with the nets (the check asked)
        try {
            agreed = checkDocument();
        } catch (Failure& f) {
            mDomDefinition = previous;
            // The user reads what is wrong and where; the trace stays with the failure.
            f.description = (fromText ? QStringLiteral("The document cannot be opened: %1.")
                                      : QStringLiteral("The document '%1' cannot be opened: %2.").arg(pDocFileName))
                                .arg(f.description);
            throw;
        } catch (...) {
            mDomDefinition = previous;
            throw;
        }
        if (!fromText) {
            XmlNode fileName = requireNode(mDomDefinition, QStringLiteral("/BPDefinition/Properties/FileName"));
            // A document saved here names its own path already; writing it again would be no change.
            // The whole content counts: a second text part left behind would be read as part
            // of the path the next save writes to.
            if (fileName.text() != pDocFileName) fileName.setCData(pDocFileName);
            mHasFile = true;
            mFileStamp = stamp;
            mFileStamp.size = read.size;
            mFileStamp.digest = read.digest;
        }

        // Pattern folders.
        const QString folderPaths[] = {QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath"),
                                       QStringLiteral("/BPDefinition/Properties/NetPatternPath"),
                                       QStringLiteral("/BPDefinition/Properties/BehaviorPatternPath")};
        QStringList folders;
        for (const QString& path : folderPaths) folders << mDomDefinition.selectSingleNode(path).text();
        if (!ExistPaths(folders)) {
            const MsgResult answer =
                ui().message({MsgDocUpdatePath, General::ApplicationTitle(), MsgIcon::Question, MsgButtons::YesNo});
            if (answer != MsgResult::Yes) return false;
            const QString templatesFolder = cCustomize().GetTemplatesFolder();
            const QString standard[] = {QStringLiteral("/Entities/Petri"), QStringLiteral("/Net"),
                                        QStringLiteral("/Behavior")};
            for (int i = 0; i < 3; ++i)
                mDomDefinition.selectSingleNode(folderPaths[i]).writeValue(templatesFolder + standard[i]);
        }

        // Version.
        if (!mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version"))) {
            XmlNode properties = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties"));
            properties.appendElementCData(QStringLiteral("Version"), QLatin1String(CurrentVersion));
        }
        // Completing a document of this version adds nothing the agreement reads; an older
        // one's upgrade rewrites parts of the definition.
        agreed = agreed &&
                 mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version")).text().trimmed() ==
                     QLatin1String(CurrentVersion);
        if (!UpgradeDocumentVersion()) return false;

        setCaption(mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text());

        const auto panelVisible = [&](const char* panel) {
            const XmlNode state =
                mDomDefinition.selectSingleNode(PanelState, {{QStringLiteral("id"), QLatin1String(panel)}});
            return wholeNumber(state, QLatin1String(panel)) == 1;
        };
        mDocPanelVisible = panelVisible("frmDocumentation");
        mTasksPanelVisible = panelVisible("frmTasks");
        mTreesPanelVisible = panelVisible("frmTrees");

        mNets = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
        mCurrentNet = mNets.selectSingleNode(QStringLiteral("Net[NetParentId=0]"));
        mCurrentNetId =
            wholeNumber(mCurrentNet.child(QStringLiteral("NetId")), QStringLiteral("the NetId of the root net"));
        mRootNetId = mCurrentNetId;
        NetId = mCurrentNetId;

        reloadModel();
        if (windowMaker()) windowMaker()(*this);

        RaiseActualizarRedraw(false);
        InicializarVectorSinAgregar();
        EliminarArchivosTemporales();
        const PrintedDocument printed{asRead ? &*asRead : nullptr, 0, readSettles};
        addSnapshot(asRead ? &printed : nullptr);
        if (agreed) markAgreedAtOpen();
        if (!fromText) keepPreparationAtOpen();
        RaiseActualizarRedraw(true);

        ChangeLanguage(true);
        return true;
    });
}
