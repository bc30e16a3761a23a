#include "editors/entities/frmEditBPProperties.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "editors/extprops/ExtendedPropertiesTab.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/diagram/NetManager.h"

#include <QDateTime>
#include <QLabel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString Section = QStringLiteral("frmEditBPProperties");

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(DialogForm::tw(left), DialogForm::tw(top), DialogForm::tw(width), DialogForm::tw(height));
}

QString generalDate(const QDateTime& when) { return QLocale().toString(when, QLocale::ShortFormat); }

// A publication's stored date (serial day and fraction digits) as the user reads dates.
QString publicationDate(const Publication& publication) {
    const double serial = General::MergeDateTime(publication.GetDate(), publication.GetTime());
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return generalDate(epoch.addMSecs(qint64(std::llround(serial * 86400000.0))));
}
}  // namespace

frmEditBPProperties::frmEditBPProperties()
    : DialogForm(Section),
      ssTabProperties(new platform::TabControl(body())),
      cmdOk(new SSCommand(body(), QStringLiteral("&Ok"))),
      cmdCancel(new SSCommand(body(), QStringLiteral("&Cancel"))) {
    setWindowTitle(QStringLiteral("Business Process Properties"));
    ssTabProperties->setObjectName(QStringLiteral("ssTabProperties"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setCancel(true);
    for (SSCommand* b : {cmdOk, cmdCancel}) b->setFixedSize(tw(1245), tw(375));
    QWidget* general = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* synchronize = ssTabProperties->add(QStringLiteral("Synchronize"), QStringLiteral("Synchronize")).page();
    QWidget* extended =
        ssTabProperties->add(QStringLiteral("ExtendedProperties"), QStringLiteral("Extended Properties")).page();

    const auto label = [](QWidget* parent, const char* name, const char* caption) {
        auto* l = new SSPanel(parent, QString::fromLatin1(caption));
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblLanguage = label(general, "lblLanguage", "Description Language");
    cmbDescriptionLanguages = new platform::ComboBox(general);
    cmbDescriptionLanguages->setObjectName(QStringLiteral("cmbDescriptionLanguages"));
    cmdSetAsDefault = new SSCommand(general);
    cmdSetAsDefault->setObjectName(QStringLiteral("cmdSetAsDefault"));
    lblDescription = label(general, "lblDescription", "Description");
    rtfDescription = new platform::RichTextBox(general);
    rtfDescription->setObjectName(QStringLiteral("rtfDescription"));
    lblComments = label(general, "lblComments", "Comments");
    rtfComments = new platform::RichTextBox(general);
    rtfComments->setObjectName(QStringLiteral("rtfComments"));
    lblAuthor = label(general, "lblAuthor", "Author");
    txtAuthor = new QLineEdit(general);
    txtAuthor->setObjectName(QStringLiteral("txtAuthor"));
    txtAuthor->setMaxLength(255);
    lblCreated = label(general, "lblCreated", "Created:");
    lblModified = label(general, "lblModified", "Modified:");
    lblLastAccess = label(general, "lblLastAccess", "Last Access:");
    place(lblLanguage, 135, 135, 2790, 285);
    place(cmbDescriptionLanguages, 135, 420, 2790, 315);
    place(cmdSetAsDefault, 2925, 420, 360, 315);
    place(lblDescription, 135, 780, 2790, 285);
    place(rtfDescription, 135, 1065, 7665, 900);
    place(lblComments, 135, 2010, 1635, 285);
    place(rtfComments, 135, 2295, 7665, 900);
    place(lblAuthor, 135, 3255, 1000, 285);
    place(txtAuthor, 1170, 3255, 6630, 285);
    place(lblCreated, 135, 3630, 2500, 285);
    place(lblModified, 2700, 3630, 2500, 285);
    place(lblLastAccess, 5265, 3630, 2535, 285);

    TreeServers = new platform::TreeView(synchronize);
    TreeServers->setObjectName(QStringLiteral("TreeServers"));
    cmdDeleteServer = new SSCommand(synchronize, QStringLiteral("&Delete Server"));
    cmdDeleteServer->setObjectName(QStringLiteral("cmdDeleteServer"));
    cmdDeleteServer->setEnabled(false);
    place(TreeServers, 135, 135, 7665, 3300);
    place(cmdDeleteServer, 6300, 3510, 1500, 375);

    // The process's extended properties, edited in a copy of its values that OK hands back.
    ExtendedPropertiesTab::Host host;
    host.formName = Section;
    host.entityKind = QStringLiteral("BusinessProcess");
    host.values = [this] {
        if (!mExtProps) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No process was given to edit"));
        return *mExtProps;
    };
    host.attributeIds = [this] {
        return OBPOrg ? ExtendedPropertiesTab::AttributeIds(OBPOrg->GetAttributes()) : QStringList();
    };
    host.languages = [this] { return oLanguages; };
    extendedPropertiesTab = ExtendedPropertiesTab::place(*this, host, extended);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(60), tw(60), tw(60), tw(60));
    layout->addWidget(ssTabProperties, 1);
    layout->addLayout(buttons);
    resize(tw(8085), tw(5070));

    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("ImgIconos"));
    cmbDescriptionLanguages->setPictureLookup(
        [this](const QString& key) { return ImgIconos.exists(key) ? ImgIconos.icon(key) : QIcon(); });
    if (ImgIconos.exists(DescriptionLanguages::flagPicture()))
        cmdSetAsDefault->setPicture(ImgIconos.picture(DescriptionLanguages::flagPicture()));
    quietStep([&] { imgTree = platform::ImageList::shipped(Section, QStringLiteral("imgTree")); });
    TreeServers->setPictureLookup(
        [this](const QString& key) { return imgTree.exists(key) ? imgTree.icon(key) : QIcon(); });

    DescriptionLanguages::attach(mDescriptions, this, Section, cmbDescriptionLanguages, cmdSetAsDefault, rtfDescription,
                                 lUpdating, [this](const Failure& f, const QString& h) { report(f, h, true); });
    connect(TreeServers, &platform::TreeView::nodeClick, this, [this] { TreeServers_NodeClick(); });
    connect(cmdDeleteServer, &SSCommand::Click, this,
            [this] { handle(QStringLiteral("cmdDeleteServer_Click"), [&] { DeleteServer(); }); });
    connect(cmdOk, &SSCommand::Click, this, &frmEditBPProperties::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmEditBPProperties::cmdCancel_Click);
}

ColorScheme frmEditBPProperties::colorScheme() {
    ColorScheme scheme;
    scheme
        .foreColor(&SkinColors::GetTextColor,
                   {cmdOk, cmdCancel, cmdSetAsDefault, cmdDeleteServer, ssTabProperties, lblLanguage, lblDescription,
                    lblComments, lblAuthor, lblCreated, lblModified, lblLastAccess})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetPanelBackColor,
                   {cmdSetAsDefault, ssTabProperties, lblLanguage, lblDescription, lblComments, lblAuthor, lblCreated,
                    lblModified, lblLastAccess, panelExtendedProperties})
        .backColor(&SkinColors::GetToolButtonBackColor, {cmdNewExtProp, cmdEditExtProp, cmdDeleteExtProp})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel, cmdDeleteServer});
    return scheme;
}

void frmEditBPProperties::ChangeSettings() {
    colorScheme().applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void frmEditBPProperties::ChangeLanguage() {
    std::optional<TextLoader> texts;
    traced("frmEditBPProperties.ChangeLanguage", [&] { texts.emplace(); });
    if (!texts->isOpen()) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    quietStep([&] { setWindowTitle(text(QStringLiteral("Caption"))); });
    for (SSCommand* b : {cmdOk, cmdCancel, cmdDeleteServer}) quietStep([&] { b->setCaption(text(b->objectName())); });
    quietStep([&] { cmdSetAsDefault->setToolTip(text(cmdSetAsDefault->objectName())); });
    extendedPropertiesTab->ChangeLanguage(text);
    for (SSPanel* l : {lblLanguage, lblDescription, lblComments, lblAuthor, lblCreated, lblModified, lblLastAccess})
        quietStep([&] { l->setCaption(text(l->objectName())); });
    for (int i = 1; i <= ssTabProperties->count(); ++i)
        quietStep([&] {
            platform::Tab& tab = ssTabProperties->tab(i);
            tab.setCaption(text(ssTabProperties->objectName() + QStringLiteral("Tab") + tab.key()));
        });
    const struct {
        const char* key;
        QString* member;
    } messages[] = {{"LabelOrganizations", &LabelOrganizations}, {"MsgConfirmDeleteServer", &MsgConfirmDeleteServer}};
    for (const auto& m : messages) quietStep([&] { *m.member = text(QString::fromLatin1(m.key)); });
}

void frmEditBPProperties::Form_Load() {
    fitTextsAfterLoad();
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    {
        ScopedFlag<bool> loading(lUpdating, true);
        oDeletedServers.clear();
        // Without the process or the texts nothing could be handed back: OK stays off.
        if (!step(
                [&] {
                    if (!OBPOrg || oNodos.isNull())
                        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No process was given to edit"));
                    rtfComments->setText(OBPOrg->GetComments());
                    txtAuthor->setText(OBPOrg->GetAuthor());
                    mText.emplace(oNodos);
                    mDescriptions->setLanguages(oLanguages);
                    mDescriptions->setItem(mText->item());
                    // The values' copy; a process without values starts from an empty list.
                    mExtProps.emplace();
                    const XmlNode values = OBPOrg->GetExtPropValuesXml(true);
                    if (values) mExtProps->LoadXml(values.cloneNode(true));
                    mExtPropsLoaded = mExtProps->GetXml(false).xml();
                },
                log)) {
            cmdOk->setEnabled(false);
            return;
        }
        step(
            [&] {
                const QFileInfo file(BPFileName);
                if (BPFileName.isEmpty() || !file.isFile()) return;
                const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
                lblCreated->setCaption(lblCreated->Caption() + QLatin1Char(' ') + generalDate(created));
                lblModified->setCaption(lblModified->Caption() + QLatin1Char(' ') + generalDate(file.lastModified()));
                lblLastAccess->setCaption(lblLastAccess->Caption() + QLatin1Char(' ') + generalDate(file.lastRead()));
            },
            log);
        step(
            [&] {
                mDescriptions->FillLanguages();
                mDescriptions->MergeLanguages();
            },
            log);
        step([&] { FillServers(); }, log);
        step([&] { extendedPropertiesTab->FillExtendedProperties(); }, log);
    }
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
}

void frmEditBPProperties::FillServers() {
    traced("frmEditBPProperties.FillServers", [&] {
        TreeServers->clearNodes();
        if (!OBPOrg) return;
        for (const Publication& publication : OBPOrg->GetPublications().GetList()) {
            platform::TreeNode server = TreeServers->addNode(TreeServers->root(), QString(), publication.GetServerUrl(),
                                                             QStringLiteral("Server"), QStringLiteral("Server"));
            server.setTag(QStringLiteral("SERVER"));
            const auto line = [&](const QString& text, const char* picture) {
                return TreeServers->addNode(server, QString(), text, QString::fromLatin1(picture),
                                            QString::fromLatin1(picture));
            };
            line(QStringLiteral("Business Process Id: ") + QString::number(publication.GetServerProcessId()),
                 "Process");
            line(QStringLiteral("User               : ") + publication.GetUser().GetName(), "User");
            line(QStringLiteral("Version            : ") + QString::number(publication.GetVersion()), "Version");
            line(QStringLiteral("Date               : ") + publicationDate(publication), "Date");
            platform::TreeNode organizations = line(LabelOrganizations, "Organizations");
            organizations.setSorted(true);
            for (const ProcessOrganization& organization : publication.GetOrganizations()) {
                platform::TreeNode node = TreeServers->addNode(
                    organizations, QString(),
                    organization.GetName() + QStringLiteral(" - OrgId: ") + organization.GetOrgId() +
                        QStringLiteral(" - UOId: ") + organization.GetUOId(),
                    QStringLiteral("Organization"), QStringLiteral("Organization"));
                node.setSorted(true);
                for (const ProcessProfile& profile : organization.GetProfiles())
                    TreeServers->addNode(node, QString(), profile.GetName(), QStringLiteral("Profile"),
                                         QStringLiteral("Profile"));
                node.setExpanded(true);
            }
            organizations.setExpanded(true);
            server.setExpanded(true);
        }
    });
}

void frmEditBPProperties::TreeServers_NodeClick() {
    const platform::TreeNode node = TreeServers->selectedNode();
    cmdDeleteServer->setEnabled(node.isValid() && node.tag() == QLatin1String("SERVER"));
}

void frmEditBPProperties::DeleteServer() {
    traced("frmEditBPProperties.DeleteServer", [&] {
        const platform::TreeNode node = TreeServers->selectedNode();
        if (!node.isValid() || node.tag() != QLatin1String("SERVER")) return;
        MessageRequest question{MsgConfirmDeleteServer, windowTitle(), MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        oDeletedServers.append(node.text());
        TreeServers->removeNode(node);
        cmdDeleteServer->setEnabled(false);
    });
}

void frmEditBPProperties::cmdOk_Click() {
    const bool ok = step(
        [&] {
            mDescriptions->SaveDescriptionData();
            if (!ValidateData()) return;
            // The texts edited go back into the given copy, then the process takes them.
            mText->writeBack(oNodos);
            OBPOrg->SetAuthor(txtAuthor->text().trimmed());
            OBPOrg->SetComments(rtfComments->text().trimmed());
            OBPOrg->SetDescription(oNodos.cloneNode(true));
            Publications publications = OBPOrg->GetPublications();
            for (const QString& server : oDeletedServers) publications.Remove(server.toLower());
            // Unchanged values are left as they are, so a process without any gains no empty list.
            if (mExtProps && mExtProps->GetXml(false).xml() != mExtPropsLoaded)
                OBPOrg->SetExtPropValuesXml(mExtProps->GetXml(false).cloneNode(true));
            mCancelled = false;
        },
        [&](const Failure& f) { report(f, QStringLiteral("cmdOk_Click"), true); });
    if (!ok) {
        mCancelled = true;
        reject();
        return;
    }
    closeDialog(true, QStringLiteral("cmdOk_Click"));
}

void frmEditBPProperties::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}

bool EditProcessProperties(DocumentView& view) {
    return traced("EditProcessProperties", [&] {
        cDocument& doc = view.document();
        NetManager nets;
        const XmlNode root = doc.GetNets().selectSingleNode(QStringLiteral("Net[NetId=$id]"),
                                                            {{QStringLiteral("id"), double(doc.RootNetId())}});
        if (root.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document has no root net"));
        const XmlNode title = nets.GetEntityNode(root, 1, QStringLiteral("TitleEntity")).cloneNode(true);
        frmEditBPProperties dialog;
        dialog.oNodos = title.cloneNode(true);
        dialog.oLanguages = doc.GetLanguagesAvailablesforDoc().cloneNode(true);
        dialog.OBPOrg.emplace(doc.GetBusinessProcess());
        dialog.BPFileName =
            doc.Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text();
        if (ui().runModal(dialog) != QDialog::Accepted || dialog.Cancelado()) return false;
        view.ChangeBusinessProcesDescription(dialog.oNodos.cloneNode(true));
        if (frmDocument* window = view.Window()) {
            // The root net on display: its caption bar shows the new default text too.
            if (doc.CurrentNetId() == doc.RootNetId())
                window->PanelNet->setCaption(nets.GetNetName(doc.CurrentNet()) + QStringLiteral("  "));
            window->RefreshNets(doc.GetNets(), doc.CurrentNetId());
            window->SelectNet(doc.CurrentNetId());
        }
        return true;
    });
}
