/*
 * Builds a zoomable preview dialog around one pattern view and its toolbar, and turns tool clicks
 * and a few keys into zoom steps or closing. The constructor only assembles the parts; the first
 * show event runs Form_Load, which dresses the toolbar, reads PathNet and sets the zoom to 100.
 * Clicks go through the command table and keys through the event filter, and both end in zoomStep,
 * which reads the zoom back from the toolbar's text. That text is the only place the window keeps
 * its current zoom, so ChangeZoomValue writes it together with the view's zoom.
 */
#include "app/frmPreview.h"

#include "core/General.h"
#include "core/DialogKit.h"
#include "platform/ControlColors.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/diagram/ThumbNet.h"
#include "platform/controls/ControlSupport.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString ZoomLevel = QStringLiteral("ID_ZoomLevel");

// The key number the window acts on: Escape and the keypad's plus and minus; 0 for the rest
// (the main keyboard's + and - do not zoom).
int previewKeyCode(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Escape) return 27;
    if (event.modifiers() & Qt::KeypadModifier) {
        if (event.key() == Qt::Key_Plus) return 107;
        if (event.key() == Qt::Key_Minus) return 109;
    }
    // 0 tells both key handlers to let the event go its usual way.
    return 0;
}
}  // namespace

frmPreview::frmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    ToolBarNet = new platform::ToolBarControl(this, QStringLiteral("ToolBarNet"));
    // A toolbar definition that cannot be read is skipped, so the dialog still comes up with its
    // view; the band area is then tested before it joins the layout.
    quietStep([&] {
        ToolBarNet->loadDefinition(
            platform::ToolBarControl::definitionPath(objectName(), QStringLiteral("ToolBarNet")));
    });
    if (ToolBarNet->bandArea()) layout->addWidget(ToolBarNet->bandArea());
    thumbNet = new ThumbNet(this);
    layout->addWidget(thumbNet, 1);
    imgIconos = platform::ImageList::shipped(objectName(), QStringLiteral("imgIconos"));
    connect(ToolBarNet, &platform::ToolBarControl::toolClick, this, &frmPreview::ToolBarNet_ToolClick);
    resize(platform::twipsToPx(8460), platform::twipsToPx(6015));
    // Comes last, when the toolbar and the view exist, so the walk reaches the children they have
    // made by now as well.
    watchKeys(this);
}

frmPreview::~frmPreview() = default;

void frmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    // Set before the load, so that neither a later showing nor one caused during Form_Load reads
    // the pattern a second time.
    loaded_ = true;
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    Form_Load();
}

// Each part runs as its own step, so a failure in one is logged or skipped and the next still
// runs. The order matters for the title, which is taken from the view after the pattern has been
// loaded.
void frmPreview::Form_Load() {
    const auto log = [&](const Failure& f) {
        DialogKit::report(f, this, QStringLiteral("frmPreview.Form_Load"), DialogKit::Report::Logged);
    };
    quietStep([&] { ToolBarNet->setRedraw(false); });
    for (platform::Tool* tool : ToolBarNet->tools()) {
        // One step per tool: a tool that fails keeps its look and the loop goes on to the next.
        quietStep([&] {
            tool->setDisplaySetting(16);
            if (imgIconos.exists(tool->id())) tool->setPicture(imgIconos.icon(tool->id()));
        });
    }
    quietStep([&] { ToolBarNet->setRedraw(true); });
    step([&] { ChangeSettings(); }, log);
    // A pattern that cannot be read is logged; the window still opens, empty.
    step([&] { thumbNet->LoadNet(PathNet, true); }, log);
    step([&] { setWindowTitle(thumbNet->Caption()); }, log);
    step(
        [&] {
            // Set on the view directly first, because ChangeZoomValue writes the toolbar text
            // before it zooms and would leave the view untouched if the zoom tool were not found.
            thumbNet->SetZoom(100);
            ChangeZoomValue(100);
        },
        log);
}

void frmPreview::ChangeSettings() {
    DialogKit::reportStep(this, QStringLiteral("frmPreview.ChangeSettings"), DialogKit::Report::Logged, [&] {
        cCustomize settings;
        if (const std::optional<SkinColors> colors = settings.GetSkinColors()) {
            // A negative colour leaves the background as it is.
            const int back = colors->GetFormBackColor();
            if (back >= 0) SetControlBackColor(*this, back);
        }
        settings.ApplySkinToToolbar(*ToolBarNet);
    });
}

void frmPreview::ChangeZoomValue(int zoom) {
    traced("frmPreview.ChangeZoomValue", [&] {
        // Keeps the zoom within 10..999: from 995 a step up gives 1005 and becomes 999, from 15 a
        // step down gives 5 and becomes 10.
        const int value = std::clamp(zoom, 10, 999);
        ToolBarNet->tool(ZoomLevel).setText(QString::number(value));
        thumbNet->SetZoom(value);
    });
}

void frmPreview::zoomStep(int delta) {
    // A typed text that is no whole number is reported; the step then goes on from 0.
    int base = 0;
    DialogKit::reportStep(this, QStringLiteral("frmPreview.zoomStep"), DialogKit::Report::Shown, [&] {
        bool ok = false;
        base = ToolBarNet->tool(ZoomLevel).text().trimmed().toInt(&ok);
        if (!ok) {
            base = 0;
            throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
        }
    });
    // After unreadable text the base is 0, so a step up gives 10, and a step down gives -10, which
    // is raised to 10 as well.
    ChangeZoomValue(base + delta);
}

const platform::ToolCommands<frmPreview>& frmPreview::toolCommands() {
    // One table, built on the first call and shared by all instances; the form is passed to the
    // command. Since handlesTool and the click handler both look here, a new entry serves both.
    static const platform::ToolCommands<frmPreview> commands{
        {"ID_ZoomIn", [](frmPreview& f) { f.zoomStep(10); }},
        {"ID_ZoomOut", [](frmPreview& f) { f.zoomStep(-10); }},
    };
    return commands;
}

bool frmPreview::handlesTool(const QString& id) const { return toolCommands().contains(id); }

void frmPreview::ToolBarNet_ToolClick(platform::Tool* tool) {
    if (!tool) return;
    const auto* command = toolCommands().find(tool->id());
    if (!command) return;
    DialogKit::reportStep(this, QStringLiteral("frmPreview.ToolBarNet_ToolClick"), DialogKit::Report::Shown,
                          [&] { (*command)(*this); });
}

void frmPreview::Form_KeyDown(int keyCode, int) {
    DialogKit::reportStep(this, QStringLiteral("frmPreview.Form_KeyDown"), DialogKit::Report::Shown, [&] {
        switch (keyCode) {
        case 27:
            reject();
            break;
        case 107:
            zoomStep(10);
            break;
        case 109:
            zoomStep(-10);
            break;
        default:
            break;
        }
    });
}

void frmPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The layout keeps the view filling the inner area.
    quietStep([&] { update(); });
}

// The window sees every key first, wherever the focus is.
void frmPreview::watchKeys(QObject* object) {
    // Qt keeps a single entry when the same filter is installed again on an object, so walking
    // over an object twice does not make a key count twice.
    object->installEventFilter(this);
    for (QObject* child : object->children()) watchKeys(child);
}

void frmPreview::childEvent(QChildEvent* event) {
    QDialog::childEvent(event);
    // Qt sends this event while the child may still be under construction, so it is handled as a
    // plain QObject and nothing of its own class is used.
    if (event->added() && event->child()) watchKeys(event->child());
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = previewKeyCode(*key);
        if (code) {
            Form_KeyDown(code, 0);
            // Consumes the key: the focused control does not get it, and it does not travel on to
            // a parent where the filter would act on it again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The filter sits on the dialog too and normally takes these keys first; this gives the same
// result for an event handed straight to the handler. Returning early keeps QDialog from treating
// Escape a second time.
void frmPreview::keyPressEvent(QKeyEvent* event) {
    const int code = previewKeyCode(*event);
    if (code) {
        Form_KeyDown(code, 0);
        return;
    }
    QDialog::keyPressEvent(event);
}
