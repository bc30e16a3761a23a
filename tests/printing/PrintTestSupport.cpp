/*
 * Turns a PDF into pages of positioned words by running pdftotext and parsing the XHTML it writes
 * to standard output. Each page element opens a new entry, and the words that follow are added to
 * the last one. The page methods then search or join those words in the order the tool reported
 * them.
 */
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QRegularExpression>
#include <QXmlStreamReader>

QString PdfPage::text() const {
    QStringList out;
    for (const PdfWord& w : words) out << w.text;
    return out.join(QLatin1Char(' '));
}

PdfWord PdfPage::word(const QString& text) const {
    for (const PdfWord& w : words)
        if (w.text == text) return w;
    return {};
}

QList<PdfPage> readPdf(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << path.toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
        // The failure recorded above does not stop the test, so callers go on with zero pages.
        return {};
    }
    // The output is XHTML: <page width height> holding <word xMin yMin xMax yMax>text</word>.
    QList<PdfPage> pages;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        const auto num = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            PdfPage page;
            page.size = QSizeF(num("width"), num("height"));
            pages << page;
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            PdfWord w;
            w.box = QRectF(QPointF(num("xMin"), num("yMin")), QPointF(num("xMax"), num("yMax")));
            // Moves the reader on to the word's end tag, so the box is taken from the attributes
            // first.
            w.text = xml.readElementText();
            pages.last().words << w;
        }
    }
    return pages;
}
