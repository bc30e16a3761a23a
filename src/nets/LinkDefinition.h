#pragma once
// What a link drawn on the current net means to the rest of the document: the border entity
// it adds to the subnet of a refined activity, and the post-state, condition or subprocess
// membership it records in the process definition, with the condition's ids written on the
// link (and up the chain of parent nets for a link from an input entity).
//
// The ends of a link are read from the diagram when the document has one (its surface), else
// from the net's entities (their Type and stored place): a document without a window works on its tree.
// Edits are recorded in the open ModelTransaction.

#include "platform/Xml.h"

#include <QString>

#include <functional>

class BusinessProcess;
class DocumentSurface;

class LinkDefinition {
public:
    // The document's parts the operations work on; net and nets are replaced by what the
    // net manager hands back.
    struct Parts {
        BusinessProcess& process;
        XmlNode& nets;
        XmlNode& net;
        DocumentSurface* surface = nullptr;
        XmlNode languages;  // the document's content languages (a copy)
    };
    // Writes a condition's ids on the link between the two keyed entities (the document's
    // AddDataConditionToLinks).
    using WriteCondition = std::function<void(qint32 sttId, qint32 conditionId, const QString& orgKey,
                                              const QString& dstKey, const XmlNode& description)>;

    explicit LinkDefinition(Parts parts) : p_(std::move(parts)) {}

    // A link between a refined activity and another entity adds to the refined activity's
    // subnet a border entity standing for the other end; any other link changes nothing.
    void addBorderEntity(const QString& orgKey, const QString& dstKey, const QString& entityPatternFolder);

    // Records the link in the process definition by the types of its ends.
    void addLink(const QString& orgKey, const QString& dstKey, const WriteCondition& write);

    // The condition's ids on the link (and on the links into the refined activities above an
    // input entity), its description as the text of every link that carries it, and the net's
    // text display applied again.
    void writeCondition(qint32 sttId, qint32 conditionId, const QString& orgKey, const QString& dstKey,
                        const XmlNode& description);

    // The script of a new condition: a function that answers True.
    static const QString& defaultScript();
    // The kind code of a condition leading to an entity of that type: "L" an activity, "R" else.
    static QString targetKind(const QString& destinationType);

private:
    struct End {
        QString key;
        QString type;
        qint32 id = 0;
        double left = 0, top = 0, width = 0, height = 0;
    };
    End end(const QString& key) const;
    void condition(qint32 sttId, qint32 actId, const End& org, const End& dst, const WriteCondition& write);
    void postState(qint32 actId, qint32 sttId);

    Parts p_;
};
