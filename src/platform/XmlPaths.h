#pragma once
// Elements found by a plain path of child names, read straight off the tree: for the walks of
// a load over every entity of a large document, where a query and a handle for each element
// passed over cost more than the work done on it.

#include "platform/Xml.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

// The elements at a path of child names from the top of dom ({"BPDefinition", "Properties"}),
// in document order: the nodes dom.selectNodes("/BPDefinition/Properties") gives. The path
// starts at the root element; the attic beside it (the removed nodes) is on none.
template <class Names = std::initializer_list<const char*>>
std::vector<pugi::xml_node> elementsAt(const XmlDocument& dom, const Names& path) {
    std::vector<pugi::xml_node> at, next;
    const pugi::xml_node root = dom.documentElement().raw();
    if (path.size() == 0 || !root || std::strcmp(root.name(), *path.begin()) != 0) return at;
    at.push_back(root);
    for (auto name = std::next(path.begin()); name != path.end(); ++name) {
        next.clear();
        for (const pugi::xml_node parent : at)
            for (pugi::xml_node c = parent.child(*name); c; c = c.next_sibling(*name))
                if (c.type() == pugi::node_element) next.push_back(c);
        at.swap(next);
    }
    return at;
}
