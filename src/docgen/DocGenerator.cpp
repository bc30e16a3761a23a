/*
 * Turns a process document into RTF documentation, laid out by a style folder and limited to what
 * one report filter selects. GenerateDocumentations gets the whole text from documentationRtf
 * before it writes the output file; documentationRtf resolves and loads the style and hands it
 * with the request to a Writer. Writer::run finds the report and the process, then writes title,
 * nets with their chosen entities, attributes and profiles in that order into one composer. Since
 * the composer is appended to as the parts run, the order of the calls is the order on the page.
 */
#include "docgen/DocGenerator.h"

#include "base/Failure.h"
#include "platform/WholeFile.h"
#include "platform/processmodel/MultiLanguageText.h"
#include "platform/rtf/Rtf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <string_view>
#include <vector>

namespace docgen {
namespace {

const QString TemplatesName = QStringLiteral("Templates");
const QString StyleFileName = QStringLiteral("style.xml");
// The widest picture on the page: 6.5 inches.
constexpr int MaxPictureTwips = 9360;

// Accepts a missing node as well as a missing child and gives an empty text for both, so callers
// can pass on the result of a lookup without testing it.
QString childText(const XmlNode& node, const char* name) {
    const XmlNode c = node ? node.child(name) : XmlNode();
    return c ? c.text() : QString();
}

// A number that is missing, unreadable or too large for 32 bits reads as 0, so 0 and "not given"
// cannot be told apart.
qint32 childNumber(const XmlNode& node, const char* name) { return childText(node, name).trimmed().toInt(); }

// The elements in the order of their Order numbers; equal numbers keep the order they are in.
QList<XmlNode> inOrder(const QList<XmlNode>& list) {
    // Each number is read once here instead of at every comparison. Elements without an Order
    // count as 0 and come first: 2, 1, none, 1 becomes none, 1, 1, 2.
    std::vector<std::pair<qint32, XmlNode>> keyed;
    keyed.reserve(size_t(list.size()));
    for (const XmlNode& node : list) keyed.emplace_back(childNumber(node, "Order"), node);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<XmlNode> sorted;
    sorted.reserve(list.size());
    for (auto& [order, node] : keyed) sorted.append(std::move(node));
    return sorted;
}

// The text of holder (an element whose child Languages holds the entries) in the language,
// else in the default language.
QString inLanguage(const XmlNode& holder, const QString& languageId) {
    if (!holder) return {};
    const QString text = MultiLanguageText::text(holder.raw(), languageId);
    // Blanks count as a text here and suppress the default language; callers that care trim the
    // result themselves.
    if (!text.isEmpty()) return text;
    return MultiLanguageText::defaultText(holder.raw());
}

// The added slash keeps "/a/Templates2" from passing as part of "/a/Templates". The folder itself
// does not count as inside, and both paths must be canonical for a comparison of text to mean
// anything.
bool isInside(const QString& path, const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); }

// Changes just the properties the node gives in a usable form and leaves the rest of the style
// alone; loadStyle builds its inheritance on this.
void readTextStyle(const XmlNode& node, TextStyle& style) {
    if (!node) return;
    if (const QString font = childText(node, "FontName"); !font.trimmed().isEmpty()) style.fontName = font.trimmed();
    bool ok = false;
    // Sizes outside 4 to 96 points are ignored, so with "200" the inherited size stays.
    if (const double size = childText(node, "FontSize").toDouble(&ok); ok && size >= 4 && size <= 96)
        style.pointSize = size;
    // A missing element keeps the inherited value, while a present one without a number reads as 0
    // and switches bold off.
    if (node.child("Bold")) style.bold = childNumber(node, "Bold") != 0;
    if (node.child("Italic")) style.italic = childNumber(node, "Italic") != 0;
    // Colours as RRGGBB hexadecimal digits.
    if (const QString color = childText(node, "Color").trimmed(); !color.isEmpty()) {
        const uint rgb = color.toUInt(&ok, 16);
        // More than six digits leave the colour unchanged. Shorter values are filled with zeros on
        // the left: "F00" reads as 000F00, a very dark green.
        if (ok && color.size() <= 6) style.color = QColor::fromRgb(QRgb(rgb | 0xFF000000u));
    }
}

QTextCharFormat charFormat(const TextStyle& style) {
    QTextCharFormat f;
    f.setFontFamilies({style.fontName});
    f.setFontPointSize(style.pointSize);
    f.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style.italic);
    f.setForeground(style.color);
    return f;
}

// Writes the documentation as RTF paragraph by paragraph: the same text a text document of
// these paragraphs would give, without building one (its tree grows with the whole text).
class Writer {
public:
    Writer(const Request& request, const Style& style) : request_(request), style_(style), rtf_(bodyFont(style)) {}

    QString run();

private:
    // Static, so it can run in the constructor's initialiser list without touching members that
    // are not set yet.
    static QFont bodyFont(const Style& style) {
        QFont font(style.body.fontName);
        font.setPointSizeF(style.body.pointSize);
        return font;
    }
    // The composer's format of one of the style's text styles, taken at its first text.
    int format(const TextStyle& style);
    // Starts a new paragraph even for an empty text, which then shows as a blank line.
    void paragraph(const QString& text, const TextStyle& style, Qt::Alignment align = Qt::AlignLeft);
    void heading(const QString& text, const TextStyle& style) { paragraph(text, style); }
    void labelled(const QString& labelKey, const QString& value);
    // Text in a style as a cursor inserts it: CR LF, CR, LF and paragraph separators start a
    // paragraph of the same alignment.
    void styledText(const QString& text, const TextStyle& style, Qt::Alignment align);
    // A description or documentation: rich text (RTF) re-emitted with its formatting, or plain.
    void richText(const QString& text);
    void netPicture(qint32 netId);
    void processPart(const XmlNode& process);
    void netPart(const XmlNode& net, const XmlNode& reportNet, const XmlNode& process);
    void entityPart(const XmlNode& entity, const XmlNode& process);
    void attributesPart(const XmlNode& process);
    void profilesPart(const XmlNode& report, const XmlNode& process);
    XmlNode reportFilter(const XmlNode& root) const;

    // Both are references: the request and the style must outlive the Writer. documentationRtf
    // keeps its style in a local variable for that reason.
    const Request& request_;
    const Style& style_;
    platform::rtf::Composer rtf_;
    // Keyed by the address of the style, not by its contents. A TextStyle passed to the methods
    // must therefore be a lasting one, such as a member of style_; a temporary's address could
    // come back with other contents.
    std::vector<std::pair<const TextStyle*, int>> formats_;
    // A flag of its own, because a process without activities or attributes leaves both tables
    // empty and would be indexed again for each entity.
    bool indexed_ = false;
    QHash<qint32, XmlNode> activities_;
    QHash<QString, XmlNode> attributes_;
};

// Registers a style with the composer at its first use and returns the same number afterwards. A
// linear search is enough for the few text styles of a Style.
int Writer::format(const TextStyle& style) {
    for (const auto& [known, f] : formats_)
        if (known == &style) return f;
    formats_.emplace_back(&style, rtf_.format(charFormat(style)));
    return formats_.back().second;
}

// Expects the caller to have started a paragraph already, since the first run of text goes into
// the current one.
void Writer::styledText(const QString& text, const TextStyle& style, Qt::Alignment align) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    const auto runUpTo = [&](qsizetype end) {
        // An empty run is left out, so a style without text is not registered with the composer
        // either.
        if (end > start) rtf_.text(format(style), QStringView(text).mid(start, end - start));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // The noncharacters 0xFDD0 and 0xFDD1 break the paragraph too and are not written out.
        if (c != '\r' && c != '\n' && c != QChar::ParagraphSeparator && c != 0xFDD0 && c != 0xFDD1) continue;
        runUpTo(i);
        // CR LF is one break. In "a", CR, LF, "b" the run "a" is written, i moves on to the LF,
        // one paragraph starts and "b" follows; without this step an empty paragraph would stand
        // between them.
        if (c == '\r' && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        rtf_.paragraph(align);
        start = i + 1;
    }
    runUpTo(n);
}

void Writer::paragraph(const QString& text, const TextStyle& style, Qt::Alignment align) {
    rtf_.paragraph(align);
    styledText(text, style, align);
}

void Writer::labelled(const QString& labelKey, const QString& value) {
    // Without a value the label is left out too, so no label stands alone.
    if (value.trimmed().isEmpty()) return;
    rtf_.paragraph(Qt::AlignLeft);
    // Label and value share one paragraph in two styles; a line break in the value starts further
    // paragraphs without a label.
    styledText(style_.text(labelKey) + QStringLiteral(": "), style_.label, Qt::AlignLeft);
    styledText(value, style_.body, Qt::AlignLeft);
}

void Writer::richText(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (!platform::rtf::isRtf(text)) {
        // One paragraph per line, with blank lines kept: "a", an empty line and "b" make three.
        // The replacement works on a copy, as the text is a constant reference; a lone CR is left
        // for styledText to break.
        for (const QString& line :
             QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n')))
            paragraph(line, style_.body);
        return;
    }
    // A scratch document holds this one text. Its format indexes mean nothing outside it, which is
    // why the table of formats below is local and not kept with formats_.
    QTextDocument scratch;
    platform::rtf::read(text, scratch);
    // The text's first paragraph goes into the left-aligned one started here; the others keep
    // their own alignment, as a text pasted there does.
    rtf_.paragraph(Qt::AlignLeft);
    QHash<int, int> formats;  // the composer's format of each of the text's formats
    for (QTextBlock b = scratch.begin(); b.isValid(); b = b.next()) {
        if (b != scratch.begin()) rtf_.paragraph(b.blockFormat().alignment());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            auto found = formats.constFind(fragment.charFormatIndex());
            if (found == formats.constEnd())
                found = formats.insert(fragment.charFormatIndex(), rtf_.format(fragment.charFormat()));
            const QTextCharFormat f = fragment.charFormat();
            if (!f.isImageFormat()) {
                rtf_.text(*found, fragment.text());
                continue;
            }
            const QString name = f.toImageFormat().name();
            // An image whose data did not come with the text is skipped, and the text around it is
            // still written.
            if (scratch.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().isNull()) continue;
            const std::optional<platform::rtf::Picture> picture = platform::rtf::resourcePicture(scratch, name);
            if (!picture) continue;
            // Neighbouring images of the same format share one fragment with a replacement
            // character for each, so the picture is written once per character: two in a row give
            // two pictures.
            for (QChar c : fragment.text())
                if (c == QChar::ObjectReplacementCharacter) rtf_.picture(*picture);
        }
    }
}

// Looks for the net's picture under its number, so net 12 has 12.emf and 12.png. Either one is
// enough; with neither, or without an images folder, not even a paragraph is started.
void Writer::netPicture(qint32 netId) {
    const QDir folder(request_.imagesFolder);
    platform::rtf::Picture picture;
    const auto readFile = [&](const QString& suffix) {
        QFile file(folder.filePath(QString::number(netId) + suffix));
        // A file that cannot be opened counts the same as one that does not exist.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    if (!request_.imagesFolder.isEmpty()) {
        picture.emf = readFile(QStringLiteral(".emf"));
        picture.png = readFile(QStringLiteral(".png"));
    }
    if (picture.emf.isEmpty() && picture.png.isEmpty()) return;
    QSize pixels;
    if (!picture.png.isEmpty()) {
        // The size from the header: decoding the whole picture for it costs more than a page.
        QBuffer buffer(&picture.png);
        QImageReader reader(&buffer);
        pixels = reader.size();
    }
    // The last field read below starts at byte 20 and takes four bytes, hence the 24. The metafile
    // is asked when the PNG is missing or gives no size.
    if (!pixels.isValid() && picture.emf.size() >= 24) {
        // The metafile's bounds (pixels) from its header.
        const auto at = [&](int offset) {
            // Little-endian bytes put together by hand. The step through uchar keeps a byte of
            // 0x80 or more from being extended with its sign, and the final qint32 gives negative
            // bounds back as such.
            return qint32(quint32(uchar(picture.emf[offset])) | quint32(uchar(picture.emf[offset + 1])) << 8 |
                          quint32(uchar(picture.emf[offset + 2])) << 16 |
                          quint32(uchar(picture.emf[offset + 3])) << 24);
        };
        // Left, top, right and bottom lie at 8, 12, 16 and 20, and the bounds include their last
        // pixel: left 0 and right 639 make a width of 640.
        pixels = QSize(at(16) - at(8) + 1, at(20) - at(12) + 1);
    }
    // Bounds the wrong way round end here as well, since they make an empty size; the division by
    // the width below relies on a width above zero.
    if (!pixels.isValid() || pixels.isEmpty()) pixels = QSize(640, 480);
    picture.pixels = pixels;
    // 15 twips per pixel is 96 pixels per inch, at 1440 twips an inch. A picture of 640 x 480
    // becomes 9600 x 7200, is wider than the page allows and shrinks to 9360 x 7020. The product
    // is taken in 64 bits because a very tall picture would overflow 32.
    QSize goal = pixels * 15;
    if (goal.width() > MaxPictureTwips)
        goal = QSize(MaxPictureTwips, int(qint64(goal.height()) * MaxPictureTwips / goal.width()));
    picture.goalTwips = goal;
    rtf_.paragraph(Qt::AlignHCenter);
    rtf_.picture(picture);
}

XmlNode Writer::reportFilter(const XmlNode& root) const {
    const XmlNode filters = root.child("ReportsFilter");
    // The first filter with the requested number is taken. Having none is a failure and not an
    // empty document, because the filter decides which nets and entities are written.
    if (filters)
        for (const XmlNode& report : filters.children("ReportFilter"))
            if (childNumber(report, "ReportId") == request_.reportId) return report;
    throw Failure(FailureNo::InvalidArgument,
                  QStringLiteral("The document has no report filter %1").arg(request_.reportId));
}

void Writer::processPart(const XmlNode& process) {
    const XmlNode properties = process.child("Properties");
    QString name = inLanguage(properties ? properties.child("Description") : XmlNode(), request_.languageId);
    // A process without a description gets the style's Title text, so the document does not start
    // with a blank title.
    paragraph(name.isEmpty() ? style_.text(QStringLiteral("Title")) : name, style_.title, Qt::AlignHCenter);
    labelled(QStringLiteral("Author"), childText(properties, "Author"));
    labelled(QStringLiteral("Comments"), childText(properties, "Comments"));
    const QString documentation = inLanguage(process.child("Documentation"), request_.languageId);
    // The heading depends on the text, so an undocumented process has no empty section.
    if (!documentation.trimmed().isEmpty()) {
        heading(style_.text(QStringLiteral("Documentation")), style_.heading2);
        richText(documentation);
    }
}

void Writer::entityPart(const XmlNode& entity, const XmlNode& process) {
    // The children read in the order they are kept, so that each is found at once.
    XmlFields fields(entity);
    std::string_view value;
    const QString type = style_.text(fields.value("Type", value) ? QString::fromUtf8(value) : QString());
    const qint32 actId = fields.value("ActId", value) ? QString::fromUtf8(value).trimmed().toInt() : 0;
    const XmlNode properties = fields.child("Properties");
    const XmlNode documentationHolder = fields.child("Documentation");

    QString text = inLanguage(entity, request_.languageId);
    // The heading falls back to the type, so an entity without a text can still be recognised.
    if (text.trimmed().isEmpty()) text = type;
    heading(text, style_.heading2);
    labelled(QStringLiteral("Type"), type);
    const QString description =
        inLanguage(properties ? properties.child("Description") : XmlNode(), request_.languageId);
    if (!description.trimmed().isEmpty()) {
        paragraph(style_.text(QStringLiteral("Description")), style_.label);
        richText(description);
    }
    const QString documentation = inLanguage(documentationHolder, request_.languageId);
    if (!documentation.trimmed().isEmpty()) {
        paragraph(style_.text(QStringLiteral("Documentation")), style_.label);
        richText(documentation);
    }
    // An activity's attributes, by their descriptions.
    if (actId == 0) return;
    // The activities and attributes by id, indexed once: every entity looks up its own.
    if (!indexed_) {
        indexed_ = true;
        // insert replaces, so the last of several activities with the same id counts here, unlike
        // the profiles in profilesPart.
        if (const XmlNode list = process.child("Activities"))
            for (const XmlNode& activity : list.children("Activity"))
                activities_.insert(childNumber(activity, "ActId"), activity);
        if (const XmlNode list = process.child("Attributes"))
            for (const XmlNode& attribute : list.children("Attribute"))
                attributes_.insert(childText(attribute, "AtrId"), attribute);
    }
    const XmlNode activity = activities_.value(actId);
    const XmlNode list = activity ? activity.child("ActivityAttributes") : XmlNode();
    QStringList names;
    if (list)
        for (const XmlNode& a : list.elements()) {
            // An entry names its attribute either in an AtrId child or as its own text; both forms
            // give the same id.
            const QString id = a.child("AtrId") ? childText(a, "AtrId") : a.text();
            if (!id.trimmed().isEmpty() && id != QLatin1String("ActividadFinal")) names << id;
        }
    // The ids are collected first so that the label is written only if at least one remains.
    if (names.isEmpty()) return;
    paragraph(style_.text(QStringLiteral("ActivityAttributes")), style_.label);
    for (const QString& id : std::as_const(names)) {
        // An attribute that is unknown or has no description is shown by its bare id; otherwise
        // "Due date" with the id DueDate becomes "Due date (DueDate)".
        QString shown = id;
        if (const XmlNode attribute = attributes_.value(id)) {
            const QString d = inLanguage(attribute.child("Description"), request_.languageId);
            if (!d.isEmpty()) shown = d + QStringLiteral(" (") + id + QLatin1Char(')');
        }
        paragraph(QStringLiteral("\u2022 ") + shown, style_.body);
    }
}

void Writer::netPart(const XmlNode& net, const XmlNode& reportNet, const XmlNode& process) {
    const qint32 netId = childNumber(net, "NetId");
    // The net's description is read as plain text, without a choice of language.
    heading(childText(net, "Description"), style_.heading1);
    netPicture(netId);
    const QString documentation = inLanguage(net.child("Documentation"), request_.languageId);
    if (!documentation.trimmed().isEmpty()) richText(documentation);

    // The chosen entities in their order (the order they were chosen in for equal numbers).
    QList<XmlNode> chosen;
    if (const XmlNode list = reportNet.child("Entities")) chosen = inOrder(list.children("Entity"));
    const XmlNode entities = net.child("Entities");
    // The heading, picture and documentation are written by now, so a net with no chosen entities
    // still has its section.
    if (!entities || chosen.isEmpty()) return;
    QHash<qint32, XmlNode> byId;
    for (const XmlNode& entity : entities.children("Entity")) byId.insert(childNumber(entity, "EntityId"), entity);
    // The report's list leads, not the net's: an id the net does not have is passed over, and an
    // id chosen twice is written twice.
    for (const XmlNode& c : std::as_const(chosen)) {
        const auto found = byId.constFind(childNumber(c, "EntityId"));
        if (found != byId.constEnd()) entityPart(*found, process);
    }
}

// Takes the attributes of the whole process; the report filter has no say here.
void Writer::attributesPart(const XmlNode& process) {
    const XmlNode attributes = process.child("Attributes");
    if (!attributes) return;
    const QList<XmlNode> list = attributes.children("Attribute");
    if (list.isEmpty()) return;
    heading(style_.text(QStringLiteral("Attributes")), style_.heading1);
    for (const XmlNode& attribute : list) {
        const QString id = childText(attribute, "AtrId");
        const QString description = inLanguage(attribute.child("Description"), request_.languageId);
        heading(description.isEmpty() ? id : description + QStringLiteral(" (") + id + QLatin1Char(')'),
                style_.heading2);
        // richText writes nothing for a blank text, so an undocumented attribute consists of its
        // heading alone.
        richText(inLanguage(attribute.child("Documentation"), request_.languageId));
    }
}

void Writer::profilesPart(const XmlNode& report, const XmlNode& process) {
    const XmlNode chosen = report.child("Profiles");
    if (!chosen) return;
    const QList<XmlNode> list = chosen.children("Profile");
    // Tested before the heading, so a report without profiles gets no empty section.
    if (list.isEmpty()) return;
    heading(style_.text(QStringLiteral("Profiles")), style_.heading1);
    // The document's profiles by id (the first of an id counts).
    QHash<QString, XmlNode> profiles;
    if (const XmlNode all = process.child("Profiles"))
        for (const XmlNode& profile : all.children("Profile")) {
            const QString id = childText(profile, "PrfId");
            if (!profiles.contains(id)) profiles.insert(id, profile);
        }
    for (const XmlNode& entry : list) {
        const QString id = childText(entry, "PfrId");
        heading(id, style_.heading2);
        if (const auto found = profiles.constFind(id); found != profiles.constEnd())
            richText(inLanguage(found->child("Documentation"), request_.languageId));
    }
}

QString Writer::run() {
    // Declared out here because root may point into it, and the nodes taken from root are used
    // until the end of the run.
    XmlDocument dom;
    // A definition that is already parsed wins, and documentXml is then not read at all.
    XmlNode root = request_.definition;
    if (!root) {
        if (!dom.loadText(request_.documentXml) || !dom.documentElement())
            throw Failure(FailureNo::XmlError,
                          QStringLiteral("The process document cannot be read: %1").arg(dom.parseError()));
        root = dom.documentElement();
    }
    // The report and the process are looked up before the first paragraph, so a wrong report
    // number or an incomplete document fails before anything is composed.
    const XmlNode report = reportFilter(root);
    const XmlNode process = root.selectSingleNode(QStringLiteral("DazuvaBPEngine/BusinessProcess"));
    if (!process) throw Failure(FailureNo::XmlError, QStringLiteral("The process document has no business process"));

    processPart(process);
    labelled(QStringLiteral("Report"), childText(report, "Description"));

    // The report's nets in their order.
    QList<XmlNode> reportNets;
    if (const XmlNode list = report.child("Nets")) reportNets = inOrder(list.children("Net"));
    QHash<qint32, XmlNode> nets;
    for (const XmlNode& net : root.selectNodes(QStringLiteral("DovediREVaraz/Nets/Net")))
        nets.insert(childNumber(net, "NetId"), net);
    if (!reportNets.isEmpty()) heading(style_.text(QStringLiteral("Nets")), style_.heading1);
    for (const XmlNode& reportNet : std::as_const(reportNets)) {
        // A net of the report that the document does not contain is left out without a message.
        const auto net = nets.constFind(childNumber(reportNet, "NetId"));
        if (net != nets.constEnd()) netPart(*net, reportNet, process);
    }
    attributesPart(process);
    profilesPart(report, process);
    return rtf_.finish();
}

}  // namespace

// A key without an entry is its own text, so a style that leaves out "Author" shows that word as
// the label.
QString Style::text(const QString& key) const { return texts.value(key, key); }

QString templatesFolder(const QString& documentationFolder) {
    return QDir(documentationFolder).filePath(TemplatesName);
}

// Turns a template path of the form language/style into the real folder below Templates, and fails
// unless that folder exists.
QString styleFolder(const QString& documentationFolder, const QString& templatePath) {
    return traced("docgen.styleFolder", [&] {
        QString path = templatePath;
        // Either separator is accepted: English\Modern and English/Modern both split into two
        // parts.
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList parts = path.split(QLatin1Char('/'));
        const auto bad = [](const QString& p) {
            return p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..");
        };
        // Exactly two real names are wanted. "Modern" has too few, "/English/Modern" has an empty
        // first part and "../Modern" leaves the folder; each is refused before the disk is looked
        // at.
        if (parts.size() != 2 || bad(parts[0]) || bad(parts[1]))
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The template '%1' is no style of a template language").arg(templatePath));
        // The canonical path has its links resolved and is empty when the folder does not exist.
        // The comparison further down needs this form on both sides.
        const QString templates = QFileInfo(templatesFolder(documentationFolder)).canonicalFilePath();
        if (templates.isEmpty())
            throw Failure(FailureNo::PathNotFound,
                          QStringLiteral("The folder '%1' does not exist").arg(templatesFolder(documentationFolder)));
        const QString wanted = QDir(templates).filePath(parts[0] + QLatin1Char('/') + parts[1]);
        const QString folder = QFileInfo(wanted).canonicalFilePath();
        // Tested after the links are resolved, so a style folder that is a link to a place outside
        // Templates is refused like a missing one.
        if (folder.isEmpty() || !QFileInfo(folder).isDir() || !isInside(folder, templates))
            throw Failure(FailureNo::PathNotFound, QStringLiteral("The style folder '%1' does not exist").arg(wanted));
        return folder;
    });
}

Style loadStyle(const QString& styleFolderPath) {
    return traced("docgen.loadStyle", [&] {
        const QString file = QDir(styleFolderPath).filePath(StyleFileName);
        // Asked first so that a missing file is reported as such and not as a file with wrong
        // contents.
        if (!QFileInfo(file).isFile())
            throw Failure(FailureNo::FileNotFound, QStringLiteral("The style file '%1' does not exist").arg(file));
        XmlDocument dom;
        if (!dom.loadFile(file) || !dom.documentElement() || dom.documentElement().name() != QLatin1String("Style"))
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The style file '%1' is not a style: %2").arg(file, dom.parseError()));
        const XmlNode root = dom.documentElement();
        Style style;
        const XmlNode fonts = root.child("Fonts");
        if (fonts) {
            // Body has to be read before it is copied, and the copies made before the other styles
            // are read. With Arial 11 as Body and just a size of 18 under Title, the title becomes
            // Arial 18.
            readTextStyle(fonts.child("Body"), style.body);
            style.title = style.heading1 = style.heading2 = style.label = style.body;
            readTextStyle(fonts.child("Title"), style.title);
            readTextStyle(fonts.child("Heading1"), style.heading1);
            readTextStyle(fonts.child("Heading2"), style.heading2);
            readTextStyle(fonts.child("Label"), style.label);
        }
        if (const XmlNode texts = root.child("Texts"))
            for (const XmlNode& t : texts.elements()) style.texts.insert(t.name(), t.text());
        return style;
    });
}

// Direct subfolders sorted by name, without symbolic links; a folder that does not exist gives an
// empty list.
QStringList subfolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

QString documentationRtf(const Request& request) {
    return traced("docgen.documentationRtf", [&] {
        const Style style = loadStyle(styleFolder(request.documentationFolder, request.templatePath));
        return Writer(request, style).run();
    });
}

void GenerateDocumentations(const Request& request) {
    traced("docgen.GenerateDocumentations", [&] {
        if (request.outputFile.trimmed().isEmpty())
            throw Failure(FailureNo::BadFileName, QStringLiteral("No file was chosen for the documentation"));
        // Everything is made before the file is touched.
        const QByteArray bytes = documentationRtf(request).toLatin1();
        // A short write makes the callback return false, which tells WholeFile that the content is
        // incomplete.
        WholeFile::write(request.outputFile, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
    });
}

}  // namespace docgen
