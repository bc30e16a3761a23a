#pragma once
// The typed view over the application's page-settings element (kept by cCustomize): border
// style and colour, six margins in twips, and a header and a footer of three text fields
// each with one font and one colour. Getters and setters work on the attached element in
// place; a field's element is never created.
//
// Failures: a missing field or no element attached fails with 91; a number field whose text
// is no number fails with 13, one beyond 32 bits with 6. Each operation appends its trace
// piece (" cPageSettings.GetMarginTop() ").

#include "platform/Xml.h"

class cPageSettings {
public:
    qint32 GetBorderColor() const;
    qint32 GetFooterFontBold() const;
    qint32 GetFooterFontColor() const;
    QString GetFooterFontName() const;
    qint32 GetFooterFontSize() const;
    qint32 GetFooterFontItalic() const;
    qint32 GetFooterFontUnderLine() const;
    QString GetFooterLeft() const;
    QString GetFooterMiddle() const;
    QString GetFooterRight() const;
    qint32 GetHeaderFontBold() const;
    qint32 GetHeaderFontColor() const;
    QString GetHeaderFontName() const;
    qint32 GetHeaderFontSize() const;
    qint32 GetHeaderFontItalic() const;
    qint32 GetHeaderFontUnderLine() const;
    QString GetHeaderLeft() const;
    QString GetHeaderMiddle() const;
    QString GetHeaderRight() const;
    qint32 GetMarginBottom() const;
    qint32 GetMarginFooter() const;
    qint32 GetMarginHeader() const;
    qint32 GetMarginLeft() const;
    qint32 GetMarginRight() const;
    qint32 GetMarginTop() const;
    qint32 GetPageBorder() const;
    // The element attached: the very object, not a copy.
    XmlNode GetPageSettingsXML() const { return mElement; }

    void SetBorderColor(qint32 value);
    void SetFooterFontBold(qint32 value);
    void SetFooterFontColor(qint32 value);
    void SetFooterFontName(const QString& value);
    void SetFooterFontSize(qint32 value);
    void SetFooterFontItalic(qint32 value);
    void SetFooterFontUnderLine(qint32 value);
    void SetFooterLeft(const QString& value);
    void SetFooterMiddle(const QString& value);
    void SetFooterRight(const QString& value);
    void SetHeaderFontBold(qint32 value);
    void SetHeaderFontColor(qint32 value);
    void SetHeaderFontName(const QString& value);
    void SetHeaderFontSize(qint32 value);
    void SetHeaderFontItalic(qint32 value);
    void SetHeaderFontUnderLine(qint32 value);
    void SetHeaderLeft(const QString& value);
    void SetHeaderMiddle(const QString& value);
    void SetHeaderRight(const QString& value);
    void SetMarginBottom(qint32 value);
    void SetMarginFooter(qint32 value);
    void SetMarginHeader(qint32 value);
    void SetMarginLeft(qint32 value);
    void SetMarginRight(qint32 value);
    void SetMarginTop(qint32 value);
    void SetPageBorder(qint32 value);
    // Keeps a reference to element: later setters change the caller's element.
    void SetPageSettingsXML(const XmlNode& element) { mElement = element; }

private:
    XmlNode field(const char* path) const;
    qint32 number(const char* procedure, const char* path) const;
    QString text(const char* procedure, const char* path) const;
    void setNumber(const char* procedure, const char* path, qint32 value);
    void setText(const char* procedure, const char* path, const QString& value);

    XmlNode mElement;
};
