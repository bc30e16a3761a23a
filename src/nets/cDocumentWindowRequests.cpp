// What the nets ask of the document window. The window's folder defines these with the
// window; until then they fail as every operation not built yet does. They are called only
// while the document has a window.

#include "document/cDocument.h"

void cDocument::windowSetNetCaption(const QString&) {
    throw Failure(FailureNo::InvalidArgument, QStringLiteral("windowSetNetCaption is not available yet"));
}

void cDocument::windowSelectNet(qint32) {
    throw Failure(FailureNo::InvalidArgument, QStringLiteral("windowSelectNet is not available yet"));
}
