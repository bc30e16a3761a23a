#pragma once
// Reading printed PDF files back: page count, the text of each page and where words stand.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

struct PdfWord {
    QString text;
    QRectF box;  // points, from the page's top-left corner
};

struct PdfPage {
    QSizeF size;  // points
    QList<PdfWord> words;
    QString text() const;  // the words joined by blanks
    // The first word that is text; an empty box when none is.
    PdfWord word(const QString& text) const;
};

// Every page of the file, read with the poppler tools; fails the test when they cannot run.
QList<PdfPage> readPdf(const QString& path);
