#pragma once
// What the one-line entry pop-ups share: no caption bar, a raised edge, one box filling the
// pop-up inside a 3-pixel margin whatever width the caller gives, the skin's form colour, and
// Esc (cancel) or Enter (accept) as the only ways out. Accepting and cancelling only hide the
// pop-up, so the caller reads the value after its modal show returns.
//
// Callers load the pop-up, set the starting value, move it over the cell (screen pixels),
// show it modally, read Cancelado and the value, and drop it.

#include "core/DialogForm.h"

class EntryPopup : public DialogForm {
    Q_OBJECT
public:
    bool Cancelado() const { return mCancelled; }

protected:
    explicit EntryPopup(const QString& name);
    // The one box of the pop-up, made by the subclass.
    void setBox(QWidget* box);

    void Form_Load() override;
    void resizeEvent(QResizeEvent* e) override;
    void finish(bool cancelled);

private:
    QWidget* box_ = nullptr;
    bool mCancelled = false;
};
