#pragma once
// Entries of the document's content-language list (/BPDefinition/Languages).

#include "platform/Xml.h"

#include <QString>

namespace General {
// A new entry for the document's own list: LanguageId (CDATA) and Default ("1" or "0"),
// attached to nothing. A failure is passed on with " General.GetNewLanguage() " appended.
XmlNode GetNewLanguage(const QString& languageId, bool isDefault);
}  // namespace General

// Makes language the one default entry of dom's /BPDefinition/Languages: an entry with
// exactly that LanguageId becomes "1" and every other "0"; without one, all become "0" and a
// new default entry is appended. Creation applies it with the settings' document language.
void applyDocumentLanguage(XmlDocument& dom, const QString& language);
