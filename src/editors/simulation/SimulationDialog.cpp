#include "editors/simulation/SimulationDialog.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/TextLoader.h"
#include "editors/common/EditorLayout.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

#include <QCheckBox>
#include <QLabel>

#include <optional>

SimulationDialog::SimulationDialog(const QString& name, const QString& caption, int widthTw, int heightTw)
    : DialogForm(name),
      cmdOk(new SSCommand(body(), QStringLiteral("&Ok"))),
      cmdCancel(new SSCommand(body(), QStringLiteral("&Cancel"))),
      page_(new QWidget(body())) {
    setWindowTitle(caption);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setCancel(true);
    for (SSCommand* b : {cmdOk, cmdCancel}) b->setFixedSize(tw(1245), tw(375));
    translate({cmdOk, cmdCancel});

    EditorLayout::layOut(body(), page_, {cmdOk, cmdCancel});
    resize(tw(widthTw), tw(heightTw));

    connect(cmdOk, &SSCommand::Click, this, &SimulationDialog::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &SimulationDialog::cmdCancel_Click);
}

void SimulationDialog::refuse(const QString& key) {
    ui().message({message(key), windowTitle().trimmed(), MsgIcon::Information, MsgButtons::Ok});
}

void SimulationDialog::ChangeLanguage() {
    std::optional<TextLoader> texts;
    texts.emplace();
    if (!texts->isOpen()) return;
    const QString section = objectName();
    auto text = [&](const QString& key) { return texts->get(section, key); };
    quietStep([&] { setWindowTitle(text(QStringLiteral("Caption"))); });
    for (QWidget* w : translated_)
        quietStep([&] {
            const QString caption = text(w->objectName());
            if (auto* b = qobject_cast<SSCommand*>(w))
                b->setCaption(caption);
            else if (auto* p = qobject_cast<SSPanel*>(w))
                p->setCaption(caption);
            else if (auto* f = qobject_cast<SSFrame*>(w))
                f->setCaption(caption);
            else if (auto* c = qobject_cast<QCheckBox*>(w))
                c->setText(caption);
            else if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(caption);
        });
    for (auto it = messages_.begin(); it != messages_.end(); ++it)
        quietStep([&] {
            const QString t = text(it.key());
            if (!t.isEmpty()) it.value() = t;
        });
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
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    setWindowTitle(QLatin1Char(' ') + windowTitle());
    // Without the values nothing sound could be written back.
    if (!step([&] { loadValues(); }, log)) cmdOk->setEnabled(false);
}

void SimulationDialog::cmdOk_Click() {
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
