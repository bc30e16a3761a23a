#pragma once
// The patterns navigator, docked in the main window under the key "frmTemplatesNavigator":
// the pattern files of the patterns folder as pages of thumbnails (ThumbNetBws), with a
// toolbar for the pages, the zoom, the folder, copying, inserting into the active document
// (through the notifier's InsertFromThumbnail) and the preview window (frmPreview).

#include "platform/controls/ImageList.h"

#include <QString>
#include <QWidget>

class Notifier;
class ThumbNetBws;
namespace platform {
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
}  // namespace platform

class frmTemplatesNavigator : public QWidget {
    Q_OBJECT
public:
    explicit frmTemplatesNavigator(QWidget* parent = nullptr);
    ~frmTemplatesNavigator() override;

    // Reads the patterns folder into the browser on the first call only.
    void LoadPatterns();
    void Resize();
    void ChangeLanguage();
    void ChangeSettings();

    QString Caption() const { return windowTitle(); }
    // The folder whose patterns are shown.
    QString PatternsPath() const { return sPatternsPath; }
    // Whether a click on the toolbar's tool of this ID runs a command of the navigator.
    bool handlesTool(const QString& id) const;

    Notifier* oNotifier = nullptr;
    QString sPage;
    QString sPageOf;
    QString msgSelectPatternPath;
    QString msgPathNotFound;
    QString msgStatusLoadingPatterns;
    QString msgPatternDamaged;

    ThumbNetBws* NetBws = nullptr;
    platform::ToolBarControl* ToolbarBws = nullptr;

private:
    void Form_Load();
    void ChangeLanguageBrowse();
    void RefreshPages();
    static const platform::ToolCommands<frmTemplatesNavigator>& toolCommands();
    void ToolbarBws_ToolClick(platform::Tool* tool);
    void NetBws_NetClick(long value);
    void NetBws_NetPreview(const QString& path);
    void NetBws_NetDoubleClick();
    // The undo history of the active document starts afresh before every command.
    void restartActiveHistory();
    void insert();
    void zoomStep(int delta);

    platform::ImageList imgIconos;
    QString sPatternsPath;
    bool lLoadPending = true;
};
