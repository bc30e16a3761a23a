#pragma once
// The publishing dialog: the versions that the connected server holds of the open document's
// process, and the tools that publish the document as a new process or a new version,
// overwrite the selected version, and choose which server organisations receive which
// profiles with the next publication.
//
// What ties the document to a server is its publication record for the server's address
// (one per address). Before a publication the record is brought up to date, so the text
// sent already carries it; after an accepted call the document is saved and the list read
// again; when the server refuses, or anything else fails on the way, the record is put back
// as it was and the document is not saved.
//
// The opener hands in the document, the connected client and the save step; the dialogs
// opened from here (organisation choice, organisations of a version) are handed in the same
// way. Without them their tools do nothing.

#include "platform/processmodel/BusinessProcess.h"
#include "server/ServerResults.h"
#include "server/ServerDialog.h"

#include <functional>
#include <optional>

class cDocument;
class QTimer;
class SSCheck;
class SSCommand;
class SSPanel;
class Synchronizer;
namespace platform {
class DataTable;
}

class frmSynchronize : public ServerDialog {
    Q_OBJECT
public:
    frmSynchronize();
    ~frmSynchronize() override;

    // Set by the opener before showing.
    cDocument* oDocument = nullptr;
    Synchronizer* oSyncro = nullptr;
    std::function<void()> saveDocument;
    // Asks the user for the organisations and their profiles, starting from current; none
    // when the user cancelled.
    using ChooseOrganizations =
        std::function<std::optional<XmlNode>(Synchronizer& syncro, const XmlNode& current, ProcessProfiles profiles)>;
    ChooseOrganizations chooseOrganizations;
    // Shows the organisations and profiles that a version was published with.
    std::function<void(QWidget* owner, const QString& organizationsXml)> showOrganizations;

    QString mActiveConnectionCaption = QStringLiteral("Active Connection:");
    QString mBusinessProcessCaption = QStringLiteral("Business Process:");
    QString msgProgress = QStringLiteral("Synchronizing ...");
    QString msgShowOrg = QStringLiteral("Show...");

    SSPanel* panelToolbar;
    SSCommand* cmdNewVersion;
    SSCommand* cmdUpdateVersion;
    SSCommand* cmdProfilesOrganizations;
    SSPanel* PanelProcess;
    SSPanel* lblBusinessProcess;
    SSPanel* lblConnection;
    SSPanel* lblVersions;
    platform::DataTable* dtProcess;
    SSCheck* chkSetAsActive;
    SSCommand* cmdCancel;

    void ChangeLanguage();
    void ChangeSettings();

    // The organisation selection the next publication sends (a copy).
    XmlNode organizationSelection() const;
    bool readingFailed() const { return failed_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void FillVersions();
    void GotoSelectedRow();
    void ChangeButtonStatus();
    bool ExistServer() const;
    void NewVersion();
    void UpdateVersion();
    void UpdateProfilesOrganzations();
    void dtProcess_ClickCellButton(int row, int col);
    void cmdCancel_Click();

    // Opens the organisation choice over the current selection; true when the user chose.
    bool chooseSelection();
    // Writes date, time, version, organisations and the publishing user into the record.
    void writeRecord(Publication& record, qint32 version, const ServerUser& user);
    // Runs one server call; when the server refused it, reports the client's last error and
    // gives false.
    bool serverCall(const QString& procedure, const std::function<void()>& call);
    // Reports a call the server refused, with the client's last error; false when it was not refused.
    bool reportRefused(const QString& procedure);
    // Enters the busy state for one operation and leaves it however the operation ends.
    void busy(bool on);

    BusinessProcess process_;
    bool firstActivation_ = false;
    bool failed_ = false;
    qint32 setActive_ = 0;
    qint32 recordedVersion_ = 0;
    int rowToSelect_ = 0;
    ProcessOrganizations selection_;
};
