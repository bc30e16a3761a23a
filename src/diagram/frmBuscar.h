#pragma once
// The activity search dialog: finds the activities of a document by description or by id,
// across all its nets, and shows one hit after another (Find Next or F3). Modal; a new dialog
// for every use, bound to the document it searches.

#include "nets/cFind.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class cDocument;

class frmBuscar : public QDialog {
    Q_OBJECT
public:
    frmBuscar();

    // Binds the dialog to the document (none is allowed: nothing is then found), loads its
    // texts and colours and shows it modally; returns when it closes.
    void Abrir(cDocument* Documento);
    void ChangeLanguage();

    QLabel* lblBuscar;
    QLineEdit* txtBuscar;
    QGroupBox* fraBuscar;
    QRadioButton* optId;
    QRadioButton* optDes;
    QCheckBox* chkBuscar;
    QPushButton* btnBuscar;
    QPushButton* btnCancelar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChangeSettings();
    void btnBuscar_Click();
    void search();
    void show(const cFind& hit);
    void txtBuscar_LostFocus();
    void newSearchDue();
    void oDocument_AvisoNoHayActividades();

    QPointer<cDocument> oDocument;
    QString Cadena;
    bool lNuevaBusqueda = true;
    bool lCambioTexto = false;
    bool lPreguntarFin = true;
    QList<cFind> oCoincidencias;
    cFind oFindActual;
    QString msgboxNoHayActividades;
    QString msgboxMostrarMensajeFin;
};
