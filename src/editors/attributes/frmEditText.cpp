#include "editors/attributes/frmEditText.h"

#include "base/UiServices.h"
#include "core/TextLoader.h"
#include "platform/cCustomize.h"

#include <QLabel>

namespace {
const QString Section = QStringLiteral("frmEditText");

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(DialogForm::tw(left), DialogForm::tw(top), DialogForm::tw(width), DialogForm::tw(height));
}
}  // namespace

frmEditText::frmEditText()
    : DialogForm(Section),
      panelText(new SSPanel(body())),
      lblLanguage(new SSPanel(panelText)),
      cmbDescriptionLanguages(new platform::ComboBox(panelText)),
      cmdSetAsDefault(new SSCommand(panelText)),
      lblDescription(new SSPanel(panelText)),
      txtText(new platform::RichTextBox(panelText)),
      cmdOk(new SSCommand(body(), QStringLiteral("&Ok"))),
      cmdCancel(new SSCommand(body(), QStringLiteral("&Cancel"))) {
    setWindowTitle(QStringLiteral("Edit Text"));
    panelText->setObjectName(QStringLiteral("panelText"));
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    cmbDescriptionLanguages->setObjectName(QStringLiteral("cmbDescriptionLanguages"));
    cmdSetAsDefault->setObjectName(QStringLiteral("cmdSetAsDefault"));
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtText->setObjectName(QStringLiteral("txtText"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setCancel(true);
    panelText->captionLabel()->hide();
    lblLanguage->setCaption(QStringLiteral("Description Languages"));
    lblDescription->setCaption(QStringLiteral("Description"));

    // Places and sizes of the design, in twips; the panel's controls relative to the panel.
    place(panelText, 30, 30, 6450, 2835);
    place(lblLanguage, 90, 45, 1635, 285);
    place(cmbDescriptionLanguages, 90, 345, 2790, 315);
    place(cmdSetAsDefault, 2880, 330, 360, 330);
    place(lblDescription, 90, 660, 795, 285);
    place(txtText, 90, 945, 6255, 1785);
    place(cmdOk, 3930, 2880, 1275, 375);
    place(cmdCancel, 5205, 2880, 1275, 375);
    resize(tw(6510), tw(3600));

    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("ImgIconos"));
    cmbDescriptionLanguages->setPictureLookup(
        [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); });
    if (ImgIconos.exists(DescriptionLanguages::flagPicture()))
        cmdSetAsDefault->setPicture(ImgIconos.picture(DescriptionLanguages::flagPicture()));

    DescriptionLanguages::attach(mDescriptions, this, Section, cmbDescriptionLanguages, cmdSetAsDefault, txtText,
                                 mLoading, [this](const Failure& f, const QString& h) { report(f, h, true); });
    connect(cmdOk, &SSCommand::Click, this, &frmEditText::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmEditText::cmdCancel_Click);
}

ColorScheme frmEditText::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, cmdSetAsDefault, lblDescription, lblLanguage})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel})
        .backColor(&SkinColors::GetPanelBackColor, {cmdSetAsDefault, panelText, lblLanguage, lblDescription});
    return scheme;
}

void frmEditText::ChangeSettings() {
    colorScheme().applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void frmEditText::ChangeLanguage() {
    std::optional<TextLoader> texts;
    traced("frmEditText.ChangeLanguage", [&] { texts.emplace(); });
    if (!texts->isOpen()) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    quietStep([&] { setWindowTitle(text(QStringLiteral("Caption"))); });
    for (SSCommand* b : {cmdOk, cmdCancel}) quietStep([&] { b->setCaption(text(b->objectName())); });
    quietStep([&] { cmdSetAsDefault->setToolTip(text(cmdSetAsDefault->objectName())); });
    for (SSPanel* l : {lblLanguage, lblDescription}) quietStep([&] { l->setCaption(text(l->objectName())); });
}

void frmEditText::Form_Load() {
    fitTextsAfterLoad();
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(windowTitle() + QLatin1Char(' ')); }, log);
    {
        ScopedFlag<bool> loading(mLoading, true);
        // Without a copy to edit nothing is shown, and OK could hand nothing back.
        if (!step(
                [&] {
                    if (oNodos.isNull())
                        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No text was given to edit"));
                    mText.emplace(oNodos);
                    mDescriptions->setLanguages(oLanguages);
                    mDescriptions->setItem(mText->item());
                },
                log)) {
            cmdOk->setEnabled(false);
            return;
        }
        step(
            [&] {
                mDescriptions->FillLanguages();
                mDescriptions->MergeLanguages();
            },
            log);
    }
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
}

void frmEditText::cmdOk_Click() {
    const bool ok = step(
        [&] {
            mDescriptions->SaveDescriptionData();
            // The edited entries replace the given element's children in one go.
            mText->writeBack(oNodos);
            mCancelled = false;
        },
        [&](const Failure& f) { report(f, QStringLiteral("cmdOk_Click"), true); });
    if (!ok) mCancelled = true;
    step([&] { cCustomize().FormClosing(this, 250); },
         [&](const Failure& f) { report(f, QStringLiteral("cmdOk_Click"), true); });
    if (ok)
        accept();
    else
        reject();
}

void frmEditText::cmdCancel_Click() {
    mCancelled = true;
    step([&] { cCustomize().FormClosing(this, 250); },
         [&](const Failure& f) { report(f, QStringLiteral("cmdCancel_Click"), true); });
    reject();
}

bool frmEditText::Edit(XmlNode& element, const XmlNode& languages) {
    frmEditText dialog;
    dialog.oNodos = element;
    dialog.oLanguages = languages;
    // A dialog closed by any other road than OK counts as cancelled.
    return ui().runModal(dialog) == QDialog::Accepted && !dialog.Cancelado();
}
