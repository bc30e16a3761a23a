// Operations of cDocument that nobody has built yet. Each fails with 5 until its folder
// defines it; delete its line here when you build it.
// Not listed while their types are not in the tree yet: GetPictureSelected, GetNodeSelecteds, BuscarCoincidencias.

#include "document/cDocument.h"

#define PENDING(name) throw Failure(FailureNo::InvalidArgument, QStringLiteral(name " is not available yet"))

void cDocument::DocSaveAsPattern() { PENDING("DocSaveAsPattern"); }
bool cDocument::SaveGraphicsByWordDocumentation() { PENDING("SaveGraphicsByWordDocumentation"); }
void cDocument::EditBPProperties() { PENDING("EditBPProperties"); }
XmlNode cDocument::GetTextEntitySelected(bool& canEdit) { PENDING("GetTextEntitySelected"); }
void cDocument::ChangeEntityText(const XmlNode& texts) { PENDING("ChangeEntityText"); }
void cDocument::ChangeBusinessProcesDescription(const XmlNode& description) { PENDING("ChangeBusinessProcesDescription"); }
void cDocument::ChangeEntityPicture(const DiagramPicture& picture) { PENDING("ChangeEntityPicture"); }
void cDocument::PutPictureDispatcher(bool withDispatchers) { PENDING("PutPictureDispatcher"); }
void cDocument::SelectAll() { PENDING("SelectAll"); }
void cDocument::ChangeFont(const QString& fontName) { PENDING("ChangeFont"); }
void cDocument::ChangeFontSize(qint32 size) { PENDING("ChangeFontSize"); }
void cDocument::ChangeFontBold(bool bold) { PENDING("ChangeFontBold"); }
void cDocument::ChangeFontItalic(bool italic) { PENDING("ChangeFontItalic"); }
void cDocument::ChangeFontUnderline(bool underline) { PENDING("ChangeFontUnderline"); }
void cDocument::ChangeFontColor(qint32 color) { PENDING("ChangeFontColor"); }
void cDocument::ChangeDrawColor(qint32 color) { PENDING("ChangeDrawColor"); }
void cDocument::ChangeEntityFillColor(qint32 color) { PENDING("ChangeEntityFillColor"); }
void cDocument::ChangeTextAlignment(qint32 alignment) { PENDING("ChangeTextAlignment"); }
void cDocument::AlignEntities(qint32 alignment) { PENDING("AlignEntities"); }
void cDocument::EntitiesMakeSameSize(qint32 style) { PENDING("EntitiesMakeSameSize"); }
void cDocument::ChangeEntityOrientation(qint32 orientation) { PENDING("ChangeEntityOrientation"); }
void cDocument::ChangeDrawWidth(qint32 width) { PENDING("ChangeDrawWidth"); }
void cDocument::ChangeEntityAutoSize(qint32 mode) { PENDING("ChangeEntityAutoSize"); }
void cDocument::ChangeEntityPicturePosition(qint32 position) { PENDING("ChangeEntityPicturePosition"); }
void cDocument::ChangeEntityBorderStyle(qint32 style) { PENDING("ChangeEntityBorderStyle"); }
void cDocument::ChangeEntityShape(qint32 shape) { PENDING("ChangeEntityShape"); }
void cDocument::ChangeEntityLinkZorder(qint32 order) { PENDING("ChangeEntityLinkZorder"); }
void cDocument::ChangeLineStyle(qint32 style) { PENDING("ChangeLineStyle"); }
void cDocument::ChangeEntitySizeable(bool sizeable) { PENDING("ChangeEntitySizeable"); }
void cDocument::ShowEntityText(bool show) { PENDING("ShowEntityText"); }
bool cDocument::VerificarExisteProfile(const QString& description, const QString& profileId) { PENDING("VerificarExisteProfile"); }
void cDocument::AddRootItemFromActivity(const QString& description, const QString& profileId, qint32 actId, const QString& entityType) { PENDING("AddRootItemFromActivity"); }
void cDocument::Buscar(const QString& pActId, qint32 pNetId) { PENDING("Buscar"); }
void cDocument::ofrmDocument_GoToActivity(qint32 pNetId, qint32 entityId) { PENDING("ofrmDocument_GoToActivity"); }
void cDocument::ofrmDocument_AssignActivity() { PENDING("ofrmDocument_AssignActivity"); }
void cDocument::ofrmDocument_ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc) { PENDING("ofrmDocument_ChangeDocToEntity"); }
void cDocument::ofrmDocument_ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc) { PENDING("ofrmDocument_ChangeDocToSubNet"); }
void cDocument::ofrmDocument_ActualizarTareas(const XmlNode& NodeTareas) { PENDING("ofrmDocument_ActualizarTareas"); }
void cDocument::ofrmDocument_GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& key, const QString& LanguageId, const QString& text) { PENDING("ofrmDocument_GrabarDescripcionActividadenTrees"); }
void cDocument::ofrmEditExpActivity_UpdateProfiles() { PENDING("ofrmEditExpActivity_UpdateProfiles"); }
void cDocument::ofrmEditOrgFrame_UpdateProfiles() { PENDING("ofrmEditOrgFrame_UpdateProfiles"); }
