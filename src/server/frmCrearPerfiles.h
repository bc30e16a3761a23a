#pragma once
// Taking profiles of the process server over into a process: the dialog asks the server for
// its profile definitions, lists them with a tick box each, and hands back the ids the user
// ticks, each followed by ",". It talks to the server through the Synchronizer it is given,
// so the password never leaves the Synchronizer. One instance per opening (Abrir).

#include "core/DialogForm.h"

class SSCommand;
class SSPanel;
class QLabel;
class Synchronizer;
namespace platform {
class ListView;
}

class frmCrearPerfiles : public DialogForm {
    Q_OBJECT
public:
    frmCrearPerfiles();

    // Asks the server, shows the list modally and returns the ticked ids ("A1,B2,"), or "" when
    // the user cancelled. A failed call or an answer that is no profile list is a failure,
    // raised before the dialog shows.
    static QString Abrir(Synchronizer& syncro);

    void ChangeLanguage();
    void ChangeSettings();
    QString result() const { return result_; }

    QString MsgBoxPreguntarAntesDeCrear, MsgBoxNoHayProfiles, MsgBoxNoHayProfilesSeleccionados;

    SSPanel* PanelHeader;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
    platform::ListView* lstProfiles;
    SSCommand* cmdMarcar;
    SSCommand* cmdDesmarcar;
    SSCommand* cmdCrear;
    SSCommand* cmdCancelar;

    // Fills the list from the server's profiles, in the server's order.
    void CargarPerfiles(Synchronizer& syncro);

private:
    void MarkAll(bool ticked);
    void cmdCrear_Click();

    QString result_;
};
