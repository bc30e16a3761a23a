#include "panels/frmTaskEntryText.h"

#include "core/TextLoader.h"
#include "platform/SkinColors.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/RichTextBox.h"

#include <QVBoxLayout>

namespace {
constexpr int DesignWidth = 3885, DesignHeight = 2190;  // twips, also the smallest size
}

frmTaskEntryText::frmTaskEntryText()
    : DialogForm(QStringLiteral("frmTaskEntryText"), Frame::EdgeOnly),
      rtfText(new platform::RichTextBox(body(), platform::RichTextBox::Mode::Plain)),
      cmdClose(new SSCommand(body(), QStringLiteral("Close"))) {
    rtfText->setObjectName(QStringLiteral("rtfText"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFixedHeight(tw(270));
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
    connect(cmdClose, &SSCommand::Click, this, [this] { accept(false); });
}

void frmTaskEntryText::Form_Load() {
    ChangeSettings();
    step([&] { ChangeLanguage(); }, [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); });
    Text.clear();
    MaxLength = 0;
}

void frmTaskEntryText::Form_Activate() {
    rtfText->setText(Text);
    rtfText->setMaxLength(MaxLength);
    rtfText->setFocus(Qt::OtherFocusReason);
}

void frmTaskEntryText::ChangeSettings() {
    const auto colour = [&](const std::function<void()>& statement) {
        step(statement, [&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
    };
    std::optional<SkinColors> colors;
    colour([&] { colors = cCustomize().GetSkinColors(); });
    if (!colors) return;
    colour([&] { cmdClose->setForeColor(colors->GetTextColor()); });
    colour([&] { platform::applyBackColor(this, colors->GetFormBackColor()); });
    colour([&] { cmdClose->setBackColor(colors->GetButtonBackColor()); });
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

void frmTaskEntryText::accept(bool cancel) {
    cancelled_ = cancel;
    setResult(cancel ? Rejected : Accepted);
    hide();
}

void frmTaskEntryText::rtfText_Change() { Text = rtfText->text(); }

void frmTaskEntryText::rtfText_KeyPress(int* keyAscii) {
    if (keyAscii && *keyAscii == 27) accept(true);
}
