/*
 * Lays out a dialog with a method list above four tabbed pages, each holding one or two numeric
 * boxes under their labels. The constructor creates and places the controls at fixed coordinates
 * through two small helpers, and Form_Load fits the texts and adjusts the title when the form
 * loads.
 */
#include "editors/states/frmGenerationMethod.h"

#include "core/DialogKit.h"

using DialogKit::make;
using DialogKit::place;

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* l = make<QLabel>(parent, name, caption);
    place(l, 0, top, 3000, 240);
    return l;
}

// The limits are the same for all parameters: 0 to 1000000000 with two decimals, stepping by 1
// from a start value of 0, so no page accepts a negative number.
platform::NumericBox* box(QWidget* parent, const char* name, int top) {
    auto* b = make<platform::NumericBox>(parent, name);
    b->setMin(0);
    b->setMax(1000000000);
    b->setStep(1);
    b->setDecimals(2);
    b->setValue(0);
    place(b, 0, top, 1050, 300);
    return b;
}
}  // namespace

frmGenerationMethod::frmGenerationMethod() : DialogForm(QStringLiteral("frmGenerationMethod")) {
    setWindowTitle(QStringLiteral("Generation Method"));
    panelMethods = make<SSPanel>(body(), "panelMethods");
    panelMethods->captionLabel()->hide();
    place(panelMethods, 30, 30, 4020, 1815);
    lblMethod = make<QLabel>(panelMethods, "lblMethod", QStringLiteral("Method"));
    place(lblMethod, 60, 75, 2970, 195);
    cmbMethods = make<platform::ComboBox>(panelMethods, "cmbMethods");
    place(cmbMethods, 60, 270, 2970, 300);
    ssTabMethods = make<platform::TabControl>(panelMethods, "ssTabMethods");
    place(ssTabMethods, 60, 600, 3900, 1155);

    QWidget* fixed = ssTabMethods->add(QStringLiteral("Fixed"), QStringLiteral("Fixed")).page();
    QWidget* normal = ssTabMethods->add(QStringLiteral("Normal"), QStringLiteral("Normal Distribution")).page();
    QWidget* uniform = ssTabMethods->add(QStringLiteral("Uniform"), QStringLiteral("Uniform Distribution")).page();
    QWidget* exponential =
        ssTabMethods->add(QStringLiteral("Exponential"), QStringLiteral("Exponential Distribution")).page();
    lblTimeDurationFixed = label(fixed, "lblTimeDurationFixed", QStringLiteral("Mean Value"), 30);
    // The rows are stacked by hand: a label at 30 with height 240 ends at 270, where its box
    // starts. That box ends at 570, so the second label on the two-parameter pages starts at 585.
    // Changing a height in label or box means changing these tops too.
    pvDurationFixed = box(fixed, "pvDurationFixed", 270);
    lblAverageNormalValue = label(normal, "lblAverageNormalValue", QStringLiteral("Mean Value"), 30);
    pvAverageNormalValue = box(normal, "pvAverageNormalValue", 270);
    lblDesviacionMediaNormal = label(normal, "lblDesviacionMediaNormal", QStringLiteral("Standard Deviation"), 585);
    pvDesviationNormalValue = box(normal, "pvDesviationNormalValue", 810);
    lblMinValueUniform = label(uniform, "lblMinValueUniform", QStringLiteral("Min Value"), 30);
    pvMinValueUniform = box(uniform, "pvMinValueUniform", 270);
    lblMaxValueUniform = label(uniform, "lblMaxValueUniform", QStringLiteral("Max Value"), 585);
    pvMaxValueUniform = box(uniform, "pvMaxValueUniform", 810);
    lblAverageValueExponential = label(exponential, "lblAverageValueExponential", QStringLiteral("Mean Value"), 30);
    pvAverageValueExponential = box(exponential, "pvAverageValueExponential", 270);

    // The buttons have no action.
    cmdOk = DialogKit::okButton(body());
    place(cmdOk, 1560, 1860, 1245, 360);
    cmdCancel = DialogKit::cancelButton(body());
    place(cmdCancel, 2805, 1860, 1245, 360);
    // The buttons start at 1860, just under the panel's end at 1845, and finish at 2220.
    // CaptionHeight is added outside tw, so it must already be in the units resize takes.
    resize(tw(4095), tw(2565) + CaptionHeight);
}

void frmGenerationMethod::Form_Load() {
    fitTextsAfterLoad();
    // The space is put in front of whatever title is set by then, so running Form_Load twice would
    // add a second one.
    setWindowTitle(QLatin1Char(' ') + windowTitle());
}
