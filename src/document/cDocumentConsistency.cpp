// Whether the process definition is known to agree with the nets, so that the pass after a
// deletion may look only at what the deletion touched.

#include "document/cDocument.h"

namespace {
// Tags the mark among the data kept about the root element; a new tree drops it.
const char kConsistentMark = 0;
// Tags the snapshot whose state the tree is, while its count of edits has not moved.
const char kShownSnapshot = 0;

struct ShownSnapshot {
    quint64 edits;
    qint16 number;
};

std::shared_ptr<void>& markOf(const XmlDocument& dom) { return dom.documentElement().attachment(&kConsistentMark); }
}  // namespace

bool cDocument::DefinitionKnownConsistent() const {
    if (mDomDefinition.isEmpty()) return false;
    const std::shared_ptr<void>& mark = markOf(mDomDefinition);
    return mark && *static_cast<const quint64*>(mark.get()) == mDomDefinition.edits();
}

void cDocument::MarkDefinitionConsistent() {
    if (mDomDefinition.isEmpty()) return;
    markOf(mDomDefinition) = std::make_shared<quint64>(mDomDefinition.edits());
    // Still the state of the last snapshot taken or restored: a return to it agrees as well.
    if (const std::shared_ptr<void>& shown = mDomDefinition.documentElement().attachment(&kShownSnapshot)) {
        const auto& snapshot = *static_cast<const ShownSnapshot*>(shown.get());
        if (snapshot.edits == mDomDefinition.edits()) mAgreedSnapshots.insert(snapshot.number);
    }
}

void cDocument::snapshotShown(qint16 number, bool restored) {
    if (mDomDefinition.isEmpty()) return;
    // An undo or redo gives back the state of the snapshot exactly (as a parse of its print,
    // which reads every id and type alike), so what agreed then agrees now.
    const bool agreed = restored ? mAgreedSnapshots.contains(number) : DefinitionKnownConsistent();
    if (!restored) mAgreedSnapshots.remove(number);  // a number used again names a new state
    mDomDefinition.documentElement().attachment(&kShownSnapshot) =
        std::make_shared<ShownSnapshot>(ShownSnapshot{mDomDefinition.edits(), number});
    if (agreed) MarkDefinitionConsistent();
}

cDocument::DefinitionKept::DefinitionKept(cDocument& document)
    : document_(document),
      consistent_(document.DefinitionKnownConsistent()),
      writeBackFailures_(document.mWriteBackFailures) {}

void cDocument::DefinitionKept::done() {
    if (consistent_ && document_.mWriteBackFailures == writeBackFailures_) document_.MarkDefinitionConsistent();
}
