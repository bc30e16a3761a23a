// Whether the process definition is known to agree with the nets, so that the pass after a
// deletion may look only at what the deletion touched.

#include "document/cDocument.h"

namespace {
// Tags the mark among the data kept about the root element; a new tree drops it.
const char kConsistentMark = 0;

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
}

cDocument::DefinitionKept::DefinitionKept(cDocument& document)
    : document_(document),
      consistent_(document.DefinitionKnownConsistent()),
      writeBackFailures_(document.mWriteBackFailures) {}

void cDocument::DefinitionKept::done() {
    if (consistent_ && document_.mWriteBackFailures == writeBackFailures_) document_.MarkDefinitionConsistent();
}
