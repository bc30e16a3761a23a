#include "server/DocumentTypes.h"

#include "base/Failure.h"
#include "platform/cCustomize.h"
#include "platform/controls/ImageList.h"
#include "server/SoapSynchronizer.h"
#include "server/Synchronizer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// An Id names two files: letters, digits, blanks and a few marks, never a path.
bool isPlainName(const QString& id) {
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}][\\p{L}\\p{N} _.()+-]{0,119}$"));
    return plain.match(id).hasMatch() && !id.contains(QLatin1String("..")) && !id.endsWith(QLatin1Char('.'));
}

QString iconPath(const QString& id, bool large) {
    if (!isPlainName(id))
        throw Failure(FailureNo::BadFileName,
                      QStringLiteral("The server named a document type '%1', which is not a plain name").arg(id));
    return platform::ImageList::resolveInFolder(DocumentTypes::GetPathSaveImagesVerticals(),
                                                id + (large ? QStringLiteral(" 32.ico") : QStringLiteral(" 16.ico")));
}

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

// Writes one icon of a record with icons and puts the file's path in place of its text.
void writeIcon(pugi::xml_node record, const char* child, const QString& id, bool large) {
    pugi::xml_node icon = record.child(child);
    if (!icon)
        throw Failure(FailureNo::InvalidArgument,
                      QStringLiteral("The document type '%1' has no %2").arg(id, QLatin1String(child)));
    const QString path = iconPath(id, large);
    writeWhole(path, DocumentTypes::DecodeBase64(QString::fromUtf8(icon.text().get())));
    icon.text().set(QDir::toNativeSeparators(path).toUtf8().constData());
}

QByteArray serialised(const pugi::xml_document& doc) {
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
        for (pugi::xml_node record = list.first_child(); record; record = record.next_sibling()) {
            const pugi::xml_node idNode = record.child("Id");
            if (record.type() != pugi::node_element || !idNode)
                throw Failure(SoapFailure::BadAnswer, QStringLiteral("A document type of the server has no Id"));
            const QString id = QString::fromUtf8(idNode.text().get());
            if (!record.child("Icon16")) {
                writeWhole(iconPath(id, false), readDefault(false));
                writeWhole(iconPath(id, true), readDefault(true));
            } else {
                writeIcon(record, "Icon16", id, false);
                writeIcon(record, "Icon32", id, true);
            }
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

}  // namespace DocumentTypes

SoapSettings serverCallSettings(const Synchronizer& synchronizer) {
    return traced("serverCallSettings", [&] {
        SoapSettings settings = SoapSynchronizer::settingsFromStore();
        const QUrl url(synchronizer.GetUrl());
        settings.allowPlainHttp = synchronizer.IsConnected() && !settings.requireTls &&
                                  url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
        return settings;
    });
}
