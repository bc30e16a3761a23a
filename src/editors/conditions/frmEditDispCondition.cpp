/*
 * Edits the script of one dispatcher condition on a copy taken from the opener's collection. The
 * copy must be loaded before anything calls working(), and handBack puts the new script into it
 * and returns it to the collection.
 */
#include "editors/conditions/frmEditDispCondition.h"

#include "core/General.h"

frmEditDispCondition::frmEditDispCondition()
    : ConditionEditor(QStringLiteral("frmEditDispCondition"), QStringLiteral("Dispatcher Condition Properties")) {}

void frmEditDispCondition::loadWorkingCopy() {
    traced("frmEditDispCondition.loadWorkingCopy", [&] {
        const DispatcherCondition stored = oConditions.Item(ConditionId());
        if (stored.isNull())
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The condition %1 does not exist").arg(ConditionId()));
        oCondition.emplace();
        // The deep clone separates the copy from the stored XML, so the collection keeps its
        // condition until handBack calls Update.
        oCondition->LoadXml(stored.GetXml(true).cloneNode(true).cloneNode(true));
    });
}

DispatcherCondition& frmEditDispCondition::working() {
    if (!oCondition) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No condition is being edited"));
    return *oCondition;
}

void frmEditDispCondition::showMore() { txtId->setText(QString::number(working().GetId())); }

void frmEditDispCondition::handBack() {
    working().SetScript(rtfScript->text());
    oConditions.Update(working());
}

// A successful check is titled with the application's title here.
QString frmEditDispCondition::checkOkTitle() const { return General::gAppTitle; }
