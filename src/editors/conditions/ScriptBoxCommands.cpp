/*
 * Moves text between a script box, the clipboard and the colourizer.
 */
#include "editors/conditions/ScriptBoxCommands.h"

#include "base/UiServices.h"
#include "platform/controls/RichTextBox.h"
#include "platform/script/ScriptColorizer.h"

namespace ScriptBoxCommands {

void colorize(platform::RichTextBox& box) {
    // Colouring replaces the whole content, so the caret is kept as a character offset and set
    // again afterwards.
    const int caret = box.selStart();
    QString rich;
    ScriptColorizer().Colorize(box.text(), rich);
    box.setTextRtf(rich);
    box.setSelStart(caret);
}

void copy(platform::RichTextBox& box, bool cut) {
    ui().setClipboardText(box.selText());
    // Emptied only after the clipboard has been filled from it.
    if (cut) box.setSelText(QString());
}

void paste(platform::RichTextBox& box) { box.setSelText(ui().clipboardText()); }

}  // namespace ScriptBoxCommands
