/*
 * Edits one text that exists in several languages. Form_Load puts the given element into mText and
 * hands its item, with the languages, to mDescriptions, which runs the language list and the text
 * box. OK first saves the text on screen and then writes all entries back to the element. Edit
 * wraps the whole course for callers: it sets the inputs, runs the dialog modally and tells
 * whether the text was accepted.
 */
#include "editors/attributes/frmEditText.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "platform/cCustomize.h"

#include <QLabel>

using DialogKit::make;
using DialogKit::place;

namespace {
const QString Section = QStringLiteral("frmEditText");
}  // namespace

frmEditText::frmEditText() : DialogForm(Section), panelText(make<SSPanel>(body(), "panelText")) {
    // These two calls create the inherited language and text controls, so they must come before
    // txtText is set and before anything is placed.
    makeLanguageRow(panelText, QStringLiteral("Description Languages"));
    makeTextBox(panelText, "txtText");
    // Both names point to the same box: what the description code shows in rtfDescription is what
    // this dialog calls txtText.
    txtText = rtfDescription;
    cmdOk = DialogKit::okButton(body());
    cmdCancel = DialogKit::cancelButton(body());
    setWindowTitle(QStringLiteral("Edit Text"));
    panelText->captionLabel()->hide();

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
    showFlags(ImgIconos);

    attachDescriptions(this, Section, mLoading, [this](const Failure& f, const QString& h) { report(f, h, true); });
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

void frmEditText::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmEditText.ChangeLanguage"));
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title}, {cmdOk}, {cmdCancel}, {cmdSetAsDefault, ToolTip}, {lblLanguage}, {lblDescription}});
}

void frmEditText::Form_Load() {
    fitTextsAfterLoad();
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(windowTitle() + QLatin1Char(' ')); }, log);
    {
        // The flag covers the filling of the language list and falls at the end of the block, also
        // on the early return. The first text is then shown by the explicit call below, once
        // everything is in place.
        ScopedFlag<bool> loading(mLoading, true);
        // Without a copy to edit nothing is shown, and OK could hand nothing back.
        if (!step(
                [&] {
                    // Throwing sends a missing element down the same road as a failed load: it is
                    // logged and OK is disabled.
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
    const bool ok = handle(QStringLiteral("cmdOk_Click"), [&] {
        // Must run before writeBack, or the last edits to the language on screen would be missing
        // from the entries written.
        mDescriptions->SaveDescriptionData();
        // The edited entries replace the given element's children in one go.
        mText->writeBack(oNodos);
        mCancelled = false;
    });
    // A failed OK is reported and the dialog stays open, as the other editors do.
    if (!ok) {
        // The flag is set although the dialog stays open; a later OK that succeeds clears it
        // again.
        mCancelled = true;
        return;
    }
    closeDialog(true, QStringLiteral("cmdOk_Click"));
}

void frmEditText::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

// Returns true only if the dialog was accepted and its cancel flag is clear.
bool frmEditText::Edit(XmlNode& element, const XmlNode& languages) {
    frmEditText dialog;
    dialog.oNodos = element;
    dialog.oLanguages = languages;
    // A dialog closed by any other road than OK counts as cancelled.
    return ui().runModal(dialog) == QDialog::Accepted && !dialog.Cancelado();
}
