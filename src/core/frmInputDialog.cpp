/*
 * Asks the user for one line of text and hands it back through public members. The opener fills
 * pTitle, pPrompt, pText and mFilter before loading, because Form_Load() copies the first three
 * into the controls and the first Form_Activate() applies the filter. From then on each change of
 * the box is copied to pText and decides whether OK is available. Both buttons settle Cancelado
 * first and then call finish(), which turns it into the dialog's result.
 */
#include "core/frmInputDialog.h"

#include "core/DialogKit.h"
#include "platform/cCustomize.h"

#include "core/TextLoader.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmInputDialog");
}

frmInputDialog::frmInputDialog()
    : DialogForm(QStringLiteral("frmInputDialog")),
      panelLabel(DialogKit::make<SSPanel>(body(), "panelLabel")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      txtTexto(DialogKit::make<MaskEdit>(body(), "txtTexto")) {
    panelLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panelLabel->setMinimumSize(tw(4530), tw(1230));
    for (SSCommand* b : {cmdOk, cmdCancel}) b->setFixedSize(tw(1305), tw(375));
    txtTexto->setMinimumSize(tw(5925), tw(285));

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    // The stretch keeps the two buttons together at the top, beside the prompt.
    buttons->addStretch(1);
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(tw(60), tw(45), tw(30), tw(60));
    grid->setHorizontalSpacing(tw(105));
    grid->setVerticalSpacing(tw(75));
    grid->addWidget(panelLabel, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(txtTexto, 1, 0, 1, 2);
    // The edit box is created after the buttons, so the tab order has to be set explicitly for it
    // to come first.
    setTabOrder(txtTexto, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    resize(tw(6045), tw(1995));

    connect(txtTexto, &MaskEdit::Change, this, &frmInputDialog::txtTexto_Change);
    connect(cmdOk, &SSCommand::Click, this, &frmInputDialog::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmInputDialog::cmdCancel_Click);
}

ColorScheme frmInputDialog::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, panelLabel})
        .backColor(&SkinColors::GetFormBackColor, {this, panelLabel})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    return scheme;
}

void frmInputDialog::ChangeLanguage() {
    // Without a language file, or when it cannot be opened, the built-in captions stay.
    quietStep([&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        DialogKit::applyTexts(texts, Section, {{cmdOk}, {cmdCancel}});
    });
}

void frmInputDialog::HabilitarOk() {
    traced("frmInputDialog.HabilitarOk", [&] {
        // Only the test trims. A box holding three blanks leaves OK disabled, while " a " enables
        // it and pText keeps both blanks.
        const bool ok = !txtTexto->text().trimmed().isEmpty();
        cmdOk->setEnabled(ok);
        cmdOk->setDefault(ok);
    });
}

// Each assignment is a step of its own, so a failure in one is logged and the next still runs.
// HabilitarOk() comes last because it judges the text that the step before it put into the box.
void frmInputDialog::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { firstActivation_ = true; }, log);
    step([&] { ChangeSettings(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + pTitle); }, log);
    step([&] { panelLabel->setCaption(pPrompt); }, log);
    step([&] { txtTexto->setText(pText); }, log);
    step([&] { HabilitarOk(); }, log);
}

void frmInputDialog::Form_Activate() {
    // Later activations end here. Otherwise returning to the dialog would select the whole text
    // again, and the next key typed would replace what the user had entered.
    if (!firstActivation_) return;
    auto show = [&](const Failure& f) { report(f, QStringLiteral("Form_Activate"), true); };
    step([&] { ChangeLanguage(); }, show);
    step([&] { firstActivation_ = false; }, show);
    // The preset text is in the box already; the list holds only what is typed from now on.
    step(
        [&] {
            if (!mFilter.isEmpty()) txtTexto->setAllowedChars(mFilter);
        },
        show);
    step([&] { txtTexto->setFocus(); }, show);
    // Typing replaces the whole preset text.
    step([&] { txtTexto->setSelection(0, int(txtTexto->text().size())); }, show);
}

// pText follows the typing and is not restored on Cancel, so the opener has to look at Cancelado
// before using it.
void frmInputDialog::txtTexto_Change() {
    handle(QStringLiteral("txtTexto_Change"), [&] {
        pText = txtTexto->text();
        HabilitarOk();
    });
}

// The result depends on Cancelado alone, so a button handler must give it its final value before
// calling this.
void frmInputDialog::finish() {
    // Hiding ends the modal show.
    if (Cancelado)
        reject();
    else
        accept();
}

void frmInputDialog::cmdOk_Click() {
    // Cancelado is cleared before FormClosing() runs, so a failure there has to set it again;
    // finish() follows in both cases and the dialog closes.
    if (!handle(QStringLiteral("cmdOk_Click"), [&] {
            Cancelado = false;
            cCustomize().FormClosing(this, 250);
        }))
        Cancelado = true;  // a failed OK counts as Cancel
    finish();
}

// The outcome of the handled step is not looked at: whether or not it fails, the flag ends up true
// and the dialog is rejected.
void frmInputDialog::cmdCancel_Click() {
    handle(QStringLiteral("cmdCancel_Click"), [&] {
        Cancelado = true;
        cCustomize().FormClosing(this, 250);
    });
    Cancelado = true;
    finish();
}
