/*
 * Shows a diagram as printed pages in a maximized dialog, with a toolbar and keys for paging,
 * zooming, page setup and printing. The constructor builds the widgets and routes clicks and key
 * releases to one set of command methods. The first activation hands the diagram and stored page
 * settings to the print control, renders it and only then makes it visible. Page number, page
 * count and zoom are held here as well as pushed to the control, so a command that changes one
 * must update the control and the label together.
 */
#include "printing/frmPrintPreview.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/print/PrintControl.h"
#include "printing/cPageSettings.h"
#include "printing/frmPageSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmPrintPreview");
// The limits are tested before the step is added, so the start value of 100 and both limits must
// stay multiples of the step: 390 becomes 400 and the next call stops. With a step of 7 the value
// would run past a limit.
constexpr int ZoomStep = 10;
constexpr int ZoomMin = 10;
constexpr int ZoomMax = 400;
}  // namespace

// C++ initialises members in the order the class declares them, so panelToolbar has to be declared
// ahead of the buttons and labels that take it as parent.
frmPrintPreview::frmPrintPreview()
    : DialogForm(QStringLiteral("frmPrintPreview")),
      panelToolbar(DialogKit::make<SSPanel>(body(), "panelToolbar")),
      cmdExit(DialogKit::make<SSCommand>(panelToolbar, "cmdExit")),
      cmdFirstPage(DialogKit::make<SSCommand>(panelToolbar, "cmdFirstPage")),
      cmdPreviousPage(DialogKit::make<SSCommand>(panelToolbar, "cmdPreviousPage")),
      lblPages(new QLabel(QStringLiteral("0 - 0"), panelToolbar)),
      cmdNextPage(DialogKit::make<SSCommand>(panelToolbar, "cmdNextPage")),
      cmdLastPage(DialogKit::make<SSCommand>(panelToolbar, "cmdLastPage")),
      cmdZoomIn(DialogKit::make<SSCommand>(panelToolbar, "cmdZoomIn")),
      cmdZoomOut(DialogKit::make<SSCommand>(panelToolbar, "cmdZoomOut")),
      lblZoomValue(new QLabel(QStringLiteral("100 %"), panelToolbar)),
      cmdPageSetup(DialogKit::make<SSCommand>(panelToolbar, "cmdPageSetup")),
      cmdPrint(DialogKit::make<SSCommand>(panelToolbar, "cmdPrint")),
      PrnFlow(new PrintControl(body())) {
    const std::pair<QWidget*, const char*> names[] = {{lblPages, "lblPages"}, {lblZoomValue, "lblZoomValue"}};
    for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral(" Print Preview"));
    QStyle* s = style();
    setCaptionIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    const std::pair<SSCommand*, QStyle::StandardPixmap> pictures[] = {{cmdExit, QStyle::SP_DialogCloseButton},
                                                                      {cmdFirstPage, QStyle::SP_MediaSkipBackward},
                                                                      {cmdPreviousPage, QStyle::SP_MediaSeekBackward},
                                                                      {cmdNextPage, QStyle::SP_MediaSeekForward},
                                                                      {cmdLastPage, QStyle::SP_MediaSkipForward},
                                                                      {cmdZoomIn, QStyle::SP_ArrowUp},
                                                                      {cmdZoomOut, QStyle::SP_ArrowDown},
                                                                      {cmdPageSetup, QStyle::SP_FileDialogDetailedView},
                                                                      {cmdPrint, QStyle::SP_DialogSaveButton}};
    for (const auto& [button, picture] : pictures) {
        button->setPicture(s->standardIcon(picture).pixmap(16, 16));
        button->setFixedSize(tw(330), tw(330));
    }
    for (QLabel* label : {lblPages, lblZoomValue}) {
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(QFont(QStringLiteral("Arial"), 9));
        label->setFixedHeight(tw(330));
    }
    lblPages->setFixedWidth(tw(1020));
    lblZoomValue->setFixedWidth(tw(735));

    panelToolbar->captionLabel()->hide();
    // The toolbar's layout has to be a QBoxLayout; the cast gives null for any other kind, and the
    // lines below use the result directly.
    auto* tools = qobject_cast<QBoxLayout*>(panelToolbar->layout());
    tools->setContentsMargins(tw(45), tw(15), tw(45), tw(15));
    tools->setSpacing(tw(30));
    // Appends to the current end of the toolbar, so where each call stands among the addWidget
    // calls decides where the line appears.
    const auto separator = [&] {
        auto* line = new QFrame(panelToolbar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setObjectName(QStringLiteral("SSFrame1"));
        tools->addWidget(line);
    };
    tools->addWidget(cmdExit);
    separator();
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdFirstPage, cmdPreviousPage, lblPages, cmdNextPage, cmdLastPage})
        tools->addWidget(w);
    separator();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdZoomIn, cmdZoomOut, lblZoomValue}) tools->addWidget(w);
    separator();
    tools->addWidget(cmdPageSetup);
    tools->addWidget(cmdPrint);
    // The stretch takes up the spare width and keeps the buttons packed at the left.
    tools->addStretch(1);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelToolbar);
    layout->addWidget(PrnFlow, 1);
    // Stays hidden until Form_Activate has rendered the pages, so a failed start shows no empty
    // preview.
    PrnFlow->hide();
    resize(tw(12000), tw(9000));

    mHolders.attach(*PrnFlow, this, objectName());
    const std::pair<SSCommand*, void (frmPrintPreview::*)()> commands[] = {
        {cmdExit, &frmPrintPreview::ClosePreview},
        {cmdFirstPage, &frmPrintPreview::FirstPage},
        {cmdPreviousPage, &frmPrintPreview::PreviousPage},
        {cmdNextPage, &frmPrintPreview::NextPage},
        {cmdLastPage, &frmPrintPreview::LastPage},
        {cmdZoomIn, &frmPrintPreview::ZoomIn},
        {cmdZoomOut, &frmPrintPreview::ZoomOut},
        {cmdPageSetup, &frmPrintPreview::ShowPageSetup},
        {cmdPrint, &frmPrintPreview::PrintNet}};
    // The lambda copies the button pointer and the member pointer, so it stays valid after the
    // local table is gone.
    for (const auto& [button, command] : commands)
        connect(button, &SSCommand::Click, this, [this, button, command] {
            // The object name gives the handler name, for example "cmdExit_Click".
            handle(button->objectName() + QStringLiteral("_Click"), [&] { (this->*command)(); });
        });
    // The keys work whichever control has the focus.
    installEventFilter(this);
    // findChildren returns only the widgets that exist now, at any depth. This must stay after all
    // widgets are created, as a later one would not get the key filter.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

frmPrintPreview::~frmPrintPreview() = default;

// The workspace colour goes through a lambda because the control takes a QColor; a value that does
// not convert falls back to dark gray.
ColorScheme frmPrintPreview::colorScheme() {
    ColorScheme scheme;
    scheme.backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetToolButtonBackColor,
                   {panelToolbar, cmdExit, cmdFirstPage, cmdPreviousPage, cmdNextPage, cmdLastPage, cmdZoomIn,
                    cmdZoomOut, cmdPageSetup, cmdPrint})
        .group(&SkinColors::GetWorkspaceBackColor,
               {[this](int bgr) { PrnFlow->setBackColor(BgrToQColor(bgr).value_or(QColor(Qt::darkGray))); }});
    return scheme;
}

void frmPrintPreview::Form_Load() {
    FirstActivation = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    handle(
        QStringLiteral("Form_Load"), [&] { ChangeSettings(); }, DialogKit::Report::Logged);
}

void frmPrintPreview::ChangeLanguage() {
    std::optional<TextLoader> texts;
    // The loader is built inside handle, so if that fails the optional stays empty and the texts
    // set earlier remain.
    handle(
        QStringLiteral("ChangeLanguage"), [&] { texts.emplace(); }, DialogKit::Report::Logged);
    if (!texts || !texts->isOpen()) return;
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    quietStep([&] { setWindowTitle(QLatin1Char(' ') + text(QStringLiteral("Caption"))); });
    // A button's object name is also its text key, so renaming a button means renaming its entry
    // too.
    for (SSCommand* b : {cmdExit, cmdFirstPage, cmdPreviousPage, cmdNextPage, cmdLastPage, cmdZoomIn, cmdZoomOut,
                         cmdPageSetup, cmdPrint})
        quietStep([&] { b->setToolTip(text(b->objectName())); });
    quietStep([&] { VarMsgNoPrinter = text(QStringLiteral("MsgNoPrinter")); });
}

// The work is done only on the first activation; later ones, such as the return from the page
// setup dialog, leave at once. Any failure is kept in mFailure and the dialog closes itself.
void frmPrintPreview::Form_Activate() {
    if (!FirstActivation) return;
    ScopedFlag<bool> activating(mActivating, true);
    ChangeLanguage();
    // No printer installed is no reason to stop: the pages are laid out on the default paper,
    // and Print offers a PDF file.
    const auto fail = [&](Failure f) {
        // Nothing to preview: the opener reports it once the window is gone.
        f.appendPiece(QStringLiteral("frmPrintPreview.Form_Activate"));
        mFailure = f;
        // Cleared before closing so that another activation before the queued close does not start
        // the set-up again.
        FirstActivation = false;
        ClosePreview();
    };
    try {
        SetSettings();
    } catch (const Failure& f) {
        fail(f);
        return;
    } catch (const std::exception& e) {
        fail(Failure::fromStd(e));
        return;
    }
    PrnFlow->show();
    FirstActivation = false;
}

// Reads the stored settings afresh and lays them on the control. The page count is taken after
// applyPageSettings because paper and margins decide it, and the position returns to page 1 since
// the old page may no longer exist. Callers must call Render afterwards.
void frmPrintPreview::applySettings() {
    cPageSettings settings;
    {
        cCustomize store;
        settings.SetPageSettingsXML(store.GetPageSettings());
    }
    mHolders.load(settings);
    PrintFields::Values values;
    values.businessProcessName = BusinessProcessName;
    values.netName = NetName;
    values.fileName = Filename;
    applyPageSettings(*PrnFlow, settings, values);
    mCurrentPage = 1;
    mPageCount = PrnFlow->PageCount();
    writePageLabel();
}

// The diagram is set before applySettings, which asks the control for its page count. The zoom is
// reset here and not in applySettings, so a change of page setup keeps the user's zoom.
void frmPrintPreview::SetSettings() {
    traced("frmPrintPreview.SetSettings", [&] {
        PrnFlow->setDiagram(AddFlow);
        PrnFlow->setPreview(true);
        PrnFlow->setDocumentName(Filename);
        applySettings();
        mZoomValue = 100;
        writeZoomLabel();
        PrnFlow->setZoom(mZoomValue);
        PrnFlow->Render();
    });
}

void frmPrintPreview::writePageLabel() {
    lblPages->setText(QString::number(mCurrentPage) + QStringLiteral(" - ") + QString::number(mPageCount));
}

void frmPrintPreview::writeZoomLabel() { lblZoomValue->setText(QString::number(mZoomValue) + QLatin1Char('%')); }

void frmPrintPreview::FirstPage() {
    PrnFlow->setCurrentPage(1);
    mCurrentPage = 1;
    writePageLabel();
}

void frmPrintPreview::LastPage() {
    PrnFlow->setCurrentPage(mPageCount);
    mCurrentPage = mPageCount;
    writePageLabel();
}

// At the last page nothing happens; the test also holds for a count of 0, where 1 >= 0 returns at
// once.
void frmPrintPreview::NextPage() {
    if (mCurrentPage >= mPageCount) return;
    ++mCurrentPage;
    PrnFlow->setCurrentPage(mCurrentPage);
    writePageLabel();
}

void frmPrintPreview::PreviousPage() {
    if (mCurrentPage <= 1) return;
    --mCurrentPage;
    PrnFlow->setCurrentPage(mCurrentPage);
    writePageLabel();
}

void frmPrintPreview::ZoomIn() {
    if (mZoomValue >= ZoomMax) return;
    mZoomValue += ZoomStep;
    PrnFlow->setZoom(mZoomValue);
    writeZoomLabel();
}

void frmPrintPreview::ZoomOut() {
    if (mZoomValue <= ZoomMin) return;
    mZoomValue -= ZoomStep;
    PrnFlow->setZoom(mZoomValue);
    writeZoomLabel();
}

// Prints by running the same Render as the preview with the preview flag off.
void frmPrintPreview::PrintNet() {
    PrnFlow->setPreview(false);
    // The preview flag comes back even when printing fails.
    struct Restore {
        PrintControl* control;
        ~Restore() { control->setPreview(true); }
    } restore{PrnFlow};
    PrnFlow->Render();
}

// The dialog stores the settings itself on OK, so nothing is passed back here: applySettings reads
// them from the store again. After a cancel the current page and layout stay untouched.
void frmPrintPreview::ShowPageSetup() {
    frmPageSettings dialog;
    ui().runModal(dialog);
    if (dialog.Cancelado) return;
    applySettings();
    PrnFlow->Render();
}

void frmPrintPreview::ClosePreview() {
    // The first activation runs inside the show, before the modal loop has started: closing
    // now would leave that loop running behind a hidden window. The close waits for the loop.
    if (mActivating) {
        // The queued call is bound to this dialog, so Qt drops it if the dialog is destroyed
        // first.
        QMetaObject::invokeMethod(
            this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
        return;
    }
    done(QDialog::Accepted);
}

// Runs the command for a released key and returns whether one was found.
bool frmPrintPreview::keyUp(int key, Qt::KeyboardModifiers modifiers) {
    // Masks out the keypad bit, which some arrow keys carry, so that Alt with such an arrow still
    // equals AltModifier. The comparisons are exact: Ctrl+Alt+P matches neither P command.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool keypad = modifiers & Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Escape:
        ClosePreview();
        return true;
    case Qt::Key_Left:
        if (held == Qt::AltModifier) {
            PreviousPage();
            return true;
        }
        break;
    case Qt::Key_Right:
        if (held == Qt::AltModifier) {
            NextPage();
            return true;
        }
        break;
    case Qt::Key_Up:
        if (held == Qt::AltModifier) {
            FirstPage();
            return true;
        }
        break;
    case Qt::Key_Down:
        if (held == Qt::AltModifier) {
            LastPage();
            return true;
        }
        break;
    case Qt::Key_Plus:
        // Only the keypad's plus and minus zoom, and held is not checked, so they work with Ctrl
        // or Shift down too.
        if (keypad) {
            ZoomIn();
            return true;
        }
        break;
    case Qt::Key_Minus:
        if (keypad) {
            ZoomOut();
            return true;
        }
        break;
    case Qt::Key_P:
        if (held == Qt::ControlModifier) {
            PrintNet();
            return true;
        }
        if (held == Qt::AltModifier) {
            ShowPageSetup();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Acts on key release, and skips the releases that auto-repeat produces, so holding Alt+Right
// turns one page. Returning true for a used key also stops Qt from passing it on to the parent
// widget, whose filter would run the command a second time. If keyUp throws, used is still false.
bool frmPrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease) return DialogForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return false;
    bool used = false;
    handle(QStringLiteral("Form_KeyUp"), [&] { used = keyUp(key->key(), key->modifiers()); });
    return used;
}
