/*
 * Reads and writes single page-settings values as text in child elements of the attached element,
 * each found by a path such as "Margins/Top". The public getters and setters are generated by two
 * macros and pass through four typed helpers, which add the trace name and look the element up
 * through field. No value is cached, so a change made to the element elsewhere shows at the next
 * read.
 */
#include "printing/cPageSettings.h"

#include "platform/cCustomize.h"

#include "platform/Numbers.h"

// A detached object and a missing path raise the same failure, so a caller cannot tell them apart
// by it.
XmlNode cPageSettings::field(const char* path) const {
    if (!mElement) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    XmlNode node = mElement.selectSingleNode(QLatin1String(path));
    if (!node) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    return node;
}

// Lookup and conversion both run inside traced, so a failure of either carries the procedure's
// name.
qint32 cPageSettings::number(const char* procedure, const char* path) const {
    return traced(procedure, [&] { return storedInt32(field(path).text()); });
}

QString cPageSettings::text(const char* procedure, const char* path) const {
    return traced(procedure, [&] { return field(path).text(); });
}

void cPageSettings::setNumber(const char* procedure, const char* path, qint32 value) {
    traced(procedure, [&] { field(path).setText(QString::number(value)); });
}

void cPageSettings::setText(const char* procedure, const char* path, const QString& value) {
    traced(procedure, [&] {
        XmlNode node = field(path);
        // An empty element has no first child to overwrite. A node made by cCustomize is filled
        // and a copy of it appended; with that as the sole child, the clean-up below is not
        // needed.
        if (!node.hasChildNodes()) {
            cCustomize settings;
            XmlNode section = settings.CreateNode(4, QString());
            section.setText(value);
            node.appendChild(section.cloneNode(true));
            return;
        }
        node.setFirstChildText(value);
        // Further text left behind would be read back with the value.
        for (XmlNode extra = node.firstChild().nextSibling(); extra;) {
            // The next sibling is fetched before the removal, because a removed node no longer
            // leads to it. Child elements and comments stay.
            const XmlNode next = extra.nextSibling();
            if (extra.kind() == XmlNode::Kind::Text || extra.kind() == XmlNode::Kind::CData) node.removeChild(extra);
            extra = next;
        }
    });
}

// PAGE_NUMBER(MarginTop, "Margins/Top") yields GetMarginTop and SetMarginTop, with trace names
// built from the same word.
#define PAGE_NUMBER(Name, Path)                                                                 \
    qint32 cPageSettings::Get##Name() const { return number("cPageSettings.Get" #Name, Path); } \
    void cPageSettings::Set##Name(qint32 value) { setNumber("cPageSettings.Set" #Name, Path, value); }
#define PAGE_TEXT(Name, Path)                                                                  \
    QString cPageSettings::Get##Name() const { return text("cPageSettings.Get" #Name, Path); } \
    void cPageSettings::Set##Name(const QString& value) { setText("cPageSettings.Set" #Name, Path, value); }

// The paths are the stored format and differ from the method names in places: PageBorder lives in
// "Border", and FontUnderLine is spelled "FontUnderline" there. Renaming a method must leave its
// path alone.
PAGE_NUMBER(PageBorder, "Border")
PAGE_NUMBER(BorderColor, "Color")
PAGE_NUMBER(MarginTop, "Margins/Top")
PAGE_NUMBER(MarginBottom, "Margins/Bottom")
PAGE_NUMBER(MarginLeft, "Margins/Left")
PAGE_NUMBER(MarginRight, "Margins/Right")
PAGE_NUMBER(MarginHeader, "Margins/Header")
PAGE_NUMBER(MarginFooter, "Margins/Footer")
PAGE_TEXT(HeaderLeft, "Header/Left")
PAGE_TEXT(HeaderMiddle, "Header/Middle")
PAGE_TEXT(HeaderRight, "Header/Right")
PAGE_TEXT(HeaderFontName, "Header/FontName")
PAGE_NUMBER(HeaderFontSize, "Header/FontSize")
PAGE_NUMBER(HeaderFontBold, "Header/FontBold")
PAGE_NUMBER(HeaderFontItalic, "Header/FontItalic")
PAGE_NUMBER(HeaderFontUnderLine, "Header/FontUnderline")
PAGE_NUMBER(HeaderFontColor, "Header/Color")
PAGE_TEXT(FooterLeft, "Footer/Left")
PAGE_TEXT(FooterMiddle, "Footer/Middle")
PAGE_TEXT(FooterRight, "Footer/Right")
PAGE_TEXT(FooterFontName, "Footer/FontName")
PAGE_NUMBER(FooterFontSize, "Footer/FontSize")
PAGE_NUMBER(FooterFontBold, "Footer/FontBold")
PAGE_NUMBER(FooterFontItalic, "Footer/FontItalic")
PAGE_NUMBER(FooterFontUnderLine, "Footer/FontUnderline")
PAGE_NUMBER(FooterFontColor, "Footer/Color")
