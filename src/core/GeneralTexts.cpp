// Placeholder until interface texts land.
#include "core/General.h"
#include "core/TextLoader.h"

namespace General {

QString GetTextLanguage(const QString& section, const QString& key) {
    TextLoader texts;
    const QString t = texts.isOpen() ? texts.get(section.trimmed(), key.trimmed()) : QString();
    if (!t.isEmpty()) return t;
    return texts.language() == QLatin1String("Spanish") ? QStringLiteral("No Definido") : QStringLiteral("No Tag Define");
}

}  // namespace General
