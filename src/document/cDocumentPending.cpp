// Operations of cDocument that nobody has built yet. Each fails with 5 until its folder
// defines it; delete its line here when you build it.
// Not listed while their types are not in the tree yet: GetNodeSelecteds, BuscarCoincidencias.

#include "document/cDocument.h"

#define PENDING(name) throw Failure(FailureNo::InvalidArgument, QStringLiteral(name " is not available yet"))

void cDocument::DocSaveAsPattern() { PENDING("DocSaveAsPattern"); }
bool cDocument::SaveGraphicsByWordDocumentation() { PENDING("SaveGraphicsByWordDocumentation"); }
void cDocument::EditBPProperties() { PENDING("EditBPProperties"); }
bool cDocument::VerificarExisteProfile(const QString& description, const QString& profileId) { PENDING("VerificarExisteProfile"); }
void cDocument::AddRootItemFromActivity(const QString& description, const QString& profileId, qint32 actId, const QString& entityType) { PENDING("AddRootItemFromActivity"); }
void cDocument::Buscar(const QString& pActId, qint32 pNetId) { PENDING("Buscar"); }
void cDocument::ofrmDocument_GoToActivity(qint32 pNetId, qint32 entityId) { PENDING("ofrmDocument_GoToActivity"); }
void cDocument::ofrmDocument_AssignActivity() { PENDING("ofrmDocument_AssignActivity"); }
void cDocument::ofrmDocument_GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& key, const QString& LanguageId, const QString& text) { PENDING("ofrmDocument_GrabarDescripcionActividadenTrees"); }
void cDocument::ofrmEditExpActivity_UpdateProfiles() { PENDING("ofrmEditExpActivity_UpdateProfiles"); }
void cDocument::ofrmEditOrgFrame_UpdateProfiles() { PENDING("ofrmEditOrgFrame_UpdateProfiles"); }
