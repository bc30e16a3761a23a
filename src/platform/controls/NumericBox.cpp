/*
 * Implements a line edit for numbers, with a validator that judges the text while it is typed.
 * Code writes through setText or setValue, which meet in setTextRaising and raise change when the
 * text differs; typing raises it through textEdited. The arrow keys go through stepBy to setValue,
 * and losing the focus runs leave, where a handler may cancel and draw the focus back. Bounds and
 * decimals live in the validator, so typing and stepping obey the same limits.
 */
#include "platform/controls/NumericBox.h"

#include "platform/controls/EventGuard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

#include <cmath>

namespace platform {

std::optional<double> NumberValidator::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    // Text the user's locale refuses gets a second chance with a decimal point: under a comma
    // locale "1,5" is read by the first attempt already.
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QValidator::State NumberValidator::validate(QString& input, int&) const {
    if (input.isEmpty()) return Acceptable;
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString minus = locale.negativeSign();
    QString body = input;
    bool negative = false;
    if (body.startsWith(minus) || body.startsWith(QLatin1Char('-'))) {
        if (min_ && *min_ >= 0) return Invalid;
        negative = true;
        body = body.mid(body.startsWith(minus) ? minus.size() : 1);
    }
    int digits = 0;
    int decimalsTyped = 0;
    bool seenPoint = false;
    for (int i = 0; i < body.size(); ++i) {
        if (body.mid(i, point.size()) == point && !seenPoint) {
            if (decimals_ <= 0) return Invalid;
            seenPoint = true;
            i += point.size() - 1;
            continue;
        }
        if (!body.at(i).isDigit()) return Invalid;
        ++digits;
        if (seenPoint && ++decimalsTyped > decimals_) return Invalid;
    }
    if (digits > 15) return Invalid;
    if (digits == 0) return Intermediate;  // "-" or a lone decimal point
    QString normal = body;
    normal.replace(point, QStringLiteral("."));
    double v = QLocale::c().toDouble(normal);
    if (negative) v = -v;
    if (max_ && v > *max_) return Invalid;
    // Below min is still on the way to a valid number. With min 10 and max 50, "1" is
    // intermediate, "15" acceptable, and "60" was refused above, since more digits cannot bring it
    // back under max.
    if (min_ && v < *min_) return Intermediate;
    if (seenPoint && body.endsWith(point)) return Intermediate;
    return Acceptable;
}

NumericBox::NumericBox(QWidget* parent) : QLineEdit(parent), validator_(new NumberValidator(this)) {
    setValidator(validator_);
    // Only the user's typing comes through textEdited; code changes raise change() themselves.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!quiet_) ctl::guardEvent("NumericBox.Change", [this] { Q_EMIT change(); });
    });
}

void NumericBox::setText(const QString& text) {
    if (!text.trimmed().isEmpty() && !NumberValidator::parse(text))
        throw Failure(380, QStringLiteral("Invalid property value: \"%1\"").arg(text),
                      QStringLiteral(" NumericBox.Text "));
    setTextRaising(text);
}

void NumericBox::setTextRaising(const QString& text) {
    if (text == QLineEdit::text()) return;
    {
        ScopedFlag<bool> q(quiet_, true);
        QLineEdit::setText(text);
    }
    Q_EMIT change();
}

double NumericBox::value() const { return NumberValidator::parse(text()).value_or(0); }

void NumericBox::setValue(double value) {
    const int dec = decimals();
    const double scale = std::pow(10.0, dec);
    // Rounds to the allowed decimals. With two, 3.14159 becomes 314 / 100 and shows as 3.14, while
    // 3.001 becomes 300 / 100, a whole number, and shows as plain 3.
    const double rounded = std::round(value * scale) / scale;
    setTextRaising(dec > 0 && rounded != std::floor(rounded) ? QLocale().toString(rounded, 'f', dec)
                                                             : QString::number(qint64(rounded)));
}

bool NumericBox::leave() {
    bool cancel = false;
    Q_EMIT validate(&cancel);
    return !cancel;
}

void NumericBox::stepBy(int steps) {
    if (isReadOnly() || step_ == 0) return;
    double v = value() + steps * step_;
    // A step past a bound lands on it: 9 plus 5 with max 10 gives 10. A blank box counts from 0,
    // so with min 5 one step up gives 1 and then 5.
    if (validator_->max() && v > *validator_->max()) v = *validator_->max();
    if (validator_->min() && v < *validator_->min()) v = *validator_->min();
    setValue(v);  // the user's step: raises change like typing does
}

void NumericBox::keyPressEvent(QKeyEvent* event) {
    ctl::guardEvent("NumericBox.KeyPress", [&] {
        if (!ctl::relayingKeyPress() && ctl::relayKeyPress(this, event, [this](int* code) { Q_EMIT keyPress(code); })) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            stepBy(event->key() == Qt::Key_Up ? 1 : -1);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    });
}

void NumericBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ctl::guardEvent("NumericBox.Validate", [this] {
        // The focus is still moving while this event is delivered, so it is taken back on the next
        // turn of the event loop. With the box as context, the call is dropped if the box is
        // destroyed first.
        if (!leave()) QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    });
}

}  // namespace platform
