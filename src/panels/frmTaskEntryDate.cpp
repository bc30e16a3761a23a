/*
 * Lets the user pick one day from a month calendar in a small pop-up. Loading applies the skin and
 * activation gives the calendar the keyboard, so that Enter and Esc reach it. Both ways of closing
 * meet in finish, which records the answer and hides the form, leaving the chosen date readable in
 * MonthView.
 */
#include "panels/frmTaskEntryDate.h"

#include "core/DialogKit.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/MonthCalendar.h"

#include <QVBoxLayout>

frmTaskEntryDate::frmTaskEntryDate()
    : DialogForm(QStringLiteral("frmTaskEntryDate"), Frame::EdgeOnly),
      MonthView(DialogKit::make<platform::MonthCalendar>(body(), "MonthView")) {
    setWindowTitle(QStringLiteral("Form2"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(45), tw(45), tw(45), tw(45));
    layout->addWidget(MonthView);
    resize(tw(2985), tw(2385));
    connect(MonthView, &platform::MonthCalendar::dateDblClick, this, [this] { MonthView_DateDblClick(); });
    connect(MonthView, &platform::MonthCalendar::keyPress, this, &frmTaskEntryDate::MonthView_KeyPress);
}

void frmTaskEntryDate::Form_Load() { ChangeSettings(); }

void frmTaskEntryDate::Form_Activate() { MonthView->setFocus(Qt::OtherFocusReason); }

void frmTaskEntryDate::ChangeSettings() {
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); };
    std::optional<SkinColors> colors;
    step([&] { colors = cCustomize().GetSkinColors(); }, log);
    // Still empty when the skin could not be read: the colours of the design then stay.
    if (!colors) return;
    step(
        [&] {
            if (const std::optional<QColor> c = BgrToQColor(colors->GetTextColor())) MonthView->setTitleForeColor(*c);
        },
        log);
    step(
        [&] {
            const int back = colors->GetFormBackColor();
            platform::applyBackColor(this, back);
            if (const std::optional<QColor> c = BgrToQColor(back)) MonthView->setTitleBackColor(*c);
        },
        log);
}

// Sets both cancelled_ and the dialog result at each close, so the two agree and a form shown
// again does not keep its previous answer.
void frmTaskEntryDate::finish(bool cancel) {
    cancelled_ = cancel;
    setResult(cancel ? Rejected : Accepted);
    hide();
}

void frmTaskEntryDate::MonthView_DateDblClick() { finish(false); }

void frmTaskEntryDate::MonthView_KeyPress(int* keyAscii) {
    if (!keyAscii) return;
    // 13 is Enter and 27 is Esc; another key leaves the form open.
    if (*keyAscii == 13) finish(false);
    if (*keyAscii == 27) finish(true);
}
