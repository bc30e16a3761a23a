/*
 * Lets the user choose, preview or clear one picture and hands the result back through public
 * members. Form_Load shows the picture the caller put into oPic, while Browse and Clear change
 * WithPicture and oPic at once, not at OK. After a cancel the two members can therefore differ
 * from what the caller set, and Cancelado() has to be asked before they are read. lCancelado
 * starts as true, so a dialog closed without OK counts as cancelled.
 */
#include "diagram/frmSelectPicture.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "platform/cCustomize.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmSelectPicture");
}

// A description and its patterns, separated by a bar; the patterns are separated by semicolons.
const QString frmSelectPicture::FileFilter = QStringLiteral("(*.bmp;*.gif;*.jpg;*.wmf)|*.bmp;*.gif;*.jpg;*.wmf");

frmSelectPicture::frmSelectPicture()
    : DialogForm(QStringLiteral("frmSelectPicture")),
      imgPicture(DialogKit::make<SSPanel>(body(), "imgPicture")),
      preview(DialogKit::make<QLabel>(imgPicture, "preview")),
      cmdOk(DialogKit::make<SSCommand>(body(), "cmdOk", QStringLiteral("Ok"))),
      cmdCancel(DialogKit::make<SSCommand>(body(), "cmdCancel", QStringLiteral("Cancel"))),
      cmdClear(DialogKit::make<SSCommand>(body(), "cmdClear", QStringLiteral("Clear"))),
      cmdBrowse(DialogKit::make<SSCommand>(body(), "cmdBrowse", QStringLiteral("Browse..."))) {
    setWindowTitle(QStringLiteral("Select Picture"));

    imgPicture->setFixedSize(tw(2025), tw(1845));
    preview->setAlignment(Qt::AlignCenter);
    auto* inPanel = new QVBoxLayout(imgPicture);
    // These margins are taken off again in showPreview, twice per direction; change both together.
    inPanel->setContentsMargins(tw(30), tw(30), tw(30), tw(30));
    inPanel->addWidget(preview);
    for (SSCommand* b : {cmdOk, cmdCancel, cmdClear, cmdBrowse}) b->setFixedSize(tw(1305), tw(375));
    cmdCancel->setCancel(true);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (SSCommand* b : {cmdOk, cmdCancel, cmdClear, cmdBrowse}) buttons->addWidget(b);
    // The stretch takes the spare height, which keeps the buttons together at the top.
    buttons->addStretch(1);
    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(tw(60), tw(45), tw(60), tw(60));
    grid->setHorizontalSpacing(tw(105));
    grid->addWidget(imgPicture, 0, 0);
    grid->addLayout(buttons, 0, 1);
    resize(tw(3675), tw(2370));

    connect(cmdOk, &SSCommand::Click, this, &frmSelectPicture::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmSelectPicture::cmdCancel_Click);
    connect(cmdClear, &SSCommand::Click, this, &frmSelectPicture::cmdClear_Click);
    connect(cmdBrowse, &SSCommand::Click, this, &frmSelectPicture::cmdBrowse_Click);
}

// Builds and returns the scheme without applying it. The panel takes the form's back colour, the
// buttons have one of their own.
ColorScheme frmSelectPicture::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, cmdClear, cmdBrowse})
        .backColor(&SkinColors::GetFormBackColor, {this, imgPicture})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel, cmdClear, cmdBrowse});
    return scheme;
}

void frmSelectPicture::ChangeLanguage() {
    // Without a language file the built-in captions stay; a text that fails is skipped alone.
    quietStep([&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        using namespace DialogKit;
        applyTexts(texts, Section, {{this, Title}, {cmdOk}, {cmdCancel}, {cmdClear}, {cmdBrowse}});
    });
}

void frmSelectPicture::showPreview(const DiagramPicture& picture) {
    if (!picture.hasContent()) {
        preview->clear();
        return;
    }
    // The label's room is the panel without its left and right, or top and bottom, margins: tw(30)
    // on each side makes tw(60).
    const QSize room = imgPicture->contentsRect().size() - QSize(tw(60), tw(60));
    // The picture fills the room in one direction and keeps its proportions: 400 x 200 in a room
    // of 100 x 100 becomes 100 x 50. The lower limit of 1 x 1 avoids scaling to an empty size,
    // which would give no pixmap.
    preview->setPixmap(QPixmap::fromImage(picture.toImage())
                           .scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmSelectPicture::Form_Load() {
    // Each step below runs on its own with this handler, so a failure in one is reported and the
    // following ones still take place.
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // Has to follow ChangeLanguage, which sets the title anew; cmdBrowse_Click trims the blank off
    // again for its message.
    step([&] { setWindowTitle(windowTitle() + QLatin1Char(' ')); }, log);
    step(
        [&] {
            // WithPicture decides, not oPic: whatever the caller left in oPic is dropped when the
            // flag is down.
            if (WithPicture)
                showPreview(oPic);
            else
                oPic = DiagramPicture();
        },
        log);
}

void frmSelectPicture::cmdBrowse_Click() {
    handle(QStringLiteral("cmdBrowse_Click"), [&] {
        FileDialogRequest request;
        request.filter = FileFilter;
        request.initDir = cCustomize().GetImagesFolder();
        const FileDialogResult chosen = ui().openFile(request);
        // Closing the file dialog without a choice leaves the picture and the flag as they are.
        if (!chosen.accepted) return;
        // The file is the user's: a picture too large or unreadable is refused with its reason,
        // and the dialog keeps what it had.
        DiagramPicture picture;
        try {
            picture = LoadPicture(chosen.path);
        } catch (const Failure& f) {
            ui().message({f.description, windowTitle().trimmed(), MsgIcon::Exclamation, MsgButtons::Ok});
            return;
        }
        // Reached after a successful load, so the flag, the picture and the preview change
        // together.
        WithPicture = true;
        oPic = picture;
        showPreview(oPic);
    });
}

void frmSelectPicture::cmdClear_Click() {
    handle(QStringLiteral("cmdClear_Click"), [&] {
        // Clears the choice but leaves the dialog open; the user still has to confirm with OK.
        WithPicture = false;
        preview->clear();
        oPic = DiagramPicture();
    });
}

void frmSelectPicture::cmdOk_Click() {
    // Lowered first, because the failure handler below may raise it again, and the test after it
    // picks the way to close.
    lCancelado = false;
    // A failed OK counts as a cancel.
    step([&] { cCustomize().FormClosing(this, 250); },
         [&](const Failure& f) {
             lCancelado = true;
             report(f, QStringLiteral("cmdOk_Click"), true);
         });
    if (lCancelado)
        reject();
    else
        accept();
}

void frmSelectPicture::cmdCancel_Click() {
    lCancelado = true;
    handle(QStringLiteral("cmdCancel_Click"), [&] { cCustomize().FormClosing(this, 250); });
    // Stands outside the handled step, so a failure dealt with there does not keep the dialog
    // open.
    reject();
}
