/*
 * Hosts a thumbnail browser under a toolbar and passes commands between the two, the settings and
 * the active document. The constructor builds and dresses everything but reads no patterns; that
 * waits for LoadPatterns, which works from the folder Form_Load took from the settings. A tool
 * click is looked up in the command table, while clicks and preview requests in the browser arrive
 * as signals; each of them restarts the active document's history before it does its work. The
 * toolbar also holds state: the zoom is read back from its text, and the page caption is rewritten
 * by RefreshPages after each command that may change the page.
 */
#include "app/frmTemplatesNavigator.h"

#include "app/cApplication.h"
#include "app/frmPreview.h"
#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "document/cDocument.h"
#include "platform/ControlColors.h"
#include "platform/LanguageCatalog.h"
#include "platform/Notifier.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/diagram/ThumbNetBws.h"

#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {
const QString ZoomValue = QStringLiteral("ID_ZoomValue");
const QString Pages = QStringLiteral("ID_Pages");
}  // namespace

frmTemplatesNavigator::frmTemplatesNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTemplatesNavigator"));
    setWindowTitle(QStringLiteral("Patterrns"));
    setMinimumWidth(120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolbarBws = new platform::ToolBarControl(this, QStringLiteral("ToolbarBws"));
    quietStep([&] {
        ToolbarBws->loadDefinition(
            platform::ToolBarControl::definitionPath(objectName(), QStringLiteral("ToolbarBws")));
    });
    // The band area may be missing, for instance when the definition could not be read; the
    // browser then has the whole panel.
    if (ToolbarBws->bandArea()) layout->addWidget(ToolbarBws->bandArea());
    NetBws = new ThumbNetBws(this);
    layout->addWidget(NetBws, 1);
    imgIconos = platform::ImageList::shipped(objectName(), QStringLiteral("imgIconos"));

    connect(ToolbarBws, &platform::ToolBarControl::toolClick, this, &frmTemplatesNavigator::ToolbarBws_ToolClick);
    connect(NetBws, &ThumbNetBws::NetClick, this, &frmTemplatesNavigator::NetBws_NetClick);
    connect(NetBws, &ThumbNetBws::NetPreview, this, &frmTemplatesNavigator::NetBws_NetPreview);
    connect(NetBws, &ThumbNetBws::NetDoubleClick, this, &frmTemplatesNavigator::NetBws_NetDoubleClick);
    // Runs last because it uses the toolbar, the browser and the icons made above.
    Form_Load();
}

frmTemplatesNavigator::~frmTemplatesNavigator() = default;

// Every step stands alone: a failure is logged, or skipped for the toolbar's looks, and the next
// one still runs. The panel therefore always comes up, if need be without a notifier, with an
// empty patterns path or with untranslated texts.
void frmTemplatesNavigator::Form_Load() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmTemplatesNavigator.Form_Load"), DialogKit::Report::Logged);
    };
    lLoadPending = true;
    sPatternsPath.clear();
    step([&] { oNotifier = General::gApplication ? General::gApplication->oNotifier : nullptr; }, log);
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    step([&] { sPatternsPath = cCustomize().GetPatternsFolder(); }, log);
    // Repeated here because ChangeSettings reaches its own background line only if everything
    // before it succeeded.
    step([&] { NetBws->setBackgroundColor(ToolbarBws->backColor()); }, log);
    quietStep([&] { ToolbarBws->setRedraw(false); });
    for (platform::Tool* tool : ToolbarBws->tools()) {
        quietStep([&] {
            tool->setDisplaySetting(16);
            if (imgIconos.exists(tool->id())) tool->setPicture(imgIconos.icon(tool->id()));
        });
    }
    quietStep([&] { ToolbarBws->setRedraw(true); });
}

void frmTemplatesNavigator::ChangeSettings() {
    DialogKit::reportStep(this, QStringLiteral("frmTemplatesNavigator.ChangeSettings"), DialogKit::Report::Logged, [&] {
        cCustomize settings;
        if (const std::optional<SkinColors> colors = settings.GetSkinColors()) {
            const int back = colors->GetFormBackColor();
            // A negative colour leaves the background as it is.
            if (back >= 0) SetControlBackColor(*this, back);
        }
        settings.ApplySkinToToolbar(*ToolbarBws);
        // Must follow the skin, so that the browser takes the toolbar's new colour and not the one
        // it had before.
        NetBws->setBackgroundColor(ToolbarBws->backColor());
    });
}

void frmTemplatesNavigator::ChangeLanguage() {
    traced("frmTemplatesNavigator.ChangeLanguage", [&] {
        // The browser gets the texts as they now are, also when no language file can be read.
        const auto browse = qScopeGuard([&] { ChangeLanguageBrowse(); });
        cCustomize settings;
        const QString language = settings.GetCurrentLanguage();
        QString folder = settings.GetLanguagesFolder();
        LanguageCatalog catalog;
        // Leaving here keeps all texts as they were; the scope guard above still hands them to the
        // browser.
        if (!settings.ExistLanguage(language, folder) || !catalog.Open(language, folder)) return;
        const QString section = objectName();
        // Looks up one text and applies it only if it is not empty, so a key without a translation
        // keeps its former text. A failing lookup is skipped and does not stop the others.
        const auto load = [&](const QString& key, const std::function<void(const QString&)>& set) {
            quietStep([&] {
                const QString text = catalog.GetText(section, key);
                if (!text.isEmpty()) set(text);
            });
        };
        load(QStringLiteral("Caption"), [&](const QString& t) { setWindowTitle(t); });
        // The blanks are added here because RefreshPages joins the parts without any: "Page" and
        // "of" become "Page " and " of ", and page 2 of 7 reads "Page 2 of 7".
        load(QStringLiteral("PageName"), [&](const QString& t) { sPage = t + QLatin1Char(' '); });
        load(QStringLiteral("PageOfName"),
             [&](const QString& t) { sPageOf = QLatin1Char(' ') + t + QLatin1Char(' '); });
        const std::pair<const char*, QString*> messages[] = {
            {"msgSelectPatternPath", &msgSelectPatternPath},
            {"msgPathNotFound", &msgPathNotFound},
            {"msgStatusLoadingPatterns", &msgStatusLoadingPatterns},
            {"msgPatternDamaged", &msgPatternDamaged},
        };
        for (const auto& m : messages) load(QString::fromLatin1(m.first), [&](const QString& t) { *m.second = t; });
        ToolbarBws->setRedraw(false);
        // Turns drawing on again however the block is left, so a failure among the captions cannot
        // leave the toolbar frozen.
        const auto redraw = qScopeGuard([&] { quietStep([&] { ToolbarBws->setRedraw(true); }); });
        for (platform::Tool* tool : ToolbarBws->tools())
            if (tool->id() != QStringLiteral("separator"))
                load(tool->id(), [&](const QString& t) { tool->setCaption(t); });
    });
}

void frmTemplatesNavigator::ChangeLanguageBrowse() {
    traced("frmTemplatesNavigator.ChangeLanguageBrowse", [&] {
        NetBws->setSelectPathText(msgSelectPatternPath);
        NetBws->setPathNotFoundText(msgPathNotFound);
        NetBws->setLoadingText(msgStatusLoadingPatterns);
        // An empty text is not passed on, so the browser keeps the one it has; the three texts
        // above are passed even when empty.
        if (!msgPatternDamaged.isEmpty()) NetBws->setDamagedText(msgPatternDamaged);
    });
}

void frmTemplatesNavigator::LoadPatterns() {
    traced("frmTemplatesNavigator.LoadPatterns", [&] {
        if (!lLoadPending) return;
        // Cleared before the folder is read, so that a call arriving during the load returns at
        // once and does not start a second one.
        lLoadPending = false;
        // The navigator shows again whatever happens, and a load that failed is tried again
        // at the next showing.
        bool loaded = false;
        const auto after = qScopeGuard([&] {
            if (!loaded) lLoadPending = true;
            setVisible(true);
        });
        setVisible(false);
        NetBws->LoadFolder(sPatternsPath);
        RefreshPages();
        // Reached only when both the folder and the page caption went through; a failure in either
        // sets the pending flag again.
        loaded = true;
    });
}

// Nothing else here writes the page numbers, so any new command that changes the page, the folder
// or the number of patterns has to call this afterwards.
void frmTemplatesNavigator::RefreshPages() {
    traced("frmTemplatesNavigator.RefreshPages", [&] {
        ToolbarBws->tool(Pages).setCaption(sPage + QString::number(NetBws->CurrentPage()) + sPageOf +
                                           QString::number(NetBws->PageCount()));
    });
}

// The layout places the toolbar and the browser, so only a repaint is asked for, and none while
// minimised.
void frmTemplatesNavigator::Resize() {
    traced("frmTemplatesNavigator.Resize", [&] {
        if (isMinimized()) return;
        update();
    });
}

// Does nothing when there is no application object or no active document, so the browser can be
// used with no document open.
void frmTemplatesNavigator::restartActiveHistory() {
    if (General::gApplication && General::gApplication->ActiveDocument())
        General::gApplication->ActiveDocument()->InicializarVector();
}

void frmTemplatesNavigator::insert() {
    // Without a chosen pattern there is nothing to insert: whatever else the clipboard holds
    // is not the user's pick.
    if (NetBws->selectedIndex() < 0) return;
    // The copy comes first, since the notice carries no data and the pattern has to be on the
    // clipboard by then. Without a notifier the pattern is only copied.
    NetBws->CopyNet();
    if (oNotifier) oNotifier->RaiseInsertFromThumbnail();
}

// Steps from the number in the toolbar, which the user may have typed or a click on a pattern may
// have set. Text that is no whole number raises a failure before anything is changed, and the
// click handler reports it.
void frmTemplatesNavigator::zoomStep(int delta) {
    platform::Tool& value = ToolbarBws->tool(ZoomValue);
    bool ok = false;
    const int zoom = value.text().trimmed().toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    // Holds the result within 10..999: 100 and a step up give 110, 995 gives 1005 and ends at 999,
    // and 15 with a step down ends at 10.
    const int next = std::clamp(zoom + delta, 10, 999);
    value.setText(QString::number(next));
    NetBws->SetZoom(next);
}

const platform::ToolCommands<frmTemplatesNavigator>& frmTemplatesNavigator::toolCommands() {
    using Form = frmTemplatesNavigator;
    // Built once and shared by all instances, with the form passed to each command. Commands that
    // can change the page or the page count end with RefreshPages; copying, inserting, zooming and
    // previewing leave the caption alone.
    static const platform::ToolCommands<Form> commands{
        {"ID_FirstPage",
         [](Form& f) {
             f.NetBws->FirstPage();
             f.RefreshPages();
         }},
        {"ID_NextPage",
         [](Form& f) {
             f.NetBws->NextPage();
             f.RefreshPages();
         }},
        {"ID_PreviousPage",
         [](Form& f) {
             f.NetBws->PreviousPage();
             f.RefreshPages();
         }},
        {"ID_LastPage",
         [](Form& f) {
             f.NetBws->LastPage();
             f.RefreshPages();
         }},
        {"ID_Copy", [](Form& f) { f.NetBws->CopyNet(); }},
        {"ID_Insert", &Form::insert},
        {"ID_SelectPath",
         [](Form& f) {
             f.NetBws->SelectFolder();
             // The folder is read back from the browser after the selection, so that PatternsPath,
             // the settings and the thumbnails all name the same one.
             f.sPatternsPath = f.NetBws->Folder();
             cCustomize().SetPatternsFolder(f.sPatternsPath);
             f.RefreshPages();
         }},
        {"ID_Refresh",
         [](Form& f) {
             f.NetBws->Reload();
             f.RefreshPages();
         }},
        {"ID_ZoomIn", [](Form& f) { f.zoomStep(10); }},
        {"ID_ZoomOut", [](Form& f) { f.zoomStep(-10); }},
        {"ID_Preview", [](Form& f) { f.NetBws->PreviewSelected(); }},
    };
    return commands;
}

bool frmTemplatesNavigator::handlesTool(const QString& id) const { return toolCommands().contains(id); }

void frmTemplatesNavigator::ToolbarBws_ToolClick(platform::Tool* tool) {
    if (!tool) return;
    const auto* command = toolCommands().find(tool->id());
    if (!command) return;
    // Tools without a command have returned by now and leave the history untouched. For the others
    // the restart and the command form one step: if the restart fails, the command does not run
    // and the failure is shown.
    step(
        [&] {
            restartActiveHistory();
            (*command)(*this);
        },
        [&](const Failure& f) {
            DialogKit::report(f, this, QStringLiteral("frmTemplatesNavigator.ToolbarBws_ToolClick"),
                              DialogKit::Report::Shown);
        });
}

void frmTemplatesNavigator::NetBws_NetClick(long value) {
    DialogKit::reportStep(this, QStringLiteral("frmTemplatesNavigator.NetBws_NetClick"), DialogKit::Report::Shown, [&] {
        restartActiveHistory();
        // The value that comes with the click becomes the zoom text, and the next zoom step starts
        // from it.
        ToolbarBws->tool(ZoomValue).setText(QString::number(value));
    });
}

void frmTemplatesNavigator::NetBws_NetDoubleClick() {
    DialogKit::reportStep(this, QStringLiteral("frmTemplatesNavigator.NetBws_NetDoubleClick"), DialogKit::Report::Shown,
                          [&] {
                              restartActiveHistory();
                              // Takes the same path as the insert tool, including its test for a
                              // chosen pattern.
                              insert();
                          });
}

void frmTemplatesNavigator::NetBws_NetPreview(const QString& path) {
    DialogKit::reportStep(this, QStringLiteral("frmTemplatesNavigator.NetBws_NetPreview"), DialogKit::Report::Shown,
                          [&] {
                              restartActiveHistory();
                              // Owned by the top-level window and not by this docked panel. It
                              // lives on the stack and is gone once the modal run returns.
                              frmPreview preview(window());
                              // Has to be set before the dialog runs, because the preview reads
                              // its pattern on the first showing and not again.
                              preview.PathNet = path;
                              ui().runModal(preview);
                          });
}
