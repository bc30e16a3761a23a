// Operations of cDocument that nobody has built yet. Each fails with 5 until its folder
// defines it; delete its line here when you build it.

#include "document/cDocument.h"

#define PENDING(name) throw Failure(FailureNo::InvalidArgument, QStringLiteral(name " is not available yet"))

void cDocument::ofrmDocument_ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc) { PENDING("ofrmDocument_ChangeDocToEntity"); }
void cDocument::ofrmDocument_ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc) { PENDING("ofrmDocument_ChangeDocToSubNet"); }
void cDocument::ofrmDocument_ActualizarTareas(const XmlNode& NodeTareas) { PENDING("ofrmDocument_ActualizarTareas"); }
void cDocument::ofrmEditExpActivity_UpdateProfiles() { PENDING("ofrmEditExpActivity_UpdateProfiles"); }
void cDocument::ofrmEditOrgFrame_UpdateProfiles() { PENDING("ofrmEditOrgFrame_UpdateProfiles"); }
