#pragma once
// The documentation editor of a resource: rich text in each content language of the document,
// through the description routine (languages merged, default flagged and settable). Edits
// Documentation, a copy of the element it is given; OK stores the shown text into it.

#include "editors/common/DescriptionLanguages.h"
#include "editors/simulation/SimulationDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"

#include <QLabel>

#include <optional>

class frmEditDocumentation : public SimulationDialog {
    Q_OBJECT
public:
    frmEditDocumentation();

    XmlNode Documentation;  // set by the opener; holds the edited documentation after OK
    XmlNode oLanguages;     // the document's languages

    QLabel* lblLanguage;
    platform::ComboBox* cmbDescriptionLanguages;
    SSCommand* cmdSetAsDefault;
    platform::RichTextBox* txtDocumentation;
    platform::ImageList ImgIconos;

protected:
    void loadValues() override;
    bool storeValues() override;

private:
    bool Loading = false;
    std::optional<DescriptionLanguages> mDescriptions;
};
