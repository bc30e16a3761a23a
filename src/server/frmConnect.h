#pragma once
// The log-on dialog: the user picks or types the server's address, gives user name and
// password and presses OK. The address is normalised (trimmed, lower case, '/' for '\', no
// trailing '/') and must be a complete http or https address; the dialog hands address,
// user and password to the Synchronizer it was given and connects. A failure stays in the
// dialog's log and the dialog stays open for another try; a success closes it and records a
// new address among the known servers. Cancel while connecting ends the waiting call.

#include "server/ServerDialog.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class SSCommand;
class SSPanel;
class Synchronizer;

class frmConnect : public ServerDialog {
    Q_OBJECT
public:
    frmConnect();

    Synchronizer* oSyncro = nullptr;  // set by the opener before showing
    QString msgConnectError;
    QString msgProgress;
    bool Cancelado() const { return cancelado_; }

    // The question asked before a log-on over plain http; true when the user accepts.
    static bool AskPlainHttp(const QString& url);
    // The address as the dialog hands it over, and whether it is complete.
    static QString NormaliseUrl(const QString& typed);
    static bool IsCompleteUrl(const QString& normalised);

    SSPanel* panelData;
    SSPanel* lblUrl;
    QComboBox* cmbURL;
    SSPanel* lblUser;
    QLineEdit* txtUser;
    SSPanel* lblPassword;
    QLineEdit* txtPassword;
    QFrame* SSFrame1;
    SSPanel* lblDetails;
    QPlainTextEdit* txtErrors;
    SSCommand* cmdOk;
    SSCommand* cmdCancel;

    void ChangeLanguage();
    void ChangeSettings();

protected:
    void Form_Load() override;

private:
    void FillCombo();
    bool ExistServer(const QString& address) const;
    bool Validate();
    void cmdOk_Click();
    void cmdCancel_Click();
    void appendLog(const QString& text, bool caretToEnd);

    bool cancelado_ = false;
};
