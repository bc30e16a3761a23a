// Content languages of a document: the default language, the entries of new nets and the
// content-language dialog.

#include "document/DocumentLanguages.h"
#include "document/cDocument.h"
#include "document/frmLanguageDoc.h"

#include "base/UiServices.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"

namespace {
// Throws and so never returns, which lets callers use a node right after their null check without
// an else branch.
[[noreturn]] void missing(const QString& what) {
    throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The element %1 is missing").arg(what));
}
}  // namespace

// Builds a detached Language element holding only LanguageId and Default, with no Description.
// Node type 1 is an element and 4 a CDATA section, so the id is stored as CDATA. Each part is
// filled before it is cloned into its parent, because a later change to the original would not
// reach the copy.
XmlNode General::GetNewLanguage(const QString& languageId, bool isDefault) {
    return traced("General.GetNewLanguage", [&] {
        cCustomize settings;
        XmlNode language = settings.CreateNode(1, QStringLiteral("Language"));
        XmlNode id = settings.CreateNode(1, QStringLiteral("LanguageId"));
        XmlNode cdata = settings.CreateNode(4, QString());
        XmlNode flag = settings.CreateNode(1, QStringLiteral("Default"));
        cdata.setText(languageId);
        id.appendChild(cdata.cloneNode(true));
        flag.setText(isDefault ? QStringLiteral("1") : QStringLiteral("0"));
        language.appendChild(id.cloneNode(true));
        language.appendChild(flag.cloneNode(true));
        return language.cloneNode(true);
    });
}

// Makes the given language the default by rewriting the Default flag of every entry. With en=1 and
// de=0, "de" gives en=0 and de=1, while "fr" sets both to 0 and appends fr with 1. A definition
// without a Languages list throws before anything is changed.
void applyDocumentLanguage(XmlDocument& dom, const QString& language) {
    XmlNode list = dom.selectSingleNode(QStringLiteral("/BPDefinition/Languages"));
    if (!list) missing(QStringLiteral("/BPDefinition/Languages"));
    const QList<XmlNode> entries = list.children(QStringLiteral("Language"));
    bool listed = false;
    for (const XmlNode& entry : entries)
        if (entry.child(QStringLiteral("LanguageId")).text() == language) listed = true;
    for (const XmlNode& entry : entries) {
        XmlNode flag = entry.child(QStringLiteral("Default"));
        // An entry lacking the flag gets one, so each ends with an explicit 1 or 0 that the
        // Default='1' lookups can test.
        if (!flag) flag = XmlNode(entry).appendElement(QStringLiteral("Default"));
        const bool isDefault = listed && entry.child(QStringLiteral("LanguageId")).text() == language;
        flag.setText(isDefault ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (!listed) list.appendChild(General::GetNewLanguage(language, true).cloneNode(true));
}

// A null definition means the document's own tree. Having no entry flagged 1 throws, but a flagged
// entry with an empty id returns an empty string, which MakeFirstLanguagesNodeForNets handles.
QString cDocument::GetDefaultLanguageId(const XmlDocument* definition) {
    return traced("cDocument.GetDefaultLanguageId", [&] {
        const XmlDocument& dom = definition ? *definition : mDomDefinition;
        const XmlNode id =
            dom.selectSingleNode(QStringLiteral("/BPDefinition/Languages/Language[Default='1']/LanguageId"));
        if (!id) missing(QStringLiteral("/BPDefinition/Languages/Language[Default='1']/LanguageId"));
        return id.text();
    });
}

// The path is relative to the node passed in. A null node throws, whereas a node without a default
// entry or description just yields an empty string.
QString cDocument::GetDescriptionDefaultForTitle(const XmlNode& node) {
    return traced("cDocument.GetDescriptionDefaultForTitle", [&] {
        if (!node) missing(QStringLiteral("with the description"));
        const XmlNode d = node.selectSingleNode(QStringLiteral("Languages/Language[Default='1']/Description"));
        return d ? d.text() : QString();
    });
}

// Hands out a deep copy, so editing the result leaves the definition untouched.
XmlNode cDocument::GetLanguagesAvailablesforDoc() {
    return traced("cDocument.GetLanguagesAvailablesforDoc", [&] {
        const XmlNode list = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Languages"));
        if (!list) missing(QStringLiteral("/BPDefinition/Languages"));
        return list.cloneNode(true);
    });
}

// Fills a copy of the DocLanguage template as the default entry of a net. The language is
// languageId if given, else the document's default, else the customized setting.
XmlNode cDocument::MakeFirstLanguagesNodeForNets(const XmlDocument* definition, const QString& description,
                                                 const QString& languageId) {
    return traced("cDocument.MakeFirstLanguagesNodeForNets", [&] {
        XmlNode entry = XmlTemplates().GetTemplate(QStringLiteral("DocLanguage"), QString());
        // The document's default is looked up even when a language is given: a list without
        // a default fails here.
        QString language = GetDefaultLanguageId(definition);
        // Reached with an empty value only when the default entry exists but its id is blank; a
        // missing entry has already thrown.
        if (language.isEmpty()) language = cCustomize().GetDocumentLanguage();
        if (!languageId.isEmpty()) language = languageId;
        cCustomize settings;
        XmlNode idText = settings.CreateNode(4, QString());
        idText.setText(language);
        XmlNode id = entry.child(QStringLiteral("LanguageId"));
        if (!id) missing(QStringLiteral("LanguageId of the template DocLanguage"));
        id.appendChild(idText);
        XmlNode descriptionText = settings.CreateNode(4, QString());
        descriptionText.setText(description);
        XmlNode text = entry.child(QStringLiteral("Description"));
        if (!text) missing(QStringLiteral("Description of the template DocLanguage"));
        text.appendChild(descriptionText);
        XmlNode flag = entry.child(QStringLiteral("Default"));
        if (!flag) missing(QStringLiteral("Default of the template DocLanguage"));
        flag.setText(QStringLiteral("1"));
        return entry.cloneNode(true);
    });
}

void cDocument::LanguagesOptions() {
    traced("cDocument.LanguagesOptions", [&] {
        XmlNode current = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Languages"));
        if (!current) missing(QStringLiteral("/BPDefinition/Languages"));
        frmLanguageDoc dialog;
        // The dialog edits a copy, so cancelling needs no undo.
        dialog.Languages = current.cloneNode(true);
        const int result = ui().runModal(dialog);
        if (dialog.Cancelado() || result != QDialog::Accepted) return;
        // Needs no null check, since finding /BPDefinition/Languages above proves the root exists.
        XmlNode root = mDomDefinition.selectSingleNode(QStringLiteral("BPDefinition"));
        root.removeChild(current);
        root.appendChild(dialog.Languages.cloneNode(true));
        // The list is part of the file: closing must offer to save it.
        mChanged = true;
        // Raised last, so listeners receive a copy of the new list and find the document already
        // marked as changed.
        raise([&] { Q_EMIT languagesChanged(GetLanguagesAvailablesforDoc(), QPrivateSignal()); });
    });
}
