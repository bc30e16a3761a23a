#pragma once
// A side panel of the document window: a form that the window docks under the form's own
// name ("frmTasks", "frmDocumentation", "frmTrees").
//
// - Activation: Activate is raised when the focus enters the panel from outside it,
//   Deactivate when it leaves the panel; a failure that a handler sends back is reported
//   (logged, with the panel's caption as title).
// - Events: every event of a panel is raised through raise(), so that the failure of the
//   window's relay comes back to the panel procedure that raised it (EventRaiser).
// - Texts: the panel's language section is its name; the key "Caption" holds its caption.
// - Keys: while the focus is in the panel, the main window's shortcuts that act on the diagram
//   reach the focused control as plain key presses (app/PanelKeys.h); no control needs a guard.
// - The document's tree: after a step that gave the document another tree or put back an earlier
//   state of it (an undo, a redo), the window hands every panel the tree as it now stands
//   (followTree): a panel takes again what it holds of the tree, so that what it shows and what
//   it edits are the document's own.

#include "platform/EventRaiser.h"
#include "platform/Xml.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BusinessProcess;

// The document's tree as it stands after a restore, as the window hands it to its panels.
struct DocumentTree {
    XmlNode root;                        // the document element
    XmlNode nets;                        // the Nets element
    qint32 shownNetId = -1;              // the net on display
    BusinessProcess* process = nullptr;  // the process model, bound to the tree; none without one
};

class PanelForm : public QWidget {
    Q_OBJECT
public:
    // name: the form's name, also its objectName and language section; caption: the design
    // caption, shown until the language texts are loaded.
    PanelForm(const QString& name, const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return windowTitle(); }
    // Whether the focus is in the panel (between its Activate and its Deactivate).
    bool focusInside() const { return inside_; }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // Takes again from tree what the panel holds of the document's tree, keeping the user's place
    // where it still exists (after an undo or a redo). shown: whether the window shows the panel.
    // A failure is raised. The default holds nothing of the tree.
    virtual void followTree(const DocumentTree& tree, bool shown);

    // Emits an event of this panel; throws the failure that a handler left (EventRaiser).
    template <class Emit>
    void raise(Emit&& emitEvent) {
        events_.raise(std::forward<Emit>(emitEvent));
    }
    // Connects a handler to an event of this panel (EventRaiser::handle).
    template <class Signal, class Handler>
    QMetaObject::Connection handle(Signal signal, const QObject* receiver, QString procedure, Handler handler) {
        using Owner = typename QtPrivate::FunctionPointer<Signal>::Object;
        return events_.handle(static_cast<const Owner*>(this), signal, receiver, std::move(procedure),
                              std::move(handler));
    }

Q_SIGNALS:
    void Activate();
    void Deactivate();
    // The panel changed the document's content (the document marks itself changed).
    void DocumentChange();

protected:
    // Reads key of the panel's language section; none when the language file does not open.
    // A failure of the settings store is raised.
    std::optional<QString> loadText(const QString& key) const;
    // One text of the panel's section and where it goes.
    struct PanelText {
        QString key;
        std::function<void(const QString&)> set;
    };
    // Puts each text of the panel's section in place, in order; a text that cannot be read keeps
    // the former one, and nothing changes when the language file does not open. A failure of
    // the settings store is raised.
    void loadTexts(const QList<PanelText>& texts) const;

    // The panel handed the document a change (counted for runCommand).
    void changeHanded() { ++changesHanded_; }
    // Runs a command of the panel, whichever way the user gave it (a tool, a key, a double-click,
    // a cell's pop-up); true when it handed the document a change. The panel then has the undo
    // history start again at once: no undo of a later step may take the change back, and a
    // command that changed nothing keeps the diagram's history.
    bool runCommand(const std::function<void()>& command) {
        const quint64 before = changesHanded_;
        command();
        return changesHanded_ != before;
    }

private:
    void focusChanged(QWidget* old, QWidget* now);

    EventRaiser events_;
    bool inside_ = false;        // the focus is in the panel
    quint64 changesHanded_ = 0;  // changes handed to the document
};
