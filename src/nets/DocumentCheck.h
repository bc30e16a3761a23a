#pragma once
// The one check of a document between its parse and its opening. It refuses a tree that lacks
// what loading needs, and every tree that the save preparation would refuse, so that what
// opens can be saved again: the same readers (NetGraph, the membership walk, the process
// model) meet the same elements here as at a save. Entities without their working Mark get
// the default, "0"; nothing else is repaired.
//
// A refusal is a Failure whose description says what is wrong in the document's words: which
// net, which entity, which value.

#include "platform/Xml.h"

#include <QSet>

class BusinessProcess;
class NetGraph;

class DocumentCheck {
public:
    explicit DocumentCheck(XmlDocument& dom) : dom_(dom) {}

    // Fails at the first fault; afterwards repairs() tells how many Marks were added and
    // agrees() whether the process definition agrees with the nets: the pass after a deletion
    // would change nothing (false also where that pass could not read the document).
    void run();
    int repairs() const { return repairs_; }
    bool agrees() const { return agrees_; }

private:
    void requiredElements() const;
    void addMissingMarks();
    void nets(const NetGraph& graph) const;
    // Returns the subprocesses whose member lists the save works out again.
    QSet<qint32> memberships(const NetGraph& graph, BusinessProcess& process) const;
    void processDefinition(const NetGraph& graph, BusinessProcess& process, const QSet<qint32>& walked) const;
    void permissions() const;
    void reportFilters() const;
    bool definitionAgrees(const XmlNode& nets, const NetGraph& graph, BusinessProcess& process) const;

    XmlDocument& dom_;
    int repairs_ = 0;
    bool agrees_ = false;
};
