/*
 * Turns a diagram picture into the bytes of a metafile, a PNG or an SVG. The metafile and the SVG
 * share one frame size and one drawing routine, so both are painted from the same vector source;
 * the PNG goes through the picture's own image. The clipboard gets all three forms at once, while
 * saving makes just the one that the suffix selects.
 */
#include "platform/emf/PictureFiles.h"

#include "platform/WholeFile.h"
#include "platform/emf/EmfDevice.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSvgGenerator>

namespace PictureFiles {

namespace {
// Rounds to whole pixels and keeps at least one each way: 0.3 by 200.6 becomes 1 by 201.
QSize frame(const DiagramPicture& picture) { return picture.sizePixels().toSize().expandedTo(QSize(1, 1)); }

// Draws the picture at the origin of a painter: the vector picture played, a bitmap drawn.
void draw(const DiagramPicture& picture, QPainter& painter) {
    if (picture.isVector())
        painter.drawPicture(0, 0, picture.vector());
    else if (!picture.image().isNull())
        painter.drawImage(QPointF(0, 0), picture.image());
}
}  // namespace

QByteArray toEmf(const DiagramPicture& picture) {
    EmfDevice device(frame(picture));
    QPainter painter(&device);
    draw(picture, painter);
    // The device has no data until its painter has ended, so this must come before data().
    painter.end();
    return device.data();
}

QByteArray toPng(const DiagramPicture& picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.toImage().save(&buffer, "PNG");
    return png;
}

QByteArray toSvg(const DiagramPicture& picture) {
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize size = frame(picture);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    QPainter painter(&generator);
    draw(picture, painter);
    // Ending the painter makes the generator write the document into the buffer; before that svg
    // is incomplete.
    painter.end();
    return svg;
}

QMap<QString, QByteArray> clipboardFlavours(const DiagramPicture& picture) {
    return {{EmfMime, toEmf(picture)}, {PngMime, toPng(picture)}, {SvgMime, toSvg(picture)}};
}

void save(const DiagramPicture& picture, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only the last suffix counts, in either case: plan.svg.PNG is written as a PNG.
    const QByteArray bytes = suffix == QLatin1String("png")   ? toPng(picture)
                             : suffix == QLatin1String("svg") ? toSvg(picture)
                                                              : toEmf(picture);
    WholeFile::write(path, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

}  // namespace PictureFiles
