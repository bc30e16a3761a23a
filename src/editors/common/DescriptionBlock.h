#pragma once
// The description by language as the editing dialogs show it: the caption over the languages,
// the combo of the document's languages, the set-as-default button, the caption over the text
// and the text box, made under one parent with their design names, and the routine that works
// on them (DescriptionLanguages). A dialog derives from it beside DialogForm, makes the
// controls where its design puts them (in its design's order: the language row and the text
// may have other controls between them), places them and attaches the routine.

#include "editors/common/DescriptionLanguages.h"

#include <optional>

class QObject;
class QWidget;
class SSCommand;
class SSPanel;
namespace platform {
class ComboBox;
class ImageList;
class RichTextBox;
}  // namespace platform

class DescriptionBlock {
public:
    SSPanel* lblLanguage = nullptr;
    platform::ComboBox* cmbDescriptionLanguages = nullptr;
    SSCommand* cmdSetAsDefault = nullptr;
    SSPanel* lblDescription = nullptr;
    platform::RichTextBox* rtfDescription = nullptr;

protected:
    // The language row (its caption, the combo, the button), then the text (its caption, the
    // box named boxName); or both at once.
    void makeLanguageRow(QWidget* parent, const QString& caption);
    void makeTextBox(QWidget* parent, const char* boxName = "rtfDescription");
    void makeDescriptionBlock(QWidget* parent, const QString& languageCaption) {
        makeLanguageRow(parent, languageCaption);
        makeTextBox(parent);
    }
    // Each language's picture in the combo and, when pictures holds it, the default's flag on
    // the button. pictures stays the dialog's: the combo looks pictures up in it later.
    void showFlags(const platform::ImageList& pictures);
    // The routine on the block's controls, with its handlers on the combo's change, the
    // button's click and the box's change; form names it in failure sources and updating is
    // the dialog's loading flag.
    void attachDescriptions(QObject* dialog, const QString& form, bool& updating,
                            DescriptionLanguages::Reporter report);

    std::optional<DescriptionLanguages> mDescriptions;
};
