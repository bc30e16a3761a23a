#pragma once
// The state condition editor: the condition editor with the mono-instance attributes of the
// condition and its execution percentage, which with the state's other conditions may not
// pass 100.

#include "editors/conditions/ConditionEditor.h"
#include "platform/controls/NumericBox.h"
#include "platform/processmodel/StateCondition.h"

class frmEditCondition : public ConditionEditor {
    Q_OBJECT
public:
    frmEditCondition();

    StateConditions oConditions;  // set by the opener; the edited condition goes back to it
    QString msgCondition;

    QWidget* monoInstancePage;
    QWidget* simulationPage;
    SSPanel* lblAtrMono;
    SSPanel* lblAtrMonoSelected;
    platform::DataTable* dtAtrMonoInstance;
    platform::DataTable* dtAtrMonoInstanceSelected;
    SSCommand* cmdAdd;
    SSCommand* cmdRemove;
    SSFrame* fraSimulation;
    platform::NumericBox* pvExecute;
    QLabel* lblPorcentaje;

protected:
    DescribedObject& condition() override { return working(); }
    void loadWorkingCopy() override;
    QString storedScript() override { return working().GetScript(); }
    void fillMore() override;
    void showMore() override;
    bool validateMore() override;
    void handBack() override;
    void languageMore(const TextLoader& texts) override;
    void colorMore(ColorScheme& scheme) override;

private:
    StateCondition& working();
    bool ExistAtrInSelected(const QString& atrId) const;
    void AddAtributes();
    void RemoveAttributes();

    std::optional<StateCondition> oCondition;
};
