/*
 * Keeps the open documents in one list, so positions follow the order of adding. Key lookups scan
 * it through indexOf, and Add refuses a key already present, which leaves at most one entry per
 * key.
 */
#include "app/DocumentCollection.h"

#include "document/cDocument.h"

DocumentCollection::Ptr DocumentCollection::make() {
    // A document may drop its last reference inside one of its own operations (its close
    // raises DocDestroy, whose handler takes it out of the collection): the event loop
    // deletes it once every call has returned.
    return Ptr(new cDocument(), [](cDocument* d) { d->deleteLater(); });
}

// The match is exact, case included; callers must test for -1 before they index items_.
int DocumentCollection::indexOf(const QString& key) const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_.at(i).key == key) return i;
    return -1;
}

DocumentCollection::Ptr DocumentCollection::item(const QString& key) const {
    const int i = indexOf(key);
    if (i < 0)
        throw Failure(FailureNo::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: no open document has the key %1").arg(key));
    return items_.at(i).document;
}

// Unlike item(), a missing key is an ordinary answer here: the caller tests for null.
DocumentCollection::Ptr DocumentCollection::find(const QString& key) const {
    const int i = indexOf(key);
    return i < 0 ? nullptr : items_.at(i).document;
}

// With three documents 0 to 2 pass, while -1 and 3 fail; an empty collection fails for every
// index, and so does first().
DocumentCollection::Ptr DocumentCollection::at(int index) const {
    if (index < 0 || index >= items_.size())
        throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return items_.at(index).document;
}

// The copied pointers share ownership, so a caller can walk the result while documents close and
// leave the collection.
QList<DocumentCollection::Ptr> DocumentCollection::list() const {
    QList<Ptr> all;
    all.reserve(items_.size());
    for (const Entry& e : items_) all.append(e.document);
    return all;
}

// Compares addresses, not keys, and never dereferences the pointer given.
bool DocumentCollection::holds(const cDocument* document) const {
    for (const Entry& e : items_)
        if (e.document.get() == document) return true;
    return false;
}

void DocumentCollection::Add(const Ptr& document, const QString& key) {
    if (indexOf(key) >= 0)
        throw Failure(457, QStringLiteral("This key is already associated with an element of this collection"));
    items_.append({key, document});
}

void DocumentCollection::Remove(const QString& key) {
    const int i = indexOf(key);
    if (i < 0)
        throw Failure(FailureNo::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: no open document has the key %1").arg(key));
    // Later entries move down one: with index 1 removed, the former index 2 answers to 1.
    items_.removeAt(i);
}
