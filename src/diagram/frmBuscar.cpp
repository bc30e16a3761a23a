/*
 * Runs the modal search for activities in a document and steps through the hits. Abrir binds the
 * document, loads texts and colours and stays in runModal; from then on the button click and F3
 * both end in search(). That method either asks the document's view for a fresh hit list, when
 * lNuevaBusqueda or lCambioTexto is set, or moves oFindActual to the next entry of oCoincidencias.
 * The text box feeds Cadena when it loses the focus or when F3 is pressed, which has to happen
 * before search() reads it.
 */
#include "diagram/frmBuscar.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/SkinColors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmBuscar");
}

frmBuscar::frmBuscar()
    : QDialog(nullptr, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lblBuscar(DialogKit::make<QLabel>(this, "lblBuscar", QStringLiteral("Buscar"))),
      txtBuscar(DialogKit::make<QLineEdit>(this, "txtBuscar")),
      fraBuscar(DialogKit::make<QGroupBox>(this, "fraBuscar", QStringLiteral("Buscar Por   "))),
      optId(DialogKit::make<QRadioButton>(fraBuscar, "optId", QStringLiteral("ID de Actividad"))),
      optDes(DialogKit::make<QRadioButton>(fraBuscar, "optDes", QStringLiteral("Descripcion"))),
      chkBuscar(DialogKit::make<QCheckBox>(this, "chkBuscar", QStringLiteral("Coincidencia Exacta"))),
      btnBuscar(DialogKit::make<QPushButton>(this, "btnBuscar", QStringLiteral("&Buscar Siguiente"))),
      btnCancelar(DialogKit::make<QPushButton>(this, "btnCancelar", QStringLiteral("&Cancelar"))) {
    setObjectName(Section);
    setWindowTitle(QStringLiteral("  Busqueda de Actividades"));
    // F3 has to work whichever control has the focus, so the filter sits on each of them; a
    // control added later needs it too.
    for (QWidget* w : std::initializer_list<QWidget*>{lblBuscar, txtBuscar, fraBuscar, optId, optDes, chkBuscar,
                                                      btnBuscar, btnCancelar})
        w->installEventFilter(this);

    optId->setChecked(true);
    // The box starts empty, so there is nothing to look for yet. search() tests this enabled state
    // as well, which makes it the gate for F3 too.
    btnBuscar->setEnabled(false);
    // Neither button answers Enter.
    for (QPushButton* b : {btnBuscar, btnCancelar}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise, and a focused one
        // would then take Enter itself before keyPressEvent could swallow it.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* options = new QVBoxLayout(fraBuscar);
    options->addWidget(optId);
    options->addWidget(optDes);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblBuscar, 0, 0);
    grid->addWidget(txtBuscar, 0, 1);
    grid->addWidget(btnBuscar, 0, 2);
    grid->addWidget(fraBuscar, 1, 0, 2, 2);
    grid->addWidget(btnCancelar, 1, 2, Qt::AlignTop);
    grid->addWidget(chkBuscar, 3, 0, 1, 2);
    // The dialog follows its size hint, so longer captions set later by ChangeLanguage still fit
    // and the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    txtBuscar->setMinimumWidth(220);

    // A text of blanks alone counts as empty and keeps the button disabled.
    connect(txtBuscar, &QLineEdit::textChanged, this,
            [this](const QString& text) { quietStep([&] { btnBuscar->setEnabled(!text.trimmed().isEmpty()); }); });
    connect(btnBuscar, &QPushButton::clicked, this, &frmBuscar::btnBuscar_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user's action and not from setChecked. It also fires when the option
    // already chosen is clicked again, which then forces a new search as well.
    connect(optId, &QRadioButton::clicked, this, &frmBuscar::newSearchDue);
    connect(optDes, &QRadioButton::clicked, this, &frmBuscar::newSearchDue);
    connect(chkBuscar, &QCheckBox::clicked, this, &frmBuscar::newSearchDue);
}

// Meant to be called once per dialog: a second call with the same document would connect the
// signal again and show its message twice.
void frmBuscar::Abrir(cDocument* Documento) {
    try {
        // Held in a QPointer, which turns null if the document is destroyed; search() and show()
        // therefore test it at each use.
        oDocument = Documento;
        if (Documento)
            connect(Documento, &cDocument::AvisoNoHayActividades, this, &frmBuscar::oDocument_AvisoNoHayActividades);
        lNuevaBusqueda = true;
        lPreguntarFin = true;
        ChangeLanguage();
        ChangeSettings();
        ui().runModal(*this);
    } catch (Failure& f) {
        // The failure is caught by reference, so the piece added here travels on with the same
        // object when it is thrown again.
        f.appendPiece(QStringLiteral("frmBuscar.Abrir"));
        throw;
    }
}

void frmBuscar::ChangeLanguage() {
    try {
        TextLoader texts;
        // Without a text source the captions given in the constructor stay.
        if (!texts.isOpen()) return;
        setWindowTitle(texts.get(Section, QStringLiteral("Caption")));
        lblBuscar->setText(texts.get(Section, QStringLiteral("lblBuscar")));
        btnBuscar->setText(texts.get(Section, QStringLiteral("btnBuscar")));
        btnCancelar->setText(texts.get(Section, QStringLiteral("btnCancelar")));
        chkBuscar->setText(texts.get(Section, QStringLiteral("chkBuscar")));
        optDes->setText(texts.get(Section, QStringLiteral("optDes")));
        optId->setText(texts.get(Section, QStringLiteral("optId")));
        fraBuscar->setTitle(texts.get(Section, QStringLiteral("fraBuscar")));
        // The two messages belong to no control, so they are kept here until search() or the
        // document's signal needs them.
        msgboxNoHayActividades = texts.get(Section, QStringLiteral("msgboxNoHayActividades"));
        msgboxMostrarMensajeFin = texts.get(Section, QStringLiteral("msgboxMostrarMensajeFin"));
    } catch (Failure& f) {
        f.appendPiece(QStringLiteral("frmBuscar.ChangeLanguage"));
        throw;
    }
}

void frmBuscar::ChangeSettings() {
    // The search colours its controls with the form colour, buttons included; failures are skipped.
    ColorScheme scheme;
    scheme
        .backColor(&SkinColors::GetFormBackColor,
                   {this, lblBuscar, btnBuscar, btnCancelar, chkBuscar, optDes, optId, fraBuscar})
        .foreColor(&SkinColors::GetTextColor, {this});
    scheme.applyCurrentSkin([](const Failure&) {});
}

bool frmBuscar::eventFilter(QObject* watched, QEvent* event) {
    // The dialog sees the keys before its controls.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F3) {
            // Handled here and then consumed; passed on, the key could travel from the control up
            // to the dialog and search a second time.
            keyPressEvent(key);
            return true;
        }
    }
    if (watched == txtBuscar) {
        // Queued so that the selection is made after the mouse press that gave the focus; done at
        // once, that press would place the cursor and drop the selection.
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(txtBuscar, &QLineEdit::selectAll, Qt::QueuedConnection);
        // The event is observed, not consumed: it still goes on to the box below.
        if (event->type() == QEvent::FocusOut) {
            DialogKit::reportStep(this, QStringLiteral("frmBuscar.txtBuscar_LostFocus"), DialogKit::Report::Shown,
                                  [&] { txtBuscar_LostFocus(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBuscar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F3:
        // A text typed since the last search is a new search, even before the focus leaves the box.
        quietStep([&] {
            const QString text = txtBuscar->text().trimmed();
            // The flag is raised here but not lowered. If the text was changed and the focus has
            // already left the box, Cadena equals the text by now, and the change still waiting
            // for its search must not be lost.
            if (text != Cadena.trimmed()) lCambioTexto = true;
            Cadena = text;
            search();
        });
        return;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;  // neither button answers Enter or Escape
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmBuscar::btnBuscar_Click() {
    DialogKit::reportStep(this, QStringLiteral("frmBuscar.btnBuscar_Click"), DialogKit::Report::Shown,
                          [&] { search(); });
}

void frmBuscar::search() {
    if (!btnBuscar->isEnabled()) return;
    // Covers a search that starts before the box has lost the focus for the first time, when
    // Cadena has not been filled yet.
    if (Cadena.trimmed().isEmpty()) Cadena = txtBuscar->text().trimmed();
    if (lNuevaBusqueda || lCambioTexto) {
        if (DocumentView* view = oDocument ? DocumentView::of(*oDocument) : nullptr) {
            // An empty result gets no message from this branch itself; that is left to the
            // AvisoNoHayActividades signal connected in Abrir.
            oCoincidencias = view->BuscarCoincidencias(Cadena.trimmed(), chkBuscar->isChecked(), optId->isChecked());
        } else {
            // Without a document there is nothing to find: the message the document would give.
            oCoincidencias.clear();
            oDocument_AvisoNoHayActividades();
        }
        if (!oCoincidencias.isEmpty()) {
            show(oCoincidencias.first());
            lPreguntarFin = true;
            oFindActual = oCoincidencias.first();
        }
        // Cleared even when nothing was found, so that the next request with the same text goes to
        // the branch below and gives the message from there.
        lNuevaBusqueda = false;
        lCambioTexto = false;
        return;
    }
    if (oCoincidencias.isEmpty()) {
        ui().message({msgboxNoHayActividades, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
    } else {
        // Finds the current hit by its activity and net together, since hits come from several
        // nets. nPosicion counts from 1, so at(nPosicion) is already the following hit: with three
        // hits and the current one at position 2, at(2) is the third.
        for (qint16 nPosicion = 1; nPosicion <= oCoincidencias.size(); ++nPosicion) {
            const cFind& hit = oCoincidencias.at(nPosicion - 1);
            if (hit.ActId != oFindActual.ActId || hit.NetId != oFindActual.NetId) continue;
            if (nPosicion < oCoincidencias.size()) {
                const cFind next = oCoincidencias.at(nPosicion);
                show(next);
                oFindActual = next;
                // Moving on arms the question again for the next time the end is reached.
                lPreguntarFin = true;
            } else if (lPreguntarFin) {
                const MsgResult answer =
                    ui().message({msgboxMostrarMensajeFin, windowTitle(), MsgIcon::Information, MsgButtons::YesNo});
                if (answer == MsgResult::Yes) {
                    show(oCoincidencias.first());
                    oFindActual = oCoincidencias.first();
                } else {
                    // After No the last hit stays current. The next request finds the flag down,
                    // goes to the first hit without asking and raises the flag again.
                    lPreguntarFin = false;
                }
            } else {
                show(oCoincidencias.first());
                oFindActual = oCoincidencias.first();
                lPreguntarFin = true;
            }
            break;
        }
    }
    lCambioTexto = false;
}

// Inside this class the name hides QWidget::show, so an unqualified show() without a hit does not
// compile here.
void frmBuscar::show(const cFind& hit) {
    if (DocumentView* view = oDocument ? DocumentView::of(*oDocument) : nullptr)
        view->Buscar(QString::number(hit.ActId), hit.NetId);
}

void frmBuscar::txtBuscar_LostFocus() {
    const QString text = txtBuscar->text().trimmed();
    // Both sides are trimmed: with "abc" in Cadena, " abc " in the box is no change and the
    // stepping goes on.
    lCambioTexto = text != Cadena.trimmed();
    Cadena = text;
}

void frmBuscar::newSearchDue() {
    // Other options give other hits, so the list at hand is out of date even though the text is
    // the same.
    lNuevaBusqueda = true;
    quietStep([&] { btnBuscar->setFocus(); });
}

// Reached by the document's signal and directly from search() when there is no view to ask.
void frmBuscar::oDocument_AvisoNoHayActividades() {
    quietStep([&] { ui().message({msgboxNoHayActividades, windowTitle(), MsgIcon::Information, MsgButtons::Ok}); });
}
