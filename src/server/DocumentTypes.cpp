/*
 * Fetches the server's list of document types and stores it locally as one XML file plus two icon
 * files per type. ImportVerticals gets the reply over SOAP and hands it to ImportReply, which
 * writes the icons of each record, reduces the record to what the new-process dialog reads, and
 * saves the whole list last. A failure part way therefore leaves the earlier list file in place,
 * though icons already written stay. TypeIcon is the reading side: it loads an icon file within
 * size limits and falls back to the default icon, then to a blank picture.
 */
#include "server/DocumentTypes.h"

#include "base/Failure.h"
#include "platform/cCustomize.h"
#include "platform/controls/ImageList.h"
#include "server/SoapSynchronizer.h"
#include "server/Synchronizer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// An Id names two files: letters, digits, blanks and a few marks, never a path.
bool isPlainName(const QString& id) {
    // The first character must be a letter or digit and up to 119 more may follow, so an Id has 1
    // to 120 characters. Dots are allowed singly inside the name: v1.2 passes, while v1..2 and v1.
    // are refused by the two tests below.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}][\\p{L}\\p{N} _.()+-]{0,119}$"));
    return plain.match(id).hasMatch() && !id.contains(QLatin1String("..")) && !id.endsWith(QLatin1Char('.'));
}

QString iconPath(const QString& id, bool large) {
    // The Id comes from the server and becomes part of a file name, so it is checked before any
    // path is built. Invoice gives Invoice 16.ico and Invoice 32.ico.
    if (!isPlainName(id))
        throw Failure(FailureNo::BadFileName,
                      QStringLiteral("The server named a document type '%1', which is not a plain name")
                          .arg(boundedServerText(id)));
    return platform::ImageList::resolveInFolder(DocumentTypes::GetPathSaveImagesVerticals(),
                                                id + (large ? QStringLiteral(" 32.ico") : QStringLiteral(" 16.ico")));
}

// QSaveFile writes to a temporary file and replaces the target only on commit(). A failed open, a
// short write or a failed commit thus leaves an existing file as it was.
void writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(FailureNo::DeviceIoError,
                      QStringLiteral("The file %1 could not be written: %2").arg(path, file.errorString()));
}

QByteArray readDefault(bool large) {
    const QString path = DocumentTypes::DefaultIconPath(large);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FailureNo::FileNotFound, QStringLiteral("The default icon %1 is missing").arg(path));
    return file.readAll();
}

// Writes one icon of a record with icons and gives the file's path.
QString writeIcon(const pugi::xml_node& record, const char* child, const QString& id, bool large) {
    const pugi::xml_node icon = record.child(child);
    if (!icon)
        throw Failure(
            FailureNo::InvalidArgument,
            QStringLiteral("The document type '%1' has no %2").arg(boundedServerText(id), QLatin1String(child)));
    // The name is checked and the text decoded before the file is opened, so a bad Id or bad
    // base64 leaves an existing icon untouched.
    const QString path = iconPath(id, large);
    writeWhole(path, DocumentTypes::DecodeBase64(QString::fromUtf8(icon.text().get())));
    return path;
}

// The record as the new-process dialog reads it, by position: Id, Description and, for a type
// with icons, the paths of the two files written from them. Any other child goes: the dialog
// would take a third child of a record without icons for a file to read.
void keepOnlyTheListsChildren(pugi::xml_node record, const QString& idText, const QStringList& iconPaths) {
    pugi::xml_node id = record.child("Id");
    id.remove_children();  // the text the icon files were named by, and nothing else
    id.text().set(idText.toUtf8().constData());
    pugi::xml_node description = record.child("Description");
    // Children are compared as nodes, not by name, so a second Id or Description goes as well. The
    // next sibling is fetched first because removing a node ends its use for stepping on.
    for (pugi::xml_node c = record.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (c != id && c != description) record.remove_child(c);
        c = next;
    }
    // A missing Description is added empty, to keep the second position filled. Moving Description
    // to the front and then Id in front of it gives the order Id, Description whatever the server
    // sent; the icon paths are appended behind them.
    if (!description) description = record.append_child("Description");
    record.prepend_move(description);
    record.prepend_move(id);
    const char* const names[] = {"Icon16", "Icon32"};
    for (qsizetype i = 0; i < iconPaths.size() && i < 2; ++i)
        record.append_child(names[i]).text().set(QDir::toNativeSeparators(iconPaths.at(i)).toUtf8().constData());
}

QImage readIconFile(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    // A device or a pipe could block the read for ever; a large file is no icon.
    if (!info.isFile() || info.size() > DocumentTypes::IconFileLimit) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Reading one byte past the limit tells a file of exactly the limit from a longer one, and
    // catches a file that grew after its size was checked.
    QByteArray bytes = file.read(DocumentTypes::IconFileLimit + 1);
    if (bytes.size() > DocumentTypes::IconFileLimit) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is taken before the picture is decoded, so a small file declaring huge dimensions
    // is refused before its pixels are allocated. The product is 64-bit because 65536 by 65536
    // would overflow 32 bits. When the format gives no size, the read goes ahead.
    if (size.isValid() && qint64(size.width()) * size.height() > DocumentTypes::IconPixelLimit) return {};
    return reader.read();
}

QByteArray serialised(const pugi::xml_document& doc) {
    // pugixml may deliver the document in several chunks, so each call appends.
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override {
            bytes.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.bytes;
}

}  // namespace

namespace DocumentTypes {

void ImportVerticals(Synchronizer& synchronizer) {
    traced("cApplication.ImportVerticals", [&] {
        // Without a connection the import ends quietly and the files of an earlier one remain.
        if (!synchronizer.IsConnected()) return;
        const QString url = synchronizer.GetUrl() + QLatin1String(ServicePath);
        ImportReply(FetchVerticalsXml(url, serverCallSettings(synchronizer)));
    });
}

void ImportReply(const QByteArray& reply) {
    traced("cApplication.ImportReply", [&] {
        pugi::xml_document doc = parseUntrustedXml(reply);
        const pugi::xml_node list = doc.select_node("//Verticals").node();
        if (!list) throw Failure(SoapFailure::BadAnswer, QStringLiteral("The server's answer lists no document types"));
        // Each record is edited in place inside doc. Only its own children change, so stepping to
        // its next sibling stays valid.
        for (pugi::xml_node record = list.first_child(); record; record = record.next_sibling()) {
            const pugi::xml_node idNode = record.child("Id");
            if (record.type() != pugi::node_element || !idNode)
                throw Failure(SoapFailure::BadAnswer, QStringLiteral("A document type of the server has no Id"));
            const QString id = QString::fromUtf8(idNode.text().get());
            QStringList iconPaths;
            // Icon16 alone decides the case. Without it both files are copies of the default
            // icons, iconPaths stays empty and the record ends with two children; an Icon32 on its
            // own is dropped. With it, Icon32 is required too, and the record ends with four.
            if (!record.child("Icon16")) {
                writeWhole(iconPath(id, false), readDefault(false));
                writeWhole(iconPath(id, true), readDefault(true));
            } else {
                iconPaths.append(writeIcon(record, "Icon16", id, false));
                iconPaths.append(writeIcon(record, "Icon32", id, true));
            }
            keepOnlyTheListsChildren(record, id, iconPaths);
        }
        cCustomize settings;
        const QString path =
            QDir(settings.GetTemplatesFolder()).filePath(settings.GetVerticalsFileName() + QStringLiteral(".xml"));
        writeWhole(path, serialised(doc));
    });
}

QByteArray FetchVerticalsXml(const QString& url, const SoapSettings& settings) {
    return traced("General.FetchVerticalsXml", [&] {
        SoapClient client(settings);
        QUrl wsdl(url);
        // This replaces any query the address already had. Init must load the service description
        // before Call can use it.
        wsdl.setQuery(QStringLiteral("wsdl"));
        client.Init(wsdl);
        return client.Call(QStringLiteral("GetXmlVerticalsAndImages")).toUtf8();
    });
}

QByteArray DecodeBase64(const QString& text) {
    return traced("General.DecodeBase64", [&] {
        // Line breaks and blanks may wrap a long text; anything else outside the alphabet fails.
        QByteArray compact = text.toLatin1();
        compact.replace('\r', "").replace('\n', "").replace(' ', "").replace('\t', "");
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        // Empty text decodes without error to no bytes, so it is refused separately. Characters
        // outside Latin-1 have already become question marks, which the strict decoding rejects.
        if (!decoded || compact.isEmpty())
            throw Failure(SoapFailure::BadAnswer, QStringLiteral("An icon of the server is not base64"));
        return *decoded;
    });
}

QString GetPathSaveImagesVerticals() {
    return traced("General.GetPathSaveImagesVerticals", [] { return cCustomize().GetVerticalImagesFolder(); });
}

QString DefaultIconPath(bool large) {
    return QDir(SettingsBackend::shareFolder())
        .filePath(large ? QStringLiteral("Default32.ico") : QStringLiteral("Default.ico"));
}

// A picture is always returned. The requested size selects the default file and the blank's
// dimensions, 32 or 16 pixels square; a loaded icon keeps its own size and isn't scaled here.
QPixmap TypeIcon(const QString& path, bool large) {
    QImage image = readIconFile(path);
    if (image.isNull()) image = readIconFile(DefaultIconPath(large));
    if (image.isNull()) {
        QPixmap blank(large ? 32 : 16, large ? 32 : 16);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QPixmap::fromImage(image);
}

}  // namespace DocumentTypes

SoapSettings serverCallSettings(const Synchronizer& synchronizer) {
    return traced("serverCallSettings", [&] {
        SoapSettings settings = SoapSynchronizer::settingsFromStore();
        const QUrl url(synchronizer.GetUrl());
        // Overrides the stored value for this call. Plain HTTP is allowed only when the
        // synchronizer is connected, TLS isn't required and the address itself uses http, in
        // either letter case; an https address gives false.
        settings.allowPlainHttp = synchronizer.IsConnected() && !settings.requireTls &&
                                  url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
        return settings;
    });
}
