#pragma once
// The documentation generator: writes the documentation of a process document as one rich-text
// file (RTF, which every word processor opens, also under a ".doc" name). It reads the
// document's XML and writes, in the content language chosen: the process's description and
// documentation; for each net of the report filter, in the filter's order, its name, its
// picture and its documentation, then each chosen entity with its text, description,
// documentation and (activities) attributes; the process attributes; the filter's profiles
// with their documentation. Texts missing in the chosen language are taken in the default one.
//
// The generator reads the document's tree in place when it is handed one (the open document,
// in process) and parses the text only otherwise; it never changes the tree.
//
// The look and the headings come from a style: <documentation folder>/Templates/<template
// language>/<style>/style.xml, data only (fonts and texts). The template path names exactly
// one style folder inside Templates ("<language>\<style>" or with "/"): no "..", no absolute
// path, no link leading out; names are used as given, blanks included.
//
// Net pictures are read from the images folder: <NetId>.emf (the metafile, the main form) and
// <NetId>.png (its alternative for readers that know no metafiles). A net without either is
// written without a picture.
//
// The whole file is made in memory and written at once (WholeFile): a failure (no such style,
// a broken style file, no such report filter, a file that cannot be written) raises a Failure
// and leaves the target as it was.

#include "platform/Xml.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

namespace docgen {

struct TextStyle {
    QString fontName = QStringLiteral("Times New Roman");
    double pointSize = 11;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

struct Style {
    TextStyle body;
    TextStyle title;
    TextStyle heading1;
    TextStyle heading2;
    TextStyle label;
    QMap<QString, QString> texts;  // headings and labels by key
    // The text of key, the key itself when the style has none.
    QString text(const QString& key) const;
};

// The folder of the Templates inside the documentation folder.
QString templatesFolder(const QString& documentationFolder);
// The style folder a template path names, canonical; outside Templates or missing fails
// with 76, a path of another shape with 5.
QString styleFolder(const QString& documentationFolder, const QString& templatePath);
// Reads a style.xml; a missing or broken file fails with 53 or 5, naming the file.
Style loadStyle(const QString& styleFolderPath);
// The subfolders of folder by name (sorted, no links): the template languages or the styles.
QStringList subfolders(const QString& folder);

struct Request {
    // The root element of the document's tree, read in place; when null, documentXml is parsed.
    XmlNode definition;
    QString documentXml;
    QString outputFile;
    QString documentationFolder;
    QString languageId;
    QString templatePath;  // "<template language>\<style>"
    qint32 reportId = 0;
    QString imagesFolder;
};

// The RTF text of the documentation (what GenerateDocumentations writes).
QString documentationRtf(const Request& request);
// Writes the documentation into request.outputFile, whole or not at all.
void GenerateDocumentations(const Request& request);

}  // namespace docgen
