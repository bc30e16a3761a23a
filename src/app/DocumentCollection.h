#pragma once
// The open documents of the application, in the order they were added, keyed by DocKey.
//
// Documents are held by shared ownership: whoever runs an operation of a document keeps a
// reference for as long as the operation runs, so a document that leaves the collection in
// the middle of its own DocClose lives until DocClose has returned. The last reference
// hands the document to the event loop for deletion (deleteLater), never deletes it inside
// the call that dropped it.

#include "base/Failure.h"

#include <QList>
#include <QString>

#include <memory>

class cDocument;

class DocumentCollection {
public:
    using Ptr = std::shared_ptr<cDocument>;

    // A new, empty document owned as described above.
    static Ptr make();

    int Count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }
    // Fails with 5 when the key is missing.
    Ptr item(const QString& key) const;
    Ptr find(const QString& key) const;  // null when missing
    Ptr at(int index) const;             // 0-based; fails with 9 outside
    Ptr first() const { return at(0); }
    QList<Ptr> list() const;
    bool holds(const cDocument* document) const;

    // Fails with 457 when the key is taken.
    void Add(const Ptr& document, const QString& key);
    // Fails with 5 when the key is missing.
    void Remove(const QString& key);

private:
    int indexOf(const QString& key) const;
    struct Entry {
        QString key;
        Ptr document;
    };
    QList<Entry> items_;
};
