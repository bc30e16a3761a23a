// The shipped language files hold every text that the shared services ask for, in both languages.
#include "platform/LanguageCatalog.h"
#include "platform/cCustomize.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
// Reads one language file from the share folder and returns its parsed texts, looked up by section
// and then by key. The argument is the file name without its ending, so "English" reads
// languages/English.lng.
LanguageCatalog::Texts shipped(const char* language) {
    QFile f(SettingsBackend::shareFolder() + QStringLiteral("/languages/") + QString::fromLatin1(language) +
            QStringLiteral(".lng"));
    // A function that returns a value can't use ASSERT_TRUE, which leaves with a plain return.
    // After a failed open the test is marked as failed with the path, and parse still runs, on the
    // empty bytes readAll then gives.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return LanguageCatalog::parse(f.readAll());
}

// Lists the section and key pairs that must have a text. The list is kept by hand, so a key is
// checked for text only once it is added here.
QList<std::pair<QString, QString>> requiredKeys() {
    QList<std::pair<QString, QString>> keys;
    // Pairs one section with each of its names, so add("frmMain", {"Caption", ...}) first appends
    // ("frmMain", "Caption").
    const auto add = [&](const char* section, std::initializer_list<const char*> names) {
        for (const char* k : names) keys.append({QString::fromLatin1(section), QString::fromLatin1(k)});
    };
    add("Application", {"Title", "MsgAppDocOpen", "MsgAppChangeShapeText", "MsgAppDocNewDefaultBusinessProcessName",
                        "MsgAppDocNewPromptNewBusinessProcessName", "VarMsgFileNotExist", "msgboxActividad",
                        "msgboxYaFue", "msgboxDesea", "msgboxTitleActivity", "VarNingunoCombo"});
    add("Main", {"MsgPrevInstances", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                 "Minute", "Hour", "Day", "Month"});
    add("CommonControls", {"Distribution0", "Distribution1", "Distribution2", "Distribution3", "Schedule0", "Schedule1",
                           "Schedule2", "Schedule3", "Schedule4", "UnitTime0", "UnitTime1", "UnitTime2", "UnitTime3",
                           "UnitTime4", "UnitTime5", "UnitTime6"});
    add("frmMain", {"Caption", "Err60009", "MsgOfficeBad"});
    add("Document", {"MsgDocUpdatePath",
                     "MsgDocUpdateVersion",
                     "MsgDocUpdateVersionGreater",
                     "MsgDocSaveFileReadOnly",
                     "MsgDocImportArisError",
                     "MsgDocImportArisOk",
                     "MsgDocSaveFileExist",
                     "MsgDocSaveAsFileExist",
                     "MsgDocCloseSaveChanges",
                     "MsgDocFileChanged",
                     "MsgEntityName",
                     "MsgDiagramName",
                     "MsgLinkName",
                     "MsgDocPromptNewPatternDescription",
                     "MsgPromptExportToDisk",
                     "MsgPromptExportToClipboard",
                     "MsgRemoveLink",
                     "MsgRemoveEntitiesByRelated",
                     "MsgRemoveEntityByRelatedToRefined",
                     "MsgRemoveEntityByRelatedButAsk"});
    return keys;
}
}  // namespace

TEST(LanguageFiles, EveryTextOfTheSharedServicesExistsInEnglishAndSpanish) {
    for (const char* language : {"English", "Spanish"}) {
        const LanguageCatalog::Texts texts = shipped(language);
        // A missing section or key reads as an empty string, so an absent entry and one of blanks
        // only fail alike. EXPECT keeps the loop going, and one run reports every gap in both
        // languages.
        for (const auto& [section, key] : requiredKeys())
            EXPECT_FALSE(texts.value(section).value(key).trimmed().isEmpty())
                << language << ": [" << section.toStdString() << "] " << key.toStdString();
    }
}

TEST(LanguageFiles, EnglishAndSpanishHaveTheSameSectionsAndKeys) {
    const LanguageCatalog::Texts english = shipped("English");
    const LanguageCatalog::Texts spanish = shipped("Spanish");
    // One pass finds only the keys that the second catalog lacks, so the pair is compared both
    // ways. The name belongs to the catalog searched: a key found only in English is reported in
    // the first pass as "Spanish lacks".
    for (const auto& [one, other, name] :
         {std::tuple{&english, &spanish, "Spanish"}, std::tuple{&spanish, &english, "English"}})
        for (auto s = one->begin(); s != one->end(); ++s)
            for (auto k = s->begin(); k != s->end(); ++k)
                EXPECT_TRUE(other->value(s.key()).contains(k.key()))
                    << name << " lacks [" << s.key().toStdString() << "] " << k.key().toStdString();
}
