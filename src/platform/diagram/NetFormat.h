#pragma once
// Names and value forms of the net storage format (docs/net-format.md): the entity and link
// types, the text forms of colours, Booleans, single-precision numbers and ids, and the
// diagram keys. Shared by the net manager and by whoever applies a net's stored look; the
// forms are the same as those of the stored look of nodes and links (DiagramGraphic).

#include "base/Failure.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace NetFormat {

// Entity types, compared exactly (letter case matters).
inline const QString Activity = QStringLiteral("Activity");
inline const QString FinalActivity = QStringLiteral("FinalActivity");
inline const QString InitialActivity = QStringLiteral("Initial_Activity");
inline const QString ExternalProcess = QStringLiteral("External_Process");
inline const QString RefinedActivity = QStringLiteral("Refined_Activity");
inline const QString State = QStringLiteral("State");
inline const QString Subprocess = QStringLiteral("Subprocess");
inline const QString Note = QStringLiteral("Note");
inline const QString FreeEntity = QStringLiteral("FreeEntity");
inline const QString OrganizationalFrame = QStringLiteral("Organizational_Frame");
inline const QString TitleEntity = QStringLiteral("TitleEntity");
inline const QString InputEntity = QStringLiteral("InputEntity");
inline const QString OutputEntity = QStringLiteral("OutputEntity");
// The one link type.
inline const QString CommonLink = QStringLiteral("Common_Link");

// The 13 entity types, in the order of the format's table.
const QStringList& entityTypes();
bool isEntityType(const QString& type);
bool isLinkType(const QString& type);
// "InputEntity" or "OutputEntity": the border entities of a subnet.
bool isBorderType(const QString& type);

// Ids handed out stay within 1..MaxId: the save step reads them as 16-bit numbers.
constexpr qint32 MaxId = 32767;

// Colours: upper-case hex, 6 digits for 0..FFFFFF, else the 8 digits of the 32-bit pattern.
QString colorText(qint32 bgr);
// 1 to 8 hex digits ("&h" or "0x" prefix allowed) as unsigned 32-bit, then taken as signed.
std::optional<qint32> readColor(const QString& text);

// Booleans: written "1"/"0"; "1", "-1", "true" and "0", "false" read (any case, trimmed).
QString boolText(bool value);
std::optional<bool> readBool(const QString& text);

// Single-precision numbers: '.' as decimal point, the shortest text that reads back the same
// single-precision value; ',' is read as a decimal point too. Read values are single-precision.
QString singleText(double value);
std::optional<double> readSingle(const QString& text);

// Whole numbers (ids, codes): decimal, blanks trimmed.
std::optional<qint32> readInt(const QString& text);
// An id read from an element's text; a text that is no number fails with 13 naming what.
qint32 parseId(const QString& text, const QString& what);

// Diagram keys: "K|" followed by the id. keyId fails with 13 when the key holds no number.
QString makeKey(qint32 id);
qint32 keyId(const QString& key);
bool isEntityKey(const QString& key);

// The look of a net that lacks a Properties child (the values of the shipped net pattern).
namespace NetDefaults {
constexpr bool ShowGrid = true;
constexpr bool SnapToGrid = false;
constexpr double GridSize = 120;
constexpr qint32 GridColor = 0xC0C0C0;
constexpr qint32 GridStyle = 0;
constexpr qint32 BackColor = 0xFFFFFF;
constexpr qint32 ZoomLevel = 100;
constexpr qint32 ShowTexts = 2;  // 2 texts shown, 1 hidden
}  // namespace NetDefaults

}  // namespace NetFormat
