#pragma once
// The rich-text box: one editor for the plain description boxes, the coloured script box and
// the documentation editor.
//
// Text is the box's characters with CR LF between lines; setText takes CR LF, CR or LF. In the
// plain mode the box takes no formatting from the user (pasted or dropped rich text arrives as
// plain text); the code may still colour it (setTextRtf, setCharFormat of a range), and the
// plain text stays what it was. The rich mode is the documentation editor: formatting of the
// selection, find, and the clipboard offering the selection's RTF.
//
// Positions count characters of text() with one character per line break (CR LF counts 1),
// as the selection of the editor does.
//
// Events:
// - change(): the text changed, by the user or by code; by code only when the content differs
//   (setting the same text again raises nothing). In the rich mode a change of formatting is
//   a change too. Setting a text by code also empties the undo history.
// - selChange(): the caret moved or the selection changed.
// - keyPress(&code): for every typed character, Enter (13) and Escape (27) included; setting
//   the code to 0 swallows the key, another code replaces the character.
// - mouseUp(button, shift, x, y): a button was released over the box (button 1 left, 2 right,
//   4 middle; shift 1 shift, 2 control, 4 alt; pixels of the box). The box has no own
//   context menu: the form pops up its own on the right button.
//
// The box is a drop target of the in-window drag (DragController) like any control; the
// platform's own drag and drop of text is off, so nothing from outside is dropped in.
// Cut, copy and paste go through the program's clipboard service: cut and copy offer the
// selection as "text/rtf", "application/rtf" and plain text; paste in the rich mode takes
// "text/rtf" only (nothing when the clipboard has none), in the plain mode plain text.

#include <QColor>
#include <QTextEdit>

#include <functional>
#include <optional>

class QLabel;

namespace platform {

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    enum class Mode { Plain, Rich };

    explicit RichTextBox(QWidget* parent = nullptr, Mode mode = Mode::Plain);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    QString text() const;
    void setText(const QString& text);
    // The RTF of the whole box; setting "" empties it, a text that is no RTF is plain text.
    // In the rich mode setting it gives the box a new document() (read apart, then swapped in,
    // which spares laying out every piece as it arrives); in the plain mode the document stays.
    //
    // In the rich mode a text the box cannot show at once is shown in part: one longer than
    // WholeRtfLimit characters, one of more than ParagraphCountLimit paragraphs, one with a
    // paragraph longer than ParagraphLimit characters (the layout of one paragraph grows faster
    // than its length, and every key lays it out again) or a word longer than WordLimit, or one
    // that cannot be read. The box then shows at most BeginningLimit characters of its
    // beginning under a note that says so, takes no edit of any kind (typing, cut, paste, drop,
    // formatting, text set into the selection) until another text is set, and textRtf() gives
    // back the text as it was set, so a host that stores it stores the same string.
    QString textRtf() const;
    void setTextRtf(const QString& rtf);
    // Rich mode: shows in part a text of which the host hands over only the beginning (taking
    // all of a very long text from where it is kept costs more than showing it); wholeLength
    // is the length of all of it. textRtf() then gives back only that beginning: a host stores
    // nothing from a box shown in part.
    void setTextRtfBeginning(const QString& beginning, qsizetype wholeLength);
    static constexpr qsizetype WholeRtfLimit = 1024 * 1024;
    static constexpr int ParagraphLimit = 16 * 1024;
    // Characters of one word the box shows whole: a word wider than the line is broken
    // anywhere, and finding where costs its layout far more than words of a sentence.
    static constexpr int WordLimit = 1024;
    // Paragraphs the box shows whole: each costs its layout when shown and its place at every key.
    static constexpr int ParagraphCountLimit = 16 * 1024;
    static constexpr int BeginningLimit = 16 * 1024;
    // The box shows only the beginning of the text set last (or nothing of a text it could
    // not read), read-only.
    bool partial() const { return partial_; }
    // The note over a box shown in part ("" otherwise).
    QString partialNote() const;
    // Appends text and puts the caret at the end (a log box).
    void appendText(const QString& text);
    int textLength() const;

    int selStart() const;
    void setSelStart(int start);  // the selection becomes empty
    int selLength() const;
    void setSelLength(int length);
    void select(int start, int length);
    QString selText() const;
    // Replaces the selection (inserts at the caret when nothing is selected), as plain text.
    void setSelText(const QString& text);
    QString selRtf() const;
    void setSelRtf(const QString& rtf);

    // A locked box shows and selects but takes no typing, cutting, pasting or dropping, and no
    // text or format set into the selection by code either (appendText still appends: a log box
    // is locked); the keys that would edit (typing, Delete, Backspace, cut, paste, undo, redo)
    // stop at the box and reach no shortcut of the window either.
    bool locked() const { return locked_; }
    void setLocked(bool locked);
    // Neither locked nor shown in part: the user may change the text.
    bool editable() const { return !locked_ && !partial_; }
    // Characters the user may type; 0 = no limit. Text set by code is not cut.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int maxLength) { maxLength_ = qMax(0, maxLength); }
    // Wraps lines at this many pixels; 0 wraps at the box's width.
    void setRightMargin(int pixels);

    // Formatting of the selection (the character before the caret when nothing is selected).
    // No value: mixed.
    std::optional<bool> selBold() const;
    void setSelBold(bool on);
    std::optional<bool> selItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> selUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> selStrike() const;
    void setSelStrike(bool on);
    // Left, HCenter, Right or Justify of the paragraphs of the selection.
    std::optional<Qt::Alignment> selAlignment() const;
    void setSelAlignment(Qt::Alignment alignment);
    // "" when mixed.
    QString selFontName() const;
    void setSelFontName(const QString& family);
    // Points, fractions kept.
    std::optional<double> selFontSize() const;
    void setSelFontSize(double points);
    std::optional<QColor> selColor() const;
    void setSelColor(const QColor& color);

    // Finds text (case ignored, also inside words) from start to end (end < 0: to the end of
    // the text), selects the first match and returns its start; -1 when there is none, and
    // the selection is left as it was. The focus does not move.
    int find(const QString& text, int start = 0, int end = -1);

    // The clipboard commands; cut and paste do nothing in a locked box.
    void cutToClipboard();
    void copyToClipboard();
    void pasteFromClipboard();

    // The text position under pixel (x, y) of the box.
    int positionAt(int x, int y) const;

Q_SIGNALS:
    void change();
    void selChange();
    void keyPress(int* keyAscii);
    void mouseUp(int button, int shift, int x, int y);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void watchDocument();
    void contentChanged();
    void selectionMoved();
    void setContentQuietly(const std::function<void()>& fill, const QString& rtfSet);
    void mergeSelFormat(const QTextCharFormat& format);
    // Reads rtf into a document of the box's own (rich mode): whole when it can be shown at
    // once, else its beginning; sets the partial state and the note.
    QTextDocument* readForShowing(const QString& rtf);
    QTextDocument* freshDocument();
    void swapDocument(QTextDocument* fresh);
    static QString beginningNote(qsizetype wholeLength);
    void setPartial(bool partial, const QString& note = {});
    void applyReadOnly();
    void placeNote();

    Mode mode_;
    bool locked_ = false;
    bool partial_ = false;
    QString partialRtf_;  // the text set, while the box shows it in part
    QLabel* note_ = nullptr;
    int maxLength_ = 0;
    bool quiet_ = false;
    QString lastText_;  // the text at the last change
    QString lastRtf_;   // the RTF set last, while nobody changed the box since
    int lastSelStart_ = 0;
    int lastSelLength_ = 0;
};

}  // namespace platform
