// The document's message texts, section "Document" of the language files.

#include "document/cDocument.h"

#include "core/General.h"
#include "core/TextLoader.h"
#include "base/UiServices.h"

// Fills the document's message members from the language files and builds from them the questions
// asked before closing with unsaved changes and before overwriting a file changed elsewhere.
// DocLoad runs ChangeLanguage twice: with false first, so its own questions already have their
// texts, and with true once the document is loaded, to emit languageChanged. The question builders
// read the members at call time, so they use the texts loaded last.
void cDocument::ChangeLanguage(bool pWithForm) {
    // Every step on its own: a text that cannot be read keeps its previous value.
    std::optional<TextLoader> texts;
    // Built inside the optional so that a constructor that throws leaves it empty; the table is
    // then skipped and the signal below can still go out.
    quietStep([&] { texts.emplace(); });
    if (texts && texts->isOpen()) {
        // The key is what the language file is searched for; the member may be named differently,
        // as with MsgDocPromptNewPatternDescription and msgPromptPatternDescription.
        const struct {
            const char* key;
            QString* member;
        } rows[] = {
            {"MsgDocUpdatePath", &MsgDocUpdatePath},
            {"MsgDocUpdateVersion", &MsgDocUpdateVersion},
            {"MsgDocUpdateVersionGreater", &MsgDocUpdateVersionGreater},
            {"MsgDocSaveFileReadOnly", &MsgDocSaveFileReadOnly},
            {"MsgDocImportArisError", &MsgDocImportArisError},
            {"MsgDocImportArisOk", &MsgDocImportArisOk},
            {"MsgDocSaveFileExist", &msgDocSaveFileExist},
            {"MsgDocSaveAsFileExist", &msgDocSaveAsFileExist},
            {"MsgDocCloseSaveChanges", &msgDocCloseSaveChanges},
            {"MsgDocFileChanged", &msgDocFileChanged},
            {"MsgEntityName", &msgEntityName},
            {"MsgDiagramName", &msgDiagramName},
            {"MsgLinkName", &msgLinkName},
            {"MsgDocPromptNewPatternDescription", &msgPromptPatternDescription},
            {"MsgPromptExportToDisk", &msgPromptExportToDisk},
            {"MsgPromptExportToClipboard", &msgPromptExportToClipboard},
            {"MsgRemoveLink", &MsgRemoveLink},
            {"MsgRemoveEntitiesByRelated", &MsgRemoveEntitiesByRelated},
            {"MsgRemoveEntityByRelatedToRefined", &MsgRemoveEntityByRelatedToRefined},
            {"MsgRemoveEntityByRelatedButAsk", &MsgRemoveEntityByRelatedButAsk},
            {"MsgDocUndoNotAvailable", &MsgDocUndoNotAvailable},
        };
        // A get that throws does so before the assignment, so that member keeps its old text and
        // the loop goes on to the next row.
        for (const auto& row : rows)
            quietStep([&] { *row.member = texts->get(QStringLiteral("Document"), QLatin1String(row.key)); });
    }
    if (pWithForm) quietStep([&] { raise([&] { Q_EMIT languageChanged(QPrivateSignal()); }); });
}

// DocClose saves on Yes, discards the changes on No and keeps the document open on any other
// answer.
MessageRequest cDocument::SaveChangesQuestion() const {
    return {msgDocCloseSaveChanges + QStringLiteral(" '") + Caption() + QStringLiteral("' ?"),
            General::ApplicationTitle(), MsgIcon::Question, MsgButtons::YesNoCancel};
}

MessageRequest cDocument::FileChangedQuestion(const QString& path) const {
    // No is the default: Enter keeps what the other program wrote.
    return {QString(msgDocFileChanged).replace(QLatin1String("%1"), path), General::ApplicationTitle(),
            MsgIcon::Exclamation, MsgButtons::YesNo, 1};
}
