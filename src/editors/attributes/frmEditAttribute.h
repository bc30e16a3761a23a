#pragma once
// The attribute editor: one process attribute, new or existing, on three tabs (General: id,
// data type, descriptions by language, the two flags; Values: the initial value and the
// extended value, an attached file or a grid definition; ExtendedProperties: the values the
// plug-in editors make).
//
// Openers set OperationIsNew, oLanguages (a copy of the document's), oAttributes (the
// document's collection) and, to edit, AttributeId; show the dialog; and read Cancelado,
// AttributeId and MustLaunchNew. The dialog edits a working copy and hands it to oAttributes
// last, after every check: a refused or failed OK leaves oAttributes as it was.
//
// The reserved attributes ("DataFilesUpload", "PathFilesUpload", "ReturnData", any case) open
// read-only: only Cancel closes them.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "editors/attributes/AttributeExtPropEditors.h"
#include "editors/common/DescriptionBlock.h"
#include "platform/MaskEdit.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/processmodel/ProcessAttribute.h"

#include <QLineEdit>

class frmEditAttribute : public DialogForm, public DescriptionBlock {
    Q_OBJECT
public:
    frmEditAttribute();

    // ---- the opener's members
    bool OperationIsNew = false;
    XmlNode oLanguages;
    ProcessAttributes oAttributes;
    QString AttributeId() const { return mAttributeId; }
    void setAttributeId(const QString& id) { mAttributeId = id; }
    // True after Cancel and after a failure inside OK.
    bool Cancelado() const { return mCancelled; }
    bool MustLaunchNew = false;
    AttributeExtPropEditors extPropEditors;

    // ---- message texts, loaded by ChangeLanguage
    QString MsgAttributeIdExist, MsgContentTypeEmpty, MsgConfirmDeleteExtProp, MsgErrorNotExistEditorExtProp,
        MsgErrorLaunchExtProp, MsgErrorDataGrid, MsgConfirmRunFile, MsgRefuseRunFile;

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    // The identifier's characters, in their order (the box takes at most 30).
    static QString identifierFilter(const QString& text);
    static bool isReserved(const QString& atrId);

    // ---- controls
    platform::TabControl* ssTabProperties;
    // General
    SSPanel* lblId;
    MaskEdit* txtAtrId;
    SSPanel* lblDataType;
    platform::ComboBox* cmbDataType;
    SSCheck* chkSaveLog;
    SSCheck* chkVisibleFilterInbox;
    // Values
    SSPanel* lblInitialValue;
    platform::RichTextBox* rtfIntialValue;
    SSPanel* lblExtendedInitialValue;
    SSCheck* chkUseItForGrid;
    SSPanel* lblFileName;
    QLineEdit* txtFileName;
    SSCommand* cmdOpenFile;
    SSCommand* cmdDeleteFileName;
    SSCommand* cmdRunFileName;
    SSCommand* btnEditGrid;
    SSPanel* lblContentType;
    platform::ComboBox* cmbContentType;
    // ExtendedProperties
    SSPanel* panelExtProp;
    SSCommand* cmdNewExtProp;
    SSCommand* cmdEditExtProp;
    SSCommand* cmdDeleteExtProp;
    platform::DataTable* dtExtendedProperties;

    SSCommand* cmdOkNew;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList ImgIconos;

    // The grid definition being edited (none: no grid yet), for tests.
    XmlNode gridDefinition() const { return oGridDataXML; }

protected:
    void Form_Load() override;

private:
    void FillDataType();
    void FillMimeType();
    void EnableContentType();
    void HabilitarBotones();
    bool ValidateData();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdOpenFile_Click();
    void cmdDeleteFileName_Click();
    void cmdRunFileName_Click();
    void txtAtrId_Change();
    void txtAtrId_LostFocus();
    // ---- grid value
    void chkUseItForGrid_Click(int value);
    void btnEditGrid_Click();
    void setGridMode(bool on);
    QByteArray MakeStremaGridFromXML() const;
    void LoadGridDataFromStream(const QByteArray& stream);
    // ---- extended properties
    void FillExtendedProperties();
    void NewExtendedProperty();
    void EditExtendedProperty();
    void DeleteExtendedProperty();
    XmlNode MakeAttributesForExtProp() const;
    int addExtPropRow(const QString& type, const QString& interfaceType, const QString& description);
    bool runPlugIn(AttributeExtPropEditors::Edit& edit);
    void dtExtendedProperties_KeyDown(int* keyCode);

    ProcessAttribute oAttribute;  // the working copy
    QByteArray oFileStream;       // the attached file's bytes
    bool mHasFile = false;
    XmlNode oGridDataXML;
    QString mAttributeId;
    bool mCancelled = false;
    bool mReadOnly = false;
    bool Updating = false;
};
