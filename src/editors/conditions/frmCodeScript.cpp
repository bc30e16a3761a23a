/*
 * Shows one script in a window for reading or editing, with clipboard, colouring and syntax check
 * tools. Loading reads CodeScript, CondDescription and Locked, so these must be set before the
 * form loads. From then on the tools work on the text in the box, and OK copies that text back to
 * CodeScript. The syntax check runs only on request and does not decide whether OK is accepted.
 */
#include "editors/conditions/frmCodeScript.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "editors/conditions/ConditionScripts.h"
#include "editors/conditions/ScriptBoxCommands.h"
#include "platform/cCustomize.h"
#include "platform/controls/ImageList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using DialogKit::make;

namespace {
const QString Section = QStringLiteral("frmCodeScript");
}

// Members are initialized in the order the class declares them, so panelToolBar must be declared
// before its buttons and panelScript before rtfScript, as each panel is passed on as a parent.
frmCodeScript::frmCodeScript()
    : DialogForm(QStringLiteral("frmCodeScript")),
      panelToolBar(make<SSPanel>(body(), "panelToolBar")),
      cmdCut(make<SSCommand>(panelToolBar, "cmdCut")),
      cmdCopy(make<SSCommand>(panelToolBar, "cmdCopy")),
      cmdPaste(make<SSCommand>(panelToolBar, "cmdPaste")),
      cmdColorizeCode(make<SSCommand>(panelToolBar, "cmdColorizeCode")),
      cmdCheckSyntax(make<SSCommand>(panelToolBar, "cmdCheckSyntax")),
      panelScript(make<SSPanel>(body(), "panelScript")),
      rtfScript(make<platform::RichTextBox>(panelScript, "rtfScript")),
      cmdOk(DialogKit::okButton(body())) {
    setWindowTitle(QStringLiteral("Script Code"));

    QStyle* s = style();
    setCaptionIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_DialogDiscardButton, QStyle::SP_FileDialogNewFolder,
                                               QStyle::SP_DialogSaveButton, QStyle::SP_BrowserReload,
                                               QStyle::SP_DialogApplyButton};
    // Paired by index with pictures: both arrays need the same order, and the loop's 5 must follow
    // their length.
    SSCommand* tools[] = {cmdCut, cmdCopy, cmdPaste, cmdColorizeCode, cmdCheckSyntax};
    // The condition editors' pictures of the same tools.
    const platform::ImageList shipped =
        platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("imgScriptTools"));
    for (int i = 0; i < 5; ++i) {
        // The key is the object name without its first three letters, so cmdCut looks up Cut. A
        // key the shipped list lacks falls back to the style's standard icon at 16 by 16.
        const QString key = tools[i]->objectName().mid(3);
        tools[i]->setPicture(shipped.exists(key) ? shipped.picture(key) : s->standardIcon(pictures[i]).pixmap(16, 16));
        tools[i]->setFixedSize(tw(330), tw(330));
    }
    panelToolBar->setFixedHeight(tw(420));

    panelToolBar->captionLabel()->hide();
    // The buttons go into the layout the panel already has. It must be a QBoxLayout, since the
    // cast yields null for any other kind.
    auto* bar = qobject_cast<QBoxLayout*>(panelToolBar->layout());
    bar->setContentsMargins(tw(45), tw(45), 0, tw(45));
    bar->setSpacing(tw(15));
    for (SSCommand* t : tools) bar->addWidget(t);
    // The stretch takes the spare width, which keeps the tools together at the start of the bar.
    bar->addStretch(1);

    panelScript->captionLabel()->hide();
    auto* box = qobject_cast<QBoxLayout*>(panelScript->layout());
    box->setContentsMargins(tw(60), tw(120), tw(60), tw(60));
    box->addWidget(rtfScript);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(45), 0, tw(45), tw(45));
    layout->setSpacing(tw(30));
    layout->addWidget(panelToolBar);
    // Stretch factor 1 gives the script panel the height left over when the window grows; the
    // toolbar's height is fixed.
    layout->addWidget(panelScript, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk}, {.buttonTw = {1275, 390}, .spacingTw = -1}));
    resize(tw(10245), tw(6990));

    connect(cmdCut, &SSCommand::Click, this, [this] { handle(QStringLiteral("cmdCut_Click"), [&] { Copy(true); }); });
    connect(cmdCopy, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdCopy_Click"), [&] { Copy(false); }); });
    connect(cmdPaste, &SSCommand::Click, this, [this] { handle(QStringLiteral("cmdPaste_Click"), [&] { Paste(); }); });
    connect(cmdColorizeCode, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdColorizeCode_Click"), [&] { ColorizeCode(); }); });
    connect(cmdCheckSyntax, &SSCommand::Click, this, &frmCodeScript::cmdCheckSyntax_Click);
    connect(cmdOk, &SSCommand::Click, this, &frmCodeScript::cmdOk_Click);
}

// The tools share the toolbar panel's back colour and so blend into it, while OK has button
// colours of its own.
ColorScheme frmCodeScript::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetToolButtonBackColor,
                   {cmdCut, cmdCopy, cmdPaste, cmdColorizeCode, cmdCheckSyntax, panelToolBar})
        .backColor(&SkinColors::GetPanelBackColor, {panelScript})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk});
    return scheme;
}

void frmCodeScript::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmCodeScript.ChangeLanguage"));
    // Without texts the captions, tooltips and message stay as they were, including the title set
    // in the constructor.
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section, {{this, Title}, {cmdOk}});
    // This message heads the report that a failed syntax check shows.
    applyMessages(*texts, Section, {{&msgCodeEvalError, QStringLiteral("msgCodeEvalError")}});
    applyTexts(*texts, Section,
               {{cmdCut, ToolTip},
                {cmdCopy, ToolTip},
                {cmdPaste, ToolTip},
                {cmdCheckSyntax, ToolTip},
                {cmdColorizeCode, ToolTip}});
}

void frmCodeScript::Form_Load() {
    handle(QStringLiteral("Form_Load"), [&] {
        ChangeSettings();
        ChangeLanguage();
        // Must follow ChangeLanguage, which can replace the title: the description is appended to
        // whatever title is current. "Script Code" with the description Age becomes " Script Code
        // - Age".
        setWindowTitle(QLatin1Char(' ') + windowTitle() + QStringLiteral(" - ") + CondDescription);
        // Inserted at the selection, which in a still empty box makes it the whole content.
        // Colouring comes next because it works on the text already in the box.
        rtfScript->setSelText(CodeScript);
        ColorizeCode();
        EnabledButtons();
    });
}

void frmCodeScript::resizeEvent(QResizeEvent* event) {
    // The margin depends on the box's width, so it is worked out again at each resize: a width of
    // 500 gives 1000.
    DialogForm::resizeEvent(event);
    // Lines wrap only beyond twice the visible width.
    handle(
        QStringLiteral("Form_Resize"), [&] { rtfScript->setRightMargin(2 * rtfScript->width()); },
        DialogKit::Report::Logged);
}

// Locked turns off all five tools, copy and the syntax check included, and locks the box. OK is
// left alone, so a locked script can still be closed with it.
void frmCodeScript::EnabledButtons() {
    traced("frmCodeScript.EnabledButtons", [&] {
        for (SSCommand* t : {cmdCheckSyntax, cmdColorizeCode, cmdCopy, cmdCut, cmdPaste}) t->setEnabled(!Locked);
        rtfScript->setLocked(Locked);
    });
}

void frmCodeScript::ColorizeCode() {
    traced("frmCodeScript.ColorizeCode", [&] { ScriptBoxCommands::colorize(*rtfScript); });
}

void frmCodeScript::Copy(bool cut) {
    traced("frmCodeScript.Copy", [&] { ScriptBoxCommands::copy(*rtfScript, cut); });
}

void frmCodeScript::Paste() {
    traced("frmCodeScript.Paste", [&] { ScriptBoxCommands::paste(*rtfScript); });
}

// The control is a member of the form, so a repeated check adds the stub and the script once more
// to the same control.
bool frmCodeScript::CheckSyntax(QString& report) {
    return ConditionScripts::CheckSyntax(ScriptControl_, rtfScript->text(), report);
}

void frmCodeScript::cmdCheckSyntax_Click() {
    handle(QStringLiteral("cmdCheckSyntax_Click"), [&] {
        QString report;
        // The condition is evaluated first, so report is already filled when the failure branch
        // appends it. Both outcomes use the same information box and differ only in the text.
        const QString text = CheckSyntax(report) ? QStringLiteral("Script Ok!") : msgCodeEvalError + u'\r' + report;
        ui().message({text, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
    });
}

void frmCodeScript::cmdOk_Click() {
    handle(QStringLiteral("cmdOk_Click"), [&] {
        cCustomize().FormClosing(this, 250);
        // Copied back before accept, so a caller that reads CodeScript after the dialog closes
        // finds the edited text.
        CodeScript = rtfScript->text();
    });
    // Stands outside handle, so the dialog closes as accepted whenever handle returns.
    accept();
}
