#pragma once
// The new-process dialog: the process name and the document type (vertical) of a new
// document. Modal; Enter accepts and Escape cancels whichever control has the focus.

#include "base/Failure.h"
#include "platform/Xml.h"
#include "platform/controls/ImageList.h"

#include <QDialog>

class QLabel;
class QLineEdit;
namespace platform {
class ButtonToolBar;
class ListView;
}  // namespace platform

class frmNuevoProceso : public QDialog {
    Q_OBJECT
public:
    explicit frmNuevoProceso(QWidget* owner = nullptr);

    // Fills the type list, offers pNameNewProcess and shows the dialog modally. On return
    // pNameNewProcess holds the accepted name and pTypeProcess the XML of the chosen type
    // entry (both empty after Cancel). True when the user accepted. A type whose icons
    // cannot be read shows the default icon.
    bool CreateNewProcess(QString& pNameNewProcess, QString& pTypeProcess);
    // The XML of the first entry whose first child's text is the accepted type's key,
    // exactly; empty when none.
    QString SetTypeProcess(const XmlNode& types) const;
    void Aceptar();
    void Cancelar();
    void ChangeLanguage();

    platform::ButtonToolBar* tbActions;
    platform::ListView* lstViewTypeProcess;
    QLabel* lblNameProcess;
    QLineEdit* txtBusinessProcessName;
    platform::ImageList Image16;
    platform::ImageList Image32;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_KeyDown(int keyCode);
    void tbActions_ButtonClick(const QString& key);
    void tbActions_ButtonMenuClick(const QString& text);
    void txtBusinessProcessName_GotFocus();

    QString mNameNewProcess;
    QString mTypeProcessId;
    QString mMsgSelectProcessType;
    QString mMsgInsertProcessName;
    bool lAccepted = false;
};
