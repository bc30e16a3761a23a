/*
 * Runs the log-on dialog: the constructor builds and wires the controls, Form_Load puts skin,
 * texts and known servers on top, and OK starts Validate. Validate cleans the typed address,
 * passes address, user and password to oSyncro and waits in its Connect call while the progress
 * panel runs. The busy state ties the two buttons together: OK does nothing during a call, and
 * Cancel ends the call instead of closing the dialog. The opener must set oSyncro before OK is
 * pressed. Afterwards cancelado_ is false for a successful log-on and true for Cancel.
 */
#include "server/frmConnect.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/soap/SoapClient.h"
#include "platform/controls/ProgressPanel.h"
#include "server/Synchronizer.h"
#include "platform/controls/DropDownPlacement.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmConnect");
}  // namespace

frmConnect::frmConnect()
    : ServerDialog(QStringLiteral("frmConnect")),
      panelData(DialogKit::make<SSPanel>(body(), "panelData")),
      lblUrl(DialogKit::make<SSPanel>(panelData, "lblUrl")),
      cmbURL(DialogKit::make<QComboBox>(panelData, "cmbURL")),
      lblUser(DialogKit::make<SSPanel>(panelData, "lblUser")),
      txtUser(DialogKit::make<QLineEdit>(panelData, "txtUser")),
      lblPassword(DialogKit::make<SSPanel>(panelData, "lblPassword")),
      txtPassword(DialogKit::make<QLineEdit>(panelData, "txtPassword")),
      SSFrame1(DialogKit::make<QFrame>(panelData, "SSFrame1")),
      lblDetails(DialogKit::make<SSPanel>(panelData, "lblDetails")),
      txtErrors(DialogKit::make<QPlainTextEdit>(panelData, "txtErrors")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    setWindowTitle(QStringLiteral(" Connect"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    lblUrl->setCaption(QStringLiteral("Server address"));
    lblUser->setCaption(QStringLiteral("User"));
    lblPassword->setCaption(QStringLiteral("Password"));
    lblDetails->setCaption(QStringLiteral("Details"));
    for (SSPanel* label : {lblUrl, lblUser, lblPassword, lblDetails}) {
        label->setBevel(SSPanel::Bevel::None);
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        label->setFixedHeight(tw(315));
    }
    cmbURL->setEditable(true);
    // With the default policy, Enter in the edit field would add the typed text to the list, and
    // ExistServer would then take an address that was never saved for a known one.
    cmbURL->setInsertPolicy(QComboBox::NoInsert);
    platform::placeListUnderBox(*cmbURL);
    txtPassword->setEchoMode(QLineEdit::Password);
    SSFrame1->setFrameShape(QFrame::HLine);
    SSFrame1->setFrameShadow(QFrame::Sunken);
    txtErrors->setReadOnly(true);
    cmdOk->setDefault(true);
    for (SSCommand* b : {cmdOk, cmdCancel}) b->setFixedSize(tw(1290), tw(360));
    PanelProgress->setFixedSize(tw(2175), tw(285));

    panelData->captionLabel()->hide();
    // The panel's own layout is reused, because a widget holds one layout at a time. The cast
    // relies on that layout being a QBoxLayout; another kind would give null here.
    auto* data = qobject_cast<QBoxLayout*>(panelData->layout());
    data->setDirection(QBoxLayout::TopToBottom);  // a panel lays its children out in a row
    data->setContentsMargins(tw(75), tw(30), tw(75), tw(75));
    data->setSpacing(0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblUrl, cmbURL, lblUser, txtUser, lblPassword, txtPassword})
        data->addWidget(w);
    data->addSpacing(tw(60));
    data->addWidget(SSFrame1);
    data->addWidget(lblDetails);
    // Only the log has a stretch factor, so it takes the extra height when the dialog grows.
    data->addWidget(txtErrors, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(tw(45), 0, tw(45), 0);
    buttons->addWidget(PanelProgress);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(30), tw(45), tw(30), tw(60));
    layout->setSpacing(tw(45));
    layout->addWidget(panelData, 1);
    layout->addLayout(buttons);
    resize(tw(4890), tw(4755));

    // cmdCancel is named a second time because it must go on taking clicks during a call;
    // cmdCancel_Click then ends that call.
    setBusyControls({cmdCancel, cmdOk, panelData}, cmdCancel);

    // Addresses are typed in lower case.
    connect(cmbURL->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        // Text already in lower case is left alone, so ordinary typing does not reset the field.
        // setText does not raise textEdited, so the correction below cannot call this handler
        // again.
        if (lower == text) return;
        // setText puts the caret at the end, so its place is kept and restored. Typing "E" after
        // the "s" of "srver" gives "sErver" with the caret at 2; the text becomes "server" and the
        // caret stays at 2.
        const int caret = cmbURL->lineEdit()->cursorPosition();
        cmbURL->lineEdit()->setText(lower);
        cmbURL->lineEdit()->setCursorPosition(caret);
    });
    connect(cmdOk, &SSCommand::Click, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
}

// Each part runs in its own step, so a failure is logged and the parts after it still run.
// ChangeLanguage has to come before the title and the progress text, which use windowTitle() and
// msgProgress as it left them.
void frmConnect::Form_Load() {
    fitTextsAfterLoad();
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    step([&] { PanelProgress->setText(QLatin1Char(' ') + msgProgress); }, log);
    step([&] { FillCombo(); }, log);
}

// Without a text source the built-in captions stay. The two messages are read in separate quiet
// steps, so trouble with one does not cost the other; an empty msgConnectError is covered by the
// English text in Validate.
void frmConnect::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmConnect.ChangeLanguage"));
    if (!texts) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title}, {cmdOk}, {cmdCancel}, {lblDetails}, {lblUrl}, {lblUser}, {lblPassword}});
    quietStep([&] { msgConnectError = text(QStringLiteral("msgConnectError")); });
    quietStep([&] { msgProgress = text(QStringLiteral("msgProgress")); });
}

void frmConnect::ChangeSettings() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, lblDetails, lblUser, lblPassword, lblUrl})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor, {panelData, lblDetails, lblUrl, lblUser, lblPassword})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
    quietStep([&] {
        const std::optional<SkinColors> colors = cCustomize().GetSkinColors();
        // A negative colour counts as not set, and the progress panel then keeps the background it
        // has.
        if (colors && colors->GetFormBackColor() >= 0) PanelProgress->setBackColor(colors->GetFormBackColor());
    });
}

void frmConnect::FillCombo() {
    traced("frmConnect.FillCombo", [&] {
        cmbURL->clear();
        // Lower case matches what NormaliseUrl makes of typed text, so picking a server and typing
        // it lead to the same address.
        for (const QString& server : cCustomize().GetServers()) cmbURL->addItem(server.toLower());
        // A combo box selects the first item added to it when it was empty. Index -1 undoes that,
        // so no server is chosen on the user's behalf.
        cmbURL->setCurrentIndex(-1);
    });
}

bool frmConnect::ExistServer(const QString& address) const {
    const QString wanted = address.trimmed().toLower();
    for (int i = 0; i < cmbURL->count(); ++i) {
        if (cmbURL->itemText(i).trimmed().toLower() == wanted) return true;
    }
    return false;
}

QString frmConnect::NormaliseUrl(const QString& typed) {
    QString url = typed.trimmed().toLower().replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

bool frmConnect::IsCompleteUrl(const QString& normalised) {
    // https is preferred; http is accepted and warned about before the password goes out.
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (normalised.startsWith(scheme)) return normalised.size() > scheme.size();
    }
    return false;
}

// Any answer but Yes counts as a refusal. The English question stands unless a usable translation
// replaces it, and trouble with loading the texts stays inside the quiet step, so the user is
// still asked.
bool frmConnect::AskPlainHttp(const QString& url) {
    QString text = QStringLiteral(
        "The address %1 does not use a secure connection: your password and your processes would "
        "travel unprotected over the network. Connect anyway?");
    quietStep([&] {
        const TextLoader texts;
        if (!texts.isOpen()) return;
        const QString own = texts.get(Section, QStringLiteral("msgPlainHttp"));
        // A translation without %1 is passed over: arg would have no place for the address, and
        // the user would not see which server is meant.
        if (own.contains(QLatin1String("%1"))) text = own;
    });
    MessageRequest request;
    request.text = text.arg(url);
    request.title = General::ApplicationTitle();
    request.icon = MsgIcon::Exclamation;
    request.buttons = MsgButtons::YesNo;
    request.defaultButton = 1;  // No
    return ui().message(request) == MsgResult::Yes;
}

// insertPlainText writes at the cursor, which the user can move by clicking in the read-only
// field, so the cursor goes to the end first. Otherwise new lines could land in the middle of
// older ones.
void frmConnect::appendLog(const QString& text, bool caretToEnd) {
    txtErrors->moveCursor(QTextCursor::End);
    txtErrors->insertPlainText(text);
    if (caretToEnd) txtErrors->moveCursor(QTextCursor::End);
}

// True only when the step ran through without a Failure and the connection stands. connected is
// set as the last act of the work, so an early return, for an incomplete address or a failed
// connection, yields false and keeps the dialog open.
bool frmConnect::Validate() {
    bool connected = false;
    const bool done = step(
        [&] {
            EnabledMouse(false);
            // The guard ends the busy state on the early returns and on a thrown Failure as well.
            // quietStep matters here because an exception leaving a destructor would end the
            // program.
            const auto leaveBusy = qScopeGuard([&] { quietStep([&] { EnabledMouse(true); }); });
            const QString url = NormaliseUrl(cmbURL->currentText());
            if (!IsCompleteUrl(url)) {
                MessageRequest request;
                request.text = QStringLiteral("Url must be complete!");
                request.title = windowTitle();
                request.icon = MsgIcon::Information;
                ui().message(request);
                return;
            }
            if (!oSyncro) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
            // Connect is told only the protocol, so user, password and address have to be in the
            // Synchronizer before it is called.
            oSyncro->SetPassword(txtPassword->text());
            oSyncro->SetUser(txtUser->text());
            oSyncro->SetUrl(url);

            startProgress();
            // Earlier attempts stay in the log. A line of 90 dashes goes in front of the new one
            // only when there is already text to separate it from.
            const bool separate = !txtErrors->toPlainText().trimmed().isEmpty();
            if (separate) appendLog(QStringLiteral("\n") + QString(90, QLatin1Char('-')) + QStringLiteral("\n"), false);
            appendLog(msgProgress + QStringLiteral("\n"), separate);

            // Connect can fail by throwing or by returning while IsConnected() is false. Both
            // leave ok false and take the same path below; in the second case failure keeps its
            // default value.
            bool ok = false;
            Failure failure;
            try {
                oSyncro->Connect(QStringLiteral("SOAP"));
                ok = oSyncro->IsConnected();
            } catch (const Failure& f) {
                failure = f;
            }
            if (!ok) {
                stopProgress();
                QString extra;
                QString title = windowTitle();
                bool show = false;
                General::ReportError(oSyncro->GetLastErrorDescription(), oSyncro->GetLastErrorSource(), failure, extra,
                                     title, show);
                // The number is filled in first and the two server texts together in one arg call.
                // Qt then does not search the inserted texts for place markers, so a "%3" inside
                // the description stays as it is.
                appendLog(QStringLiteral("Error: %1\nDescription: %2\nSource: %3")
                              .arg(oSyncro->GetLastErrorNumber())
                              .arg(boundedServerText(oSyncro->GetLastErrorDescription()),
                                   boundedServerText(oSyncro->GetLastErrorSource())),
                          true);
                // The guard runs only when this lambda ends, which is after the message box below
                // has closed, so the busy state is ended here already.
                EnabledMouse(true);
                // The user's own Cancel, or No to the plain-http question: the log says it, no box.
                if (failure.number == SoapFailure::Cancelled || failure.number == SynchronizerFailure::Declined) return;
                MessageRequest request;
                request.text = msgConnectError.isEmpty() ? QStringLiteral("The connection to the server failed.")
                                                         : msgConnectError;
                request.title = windowTitle();
                request.icon = MsgIcon::Critical;
                ui().message(request);
                return;
            }
            PanelProgress->setValue(100);
            stopProgress();
            // Saving waits until the address has worked, and the check against the list keeps
            // duplicates out.
            if (!ExistServer(url)) cCustomize().AddServer(url);
            connected = true;
        },
        [&](const Failure& f) {
            quietStep([&] { stopProgress(); });
            report(f, QStringLiteral("Validate"), true);
        });
    return done && connected;
}

void frmConnect::cmdOk_Click() {
    // A second press while Connect is waiting would start another attempt inside the first, so it
    // is dropped.
    if (isBusy()) return;
    step(
        [&] {
            if (!Validate()) return;
            // The flag is set before accept() ends the dialog, so Cancelado() is already right for
            // the opener.
            cancelado_ = false;
            cCustomize().FormClosing(this, 250);
            accept();
        },
        [&](const Failure& f) {
            report(f, QStringLiteral("cmdOk_Click"), true);
            // When closing fails after the log-on, the dialog ends as cancelled, with the flag and
            // the dialog's result in agreement.
            cancelado_ = true;
            reject();
        });
}

void frmConnect::cmdCancel_Click() {
    // While connecting, Cancel ends the waiting call; the failed attempt then stays in the log.
    if (isBusy()) {
        // This only ends the call. Validate is still running further down the stack and uses the
        // dialog's controls, so the dialog stays open; once Validate has returned, another Cancel
        // closes it.
        if (oSyncro) oSyncro->CancelCall();
        return;
    }
    auto log = [&](const Failure& f) { report(f, QStringLiteral("cmdCancel_Click"), true); };
    // A failure in FormClosing is reported, but the dialog closes all the same.
    step([&] { cCustomize().FormClosing(this, 250); }, log);
    cancelado_ = true;
    reject();
}
