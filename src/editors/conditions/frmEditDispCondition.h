#pragma once
// The dispatcher condition editor: the id, the descriptions by language and the script of one
// dispatcher condition of an activity event. Its dispatchers go back with it untouched.

#include "editors/conditions/ConditionEditor.h"
#include "platform/processmodel/DispatcherCondition.h"

class frmEditDispCondition : public ConditionEditor {
    Q_OBJECT
public:
    frmEditDispCondition();

    DispatcherConditions oConditions;  // set by the opener; the edited condition goes back to it

protected:
    DescribedObject& condition() override { return working(); }
    void loadWorkingCopy() override;
    QString storedScript() override { return working().GetScript(); }
    void showMore() override;
    void handBack() override;
    QString checkOkTitle() const override;

private:
    DispatcherCondition& working();
    std::optional<DispatcherCondition> oCondition;
};
