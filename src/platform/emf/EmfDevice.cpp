/*
 * Turns QPainter drawing into the bytes of an enhanced metafile held in memory. A painter opened
 * on the device drives the paint engine: begin() writes the mapping set-up, each draw call first
 * brings clip, pen and brush up to date and then appends its own records, and end() puts the
 * header in front of the collected body. The finished bytes can be fetched only after the painter
 * has ended. Geometry is mapped to device pixels here and stored in finer logical units, so the
 * painter's transform never reaches the file. Selected objects and modes are remembered between
 * calls, so that a record is written only when something changes.
 */
#include "platform/emf/EmfDevice.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr int S = Emf::LogicalUnitsPerPixel;
constexpr double Dpi = 96.0;

// Object slots: two per kind, so a new object is made before the one in use is deleted.
constexpr quint32 PenSlots[2] = {1, 2};
// Slot numbers must not overlap between the kinds, as pens, brushes and fonts share one handle
// table in the file; HandleCount has to grow with any slot added here.
constexpr quint32 BrushSlots[2] = {3, 4};
constexpr quint32 FontSlots[2] = {5, 6};
constexpr quint16 HandleCount = 7;  // slot 0 is reserved by the format

// Stock objects carry the high bit and exist in every player, so they are selected without being
// created and are never deleted.
constexpr quint32 StockNullBrush = 0x80000005;
constexpr quint32 StockNullPen = 0x80000008;

constexpr quint32 MapAnisotropic = 8;
constexpr quint32 BkTransparent = 1;
constexpr quint32 FillAlternate = 1;
constexpr quint32 FillWinding = 2;
constexpr quint32 TextBaseline = 24;
constexpr quint32 StretchHalftone = 4;
constexpr quint32 RegionCopy = 5;

// Packs a colour as 0x00BBGGRR: red 255, green 128, blue 0 gives 0x000080FF. Alpha is dropped, so
// callers leave out fully transparent colours before they get here.
quint32 colorRef(const QColor& c) {
    const QColor rgb = c.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

// A device coordinate in logical units; out-of-range values saturate instead of overflowing.
qint32 toLogical(qreal pixels) {
    const double v = pixels * S;
    // Infinity and NaN become 0, because neither the clamp nor lround gives a usable integer for
    // NaN.
    if (!std::isfinite(v)) return 0;
    constexpr double limit = 1 << 30;
    return qint32(std::lround(std::clamp(v, -limit, limit)));
}

// Whole pixels, for the bounding rectangles of records; drawing coordinates go through toLogical.
// The limit keeps the sums and differences QRect forms from its edges within int.
qint32 toDevice(qreal pixels) {
    if (!std::isfinite(pixels)) return 0;
    constexpr double limit = 1 << 26;
    return qint32(std::lround(std::clamp(pixels, -limit, limit)));
}

// Builds one record as little-endian bytes: type, size, then the fields in the order they are
// appended. The setters return the record so that fields can be chained in the order the format
// lays them out.
class Record {
public:
    explicit Record(quint32 type) {
        u32(type);
        // Placeholder for the record's size, which is known only in finish().
        u32(0);
    }
    Record& u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes_.append(b, 4);
        return *this;
    }
    Record& i32(qint32 v) { return u32(quint32(v)); }
    Record& f32(float v) {
        // The float's bit pattern is copied as it is, since a cast to an integer would convert the
        // value instead.
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Record& u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes_.append(b, 2);
        return *this;
    }
    Record& u8(quint8 v) {
        bytes_.append(char(v));
        return *this;
    }
    Record& raw(const QByteArray& b) {
        bytes_.append(b);
        return *this;
    }
    Record& rect(const QRect& r) {  // RECTL, inclusive
        return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom());
    }
    // Aligns the data in mid-record, for fields that must start on a multiple of four; the end of
    // the record is aligned by finish().
    void pad() {
        while (bytes_.size() % 4) bytes_.append('\0');
    }
    int size() const { return int(bytes_.size()); }
    // Works on a copy, so the record itself stays unpadded. Padding comes before the size is
    // written at offset 4, because the size must count the padding: 10 bytes of content are stored
    // as 12 and say 12.
    QByteArray finish() const {
        QByteArray out = bytes_;
        while (out.size() % 4) out.append('\0');
        qToLittleEndian(quint32(out.size()), out.data() + 4);
        return out;
    }

private:
    QByteArray bytes_;
};

// Low byte first and without a terminator. A character outside the basic plane takes two units, as
// it does in QString::size(), so lengths taken from the string match the bytes.
QByteArray utf16(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Everything that goes into a pen record, in logical units, so that equal keys mean the pen in use
// can serve again. A default key stands for the null pen.
struct PenKey {
    bool none = true;
    quint32 style = 0;
    qint32 width = 0;
    quint32 color = 0;
    QList<quint32> dashes;
    bool operator==(const PenKey&) const = default;
};

// The brush counterpart of PenKey; hatch counts only when style is hatched and stays 0 otherwise,
// so that equal solid brushes compare equal.
struct BrushKey {
    bool none = true;
    quint32 style = 0;  // BS_SOLID 0, BS_HATCHED 2
    quint32 color = 0;
    quint32 hatch = 0;
    bool operator==(const BrushKey&) const = default;
};

// The height is negative when filled in by drawTextItem, which in a LOGFONT means the character
// height rather than the height of the whole cell.
struct FontKey {
    qint32 height = 0;
    qint32 weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
    bool operator==(const FontKey&) const = default;
};

}  // namespace

// The engine keeps a model of the player's state (selected objects, fill mode, text colour, clip)
// and writes the difference to what the next primitive needs. A record that changes this state
// must update the matching field too, or later records are left out wrongly.
class EmfPaintEngine : public QPaintEngine {
public:
    explicit EmfPaintEngine(QSize size) : QPaintEngine(QPaintEngine::AllFeatures), size_(size) {}

    QByteArray data() const { return file_; }

    // Resets the whole model, so the engine can be used for another painting; bytes of an earlier
    // one are dropped.
    bool begin(QPaintDevice*) override {
        body_.clear();
        file_.clear();
        records_ = 0;
        // False although nothing is selected yet, so that the two select calls at the end of
        // begin() really write their records.
        penNull_ = brushNull_ = false;
        font_.reset();
        penSlot_ = brushSlot_ = fontSlot_ = 0;
        penKey_ = {};
        brushKey_ = {};
        textColor_.reset();
        // Matches neither fill mode, so the first filled shape writes its mode.
        fillMode_ = 0;
        clipOn_ = false;
        clipDirty_ = false;
        transform_ = QTransform();
        // The mapping mode comes first, because the window and viewport extents are ignored in
        // modes with a fixed scale. With a window of width * S units over a viewport of width
        // pixels, one pixel is S logical units.
        add(Record(Emf::SetMapMode).u32(MapAnisotropic));
        add(Record(Emf::SetWindowOrgEx).i32(0).i32(0));
        add(Record(Emf::SetWindowExtEx).i32(size_.width() * S).i32(size_.height() * S));
        add(Record(Emf::SetViewportOrgEx).i32(0).i32(0));
        add(Record(Emf::SetViewportExtEx).i32(size_.width()).i32(size_.height()));
        add(Record(Emf::SetBkMode).u32(BkTransparent));
        add(Record(Emf::SetTextAlign).u32(TextBaseline));
        add(Record(Emf::SetStretchBltMode).u32(StretchHalftone));
        selectPen(PenKey{});
        selectBrush(BrushKey{});
        return true;
    }

    bool end() override {
        // A region of size 0 with the copy mode removes the clip.
        if (clipOn_) add(Record(Emf::ExtSelectClipRgn).u32(0).u32(RegionCopy));
        // Stock objects back in, then every object of ours deleted.
        add(Record(Emf::SelectObject).u32(StockNullPen));
        add(Record(Emf::SelectObject).u32(StockNullBrush));
        if (penSlot_) add(Record(Emf::DeleteObject).u32(penSlot_));
        if (brushSlot_) add(Record(Emf::DeleteObject).u32(brushSlot_));
        if (fontSlot_) add(Record(Emf::DeleteObject).u32(fontSlot_));
        // No palette entries; the last field repeats the record's own size, five 32-bit values or
        // 20 bytes.
        add(Record(Emf::Eof).u32(0).u32(16).u32(20));
        // The header can be made only now, as it states the total size and the number of records,
        // the end record included.
        file_ = header() + body_;
        body_.clear();
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform) transform_ = state.transform();
        // Only marked here: the new clip is written by applyClip when something is drawn, so clips
        // set and replaced without drawing leave no records.
        if (flags & (DirtyClipEnabled | DirtyClipPath | DirtyClipRegion)) clipDirty_ = true;
        // Pens and brushes are chosen when something is drawn with them.
    }

    void drawPath(const QPainterPath& path) override {
        if (path.isEmpty()) return;
        const bool fill = hasBrush();
        const bool stroke = hasPen();
        if (!fill && !stroke) return;
        // Must come before writePath: a player builds one path at a time, and a new clip is itself
        // written as a path.
        prepare(fill, stroke);
        setFillMode(path.fillRule());
        const QPainterPath device = transform_.map(path);
        writePath(device);
        const QRect bounds = deviceBounds(device.boundingRect());
        // At least one of the two is set here, so the last choice is reached only for a stroke
        // without fill.
        const quint32 op = fill && stroke ? Emf::StrokeAndFillPath : fill ? Emf::FillPath : Emf::StrokePath;
        add(Record(op).rect(bounds));
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) return;
        QPolygonF polygon(count);
        for (int i = 0; i < count; ++i) polygon[i] = transform_.map(points[i]);
        // An open line is never filled and takes the null brush; the polygon record below closes
        // the figure by itself, without repeating the first point.
        if (mode == PolylineMode) {
            if (!hasPen()) return;
            prepare(false, true);
            add(pointsRecord(Emf::Polyline, polygon));
            return;
        }
        if (!hasPen() && !hasBrush()) return;
        prepare(hasBrush(), hasPen());
        setFillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        add(pointsRecord(Emf::Polygon, polygon));
    }

    // Converts to floating point and leaves mapping and records to the other overload.
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QVarLengthArray<QPointF, 64> f(count);
        for (int i = 0; i < count; ++i) f[i] = points[i];
        drawPolygon(f.constData(), count, mode);
    }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF& r = rects[i];
            // Sent as four corners rather than as a box, so that a rotated or sheared rectangle
            // keeps its shape.
            const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
            drawPolygon(corners, 4, OddEvenMode);
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            // The conversion keeps the width, so a QRect at 0 that is 10 wide ends at 10, not at
            // its inclusive right edge 9.
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawEllipse(const QRectF& r) override {
        // The ellipse record holds only a bounding box and cannot express rotation or shear; such
        // an ellipse goes out as a path of curves.
        if (!axisAligned()) {
            QPainterPath path;
            path.addEllipse(r);
            drawPath(path);
            return;
        }
        if (!hasPen() && !hasBrush()) return;
        prepare(hasBrush(), hasPen());
        const QRectF box = transform_.mapRect(r);
        add(Record(Emf::Ellipse)
                .i32(toLogical(box.left()))
                .i32(toLogical(box.top()))
                .i32(toLogical(box.right()))
                .i32(toLogical(box.bottom())));
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
        if (image.isNull() || r.isEmpty()) return;
        QRect source = sr.toAlignedRect().intersected(image.rect());
        if (source.isEmpty()) return;
        // An image needs neither pen nor brush; the call is made for the clip.
        prepare(false, false);
        // Transparency has no place in a device-independent bitmap: it is laid on white.
        QImage bits(source.size(), QImage::Format_RGB32);
        bits.fill(Qt::white);
        {
            QPainter p(&bits);
            p.drawImage(QPoint(0, 0), image, source);
        }
        const QRectF dest = transform_.mapRect(r);
        const int w = bits.width();
        const int h = bits.height();
        const quint32 bmiSize = 40;
        // Rows of 32-bit pixels are already multiples of four bytes and need no padding: 10 x 5
        // pixels take 200 bytes.
        const quint32 bitsSize = quint32(w) * quint32(h) * 4;
        Record rec(Emf::StretchDIBits);
        rec.rect(deviceBounds(dest));
        rec.i32(toLogical(dest.left())).i32(toLogical(dest.top()));
        rec.i32(0).i32(0).i32(w).i32(h);
        // Offsets count from the start of the record. The fixed part is 80 bytes, the bitmap
        // header follows it and the pixels begin at 80 + 40 = 120; a field added before them
        // shifts all of these.
        rec.u32(80).u32(bmiSize).u32(80 + bmiSize).u32(bitsSize);
        rec.u32(0);           // DIB_RGB_COLORS
        rec.u32(0x00CC0020);  // SRCCOPY
        // Taken as the difference of the rounded edges, not by rounding the width, so that images
        // side by side meet without a gap or an overlap.
        rec.i32(toLogical(dest.right()) - toLogical(dest.left()));
        rec.i32(toLogical(dest.bottom()) - toLogical(dest.top()));
        // BITMAPINFOHEADER: bottom-up rows of 32 bits.
        rec.u32(bmiSize).i32(w).i32(h).u16(1).u16(32).u32(0).u32(bitsSize).i32(3780).i32(3780).u32(0).u32(0);
        QByteArray pixels;
        pixels.reserve(bitsSize);
        // A positive height in the bitmap header means that the bottom row is stored first, hence
        // the loop from the last line up. Each pixel is blue, green, red and an unused byte.
        for (int y = h - 1; y >= 0; --y) {
            const uchar* line = bits.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                const QRgb px = reinterpret_cast<const QRgb*>(line)[x];
                pixels.append(char(qBlue(px))).append(char(qGreen(px))).append(char(qRed(px))).append('\0');
            }
        }
        rec.raw(pixels);
        add(rec);
    }

    void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
        const QString text = textItem.text();
        if (text.isEmpty()) return;
        // Lengths of the mapped unit vectors, that is the scale along each axis. Scales of 1 and
        // 1.02 differ by more than one percent and send the text down the outline path.
        const qreal sx = std::hypot(transform_.m11(), transform_.m12());
        const qreal sy = std::hypot(transform_.m21(), transform_.m22());
        // Rotated, sheared or unevenly scaled text is drawn as outlines: still vector.
        if (!axisAligned() || transform_.m11() <= 0 || transform_.m22() <= 0 || std::abs(sx - sy) > 0.01 * sy) {
            QPaintEngine::drawTextItem(p, textItem);
            return;
        }
        const QColor color = state->pen().color();
        if (state->pen().style() == Qt::NoPen || color.alpha() == 0) return;
        prepare(false, false);
        const QFont font = textItem.font();
        // pixelSize() is -1 for a font set in points; 12 points then give 12 * 96 / 72 = 16
        // pixels.
        const qreal pixelSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * Dpi / 72.0;
        FontKey key;
        // At least one unit, as a height of 0 would ask the player for its default size.
        key.height = -std::max(1, toLogical(pixelSize * sy));
        key.weight = std::clamp(int(font.weight()), 1, 1000);
        key.italic = font.italic();
        key.underline = font.underline();
        key.strikeOut = font.strikeOut();
        // The face field has room for 32 characters including the terminating zero.
        key.face = font.family().left(31);
        selectFont(key);
        if (!textColor_ || *textColor_ != colorRef(color)) {
            textColor_ = colorRef(color);
            add(Record(Emf::SetTextColor).u32(*textColor_));
        }

        // Each character's advance, so that readers without the font keep the layout.
        const QFontMetricsF metrics(font);
        // Each advance is the difference of two rounded positions, so rounding errors do not add
        // up along the text. Characters 0.4 units wide end at 0.4, 0.8 and 1.2, rounded 0, 1 and
        // 1, which gives advances 0, 1, 0; rounded one by one they would all be 0.
        QList<qint32> dx;
        dx.reserve(text.size());
        qreal previous = 0;
        qint32 placed = 0;
        for (int i = 1; i <= text.size(); ++i) {
            const qreal upto = metrics.horizontalAdvance(text.left(i));
            const qint32 target = toLogical(upto * sx);
            dx.append(target - placed);
            placed = target;
            previous = upto;
        }
        const QPointF origin = transform_.map(p);
        const QRectF box(origin.x(), origin.y() - metrics.ascent() * sy, previous * sx,
                         (metrics.ascent() + metrics.descent()) * sy);

        const QByteArray chars = utf16(text);
        const quint32 fixed = 76;
        const quint32 offString = fixed;
        // The advances start at the next multiple of four after the text: 3 characters are 6
        // bytes, rounded up to 8, so offDx is 84. The pad() call after the characters must produce
        // the same gap.
        const quint32 offDx = offString + ((quint32(chars.size()) + 3) & ~3u);
        Record rec(Emf::ExtTextOutW);
        rec.rect(deviceBounds(box));
        rec.u32(1);  // GM_COMPATIBLE
        const float hundredthsMm = float(2540.0 / Dpi / S);
        rec.f32(hundredthsMm).f32(hundredthsMm);
        rec.i32(toLogical(origin.x())).i32(toLogical(origin.y()));
        rec.u32(quint32(text.size())).u32(offString);
        rec.u32(0);  // no options: no clipping or opaque rectangle
        rec.i32(0).i32(0).i32(-1).i32(-1);
        rec.u32(offDx);
        rec.raw(chars);
        rec.pad();
        // One advance for each UTF-16 unit, as many as the character count written above.
        for (qint32 d : std::as_const(dx)) rec.i32(d);
        add(rec);
    }

private:
    // ---------------------------------------------------------------- records

    void add(const Record& record) {
        // Records join the body only through here, which keeps records_ equal to what the body
        // holds.
        body_.append(record.finish());
        ++records_;
    }

    // Relies on a complete body_ and a final records_, so end() calls it last. The fixed part is
    // 108 bytes; the description's 21 characters take 42 bytes, 44 when padded, which makes the
    // record 152 bytes long.
    QByteArray header() const {
        const QString description =
            QStringLiteral("Procyra") + QChar(0) + QStringLiteral("Net picture") + QChar(0) + QChar(0);
        const QByteArray desc = utf16(description);
        const quint32 headerSize = 108;
        const quint32 total = headerSize + quint32((desc.size() + 3) & ~3) + quint32(body_.size());
        // A reference device of 3840 x 2400 pixels, 1016 x 635 mm: exactly 96 dpi.
        Record rec(Emf::Header);
        rec.rect(QRect(0, 0, size_.width(), size_.height()));
        rec.i32(0).i32(0).i32(toHundredthsMm(size_.width()) - 1).i32(toHundredthsMm(size_.height()) - 1);
        // The count includes the header itself, which does not pass through add().
        rec.u32(Emf::Signature).u32(0x10000).u32(total).u32(quint32(records_ + 1));
        rec.u16(HandleCount).u16(0);
        rec.u32(quint32(description.size())).u32(headerSize);
        rec.u32(0);                    // palette entries
        rec.i32(3840).i32(2400);       // reference device, pixels
        rec.i32(1016).i32(635);        // and millimetres
        rec.u32(0).u32(0).u32(0);      // no pixel format, no OpenGL
        rec.i32(1016000).i32(635000);  // micrometres
        QByteArray bytes = rec.finish();
        // The description follows the fixed part and counts into the header record.
        bytes.append(desc);
        while (bytes.size() % 4) bytes.append('\0');
        // finish() wrote the size of the fixed part alone; it is replaced now that the description
        // is attached.
        qToLittleEndian(quint32(bytes.size()), bytes.data() + 4);
        return bytes;
    }

    // 96 pixels are one inch, or 2540 units. The header subtracts 1 because the right and bottom
    // edges of its frame are inclusive.
    static qint32 toHundredthsMm(int pixels) { return qint32(std::lround(pixels * 2540.0 / Dpi)); }

    // Rounds outwards so that the box covers all of the shape: 1.2 to 3.7 becomes 1 to 4.
    static QRect deviceBounds(const QRectF& r) {
        return QRect(QPoint(toDevice(std::floor(r.left())), toDevice(std::floor(r.top()))),
                     QPoint(toDevice(std::ceil(r.right())), toDevice(std::ceil(r.bottom()))));
    }

    // Polylines, polygons and the line and curve parts of paths share this layout of bounds, count
    // and points. The points must already be in device pixels.
    Record pointsRecord(quint32 type, const QPolygonF& points) {
        Record rec(type);
        rec.rect(deviceBounds(points.boundingRect()));
        rec.u32(quint32(points.size()));
        for (const QPointF& pt : points) rec.i32(toLogical(pt.x())).i32(toLogical(pt.y()));
        return rec;
    }

    // Writes a path, already in device pixels, between begin and end records, to be filled,
    // stroked or taken as clip by the record that follows. Runs of lines and runs of curves are
    // gathered into one record each. A rectangle becomes a move, a PolylineTo of its four line
    // ends and, being back at its start, a close.
    void writePath(const QPainterPath& path) {
        add(Record(Emf::BeginPath));
        QPolygonF lines;
        QPolygonF curves;
        QPointF start;
        QPointF current;
        auto flushLines = [&] {
            if (lines.isEmpty()) return;
            add(pointsRecord(Emf::PolylineTo, lines));
            lines.clear();
        };
        auto flushCurves = [&] {
            if (curves.isEmpty()) return;
            add(pointsRecord(Emf::PolyBezierTo, curves));
            curves.clear();
        };
        // Without the close record the stroke would show two line ends at the start point instead
        // of a join.
        auto closeIfClosed = [&] {
            flushLines();
            flushCurves();
            if (current == start) add(Record(Emf::CloseFigure));
        };
        bool open = false;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                if (open) closeIfClosed();
                start = current = QPointF(e.x, e.y);
                add(Record(Emf::MoveToEx).i32(toLogical(e.x)).i32(toLogical(e.y)));
                open = true;
                break;
            case QPainterPath::LineToElement:
                // Whichever run is pending goes out before the other kind begins, because each
                // continues from the player's current position; so at most one of the two lists
                // holds points at any time.
                flushCurves();
                lines.append(QPointF(e.x, e.y));
                current = QPointF(e.x, e.y);
                break;
            case QPainterPath::CurveToElement: {
                flushLines();
                curves.append(QPointF(e.x, e.y));
                // The two elements after a curve-to hold its second control point and end point.
                for (int k = 1; k <= 2 && i + 1 < path.elementCount(); ++k) {
                    const QPainterPath::Element d = path.elementAt(++i);
                    curves.append(QPointF(d.x, d.y));
                    current = QPointF(d.x, d.y);
                }
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;  // consumed with its curve-to
            }
        }
        if (open) closeIfClosed();
        add(Record(Emf::EndPath));
    }

    // ---------------------------------------------------------------- state

    bool axisAligned() const { return transform_.type() <= QTransform::TxScale; }

    bool hasPen() const {
        const QPen& pen = state->pen();
        return pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush && pen.color().alpha() != 0;
    }
    // Tests the colour that would be written, so a gradient counts by the mean alpha of its ends.
    bool hasBrush() const {
        const QBrush& brush = state->brush();
        return brush.style() != Qt::NoBrush && brushColor(brush).alpha() != 0;
    }

    static QColor brushColor(const QBrush& brush) {
        const QGradient* gradient = brush.gradient();
        if (gradient && !gradient->stops().isEmpty()) {
            // A gradient has no vector form here: the colour halfway between its ends.
            const QColor a = gradient->stops().constFirst().second.toRgb();
            const QColor b = gradient->stops().constLast().second.toRgb();
            // Red to blue gives (127, 0, 127), the halves being cut off by integer division.
            return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2,
                          (a.alpha() + b.alpha()) / 2);
        }
        return brush.color();
    }

    // Selects the clip, pen and brush the next primitive needs.
    void prepare(bool fill, bool stroke) {
        // Runs first, as a new clip has to be in force before the primitive that needs it is
        // written.
        applyClip();
        selectPen(stroke ? penKey() : PenKey{});
        selectBrush(fill ? brushKey() : BrushKey{});
    }

    void applyClip() {
        if (!clipDirty_) return;
        clipDirty_ = false;
        QPainter* p = painter();
        const bool clipping = p && p->hasClipping();
        if (!clipping) {
            if (clipOn_) add(Record(Emf::ExtSelectClipRgn).u32(0).u32(RegionCopy));
            clipOn_ = false;
            return;
        }
        // clipPath() answers in the painter's present logical coordinates and the combined
        // transform takes it to device pixels, so the clip is right even if the transform changed
        // after it was set.
        const QPainterPath clip = p->combinedTransform().map(p->clipPath());
        writePath(clip);
        add(Record(Emf::SelectClipPath).u32(RegionCopy));
        clipOn_ = true;
    }

    PenKey penKey() const {
        const QPen& pen = state->pen();
        PenKey key;
        key.none = false;
        key.color = colorRef(pen.color());
        qreal widthPixels = pen.widthF();
        // The root of the determinant is the mean scale of both axes: scaling by 2 and 8 gives 16,
        // so a pen 1.5 wide becomes 6 pixels. A cosmetic pen keeps its width under any scale.
        if (!pen.isCosmetic()) widthPixels *= std::sqrt(std::abs(transform_.determinant()));
        // Width 0 is Qt's hairline and is drawn one pixel wide; any other pen gets at least one
        // logical unit.
        key.width = std::max(1, toLogical(std::max<qreal>(widthPixels, pen.widthF() == 0 ? 1.0 : 0.0)));
        quint32 cap = pen.capStyle() == Qt::RoundCap ? 0x0000 : pen.capStyle() == Qt::SquareCap ? 0x0100 : 0x0200;
        quint32 join = pen.joinStyle() == Qt::RoundJoin ? 0x0000 : pen.joinStyle() == Qt::BevelJoin ? 0x1000 : 0x2000;
        // The standard dash styles, which every reader knows; any other pattern as a user
        // style, Qt's dashes being in units of the pen's width.
        quint32 style = 0;  // PS_SOLID
        switch (pen.style()) {
        case Qt::SolidLine:
            break;
        case Qt::DashLine:
            style = 1;
            break;
        case Qt::DotLine:
            style = 2;
            break;
        case Qt::DashDotLine:
            style = 3;
            break;
        case Qt::DashDotDotLine:
            style = 4;
            break;
        default:
            // A dash of 4 pen widths with a pen 16 units wide is written as 64; the minimum of 1
            // keeps very short dashes from vanishing.
            for (qreal d : pen.dashPattern()) key.dashes.append(quint32(std::max(1, int(std::lround(d * key.width)))));
            style = key.dashes.isEmpty() ? 0 : 7;  // PS_USERSTYLE
            break;
        }
        key.style = 0x00010000 | style | cap | join;  // PS_GEOMETRIC
        return key;
    }

    BrushKey brushKey() const {
        const QBrush& brush = state->brush();
        BrushKey key;
        key.none = false;
        key.color = colorRef(brushColor(brush));
        std::optional<quint32> hatch;
        switch (brush.style()) {
        case Qt::HorPattern:
            hatch = 0;
            break;
        case Qt::VerPattern:
            hatch = 1;
            break;
        case Qt::FDiagPattern:
            hatch = 2;
            break;
        case Qt::BDiagPattern:
            hatch = 3;
            break;
        case Qt::CrossPattern:
            hatch = 4;
            break;
        case Qt::DiagCrossPattern:
            hatch = 5;
            break;
        // Styles without a hatch of their own, gradients and dense patterns among them, come out
        // solid in the colour chosen above.
        default:
            break;
        }
        if (hatch) {
            key.style = 2;  // BS_HATCHED
            key.hatch = *hatch;
        }
        return key;
    }

    // A created pen stays while only the null pen is selected, so a fill between two strokes
    // does not make the same pen again.
    void selectPen(const PenKey& key) {
        if (key.none) {
            if (!penNull_) add(Record(Emf::SelectObject).u32(StockNullPen));
            penNull_ = true;
            return;
        }
        // The slot is tested first, because before any pen is made penKey_ holds only its default.
        if (penSlot_ && penKey_ == key) {
            if (penNull_) add(Record(Emf::SelectObject).u32(penSlot_));
            penNull_ = false;
            return;
        }
        // The free slot of the two: 1 at first, then 2, then 1 again. The new pen is selected
        // before the old one is deleted, since an object still selected cannot be deleted.
        const quint32 slot = penSlot_ == PenSlots[0] ? PenSlots[1] : PenSlots[0];
        Record rec(Emf::ExtCreatePen);
        rec.u32(slot).u32(0).u32(0).u32(0).u32(0);
        rec.u32(key.style).u32(quint32(key.width)).u32(0).u32(key.color).u32(0);
        rec.u32(quint32(key.dashes.size()));
        for (quint32 d : key.dashes) rec.u32(d);
        add(rec);
        add(Record(Emf::SelectObject).u32(slot));
        if (penSlot_) add(Record(Emf::DeleteObject).u32(penSlot_));
        penSlot_ = slot;
        penKey_ = key;
        penNull_ = false;
    }

    // Follows selectPen step by step, with the brush's own slots and fields; keep the two alike
    // when changing either.
    void selectBrush(const BrushKey& key) {
        if (key.none) {
            if (!brushNull_) add(Record(Emf::SelectObject).u32(StockNullBrush));
            brushNull_ = true;
            return;
        }
        if (brushSlot_ && brushKey_ == key) {
            if (brushNull_) add(Record(Emf::SelectObject).u32(brushSlot_));
            brushNull_ = false;
            return;
        }
        const quint32 slot = brushSlot_ == BrushSlots[0] ? BrushSlots[1] : BrushSlots[0];
        add(Record(Emf::CreateBrushIndirect).u32(slot).u32(key.style).u32(key.color).u32(key.hatch));
        add(Record(Emf::SelectObject).u32(slot));
        if (brushSlot_) add(Record(Emf::DeleteObject).u32(brushSlot_));
        brushSlot_ = slot;
        brushKey_ = key;
        brushNull_ = false;
    }

    void selectFont(const FontKey& key) {
        // Fonts have no null state: the last one stays selected until other text needs a different
        // one.
        if (font_ && *font_ == key) return;
        font_ = key;
        const quint32 slot = fontSlot_ == FontSlots[0] ? FontSlots[1] : FontSlots[0];
        Record rec(Emf::ExtCreateFontIndirectW);
        rec.u32(slot);
        // LOGFONTW
        rec.i32(key.height).i32(0).i32(0).i32(0).i32(key.weight);
        rec.u8(key.italic).u8(key.underline).u8(key.strikeOut);
        rec.u8(1);                    // DEFAULT_CHARSET
        rec.u8(0).u8(0).u8(4).u8(0);  // precisions, ANTIALIASED_QUALITY, pitch and family
        QByteArray face = utf16(key.face);
        // Filled up with zeros to the fixed 64 bytes; with at most 31 characters the name is
        // always terminated.
        face.resize(64, '\0');
        rec.raw(face);
        add(rec);
        add(Record(Emf::SelectObject).u32(slot));
        if (fontSlot_) add(Record(Emf::DeleteObject).u32(fontSlot_));
        fontSlot_ = slot;
    }

    void setFillMode(Qt::FillRule rule) {
        const quint32 mode = rule == Qt::WindingFill ? FillWinding : FillAlternate;
        if (mode == fillMode_) return;
        fillMode_ = mode;
        add(Record(Emf::SetPolyFillMode).u32(mode));
    }

    QSize size_;
    QByteArray body_;
    QByteArray file_;
    // Records in body_, without the header.
    int records_ = 0;
    QTransform transform_;
    // True while the stock null pen is selected; penSlot_ and penKey_ then still describe the
    // created pen, ready to be selected again.
    bool penNull_ = false;
    bool brushNull_ = false;
    std::optional<FontKey> font_;
    PenKey penKey_;
    BrushKey brushKey_;
    // 0 means that no pen has been created yet, which works because slot 0 is never given out.
    quint32 penSlot_ = 0;
    quint32 brushSlot_ = 0;
    quint32 fontSlot_ = 0;
    std::optional<quint32> textColor_;
    quint32 fillMode_ = 0;
    // clipOn_ tells whether the records written so far leave a clip in force, clipDirty_ whether
    // the painter's clip may have changed since.
    bool clipOn_ = false;
    bool clipDirty_ = false;
};

// At least 1 x 1 pixel, so that the extents written by begin() are never 0. The engine is built
// from size_, which therefore has to be declared before engine_ in the class.
EmfDevice::EmfDevice(const QSize& sizePixels)
    : size_(sizePixels.expandedTo(QSize(1, 1))), engine_(std::make_unique<EmfPaintEngine>(size_)) {}

EmfDevice::~EmfDevice() = default;

QPaintEngine* EmfDevice::paintEngine() const { return engine_.get(); }

// Empty until a painter on this device has ended, and again from the start of the next painting.
QByteArray EmfDevice::data() const { return engine_->data(); }

// Reports 96 dpi throughout, in step with the Dpi that drawTextItem uses to turn points into
// pixels. A width of 960 pixels is 254 mm.
int EmfDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return int(std::lround(size_.width() * 25.4 / Dpi));
    case PdmHeightMM:
        return int(std::lround(size_.height() * 25.4 / Dpi));
    case PdmNumColors:
        return std::numeric_limits<int>::max();
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return int(Dpi);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

QByteArray emfFromPicture(const QPicture& picture, const QSize& sizePixels) {
    EmfDevice device(sizePixels);
    QPainter painter(&device);
    painter.drawPicture(0, 0, picture);
    // Ended by hand, because the metafile is put together in the engine's end(); left to the
    // destructor, that would come after data() was read.
    painter.end();
    return device.data();
}
