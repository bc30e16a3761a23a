// Publishing as the user does it: the Synchronize tool of the main window on the open sample,
// the publishing dialog's buttons clicked, against the stub server; then the saved file, the
// document's publication record and what the server received.

#include "ServerRoad.h"

#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/TreeViewX.h"
#include "platform/processmodel/BusinessProcess.h"
#include "server/frmDisplayProfilesOrgs.h"
#include "server/frmSynOrganizations.h"
#include "server/frmSynchronize.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

Publications records(cDocument& document) { return document.GetBusinessProcess().GetPublications(); }

// A picture of the form as the user sees it; PROCYRA_PICTURES=<folder> keeps it (docs/ takes
// publish.png and publish-organizations.png from here).
void keepPicture(QWidget& form, const QString& name) {
    const QImage picture = form.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    const QString copies = qEnvironmentVariable("PROCYRA_PICTURES");
    if (!copies.isEmpty()) picture.save(QDir(copies).filePath(name));
}

// The version of the publication record in a document's text; -1 without a record.
int recordedVersion(const QString& documentXml) {
    XmlDocument doc;
    if (!doc.loadText(documentXml)) return -1;
    const XmlNode version = doc.selectSingleNode(QStringLiteral("//Publications/Publication/Version"));
    return version ? version.text().toInt() : -1;
}

}  // namespace

class PublishRoadTest : public ServerRoadTest {
protected:
    // Opens the publishing dialog through its tool and runs steps in it; choose answers the
    // organisation dialog that opens by itself for a process without versions on the server.
    void inDialog(std::function<void(frmSynchronize&)> steps, std::function<void(frmSynOrganizations&)> choose = {}) {
        driver->answerModal([steps](QDialog& d) { steps(dynamic_cast<frmSynchronize&>(d)); });
        if (choose) driver->answerModal([choose](QDialog& d) { choose(dynamic_cast<frmSynOrganizations&>(d)); });
        click(QStringLiteral("ID_Synchronize"));
    }
    static void cancelChoice(frmSynOrganizations& choice) { press(choice.cmdCancel); }
    // The same with one message box answered while the organisation dialog loads.
    void inDialogAnswering(std::function<void(frmSynchronize&)> steps,
                           std::function<void(frmSynOrganizations&)> choose) {
        driver->answerModal([steps](QDialog& d) { steps(dynamic_cast<frmSynchronize&>(d)); });
        driver->answerModal([choose](QDialog& d) { choose(dynamic_cast<frmSynOrganizations&>(d)); });
        driver->answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_Synchronize"));
    }
    static void press(SSCommand* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void clickRow(frmSynchronize& dialog, int row) {
        QTest::mouseClick(dialog.dtProcess->viewport(), Qt::LeftButton, {},
                          dialog.dtProcess->cellRect(row, 1).center());
    }
    QString savedText() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString url() const { return server.url().toLower(); }

    QString path;
};

TEST_F(PublishRoadTest, ANewProcessThenANewVersionThenAnOverwrite) {
    cDocument& document = startWithSample();
    path = root.filePath(QStringLiteral("docs/Sample.qmf"));
    logOn();
    ASSERT_TRUE(tool(QStringLiteral("ID_Synchronize")).enabled());

    inDialog(
        [&](frmSynchronize& dialog) {
            // A process new on this server: no versions, nothing to overwrite.
            EXPECT_EQ(dialog.dtProcess->rowCount(), 0);
            EXPECT_FALSE(dialog.cmdUpdateVersion->isEnabled());
            EXPECT_TRUE(dialog.cmdNewVersion->isEnabled());
            EXPECT_TRUE(dialog.lblConnection->Caption().endsWith(url()));
            press(dialog.cmdNewVersion);
            ASSERT_EQ(dialog.dtProcess->rowCount(), 1);
            EXPECT_EQ(dialog.dtProcess->value(0, 1).toInt(), 1);
            EXPECT_TRUE(dialog.cmdUpdateVersion->isEnabled());
            EXPECT_FALSE(dialog.isBusy());

            // The second click publishes a new version of the recorded process, made active.
            dialog.chkSetAsActive->click();
            press(dialog.cmdNewVersion);
            ASSERT_EQ(dialog.dtProcess->rowCount(), 2);
            EXPECT_TRUE(dialog.dtProcess->isRowSelected(1));
            EXPECT_EQ(dialog.dtProcess->picture(1, 2), QStringLiteral("Active"));
            EXPECT_EQ(dialog.dtProcess->picture(0, 2), QString());
            EXPECT_EQ(dialog.dtProcess->text(0, 4), QStringLiteral("Ana Ruiz"));
            keepPicture(dialog, QStringLiteral("publish.png"));
            press(dialog.cmdCancel);
        },
        cancelChoice);
    EXPECT_EQ(server.operations(), (QStringList{"GetServerOrganizations", "GetNewProcessId", "GetNextVersion",
                                                "GetConnectedUser", "PublishProcess", "GetProcess", "GetNextVersion",
                                                "GetConnectedUser", "PublishVersion", "GetProcess"}));
    ASSERT_EQ(server.processes.size(), 1);
    const qint32 id = server.processes.firstKey();
    const auto& versions = server.processes.first().versions;
    ASSERT_EQ(versions.size(), 2);
    EXPECT_FALSE(versions.at(0).active);
    EXPECT_TRUE(versions.at(1).active);

    // The record: the server's id, this server, the last version, the user; and on disk.
    ASSERT_TRUE(records(document).Exists(url()));
    const Publication record = records(document).Item(url());
    EXPECT_EQ(record.GetServerProcessId(), id);
    EXPECT_EQ(record.GetVersion(), 2);
    EXPECT_FALSE(record.GetDate().isEmpty());
    EXPECT_EQ(record.GetUser().GetUserId(), QStringLiteral("ana"));
    EXPECT_EQ(record.GetUser().GetPrfId(), QStringLiteral("Analyst"));
    EXPECT_FALSE(document.IsChanged());
    EXPECT_EQ(recordedVersion(savedText()), 2);
    // The text sent already carried the record with the version being published.
    EXPECT_EQ(recordedVersion(versions.at(0).document), 1);
    EXPECT_EQ(recordedVersion(versions.at(1).document), 2);

    // Overwrite the first version: the record now names it.
    inDialog([&](frmSynchronize& dialog) {
        ASSERT_EQ(dialog.dtProcess->rowCount(), 2);
        EXPECT_TRUE(dialog.dtProcess->isRowSelected(1));  // the recorded version
        clickRow(dialog, 0);
        press(dialog.cmdUpdateVersion);
        EXPECT_TRUE(dialog.dtProcess->isRowSelected(0));
        press(dialog.cmdCancel);
    });
    EXPECT_EQ(records(document).Item(url()).GetVersion(), 1);
    EXPECT_EQ(recordedVersion(server.processes.first().versions.at(0).document), 1);
    EXPECT_EQ(recordedVersion(savedText()), 1);
}

TEST_F(PublishRoadTest, ARefusedPublicationLeavesTheDocumentAsItWasAndSaysWhy) {
    cDocument& document = startWithSample();
    path = root.filePath(QStringLiteral("docs/Sample.qmf"));
    logOn();
    const QString before = savedText();
    ASSERT_EQ(recordedVersion(before), -1);
    const qsizetype asked = driver->messages().size();

    inDialog(
        [&](frmSynchronize& dialog) {
            // A first publication refused: no record, nothing saved, the server's text shown.
            server.refuseNext(QStringLiteral("PublishProcess"), QStringLiteral("The repository is full"));
            driver->answerMessage(MsgResult::Ok);
            press(dialog.cmdNewVersion);
            EXPECT_FALSE(records(document).Exists(url()));
            EXPECT_EQ(dialog.dtProcess->rowCount(), 0);
            EXPECT_TRUE(dialog.cmdNewVersion->isEnabled());
            EXPECT_FALSE(dialog.isBusy());

            // Published; then each refused step of a new version and of an overwrite leaves the
            // record exactly as it was.
            press(dialog.cmdNewVersion);
            ASSERT_TRUE(records(document).Exists(url()));
            const QString recorded = records(document).Item(url()).GetXml().xml();
            for (const char* operation : {"GetNextVersion", "GetConnectedUser", "PublishVersion"}) {
                server.refuseNext(QLatin1String(operation), QStringLiteral("Refused ") + QLatin1String(operation));
                driver->answerMessage(MsgResult::Ok);
                press(dialog.cmdNewVersion);
                EXPECT_EQ(records(document).Item(url()).GetXml().xml(), recorded) << operation;
                EXPECT_TRUE(driver->messages().last().message.text.contains(QLatin1String(operation))) << operation;
            }
            clickRow(dialog, 0);
            server.refuseNext(QStringLiteral("UpdateVersion"), QStringLiteral("Refused UpdateVersion"));
            driver->answerMessage(MsgResult::Ok);
            press(dialog.cmdUpdateVersion);
            EXPECT_EQ(records(document).Item(url()).GetXml().xml(), recorded);
            EXPECT_EQ(dialog.dtProcess->rowCount(), 1);
            press(dialog.cmdCancel);
        },
        cancelChoice);
    ASSERT_EQ(driver->messages().size(), asked + 5);
    EXPECT_EQ(driver->messages().at(asked).message.icon, MsgIcon::Critical);
    EXPECT_TRUE(driver->messages().at(asked).message.text.contains(QStringLiteral("The repository is full")));
    EXPECT_EQ(server.processes.first().versions.size(), 1);
    EXPECT_NE(savedText(), before);  // the accepted publication was saved, the refused ones not
    EXPECT_EQ(recordedVersion(savedText()), 1);
}

TEST_F(PublishRoadTest, OverwritingWithoutASelectedRowAsksForOneAndCallsNothing) {
    startWithSample();
    logOn();
    inDialog(
        [&](frmSynchronize& dialog) {
            press(dialog.cmdNewVersion);
            dialog.dtProcess->setCurrentCell(-1, -1);
            server.requests.clear();
            driver->answerMessage(MsgResult::Ok);
            press(dialog.cmdUpdateVersion);
            EXPECT_TRUE(server.requests.isEmpty());
            EXPECT_EQ(driver->messages().last().message.text,
                      QStringLiteral("Must select Business Process To Update first."));
            press(dialog.cmdCancel);
        },
        cancelChoice);
}

TEST_F(PublishRoadTest, AFailedReadingDisablesEveryToolOfTheDialog) {
    cDocument& document = startWithSample();
    logOn();
    // A record whose reading the server refuses.
    server.refuseNext(QStringLiteral("GetProcess"), QStringLiteral("No process 999"));
    Publication record;
    record.InitNew();
    record.SetServerUrl(url());
    record.SetServerProcessId(999);
    records(document).Add(record);
    driver->answerModal([&](QDialog& d) {
        auto& dialog = dynamic_cast<frmSynchronize&>(d);
        EXPECT_TRUE(dialog.readingFailed());
        for (SSCommand* b : {dialog.cmdNewVersion, dialog.cmdUpdateVersion, dialog.cmdProfilesOrganizations})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(dialog.cmdCancel->isEnabled());
        press(dialog.cmdCancel);
    });
    driver->answerMessage(MsgResult::Ok);  // the refused reading, at the first activation
    click(QStringLiteral("ID_Synchronize"));
    EXPECT_TRUE(driver->messages().last().message.text.contains(QStringLiteral("No process 999")));
}

TEST_F(PublishRoadTest, TheOrganisationsCellShowsWhatAVersionWasPublishedTo) {
    startWithSample();
    logOn();
    inDialog(
        [&](frmSynchronize& dialog) {
            press(dialog.cmdNewVersion);
            press(dialog.cmdCancel);
        },
        cancelChoice);
    // What the server kept with the version: two organisations, profiles in no order, one without.
    server.processes.first().versions.first().organizations = QStringLiteral(
        "<Organizations>"
        "<Organization><OrgId>12</OrgId><UOId>3</UOId><Name>Sales</Name>"
        "<Profiles><Profile><PrfId>Seller</PrfId></Profile><Profile><PrfId>Manager</PrfId></Profile></Profiles>"
        "</Organization>"
        "<Organization><OrgId>40</OrgId><UOId>1</UOId><Name>Audit</Name></Organization>"
        "</Organizations>");
    QStringList shown;
    inDialog([&](frmSynchronize& dialog) {
        ASSERT_EQ(dialog.dtProcess->rowCount(), 1);
        driver->answerModal([&](QDialog& d) {
            auto& view = dynamic_cast<frmDisplayProfilesOrgs&>(d);
            for (const platform::TreeNode& org : view.treeOrg->root().children()) {
                shown << org.text();
                for (const platform::TreeNode& profile : org.children()) shown << QStringLiteral("  ") + profile.text();
            }
            keepPicture(view, QStringLiteral("publish-organizations.png"));
            press(view.cmdClose);
        });
        const QRect cell = dialog.dtProcess->cellRect(0, 5);
        QTest::mouseClick(dialog.dtProcess->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 4, cell.center().y()));
        press(dialog.cmdCancel);
    });
    EXPECT_EQ(shown,
              (QStringList{"Sales - OrgId: 12 - UOId: 3", "  Manager", "  Seller", "Audit - OrgId: 40 - UOId: 1"}));
}

TEST_F(PublishRoadTest, TheOrganisationsChosenGoWithThePublicationAndComeBackTicked) {
    cDocument& document = startWithSample();
    server.addOrganization(QStringLiteral("O2"), QStringLiteral("Audit"), QStringLiteral("U2"));
    for (const char* name : {"Seller", "Manager"}) {
        ProcessProfile profile;
        profile.InitNew();
        profile.SetName(QLatin1String(name));
        document.GetBusinessProcess().GetProfiles().Add(profile);
    }
    logOn();

    // A new process: the choice opens by itself; Sales gets Seller through the lists.
    inDialog(
        [&](frmSynchronize& dialog) {
            press(dialog.cmdNewVersion);
            press(dialog.cmdCancel);
        },
        [&](frmSynOrganizations& choice) {
            ASSERT_EQ(choice.lstOrganizaciones->count(), 2);
            ASSERT_EQ(choice.lstPerfiles->count(), 2);
            EXPECT_EQ(choice.lstOrganizaciones->item(1).text(), QStringLiteral("Sales - ID: O1 - UOId: U1"));
            // Apply without ticks says what is missing and changes nothing.
            driver->answerMessage(MsgResult::Ok);
            press(choice.cmdAplicarSelecciones);
            EXPECT_EQ(driver->messages().last().message.icon, MsgIcon::Information);
            choice.lstOrganizaciones->item(1).setChecked(true);
            choice.lstPerfiles->item(1).setChecked(true);
            press(choice.cmdAplicarSelecciones);
            press(choice.cmdAplicarSelecciones);  // twice changes nothing
            const QList<platform::TreeNode> orgs = choice.treeOrgs->root().children();
            ASSERT_EQ(orgs.size(), 2);
            EXPECT_EQ(orgs.at(0).children().at(0).checked(), 1);  // Sales / Seller
            EXPECT_EQ(orgs.at(0).children().at(1).checked(), 0);
            EXPECT_EQ(orgs.at(1).children().at(0).checked(), 0);  // Audit untouched
            press(choice.cmdOk);
        });
    ProcessOrganizations sent;
    sent.LoadXml(records(document).Item(url()).GetOrganizationsXml().cloneNode(true));
    ASSERT_EQ(sent.GetList().size(), 2);  // every organisation of the server, Audit without profiles
    ASSERT_TRUE(sent.Exists(QStringLiteral("O1"), QStringLiteral("U1")));
    QStringList salesProfiles;
    for (const ProcessProfile& p : sent.Item(QStringLiteral("O1"), QStringLiteral("U1")).GetProfiles())
        salesProfiles << p.GetName();
    EXPECT_EQ(salesProfiles, QStringList{"Seller"});
    EXPECT_TRUE(server.processes.first().versions.first().organizations.contains(QStringLiteral("Seller")));

    // Later: the choice opens with the record's ticks; "Check All" on Audit, then a new version.
    inDialog([&](frmSynchronize& dialog) {
        driver->answerModal([&](QDialog& d) {
            auto& choice = dynamic_cast<frmSynOrganizations&>(d);
            const QList<platform::TreeNode> orgs = choice.treeOrgs->root().children();
            ASSERT_EQ(orgs.size(), 2);
            EXPECT_EQ(orgs.at(0).children().at(0).checked(), 1);
            EXPECT_EQ(orgs.at(1).children().at(0).checked(), 0);
            choice.treeOrgs->selectNode(orgs.at(1));
            choice.mnuCheckAll->trigger();
            // The space bar on a profile node toggles it; on an organisation node nothing.
            choice.treeOrgs->selectNode(orgs.at(0).children().at(0));
            choice.treeOrgs->setFocus();
            QTest::keyClick(choice.treeOrgs, Qt::Key_Space);
            EXPECT_EQ(orgs.at(0).children().at(0).checked(), 0);
            press(choice.cmdOk);
        });
        press(dialog.cmdProfilesOrganizations);
        press(dialog.cmdNewVersion);
        press(dialog.cmdCancel);
    });
    ProcessOrganizations second;
    second.LoadXml(records(document).Item(url()).GetOrganizationsXml().cloneNode(true));
    EXPECT_TRUE(second.Item(QStringLiteral("O1"), QStringLiteral("U1")).GetProfiles().isEmpty());
    EXPECT_EQ(second.Item(QStringLiteral("O2"), QStringLiteral("U2")).GetProfiles().size(), 2);
}

TEST_F(PublishRoadTest, CancellingTheChoiceKeepsTheSelectionAndAFailedReadingDisablesOk) {
    startWithSample();
    logOn();
    server.refuseNext(QStringLiteral("GetServerOrganizations"), QStringLiteral("Directory offline"));
    inDialogAnswering(
        [&](frmSynchronize& dialog) {
            EXPECT_TRUE(dialog.organizationSelection().elements().isEmpty());
            press(dialog.cmdCancel);
        },
        [&](frmSynOrganizations& choice) {
            EXPECT_FALSE(choice.cmdOk->isEnabled());
            EXPECT_EQ(choice.treeOrgs->nodeCount(), 0);
            press(choice.cmdCancel);
            EXPECT_TRUE(choice.Cancelado());
        });
    EXPECT_TRUE(driver->messages().last().message.text.contains(QStringLiteral("Directory offline")));
}
