#pragma once
// An enhanced-metafile paint device. Whatever a QPainter draws on it becomes EMF records:
// pens, brushes, fonts, polygons, polylines, Bézier paths, ellipses, text with its font and
// bitmaps, so that a picture stays vector and scales in office programs. Only a bitmap that is
// painted as a bitmap is stored as one.
//
// One device unit is one pixel at 96 dpi; coordinates are stored in logical units of 1/16 pixel
// (an anisotropic mapping), so curves and thin lines keep their precision. Gradients become a
// solid colour and transparency is dropped: the format has no vector form for either.
//
// Usage: paint on an EmfDevice, end the painter, then take data() (write it with WholeFile).

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

class QPicture;
class EmfPaintEngine;

namespace Emf {
// The record types the writer produces (values of the format).
enum RecordType : quint32 {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    MoveToEx = 27,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    ExtSelectClipRgn = 75,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutW = 84,
    ExtCreatePen = 95,
};
constexpr quint32 Signature = 0x464D4520;  // " EMF"
constexpr int LogicalUnitsPerPixel = 16;
}  // namespace Emf

class EmfDevice : public QPaintDevice {
public:
    // sizePixels: the picture's frame; at least one pixel each way.
    explicit EmfDevice(const QSize& sizePixels);
    ~EmfDevice() override;

    QPaintEngine* paintEngine() const override;
    // The whole file; empty until a painter has ended on the device.
    QByteArray data() const;
    QSize sizePixels() const { return size_; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    std::unique_ptr<EmfPaintEngine> engine_;
};

// The file of a picture played at the origin of a frame of the given size (pixels).
QByteArray emfFromPicture(const QPicture& picture, const QSize& sizePixels);
