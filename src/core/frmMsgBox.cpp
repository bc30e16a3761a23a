/*
 * Shows a message with an icon and a set of buttons, and remembers which button was pressed. The
 * constructor creates every icon and button hidden; Form_Load() applies the settings and captions,
 * and Form_Activate() reads the opener's members and reveals only the icon and buttons they ask
 * for. Each button is tied to a fixed value, which press() stores before it hides the dialog. The
 * opener must therefore set the members before the dialog is shown and read ButtonPress() after
 * it.
 */
#include "core/frmMsgBox.h"

#include "core/DialogKit.h"
#include "core/TextLoader.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmMsgBox");

// The icon is hidden explicitly, so it stays hidden when the dialog is shown, until
// Form_Activate() reveals it.
QLabel* makeIcon(QWidget* parent, const char* name, QStyle::StandardPixmap which) {
    auto* img = DialogKit::make<QLabel>(parent, name);
    img->setFixedSize(FramedDialog::tw(480), FramedDialog::tw(480));
    img->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    img->setVisible(false);
    return img;
}
}  // namespace

frmMsgBox::frmMsgBox() : DialogForm(QStringLiteral("frmMsgBox")) {
    QWidget* b = body();
    imgInformation = makeIcon(b, "imgInformation", QStyle::SP_MessageBoxInformation);
    imgQuestion = makeIcon(b, "imgQuestion", QStyle::SP_MessageBoxQuestion);
    imgCritical = makeIcon(b, "imgCritical", QStyle::SP_MessageBoxCritical);
    panelMsg = DialogKit::make<SSPanel>(b, "panelMsg");
    panelMsg->setMinimumSize(tw(5310), tw(1680));

    // Creates one hidden button whose click reports the given value. The value is captured by copy
    // because the click comes long after this call has returned.
    auto button = [&](const char* name, const char* caption, int value) {
        auto* cmd = DialogKit::make<SSCommand>(b, name, QString::fromLatin1(caption));
        cmd->setFixedSize(tw(1365), tw(375));
        cmd->setVisible(false);
        connect(cmd, &SSCommand::Click, this, [this, value] { press(value); });
        return cmd;
    };
    // One row: each set shows only its own buttons, so the visible set is centred.
    cmdOk1 = button("cmdOk1", "&Ok", PressOk);
    cmdOk2 = button("cmdOk2", "&Ok", PressOk);
    cmdCancel2 = button("cmdCancel2", "&Cancel", PressCancel);
    cmdYes2 = button("cmdYes2", "&Yes", PressYes);
    cmdNo2 = button("cmdNo2", "&No", PressNo);
    // Buttons of the same meaning in different sets share one value, so the opener sees PressYes
    // for cmdYes as for cmdYes2.
    cmdYes = button("cmdYes", "&Yes", PressYes);
    cmdNo = button("cmdNo", "&No", PressNo);
    cmdCancel1 = button("cmdCancel1", "&Cancel", PressCancel);

    // Hidden icons take no room in the layout, so the stretches above and below centre the one
    // that is shown.
    auto* icons = new QVBoxLayout;
    icons->addStretch(1);
    for (QLabel* img : {imgInformation, imgQuestion, imgCritical}) icons->addWidget(img);
    icons->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(tw(15));
    row->addStretch(1);
    // The order in this list is the order on screen: set 6 reads Yes, No, Cancel from left to
    // right.
    for (SSCommand* cmd : {cmdOk1, cmdOk2, cmdCancel2, cmdYes2, cmdNo2, cmdYes, cmdNo, cmdCancel1}) row->addWidget(cmd);
    row->addStretch(1);
    auto* grid = new QGridLayout(b);
    grid->setContentsMargins(tw(165), tw(60), tw(165), tw(75));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(tw(15));
    // The minimum width equals that of an icon, so the message keeps its place when no icon is
    // shown.
    grid->setColumnMinimumWidth(0, tw(480));
    grid->addLayout(icons, 0, 0);
    grid->addWidget(panelMsg, 0, 1);
    // The button row spans both columns, which centres it under the whole dialog and not just
    // under the message.
    grid->addLayout(row, 1, 0, 1, 2);
    resize(tw(6555), tw(2505));
}

ColorScheme frmMsgBox::colorScheme() {
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor,
                   {cmdOk1, cmdOk2, cmdCancel1, cmdCancel2, cmdYes, cmdYes2, cmdNo, cmdNo2, panelMsg})
        .backColor(&SkinColors::GetFormBackColor, {this, panelMsg})
        .backColor(&SkinColors::GetButtonBackColor,
                   {cmdOk1, cmdOk2, cmdCancel1, cmdCancel2, cmdYes, cmdYes2, cmdNo, cmdNo2});
    return scheme;
}

void frmMsgBox::ChangeLanguage() {
    traced("frmMsgBox.ChangeLanguage", [&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        DialogKit::applyTexts(texts, Section,
                              {{cmdOk1}, {cmdOk2}, {cmdYes}, {cmdYes2}, {cmdCancel1}, {cmdCancel2}, {cmdNo}, {cmdNo2}});
    });
}

// Neither call is guarded here, so a failure in ChangeSettings() leaves the method before the
// captions are read.
void frmMsgBox::Form_Load() {
    ChangeSettings();
    ChangeLanguage();
}

// The order within each list counts, since pDefault picks from it by position. An unknown pButtons
// gives an empty list, so no button is shown or focused.
QList<SSCommand*> frmMsgBox::buttonSet() const {
    switch (pButtons) {
    case OkOnly:
        return {cmdOk1};
    case OkCancel:
        return {cmdOk2, cmdCancel2};
    case YesNo:
        return {cmdYes2, cmdNo2};
    case YesNoCancel:
        return {cmdYes, cmdNo, cmdCancel1};
    default:
        return {};
    }
}

// This only reveals controls and never hides them again, so one instance serves one message:
// changing pImage or pButtons between activations would add to what is visible already.
void frmMsgBox::Form_Activate() {
    setWindowTitle(QLatin1Char(' ') + pTitle);
    panelMsg->setCaption(pPrompt);
    switch (pImage) {
    case Information:
        imgInformation->setVisible(true);
        break;
    case Question:
        imgQuestion->setVisible(true);
        break;
    case Critical:
        imgCritical->setVisible(true);
        break;
    default:
        break;
    }
    // pDefault counts from 1 and the list from 0: for YesNoCancel a pDefault of 2 reads set[1],
    // which is cmdNo.
    const QList<SSCommand*> set = buttonSet();
    for (SSCommand* cmd : set) cmd->setVisible(true);
    // The lone OK of set 0 never takes the focus; nor does the third button of set 6.
    if (set.size() >= 2 && (pDefault == 1 || pDefault == 2)) set[pDefault - 1]->setFocus();
}

void frmMsgBox::press(int value) {
    // The value is stored first because hiding ends the modal show, after which the opener reads
    // it.
    buttonPress_ = value;
    hide();
}
