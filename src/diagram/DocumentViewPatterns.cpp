// Saving the selected part of the net shown as a pattern file (.qmt): one Net element with a
// title entity that carries the user's description, then the selected entities and the links
// between them. The document itself does not change.

#include "diagram/DocumentView.h"
#include "document/cDocument.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "core/GeneralDialogs.h"
#include "platform/cCustomize.h"
#include "platform/controls/Cursors.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr int PatternDialogFlags = 566274;  // overwrite, extension differs, create, no read-only, explorer
const QString PatternFilter = QStringLiteral("DAZUVA Pattern Files (*.qmt)|*.qmt");
const QString PatternExtension = QStringLiteral("qmt");

// Looks up an element the pattern cannot be built without. A missing one raises a Failure that
// names the path, so callers can use the result without a null test.
XmlNode requiredNode(const XmlDocument& dom, const QString& path) {
    const XmlNode node = dom.selectSingleNode(path);
    if (node.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element %1 is missing").arg(path));
    return node;
}

// Border and title entities never go into a pattern, nor links that would hang loose.
bool cleanSelection(DiagramControl& diagram) {
    // Nodes must be handled before links, because the link test below reads whether both ends are
    // still selected. If a title, an activity and a link between them are selected, the title
    // drops out here and the link then follows, leaving the activity alone.
    for (DiagramNode* node : diagram.SelNodes().toList())
        if (NetFormat::isBorderType(node->Tag()) || node->Tag() == NetFormat::TitleEntity) node->setSelected(false);
    for (DiagramLink* link : diagram.SelLinks().toList())
        if (!link->Org() || !link->Dst() || !link->Org()->Selected() || !link->Dst()->Selected())
            link->setSelected(false);
    // False means no entity is left to save. The links need no count, since one without two
    // selected ends has already been dropped.
    return diagram.SelNodes().Count() > 0;
}
}  // namespace

void DocumentView::DocSaveAsPattern() {
    traced("cDocument.DocSaveAsPattern", [&] {
        if (!AddFlow) return;
        DiagramControl& diagram = *AddFlow;
        {
            // The wait cursor is confined to this block so that it is gone before the dialogs
            // below open; a second guard covers the writing.
            platform::PointerGuard wait(Qt::WaitCursor);
            if (!cleanSelection(diagram)) return;
        }

        QString description;
        QString title;
        // Cancelling here or in the file dialog leaves before anything is written, but the
        // selection stays as cleanSelection reduced it.
        if (!General::InputDialog(doc_.msgPromptPatternDescription, description, title, QString())) return;

        cCustomize settings;
        QString folder = settings.GetPatternsFolder();
        // With no patterns folder remembered yet, or a blank one, the dialog opens in the work
        // folder.
        if (folder.trimmed().isEmpty()) folder = settings.GetWorkFolder();
        FileDialogRequest request;
        request.filter = PatternFilter;
        request.defaultExt = PatternExtension;
        request.flags = PatternDialogFlags;
        request.fileName = description;
        request.initDir = folder;
        const FileDialogResult chosen = ui().saveFile(request);
        if (!chosen.accepted || chosen.path.isEmpty()) return;
        QString path = chosen.path;
        // The extension is added and not swapped: if the dialog reports a differing one for
        // "flow.txt", the file becomes "flow.txt.qmt". The read-only test has to follow, so that
        // it looks at the final path.
        if (chosen.extensionDiffered) path += QLatin1Char('.') + PatternExtension;
        if (QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner)) {
            ui().message(
                {doc_.MsgDocSaveFileReadOnly, General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }

        platform::PointerGuard wait(Qt::WaitCursor);
        // The folder is remembered before the pattern is built, so the next dialog opens there
        // even if a step below fails.
        settings.SetPatternsFolder(General::GetFolderOfPath(path));
        const QString netPatternFolder =
            requiredNode(doc_.Definition(), QStringLiteral("/BPDefinition/Properties/NetPatternPath")).text();
        const QString entityPatternFolder =
            requiredNode(doc_.Definition(), QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
        const XmlNode language = doc_.MakeFirstLanguagesNodeForNets(nullptr, description, QString());

        NetManager netManager;
        XmlNode net = netManager.CreateNet(netPatternFolder, 1);
        netManager.PreparePatternNet(net, 0);
        const XmlNode languages = requiredNode(doc_.Definition(), QStringLiteral("/BPDefinition/Languages"));
        // The title is added before the selection is copied, so GetLastEntityId in the next
        // statement finds the title and not a copied entity. Languages is passed as a clone, which
        // keeps the document's definition out of the pattern's hands.
        netManager.AddEntity(net, 0, 0, NetFormat::TitleEntity, entityPatternFolder, languages.cloneNode(true), 0, 0);
        XmlNode titleEntity = netManager.GetEntityNode(net, netManager.GetLastEntityId(net), NetFormat::TitleEntity);
        XmlNode titleLanguages = titleEntity.child(QStringLiteral("Languages"));
        if (titleLanguages.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The title entity of the pattern has no Languages"));
        // The title arrives with the languages of the definition; they are removed so that the
        // user's description is the only content left under Languages.
        titleLanguages.removeAllChildren();
        titleLanguages.appendChild(language.cloneNode(true));
        netManager.SetTitleText(net, titleEntity);
        qint32 result = 0;
        netManager.CopySelectionToNet(net, entityPatternFolder, diagram, languages.cloneNode(true), result);

        XmlDocument pattern;
        // The net is turned into text and parsed again as a document of its own. A parse error
        // throws before save is called, so an existing file at that path is not overwritten with a
        // broken pattern.
        if (!pattern.loadText(net.xml()))
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("The pattern could not be built: %1").arg(pattern.parseError()));
        pattern.save(path);
        // Only a written pattern restarts the history: a cancelled or refused save keeps Undo.
        doc_.InicializarVector();

        for (DiagramNode* node : diagram.SelNodes().toList()) node->setSelected(false);
        diagram.Refresh();
    });
}
