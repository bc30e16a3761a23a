#pragma once
// The pattern browser: the pattern files (*.qmt, regular files only, by name) of one folder as
// pages of thumbnails. A click selects a pattern, a double click asks for its insertion; the
// selected pattern goes onto the clipboard in the diagram control's format (CopyNet) or is
// offered for preview (PreviewSelected raises NetPreview with its path).
//
// A file that cannot be read (PatternFiles::readPatternNet refuses it) keeps its place with its
// name and DamagedText; it never stops the browser. Thumbnails are drawn when their page is
// first shown and kept until the folder is read again.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class ThumbCell;

class ThumbNetBws : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageSize = 24;

    explicit ThumbNetBws(QWidget* parent = nullptr);
    ~ThumbNetBws() override;

    // Reads the folder's pattern files and shows the first page. A folder that does not exist
    // shows PathNotFoundText and no page.
    void LoadFolder(const QString& folder);
    // Asks for a folder (the UI seam's modal dialog, titled SelectPathText) and loads it; a
    // cancelled dialog changes nothing.
    void SelectFolder();
    QString Folder() const { return folder_; }
    void Reload();

    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    // 1-based; 0 pages (and page 0) when the folder holds no pattern.
    int CurrentPage() const { return pageCount() ? page_ + 1 : 0; }
    int PageCount() const { return pageCount(); }

    // The selected pattern's entities (title and border entities left out) with the links
    // between them onto the clipboard; nothing selected or a damaged pattern: the clipboard
    // stays as it was.
    void CopyNet();
    // Thumbnail size in percent (10..999 kept; the side of a thumbnail is 2.4 pixels a percent).
    void SetZoom(int percent);
    int Zoom() const { return zoom_; }
    void PreviewSelected();

    void setBackgroundColor(int bgr);
    int BackgroundColor() const { return backColor_; }
    void setSelectPathText(const QString& text) { selectPathText_ = text; }
    void setPathNotFoundText(const QString& text);
    void setLoadingText(const QString& text) { loadingText_ = text; }
    void setDamagedText(const QString& text);
    QString SelectPathText() const { return selectPathText_; }
    QString PathNotFoundText() const { return pathNotFoundText_; }
    QString LoadingText() const { return loadingText_; }

    // The pattern files of the folder, in the order shown; the selected one (-1 none).
    QStringList files() const { return files_; }
    int selectedIndex() const { return selected_; }
    void select(int index);
    // The thumbnails of the page shown, in order (tests click them).
    QList<QWidget*> pageCells() const;
    // Whether the file at index could be read; nullopt before its page was shown.
    std::optional<bool> readable(int index) const;

Q_SIGNALS:
    void NetClick(long value);
    void NetPreview(const QString& path);
    void NetDoubleClick();

private:
    friend class ThumbCell;
    struct Entry {
        bool drawn = false;
        bool ok = false;
        QString name;
        QImage image;  // drawn at imageSize (device-independent pixels)
        QSize imageSize;
    };
    // The picture area of a thumbnail at the present zoom.
    QSize pictureSize() const;
    int pageCount() const { return int((files_.size() + PageSize - 1) / PageSize); }
    void showPage(int page);
    void drawEntry(int index);
    void cellClicked(int index);
    void cellDoubleClicked(int index);
    void relayout();
    void resizeEvent(QResizeEvent* event) override;

    QString folder_;
    QStringList files_;
    QList<Entry> entries_;
    int page_ = 0;
    int selected_ = -1;
    int zoom_ = 50;
    int backColor_ = 0xFFFFFF;
    bool folderMissing_ = false;
    QString selectPathText_;
    QString pathNotFoundText_;
    QString loadingText_;
    QString damagedText_;
    QScrollArea* scroll_;
    QWidget* pageWidget_;
    QLabel* status_;
    QList<ThumbCell*> cells_;
};
