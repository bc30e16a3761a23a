/*
 * Shows the filters as rows of a grid and keeps each row paired with its entry in oFilters through
 * the id in the hidden first column. Form_Load sets oFilters on the opener's node, then fills the
 * pick lists and rows while mLoading silences the change handler. After that dtFilters_Change
 * copies edited cells into the matching filter, while NewFilter and DeleteFilter change the
 * collection and the grid together. Because the edits are already in the collection, OK only has
 * to check the rows and close.
 */
#include "editors/attributes/frmEditFilters.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "platform/cCustomize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using DialogKit::make;

namespace {
const QString Section = QStringLiteral("frmEditFilters");
const QString Tab = QStringLiteral("\t");
const QStringList EvalTypes = {QStringLiteral("="),    QStringLiteral(">"),     QStringLiteral("<"),
                               QStringLiteral(">="),   QStringLiteral("<="),    QStringLiteral("<>"),
                               QStringLiteral("LIKE"), QStringLiteral("LIKER"), QStringLiteral("LIKEL")};
// These serve both as the suggestions of the value column and as the test in IsDazuvaAttribute.
// That test upper-cases the typed text before looking it up, so an entry added here must be in
// capitals or it will not be recognised.
const QStringList SystemVariables = {QStringLiteral("ACTID"),    QStringLiteral("DATE"),     QStringLiteral("NOW"),
                                     QStringLiteral("ORGID"),    QStringLiteral("PNGID"),    QStringLiteral("PRFID"),
                                     QStringLiteral("SUBPROID"), QStringLiteral("TIME"),     QStringLiteral("UOID"),
                                     QStringLiteral("USRID"),    QStringLiteral("VERSIONID")};
}  // namespace

frmEditFilters::frmEditFilters()
    : DialogForm(Section),
      panelButtons(make<SSPanel>(body(), "panelButtons")),
      cmdNew(make<SSCommand>(panelButtons, "cmdNew")),
      cmdDelete(make<SSCommand>(panelButtons, "cmdDelete")),
      panelFilter(make<SSPanel>(body(), "panelFilter")),
      lblFilters(make<SSPanel>(panelFilter, "lblFilters", QStringLiteral("Filters"))),
      dtFilters(make<platform::DataTable>(panelFilter, "dtFilters")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    setWindowTitle(QStringLiteral("Filters"));

    QStyle* s = style();
    setCaptionIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdNew->setPicture(s->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    cmdDelete->setPicture(s->standardIcon(QStyle::SP_TrashIcon).pixmap(16, 16));
    for (SSCommand* b : {cmdNew, cmdDelete}) b->setFixedSize(tw(330), tw(330));
    panelButtons->setFixedHeight(tw(375));
    lblFilters->setFixedHeight(tw(315));

    dtFilters->setColumnCount(4);
    const char* headings[] = {"FilterId", "Attribute ID", "Eval Type", "Value"};
    // Widths are in twips. The 0 of the id column means that no width is set for it, as the column
    // is hidden just below.
    const int widths[] = {0, 3000, 1500, 3000};
    for (int c = 0; c < 4; ++c) {
        dtFilters->setHeading(c, QString::fromLatin1(headings[c]));
        if (widths[c] > 0) dtFilters->setColumnWidth(c, tw(widths[c]));
    }
    dtFilters->setColumnHidden(ColFilterId, true);
    // The attribute list starts empty because the opener sets oAttributes only after construction;
    // FillAttributes puts the real ids in during Form_Load.
    dtFilters->setColumnPickList(ColAttribute, QString());
    dtFilters->setColumnPickList(ColEvalType, EvalTypes.join(Tab));
    // The value column offers the system variables, but a literal is just as valid there;
    // dtFilters_Change decides which of the two was entered.
    dtFilters->setColumnPickList(ColValue, SystemVariables.join(Tab), false);

    panelButtons->captionLabel()->hide();
    auto* tools = qobject_cast<QBoxLayout*>(panelButtons->layout());
    tools->setContentsMargins(tw(30), tw(15), 0, tw(15));
    tools->setSpacing(tw(15));
    tools->addWidget(cmdNew);
    tools->addWidget(cmdDelete);
    tools->addStretch(1);

    panelFilter->captionLabel()->hide();
    auto* list = qobject_cast<QBoxLayout*>(panelFilter->layout());
    list->setContentsMargins(tw(75), tw(75), tw(75), tw(75));
    list->setSpacing(0);
    list->addWidget(lblFilters);
    list->addWidget(dtFilters, 1);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(30), 0, tw(45), tw(30));
    layout->setSpacing(tw(30));
    layout->addWidget(panelButtons);
    layout->addWidget(panelFilter, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}, {.buttonTw = {1350, 405}}));
    resize(tw(8160), tw(4365));

    connect(cmdNew, &SSCommand::Click, this, [this] { handle(QStringLiteral("cmdNew_Click"), [&] { NewFilter(); }); });
    connect(cmdDelete, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdDelete_Click"), [&] { DeleteFilter(); }); });
    connect(dtFilters, &platform::DataTable::change, this, [this](int row, int) { dtFilters_Change(row); });
    // Keys 45 and 46 do the same as the New and Delete buttons. The key code is cleared after
    // handle returns, so the key counts as used even when the action failed or the user answered
    // No.
    connect(dtFilters, &platform::DataTable::keyDown, this, [this](int* keyCode, int) {
        if (*keyCode == 45) {
            handle(QStringLiteral("dtFilters_KeyDown"), [&] { NewFilter(); });
            *keyCode = 0;
        } else if (*keyCode == 46) {
            handle(QStringLiteral("dtFilters_KeyDown"), [&] { DeleteFilter(); });
            *keyCode = 0;
        }
    });
    connect(cmdOk, &SSCommand::Click, this, &frmEditFilters::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmEditFilters::cmdCancel_Click);
}

// The grid keeps its colours in its own colors() object, so it cannot stand in the plain control
// lists and gets its text and back colours through the group callbacks instead.
void frmEditFilters::ChangeSettings() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel, lblFilters})
        .group(&SkinColors::GetTextColor,
               {[this](int bgr) { dtFilters->colors().setColor(platform::DataTableColors::Fore, bgr); }})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetToolButtonBackColor, {cmdNew, cmdDelete, panelButtons})
        .backColor(&SkinColors::GetPanelBackColor, {lblFilters, panelFilter})
        .group(&SkinColors::GetPanelBackColor,
               {[this](int bgr) { dtFilters->colors().setColor(platform::DataTableColors::Back, bgr); }})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    scheme.applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void frmEditFilters::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmEditFilters.ChangeLanguage"));
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title}, {cmdOk}, {cmdCancel}, {cmdNew, ToolTip}, {lblFilters}, {cmdDelete, ToolTip}});
    applyMessages(*texts, Section,
                  {{&msgConfirmDelete, QStringLiteral("msgConfirmDelete")},
                   {&msgDuplicateValues, QStringLiteral("msgDuplicateValues")},
                   {&msgIncompleteData, QStringLiteral("msgIncompleteData")}});
    // The hidden id column's heading is never shown.
    applyTexts(*texts, Section, {{dtFilters, Headings}});
}

// Each part runs as its own step with a log-only failure handler, so a missing skin or text does
// not keep the filters from being loaded. The order matters: the blank goes before the title only
// after ChangeLanguage has set it, and oFilters must be loaded before FillFilters reads it.
void frmEditFilters::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    // Filling a row sets its cells one after another. If a change were handled after the attribute
    // cell alone, the still empty operator and value would be written over those of the stored
    // filter.
    ScopedFlag<bool> loading(mLoading, true);
    step(
        [&] {
            oFilters = ProfileFilters();
            oFilters.LoadXml(oNodoFilters);
        },
        log);
    step([&] { FillAttributes(); }, log);
    step([&] { FillFilters(); }, log);
}

// Offers the process attributes except the three reserved ones. Ids are trimmed for the comparison
// only, so "ReturnData " is left out too, while the ids that are kept enter the list exactly as
// stored.
void frmEditFilters::FillAttributes() {
    traced("frmFilters.FillAttributes", [&] {
        QStringList ids;
        for (const ProcessAttribute& a : oAttributes.GetList()) {
            const QString id = a.GetAtrId();
            const QString trimmed = id.trimmed();
            if (trimmed == QLatin1String("DataFilesUpload") || trimmed == QLatin1String("PathFilesUpload") ||
                trimmed == QLatin1String("ReturnData"))
                continue;
            ids << id;
        }
        dtFilters->setColumnPickList(ColAttribute, ids.join(Tab));
    });
}

// Rows are appended without clearing the grid, which suits the empty grid of Form_Load; a second
// call would show each filter twice. The id is stored as text and is what later edits and
// deletions use to find the filter.
void frmEditFilters::FillFilters() {
    traced("frmFilters.FillFilters", [&] {
        for (const ProfileFilter& filter : oFilters.GetList()) {
            const int row = dtFilters->addRow();
            dtFilters->setValue(row, ColFilterId, QString::number(filter.GetFilterId()));
            dtFilters->setValue(row, ColAttribute, filter.GetAtrId());
            dtFilters->setValue(row, ColEvalType, filter.GetEvalType());
            dtFilters->setValue(row, ColValue, filter.GetValue());
        }
    });
}

// Adds an empty filter and an empty row for it. The row receives its id only once the collection
// has accepted the filter, so a row never carries the id of a filter that was refused.
void frmEditFilters::NewFilter() {
    traced("frmFilters.NewFilter", [&] {
        const int row = dtFilters->addRow();
        const qint32 id = oFilters.GetNextId();
        ProfileFilter filter;
        filter.InitNew();
        filter.SetFilterId(id);
        if (!oFilters.Add(filter)) {
            // A row without its filter would edit nothing: it goes again.
            dtFilters->removeRow(row);
            return;
        }
        dtFilters->setValue(row, ColFilterId, QString::number(id));
    });
}

void frmEditFilters::DeleteFilter() {
    traced("frmFilters.DeleteFilter", [&] {
        const int row = dtFilters->currentRow();
        if (row < 0) return;
        // The prompt joins the three cells without blanks: AGE, > and 18 are shown as 'AGE>18'
        // after the message text.
        const QString prompt = msgConfirmDelete + QStringLiteral("  '") + dtFilters->text(row, ColAttribute) +
                               dtFilters->text(row, ColEvalType) + dtFilters->text(row, ColValue) +
                               QStringLiteral("' ?");
        MessageRequest question{prompt, windowTitle(), MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        // The filter is removed by its id and not by the row's position, and the row goes only
        // after that has worked, so grid and collection stay in step.
        const qint32 id = dtFilters->text(row, ColFilterId).toInt();
        if (!oFilters.Remove(id)) return;  // the row stays with the filter it shows
        dtFilters->removeRow(row);
    });
}

// The whole text has to match: " usrid " is found as USRID, while "USRID1" is an ordinary literal.
bool frmEditFilters::IsDazuvaAttribute(const QString& text) {
    return SystemVariables.contains(text.trimmed().toUpper());
}

// Writes all three cells of the row to its filter, whichever of them changed. The setters act on
// the item fetched from oFilters, with no separate store afterwards. Each setter is its own step,
// so a failure in one is reported and the others still run.
void frmEditFilters::dtFilters_Change(int row) {
    if (mLoading || row < 0) return;
    std::optional<ProfileFilter> filter;
    const auto shown = [&](const Failure& f) { report(f, QStringLiteral("dtFilters_Change"), true); };
    step([&] { filter.emplace(oFilters.Item(dtFilters->text(row, ColFilterId))); }, shown);
    if (!filter || filter->isNull()) return;
    step([&] { filter->SetAtrId(dtFilters->text(row, ColAttribute)); }, shown);
    step([&] { filter->SetEvalType(dtFilters->text(row, ColEvalType)); }, shown);
    step(
        [&] {
            const QString value = dtFilters->text(row, ColValue);
            // "Date" is stored as a system value, "Dates" as a literal.
            if (IsDazuvaAttribute(value))
                filter->SetSystemValue(value);
            else
                filter->SetValue(value);
        },
        shown);
}

// Looks for empty cells in all rows first and for duplicates only then, so the user hears of
// missing data before repeated data. A grid without rows passes both checks.
bool frmEditFilters::ValidateData() {
    return traced("frmFilters.ValidateData", [&] {
        const int rows = dtFilters->rowCount();
        auto t = [&](int row, int col) { return dtFilters->text(row, col).trimmed(); };
        auto refuse = [&](const QString& message) {
            ui().message({message, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
            return false;
        };
        for (int i = 0; i < rows; ++i)
            if (t(i, ColAttribute).isEmpty() || t(i, ColValue).isEmpty() || t(i, ColEvalType).isEmpty())
                return refuse(msgIncompleteData);
        // The key is a list and not one joined string, so cells that merely run together alike,
        // such as "AB" with "C" and "A" with "BC", stay different. Upper-casing makes abc and ABC
        // the same value.
        auto key = [&](int row) {
            return QStringList{t(row, ColValue).toUpper(), t(row, ColAttribute).toUpper(),
                               t(row, ColEvalType).toUpper()};
        };
        for (int i = 0; i + 1 < rows; ++i)
            for (int j = i + 1; j < rows; ++j)
                if (key(i) == key(j)) return refuse(msgDuplicateValues);
        return true;
    });
}

// There are three ways out: a refused check leaves the dialog open for correction, a failure
// closes it as cancelled, and only a passed check accepts it.
void frmEditFilters::cmdOk_Click() {
    bool valid = false;
    const bool ok = handle(QStringLiteral("cmdOk_Click"), [&] {
        valid = ValidateData();
        if (!valid) return;
        mCancelado = false;
        cCustomize().FormClosing(this, 250);
    });
    if (!ok) {
        mCancelado = true;
        reject();
        return;
    }
    if (valid) accept();
}

void frmEditFilters::cmdCancel_Click() {
    mCancelado = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}
