/*
 * Lets the user create or edit one process attribute: its id, descriptions, data type, initial
 * value, an attached file or grid, and extended properties. Form_Load builds a working copy,
 * oAttribute, and fills the controls from it; the extended-property commands change that copy at
 * once, while the other fields are written to it by cmdOk_Click. Only a successful OK passes the
 * copy to oAttributes, so Cancel simply drops it. File and grid share the same fields, with
 * setGridMode switching between them, and the Updating flag keeps changes made by code from being
 * taken for the user's.
 */
#include "editors/attributes/frmEditAttribute.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/attributes/frmEditGridData.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

using DialogKit::make;
using DialogKit::place;

namespace {
const QString Section = QStringLiteral("frmEditAttribute");
const QString GridMimeType = QStringLiteral("grid/xml");
const QString GridFileName = QStringLiteral("GRIDDATA");
// The same set serves as the allowed characters of txtAtrId and as the test in identifierFilter,
// so typing and filtering cannot drift apart.
const QString IdentifierChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
// Applied as the maximum length of txtAtrId; identifierFilter itself drops characters but does not
// shorten the text.
constexpr int IdentifierLength = 30;

// Column positions in dtExtendedProperties. The headings array in the constructor follows the same
// order, and both have to change together.
enum ExtPropColumn { ColType = 0, ColInterface = 1, ColDescription = 2, ColData = 3 };

// Kinds of file that run code when the desktop opens them: an attached file of these kinds is
// never opened from the editor.
bool runsCode(const QString& fileName) {
    // The entries are in lower case because the suffix is lowered before the lookup: "Setup.EXE"
    // gives "exe" and is refused, while "notes.txt" gives "txt", which is not listed. New kinds
    // must be added in lower case and without the dot.
    static const QStringList kinds = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),     QStringLiteral("cmd"),
        QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"),     QStringLiteral("cpl"),
        QStringLiteral("ps1"), QStringLiteral("vbs"), QStringLiteral("vbe"),     QStringLiteral("js"),
        QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("wsh"),     QStringLiteral("hta"),
        QStringLiteral("jar"), QStringLiteral("sh"),  QStringLiteral("bash"),    QStringLiteral("run"),
        QStringLiteral("bin"), QStringLiteral("app"), QStringLiteral("desktop"), QStringLiteral("appimage"),
        QStringLiteral("py"),  QStringLiteral("pl"),  QStringLiteral("rb"),      QStringLiteral("lnk"),
        QStringLiteral("reg"), QStringLiteral("dll"), QStringLiteral("so"),      QStringLiteral("command")};
    return kinds.contains(QFileInfo(fileName).suffix().toLower());
}
}  // namespace

// Builds the three tabs with built-in captions, places the controls and connects the handlers. No
// attribute is read here; texts, colours and data arrive in Form_Load, once the opener has had the
// chance to set its members.
frmEditAttribute::frmEditAttribute()
    : DialogForm(Section),
      ssTabProperties(make<platform::TabControl>(body(), "ssTabProperties")),
      cmdOkNew(make<SSCommand>(body(), "cmdOkNew", QStringLiteral("Ok && &New"))),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    setWindowTitle(QStringLiteral("Attribute Properties"));
    ImgIconos = platform::ImageList::shipped(Section, QStringLiteral("ImgIconos"));
    // Takes the picture from the shipped image list and falls back to a standard icon of the
    // current style at 16 by 16, so a missing image still leaves the button recognisable.
    // ImgIconos has to be loaded before the first call.
    const auto picture = [this](const QString& key, QStyle::StandardPixmap fallback) {
        return ImgIconos.exists(key) ? ImgIconos.picture(key) : style()->standardIcon(fallback).pixmap(16, 16);
    };
    setCaptionIcon(ImgIconos.exists(QStringLiteral("Attribute")) ? ImgIconos.icon(QStringLiteral("Attribute"))
                                                                 : style()->standardIcon(QStyle::SP_FileIcon));

    QWidget* general = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* values = ssTabProperties->add(QStringLiteral("Values"), QStringLiteral("Values")).page();
    QWidget* extended =
        ssTabProperties->add(QStringLiteral("ExtendedProperties"), QStringLiteral("Extended Properties")).page();

    // ---- General
    lblId = make<SSPanel>(general, "lblId", QStringLiteral("Id"));
    txtAtrId = make<MaskEdit>(general, "txtAtrId");
    // The language controls and the description box that are positioned below are not made in this
    // constructor itself, so makeLanguageRow and makeTextBox have to run before the place calls.
    makeLanguageRow(general, QStringLiteral("Description Language"));
    lblDataType = make<SSPanel>(general, "lblDataType", QStringLiteral("Data Type"));
    cmbDataType = make<platform::ComboBox>(general, "cmbDataType");
    makeTextBox(general);
    chkSaveLog = make<SSCheck>(general, "chkSaveLog", QStringLiteral("Save Log"));
    chkVisibleFilterInbox = make<SSCheck>(general, "chkVisibleFilterInbox", QStringLiteral("Visible at Inbox Filter"));
    txtAtrId->setMaxLength(IdentifierLength);
    place(lblId, 135, 240, 1500, 285);
    place(txtAtrId, 135, 525, 3000, 315);
    place(lblLanguage, 135, 1005, 2000, 285);
    place(cmbDescriptionLanguages, 135, 1290, 2790, 315);
    place(cmdSetAsDefault, 2925, 1290, 360, 315);
    place(lblDataType, 3600, 1005, 1500, 285);
    place(cmbDataType, 3600, 1290, 2400, 315);
    place(lblDescription, 135, 1680, 1500, 285);
    place(rtfDescription, 135, 1965, 7665, 1200);
    place(chkSaveLog, 135, 3330, 2400, 285);
    place(chkVisibleFilterInbox, 3600, 3330, 3000, 285);

    // ---- Values
    lblInitialValue = make<SSPanel>(values, "lblInitialValue", QStringLiteral("Initial Value"));
    rtfIntialValue = make<platform::RichTextBox>(values, "rtfIntialValue");
    lblExtendedInitialValue =
        make<SSPanel>(values, "lblExtendedInitialValue", QStringLiteral("Extended Initial Value"));
    chkUseItForGrid = make<SSCheck>(values, "chkUseItForGrid", QStringLiteral("Use Extended Value For Grid"));
    lblFileName = make<SSPanel>(values, "lblFileName", QStringLiteral("FileName"));
    txtFileName = make<QLineEdit>(values, "txtFileName");
    cmdOpenFile = make<SSCommand>(values, "cmdOpenFile");
    cmdDeleteFileName = make<SSCommand>(values, "cmdDeleteFileName");
    cmdRunFileName = make<SSCommand>(values, "cmdRunFileName");
    btnEditGrid = make<SSCommand>(values, "btnEditGrid");
    lblContentType = make<SSPanel>(values, "lblContentType", QStringLiteral("Content Type"));
    cmbContentType = make<platform::ComboBox>(values, "cmbContentType");
    // The user cannot type a name here. It changes only together with the content it belongs to:
    // on opening or deleting a file, on switching the grid mode and on loading.
    txtFileName->setReadOnly(true);
    // The stored content type is shown as it is, even when the list does not offer it.
    cmbContentType->setStyle(platform::ComboBox::Style::Editable);
    cmdOpenFile->setToolTip(QStringLiteral("Open File"));
    cmdDeleteFileName->setToolTip(QStringLiteral("Delete File"));
    cmdRunFileName->setToolTip(QStringLiteral("Execute File"));
    btnEditGrid->setToolTip(QStringLiteral("Edit Grid"));
    cmdOpenFile->setPicture(picture(QStringLiteral("OpenFile"), QStyle::SP_DialogOpenButton));
    cmdDeleteFileName->setPicture(picture(QStringLiteral("DeleteFile"), QStyle::SP_TrashIcon));
    cmdRunFileName->setPicture(picture(QStringLiteral("RunFile"), QStyle::SP_MediaPlay));
    btnEditGrid->setPicture(picture(QStringLiteral("EditGrid"), QStyle::SP_FileDialogDetailedView));
    btnEditGrid->hide();
    place(lblInitialValue, 135, 240, 1800, 285);
    place(rtfIntialValue, 135, 525, 7665, 1000);
    place(lblExtendedInitialValue, 135, 1710, 2400, 285);
    place(chkUseItForGrid, 3600, 1710, 3600, 285);
    place(lblFileName, 135, 2040, 1500, 285);
    place(txtFileName, 135, 2325, 5400, 315);
    place(cmdOpenFile, 5610, 2310, 360, 345);
    // btnEditGrid sits exactly where cmdOpenFile does. The two are alternatives: grid mode shows
    // one and hides the other, so they must never be visible together.
    place(btnEditGrid, 5610, 2310, 360, 345);
    place(cmdDeleteFileName, 6000, 2310, 360, 345);
    place(cmdRunFileName, 6390, 2310, 360, 345);
    place(lblContentType, 135, 2730, 1800, 285);
    place(cmbContentType, 135, 3015, 5400, 315);

    // ---- ExtendedProperties
    panelExtProp = make<SSPanel>(extended, "panelExtProp");
    cmdNewExtProp = make<SSCommand>(panelExtProp, "cmdNewExtProp");
    cmdEditExtProp = make<SSCommand>(panelExtProp, "cmdEditExtProp");
    cmdDeleteExtProp = make<SSCommand>(panelExtProp, "cmdDeleteExtProp");
    dtExtendedProperties = make<platform::DataTable>(extended, "dtExtendedProperties");
    panelExtProp->captionLabel()->hide();
    cmdNewExtProp->setPicture(picture(QStringLiteral("NewExtProp"), QStyle::SP_FileIcon));
    cmdEditExtProp->setPicture(picture(QStringLiteral("EditExtProp"), QStyle::SP_FileDialogContentsView));
    cmdDeleteExtProp->setPicture(picture(QStringLiteral("DeleteExtProp"), QStyle::SP_TrashIcon));
    place(panelExtProp, 0, 0, 7950, 420);
    // The three buttons are 330 wide and advance by 345, which leaves a gap of 15: they start at
    // 75, 420 and 765.
    int left = 75;
    for (SSCommand* b : {cmdNewExtProp, cmdEditExtProp, cmdDeleteExtProp}) {
        place(b, left, 45, 330, 330);
        left += 345;
    }
    place(dtExtendedProperties, 15, 435, 7920, 3000);
    dtExtendedProperties->setColumnCount(4);
    const char* headings[] = {"Type", "Interface", "Description", "PropertiesData"};
    for (int c = 0; c < 4; ++c) dtExtendedProperties->setHeading(c, QString::fromLatin1(headings[c]));
    // The hidden column carries a copy of each loaded value's data node, which is not meant for
    // display.
    dtExtendedProperties->setColumnHidden(ColData, true);
    // The button in the description cell is what raises clickCellButton, connected below to the
    // edit command.
    dtExtendedProperties->setColumnButtonText(ColDescription, QStringLiteral("..."));
    // An unknown key answers with an empty icon, so a cell whose picture is not in the image list
    // is shown without one.
    dtExtendedProperties->setPictureLookup(
        [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); });
    cmbDescriptionLanguages->setPictureLookup(
        [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); });
    cmdSetAsDefault->setPicture(picture(QStringLiteral("Flag"), QStyle::SP_DialogApplyButton));

    DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOkNew, cmdOk, cmdCancel});
    resize(tw(8085), tw(4900));

    attachDescriptions(this, Section, Updating, [this](const Failure& f, const QString& h) { report(f, h, true); });

    // The handlers are connected after the controls have been set up, so nothing done above can
    // trigger them.
    connect(txtAtrId, &MaskEdit::Change, this, &frmEditAttribute::txtAtrId_Change);
    connect(txtAtrId, &MaskEdit::LostFocus, this, &frmEditAttribute::txtAtrId_LostFocus);
    connect(cmdOk, &SSCommand::Click, this, [this] {
        // Both OK buttons share cmdOk_Click and differ only in this flag. It is set before the
        // call because cmdOk_Click clears it again when nothing was handed back.
        MustLaunchNew = false;
        cmdOk_Click();
    });
    connect(cmdOkNew, &SSCommand::Click, this, [this] {
        MustLaunchNew = true;
        cmdOk_Click();
    });
    connect(cmdCancel, &SSCommand::Click, this, &frmEditAttribute::cmdCancel_Click);
    connect(cmdOpenFile, &SSCommand::Click, this, &frmEditAttribute::cmdOpenFile_Click);
    connect(cmdDeleteFileName, &SSCommand::Click, this, &frmEditAttribute::cmdDeleteFileName_Click);
    connect(cmdRunFileName, &SSCommand::Click, this, &frmEditAttribute::cmdRunFileName_Click);
    connect(chkUseItForGrid, &SSCheck::Click, this, &frmEditAttribute::chkUseItForGrid_Click);
    connect(btnEditGrid, &SSCommand::Click, this, &frmEditAttribute::btnEditGrid_Click);
    connect(cmdNewExtProp, &SSCommand::Click, this, [this] { NewExtendedProperty(); });
    connect(cmdEditExtProp, &SSCommand::Click, this, [this] { EditExtendedProperty(); });
    connect(cmdDeleteExtProp, &SSCommand::Click, this, [this] { DeleteExtendedProperty(); });
    connect(dtExtendedProperties, &platform::DataTable::beforeBeginEdit, this,
            [](int, int, int* answer) { *answer = 2; });
    connect(dtExtendedProperties, &platform::DataTable::clickCellButton, this, [this](int row, int) {
        // The clicked row is the one edited, whatever was selected before.
        if (row >= 0) dtExtendedProperties->selectRow(row);
        EditExtendedProperty();
    });
    // A double click that reports a negative row belongs to no data row and is ignored; otherwise
    // the row is selected first, since EditExtendedProperty works on the selection.
    connect(dtExtendedProperties, &platform::DataTable::lfDblClick, this, [this](int, int row, int, int, int) {
        if (row < 0) return;
        dtExtendedProperties->selectRow(row);
        EditExtendedProperty();
    });
    connect(dtExtendedProperties, &platform::DataTable::keyDown, this,
            [this](int* keyCode, int) { dtExtendedProperties_KeyDown(keyCode); });
}

// Keeps the ASCII letters and digits in their order and drops everything else, so "Order_No 1"
// becomes "OrderNo1". Text without any allowed character gives an empty string, which disables the
// OK buttons.
QString frmEditAttribute::identifierFilter(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (c.unicode() < 128 && IdentifierChars.contains(c)) kept.append(c);
    return kept;
}

// Compares without regard to case, so "returndata" counts as reserved too. Form_Load uses the
// answer to show such an attribute for reading only.
bool frmEditAttribute::isReserved(const QString& atrId) {
    for (const char* reserved : {"DataFilesUpload", "PathFilesUpload", "ReturnData"})
        if (atrId.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---- texts and colours ------------------------------------------------------------------------

ColorScheme frmEditAttribute::colorScheme() {
    // The three closing buttons take their background from GetButtonBackColor alone and are
    // therefore left out of the panel list. The grid needs writers of its own, as its colours are
    // set through colors() and not as those of a plain control.
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor,
                   {btnEditGrid, cmdOk, cmdOkNew, cmdCancel, cmdSetAsDefault, ssTabProperties, lblId, lblLanguage,
                    lblDataType, lblDescription, lblInitialValue, lblExtendedInitialValue, lblFileName, lblContentType,
                    chkSaveLog, chkVisibleFilterInbox, chkUseItForGrid})
        .group(&SkinColors::GetTextColor,
               {[this](int bgr) { dtExtendedProperties->colors().setColor(platform::DataTableColors::Fore, bgr); }})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor,
                   {ssTabProperties, cmdSetAsDefault, cmdOpenFile,      cmdDeleteFileName,     cmdRunFileName,
                    cmdNewExtProp,   cmdEditExtProp,  cmdDeleteExtProp, btnEditGrid,           lblId,
                    lblLanguage,     lblDataType,     lblDescription,   lblInitialValue,       lblExtendedInitialValue,
                    lblFileName,     lblContentType,  chkSaveLog,       chkVisibleFilterInbox, chkUseItForGrid,
                    panelExtProp})
        .group(&SkinColors::GetPanelBackColor,
               {[this](int bgr) { dtExtendedProperties->colors().setColor(platform::DataTableColors::Back, bgr); }})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdOkNew, cmdCancel});
    return scheme;
}

void frmEditAttribute::ChangeLanguage() {
    // Without texts the method ends here and the captions and messages set so far stay in use.
    const auto texts = DialogKit::openTexts(QStringLiteral("frmEditAttribute.ChangeLanguage"));
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title},
                {cmdOk},
                {cmdOkNew},
                {cmdCancel},
                {cmdSetAsDefault, ToolTip},
                {cmdOpenFile, ToolTip},
                {cmdDeleteFileName, ToolTip},
                {cmdRunFileName, ToolTip},
                {cmdNewExtProp, ToolTip},
                {cmdEditExtProp, ToolTip},
                {cmdDeleteExtProp, ToolTip},
                {btnEditGrid, ToolTip},
                {chkSaveLog},
                {chkVisibleFilterInbox},
                {chkUseItForGrid},
                {lblId},
                {lblLanguage},
                {lblDescription},
                {lblFileName},
                {lblContentType},
                {lblInitialValue},
                {lblExtendedInitialValue},
                {lblDataType}});
    // The messages MsgConfirmRunFile and MsgRefuseRunFile have the file name put in place of %1
    // when shown, so a translation must keep that marker.
    applyMessages(*texts, Section,
                  {{&MsgAttributeIdExist, QStringLiteral("MsgAttributeIdExist")},
                   {&MsgContentTypeEmpty, QStringLiteral("MsgContentTypeEmpty")},
                   {&MsgErrorNotExistEditorExtProp, QStringLiteral("MsgErrorNotExistEditorExtProp")},
                   {&MsgConfirmDeleteExtProp, QStringLiteral("MsgConfirmDeleteExtProp")},
                   {&MsgErrorLaunchExtProp, QStringLiteral("MsgErrorLaunchExtProp")},
                   {&MsgErrorDataGrid, QStringLiteral("MsgErrorDataGrid")},
                   {&MsgConfirmRunFile, QStringLiteral("MsgConfirmRunFile")},
                   {&MsgRefuseRunFile, QStringLiteral("MsgRefuseRunFile")}});
    applyTexts(*texts, Section, {{ssTabProperties, Tabs}, {dtExtendedProperties, Headings}});
}

// ---- loading ----------------------------------------------------------------------------------

void frmEditAttribute::Form_Load() {
    fitTextsAfterLoad();
    // Shared reporter for the steps of the load. Each step reports its own failure, and the ones
    // after it still run, so one bad field does not keep the rest from being shown.
    auto shown = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), true); };
    step(
        [&] {
            ChangeSettings();
            ChangeLanguage();
            // The blank is put in front after ChangeLanguage, which can replace the whole title
            // and would otherwise remove it.
            setWindowTitle(QLatin1Char(' ') + windowTitle());
        },
        shown);
    {
        // While the lists are filled, handlers that look at Updating take no action. The flag is
        // restored at the end of the block, also on the early return.
        ScopedFlag<bool> loading(Updating, true);
        txtAtrId->setAllowedChars(IdentifierChars);
        // Without a working copy there is nothing to show, and nothing OK could hand back.
        const bool loaded = step(
            [&] {
                if (OperationIsNew) {
                    // A new attribute starts with its own copy of the content languages, so edits
                    // to its descriptions do not touch oLanguages.
                    oAttribute = ProcessAttribute();
                    oAttribute.SetLanguages(oLanguages.cloneNode(true));
                } else {
                    // The id of an existing attribute is fixed. The field is disabled and given
                    // the background of the tab control so that it does not look like an input.
                    txtAtrId->setEnabled(false);
                    SetControlBackColor(*txtAtrId, ssTabProperties->backColor());
                    const ProcessAttribute stored = oAttributes.Item(mAttributeId);
                    // Throwing makes step answer false, and the branch on loaded below then locks
                    // the dialog.
                    if (stored.isNull())
                        throw Failure(FailureNo::ObjectNotSet,
                                      QStringLiteral("The attribute '%1' does not exist").arg(mAttributeId));
                    oAttribute = ProcessAttribute();
                    // The deep copy keeps every edit inside the dialog: the stored attribute stays
                    // as it is until OK calls Update, and Cancel has nothing to undo.
                    oAttribute.LoadXml(stored.GetXml(true).cloneNode(true));
                    // A reserved attribute can be looked at but not changed. Its fields are
                    // disabled and both OK buttons hidden, so Cancel is the way out; mReadOnly
                    // also stops EnableContentType from enabling the file fields again later in
                    // the load.
                    if (isReserved(mAttributeId)) {
                        mReadOnly = true;
                        for (QWidget* w : std::initializer_list<QWidget*>{chkSaveLog, chkVisibleFilterInbox,
                                                                          rtfDescription, cmbDescriptionLanguages,
                                                                          cmdSetAsDefault, cmbDataType, rtfIntialValue,
                                                                          chkUseItForGrid, txtFileName, cmbContentType})
                            w->setEnabled(false);
                        for (QWidget* w : std::initializer_list<QWidget*>{cmdOpenFile, cmdOkNew, cmdOk,
                                                                          cmdDeleteFileName, cmdRunFileName})
                            w->hide();
                    }
                }
                // mDescriptions needs the languages and the working attribute before FillLanguages
                // and MergeLanguages are called below.
                mDescriptions->setLanguages(oLanguages);
                mDescriptions->setItem(oAttribute);
            },
            shown);
        // With no working copy the OK buttons are switched off and the rest of the load is
        // skipped, as the steps below all read oAttribute.
        if (!loaded) {
            mReadOnly = true;
            for (QWidget* w : std::initializer_list<QWidget*>{cmdOk, cmdOkNew}) w->setEnabled(false);
            return;
        }
        step([&] { mDescriptions->FillLanguages(); }, shown);
        step([&] { FillDataType(); }, shown);
        step([&] { mDescriptions->MergeLanguages(); }, shown);
        // This step has to come before the stored values are shown, because FillMimeType empties
        // the content type box.
        step([&] { FillMimeType(); }, shown);
        step([&] { FillExtendedProperties(); }, shown);
    }
    step(
        [&] {
            if (OperationIsNew) {
                // A new attribute is visible in the inbox filter by default. The return leaves
                // only this lambda; the steps after it run for new attributes as well.
                chkVisibleFilterInbox->setValue(1);
                return;
            }
            txtAtrId->setText(oAttribute.GetAtrId());
            rtfIntialValue->setText(oAttribute.GetInitialValue());
            // The bytes, the flag, the name and the type are taken over together. Without an
            // extended value these fields stay empty, which the rest of the dialog reads as "no
            // file".
            if (oAttribute.HasExtendedValue()) {
                oFileStream = oAttribute.GetExtendedValue();
                mHasFile = true;
                txtFileName->setText(oAttribute.GetFileName());
                cmbContentType->setText(oAttribute.GetContentType());
            }
            // Any stored value other than 0 ticks the box, and OK writes it back as 1.
            chkSaveLog->setValue(oAttribute.GetSaveLog() != 0 ? 1 : 0);
            chkVisibleFilterInbox->setValue(oAttribute.GetVisibleFilterInbox() != 0 ? 1 : 0);
            mDescriptions->cmbDescriptionLanguages_Change();
        },
        shown);
    step(
        [&] {
            // Both calls derive their state from txtAtrId and txtFileName, so they must follow the
            // step that fills these fields.
            HabilitarBotones();
            EnableContentType();
        },
        shown);
    step(
        [&] {
            // The stored content type alone decides whether the value is treated as a grid. For a
            // new attribute the box is empty, so grid mode stays off.
            if (cmbContentType->text() != GridMimeType) return;
            {
                // The box is ticked by the load, not by the user: no switch of modes.
                ScopedFlag<bool> loading(Updating, true);
                chkUseItForGrid->setValue(1);
            }
            btnEditGrid->show();
            for (QWidget* w : std::initializer_list<QWidget*>{cmdDeleteFileName, cmdOpenFile, cmdRunFileName})
                w->hide();
            cmbContentType->setEnabled(false);
            // If the bytes are not readable as XML, oGridDataXML stays null. ValidateData then
            // refuses OK until a grid has been made or the box is cleared.
            LoadGridDataFromStream(oAttribute.GetExtendedValue());
        },
        shown);
    MustLaunchNew = false;
}

// Fills the list and selects the stored type, whose number is also its position: a stored " 1 " is
// trimmed to 1 and selects "1 - Numeric". A number outside the list, such as 7, selects nothing,
// while text that is no number, the empty string included, fails after the list was filled.
void frmEditAttribute::FillDataType() {
    traced("frmEditAttribute.FillDataType", [&] {
        cmbDataType->clear();
        // Only the wording depends on the language. Both lists must keep the same order, since the
        // position is what gets stored.
        const bool spanish = cCustomize().GetCurrentLanguage().toUpper() == QLatin1String("SPANISH");
        const QStringList names = spanish ? QStringList{QStringLiteral("0 - Alfanumérico"),
                                                        QStringLiteral("1 - Numérico"), QStringLiteral("2 - Fecha")}
                                          : QStringList{QStringLiteral("0 - String"), QStringLiteral("1 - Numeric"),
                                                        QStringLiteral("2 - Date")};
        for (const QString& n : names) cmbDataType->addItem(n);
        bool numeric = false;
        const int index = oAttribute.GetDataType().trimmed().toInt(&numeric);
        if (!numeric)
            throw Failure(FailureNo::TypeMismatch,
                          QStringLiteral("Type mismatch: data type '%1'").arg(oAttribute.GetDataType()));
        if (index >= 0 && index < cmbDataType->listCount()) cmbDataType->setListIndex(index);
    });
}

void frmEditAttribute::FillMimeType() {
    traced("frmEditAttribute.FillMimeType", [&] {
        cmbContentType->clear();
        for (const QString& type : cCustomize().GetMimeTypes()) cmbContentType->addItem(type);
        // Clearing the selection and the text makes sure that no type appears chosen before the
        // user or the load sets one.
        cmbContentType->setListIndex(-1);
        cmbContentType->setText(QString());
    });
}

// The name decides which file controls are usable. With a file attached it can be deleted, run or
// given a type, but a new one can be opened only after the old one is deleted; without a file
// cmdOpenFile is the only one enabled. mReadOnly keeps the other controls disabled in either case.
void frmEditAttribute::EnableContentType() {
    traced("frmEditAttribute.EnableContentType", [&] {
        const bool file = !txtFileName->text().isEmpty();
        for (QWidget* w :
             std::initializer_list<QWidget*>{txtFileName, cmdDeleteFileName, cmdRunFileName, cmbContentType})
            w->setEnabled(file && !mReadOnly);
        cmdOpenFile->setEnabled(!file);
    });
}

// OK needs an id. Text made of blanks counts as empty because cmdOk_Click trims the id before
// using it.
void frmEditAttribute::HabilitarBotones() {
    traced("frmEditAttribute.HabilitarBotones", [&] {
        const bool any = !txtAtrId->text().trimmed().isEmpty();
        cmdOk->setEnabled(any);
        cmdOkNew->setEnabled(any);
    });
}

void frmEditAttribute::txtAtrId_Change() {
    handle(QStringLiteral("txtAtrId_Change"), [&] {
        const QString kept = identifierFilter(txtAtrId->text());
        // The text is written back only when something was dropped. Should that write raise Change
        // again, the second pass finds nothing to strip and the chain ends.
        if (kept != txtAtrId->text()) txtAtrId->setText(kept);
        HabilitarBotones();
    });
}

void frmEditAttribute::txtAtrId_LostFocus() {
    handle(QStringLiteral("txtAtrId_LostFocus"), [&] {
        const QString kept = identifierFilter(txtAtrId->text());
        if (kept != txtAtrId->text()) txtAtrId->setText(kept);
    });
}

// ---- OK, Cancel -------------------------------------------------------------------------------

bool frmEditAttribute::ValidateData() {
    return traced("frmEditAttribute.ValidateData", [&] {
        // Shows the message, then brings the tab to the front before focusing the field, so that
        // the user sees where to correct the entry. It answers false for the caller to return
        // directly.
        auto refuse = [&](const QString& message, const QString& tab, QWidget* focus) {
            ui().message({message, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            ssTabProperties->setSelectedTab(tab);
            focus->setFocus();
            return false;
        };
        // Only a new attribute can clash with another, since the id of an existing one cannot be
        // edited. The id is trimmed here just as it is when stored.
        if (OperationIsNew && oAttributes.Exists(txtAtrId->text().trimmed()))
            return refuse(MsgAttributeIdExist, QStringLiteral("General"), txtAtrId);
        if (!txtFileName->text().trimmed().isEmpty() && cmbContentType->text().trimmed().isEmpty())
            return refuse(MsgContentTypeEmpty, QStringLiteral("Values"), cmbContentType);
        // With the box ticked but no grid held there is nothing to store; the focus goes to
        // btnEditGrid, where one can be made.
        if (chkUseItForGrid->Value() != 0 && oGridDataXML.isNull())
            return refuse(MsgErrorDataGrid, QStringLiteral("Values"), btnEditGrid);
        return true;
    });
}

// Writes the fields to the working copy, validates, attaches the file or grid and then hands the
// copy to oAttributes. A refused validation and a failure both end before the dialog closes. The
// early writes do no harm in that case, as they reach only oAttribute and are made again on the
// next OK.
void frmEditAttribute::cmdOk_Click() {
    bool valid = false;
    bool refused = false;
    const bool ok = handle(QStringLiteral("cmdOk_Click"), [&] {
        mDescriptions->SaveDescriptionData();
        oAttribute.SetInitialValue(rtfIntialValue->text());
        oAttribute.SetSaveLog(chkSaveLog->Value() != 0 ? 1 : 0);
        oAttribute.SetVisibleFilterInbox(chkVisibleFilterInbox->Value() != 0 ? 1 : 0);
        // The list position is the data type. With nothing selected the index is -1, which qMax
        // turns into 0, the string type.
        oAttribute.SetDataType(QString::number(qMax(0, cmbDataType->listIndex())));
        valid = ValidateData();
        if (!valid) return;
        // Clearing first is what removes a file the user has deleted: with an empty name the block
        // below is skipped and the attribute keeps no extended value.
        oAttribute.ClearExtendedValue();
        if (!txtFileName->text().trimmed().isEmpty()) {
            // The grid's bytes are made before anything is handed back, so that a failure
            // leaves the stored attribute as it was.
            const QByteArray stream = chkUseItForGrid->Value() != 0 ? MakeStremaGridFromXML() : oFileStream;
            oAttribute.SetExtendedValue(stream);
            // In grid mode the type is fixed to GridMimeType, whatever entry the list shows.
            // Form_Load recognises a grid by this very type when the attribute is opened again.
            oAttribute.SetContentType(chkUseItForGrid->Value() != 0 ? GridMimeType : cmbContentType->text());
            oAttribute.SetFileName(txtFileName->text());
        }
        const QString id = txtAtrId->text().trimmed();
        bool handedBack = false;
        if (OperationIsNew) {
            oAttribute.SetAtrId(id);
            // The id is set only on this path; an existing attribute already carries it from the
            // stored copy.
            handedBack = oAttributes.Add(oAttribute);
        } else {
            handedBack = oAttributes.Update(oAttribute);
        }
        // A refusal by Add or Update comes back as false. Throwing turns it into a reported
        // failure and skips the two lines that mark the edit as done.
        if (!handedBack) {
            refused = true;
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The attribute '%1' could not be stored").arg(id));
        }
        // Both members change only after the attribute was stored, so they describe a successful
        // OK and not an attempted one.
        mAttributeId = id;
        mCancelled = false;
    });
    // ok is false after a failure, and valid is false after a refusal that ValidateData has
    // already explained to the user; neither case may close the dialog.
    if (!ok || !valid) {
        // Nothing was handed back: the dialog stays open with every edit, and a plain OK
        // afterwards starts no further dialog.
        MustLaunchNew = false;
        (void)refused;
        return;
    }
    // Once handed back, the edit stands: a failure of the closing formalities is only reported.
    closeDialog(true, QStringLiteral("cmdOk_Click"));
}

// Nothing has to be undone here, because the edits, those to extended properties included, live in
// the working copy.
void frmEditAttribute::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

// ---- attached file ----------------------------------------------------------------------------

void frmEditAttribute::cmdOpenFile_Click() {
    handle(QStringLiteral("cmdOpenFile_Click"), [&] {
        FileDialogRequest request;
        request.title = windowTitle();
        request.filter = QStringLiteral("All Files (*)");
        const FileDialogResult chosen = ui().openFile(request);
        // If the user cancels or the path is blank, the current content stays untouched and only
        // the state of the controls is refreshed.
        if (chosen.accepted && !chosen.path.trimmed().isEmpty()) {
            // The inner handle deals with a read failure on the spot. If the exception went to the
            // outer one, the cleanup below would be skipped.
            const bool read = handle(QStringLiteral("cmdOpenFile_Click"), [&] {
                QFile file(chosen.path.trimmed());
                if (!file.open(QIODevice::ReadOnly))
                    throw Failure(FailureNo::FileNotFound,
                                  QStringLiteral("The file '%1' cannot be read: %2")
                                      .arg(QDir::toNativeSeparators(chosen.path.trimmed()), file.errorString()));
                // The content is held in memory until OK, so later changes to the file on disk
                // have no effect. Only the name without its folder is kept: "docs/plan.pdf"
                // becomes "plan.pdf".
                oFileStream = file.readAll();
                mHasFile = true;
                txtFileName->setText(QFileInfo(chosen.path.trimmed()).fileName());
            });
            if (!read) {
                // After a failed read the bytes, the flag and the name are reset together, so that
                // no name is left standing for content that was not read.
                oFileStream.clear();
                mHasFile = false;
                txtFileName->clear();
            }
        }
        EnableContentType();
    });
}

void frmEditAttribute::cmdDeleteFileName_Click() {
    handle(QStringLiteral("cmdDeleteFileName_Click"), [&] {
        oFileStream.clear();
        mHasFile = false;
        cmbContentType->setListIndex(-1);
        cmbContentType->setText(QString());
        txtFileName->clear();
        // Comes last because it reads txtFileName: with the name gone, the type box is disabled
        // and cmdOpenFile becomes usable again.
        EnableContentType();
    });
}

// The file goes to a folder of its own under its base name only, is opened only once it is
// written whole and after the user agreed, and never when it is of a kind that runs code.
void frmEditAttribute::cmdRunFileName_Click() {
    handle(QStringLiteral("cmdRunFileName_Click"), [&] {
        // Any folder part of the name is cut off, so "a/b/plan.txt" becomes "plan.txt". An empty
        // name, "." and ".." do not name a file and end the command without a message.
        const QString name = QFileInfo(txtFileName->text().trimmed()).fileName();
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return;
        if (runsCode(name)) {
            // QString::replace changes the string it is called on. The temporary copy keeps the %1
            // in the member for the next use.
            ui().message({QString(MsgRefuseRunFile).replace(QStringLiteral("%1"), name), windowTitle(),
                          MsgIcon::Exclamation, MsgButtons::Ok});
            return;
        }
        MessageRequest question{QString(MsgConfirmRunFile).replace(QStringLiteral("%1"), name), windowTitle(),
                                MsgIcon::Question, MsgButtons::YesNo};
        if (ui().message(question) != MsgResult::Yes) return;
        // QTemporaryDir replaces the X characters with a unique ending, so running a file of the
        // same name twice does not overwrite the first copy, which may still be open.
        QTemporaryDir folder(QDir(ui().tempDir()).filePath(QStringLiteral("procyra-file-XXXXXX")));
        if (!folder.isValid())
            throw Failure(FailureNo::PathNotFound, QStringLiteral("No temporary folder: %1").arg(folder.errorString()));
        // The opened program may read the file after the editor closed: the folder stays.
        folder.setAutoRemove(false);
        const QString target = QDir(folder.path()).filePath(name);
        QSaveFile file(target);
        // QSaveFile puts the content under the target name only on commit. A short write or a
        // failed commit throws, and the file is then not launched.
        if (!file.open(QIODevice::WriteOnly) || file.write(oFileStream) != oFileStream.size() || !file.commit())
            throw Failure(FailureNo::PathNotFound, QStringLiteral("The file '%1' cannot be written: %2")
                                                       .arg(QDir::toNativeSeparators(target), file.errorString()));
        General::LaunchApp(this, target, QString(), folder.path());
    });
}

// ---- grid value -------------------------------------------------------------------------------

void frmEditAttribute::setGridMode(bool on) {
    // Switches the Values tab between a grid and an attached file. Turning the grid on puts a
    // fixed name in the file box, and turning it off empties the box, so the user starts without
    // any content.
    if (on) {
        // The fixed name also matters to cmdOk_Click, which stores an extended value only when the
        // file name is not empty.
        txtFileName->setText(GridFileName);
        btnEditGrid->show();
        for (QWidget* w : std::initializer_list<QWidget*>{cmdDeleteFileName, cmdOpenFile, cmdRunFileName}) w->hide();
        if (cmbContentType->listCount() > 0) cmbContentType->setListIndex(cmbContentType->listCount() - 1);
        cmbContentType->setEnabled(false);
        return;
    }
    // Leaving grid mode discards the grid. If the box is ticked again, a new one has to be made
    // before OK accepts it.
    oGridDataXML = XmlNode();
    txtFileName->clear();
    btnEditGrid->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdDeleteFileName, cmdOpenFile, cmdRunFileName}) w->show();
    cmbContentType->setListIndex(-1);
    cmbContentType->setText(QString());
    cmbContentType->setEnabled(true);
    // With the name just cleared, this call disables the content type box again and leaves
    // cmdOpenFile as the usable control.
    EnableContentType();
}

void frmEditAttribute::chkUseItForGrid_Click(int value) {
    // Form_Load and btnEditGrid_Click set the box themselves under this flag and take care of the
    // controls on their own; running setGridMode here as well would overwrite what they show.
    if (Updating) return;
    handle(QStringLiteral("chkUseItForGrid_Click"), [&] { setGridMode(value != 0); });
}

void frmEditAttribute::btnEditGrid_Click() {
    handle(QStringLiteral("btnEditGrid_Click"), [&] {
        frmEditGridData dialog;
        dialog.GridDataXML = oGridDataXML;
        ui().runModal(dialog);
        // The result is copied so that the grid kept here does not depend on the dialog, which is
        // destroyed at the end of this handler.
        if (!dialog.Cancelled) oGridDataXML = dialog.GridDataXML.cloneNode(true);
        // Without a grid, for example after cancelling the first edit, grid mode makes no sense.
        // The box is cleared under Updating so that its handler stays quiet, and setGridMode is
        // called directly, once.
        if (oGridDataXML.isNull()) {
            ScopedFlag<bool> quiet(Updating, true);
            chkUseItForGrid->setValue(0);
            setGridMode(false);
        }
    });
}

// The definition's XML document, written in memory: the bytes the attribute keeps.
QByteArray frmEditAttribute::MakeStremaGridFromXML() const {
    return traced("frmEditAttribute.MakeStremaGridFromXML", [&] {
        XmlDocument document;
        // The document receives a copy as its root, so oGridDataXML itself stays free of a
        // document that exists only inside this method.
        XmlNode root = oGridDataXML.cloneNode(true);
        document.setDocumentElement(root);
        return document.toBytes();
    });
}

// Reads back the bytes written by MakeStremaGridFromXML. If they cannot be parsed or hold no root
// element, the user gets a message and oGridDataXML keeps its former value.
void frmEditAttribute::LoadGridDataFromStream(const QByteArray& stream) {
    XmlDocument document;
    if (!document.loadBytes(stream) || document.documentElement().isNull()) {
        ui().message({QStringLiteral("Cannot read xml"), General::ApplicationTitle(), MsgIcon::None, MsgButtons::Ok});
        return;
    }
    // The copy is kept beyond the local document it was parsed in.
    oGridDataXML = document.documentElement().cloneNode(true);
}

// ---- extended properties ----------------------------------------------------------------------

void frmEditAttribute::FillExtendedProperties() {
    traced("frmEditAttribute.FillExtendedProperties", [&] {
        const QList<ExtPropValue> list = oAttribute.GetExtPropValueList();
        dtExtendedProperties->removeAllRows();
        dtExtendedProperties->setRedraw(false);
        // The guard switches redrawing on again even when a value in the loop throws; otherwise
        // the table would stay frozen.
        const auto redraw = qScopeGuard([&] { dtExtendedProperties->setRedraw(true); });
        for (const ExtPropValue& value : list) {
            const int row = addExtPropRow(value.GetType(), value.GetInterfaceType(), value.GetDescription());
            // A value without data leaves its hidden cell empty. The node is copied, so the table
            // holds its own.
            if (const XmlNode data = value.GetDataNode(); !data.isNull())
                dtExtendedProperties->setNode(row, ColData, data.cloneNode(true));
        }
    });
}

// Builds an Attributes element with one AtrId child per attribute in oAttributes. Since the
// working copy is not part of that list before OK, a new attribute does not appear in it.
XmlNode frmEditAttribute::MakeAttributesForExtProp() const {
    return traced("frmEditAttribute.MakeAttributesForExtProp", [&] {
        XmlDocument document;
        XmlNode list = document.createElement(QStringLiteral("Attributes"));
        for (const ProcessAttribute& a : oAttributes.GetList())
            list.appendElementCData(QStringLiteral("AtrId"), a.GetAtrId());
        return list.cloneNode(true);
    });
}

// Used both when loading and after adding, so that rows look the same either way. It leaves the
// data column empty and returns the row number for callers that want to fill it.
int frmEditAttribute::addExtPropRow(const QString& type, const QString& interfaceType, const QString& description) {
    const int row = dtExtendedProperties->addRow();
    dtExtendedProperties->setValue(row, ColType, type);
    dtExtendedProperties->setPicture(row, ColType, QStringLiteral("ExtendedProperty"),
                                     platform::PicturePlacement::BesideValue);
    dtExtendedProperties->setValue(row, ColInterface, interfaceType);
    dtExtendedProperties->setValue(row, ColDescription, description);
    return row;
}

// The plug-in editor with the process's attribute ids and the content languages; true when the
// user accepted there.
bool frmEditAttribute::runPlugIn(AttributeExtPropEditors::Edit& edit) {
    edit.attributesList = MakeAttributesForExtProp();
    edit.languages = oLanguages.cloneNode(true);
    // A false return means the editor could not be started, which the user is told. An editor that
    // ran but was not accepted ends without a message, through accepted.
    if (!extPropEditors.run(this, edit)) {
        ui().message({MsgErrorLaunchExtProp, windowTitle(), MsgIcon::Critical, MsgButtons::Ok});
        return false;
    }
    return edit.accepted;
}

void frmEditAttribute::NewExtendedProperty() {
    handle(QStringLiteral("NewExtendedProperty"), [&] {
        traced("frmEditAttribute.NewExtendedProperty", [&] {
            ExtPropValues selected;
            // The chooser works on a deep copy of the current values, so it can see what is
            // already taken without being able to change the attribute.
            selected.LoadXml(oAttribute.GetExtPropValuesXml(true).cloneNode(true));
            AttributeExtPropEditors::Entry entry;
            if (!extPropEditors.choose(this, selected, entry)) return;
            AttributeExtPropEditors::Edit edit;
            edit.entry = entry;
            edit.adding = true;
            edit.description = entry.description;
            if (!runPlugIn(edit)) return;
            ExtPropValue value;
            value.InitNew();
            value.SetDescription(edit.resultDescription);
            // Type and interface come from the chosen entry and not from the plug-in's result.
            // Together they are the key by which editing and deleting find the value again.
            value.SetType(entry.type);
            value.SetInterfaceType(entry.interfaceType);
            if (!edit.resultData.isNull()) value.SetDataNode(edit.resultData.cloneNode(true));
            ExtPropValues values = oAttribute.GetExtPropValues();
            if (!values.Add(value)) return;  // the grid shows only what the attribute holds
            addExtPropRow(entry.type, entry.interfaceType, edit.resultDescription);
        });
    });
}

void frmEditAttribute::EditExtendedProperty() {
    handle(QStringLiteral("EditExtendedProperty"), [&] {
        traced("frmEditAttribute.EditExtendedProperty", [&] {
            // The search starts before the first row and takes the first selected one. With no
            // selection the result is negative and the command does nothing.
            const int row = dtExtendedProperties->nextSelectedRow(-1);
            if (row < 0) return;
            const QString type = dtExtendedProperties->text(row, ColType);
            const QString interfaceType = dtExtendedProperties->text(row, ColInterface);
            // The catalogue entry is found by comparing in code, never through a built query.
            AttributeExtPropEditors::Entry entry;
            bool found = false;
            const XmlNode catalogue = cCustomize().GetExtendedPropertiesXml();
            for (const XmlNode& e : catalogue.children("ExtendedProperty")) {
                // Both parts must match, because entries may share a type and differ in the
                // interface. The first match ends the loop.
                if (e.child("Type").text() == type && e.child("InterfaceType").text() == interfaceType) {
                    entry = {type, interfaceType, e.child("Description").text()};
                    found = true;
                    break;
                }
            }
            // A value whose catalogue entry no longer exists can still be listed and deleted, but
            // there is no editor to open it with.
            if (!found) {
                ui().message({MsgErrorNotExistEditorExtProp, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
                return;
            }
            ExtPropValue value = oAttribute.GetExtPropValues().Item(type, interfaceType);
            if (value.isNull()) return;
            AttributeExtPropEditors::Edit edit;
            edit.entry = entry;
            edit.adding = false;
            edit.description = value.GetDescription();
            // The plug-in receives a copy of the definition, so leaving it without accepting
            // changes nothing.
            edit.definition = value.GetNode().cloneNode(true);
            if (!runPlugIn(edit)) return;
            value.SetDescription(edit.resultDescription);
            // A null result means the editor returned no data, and the data already stored is
            // kept; the description is replaced in either case.
            if (!edit.resultData.isNull()) value.SetDataNode(edit.resultData.cloneNode(true));
            dtExtendedProperties->setValue(row, ColDescription, edit.resultDescription);
        });
    });
}

void frmEditAttribute::DeleteExtendedProperty() {
    handle(QStringLiteral("DeleteExtendedProperty"), [&] {
        traced("frmEditAttribute.DeleteExtendedProperty", [&] {
            const int row = dtExtendedProperties->nextSelectedRow(-1);
            if (row < 0) return;
            if (ui().message({MsgConfirmDeleteExtProp, windowTitle(), MsgIcon::None, MsgButtons::YesNo}) !=
                MsgResult::Yes)
                return;
            ExtPropValues values = oAttribute.GetExtPropValues();
            // The row is removed only after the value itself was, so a refused removal stays
            // visible in the table.
            if (values.Remove(dtExtendedProperties->text(row, ColType), dtExtendedProperties->text(row, ColInterface)))
                dtExtendedProperties->removeRow(row);
        });
    });
}

void frmEditAttribute::dtExtendedProperties_KeyDown(int* keyCode) {
    // The code arrives by pointer so that a key handled here can be set to zero at the end; the
    // default branch returns first and leaves other keys unchanged for the table.
    if (!keyCode) return;
    switch (*keyCode) {
    case 13:
        EditExtendedProperty();
        break;
    case 46:
        DeleteExtendedProperty();
        break;
    case 45:
        NewExtendedProperty();
        break;
    default:
        return;
    }
    *keyCode = 0;
}
