/*
 * Wraps a raster image or a recorded vector drawing in one value type and converts between files,
 * encoded bytes, base64 text and pixels. LoadPicture reads a file and hands its bytes to
 * pictureFromBytes, which checks and decodes them; fromPngBase64 takes the same path but answers
 * an empty picture where the others fail. The content sits in a Data block behind a shared
 * pointer, and the accessors cope with a picture that has no block.
 */
#include "platform/diagram/DiagramPicture.h"

#include "platform/diagram/DiagramTypes.h"
#include "platform/diagram/DiagramUnits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
// Limits for pictures that come from files, documents or the clipboard.
constexpr qint64 MaxPictureBytes = 64LL * 1024 * 1024;
constexpr int MaxPictureSide = 16384;
// A limit besides the one on each side: 16384 by 4096 is exactly 67,108,864 pixels and passes,
// while 10000 by 8000 is 80,000,000 and is refused although both sides fit.
constexpr qint64 MaxPicturePixels = 64LL * 1024 * 1024;

Failure invalidPicture(const QString& what) {
    return Failure(DiagramFailure::InvalidPicture, QStringLiteral("Invalid picture") + what,
                   QStringLiteral(" DiagramPicture.Load() "));
}
}  // namespace

// isVector decides which half counts: vector with vectorSizeTwips, or image with the encoded bytes
// and format it came from. A vector picture leaves bytes and format empty.
struct DiagramPicture::Data {
    QImage image;
    QPicture vector;
    bool isVector = false;
    QSizeF vectorSizeTwips;
    QByteArray bytes;
    QByteArray format;
    mutable QByteArray pngBase64;  // cache
};

// Has a Data block whose image is null, so isEmpty answers true although d_ is set. A default
// picture has no block at all.
DiagramPicture DiagramPicture::empty() {
    DiagramPicture p;
    p.d_ = std::make_shared<const Data>();
    return p;
}

DiagramPicture DiagramPicture::fromImage(const QImage& image, const QByteArray& bytes, const QByteArray& format) {
    auto d = std::make_shared<Data>();
    d->image = image;
    d->bytes = bytes;
    d->format = format;
    DiagramPicture p;
    p.d_ = std::move(d);
    return p;
}

DiagramPicture DiagramPicture::fromVector(const QPicture& picture, const QSizeF& sizeTwips) {
    auto d = std::make_shared<Data>();
    d->vector = picture;
    d->isVector = true;
    d->vectorSizeTwips = sizeTwips;
    DiagramPicture p;
    p.d_ = std::move(d);
    return p;
}

DiagramPicture DiagramPicture::fromPngBase64(const QByteArray& base64) {
    if (base64.trimmed().isEmpty()) return {};
    auto decoded = QByteArray::fromBase64Encoding(base64.trimmed());
    if (!decoded) return {};
    try {
        DiagramPicture p = pictureFromBytes(*decoded);
        // Keeps the given text as the cached encoding, so pngBase64 can return it without encoding
        // the picture again.
        if (p.d_) p.d_->pngBase64 = base64.trimmed();
        return p;
    } catch (const Failure&) {
        return {};
    }
}

bool DiagramPicture::isEmpty() const { return !d_ || (d_->isVector ? d_->vector.isNull() : d_->image.isNull()); }

bool DiagramPicture::isVector() const { return d_ && d_->isVector; }

const QImage& DiagramPicture::image() const {
    // The accessor returns a reference, so a picture without data needs an object that outlives
    // the call.
    static const QImage none;
    return d_ ? d_->image : none;
}

const QPicture& DiagramPicture::vector() const {
    static const QPicture none;
    return d_ ? d_->vector : none;
}

QSizeF DiagramPicture::sizePixels() const {
    if (!d_) return {};
    if (d_->isVector) return DiagramUnits::toPixels(d_->vectorSizeTwips);
    return QSizeF(d_->image.size());
}

QSizeF DiagramPicture::sizeTwips() const { return DiagramUnits::toTwips(sizePixels()); }

QByteArray DiagramPicture::originalBytes() const { return d_ ? d_->bytes : QByteArray(); }
QByteArray DiagramPicture::originalFormat() const { return d_ ? d_->format : QByteArray(); }

QImage DiagramPicture::toImage() const {
    if (!d_) return {};
    if (!d_->isVector) return d_->image;
    // At least one pixel each way: a drawing that rounds to 0 by 12 pixels becomes 1 by 12,
    // because a QImage with an empty side is null and cannot be painted on.
    const QSize size = sizePixels().toSize().expandedTo(QSize(1, 1));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before the drawing is played
    // onto it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.drawPicture(0, 0, d_->vector);
    p.end();
    return img;
}

QByteArray DiagramPicture::pngBase64() const {
    if (!hasContent()) return {};
    if (d_->pngBase64.isEmpty()) {
        QByteArray png;
        // A picture that came as PNG is passed on in its original bytes, which avoids a second
        // encoding. Vector drawings and other formats are rendered by toImage and saved as PNG.
        if (!d_->isVector && d_->format.compare("png", Qt::CaseInsensitive) == 0 && !d_->bytes.isEmpty()) {
            png = d_->bytes;
        } else {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            toImage().save(&buffer, "PNG");
        }
        d_->pngBase64 = png.toBase64();
    }
    return d_->pngBase64;
}

DiagramPicture pictureFromBytes(const QByteArray& bytes) {
    if (bytes.size() > MaxPictureBytes) throw invalidPicture(QStringLiteral(": too large"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture, which may swap width and height against
    // reader.size(). The checks below are unaffected, since both sides have the same limit.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format.isEmpty()) throw invalidPicture({});
    // Asked before read(), so a picture whose announced size is too large is refused without being
    // decoded.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
                           qint64(size.width()) * size.height() > MaxPicturePixels))
        throw invalidPicture(QStringLiteral(": too large"));
    QImage image = reader.read();
    if (image.isNull()) throw invalidPicture(QStringLiteral(": ") + reader.errorString());
    return DiagramPicture::fromImage(image, bytes, format.toLower());
}

DiagramPicture LoadPicture(const QString& path) {
    return traced("DiagramPicture.LoadPicture", [&] {
        QFile file(path);
        // Also catches a folder, which exists but is not a file and is reported as not found.
        if (!QFileInfo(path).isFile())
            throw Failure(FailureNo::FileNotFound, QStringLiteral("File not found: ") + path);
        // Checked before readAll, so an oversized file is never brought into memory.
        // pictureFromBytes repeats the test for bytes from other sources.
        if (file.size() > MaxPictureBytes) throw invalidPicture(QStringLiteral(": too large"));
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(FailureNo::PermissionDenied, QStringLiteral("Permission denied: ") + path);
        return pictureFromBytes(file.readAll());
    });
}
