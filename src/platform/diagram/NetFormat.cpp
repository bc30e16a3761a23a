/*
 * Converts the values of the net format between text and C++ types and names the accepted entity
 * and link types. Colours, Booleans and single-precision numbers are delegated to DiagramGraphic,
 * whose success flag and output argument become an optional here. Whole numbers are parsed in
 * readInt, on which parseId and the diagram keys rest; those two throw a type mismatch where the
 * read functions return nothing.
 */
#include "platform/diagram/NetFormat.h"

#include "platform/diagram/DiagramGraphic.h"

namespace NetFormat {

// The list is built at the first call and then shared, so the returned reference stays valid.
const QStringList& entityTypes() {
    static const QStringList types{
        Activity, FinalActivity, InitialActivity,     ExternalProcess, RefinedActivity, State,       Subprocess,
        Note,     FreeEntity,    OrganizationalFrame, TitleEntity,     InputEntity,     OutputEntity};
    return types;
}

bool isEntityType(const QString& type) { return entityTypes().contains(type); }
bool isLinkType(const QString& type) { return type == CommonLink; }
bool isBorderType(const QString& type) { return type == InputEntity || type == OutputEntity; }

// The value forms are those of the stored look of nodes and links: one implementation.

QString colorText(qint32 bgr) { return DiagramGraphic::colorText(bgr); }

std::optional<qint32> readColor(const QString& text) {
    int bgr = 0;
    if (!DiagramGraphic::colorFromText(text, bgr)) return std::nullopt;
    return bgr;
}

QString boolText(bool value) { return DiagramGraphic::boolText(value); }

std::optional<bool> readBool(const QString& text) {
    bool value = false;
    if (!DiagramGraphic::boolFromText(text, value)) return std::nullopt;
    return value;
}

QString singleText(double value) { return DiagramGraphic::singleText(value); }

std::optional<double> readSingle(const QString& text) {
    double value = 0;
    if (!DiagramGraphic::singleFromText(text, value)) return std::nullopt;
    return value;
}

std::optional<qint32> readInt(const QString& text) {
    bool ok = false;
    // The fixed base 10 means that "0x10" is rejected and "010" reads as 10.
    const qint32 v = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

qint32 parseId(const QString& text, const QString& what) {
    const std::optional<qint32> v = readInt(text);
    if (!v)
        throw Failure(FailureNo::TypeMismatch,
                      QStringLiteral("Type mismatch: %1 \"%2\" is not a number").arg(what, text));
    return *v;
}

QString makeKey(qint32 id) { return QStringLiteral("K|") + QString::number(id); }

bool isEntityKey(const QString& key) { return key.startsWith(QLatin1String("K|")) && readInt(key.mid(2)).has_value(); }

// "K|12" gives 12; "12" fails for lack of the prefix and "K|" because no digits follow it.
qint32 keyId(const QString& key) {
    const std::optional<qint32> v = key.startsWith(QLatin1String("K|")) ? readInt(key.mid(2)) : std::nullopt;
    if (!v)
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch: the key \"%1\" names no id").arg(key));
    return *v;
}

}  // namespace NetFormat
