/*
 * Adapts Qt's buttons, a captioned panel and a group box to one small interface of Value, Click
 * and BGR colours. Qt's own signals and events drive it: the command button forwards clicked, the
 * option and check box forward toggled, and the panel works from raw mouse events. That difference
 * decides whether a setValue has to emit Click itself. Colour calls pass straight to shared helper
 * functions, so the controls store no colour. Default and Cancel are kept unique by searching the
 * button's window at the moment one is marked, so a button should already sit in its dialog by
 * then.
 */
#include "platform/ThreeD.h"

#include "platform/ControlColors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

// ---- SSCommand

SSCommand::SSCommand(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    // Enter presses the Default button only, never whichever button last had the focus.
    setAutoDefault(false);
    // Without tracking, Qt delivers move events only while a mouse button is held, and hovering
    // would raise no MouseMove.
    setMouseTracking(true);
    KeepOwnColors(*this);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT Click(Value()); });
}

void SSCommand::setPicture(const QPixmap& picture) {
    setIcon(QIcon(picture));
    // The size is in logical pixels: a 48x48 pixmap with a device pixel ratio of 2 gives a 24x24
    // icon. A null picture clears the icon and leaves the icon size as it was.
    if (!picture.isNull()) setIconSize(picture.deviceIndependentSize().toSize());
}

int SSCommand::BackColor() const { return ControlBackColor(*this); }
void SSCommand::setBackColor(int bgr) { SetControlBackColor(*this, bgr); }
int SSCommand::ForeColor() const { return ControlForeColor(*this); }
void SSCommand::setForeColor(int bgr) { SetControlForeColor(*this, bgr); }

void SSCommand::setDefault(bool on) {
    if (on)
        for (SSCommand* other : window()->findChildren<SSCommand*>())
            if (other != this && other->isDefault()) other->QPushButton::setDefault(false);
    QPushButton::setDefault(on);
}

void SSCommand::setCancel(bool on) {
    if (on)
        for (SSCommand* other : window()->findChildren<SSCommand*>())
            if (other != this) other->cancel_ = false;
    // QPushButton knows nothing of this mark; it takes effect only through cancelButtonOf.
    cancel_ = on;
}

void SSCommand::setLatching(bool on) { setCheckable(on); }

void SSCommand::setValue(int value) {
    if (!isCheckable()) return;
    const bool on = value != 0;
    if (on == isChecked()) return;
    setChecked(on);
    // setChecked emits toggled but not clicked, so the constructor's connection stays silent and
    // Click has to be raised here.
    Q_EMIT Click(Value());
}

SSCommand* SSCommand::cancelButtonOf(const QWidget& window) {
    // The search also reaches buttons of dialogs parented to this window, hence the comparison of
    // b->window().
    for (SSCommand* b : window.findChildren<SSCommand*>())
        if (b->cancel_ && b->window() == &window && b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

void SSCommand::keyPressEvent(QKeyEvent* e) {
    // As with the design's buttons, Enter presses the button that has the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        click();
        e->accept();
        // Passing the key on to the base class could let it reach the dialog, which would press
        // its Default button instead.
        return;
    }
    QPushButton::keyPressEvent(e);
}

void SSCommand::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    Q_EMIT MouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
    QPushButton::mouseMoveEvent(e);
}

// ---- SSPanel

SSPanel::SSPanel(QWidget* parent, const QString& caption) : QFrame(parent), label_(new QLabel(this)) {
    label_->setObjectName(QStringLiteral("caption"));
    // Qt would otherwise guess the format and render a caption such as "<b>x</b>" as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setText(caption);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->addWidget(label_);
    setBevel(Bevel::Raised);
    KeepOwnColors(*this);
}

QString SSPanel::Caption() const { return label_->text(); }
void SSPanel::setCaption(const QString& caption) { label_->setText(caption); }
void SSPanel::setAlignment(Qt::Alignment alignment) { label_->setAlignment(alignment); }
void SSPanel::setWordWrap(bool on) { label_->setWordWrap(on); }

void SSPanel::setPicture(const QPixmap& picture) {
    // Only direct children are searched, so the picture of a panel nested in this one is not
    // mistaken for its own. The label is made on first use and then reused.
    auto* holder = findChild<QLabel*>(QStringLiteral("picture"), Qt::FindDirectChildrenOnly);
    if (!holder) {
        holder = new QLabel(this);
        holder->setObjectName(QStringLiteral("picture"));
        holder->setAlignment(Qt::AlignCenter);
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, holder);
    }
    holder->setPixmap(picture);
    // A hidden label takes no room in the layout, so the caption gets the full width back.
    holder->setVisible(!picture.isNull());
}

void SSPanel::setBevel(Bevel bevel) {
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Inset:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    setLineWidth(1);
}

int SSPanel::BackColor() const { return ControlBackColor(*this); }
void SSPanel::setBackColor(int bgr) { SetControlBackColor(*this, bgr); }
int SSPanel::ForeColor() const { return ControlForeColor(*this); }
void SSPanel::setForeColor(int bgr) { SetControlForeColor(*this, bgr); }

void SSPanel::mouseReleaseEvent(QMouseEvent* e) {
    // Qt sends the release to the widget that was pressed, even when the pointer has left it;
    // dragging off the panel therefore cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT Click();
    QFrame::mouseReleaseEvent(e);
}

void SSPanel::enterEvent(QEnterEvent* e) {
    Q_EMIT MouseEnter();
    QFrame::enterEvent(e);
}

void SSPanel::leaveEvent(QEvent* e) {
    Q_EMIT MouseLeave();
    QFrame::leaveEvent(e);
}

// ---- SSFrame

SSFrame::SSFrame(QWidget* parent, const QString& caption) : QGroupBox(caption, parent) { KeepOwnColors(*this); }

int SSFrame::BackColor() const { return ControlBackColor(*this); }
void SSFrame::setBackColor(int bgr) { SetControlBackColor(*this, bgr); }
int SSFrame::ForeColor() const { return ControlForeColor(*this); }
void SSFrame::setForeColor(int bgr) { SetControlForeColor(*this, bgr); }

// ---- SSOption

SSOption::SSOption(QWidget* parent, int index, const QString& caption) : QRadioButton(caption, parent), index_(index) {
    KeepOwnColors(*this);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // With option 1 on, turning on option 2 toggles both, but only Click(2, true) is raised.
        if (on) Q_EMIT Click(index_, true);
    });
}

void SSOption::setValue(bool on) {
    if (on == isChecked()) return;
    if (on) {
        setChecked(true);
        return;
    }
    // An exclusive option cannot be turned off by itself; code may leave none on.
    setAutoExclusive(false);
    setChecked(false);
    // Exclusion must return, or this option could later be on together with its siblings.
    setAutoExclusive(true);
}

int SSOption::BackColor() const { return ControlBackColor(*this); }
void SSOption::setBackColor(int bgr) { SetControlBackColor(*this, bgr); }
int SSOption::ForeColor() const { return ControlForeColor(*this); }
void SSOption::setForeColor(int bgr) { SetControlForeColor(*this, bgr); }

// ---- SSCheck

SSCheck::SSCheck(QWidget* parent, const QString& caption) : QCheckBox(caption, parent) {
    KeepOwnColors(*this);
    // isChecked() is already updated when toggled fires. On a cleared box setValue(5) raises
    // Click(1), and a following setValue(2) raises nothing.
    connect(this, &QAbstractButton::toggled, this, [this] { Q_EMIT Click(Value()); });
}

void SSCheck::setValue(int value) { setChecked(value != 0); }

int SSCheck::BackColor() const { return ControlBackColor(*this); }
void SSCheck::setBackColor(int bgr) { SetControlBackColor(*this, bgr); }
int SSCheck::ForeColor() const { return ControlForeColor(*this); }
void SSCheck::setForeColor(int bgr) { SetControlForeColor(*this, bgr); }
