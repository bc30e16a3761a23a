/*
 * Holds a time of day in a masked line edit and turns its edits, keys and loss of focus into
 * events. The validator limits what can be typed, while setText checks complete values against a
 * stricter pattern. Both typed and set values are read back through text(), which hides the mask's
 * colon when the box is blank.
 */
#include "platform/controls/TimeBox.h"

#include "platform/controls/EventGuard.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

namespace platform {

namespace {
// On top of the mask: the hours stay below 24 and the minutes below 60 while typing.
class TimeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // A blank or missing place gives -1 and passes every test below, so half-typed times are
        // accepted. Overtyping the 1 of "19:30" with 2 would give 29 hours and is refused.
        auto digit = [&](int i) { return i < input.size() && input.at(i).isDigit() ? input.at(i).digitValue() : -1; };
        const int h1 = digit(0), h2 = digit(1), m1 = digit(3);
        if (h1 > 2) return Invalid;
        if (h1 == 2 && h2 > 3) return Invalid;
        if (m1 > 5) return Invalid;
        return Acceptable;
    }
};
}  // namespace

TimeBox::TimeBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99:99; "));
    setValidator(new TimeValidator(this));
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!quiet_) ctl::guardEvent("TimeBox.Change", [this] { Q_EMIT change(); });
    });
}

QString TimeBox::text() const {
    // The base text contains the colon even when nothing is typed, so emptiness is decided by
    // looking for a digit.
    const QString raw = QLineEdit::text();
    for (QChar c : raw)
        if (c.isDigit()) return raw;
    return QString();
}

void TimeBox::setText(const QString& text) {
    // Two digits are required on each side: "09:30" passes, "9:30" and "24:00" throw.
    static const QRegularExpression form(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const QString t = text.trimmed();
    if (!t.isEmpty() && !form.match(t).hasMatch())
        throw Failure(380, QStringLiteral("Invalid property value: \"%1\"").arg(text),
                      QStringLiteral(" TimeBox.Text "));
    if (t == this->text()) return;
    {
        ScopedFlag<bool> q(quiet_, true);
        QLineEdit::setText(t);
    }
    Q_EMIT change();
}

bool TimeBox::leave() {
    bool cancel = false;
    // Handlers write through a pointer to a local variable, so they must be connected directly,
    // not queued.
    Q_EMIT validate(&cancel);
    return !cancel;
}

void TimeBox::keyPressEvent(QKeyEvent* event) {
    ctl::guardEvent("TimeBox.KeyPress", [&] {
        if (ctl::relayKeyPress(this, event, [this](int* code) { Q_EMIT keyPress(code); })) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
}

void TimeBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ctl::guardEvent("TimeBox.Validate", [this] {
        // Focus is still moving at this point, so it is taken back once control returns to the
        // event loop.
        if (!leave()) QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    });
}

}  // namespace platform
