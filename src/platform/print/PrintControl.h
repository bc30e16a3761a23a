#pragma once
// The print control of a net: lays the diagram of a diagram control out at 100 % on pages,
// shows one page as a preview at a zoom, and prints every page.
//
// Contract:
// - Units: margins are twips (1440 per inch) measured from the paper's edges. The body of a
//   page is the paper less the top, left, bottom and right margins; the header's top stands
//   at the header margin from the top edge, the footer's bottom at the footer margin from the
//   bottom edge. A page border (style 1 to 8) is drawn around the body and the diagram tiles
//   fill the body less BorderInset on every side; style 0 draws nothing and insets nothing.
// - Pagination: the diagram's extent (from the origin, or further up and left when items
//   lie there) is cut into tiles of that size, row by row, at least one page.
// - Header and footer texts are split at their first two "|" into a left, a middle and a
//   right part; "<PAGE>" in them becomes the number of the page drawn.
// - Render draws the current page in the preview, or prints every page when Preview is
//   false. BeforeHeader, BeforeFooter and BeforeBorder are raised synchronously inside Render,
//   before the header, the footer and the border are drawn: a handler sets ForeColor and Font,
//   which the control then draws with. The preview keeps what the handlers set at its Render
//   for later page and zoom changes. A handler's failure returns to Render's caller.
// - The diagram is drawn with the control's own painter from the diagram's scene, without
//   background or grid: the live control's selection, zoom and scroll are never touched.
// - Printing asks through ui().setUpPrinter (the print dialog) where to print; cancelled, it
//   prints nothing. Without a system printer it prints to a PDF file, proposed beside the
//   document under the document's name.
// - A diagram that is gone (its document closed) makes PageCount and Render fail with 91.

#include "platform/EventRaiser.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>

#include <memory>

class DiagramControl;
class QPainter;
class QPrinter;
class QGraphicsScene;

// The pages of a diagram for one set of settings; every rectangle is twips.
struct PagePlan {
    QRectF paper;    // from (0, 0)
    QRectF body;     // inside the margins
    QRectF tile;     // the part of the body the diagram fills
    QRectF diagram;  // the diagram's extent
    int columns = 1;
    int rows = 1;
    int pageCount() const { return columns * rows; }
    // The part of the diagram that page (1-based) shows.
    QRectF sourceOf(int page) const;
};

struct PageMargins {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    int header = 0;
    int footer = 0;
};

// Lays a diagram extent out on pages; a tile with no room fails with 5.
PagePlan planPages(const QSizeF& paperTwips, const PageMargins& margins, int borderStyle, const QRectF& diagramTwips);

// The three parts of a header or footer text: split at the first two "|".
struct PrintTextParts {
    QString left, middle, right;
};
PrintTextParts splitPrintText(const QString& text);

class PrintControl : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int BorderInset = 90;  // twips between a border and the diagram
    static constexpr int BorderStyles = 9;  // 0 none ... 8 shadow

    explicit PrintControl(QWidget* parent = nullptr);
    ~PrintControl() override;

    // The diagram to print; the control keeps a guarded pointer, not a copy.
    void setDiagram(DiagramControl* diagram);
    DiagramControl* diagram() const;

    bool Preview() const { return preview_; }
    void setPreview(bool preview) { preview_ = preview; }
    // A switch the callers set and this control does not use.
    bool FurtherSwitch() const { return further_; }
    void setFurtherSwitch(bool value) { further_ = value; }
    QString DocumentName() const { return documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }

    const PageMargins& margins() const { return margins_; }
    void setMarginTop(int twips) { margins_.top = twips; }
    void setMarginLeft(int twips) { margins_.left = twips; }
    void setMarginBottom(int twips) { margins_.bottom = twips; }
    void setMarginRight(int twips) { margins_.right = twips; }
    void setMarginHeader(int twips) { margins_.header = twips; }
    void setMarginFooter(int twips) { margins_.footer = twips; }
    int PageBorder() const { return border_; }
    void setPageBorder(int style) { border_ = style; }
    QString HeaderText() const { return header_; }
    void setHeaderText(const QString& text) { header_ = text; }
    QString FooterText() const { return footer_; }
    void setFooterText(const QString& text) { footer_ = text; }

    // The number of pages for the present settings.
    int PageCount() const;
    // The page the preview shows, from 1; setting it shows that page at once.
    int CurrentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    // The preview's zoom in percent; setting it redraws at once.
    int Zoom() const { return zoom_; }
    void setZoom(int percent);
    // The colour around the previewed page.
    void setBackColor(const QColor& color);

    // Draws the current page in the preview, or prints when Preview is false.
    void Render();

    // Set by the drawing-event handlers; what the control draws next uses them.
    QColor ForeColor = Qt::black;
    QFont Font;

    // Handlers of the drawing events connect through events().handle(...).
    EventRaiser& events() { return events_; }

    // The page layout printing would use now, and the plan for it.
    PagePlan plan() const;
    // Draws one page onto painter, whose device is the paper at the painter's logical dpi
    // scaled by zoom (1 = natural size); the styles are those of the last Render.
    void paintPage(QPainter& painter, int page, double zoom = 1.0) const;

Q_SIGNALS:
    void BeforeHeader();
    void BeforeFooter();
    void BeforeBorder();

private:
    struct TextStyle {
        QColor color = Qt::black;
        QFont font;
    };
    QGraphicsScene* scene() const;
    QRectF diagramExtentTwips() const;
    std::unique_ptr<QPrinter> makePrinter() const;
    QString proposedPdfFile() const;
    void takeStyles();
    void drawBorder(QPainter& painter, const QRectF& body, double k) const;
    void drawText(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& band, bool top,
                  int page, double fontScale) const;
    void drawDiagram(QPainter& painter, const QRectF& target, const QRectF& sourcePixels) const;
    void updatePageView();

    QPointer<DiagramControl> diagram_;
    bool preview_ = true;
    bool further_ = false;
    QString documentName_;
    PageMargins margins_;
    int border_ = 0;
    QString header_;
    QString footer_;
    int currentPage_ = 1;
    int zoom_ = 100;
    TextStyle headerStyle_;
    TextStyle footerStyle_;
    QColor borderColor_ = Qt::black;
    mutable QSizeF paperTwips_;  // the printer's paper, asked once per Render
    bool rendered_ = false;
    QWidget* page_;
    EventRaiser events_;
};
