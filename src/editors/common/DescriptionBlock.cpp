/*
 * Builds the language row and the text box of a description under a parent the dialog chooses,
 * then hands those controls to DescriptionLanguages, which does the work on them. The make calls
 * must come before showFlags and attachDescriptions, since both use the controls at once.
 */
#include "editors/common/DescriptionBlock.h"

#include "core/DialogKit.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"

using DialogKit::make;

void DescriptionBlock::makeLanguageRow(QWidget* parent, const QString& caption) {
    lblLanguage = make<SSPanel>(parent, "lblLanguage", caption);
    cmbDescriptionLanguages = make<platform::ComboBox>(parent, "cmbDescriptionLanguages");
    cmdSetAsDefault = make<SSCommand>(parent, "cmdSetAsDefault");
}

void DescriptionBlock::makeTextBox(QWidget* parent, const char* boxName) {
    lblDescription = make<SSPanel>(parent, "lblDescription", QStringLiteral("Description"));
    rtfDescription = make<platform::RichTextBox>(parent, boxName);
}

void DescriptionBlock::showFlags(const platform::ImageList& pictures) {
    // The lookup keeps a reference to pictures, so the list must live as long as the combo may ask
    // for a picture; an unknown key gives an empty icon.
    cmbDescriptionLanguages->setPictureLookup(
        [&pictures](const QString& key) { return pictures.exists(key) ? pictures.icon(key) : QIcon(); });
    if (pictures.exists(DescriptionLanguages::flagPicture()))
        cmdSetAsDefault->setPicture(pictures.picture(DescriptionLanguages::flagPicture()));
}

void DescriptionBlock::attachDescriptions(QObject* dialog, const QString& form, bool& updating,
                                          DescriptionLanguages::Reporter report) {
    DescriptionLanguages::attach(mDescriptions, dialog, form, cmbDescriptionLanguages, cmdSetAsDefault, rtfDescription,
                                 updating, std::move(report));
}
