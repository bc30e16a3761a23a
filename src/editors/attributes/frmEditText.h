#pragma once
// The text editor: one text in every content language of the document (a menu item's text, an
// entity's text on the diagram). The opener sets oNodos to a copy of the element to edit (its
// child Languages holds the entries) and oLanguages to the document's languages, shows the
// dialog, reads Cancelado and, when it is false, takes oNodos back.
//
// The dialog edits a working copy of oNodos: OK writes the result into oNodos, Cancel leaves
// it as it was, so an opener that forgets to read Cancelado still loses nothing.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/common/DescriptionBlock.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"

#include <optional>

class frmEditText : public DialogForm, public DescriptionBlock {
    Q_OBJECT
public:
    frmEditText();

    XmlNode oNodos;      // in: the element to edit; out after OK: the edited element
    XmlNode oLanguages;  // the document's content languages, only read
    // True after Cancel and after a failed OK (which leaves the dialog open); false before
    // either and after OK.
    bool Cancelado() const { return mCancelled; }

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    SSPanel* panelText;
    platform::RichTextBox* txtText;  // the block's text box
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList ImgIconos;

    // Opens the editor on element with the document's languages; true when the user left with
    // OK, and element then holds the edited texts. A Cancel leaves element untouched.
    static bool Edit(XmlNode& element, const XmlNode& languages);

protected:
    void Form_Load() override;

private:
    void cmdOk_Click();
    void cmdCancel_Click();

    bool mLoading = false;
    bool mCancelled = false;
    std::optional<DescribedCopy> mText;  // the copy being edited
};
