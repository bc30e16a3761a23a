/*
 * Drives a dialog that publishes the open document's business process to the connected server and
 * lists the versions held there. The first activation fills the version table, then takes the
 * organisation selection from the recorded publication or asks the user for one. Publishing and
 * updating share one path: write version, time, selection and user into the publication record,
 * send the document's text, then save and reload the table, or put the record back if the server
 * refuses. The selection, the active flag and the recorded version are shared between the
 * handlers. Loading must come before activation, which uses the process and captions that loading
 * sets.
 */
#include "server/frmSynchronize.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/ProgressPanel.h"
#include "server/Synchronizer.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Used as the key for this dialog's texts and for its image list, so both lookups fail to match if
// it changes.
const QString Section = QStringLiteral("frmSynchronize");
// Column positions in dtProcess. They must stay in step with the headings array and the column
// count of 7 in the constructor; ColOrgData, index 6, is the seventh and hidden one.
constexpr int ColDescription = 0, ColVersion = 1, ColActive = 2, ColDate = 3, ColUser = 4, ColOrganizations = 5,
              ColOrgData = 6;

// Built on the first call and then kept for the rest of the run, so the picture lookup of the
// table does not load the list again for each cell.
const platform::ImageList& icons() {
    static const platform::ImageList list = platform::ImageList::shipped(Section, QStringLiteral("imgIconos"));
    return list;
}
}  // namespace

// Builds the controls, lays them out and connects them; no server call is made here. Panels must
// exist before the controls placed in them, and C++ initialises members in the order the class
// declares them, not in the order of this list, so moving a declaration can hand a child an unset
// parent.
frmSynchronize::frmSynchronize()
    : ServerDialog(Section),
      panelToolbar(DialogKit::make<SSPanel>(body(), "panelToolbar")),
      cmdNewVersion(DialogKit::make<SSCommand>(panelToolbar, "cmdNewVersion")),
      cmdUpdateVersion(DialogKit::make<SSCommand>(panelToolbar, "cmdUpdateVersion")),
      cmdProfilesOrganizations(DialogKit::make<SSCommand>(panelToolbar, "cmdProfilesOrganizations")),
      PanelProcess(DialogKit::make<SSPanel>(body(), "PanelProcess")),
      lblBusinessProcess(DialogKit::make<SSPanel>(PanelProcess, "lblBusinessProcess")),
      lblConnection(DialogKit::make<SSPanel>(PanelProcess, "lblConnection")),
      lblVersions(DialogKit::make<SSPanel>(PanelProcess, "lblVersions")),
      dtProcess(DialogKit::make<platform::DataTable>(PanelProcess, "dtProcess")),
      chkSetAsActive(
          DialogKit::make<SSCheck>(PanelProcess, "chkSetAsActive", QStringLiteral("Set New And Update as Active"))),
      cmdCancel(DialogKit::make<SSCommand>(body(), "cmdCancel", QStringLiteral("&Close"))) {
    setWindowTitle(QStringLiteral(" Synchronize"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    // The tool buttons: pictures with tool tips.
    const std::pair<SSCommand*, QStyle::StandardPixmap> tools[] = {{cmdNewVersion, QStyle::SP_ArrowUp},
                                                                   {cmdUpdateVersion, QStyle::SP_BrowserReload},
                                                                   {cmdProfilesOrganizations, QStyle::SP_DirIcon}};
    for (const auto& [button, picture] : tools) {
        button->setPicture(style()->standardIcon(picture).pixmap(16, 16));
        button->setFixedSize(tw(330), tw(330));
    }
    cmdNewVersion->setToolTip(QStringLiteral("Publish a new version"));
    cmdUpdateVersion->setToolTip(QStringLiteral("Update the selected version"));
    cmdProfilesOrganizations->setToolTip(QStringLiteral("Organizations and profiles"));
    panelToolbar->captionLabel()->hide();
    panelToolbar->setFixedHeight(tw(390));
    // The panel already has a box layout, which is turned to run left to right instead of being
    // replaced by a second one.
    auto* toolbar = qobject_cast<QBoxLayout*>(panelToolbar->layout());
    toolbar->setDirection(QBoxLayout::LeftToRight);
    toolbar->setContentsMargins(tw(45), tw(30), tw(45), tw(30));
    toolbar->setSpacing(tw(15));
    for (SSCommand* b : {cmdNewVersion, cmdUpdateVersion, cmdProfilesOrganizations}) toolbar->addWidget(b);
    toolbar->addStretch(1);

    lblBusinessProcess->setCaption(QStringLiteral("Business Process:"));
    lblConnection->setCaption(QStringLiteral("Active Connection:"));
    lblVersions->setCaption(QStringLiteral("Versions"));
    for (SSPanel* label : {lblBusinessProcess, lblConnection, lblVersions}) {
        label->setBevel(SSPanel::Bevel::None);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFixedHeight(tw(300));
    }

    dtProcess->setColumnCount(7);
    const char* headings[] = {"Description", "Version", "Active", "Last Update", "User", "Organizations", "OrgData"};
    for (int c = 0; c < 7; ++c) dtProcess->setHeading(c, QLatin1String(headings[c]));
    dtProcess->setColumnKind(ColVersion, platform::DataKind::Number);
    // Cells name their picture by key, such as "Version" or "User". A key that the image list
    // lacks gives an empty pixmap, so the cell is drawn without a picture.
    dtProcess->setPictureLookup(
        [](const QString& key) { return icons().exists(key) ? icons().picture(key) : QPixmap(); });
    dtProcess->setColumnHidden(ColOrgData, true);  // carries the organisations for the cell button
    // Only the description opens, to show its texts in every language; nothing is edited here.
    connect(dtProcess, &platform::DataTable::beforeBeginEdit, this,
            [](int, int col, int* answer) { *answer = col == ColDescription ? 0 : 1; });

    PanelProcess->captionLabel()->hide();
    auto* process = qobject_cast<QBoxLayout*>(PanelProcess->layout());
    process->setDirection(QBoxLayout::TopToBottom);
    process->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    process->setSpacing(0);
    process->addWidget(lblBusinessProcess);
    process->addWidget(lblConnection);
    auto* line = new QFrame(PanelProcess);
    line->setObjectName(QStringLiteral("SSFrame1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    process->addSpacing(tw(30));
    process->addWidget(line);
    process->addWidget(lblVersions);
    process->addWidget(dtProcess, 1);
    process->addSpacing(tw(45));
    process->addWidget(chkSetAsActive);

    cmdCancel->setCancel(true);
    cmdCancel->setFixedSize(tw(1320), tw(390));
    PanelProgress->setFixedSize(tw(3810), tw(285));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(tw(45), 0, tw(45), 0);
    bottom->addWidget(PanelProgress);
    bottom->addStretch(1);
    bottom->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, tw(45));
    layout->setSpacing(tw(30));
    layout->addWidget(panelToolbar);
    layout->addWidget(PanelProcess, 1);
    layout->addLayout(bottom);
    resize(tw(11355), tw(7110));

    // Close stays available while busy: it ends the call that waits for the server.
    setBusyControls({cmdCancel, cmdNewVersion, cmdUpdateVersion, PanelProcess, dtProcess, cmdProfilesOrganizations},
                    cmdCancel);

    // Makes the slot for a tool button. The returned lambda copies the handler name and the member
    // pointer, because the parameters of the outer lambda are gone by the time a click arrives.
    // Clicks that come in while a server call is waiting are dropped, so two operations cannot
    // overlap through these buttons.
    const auto clicked = [this](const char* handler, void (frmSynchronize::*operation)()) {
        return [this, handler, operation] {
            if (isBusy()) return;
            handle(QLatin1String(handler), [&] { (this->*operation)(); });
        };
    };
    connect(cmdNewVersion, &SSCommand::Click, this, clicked("cmdNewVersion_Click", &frmSynchronize::NewVersion));
    connect(cmdUpdateVersion, &SSCommand::Click, this,
            clicked("cmdUpdateVersion_Click", &frmSynchronize::UpdateVersion));
    connect(cmdProfilesOrganizations, &SSCommand::Click, this,
            clicked("cmdProfilesOrganizations_Click", &frmSynchronize::UpdateProfilesOrganzations));
    // Keeps the flag as 0 or 1 whatever non-zero value the check box reports; it is passed on with
    // the next publish or update.
    connect(chkSetAsActive, &SSCheck::Click, this, [this](int value) {
        handle(QStringLiteral("chkSetAsActive_Click"), [&] { setActive_ = value == 0 ? 0 : 1; });
    });
    connect(dtProcess, &platform::DataTable::clickCellButton, this, [this](int row, int col) {
        handle(QStringLiteral("dtProcess_ClickCellButton"), [&] { dtProcess_ClickCellButton(row, col); });
    });
    // Connected without the busy test of the tool buttons, since the handler itself decides
    // between ending a call and closing.
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
}

frmSynchronize::~frmSynchronize() = default;

// Prepares everything that needs no server. Texts are loaded before the window title is padded,
// because ChangeLanguage sets the title, and the activation flag is raised last so that
// Form_Activate finds the captions and the process ready.
void frmSynchronize::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step(
        [&] {
            if (!oDocument) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
            process_ = oDocument->GetBusinessProcess();
        },
        log);
    step([&] { setActive_ = 0; }, log);
    step([&] { selection_.InitNew(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    step([&] { firstActivation_ = true; }, log);
}

// Does the real start-up once, on the first activation; later activations only reset the pointer.
// A failure that reaches the handler at the end is reported and closes the dialog as rejected.
void frmSynchronize::Form_Activate() {
    if (!firstActivation_) {
        unsetCursor();
        return;
    }
    step(
        [&] {
            if (!oSyncro) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
            recordedVersion_ = 0;
            const QString url = oSyncro->GetUrl();
            lblConnection->setCaption(mActiveConnectionCaption + QLatin1Char(' ') + url);
            // With a recorded publication the caption is left to FillVersions, which also shows
            // the server's process id, for instance "12 - Name" where this line gives " - Name".
            if (!process_.GetPublications().Exists(url))
                lblBusinessProcess->setCaption(mBusinessProcessCaption + QStringLiteral(" - ") + process_.GetName());
            PanelProgress->setText(QLatin1Char(' ') + msgProgress);
            setCursor(Qt::WaitCursor);
            const auto pointerBack = qScopeGuard([&] { unsetCursor(); });
            chkSetAsActive->setValue(0);
            setActive_ = 0;
            // Lowered before the server call and the organisation choice, both of which can bring
            // a further activation of this window; otherwise the start-up could run a second time
            // inside itself.
            firstActivation_ = false;
            FillVersions();
            ChangeButtonStatus();
            // The refused call has already been reported by FillVersions. The dialog stays open
            // with its three tool buttons disabled, and no organisation choice is offered.
            if (failed_) return;
            // Rows appear only when a publication is recorded for this address and the server
            // lists versions of it, so the record looked up next exists. A recorded process with
            // no versions on the server takes the other branch and starts from an empty selection.
            if (ExistServer()) {
                // Cloned so that later changes to the selection do not reach into the publication
                // record before something is published.
                selection_.LoadXml(process_.GetPublications().Item(url).GetOrganizationsXml(false).cloneNode(true));
            } else {
                selection_.InitNew();
                chooseSelection();
            }
        },
        [&](const Failure& f) {
            unsetCursor();
            report(f, QStringLiteral("Form_Activate"), true);
            reject();
        });
}

// Lets the user change the organisation selection through the chooseOrganizations callback.
// Returns true only when a new selection was taken over; without a callback, or after a cancel,
// selection_ keeps its content.
bool frmSynchronize::chooseSelection() {
    return traced("frmSynchronize.chooseSelection", [&] {
        if (!chooseOrganizations) return false;
        // The choice works on a copy: Cancel leaves the selection as it was.
        ProcessOrganizations copy;
        copy.LoadXml(selection_.GetXml().cloneNode(true));
        const std::optional<XmlNode> chosen = chooseOrganizations(*oSyncro, copy.GetXml(), process_.GetProfiles());
        if (!chosen) return false;
        selection_.LoadXml(chosen->cloneNode(true));
        return true;
    });
}

// Hands out a copy, so a caller can change the result without altering the selection held here.
XmlNode frmSynchronize::organizationSelection() const { return selection_.GetXml().cloneNode(true); }

// Switches the whole dialog between waiting and usable. Each busy(true) needs its busy(false) on
// every way out, which is why the callers put it in a scope guard.
void frmSynchronize::busy(bool on) {
    if (on) {
        EnabledMouse(false);
        startProgress();
    } else {
        EnabledMouse(true);
        stopProgress();
        ChangeButtonStatus();  // leaving the busy state enables every control again
    }
}

// Asks the client whether its last call failed and, if so, shows the client's own description and
// source with the procedure name added. Returns true when something was reported, so it must run
// before another call replaces that state.
bool frmSynchronize::reportRefused(const QString& procedure) {
    if (!oSyncro->LastCallFailed()) return false;
    QString extra;
    QString title = windowTitle();
    bool show = true;
    General::ReportError(oSyncro->GetLastErrorDescription(),
                         oSyncro->GetLastErrorSource() + QStringLiteral(" frmSynchronize.%1() ").arg(procedure),
                         Failure(), extra, title, show);
    return true;
}

// Reloads the table from the server for the recorded publication and selects a row. Without a
// record for this address no call is made and the rows stay as they are.
void frmSynchronize::FillVersions() {
    traced("frmSynchronize.FillVersions", [&] {
        busy(true);
        // The guard also covers the early return and exceptions. Its work goes through quietStep
        // because an exception leaving a guard's destructor would end the program.
        const auto busyOff = qScopeGuard([&] { quietStep([&] { busy(false); }); });
        const QString url = oSyncro->GetUrl();
        Publications records = process_.GetPublications();
        if (records.Exists(url)) {
            const Publication record = records.Item(url);
            recordedVersion_ = record.GetVersion();
            lblBusinessProcess->setCaption(mBusinessProcessCaption + QLatin1Char(' ') +
                                           QString::number(record.GetServerProcessId()) + QStringLiteral(" - ") +
                                           process_.GetName());
            ServerProcessList list;
            if (!serverCall(QStringLiteral("FillVersions"),
                            [&] { list = oSyncro->GetProcess(record.GetServerProcessId()); })) {
                // Set before the return so that the guard's ChangeButtonStatus already sees it and
                // keeps the tool buttons disabled.
                failed_ = true;
                return;
            }
            // Old rows are removed only after the server has answered, so a refused call leaves
            // the table as it was. The guard turns drawing on again even if filling a row throws.
            dtProcess->setRedraw(false);
            const auto redraw = qScopeGuard([&] { dtProcess->setRedraw(true); });
            dtProcess->removeAllRows();
            for (const ServerProcess& p : list.processes) {
                for (const ServerVersion& v : p.GetVersions().versions) {
                    const int row = dtProcess->addRow();
                    // One text per language the server gives; empty texts are not offered.
                    QStringList descriptions;
                    if (!v.GetDescription().isEmpty()) descriptions << v.GetDescription();
                    // value(0) gives an empty text when the list is empty, so a version without a
                    // description still gets its row.
                    dtProcess->setValue(row, ColDescription, descriptions.value(0));
                    dtProcess->setChoice(row, ColDescription, descriptions.join(QLatin1Char('\t')));
                    dtProcess->setPicture(row, ColDescription, QStringLiteral("Document"));
                    dtProcess->setValue(row, ColVersion, v.GetVersion());
                    dtProcess->setPicture(row, ColVersion, QStringLiteral("Version"));
                    if (v.IsActive()) dtProcess->setPicture(row, ColActive, QStringLiteral("Active"));
                    dtProcess->setValue(row, ColDate,
                                        General::fromSerialDate(General::MergeDateTime(v.GetDate(), v.GetTime())));
                    dtProcess->setPicture(row, ColDate, QStringLiteral("Date"));
                    dtProcess->setValue(row, ColUser, v.GetUser().GetDisplayName());
                    dtProcess->setPicture(row, ColUser, QStringLiteral("User"));
                    dtProcess->setValue(row, ColOrganizations, msgShowOrg);
                    dtProcess->setButtonText(row, ColOrganizations, QStringLiteral("..."));
                    dtProcess->setPicture(row, ColOrganizations, QStringLiteral("Organization"));
                    // The organisations travel with the row as hidden data, so the cell button can
                    // show them without another server call.
                    dtProcess->setValue(row, ColOrgData, v.GetOrganizationsXml());
                }
            }
        }
        dtProcess->fitColumnsToContents();
        ChangeButtonStatus();
        GotoSelectedRow();
    });
}

// Selects the recorded version if the table has it, otherwise the remembered row. An empty table
// returns early, since the clamp below would get an upper limit of -1, under its lower limit of 0.
void frmSynchronize::GotoSelectedRow() {
    traced("frmSynchronize.GotoSelectedRow", [&] {
        const int rows = dtProcess->rowCount();
        if (rows == 0) return;
        if (recordedVersion_ > 0) {
            const int found = dtProcess->search(ColVersion, recordedVersion_, 0);
            if (found >= 0) {
                dtProcess->selectRow(found);
                return;
            }
        }
        // The server may list fewer versions than before: the last row then.
        dtProcess->selectRow(std::clamp(rowToSelect_, 0, rows - 1));
    });
}

// Restricts the tool buttons after they have all been enabled: all three are off after a failed
// listing, otherwise only the update button depends on there being rows. It never enables the
// other two, which rely on busy(false) for that.
void frmSynchronize::ChangeButtonStatus() {
    traced("frmSynchronize.ChangeButtonStatus", [&] {
        if (failed_) {
            for (SSCommand* b : {cmdNewVersion, cmdUpdateVersion, cmdProfilesOrganizations}) b->setEnabled(false);
            return;
        }
        cmdUpdateVersion->setEnabled(ExistServer());
    });
}

// Judged by the rows in the table, not by asking the server, so it is only meaningful after
// FillVersions.
bool frmSynchronize::ExistServer() const { return dtProcess->rowCount() > 0; }

// Stamps the record with the local clock, the given version, a copy of the current selection and
// the connected user. Callers must have their way back prepared first, since a failure midway
// leaves the record partly changed.
void frmSynchronize::writeRecord(Publication& record, qint32 version, const ServerUser& user) {
    traced("frmSynchronize.writeRecord", [&] {
        QString date, time;
        General::SplitDateTime(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd H:mm:ss")), date, time);
        record.SetDate(date);
        record.SetTime(time);
        record.SetVersion(version);
        record.SetOrganizationsXml(selection_.GetXml().cloneNode(true));
        // Each attribute of the block from the same attribute of the connected user.
        PublicationUser block = record.GetUser();
        block.SetUserId(user.GetUserId());
        block.SetName(user.GetName());
        block.SetOrgId(user.GetOrgId());
        block.SetPrfId(user.GetPrfId());
        block.SetUOId(user.GetUOId());
    });
}

// Runs one call to the server and returns whether the caller may go on. A Failure is swallowed
// here because the result and the message both come from the state the client keeps; other
// exception types pass through.
bool frmSynchronize::serverCall(const QString& procedure, const std::function<void()>& call) {
    try {
        call();
    } catch (const Failure&) {
        // The client kept the failure: reported below with the server's own text.
    }
    return !reportRefused(procedure);
}

// Publishes the document as a new version. With a record for this address the next version number
// of the known process is used; otherwise the server first gives a new process id, then a version
// for it. For process 12 with next version 4, the record is set to 4, version 4 is sent and its
// row is selected after the reload.
void frmSynchronize::NewVersion() {
    traced("frmSynchronize.NewVersion", [&] {
        busy(true);
        auto busyOff = qScopeGuard([&] { quietStep([&] { busy(false); }); });
        const QString url = oSyncro->GetUrl();
        Publications records = process_.GetPublications();
        qint32 version = 0;
        // Anything that fails after the record was touched puts it back.
        std::function<void()> restore;
        // Guards run in reverse order of declaration, so the record is put back before the busy
        // state ends. An empty function means the record has not been touched, or that the server
        // has accepted it.
        auto restoreOnFailure = qScopeGuard([&] {
            if (restore) quietStep(restore);
        });
        const auto call = [this](const std::function<void()>& body) {
            return serverCall(QStringLiteral("NewVersion"), body);
        };
        ServerUser user;
        if (records.Exists(url)) {
            Publication record = records.Item(url);
            const qint32 id = record.GetServerProcessId();
            if (!call([&] { version = oSyncro->GetNextVersion(id); })) return;
            if (!call([&] { user = oSyncro->GetConnectedUser(); })) return;
            // Taken after the number and the user have arrived, just before the first change to
            // the record; a refusal up to here has nothing to undo.
            const XmlNode backup = record.GetXml().cloneNode(true);
            restore = [&records, backup] {
                Publication old;
                old.LoadXml(backup);
                records.Update(old);
            };
            writeRecord(record, version, user);
            // The text is taken after the record is written, so that what is sent carries the new
            // publication data.
            const QString text = oDocument->GetDocumentAsXML();
            if (!call([&] { oSyncro->PublishVersion(id, version, process_.GetName(), text, setActive_); })) return;
        } else {
            qint32 id = 0;
            if (!call([&] { id = oSyncro->GetNewProcessId(); })) return;
            if (!call([&] { version = oSyncro->GetNextVersion(id); })) return;
            if (!call([&] { user = oSyncro->GetConnectedUser(); })) return;
            Publication record;
            record.InitNew();
            record.SetServerProcessId(id);
            record.SetServerUrl(url);
            // The record may not have been added yet if writing it failed, hence the test before
            // removing it.
            restore = [&records, url] {
                if (records.Exists(url)) records.Remove(url);
            };
            writeRecord(record, version, user);
            records.Add(record);
            const QString text = oDocument->GetDocumentAsXML();
            if (!call([&] { oSyncro->PublishProcess(id, version, process_.GetName(), text, setActive_); })) return;
        }
        // Accepted: the record stays, the document keeps it on disk.
        restore = nullptr;
        recordedVersion_ = version;
        // Saved only after the server's acceptance. An error while saving no longer undoes the
        // record, because the server already holds the version.
        if (saveDocument) saveDocument();
        // The old row count is the index a newly added last row will have: with 3 rows it is 3. It
        // is only the fallback if the recorded version is not found.
        rowToSelect_ = dtProcess->rowCount();
        // The busy state ends here by hand because FillVersions starts and ends its own;
        // dismissing the guard avoids ending it again afterwards.
        busyOff.dismiss();
        busy(false);
        FillVersions();
    });
}

// Sends the document again under the version of the selected row, without asking for a new number.
// The record takes over that version: with 5 recorded and row version 2 selected, it says 2 after
// success, and the reload selects that row.
void frmSynchronize::UpdateVersion() {
    traced("frmSynchronize.UpdateVersion", [&] {
        const int row = dtProcess->currentRow();
        // No current row means there is no version number to send, so the user is told before the
        // busy state or the record is touched.
        if (row < 0) {
            MessageRequest request;
            request.text = QStringLiteral("Must select Business Process To Update first.");
            request.title = windowTitle();
            request.icon = MsgIcon::Information;
            ui().message(request);
            return;
        }
        busy(true);
        auto busyOff = qScopeGuard([&] { quietStep([&] { busy(false); }); });
        rowToSelect_ = row;
        const QString url = oSyncro->GetUrl();
        Publications records = process_.GetPublications();
        Publication record = records.Item(url);
        const qint32 id = record.GetServerProcessId();
        const qint32 version = dtProcess->value(row, ColVersion).toInt();
        ServerUser user;
        if (!serverCall(QStringLiteral("UpdateVersion"), [&] { user = oSyncro->GetConnectedUser(); })) return;
        // The copy is made before writeRecord, and the guard after it puts the copy back on every
        // way out until accepted is set, including an exception while the document's text is
        // built.
        const XmlNode backup = record.GetXml().cloneNode(true);
        bool accepted = false;
        const auto restore = qScopeGuard([&] {
            if (accepted) return;
            quietStep([&] {
                Publication old;
                old.LoadXml(backup);
                records.Update(old);
            });
        });
        writeRecord(record, version, user);
        const QString text = oDocument->GetDocumentAsXML();
        if (!serverCall(QStringLiteral("UpdateVersion"),
                        [&] { oSyncro->UpdateVersion(id, version, process_.GetName(), text, setActive_); }))
            return;
        // Set before saving, so a failing save does not roll back a version that the server has
        // taken.
        accepted = true;
        recordedVersion_ = version;
        if (saveDocument) saveDocument();
        busyOff.dismiss();
        busy(false);
        FillVersions();
    });
}

// Changes only the selection held in the dialog. It reaches the record and the server with the
// next publish or update, and a cancelled choice changes nothing.
void frmSynchronize::UpdateProfilesOrganzations() {
    traced("frmSynchronize.UpdateProfilesOrganzations", [&] { chooseSelection(); });
}

// Reacts only to the button in the organisations column and does nothing without a
// showOrganizations callback. The focus goes back to the table afterwards.
void frmSynchronize::dtProcess_ClickCellButton(int row, int col) {
    if (row < 0 || col != ColOrganizations || !showOrganizations) return;
    showOrganizations(this, dtProcess->value(row, ColOrgData).toString());
    dtProcess->setFocus();
}

// While a call is waiting, the click ends that call and leaves the dialog open; closing then takes
// another click.
void frmSynchronize::cmdCancel_Click() {
    if (isBusy()) {
        if (oSyncro) oSyncro->CancelCall();
        return;
    }
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

// Replaces the built-in texts by those of the chosen language. If the texts cannot be opened, the
// ones set in the constructor stay. The caption prefixes are only stored here, and are used when
// activation and FillVersions compose their labels.
void frmSynchronize::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmSynchronize.ChangeLanguage"));
    if (!texts) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title},
                {cmdNewVersion, ToolTip},
                {cmdProfilesOrganizations, ToolTip},
                {lblVersions},
                {cmdCancel},
                {cmdUpdateVersion, ToolTip},
                {chkSetAsActive}});
    // Each text is read in its own step, so one that fails does not keep the others from being
    // loaded.
    quietStep([&] { mActiveConnectionCaption = text(QStringLiteral("mActiveConnectionCaption")); });
    quietStep([&] { mBusinessProcessCaption = text(QStringLiteral("mBusinessProcessCaption")); });
    quietStep([&] { msgProgress = text(QStringLiteral("msgProgress")); });
    quietStep([&] { msgShowOrg = text(QStringLiteral("msgShowOrg")); });
    applyTexts(*texts, Section, {{dtProcess, Headings}});
}

// Applies the current skin's colours. A failure while applying the scheme is reported without
// stopping the dialog from loading.
void frmSynchronize::ChangeSettings() {
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor,
                   {cmdNewVersion, cmdCancel, cmdUpdateVersion, cmdProfilesOrganizations, lblBusinessProcess,
                    lblConnection, lblVersions, chkSetAsActive, dtProcess})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor,
                   {dtProcess, lblBusinessProcess, lblConnection, lblVersions, chkSetAsActive, PanelProcess})
        .backColor(&SkinColors::GetToolButtonBackColor,
                   {panelToolbar, cmdNewVersion, cmdUpdateVersion, cmdProfilesOrganizations})
        .backColor(&SkinColors::GetButtonBackColor, {cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
    quietStep([&] {
        const std::optional<SkinColors> colors = cCustomize().GetSkinColors();
        // The progress panel is matched to the form's background by hand; without skin colours, or
        // with a negative colour value, it keeps the colour it has.
        if (colors && colors->GetFormBackColor() >= 0) PanelProgress->setBackColor(colors->GetFormBackColor());
    });
}
