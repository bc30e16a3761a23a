/*
 * Leads the user through five pages of choices and hands the result to
 * docgen::GenerateDocumentations as one Request. Each page holds one choice, and cmdNext is
 * enabled or disabled to match whether that choice is made. Selecting a template language refills
 * the style list, so the fifth page depends on the fourth. Moving to another page fires the tab
 * widget's signal, which sets the buttons; the step message is then set from the page now current.
 * The last step first calls the picture callback, then generates, then opens the file or reports
 * it, and closes the dialog whatever the outcome.
 */
#include "docgen/frmDocGenerator.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/TextLoader.h"
#include "docgen/DocGenerator.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/cCustomize.h"
#include "reports/cReportsFilter.h"
#include "reports/frmReportFilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("frmDocGenerator");
constexpr int ClosingDelay = 250;
// Overwrite prompt, extension different, create prompt, no read-only return, explorer style.
constexpr int SaveDialogFlags = 566274;

// Single selection means at most one item can be chosen, which is why the rest of the code reads
// just the first selected item. Sorting means row 0 is the first name in sort order, not the first
// one added.
QListWidget* sortedList(QWidget* parent, const char* name) {
    auto* list = DialogKit::make<QListWidget>(parent, name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(true);
    return list;
}

// Gives an empty string when nothing is selected; FillStyles takes that as no template language
// chosen.
QString selectedText(const QListWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

}  // namespace

// Builds all controls first and connects the signals last, so adding the pages does not run any
// handler while controls are still missing. The lists stay empty here; Form_Load fills them.
frmDocGenerator::frmDocGenerator(cDocument& document)
    : DialogForm(QStringLiteral("frmDocGenerator")), mDocument(document) {
    QWidget* host = body();
    panelDocumentation = DialogKit::make<SSPanel>(host, "panelDocumentation");
    ssTabWizard = DialogKit::make<QTabWidget>(panelDocumentation, "ssTabWizard");
    ssTabWizard->tabBar()->hide();
    lblMsg = DialogKit::make<QLabel>(panelDocumentation, "lblMsg");
    lblMsg->setWordWrap(true);
    cmdBack = DialogKit::make<SSCommand>(host, "cmdBack", QStringLiteral("<< &Back"));
    cmdNext = DialogKit::make<SSCommand>(host, "cmdNext", QStringLiteral("&Next >>"));
    cmdCancel = DialogKit::cancelButton(host);

    // The order of these calls fixes the step numbers: the page added first has index 0 and is
    // step 1. The tab widget takes ownership of each page, so the pages are created without a
    // parent.
    const auto page = [&](const char* name) {
        auto* p = new QWidget;
        p->setObjectName(QLatin1String(name));
        ssTabWizard->addTab(p, QString());
        return p;
    };
    QWidget* p1 = page("Step1");
    lblFileName = DialogKit::make<QLabel>(p1, "lblFileName", QStringLiteral("FileName"));
    txtFileName = DialogKit::make<QLineEdit>(p1, "txtFileName");
    txtFileName->setReadOnly(true);
    cmdOpenFile = DialogKit::make<SSCommand>(p1, "cmdOpenFile", QStringLiteral("..."));
    cmdOpenFile->setToolTip(QStringLiteral("Open File"));
    auto* l1 = new QGridLayout(p1);
    l1->addWidget(lblFileName, 0, 0, 1, 2);
    l1->addWidget(txtFileName, 1, 0);
    l1->addWidget(cmdOpenFile, 1, 1);
    l1->setRowStretch(2, 1);

    QWidget* p2 = page("Step2");
    lblFilters = DialogKit::make<QLabel>(p2, "lblFilters", QStringLiteral("Report Filter"));
    lstFilters = sortedList(p2, "lstFilters");
    cmdFilters = DialogKit::make<SSCommand>(p2, "cmdFilters", QStringLiteral("Filters..."));
    auto* l2 = new QGridLayout(p2);
    l2->addWidget(lblFilters, 0, 0);
    l2->addWidget(lstFilters, 1, 0);
    l2->addWidget(cmdFilters, 1, 1, Qt::AlignTop);

    QWidget* p3 = page("Step3");
    lblLanguages = DialogKit::make<QLabel>(p3, "lblLanguages", QStringLiteral("Languages"));
    lstLanguages = sortedList(p3, "lstLanguages");
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(lblLanguages);
    l3->addWidget(lstLanguages);

    QWidget* p4 = page("Step4");
    lblTemplatesLanguages = DialogKit::make<QLabel>(p4, "lblTemplatesLanguages", QStringLiteral("Templates Languages"));
    lstTemplateLanguages = sortedList(p4, "lstTemplateLanguages");
    auto* l4 = new QVBoxLayout(p4);
    l4->addWidget(lblTemplatesLanguages);
    l4->addWidget(lstTemplateLanguages);

    QWidget* p5 = page("Step5");
    lblReportStyle = DialogKit::make<QLabel>(p5, "lblReportStyle", QStringLiteral("Report Style"));
    lstStyles = sortedList(p5, "lstStyles");
    cmdStyles = DialogKit::make<SSCommand>(p5, "cmdStyles", QStringLiteral("Styles..."));
    chkLaunch = new QCheckBox(QStringLiteral("Launch document when finish"), p5);
    chkLaunch->setObjectName(QStringLiteral("chkLaunch"));
    chkLaunch->setChecked(true);
    auto* l5 = new QGridLayout(p5);
    l5->addWidget(lblReportStyle, 0, 0);
    l5->addWidget(lstStyles, 1, 0);
    l5->addWidget(cmdStyles, 1, 1, Qt::AlignTop);
    l5->addWidget(chkLaunch, 2, 0, 1, 2);

    // The fixed picture of the panel: the program's own icon.
    auto* picture = new QLabel(host);
    picture->setObjectName(QStringLiteral("picWizard"));
    picture->setPixmap(QApplication::windowIcon().pixmap(tw(960), tw(960)));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    panelDocumentation->captionLabel()->hide();
    // The panel must bring a box layout of its own. It is turned vertical so that the step message
    // stands above the pages, which take the spare height.
    auto* working = qobject_cast<QBoxLayout*>(panelDocumentation->layout());
    working->setDirection(QBoxLayout::TopToBottom);
    working->addWidget(lblMsg);
    working->addWidget(ssTabWizard, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(panelDocumentation, 1);
    right->addLayout(DialogKit::buttonRow({cmdBack, cmdNext, cmdCancel}, {.buttonTw = {}, .spacingTw = -1}));
    auto* all = new QHBoxLayout(host);
    all->addWidget(picture);
    all->addLayout(right, 1);
    resize(tw(7800), tw(4800));

    connect(cmdBack, &SSCommand::Click, this, &frmDocGenerator::cmdBack_Click);
    connect(cmdNext, &SSCommand::Click, this, &frmDocGenerator::cmdNext_Click);
    connect(cmdCancel, &SSCommand::Click, this, &frmDocGenerator::cmdCancel_Click);
    connect(cmdOpenFile, &SSCommand::Click, this, &frmDocGenerator::cmdOpenFile_Click);
    connect(cmdFilters, &SSCommand::Click, this, &frmDocGenerator::cmdFilters_Click);
    connect(cmdStyles, &SSCommand::Click, this, &frmDocGenerator::cmdStyles_Click);
    connect(txtFileName, &QLineEdit::textChanged, this, &frmDocGenerator::txtFileName_Change);
    // The four lists share one handler, which is told which list changed. It also runs when code
    // selects an item, not just on a click.
    for (QListWidget* list : {lstFilters, lstLanguages, lstTemplateLanguages, lstStyles})
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { list_Change(list); });
    // Tab indexes count from 0 and steps from 1, hence the + 1. The buttons are set from here, so
    // code that changes the page need not call SetButtons itself.
    connect(ssTabWizard, &QTabWidget::currentChanged, this,
            [this](int index) { handle(QStringLiteral("ssTabWizard_TabClick"), [&] { SetButtons(index + 1); }); });
}

// The match is case-sensitive: "Order.qmf" gives "Order.doc", while "Order.QMF" gives
// "Order.QMF.doc" and "Order" gives "Order.doc".
QString frmDocGenerator::DefaultOutputName(const QString& caption) {
    if (caption.endsWith(QLatin1String(".qmf"), Qt::CaseSensitive))
        return caption.left(caption.size() - 4) + QStringLiteral(".doc");
    return caption + QStringLiteral(".doc");
}

// Steps count from 1. Without a current page the index is -1 and the result 0, which no step
// handling matches.
int frmDocGenerator::currentStep() const { return ssTabWizard->currentIndex() + 1; }

// Text and background colours are separate groups, so a control may stand in one of each. A new
// control has to be entered in both to follow the skin fully; cmdOpenFile, for one, is listed for
// its background alone.
ColorScheme frmDocGenerator::colorScheme() {
    // Labels and the small buttons lie on the working panel and take its colour; the button row
    // takes the button colour; the lists, the file box and the picture keep the layout's colours.
    ColorScheme scheme;
    scheme.backColor(&SkinColors::GetFormBackColor, {this})
        .foreColor(&SkinColors::GetTextColor,
                   {cmdBack, cmdNext, chkLaunch, cmdCancel, lblFileName, lblLanguages, lblTemplatesLanguages,
                    lblReportStyle, lblFilters, lblMsg, cmdFilters, cmdStyles, ssTabWizard})
        .backColor(&SkinColors::GetPanelBackColor,
                   {panelDocumentation, ssTabWizard, lblFileName, lblLanguages, lblTemplatesLanguages, lblReportStyle,
                    lblFilters, cmdFilters, chkLaunch, cmdStyles, cmdOpenFile, lblMsg})
        .backColor(&SkinColors::GetButtonBackColor, {cmdBack, cmdNext, cmdCancel});
    return scheme;
}

// When the texts cannot be opened it returns early and the captions set in the constructor stay.
void frmDocGenerator::ChangeLanguage() {
    traced("frmDocGenerator.ChangeLanguage", [&] {
        TextLoader texts;
        if (!texts.isOpen()) return;
        const auto get = [&](const char* key) { return texts.get(Section, QLatin1String(key)); };
        quietStep([&] { setWindowTitle(QLatin1Char(' ') + get("Caption")); });
        using namespace DialogKit;
        applyTexts(texts, Section,
                   {{lblFileName},
                    {cmdOpenFile, ToolTip},
                    {lblFilters},
                    {cmdFilters},
                    {lblLanguages},
                    {lblTemplatesLanguages},
                    {lblReportStyle},
                    {cmdStyles},
                    {chkLaunch},
                    {cmdCancel}});
        // These texts are kept in members because they are needed after loading: the step messages
        // at each move, MsgNext and MsgFinish when the caption of cmdNext changes, and
        // msgDocGenerated at the end.
        msgDocGenerated = get("msgDocGenerated");
        MsgFilename = get("MsgFilename");
        MsgFilter = get("MsgFilter");
        MsgLanguage = get("MsgLanguage");
        MsgTemplateLanguage = get("MsgTemplateLanguage");
        MsgStyles = get("MsgStyles");
        MsgBack = get("MsgBack");
        MsgNext = get("MsgNext");
        MsgFinish = get("MsgFinish");
        cmdBack->setCaption(MsgBack);
        cmdNext->setCaption(MsgNext);
    });
}

// Reads the current page, so the page must be switched before this is called.
void frmDocGenerator::ShowStepMessage() {
    switch (currentStep()) {
    case 1:
        lblMsg->setText(MsgFilename);
        break;
    case 2:
        lblMsg->setText(MsgFilter);
        break;
    case 3:
        lblMsg->setText(MsgLanguage);
        break;
    case 4:
        lblMsg->setText(MsgTemplateLanguage);
        break;
    case 5:
        lblMsg->setText(MsgStyles);
        break;
    default:
        break;
    }
}

// The argument is the reverse of the name: SetBusy(false) disables the wizard and shows the wait
// cursor, SetBusy(true) ends that.
void frmDocGenerator::SetBusy(bool enabled) {
    setEnabled(enabled);
    // Qt stacks override cursors, so each set needs exactly one restore. A call that changes
    // nothing stops here: with mBusy false, SetBusy(true) compares true with true and returns
    // without restoring a cursor that was not set.
    if (enabled == !mBusy) return;
    mBusy = !enabled;
    if (mBusy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
        unsetCursor();
    }
}

// Fills both the content languages, taken from the document, and the template languages, taken
// from the folders on disk. No template language is preselected, so step 4 waits for the user's
// choice.
void frmDocGenerator::FillLanguages() {
    traced("frmDocGenerator.FillLanguages", [&] {
        lstLanguages->clear();
        const XmlNode languages = mDocument.GetLanguagesAvailablesforDoc();
        if (languages)
            for (const XmlNode& language : languages.children("Language")) {
                // Passing the list to the constructor inserts the item at once, so it can be
                // selected below.
                auto* item = new QListWidgetItem(language.child("LanguageId").text(), lstLanguages);
                const XmlNode isDefault = language.child("Default");
                // The flag is read as a number: "1" or " -1 " marks the default language, while
                // "0", an empty text or a word converts to 0 and does not.
                if (isDefault && isDefault.text().trimmed().toInt() != 0) {
                    // Clearing first leaves one language selected even if several are flagged; the
                    // last one in document order wins.
                    lstLanguages->clearSelection();
                    item->setSelected(true);
                }
            }
        lstTemplateLanguages->clear();
        const QString templates = docgen::templatesFolder(cCustomize().GetDocumentationFolder());
        if (QFileInfo(templates).isDir())
            for (const QString& name : docgen::subfolders(templates)) lstTemplateLanguages->addItem(name);
    });
}

// Runs at load and again after the filter editor closes, so an earlier selection is replaced by
// the first filter in sort order.
void frmDocGenerator::FillReportFilters() {
    traced("frmDocGenerator.FillReportFilters", [&] {
        lstFilters->clear();
        XmlNode filters = mDocument.GetReportFilters();
        if (!filters) return;
        cReportsFilter copy;
        // The filter object gets a clone, so it does not work on the nodes of the open document's
        // own tree.
        copy.SetReportFiltersXML(filters.cloneNode(true));
        for (const cReportFilter& report : copy.GetReportsAsCollection()) {
            auto* item = new QListWidgetItem(report.GetReportDescription());
            // The list shows the description, but the id is what GenerateReport reads back. Two
            // filters with the same description therefore stay distinct.
            item->setData(Qt::UserRole, report.GetReportId());
            lstFilters->addItem(item);
        }
        if (lstFilters->count() > 0) lstFilters->item(0)->setSelected(true);
    });
}

// Lists the styles of the selected template language; without a selection the list stays empty,
// which keeps cmdNext disabled on step 5.
void frmDocGenerator::FillStyles() {
    traced("frmDocGenerator.FillStyles", [&] {
        lstStyles->clear();
        const QString language = selectedText(lstTemplateLanguages);
        if (language.isEmpty()) return;
        // The language's folder by its name as listed, inside the templates folder only.
        const QString templates = docgen::templatesFolder(cCustomize().GetDocumentationFolder());
        // The folders are read from disk again, so a language folder removed since the list was
        // filled gives an empty style list.
        if (!docgen::subfolders(templates).contains(language)) return;
        for (const QString& name : docgen::subfolders(QDir(templates).filePath(language))) lstStyles->addItem(name);
        if (lstStyles->count() > 0) lstStyles->item(0)->setSelected(true);
    });
}

// Each part runs as its own step with the same log handler, so a failure in one, such as reading
// the languages, is logged and the others still get their turn. The texts must be loaded before
// ShowStepMessage, which displays them.
void frmDocGenerator::Form_Load() {
    fitTextsAfterLoad();
    const auto log = [&](const Failure& f) { report(f, QStringLiteral("Form_Load"), false); };
    step([&] { ChangeSettings(); }, log);
    step([&] { ChangeLanguage(); }, log);
    // This is just the name proposed in the save dialog. The file box stays empty, so the user has
    // to choose a file before step 1 lets them go on.
    step([&] { sOutputFile = DefaultOutputName(mDocument.Caption()); }, log);
    step([&] { FillLanguages(); }, log);
    step([&] { FillReportFilters(); }, log);
    step([&] { ssTabWizard->setCurrentIndex(0); }, log);
    step([&] { ShowStepMessage(); }, log);
    step(
        [&] {
            // Set by hand because page 0 is already current, so setting it again sends no signal
            // and SetButtons does not run. It must come after the lists are filled: their
            // preselections run list_Change, which shows cmdBack and enables cmdNext.
            cmdBack->hide();
            cmdNext->setEnabled(false);
        },
        log);
}

// Brings the buttons in line with the page just entered. Enabling is worked out afresh from that
// page's own choice, so going back to a page already completed leaves cmdNext enabled.
void frmDocGenerator::SetButtons(int step) {
    switch (step) {
    case 1:
        cmdBack->hide();
        cmdNext->setEnabled(!txtFileName->text().trimmed().isEmpty());
        break;
    case 2:
        // Step 1 hides this button, so it has to return when the user moves on.
        cmdBack->show();
        cmdNext->setEnabled(!lstFilters->selectedItems().isEmpty());
        break;
    case 3:
        cmdNext->setEnabled(!lstLanguages->selectedItems().isEmpty());
        break;
    case 4:
        // Going back from step 5 lands here, so the caption set there is changed back to MsgNext.
        cmdNext->setCaption(MsgNext);
        cmdNext->setEnabled(!lstTemplateLanguages->selectedItems().isEmpty());
        break;
    case 5:
        cmdNext->setCaption(MsgFinish);
        cmdNext->setEnabled(!lstStyles->selectedItems().isEmpty());
        break;
    default:
        break;
    }
}

// Setting the index runs SetButtons through the signal before the next line, which then reads the
// new step for its message.
void frmDocGenerator::GoTo(int step) {
    ssTabWizard->setCurrentIndex(step - 1);
    ShowStepMessage();
}

// Steps 1 to 4 rely on cmdNext being disabled while their choice is missing; step 5 checks the
// style selection again before it generates.
void frmDocGenerator::cmdNext_Click() {
    handle(QStringLiteral("cmdNext_Click"), [&] {
        const int step = currentStep();
        if (step >= 1 && step <= 4) {
            GoTo(step + 1);
        } else if (step == 5 && !lstStyles->selectedItems().isEmpty()) {
            GenerateReport();
        }
    });
}

void frmDocGenerator::cmdBack_Click() {
    handle(QStringLiteral("cmdBack_Click"), [&] {
        const int step = currentStep();
        if (step >= 2 && step <= 5) GoTo(step - 1);
    });
}

void frmDocGenerator::cmdCancel_Click() { closeDialog(false, QStringLiteral("cmdCancel_Click")); }

// Cancelling the dialog leaves the earlier file name and the box untouched.
void frmDocGenerator::cmdOpenFile_Click() {
    handle(QStringLiteral("cmdOpenFile_Click"), [&] {
        FileDialogRequest request;
        request.filter = QStringLiteral("DOC Files (*.doc)|*.doc");
        request.defaultExt = QStringLiteral("doc");
        request.flags = SaveDialogFlags;
        request.fileName = sOutputFile;
        const FileDialogResult chosen = ui().saveFile(request);
        if (!chosen.accepted || chosen.path.isEmpty()) return;
        sOutputFile = chosen.path;
        // The extension is added, not exchanged: a chosen "plan.txt" reported as differing becomes
        // "plan.txt.doc".
        if (chosen.extensionDiffered) sOutputFile += QStringLiteral(".doc");
        // The box is read-only for the user, so it is this call that fires txtFileName_Change and
        // enables cmdNext.
        txtFileName->setText(sOutputFile);
    });
}

void frmDocGenerator::cmdFilters_Click() {
    handle(QStringLiteral("cmdFilters_Click"), [&] {
        {
            // The block ends the editor's life before the list is filled again.
            frmReportFilters editor(mDocument);
            editor.Load();
            ui().runModal(editor);
            // A failure kept by the editor is thrown again here so that this click's handler deals
            // with it; the list is then not refilled.
            if (auto failure = editor.takeFailure()) throw *failure;
        }
        FillReportFilters();
    });
}

void frmDocGenerator::cmdStyles_Click() {
    handle(QStringLiteral("cmdStyles_Click"), [&] {
        // The callback is optional. The styles are read again either way, since the folders may
        // have changed.
        if (ManageReportStyles) ManageReportStyles();
        FillStyles();
    });
}

void frmDocGenerator::list_Change(QListWidget* list) {
    // The handler name is built from the list's object name, for example "lstStyles_Click", so a
    // report tells which list it came from.
    handle(list->objectName() + QStringLiteral("_Click"), [&] {
        cmdNext->setEnabled(!list->selectedItems().isEmpty());
        if (list == lstFilters) cmdBack->show();
        // Keeps the styles matched to the template language. FillStyles selects the first style,
        // which runs this handler once more for lstStyles.
        if (list == lstTemplateLanguages) FillStyles();
    });
}

void frmDocGenerator::txtFileName_Change() {
    handle(QStringLiteral("txtFileName_Change"),
           [&] { cmdNext->setEnabled(!txtFileName->text().trimmed().isEmpty()); });
}

// Works in a fixed order: pictures, request, generation, then opening or reporting the file. The
// caption is taken first because both the success and the failure message use it as their title.
void frmDocGenerator::GenerateReport() {
    const QString caption = windowTitle();
    const bool generated = step(
        [&] {
            cCustomize().FormClosing(this, ClosingDelay);
            // With no callback set, or when it returns false, nothing is generated. The return
            // leaves just this step, so the dialog still closes below.
            if (!SaveGraphicsForWordDoc || !SaveGraphicsForWordDoc()) return;
            SetBusy(false);
            docgen::Request request;
            // The open document's tree is read in place: printing it to text and parsing that
            // again would cost more than the whole documentation.
            request.definition = mDocument.Definition().documentElement();
            // A null definition would make the generator parse documentXml instead, which is not
            // filled here, so the case is stopped with a clear failure.
            if (!request.definition)
                throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
            cCustomize settings;
            request.documentationFolder = settings.GetDocumentationFolder();
            request.imagesFolder = settings.GetWordImagesFolder();
            request.outputFile = sOutputFile;
            request.languageId = selectedText(lstLanguages);
            // Joins the two folder names with one backslash, as the generator expects: "English"
            // and "Standard" give "English\Standard".
            request.templatePath = selectedText(lstTemplateLanguages) + QLatin1Char('\\') + selectedText(lstStyles);
            const auto filters = lstFilters->selectedItems();
            request.reportId = filters.isEmpty() ? 0 : filters.first()->data(Qt::UserRole).toInt();
            docgen::GenerateDocumentations(request);
            // Ends the busy state before the file is opened or the message appears, so the user
            // does not meet a wait cursor there.
            SetBusy(true);
            // Only the file just written is opened, and only when it is there.
            if (chkLaunch->isChecked() && QFileInfo(request.outputFile).isFile()) {
                General::LaunchApp(this, request.outputFile, QString(), QString());
            } else {
                ui().message({msgDocGenerated + request.outputFile, caption, MsgIcon::Information, MsgButtons::Ok});
            }
        },
        [&](const Failure& f) {
            // A failure can come before or after the wizard became busy; SetBusy restores the
            // cursor only in the second case.
            SetBusy(true);
            ui().message({QStringLiteral("Error: ") + f.description + QStringLiteral("\r\nSource: ") + f.source,
                          caption, MsgIcon::Information, MsgButtons::Ok});
            // The source trail is added to a copy for the log. The user has already seen the
            // message, so ReportError is called with show set to false.
            Failure logged = f;
            logged.appendRaw(QStringLiteral(" frmDocGenerator.GenerateReport "));
            QString extra;
            QString title = caption;
            bool show = false;
            General::ReportError(logged.description, logged.source, logged, extra, title, show);
        });
    Q_UNUSED(generated);
    // Closes the dialog as rejected after success as well, so the dialog result does not tell the
    // opener whether a file was written.
    reject();
}
