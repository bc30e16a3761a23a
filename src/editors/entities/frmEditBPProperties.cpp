/*
 * Edits the description, author, comments, extended properties and published servers of a business
 * process. Form_Load fills the controls and sets up what the edit works on: mText for the
 * description texts, mExtProps for the extended values and oDeletedServers for the servers to
 * drop. The process itself is left alone until OK, when cmdOk_Click saves the open text, validates
 * and calls Store. Store writes all the parts or puts the earlier ones back, and oNodos takes the
 * new texts after it has succeeded.
 */
#include "editors/entities/frmEditBPProperties.h"

#include "base/UiServices.h"
#include "core/General.h"
#include "core/DialogKit.h"
#include "editors/extprops/ExtendedPropertiesTab.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <cmath>
#include <vector>

using DialogKit::make;
using DialogKit::place;

namespace {
const QString Section = QStringLiteral("frmEditBPProperties");

QString generalDate(const QDateTime& when) { return QLocale().toString(when, QLocale::ShortFormat); }

// A publication's stored date (serial day and fraction digits) as the user reads dates.
QString publicationDate(const Publication& publication) {
    // Joins the two stored parts into one number: whole days in front of the point, the time of
    // day as the fraction behind it.
    const double serial = General::MergeDateTime(publication.GetDate(), publication.GetTime());
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // Days become milliseconds. A serial of 2.25 gives 194400000, which counted from 30 December
    // 1899 is 1 January 1900, 06:00. Rounding matters because many fractions have no exact binary
    // form, and cutting off could land a millisecond early.
    return generalDate(epoch.addMSecs(qint64(std::llround(serial * 86400000.0))));
}

// Copies of some children of an element, to put them back as they were: each child keeps its
// identity, and one that was missing is removed again.
class KeptChildren {
public:
    // Keeps for each name both the live element and a deep copy of it. A child that does not exist
    // is recorded with two null nodes, which tells restore to remove one made later.
    KeptChildren(const XmlNode& parent, std::initializer_list<const char*> names) : parent_(parent) {
        for (const char* name : names) {
            const XmlNode child = parent_.child(name);
            kept_.push_back({name, child, child ? child.cloneNode(true) : XmlNode()});
        }
    }

    // Puts each recorded part back in three steps: drop what was not there before, bring the
    // original element back to its place, then refill it from the copy.
    void restore() {
        for (Kept& k : kept_) {
            XmlNode now = parent_.child(k.name);
            if (!k.element) {
                // The part did not exist at the start, so one found now was added since.
                if (now) parent_.removeChild(now);
                continue;
            }
            // A part written as a whole took the place of the element.
            if (now != k.element) {
                if (now)
                    parent_.replaceChild(k.element, now);
                else
                    parent_.appendChild(k.element);
            }
            // The element stays the same node and just its content is exchanged, so handles to it
            // held elsewhere go on pointing into the document.
            k.element.removeAllChildren();
            for (XmlNode& child : k.copy.childNodes()) k.element.appendChild(child);
        }
        // The collections' key indexes read the parts again.
        parent_.ownerDocument().noteEdit();
    }

private:
    struct Kept {
        // Only the pointer is kept, so the names must outlive the object, as string literals do.
        const char* name;
        XmlNode element;
        XmlNode copy;
    };
    XmlNode parent_;
    std::vector<Kept> kept_;
};
}  // namespace

frmEditBPProperties::frmEditBPProperties()
    : DialogForm(Section),
      ssTabProperties(make<platform::TabControl>(body(), "ssTabProperties")),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())) {
    setWindowTitle(QStringLiteral("Business Process Properties"));
    QWidget* general = ssTabProperties->add(QStringLiteral("General"), QStringLiteral("General")).page();
    QWidget* synchronize = ssTabProperties->add(QStringLiteral("Synchronize"), QStringLiteral("Synchronize")).page();
    QWidget* extended =
        ssTabProperties->add(QStringLiteral("ExtendedProperties"), QStringLiteral("Extended Properties")).page();

    const auto label = [](QWidget* parent, const char* name, const char* caption) {
        return make<SSPanel>(parent, name, QString::fromLatin1(caption));
    };
    // Has to come before the place calls below: the language box, the description box and their
    // labels are used there.
    makeDescriptionBlock(general, QStringLiteral("Description Language"));
    lblComments = label(general, "lblComments", "Comments");
    rtfComments = make<platform::RichTextBox>(general, "rtfComments");
    lblAuthor = label(general, "lblAuthor", "Author");
    txtAuthor = make<QLineEdit>(general, "txtAuthor");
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

    TreeServers = make<platform::TreeView>(synchronize, "TreeServers");
    cmdDeleteServer = make<SSCommand>(synchronize, "cmdDeleteServer", QStringLiteral("&Delete Server"));
    // Stays off until TreeServers_NodeClick finds a server node selected.
    cmdDeleteServer->setEnabled(false);
    place(TreeServers, 135, 135, 7665, 3300);
    place(cmdDeleteServer, 6300, 3510, 1500, 375);

    // The process's extended properties, edited in a copy of its values that OK hands back.
    ExtendedPropertiesTab::Host host;
    host.formName = Section;
    host.entityKind = QStringLiteral("BusinessProcess");
    // The host gets functions, not values, because the opener sets the process and the languages
    // after construction and Form_Load makes mExtProps later still. Anything read here would still
    // be empty.
    host.values = [this] {
        if (!mExtProps) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No process was given to edit"));
        return *mExtProps;
    };
    host.attributeIds = [this] {
        // Without a process the list of attribute ids is empty; unlike the values above, this does
        // not throw.
        return OBPOrg ? ExtendedPropertiesTab::AttributeIds(OBPOrg->GetAttributes()) : QStringList();
    };
    host.languages = [this] { return oLanguages; };
    extendedPropertiesTab = ExtendedPropertiesTab::place(*this, host, extended);

    DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOk, cmdCancel});
    resize(tw(8085), tw(5070));

    // The pictures come from the list shipped under frmEditCondition, so Section would be the
    // wrong name here.
    ImgIconos = platform::ImageList::shipped(QStringLiteral("frmEditCondition"), QStringLiteral("ImgIconos"));
    showFlags(ImgIconos);
    quietStep([&] { imgTree = platform::ImageList::shipped(Section, QStringLiteral("imgTree")); });
    // A key that is not in the list gives an empty icon, so the tree can be shown without its
    // pictures.
    TreeServers->setPictureLookup(
        [this](const QString& key) { return imgTree.exists(key) ? imgTree.icon(key) : QIcon(); });

    attachDescriptions(this, Section, lUpdating, [this](const Failure& f, const QString& h) { report(f, h, true); });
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

void frmEditBPProperties::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmEditBPProperties.ChangeLanguage"));
    // Without the texts the captions from the constructor stay.
    if (!texts) return;
    using namespace DialogKit;
    applyTexts(*texts, Section,
               {{this, Title},
                {cmdOk},
                {cmdCancel},
                {cmdDeleteServer},
                {cmdSetAsDefault, ToolTip},
                {lblLanguage},
                {lblDescription},
                {lblComments},
                {lblAuthor},
                {lblCreated},
                {lblModified},
                {lblLastAccess},
                {ssTabProperties, Tabs}});
    // The tab looks up its own captions through this function, which reads them from this form's
    // section.
    extendedPropertiesTab->ChangeLanguage([&](const QString& key) { return texts->get(Section, key); });
    // LabelOrganizations becomes a node's text in FillServers, so the messages must be loaded
    // before the tree is filled.
    applyMessages(*texts, Section,
                  {{&LabelOrganizations, QStringLiteral("LabelOrganizations")},
                   {&MsgConfirmDeleteServer, QStringLiteral("MsgConfirmDeleteServer")}});
}

void frmEditBPProperties::Form_Load() {
    fitTextsAfterLoad();
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // Comes after ChangeLanguage, which sets the title anew and would lose the space.
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    {
        // Marks the changes made below as loading and not as the user's; the flag falls back at
        // the end of this block.
        ScopedFlag<bool> loading(lUpdating, true);
        // Loading starts with no server marked for deletion.
        oDeletedServers.clear();
        // Without the process or the texts nothing could be handed back: OK stays off.
        if (!step(
                [&] {
                    if (!OBPOrg || oNodos.isNull())
                        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No process was given to edit"));
                    rtfComments->setText(OBPOrg->GetComments());
                    txtAuthor->setText(OBPOrg->GetAuthor());
                    // The order counts: mDescriptions works on the item inside mText, so mText
                    // must be built first.
                    mText.emplace(oNodos);
                    mDescriptions->setLanguages(oLanguages);
                    mDescriptions->setItem(mText->item());
                    // The values' copy; a process without values starts from an empty list.
                    mExtProps.emplace();
                    const XmlNode values = OBPOrg->GetExtPropValuesXml(true);
                    if (values) mExtProps->LoadXml(values.cloneNode(true));
                    // The values as text, taken right after loading. Store compares against it to
                    // see whether the user changed anything; both sides come from GetXml(false),
                    // so equal values give equal text.
                    mExtPropsLoaded = mExtProps->GetXml(false).xml();
                },
                log)) {
            cmdOk->setEnabled(false);
            return;
        }
        step(
            [&] {
                const QFileInfo file(BPFileName);
                // With no file name, or a path that is not a file, the three labels stay without a
                // date.
                if (BPFileName.isEmpty() || !file.isFile()) return;
                // Some file systems record no creation time. The time of the last metadata change
                // then stands in for it.
                const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
                // The date is added behind the caption, so the caption must already be in the
                // user's language.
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
        // Stands in a step of its own, so a publication that cannot be shown does not keep the
        // extended properties from loading.
        step([&] { FillServers(); }, log);
        step([&] { extendedPropertiesTab->FillExtendedProperties(); }, log);
    }
    // Stands outside the block because lUpdating must be back to its former value, so that the
    // change is handled like one by the user.
    step([&] { mDescriptions->cmbDescriptionLanguages_Change(); }, log);
}

// Builds one branch for each publication: the server at the top, below it the lines with its
// details, and under the organizations line each organization with its profiles. The tree is
// cleared first, so a second call does not double the servers.
void frmEditBPProperties::FillServers() {
    traced("frmEditBPProperties.FillServers", [&] {
        TreeServers->clearNodes();
        if (!OBPOrg) return;
        for (const Publication& publication : OBPOrg->GetPublications().GetList()) {
            // The node's text is the bare server URL. DeleteServer later takes it as the key of
            // the publication, so nothing may be added to it for display.
            platform::TreeNode server = TreeServers->addNode(TreeServers->root(), QString(), publication.GetServerUrl(),
                                                             QStringLiteral("Server"), QStringLiteral("Server"));
            // The tag tells server nodes from the lines below them; the delete button and
            // DeleteServer go by it.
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
                // The ids stand beside the name, so two organizations with the same name can be
                // told apart, as in "Sales - OrgId: 1 - UOId: 2".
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
    // Follows the selected node: on for a server, off for the lines below it or when nothing is
    // selected.
    cmdDeleteServer->setEnabled(node.isValid() && node.tag() == QLatin1String("SERVER"));
}

void frmEditBPProperties::DeleteServer() {
    traced("frmEditBPProperties.DeleteServer", [&] {
        const platform::TreeNode node = TreeServers->selectedNode();
        // Checked here again, so the method does not depend on the state of the button.
        if (!node.isValid() || node.tag() != QLatin1String("SERVER")) return;
        MessageRequest question{MsgConfirmDeleteServer, windowTitle(), MsgIcon::Question, MsgButtons::YesNo};
        question.defaultButton = 1;  // No
        if (ui().message(question) != MsgResult::Yes) return;
        // The text must be read before the node is removed. The server is just noted here: Store
        // removes its publication on OK, and after Cancel it is still there.
        oDeletedServers.append(node.text());
        TreeServers->removeNode(node);
        // The deleted node was the selected one, so the button waits for the next click on a
        // server.
        cmdDeleteServer->setEnabled(false);
    });
}

// Writes the edited data into the process as all or nothing: either every part is stored or the
// guard below takes the changes back. A failure still goes on to cmdOk_Click, which then keeps the
// dialog open.
void frmEditBPProperties::Store(const XmlNode& description) {
    traced("frmEditBPProperties.Store", [&] {
        if (!OBPOrg) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No process was given to edit"));
        BusinessProcess& process = *OBPOrg;
        // Must be taken before the first setter runs, or the copies would already hold new data.
        // The three names cover the parts written below.
        KeptChildren kept(process.GetXml(), {"Properties", "ExtendedPropertyValues", "Publications"});
        bool stored = false;
        bool titleGiven = false;
        // A failure takes back the title first (the hook writes the process's description too),
        // then the process's parts exactly as they were.
        const auto takeBack = qScopeGuard([&] {
            // The guard runs on every way out, also when a call throws; stored tells a finished
            // run from a broken one.
            if (stored) return;
            // oNodos still holds the old title at this point, because cmdOk_Click replaces it
            // after Store has returned.
            if (titleGiven)
                step([&] { hooks.storeTitle(oNodos.cloneNode(true)); },
                     [&](const Failure& f) { report(f, QStringLiteral("Store"), false); });
            step([&] { kept.restore(); }, [&](const Failure& f) { report(f, QStringLiteral("Store"), false); });
        });
        process.SetAuthor(txtAuthor->text().trimmed());
        process.SetComments(rtfComments->text().trimmed());
        process.SetDescription(description.cloneNode(true));
        // Unchanged values are left as they are, so a process without any gains no empty list.
        if (mExtProps && mExtProps->GetXml(false).xml() != mExtPropsLoaded)
            process.SetExtPropValuesXml(mExtProps->GetXml(false).cloneNode(true));
        Publications publications = process.GetPublications();
        for (const QString& server : oDeletedServers) publications.Remove(server.toLower());
        if (hooks.storeTitle) {
            // Set before the call, so a hook that fails halfway is also given the old title again.
            titleGiven = true;
            hooks.storeTitle(description.cloneNode(true));
        }
        // Must stay the last statement: whatever throws before it leaves the flag false and sets
        // off the way back.
        stored = true;
    });
}

void frmEditBPProperties::cmdOk_Click() {
    const QString handler = QStringLiteral("cmdOk_Click");
    // Needed beside ok because data refused by ValidateData is no failure: the step then ends
    // well, yet nothing was stored.
    bool handedBack = false;
    const bool ok = step(
        [&] {
            // Brings the text now in the box into the working texts first; otherwise the last edit
            // would be missing from both the check and the result.
            mDescriptions->SaveDescriptionData();
            if (!ValidateData()) return;
            // The edited texts go into a copy of the given title; the title itself changes
            // only once everything is stored.
            XmlNode description = oNodos.cloneNode(true);
            mText->writeBack(description);
            Store(description);
            // From here on the opener finds the edited title in oNodos.
            oNodos = description;
            handedBack = true;
        },
        [&](const Failure& f) { report(f, handler, true); });
    if (!ok || !handedBack) return;  // the dialog stays open; the document is as it was
    // Cleared only once everything is stored, since the opener takes the result on the strength of
    // Cancelado().
    mCancelled = false;
    closeDialog(true, handler);
}

// Needs no undoing: the edits are in the controls and the working copies, and the process has not
// been written to.
void frmEditBPProperties::cmdCancel_Click() {
    mCancelled = true;
    closeDialog(false, QStringLiteral("cmdCancel_Click"));
}
