#pragma once
// The edits that one user action makes to the process definition and the nets, taken back
// together when the action fails, so that a failure never leaves a pre-state without its
// condition, a subprocess without its state or a border entity without its ids.
//
// Only what the action touches is recorded, before it changes (a whole-document copy would
// cost more than the action itself on a large document):
//   keep(element)      the element is about to change in place: a copy is kept;
//   grow(element)      children are about to be appended to the element;
//   removing(element)  the element is about to leave its parent.
// Record an element before anything inside it. Recording does nothing while no transaction
// is open.
//
// Transactions nest: an inner one that fails takes back its own edits and lets the failure go
// on; one that succeeds leaves its edits to the outer one. The outermost decides for all.
// One thread: the open transactions form one stack.

#include "platform/Xml.h"

#include <cstddef>
#include <type_traits>

class ModelTransaction {
public:
    ModelTransaction();
    // Takes back the edits recorded since it opened unless commit() ran.
    ~ModelTransaction();
    ModelTransaction(const ModelTransaction&) = delete;
    ModelTransaction& operator=(const ModelTransaction&) = delete;

    void commit();

    static void keep(const XmlNode& element);
    static void grow(const XmlNode& element);
    static void removing(const XmlNode& element);
    static bool open();

    // Runs body in a transaction of its own: its edits stay when it returns, go when it fails.
    template <class F>
    static decltype(auto) run(F&& body) {
        ModelTransaction transaction;
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            transaction.commit();
        } else {
            decltype(auto) result = body();
            transaction.commit();
            return result;
        }
    }

private:
    void rollback();

    std::size_t mark_ = 0;
    bool committed_ = false;
};
