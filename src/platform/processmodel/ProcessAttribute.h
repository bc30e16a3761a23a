#pragma once
// Process attributes: `Attributes/Attribute` {AtrId, Description, AtrDataType, SaveLog,
// VisibleFilterInbox, InitialValue, ExtendedValue (base64), FileName, ContentType, Documentation,
// ExtendedDocumentation, ExtendedPropertyValues}, keyed by AtrId without regard to case or
// surrounding blanks. `AtrId`, `AtrDataType`, `VisibleFilterInbox` and `ExtendedDocumentation`
// are fixed names. Reserved attributes ("DataFilesUpload", ...) are ordinary items here.
//
// GetFileName and GetAtrId come from documents: callers must not use them as paths or paste them
// into scripts or queries unchecked.

#include "platform/processmodel/ExtPropValue.h"
#include "platform/processmodel/MultiLanguageText.h"

#include <QByteArray>

class ProcessAttribute : public ExtPropHost<DescribedObject> {
public:
    ProcessAttribute() : ExtPropHost("Attribute") {}
    explicit ProcessAttribute(ModelBinding::Ptr b) : ExtPropHost(std::move(b)) {}

    QString GetAtrId() const {
        PM_OP;
        return text("AtrId", w);
    }
    void SetAtrId(const QString& v) {
        PM_OP;
        setText("AtrId", v, w);
        keysChanged();
    }
    // The data type as a list position in text: "0", "1" or "2".
    QString GetDataType() const;
    void SetDataType(const QString& v) {
        PM_OP;
        setPlain("AtrDataType", v.trimmed(), w);
    }
    qint32 GetSaveLog() const {
        PM_OP;
        return int32("SaveLog", 0, w);
    }
    void SetSaveLog(qint32 v) {
        PM_OP;
        setFlag("SaveLog", v != 0, w);
    }
    // A new attribute is visible in the inbox filter.
    qint32 GetVisibleFilterInbox() const {
        PM_OP;
        return int32("VisibleFilterInbox", 1, w);
    }
    void SetVisibleFilterInbox(qint32 v) {
        PM_OP;
        setFlag("VisibleFilterInbox", v != 0, w);
    }
    QString GetInitialValue() const {
        PM_OP;
        return text("InitialValue", w);
    }
    void SetInitialValue(const QString& v) {
        PM_OP;
        setText("InitialValue", v, w);
    }

    // The whole bytes of an attached file or a grid definition, kept as they are.
    bool HasExtendedValue() const;
    QByteArray GetExtendedValue() const;
    void SetExtendedValue(const QByteArray& bytes);
    // Also empties the file name and the content type.
    void ClearExtendedValue();
    QString GetFileName() const {
        PM_OP;
        return text("FileName", w);
    }
    void SetFileName(const QString& v) {
        PM_OP;
        setText("FileName", v, w);
    }
    QString GetContentType() const {
        PM_OP;
        return text("ContentType", w);
    }
    void SetContentType(const QString& v) {
        PM_OP;
        setText("ContentType", v, w);
    }

    // The attribute's own documentation elements, edited in place by the documentation panel.
    XmlNode GetDocumentation() {
        PM_OP;
        return documentation(w);
    }
    XmlNode GetExtendedDocumentation() const {
        PM_OP;
        return extendedDocumentation(w);
    }
};

class ProcessAttributes : public ModelCollection<ProcessAttribute, QString> {
public:
    static const KeySpec Spec;
    ProcessAttributes() : ModelCollection(Spec) {}
    explicit ProcessAttributes(ModelBinding::Ptr b) : ModelCollection(Spec, std::move(b)) {}
};
