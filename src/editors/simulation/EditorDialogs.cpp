/*
 * Opens the modal editors for distributions, schedules and documentation on a copy of the caller's
 * node. The three edits share runOnCopy, which is told through a member pointer where each dialog
 * keeps its element.
 */
#include "editors/simulation/EditorDialogs.h"

#include "base/UiServices.h"
#include "editors/simulation/frmEditDistribution.h"
#include "editors/simulation/frmEditDocumentation.h"
#include "editors/simulation/frmEditSchedule.h"
#include "platform/processmodel/SimulationSchedule.h"

namespace {
// Runs the dialog on a copy held in member; on acceptance node becomes that copy.
template <class Dialog>
bool runOnCopy(Dialog& dialog, XmlNode Dialog::*member, XmlNode& node) {
    // Tested before the dialog opens, so a null node raises a failure instead of giving an empty
    // editor.
    if (node.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    dialog.*member = node.cloneNode(true);
    ui().runModal(dialog);
    if (dialog.Cancelado()) return false;
    // This points the caller's variable at the edited copy. The element it referred to before is
    // not changed, so a caller that keeps it in a document has to put the new one in its place.
    node = dialog.*member;
    return true;
}
}  // namespace

bool EditorDialogs::EditDistributionMethod(XmlNode& node) {
    return traced("EditorDialogs.EditDistributionMethod", [&] {
        frmEditDistribution dialog;
        return runOnCopy(dialog, &frmEditDistribution::Method, node);
    });
}

bool EditorDialogs::EditSchedule(XmlNode& node) {
    return traced("EditorDialogs.EditSchedule", [&] {
        frmEditSchedule dialog;
        return runOnCopy(dialog, &frmEditSchedule::Schedule, node);
    });
}

XmlNode EditorDialogs::GetDefaultSchedule() {
    return traced("EditorDialogs.GetDefaultSchedule", [&] { return SimulationSchedule::DefaultXml(); });
}

bool EditorDialogs::EditDocumentation(XmlNode& node, const XmlNode& languages) {
    return traced("EditorDialogs.EditDocumentation", [&] {
        frmEditDocumentation dialog;
        dialog.oLanguages = languages.isNull() ? XmlNode() : languages.cloneNode(true);
        return runOnCopy(dialog, &frmEditDocumentation::Documentation, node);
    });
}
