#pragma once
// The header and footer macros and their expansion into the text the print control takes.
// The macros are the same words in every interface language.

#include <QString>

#include <functional>

namespace PrintFields {

inline const QString Page = QStringLiteral("{PAGE}");
inline const QString PageCount = QStringLiteral("{PAGE COUNT}");
inline const QString Date = QStringLiteral("{DATE}");
inline const QString Time = QStringLiteral("{TIME}");
inline const QString BusinessProcessName = QStringLiteral("{BUSINESS PROCESS NAME}");
inline const QString NetName = QStringLiteral("{NET NAME}");
inline const QString FileName = QStringLiteral("{FILENAME}");
// The print control's page token: each printed page shows its number there.
inline const QString PageToken = QStringLiteral("<PAGE>");
// Stands in front of every printed footer.
inline const QString FooterPrefix = QStringLiteral("DAZUVA Technology \u00AE - ");

// What the macros stand for. The page count is asked once per field, when the field holds it.
struct Values {
    std::function<int()> pageCount;
    QString businessProcessName;
    QString netName;
    QString fileName;
};

// Expands one field: "|" removed, then the macros in the order of the list above; a step
// never rescans what it inserted, the later steps do.
QString ExpandField(const QString& field, const Values& values);
// The three fields expanded and joined by two "|".
QString ReplacePrintFields(const QString& left, const QString& middle, const QString& right, const Values& values);

}  // namespace PrintFields
