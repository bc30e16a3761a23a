#pragma once
// The picture object of the diagram layer: a shared, immutable value. "None" (a null value)
// and "an empty picture" (an object without content) are distinct, as the callers need; one
// object may be shared by many nodes. A picture holds a bitmap (with the bytes it was read
// from) or a vector picture of a diagram.

#include <QByteArray>
#include <QImage>
#include <QPicture>
#include <QSizeF>
#include <QString>

#include <memory>

class DiagramPicture {
public:
    DiagramPicture() = default;  // none

    static DiagramPicture empty();
    static DiagramPicture fromImage(const QImage& image, const QByteArray& bytes = {}, const QByteArray& format = {});
    // A vector picture whose natural size is sizeTwips.
    static DiagramPicture fromVector(const QPicture& picture, const QSizeF& sizeTwips);
    // The base64 text of a PNG (the stored form); none when it is no readable picture.
    static DiagramPicture fromPngBase64(const QByteArray& base64);

    bool isNone() const { return !d_; }
    bool isEmpty() const;  // an object without image or vector content
    bool hasContent() const { return d_ && !isEmpty(); }
    bool isVector() const;

    const QImage& image() const;     // the bitmap; a null image for the other kinds
    const QPicture& vector() const;  // the vector picture; an empty one for the other kinds
    // Natural size: one image pixel is one scene pixel (15 twips).
    QSizeF sizePixels() const;
    QSizeF sizeTwips() const;
    QByteArray originalBytes() const;
    QByteArray originalFormat() const;
    // The picture rendered as a bitmap (a vector picture at its natural size).
    QImage toImage() const;
    // Base64 of the picture as PNG; computed once per object.
    QByteArray pngBase64() const;

    // Identity: two values are equal when they share the same object (or are both none).
    bool operator==(const DiagramPicture& other) const { return d_ == other.d_; }
    bool operator!=(const DiagramPicture& other) const { return d_ != other.d_; }

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

// Reads a picture file (the formats Qt reads: BMP, GIF, JPEG, PNG, ...). A missing file fails
// with FailureNo::FileNotFound, anything unreadable (a Windows metafile among them) with
// DiagramFailure::InvalidPicture. The file is outside input: its size and the image's
// dimensions are limited.
DiagramPicture LoadPicture(const QString& path);
// The same for bytes already in memory.
DiagramPicture pictureFromBytes(const QByteArray& bytes);
