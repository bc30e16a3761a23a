/*
 * Carries stored page settings into a print control by two routes. Margins, border style and texts
 * are pushed at once by applyPageSettings; fonts and colours wait in the holders until the
 * control's drawing events copy them over. One attach serves many prints, since the handlers read
 * what the latest load left in the holders.
 */
#include "printing/PrintSetup.h"

#include "platform/SkinColors.h"
#include "platform/print/PrintControl.h"
#include "printing/cPageSettings.h"

namespace {
// A size of 0 or less keeps the default size of the new font. Flags count as on for 1 and -1
// alike.
QFont fontFrom(const QString& name, qint32 size, qint32 bold, qint32 italic, qint32 underline) {
    QFont font(name);
    if (size > 0) font.setPointSize(size);
    font.setBold(bold != 0);
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    return font;
}

// A number that gives no colour falls back to black.
QColor colorFrom(qint32 bgr) { return BgrToQColor(bgr).value_or(QColor(Qt::black)); }
}  // namespace

void PrintHolders::load(const cPageSettings& s) {
    headerFont = fontFrom(s.GetHeaderFontName(), s.GetHeaderFontSize(), s.GetHeaderFontBold(), s.GetHeaderFontItalic(),
                          s.GetHeaderFontUnderLine());
    headerColor = colorFrom(s.GetHeaderFontColor());
    footerFont = fontFrom(s.GetFooterFontName(), s.GetFooterFontSize(), s.GetFooterFontBold(), s.GetFooterFontItalic(),
                          s.GetFooterFontUnderLine());
    footerColor = colorFrom(s.GetFooterFontColor());
    borderColor = colorFrom(s.GetBorderColor());
}

// The handlers keep this and a reference to control, so both must stay alive and in place for as
// long as the events can fire.
void PrintHolders::attach(PrintControl& control, const QObject* receiver, const QString& owner) {
    // Fore colour first, then name, underline, bold, size and italic, as the control expects.
    const auto takeFont = [&control](const QFont& font, const QColor& color) {
        control.ForeColor = color;
        control.Font.setFamily(font.family());
        control.Font.setUnderline(font.underline());
        control.Font.setBold(font.bold());
        // A font sized in pixels reports a point size of -1; it is then set to 10 points.
        control.Font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 10);
        control.Font.setItalic(font.italic());
    };
    control.events().handle(&control, &PrintControl::BeforeHeader, receiver,
                            owner + QStringLiteral(".PrnFlow_BeforeHeader"),
                            [this, takeFont] { takeFont(headerFont, headerColor); });
    control.events().handle(&control, &PrintControl::BeforeFooter, receiver,
                            owner + QStringLiteral(".PrnFlow_BeforeFooter"),
                            [this, takeFont] { takeFont(footerFont, footerColor); });
    // The border takes its colour alone from the holders; its style comes from applyPageSettings.
    control.events().handle(&control, &PrintControl::BeforeBorder, receiver,
                            owner + QStringLiteral(".PrnFlow_BeforeBorder"),
                            [this, &control] { control.ForeColor = borderColor; });
}

void applyPageSettings(PrintControl& control, const cPageSettings& s, PrintFields::Values values) {
    control.setMarginTop(s.GetMarginTop());
    control.setMarginLeft(s.GetMarginLeft());
    control.setMarginBottom(s.GetMarginBottom());
    control.setMarginRight(s.GetMarginRight());
    control.setMarginHeader(s.GetMarginHeader());
    control.setMarginFooter(s.GetMarginFooter());
    control.setPageBorder(s.GetPageBorder());
    // This replaces a counter the caller may have supplied, but only in the local copy of values.
    // The captured reference is used just while the two texts below are built.
    values.pageCount = [&control] { return control.PageCount(); };
    control.setHeaderText(
        PrintFields::ReplacePrintFields(s.GetHeaderLeft(), s.GetHeaderMiddle(), s.GetHeaderRight(), values));
    // The prefix stands before the first bar and so becomes part of the left field: "A", "B" and
    // "C" give the prefix followed by "A|B|C".
    control.setFooterText(PrintFields::FooterPrefix + PrintFields::ReplacePrintFields(s.GetFooterLeft(),
                                                                                      s.GetFooterMiddle(),
                                                                                      s.GetFooterRight(), values));
}
