/*
 * Reads and writes an attribute's data type and its extended value, bytes held as base64 text in
 * one XML element, with blank text counting as no value.
 */
#include "platform/processmodel/ProcessAttribute.h"

using namespace modelxml;

const KeySpec ProcessAttributes::Spec{"ProcessAttributes", "Attributes", "Attribute", "AtrId", nullptr,
                                      KeyKind::Folded,     true};

QString ProcessAttribute::GetDataType() const {
    PM_OP;
    const pugi::xml_node t = child(raw(w), "AtrDataType");
    // A missing or blank element reads as "0", while " 2 " reads as "2".
    const QString v = textOf(t).trimmed();
    return v.isEmpty() ? QStringLiteral("0") : v;
}

bool ProcessAttribute::HasExtendedValue() const {
    PM_OP;
    return !textOf(child(raw(w), "ExtendedValue")).trimmed().isEmpty();
}

QByteArray ProcessAttribute::GetExtendedValue() const {
    PM_OP;
    const QByteArray text = textOf(child(raw(w), "ExtendedValue")).trimmed().toLatin1();
    // Without the abort flag Qt skips characters outside the base64 alphabet and returns damaged
    // bytes. Empty text decodes to an empty array, so a missing value does not raise.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) raise(FailureNo::TypeMismatch, QStringLiteral("The stored value is not valid base64"), w);
    return *decoded;
}

void ProcessAttribute::SetExtendedValue(const QByteArray& bytes) {
    PM_OP;
    setPlain("ExtendedValue", QString::fromLatin1(bytes.toBase64()), w);
}

void ProcessAttribute::ClearExtendedValue() {
    PM_OP;
    setPlain("ExtendedValue", QString(), w);
    setText("FileName", QString(), w);
    setText("ContentType", QString(), w);
}
