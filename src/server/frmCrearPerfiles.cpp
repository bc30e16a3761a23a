/*
 * Lets the user tick server profiles and returns the ticked ids as one string. Abrir drives the
 * whole run: it creates the dialog, fills the list through the Synchronizer, applies the texts,
 * shows the dialog modally and reads result_ at the end. The list must be filled before
 * ChangeLanguage, which renames a column that CargarPerfiles creates. The buttons meet only in the
 * tick boxes and in result_: cmdCrear_Click builds the string from the ticks, and Cancel empties
 * it.
 */
#include "server/frmCrearPerfiles.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "platform/controls/ListView.h"
#include "server/Synchronizer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmCrearPerfiles");
}  // namespace

frmCrearPerfiles::frmCrearPerfiles()
    : DialogForm(QStringLiteral("frmCrearPerfiles")),
      PanelHeader(DialogKit::make<SSPanel>(body(), "PanelHeader")),
      lblTitle(new QLabel(PanelHeader)),
      lblSubTitle(new QLabel(PanelHeader)),
      lstProfiles(DialogKit::make<platform::ListView>(body(), "lstProfiles")),
      cmdMarcar(DialogKit::make<SSCommand>(body(), "cmdMarcar", QStringLiteral("&Marcar Todos"))),
      cmdDesmarcar(DialogKit::make<SSCommand>(body(), "cmdDesmarcar", QStringLiteral("&Desmarcar Todos"))),
      cmdCrear(DialogKit::make<SSCommand>(body(), "cmdCrear", QStringLiteral("&Crear Perfiles"))),
      cmdCancelar(DialogKit::make<SSCommand>(body(), "cmdCancelar", QStringLiteral("&Cancelar"))) {
    const std::pair<QWidget*, const char*> names[] = {{lblTitle, "lblTitle"}, {lblSubTitle, "lblSubTitle"}};
    // The two labels are created with plain new instead of DialogKit::make, which is given a name
    // for the other controls, so their object names are set here.
    for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Creación de Nuevos Perfiles"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    PanelHeader->captionLabel()->hide();
    PanelHeader->setFixedHeight(tw(705));
    lblTitle->setText(QStringLiteral("Crear nuevos Perfiles"));
    QFont title = lblTitle->font();
    // The font is copied from the label, changed and set again, so its family stays that of the
    // dialog and only weight and size differ.
    title.setBold(true);
    title.setPointSizeF(9.75);
    lblTitle->setFont(title);
    lblSubTitle->setText(QStringLiteral("Seleccione los Perfiles que desea agregar"));
    auto* header = qobject_cast<QBoxLayout*>(PanelHeader->layout());
    header->setContentsMargins(tw(75), tw(60), tw(75), tw(60));
    header->setSpacing(tw(45));
    header->addWidget(lblTitle);
    header->addWidget(lblSubTitle);

    lstProfiles->setView(platform::ListView::Report);
    lstProfiles->setCheckboxes(true);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(tw(45));
    for (SSCommand* b : {cmdMarcar, cmdDesmarcar}) {
        b->setFixedSize(tw(1695), tw(390));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    for (SSCommand* b : {cmdCrear, cmdCancelar}) {
        b->setFixedSize(tw(1695), tw(390));
        buttons->addWidget(b);
    }
    // Makes this the dialog's cancel button; its Click handler below empties result_ before
    // closing.
    cmdCancelar->setCancel(true);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, tw(45), tw(60));
    layout->setSpacing(tw(15));
    layout->addWidget(PanelHeader);
    layout->addWidget(lstProfiles, 1);
    layout->addLayout(buttons);
    resize(tw(7185), tw(5670));

    // The button slots run through handle under the name of their event, so a failure is dealt
    // with there and does not escape into Qt's event loop.
    connect(cmdMarcar, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdMarcar_Click"), [&] { MarkAll(true); }); });
    connect(cmdDesmarcar, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdDesmarcar_Click"), [&] { MarkAll(false); }); });
    connect(cmdCrear, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdCrear_Click"), [&] { cmdCrear_Click(); }); });
    connect(cmdCancelar, &SSCommand::Click, this, [this] {
        // Cleared before closing, so that Abrir returns "" for a cancelled dialog, as its callers
        // are promised.
        result_.clear();
        closeDialog(false, QStringLiteral("cmdCancelar_Click"));
    });
}

// The dialog lives on the stack for a single opening. A Failure from CargarPerfiles leaves this
// function before runModal, so the user never sees a half-filled list.
QString frmCrearPerfiles::Abrir(Synchronizer& syncro) {
    return traced("frmCrearPerfiles.Abrir", [&] {
        frmCrearPerfiles dialog;
        quietStep([&] { dialog.ChangeSettings(); });
        {
            // The wait cursor covers only the server call. The guard takes it off at the end of
            // this block, also when the call throws; an override cursor left behind would stay
            // over the whole application.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            dialog.CargarPerfiles(syncro);
        }
        dialog.ChangeLanguage();
        ui().runModal(dialog);
        return dialog.result();
    });
}

void frmCrearPerfiles::CargarPerfiles(Synchronizer& syncro) {
    traced("frmCrearPerfiles.CargarPerfiles", [&] {
        // The server is asked before the list is touched, so a failed call changes nothing in it.
        const ServerProfileList profiles = syncro.GetServerProfiles();
        lstProfiles->clearColumns();
        lstProfiles->addColumn(QStringLiteral("Perfiles"));
        lstProfiles->addColumn(QStringLiteral("Descripcion Perfiles"));
        // qMax keeps the width from going below zero when the list is narrower than the margin
        // taken off.
        lstProfiles->setColumnWidth(1, qMax(0, lstProfiles->width() - tw(300)));
        // Width 0 hides the second column; the description filled in below is held in the row but
        // not shown.
        lstProfiles->setColumnWidth(2, 0);
        lstProfiles->clear();
        for (const ServerProfile& profile : profiles.profiles) {
            // The id is the row's main text. cmdCrear_Click reads it back through text(), so
            // putting anything else here would change what Abrir returns.
            platform::ListItem row = lstProfiles->add(0, QString(), profile.GetId());
            row.setSubItem(1, profile.GetDescription());
        }
    });
}

void frmCrearPerfiles::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmCrearPerfiles.ChangeLanguage"));
    if (!texts) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title}, {lblTitle}, {lblSubTitle}, {cmdMarcar}, {cmdDesmarcar}, {cmdCancelar}, {cmdCrear}});
    quietStep([&] { MsgBoxPreguntarAntesDeCrear = text(QStringLiteral("MsgBoxPreguntarAntesDeCrear")); });
    quietStep([&] { MsgBoxNoHayProfiles = text(QStringLiteral("MsgBoxNoHayProfiles")); });
    quietStep([&] { MsgBoxNoHayProfilesSeleccionados = text(QStringLiteral("MsgBoxNoHayProfilesSeleccionados")); });
    quietStep([&] {
        // Column 1 exists only after CargarPerfiles, so a call before the list is filled skips the
        // heading.
        if (lstProfiles->columnCount() > 0) lstProfiles->setColumnText(1, text(QStringLiteral("lstProfiles")));
    });
}

void frmCrearPerfiles::ChangeSettings() {
    ColorScheme scheme;
    scheme.backColor(&SkinColors::GetFormBackColor, {this, cmdMarcar, cmdDesmarcar, cmdCrear, cmdCancelar});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void frmCrearPerfiles::MarkAll(bool ticked) {
    // Rows count from 1, so the loop includes count() itself; an empty list runs no round.
    for (int i = 1; i <= lstProfiles->count(); ++i) lstProfiles->item(i).setChecked(ticked);
}

// There are three ways to stop without closing: no rows, an answer other than Yes, and no row
// ticked. In each of them result_ stays as it was and the user can go on in the dialog.
void frmCrearPerfiles::cmdCrear_Click() {
    if (lstProfiles->count() == 0) {
        ui().message({MsgBoxNoHayProfiles, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        return;
    }
    if (ui().message({MsgBoxPreguntarAntesDeCrear, windowTitle(), MsgIcon::Question, MsgButtons::YesNo}) !=
        MsgResult::Yes)
        return;
    QString ticked;
    for (int i = 1; i <= lstProfiles->count(); ++i) {
        const platform::ListItem row = lstProfiles->item(i);
        // Each id is followed by a comma, the last one too: rows A1 and B2 ticked give "A1,B2,".
        // An empty string therefore means that no row was ticked.
        if (row.checked()) ticked += row.text() + QLatin1Char(',');
    }
    if (ticked.isEmpty()) {
        ui().message({MsgBoxNoHayProfilesSeleccionados, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        return;
    }
    // The result is stored before the dialog closes, because Abrir reads it as soon as runModal
    // returns.
    result_ = ticked;
    closeDialog(true, QStringLiteral("cmdCrear_Click"));
}
