#pragma once
// The Options dialog: folders and office programs, interface language and skin (applied at
// once with Apply), recent files, known servers, the installed dispatchers (read only), the
// connection to the process server and the defaults of new documents. Nothing is stored until
// OK, except what an Apply button stores; Cancel stores nothing. The opener sets oNotifier
// before showing it; OK and Cancel close it.

#include "core/ColorScheme.h"
#include "core/DialogForm.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/ListView.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TimeBox.h"
#include "platform/controls/TreeView.h"

#include <QLabel>
#include <QLineEdit>

class Notifier;
class Synchronizer;

class frmOptions : public DialogForm {
    Q_OBJECT
public:
    frmOptions();

    Notifier* oNotifier = nullptr;          // set by the opener
    Synchronizer* oSynchronizer = nullptr;  // the application's client; OK logs off when connected

    void ChangeLanguage();
    ColorScheme colorScheme() override;

    // Pages.
    void FillPaths();
    void FillLanguages();
    void FillSkins();
    void FillMRU();
    void FillServers();
    void FillDispatchers();
    void FillConnection();
    void FillOthers();
    // True when the working hours are in order; else tells the user and shows the page.
    bool Validate();

    // The texts loaded by ChangeLanguage.
    QString mDispatcherType;
    QString mDispatcherInterface;
    QString mDispatcherPath;
    QString mMsgDeleteServer;
    QString mMsgDeleteMRU;
    QString mMsgWorkDays;

    QString selectedLanguage() const { return mSelectedLanguage; }
    QString selectedSkin() const { return mSelectedSkin; }

    platform::TabControl* ssOptions;
    // Paths
    platform::TreeView* treePaths;
    // Languages and skins
    platform::DataTable* dtLanguages;
    SSCommand* cmdSelectLanguage;
    SSCommand* cmdApplyLanguage;
    platform::DataTable* dtSkins;
    SSCommand* cmdSelectSkin;
    SSCommand* cmdApply;
    // Recent files and servers
    platform::ListView* lstvMRU;
    SSCommand* cmdDeleteMRU;
    platform::DataTable* dtServers;
    SSCommand* cmdDeleteServer;
    // Dispatchers
    platform::TreeView* treeDispatchers;
    // Connection
    SSPanel* lblTimeOut;
    platform::NumericBox* pvTimeOut;
    QLabel* lblTimeOut2;
    SSCheck* chkUseSSL;
    SSCheck* chkUseProxy;
    SSFrame* fraProxy;
    QLabel* lblProxyServer;
    QLineEdit* txtProxyServer;
    QLabel* lblProxyPort;
    QLineEdit* txtProxyPort;
    QLabel* lblProxyUser;
    QLineEdit* txtProxyUser;
    QLabel* lblProxyPassword;
    QLineEdit* txtProxyPassword;
    // Others
    SSPanel* lblDocDefaultLang;
    QLineEdit* txtDocLang;
    SSPanel* lblDueStartWorkTime;
    platform::TimeBox* pvTimeStart;
    SSPanel* lblDueEndWorkTime;
    platform::TimeBox* pvTimeEnd;
    QLabel* lblCantidadUndo;
    platform::NumericBox* PVNumCantidad;

    SSCommand* cmdOk;
    SSCommand* cmdCancel;
    platform::ImageList imgIconos;
    platform::ImageList imgTable;

protected:
    void Form_Load() override;

private:
    void EditLabelPaths();
    void SelLanguage();
    void SelSkin();
    void DeleteMRU();
    void DeleteServer();
    void cmdApplyLanguage_Click();
    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    // Marks the grid's selected row bold as the chosen name, the previous one plain.
    void markRow(platform::DataTable& grid, QString& chosen);
    void addNameRow(platform::DataTable& grid, const QString& name, const QString& picture, bool bold);

    QString mSelectedLanguage;
    QString mCurrentLanguage;
    QString mSelectedSkin;
    QString mCurrentSkin;
    QString mDocLanguage;
    QString mWorkStartTime;
    QString mWorkEndTime;
};
