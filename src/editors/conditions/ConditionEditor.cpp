/*
 * Runs the dialog that edits one condition: its descriptions by language and its script, with a
 * grid of attributes to insert as macros. The constructor builds and connects the controls,
 * Form_Load fills them from a working copy, and OK saves, validates and hands the copy back. What
 * differs between the editors built on this class comes in through hooks such as loadWorkingCopy,
 * fillMore, validateMore and handBack. Updating is up while the lists are filled, so their change
 * handlers stay quiet. Handlers run their work through handle, which reports failures under the
 * handler's name.
 */
#include "editors/conditions/ConditionEditor.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/conditions/ConditionScripts.h"
#include "editors/conditions/ScriptBoxCommands.h"
#include "editors/conditions/frmCodeScript.h"
#include "editors/conditions/frmWizardCondition.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

#include <QLabel>
#include <QStyle>

using DialogKit::make;
using DialogKit::place;

// name becomes the object name, which later serves as the section for the texts and the prefix in
// failure sources, so each derived editor must pass its own.
ConditionEditor::ConditionEditor(const QString& name, const QString& caption)
    : DialogForm(name),
      ssTabProperties(make<platform::TabControl>(body(), "ssTabProperties")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      drag(new platform::DragController(this)) {
    setWindowTitle(caption);

    generalPage = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    evalCodePage = ssTabProperties->add(QStringLiteral("EvalCode"), QStringLiteral("Eval Code")).page();

    // General: id and descriptions.
    lblId = make<SSPanel>(generalPage, "lblId", QStringLiteral("Id"));
    txtId = make<QLineEdit>(generalPage, "txtId");
    // Creates the five description controls that the placing below, showFlags and
    // attachDescriptions all use, so it has to come first.
    makeDescriptionBlock(generalPage, QStringLiteral("Description Languages"));
    // The id is shown but not typed; cmdOk_Click reads it back from this box as the number of the
    // edited condition.
    txtId->setEnabled(false);
    txtId->setReadOnly(true);
    place(lblId, 135, 300, 795, 285);
    place(txtId, 960, 300, 1500, 285);
    place(lblLanguage, 135, 750, 2790, 285);
    place(cmbDescriptionLanguages, 135, 1005, 2790, 315);
    place(cmdSetAsDefault, 2925, 1005, 360, 315);
    place(lblDescription, 135, 1335, 2790, 285);
    place(rtfDescription, 135, 1590, 7665, 1560);

    // EvalCode: the script and its tools, the attribute panel.
    panelToolBar = make<SSPanel>(evalCodePage, "panelToolBar");
    panelToolBar->captionLabel()->hide();
    place(panelToolBar, 0, 0, 7950, 420);
    // button points at the class's own member, so the loop below creates each control straight
    // into the field that the rest of the class uses.
    struct Tool {
        SSCommand** button;
        const char* name;
        QStyle::StandardPixmap picture;
    };
    const Tool tools[] = {
        {&cmdCut, "cmdCut", QStyle::SP_DialogDiscardButton},
        {&cmdCopy, "cmdCopy", QStyle::SP_FileDialogNewFolder},
        {&cmdPaste, "cmdPaste", QStyle::SP_DialogSaveButton},
        {&cmdColorizeCode, "cmdColorizeCode", QStyle::SP_BrowserReload},
        {&cmdCheckSyntax, "cmdCheckSyntax", QStyle::SP_DialogApplyButton},
        {&cmdExpandCode, "cmdExpandCode", QStyle::SP_TitleBarMaxButton},
        {&cmdWizard, "cmdWizard", QStyle::SP_FileDialogContentsView},
        {&cmdAttributes, "cmdAttributes", QStyle::SP_FileDialogListView},
    };
    // A local list is enough here because each picture is handed over at once, unlike ImgIconos,
    // which the language combo consults later.
    const platform::ImageList pictures =
        platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("imgScriptTools"));
    // Buttons are 330 wide at a step of 345, which leaves a gap of 15. The eighth starts at 75 + 7
    // * 345 = 2490 and ends at 2820, clear of the languages caption at 4665.
    int left = 75;
    for (const Tool& t : tools) {
        *t.button = make<SSCommand>(panelToolBar, t.name);
        // The picture's key is the name without its "cmd" prefix, so cmdCut looks for "Cut". A key
        // the shipped list lacks falls back to the style's standard icon.
        const QString key = QString::fromLatin1(t.name).mid(3);
        (*t.button)->setPicture(pictures.exists(key) ? pictures.picture(key)
                                                     : style()->standardIcon(t.picture).pixmap(16, 16));
        place(*t.button, left, 60, 330, 330);
        left += 345;
    }
    // Latching makes this button a switch whose Click carries its new state. It starts pressed to
    // match the panel, which Form_Load shows.
    cmdAttributes->setLatching(true);
    cmdAttributes->setValue(1);
    lblAttributesLanguages =
        make<SSPanel>(panelToolBar, "lblAttributesLanguages", QStringLiteral("Attributes Languages"));
    place(lblAttributesLanguages, 4665, 60, 3240, 285);

    rtfScript = make<platform::RichTextBox>(evalCodePage, "rtfScript");
    cmdAddMacroAttribute = make<SSCommand>(evalCodePage, "cmdAddMacroAttribute", QStringLiteral("<"));
    cmbAttributesLanguages = make<platform::ComboBox>(evalCodePage, "cmbAttributesLanguages");
    lblAttributes = make<SSPanel>(evalCodePage, "lblAttributes", QStringLiteral("Attributes"));
    dtAttributes = make<platform::DataTable>(evalCodePage, "dtAttributes");
    place(rtfScript, 15, 405, 4005, 2850);
    place(cmdAddMacroAttribute, 4140, 1515, 405, 345);
    place(cmbAttributesLanguages, 4665, 405, 3240, 315);
    place(lblAttributes, 4665, 720, 3240, 285);
    place(dtAttributes, 4665, 975, 3255, 2280);
    dtAttributes->setColumnCount(2);
    dtAttributes->setHeading(0, QStringLiteral("Id"));
    dtAttributes->setHeading(1, QStringLiteral("Description"));
    // The first grid shows id and description; any further grid in this list is filled with ids
    // alone, but shares the colours, headings and redraw handling.
    mAttributeGrids = {dtAttributes};

    DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOk, cmdCancel});
    resize(tw(8085), tw(4470));

    // Both editors show the pictures shipped for the state condition editor.
    imgCursors = platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("imgCursors"));
    // Has to be a member: showFlags leaves the combo with a reference to this list.
    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("ImgIconos"));
    showFlags(ImgIconos);

    // Emplaces mDescriptions, so it must precede addMirror below and any use in Form_Load.
    // Updating is passed by reference, so raising it later also silences the description handlers.
    attachDescriptions(this, name, Updating, [this](const Failure& f, const QString& h) { report(f, h, true); });
    // As a mirror, this combo is filled by FillLanguages with the same languages; its choice stays
    // its own and affects only the attribute grid.
    mDescriptions->addMirror(cmbAttributesLanguages);

    // Cut and copy share one routine; the flag tells it whether to remove the selection as well.
    connect(cmdCut, &SSCommand::Click, this, [this] {
        handle(QStringLiteral("cmdCut_Click"), [&] {
            traced(objectName() + QStringLiteral(".Copy"), [&] { ScriptBoxCommands::copy(*rtfScript, true); });
        });
    });
    connect(cmdCopy, &SSCommand::Click, this, [this] {
        handle(QStringLiteral("cmdCopy_Click"), [&] {
            traced(objectName() + QStringLiteral(".Copy"), [&] { ScriptBoxCommands::copy(*rtfScript, false); });
        });
    });
    connect(cmdPaste, &SSCommand::Click, this, [this] {
        handle(QStringLiteral("cmdPaste_Click"),
               [&] { traced(objectName() + QStringLiteral(".Paste"), [&] { ScriptBoxCommands::paste(*rtfScript); }); });
    });
    connect(cmdColorizeCode, &SSCommand::Click, this, [this] {
        handle(QStringLiteral("cmdColorizeCode_Click"), [&] { ScriptBoxCommands::colorize(*rtfScript); });
    });
    connect(cmdCheckSyntax, &SSCommand::Click, this, &ConditionEditor::cmdCheckSyntax_Click);
    connect(cmdExpandCode, &SSCommand::Click, this, &ConditionEditor::cmdExpandCode_Click);
    connect(cmdWizard, &SSCommand::Click, this, &ConditionEditor::cmdWizard_Click);
    connect(cmdAttributes, &SSCommand::Click, this, [this](int value) {
        handle(QStringLiteral("cmdAttributes_Click"), [&] { ShowPanelAttributes(value != 0); });
    });
    connect(cmdAddMacroAttribute, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdAddMacroAttribute_Click"), [&] { insertMacro(); }); });
    connect(cmbAttributesLanguages, &platform::ComboBox::change, this, &ConditionEditor::cmbAttributesLanguages_Change);
    connect(dtAttributes, &platform::DataTable::lfDblClick, this,
            [this](int button, int row, int, int, int) { dtAttributes_LfDblClick(button, row); });
    connect(dtAttributes, &platform::DataTable::mouseDown, this,
            [this](int button, int, int, int) { dtAttributes_MouseDown(button); });
    // Makes the script box a place where a row dragged from the attribute grid can be dropped.
    platform::DropTarget* script = drag->target(rtfScript);
    connect(script, &platform::DropTarget::dragOver, this,
            [this](QWidget* source, int, int, int) { rtfScript_DragOver(source); });
    connect(script, &platform::DropTarget::dragDrop, this,
            [this](QWidget* source, int, int) { rtfScript_DragDrop(source); });
    connect(cmdOk, &SSCommand::Click, this, &ConditionEditor::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &ConditionEditor::cmdCancel_Click);
}

QList<platform::DataTable*> ConditionEditor::attributeGrids() const { return mAttributeGrids; }

// Each writer captures its grid pointer by value, so it stays valid after the loop. Grids go
// through their own colour table and therefore form separate groups; colorMore then lets a derived
// editor add its controls.
ColorScheme ConditionEditor::colorScheme() {
    QList<ColorScheme::Writer> gridFore;
    QList<ColorScheme::Writer> gridBack;
    for (platform::DataTable* g : mAttributeGrids) {
        gridFore.append([g](int bgr) { g->colors().setColor(platform::DataTableColors::Fore, bgr); });
        gridBack.append([g](int bgr) { g->colors().setColor(platform::DataTableColors::Back, bgr); });
    }
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor,
                   {cmdOk, cmdCancel, cmdSetAsDefault, cmdAddMacroAttribute, ssTabProperties, lblId, lblLanguage,
                    lblDescription, lblAttributesLanguages, lblAttributes})
        .group(&SkinColors::GetTextColor, gridFore)
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor,
                   {cmdSetAsDefault, cmdAddMacroAttribute, cmdCut, cmdCopy, cmdPaste, cmdExpandCode, cmdColorizeCode,
                    cmdCheckSyntax, cmdWizard, cmdAttributes, panelToolBar, ssTabProperties, lblId, lblLanguage,
                    lblDescription, lblAttributesLanguages, lblAttributes})
        .group(&SkinColors::GetPanelBackColor, gridBack)
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    colorMore(scheme);
    return scheme;
}

void ConditionEditor::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(objectName() + QStringLiteral(".ChangeLanguage"));
    // Without the texts the dialog keeps the captions it was built with.
    if (!texts) return;
    const QString section = objectName();
    using namespace DialogKit;
    applyTexts(*texts, section,
               {{this, Title},
                {cmdOk},
                {cmdCancel},
                {cmdSetAsDefault, ToolTip},
                {lblLanguage},
                {lblId},
                {lblDescription},
                {lblAttributesLanguages},
                {lblAttributes}});
    languageMore(*texts);  // the state editor's two labels
    // The message is loaded here, so ChangeLanguage has to run before a syntax check can show it
    // with its text.
    applyMessages(*texts, section, {{&msgCodeEvalError, QStringLiteral("msgCodeEvalError")}});
    QList<Text> table;
    for (SSCommand* t : {cmdCut, cmdCopy, cmdExpandCode, cmdPaste, cmdCheckSyntax, cmdColorizeCode,
                         cmdAddMacroAttribute, cmdWizard, cmdAttributes})
        table.append({t, ToolTip});
    for (platform::DataTable* g : mAttributeGrids) table.append({g, Headings});
    table.append({ssTabProperties, Tabs});
    applyTexts(*texts, section, table);
}

// Each step logs its own failure and lets the next one run, so one broken part does not keep the
// rest from showing. The order matters: texts first, then the working copy, then the lists under
// the loading flag, and last the steps that rely on live handlers.
void ConditionEditor::Form_Load() {
    fitTextsAfterLoad();
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step(
        [&] {
            ChangeSettings();
            ChangeLanguage();
            // Comes after ChangeLanguage, which sets the title anew and would drop the leading
            // space.
            setWindowTitle(QLatin1Char(' ') + windowTitle());
            SetControlBackColor(*txtId, ssTabProperties->backColor());
        },
        log);
    {
        // The scope ends right after the lists are filled, because the change handlers called
        // further down return at once while the flag is up.
        ScopedFlag<bool> loading(Updating, true);
        // Without a working copy there is nothing to show, and nothing OK could hand back.
        if (!step(
                [&] {
                    loadWorkingCopy();
                    mDescriptions->setLanguages(oLanguages);
                    mDescriptions->setItem(condition());
                },
                log)) {
            cmdOk->setEnabled(false);
            return;
        }
        step(
            [&] {
                // The merge looks its language up in the list, so the list must be filled first.
                mDescriptions->FillLanguages();
                mDescriptions->MergeLanguages();
            },
            log);
        step([&] { FillAttributes(); }, log);
        step([&] { fillMore(); }, log);
    }
    step(
        [&] {
            rtfScript->setText(storedScript());
            showMore();
        },
        log);
    // Runs the handler as if the user had chosen the language, so the box is filled again by the
    // normal path now that loading is over.
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
    step(
        [&] {
            ShowPanelAttributes(true);
            ScriptBoxCommands::colorize(*rtfScript);
            // Chooses the first language if there is one. The explicit call below refreshes the
            // descriptions even if setting the index raises no change, as FillAttributes ran
            // before this choice was made.
            if (cmbAttributesLanguages->listCount() > 0) cmbAttributesLanguages->setListIndex(0);
            cmbAttributesLanguages_Change();
        },
        log);
}

void ConditionEditor::FillAttributes() {
    traced(objectName() + QStringLiteral(".FillAttributes"), [&] {
        const QString language = cmbAttributesLanguages->text();
        for (platform::DataTable* g : mAttributeGrids) {
            // Rows are cleared and redrawing is held back for all grids before any row is added,
            // so the user does not see them grow row by row.
            g->removeAllRows();
            g->setRedraw(false);
        }
        for (const ProcessAttribute& a : oAttributes.GetList()) {
            const int row = dtAttributes->addRow();
            dtAttributes->setValue(row, 0, a.GetAtrId());
            dtAttributes->setValue(row, 1, a.GetDescription(language));
            // The other grids get a row for each attribute in the same order, with the id only.
            for (platform::DataTable* g : mAttributeGrids)
                if (g != dtAttributes) g->setValue(g->addRow(), 0, a.GetAtrId());
        }
        for (platform::DataTable* g : mAttributeGrids) g->setRedraw(true);
    });
}

// Rewrites only the description column, so the rows and the current row stay as they are. Other
// grids are left alone since they hold no descriptions.
void ConditionEditor::ChangeAttributeDescriptionLanguage() {
    traced(objectName() + QStringLiteral(".ChangeAttributeDescriptionLanguage"), [&] {
        dtAttributes->setRedraw(false);
        const QString language = cmbAttributesLanguages->text();
        for (int row = 0; row < dtAttributes->rowCount(); ++row) {
            // Column 0 is the key back to the attribute; an id that is no longer found gets an
            // empty description instead of the previous language's text.
            const ProcessAttribute a = oAttributes.Item(dtAttributes->text(row, 0));
            dtAttributes->setValue(row, 1, a.isNull() ? QString() : a.GetDescription(language));
        }
        dtAttributes->setRedraw(true);
    });
}

void ConditionEditor::cmbAttributesLanguages_Change() {
    // Filling the mirrored combo during the load can raise this too, at a time when the grid is
    // not yet filled.
    if (Updating) return;
    handle(QStringLiteral("cmbAttributesLanguages_Change"), [&] { ChangeAttributeDescriptionLanguage(); });
}

void ConditionEditor::ShowPanelAttributes(bool show) {
    traced(objectName() + QStringLiteral(".ShowPanelAttributes"), [&] {
        // The script starts at 15, so at 4000 wide it ends at 4015, left of the macro button at
        // 4140; at 7900 it ends at 7915 and takes the room of the hidden panel.
        rtfScript->resize(tw(show ? 4000 : 7900), rtfScript->height());
        for (QWidget* w : std::initializer_list<QWidget*>{lblAttributesLanguages, lblAttributes, dtAttributes,
                                                          cmbAttributesLanguages, cmdAddMacroAttribute})
            w->setVisible(show);
    });
}

// The macro of the grid's current row goes in at the caret, replacing the selection.
void ConditionEditor::insertMacro() {
    const int row = dtAttributes->currentRow();
    // No current row, as in an empty grid, means there is nothing to insert.
    if (row < 0) return;
    const std::optional<QString> macro = ConditionScripts::attributeMacro(dtAttributes->text(row, 0));
    if (!macro) return;  // an id that would break the script is not put in
    rtfScript->setSelText(*macro);
}

void ConditionEditor::rtfScript_DragDrop(QWidget* source) {
    handle(QStringLiteral("rtfScript_DragDrop"), [&] {
        // Only the attribute grid is accepted, recognised by its object name; renaming that
        // control would silently stop drops from working.
        if (!source || source->objectName() != QLatin1String("dtAttributes")) return;
        drag->setCurrentIcon(imgCursors.picture(QStringLiteral("DROP")));
        insertMacro();
    });
}

// Fires repeatedly while the pointer moves, so a failure goes to the log instead of raising a
// message each time.
void ConditionEditor::rtfScript_DragOver(QWidget* source) {
    handle(
        QStringLiteral("rtfScript_DragOver"),
        [&] {
            if (source && source->objectName() == QLatin1String("dtAttributes"))
                drag->setCurrentIcon(imgCursors.picture(QStringLiteral("DROP")));
        },
        DialogKit::Report::Logged);
}

void ConditionEditor::dtAttributes_LfDblClick(int button, int row) {
    if (row < 0) return;
    handle(QStringLiteral("dtAttributes_LfDblClick"), [&] { insertMacro(); });
}

void ConditionEditor::dtAttributes_MouseDown(int button) {
    if (button != 1) return;
    handle(QStringLiteral("dtAttributes_MouseDown"), [&] {
        // A drag without a current row would have no macro to deliver, since the drop reads the
        // grid's current row and not data carried by the drag.
        if (dtAttributes->currentRow() < 0) return;
        drag->setDragIcon(dtAttributes, imgCursors.picture(QStringLiteral("DRAG")));
        drag->beginDrag(dtAttributes);
    });
}

// Checks the text now in the box, not the stored script, and fills report for the caller to show.
// It shows no message itself, so both the button and the OK validation can use it.
bool ConditionEditor::CheckSyntax(QString& report) {
    return ConditionScripts::CheckSyntax(mScriptControl, rtfScript->text(), report);
}

void ConditionEditor::cmdCheckSyntax_Click() {
    handle(QStringLiteral("cmdCheckSyntax_Click"), [&] {
        QString report;
        if (CheckSyntax(report))
            ui().message({QStringLiteral("Script Ok!"), checkOkTitle(), MsgIcon::Information, MsgButtons::Ok});
        else
            ui().message({msgCodeEvalError + u'\r' + report, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
    });
}

// Opens the script in a window of its own, together with the description in the language now
// shown. The text is taken back when the window closes and coloured afresh, since it replaces the
// whole box.
void ConditionEditor::cmdExpandCode_Click() {
    handle(QStringLiteral("cmdExpandCode_Click"), [&] {
        frmCodeScript window;
        window.CondDescription = rtfDescription->text();
        window.Locked = false;
        window.CodeScript = rtfScript->text();
        ui().runModal(window);
        rtfScript->setText(window.CodeScript);
        ScriptBoxCommands::colorize(*rtfScript);
    });
}

void ConditionEditor::cmdWizard_Click() {
    handle(QStringLiteral("cmdWizard_Click"), [&] {
        frmWizardCondition wizard;
        // The wizard gets the attributes and the current script; the box changes only if the
        // wizard was not cancelled.
        wizard.oAttributes = oAttributes;
        wizard.NewScript = rtfScript->text();
        ui().runModal(wizard);
        if (wizard.Cancelado()) return;
        rtfScript->setText(wizard.NewScript);
        ScriptBoxCommands::colorize(*rtfScript);
    });
}

// The syntax comes first, and a script that fails it is reported here without asking validateMore.
// Otherwise the hook alone decides, and showing its own message is left to it.
bool ConditionEditor::ValidateData() {
    return traced(objectName() + QStringLiteral(".ValidateData"), [&] {
        QString report;
        if (!CheckSyntax(report)) {
            ui().message({msgCodeEvalError + u'\r' + report, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            return false;
        }
        return validateMore();
    });
}

// There are three ways out. A failure cancels and closes; invalid data keeps the dialog open with
// the edits still in the working copy; success hands the copy back and closes as accepted.
void ConditionEditor::cmdOk_Click() {
    bool valid = false;
    const bool ok = handle(QStringLiteral("cmdOk_Click"), [&] {
        // Must come before validation and hand-back, so that both see the text now in the
        // description box.
        mDescriptions->SaveDescriptionData();
        valid = ValidateData();
        if (!valid) return;
        handBack();
        mConditionId = txtId->text().toInt();
        // Set last, so an opener sees the dialog as not cancelled only after the hand-back went
        // through.
        mCancelled = false;
    });
    if (!ok) {
        // The hand-back is the last step that can change oConditions: a failure up to it
        // leaves the stored condition as it was.
        mCancelled = true;
        reject();
        return;
    }
    // The user was already told what is wrong, and can correct it and press OK again.
    if (!valid) return;
    // Once handed back, the edit stands: a failure of the closing formalities is only reported.
    closeDialog(true, QStringLiteral("cmdOk_Click"));
}

// handBack is not called, so the edits stay in the working copy and go no further.
void ConditionEditor::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}
