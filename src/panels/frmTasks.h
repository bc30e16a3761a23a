#pragma once
// The tasks panel of a document window, docked under "frmTasks". The window creates it, loads
// its texts and colours and hands it the process tasks; the task grid, its toolbar and the
// editing of tasks are not built yet: the panel keeps what it is given.

#include "panels/PanelForm.h"
#include "platform/processmodel/ProcessTask.h"

class frmTasks : public PanelForm {
    Q_OBJECT
public:
    explicit frmTasks(QWidget* parent = nullptr);

    // Keeps the collection in oTasks.
    void FillTasks(ProcessTasks& pTasks);
    // The caption from the key "Caption" of section "frmTasks"; unchanged without the language
    // file. A failure before the file is open is raised.
    void ChangeLanguage();
    // The panel has no coloured controls yet.
    void ChangeSettings() {}

    const ProcessTasks& tasks() const { return oTasks; }

Q_SIGNALS:
    // The panel changed the document since it was activated (raised when it loses the focus).
    void InformarCambio(bool lCambio);
    // The whole task list after a task was added or deleted.
    void ActualizarTareas(const XmlNode& NodeTareas);

private:
    ProcessTasks oTasks;
};
