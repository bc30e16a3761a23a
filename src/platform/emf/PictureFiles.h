#pragma once
// A diagram picture in the forms it leaves the program in: an enhanced metafile (vector, the
// form office programs scale), PNG and SVG. A file's form follows its suffix; any other name,
// one without a suffix among them, is written as a metafile under the name as given.

#include "platform/diagram/DiagramPicture.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace PictureFiles {

// The clipboard's flavours of a picture, by MIME type: EMF, PNG and SVG.
inline const QString EmfMime = QStringLiteral("image/x-emf");
inline const QString PngMime = QStringLiteral("image/png");
inline const QString SvgMime = QStringLiteral("image/svg+xml");

QByteArray toEmf(const DiagramPicture& picture);
QByteArray toPng(const DiagramPicture& picture);
QByteArray toSvg(const DiagramPicture& picture);

QMap<QString, QByteArray> clipboardFlavours(const DiagramPicture& picture);

// Writes the picture to path in the form its suffix names, whole or not at all; a file that
// cannot be written fails as WholeFile::write does.
void save(const DiagramPicture& picture, const QString& path);

}  // namespace PictureFiles
