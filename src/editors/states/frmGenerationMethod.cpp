#include "editors/states/frmGenerationMethod.h"

#include "editors/common/EditorLayout.h"

using EditorLayout::place;

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    place(l, 0, top, 3000, 240);
    return l;
}

platform::NumericBox* box(QWidget* parent, const char* name, int top) {
    auto* b = new platform::NumericBox(parent);
    b->setObjectName(QString::fromLatin1(name));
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
    panelMethods = new SSPanel(body());
    panelMethods->setObjectName(QStringLiteral("panelMethods"));
    panelMethods->captionLabel()->hide();
    place(panelMethods, 30, 30, 4020, 1815);
    lblMethod = new QLabel(QStringLiteral("Method"), panelMethods);
    lblMethod->setObjectName(QStringLiteral("lblMethod"));
    place(lblMethod, 60, 75, 2970, 195);
    cmbMethods = new platform::ComboBox(panelMethods);
    cmbMethods->setObjectName(QStringLiteral("cmbMethods"));
    place(cmbMethods, 60, 270, 2970, 300);
    ssTabMethods = new platform::TabControl(panelMethods);
    ssTabMethods->setObjectName(QStringLiteral("ssTabMethods"));
    place(ssTabMethods, 60, 600, 3900, 1155);

    QWidget* fixed = ssTabMethods->add(QStringLiteral("Fixed"), QStringLiteral("Fixed")).page();
    QWidget* normal = ssTabMethods->add(QStringLiteral("Normal"), QStringLiteral("Normal Distribution")).page();
    QWidget* uniform = ssTabMethods->add(QStringLiteral("Uniform"), QStringLiteral("Uniform Distribution")).page();
    QWidget* exponential =
        ssTabMethods->add(QStringLiteral("Exponential"), QStringLiteral("Exponential Distribution")).page();
    lblTimeDurationFixed = label(fixed, "lblTimeDurationFixed", QStringLiteral("Mean Value"), 30);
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
    cmdOk = new SSCommand(body(), QStringLiteral("&Ok"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    place(cmdOk, 1560, 1860, 1245, 360);
    cmdCancel = new SSCommand(body(), QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    place(cmdCancel, 2805, 1860, 1245, 360);
    resize(tw(4095), tw(2565) + CaptionHeight);
}

void frmGenerationMethod::Form_Load() { setWindowTitle(QLatin1Char(' ') + windowTitle()); }
