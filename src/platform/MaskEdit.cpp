/*
 * Holds a line edit to its list of allowed characters by catching each way a user can enter text:
 * keys, paste, input method, context menu, middle click and drop. Each handler either lets
 * QLineEdit work as usual or passes on only the filtered text. Edits by the user reach Change
 * through textChanged, while setText silences that path and raises Change itself, so one change is
 * not reported twice.
 */
#include "platform/MaskEdit.h"

#include "platform/ControlColors.h"
#include "base/Failure.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
    KeepOwnColors(*this);
    // User edits (typing, deleting, undo, paste) arrive here; code changes raise Change in setText,
    // after the box has finished its own update, so that a handler may set the text again.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!settingText_) Q_EMIT Change();
    });
}

bool MaskEdit::isAllowed(const QString& text) const {
    // An empty list means no restriction, here and in filtered(), not that everything is refused.
    if (allowed_.isEmpty()) return true;
    for (const QChar c : text)
        if (!allowed_.contains(c)) return false;
    return true;
}

QString MaskEdit::filtered(const QString& text) const {
    if (allowed_.isEmpty()) return text;
    QString out;
    for (const QChar c : text)
        if (allowed_.contains(c)) out += c;
    return out;
}

// Hides QLineEdit::setText, which is not virtual: a call through a QLineEdit pointer skips this
// method, and Change then comes from inside textChanged.
void MaskEdit::setText(const QString& text) {
    if (text == this->text()) return;
    {
        ScopedFlag quiet(settingText_, true);
        QLineEdit::setText(text);
    }
    Q_EMIT Change();
}

int MaskEdit::BackColor() const { return ControlBackColor(*this); }
void MaskEdit::setBackColor(int bgr) { SetControlBackColor(*this, bgr); }

void MaskEdit::insertFiltered(const QString& text) {
    // Text with nothing allowed in it leaves the box as it is.
    const QString keep = filtered(text);
    // insert() deletes the selection first, so inserting an empty string would erase the selected
    // text.
    if (!keep.isEmpty()) insert(keep);
}

void MaskEdit::pasteFiltered() {
    if (isReadOnly()) return;
    insertFiltered(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void MaskEdit::keyPressEvent(QKeyEvent* e) {
    // Must come before the base class, which would paste the clipboard unfiltered.
    if (e->matches(QKeySequence::Paste)) {
        pasteFiltered();
        e->accept();
        return;
    }
    const QString typed = e->text();
    bool printable = !typed.isEmpty();
    for (const QChar c : typed)
        if (!c.isPrint()) printable = false;
    // Only printable text is checked, so Backspace, arrows and shortcuts with Ctrl or Meta still
    // reach the base class.
    if (printable && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !isAllowed(typed)) {
        e->accept();  // refused: the box does not change
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MaskEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!allowed_.isEmpty() && !isAllowed(e->commitString())) {
        // The event is rebuilt with its preedit text and attributes, so composition goes on; with
        // the list "0123456789" a commit of "1a2" becomes "12".
        QInputMethodEvent kept(e->preeditString(), e->attributes());
        kept.setCommitString(filtered(e->commitString()), e->replacementStart(), e->replacementLength());
        QLineEdit::inputMethodEvent(&kept);
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // Without this the standard paste would run as well and bring in the refused characters.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &MaskEdit::pasteFiltered);
    }
    menu->popup(e->globalPos());
}

void MaskEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The middle button pastes the selection clipboard: hold it to the list as well.
    if (e->button() == Qt::MiddleButton && !allowed_.isEmpty() && QGuiApplication::clipboard()->supportsSelection()) {
        // Keeps the insertion from replacing the selected text.
        deselect();
        if (!isReadOnly()) insertFiltered(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void MaskEdit::dropEvent(QDropEvent* e) {
    if (allowed_.isEmpty() || !e->mimeData()->hasText() || isAllowed(e->mimeData()->text())) {
        QLineEdit::dropEvent(e);
        return;
    }
    QMimeData kept;
    kept.setText(filtered(e->mimeData()->text()));
    QDropEvent filteredDrop(e->position(), e->dropAction(), &kept, e->buttons(), e->modifiers(), e->type());
    QLineEdit::dropEvent(&filteredDrop);
    // The base class answered the substitute event; its verdict has to be copied to the real one.
    e->setAccepted(filteredDrop.isAccepted());
}

void MaskEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    Q_EMIT LostFocus();
}
