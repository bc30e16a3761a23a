#include "docwindow/frmTrees.h"

frmTrees::frmTrees(QWidget* parent) : PanelForm(QStringLiteral("frmTrees"), QStringLiteral("Business Process"), parent) {}

void frmTrees::FillNets(const XmlNode& Nets, qint32 selectedNetId) {
    oNetsFilled = Nets;
    if (selectedNetId >= 0) SelectNet(selectedNetId);
}

void frmTrees::InitAttributes(const XmlNode& languages, const ProcessAttributes& attributes) {
    oLanguages = languages;
    oAttributes = attributes;
}

void frmTrees::ChangeLanguage() {
    const std::optional<QString> caption = traced("frmTrees.ChangeLanguage", [&] { return loadText(QStringLiteral("Caption")); });
    if (caption) setCaption(*caption);
}
