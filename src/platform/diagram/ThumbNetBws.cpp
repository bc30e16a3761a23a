/*
 * Shows the pattern files of a folder as pages of clickable thumbnails. LoadFolder() fills files_
 * and entries_ in step, so one index names a file, its entry and its cell; showPage() then draws
 * the entries of the page and makes a cell for each. The cells hold no picture of their own: they
 * paint from the browser's entries and pass clicks back to it. Zoom and width only lay the cells
 * out again, and a thumbnail whose size changed is rendered anew when it is painted.
 */
#include "platform/diagram/ThumbNetBws.h"

#include "base/UiServices.h"
#include "platform/SkinColors.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/ThumbNet.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int NameHeight = 18;
constexpr int Margin = 6;
// Longest side, in pixels, of a rendered thumbnail; drawEntry() lowers the pixel ratio to keep to
// it.
constexpr int MaxImageSide = 1024;
}  // namespace

// One thumbnail: the pattern drawn to fit, its name below; the selected one framed.
class ThumbCell : public QWidget {
public:
    // Created without a parent; relayout() puts the cell in the page's grid, which makes the page
    // widget its parent. The index counts from 0 over the whole folder, the object name from 1.
    ThumbCell(ThumbNetBws* browser, int index) : QWidget(nullptr), browser_(browser), index_(index) {
        setObjectName(QStringLiteral("Thumb%1").arg(index + 1));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    int index() const { return index_; }

protected:
    void paintEvent(QPaintEvent*) override {
        // Brings the entry up to date first. This returns at once unless the thumbnail size has
        // changed, in which case the file is read and rendered here, during painting.
        browser_->drawEntry(index_);
        const ThumbNetBws::Entry& entry = browser_->entries_.at(index_);
        QPainter p(this);
        // This area has to match pictureSize(). For a side of 120 the cell is 120 x 138, and
        // taking off the margins and the name leaves 108 x 108.
        const QRect picArea = rect().adjusted(Margin, Margin, -Margin, -Margin - NameHeight);
        p.fillRect(picArea, Qt::white);
        if (entry.ok) {
            // Scaled to the area, as the image may have more pixels than it on a dense screen or
            // fewer at a large zoom.
            if (!entry.image.isNull()) p.drawImage(QRectF(picArea), entry.image);
        } else {
            p.setPen(Qt::darkRed);
            p.drawText(picArea.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, browser_->damagedText_);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(Margin, height() - Margin - NameHeight, width() - 2 * Margin, NameHeight),
                   Qt::AlignCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(entry.name, Qt::ElideRight, width() - 2 * Margin));
        if (browser_->selected_ == index_) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.drawRect(rect().adjusted(1, 1, -1, -1));
        } else {
            p.setPen(Qt::gray);
            p.drawRect(picArea);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) browser_->cellClicked(index_);
    }
    // Qt delivers a press before the double click, so NetClick has already been emitted when
    // NetDoubleClick follows.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) browser_->cellDoubleClicked(index_);
    }

private:
    ThumbNetBws* browser_;
    int index_;
};

ThumbNetBws::ThumbNetBws(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NetBws"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setWordWrap(true);
    status_->hide();
    layout->addWidget(status_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    pageWidget_ = new QWidget;
    pageWidget_->setAutoFillBackground(true);
    scroll_->setWidget(pageWidget_);
    layout->addWidget(scroll_, 1);
    // Needs pageWidget_, whose palette it changes, so it comes after the page is created.
    setBackgroundColor(backColor_);
    damagedText_ = QStringLiteral("This pattern cannot be read.");
}

ThumbNetBws::~ThumbNetBws() = default;

void ThumbNetBws::LoadFolder(const QString& folder) {
    traced("ThumbNetBws.LoadFolder", [&] {
        folder_ = folder;
        // Indices into the old lists mean nothing for the new folder, so the selection and the
        // page are reset along with them.
        files_.clear();
        entries_.clear();
        selected_ = -1;
        page_ = 0;
        const QFileInfo info(folder);
        folderMissing_ = folder.trimmed().isEmpty() || !info.isDir();
        if (!folderMissing_) {
            status_->setText(loadingText_);
            status_->setVisible(!loadingText_.isEmpty());
            // Regular files of the folder itself: no subfolders, no links that could lead elsewhere.
            const QFileInfoList found =
                QDir(folder).entryInfoList({QStringLiteral("*.qmt")}, QDir::Files | QDir::Readable | QDir::NoSymLinks,
                                           QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& file : found) {
                if (!file.isFile()) continue;
                // Both lists must grow together. The file name serves as the caption until
                // drawEntry() has read the pattern's own name.
                files_ << file.absoluteFilePath();
                Entry entry;
                entry.name = file.completeBaseName();
                entries_ << entry;
            }
        }
        status_->setText(folderMissing_ ? pathNotFoundText_ : QString());
        status_->setVisible(folderMissing_ && !pathNotFoundText_.isEmpty());
        // Runs for a missing or empty folder too, because this is where the cells of the previous
        // folder are deleted.
        showPage(0);
    });
}

void ThumbNetBws::SelectFolder() {
    traced("ThumbNetBws.SelectFolder", [&] {
        QFileDialog dialog(window(), selectPathText_, folder_);
        dialog.setObjectName(QStringLiteral("dlgSelectFolder"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // Cancelling returns before LoadFolder(), so the current folder, page and selection stay.
        if (ui().runModal(dialog) != QDialog::Accepted) return;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return;
        LoadFolder(QDir::cleanPath(chosen.first()));
    });
}

void ThumbNetBws::Reload() {
    // Lists the folder afresh, so new and removed files show up and damaged ones are tried again;
    // the selection is lost and the first page shown.
    traced("ThumbNetBws.Reload", [&] { LoadFolder(folder_); });
}

void ThumbNetBws::FirstPage() { showPage(0); }
void ThumbNetBws::PreviousPage() { showPage(page_ - 1); }
void ThumbNetBws::NextPage() { showPage(page_ + 1); }
void ThumbNetBws::LastPage() { showPage(pageCount() - 1); }

void ThumbNetBws::showPage(int page) {
    // Any page number is accepted, so the paging methods need no checks: -1 becomes 0. The inner
    // max keeps the upper bound from falling below 0, as std::clamp requires.
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    const int first = page_ * PageSize;
    const int last = std::min(int(files_.size()), first + PageSize);
    // Only the page shown keeps its images.
    for (int i = 0; i < entries_.size(); ++i)
        if (i < first || i >= last) {
            entries_[i].image = QImage();
            // The cleared size no longer equals pictureSize(), so a readable entry is read and
            // rendered again when its page comes back.
            entries_[i].imageSize = QSize();
        }
    // Drawn before the cells exist, so names and readability are known as soon as the page is
    // shown.
    for (int i = first; i < last; ++i) drawEntry(i);
    qDeleteAll(cells_);
    cells_.clear();
    for (int i = first; i < last; ++i) cells_ << new ThumbCell(this, i);
    relayout();
}

void ThumbNetBws::drawEntry(int index) {
    Entry& entry = entries_[index];
    // Drawn again only when the zoom changed the thumbnails' size since.
    if (entry.drawn && (!entry.ok || entry.imageSize == pictureSize())) return;
    // Set before the attempt, so a file that fails is not read again at each paint. It stays
    // marked as damaged until the folder is loaded again.
    entry.drawn = true;
    // A damaged file is shown as such in its place; the others are drawn regardless.
    entry.ok = quietStep([&] {
        const XmlNode net = PatternFiles::readPatternNet(files_.at(index));
        entry.name = PatternFiles::patternName(net, files_.at(index));
        const QSize size = pictureSize();
        // Sharp on high-density screens; past MaxImageSide a large zoom stretches the image, so
        // a page of very large thumbnails stays within memory.
        const qreal ratio = std::min(devicePixelRatioF(), qreal(MaxImageSide) / std::max(1, size.width()));
        entry.image = PatternFiles::renderPattern(net, (QSizeF(size) * ratio).toSize());
        // Records the size before the pixel ratio is applied, since that is what the check at the
        // top compares.
        entry.imageSize = size;
    });
}

QSize ThumbNetBws::pictureSize() const {
    // Same formula as in relayout(), and the two must agree or images and cells differ in size. A
    // zoom of 50 gives a side of 120 and a picture of 108.
    const int side = std::max(24, int(zoom_ * 2.4));
    return QSize(side - 2 * Margin, side - 2 * Margin);
}

void ThumbNetBws::relayout() {
    // A fresh grid each time: the number of columns follows the zoom and the width.
    if (QLayout* old = pageWidget_->layout()) {
        // Deleting a layout leaves its widgets alive. The old one must go first, because a widget
        // can have only one layout.
        for (ThumbCell* cell : std::as_const(cells_)) old->removeWidget(cell);
        delete old;
    }
    auto* grid = new QGridLayout(pageWidget_);
    grid->setSpacing(4);
    const int side = std::max(24, int(zoom_ * 2.4));
    // A viewport 508 wide with a side of 120 gives 500 / 124 = 4 columns, so the cell at position
    // 5 goes to row 1, column 1. A narrow view still gets one column.
    const int columns = std::max(1, (scroll_->viewport()->width() - 8) / (side + 4));
    for (int i = 0; i < cells_.size(); ++i) {
        ThumbCell* cell = cells_.at(i);
        cell->setFixedSize(side, side + NameHeight);
        grid->addWidget(cell, i / columns, i % columns, Qt::AlignLeft | Qt::AlignTop);
    }
    // The empty row and column past the cells take the spare room, which keeps the thumbnails
    // together at the top left.
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(columns, 1);
    for (ThumbCell* cell : std::as_const(cells_)) cell->show();
}

void ThumbNetBws::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// The pointers are good only until the next showPage(), which deletes the cells.
QList<QWidget*> ThumbNetBws::pageCells() const {
    QList<QWidget*> cells;
    for (ThumbCell* cell : cells_) cells << cell;
    return cells;
}

std::optional<bool> ThumbNetBws::readable(int index) const {
    // No value means the index is out of range or the file has not been tried yet, as opposed to
    // false for one that failed.
    if (index < 0 || index >= entries_.size() || !entries_.at(index).drawn) return std::nullopt;
    return entries_.at(index).ok;
}

void ThumbNetBws::select(int index) {
    // An index outside the folder clears the selection. One on another page is accepted, and its
    // frame appears when that page is shown.
    selected_ = (index >= 0 && index < files_.size()) ? index : -1;
    for (ThumbCell* cell : std::as_const(cells_)) cell->update();
}

void ThumbNetBws::cellClicked(int index) {
    // Selected before the signal, so its receivers already find the new selection.
    select(index);
    Q_EMIT NetClick(zoom_);
}

void ThumbNetBws::cellDoubleClicked(int index) {
    select(index);
    Q_EMIT NetDoubleClick();
}

void ThumbNetBws::CopyNet() {
    traced("ThumbNetBws.CopyNet", [&] {
        if (selected_ < 0) return;
        // Read afresh from disk, so a file that has become unreadable since its thumbnail was
        // drawn fails here.
        const XmlNode net = PatternFiles::readPatternNet(files_.at(selected_));
        DiagramControl diagram;
        PatternFiles::drawPattern(diagram, net);
        // Drops whatever selection loading left, so that only the nodes chosen below are selected
        // for the copy.
        diagram.ClearSelection();
        // The title names the pattern; border entities belong to the subnet they came from.
        for (DiagramNode* node : diagram.Nodes())
            if (node->Tag() != NetFormat::TitleEntity && !NetFormat::isBorderType(node->Tag())) node->setSelected(true);
        diagram.Copy(1);
    });
}

void ThumbNetBws::SetZoom(int percent) {
    zoom_ = std::clamp(percent, 10, 999);
    relayout();  // each thumbnail is drawn again at its new size when it is painted
}

void ThumbNetBws::PreviewSelected() {
    if (selected_ >= 0) Q_EMIT NetPreview(files_.at(selected_));
}

void ThumbNetBws::setBackgroundColor(int bgr) {
    if (bgr < 0) return;
    backColor_ = bgr;
    // A value that gives no colour is still stored, but the page keeps its palette.
    if (const auto colour = BgrToQColor(bgr)) {
        QPalette pal = pageWidget_->palette();
        pal.setColor(QPalette::Window, *colour);
        pageWidget_->setPalette(pal);
    }
}

void ThumbNetBws::setPathNotFoundText(const QString& text) {
    pathNotFoundText_ = text;
    // The message may be on view already, so it is replaced at once; an empty text hides the
    // label.
    if (folderMissing_) {
        status_->setText(text);
        status_->setVisible(!text.isEmpty());
    }
}

void ThumbNetBws::setDamagedText(const QString& text) {
    damagedText_ = text;
    // Cells take the text from the browser when they paint, so a repaint is enough and no file is
    // read again for it.
    for (ThumbCell* cell : std::as_const(cells_)) cell->update();
}
