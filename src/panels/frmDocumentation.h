#pragma once
// The documentation panel of a document window, docked under "frmDocumentation". The window
// creates it, loads its texts and colours and hands it the documentation of the selection; the
// rich-text editor, its tabs and toolbar are not built yet: the panel keeps what it is given
// and names the documented item in its caption.

#include "panels/PanelForm.h"
#include "platform/Xml.h"

class frmDocumentation : public PanelForm {
    Q_OBJECT
public:
    explicit frmDocumentation(QWidget* parent = nullptr);

    // Caption of the documented item, set by the window before LoadLanguages.
    QString varCaption;
    // The panel's own title in the interface language (key "Caption").
    QString myCaption;

    // Takes the documentation of a new selection: keeps the nodes, the content languages and
    // the ids; the caption becomes myCaption + " - " + varCaption.
    void LoadLanguages(const XmlNode& pNodos, const XmlNode& pLanguages, qint32 pNetId, qint32 pSubNetId,
                       const XmlNode& pExtendedDocumentation);
    // Keeps the new content languages.
    void ChangeLanguagesForDocumentation(const XmlNode& pLanguages);
    // myCaption from the key "Caption" of section "frmDocumentation"; unchanged without the
    // language file. A failure before the file is open is raised.
    void ChangeLanguage();
    // The panel has no coloured controls yet.
    void ChangeSettings() {}

    XmlNode nodes() const { return oNodos; }
    XmlNode languages() const { return oLanguages; }
    XmlNode extendedDocumentation() const { return oExtendedDocumentation; }
    qint32 netId() const { return NetId; }
    qint32 subNetId() const { return SubNetId; }

Q_SIGNALS:
    // Raised when the panel loses the focus: first whether it changed something, then that the
    // documentation of attributes and profiles may have changed.
    void InformarCambio(bool lCambio);
    void ActualizarDocumentacion();
    // A description was stored: for a refined activity's sub-net (its NetId) or for a net
    // (its SubNetId), with a clone of the documentation element.
    void ChangeDocToEntity(qint32 pNetId, const XmlNode& pDoc);
    void ChangeDocToSubNet(qint32 pSubNetId, const XmlNode& pDoc);

private:
    XmlNode oNodos;
    XmlNode oLanguages;
    XmlNode oExtendedDocumentation;
    qint32 NetId = -1;
    qint32 SubNetId = -1;
};
