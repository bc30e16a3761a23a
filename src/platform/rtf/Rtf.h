#pragma once
// Rich text as documents hold it (RTF), read into and written from a QTextDocument.
//
// Reading takes what word processors and the rich-text box of earlier versions wrote: control
// words and symbols, code pages by \ansicpg and by a font's \fcharset (\'hh, raw 8-bit bytes),
// \uN with \ucN, font and colour tables, paragraphs, line breaks, tabs, bold, italic,
// underline, strike, font, size, colour and alignment. Destinations it does not know (\*),
// style sheets, document information, pictures, objects and field instructions are skipped;
// a field's result is kept as text. Nothing named in the text is ever followed or fetched.
// Input that does not start with "{\rtf" is plain text (CR LF, CR or LF end a paragraph).
//
// The parser is iterative: groups nested deeper than maxDepth are skipped whole, and input
// longer than maxInputSize is refused with a Failure (nothing is changed then). A malformed
// text never fails: what can be read of it is read, unbalanced braces are closed at the end.
//
// Writing gives {\rtf1\ansi\ansicpg1252\deff0{\fonttbl..}{\colortbl ..}\viewkind4\uc1 ..}: 7-bit
// text, \'hh for characters of code page 1252 above 0x7F, \uN? for the rest; every paragraph
// ends with \par, and a final \par with nothing after it is not read as an empty paragraph,
// so a write read back gives the same blocks.
//
// Pictures: an image of the document is written as {\pict} with its bytes in hex; a picture
// with a metafile form and a PNG form is written as the metafile in {\*\shppict} and the PNG
// in {\nonshppict}, so that every reader finds one it knows. Reading keeps the PNG and JPEG
// pictures as images of the document (resources named "rtf-picture-N"); other kinds are left
// out.

#include <QByteArray>
#include <QFont>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <optional>
#include <vector>

class QTextDocument;

namespace platform::rtf {

constexpr int maxDepth = 256;
constexpr qsizetype maxInputSize = 64 * 1024 * 1024;

// Whether text starts (after white space) with "{\rtf".
bool isRtf(QStringView text);

// Replaces the content of doc with rtf. Characters above 0x7F standing in the text are taken
// as they are (the text was decoded already).
void read(const QString& rtf, QTextDocument& doc);
// As read, for raw bytes: bytes above 0x7F are in the code page in force where they stand.
void readBytes(const QByteArray& rtf, QTextDocument& doc);
// Inserts rtf at cursor (replacing its selection), as paste and a selection's RTF do.
void insert(const QString& rtf, QTextCursor& cursor);
// As insert, for raw bytes (the clipboard's RTF).
void insertBytes(const QByteArray& rtf, QTextCursor& cursor);
// Replaces the content of doc with the beginning of rtf, of any length: at most maxChars
// characters of text (a paragraph break counts one), without pictures. The reading stops
// there, and groups it ignores are passed over at once, so the cost follows maxChars and the
// bytes before that text, not the whole length. Never fails.
void readBeginning(const QString& rtf, QTextDocument& doc, qsizetype maxChars);

// A picture as it is written: its forms (either may be empty) and its size on the page.
struct Picture {
    QByteArray emf;
    QByteArray png;
    QSize pixels;     // of the PNG form
    QSize goalTwips;  // the size shown on the page
};
// The picture an image of the document stands for, by the image's name; none: left out.
using PictureSource = std::function<std::optional<Picture>(const QString& name)>;

// The picture of an image resource of doc, as PNG (none when doc has no such image).
std::optional<Picture> resourcePicture(const QTextDocument& doc, const QString& name);
// The RTF of one picture.
QString writePicture(const Picture& picture);

// Writes RTF paragraph by paragraph as write does, for a maker of a long text that needs no
// text document of it (the documentation generator): the paragraphs, runs and pictures a
// document holds give the bytes write gives for that document. Fonts and colours are numbered
// in the order formats are taken; the tables go in front when the text is finished.
class Composer {
public:
    // defaultFont: the family and size of runs whose format names none (the document's font).
    explicit Composer(const QFont& defaultFont);

    // Takes a format (its font and colour join the tables) and gives its number for text().
    int format(const QTextCharFormat& format);
    // Starts the next paragraph; the first call starts the first one.
    void paragraph(Qt::Alignment alignment);
    // Text of the paragraph in a format taken before: no paragraph breaks inside; characters
    // RTF does not carry (control characters, an object's place holder) are left out.
    void text(int format, QStringView text);
    void picture(const Picture& picture);
    // The whole RTF; the composer is spent.
    QString finish();

private:
    struct RunFormat {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int font = 0;
        int halfPoints = 24;
        int color = 0;
    };
    int fontIndex(const QString& family);
    int colorIndex(QRgb rgb);
    void word(QLatin1StringView w, int param, bool withParam = true);
    void word(QLatin1StringView w) { word(w, 0, false); }
    void escaped(QString& out, QStringView text);
    void endParagraph();

    QString defaultFamily_;
    qreal defaultPoints_ = 12;
    QStringList fonts_;
    std::vector<QRgb> colors_;
    std::vector<RunFormat> formats_;
    QString body_;
    RunFormat current_;
    Qt::Alignment align_ = Qt::AlignLeft;
    bool open_ = false;
    bool delimit_ = true;  // the last thing written was a control word
};

// The RTF of the whole document; its images are the document's image resources.
QString write(const QTextDocument& doc);
// As write, with the pictures the source gives for the images.
QString write(const QTextDocument& doc, const PictureSource& pictures);
// The RTF of the characters from..to of doc (a selection).
QString write(const QTextDocument& doc, int from, int to);

}  // namespace platform::rtf
