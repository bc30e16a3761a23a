#pragma once
// A framed dialog of the program: its frame's failures go to the error log (not shown) with
// the dialog's caption as title, its caption bar drags through General::MoveForm, and it
// raises Load (once, before it is first shown) and Activate (each time it becomes active)
// in the order the forms rely on.
//
// Load runs from the show unless the opener ran Load() first; openers that must see a
// failure of Load call Load() themselves before ui().runModal(). A failure that reaches an
// event boundary is reported with the handler's trace piece; none crosses the event.

#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "platform/FramedDialog.h"

#include <initializer_list>

class DialogForm : public FramedDialog {
    Q_OBJECT
public:
    // name is the form's name: its objectName and the first half of its trace pieces.
    explicit DialogForm(const QString& name, Frame frame = Frame::CaptionBar);

    // Runs Load now unless it ran already; its failure passes on to the caller.
    void Load();
    bool isLoaded() const { return loaded_; }

    // The dialog's colours in the current skin: the groups of its controls and the colour each
    // takes. By default the form's back colour alone; a dialog names its controls' own.
    virtual ColorScheme colorScheme() {
        ColorScheme scheme;
        scheme.backColor(&SkinColors::GetFormBackColor, {this});
        return scheme;
    }
    // Applies colorScheme() in the current skin; a failure goes to the log only.
    void ChangeSettings() {
        colorScheme().applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
    }

protected:
    virtual void Form_Load() {}
    // Called from Form_Load: once the load ends, whichever way, every caption is widened to its
    // text (a form laid out at fixed sizes clips longer texts of another font or language).
    void fitTextsAfterLoad() { fitTexts_ = true; }
    virtual void Form_Activate() {}

    // Hands f to the error reporter with " <form>.<handler>() " appended and the caption as title.
    void report(const Failure& f, const QString& handler, bool show);
    // The form's trace piece of a handler: "<form>.<handler>".
    QString handlerSource(const QString& handler) const;
    // Runs an event handler's body (DialogKit::reportStep); a failure is reported with the
    // handler's name, shown unless how says Logged. Returns whether the body ran to its end.
    bool handle(const QString& handler, const std::function<void()>& body,
                DialogKit::Report how = DialogKit::Report::Shown);
    // The steps of a load, in order, each as handle() runs it with its failure logged: a step
    // that fails is reported and the next one runs.
    void loadSteps(const QString& handler, std::initializer_list<std::function<void()>> steps) {
        for (const std::function<void()>& body : steps) handle(handler, body, DialogKit::Report::Logged);
    }
    // Closes the dialog as OK or Cancel closes it: the settings store's closing step first (a
    // failure is reported with the handler's name), then accept or reject.
    void closeDialog(bool accepted, const QString& handler);

    void moveForm() override;
    void reportFrameFailure(const Failure& failure) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;

private:
    void activate();

    bool loaded_ = false;
    bool fitTexts_ = false;
    bool active_ = false;
};
