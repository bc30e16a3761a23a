/*
 * Lets the user edit the language list of a document: a tree shows one entry per Language element,
 * and adding, deleting or choosing the default changes the tree and the Languages element
 * together. Form_Load fills the tree from Languages and notes the default's key in
 * mDefaultLanguageKey. The buttons, the double click and the keys all end in newLanguage,
 * setAsDefault or deleteLanguage. An entry's key is the id in upper case, while its text is the id
 * as written, and it is the text that finds the element in the XML. OK closes the dialog only when
 * a default is chosen.
 */
#include "document/frmLanguageDoc.h"

#include "core/DialogKit.h"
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

// The members are made in the order the class declares them, so each panel has to be declared
// before the controls that take it as their parent. The tree stays empty until Form_Load.
frmLanguageDoc::frmLanguageDoc()
    : DialogForm(QStringLiteral("frmLanguageDoc")),
      panelToolBar(DialogKit::make<SSPanel>(body(), "panelToolBar")),
      cmdNew(DialogKit::make<SSCommand>(panelToolBar, "cmdNew")),
      cmdSetAsDefault(DialogKit::make<SSCommand>(panelToolBar, "cmdSetAsDefault")),
      cmdDelete(DialogKit::make<SSCommand>(panelToolBar, "cmdDelete")),
      panelLanguage(DialogKit::make<SSPanel>(body(), "panelLanguage")),
      TreeLanguages(DialogKit::make<platform::TreeViewX>(panelLanguage, "TreeLanguages")),
      cmdOk(DialogKit::make<SSCommand>(body(), "cmdOk", QStringLiteral("Ok"))),
      cmdCancel(DialogKit::make<SSCommand>(body(), "cmdCancel", QStringLiteral("Cancel"))) {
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
    // A key that is not in the list gives an empty icon; setAsDefault relies on this when it takes
    // the picture from the former default.
    TreeLanguages->setPictureLookup(
        [this](const QString& key) { return imgIconos.exists(key) ? imgIconos.icon(key) : QIcon(); });

    for (SSCommand* b : {cmdNew, cmdSetAsDefault, cmdDelete}) b->setFixedSize(tw(330), tw(330));
    cmdCancel->setCancel(true);
    panelToolBar->setFixedHeight(tw(375));

    // The panels lay out their captions; the controls join those layouts.
    panelToolBar->captionLabel()->hide();
    // The panel is relied on to have a box layout: the cast gives null for another kind, and the
    // next lines use the result without a test.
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

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, tw(30), tw(45));
    layout->setSpacing(tw(30));
    layout->addWidget(panelToolBar);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(tw(30), 0, 0, 0);
    middle->addWidget(panelLanguage);
    layout->addLayout(middle, 1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}));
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

void frmLanguageDoc::ChangeLanguage() {
    const auto texts = DialogKit::openTexts(QStringLiteral("frmLanguageDoc.ChangeLanguage"));
    if (!texts) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    using namespace DialogKit;
    applyTexts(
        *texts, Section,
        {{this, Title}, {cmdOk}, {cmdCancel}, {cmdNew, ToolTip}, {cmdDelete, ToolTip}, {cmdSetAsDefault, ToolTip}});
    // Each message is read in a step of its own, so a text that cannot be read costs only that
    // message and not the ones after it.
    quietStep([&] { msgDeleteLanguage = text(QStringLiteral("MsgDeleteLanguage")); });
    quietStep([&] { msgMustExistOneLanguage = text(QStringLiteral("MsgMustExistOneLanguage")); });
    quietStep([&] { msgNoDefaultLanguageSelected = text(QStringLiteral("MsgNoDefaultLanguageSelected")); });
    quietStep([&] { msgPromptNewLanguage = text(QStringLiteral("MsgPromptNewLanguage")); });
}

void frmLanguageDoc::Form_Load() {
    auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // Has to follow ChangeLanguage, which sets the title anew and would drop the leading blank.
    step([&] { setWindowTitle(QLatin1Char(' ') + windowTitle()); }, log);
    step(
        [&] {
            if (!Languages) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No languages to edit"));
        },
        log);
    // step has caught and logged the failure thrown above, so the missing list has to be tested
    // again to leave.
    if (!Languages) return;
    for (const XmlNode& language : Languages.elements()) {
        // An entry whose id repeats another's in other letter case cannot join the tree.
        step(
            [&] {
                const QString id = language.child(QStringLiteral("LanguageId")).text();
                const QString key = id.toUpper();
                if (language.child(QStringLiteral("Default")).text().trimmed().toInt() == 1) {
                    // If several languages are marked with 1, the last one read gives the default
                    // key.
                    mDefaultLanguageKey = key;
                    platform::TreeNode node = TreeLanguages->addNode(TreeLanguages->root(), key, id, Selected);
                    node.setBold(true);
                } else {
                    TreeLanguages->addNode(TreeLanguages->root(), key, id);
                }
            },
            log);
    }
}

// Both sides are compared in upper case, so "en-us" is found when the tree holds "en-US". Only the
// top level is walked, where all languages stand.
bool frmLanguageDoc::ExistLanguage(const QString& name) {
    return traced("frmLanguageDoc.ExistLanguage", [&] {
        const QString wanted = name.toUpper();
        for (platform::TreeNode n = TreeLanguages->root().firstChild(); n.isValid(); n = n.nextSibling())
            if (n.key().toUpper() == wanted) return true;
        return false;
    });
}

void frmLanguageDoc::newLanguage(const QString& handler) {
    QString name;
    bool accepted = false;
    handle(handler, [&] {
        QString title = windowTitle();
        accepted = General::InputDialog(msgPromptNewLanguage, name, title, QString());
    });
    if (!accepted) return;
    // Starts as true, so a lookup that fails stops the action just as a duplicate does. A name
    // that exists already ends it without a message.
    bool exists = true;
    handle(handler, [&] { exists = ExistLanguage(name); });
    if (exists) return;
    handle(handler, [&] { TreeLanguages->addNode(TreeLanguages->root(), name.toUpper(), name); });
    handle(handler, [&] {
        cCustomize settings;
        XmlNode language = settings.CreateNode(1, QStringLiteral("Language"));
        XmlNode id = language.appendElement(QStringLiteral("LanguageId"));
        // As CDATA the name may hold characters such as & or < and is still kept as typed.
        id.appendCData(name);
        // A new language starts with 0, so adding one leaves the present default alone.
        language.appendElementText(QStringLiteral("Default"), QStringLiteral("0"));
        Languages.appendChild(language);
    });
}

void frmLanguageDoc::setAsDefault(const QString& handler) {
    platform::TreeNode selected;
    handle(handler, [&] { selected = TreeLanguages->selectedNode(); });
    if (!selected.isValid()) return;
    // The former default is cleared before the new one is marked: it is found by its flag of 1,
    // which the new element would otherwise carry as well. Choosing the present default again
    // clears it and then marks it once more, so it ends as it was.
    if (!mDefaultLanguageKey.isEmpty()) {
        handle(handler, [&] {
            XmlNode flag = Languages.selectSingleNode(QStringLiteral("Language[Default='1']/Default"));
            if (flag) flag.setText(QStringLiteral("0"));
        });
        handle(handler, [&] {
            platform::TreeNode old = TreeLanguages->node(mDefaultLanguageKey);
            old.setBold(false);
            old.setPicture(QString());
        });
    }
    // Only now, because the step before needs the former key to find its node.
    handle(handler, [&] { mDefaultLanguageKey = selected.key(); });
    handle(handler, [&] {
        // Found by the entry's text and not by its key: the key is in upper case and would miss an
        // id such as "en".
        XmlNode flag = Languages.selectSingleNode(ByIdPath + QStringLiteral("/Default"),
                                                  {{QStringLiteral("id"), selected.text()}});
        if (!flag)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The language %1 is not in the list").arg(selected.text()));
        flag.setText(QStringLiteral("1"));
    });
    handle(handler, [&] {
        platform::TreeNode node = TreeLanguages->node(mDefaultLanguageKey);
        node.setBold(true);
        node.setPicture(Selected);
    });
}

void frmLanguageDoc::deleteLanguage(const QString& handler) {
    bool tooFew = false;
    // The last language cannot be deleted: with two entries the action goes on, with one it ends
    // in the message.
    handle(handler, [&] { tooFew = TreeLanguages->root().childCount() < 2; });
    if (tooFew) {
        handle(handler, [&] {
            ui().message({msgMustExistOneLanguage, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        });
        return;
    }
    platform::TreeNode selected;
    handle(handler, [&] { selected = TreeLanguages->selectedNode(); });
    if (!selected.isValid()) return;
    // Starts as No, so a question that could not be shown deletes nothing.
    MsgResult answer = MsgResult::No;
    handle(handler, [&] {
        MessageRequest question{msgDeleteLanguage + QStringLiteral(" '") + selected.text() + QStringLiteral("' ?"),
                                windowTitle(), MsgIcon::Question, MsgButtons::YesNo, 1};
        answer = ui().message(question);
    });
    if (answer != MsgResult::Yes) return;
    handle(handler, [&] {
        const XmlNode language = Languages.selectSingleNode(ByIdPath, {{QStringLiteral("id"), selected.text()}});
        if (!language)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The language %1 is not in the list").arg(selected.text()));
        Languages.removeChild(language);
    });
    // The key has to be compared before the next step removes the node it is read from. Deleting
    // the default leaves the dialog without one, and cmdOk_Click then refuses to close until
    // another is chosen.
    handle(handler, [&] {
        if (selected.key() == mDefaultLanguageKey) mDefaultLanguageKey.clear();
    });
    handle(handler, [&] { TreeLanguages->removeNode(selected); });
}

void frmLanguageDoc::cmdNew_Click() { newLanguage(QStringLiteral("cmdNew_Click")); }
void frmLanguageDoc::cmdSetAsDefault_Click() { setAsDefault(QStringLiteral("cmdSetAsDefault_Click")); }
void frmLanguageDoc::cmdDelete_Click() { deleteLanguage(QStringLiteral("cmdDelete_Click")); }
void frmLanguageDoc::TreeLanguages_DblClick() { setAsDefault(QStringLiteral("TreeLanguages_DblClick")); }

// Enter (13) sets the default, Delete (46) deletes and Insert (45) adds. After one of these the
// code is set to 0, which marks the key as used; other keys keep their code.
void frmLanguageDoc::TreeLanguages_KeyDown(int* keyCode, int shift) {
    const QString handler = QStringLiteral("TreeLanguages_KeyDown");
    switch (*keyCode) {
    case 13:
        setAsDefault(handler);
        break;
    case 46:
        deleteLanguage(handler);
        break;
    case 45:
        newLanguage(handler);
        break;
    default:
        return;  // left to the tree
    }
    *keyCode = 0;
}

void frmLanguageDoc::cmdOk_Click() {
    if (mDefaultLanguageKey.isEmpty()) {
        handle(QStringLiteral("cmdOk_Click"), [&] {
            ui().message({msgNoDefaultLanguageSelected, windowTitle(), MsgIcon::Information, MsgButtons::Ok});
        });
        return;
    }
    // mCancelled is cleared first and set again if FormClosing fails, so a failed OK closes the
    // dialog as a cancelled one and the opener does not take the list back.
    if (!handle(QStringLiteral("cmdOk_Click"), [&] {
            mCancelled = false;
            cCustomize().FormClosing(this, 250);
        }))
        mCancelled = true;
    if (mCancelled)
        reject();
    else
        accept();
}

void frmLanguageDoc::cmdCancel_Click() {
    handle(QStringLiteral("cmdCancel_Click"), [&] { cCustomize().FormClosing(this, 250); });
    // Set outside the handled step, so that the dialog counts as cancelled even when FormClosing
    // fails.
    mCancelled = true;
    reject();
}
