/*
 * Adds a second working copy, the subprocess, to the state dialog. loadMoreCopies must fill it
 * before the id, the extended properties or handBack ask for it, or subprocess() throws.
 */
#include "editors/states/frmEditSubProcess.h"

#include "core/DialogKit.h"

#include <QScopeGuard>

frmEditSubProcess::frmEditSubProcess()
    : StateDialog(QStringLiteral("frmEditSubProcess"), QStringLiteral("SubProcess Properties"), 4440) {}

ProcessSubprocess& frmEditSubProcess::subprocess() {
    if (!mSubprocess) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No subprocess is being edited"));
    return *mSubprocess;
}

void frmEditSubProcess::loadMoreCopies() {
    const ProcessSubprocess stored = oSubprocesses.Item(QString::number(mSubprocessId));
    if (stored.isNull())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The process holds no subprocess %1").arg(mSubprocessId));
    mSubprocess.emplace();
    mSubprocess->LoadXml(stored.GetXml(true).cloneNode(true).cloneNode(true));
}

bool frmEditSubProcess::handBack() {
    const ProcessSubprocess stored = oSubprocesses.Item(QString::number(subprocess().GetId()));
    if (stored.isNull()) return false;
    // Taken before the update, because afterwards the collection holds the edited subprocess and
    // the old content could not be restored.
    ProcessSubprocess before;
    before.LoadXml(stored.GetXml(true).cloneNode(true));
    bool ok = false;
    oSubprocesses.Update(subprocess(), &ok);
    if (!ok) return false;
    // The two go back together or not at all.
    bool stateOk = false;
    // The guard also runs when the state's hand-back throws, as stateOk is still false then. The
    // undo goes through handle because an exception leaving the guard's destructor would end the
    // program.
    auto putBack = qScopeGuard([&] {
        if (stateOk) return;
        handle(
            QStringLiteral("handBack"), [&] { oSubprocesses.Update(before); }, DialogKit::Report::Logged);
    });
    stateOk = StateDialog::handBack();
    return stateOk;
}
