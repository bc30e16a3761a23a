#pragma once
// The 3-D controls of the dialogs: command button, panel, frame, option button and check
// box. Colours are stored BGR integers: a negative colour leaves the control unchanged.
// Setting Value from code raises Click when the value changes, as a user's click does.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

class QLabel;

// Command button. Caption uses "&" for the access key ("&&" shows one "&").
// Within one window at most one button is the Default (Enter) and at most one the
// Cancel (Esc) button: marking another one takes the mark away from the first.
class SSCommand : public QPushButton {
    Q_OBJECT
public:
    explicit SSCommand(QWidget* parent = nullptr, const QString& caption = {});

    QString Caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    void setPicture(const QPixmap& picture);

    int BackColor() const;
    void setBackColor(int bgr);
    int ForeColor() const;
    void setForeColor(int bgr);

    bool isDefault() const { return QPushButton::isDefault(); }
    void setDefault(bool on);
    bool isCancel() const { return cancel_; }
    void setCancel(bool on);

    // Latching two-state button: each click toggles Value (1 pressed, 0 released).
    void setLatching(bool on);
    bool isLatching() const { return isCheckable(); }
    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value);

    // The visible, enabled button of window that Esc presses, if any.
    static SSCommand* cancelButtonOf(const QWidget& window);

Q_SIGNALS:
    // Every click, by the user or by click(); value is the new Value (0 when not latching).
    void Click(int value);
    // Pointer movement over the button (hover), with the buttons held and the position.
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    bool cancel_ = false;
};

// Panel: a raised surface with a caption, used also as a label ("lbl..." panels) and as a
// picture holder. The caption is always plain text.
class SSPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Inset };

    explicit SSPanel(QWidget* parent = nullptr, const QString& caption = {});

    QString Caption() const;
    void setCaption(const QString& caption);
    void setAlignment(Qt::Alignment alignment);
    void setWordWrap(bool on);
    void setPicture(const QPixmap& picture);
    void setBevel(Bevel bevel);

    int BackColor() const;
    void setBackColor(int bgr);
    int ForeColor() const;
    void setForeColor(int bgr);

    QLabel* captionLabel() const { return label_; }

Q_SIGNALS:
    void Click();
    void MouseEnter();
    void MouseLeave();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QLabel* label_;
};

// Frame around a group of controls; disabling it disables everything inside, nested
// frames included.
class SSFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit SSFrame(QWidget* parent = nullptr, const QString& caption = {});

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    int BackColor() const;
    void setBackColor(int bgr);
    int ForeColor() const;
    void setForeColor(int bgr);
};

// Option button, one member of a control array: options with the same parent exclude
// each other. Click(index, value) is raised for the option that is turned on.
class SSOption : public QRadioButton {
    Q_OBJECT
public:
    SSOption(QWidget* parent, int index, const QString& caption = {});

    int Index() const { return index_; }
    bool Value() const { return isChecked(); }
    void setValue(bool on);

    int BackColor() const;
    void setBackColor(int bgr);
    int ForeColor() const;
    void setForeColor(int bgr);

Q_SIGNALS:
    void Click(int index, bool value);

private:
    int index_;
};

// Check box; Value is 0 (cleared) or 1 (set). Click(value) carries the new value.
class SSCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit SSCheck(QWidget* parent = nullptr, const QString& caption = {});

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value);

    int BackColor() const;
    void setBackColor(int bgr);
    int ForeColor() const;
    void setForeColor(int bgr);

Q_SIGNALS:
    void Click(int value);
};
