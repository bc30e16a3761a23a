/*
 * Lets the user edit the page settings: border, margins, and three header and three footer fields
 * with a font and a colour per group, with macro labels to drag into the fields. The first
 * activation fills in the texts and then the stored settings. Until OK is clicked the choices live
 * in the widgets alone, the colours and fonts in their palettes and font properties. OK checks the
 * margins, writes the values to the settings element and hands a clone to cCustomize; Cancel
 * writes none of them. Both hide the form and leave the outcome in Cancelado.
 */
#include "printing/frmPageSettings.h"

#include "base/UiServices.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "platform/SkinColors.h"
#include "platform/cCustomize.h"
#include "printing/PrintFields.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The section of the language texts that the dialog's keys are looked up in.
const QString Section = QStringLiteral("frmPageSettings");
// The styles' names when no language file gives them, so that a style can always be chosen.
const char* const BorderFallback[] = {"None",        "Single line", "Thick line",           "Double line",
                                      "Dashed line", "Dotted line", "Thick and thin lines", "Rounded corners",
                                      "Shadow"};

// Draws the drag pointer in code: a small page with two text lines and an arrow in front of it.
// The arrow is green for the drop picture and blue for the plain drag picture.
QPixmap pointerPicture(bool drop) {
    QPixmap picture(24, 24);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // Half coordinates centre the one-pixel outline on whole pixels, so antialiasing does not
    // smear it over two.
    p.drawRect(QRectF(6.5, 8.5, 15, 11));
    p.drawLine(QPointF(9, 12.5), QPointF(19, 12.5));
    p.drawLine(QPointF(9, 15.5), QPointF(16, 15.5));
    p.setBrush(drop ? QColor(0, 128, 0) : QColor(0, 0, 160));
    const QPointF arrow[] = {{1, 1}, {1, 10}, {3.5, 7.5}, {6, 12}, {7.5, 11}, {5, 6.5}, {8.5, 6.5}};
    p.drawPolygon(arrow, 7);
    return picture;
}

// Reads a box's text strictly: " 360 " gives 360, while an empty text, "12.5" or a number beyond
// 32 bits fails with a type mismatch. The range is not looked at here.
qint32 wholeNumber(const QString& text) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return value;
}

// Styles are numbered 0 to 8. The count must match the entries of BorderFallback, as the loops
// that fill the list index that array with it; a larger count would read past its end.
constexpr int BorderStyleCount = 9;

// Font sizes are stored in whole points, a half going to the even neighbour.
qint32 wholePoints(double size) { return qint32(std::nearbyint(size)); }
}  // namespace

// A format of its own lets the event filter tell a dragged macro from ordinary text dragged into a
// box.
const QString frmPageSettings::MacroMimeType = QStringLiteral("application/x-procyra-print-macro");

// C++ builds the members in the order the class declares them, whatever the order of this list.
// Each frame must therefore be declared before the controls that take it as their parent.
frmPageSettings::frmPageSettings()
    : DialogForm(QStringLiteral("frmPageSettings")),
      fraPageBorder(DialogKit::make<SSFrame>(body(), "fraPageBorder", QStringLiteral("Border"))),
      lblBorderStyle(new QLabel(QStringLiteral("Style"), fraPageBorder)),
      cmbPageBorder(DialogKit::make<platform::ComboBox>(fraPageBorder, "cmbPageBorder")),
      cmdBorderColor(DialogKit::make<SSCommand>(fraPageBorder, "cmdBorderColor", QStringLiteral("Color"))),
      ShapeBorder(DialogKit::make<QFrame>(fraPageBorder, "ShapeBorder")),
      fraMargins(DialogKit::make<SSFrame>(body(), "fraMargins", QStringLiteral("Margins"))),
      lblLeftMargin(new QLabel(QStringLiteral("Left"), fraMargins)),
      lblTopMargin(new QLabel(QStringLiteral("Top"), fraMargins)),
      lblRightMargin(new QLabel(QStringLiteral("Right"), fraMargins)),
      lblBottomMargin(new QLabel(QStringLiteral("Bottom"), fraMargins)),
      lblHeaderMargin(new QLabel(QStringLiteral("Header"), fraMargins)),
      lblFooterMargin(new QLabel(QStringLiteral("Footer"), fraMargins)),
      pvMarginLeft(DialogKit::make<platform::NumericBox>(fraMargins, "pvMarginLeft")),
      pvMarginTop(DialogKit::make<platform::NumericBox>(fraMargins, "pvMarginTop")),
      pvMarginRight(DialogKit::make<platform::NumericBox>(fraMargins, "pvMarginRight")),
      pvMarginBottom(DialogKit::make<platform::NumericBox>(fraMargins, "pvMarginBottom")),
      pvMarginHeader(DialogKit::make<platform::NumericBox>(fraMargins, "pvMarginHeader")),
      pvMarginFooter(DialogKit::make<platform::NumericBox>(fraMargins, "pvMarginFooter")),
      fraHeader(DialogKit::make<SSFrame>(body(), "fraHeader", QStringLiteral("Header"))),
      txtHeader1(DialogKit::make<QLineEdit>(fraHeader, "txtHeader1")),
      txtHeader2(DialogKit::make<QLineEdit>(fraHeader, "txtHeader2")),
      txtHeader3(DialogKit::make<QLineEdit>(fraHeader, "txtHeader3")),
      cmdFontHeader(DialogKit::make<SSCommand>(fraHeader, "cmdFontHeader", QStringLiteral("Font"))),
      cmdColorHeader(DialogKit::make<SSCommand>(fraHeader, "cmdColorHeader", QStringLiteral("Color"))),
      fraFooter(DialogKit::make<SSFrame>(body(), "fraFooter", QStringLiteral("Footer"))),
      txtFooter1(DialogKit::make<QLineEdit>(fraFooter, "txtFooter1")),
      txtFooter2(DialogKit::make<QLineEdit>(fraFooter, "txtFooter2")),
      txtFooter3(DialogKit::make<QLineEdit>(fraFooter, "txtFooter3")),
      cmdFontFooter(DialogKit::make<SSCommand>(fraFooter, "cmdFontFooter", QStringLiteral("Font"))),
      cmdColorFooter(DialogKit::make<SSCommand>(fraFooter, "cmdColorFooter", QStringLiteral("Color"))),
      lblMacros(new QLabel(QStringLiteral("Macro Names (Drag && Drop)"), body())),
      lblMacroPage(new QLabel(PrintFields::Page, body())),
      lblMacroPageCount(new QLabel(PrintFields::PageCount, body())),
      lblMacroDate(new QLabel(PrintFields::Date, body())),
      lblMacroTime(new QLabel(PrintFields::Time, body())),
      lblMacroBusinessProcessName(new QLabel(PrintFields::BusinessProcessName, body())),
      lblMacroNetName(new QLabel(PrintFields::NetName, body())),
      lblMacroFileName(new QLabel(PrintFields::FileName, body())),
      cmdOk(DialogKit::okButton(body())),
      cmdCancel(DialogKit::cancelButton(body())),
      mDragPicture(pointerPicture(false)),
      mDropPicture(pointerPicture(true)) {
    // These labels come from plain new and have no object name yet, whereas the controls made
    // through DialogKit::make are given theirs in the call.
    const std::pair<QWidget*, const char*> names[] = {{lblBorderStyle, "lblBorderStyle"},
                                                      {lblLeftMargin, "lblLeftMargin"},
                                                      {lblTopMargin, "lblTopMargin"},
                                                      {lblRightMargin, "lblRightMargin"},
                                                      {lblBottomMargin, "lblBottomMargin"},
                                                      {lblHeaderMargin, "lblHeaderMargin"},
                                                      {lblFooterMargin, "lblFooterMargin"},
                                                      {lblMacros, "lblMacros"},
                                                      {lblMacroPage, "lblMacroPage"},
                                                      {lblMacroPageCount, "lblMacroPageCount"},
                                                      {lblMacroDate, "lblMacroDate"},
                                                      {lblMacroTime, "lblMacroTime"},
                                                      {lblMacroBusinessProcessName, "lblMacroBusinessProcessName"},
                                                      {lblMacroNetName, "lblMacroNetName"},
                                                      {lblMacroFileName, "lblMacroFileName"}};
    for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral(" Page Settings"));
    setCaptionIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    ShapeBorder->setFixedSize(tw(1200), tw(285));
    ShapeBorder->setFrameShape(QFrame::Box);
    // The sample shows its colour through the palette's Window role, which a plain frame paints
    // only with this switched on.
    ShapeBorder->setAutoFillBackground(true);
    setFillColor(Qt::black);

    // Whole numbers only: the four page margins 180..1440, header and footer 0..180 twips.
    const std::tuple<platform::NumericBox*, int, int, int> boxes[] = {
        {pvMarginTop, 180, 1440, 360},  {pvMarginBottom, 180, 1440, 360}, {pvMarginRight, 180, 1440, 360},
        {pvMarginLeft, 180, 1440, 720}, {pvMarginHeader, 0, 180, 0},      {pvMarginFooter, 0, 180, 0}};
    // At 1440 twips to the inch, the page margins run from an eighth of an inch to one inch and
    // start at a quarter, the left one at a half. The start values stand only until
    // GetPageSettings puts the stored ones in.
    for (const auto& [box, low, high, start] : boxes) {
        box->setMin(low);
        box->setMax(high);
        box->setStep(1);
        box->setDecimals(0);
        box->setValue(start);
        box->setFixedWidth(tw(900));
    }

    // The order here is the order in the macro grid below. The list also decides which labels
    // eventFilter treats as drag sources, so a new macro label has to be added to it.
    mMacroLabels = {lblMacroPage,    lblMacroPageCount, lblMacroDate, lblMacroTime, lblMacroBusinessProcessName,
                    lblMacroNetName, lblMacroFileName};
    for (QLabel* label : std::as_const(mMacroLabels)) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        label->setCursor(Qt::OpenHandCursor);
        label->installEventFilter(this);
    }
    // With a buddy the label reads "&&" as one "&", as the design's text means.
    lblMacros->setBuddy(txtHeader1);
    // The filter sees drag events before the line edits do, which lets a macro be appended instead
    // of being handled as dropped text. Boxes outside this list get no such treatment.
    mBoxes = {txtHeader1, txtHeader2, txtHeader3, txtFooter1, txtFooter2, txtFooter3};
    for (QLineEdit* box : std::as_const(mBoxes)) {
        box->setAcceptDrops(true);
        box->installEventFilter(this);
    }

    // ---- layout, top to bottom
    auto* border = new QGridLayout(fraPageBorder);
    border->addWidget(lblBorderStyle, 0, 0);
    border->addWidget(cmbPageBorder, 0, 1, 1, 2);
    border->addWidget(cmdBorderColor, 1, 0);
    border->addWidget(ShapeBorder, 1, 1);
    // Column 2 takes the spare width. The style list spans it and grows, while the colour sample
    // keeps its place beside the button.
    border->setColumnStretch(2, 1);

    auto* margins = new QGridLayout(fraMargins);
    margins->addWidget(lblLeftMargin, 0, 0);
    margins->addWidget(pvMarginLeft, 0, 1);
    margins->addWidget(lblTopMargin, 1, 0);
    margins->addWidget(pvMarginTop, 1, 1);
    margins->addWidget(lblRightMargin, 0, 2);
    margins->addWidget(pvMarginRight, 0, 3);
    margins->addWidget(lblBottomMargin, 1, 2);
    margins->addWidget(pvMarginBottom, 1, 3);
    margins->addWidget(lblHeaderMargin, 0, 4);
    margins->addWidget(pvMarginHeader, 0, 5);
    margins->addWidget(lblFooterMargin, 1, 4);
    margins->addWidget(pvMarginFooter, 1, 5);

    // Header and footer share one arrangement: the left, middle and right boxes in the top row,
    // and below them the two buttons, held to the left by the stretch.
    const auto fields = [](SSFrame* frame, QLineEdit* a, QLineEdit* b, QLineEdit* c, SSCommand* font,
                           SSCommand* color) {
        auto* grid = new QGridLayout(frame);
        grid->addWidget(a, 0, 0);
        grid->addWidget(b, 0, 1);
        grid->addWidget(c, 0, 2);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(font);
        buttons->addWidget(color);
        buttons->addStretch(1);
        grid->addLayout(buttons, 1, 0, 1, 3);
    };
    fields(fraHeader, txtHeader1, txtHeader2, txtHeader3, cmdFontHeader, cmdColorHeader);
    fields(fraFooter, txtFooter1, txtFooter2, txtFooter3, cmdFontFooter, cmdColorFooter);

    auto* macros = new QGridLayout;
    macros->addWidget(lblMacros, 0, 0, 1, 4);
    // Four labels go in a row beneath the heading: index 5 lands in row 1 + 5 / 4 = 2, column 5 %
    // 4 = 1.
    for (int i = 0; i < mMacroLabels.size(); ++i) macros->addWidget(mMacroLabels[i], 1 + i / 4, i % 4);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(tw(120), tw(90), tw(120), tw(90));
    layout->addWidget(fraPageBorder);
    layout->addWidget(fraMargins);
    layout->addWidget(fraHeader);
    layout->addWidget(fraFooter);
    layout->addLayout(macros);
    layout->addStretch(1);
    layout->addLayout(DialogKit::buttonRow({cmdOk, cmdCancel}, {.spacingTw = -1}));
    resize(tw(7800), tw(7200));

    // Esc cancels, as in every other dialog of the program.
    connect(cmdOk, &SSCommand::Click, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &SSCommand::Click, this, [this] { cmdCancel_Click(); });
    connect(cmdBorderColor, &SSCommand::Click, this, [this] { pickColor(0); });
    connect(cmdColorHeader, &SSCommand::Click, this, [this] { pickColor(1); });
    connect(cmdColorFooter, &SSCommand::Click, this, [this] { pickColor(2); });
    connect(cmdFontHeader, &SSCommand::Click, this, [this] { pickFont(true); });
    connect(cmdFontFooter, &SSCommand::Click, this, [this] { pickFont(false); });
}

// ShapeBorder and the text boxes are left out, because their palettes hold the colours being
// edited. A skin colour put into the roles used there would be read by cmdOk_Click as the user's
// choice.
ColorScheme frmPageSettings::colorScheme() {
    ColorScheme scheme;
    scheme.foreColor(&SkinColors::GetTextColor, {cmdOk, cmdCancel})
        .backColor(&SkinColors::GetFormBackColor, {this})
        .backColor(&SkinColors::GetButtonBackColor,
                   {cmdOk, cmdCancel, cmdBorderColor, cmdColorHeader, cmdColorFooter, cmdFontHeader, cmdFontFooter});
    return scheme;
}

// The sample's palette is the one place where the chosen border colour is kept until OK; there is
// no separate member to hold in step with it.
QColor frmPageSettings::fillColor() const { return ShapeBorder->palette().color(QPalette::Window); }

void frmPageSettings::setFillColor(const QColor& color) {
    QPalette p = ShapeBorder->palette();
    p.setColor(QPalette::Window, color);
    ShapeBorder->setPalette(p);
}

void frmPageSettings::Form_Load() {
    // Loading the form arms the next activation to read the texts and settings in.
    FirstActivation = true;
    handle(
        QStringLiteral("Form_Load"), [&] { ChangeSettings(); }, DialogKit::Report::Logged);
}

void frmPageSettings::Form_Activate() {
    // A window is activated again each time the user comes back to it, and another load would
    // overwrite edits not yet stored.
    if (!FirstActivation) return;
    const bool loaded = handle(QStringLiteral("Form_Activate"), [&] {
        // The texts come first because ChangeLanguage rebuilds the style list, and GetPageSettings
        // can select the stored style only from a filled list.
        ChangeLanguage();
        GetPageSettings();
    });
    // After a failed load the flag stays up, so the next activation tries again.
    if (loaded) FirstActivation = false;
}

void frmPageSettings::ChangeLanguage() {
    // The loader is constructed inside the handler, so a failure there leaves this empty and leads
    // to the fallback names below.
    std::optional<TextLoader> texts;
    handle(
        QStringLiteral("ChangeLanguage"), [&] { texts.emplace(); }, DialogKit::Report::Logged);
    // In this case the other captions keep the text they have, and the style list is filled only
    // when it is empty, which spares an existing list and its selection.
    if (!texts || !texts->isOpen()) {
        // Without texts the styles keep names of their own, so that one can still be chosen.
        if (cmbPageBorder->listCount() == 0)
            for (int n = 0; n < BorderStyleCount; ++n) cmbPageBorder->addItem(QLatin1String(BorderFallback[n]), n);
        return;
    }
    auto text = [&](const QString& key) { return texts->get(Section, key); };
    // The title has a step of its own: if its text cannot be read, the old title stays and the
    // remaining texts are still applied.
    quietStep([&] { setWindowTitle(QLatin1Char(' ') + text(QStringLiteral("Caption"))); });
    DialogKit::applyTexts(*texts, Section,
                          {{cmdOk},
                           {cmdCancel},
                           {fraPageBorder},
                           {fraMargins},
                           {fraHeader},
                           {fraFooter},
                           {lblLeftMargin},
                           {lblTopMargin},
                           {lblBottomMargin},
                           {lblRightMargin},
                           {lblHeaderMargin},
                           {lblFooterMargin},
                           {lblMacros},
                           {lblBorderStyle},
                           {cmdBorderColor},
                           {cmdColorFooter},
                           {cmdColorHeader},
                           {cmdFontFooter},
                           {cmdFontHeader}});
    // Clearing also drops the selected style, so a call from elsewhere than Form_Activate has to
    // select it again.
    cmbPageBorder->clear();
    for (int n = 0; n < BorderStyleCount; ++n) {
        // A failure costs one entry, not the rest of the list. The style number travels as item
        // data because positions may then shift: if style 3 could not be added, style 4 stands at
        // index 3 and is still found by its number.
        quietStep([&] {
            QString name = text(QStringLiteral("Border") + QString::number(n));
            if (name.isEmpty()) name = QLatin1String(BorderFallback[n]);
            cmbPageBorder->addItem(name, n);
        });
    }
}

// Turns a stored style number into a position in the list. A style the list lacks gives -1, which
// leaves no entry chosen, and cmdOk_Click then keeps the stored number.
int frmPageSettings::GetIndexFromItemData(qint32 itemData) const {
    return traced("frmPageSettings.GetIndexFromItemData", [&] {
        for (int i = 0; i < cmbPageBorder->listCount(); ++i)
            if (cmbPageBorder->itemData(i) == itemData) return i;
        return -1;
    });
}

void frmPageSettings::GetPageSettings() {
    traced("frmPageSettings.GetPageSettings", [&] {
        // The object is kept in the member because cmdOk_Click later writes back through it. A
        // failure in any read below passes through traced to the handler in Form_Activate, which
        // then counts the load as failed.
        oPageSettings.emplace();
        {
            cCustomize settings;
            oPageSettings->SetPageSettingsXML(settings.GetPageSettings());
        }
        const cPageSettings& s = *oPageSettings;
        cmbPageBorder->setListIndex(GetIndexFromItemData(s.GetPageBorder()));
        // The border colour goes straight into the sample; a stored number that gives no colour
        // shows as black.
        setFillColor(BgrToQColor(s.GetBorderColor()).value_or(QColor(Qt::black)));
        pvMarginTop->setText(QString::number(s.GetMarginTop()));
        pvMarginLeft->setText(QString::number(s.GetMarginLeft()));
        pvMarginBottom->setText(QString::number(s.GetMarginBottom()));
        pvMarginRight->setText(QString::number(s.GetMarginRight()));
        pvMarginHeader->setText(QString::number(s.GetMarginHeader()));
        pvMarginFooter->setText(QString::number(s.GetMarginFooter()));
        // Shows a field in its own font and colour, so the box doubles as a preview and as the
        // store that cmdOk_Click reads. A stored size of 0 or less keeps the size the box already
        // has.
        const auto show = [](QLineEdit* box, const QString& text, const QString& name, qint32 bold, qint32 italic,
                             qint32 underline, qint32 size, qint32 color) {
            box->setText(text);
            QFont font = box->font();
            font.setFamily(name);
            font.setBold(bold != 0);
            font.setItalic(italic != 0);
            font.setUnderline(underline != 0);
            if (size > 0) font.setPointSize(size);
            box->setFont(font);
            QPalette p = box->palette();
            p.setColor(QPalette::Text, BgrToQColor(color).value_or(QColor(Qt::black)));
            box->setPalette(p);
        };
        // Texts and boxes are paired by index: left, middle, right. The settings hold one font and
        // one colour per group, so the three boxes of a group receive the same ones.
        const QString headers[] = {s.GetHeaderLeft(), s.GetHeaderMiddle(), s.GetHeaderRight()};
        const QString footers[] = {s.GetFooterLeft(), s.GetFooterMiddle(), s.GetFooterRight()};
        QLineEdit* headerBoxes[] = {txtHeader1, txtHeader2, txtHeader3};
        QLineEdit* footerBoxes[] = {txtFooter1, txtFooter2, txtFooter3};
        for (int i = 0; i < 3; ++i)
            show(headerBoxes[i], headers[i], s.GetHeaderFontName(), s.GetHeaderFontBold(), s.GetHeaderFontItalic(),
                 s.GetHeaderFontUnderLine(), s.GetHeaderFontSize(), s.GetHeaderFontColor());
        for (int i = 0; i < 3; ++i)
            show(footerBoxes[i], footers[i], s.GetFooterFontName(), s.GetFooterFontBold(), s.GetFooterFontItalic(),
                 s.GetFooterFontUnderLine(), s.GetFooterFontSize(), s.GetFooterFontColor());
    });
}

// The argument is 0 for the border, 1 for the header and 2 for the footer, and doubles as the row
// in groups. Row 0 is null filler: the start colour and the early return both branch on 0 before a
// box of that row could be touched.
void frmPageSettings::pickColor(int which) {
    QLineEdit* const groups[3][3] = {
        {nullptr, nullptr, nullptr}, {txtHeader1, txtHeader2, txtHeader3}, {txtFooter1, txtFooter2, txtFooter3}};
    // A cancelled or failed colour dialog changes nothing and tells nothing.
    quietStep([&] {
        ColorRequest request;
        request.flags = 2;
        // The first box speaks for its group, as the three share one colour.
        request.startBgr = QColorToBgr(which == 0 ? fillColor() : groups[which][0]->palette().color(QPalette::Text));
        const std::optional<int> chosen = ui().chooseColor(request);
        if (!chosen) return;
        const QColor color = BgrToQColor(*chosen).value_or(QColor(Qt::black));
        if (which == 0) {
            setFillColor(color);
            return;
        }
        // The whole group is recoloured to keep its boxes alike; cmdOk_Click stores the colour of
        // the first one.
        for (QLineEdit* box : groups[which]) {
            QPalette p = box->palette();
            p.setColor(QPalette::Text, color);
            box->setPalette(p);
        }
    });
}

// Offers the first box's font as the start and gives the chosen one to the three boxes of the
// group, which keeps them equal. The stored font is later taken from the first box alone.
void frmPageSettings::pickFont(bool header) {
    QLineEdit* const boxes[] = {header ? txtHeader1 : txtFooter1, header ? txtHeader2 : txtFooter2,
                                header ? txtHeader3 : txtFooter3};
    quietStep([&] {
        const QFont current = boxes[0]->font();
        FontSpec initial;
        initial.name = current.family();
        initial.bold = current.bold();
        initial.italic = current.italic();
        initial.underline = current.underline();
        initial.size = current.pointSizeF();
        const std::optional<FontSpec> chosen = ui().chooseFont(initial);
        if (!chosen) return;
        for (QLineEdit* box : boxes) {
            // Starting from the box's present font keeps the attributes that a FontSpec does not
            // carry here.
            QFont font = box->font();
            font.setFamily(chosen->name);
            font.setBold(chosen->bold);
            font.setItalic(chosen->italic);
            font.setUnderline(chosen->underline);
            // Qt accepts only point sizes above 0, so an answer without a usable size leaves the
            // present one.
            if (chosen->size > 0) font.setPointSizeF(chosen->size);
            box->setFont(font);
        }
    });
}

// Stores the edits in three stages: read the margins, write the fields into the settings element,
// hand a clone to cCustomize. The form is hidden whether or not this works, and a failure is given
// to the caller as a cancel.
void frmPageSettings::cmdOk_Click() {
    Cancelado = false;
    const bool stored = handle(QStringLiteral("cmdOk_Click"), [&] {
        {
            if (!oPageSettings)
                throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The page settings were not loaded"));
            // Every box is read before the first setter, so that a bad one writes nothing.
            const qint32 left = wholeNumber(pvMarginLeft->text());
            const qint32 top = wholeNumber(pvMarginTop->text());
            const qint32 bottom = wholeNumber(pvMarginBottom->text());
            const qint32 right = wholeNumber(pvMarginRight->text());
            const qint32 header = wholeNumber(pvMarginHeader->text());
            const qint32 footer = wholeNumber(pvMarginFooter->text());
            cPageSettings& s = *oPageSettings;
            // No entry chosen (no list, or a stored style it lacks): the stored style stays.
            if (cmbPageBorder->listIndex() >= 0) s.SetPageBorder(cmbPageBorder->itemData(cmbPageBorder->listIndex()));
            // From here on the setters change the attached element in place, one field at a time.
            s.SetBorderColor(QColorToBgr(fillColor()));
            s.SetMarginLeft(left);
            s.SetMarginTop(top);
            s.SetMarginBottom(bottom);
            s.SetMarginRight(right);
            s.SetMarginHeader(header);
            s.SetMarginFooter(footer);
            // Blanks at both ends of a field are dropped, those inside it stay: " Page {PAGE} " is
            // stored as "Page {PAGE}".
            s.SetHeaderLeft(txtHeader1->text().trimmed());
            s.SetHeaderMiddle(txtHeader2->text().trimmed());
            s.SetHeaderRight(txtHeader3->text().trimmed());
            // One font is stored for the whole header, and pickFont keeps the three boxes equal,
            // so the first can stand for them.
            const QFont hf = txtHeader1->font();
            s.SetHeaderFontName(hf.family());
            // Half sizes are rounded to the even neighbour: 10.5 is stored as 10 and 11.5 as 12.
            s.SetHeaderFontSize(wholePoints(hf.pointSizeF()));
            // Qt reports bold for any weight above medium, so a semi-bold font is stored as 1 and
            // comes back as plain bold.
            s.SetHeaderFontBold(hf.bold() ? 1 : 0);
            s.SetHeaderFontUnderLine(hf.underline() ? 1 : 0);
            s.SetHeaderFontItalic(hf.italic() ? 1 : 0);
            s.SetHeaderFontColor(QColorToBgr(txtHeader1->palette().color(QPalette::Text)));
            s.SetFooterLeft(txtFooter1->text().trimmed());
            s.SetFooterMiddle(txtFooter2->text().trimmed());
            s.SetFooterRight(txtFooter3->text().trimmed());
            // The footer follows the same scheme, with its first box standing for the group.
            const QFont ff = txtFooter1->font();
            s.SetFooterFontName(ff.family());
            s.SetFooterFontSize(wholePoints(ff.pointSizeF()));
            s.SetFooterFontBold(ff.bold() ? 1 : 0);
            s.SetFooterFontUnderLine(ff.underline() ? 1 : 0);
            s.SetFooterFontItalic(ff.italic() ? 1 : 0);
            s.SetFooterFontColor(QColorToBgr(txtFooter1->palette().color(QPalette::Text)));
            cCustomize settings;
            // The clone includes the child elements, so the element handed over is not the one
            // this dialog's setters work on.
            settings.SetPageSettings(s.GetPageSettingsXML().cloneNode(true));
            settings.FormClosing(this, 250);
        }
    });
    // This takes back the false set at the start, so Cancelado is false only after the settings
    // were handed over.
    if (!stored) Cancelado = true;
    // Hiding keeps the form object, so the caller can still read Cancelado afterwards.
    hide();
}

// The flag is set before the handler runs and so holds even if the closing step fails. The edits
// are still in the controls at this point and are not written to the settings element.
void frmPageSettings::cmdCancel_Click() {
    Cancelado = true;
    handle(QStringLiteral("cmdCancel_Click"), [&] {
        cCustomize settings;
        settings.FormClosing(this, 250);
    });
    hide();
}

// ---- macros by drag and drop

void frmPageSettings::DragLabel(QLabel* label) {
    handle(
        QStringLiteral("DragLabel"),
        [&] {
            // The drag takes ownership of the mime data in setMimeData, so it is not deleted here.
            auto* mime = new QMimeData;
            // The label's text is the macro itself. ChangeLanguage leaves these labels out, so the
            // same word is dropped in every language; the UTF-8 bytes are decoded again in
            // eventFilter.
            mime->setData(MacroMimeType, label->text().toUtf8());
            // Qt disposes of the drag object once the drag is over. Being a child of the label, it
            // can be found from the form by ShowMouseDragOver in the meantime.
            QPointer<QDrag> drag = new QDrag(label);
            drag->setMimeData(mime);
            drag->setPixmap(mDragPicture);
            // The reset must come before exec, which returns only when the drag has ended; the
            // boxes' drag events arrive while it runs.
            mDragPassedBox = false;
            drag->exec(Qt::CopyAction);
        },
        DialogKit::Report::Logged);
}

void frmPageSettings::ShowMouseDragOver() {
    handle(
        QStringLiteral("ShowMouseDragOver"),
        [&] {
            // Move events keep coming while the pointer is over a box, so the flag limits the
            // switch to once per drag. DragLabel lowers it for the next one.
            if (mDragPassedBox) return;
            mDragPassedBox = true;
            // From the first pass over a box the pointer shows the drop picture until the drag ends.
            for (QDrag* drag : findChildren<QDrag*>()) drag->setDragCursor(mDropPicture, Qt::CopyAction);
        },
        DialogKit::Report::Logged);
}

// The macro goes to the end of the text wherever in the box it was dropped. "Page" and "{PAGE}"
// give "Page {PAGE}"; an empty box gets the macro without a leading blank.
void frmPageSettings::AddMacroByDrop(QLineEdit* box, const QString& macro) {
    handle(
        QStringLiteral("AddMacroByDrop"),
        [&] {
            const QString text = box->text();
            box->setText(text.isEmpty() ? macro : text + QLatin1Char(' ') + macro);
            // The cursor ends up behind the macro with nothing selected, so further typing does
            // not replace the text.
            box->deselect();
            box->setCursorPosition(int(box->text().size()));
        },
        DialogKit::Report::Logged);
}

// Handles mouse moves on the macro labels and drags over the field boxes. Returning true ends the
// event here; false passes it on to the widget, as happens for any object outside the two lists.
bool frmPageSettings::eventFilter(QObject* watched, QEvent* event) {
    if (auto* label = qobject_cast<QLabel*>(watched); label && mMacroLabels.contains(label)) {
        if (event->type() == QEvent::MouseMove) {
            // Only the left button alone starts a drag.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton) DragLabel(label);
            // Moves over a macro label are consumed even when no drag starts.
            return true;
        }
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !mBoxes.contains(box)) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Drags of another format are left to the line edit's own handling.
        if (!drag->mimeData()->hasFormat(MacroMimeType)) return false;
        ShowMouseDragOver();
        // The action is set to the copy that DragLabel offers. Without the accept, Qt would not
        // deliver the drop to this box.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        // A leave event carries no mime data, so the format cannot be checked here. The event
        // still goes on to the line edit, which can then end its own drag state.
        ShowMouseDragOver();
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(MacroMimeType)) return false;
        // The text is added here and the event consumed, because the line edit would otherwise
        // process the same drop itself.
        AddMacroByDrop(box, QString::fromUtf8(drop->mimeData()->data(MacroMimeType)));
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}
