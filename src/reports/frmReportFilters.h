#pragma once
// The report-filter editor: the user keeps the report filters of one document (named
// selections of nets, of entities on those nets and of profiles). It works on a deep copy of
// the document's ReportsFilter element and hands the copy back when it closes, only when the
// copy differs from what it loaded, so that a look without a change leaves the document as it
// was. Browse state shows the filter chosen in "ID_Reports"; "ID_New" and "ID_Edit" start an
// edit on a detached record that only "ID_Ok" stores.
//
// The opener calls Load() before showing the window modally and takeFailure() afterwards.
// Every event handler reports its own failure (" frmFilters3.<handler>() "); none escapes.

#include "base/Failure.h"
#include "platform/Xml.h"
#include "reports/cReportsFilter.h"

#include <QDialog>
#include <QString>

#include <optional>

class cDocument;
class BusinessProcess;
class DiagramControl;
class QLabel;
class QLineEdit;

namespace platform {
class DataTable;
class Splitter;
class Tool;
class ToolBarControl;
template <class Form>
class ToolCommands;
}  // namespace platform

class frmReportFilters : public QDialog {
    Q_OBJECT
public:
    explicit frmReportFilters(cDocument& document, QWidget* parent = nullptr);
    ~frmReportFilters() override;

    // Loading: every step on its own, a failing step skipped.
    void Load();
    // The failure of the write-back when the window closed, if any.
    std::optional<Failure> takeFailure();

    platform::ToolBarControl* ssToolMain;
    QWidget* panelDetail;
    QLabel* lblReportName;
    QLineEdit* txtName;
    platform::Splitter* spliterDetail;
    platform::DataTable* dtProfiles;
    platform::DataTable* dtNets;
    platform::DataTable* dtSelectedEntities;
    DiagramControl* AddFlow;
    DiagramControl* AddFlow1;

    // Commands and operations (also called by the tests as the user's tools would).
    void ssToolMain_ToolClick(const QString& toolId);
    // Whether ssToolMain_ToolClick runs a command for the tool of this ID.
    bool handlesTool(const QString& id) const;
    void ssToolMain_CtlClick(const QString& toolId);
    void SetEditMode(bool edit);
    void CancelEdit();
    void ChangeLanguage();
    void ChangeSettings();
    void FillLanguages();
    void FillReports();
    void EmptyTables();
    void ShowDetail();
    bool Validate();
    void AcceptEdit();
    void AddReport();
    void DeleteReport();
    void ShowDetailNetEditing(int row);
    QString GetDescriptionInLanguage(qint32 netId, qint32 entityId) const;
    void ChangeEntitiesLanguage();
    void SelectEntitiesByType(const QString& type);
    void ChangeZoomValue(qint32 percent);
    void DeleteEntity();
    // The drop of the diagram's selection on the selected-entities table; source is the
    // objectName of the dragged control.
    void dtSelectedEntities_DragDrop(const QString& source);

    bool isReadOnly() const { return bReadOnly; }
    // The working copy (for the tests: what closing would hand back).
    XmlNode workingCopy() const { return oReportsFilter.GetReportsFiltersXML(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    static const platform::ToolCommands<frmReportFilters>& toolCommands();
    void Form_Activate();
    void Form_Unload();
    void dtNets_Change(int row, int col);
    void dtProfiles_Change(int row, int col);
    void dtNets_RowSel(int row);
    void dtSelectedEntities_Change(int row, int col);
    void dtSelectedEntities_RowSel(int row);
    void CheckAll(bool check);
    void keypadZoom(const QKeyEvent& event);
    void zoomBoxLostFocus();
    void zoomBoxKeyPress(int* keyAscii);
    qint32 zoomBoxValue() const;
    // The zoom a tool steps from: the box's number; none when the box holds none.
    std::optional<qint32> zoomStepBase();
    void UnSelectLinks();
    platform::Tool& tool(const char* id) const;
    std::optional<cReportNet> shownNetRecord(qint32 netId) const;

    cDocument& mDocument;
    XmlDocument mCopyHolder;  // owns the working copy when the document has no filters yet
    QString mLoadedXml;       // the working copy as loaded
    cReportsFilter oReportsFilter;
    std::optional<cReportFilter> oCurrentReport;
    XmlNode oNetsNode;
    BusinessProcess* oBusinessProcess = nullptr;
    XmlNode oLanguagesNode;
    bool bReadOnly = true;
    bool bLoading = false;
    bool bNewReport = false;
    bool mUnloaded = false;
    QString sPopupTable;
    QString sZoomText;
    QString MsgDeleteReport;
    QString MsgDeleteEntity;
    QString MsgNewFilter;
    QString MsgFilterNameEmpty;
    std::optional<Failure> mFailure;
};
