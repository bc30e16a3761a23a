#pragma once
// The splash window: shown by start-up until the main window is up. Borderless, centred,
// outside the task bar, filled by one panel with the product's picture.

#include <QWidget>

class SSPanel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    frmSplash();

    // Makes the window visible and paints it at once. Each step's failure is ignored.
    void Load();
    // The unload: minimised, then gone.
    void Unload();

    SSPanel* panelSplash;
};
