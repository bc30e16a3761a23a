#pragma once
// The page-setup dialog: border style and colour, six margins (twips), and the header and
// footer fields with their font and colour. It loads the stored page settings at its first
// activation and, on OK, writes them through its cPageSettings and stores a deep copy.
// Macros are placed by dragging one of the seven macro labels onto a header or footer box.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/NumericBox.h"
#include "printing/cPageSettings.h"

#include <QLabel>
#include <QLineEdit>

#include <array>
#include <optional>

class frmPageSettings : public DialogForm {
    Q_OBJECT
public:
    frmPageSettings();

    // False once OK stored the settings; true after Cancel or a failed OK.
    bool Cancelado = false;

    void ChangeLanguage();
    ColorScheme colorScheme() override;
    void GetPageSettings();
    int GetIndexFromItemData(qint32 itemData) const;

    SSFrame* fraPageBorder;
    QLabel* lblBorderStyle;
    platform::ComboBox* cmbPageBorder;
    SSCommand* cmdBorderColor;
    QFrame* ShapeBorder;
    SSFrame* fraMargins;
    QLabel* lblLeftMargin;
    QLabel* lblTopMargin;
    QLabel* lblRightMargin;
    QLabel* lblBottomMargin;
    QLabel* lblHeaderMargin;
    QLabel* lblFooterMargin;
    platform::NumericBox* pvMarginLeft;
    platform::NumericBox* pvMarginTop;
    platform::NumericBox* pvMarginRight;
    platform::NumericBox* pvMarginBottom;
    platform::NumericBox* pvMarginHeader;
    platform::NumericBox* pvMarginFooter;
    SSFrame* fraHeader;
    QLineEdit* txtHeader1;
    QLineEdit* txtHeader2;
    QLineEdit* txtHeader3;
    SSCommand* cmdFontHeader;
    SSCommand* cmdColorHeader;
    SSFrame* fraFooter;
    QLineEdit* txtFooter1;
    QLineEdit* txtFooter2;
    QLineEdit* txtFooter3;
    SSCommand* cmdFontFooter;
    SSCommand* cmdColorFooter;
    QLabel* lblMacros;
    QLabel* lblMacroPage;
    QLabel* lblMacroPageCount;
    QLabel* lblMacroDate;
    QLabel* lblMacroTime;
    QLabel* lblMacroBusinessProcessName;
    QLabel* lblMacroNetName;
    QLabel* lblMacroFileName;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;

    // The MIME type a dragged macro travels as.
    static const QString MacroMimeType;
    // Adds the macro to the box's text (after one blank unless the box is empty), caret at the end.
    void AddMacroByDrop(QLineEdit* box, const QString& macro);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DragLabel(QLabel* label);
    void ShowMouseDragOver();
    void pickColor(int which);
    void pickFont(bool header);
    void cmdOk_Click();
    void cmdCancel_Click();
    QColor fillColor() const;
    void setFillColor(const QColor& color);

    bool FirstActivation = false;
    std::optional<cPageSettings> oPageSettings;
    QList<QLabel*> mMacroLabels;
    QList<QLineEdit*> mBoxes;
    QPixmap mDragPicture;
    QPixmap mDropPicture;
    bool mDragPassedBox = false;
};
