#pragma once
// Texts in several languages: an element (the "description node") whose child `Languages`
// holds one `Language` per language, each with `LanguageId` and `Description` (one CDATA
// section each) and `Default` ("1" or "0"), in this order. Ids are compared exactly.

#include "platform/processmodel/ModelBase.h"

namespace MultiLanguageText {
// The entry of that language under holder/Languages; null when none.
pugi::xml_node entry(pugi::xml_node holder, const QString& languageId);
// The text of that language; "" when the entry or its Description is missing.
QString text(pugi::xml_node holder, const QString& languageId);
// The beginning of that text: at most maxBytes bytes of its UTF-8 form, cut between two
// characters, with the length of the whole in *wholeBytes. Of a text held in one section only
// the part given is converted, so a very long text costs what its beginning costs.
QString textBeginning(pugi::xml_node holder, const QString& languageId, qsizetype maxBytes, qsizetype* wholeBytes);
// The first entry marked Default "1": its LanguageId and its text ("" when none).
QString defaultLanguage(pugi::xml_node holder);
QString defaultText(pugi::xml_node holder);

// Stores the text of that language, making the entry (Default "0") when missing.
void setText(XmlNode holder, const QString& languageId, const QString& value);
// Afterwards no entry is the default.
void clearDefault(XmlNode holder);
// Afterwards that entry is the default; an empty or unknown id changes nothing.
void setDefault(XmlNode holder, const QString& languageId);
// One entry per language of a document's `Languages` element (LanguageId, empty Description,
// Default as the document has it), replacing any entries the holder had.
void setLanguages(XmlNode holder, const XmlNode& documentLanguages);
// The holder's entries become a copy of those of source: an element whose child is `Languages`,
// or a bare `Languages` element.
void replaceFrom(XmlNode holder, const XmlNode& source);
// Gives every entry its three children, in order (entries made from a document's languages
// carry no Description).
void normalise(XmlNode entry);
}  // namespace MultiLanguageText

// An item with a description in several languages, kept in its child `Description`.
class DescribedObject : public ModelObject {
public:
    using ModelObject::ModelObject;

    // The text in that language; "" when there is none.
    QString GetDescription(const QString& languageId) const;
    // Stores the text; a later GetDescription in that language returns it.
    void SetDescription(const QString& languageId, const QString& value);
    // The item's own description element (its child `Languages` holds the entries), made when
    // missing; edits made on it are edits of the item.
    XmlNode GetDescriptionNode();
    void ClearDefaultLanguage();
    void SetDefaultLanguage(const QString& languageId);
    // One empty entry per language of the document's `Languages` element.
    void SetLanguages(const XmlNode& documentLanguages);
};
