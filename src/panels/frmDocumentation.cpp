/*
 * Shows the documentation of a document element as rich text in a chosen language and writes the
 * user's changes back into the XML. LoadLanguages gives the panel its nodes, one per tab; a tab or
 * language switch then decides which text the single editor holds. Typing just raises unstored_;
 * SaveDescriptionData moves the editor's text into oNodos, and has to run before oNodos, the
 * language or the text is replaced. lLoading and lUpdating mark changes the panel makes itself, so
 * that handlers do not take them for the user's. When the focus leaves, Form_Deactivate stores the
 * text and reports what the visit did.
 */
#include "panels/frmDocumentation.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/common/DescriptionLanguages.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/processmodel/MultiLanguageText.h"

#include <QCursor>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace {
// Tool ids looked up from several procedures; they have to match the ids in the toolbar definition
// that the constructor loads.
const QString ToolLanguages = QStringLiteral("ID_Languages");
const QString ToolFontColor = QStringLiteral("ID_FontColor");
const QString ToolFindWhat = QStringLiteral("ID_FindWhat");

// The fixed colours of the colour menu, as stored colour values (red + 256 green + 65536 blue).
const struct {
    // Id of the colour's tool in the menu; its value stands beside it. For example ID_ColorGray is
    // 192 + 256 * 192 + 65536 * 192 = 12632256, and ID_ColorCyan is 0 + 256 * 255 + 65536 * 255 =
    // 16776960.
    const char* id;
    qint32 bgr;
} FixedColors[] = {
    {"ID_ColorRed", 255}, {"ID_ColorBlue", 16711680}, {"ID_ColorGreen", 65280},   {"ID_ColorWhite", 16777215},
    {"ID_ColorBlack", 0}, {"ID_ColorYellow", 65535},  {"ID_ColorGray", 12632256}, {"ID_ColorCyan", 16776960},
};
}  // namespace

// Builds the controls first, then languages_, whose callbacks reach into them, then the
// connections, and runs Form_Load last. The signals are connected after the controls have been set
// up, so the set-up steps above them do not run the handlers.
frmDocumentation::frmDocumentation(QWidget* parent)
    : PanelForm(QStringLiteral("frmDocumentation"), QStringLiteral("Documentation"), parent) {
    // The integer divisions give a starting size of 688 by 234.
    resize(10320 / 15, 3510 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A docked panel keeps no minimum size of its own: the window may shrink below its panels.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ToolbarDocumentation = new platform::ToolBarControl(this, QStringLiteral("ToolbarDocumentation"));
    // A definition that fails to load is logged and the construction goes on, so the panel itself
    // still comes up.
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.Form_Load"), DialogKit::Report::Logged, [&] {
        ToolbarDocumentation->loadDefinition(platform::ToolBarControl::definitionPath(
            QStringLiteral("frmDocumentation"), QStringLiteral("ToolbarDocumentation")));
    });
    // The band does not hold the panel wider than the user makes it (the dock shrinks below it).
    if (QWidget* bands = ToolbarDocumentation->bandArea()) {
        bands->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(bands);
    }
    ToolbarDocumentation->setFont(QFont(QStringLiteral("Tahoma"), 8));

    ssTabDocumentation = DialogKit::make<platform::TabControl>(this, "ssTabDocumentation");
    // Tabs count from 1. This first tab stays for the life of the panel and carries the element's
    // own documentation; LoadLanguages adds and removes the tabs from 2 on.
    ssTabDocumentation->add(QStringLiteral("Default"), QStringLiteral("Default"));
    layout->addWidget(ssTabDocumentation, 1);

    // One editor serves every tab: it lies over the page area of the tab control.
    txtDocumentation = DialogKit::make<platform::RichTextBox>(ssTabDocumentation, "txtDocumentation",
                                                              platform::RichTextBox::Mode::Rich);
    txtDocumentation->setFont(QFont(QStringLiteral("Arial"), 10));
    // Lets eventFilter see the editor's keys before the editor handles them.
    txtDocumentation->installEventFilter(this);
    placeEditor();

    ImgIconos = platform::ImageList::shipped(objectName(), QStringLiteral("ImgIconos"));

    // languages_ works on the language combo of the toolbar through these functions alone. Each
    // call looks the tool up again by its id, so no pointer to the tool is kept.
    DescriptionLanguages::List list;
    list.clear = [this] { ToolbarDocumentation->tool(ToolLanguages).clear(); };
    list.add = [this](const QString& id) { ToolbarDocumentation->tool(ToolLanguages).addItem(id); };
    list.count = [this] { return ToolbarDocumentation->tool(ToolLanguages).listCount(); };
    list.entry = [this](int i) { return ToolbarDocumentation->tool(ToolLanguages).list(i); };
    list.index = [this] { return ToolbarDocumentation->tool(ToolLanguages).listIndex(); };
    list.setIndex = [this](int i) { ToolbarDocumentation->tool(ToolLanguages).setListIndex(i); };
    list.text = [this] { return ToolbarDocumentation->tool(ToolLanguages).text(); };
    // The box functions give languages_ the editor's text as RTF. A failure it hands over is shown
    // to the user under the name of the merge procedure.
    languages_ = std::make_unique<DescriptionLanguages>(
        objectName(), std::move(list),
        DescriptionLanguages::Box{[this] { return txtDocumentation->textRtf(); },
                                  [this](const QString& rtf) { txtDocumentation->setTextRtf(rtf); }},
        lLoading, [this](const Failure& f, const QString&) {
            DialogKit::report(f, this, QStringLiteral("frmDocumentation.MergeLanguages"), DialogKit::Report::Shown);
        });
    // Sends the showing of a stored text through showStoredText, which limits how much of a very
    // long one is loaded into the editor.
    languages_->setShowStored([this](const QString& language) { showStoredText(language); });

    connect(ToolbarDocumentation, &platform::ToolBarControl::toolClick, this,
            &frmDocumentation::ToolbarDocumentation_ToolClick);
    connect(ToolbarDocumentation, &platform::ToolBarControl::toolDropDown, this,
            [this](platform::Tool* tool, float, float) { ToolbarDocumentation_ToolDropDown(tool); });
    connect(ToolbarDocumentation, &platform::ToolBarControl::comboCloseUp, this,
            &frmDocumentation::ToolbarDocumentation_ComboCloseUp);
    connect(ToolbarDocumentation, &platform::ToolBarControl::ctlClick, this,
            &frmDocumentation::ToolbarDocumentation__CtlClick);
    connect(ToolbarDocumentation, &platform::ToolBarControl::toolKeyPress, this,
            &frmDocumentation::ToolbarDocumentation_ToolKeyPress);
    connect(ssTabDocumentation, &platform::TabControl::tabClick, this, [this] { ssTabDocumentation_TabClick(); });
    // The editor is a child of the tab control but in no layout, so it has to be moved by hand
    // each time the page area changes.
    connect(ssTabDocumentation, &platform::TabControl::clientResized, this,
            [this] { quietStep([&] { placeEditor(); }); });
    connect(txtDocumentation, &platform::RichTextBox::change, this, &frmDocumentation::txtDocumentation_Change);
    connect(txtDocumentation, &platform::RichTextBox::selChange, this, &frmDocumentation::txtDocumentation_SelChange);
    connect(txtDocumentation, &platform::RichTextBox::mouseUp, this,
            [this](int button, int, int, int) { txtDocumentation_MouseUp(button); });
    connect(this, &PanelForm::Activate, this, &frmDocumentation::Form_Activate);
    connect(this, &PanelForm::Deactivate, this, &frmDocumentation::Form_Deactivate);
    // Runs after the connections, so the handlers are live while it sets up the tools; lUpdating,
    // raised inside, is what holds back the tool clicks.
    Form_Load();
    // The controls take the focus when clicked, never by the window handing the focus on.
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus) control->setFocusPolicy(Qt::ClickFocus);
}

// Defined here, where DescriptionLanguages is a complete type, because deleting the object that
// languages_ owns needs it.
frmDocumentation::~frmDocumentation() = default;

// ---- load, texts, colours ----------------------------------------------------------------------

void frmDocumentation::Form_Load() {
    // The click and drop-down handlers return at once while this is up, so setting up the tools
    // runs no command.
    ScopedFlag<bool> updating(lUpdating, true);
    ToolbarDocumentation->setRedraw(false);
    for (platform::Tool* tool : ToolbarDocumentation->tools())
        quietStep([&] {
            // The shortcuts act through the editor (eventFilter), never window-wide.
            if (tool->action()) tool->action()->setShortcutContext(Qt::WidgetShortcut);
            tool->setDisplaySetting(16);
            // A tool without an image of its own id in the list keeps the picture it has. The
            // quiet step is per tool, so one that fails does not stop the tools after it.
            if (ImgIconos.exists(tool->id())) tool->setPicture(ImgIconos.icon(tool->id()));
        });
    ToolbarDocumentation->setRedraw(true);
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.Form_Load"), DialogKit::Report::Logged,
                          [&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
    quietStep([&] {
        // The font box starts with Arial, the family that the constructor gave the editor.
        platform::Tool& font = ToolbarDocumentation->tool(QStringLiteral("ID_Font"));
        for (const QString& family : ui().fontFamilies()) font.addItem(family);
        font.setText(QStringLiteral("Arial"));
    });
    // An empty LanguageSelected means that no text is open for storing: SaveDescriptionData then
    // returns without writing.
    LanguageSelected.clear();
}

// Collects pairs of a text key and its target, then reads them in one pass with loadTexts. A
// tool's key is its own id, so a tool added to the toolbar definition needs only a text under that
// id. A text that is missing or empty leaves the former caption.
void frmDocumentation::ChangeLanguage() {
    traced("frmDocumentation.ChangeLanguage", [&] {
        ScopedFlag<bool> updating(lUpdating, true);
        // Kept in myCaption and not put in the title directly, because setCaptionFor composes the
        // title from it and other parts.
        QList<PanelText> texts{{QStringLiteral("Caption"), [this](const QString& t) { myCaption = t; }}};
        for (platform::Tool* tool : ToolbarDocumentation->tools())
            texts.append({tool->id(), [tool](const QString& t) { tool->setCaption(t); }});
        texts.append(
            {QStringLiteral("TabDefault"), [this](const QString& t) { ssTabDocumentation->tab(1).setCaption(t); }});
        ToolbarDocumentation->setRedraw(false);
        // Turns the drawing on again also when loadTexts throws; otherwise the toolbar would stay
        // frozen.
        const auto redraw = qScopeGuard([&] { ToolbarDocumentation->setRedraw(true); });
        loadTexts(texts);
    });
}

// Takes the colours and the toolbar skin from the settings. Without skin colours the form and the
// tabs keep theirs, but the toolbar is still skinned. The two colours are separate quiet steps, so
// a failure of one leaves the other in effect.
void frmDocumentation::ChangeSettings() {
    traced("frmDocumentation.ChangeSettings", [&] {
        cCustomize settings;
        if (const std::optional<SkinColors> colors = settings.GetSkinColors()) {
            quietStep([&] { platform::applyBackColor(this, colors->GetFormBackColor()); });
            quietStep([&] { ssTabDocumentation->setBackColor(colors->GetPanelBackColor()); });
        }
        settings.ApplySkinToToolbar(*ToolbarDocumentation);
    });
}

// ---- the documentation shown -------------------------------------------------------------------

void frmDocumentation::LoadLanguages(const XmlNode& pNodos, const XmlNode& pLanguages, qint32 pNetId, qint32 pSubNetId,
                                     const XmlNode& pExtendedDocumentation) {
    // Shared by the steps below: each reports its own failure and the next one still runs, so one
    // bad node does not leave the panel half on the former element.
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocumentation.LoadLanguages"), DialogKit::Report::Shown);
    };
    // Must come first: the typed text belongs to the oNodos and LanguageSelected of the element
    // shown until now, and both are replaced below.
    step([&] { SaveDescriptionData(); }, log);
    {
        // While this is up, a tab click counts as the panel's own switch, and a change of the
        // editor's text does not count as typing.
        ScopedFlag<bool> loading(lLoading, true);
        // Takes away the extended tabs of the former element. Removing moves the later tabs down,
        // so tab 2 is removed again and again: of three tabs, two rounds leave just the first.
        step(
            [&] {
                while (ssTabDocumentation->count() > 1) ssTabDocumentation->remove(2);
                ssTabDocumentation->tab(1).setNode(pNodos);
            },
            log);
        step(
            [&] {
                // An element without extended documentation has tab 1 alone.
                if (pExtendedDocumentation.isNull()) return;
                for (const XmlNode& item : pExtendedDocumentation.elements()) {
                    platform::Tab& tab = ssTabDocumentation->add(QString(), item.child(QStringLiteral("Name")).text());
                    // An item without a Documentation child gives its tab a null node; choosing
                    // that tab then shows an empty, locked editor (MergeLanguages).
                    tab.setNode(item.child(QStringLiteral("Documentation")));
                    tab.setVisible(true);
                }
            },
            log);
        SubNetId = pSubNetId;
        NetId = pNetId;
        oNodos = pNodos;
        // The places are worked out now, while the elements still hang in the tree. Once an undo
        // has taken them out, the way up to the root is gone, and followTree has only these places
        // to find their counterparts.
        nodesPlace_ = placeOf(pNodos);
        extendedPlace_ = placeOf(pExtendedDocumentation);
        oLanguages = pLanguages;
        oExtendedDocumentation = pExtendedDocumentation;
        // The list is filled before the tab is shown, because showing it merges the node with
        // these languages.
        step([&] { FillLanguages(); }, log);
        step([&] { showTabNode(1); }, log);
    }
    setCaptionFor(QString());
    step([&] { UpdateToolStates(); }, log);
}

// Takes another set of languages for the same element: tabs and nodes stay, and the active tab is
// merged anew. The typed text is stored first, since the merge replaces the editor's text and
// drops unstored_.
void frmDocumentation::ChangeLanguagesForDocumentation(const XmlNode& pLanguages) {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocumentation.ChangeLanguagesForDocumentation"),
                          DialogKit::Report::Shown);
    };
    step([&] { SaveDescriptionData(); }, log);
    // Without an active tab, where activeTab is below 1, the first tab is taken.
    const int active = qMax(1, ssTabDocumentation->activeTab());
    {
        ScopedFlag<bool> loading(lLoading, true);
        oLanguages = pLanguages;
        step([&] { FillLanguages(); }, log);
        step([&] { showTabNode(active); }, log);
    }
    setCaptionFor(LanguageDefault);
    step([&] { UpdateToolStates(); }, log);
}

// Joins the parts with dashes and leaves out an empty middle. With myCaption "Documentation" and
// varCaption "Order", the middle "English" gives "Documentation - English - Order", and an empty
// one gives "Documentation - Order".
void frmDocumentation::setCaptionFor(const QString& middle) {
    QString caption = myCaption + QStringLiteral(" - ");
    if (!middle.isEmpty()) caption += middle + QStringLiteral(" - ");
    setCaption(caption + varCaption);
}

// Runs while lLoading is up: the tab's node becomes the one shown, merged with the languages.
void frmDocumentation::showTabNode(int tabIndex) {
    if (ssTabDocumentation->activeTab() != tabIndex) {
        ssTabDocumentation->setSelectedTab(tabIndex);  // the tab click merges
        return;
    }
    // The tab is active already, so there is no switch whose click would fetch the node; it is
    // read from the tab and merged here.
    oNodos = ssTabDocumentation->tab(tabIndex).node();
    MergeLanguages();
}

// Hands oLanguages over again each time, because both LoadLanguages and
// ChangeLanguagesForDocumentation may have replaced it just before.
void frmDocumentation::FillLanguages() {
    traced("frmDocumentation.FillLanguages", [&] {
        languages_->setLanguages(oLanguages);
        languages_->FillLanguages();
    });
}

// Shows the text of oNodos and settles which language the editor stores into. Callers have to
// store typed text beforehand, because unstored_ is dropped here, and keep lLoading up, so that
// the new text is not taken for typing.
void frmDocumentation::MergeLanguages() {
    traced("frmDocumentation.MergeLanguages", [&] {
        unstored_ = false;
        // The editor takes typing only once it shows the text of the language it stores into: a
        // merge that fails leaves it locked and stores nothing, never showing one text (or none)
        // while storing over another.
        txtDocumentation->setLocked(true);
        // Stays empty until the merge has succeeded, so that after a failure SaveDescriptionData
        // finds no language to write to.
        LanguageSelected.clear();
        if (oNodos.isNull()) {
            // Nothing to document (an item without a documentation element): nothing is shown or stored.
            txtDocumentation->setTextRtf(QString());
            // Leaves with the editor still locked and LanguageSelected empty, so nothing can be
            // typed for an element that is not there.
            return;
        }
        languages_->setHolder(oNodos);
        languages_->MergeLanguages();
        // Two languages that may differ: LanguageSelected is the one the editor stores into, while
        // LanguageDefault tells SaveDescriptionData whether that text is also the default one.
        LanguageDefault = languages_->ShownLanguage();
        LanguageSelected = languages_->DescriptionLanguage();
        // Unlocks only when the merge named a language; without one a typed text would have no
        // entry to go to.
        txtDocumentation->setLocked(LanguageSelected.isEmpty());
    });
}

// A stored text longer than the editor shows whole is taken from the document only as its
// beginning: converting all of a text of tens of megabytes would cost more than the showing.
void frmDocumentation::showStoredText(const QString& languageId) {
    if (oNodos.isNull()) {
        txtDocumentation->setTextRtf(QString());
        return;
    }
    // Receives the length of the full stored text, while the text returned is just its beginning
    // when it is longer than the limit.
    qsizetype whole = 0;
    const QString text = traced("frmDocumentation.GetDescriptionInLanguage", [&] {
        return MultiLanguageText::textBeginning(oNodos.raw(), languageId, platform::RichTextBox::WholeRtfLimit, &whole);
    });
    // A text exactly as long as WholeRtfLimit is still shown whole. One character more and the
    // editor gets the beginning together with the full length; it then counts as partial, and
    // SaveDescriptionData leaves the stored text alone.
    if (whole <= platform::RichTextBox::WholeRtfLimit)
        txtDocumentation->setTextRtf(text);
    else
        txtDocumentation->setTextRtfBeginning(text, whole);
}

// Moves the editor's text into the element for LanguageSelected, and does nothing when there is
// nothing to move, so it can be called before any switch. It throws on failure; StoreTyped is the
// form that reports instead.
void frmDocumentation::SaveDescriptionData() {
    traced("frmDocumentation.SaveDescriptionData", [&] {
        // Only a change of the user's is written: a text shown and left alone keeps its RTF, and
        // a text shown only in part (too long, or unreadable) is never written from the editor.
        if (LanguageSelected.isEmpty() || !unstored_ || txtDocumentation->partial()) return;
        // Keys typed into an element a step took out go nowhere, and start no history again.
        if (!storable()) {
            unstored_ = false;
            return;
        }
        SetDescriptionInLanguage(LanguageSelected, txtDocumentation->textRtf());
        // Dropped only after the write: when the write throws, the text still counts as unstored
        // and the next call tries again.
        unstored_ = false;
        // Writing the default language's text also renews its mark: the old mark is cleared before
        // the new one is set, so that two entries do not both carry it.
        if (LanguageDefault == LanguageSelected) {
            ClearDefaultLanguage();
            SetLanguageAsDefault(LanguageDefault);
        }
    });
}

// Writes into the Description of the entry for pLang, marks the document changed, and passes a
// copy on to the element's twin when there is one. It creates nothing: a missing entry or
// Description throws before anything is written.
void frmDocumentation::SetDescriptionInLanguage(const QString& pLang, const QString& pDescription) {
    traced("frmDocumentation.SetDescriptionInLanguage", [&] {
        const pugi::xml_node entry = MultiLanguageText::entry(oNodos.raw(), pLang);
        if (!entry)
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The documentation has no language ") + pLang);
        // MultiLanguageText works on the raw node; handleOf makes it an XmlNode of the same
        // document again, so the write reaches the document's own element.
        XmlNode description = oNodos.handleOf(entry).child(QStringLiteral("Description"));
        if (description.isNull())
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The documentation of ") + pLang + QStringLiteral(" has no text"));
        description.writeValue(pDescription);
        // Noted before the event, so that a failing handler does not hide that the document's text
        // was changed.
        written_ = true;
        raise([&] { Q_EMIT DocumentChange(); });
        // An extended item's documentation is no documentation of the twin: only tab 1 has one.
        if (ssTabDocumentation->activeTab() > 1) return;
        // A negative id means that there is no such twin, and the subnet goes before the net. With
        // SubNetId 7 and NetId 3 only ChangeDocToSubNet(7) is raised; with -1 and 3,
        // ChangeDocToEntity(3); with both at -1, neither.
        if (SubNetId >= 0) {
            // A deep copy, so that the receiver does not get the element the panel goes on
            // editing.
            const XmlNode copy = oNodos.cloneNode(true);
            raise([&] { Q_EMIT ChangeDocToSubNet(SubNetId, copy); });
        } else if (NetId >= 0) {
            const XmlNode copy = oNodos.cloneNode(true);
            raise([&] { Q_EMIT ChangeDocToEntity(NetId, copy); });
        }
    });
}

void frmDocumentation::ClearDefaultLanguage() {
    traced("frmDocumentation.ClearDefaultLanguage", [&] {
        if (oNodos) MultiLanguageText::clearDefault(oNodos);
    });
}

void frmDocumentation::SetLanguageAsDefault(const QString& pLang) {
    traced("frmDocumentation.SetLanguageAsDefault", [&] {
        if (oNodos) MultiLanguageText::setDefault(oNodos, pLang);
    });
}

// Makes the language now in the combo the element's default. Nothing happens without an element,
// for one taken out of the tree, or with an empty combo.
void frmDocumentation::SetDefaultForDisplay() {
    traced("frmDocumentation.SetDefaultForDisplay", [&] {
        if (oNodos.isNull() || !storable()) return;
        const QString language = ToolbarDocumentation->tool(ToolLanguages).text();
        if (language.isEmpty()) return;
        // Read before the mark is moved, to tell a real change from a repeat: with default "en",
        // choosing "en" again ends without marking the document changed, while "es" sets written_
        // and raises DocumentChange.
        const QString before = MultiLanguageText::defaultLanguage(oNodos.raw());
        LanguageDefault = language;
        ClearDefaultLanguage();
        SetLanguageAsDefault(LanguageDefault);
        if (before == language) return;
        written_ = true;
        raise([&] { Q_EMIT DocumentChange(); });
    });
}

// Returns the chosen colour value, or -1 when the dialog was cancelled or failed. Black is 0, so
// callers have to test for >= 0, not for non-zero.
qint32 frmDocumentation::SelectMoreColor() {
    qint32 result = -1;
    quietStep([&] {
        ColorRequest request;
        request.flags = 2;
        if (const std::optional<int> chosen = ui().chooseColor(request)) result = *chosen;
    });
    return result;
}

// ---- tools -------------------------------------------------------------------------------------

void frmDocumentation::setSelectionColor(qint32 bgr) {
    // A value that gives no colour leaves the selection as it is.
    if (const std::optional<QColor> color = BgrToQColor(bgr)) txtDocumentation->setSelColor(*color);
}

void frmDocumentation::Paste() {
    // The rich form first; plain text when the clipboard has no rich form. An empty clipboard
    // leaves the selection as it is.
    if (ui().clipboardHas(QStringLiteral("text/rtf")) || ui().clipboardHas(QStringLiteral("application/rtf"))) {
        txtDocumentation->pasteFromClipboard();
        return;
    }
    const QString plain = ui().clipboardText();
    if (!plain.isEmpty()) txtDocumentation->setSelText(plain);
}

// Maps a tool id to its command. The table is built at the first call and shared by all instances,
// so a command takes the panel as its argument and must not capture one. ToolClick and handlesTool
// read the same table: adding an entry here is enough for both.
const platform::ToolCommands<frmDocumentation>& frmDocumentation::toolCommands() {
    using Panel = frmDocumentation;
    static const platform::ToolCommands<Panel> commands = [] {
        // A mixed selection takes the attribute, as an unset one does.
        const auto toggle = [](std::optional<bool> (platform::RichTextBox::*get)() const,
                               void (platform::RichTextBox::*set)(bool)) {
            return [get, set](Panel& p) { (p.txtDocumentation->*set)(!(p.txtDocumentation->*get)().value_or(false)); };
        };
        const auto align = [](Qt::Alignment alignment) {
            return [alignment](Panel& p) { p.txtDocumentation->setSelAlignment(alignment); };
        };
        // The colour is remembered on the colour tool and given to the selection.
        const auto pickColor = [](Panel& p, qint32 color) {
            // The tag is what a later click on the ID_FontColor tool applies again, without
            // opening the menu.
            p.ToolbarDocumentation->tool(ToolFontColor).setTag(color);
            p.setSelectionColor(color);
        };
        platform::ToolCommands<Panel> table{
            {"ID_Cut", [](Panel& p) { p.txtDocumentation->cutToClipboard(); }},
            {"ID_Copy", [](Panel& p) { p.txtDocumentation->copyToClipboard(); }},
            {"ID_Paste", &Panel::Paste},
            {"ID_Bold", toggle(&platform::RichTextBox::selBold, &platform::RichTextBox::setSelBold)},
            {"ID_Italic", toggle(&platform::RichTextBox::selItalic, &platform::RichTextBox::setSelItalic)},
            {"ID_Underline", toggle(&platform::RichTextBox::selUnderline, &platform::RichTextBox::setSelUnderline)},
            {"ID_Left", align(Qt::AlignLeft)},
            {"ID_Right", align(Qt::AlignRight)},
            {"ID_Center", align(Qt::AlignHCenter)},
            {"ID_Find",
             [](Panel& p) {
                 const QString what = p.ToolbarDocumentation->tool(ToolFindWhat).text();
                 if (!what.isEmpty()) p.FindText(what);
             }},
            {"ID_SetDefaultForDisplay", &Panel::SetDefaultForDisplay},
            {"ID_FontColor",
             [](Panel& p) { p.setSelectionColor(p.ToolbarDocumentation->tool(ToolFontColor).tagAsInt32()); }},
            {"ID_ColorMore...",
             [pickColor](Panel& p) {
                 // A cancelled choice gives -1, and both the remembered colour and the selection
                 // stay.
                 const qint32 color = p.SelectMoreColor();
                 if (color >= 0) pickColor(p, color);
             }},
        };
        // One command for each fixed colour; the value is copied into the command, which outlives
        // the loop.
        for (const auto& c : FixedColors)
            table.add(QLatin1String(c.id), [pickColor, color = c.bgr](Panel& p) { pickColor(p, color); });
        return table;
    }();
    return commands;
}

bool frmDocumentation::handlesTool(const QString& id) const { return toolCommands().contains(id); }

// Runs the command of a clicked tool. eventFilter calls it too, so a shortcut takes the same path
// as the mouse, with the same marks and the same reporting.
void frmDocumentation::ToolbarDocumentation_ToolClick(platform::Tool* tool) {
    // UpdateToolStates sets the pressed state of tools with lUpdating up; a click coming from that
    // must not run a command, or it would change the text that is merely being mirrored.
    if (lUpdating || !tool) return;
    const auto* command = toolCommands().find(tool->id());
    if (!command) return;
    // Every command marks the panel used, also when it then fails.
    markUsed();
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ToolbarDocumentation_ToolClick"),
                          DialogKit::Report::Shown, [&] { (*command)(*this); });
    // Also runs after a failed command, whose error has been reported by then. It matters when the
    // focus is outside the panel, where no Deactivate would follow to store and report the change.
    settleOutside();
}

void frmDocumentation::ToolbarDocumentation_ToolDropDown(platform::Tool* tool) {
    if (lUpdating || !tool || tool->id() != ToolFontColor) return;
    markUsed();
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ToolbarDocumentation_ToolDropDown"),
                          DialogKit::Report::Shown,
                          [&] { ToolbarDocumentation->popupMenu(QStringLiteral("ID_Colors")); });
}

// Applies the font or size picked in its combo to the selection. A failure is logged, not shown.
void frmDocumentation::ToolbarDocumentation_ComboCloseUp(platform::Tool* tool) {
    if (!tool) return;
    const QString id = tool->id();
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmDocumentation.ToolbarDocumentation_ComboCloseUp"),
                          DialogKit::Report::Logged);
    };
    if (id == QLatin1String("ID_Font")) {
        markUsed();
        step(
            [&] {
                // An empty box is no choice and leaves the font of the selection.
                if (!tool->text().isEmpty()) txtDocumentation->setSelFontName(tool->text());
            },
            log);
    } else if (id == QLatin1String("ID_Size")) {
        markUsed();
        step(
            [&] {
                bool ok = false;
                const double size = tool->text().trimmed().toDouble(&ok);
                // Takes sizes above 0 and up to 1638: "12" and "10.5" pass, while "abc", "0" and
                // "1639" throw. The decimal sign is a point whatever the system's language, so
                // "10,5" is refused as well.
                if (!ok || size <= 0 || size > 1638)
                    throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch: ") + tool->text());
                txtDocumentation->setSelFontSize(size);
            },
            log);
    }
    settleOutside();
}

// Switches the editor to the language picked in the combo. The order is that of a merge: store the
// old text, lock and empty the editor, show the new text, and only then name the language and
// unlock.
void frmDocumentation::ToolbarDocumentation__CtlClick(platform::Tool* tool) {
    if (!tool || tool->id() != ToolLanguages) return;
    markUsed();
    // While the panel loads, the combo is set by languages_, and the load itself shows the text.
    if (lLoading) return;
    // Has to run while LanguageSelected still names the former language, otherwise the typed text
    // would go into the entry of the new one.
    StoreTyped();
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ToolbarDocumentation__CtlClick"),
                          DialogKit::Report::Shown, [&] {
                              ScopedFlag<bool> loading(lLoading, true);
                              unstored_ = false;
                              // If showing the picked text fails, the editor stays locked and no
                              // language is selected, so the empty box cannot be stored over that
                              // text.
                              LanguageSelected.clear();
                              txtDocumentation->setLocked(true);
                              txtDocumentation->setTextRtf(QString());
                              const QString picked = tool->text();
                              showStoredText(picked);
                              // Without an element the editor stays empty and locked.
                              if (oNodos.isNull()) return;
                              LanguageSelected = picked;
                              txtDocumentation->setLocked(false);
                          });
    markUsed();
    quietStep([&] { UpdateToolStates(); });
    settleOutside();
}

void frmDocumentation::ToolbarDocumentation_ToolKeyPress(platform::Tool* tool, int* keyAscii) {
    if (!tool || !keyAscii || tool->id() != ToolFindWhat) return;
    markUsed();
    // Enter (13) starts the search; the other keys go on to the box unchanged. Enter itself is set
    // to 0, so it is used up here.
    if (*keyAscii != 13) return;
    *keyAscii = 0;
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ToolbarDocumentation_ToolKeyPress"),
                          DialogKit::Report::Shown, [&] {
                              // The focus goes to the editor before the search, so that the hit is
                              // selected in the control that has the focus.
                              ToolbarDocumentation->moveFocusTo(txtDocumentation);
                              txtDocumentation->find(tool->text());
                          });
}

// Makes the tools mirror the selection: enabled, pressed, font and size. lUpdating is up
// throughout, so that setting a state runs no command.
void frmDocumentation::UpdateToolStates() {
    traced("frmDocumentation.UpdateToolStates", [&] {
        ScopedFlag<bool> updating(lUpdating, true);
        platform::ToolBarControl& bar = *ToolbarDocumentation;
        const bool selected = txtDocumentation->selLength() > 0;
        bar.tool(QStringLiteral("ID_Cut")).setEnabled(selected);
        bar.tool(QStringLiteral("ID_Copy")).setEnabled(selected);
        // A mixed selection gives no value and shows the tool unpressed; a click then sets the
        // attribute on all of it.
        bar.tool(QStringLiteral("ID_Bold")).setState(txtDocumentation->selBold().value_or(false) ? 1 : 0);
        bar.tool(QStringLiteral("ID_Italic")).setState(txtDocumentation->selItalic().value_or(false) ? 1 : 0);
        bar.tool(QStringLiteral("ID_Underline")).setState(txtDocumentation->selUnderline().value_or(false) ? 1 : 0);
        // With mixed alignments there is no value and the three buttons stay as they were. The
        // same holds for an alignment that is none of the three, such as justified, for which
        // pressed stays empty.
        if (const std::optional<Qt::Alignment> alignment = txtDocumentation->selAlignment()) {
            const QString pressed = (*alignment & Qt::AlignHCenter) ? QStringLiteral("ID_Center")
                                    : (*alignment & Qt::AlignRight) ? QStringLiteral("ID_Right")
                                    : (*alignment & Qt::AlignLeft)  ? QStringLiteral("ID_Left")
                                                                    : QString();
            for (const char* id : {"ID_Left", "ID_Center", "ID_Right"})
                if (!pressed.isEmpty()) bar.tool(QLatin1String(id)).setState(pressed == QLatin1String(id) ? 1 : 0);
        }
        // A selection with several fonts gives an empty name, and the box keeps the last one
        // shown.
        if (const QString font = txtDocumentation->selFontName(); !font.isEmpty())
            bar.tool(QStringLiteral("ID_Font")).setText(font);
        // Only the display is rounded, not the text. In the default rounding mode halves go to the
        // even number: 10.5 shows as 10 and 11.5 as 12. A mixed selection leaves the box alone.
        if (const std::optional<double> size = txtDocumentation->selFontSize())
            bar.tool(QStringLiteral("ID_Size")).setText(QString::number(qint64(std::nearbyint(*size))));
    });
}

void frmDocumentation::FindText(const QString& text) {
    traced("frmDocumentation.FindText", [&] {
        const int s = txtDocumentation->selStart();
        const int l = txtDocumentation->selLength();
        // The search starts one position after the start of the selection, so the present hit is
        // not found again: a hit at 4 with length 3 goes on from 5. With nothing selected at
        // position 0 it starts at 0.
        txtDocumentation->find(text, s + l > 0 ? s + 1 : 0, -1);
    });
}

// ---- tabs, editor, window ------------------------------------------------------------------------

void frmDocumentation::ssTabDocumentation_TabClick() {
    const int index = ssTabDocumentation->activeTab();
    // No tab is active, so there is no node to show.
    if (index < 1) return;
    if (lLoading) {
        // A switch the panel makes while it loads.
        DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ssTabDocumentation_TabClick"),
                              DialogKit::Report::Shown, [&] {
                                  // The procedure that raised lLoading has stored the former text
                                  // and updates the tools itself afterwards, so only the merge is
                                  // left to do.
                                  oNodos = ssTabDocumentation->tab(index).node();
                                  MergeLanguages();
                              });
        return;
    }
    // oNodos still points to the node of the tab being left, so the typed text goes there before
    // the next step moves it. As the two steps report separately, a failed save is shown and the
    // switch still takes place.
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ssTabDocumentation_TabClick"),
                          DialogKit::Report::Shown, [&] { SaveDescriptionData(); });
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.ssTabDocumentation_TabClick"),
                          DialogKit::Report::Shown, [&] {
                              ScopedFlag<bool> loading(lLoading, true);
                              oNodos = ssTabDocumentation->tab(index).node();
                              MergeLanguages();
                          });
    quietStep([&] { UpdateToolStates(); });
    settleOutside();
}

// A key only marks the document changed: writing the whole text as RTF at every key would
// cost a long text more than a key may take. The text goes into the document when it is next
// needed (StoreTyped).
void frmDocumentation::txtDocumentation_Change() {
    markUsed();
    // A text that the panel puts into the editor is not the user's and must not be written back.
    if (lLoading) return;
    unstored_ = true;
    // The document learns of the change before the text is in it, so whoever reads the element
    // afterwards has to call StoreTyped first.
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.txtDocumentation_Change"), DialogKit::Report::Shown,
                          [&] { raise([&] { Q_EMIT DocumentChange(); }); });
}

// Runs with every move of the caret, so a failure is only logged.
void frmDocumentation::txtDocumentation_SelChange() {
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.txtDocumentation_SelChange"),
                          DialogKit::Report::Logged, [&] { UpdateToolStates(); });
}

void frmDocumentation::txtDocumentation_MouseUp(int button) {
    // Button 2 is the right one, which opens the editor's menu at the mouse pointer.
    if (button != 2) return;
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.txtDocumentation_MouseUp"), DialogKit::Report::Logged,
                          [&] { ToolbarDocumentation->popupMenu(QStringLiteral("ID_Popup"), QCursor::pos()); });
}

// The page area is in the tab control's coordinates, which fit because the editor is its child.
// The raise here is the widget's own, which puts the editor above the pages; it is not the panel's
// raise for events.
void frmDocumentation::placeEditor() {
    txtDocumentation->setGeometry(ssTabDocumentation->clientRect());
    txtDocumentation->raise();
}

// The tools' shortcuts act in the editor: the editor's own clipboard keys would paste only the
// rich form and skip the panel's marks.
bool frmDocumentation::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends a ShortcutOverride before the key press. Accepting it turns the key into a plain
    // KeyPress for the editor, which comes through here a second time and then runs the tool.
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (watched == txtDocumentation && (override || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (platform::Tool* tool : ToolbarDocumentation->tools()) {
            if (tool->shortcut().isEmpty() || tool->shortcut() != pressed) continue;
            if (override) {
                // The key comes to the editor, not to a shortcut of the main window's tools.
                key->accept();
                return true;
            }
            // The key is used up even when the tool is disabled, so the editor's built-in handling
            // of it does not step in.
            if (tool->enabled()) ToolbarDocumentation_ToolClick(tool);
            return true;
        }
    }
    return PanelForm::eventFilter(watched, event);
}

// SaveDescriptionData for callers that must go on whatever happens: a failure is shown here and
// not thrown.
void frmDocumentation::StoreTyped() {
    DialogKit::reportStep(this, QStringLiteral("frmDocumentation.StoreTyped"), DialogKit::Report::Shown,
                          [&] { SaveDescriptionData(); });
}

// After an undo or redo, finds the element in the tree as it now stands and loads it, if the one
// held was taken out. The places noted by LoadLanguages do the finding.
void frmDocumentation::followTree(const DocumentTree& tree, bool shown) {
    // After the window showed the net anew (an undo or redo of the active document), the panel
    // holds the document's own element already: nothing to read again.
    if (!shown || oNodos.isNull() || storable()) return;
    const Held held = heldIn(tree.root);
    // The restored tree has no such element. The panel keeps showing the old one, but storable()
    // is false for it, so nothing is written into it.
    if (held.nodes.isNull()) return;
    // Its first step drops text still typed for the removed element, as that is no longer
    // storable. Languages and ids stay the same, while the places are worked out anew from the
    // elements found.
    LoadLanguages(held.nodes, oLanguages, NetId, SubNetId, held.extended);
}

// Reads and clears the mark in one step, so that a write is reported by either settleOutside or
// Form_Deactivate, not by both.
bool frmDocumentation::takeWritten() { return std::exchange(written_, false); }

// Asks the removed_ callback whether the element was taken out of the tree; when no callback is
// set, each element counts as storable.
bool frmDocumentation::storable() const { return !removed_ || !removed_(oNodos); }

bool frmDocumentation::showsRemoved() const { return !oNodos.isNull() && !storable(); }

namespace {
// The elements named among their siblings by an id of their own.
const struct {
    const char* element;
    const char* id;
} NamedById[] = {
    {"Net", "NetId"}, {"Entity", "EntityId"}, {"Link", "LinkId"}, {"Attribute", "AtrId"}, {"Profile", "PrfId"}};

// Returns null for an element without an id of its own, which is then found by its position among
// siblings of the same name.
const char* idNameOf(const char* element) {
    for (const auto& named : NamedById)
        if (std::strcmp(named.element, element) == 0) return named.id;
    return nullptr;
}
}  // namespace

// Describes where an element stands as steps from the root down, so that find can look it up in
// another state of the tree. A Documentation in the net with NetId 3 gives: the root, Nets at 0,
// Net with id 3, Documentation at 0. An id still finds its element when siblings before it come or
// go; a position does not.
frmDocumentation::Place frmDocumentation::placeOf(const XmlNode& element) {
    if (element.isNull()) return {};
    const pugi::xml_node root = element.ownerDocument().documentElement().raw();
    Place place;
    pugi::xml_node n = element.raw();
    for (; n && n != root; n = n.parent()) {
        // Anything but an element on the way up, such as the document node, means the element is
        // not under the root: it has no place, and the result is empty.
        if (n.type() != pugi::node_element) return {};
        PlaceStep here{n.name(), {}, {}, 0};
        if (const char* idName = idNameOf(n.name())) {
            here.idName = idName;
            here.id = n.child(idName).text().get();
        } else {
            // Counts the earlier siblings of the same name, so the first gets 0 and the third gets
            // 2.
            for (pugi::xml_node s = n.previous_sibling(n.name()); s; s = s.previous_sibling(n.name())) ++here.index;
        }
        place.push_back(std::move(here));
    }
    // Taken out (in the attic) or detached: the walk never met the root.
    if (!n || !root) return {};
    // The walk went upwards and stopped short of the root; the root is added last, and reversing
    // puts it first, where find expects it.
    place.push_back({root.name(), {}, {}, 0});
    std::reverse(place.begin(), place.end());
    return place;
}

// The reverse of placeOf: goes down from root step by step and returns null as soon as a step has
// no match. An empty place, or a root of another name, gives null too.
XmlNode frmDocumentation::find(const Place& place, const XmlNode& root) {
    if (place.empty() || root.isNull() || place.front().name != root.raw().name()) return {};
    pugi::xml_node n = root.raw();
    // Starts at 1, because step 0 is the root, whose name was compared above.
    for (size_t level = 1; n && level < place.size(); ++level) {
        const PlaceStep& here = place[level];
        pugi::xml_node c = n.child(here.name.c_str());
        if (here.idName.empty()) {
            // With fewer siblings than the position asks for, c runs out and the result is null,
            // not the last sibling.
            for (size_t i = 0; c && i < here.index; ++i) c = c.next_sibling(here.name.c_str());
        } else {
            while (c && here.id != c.child(here.idName.c_str()).text().get()) c = c.next_sibling(here.name.c_str());
        }
        n = c;
    }
    return n ? root.handleOf(n) : XmlNode();
}

// The main element has to be found, or nothing is returned. The extended part may be null, and
// LoadLanguages then shows tab 1 alone.
frmDocumentation::Held frmDocumentation::heldIn(const XmlNode& root) const {
    const XmlNode nodes = find(nodesPlace_, root);
    if (nodes.isNull()) return {};
    return {nodes, find(extendedPlace_, root)};
}

// Notes that the panel was used in this visit, whether or not anything was written;
// Form_Deactivate reads it to decide on ActualizarDocumentacion.
void frmDocumentation::markUsed() { lCambio = true; }

// Stores and reports a change made while the focus is elsewhere, for example by a toolbar click
// that does not move it. With the focus inside, Form_Deactivate does this at the end of the visit,
// so the history is not restarted at each command.
void frmDocumentation::settleOutside() {
    if (focusInside()) return;
    StoreTyped();
    if (!takeWritten()) return;
    quietStep([&] { raise([&] { Q_EMIT InformarCambio(true); }); });
}

// A visit starts unused. written_ is left as it is, so a write not yet reported still counts when
// the focus leaves.
void frmDocumentation::Form_Activate() { lCambio = false; }

// Ends a visit in a fixed order: store the typed text, take the mark of what was written, report
// it, then hand back the attributes and profiles if the panel was used.
void frmDocumentation::Form_Deactivate() {
    // What was typed is in the document before the document starts its history again.
    StoreTyped();
    // Only a change written starts the history again, also one no restart followed yet (a save
    // that was cancelled); a visit that wrote nothing keeps the diagram's steps undoable.
    const bool changed = takeWritten();
    // Raised after each visit, with false when nothing was written. It is a quiet step of its own,
    // so a failing handler does not keep ActualizarDocumentacion from being raised.
    quietStep([&] { raise([&] { Q_EMIT InformarCambio(changed); }); });
    // The attributes and profiles are the document's own elements, edited in place: handing
    // them back after a visit that touched nothing would only mark the document changed.
    if (lCambio) quietStep([&] { raise([&] { Q_EMIT ActualizarDocumentacion(); }); });
}
