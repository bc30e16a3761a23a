#pragma once
// The script a new condition starts with: it holds in every case.

#include <QString>

namespace script {
inline const QString& defaultConditionScript() {
    static const QString text = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");
    return text;
}
}  // namespace script
