/*
 * Edits rich or plain text and reports edits, caret moves, keys and mouse releases as signals.
 * Text set by code runs through setContentQuietly, which silences change while the content is
 * filled and then decides by itself whether one is due; the user's edits arrive through
 * contentsChange and contentChanged. Rich text that is too large or cannot be read is shown as a
 * read-only beginning under a note, while partialRtf_ keeps the source for textRtf. Positions
 * count document characters, where a line break is one, although text() returns it as CR LF.
 */
#include "platform/controls/RichTextBox.h"

#include "base/Failure.h"
#include "base/UiServices.h"
#include "platform/controls/EventGuard.h"
#include "platform/rtf/Rtf.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace platform {
namespace {

const QString rtfMime = QStringLiteral("text/rtf");
const QString rtfMimeOther = QStringLiteral("application/rtf");
const QString plainMime = QStringLiteral("text/plain");

// CR LF, CR and LF become the editor's line break.
QString toEditorLines(const QString& text) {
    QString out = text;
    // CR LF goes first: replacing the lone CR before it would turn each pair into two line breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// The editor's paragraph and line separators become CR LF.
QString toCrLf(QString text) {
    QString out;
    out.reserve(text.size() + text.size() / 32);
    for (QChar c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += QLatin1String("\r\n");
        else if (c.unicode() != 0xFDD0 && c.unicode() != 0xFDD1)
            out += c;
    }
    return out;
}

// Calls fn with the character format of every piece of the range from..to of doc.
template <class Fn>
void forEachFormat(const QTextDocument& doc, int from, int to, Fn&& fn) {
    for (QTextBlock block = doc.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The range is half open. For 4..8 a piece covering 0..4 ends too early and one
            // starting at 8 begins too late, so both are skipped.
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to) continue;
            fn(fragment.charFormat());
        }
    }
}

// What get reads in every piece of the selection of c, or the format before the caret when
// nothing is selected; no value when the pieces differ.
template <class Get>
auto commonFormat(const QTextDocument& doc, const QTextCursor& c, Get get)
    -> std::optional<decltype(get(QTextCharFormat()))> {
    using T = decltype(get(QTextCharFormat()));
    if (!c.hasSelection()) return get(c.charFormat());
    std::optional<T> value;
    bool mixed = false;
    forEachFormat(doc, c.selectionStart(), c.selectionEnd(), [&](const QTextCharFormat& f) {
        T v = get(f);
        // Each piece is compared with the one before it, and mixed stays set once raised: bold,
        // normal, bold is found mixed at the second piece.
        if (value && !(*value == v)) mixed = true;
        value = std::move(v);
    });
    if (mixed) return std::nullopt;
    // A selection can hold no piece at all, for instance when it spans nothing but empty
    // paragraphs; the format at the caret answers then.
    if (!value) return get(c.charFormat());
    return value;
}

// Ctrl+Y redoes in the box on every platform, beside the platform's own redo key (Ctrl+Shift+Z
// under X): left to the window, it would redo a step of the document instead.
bool redoKey(const QKeyEvent* event) {
    return event->matches(QKeySequence::Redo) || event->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y);
}

// A key that would change the text: typing, deleting, cut, paste, undo and redo. A box that
// takes no edit keeps these from the window's shortcuts (Delete would delete on the diagram).
bool editingKey(const QKeyEvent* event) {
    if (redoKey(event)) return true;
    for (QKeySequence::StandardKey key :
         {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Delete, QKeySequence::Backspace,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine})
        if (event->matches(key)) return true;
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) return true;
    const QString text = event->text();
    // A printable character with Ctrl, Alt or Meta held is not typing, so it is left to the
    // window's shortcuts.
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Whether rtf ends more paragraphs (\par) than limit, counted without reading it: a text of
// very many short paragraphs costs its reading and layout more than the box may take.
bool moreParagraphsThan(const QString& rtf, int limit) {
    int count = 0;
    const QStringView text(rtf);
    for (qsizetype at = text.indexOf(QLatin1String("\\par")); at >= 0;
         at = text.indexOf(QLatin1String("\\par"), at + 4)) {
        const qsizetype after = at + 4;
        // An ASCII letter right after the match means a longer control word. In "\pard\par x" the
        // first match is followed by d and skipped, the second by a space and counted.
        if (after < text.size() && text.at(after).unicode() < 0x80 && text.at(after).isLetter()) continue;
        if (++count > limit) return true;
    }
    return false;
}

// Whether text holds a word longer than limit: a run of characters with no space,
// punctuation or ideograph (where a line may break) between them.
bool hasWordLongerThan(const QString& text, int limit) {
    int run = 0;
    for (const QChar c : text) {
        const bool breaks = c.isSpace() || c.isPunct() || c.unicode() >= 0x2E80;
        // With limit 3, "ab-cdef" runs 1, 2, back to 0 at the hyphen, then 1, 2, 3, 4, and the 4
        // returns true.
        run = breaks ? 0 : run + 1;
        if (run > limit) return true;
    }
    return false;
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent, Mode mode) : QTextEdit(parent), mode_(mode) {
    setAcceptRichText(mode == Mode::Rich);
    setAcceptDrops(false);
    // The viewport is a widget with a drop setting of its own, so both are switched off.
    viewport()->setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setTabChangesFocus(false);
    watchDocument();
    connect(this, &QTextEdit::cursorPositionChanged, this,
            [this] { ctl::guardEvent("RichTextBox.SelChange", [this] { selectionMoved(); }); });
    // Both signals lead to selectionMoved, which compares with the last reported pair so that one
    // move seen twice raises selChange once.
    connect(this, &QTextEdit::selectionChanged, this,
            [this] { ctl::guardEvent("RichTextBox.SelChange", [this] { selectionMoved(); }); });
}

void RichTextBox::watchDocument() {
    // The connection belongs to the current document, so it must be made again after each swap, or
    // edits in the new document would go unreported.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed == 0 && added == 0) return;
        ctl::guardEvent("RichTextBox.Change", [this] { contentChanged(); });
    });
}

void RichTextBox::setMode(Mode mode) {
    mode_ = mode;
    setAcceptRichText(mode == Mode::Rich);
    // Takes the present text as the base for comparison; rich mode does not keep lastText_ up to
    // date on user edits, and plain mode relies on it.
    lastText_ = text();
}

void RichTextBox::contentChanged() {
    if (quiet_) return;
    // Once the user has edited, the rich text last set no longer describes the content. Forgetting
    // it lets the same rich text, set again, count as a change.
    lastRtf_.clear();
    if (mode_ == Mode::Plain) {
        QString now = text();
        // The document also signals format changes. In plain mode recolouring leaves the text
        // equal, so it ends here without a change event.
        if (now == lastText_) return;
        lastText_ = std::move(now);
    }
    Q_EMIT change();
}

void RichTextBox::selectionMoved() {
    const int start = selStart();
    const int length = selLength();
    if (start == lastSelStart_ && length == lastSelLength_) return;
    lastSelStart_ = start;
    lastSelLength_ = length;
    Q_EMIT selChange();
}

void RichTextBox::setContentQuietly(const std::function<void()>& fill, const QString& rtfSet) {
    {
        ScopedFlag<bool> quiet(quiet_, true);
        // Switching undo off empties the undo history, so the user cannot undo back into the
        // content that stood here before. The call after fill may address another document,
        // because fill can swap it.
        document()->setUndoRedoEnabled(false);
        fill();
        document()->setUndoRedoEnabled(true);
    }
    // The code's change: raised here, outside the document's signal, so that a failure of a
    // handler goes back to the code that set the text.
    QString now = text();
    bool differs = now != lastText_;
    lastText_ = std::move(now);
    // Equal text may still differ in format, so rich mode also compares the source. Setting the
    // same rich text twice raises change once; a null rtfSet, passed where no complete source is
    // given, counts as different.
    if (mode_ == Mode::Rich && !differs) differs = rtfSet.isNull() || rtfSet != std::exchange(lastRtf_, rtfSet);
    lastRtf_ = rtfSet;
    if (differs) Q_EMIT change();
}

QString RichTextBox::text() const { return toCrLf(document()->toRawText()); }

void RichTextBox::setText(const QString& text) {
    const QString lines = toEditorLines(text);
    setContentQuietly(
        [&] {
            setPlainText(lines);
            setPartial(false);
        },
        QString());
}

// For a partial text this returns the stored source, not the shortened document on screen, so
// saving the box does not cut a text given whole to setTextRtf.
QString RichTextBox::textRtf() const { return partial_ ? partialRtf_ : rtf::write(*document()); }

void RichTextBox::setTextRtf(const QString& rtfText) {
    setContentQuietly(
        [&] {
            if (rtfText.isEmpty()) {
                document()->clear();
                setPartial(false);
            } else if (mode_ == Mode::Plain) {
                rtf::read(rtfText, *document());  // colouring: the document stays the same object
                setPartial(false);
            } else {
                // The text is read into a separate document first. readForShowing also settles the
                // partial state and the note before the swap.
                swapDocument(readForShowing(rtfText));
            }
            QTextCursor start(document());
            setTextCursor(start);
        },
        rtfText.isNull() ? QStringLiteral("") : rtfText);
}

// For a caller that holds just the start of a long text. textRtf returns that start afterwards, so
// the caller must keep the whole text itself; wholeLength serves the note alone.
void RichTextBox::setTextRtfBeginning(const QString& beginning, qsizetype wholeLength) {
    setContentQuietly(
        [&] {
            std::unique_ptr<QTextDocument> fresh(freshDocument());
            try {
                rtf::readBeginning(beginning, *fresh, BeginningLimit);
            } catch (const std::exception&) {
                // A failed read may leave half a document behind, so an empty one with the same
                // settings replaces it and the note still appears.
                fresh.reset(freshDocument());
            }
            swapDocument(fresh.release());
            partialRtf_ = beginning;
            setPartial(true, beginningNote(wholeLength));
            QTextCursor start(document());
            setTextCursor(start);
        },
        QString());
}

// A new document with the box's settings, read apart and then swapped in: the editor lays out
// what it shows once, not every piece as it arrives.
QTextDocument* RichTextBox::freshDocument() {
    const QTextDocument* old = document();
    // The box is the parent, so a document that is not handed on is still released with it; the
    // callers' unique_ptr frees discarded ones sooner.
    auto* fresh = new QTextDocument(this);
    fresh->setDefaultFont(old->defaultFont());
    fresh->setDefaultTextOption(old->defaultTextOption());
    fresh->setDocumentMargin(old->documentMargin());
    fresh->setIndentWidth(old->indentWidth());
    return fresh;
}

void RichTextBox::swapDocument(QTextDocument* fresh) {
    // Setting the new document may destroy the old one. QPointer turns null in that case, so the
    // delete below applies to a document that is still alive and belongs to the box.
    QPointer<QTextDocument> old = document();
    setDocument(fresh);
    watchDocument();
    if (old && old->parent() == this) delete old.data();  // the editor let its own go already
}

QString RichTextBox::beginningNote(qsizetype wholeLength) {
    return QStringLiteral(
               "Only the beginning of this text is shown, read-only: the whole text (%L1 characters of "
               "rich text) is too long to show and edit here. It is kept as it is.")
        .arg(wholeLength);
}

QTextDocument* RichTextBox::readForShowing(const QString& rtfText) {
    std::unique_ptr<QTextDocument> fresh(freshDocument());
    QString unread;  // why the text could not be read
    // Two cheap checks on the source come before the costly read. Text that fails either goes
    // straight to reading its beginning.
    if (rtfText.size() <= WholeRtfLimit && !moreParagraphsThan(rtfText, ParagraphCountLimit)) {
        try {
            rtf::read(rtfText, *fresh);
            bool fits = fresh->blockCount() <= ParagraphCountLimit;
            // The read document is measured as well, since its paragraphs can be too long even
            // when the source is short enough. A paragraph no longer than WordLimit cannot hold a
            // longer word, so the character scan is skipped for it.
            for (QTextBlock b = fresh->begin(); b.isValid() && fits; b = b.next())
                fits = b.length() <= ParagraphLimit &&
                       (b.length() <= WordLimit || !hasWordLongerThan(b.text(), WordLimit));
            if (fits) {
                setPartial(false);
                return fresh.release();
            }
        } catch (const Failure& f) {
            unread = f.description;
        } catch (const std::exception& e) {
            unread = Failure::fromStd(e).description;
        }
        // Reached when the document does not fit or reading threw. The attempt is dropped so that
        // the beginning is read into an empty document.
        fresh.reset(freshDocument());
    }
    try {
        rtf::readBeginning(rtfText, *fresh, BeginningLimit);
    } catch (const std::exception& e) {
        fresh.reset(freshDocument());
        // The reason from the first, full read wins; a failure of the second read is recorded when
        // there was none.
        if (unread.isEmpty())
            unread = dynamic_cast<const Failure*>(&e) ? static_cast<const Failure&>(e).description
                                                      : Failure::fromStd(e).description;
    }
    partialRtf_ = rtfText;
    // The reason is shown when nothing at all could be displayed. If the second read produced some
    // text, the note about the beginning is used even though the full read failed.
    if (!unread.isEmpty() && fresh->isEmpty())
        setPartial(true, QStringLiteral("This text cannot be shown: %1 It is kept as it is.").arg(unread));
    else
        setPartial(true, beginningNote(rtfText.size()));
    return fresh.release();
}

void RichTextBox::setPartial(bool partial, const QString& note) {
    partial_ = partial;
    // On the way in partialRtf_ is left alone, because the callers store the source there
    // themselves.
    if (!partial) partialRtf_.clear();
    // The label is made the first time a partial text appears, and after that it is just shown or
    // hidden.
    if (partial && !note_) {
        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("partialNote"));
        note_->setWordWrap(true);
        note_->setMargin(4);
        note_->setAutoFillBackground(true);
        note_->setBackgroundRole(QPalette::ToolTipBase);
        note_->setForegroundRole(QPalette::ToolTipText);
    }
    if (note_) {
        note_->setText(partial ? note : QString());
        note_->setVisible(partial);
    }
    placeNote();
    applyReadOnly();
}

QString RichTextBox::partialNote() const { return partial_ && note_ ? note_->text() : QString(); }

// Lays the note over the top of the box and pushes the viewport down by the same height, so a note
// 36 pixels high gives a top margin of 36 and covers no text. The note wraps, so its height
// depends on the width and is worked out again on every resize.
void RichTextBox::placeNote() {
    if (!note_ || !partial_) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const QRect area = contentsRect();
    const int height = note_->heightForWidth(area.width());
    note_->setGeometry(area.left(), area.top(), area.width(), height > 0 ? height : note_->sizeHint().height());
    setViewportMargins(0, note_->height(), 0, 0);
}

void RichTextBox::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    placeNote();
}

void RichTextBox::applyReadOnly() {
    // Two independent reasons make the box read-only. Unlocking a box with a partial text
    // therefore leaves it read-only, and loading a full text does not lift a lock.
    const bool readOnly = locked_ || partial_;
    setReadOnly(readOnly);
    // Set after setReadOnly, which chooses interaction flags of its own; this order keeps
    // selecting by keyboard possible in a read-only box.
    setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                     : Qt::TextEditorInteraction);
}

void RichTextBox::appendText(const QString& text) {
    // A lock does not stop code from appending, unlike setSelText, which asks editable(). A
    // partial text takes nothing, since the addition would be missing from the stored source.
    if (partial_) return;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(toEditorLines(text));
    setTextCursor(c);
    ensureCursorVisible();
}

// The document counts a closing paragraph separator, so "abc" has 4 characters and the length is
// 3. Two lines "a" and "b" give 3 here but 4 in text(), so positions must not be used as indexes
// into text().
int RichTextBox::textLength() const { return qMax(0, document()->characterCount() - 1); }

int RichTextBox::selStart() const { return textCursor().selectionStart(); }

// Collapses the selection, so a caller sets the start first and the length after it.
void RichTextBox::setSelStart(int start) { select(start, 0); }

int RichTextBox::selLength() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void RichTextBox::setSelLength(int length) { select(selStart(), length); }

void RichTextBox::select(int start, int length) {
    const int end = textLength();
    start = qBound(0, start, end);
    QTextCursor c = textCursor();
    c.setPosition(start);
    // The anchor stays at start and the caret goes to the end. In a text of 10, start 8 with
    // length 5 selects 8..10, and a negative length selects nothing.
    c.setPosition(qBound(0, start + qMax(0, length), end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const { return toCrLf(textCursor().selectedText()); }

void RichTextBox::setSelText(const QString& text) {
    if (!editable()) return;
    QTextCursor c = textCursor();
    // Inserting replaces the selection, if there is one.
    c.insertText(toEditorLines(text));
    setTextCursor(c);
}

QString RichTextBox::selRtf() const {
    const QTextCursor c = textCursor();
    return rtf::write(*document(), c.selectionStart(), c.selectionEnd());
}

void RichTextBox::setSelRtf(const QString& rtfText) {
    if (!editable()) return;
    QTextCursor c = textCursor();
    // The edit block joins removal and insertion into one undo step.
    c.beginEditBlock();
    if (rtfText.isEmpty())
        c.removeSelectedText();
    else
        rtf::insert(rtfText, c);
    c.endEditBlock();
    setTextCursor(c);
}

void RichTextBox::setLocked(bool locked) {
    locked_ = locked;
    applyReadOnly();
}

void RichTextBox::setRightMargin(int pixels) {
    // A positive width wraps the lines at that many pixels; zero or less goes back to wrapping at
    // the edge of the box.
    if (pixels > 0) {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(pixels);
    } else {
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
}

void RichTextBox::mergeSelFormat(const QTextCharFormat& format) {
    // Merging touches just the properties set in format, so making text bold keeps its colour and
    // size. Without a selection the format applies to what is typed next.
    if (editable()) mergeCurrentCharFormat(format);
}

std::optional<bool> RichTextBox::selBold() const {
    return commonFormat(*document(), textCursor(),
                        [](const QTextCharFormat& f) { return f.fontWeight() > QFont::Medium; });
}

void RichTextBox::setSelBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelFormat(f);
}

std::optional<bool> RichTextBox::selItalic() const {
    return commonFormat(*document(), textCursor(), [](const QTextCharFormat& f) { return f.fontItalic(); });
}

void RichTextBox::setSelItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeSelFormat(f);
}

std::optional<bool> RichTextBox::selUnderline() const {
    return commonFormat(*document(), textCursor(), [](const QTextCharFormat& f) { return f.fontUnderline(); });
}

void RichTextBox::setSelUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeSelFormat(f);
}

std::optional<bool> RichTextBox::selStrike() const {
    return commonFormat(*document(), textCursor(), [](const QTextCharFormat& f) { return f.fontStrikeOut(); });
}

void RichTextBox::setSelStrike(bool on) {
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeSelFormat(f);
}

std::optional<Qt::Alignment> RichTextBox::selAlignment() const {
    const QTextCursor c = textCursor();
    // Alignment belongs to paragraphs, so the walk goes by block and includes the one holding the
    // selection's end, even if the selection stops at its very start.
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    std::optional<Qt::Alignment> value;
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        a &= ~Qt::Alignment(Qt::AlignAbsolute);
        if (a == Qt::AlignLeading) a = Qt::AlignLeft;
        if (value && *value != a) return std::nullopt;
        value = a;
        if (b == last) break;
    }
    return value.value_or(Qt::AlignLeft);
}

void RichTextBox::setSelAlignment(Qt::Alignment alignment) {
    if (editable()) setAlignment(alignment);
}

QString RichTextBox::selFontName() const {
    const QString fallback = document()->defaultFont().family();
    // Text without a family of its own reports the document's default font. A selection with
    // several families has no common value and gives an empty string.
    return commonFormat(*document(), textCursor(),
                        [&](const QTextCharFormat& f) {
                            const QStringList families = f.fontFamilies().toStringList();
                            return families.isEmpty() || families.first().isEmpty() ? fallback : families.first();
                        })
        .value_or(QString());
}

void RichTextBox::setSelFontName(const QString& family) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{family});
    mergeSelFormat(f);
}

std::optional<double> RichTextBox::selFontSize() const {
    const double fallback = document()->defaultFont().pointSizeF();
    return commonFormat(*document(), textCursor(),
                        [&](const QTextCharFormat& f) { return f.fontPointSize() > 0 ? f.fontPointSize() : fallback; });
}

void RichTextBox::setSelFontSize(double points) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(points > 0)) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelFormat(f);
}

std::optional<QColor> RichTextBox::selColor() const {
    const QColor fallback = palette().color(QPalette::Text);
    return commonFormat(*document(), textCursor(), [&](const QTextCharFormat& f) {
        // Text without a colour of its own is reported in the palette's text colour, the one it is
        // painted with.
        return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
                   ? f.foreground().color()
                   : fallback;
    });
}

void RichTextBox::setSelColor(const QColor& color) {
    QTextCharFormat f;
    f.setForeground(color);
    mergeSelFormat(f);
}

// Searches forward without regard to case, selects the match and returns its position. On -1 the
// selection stays as it was; a negative end means the end of the text.
int RichTextBox::find(const QString& text, int start, int end) {
    if (text.isEmpty()) return -1;
    const int length = textLength();
    start = qBound(0, start, length);
    const int limit = end < 0 ? length : qMin(end, length);
    const QTextCursor found = document()->find(text, start);
    // The match must end within the limit: with end 10, a match at 8..12 is refused. Later matches
    // would lie further on, so the first one decides.
    if (found.isNull() || found.selectionEnd() > limit) return -1;
    setTextCursor(found);
    ensureCursorVisible();
    return found.selectionStart();
}

void RichTextBox::copyToClipboard() {
    if (!textCursor().hasSelection()) return;
    // The rich form is offered under both names in either mode, with plain text beside it for
    // programs that do not take RTF.
    const QString rtfText = selRtf();
    ui().setClipboardData(
        {{rtfMime, rtfText.toLatin1()}, {rtfMimeOther, rtfText.toLatin1()}, {plainMime, selText().toUtf8()}});
}

void RichTextBox::cutToClipboard() {
    if (!editable() || !textCursor().hasSelection()) return;
    // The copy must come before the removal, which leaves nothing selected.
    copyToClipboard();
    textCursor().removeSelectedText();
}

void RichTextBox::pasteFromClipboard() {
    if (!editable()) return;
    if (mode_ == Mode::Rich) {
        // Only the rich form is asked for; a clipboard without it leaves the text alone.
        QByteArray data = ui().clipboardData(rtfMime);
        if (data.isEmpty()) data = ui().clipboardData(rtfMimeOther);
        if (data.isEmpty()) return;
        QTextCursor c = textCursor();
        c.beginEditBlock();
        rtf::insertBytes(data, c);
        c.endEditBlock();
        setTextCursor(c);
        return;
    }
    const QString plain = ui().clipboardText();
    if (plain.isEmpty()) return;
    QTextCursor c = textCursor();
    c.insertText(toEditorLines(plain));
    setTextCursor(c);
}

int RichTextBox::positionAt(int x, int y) const {
    // x and y are relative to the box, while the lookup wants viewport coordinates; the two differ
    // by the frame and by the note's margin. mouseUp reports points in the same box coordinates.
    return cursorForPosition(viewport()->mapFrom(this, QPoint(x, y))).position();
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
    ctl::guardEvent("RichTextBox.KeyPress", [&] {
        // The form's handler sees the key first and may swallow it. While a key is already being
        // relayed this step is skipped, so keyPress is not raised again from within the relay.
        if (!ctl::relayingKeyPress() && ctl::relayKeyPress(this, event, [this](int* code) { Q_EMIT keyPress(code); })) {
            event->accept();
            return;
        }
        // Copy is tested ahead of the read-only check below, so it works in a locked box; cut and
        // paste test editable() themselves.
        if (event->matches(QKeySequence::Copy)) {
            copyToClipboard();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cutToClipboard();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteFromClipboard();
            event->accept();
            return;
        }
        if (!editable() && editingKey(event)) {
            event->accept();
            return;
        }
        if (redoKey(event)) {
            redo();
            event->accept();
            return;
        }
        // Stops a printable character once the box is full: with maxLength_ 10, the eleventh is
        // swallowed. With a selection the key passes, because typing replaces the selected text,
        // and a maxLength_ of 0 means no limit.
        if (maxLength_ > 0 && !locked_ && !event->text().isEmpty() && event->text().at(0).isPrint() &&
            !textCursor().hasSelection() && textLength() >= maxLength_) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    });
}

bool RichTextBox::event(QEvent* event) {
    // Accepting a ShortcutOverride makes Qt deliver the key to this box as a normal key press
    // instead of firing a window shortcut. An editable box claims the redo keys here, while one
    // that takes no edits claims all editing keys, which keyPressEvent then swallows.
    if (event->type() == QEvent::ShortcutOverride &&
        (editable() ? redoKey(static_cast<QKeyEvent*>(event)) : editingKey(static_cast<QKeyEvent*>(event)))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event) {
    // The editor handles the release first, so a mouseUp handler sees the finished selection.
    QTextEdit::mouseReleaseEvent(event);
    ctl::guardEvent("RichTextBox.MouseUp", [&] {
        const QPoint p = viewport()->mapTo(this, event->position().toPoint());
        Q_EMIT mouseUp(ctl::buttonMask(event->button()), ctl::shiftMask(event->modifiers()), p.x(), p.y());
    });
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
    if (!editable()) return false;
    // Must accept the same forms that insertFromMimeData reads: plain text in both modes, RTF in
    // rich mode.
    return source->hasText() ||
           (mode_ == Mode::Rich && (source->hasFormat(rtfMime) || source->hasFormat(rtfMimeOther)));
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    if (!editable()) return;
    QTextCursor c = textCursor();
    // RTF is preferred when both forms are present, so formatting survives; otherwise the plain
    // text is inserted with its line ends converted.
    if (mode_ == Mode::Rich && (source->hasFormat(rtfMime) || source->hasFormat(rtfMimeOther))) {
        rtf::insertBytes(source->hasFormat(rtfMime) ? source->data(rtfMime) : source->data(rtfMimeOther), c);
    } else if (source->hasText()) {
        c.insertText(toEditorLines(source->text()));
    }
    setTextCursor(c);
}

QMimeData* RichTextBox::createMimeDataFromSelection() const {
    // Qt's contract for this hook passes ownership of the object to the caller.
    auto* data = new QMimeData;
    data->setText(selText());
    if (mode_ == Mode::Rich) {
        const QByteArray rtfText = selRtf().toLatin1();
        data->setData(rtfMime, rtfText);
        data->setData(rtfMimeOther, rtfText);
    }
    return data;
}

}  // namespace platform
