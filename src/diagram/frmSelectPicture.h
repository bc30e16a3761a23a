#pragma once
// The picture dialog of the selected entities: shows the current picture, lets the user browse
// for an image file or clear the picture, and ends with OK or Cancel. The caller sets
// WithPicture and oPic, runs it modally, then reads Cancelado and the two members.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/diagram/DiagramPicture.h"

#include <QLabel>

class frmSelectPicture : public DialogForm {
    Q_OBJECT
public:
    frmSelectPicture();

    bool WithPicture = false;  // in: oPic is the entity's picture; out: a picture was chosen
    DiagramPicture oPic;       // in: the current picture; out: the chosen one, none after Clear
    // True after Cancel or a failed OK.
    bool Cancelado() const { return lCancelado; }

    // The extensions the file dialog offers.
    static const QString FileFilter;

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    SSPanel* imgPicture;
    QLabel* preview;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    SSCommand* cmdClear;
    SSCommand* cmdBrowse;

protected:
    void Form_Load() override;

private:
    void showPreview(const DiagramPicture& picture);
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    void cmdBrowse_Click();

    bool lCancelado = true;
};
