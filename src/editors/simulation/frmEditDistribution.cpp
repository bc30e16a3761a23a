/*
 * Builds the page for a distribution's method and parameters, fills it from Method and writes it
 * back once the check passes. The position in the method list is the method number, and that
 * number decides which boxes are visible. loadValues mutes the list's change handler through
 * Loading and then calls ShowParameters itself; storeValues leaves Method untouched when the
 * values are refused.
 */
#include "editors/simulation/frmEditDistribution.h"

#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/simulation/SimulationValues.h"

using DialogKit::label;
using DialogKit::make;
using DialogKit::place;

namespace {
// Names shown when the language file gave none.
const char* const BuiltInNames[] = {"Fixed", "Normal Distribution", "Uniform Distribution", "Exponential Distribution"};

platform::NumericBox* parameterBox(QWidget* parent, const char* name) {
    auto* box = new platform::NumericBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMin(0);
    box->setMax(1000000000);
    box->setStep(1);
    box->setDecimals(2);
    box->setValue(0);
    return box;
}

}  // namespace

frmEditDistribution::frmEditDistribution()
    : SimulationDialog(QStringLiteral("frmEditDistribution"), QStringLiteral("Distribution Method"), 4200, 2900) {
    QWidget* p = page();
    lblMethod = label(p, "lblMethod", QStringLiteral("Method"));
    cmbMethod = make<platform::ComboBox>(p, "cmbMethod");
    lblMean = label(p, "lblMean", QStringLiteral("Mean Value"));
    pvMean = parameterBox(p, "pvMean");
    lblStdDev = label(p, "lblStdDev", QStringLiteral("Standard Deviation"));
    pvStdDev = parameterBox(p, "pvStdDev");
    lblMin = label(p, "lblMin", QStringLiteral("Min Value"));
    pvMin = parameterBox(p, "pvMin");
    lblMax = label(p, "lblMax", QStringLiteral("Max Value"));
    pvMax = parameterBox(p, "pvMax");
    place(lblMethod, 60, 60, 3000, 240);
    place(cmbMethod, 60, 300, 3900, 315);
    place(lblMean, 60, 720, 1900, 240);
    place(pvMean, 60, 960, 1800, 315);
    place(lblStdDev, 2040, 720, 1900, 240);
    place(pvStdDev, 2040, 960, 1800, 315);
    // Min and Max take the same spots as Mean and Standard Deviation. That works because no method
    // uses both pairs; one that did would need a new layout.
    place(lblMin, 60, 720, 1900, 240);
    place(pvMin, 60, 960, 1800, 315);
    place(lblMax, 2040, 720, 1900, 240);
    place(pvMax, 2040, 960, 1800, 315);
    translate({lblMethod, lblMean, lblStdDev, lblMin, lblMax});
    setMessage(QStringLiteral("MsgMinAboveMax"),
               QStringLiteral("The minimum value cannot be above the maximum value."));

    connect(cmbMethod, &platform::ComboBox::change, this, [this] {
        if (Loading) return;
        handle(QStringLiteral("cmbMethod_Change"), [&] { ShowParameters(); });
    });
}

// Index 1 shows the mean and the deviation, index 2 the minimum and maximum; with nothing
// selected, -1, every parameter is hidden.
void frmEditDistribution::ShowParameters() {
    const qint32 method = cmbMethod->listIndex();
    for (QWidget* w : {static_cast<QWidget*>(lblMean), static_cast<QWidget*>(pvMean)})
        w->setVisible(DistributionValues::usesMean(method));
    for (QWidget* w : {static_cast<QWidget*>(lblStdDev), static_cast<QWidget*>(pvStdDev)})
        w->setVisible(DistributionValues::usesStdDev(method));
    for (QWidget* w : {static_cast<QWidget*>(lblMin), static_cast<QWidget*>(pvMin), static_cast<QWidget*>(lblMax),
                       static_cast<QWidget*>(pvMax)})
        w->setVisible(DistributionValues::usesRange(method));
}

void frmEditDistribution::loadValues() {
    traced("frmEditDistribution.loadValues", [&] {
        if (Method.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No distribution to edit"));
        ScopedFlag<bool> loading(Loading, true);
        cmbMethod->clear();
        // Entries go in by method number, since setListIndex and storeValues take the list
        // position as the method.
        for (int i = 0; i < 4; ++i)
            cmbMethod->addItem(General::gDistributionNames[size_t(i)].isEmpty()
                                   ? QString::fromLatin1(BuiltInNames[i])
                                   : General::gDistributionNames[size_t(i)]);
        const DistributionValues v = DistributionValues::read(Method);
        cmbMethod->setListIndex(v.method);
        pvMean->setValue(v.mean);
        pvStdDev->setValue(v.stdDev);
        pvMin->setValue(v.min);
        pvMax->setValue(v.max);
    });
    // The change handler was muted during the fill, so the boxes are matched to the loaded method
    // here.
    ShowParameters();
}

bool frmEditDistribution::storeValues() {
    DistributionValues v;
    // No selection gives -1, which is stored as 0, fixed.
    v.method = qMax(0, cmbMethod->listIndex());
    // Hidden boxes are read too; write stores only the parameters the method uses.
    v.mean = pvMean->value();
    v.stdDev = pvStdDev->value();
    v.min = pvMin->value();
    v.max = pvMax->value();
    // refused is a message key, such as the MsgMinAboveMax registered in the constructor; an empty
    // one means the values may be written.
    const QString refused = v.refusal();
    if (!refused.isEmpty()) {
        refuse(refused);
        return false;
    }
    v.write(Method);
    return true;
}
