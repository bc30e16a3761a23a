#include "panels/frmTasks.h"

frmTasks::frmTasks(QWidget* parent) : PanelForm(QStringLiteral("frmTasks"), QStringLiteral("Task"), parent) {
    resize(9750 / 15, 3465 / 15);
}

void frmTasks::FillTasks(ProcessTasks& pTasks) { oTasks = pTasks; }

void frmTasks::ChangeLanguage() {
    const std::optional<QString> caption = traced("frmTasks.ChangeLanguage", [&] { return loadText(QStringLiteral("Caption")); });
    if (caption) setCaption(*caption);
}
