#pragma once
// The commands of the script boxes (the script window and the editors' script tab). Colouring
// keeps the caret where it was and drops the selection; copy and cut put the selection on the
// clipboard as plain text; paste replaces the selection with the clipboard's plain text (and
// so deletes it when the clipboard has none).

namespace platform {
class RichTextBox;
}

namespace ScriptBoxCommands {
void colorize(platform::RichTextBox& box);
void copy(platform::RichTextBox& box, bool cut);
void paste(platform::RichTextBox& box);
}  // namespace ScriptBoxCommands
