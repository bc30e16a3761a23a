/*
 * Gathers attribute comparisons as grid rows and turns them into a condition script. Loading
 * applies the texts and fills the attribute pick list; the buttons and two keys add and remove
 * rows; OK checks the rows and passes them through rows() to ConditionScripts::wizardScript. The
 * grid is the only place where the conditions are held, so these methods all work on it directly.
 * mCancelled carries the outcome to the opener, which has to look at it before using NewScript.
 */
#include "editors/conditions/frmWizardCondition.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "platform/cCustomize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

using DialogKit::make;

namespace {
const QString Section = QStringLiteral("frmWizardCondition");
const QString Tab = QStringLiteral("\t");

// Whether the value reads as a number, written the program's way or the user's.
bool readsAsNumber(const QString& text) {
    // An empty text is not a number, so a row marked numeric needs a value.
    if (text.isEmpty()) return false;
    bool ok = false;
    // The first try reads the C form with a decimal point, the second the user's locale. Under a
    // German locale "1.5" passes the first try, while "1,5" fails it and passes the second.
    text.toDouble(&ok);
    if (!ok) QLocale().toDouble(text, &ok);
    return ok;
}
}  // namespace

// Panels are made before the controls that stand on them, since each is passed on as parent.
// Members are initialised in the order the header declares them, so moving a declaration there
// could hand an unset pointer to make.
frmWizardCondition::frmWizardCondition()
    : DialogForm(QStringLiteral("frmWizardCondition")),
      panelButtons(make<SSPanel>(body(), "panelButtons")),
      cmdNew(make<SSCommand>(panelButtons, "cmdNew")),
      cmdDelete(make<SSCommand>(panelButtons, "cmdDelete")),
      panelConditions(make<SSPanel>(body(), "panelConditions")),
      lblConditions(make<SSPanel>(panelConditions, "lblConditions", QStringLiteral("Conditions"))),
      dtConditions(make<platform::DataTable>(panelConditions, "dtConditions")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    setWindowTitle(QStringLiteral("Condition Wizard"));

    QStyle* s = style();
    setCaptionIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdNew->setPicture(s->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    cmdDelete->setPicture(s->standardIcon(QStyle::SP_TrashIcon).pixmap(16, 16));
    for (SSCommand* b : {cmdNew, cmdDelete}) b->setFixedSize(tw(330), tw(330));
    panelButtons->setFixedHeight(tw(420));
    lblConditions->setFixedHeight(tw(285));

    dtConditions->setColumnCount(5);
    // Both arrays are read by column number and must keep the order of the Col constants: index 3,
    // ColValue, gets the heading "Value" and the width 1740.
    const char* headings[] = {"Logic Operator", "Attribute Id", "Eval Type", "Value", "Eval Numeric"};
    const int widths[] = {1470, 2070, 1200, 1740, 600};
    for (int c = 0; c < 5; ++c) {
        dtConditions->setHeading(c, QString::fromLatin1(headings[c]));
        dtConditions->setColumnWidth(c, tw(widths[c]));
    }
    // The entries of a pick list are separated by tabs, so an entry cannot hold a tab itself.
    dtConditions->setColumnPickList(ColLogic, QStringLiteral("AND") + Tab + QStringLiteral("OR"));
    // The attributes are not known yet, because the opener sets oAttributes after construction;
    // FillAttributes puts in the real list.
    dtConditions->setColumnPickList(ColAttribute, QString());
    dtConditions->setColumnPickList(ColEvalType, QStringList{"=", ">", "<", ">=", "<=", "<>"}.join(Tab));
    dtConditions->setColumnCheck(ColNumeric, true);

    panelButtons->captionLabel()->hide();
    // This relies on the panel bringing its own box layout. With another kind of layout the cast
    // would give null and the next lines would fail.
    auto* tools = qobject_cast<QBoxLayout*>(panelButtons->layout());
    tools->setContentsMargins(tw(45), tw(45), 0, tw(45));
    tools->setSpacing(tw(15));
    tools->addWidget(cmdNew);
    tools->addWidget(cmdDelete);
    tools->addStretch(1);

    panelConditions->captionLabel()->hide();
    auto* list = qobject_cast<QBoxLayout*>(panelConditions->layout());
    list->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    list->setSpacing(0);
    list->addWidget(lblConditions);
    list->addWidget(dtConditions, 1);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(30), 0, tw(30), tw(45));
    layout->setSpacing(tw(30));
    layout->addWidget(panelButtons);
    layout->addWidget(panelConditions, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}));
    resize(tw(8355), tw(4485));

    connect(cmdNew, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdNew_Click"), [&] { NewCondition(); }); });
    connect(cmdDelete, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdDelete_Click"), [&] { DeleteCondition(); }); });
    // OK and Cancel are connected without a handle wrapper because their methods also decide how
    // the dialog closes.
    connect(cmdOk, &SSCommand::Click, this, &frmWizardCondition::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmWizardCondition::cmdCancel_Click);
    connect(dtConditions, &platform::DataTable::keyDown, this, &frmWizardCondition::dtConditions_KeyDown);
    // The first row's operator joins nothing: it cannot be typed or chosen.
    connect(dtConditions, &platform::DataTable::beforeBeginEdit, this, [](int row, int col, int* answer) {
        if (row == 0 && col == ColLogic) *answer = 1;
    });
    // A typed double quote would end the texts of the script early: it is dropped.
    connect(dtConditions, &platform::DataTable::cellKeyPress, this, [](int* code) {
        if (*code == 34) *code = 0;
    });
}

ColorScheme frmWizardCondition::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, lblConditions})
        .group(&SkinColors::GetTextColor,
               {[this](int bgr) { dtConditions->colors().setColor(platform::DataTableColors::Fore, bgr); }})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetToolButtonBackColor, {cmdNew, cmdDelete, panelButtons})
        .backColor(&SkinColors::GetPanelBackColor, {lblConditions, panelConditions})
        .group(&SkinColors::GetPanelBackColor,
               {[this](int bgr) { dtConditions->colors().setColor(platform::DataTableColors::Back, bgr); },
                [this](int bgr) {
                    // When the number gives no colour, the column keeps the background it has.
                    if (const auto c = BgrToQColor(bgr)) dtConditions->setColumnBackColor(ColNumeric, *c);
                }})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    return scheme;
}

void frmWizardCondition::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmWizardCondition.ChangeLanguage"));
    // Without the texts the captions set in the constructor stay as they are.
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title},
                {cmdOk},
                {cmdCancel},
                {lblConditions},
                {cmdNew, ToolTip},
                {cmdDelete, ToolTip},
                {dtConditions, Headings}});
    applyMessages(*texts, Section,
                  {{&mMsgConditionIncomplete, QStringLiteral("MsgConditionIncomplete")},
                   {&mMsgConditionIsNumeric, QStringLiteral("MsgConditionIsNumeric")}});
}

void frmWizardCondition::Form_Load() {
    fitTextsAfterLoad();
    // Each part runs as a step of its own, so one that fails is reported and the next ones still
    // run.
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // Must follow ChangeLanguage, which sets the title anew and would drop the leading space.
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    step([&] { FillAttributes(); }, log);
}

void frmWizardCondition::FillAttributes() {
    traced("frmWizardCondition.FillAttributes", [&] {
        QStringList ids;
        for (const ProcessAttribute& a : oAttributes.GetList()) ids << a.GetAtrId();
        // With no id or a single one there is nothing to sort.
        if (ids.size() > 1) {
            qint32 low = -1;
            qint32 high = -1;
            General::QuickSortArray(ids, low, high);
        }
        dtConditions->setColumnPickList(ColAttribute, ids.join(Tab));
    });
}

void frmWizardCondition::NewCondition() {
    traced("frmWizardCondition.NewCondition", [&] {
        const int row = dtConditions->addRow();
        // The first row has nothing before it to be joined to, so its operator stays empty. Three
        // calls on an empty grid give an empty operator, AND and AND.
        if (row != 0) dtConditions->setValue(row, ColLogic, QStringLiteral("AND"));
    });
}

void frmWizardCondition::DeleteCondition() {
    traced("frmWizardCondition.DeleteCondition", [&] {
        // Takes the first selected row; with none selected the call does nothing.
        const int row = dtConditions->nextSelectedRow(-1);
        if (row < 0) return;
        dtConditions->removeRow(row);
        if (dtConditions->rowCount() == 1) dtConditions->setValue(0, ColLogic, QString());
    });
}

// Looks for incomplete rows in the whole grid before it checks numbers, so a missing attribute in
// the third row is reported ahead of a bad number in the first. It stops at the first row refused
// and selects it, so the user sees which one the message means.
bool frmWizardCondition::Validate() {
    return traced("frmWizardCondition.Validate", [&] {
        auto t = [&](int row, int col) { return dtConditions->text(row, col).trimmed(); };
        auto refuse = [&](const QString& message, int row) {
            ui().message({message, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            dtConditions->setFocus();
            dtConditions->selectRow(row);
            return false;
        };
        // An empty grid passes both loops; cmdOk_Click then leaves NewScript alone.
        const int rows = dtConditions->rowCount();
        for (int i = 0; i < rows; ++i) {
            // The value is not asked for here, since comparing with an empty text is allowed. The
            // operator is asked for from the second row on.
            const bool incomplete =
                t(i, ColAttribute).isEmpty() || t(i, ColEvalType).isEmpty() || (i > 0 && t(i, ColLogic).isEmpty());
            if (incomplete) return refuse(mMsgConditionIncomplete, i);
        }
        for (int i = 0; i < rows; ++i)
            if (dtConditions->value(i, ColNumeric).toInt() == 1 && !readsAsNumber(t(i, ColValue)))
                return refuse(mMsgConditionIsNumeric, i);
        return true;
    });
}

QList<ConditionScripts::WizardRow> frmWizardCondition::rows() const {
    QList<ConditionScripts::WizardRow> out;
    for (int i = 0; i < dtConditions->rowCount(); ++i)
        out.append({dtConditions->text(i, ColLogic), dtConditions->text(i, ColAttribute),
                    dtConditions->text(i, ColEvalType), dtConditions->text(i, ColValue),
                    dtConditions->value(i, ColNumeric).toInt() != 0});
    return out;
}

// Ends in one of three ways. Refused rows leave the dialog open, a failure closes it as cancelled,
// and otherwise the script is written and the dialog accepted.
void frmWizardCondition::cmdOk_Click() {
    // Kept outside the lambda because handle only tells whether the work failed; rows refused by
    // Validate are not a failure.
    bool valid = false;
    const bool ok = handle(QStringLiteral("cmdOk_Click"), [&] {
        valid = Validate();
        if (!valid) return;
        // Without rows NewScript keeps the script the opener put in, so OK on an empty grid does
        // not wipe a condition.
        if (dtConditions->rowCount() > 0) NewScript = ConditionScripts::wizardScript(rows());
        cCustomize().FormClosing(this, 250);
    });
    if (!ok) {
        // Set before reject so that the opener, once it has control again, finds Cancelado true
        // and does not take NewScript.
        mCancelled = true;
        reject();
        return;
    }
    if (valid) accept();
}

void frmWizardCondition::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

// keyCode is a pointer so that the handler can answer the sender: the two keys acted on here go
// back as 0, the others unchanged.
void frmWizardCondition::dtConditions_KeyDown(int* keyCode, int shift) {
    if (*keyCode == 45) {
        handle(QStringLiteral("dtConditions_KeyDown"), [&] { NewCondition(); });
        *keyCode = 0;
    } else if (*keyCode == 46) {
        handle(QStringLiteral("dtConditions_KeyDown"), [&] { DeleteCondition(); });
        *keyCode = 0;
    }
}
