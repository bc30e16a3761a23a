#pragma once
// Masked edit box: one line of text, optionally held to a list of allowed characters.
//
// - The list names every allowed character one by one (no ranges); "" allows everything.
//   A typed character outside the list is refused and never reaches the box; pasted or
//   dropped text loses its refused characters. Text set by code is taken as it is, so a
//   preset text placed before the list is given stays whole.
// - Change is raised for every change of the text, by the user or by code, and only when
//   the text differs; a handler may rewrite the text (the nested change raises Change
//   once more and stops when the text no longer changes).
// - LostFocus is raised when the box loses the focus.

#include <QLineEdit>

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    QString AllowedChars() const { return allowed_; }
    void setAllowedChars(const QString& allowed) { allowed_ = allowed; }
    // Whether every character of text may be typed under the current list.
    bool isAllowed(const QString& text) const;
    // The characters of text that the current list allows, in order.
    QString filtered(const QString& text) const;

    // Sets the text; raises Change when it differs from the present one.
    void setText(const QString& text);

    int BackColor() const;
    void setBackColor(int bgr);

    // Pastes the clipboard's text without its refused characters.
    void pasteFiltered();

Q_SIGNALS:
    void Change();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void insertFiltered(const QString& text);

    QString allowed_;
    bool settingText_ = false;
};
