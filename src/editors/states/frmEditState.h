#pragma once
// The state dialog: a state's id, description by language, conditions, simulation data and
// extended properties. The opener sets oNodos, oLanguages, oAttributes, oStates and StateId.

#include "editors/states/StateDialog.h"

class frmEditState : public StateDialog {
    Q_OBJECT
public:
    frmEditState();
};
