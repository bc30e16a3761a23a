#include "app/frmTemplatesNavigator.h"

frmTemplatesNavigator::frmTemplatesNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTemplatesNavigator"));
    setMinimumWidth(120);
}
