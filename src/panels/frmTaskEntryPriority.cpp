/*
 * Offers the three priorities as a small icon list in a pop-up and keeps the choice for the caller
 * to read. Each activation fills the list anew and moves the keyboard to it. A double click or
 * Enter accepts only when an item is selected, Esc cancels, and finish merely hides the form, so
 * SelectedValue and SelectedPicture can still read the selected item afterwards.
 */
#include "panels/frmTaskEntryPriority.h"

#include "core/DialogKit.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/ListView.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

frmTaskEntryPriority::frmTaskEntryPriority()
    : DialogForm(QStringLiteral("frmTaskEntryPriority"), Frame::EdgeOnly),
      lstvPriority(DialogKit::make<platform::ListView>(body(), "lstvPriority")) {
    setWindowTitle(QStringLiteral("Form2"));
    imgIconos = platform::ImageList::shipped(QStringLiteral("frmTasks"), QStringLiteral("imgIconos"));
    // A key the image list lacks gives an empty icon, so the item still shows its text.
    const auto lookup = [this](const QString& key) { return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon(); };
    lstvPriority->setIconLookup(lookup);
    lstvPriority->setSmallIconLookup(lookup);
    lstvPriority->setView(platform::ListView::SmallIcons);
    // The list fills the form inside a margin of 3 pixels, which leaves room for the edge.
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(lstvPriority);
    resize(tw(2580), tw(1140));
    connect(lstvPriority, &platform::ListView::dblClick, this, &frmTaskEntryPriority::lstvPriority_DblClick);
    connect(lstvPriority, &platform::ListView::keyPress, this, &frmTaskEntryPriority::lstvPriority_KeyPress);
}

void frmTaskEntryPriority::Form_Load() { ChangeSettings(); }

void frmTaskEntryPriority::Form_Activate() {
    handle(QStringLiteral("Form_Activate"), [&] { FillPriority(); });
    lstvPriority->setFocus(Qt::OtherFocusReason);
    // The keys are typed into the inner item view, so the focus goes on to it when there is one.
    if (QAbstractItemView* view = lstvPriority->currentView()) view->setFocus(Qt::OtherFocusReason);
}

void frmTaskEntryPriority::FillPriority() {
    traced("frmTaskEntryPriority.FillPriority", [&] {
        // The form can be activated more than once; without this the three words would be added
        // again.
        lstvPriority->clear();
        for (const char* word : {"High", "Normal", "Low"}) {
            const QString key = QString::fromLatin1(word);
            // One word serves as key, text and icon key: choosing "High" makes both SelectedValue
            // and SelectedPicture return "High".
            lstvPriority->add(0, key, key, key, key);
        }
    });
}

void frmTaskEntryPriority::ChangeSettings() {
    handle(
        QStringLiteral("ChangeSettings"),
        [&] {
            if (const std::optional<SkinColors> colors = cCustomize().GetSkinColors())
                platform::applyBackColor(this, colors->GetFormBackColor());
        },
        DialogKit::Report::Logged);
}

QString frmTaskEntryPriority::SelectedValue() const {
    return traced("frmTaskEntryPriority.SelectedValue", [&] {
        const platform::ListItem item = lstvPriority->selectedItem();
        // Raised when nothing is selected, so read the value after an accepted close, which
        // requires a selection.
        if (!item.isValid()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No priority is chosen"));
        return item.text();
    });
}

QString frmTaskEntryPriority::SelectedPicture() const {
    return traced("frmTaskEntryPriority.SelectedPicture", [&] {
        const platform::ListItem item = lstvPriority->selectedItem();
        if (!item.isValid()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No priority is chosen"));
        return item.key();
    });
}

void frmTaskEntryPriority::finish(bool cancel) {
    cancelled_ = cancel;
    setResult(cancel ? Rejected : Accepted);
    hide();
}

void frmTaskEntryPriority::lstvPriority_DblClick() {
    // A double click with no item selected leaves the pop-up open.
    if (lstvPriority->selectedItem().isValid()) finish(false);
}

void frmTaskEntryPriority::lstvPriority_KeyPress(int* keyAscii) {
    if (!keyAscii) return;
    if (*keyAscii == 13 && lstvPriority->selectedItem().isValid()) finish(false);
    if (*keyAscii == 27) finish(true);
}
