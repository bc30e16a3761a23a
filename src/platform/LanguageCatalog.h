#pragma once
// Reads the interface texts of one language file, by section and key.
// File format (docs/language-files.md): UTF-8, "[Section]" lines, "Key=Text" lines split at the
// first "=", ";" comments, escapes \n \r \t \\. Section and key match exactly; a value keeps
// its leading and trailing blanks.

#include <QHash>
#include <QString>

#include <memory>

class LanguageCatalog {
public:
    // True when the file of that language in that folder is open for reading.
    bool Open(const QString& language, QString& folder);
    // The text, or "" when the file has none (or no file is open).
    QString GetText(const QString& section, const QString& key) const;

    // The parsed texts of one file: section -> key -> text.
    using Texts = QHash<QString, QHash<QString, QString>>;
    // Parses the content of a language file; tolerant of broken lines (they are skipped).
    static Texts parse(const QByteArray& content);

private:
    std::shared_ptr<const Texts> texts_;
};
