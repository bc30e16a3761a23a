#pragma once
// What the simulation editors and the documentation editor share: the OK and Cancel buttons
// under the dialog's own controls, the cancel flag (True until an OK that passed the checks),
// the texts of the form's section and the skin's colours.
//
// Subclasses build their controls on page(), read the edited element in Form_Load, and check
// and write it in accept(); a refusal names the message key, shown with the caption as title,
// and keeps the dialog open.

#include "core/DialogForm.h"
#include "platform/ThreeD.h"

#include <QMap>

class SimulationDialog : public DialogForm {
    Q_OBJECT
public:
    bool Cancelado() const { return mCancelled; }

    SSCommand* cmdOk;
    SSCommand* cmdCancel;

protected:
    SimulationDialog(const QString& name, const QString& caption, int widthTw, int heightTw);

    QWidget* page() const { return page_; }
    // Built-in texts of the messages, replaced by the language file's when it has them.
    void setMessage(const QString& key, const QString& text) { messages_[key] = text; }
    QString message(const QString& key) const { return messages_.value(key); }
    // Controls whose caption comes from the language file under their name.
    void translate(std::initializer_list<QWidget*> controls) {
        for (QWidget* w : controls) translated_.append(w);
    }
    // Shows the message of that key (information icon), titled with the caption.
    void refuse(const QString& key);

    void Form_Load() override;
    virtual void loadValues() = 0;
    // Checks and writes the values; false keeps the dialog open.
    virtual bool storeValues() = 0;

private:
    void ChangeLanguage();
    void ChangeSettings();
    void cmdOk_Click();
    void cmdCancel_Click();

    QWidget* page_;
    QMap<QString, QString> messages_;
    QList<QWidget*> translated_;
    bool mCancelled = true;
};
