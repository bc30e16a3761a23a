#pragma once
// Document types taken from the connected server: its document-type service answers with the
// list (records `Vertical` with `Id`, `Description` and the two icons in base64); the import
// writes each icon to "<Id> 16.ico" and "<Id> 32.ico" in the icons folder, puts the files'
// paths in place of the base64 texts and replaces the document-types file in the templates
// folder with the list. A record without icons gets copies of the shipped default icons.
//
// The server's texts are data: an `Id` that is not a plain name fails the import before any
// file is written for it, and every file stays inside the icons folder. Each record is written
// as Id, Description and, with icons, the two paths written: nothing else the server sent is
// kept in it, so no text of the server names a file that the program reads later. The stored
// connection settings apply to the call. Any failure leaves the document-types file as it was.

#include "platform/soap/SoapClient.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

class Synchronizer;

namespace DocumentTypes {

// The service under the server's address.
constexpr const char* ServicePath = "/UsrSync/VerticalsLicense.asmx";

// The import; fails with the reason (nothing is done when not connected).
void ImportVerticals(Synchronizer& synchronizer);
// Reads the reply of the document-type service and writes the icons and the list; the
// server's address only names the service.
void ImportReply(const QByteArray& reply);
// The reply of the document-type service at url, with these settings.
QByteArray FetchVerticalsXml(const QString& url, const SoapSettings& settings);
// The bytes of a standard base64 text; fails on anything else.
QByteArray DecodeBase64(const QString& text);
// The folder of the document-type icons.
QString GetPathSaveImagesVerticals();
// The shipped icons of a document type without icons, in the program's own folder.
QString DefaultIconPath(bool large);

// The picture of a document type's icon file as the new-process dialog shows it. Only a regular
// file of at most IconFileLimit bytes is read; one that is missing, of another kind, larger, or
// no picture of at most IconPixelLimit pixels gives the default icon, and a default that cannot
// be read a blank picture: a type's icon never keeps the dialog from opening.
constexpr qint64 IconFileLimit = 1024 * 1024;
constexpr qint64 IconPixelLimit = 1024 * 1024;
QPixmap TypeIcon(const QString& path, bool large);

}  // namespace DocumentTypes

// The settings of a call to a service of the connected server: the stored connection settings,
// and plain http allowed exactly when the log-on itself went over it (the user accepted it).
SoapSettings serverCallSettings(const Synchronizer& synchronizer);
