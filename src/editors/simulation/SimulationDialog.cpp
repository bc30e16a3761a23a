/*
 * Gives the simulation dialogs their common life cycle: construction, loading, and closing by OK
 * or Cancel. Form_Load applies colours and texts before it calls the subclass's loadValues, and OK
 * closes the dialog only after storeValues has returned true. Controls registered with translate
 * receive both their caption and their text colour from here, so a subclass must register them
 * before the load.
 */
#include "editors/simulation/SimulationDialog.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

#include <QCheckBox>
#include <QLabel>

#include <optional>

SimulationDialog::SimulationDialog(const QString& name, const QString& caption, int widthTw, int heightTw)
    : DialogForm(name),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      page_(new QWidget(body())) {
    setWindowTitle(caption);
    translate({cmdOk, cmdCancel});

    DialogKit::layOutAboveButtons(body(), page_, {cmdOk, cmdCancel});
    resize(tw(widthTw), tw(heightTw));

    connect(cmdOk, &SSCommand::Click, this, &SimulationDialog::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &SimulationDialog::cmdCancel_Click);
}

void SimulationDialog::refuse(const QString& key) {
    ui().message({message(key), windowTitle().trimmed(), MsgIcon::Information, MsgButtons::Ok});
}

void SimulationDialog::ChangeLanguage() {
    const TextLoader texts;
    // Without a language file the built-in caption and messages stay in use.
    if (!texts.isOpen()) return;
    QList<DialogKit::Text> table = {{this, DialogKit::Title}};
    for (QWidget* w : translated_) table.append({w});
    DialogKit::applyTexts(texts, objectName(), table);
    QList<DialogKit::Message> messages;
    // The table holds pointers to the values in messages_, so the loaded texts replace the
    // built-in ones in place.
    for (auto it = messages_.begin(); it != messages_.end(); ++it) messages.append({&it.value(), it.key()});
    DialogKit::applyMessages(texts, objectName(), messages);
}

void SimulationDialog::ChangeSettings() {
    QList<ColorScheme::Writer> fore;
    for (QWidget* w : translated_) fore.append([w](int bgr) { SetControlForeColor(*w, bgr); });
    ColorScheme scheme;
    scheme.group(&SkinColors::GetTextColor, fore)
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void SimulationDialog::Form_Load() {
    fitTextsAfterLoad();
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    // Colours and texts run as separate steps, each logging its own failure, so that one failing
    // does not keep the values from loading.
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // The space is added after ChangeLanguage, which may replace the title; refuse trims it off
    // again.
    setWindowTitle(QLatin1Char(' ') + windowTitle());
    // Without the values nothing sound could be written back.
    if (!step([&] { loadValues(); }, log)) cmdOk->setEnabled(false);
}

void SimulationDialog::cmdOk_Click() {
    // Stays false if storeValues fails before it returns, so the dialog remains open and still
    // counts as cancelled.
    bool stored = false;
    handle(QStringLiteral("cmdOk_Click"), [&] { stored = storeValues(); });
    if (!stored) return;
    mCancelled = false;
    accept();
}

void SimulationDialog::cmdCancel_Click() {
    mCancelled = true;
    reject();
}
