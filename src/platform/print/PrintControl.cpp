/*
 * Lays a diagram's scene out on pages and draws a page through one routine, paintPage, for both
 * the preview widget and the printer. Geometry stays in twips in a PagePlan and is turned into
 * device pixels only while drawing. plan() works the layout out anew at each call from the scene,
 * margins and border; only the paper size is kept between calls, and Render renews it. Render must
 * collect the handlers' styles before a page is painted, because paintPage just uses the stored
 * ones. Until a first preview Render succeeds, page and zoom changes are stored without touching
 * the view.
 */
#include "platform/print/PrintControl.h"

#include "base/UiServices.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramUnits.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPaintEvent>
#include <QPrinter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {
// A point is 1/72 inch and a twip 1/1440 inch.
constexpr double TwipsPerPoint = 20.0;
constexpr int PageGap = 12;        // pixels around the previewed page
constexpr double ThinLine = 15.0;  // twips
constexpr double ThickLine = 45.0;
constexpr double ShadowDepth = 60.0;
constexpr double CornerRadius = 180.0;

// Layout and painting both ask this, so the inset and the drawn border agree: 1 to 8 pass, while
// 0, negatives and 9 upwards give neither.
bool drawsBorder(int style) { return style >= 1 && style < PrintControl::BorderStyles; }

// Whole tiles needed to cover length; a rounding remainder below a hundredth of a twip needs none.
int tilesFor(double length, double tile) { return std::max(1, int(std::ceil(length / tile - 1e-6))); }
}  // namespace

// Pages run along a row first: with 3 columns, page 5 has index 4, hence row 1 and column 1. Pages
// outside the range show the nearest existing one. The result has the full tile size even where
// the diagram ends earlier, so the last pages keep the same scale.
QRectF PagePlan::sourceOf(int page) const {
    const int index = std::clamp(page, 1, pageCount()) - 1;
    const int row = index / columns;
    const int column = index % columns;
    return {diagram.left() + column * tile.width(), diagram.top() + row * tile.height(), tile.width(), tile.height()};
}

// Paper of 12240 x 15840 with margins of 1440 leaves a body of 9360 x 12960. A border takes 90 off
// each side, so the tile is 9180 x 12780, and a diagram 20000 wide needs 3 columns (20000 / 9180 =
// 2.18, rounded up).
PagePlan planPages(const QSizeF& paperTwips, const PageMargins& margins, int borderStyle, const QRectF& diagramTwips) {
    return traced("PrintControl.planPages", [&] {
        PagePlan plan;
        plan.paper = QRectF(QPointF(0, 0), paperTwips);
        plan.body = QRectF(QPointF(margins.left, margins.top),
                           QPointF(paperTwips.width() - margins.right, paperTwips.height() - margins.bottom));
        const double inset = drawsBorder(borderStyle) ? PrintControl::BorderInset : 0.0;
        plan.tile = plan.body.adjusted(inset, inset, -inset, -inset);
        // Negated comparisons also reject NaN. This must come before tilesFor, which divides by
        // these sizes.
        if (!(plan.tile.width() >= 1) || !(plan.tile.height() >= 1))
            throw Failure(FailureNo::InvalidArgument, QStringLiteral("The margins leave no room on the page"));
        plan.diagram = diagramTwips;
        plan.columns = tilesFor(diagramTwips.width(), plan.tile.width());
        plan.rows = tilesFor(diagramTwips.height(), plan.tile.height());
        return plan;
    });
}

// "a" is all left, "a|b" gives left and middle, and in "a|b|c|d" the right part is "c|d", since
// later bars are ordinary text.
PrintTextParts splitPrintText(const QString& text) {
    PrintTextParts parts;
    const qsizetype first = text.indexOf(QLatin1Char('|'));
    if (first < 0) {
        parts.left = text;
        return parts;
    }
    parts.left = text.left(first);
    const qsizetype second = text.indexOf(QLatin1Char('|'), first + 1);
    if (second < 0) {
        parts.middle = text.mid(first + 1);
        return parts;
    }
    parts.middle = text.mid(first + 1, second - first - 1);
    parts.right = text.mid(second + 1);
    return parts;
}

// ---------------------------------------------------------------- the previewed page

class PrintPageView : public QWidget {
public:
    explicit PrintPageView(PrintControl* control) : QWidget(control), control_(control) {
        setObjectName(QStringLiteral("PrintPage"));
    }

protected:
    // Planning fails when the diagram is gone. The failure is logged here because Qt does not
    // support exceptions leaving an event handler.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double zoom = control_->Zoom() / 100.0;
        step(
            [&] {
                const PagePlan plan = control_->plan();
                // Pixels per twip: 96 dpi at 150 % gives 96 / 1440 * 1.5 = 0.1, so paper 12240
                // twips wide takes 1224 pixels.
                const double k = logicalDpiY() / 1440.0 * zoom;
                const QRectF paper(PageGap, PageGap, plan.paper.width() * k, plan.paper.height() * k);
                painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 80));
                painter.fillRect(paper, Qt::white);
                // paintPage measures from the paper's corner, so the origin moves past the gap
                // first.
                painter.translate(paper.topLeft());
                control_->paintPage(painter, control_->CurrentPage(), zoom);
            },
            [](const Failure& f) {
                qWarning("print preview page not drawn: %d %s%s", f.number, qUtf8Printable(f.description),
                         qUtf8Printable(f.source));
            });
    }

private:
    PrintControl* control_;
};

// ---------------------------------------------------------------- the control

PrintControl::PrintControl(QWidget* parent) : QScrollArea(parent), page_(new PrintPageView(this)) {
    setObjectName(QStringLiteral("PrnFlow"));
    setWidget(page_);
    // The page widget must keep the size updatePageView gives it, so that the area scrolls when
    // the page is larger than the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    Font = QFont(QStringLiteral("Arial"), 10);
    page_->resize(1, 1);
}

PrintControl::~PrintControl() = default;

void PrintControl::setDiagram(DiagramControl* diagram) { diagram_ = diagram; }

DiagramControl* PrintControl::diagram() const { return diagram_; }

// Layout and drawing both reach the scene through here. The guarded pointer turns null when the
// diagram control is destroyed, so that case ends in this failure and not in a dangling access.
QGraphicsScene* PrintControl::scene() const {
    if (!diagram_ || !diagram_->scene())
        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("There is no diagram to print"));
    return diagram_->scene();
}

// Items spanning x from 50 to 300 give 0 to 300, and from -20 to 300 give -20 to 300. The null
// start rectangle adds nothing to the union, and an empty scene still yields one pixel each way,
// so the tile count has a real size to work on.
QRectF PrintControl::diagramExtentTwips() const {
    QGraphicsScene* s = scene();
    QRectF extent(0, 0, 0, 0);
    for (QGraphicsItem* item : s->items())
        if (item->isVisible()) extent |= item->sceneBoundingRect();
    // From the origin, or further up and left when items lie there, as the diagram's picture.
    const QRectF pixels(QPointF(std::min(0.0, extent.left()), std::min(0.0, extent.top())),
                        QPointF(std::max(1.0, extent.right()), std::max(1.0, extent.bottom())));
    return DiagramUnits::toTwips(pixels);
}

// Full-page mode puts the painter's origin at the paper's corner, where the rectangles of PagePlan
// also start.
std::unique_ptr<QPrinter> PrintControl::makePrinter() const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The margins are ours, from the paper's edges.
    printer->setFullPage(true);
    printer->setDocName(documentName_);
    return printer;
}

// "/work/net.v2.xml" becomes "/work/net.v2.pdf", as only the last suffix is dropped. A relative
// name or a vanished folder leads to the home directory, and an empty name to "print.pdf".
QString PrintControl::proposedPdfFile() const {
    const QFileInfo document(documentName_);
    QString name = document.completeBaseName().trimmed();
    if (name.isEmpty()) name = QStringLiteral("print");
    const QString folder =
        document.isAbsolute() && document.dir().exists() ? document.absolutePath() : QDir::homePath();
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

// The extent is taken first, so a missing diagram fails before a printer is set up. The paper is
// asked for only while the stored size is empty; 595 x 842 points become 11900 x 16840 twips.
PagePlan PrintControl::plan() const {
    return traced("PrintControl.plan", [&] {
        const QRectF extent = diagramExtentTwips();
        if (paperTwips_.isEmpty())
            paperTwips_ = makePrinter()->pageLayout().fullRect(QPageLayout::Point).size() * TwipsPerPoint;
        return planPages(paperTwips_, margins_, border_, extent);
    });
}

int PrintControl::PageCount() const {
    return traced("PrintControl.PageCount", [&] { return plan().pageCount(); });
}

// Before the first preview Render this only stores the number, and each successful preview Render
// goes back to page 1.
void PrintControl::setCurrentPage(int page) {
    currentPage_ = page;
    updatePageView();
}

// The lower bound keeps the scale above zero: 0 becomes 1, and 5000 becomes 1000.
void PrintControl::setZoom(int percent) {
    zoom_ = std::clamp(percent, 1, 1000);
    updatePageView();
}

void PrintControl::setBackColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // The viewport covers the area around the page, so it must fill itself with the colour set in
    // its own palette below.
    viewport()->setAutoFillBackground(true);
    QPalette v = viewport()->palette();
    v.setColor(QPalette::Window, color);
    viewport()->setPalette(v);
}

// ForeColor and Font are not reset between the events. A red set for the header therefore also
// reaches the footer, the border and the next page, unless a later handler changes it. The border
// takes the colour only.
void PrintControl::takeStyles() {
    events_.raise([&] { Q_EMIT BeforeHeader(); });
    headerStyle_ = {ForeColor, Font};
    events_.raise([&] { Q_EMIT BeforeFooter(); });
    footerStyle_ = {ForeColor, Font};
    events_.raise([&] { Q_EMIT BeforeBorder(); });
    borderColor_ = ForeColor;
}

void PrintControl::Render() {
    traced("PrintControl.Render", [&] {
        if (preview_) {
            // The paper may have changed since the last preview.
            paperTwips_ = QSizeF();
            PageCount();  // fails now, not in a later paint, when there is nothing to show
            takeStyles();
            // Set only after layout and handlers have succeeded, and before updatePageView, which
            // returns at once while this is false.
            rendered_ = true;
            currentPage_ = 1;
            updatePageView();
            return;
        }
        const auto printer = makePrinter();
        // Without a system printer the printer writes PDF: the dialog proposes a file named
        // after the document, beside it.
        if (printer->outputFormat() == QPrinter::PdfFormat) printer->setOutputFileName(proposedPdfFile());
        if (!ui().setUpPrinter(*printer)) return;  // cancelled: nothing printed
        // The dialog may have changed the paper, so the size is taken again before the pages are
        // counted and painted.
        paperTwips_ = printer->pageLayout().fullRect(QPageLayout::Point).size() * TwipsPerPoint;
        const int count = PageCount();
        // Declared after the printer, so that on a failure the painter is destroyed while its
        // device still exists.
        QPainter painter;
        if (!painter.begin(printer.get()))
            throw Failure(FailureNo::DeviceIoError, QStringLiteral("The printer cannot be opened"));
        for (int page = 1; page <= count; ++page) {
            // begin() has already opened the first page; a new one is requested only from page 2
            // on.
            if (page > 1 && !printer->newPage())
                throw Failure(FailureNo::DeviceIoError, QStringLiteral("The printer took no further page"));
            // Handlers run once for each printed page, whereas a preview raises them once per
            // Render.
            takeStyles();
            paintPage(painter, page);
        }
        // Ended explicitly because the painter's destructor could not report a failure.
        if (!painter.end()) throw Failure(FailureNo::DeviceIoError, QStringLiteral("The printer did not finish"));
    });
}

void PrintControl::updatePageView() {
    if (!rendered_) return;
    step(
        [&] {
            const PagePlan p = plan();
            const double k = page_->logicalDpiY() / 1440.0 * zoom_ / 100.0;
            // Rounded up so the paper's edge is not cut, with a gap on both sides: 11900 twips at
            // 96 dpi and 100 % are 793.3 pixels, so 794 + 24 = 818.
            page_->resize(int(std::ceil(p.paper.width() * k)) + 2 * PageGap,
                          int(std::ceil(p.paper.height() * k)) + 2 * PageGap);
        },
        [](const Failure&) {});
    // A page change usually leaves the size as it was, and then resize() alone triggers no
    // repaint.
    page_->update();
}

// The border comes first, then the diagram, then the texts, so later parts lie on top. The
// painter's origin must be the paper's corner. At 600 dpi and zoom 1, a margin of 1440 twips is
// 600 device pixels.
void PrintControl::paintPage(QPainter& painter, int page, double zoom) const {
    traced("PrintControl.paintPage", [&] {
        const PagePlan p = plan();
        // Device pixels per twip; fonts take their points from the device's dpi and the zoom.
        const double k = painter.device()->logicalDpiY() / 1440.0 * zoom;
        const auto scaled = [k](const QRectF& r) {
            return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
        };
        const QRectF body = scaled(p.body);
        if (drawsBorder(border_)) drawBorder(painter, body, k);
        drawDiagram(painter, scaled(p.tile), DiagramUnits::toPixels(p.sourceOf(page)));
        // The band runs from the header margin down to the body: margins of 1440 and 720 leave 720
        // twips. It keeps a height of at least 1 when the header margin reaches the body; the text
        // is not clipped to it.
        const QRectF headerBand(body.left(), margins_.header * k, body.width(),
                                std::max(1.0, body.top() - margins_.header * k));
        drawText(painter, header_, headerStyle_, headerBand, true, page, zoom);
        const double footerBottom = (p.paper.height() - margins_.footer) * k;
        const QRectF footerBand(body.left(), body.bottom(), body.width(), std::max(1.0, footerBottom - body.bottom()));
        drawText(painter, footer_, footerStyle_, footerBand, false, page, zoom);
    });
}

void PrintControl::drawBorder(QPainter& painter, const QRectF& r, double k) const {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const auto pen = [&](double twips, Qt::PenStyle style = Qt::SolidLine) {
        // At least one pixel wide, so thin lines survive small zooms: 15 twips at 96 dpi are 1
        // pixel, and at 50 % would be half of one.
        QPen p(borderColor_, std::max(1.0, twips * k), style);
        p.setJoinStyle(Qt::MiterJoin);
        return p;
    };
    switch (border_) {
    case 1:
        painter.setPen(pen(ThinLine));
        painter.drawRect(r);
        break;
    case 2:
        painter.setPen(pen(ThickLine));
        painter.drawRect(r);
        break;
    case 3:
        painter.setPen(pen(ThinLine));
        painter.drawRect(r);
        // The inner line lies 45 twips inside, less than BorderInset, so it stays clear of the
        // diagram tile.
        painter.drawRect(r.adjusted(ThickLine * k, ThickLine * k, -ThickLine * k, -ThickLine * k));
        break;
    case 4:
        painter.setPen(pen(ThinLine, Qt::DashLine));
        painter.drawRect(r);
        break;
    case 5:
        painter.setPen(pen(ThinLine, Qt::DotLine));
        painter.drawRect(r);
        break;
    case 6:
        painter.setPen(pen(ThickLine));
        painter.drawRect(r);
        painter.setPen(pen(ThinLine));
        painter.drawRect(r.adjusted(ShadowDepth * k, ShadowDepth * k, -ShadowDepth * k, -ShadowDepth * k));
        break;
    case 7:
        painter.setPen(pen(ThinLine));
        painter.drawRoundedRect(r, CornerRadius * k, CornerRadius * k);
        break;
    case 8: {
        const double d = ShadowDepth * k;
        // The two strips lie outside the body, shifted down and right by the depth, and meet at
        // the lower right corner.
        painter.fillRect(QRectF(r.right(), r.top() + d, d, r.height()), borderColor_);
        painter.fillRect(QRectF(r.left() + d, r.bottom(), r.width(), d), borderColor_);
        painter.setPen(pen(ThinLine));
        painter.drawRect(r);
        break;
    }
    default:
        break;
    }
    painter.restore();
}

void PrintControl::drawText(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& band,
                            bool top, int page, double fontScale) const {
    if (text.isEmpty()) return;
    const PrintTextParts parts = splitPrintText(text);
    const QString number = QString::number(page);
    painter.save();
    QFont font = style.font;
    // A font sized in pixels reports -1 here and keeps its size. A 10 point font at zoom 1.5
    // becomes 15 points.
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * fontScale);
    painter.setFont(font);
    painter.setPen(style.color);
    const int vertical = top ? Qt::AlignTop : Qt::AlignBottom;
    const std::pair<const QString*, int> placed[] = {
        {&parts.left, Qt::AlignLeft}, {&parts.middle, Qt::AlignHCenter}, {&parts.right, Qt::AlignRight}};
    for (const auto& [part, horizontal] : placed) {
        if (part->isEmpty()) continue;
        QString shown = *part;
        // Works on a copy and after the split, replacing every occurrence: "Page <PAGE>" reads
        // "Page 3" on page 3.
        shown.replace(QStringLiteral("<PAGE>"), number);
        painter.drawText(band, horizontal | vertical | Qt::TextDontClip | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

void PrintControl::drawDiagram(QPainter& painter, const QRectF& target, const QRectF& source) const {
    QGraphicsScene* s = scene();
    painter.save();
    // An item crossing a tile's edge is cut here, and its remainder appears on the neighbouring
    // page.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Starts from the painter's present transform, which in the preview holds the gap around the
    // paper. Points pass the steps in reverse order: the source corner moves to zero, is scaled,
    // then moves to the target. With a source 600 wide and a target 1200 wide, a point 10 inside
    // the source lands 20 inside the target.
    QTransform base = painter.worldTransform();
    base.translate(target.left(), target.top());
    base.scale(target.width() / source.width(), target.height() / source.height());
    base.translate(-source.left(), -source.top());
    // Ascending order paints the lowest items first, which keeps the scene's stacking. Children
    // are in this list themselves, so nothing is painted recursively.
    const QList<QGraphicsItem*> items = s->items(source, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    for (QGraphicsItem* item : items) {
        if (!item->isVisible()) continue;
        QStyleOptionGraphicsItem option;
        // Without state flags, items that go by the option draw themselves as neither selected nor
        // focused.
        option.state = QStyle::State_None;
        option.exposedRect = item->boundingRect();
        painter.save();
        // Maps item to scene to page. This replaces the whole transform, which is why base had to
        // include the earlier one.
        painter.setWorldTransform(item->sceneTransform() * base);
        item->paint(&painter, &option, nullptr);
        painter.restore();
    }
    painter.restore();
}
