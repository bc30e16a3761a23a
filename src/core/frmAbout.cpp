/*
 * Builds a modal box that shows the product name, the installed version and two labels that act as
 * links. The constructor creates and lays out the controls and wires their signals; Open() then
 * loads a fresh instance and runs it modally. Loading applies the settings, then the language
 * texts, and appends the version number last, to whichever caption the label has by then. The link
 * handlers read their target from the label's own caption, so what is shown is also what is
 * opened.
 */
#include "core/frmAbout.h"

#include "core/DialogKit.h"
#include "core/GeneralDialogs.h"
#include "core/TextLoader.h"
#include "base/UiServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmAbout");
}

const QString frmAbout::SupportMail = QStringLiteral("support@procyra.example");
const QString frmAbout::WebAddress = QStringLiteral("https://www.procyra.example/");

// The three labels are created as children of fraData, so fraData must stay declared before them
// in the class: members are initialised in declaration order.
frmAbout::frmAbout()
    : DialogForm(QStringLiteral("frmAbout"), Frame::EdgeOnly),
      panelSplash(DialogKit::make<SSPanel>(body(), "panelSplash")),
      fraData(DialogKit::make<SSFrame>(body(), "fraData")),
      lblVersion(DialogKit::make<SSPanel>(fraData, "lblVersion", QStringLiteral("Version: "))),
      lblMail(DialogKit::make<SSPanel>(fraData, "lblMail", SupportMail)),
      lblUrl(DialogKit::make<SSPanel>(fraData, "lblUrl", WebAddress)),
      cmdClose(DialogKit::make<SSCommand>(body(), "cmdClose", QStringLiteral("&Close"))) {
    // The product picture: the product's name on the panel.
    panelSplash->setCaption(QStringLiteral("Procyra"));
    QFont big = panelSplash->font();
    big.setPointSize(28);
    big.setBold(true);
    panelSplash->setFont(big);
    panelSplash->setFixedHeight(tw(3195));

    // The Maximum policy stops a label from growing wider than its text needs, so the mail and web
    // labels react to the mouse near their text and not across the whole frame.
    for (SSPanel* label : {lblVersion, lblMail, lblUrl}) {
        label->setBevel(SSPanel::Bevel::None);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(false);
        label->setMinimumHeight(tw(255));
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    cmdClose->setFixedSize(tw(1275), tw(375));

    // The stretch after the version takes the spare height, which keeps the version at the top and
    // both links at the bottom.
    auto* data = new QVBoxLayout(fraData);
    data->setContentsMargins(tw(60), tw(75), tw(60), tw(60));
    data->setSpacing(0);
    data->addWidget(lblVersion, 0, Qt::AlignLeft);
    data->addStretch(1);
    data->addWidget(lblMail, 0, Qt::AlignLeft);
    data->addWidget(lblUrl, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, tw(45), tw(45));
    layout->setSpacing(tw(15));
    layout->addWidget(panelSplash);
    // The frame gets a row of its own only for the left margin; the outer layout has none there,
    // so the picture panel reaches the left edge.
    auto* dataRow = new QHBoxLayout;
    dataRow->setContentsMargins(tw(45), 0, 0, 0);
    dataRow->addWidget(fraData);
    layout->addLayout(dataRow, 1);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);
    resize(tw(5100), tw(5715));

    connect(cmdClose, &SSCommand::Click, this, [this] { accept(); });
    connect(lblMail, &SSPanel::Click, this, &frmAbout::lblMail_Click);
    connect(lblUrl, &SSPanel::Click, this, &frmAbout::lblUrl_Click);
    // The lambdas capture link by value, because the loop variable is gone by the time the mouse
    // enters or leaves.
    for (SSPanel* link : {lblMail, lblUrl}) {
        connect(link, &SSPanel::MouseEnter, this, [link] { underline(link, true); });
        connect(link, &SSPanel::MouseLeave, this, [link] { underline(link, false); });
    }
}

void frmAbout::Open() {
    frmAbout about;
    about.Load();
    ui().runModal(about);
}

// The two links are missing from the text colour list, so this scheme sets only their background.
ColorScheme frmAbout::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdClose, lblVersion})
        .backColor(&SkinColors::GetFormBackColor, {this, fraData, lblVersion, lblUrl, lblMail})
        .backColor(&SkinColors::GetButtonBackColor, {cmdClose});
    return scheme;
}

void frmAbout::ChangeLanguage() {
    // The optional lets the loader be constructed inside the handled step and still be used after
    // it. It is empty when construction failed, so it may be dereferenced only once handle() has
    // returned true.
    std::optional<TextLoader> texts;
    if (!handle(
            QStringLiteral("ChangeLanguage"), [&] { texts.emplace(); }, DialogKit::Report::Logged))
        return;
    if (!texts->isOpen()) return;
    DialogKit::applyTexts(*texts, Section, {{cmdClose}, {lblVersion}});
}

// The order matters: ChangeLanguage() can replace the caption of lblVersion, so the number is
// appended afterwards. With the built-in caption, version "4.2" and service pack "1" give
// "Version: 4.2 - Service Pack 1"; an empty service pack adds nothing.
void frmAbout::Form_Load() {
    ChangeSettings();
    ChangeLanguage();
    QString version = General::InstalledVersion();
    const QString servicePack = General::InstalledServicePack();
    if (!servicePack.isEmpty()) version += QStringLiteral(" - Service Pack ") + servicePack;
    lblVersion->setCaption(lblVersion->Caption() + version);
}

// The caption is a bare mailbox, so the scheme is added here; the label must go on holding nothing
// but the address.
void frmAbout::lblMail_Click() {
    // Whether a mail program answers is not looked at.
    handle(QStringLiteral("lblMail_Click"),
           [&] { ui().openUrl(QUrl(QStringLiteral("mailto:") + lblMail->Caption(), QUrl::StrictMode)); });
}

// This caption already carries its scheme and is passed on as it stands.
void frmAbout::lblUrl_Click() {
    handle(QStringLiteral("lblUrl_Click"), [&] { ui().openUrl(QUrl(lblUrl->Caption(), QUrl::StrictMode)); });
}

void frmAbout::underline(SSPanel* label, bool on) {
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}
