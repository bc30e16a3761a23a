/*
 * Supplies the base dialog with this form's name, caption and height.
 */
#include "editors/states/frmEditState.h"

frmEditState::frmEditState() : StateDialog(QStringLiteral("frmEditState"), QStringLiteral("State Properties"), 4455) {}
