/*
 * Draws with an ordinary QPainter on the metafile device and checks the file that comes out,
 * record by record. Each drawing is closed, its bytes go through readEmf, and the tests then pick
 * records by type and compare single fields. The error text has to be checked before the records,
 * because a refused file may have an incomplete list or none at all. The numbers passed to u32,
 * i32 and rectAt are byte offsets from the start of the record, its type and size included.
 * Drawing coordinates are expected in logical units, thus multiplied by S.
 */
#include "EmfRecords.h"

#include "platform/emf/EmfDevice.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int S = Emf::LogicalUnitsPerPixel;

// The painter must be ended before the bytes are read. Its destructor would come too late, since
// it runs after the return value has been worked out.
EmfFile paint(const std::function<void(QPainter&)>& draw, QSize size = QSize(200, 100)) {
    EmfDevice device(size);
    QPainter painter(&device);
    draw(painter);
    painter.end();
    return readEmf(device.data());
}

}  // namespace

TEST(EmfDevice, AnEmptyPictureIsAWholeFileWithItsFrame) {
    const EmfFile file = paint([](QPainter&) {}, QSize(960, 480));
    ASSERT_EQ(file.error, QString());
    const EmfRecord& header = file.records.first();
    // rectAt takes the second pair as the last point inside the rectangle. A width of 960
    // therefore means that 959 is stored, and the frame below ends at 25399 rather than 25400 in
    // the same way.
    EXPECT_EQ(header.rectAt(8), QRect(0, 0, 960, 480)) << "bounds in pixels";
    // The frame in hundredths of a millimetre: 960 px at 96 dpi are 254 mm.
    EXPECT_EQ(header.rectAt(24), QRect(QPoint(0, 0), QPoint(25399, 12699)));
    // The header holds the offset of its description at byte 64, so the text is found through that
    // field and not at a fixed place.
    EXPECT_EQ(header.utf16At(int(header.u32(64)), 7), QStringLiteral("Procyra"));
    // The window spans the frame in sixteenths of a pixel.
    ASSERT_EQ(file.count(Emf::SetWindowExtEx), 1);
    // Window and viewport are set to the same picture in different units. Their ratio, 960 * S to
    // 960, is what makes S logical units one pixel when the file is played.
    EXPECT_EQ(file.ofType(Emf::SetWindowExtEx).first().i32(8), 960 * S);
    EXPECT_EQ(file.ofType(Emf::SetViewportExtEx).first().i32(8), 960);
}

TEST(EmfDevice, ShapesBecomeTheirVectorRecordsWithPenAndBrush) {
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
        // Returns nothing because ASSERT macros need a void function. A failing ASSERT leaves just
        // this check, and the loop goes on to the next case.
        std::function<void(const EmfFile&)> check;
    };
    const QList<Case> cases{
        {"filled rectangle: a polygon with the brush's colour",
         [](QPainter& p) {
             p.setPen(QPen(Qt::black, 2));
             p.setBrush(QColor(255, 0, 0));
             p.drawRect(QRectF(10, 20, 30, 40));
         },
         [](const EmfFile& f) {
             ASSERT_EQ(f.count(Emf::Polygon), 1);
             // The four corners run clockwise from the top left, and the first is not repeated at
             // the end, since a polygon record closes itself. The right edge is 10 + 30 = 40 and
             // the lower one 20 + 40 = 60.
             EXPECT_EQ(f.ofType(Emf::Polygon).first().points(),
                       (QList<QPoint>{{10 * S, 20 * S}, {40 * S, 20 * S}, {40 * S, 60 * S}, {10 * S, 60 * S}}));
             ASSERT_EQ(f.count(Emf::CreateBrushIndirect), 1);
             EXPECT_EQ(f.ofType(Emf::CreateBrushIndirect).first().u32(16), 0x0000FFu) << "COLORREF is BGR";
             ASSERT_EQ(f.count(Emf::ExtCreatePen), 1);
             EXPECT_EQ(f.ofType(Emf::ExtCreatePen).first().u32(32), quint32(2 * S)) << "pen width";
         }},
        {"lines without brush: a polyline, the null brush",
         [](QPainter& p) {
             p.setPen(QPen(QColor(0, 128, 0), 1));
             const QPointF pts[3] = {{0, 0}, {50, 50}, {100, 0}};
             p.drawPolyline(pts, 3);
         },
         [](const EmfFile& f) {
             ASSERT_EQ(f.count(Emf::Polyline), 1);
             EXPECT_EQ(f.ofType(Emf::Polyline).first().points().size(), 3);
             // The pen's colour lies at byte 40. A pure green reads the same in RGB and BGR order,
             // so the byte order is left to the red and blue cases.
             EXPECT_EQ(f.ofType(Emf::ExtCreatePen).first().u32(40), 0x008000u);
             EXPECT_EQ(f.count(Emf::CreateBrushIndirect), 0);
         }},
        {"ellipse under a scale: the ellipse record with the scaled box",
         [](QPainter& p) {
             p.scale(2, 2);
             p.setBrush(Qt::yellow);
             p.drawEllipse(QRectF(5, 5, 20, 10));
         },
         [](const EmfFile& f) {
             ASSERT_EQ(f.count(Emf::Ellipse), 1);
             // The scale is already worked into the box: x runs from 5 * 2 = 10 to 25 * 2 = 50, y
             // from 10 to 15 * 2 = 30.
             EXPECT_EQ(f.ofType(Emf::Ellipse).first().rectAt(8), QRect(QPoint(10 * S, 10 * S), QPoint(50 * S, 30 * S)));
         }},
        {"curved path: Bézier segments inside a stroked path",
         [](QPainter& p) {
             QPainterPath path(QPointF(0, 0));
             path.cubicTo(QPointF(10, 40), QPointF(60, 40), QPointF(80, 0));
             path.lineTo(100, 10);
             p.setPen(Qt::blue);
             p.drawPath(path);
         },
         [](const EmfFile& f) {
             ASSERT_EQ(f.count(Emf::BeginPath), 1);
             ASSERT_EQ(f.count(Emf::PolyBezierTo), 1);
             // A "To" record starts at the current position, so the path's start point is not
             // among its points and the last one is the end of the curve.
             EXPECT_EQ(f.ofType(Emf::PolyBezierTo).first().points().last(), QPoint(80 * S, 0));
             EXPECT_EQ(f.count(Emf::PolylineTo), 1);
             EXPECT_EQ(f.count(Emf::StrokePath), 1);
             // No brush was set, so the path may be stroked but not filled, by either of the two
             // records that fill.
             EXPECT_EQ(f.count(Emf::FillPath) + f.count(Emf::StrokeAndFillPath), 0);
         }},
        {"dashed pens: the standard style, a custom pattern as a user style scaled by the width",
         [](QPainter& p) {
             p.setPen(QPen(Qt::black, 2, Qt::DashLine));
             p.drawLine(QPointF(0, 0), QPointF(100, 0));
             QPen custom(Qt::black, 2);
             custom.setDashPattern({3, 1});
             p.setPen(custom);
             p.drawLine(QPointF(0, 10), QPointF(100, 10));
         },
         [](const EmfFile& f) {
             ASSERT_EQ(f.count(Emf::ExtCreatePen), 2);
             const EmfRecord dash = f.ofType(Emf::ExtCreatePen).at(0);
             // The low four bits hold the line style; the higher ones hold other pen flags and are
             // masked off.
             EXPECT_EQ(dash.u32(28) & 0xF, 1u) << "PS_DASH";
             EXPECT_EQ(dash.u32(48), 0u);
             const EmfRecord custom = f.ofType(Emf::ExtCreatePen).at(1);
             EXPECT_EQ(custom.u32(28) & 0xF, 7u) << "PS_USERSTYLE";
             ASSERT_EQ(custom.u32(48), 2u);
             // Qt counts dash patterns in pen widths and the record in logical units. With a pen 2
             // pixels wide, the pattern 3, 1 becomes 6 and 2 pixels, each times S.
             EXPECT_EQ(custom.u32(52), quint32(3 * 2 * S));
             EXPECT_EQ(custom.u32(56), quint32(1 * 2 * S));
         }},
        {"text: the string with its font and advances",
         [](QPainter& p) {
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(12);
             font.setBold(true);
             p.setFont(font);
             p.setPen(QColor(0, 0, 255));
             p.drawText(QPointF(10, 50), QStringLiteral("Approve order"));
         },
         [](const EmfFile& f) {
             EXPECT_EQ(f.texts(), QStringList{QStringLiteral("Approve order")});
             ASSERT_EQ(f.fontFaces(), QStringList{QStringLiteral("DejaVu Sans")});
             const EmfRecord font = f.ofType(Emf::ExtCreateFontIndirectW).first();
             // A negative height asks for the size of the characters themselves, a positive one
             // for the whole cell. The sign therefore matters as much as the number.
             EXPECT_EQ(font.i32(12), -12 * S) << "character height";
             EXPECT_EQ(font.i32(28), 700) << "bold";
             const EmfRecord text = f.ofType(Emf::ExtTextOutW).first();
             EXPECT_EQ(QPoint(text.i32(36), text.i32(40)), QPoint(10 * S, 50 * S)) << "baseline start";
             // Byte 72 holds the offset of the advances, where zero would mean that there are
             // none.
             EXPECT_GT(text.u32(72), 0u) << "advances given";
             EXPECT_EQ(f.ofType(Emf::SetTextColor).first().u32(8), 0xFF0000u);
         }},
        {"rotated text: outlines, still vector",
         [](QPainter& p) {
             // The quarter turn takes (10, -10) to (10, 10), so the text starts inside the
             // picture.
             p.rotate(90);
             p.drawText(QPointF(10, -10), QStringLiteral("Up"));
         },
         [](const EmfFile& f) {
             EXPECT_EQ(f.count(Emf::ExtTextOutW), 0);
             EXPECT_GE(f.count(Emf::FillPath), 1);
         }},
        {"bitmap: one device-independent bitmap, transparency laid on white",
         [](QPainter& p) {
             QImage img(4, 2, QImage::Format_ARGB32);
             img.fill(QColor(255, 0, 0));
             // One fully transparent pixel in a red image shows both what transparency turns into
             // and which way up the rows are stored.
             img.setPixel(0, 0, qRgba(0, 0, 0, 0));
             p.drawImage(QRectF(10, 10, 8, 4), img);
         },
         [](const EmfFile& f) {
             ASSERT_EQ(f.count(Emf::StretchDIBits), 1);
             const EmfRecord r = f.ofType(Emf::StretchDIBits).first();
             EXPECT_EQ(r.i32(24), 10 * S);
             EXPECT_EQ(r.i32(72), 8 * S) << "destination width";
             EXPECT_EQ(r.i32(84), 4) << "bitmap width";
             EXPECT_EQ(r.i32(88), 2) << "bitmap height";
             // A row is 4 pixels of 4 bytes, so the second stored row starts 16 bytes on. The
             // fourth byte of a pixel carries no colour and is masked off.
             const int bits = int(r.u32(56));
             // Bottom-up rows: the top-left pixel starts the second row.
             EXPECT_EQ(r.u32(bits + 16) & 0xFFFFFF, 0xFFFFFFu) << "transparent pixel on white";
             EXPECT_EQ(r.u32(bits) & 0xFFFFFF, 0xFF0000u) << "red in BGRX";
         }},
        {"clip: a clip path that is dropped again",
         [](QPainter& p) {
             p.setClipRect(QRectF(0, 0, 20, 20));
             p.fillRect(QRectF(0, 0, 50, 50), Qt::green);
             p.setClipping(false);
             p.fillRect(QRectF(0, 0, 50, 50), Qt::blue);
         },
         [](const EmfFile& f) {
             // One record sets the clip and another lifts it. Without the second, the blue fill
             // would be cut to 20 by 20 as well.
             EXPECT_EQ(f.count(Emf::SelectClipPath), 1);
             EXPECT_EQ(f.count(Emf::ExtSelectClipRgn), 1);
         }},
        {"many pens and brushes: handles reused, none leaked",
         [](QPainter& p) {
             for (int i = 0; i < 50; ++i) {
                 p.setPen(QColor(i, 0, 0));
                 p.setBrush(QColor(0, i, 0));
                 p.drawRect(QRectF(i, i, 5, 5));
             }
         },
         [](const EmfFile& f) {
             // Pen and brush both change on every pass, which gives 50 of each and 100 deletions.
             // That every handle was free when made and deleted just once has already been checked
             // by readEmf.
             EXPECT_EQ(f.count(Emf::ExtCreatePen), 50);
             EXPECT_EQ(f.count(Emf::DeleteObject), 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmfFile file = paint(c.draw);
        // A malformed file ends the whole test here, because the checks read records that such a
        // file may lack.
        ASSERT_EQ(file.error, QString());
        c.check(file);
    }
}

TEST(EmfDevice, APictureIsReplayedIntoRecords) {
    QPicture picture;
    {
        // The inner block ends the recording painter before the picture is replayed.
        QPainter p(&picture);
        p.setBrush(Qt::cyan);
        p.drawRoundedRect(QRectF(5, 5, 90, 40), 8, 8);
        p.drawText(QRectF(5, 5, 90, 40), Qt::AlignCenter, QStringLiteral("Review"));
    }
    const EmfFile file = readEmf(emfFromPicture(picture, QSize(100, 50)));
    ASSERT_EQ(file.error, QString());
    EXPECT_EQ(file.texts(), QStringList{QStringLiteral("Review")});
    EXPECT_EQ(file.count(Emf::StrokeAndFillPath), 1) << "the rounded box as one path";
}

TEST(EmfDevice, HugeOrBrokenCoordinatesDoNotBreakTheFile) {
    const EmfFile file = paint([](QPainter& p) {
        p.drawLine(QPointF(0, 0), QPointF(1e12, -1e12));
        p.drawLine(QPointF(0, 0), QPointF(qQNaN(), 5));
    });
    ASSERT_EQ(file.error, QString());
    // Neither line may be dropped: one has ends far beyond 32 bits, the other has no valid x. What
    // coordinates they end up with is left open.
    EXPECT_EQ(file.count(Emf::Polyline), 2);
}
