#include "panels/frmDocumentation.h"

frmDocumentation::frmDocumentation(QWidget* parent)
    : PanelForm(QStringLiteral("frmDocumentation"), QStringLiteral("Documentation"), parent) {
    resize(10320 / 15, 3510 / 15);
}

void frmDocumentation::LoadLanguages(const XmlNode& pNodos, const XmlNode& pLanguages, qint32 pNetId,
                                     qint32 pSubNetId, const XmlNode& pExtendedDocumentation) {
    SubNetId = pSubNetId;
    NetId = pNetId;
    oNodos = pNodos;
    oLanguages = pLanguages;
    oExtendedDocumentation = pExtendedDocumentation;
    setCaption(myCaption + QStringLiteral(" - ") + varCaption);
}

void frmDocumentation::ChangeLanguagesForDocumentation(const XmlNode& pLanguages) { oLanguages = pLanguages; }

void frmDocumentation::ChangeLanguage() {
    const std::optional<QString> caption =
        traced("frmDocumentation.ChangeLanguage", [&] { return loadText(QStringLiteral("Caption")); });
    if (caption) myCaption = *caption;
}
