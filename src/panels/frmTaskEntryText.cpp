#include "panels/frmTaskEntryText.h"

#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "platform/SkinColors.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/RichTextBox.h"

#include <QVBoxLayout>

#include <utility>

namespace {
constexpr int DesignWidth = 3885, DesignHeight = 2190;  // twips, also the smallest size
}

frmTaskEntryText::frmTaskEntryText()
    : DialogForm(QStringLiteral("frmTaskEntryText"), Frame::EdgeOnly),
      rtfText(DialogKit::make<platform::RichTextBox>(body(), "rtfText", platform::RichTextBox::Mode::Plain)),
      cmdClose(DialogKit::make<SSCommand>(body(), "cmdClose", QStringLiteral("Close"))) {
    cmdClose->setFixedHeight(tw(270));
    // Tab leaves the box for the close button, where Enter keeps the text: the keyboard's way to
    // accept, since Enter in the box is a line break. A task's texts hold no tabs.
    rtfText->setTabChangesFocus(true);
    // The box over the button, which keeps its height; both follow the width.
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(rtfText, 1);
    layout->addWidget(cmdClose);
    setMinimumSize(tw(DesignWidth), tw(DesignHeight));
    resize(tw(DesignWidth), tw(DesignHeight));
    connect(rtfText, &platform::RichTextBox::change, this, &frmTaskEntryText::rtfText_Change);
    connect(rtfText, &platform::RichTextBox::keyPress, this, &frmTaskEntryText::rtfText_KeyPress);
    connect(cmdClose, &SSCommand::Click, this, [this] { finish(false); });
}

void frmTaskEntryText::Form_Load() {
    ChangeSettings();
    handle(
        QStringLiteral("Form_Load"), [&] { ChangeLanguage(); }, DialogKit::Report::Logged);
    Text.clear();
    MaxLength = 0;
    Typed.clear();
}

void frmTaskEntryText::Form_Activate() {
    rtfText->setText(Text);
    rtfText->setMaxLength(MaxLength);
    rtfText->setFocus(Qt::OtherFocusReason);
    // Typed once: activated again (back from another window), the box keeps what it holds.
    if (const QString typed = std::exchange(Typed, QString()); !typed.isEmpty()) {
        rtfText->selectAll();
        rtfText->insertPlainText(typed);
    }
}

void frmTaskEntryText::ChangeSettings() {
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); };
    std::optional<SkinColors> colors;
    step([&] { colors = cCustomize().GetSkinColors(); }, log);
    if (!colors) return;
    step([&] { cmdClose->setForeColor(colors->GetTextColor()); }, log);
    step([&] { platform::applyBackColor(this, colors->GetFormBackColor()); }, log);
    step([&] { cmdClose->setBackColor(colors->GetButtonBackColor()); }, log);
}

void frmTaskEntryText::ChangeLanguage() {
    traced("frmTaskEntryText.ChangeLanguage", [&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        quietStep([&] {
            const QString caption = texts.get(objectName(), QStringLiteral("cmdClose"));
            if (!caption.isEmpty()) cmdClose->setCaption(caption);
        });
    });
}

void frmTaskEntryText::finish(bool cancel) {
    cancelled_ = cancel;
    setResult(cancel ? Rejected : Accepted);
    hide();
}

void frmTaskEntryText::rtfText_Change() { Text = rtfText->text(); }

void frmTaskEntryText::rtfText_KeyPress(int* keyAscii) {
    if (keyAscii && *keyAscii == 27) finish(true);
}
