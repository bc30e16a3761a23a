#pragma once
// The numeric box and its validator. The box holds a number in the user's locale format or
// nothing at all: a blank text is a value of its own (read as 0 by value()), which a spin
// box cannot represent. Min and max are set independently: setting one never moves the
// other (a form sets the upper bound first, then the lower).
//
// Events: change() on every change of the text, by the user or by code; by code only when the
// text differs (a change handler may rewrite the text without recursing). keyPress(&code)
// for every typed character, Enter (13) and Escape (27) included. validate(&cancel) when
// the box is left; cancel keeps the focus in the box.

#include "base/Failure.h"

#include <QLineEdit>
#include <QValidator>

#include <optional>

namespace platform {

class NumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumberValidator(QObject* parent = nullptr) : QValidator(parent) {}

    void setMin(std::optional<double> min) { min_ = min; }
    void setMax(std::optional<double> max) { max_ = max; }
    void setDecimals(int decimals) { decimals_ = decimals; }
    std::optional<double> min() const { return min_; }
    std::optional<double> max() const { return max_; }
    int decimals() const { return decimals_; }

    // Blank is acceptable; a value above max, a sign below a non-negative min, more
    // decimals than allowed or any other character is refused; below min is intermediate.
    State validate(QString& input, int& pos) const override;

    // Reads a number in the user's locale, or in the C locale; none when it is no number.
    static std::optional<double> parse(const QString& text);

private:
    std::optional<double> min_;
    std::optional<double> max_;
    int decimals_ = 0;
};

class NumericBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericBox(QWidget* parent = nullptr);

    QString text() const { return QLineEdit::text(); }
    // Sets the text by code: a number or blank; anything else is a failure.
    void setText(const QString& text);
    double value() const;  // blank reads as 0
    void setValue(double value);

    double min() const { return validator_->min().value_or(0); }
    double max() const { return validator_->max().value_or(0); }
    void setMin(double min) { validator_->setMin(min); }
    void setMax(double max) { validator_->setMax(max); }
    double step() const { return step_; }
    void setStep(double step) { step_ = step; }
    int decimals() const { return validator_->decimals(); }
    void setDecimals(int decimals) { validator_->setDecimals(decimals); }

    // Raises validate; returns whether the box may be left. The focus-out handler runs it;
    // a form that moves the focus by code may run it itself.
    bool leave();

Q_SIGNALS:
    void change();
    void validate(bool* cancel);
    void keyPress(int* keyAscii);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void stepBy(int steps);
    void setTextRaising(const QString& text);

    NumberValidator* validator_;
    double step_ = 1;
    bool quiet_ = false;
};

}  // namespace platform
