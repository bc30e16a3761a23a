#include "document/frmLanguageDoc.h"

#include "core/GeneralDialogs.h"
#include "core/TextLoader.h"
#include "base/UiServices.h"
#include "platform/cCustomize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmLanguageDoc");
const QString Selected = QStringLiteral("SELECTED");
// Languages are found by their exact id, bound as a variable (a name may hold quotes).
const QString ByIdPath = QStringLiteral("Language[LanguageId=$id]");
}  // namespace

frmLanguageDoc::frmLanguageDoc()
    : DialogForm(QStringLiteral("frmLanguageDoc")),
      panelToolBar(new SSPanel(body())),
      cmdNew(new SSCommand(panelToolBar)),
      cmdSetAsDefault(new SSCommand(panelToolBar)),
      cmdDelete(new SSCommand(panelToolBar)),
      panelLanguage(new SSPanel(body())),
      TreeLanguages(new platform::TreeViewX(panelLanguage)),
      cmdOk(new SSCommand(body(), QStringLiteral("Ok"))),
      cmdCancel(new SSCommand(body(), QStringLiteral("Cancel"))) {
    panelToolBar->setObjectName(QStringLiteral("panelToolBar"));
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdSetAsDefault->setObjectName(QStringLiteral("cmdSetAsDefault"));
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    panelLanguage->setObjectName(QStringLiteral("panelLanguage"));
    TreeLanguages->setObjectName(QStringLiteral("TreeLanguages"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setWindowTitle(QStringLiteral("Languages Manager"));

    QStyle* s = style();
    imgIconos.add(0, Selected, s->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    setCaptionIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdNew->setPicture(s->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    cmdSetAsDefault->setPicture(s->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    cmdDelete->setPicture(s->standardIcon(QStyle::SP_TrashIcon).pixmap(16, 16));

    TreeLanguages->setHeaderHidden(true);
    TreeLanguages->setRootIsDecorated(false);
    // The text of an entry finds its Language element: the tree is not edited in place.
    TreeLanguages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeLanguages->setPictureLookup([this](const QString& key) {
        return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon();
    });

    for (SSCommand* b : {cmdNew, cmdSetAsDefault, cmdDelete}) b->setFixedSize(tw(330), tw(330));
    for (SSCommand* b : {cmdOk, cmdCancel}) b->setFixedSize(tw(1245), tw(375));
    cmdCancel->setCancel(true);
    panelToolBar->setFixedHeight(tw(375));

    // The panels lay out their captions; the controls join those layouts.
    panelToolBar->captionLabel()->hide();
    auto* tools = qobject_cast<QBoxLayout*>(panelToolBar->layout());
    tools->setContentsMargins(tw(45), tw(15), 0, tw(15));
    tools->setSpacing(tw(15));
    tools->addWidget(cmdNew);
    tools->addWidget(cmdSetAsDefault);
    tools->addWidget(cmdDelete);
    tools->addStretch(1);

    panelLanguage->captionLabel()->hide();
    auto* tree = qobject_cast<QBoxLayout*>(panelLanguage->layout());
    tree->setContentsMargins(tw(75), tw(90), tw(90), tw(90));
    tree->addWidget(TreeLanguages);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, tw(30), tw(45));
    layout->setSpacing(tw(30));
    layout->addWidget(panelToolBar);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(tw(30), 0, 0, 0);
    middle->addWidget(panelLanguage);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(tw(5055), tw(3465));

    connect(cmdNew, &SSCommand::Click, this, &frmLanguageDoc::cmdNew_Click);
    connect(cmdSetAsDefault, &SSCommand::Click, this, &frmLanguageDoc::cmdSetAsDefault_Click);
    connect(cmdDelete, &SSCommand::Click, this, &frmLanguageDoc::cmdDelete_Click);
    connect(cmdOk, &SSCommand::Click, this, &frmLanguageDoc::cmdOk_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmLanguageDoc::cmdCancel_Click);
    connect(TreeLanguages, &platform::TreeControl::dblClick, this, &frmLanguageDoc::TreeLanguages_DblClick);
    connect(TreeLanguages, &platform::TreeControl::keyDown, this, &frmLanguageDoc::TreeLanguages_KeyDown);
}

ColorScheme frmLanguageDoc::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetToolButtonBackColor, {panelToolBar, cmdSetAsDefault, cmdNew, cmdDelete})
        .backColor(&SkinColors::GetPanelBackColor, {panelLanguage})
        .backColor(&SkinColors::GetButtonBackColor, {cmdOk, cmdCancel});
    return scheme;
}

void frmLanguageDoc::ChangeSettings() {
    colorScheme().applyCurrentSkin([&](const Failure& f) { report(f, QStringLiteral("ChangeSettings"), false); });
}

void frmLanguageDoc::ChangeLanguage() {
    std::optional<TextLoader> texts;
    traced("frmLanguageDoc.ChangeLanguage", [&] { texts.emplace(); });
    if (!texts->isOpen()) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    quietStep([&] { setWindowTitle(text(QStringLiteral("Caption"))); });
    quietStep([&] { cmdOk->setCaption(text(cmdOk->objectName())); });
    quietStep([&] { cmdCancel->setCaption(text(cmdCancel->objectName())); });
    quietStep([&] { cmdNew->setToolTip(text(cmdNew->objectName())); });
    quietStep([&] { cmdDelete->setToolTip(text(cmdDelete->objectName())); });
    quietStep([&] { cmdSetAsDefault->setToolTip(text(cmdSetAsDefault->objectName())); });
    quietStep([&] { msgDeleteLanguage = text(QStringLiteral("MsgDeleteLanguage")); });
    quietStep([&] { msgMustExistOneLanguage = text(QStringLiteral("MsgMustExistOneLanguage")); });
    quietStep([&] { msgNoDefaultLanguageSelected = text(QStringLiteral("MsgNoDefaultLanguageSelected")); });
    quietStep([&] { msgPromptNewLanguage = text(QStringLiteral("MsgPromptNewLanguage")); });
}

void frmLanguageDoc::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    step([&] {
        if (!Languages) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No languages to edit"));
    }, log);
    if (!Languages) return;
    for (const XmlNode& language : Languages.elements()) {
        // An entry whose id repeats another's in other letter case cannot join the tree.
        step([&] {
            const QString id = language.child(QStringLiteral("LanguageId")).text();
            const QString key = id.toUpper();
            if (language.child(QStringLiteral("Default")).text().trimmed().toInt() == 1) {
                mDefaultLanguageKey = key;
                platform::TreeNode node = TreeLanguages->addNode(TreeLanguages->root(), key, id, Selected);
                node.setBold(true);
            } else {
                TreeLanguages->addNode(TreeLanguages->root(), key, id);
            }
        }, log);
    }
}

bool frmLanguageDoc::ExistLanguage(const QString& name) {
    return traced("frmLanguageDoc.ExistLanguage", [&] {
        const QString wanted = name.toUpper();
        for (platform::TreeNode n = TreeLanguages->root().firstChild(); n.isValid(); n = n.nextSibling())
            if (n.key().toUpper() == wanted) return true;
        return false;
    });
}

bool frmLanguageDoc::runStep(const QString& handler, const std::function<void()>& statement) {
    return step(statement, [&](const Failure& f) { report(f, handler, true); });
}

void frmLanguageDoc::newLanguage(const QString& handler) {
    QString name;
    bool accepted = false;
    runStep(handler, [&] {
        QString title = windowTitle();
        accepted = General::InputDialog(msgPromptNewLanguage, name, title, QString());
    });
    if (!accepted) return;
    bool exists = true;
    runStep(handler, [&] { exists = ExistLanguage(name); });
    if (exists) return;
    runStep(handler, [&] { TreeLanguages->addNode(TreeLanguages->root(), name.toUpper(), name); });
    runStep(handler, [&] {
        cCustomize settings;
        XmlNode language = settings.CreateNode(1, QStringLiteral("Language"));
        XmlNode id = language.appendElement(QStringLiteral("LanguageId"));
        id.appendCData(name);
        language.appendElementText(QStringLiteral("Default"), QStringLiteral("0"));
        Languages.appendChild(language);
    });
}

void frmLanguageDoc::setAsDefault(const QString& handler) {
    platform::TreeNode selected;
    runStep(handler, [&] { selected = TreeLanguages->selectedNode(); });
    if (!selected.isValid()) return;
    if (!mDefaultLanguageKey.isEmpty()) {
        runStep(handler, [&] {
            XmlNode flag = Languages.selectSingleNode(QStringLiteral("Language[Default='1']/Default"));
            if (flag) flag.setText(QStringLiteral("0"));
        });
        runStep(handler, [&] {
            platform::TreeNode old = TreeLanguages->node(mDefaultLanguageKey);
            old.setBold(false);
            old.setPicture(QString());
        });
    }
    runStep(handler, [&] { mDefaultLanguageKey = selected.key(); });
    runStep(handler, [&] {
        XmlNode flag = Languages.selectSingleNode(ByIdPath + QStringLiteral("/Default"), {{QStringLiteral("id"), selected.text()}});
        if (!flag) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The language %1 is not in the list").arg(selected.text()));
        flag.setText(QStringLiteral("1"));
    });
    runStep(handler, [&] {
        platform::TreeNode node = TreeLanguages->node(mDefaultLanguageKey);
        node.setBold(true);
        node.setPicture(Selected);
    });
}

void frmLanguageDoc::deleteLanguage(const QString& handler) {
    bool tooFew = false;
    runStep(handler, [&] { tooFew = TreeLanguages->root().childCount() < 2; });
    if (tooFew) {
        runStep(handler, [&] {
            ui().message({msgMustExistOneLanguage, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        });
        return;
    }
    platform::TreeNode selected;
    runStep(handler, [&] { selected = TreeLanguages->selectedNode(); });
    if (!selected.isValid()) return;
    MsgResult answer = MsgResult::No;
    runStep(handler, [&] {
        MessageRequest question{msgDeleteLanguage + QStringLiteral(" '") + selected.text() + QStringLiteral("' ?"),
                                windowTitle(), MsgIcon::Question, MsgButtons::YesNo, 1};
        answer = ui().message(question);
    });
    if (answer != MsgResult::Yes) return;
    runStep(handler, [&] {
        const XmlNode language = Languages.selectSingleNode(ByIdPath, {{QStringLiteral("id"), selected.text()}});
        if (!language) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The language %1 is not in the list").arg(selected.text()));
        Languages.removeChild(language);
    });
    runStep(handler, [&] {
        if (selected.key() == mDefaultLanguageKey) mDefaultLanguageKey.clear();
    });
    runStep(handler, [&] { TreeLanguages->removeNode(selected); });
}

void frmLanguageDoc::cmdNew_Click() { newLanguage(QStringLiteral("cmdNew_Click")); }
void frmLanguageDoc::cmdSetAsDefault_Click() { setAsDefault(QStringLiteral("cmdSetAsDefault_Click")); }
void frmLanguageDoc::cmdDelete_Click() { deleteLanguage(QStringLiteral("cmdDelete_Click")); }
void frmLanguageDoc::TreeLanguages_DblClick() { setAsDefault(QStringLiteral("TreeLanguages_DblClick")); }

void frmLanguageDoc::TreeLanguages_KeyDown(int* keyCode, int shift) {
    const QString handler = QStringLiteral("TreeLanguages_KeyDown");
    switch (*keyCode) {
    case 13: setAsDefault(handler); break;
    case 46: deleteLanguage(handler); break;
    case 45: newLanguage(handler); break;
    default: return;  // left to the tree
    }
    *keyCode = 0;
}

void frmLanguageDoc::cmdOk_Click() {
    if (mDefaultLanguageKey.isEmpty()) {
        runStep(QStringLiteral("cmdOk_Click"), [&] {
            ui().message({msgNoDefaultLanguageSelected, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        });
        return;
    }
    if (!runStep(QStringLiteral("cmdOk_Click"), [&] {
            mCancelled = false;
            cCustomize().FormClosing(this, 250);
        }))
        mCancelled = true;
    if (mCancelled) reject(); else accept();
}

void frmLanguageDoc::cmdCancel_Click() {
    runStep(QStringLiteral("cmdCancel_Click"), [&] { cCustomize().FormClosing(this, 250); });
    mCancelled = true;
    reject();
}
