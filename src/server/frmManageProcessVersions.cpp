// The version commands of the server process manager: delete a version, make it the active
// one, save it as a local process document. Each works on the selected version node.
#include "server/frmManageProcess.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "platform/Xml.h"
#include "platform/controls/TreeViewX.h"
#include "server/Synchronizer.h"

#include <QScopeGuard>

namespace {
// A version's name proposed as a file name: no folder separators or characters a file name
// cannot hold, so the name stays a name in the folder the user picks.
QString proposedFileName(const QString& versionName) {
    // Control characters, which are those below code 32, and the nine listed characters each
    // become one underscore, so "Q1/Q2: final" turns into "Q1_Q2_ final" and keeps its length.
    QString name;
    for (const QChar c : versionName)
        name += (c < QChar(32) || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar(u'_') : c;
    // Trimming comes before the dot loop so that dots behind leading blanks are found too: "
    // ..draft" becomes "draft". A name made only of dots comes out empty.
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name;
}
}  // namespace

// Call this last in a command. The parent is fetched and selected before FillVersions replaces
// what lies beneath it, so the selection does not rest on a version node that the reload takes
// away.
void frmManageProcess::reloadVersionsOf(const platform::TreeNode& versionNode) {
    platform::TreeNode versions = versionNode.parent();
    if (!versions.isValid()) return;
    versions.select();
    FillVersions(versions);
}

// Nothing reaches the server until a version node is selected and the user has answered Yes. When
// askServer returns false it has already shown the failure, so the method just leaves and the tree
// stays as it was.
void frmManageProcess::DeleteVersion() {
    traced("frmManageProcess.DeleteVersion", [&] {
        const platform::TreeNode node = TreeProcess->selectedNode();
        const std::optional<qint32> version = VersionOfNode(node);
        if (!version) {
            ui().message({MsgMustSelectVersionToDelete, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        MessageRequest question{MsgDeleteVersion, windowTitle(), MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        // The id comes from the text of the process node above, so it is read while the version
        // node still hangs in the tree.
        const qint32 id = GetPngIdFromNode(node);
        if (!askServer(QStringLiteral("DeleteVersion"), [&] { oSyncro->DeleteVersion(id, *version); })) return;
        reloadVersionsOf(node);
    });
}

// Follows the same path as DeleteVersion but without a question first. The reload covers the whole
// Versions node, not just the selected version.
void frmManageProcess::SetActiveVersion() {
    traced("frmManageProcess.SetActiveVersion", [&] {
        const platform::TreeNode node = TreeProcess->selectedNode();
        const std::optional<qint32> version = VersionOfNode(node);
        if (!version) {
            ui().message({MsgMustSelectVersionForSetActive, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        const qint32 id = GetPngIdFromNode(node);
        if (!askServer(QStringLiteral("SetActiveVersion"), [&] { oSyncro->SetActiveVersion(id, *version, 1); })) return;
        reloadVersionsOf(node);
    });
}

// The server's document is fetched and parsed before the user is asked for a path, so a missing or
// unreadable version never gets as far as the save dialog.
void frmManageProcess::LocalCopy() {
    handle(QStringLiteral("LocalCopy"), [&] {
        const platform::TreeNode node = TreeProcess->selectedNode();
        const std::optional<qint32> version = VersionOfNode(node);
        if (!version) {
            ui().message({MsgMustSelectVersionForLocalCopy, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            return;
        }
        const qint32 id = GetPngIdFromNode(node);
        // Both are declared outside the inner block because they are needed after the server's
        // list has gone out of scope there.
        ServerVersion found;
        XmlDocument document;
        {
            ServerProcessList list;
            if (!askServer(QStringLiteral("LocalCopy"), [&] { list = oSyncro->GetProcessVersion(id, *version); }))
                return;
            // Item counts from 1, and Item(1) is only valid on a filled collection, so the process
            // list and its version list are both checked before either is read.
            if (list.Count() == 0 || list.Item(1).GetVersions().Count() == 0)
                throw Failure(FailureNo::ObjectNotSet,
                              QStringLiteral("The server did not give version %1 of process %2").arg(*version).arg(id));
            found = list.Item(1).GetVersions().Item(1);
            if (!document.loadText(found.GetDocumentXml()))
                throw Failure(FailureNo::InvalidArgument,
                              QStringLiteral("The server's copy of version %1 is no process document: %2")
                                  .arg(*version)
                                  .arg(document.parseError()));
        }
        FileDialogRequest request;
        request.filter = QStringLiteral("DAZUVA Files (*.qmf)|*.qmf");
        request.defaultExt = QStringLiteral("qmf");
        request.fileName = proposedFileName(found.GetName());
        const FileDialogResult chosen = ui().saveFile(request);
        if (!chosen.accepted) return;
        QString path = chosen.path;
        // The extension is appended, not swapped: a chosen "plan.txt" that the dialog reports as
        // differing is saved as "plan.txt.qmf".
        if (chosen.extensionDiffered) path += QStringLiteral(".qmf");
        // The document records its own location, so the chosen path is written into it before
        // saving. A document without this element is saved unchanged.
        XmlNode fileName = document.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName"));
        // An empty FileName stays empty: there is no value to replace.
        if (!fileName.isNull() && fileName.hasChildNodes()) fileName.setFirstChildText(path);
        document.save(path);
    });
}
