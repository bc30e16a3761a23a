// The application's texts in the current language and its skin colours.
#include "app/cApplication.h"

#include "app/frmMain.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"

#include <optional>

namespace {
// A language change starts with the application's own texts, which go into the toolbar captions
// and the member fields, and then passes to the main window, the open documents and the profile
// combo. A skin change takes a similar path through toolbar, main window and document views. The
// later steps of the language change read fields that the first one fills, so their order matters.
const QString MainSection = QStringLiteral("frmMain");
const QString AppSection = QStringLiteral("Application");
}  // namespace

void cApplication::ChangeLanguageApplication() {
    // The loader is built inside traced but used after it, so it lives in an optional outside the
    // lambda.
    std::optional<TextLoader> texts;
    traced("cApplication.ChangeLanguageApplication", [&] { texts.emplace(); });
    // Without an open text source, captions and fields keep the values they had.
    if (!texts->isOpen()) return;

    // From here each text that fails is skipped.
    quietStep([&] { ofrmMain->setWindowTitle(texts->get(MainSection, QStringLiteral("Caption"))); });
    // Redrawing stays off while the captions change. Since each step is guarded on its own, a
    // caption that fails does not keep the later step from turning redrawing on again.
    quietStep([&] { oToolMain->setRedraw(false); });
    for (platform::Tool* tool : oToolMain->tools()) {
        quietStep([&] {
            if (tool->kind() == platform::ToolKind::Separator) return;
            if (tool->group() == QLatin1String("WindowList")) return;
            // The recent-file tools show paths.
            if (tool->id().left(6) == QLatin1String("ID_MRU")) return;
            // The tool's id is also its text key: ID_Window takes the text ID_Window of section
            // frmMain. Window-list entries are passed over above because their captions come from
            // documents.
            tool->setCaption(texts->get(MainSection, tool->id()));
        });
    }
    // These two texts are kept in fields because they belong to one tool, ID_ConnectDisconnect,
    // whose id is neither key.
    quietStep([&] { mToolTextConnect = texts->get(MainSection, QStringLiteral("ID_Connect")); });
    quietStep([&] { mToolTextDisconnect = texts->get(MainSection, QStringLiteral("ID_Disconnect")); });
    quietStep([&] { oToolMain->setRedraw(true); });

    // Keys and field names differ in places, for example mNoProfileText reads VarNingunoCombo, so
    // a key cannot be derived from its field.
    VarAppTitle = texts->get(AppSection, QStringLiteral("Title"));
    VarMsgAppDocOpen = texts->get(AppSection, QStringLiteral("MsgAppDocOpen"));
    VarMsgChangeShapeText = texts->get(AppSection, QStringLiteral("MsgAppChangeShapeText"));
    VarMsgDefaultBPName = texts->get(AppSection, QStringLiteral("MsgAppDocNewDefaultBusinessProcessName"));
    VarMsgPromptNewBPName = texts->get(AppSection, QStringLiteral("MsgAppDocNewPromptNewBusinessProcessName"));
    VarMsgFileNotExist = texts->get(AppSection, QStringLiteral("VarMsgFileNotExist"));
    VarMsgFileNotDocument = texts->get(AppSection, QStringLiteral("VarMsgFileNotDocument"));
    MsgBoxActividad = texts->get(AppSection, QStringLiteral("msgboxActividad"));
    MsgBoxYaFue = texts->get(AppSection, QStringLiteral("msgboxYaFue"));
    MsgBoxDesea = texts->get(AppSection, QStringLiteral("msgboxDesea"));
    MsgBoxTitleActivity = texts->get(AppSection, QStringLiteral("msgboxTitleActivity"));
    mNoProfileText = texts->get(AppSection, QStringLiteral("VarNingunoCombo"));

    MsgImportVrtOk = texts->get(MainSection, QStringLiteral("MsgImportVrtOk"));
    MsgImportVrtError = texts->get(MainSection, QStringLiteral("MsgImportVrtError"));
    MsgConvertProcessOk = texts->get(MainSection, QStringLiteral("MsgConvertProcessOk"));
    MsgConvertProcessError = texts->get(MainSection, QStringLiteral("MsgConvertProcessError"));
    MsgValidConvertProcessError = texts->get(MainSection, QStringLiteral("MsgValidConvertProcessError"));
}

void cApplication::ChangeLanguage() {
    traced("cApplication.ChangeLanguage", [&] {
        ChangeLanguageApplication();
        // Has to come after ChangeLanguageApplication, which fills mToolTextConnect and whose
        // toolbar loop captions tools by their own id.
        oToolMain->tool(QStringLiteral("ID_ConnectDisconnect")).setCaption(mToolTextConnect);
        General::SetApplicationTitle(VarAppTitle);
        ofrmMain->ChangeLanguage();
        for (const DocumentCollection::Ptr& document : Documents.list()) document->ChangeLanguage(true);
        // Without an active document the profile combo is not refilled.
        if (cDocument* active = ActiveDocument()) CargarPerfilesComboMenu(active);
    });
}

void cApplication::ChangeSettings() {
    traced("cApplication.ChangeSettings", [&] {
        cCustomize settings;
        settings.ApplySkinToToolbar(*oToolMain);
        ofrmMain->ChangeSettings();
        // Documents that have no view are passed over.
        for (const DocumentCollection::Ptr& document : Documents.list())
            if (DocumentView* view = DocumentView::of(*document)) view->ChangeSettings();
    });
}
