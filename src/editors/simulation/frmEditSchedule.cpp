/*
 * Builds the page for a schedule, fills it from Schedule and writes it back once the check passes.
 * The list position of cmbKind is the kind number, and ShowParameters uses it to choose the
 * visible boxes and to move the day box. Days and months count from 1 in the values but from 0 in
 * chkDay and cmbMonth, so loading and storing shift by one. While loadValues fills the lists,
 * Loading mutes the change handler.
 */
#include "editors/simulation/frmEditSchedule.h"

#include "core/DialogKit.h"
#include "core/General.h"
#include "editors/simulation/SimulationValues.h"

using DialogKit::label;
using DialogKit::make;
using DialogKit::place;

namespace {
const char* const BuiltInKinds[] = {"Always", "Daily", "Weekly", "Monthly", "Yearly"};
const char* const BuiltInMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Keys run from Month1 to Month12; the constructor registers the English names under them and
// loadValues asks for the texts by the same keys.
QString monthKey(int month) { return QStringLiteral("Month") + QString::number(month); }
}  // namespace

frmEditSchedule::frmEditSchedule()
    : SimulationDialog(QStringLiteral("frmEditSchedule"), QStringLiteral("Schedule"), 5400, 3600) {
    QWidget* p = page();
    lblKind = label(p, "lblKind", QStringLiteral("Availability"));
    cmbKind = make<platform::ComboBox>(p, "cmbKind");
    lblStartTime = label(p, "lblStartTime", QStringLiteral("From"));
    pvStartTime = make<platform::TimeBox>(p, "pvStartTime");
    lblEndTime = label(p, "lblEndTime", QStringLiteral("To"));
    pvEndTime = make<platform::TimeBox>(p, "pvEndTime");
    fraDays = make<SSFrame>(p, "fraDays", QStringLiteral("Days"));
    for (int d = 1; d <= 7; ++d) {
        auto* check = new SSCheck(fraDays);
        check->setObjectName(QStringLiteral("chkDay") + QString::number(d));
        // Four checks to a row: day 4 lands at 3840, 240 and day 5 starts the second row at 60,
        // 540.
        place(check, 60 + ((d - 1) % 4) * 1260, 240 + ((d - 1) / 4) * 300, 1200, 285);
        chkDay.append(check);
    }
    lblDay = label(p, "lblDay", QStringLiteral("Day"));
    pvDay = make<platform::NumericBox>(p, "pvDay");
    pvDay->setMin(1);
    // The limit is 31 whatever the month, so the box alone does not stop day 31 in month 4.
    pvDay->setMax(31);
    pvDay->setStep(1);
    pvDay->setValue(1);
    lblMonth = label(p, "lblMonth", QStringLiteral("Month"));
    cmbMonth = make<platform::ComboBox>(p, "cmbMonth");
    place(lblKind, 60, 60, 3000, 240);
    place(cmbKind, 60, 300, 2400, 315);
    place(lblStartTime, 2640, 60, 1200, 240);
    place(pvStartTime, 2640, 300, 1140, 315);
    place(lblEndTime, 3960, 60, 1200, 240);
    place(pvEndTime, 3960, 300, 1140, 315);
    // The days frame shares its area with the month and day boxes; the kind decides which of them
    // is visible.
    place(fraDays, 60, 720, 5160, 960);
    place(lblMonth, 60, 720, 2400, 240);
    place(cmbMonth, 60, 960, 2400, 315);
    place(lblDay, 2640, 720, 1200, 240);
    place(pvDay, 2640, 960, 1140, 315);
    translate({lblKind, lblStartTime, lblEndTime, fraDays, lblDay, lblMonth});
    setMessage(QStringLiteral("MsgEndBeforeStart"), QStringLiteral("The end time must be later than the start time."));
    setMessage(QStringLiteral("MsgInvalidTime"), QStringLiteral("Enter the start and end times as hours and minutes."));
    setMessage(QStringLiteral("MsgNoDays"), QStringLiteral("Choose at least one day of the week."));
    setMessage(QStringLiteral("MsgInvalidDate"), QStringLiteral("That day does not exist in the chosen month."));
    for (int m = 1; m <= 12; ++m) setMessage(monthKey(m), QString::fromLatin1(BuiltInMonths[m - 1]));

    connect(cmbKind, &platform::ComboBox::change, this, [this] {
        if (Loading) return;
        handle(QStringLiteral("cmbKind_Change"), [&] { ShowParameters(); });
    });
}

void frmEditSchedule::ShowParameters() {
    const qint32 kind = cmbKind->listIndex();
    // Kind 0 needs no times, and -1, nothing selected, hides them as well.
    for (QWidget* w : std::initializer_list<QWidget*>{lblStartTime, pvStartTime, lblEndTime, pvEndTime})
        w->setVisible(kind > 0);
    fraDays->setVisible(kind == 2);
    lblDay->setVisible(kind == 3 || kind == 4);
    pvDay->setVisible(kind == 3 || kind == 4);
    lblMonth->setVisible(kind == 4);
    cmbMonth->setVisible(kind == 4);
    // The day box sits beside the month of a yearly schedule, alone for a monthly one.
    place(lblDay, kind == 4 ? 2640 : 60, 720, 1200, 240);
    place(pvDay, kind == 4 ? 2640 : 60, 960, 1140, 315);
}

void frmEditSchedule::loadValues() {
    traced("frmEditSchedule.loadValues", [&] {
        if (Schedule.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No schedule to edit"));
        ScopedFlag<bool> loading(Loading, true);
        cmbKind->clear();
        // Entries go in by kind number, because the list position is stored as the kind.
        for (int i = 0; i < ScheduleValues::Kinds; ++i)
            cmbKind->addItem(General::gScheduleNames[size_t(i)].isEmpty() ? QString::fromLatin1(BuiltInKinds[i])
                                                                          : General::gScheduleNames[size_t(i)]);
        cmbMonth->clear();
        for (int m = 1; m <= 12; ++m) cmbMonth->addItem(message(monthKey(m)));
        for (int d = 1; d <= 7; ++d) chkDay[d - 1]->setText(General::GetDayDescription(d));
        const ScheduleValues v = ScheduleValues::read(Schedule);
        cmbKind->setListIndex(v.kind);
        pvStartTime->setText(v.startTime);
        pvEndTime->setText(v.endTime);
        for (int d = 1; d <= 7; ++d) chkDay[d - 1]->setValue(v.days.contains(d) ? 1 : 0);
        pvDay->setValue(v.day);
        // Month 1 is entry 0, so March, month 3, selects index 2.
        cmbMonth->setListIndex(v.month - 1);
    });
    // Needed because the handler ignores changes made during the fill.
    ShowParameters();
}

bool frmEditSchedule::storeValues() {
    ScheduleValues v;
    // No selection, -1, is stored as kind 0, always.
    v.kind = qMax(0, cmbKind->listIndex());
    v.startTime = pvStartTime->text();
    v.endTime = pvEndTime->text();
    // Walking from 1 to 7 yields the days sorted and each once, as ScheduleValues requires. Monday
    // and Friday give 2 and 6.
    for (int d = 1; d <= 7; ++d)
        if (chkDay[d - 1]->Value()) v.days.append(d);
    v.day = qint32(pvDay->value());
    v.month = cmbMonth->listIndex() + 1;
    // A refusal comes back as a message key, and returning before write leaves Schedule as it was.
    const QString refused = v.refusal();
    if (!refused.isEmpty()) {
        refuse(refused);
        return false;
    }
    v.write(Schedule);
    return true;
}
