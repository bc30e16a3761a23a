#include "platform/diagram/NetFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace NetFormat {

const QStringList& entityTypes() {
    static const QStringList types{Activity, FinalActivity, InitialActivity, ExternalProcess, RefinedActivity,
                                   State,    Subprocess,    Note,            FreeEntity,      OrganizationalFrame,
                                   TitleEntity, InputEntity, OutputEntity};
    return types;
}

bool isEntityType(const QString& type) { return entityTypes().contains(type); }
bool isLinkType(const QString& type) { return type == CommonLink; }
bool isBorderType(const QString& type) { return type == InputEntity || type == OutputEntity; }

QString colorText(qint32 bgr) {
    const quint32 u = quint32(bgr);
    return QString::number(u, 16).toUpper().rightJustified(u <= 0xFFFFFF ? 6 : 8, QLatin1Char('0'));
}

std::optional<qint32> readColor(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.isEmpty() || t.size() > 8) return std::nullopt;
    bool ok = false;
    const quint32 u = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return qint32(u);
}

QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

std::optional<bool> readBool(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("1") || t == QLatin1String("-1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

QString singleText(double value) {
    const float f = float(value);
    if (!std::isfinite(f)) return QStringLiteral("0");
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
    if (r.ec != std::errc()) return QString::number(double(f), 'g', 9);
    QString s = QString::fromLatin1(buffer, r.ptr - buffer);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

std::optional<double> readSingle(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<qint32> readInt(const QString& text) {
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

qint32 parseId(const QString& text, const QString& what) {
    const std::optional<qint32> v = readInt(text);
    if (!v) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch: %1 \"%2\" is not a number").arg(what, text));
    return *v;
}

QString makeKey(qint32 id) { return QStringLiteral("K|") + QString::number(id); }

bool isEntityKey(const QString& key) {
    return key.startsWith(QLatin1String("K|")) && readInt(key.mid(2)).has_value();
}

qint32 keyId(const QString& key) {
    const std::optional<qint32> v = key.startsWith(QLatin1String("K|")) ? readInt(key.mid(2)) : std::nullopt;
    if (!v) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch: the key \"%1\" names no id").arg(key));
    return *v;
}

}  // namespace NetFormat
