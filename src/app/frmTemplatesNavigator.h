#pragma once
// The patterns navigator, docked in the main window under the key "frmTemplatesNavigator".
// This is its frame: the operations the main window calls. Browsing the patterns (thumbnails,
// pages, zoom, insertion) is the navigator's own work and is not built yet; until then the
// docked panel is empty.

#include <QWidget>

class frmTemplatesNavigator : public QWidget {
    Q_OBJECT
public:
    explicit frmTemplatesNavigator(QWidget* parent = nullptr);

    void ChangeLanguage() {}
    void ChangeSettings() {}
    void Resize() {}
    // Reads the patterns on the first showing only.
    void LoadPatterns() {}
};
