/*
 * Sets up a page with a language list, a default button and a rich text box, and leaves the
 * handling of the languages to mDescriptions. The constructor must create that object first, since
 * loadValues and storeValues use it without a check. Text moves from Documentation to the box on
 * loading and back on storing.
 */
#include "editors/simulation/frmEditDocumentation.h"

#include "core/DialogKit.h"

using DialogKit::make;
using DialogKit::place;

frmEditDocumentation::frmEditDocumentation()
    : SimulationDialog(QStringLiteral("frmEditDocumentation"), QStringLiteral("Documentation"), 7200, 5200) {
    QWidget* p = page();
    lblLanguage = DialogKit::label(p, "lblLanguage", QStringLiteral("Languages"));
    cmbDescriptionLanguages = make<platform::ComboBox>(p, "cmbDescriptionLanguages");
    cmdSetAsDefault = make<SSCommand>(p, "cmdSetAsDefault");
    txtDocumentation = make<platform::RichTextBox>(p, "txtDocumentation", platform::RichTextBox::Mode::Rich);
    place(lblLanguage, 60, 60, 1500, 240);
    place(cmbDescriptionLanguages, 60, 300, 2790, 315);
    place(cmdSetAsDefault, 2880, 300, 360, 315);
    place(txtDocumentation, 60, 690, 6960, 3840);
    translate({lblLanguage});

    // The flag pictures are those of the state dialog.
    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditState"), QStringLiteral("ImgIconos"));
    // A key without a flag picture gets an empty icon.
    cmbDescriptionLanguages->setPictureLookup(
        [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); });
    cmdSetAsDefault->setPicture(ImgIconos.picture(DescriptionLanguages::flagPicture()));

    // The routine reads and sets the text as RTF through these two callbacks.
    mDescriptions.emplace(objectName(), cmbDescriptionLanguages,
                          DescriptionLanguages::Box{[this] { return txtDocumentation->textRtf(); },
                                                    [this](const QString& t) { txtDocumentation->setTextRtf(t); }},
                          Loading, [this](const Failure& f, const QString& h) { report(f, h, true); });
    mDescriptions->connectControls(this, cmdSetAsDefault, txtDocumentation);
}

void frmEditDocumentation::loadValues() {
    traced("frmEditDocumentation.loadValues", [&] {
        if (Documentation.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No documentation to edit"));
        {
            ScopedFlag<bool> loading(Loading, true);
            // The languages and the holder are set before the list is filled and merged from them.
            mDescriptions->setLanguages(oLanguages);
            mDescriptions->setHolder(Documentation);
            mDescriptions->FillLanguages();
            mDescriptions->MergeLanguages();
        }
        // Called directly after the inner block, when Loading is no longer set.
        mDescriptions->cmbDescriptionLanguages_Change();
    });
}

bool frmEditDocumentation::storeValues() {
    // A text the box shows only in part (too long, or unreadable) stays as it is stored: the
    // routine stores nothing from such a box.
    mDescriptions->SaveDescriptionData();
    // This dialog has no value check, so it never answers false.
    return true;
}
