#pragma once
// The process tree panel of a document window, docked under "frmTrees": the nets, the
// profiles with their menu trees and the process attributes. The window creates it, loads its
// texts and colours and hands it the document's data; the trees, the attributes table and the
// panel's toolbar are not built yet: the panel keeps what it is given.

#include "panels/PanelForm.h"
#include "platform/Xml.h"
#include "platform/processmodel/BusinessProcess.h"

class frmTrees : public PanelForm {
    Q_OBJECT
public:
    explicit frmTrees(QWidget* parent = nullptr);

    // ---- public members set by the document window
    ProcessAttributes oAttributes;
    XmlNode oLanguages;  // the document's content languages
    ProcessProfiles oProfiles;

    // ---- operations the document window passes on
    // Keeps the document type for the menu-functions editor.
    void ActualizarTipoVertical(const QString& Tipo) { sTipoVertical = Tipo; }
    void SetNets(const XmlNode& Nets) { NetsBP = Nets; }
    void SetBusinessProcess(const BusinessProcess& process) { oBusinessProcess = process; }
    // Keeps the Nets element; a selected NetId of 0 or more becomes the marked net.
    void FillNets(const XmlNode& Nets, qint32 selectedNetId);
    void SelectNet(qint32 NetId) { nActualNetId = NetId; }
    void InitAttributes(const XmlNode& languages, const ProcessAttributes& attributes);
    void RefreshLanguages(const XmlNode& languages) { oLanguages = languages; }
    void FillProfiles(const ProcessProfiles& profiles) { oProfiles = profiles; }
    // The menu trees are not built yet: nothing to rebuild after a deletion or to relabel
    // after an entity's new text.
    void RefreshMenuItemsByDelete() {}
    void RefreshTextMenuItems() {}
    // The caption from the key "Caption" of section "frmTrees"; unchanged without the language
    // file. A failure before the file is open is raised.
    void ChangeLanguage();
    // The panel has no coloured controls yet.
    void ChangeSettings() {}

    QString tipoVertical() const { return sTipoVertical; }
    XmlNode nets() const { return NetsBP; }
    XmlNode filledNets() const { return oNetsFilled; }
    const BusinessProcess& businessProcess() const { return oBusinessProcess; }
    qint32 actualNetId() const { return nActualNetId; }

Q_SIGNALS:
    void ActualizarAtributos(const XmlNode& NodeAtributes);
    void ActualizarPerfiles(const XmlNode& NodeProfiles);
    void AsignActivity();
    void ChangeNet(qint32 pNetId);
    void ClickAttribute(const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption);
    void ClickProfile(const XmlNode& pNodoDoc, const XmlNode& pNodoExtDoc, const QString& pCaption);
    void DoClickClearDocumentation();
    void GoToActivity(qint32 pNetId, qint32 pActId);
    void GrabarDescripcionActividadenTrees(const QString& PrfId, const QString& Key, const QString& LanguageId,
                                           const QString& Text);
    void InformarCambio(bool lCambio);
    void RecargarPerfilesComboMenu();

private:
    QString sTipoVertical;
    XmlNode NetsBP;
    XmlNode oNetsFilled;
    BusinessProcess oBusinessProcess;
    qint32 nActualNetId = -1;
};
