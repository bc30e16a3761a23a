#include "platform/Xml.h"

#include "platform/WholeFile.h"
#include "platform/XmlChangeLog.h"
#include "platform/XmlInput.h"

#include <QBuffer>
#include <QFile>
#include <QHashFunctions>
#include <QScopeGuard>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

// What a watch of one element's children has seen since its last take (XmlChildWatch).
struct XmlWatchState {
    bool lost = false;
    std::vector<pugi::xml_node> children;
    std::vector<std::vector<std::string>> quiet;  // paths of names below a child, not told
};

namespace {
// Past this many noted children a watcher reads every child again rather than each noted one.
constexpr size_t kWatchedChangesKept = 4096;
// Reads of watches (XmlChildWatch::take), in any tree: a child noted before one must be noted
// again after it.
std::atomic<quint64> watchReads{0};
}  // namespace

struct XmlHolder {
    pugi::xml_document doc;
    pugi::xml_node attic;   // removed and not yet appended nodes live here
    bool fragment = false;  // top-level nodes are detached nodes, not a document's root
    quint64 edits = 0;      // changes since the tree was parsed
    bool refusing = false;  // XmlDocument::changesNothing runs: every change is refused
    bool refused = false;   // one was, since it began

    // Every change through the layer counts here first, before anything changes.
    void edit() {
        if (refusing) {
            refused = true;
            throw XmlChangeRefused("The tree was to stay as it is");
        }
        ++edits;
    }
    quint64 structure = 0;   // insertions and removals of nodes, ever (never reset)
    quint64 unsettling = 0;  // XmlDocument::unsettlingChanges

    // A node that got its value or its place: counted when a parse may not read it back there.
    void placed(pugi::xml_node n) {
        if (!XmlStep::readsBackInPlace(n)) ++unsettling;
    }
    // A copy of a node just put under parent, whose coming the change log has noted: a made
    // element for the log, told to the watches, and counted when it may not read back alike.
    void copiedIn(pugi::xml_node parent, pugi::xml_node copy);
    // A node about to leave its siblings: the texts on either side of it come together.
    void leaving(pugi::xml_node n) {
        if (n.previous_sibling().type() == pugi::node_pcdata && n.next_sibling().type() == pugi::node_pcdata)
            ++unsettling;
    }
    QString parseError;
    std::unique_ptr<XmlChangeLog> changes;  // running while the undo history notes steps

    // Every change of the tree goes through here before it is made: element is the element
    // whose children (or text children) change; op says which child comes or goes, where known.
    // watchedAs, when given, is what the watches hear of instead (element or its parent);
    // coming, the name of the element that comes into element or leaves it, when one does.
    void noteChange(pugi::xml_node element, const XmlChangeLog::Op& op = {}, pugi::xml_node watchedAs = {},
                    const char* coming = nullptr) {
        if (!watches.empty() && element) {
            if (!watchedAs || watchedAs == element) {
                noteBelowWatched(element, coming);
            } else {
                noteBelowWatched(watchedAs);
                noteChild(watchedAs, element);
            }
        }
        if (quietPaths.empty() || !element || !insideQuiet(element)) ++loud;
        if (!changes || !element || element == attic) return;
        if (element.type() == pugi::node_document)
            changes->touchDocument();
        else
            changes->touch(element, op);
    }

    // Changes outside the elements at quietPaths (XmlDocument::setQuietPaths), ever.
    quint64 loud = 0;
    std::vector<std::vector<std::string>> quietPaths;

    // Moves when the watches or the quiet paths change, or a watch is read: what a run of
    // writes learnt at its first note no longer holds.
    quint64 noteEpoch = 0;
    // The run of writes of one XmlFields (the last one made on this tree) on its element: the
    // first change notes the whole way up; after it, the watched elements above the element
    // hold its place already, and whether it lies below a quiet path is known.
    struct FieldsRun {
        const XmlFields* owner = nullptr;
        pugi::xml_node element;
        bool noted = false;
        bool quiet = false;
        quint64 epoch = 0;
        quint64 reads = 0;
        // Past the element's last child: that child, while the look-ups' name bits cover all.
        pugi::xml_node covered;
        bool coveredAll = false;
    } fieldsRun;

    // noteChange for the run's element (changing is the element) or one of its children.
    void noteFieldChange(const XmlFields* owner, pugi::xml_node element, pugi::xml_node changing) {
        FieldsRun& run = fieldsRun;
        const quint64 reads = watchReads.load(std::memory_order_relaxed);
        if (run.owner != owner || run.element != element || !run.noted || run.epoch != noteEpoch ||
            run.reads != reads) {
            // The watches hear of the run's element, as of the later writes: a watch that
            // leaves out what lies below some child hears of them all alike.
            noteChange(changing, {}, element);
            if (run.owner != owner || run.element != element) run = {};
            run.owner = owner;
            run.element = element;
            run.noted = true;
            run.quiet = !quietPaths.empty() && insideQuiet(element);
            run.epoch = noteEpoch;
            run.reads = reads;
            return;
        }
        if (changing != element) noteChild(element, changing);
        if (quietPaths.empty() || !(run.quiet || insideQuiet(changing))) ++loud;
        if (changes && changing != attic) changes->touch(changing);
    }
    std::vector<const char*> chain;  // reused by insideQuiet

    // Whether element lies in the tree at or below the end of one of quietPaths.
    bool insideQuiet(pugi::xml_node element) {
        chain.clear();
        pugi::xml_node n = element;
        for (; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n.name());
        if (!n || n != doc) return false;  // detached, or in the attic
        for (const std::vector<std::string>& path : quietPaths) {
            if (chain.size() < path.size()) continue;
            bool same = true;
            for (size_t i = 0; i < path.size() && same; ++i) same = path[i] == chain[chain.size() - 1 - i];
            if (same) return true;
        }
        return false;
    }

    // Watches of elements' children (XmlNode::watchChildren), by element.
    std::unordered_map<const void*, std::vector<std::weak_ptr<XmlWatchState>>> watches;

    // changed is the element that changes below child (none: child itself comes or goes),
    // coming the name of an element that comes into changed or leaves it.
    void noteWatched(std::vector<std::weak_ptr<XmlWatchState>>& list, pugi::xml_node child, pugi::xml_node changed = {},
                     const char* coming = nullptr) {
        for (auto it = list.begin(); it != list.end();) {
            const std::shared_ptr<XmlWatchState> state = it->lock();
            if (!state) {
                it = list.erase(it);
                continue;
            }
            ++it;
            if (state->lost || (!state->children.empty() && state->children.back() == child)) continue;
            if (!state->quiet.empty() && changed && quietBelow(state->quiet, child, changed, coming)) continue;
            state->children.push_back(child);
            if (state->children.size() > kWatchedChangesKept) {
                state->lost = true;
                state->children.clear();
            }
        }
    }

    // child was (or is about to be) inserted into or removed from parent's children.
    void noteChild(pugi::xml_node parent, pugi::xml_node child) {
        if (watches.empty() || !parent || !child) return;
        const auto it = watches.find(parent.internal_object());
        if (it != watches.end()) noteWatched(it->second, child);
    }

    // Something below element changes: each watched ancestor hears of its child on the way.
    void noteBelowWatched(pugi::xml_node element, const char* coming = nullptr) {
        for (pugi::xml_node below = element, n = element.parent(); n; below = n, n = n.parent()) {
            const auto it = watches.find(n.internal_object());
            if (it != watches.end()) noteWatched(it->second, below, element, coming);
        }
    }

    // Whether changed (or the element named coming, which comes into it or leaves it) lies at
    // or below the end of one of paths, taken from child down.
    static bool quietBelow(const std::vector<std::vector<std::string>>& paths, pugi::xml_node child,
                           pugi::xml_node changed, const char* coming) {
        const char* down[8];  // the names from child's child down to changed, deepest last
        size_t depth = 0;
        for (pugi::xml_node n = changed; n != child; n = n.parent()) {
            if (!n || depth + 1 == std::size(down)) return false;
            ++depth;
        }
        size_t i = depth;
        for (pugi::xml_node n = changed; n != child; n = n.parent()) down[--i] = n.name();
        if (coming) down[depth++] = coming;
        for (const std::vector<std::string>& path : paths) {
            if (path.size() > depth) continue;
            bool same = true;
            for (size_t k = 0; k < path.size() && same; ++k) same = path[k] == down[k];
            if (same) return true;
        }
        return false;
    }

    void loseWatches() {
        for (auto& [element, list] : watches)
            for (const auto& weak : list)
                if (const auto state = weak.lock()) {
                    state->lost = true;
                    state->children.clear();
                }
    }

    // Data kept about nodes of this tree by their users (XmlNode::attachment).
    std::map<std::pair<const void*, const void*>, std::shared_ptr<void>> attachments;

    // Insertions and removals among the children of the nodes asked about (XmlNode::childEdits).
    // A count starts at the value of structure, and moves with it, so it never repeats.
    std::unordered_map<const void*, quint64> childCounts;
    quint64 anywhere = 0;  // changes counted by structuralAnywhere

    // Children of parent were inserted or removed.
    void structural(pugi::xml_node parent) {
        ++structure;
        if (childCounts.empty()) return;
        const auto it = childCounts.find(parent.internal_object());
        if (it != childCounts.end()) it->second = structure;
    }

    // Nodes were inserted or removed where the layer cannot tell (a new tree, an undo step):
    // every count moves.
    void structuralAnywhere() {
        ++noteEpoch;
        ++structure;
        ++anywhere;
        ++loud;
        childCounts.clear();
        loseWatches();
    }

    // A new tree: what was kept about the old one goes.
    void replaced() {
        attic = pugi::xml_node();
        attachments.clear();
        structuralAnywhere();
        watches.clear();  // the watched elements are gone, and their addresses may come again
    }

    pugi::xml_node atticNode() {
        if (!attic) {
            attic = doc.append_child(pugi::node_element);
            attic.set_name("procyra.attic");
        }
        return attic;
    }
};

namespace {

const char* kLayer = "XmlNode";

std::string utf8(const QString& s) { return s.toStdString(); }
// A value as the tree keeps it: what no file could hold (a control character pasted into a
// name) is left out here, so the tree never holds what a save would write and an open refuse.
std::string storedText(const QString& value) {
    std::string text = value.toStdString();
    std::string buffer;
    if (xmlinput::storable(text, buffer).data() == text.data()) return text;
    return buffer;
}
QString fromUtf8(const char* s) { return QString::fromUtf8(s); }

Failure objectNotSet(const char* what) {
    return Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"),
                   QStringLiteral(" %1.%2() ").arg(QLatin1String(kLayer), QLatin1String(what)));
}

Failure invalid(const QString& description, const char* what) {
    return Failure(FailureNo::InvalidArgument, description,
                   QStringLiteral(" %1.%2() ").arg(QLatin1String(kLayer), QLatin1String(what)));
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Prints straight into a file: a document of many megabytes never sits in memory as one piece.
struct DeviceWriter : pugi::xml_writer {
    QIODevice& out;
    bool failed = false;
    explicit DeviceWriter(QIODevice& o) : out(o) {}
    void write(const void* data, size_t size) override {
        if (!failed && out.write(static_cast<const char*>(data), qint64(size)) != qint64(size)) failed = true;
    }
};

std::string printNode(const pugi::xml_node& node) {
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.out);
}

// Compiled queries, one per expression and set of variable names: values are bound, never pasted.
struct CompiledQuery {
    std::unique_ptr<pugi::xpath_variable_set> vars;
    std::unique_ptr<pugi::xpath_query> query;
};

CompiledQuery& compiled(const QString& xpath, const XPathVars& vars) {
    static std::unordered_map<std::string, CompiledQuery> cache;
    std::string key = utf8(xpath);
    for (const auto& [name, value] : vars.items()) {
        key += '\x1f';
        key += utf8(name);
        key += char('0' + value.index());
    }
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    CompiledQuery c;
    c.vars = std::make_unique<pugi::xpath_variable_set>();
    for (const auto& [name, value] : vars.items()) {
        const std::string n = utf8(name);
        if (std::holds_alternative<QString>(value))
            c.vars->add(n.c_str(), pugi::xpath_type_string);
        else if (std::holds_alternative<double>(value))
            c.vars->add(n.c_str(), pugi::xpath_type_number);
        else
            c.vars->add(n.c_str(), pugi::xpath_type_boolean);
    }
    try {
        c.query = std::make_unique<pugi::xpath_query>(utf8(xpath).c_str(), c.vars.get());
    } catch (const pugi::xpath_exception& e) {
        throw Failure(FailureNo::XmlError, QStringLiteral("Invalid XPath '%1': %2").arg(xpath, fromUtf8(e.what())),
                      QStringLiteral(" XmlNode.selectNodes() "));
    }
    return cache.emplace(std::move(key), std::move(c)).first->second;
}

pugi::xpath_node_set evaluate(const pugi::xml_node& context, const QString& xpath, const XPathVars& vars) {
    CompiledQuery& c = compiled(xpath, vars);
    for (const auto& [name, value] : vars.items()) {
        const std::string n = utf8(name);
        if (const auto* s = std::get_if<QString>(&value))
            c.vars->set(n.c_str(), utf8(*s).c_str());
        else if (const auto* d = std::get_if<double>(&value))
            c.vars->set(n.c_str(), *d);
        else
            c.vars->set(n.c_str(), std::get<bool>(value));
    }
    try {
        return c.query->evaluate_node_set(context);
    } catch (const pugi::xpath_exception& e) {
        throw Failure(FailureNo::XmlError,
                      QStringLiteral("XPath '%1' does not select nodes: %2").arg(xpath, fromUtf8(e.what())),
                      QStringLiteral(" XmlNode.selectNodes() "));
    }
}

// True when node lies in the attic: removed, or created and not yet appended.
bool inAttic(pugi::xml_node node, const pugi::xml_node& attic) {
    if (!attic) return false;
    for (pugi::xml_node n = node; n; n = n.parent())
        if (n == attic) return true;
    return false;
}

bool isAncestorOrSelf(pugi::xml_node candidate, pugi::xml_node node) {
    for (pugi::xml_node n = node; n; n = n.parent())
        if (n == candidate) return true;
    return false;
}

// Deeper trees are refused when parsed, so no reader of the program (several walk the tree
// by recursion) meets one.
constexpr int MaxDepth = 1000;

// Clears what a parse replaces.
void beginParse(XmlHolder& h) {
    h.changes.reset();
    h.replaced();
    h.parseError.clear();
    h.edits = 0;
    ++h.unsettling;  // a new tree: whether it reads back alike is not the layer's to tell
}

// Leaves the document empty with the reason; false.
bool refuse(XmlHolder& h, const QString& why) {
    beginParse(h);
    h.doc.reset();
    h.parseError = why;
    return false;
}

QString withLine(const QString& what, qint64 line) { return QStringLiteral("%1 (line %2)").arg(what).arg(line); }

// A fault of a parsed tree and the offset of its node in the text parsed.
struct TreeFault {
    QString what;
    ptrdiff_t offset = -1;
};

// What the parser lets through and a strict reader (or the next save) would not: a second
// top-level element (the save writes the root alone), text beside the root, elements nested
// deeper than MaxDepth, names that are no XML names, an attribute given twice, and with values,
// text that holds a character XML does not allow (made by a reference). Without recursion.
std::optional<TreeFault> treeFault(const pugi::xml_document& doc, bool values) {
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && c != root)
            return TreeFault{QStringLiteral("More than one root element"), c.offset_debug()};
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            return TreeFault{QStringLiteral("Text outside the root element"), c.offset_debug()};
    }
    const auto badText = [](pugi::xml_node n) {
        return TreeFault{QStringLiteral("Text holds a character that XML does not allow"), n.offset_debug()};
    };
    // ASCII names without a colon the parser read by the rules of XML; others are judged once
    // each (a name is held by the tree while it is walked).
    std::unordered_map<std::string_view, bool> judged;
    const auto isName = [&judged](const char* name) {
        const char* end = name;
        while (static_cast<unsigned char>(*end) - 1u < 0x7Fu && *end != ':') ++end;
        if (!*end) return true;
        const auto [at, added] = judged.try_emplace(name, false);
        if (added) at->second = xmlinput::isName(name);
        return at->second;
    };
    int depth = 0;
    pugi::xml_node c = root;
    while (c) {
        if (c.type() == pugi::node_element) {
            if (!isName(c.name()))
                return TreeFault{QStringLiteral("'%1' is not an XML name").arg(QString::fromUtf8(c.name())),
                                 c.offset_debug()};
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                if (!isName(a.name()))
                    return TreeFault{QStringLiteral("'%1' is not an XML name").arg(QString::fromUtf8(a.name())),
                                     c.offset_debug()};
                for (pugi::xml_attribute b = c.first_attribute(); b != a; b = b.next_attribute())
                    if (std::strcmp(a.name(), b.name()) == 0)
                        return TreeFault{
                            QStringLiteral("The attribute '%1' is given twice").arg(QString::fromUtf8(a.name())),
                            c.offset_debug()};
                if (values && !xmlinput::isText(a.value()))
                    return TreeFault{QStringLiteral("An attribute holds a character that XML does not allow"),
                                     c.offset_debug()};
            }
        } else if (values && !xmlinput::isText(c.value())) {
            return badText(c);
        }
        if (const pugi::xml_node down = c.first_child()) {
            if (++depth > MaxDepth)
                return TreeFault{QStringLiteral("Elements are nested deeper than %1 levels").arg(MaxDepth),
                                 c.offset_debug()};
            if (down.next_sibling() || down.type() == pugi::node_element) {
                c = down;
                continue;
            }
            // A lone text: nothing stands below it.
            if (values && !xmlinput::isText(down.value())) return badText(down);
            --depth;
        }
        pugi::xml_node next = c.next_sibling();
        while (!next) {
            c = c.parent();
            if (!c || c == root.parent()) return std::nullopt;
            --depth;
            next = c.next_sibling();
        }
        c = next;
    }
    return std::nullopt;
}

// The checks of scanned UTF-8 text that need it as read, before the parser writes over it: text
// before the root element, and references the parser would turn into characters XML does not
// allow. tailLine: the line of text after the root, 0 when there is none; it is told only of a
// text that parses, as a document cut short ends in text too and the parser names that first.
bool checkUnparsed(XmlHolder& h, const char* text, qsizetype size, const xmlinput::Utf8Scan& scan, qint64& tailLine) {
    const qsizetype before = xmlinput::textBeforeRoot(text, size);
    if (before >= 0)
        return refuse(h, withLine(QStringLiteral("Text before the root element"), xmlinput::lineAt(text, before)));
    const qsizetype after = xmlinput::textAfterRoot(text, size);
    tailLine = after >= 0 ? xmlinput::lineAt(text, after) : 0;
    if (!scan.references().empty()) {
        const qsizetype at = xmlinput::expandedReference(text, size, scan.references());
        if (at >= 0) {
            QByteArray reference(text + at, std::min<qsizetype>(size - at, 24));
            reference.truncate(reference.indexOf(';') + 1);
            return refuse(h, withLine(QStringLiteral("The reference %1 names a character that XML does not allow")
                                          .arg(QString::fromLatin1(reference)),
                                      xmlinput::lineAt(text, at)));
        }
    }
    return true;
}

// Ends a parse: the parser's failure or the faults of the tree it made, named with the line of
// their offset (lineOf, asked once the tree is gone); the tree is kept only when there is none.
bool settleParse(XmlHolder& h, const pugi::xml_parse_result& r, bool checkValues, qint64 tailLine,
                 const std::function<qint64(qsizetype)>& lineOf) {
    QString what;
    qsizetype offset = -1;
    if (!r) {
        what = QString::fromUtf8(r.description());
        offset = r.offset;
    } else if (!h.doc.document_element()) {
        what = QStringLiteral("No root element");
    } else if (const std::optional<TreeFault> fault = treeFault(h.doc, checkValues)) {
        what = fault->what;
        offset = fault->offset;
    } else if (tailLine > 0) {
        h.doc.reset();
        h.parseError = withLine(QStringLiteral("Text after the root element"), tailLine);
        return false;
    } else {
        return true;
    }
    h.doc.reset();  // before the line is counted: a failure costs no more memory than the parse
    h.parseError = offset >= 0 ? withLine(what, lineOf(offset)) : what;
    return false;
}

// A note for a fault of text read as UTF-8 whose declaration names a wide encoding.
QString declaredWide(const xmlinput::Reading& reading) {
    if (reading.encoding != xmlinput::Encoding::Utf8 || reading.declared.isEmpty() || reading.declared == "utf-8" ||
        reading.declared == "utf8")
        return {};
    return QStringLiteral(": the text declares %1 but is not in it, and is read as UTF-8")
        .arg(QString::fromLatin1(reading.declared));
}

// The first fault of the head of UTF-8 text, in the order of the text: text before the root
// element, or what the scan finds (which goes on from here with the rest).
bool checkUtf8Head(XmlHolder& h, const char* text, qsizetype head, bool whole, xmlinput::Utf8Scan& scan,
                   const xmlinput::Reading& reading) {
    const qsizetype before = xmlinput::textBeforeRoot(text, head);
    if (!scan.add(text, head, whole) && (before < 0 || scan.fault() <= before))
        return refuse(h, withLine(scan.what(), xmlinput::lineAt(text, scan.fault())) + declaredWide(reading));
    if (before >= 0)
        return refuse(h, withLine(QStringLiteral("Text before the root element"), xmlinput::lineAt(text, before)));
    return true;
}

// The head of a text in another encoding than UTF-8, decoded: refused when it holds what is no
// character of the encoding, or text before the root element or a character XML does not allow.
bool checkHead(XmlHolder& h, const QByteArray& head, const xmlinput::Reading& reading, bool whole) {
    QByteArray utf8;
    QString error;
    if (!xmlinput::decode(head.constData(), head.size(), reading, utf8, error, whole)) return refuse(h, error);
    xmlinput::Utf8Scan scan;
    return checkUtf8Head(h, utf8.constData(), utf8.size(), whole, scan, {});
}

// Checks and parses UTF-8 text held in memory (pugixml parses a copy; lines are counted in text),
// in the order a load of a file checks it: its first piece, then the rest.
bool parseUtf8(XmlHolder& h, const QByteArray& text, const xmlinput::Reading& reading = {}) {
    xmlinput::Utf8Scan scan;
    const auto scanFault = [&] {
        return refuse(h,
                      withLine(scan.what(), xmlinput::lineAt(text.constData(), scan.fault())) + declaredWide(reading));
    };
    const qsizetype head = std::min<qsizetype>(text.size(), XmlDocument::DigestPiece);
    if (!checkUtf8Head(h, text.constData(), head, head == text.size(), scan, reading)) return false;
    if (!scan.add(text.constData(), text.size(), true)) return scanFault();
    qint64 tailLine = 0;
    if (!checkUnparsed(h, text.constData(), text.size(), scan, tailLine)) return false;
    beginParse(h);
    const pugi::xml_parse_result r =
        h.doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    return settleParse(h, r, !scan.references().empty(), tailLine,
                       [&](qsizetype offset) { return xmlinput::lineAt(text.constData(), offset); });
}

// Reads bytes of any encoding: decoded into UTF-8 first unless they are UTF-8.
bool parseBytes(XmlHolder& h, const QByteArray& bytes) {
    xmlinput::Reading reading;
    QString error;
    const qsizetype head = std::min<qsizetype>(bytes.size(), XmlDocument::DigestPiece);
    if (!xmlinput::readingOf(bytes.constData(), head, reading, error)) return refuse(h, error);
    if (reading.encoding == xmlinput::Encoding::Utf8) return parseUtf8(h, bytes, reading);
    if (!checkHead(h, bytes.left(head), reading, head == bytes.size())) return false;
    QByteArray utf8;
    if (!xmlinput::decode(bytes.constData(), bytes.size(), reading, utf8, error)) return refuse(h, error);
    return parseUtf8(h, utf8, reading);
}
}  // namespace

// Walks down and back up by the tree's own links: a tree of any depth needs no stack.
std::string_view xmlTextOf(const pugi::xml_node& element, std::string& buffer) {
    const pugi::xml_node first = element.first_child();
    if (!first) return {};
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    buffer.clear();
    appendXmlText(element, buffer);
    return buffer;
}

void appendXmlText(const pugi::xml_node& node, std::string& out) {
    pugi::xml_node c = node.first_child();
    while (c) {
        switch (c.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            out += c.value();
            break;
        case pugi::node_element:
            if (c.first_child()) {
                c = c.first_child();
                continue;
            }
            break;
        default:
            break;
        }
        while (c && !c.next_sibling() && c != node) c = c.parent();
        if (!c || c == node) break;
        c = c.next_sibling();
    }
}

// ---------------------------------------------------------------- XmlNode

void XmlNode::require(const char* what) const {
    if (!node_) throw objectNotSet(what);
}

XmlNode::Kind XmlNode::kind() const {
    switch (node_.type()) {
    case pugi::node_null:
        return Kind::Null;
    case pugi::node_document:
        return Kind::Document;
    case pugi::node_element:
        return Kind::Element;
    case pugi::node_pcdata:
        return Kind::Text;
    case pugi::node_cdata:
        return Kind::CData;
    case pugi::node_comment:
        return Kind::Comment;
    default:
        return Kind::Other;
    }
}

QString XmlNode::name() const {
    require("name");
    return fromUtf8(node_.name());
}

QString XmlNode::text() const {
    require("text");
    switch (node_.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
        return fromUtf8(node_.value());
    default:
        break;
    }
    const pugi::xml_node first = node_.first_child();
    if (first && !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return fromUtf8(first.value());
    std::string out;
    if (node_.type() == pugi::node_document) {
        appendXmlText(XmlDocument(holder_).documentElement().node_, out);
    } else {
        appendXmlText(node_, out);
    }
    return QString::fromStdString(out);
}

void XmlNode::setText(const QString& value) {
    require("setText");
    holder_->edit();
    if (node_.type() == pugi::node_pcdata || node_.type() == pugi::node_cdata || node_.type() == pugi::node_comment) {
        holder_->noteChange(node_.parent());
        node_.set_value(storedText(value).c_str());
        holder_->placed(node_);
        return;
    }
    holder_->noteChange(node_);
    // A lone text child takes the new value in place: rewriting a value (every write-back of
    // a net) must not pile replaced text nodes up in the attic.
    pugi::xml_node only = node_.first_child();
    if (!value.isEmpty() && only && only.type() == pugi::node_pcdata && !only.next_sibling()) {
        only.set_value(storedText(value).c_str());
        holder_->placed(only);
        return;
    }
    removeAllChildren();
    if (!value.isEmpty()) {
        holder_->structural(node_);
        pugi::xml_node text = node_.append_child(pugi::node_pcdata);
        text.set_value(storedText(value).c_str());
        holder_->placed(text);
    }
}

void XmlNode::setFirstChildText(const QString& value) {
    require("setFirstChildText");
    XmlNode first = firstChild();
    if (first.isNull()) throw objectNotSet("setFirstChildText");
    first.setText(value);
}

void XmlNode::writeValue(const QString& value) {
    require("writeValue");
    holder_->edit();
    holder_->noteChange(node_);
    if (node_.first_child()) {
        setFirstChildText(value);
        // A value split into several text parts (hostile or damaged input) would read back as
        // the new value with the old parts after it: the value is the first part alone.
        bool onlyText = true;
        for (pugi::xml_node c = node_.first_child(); c && onlyText; c = c.next_sibling())
            onlyText = c.type() != pugi::node_element;
        if (onlyText) {
            for (pugi::xml_node c = node_.first_child().next_sibling(); c;) {
                const pugi::xml_node next = c.next_sibling();
                if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                    holder_->structural(node_);
                    node_.remove_child(c);
                }
                c = next;
            }
        }
    } else {
        holder_->structural(node_);
        pugi::xml_node text = node_.append_child(pugi::node_cdata);
        text.set_value(storedText(value).c_str());
        holder_->placed(text);
    }
}

void XmlNode::setCData(const QString& value) {
    require("setCData");
    holder_->edit();
    holder_->noteChange(node_);
    pugi::xml_node only = node_.first_child();
    if (only && only.type() == pugi::node_cdata && !only.next_sibling()) {
        only.set_value(storedText(value).c_str());
        holder_->placed(only);
        return;
    }
    removeAllChildren();
    holder_->structural(node_);
    pugi::xml_node text = node_.append_child(pugi::node_cdata);
    text.set_value(storedText(value).c_str());
    holder_->placed(text);
}

bool XmlNode::hasChildNodes() const {
    require("hasChildNodes");
    return bool(firstChild());
}

XmlNode XmlNode::firstChild() const {
    require("firstChild");
    pugi::xml_node c = node_.first_child();
    if (c && c == holder_->attic) c = c.next_sibling();
    return c ? XmlNode(holder_, c) : XmlNode();
}

XmlNode XmlNode::lastChild() const {
    require("lastChild");
    pugi::xml_node c = node_.last_child();
    if (c && c == holder_->attic) c = c.previous_sibling();
    return c ? XmlNode(holder_, c) : XmlNode();
}

XmlNode XmlNode::nextSibling() const {
    require("nextSibling");
    if (parent().isNull() && node_.parent().type() != pugi::node_document) return XmlNode();
    pugi::xml_node c = node_.next_sibling();
    if (c && c == holder_->attic) c = c.next_sibling();
    return c ? XmlNode(holder_, c) : XmlNode();
}

XmlNode XmlNode::previousSibling() const {
    require("previousSibling");
    if (parent().isNull() && node_.parent().type() != pugi::node_document) return XmlNode();
    pugi::xml_node c = node_.previous_sibling();
    if (c && c == holder_->attic) c = c.previous_sibling();
    return c ? XmlNode(holder_, c) : XmlNode();
}

QList<XmlNode> XmlNode::childNodes() const {
    require("childNodes");
    QList<XmlNode> out;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        if (c != holder_->attic) out.append(XmlNode(holder_, c));
    return out;
}

int XmlNode::childCount() const {
    require("childCount");
    int n = 0;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        if (c != holder_->attic) ++n;
    return n;
}

XmlNode XmlNode::child(const QString& name) const { return child(utf8(name).c_str()); }

XmlNode XmlNode::child(const char* name) const {
    require("child");
    pugi::xml_node c = node_.child(name);
    return c ? XmlNode(holder_, c) : XmlNode();
}

QList<XmlNode> XmlNode::children(const QString& name) const { return children(utf8(name).c_str()); }

QList<XmlNode> XmlNode::children(const char* name) const {
    require("children");
    QList<XmlNode> out;
    for (pugi::xml_node c = node_.child(name); c; c = c.next_sibling(name)) out.append(XmlNode(holder_, c));
    return out;
}

QList<XmlNode> XmlNode::elements() const {
    require("elements");
    QList<XmlNode> out;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != holder_->attic) out.append(XmlNode(holder_, c));
    return out;
}

XmlNode XmlNode::parent() const {
    require("parent");
    pugi::xml_node p = node_.parent();
    if (!p || p == holder_->attic) return XmlNode();
    if (p.type() == pugi::node_document && holder_->fragment) return XmlNode();
    return XmlNode(holder_, p);
}

void XmlHolder::copiedIn(pugi::xml_node parent, pugi::xml_node copy) {
    const bool element = copy.type() == pugi::node_element;
    if (element && changes) changes->created(copy);
    noteChild(parent, copy);
    placed(copy);
    if (element && !XmlStep::settled(copy)) ++unsettling;
}

pugi::xml_node XmlNode::moveInto(XmlNode& child, pugi::xml_node parent, pugi::xml_node before) {
    child.require("appendChild");
    holder_->edit();
    child.holder_->edit();
    holder_->structural(parent);
    child.holder_->structural(child.node_.parent());
    if (child.node_.type() == pugi::node_document || child.node_ == child.holder_->attic)
        throw invalid(QStringLiteral("This node cannot be inserted"), "appendChild");
    {
        const char* name = child.node_.type() == pugi::node_element ? child.node_.name() : nullptr;
        holder_->noteChange(parent, XmlChangeLog::Op::inserted(before, child.node_.type() == pugi::node_element), {},
                            name);
        child.holder_->noteChange(child.node_.parent(), XmlChangeLog::Op::removed(child.node_), {}, name);
    }
    child.holder_->noteChild(child.node_.parent(), child.node_);
    child.holder_->leaving(child.node_);
    if (child.holder_ == holder_) {
        // An element from elsewhere in the tree brings what the tree held already; one taken out
        // before brings what it held, unseen (a new one holds nothing yet).
        if (child.node_.type() == pugi::node_element && child.node_.first_child() &&
            inAttic(child.node_, holder_->attic))
            ++holder_->unsettling;
        if (isAncestorOrSelf(child.node_, parent))
            throw invalid(QStringLiteral("A node cannot be inserted below itself"), "appendChild");
        pugi::xml_node moved =
            before ? parent.insert_move_before(child.node_, before) : parent.append_move(child.node_);
        if (!moved) throw invalid(QStringLiteral("The node cannot be inserted here"), "appendChild");
        holder_->noteChild(parent, moved);
        holder_->placed(moved);
        return moved;
    }
    // Another document: copy it in, take the source out of its tree, and re-point the handle.
    pugi::xml_node copy = before ? parent.insert_copy_before(child.node_, before) : parent.append_copy(child.node_);
    if (!copy) throw invalid(QStringLiteral("The node cannot be inserted here"), "appendChild");
    holder_->copiedIn(parent, copy);
    pugi::xml_node srcParent = child.node_.parent();
    if (srcParent && srcParent != child.holder_->attic &&
        !(child.holder_->fragment && srcParent.type() == pugi::node_document))
        child.holder_->atticNode().append_move(child.node_);
    child.holder_ = holder_;
    child.node_ = copy;
    return copy;
}

XmlNode XmlNode::appendChild(XmlNode& child) {
    require("appendChild");
    return XmlNode(holder_, moveInto(child, node_, pugi::xml_node()));
}

XmlNode XmlNode::appendCopy(const XmlNode& source) {
    require("appendCopy");
    source.require("appendCopy");
    const pugi::xml_node from = source.node_;
    if (from.type() == pugi::node_document || from == source.holder_->attic)
        throw invalid(QStringLiteral("This node cannot be inserted"), "appendCopy");
    if (source.holder_ == holder_ && isAncestorOrSelf(from, node_))
        throw invalid(QStringLiteral("A node cannot be copied below itself"), "appendCopy");
    const bool element = from.type() == pugi::node_element;
    holder_->edit();
    holder_->structural(node_);
    holder_->noteChange(node_, XmlChangeLog::Op::inserted({}, element), {}, element ? from.name() : nullptr);
    pugi::xml_node copy = node_.append_copy(from);
    if (!copy) throw invalid(QStringLiteral("The node cannot be inserted here"), "appendCopy");
    holder_->copiedIn(node_, copy);
    return XmlNode(holder_, copy);
}

XmlNode XmlNode::insertBefore(XmlNode& newChild, const XmlNode& reference) {
    require("insertBefore");
    if (reference.isNull()) return appendChild(newChild);
    if (reference.node_.parent() != node_)
        throw invalid(QStringLiteral("The reference node is not a child of this node"), "insertBefore");
    if (reference == newChild) return newChild;
    return XmlNode(holder_, moveInto(newChild, node_, reference.node_));
}

XmlNode XmlNode::removeChild(const XmlNode& child) {
    require("removeChild");
    holder_->edit();
    child.require("removeChild");
    if (child.holder_ != holder_ || child.node_.parent() != node_ || child.node_ == holder_->attic)
        throw invalid(QStringLiteral("The node is not a child of this node"), "removeChild");
    holder_->structural(node_);
    holder_->noteChange(node_, XmlChangeLog::Op::removed(child.node_), {},
                        child.node_.type() == pugi::node_element ? child.node_.name() : nullptr);
    holder_->noteChild(node_, child.node_);
    holder_->leaving(child.node_);
    holder_->atticNode().append_move(child.node_);
    return child;
}

XmlNode XmlNode::replaceChild(XmlNode& newChild, const XmlNode& oldChild) {
    require("replaceChild");
    oldChild.require("replaceChild");
    if (newChild == oldChild) return oldChild;
    insertBefore(newChild, oldChild);
    return removeChild(oldChild);
}

void XmlNode::removeAllChildren() {
    require("removeAllChildren");
    holder_->edit();
    holder_->noteChange(node_);
    while (pugi::xml_node c = node_.first_child()) {
        if (c == holder_->attic) {
            if (!c.next_sibling()) break;
            holder_->structural(node_);
            holder_->noteChild(node_, c.next_sibling());
            holder_->atticNode().append_move(c.next_sibling());
            continue;
        }
        holder_->structural(node_);
        holder_->noteChild(node_, c);
        holder_->atticNode().append_move(c);
    }
}

XmlNode XmlNode::appendElement(const QString& name) { return appendElement(utf8(name).c_str()); }

XmlNode XmlNode::appendElement(const char* name) {
    require("appendElement");
    holder_->edit();
    holder_->structural(node_);
    holder_->noteChange(node_, XmlChangeLog::Op::inserted({}, true), {}, name);
    pugi::xml_node c = node_.append_child(name);
    if (!c) throw invalid(QStringLiteral("An element cannot be added here"), "appendElement");
    if (holder_->changes) holder_->changes->created(c);
    holder_->noteChild(node_, c);
    return XmlNode(holder_, c);
}

XmlNode XmlNode::appendCData(const QString& value) {
    require("appendCData");
    holder_->edit();
    holder_->structural(node_);
    holder_->noteChange(node_, XmlChangeLog::Op::inserted({}, false));
    pugi::xml_node c = node_.append_child(pugi::node_cdata);
    if (!c) throw invalid(QStringLiteral("A CDATA section cannot be added here"), "appendCData");
    holder_->noteChild(node_, c);
    c.set_value(storedText(value).c_str());
    holder_->placed(c);
    return XmlNode(holder_, c);
}

XmlNode XmlNode::appendText(const QString& value) {
    require("appendText");
    holder_->edit();
    holder_->structural(node_);
    holder_->noteChange(node_, XmlChangeLog::Op::inserted({}, false));
    pugi::xml_node c = node_.append_child(pugi::node_pcdata);
    if (!c) throw invalid(QStringLiteral("Text cannot be added here"), "appendText");
    holder_->noteChild(node_, c);
    c.set_value(storedText(value).c_str());
    holder_->placed(c);
    return XmlNode(holder_, c);
}

XmlNode XmlNode::appendElementCData(const QString& name, const QString& value) {
    XmlNode e = appendElement(name);
    e.appendCData(value);
    return e;
}

XmlNode XmlNode::appendElementText(const QString& name, const QString& value) {
    XmlNode e = appendElement(name);
    if (value.isEmpty()) return e;
    // The element has just come in, and was told as it came: nothing watches, indexes or notes
    // its own children yet, so its text needs no note of its own.
    pugi::xml_node text = e.node_.append_child(pugi::node_pcdata);
    if (!text) throw invalid(QStringLiteral("Text cannot be added here"), "appendElementText");
    text.set_value(storedText(value).c_str());
    holder_->placed(text);
    return e;
}

XmlNode XmlNode::cloneNode(bool deep) const {
    require("cloneNode");
    auto h = std::make_shared<XmlHolder>();
    h->fragment = true;
    pugi::xml_node copy;
    if (node_.type() == pugi::node_document) {
        h->fragment = false;
        if (pugi::xml_node root = XmlDocument(holder_).documentElement().node_) copy = h->doc.append_copy(root);
        return XmlNode(h, h->doc);
    }
    if (deep) {
        copy = h->doc.append_copy(node_);
    } else {
        copy = h->doc.append_child(node_.type());
        copy.set_name(node_.name());
        copy.set_value(node_.value());
    }
    return XmlNode(h, copy);
}

QString XmlNode::xml() const {
    require("xml");
    if (node_.type() == pugi::node_document) return XmlDocument(holder_).xml();
    return QString::fromStdString(printNode(node_));
}

XmlNode XmlNode::selectSingleNode(const QString& xpath, const XPathVars& vars) const {
    require("selectSingleNode");
    const pugi::xpath_node_set set = evaluate(node_, xpath, vars);
    // Removed nodes are not part of the tree: a query from the tree never finds them.
    const bool fromAttic = inAttic(node_, holder_->attic);
    for (const auto& x : set) {
        if (x.node() && (fromAttic || !inAttic(x.node(), holder_->attic))) return XmlNode(holder_, x.node());
    }
    return XmlNode();
}

QList<XmlNode> XmlNode::selectNodes(const QString& xpath, const XPathVars& vars) const {
    require("selectNodes");
    const pugi::xpath_node_set set = evaluate(node_, xpath, vars);
    QList<XmlNode> out;
    out.reserve(qsizetype(set.size()));
    const bool fromAttic = inAttic(node_, holder_->attic);
    for (const auto& x : set)
        if (x.node() && (fromAttic || !inAttic(x.node(), holder_->attic))) out.append(XmlNode(holder_, x.node()));
    return out;
}

QString XmlNode::selectText(const QString& xpath, const XPathVars& vars) const {
    const XmlNode n = selectSingleNode(xpath, vars);
    return n.isNull() ? QString() : n.text();
}

XmlNode XmlNode::handleOf(pugi::xml_node node) const {
    require("handleOf");
    return node ? XmlNode(holder_, node) : XmlNode();
}

quint64 XmlNode::structureEdits() const {
    require("structureEdits");
    return holder_->structure;
}

quint64 XmlNode::unplacedEdits() const {
    require("unplacedEdits");
    return holder_->anywhere;
}

quint64 XmlNode::childEdits() const {
    require("childEdits");
    return holder_->childCounts.try_emplace(node_.internal_object(), holder_->structure).first->second;
}

std::shared_ptr<void>& XmlNode::attachment(const void* tag) const {
    require("attachment");
    return holder_->attachments[{node_.internal_object(), tag}];
}

XmlChildWatch XmlNode::watchChildren() const { return watchChildren({}); }

XmlChildWatch XmlNode::watchChildren(std::vector<std::vector<std::string>> quietBelow) const {
    require("watchChildren");
    auto state = std::make_shared<XmlWatchState>();
    state->quiet = std::move(quietBelow);
    holder_->watches[node_.internal_object()].push_back(state);
    ++holder_->noteEpoch;
    return XmlChildWatch(std::move(state));
}

XmlChildWatch::Changes XmlChildWatch::take() {
    Changes changes;
    if (!state_) return changes;
    watchReads.fetch_add(1, std::memory_order_relaxed);
    changes.lost = state_->lost;
    changes.children.swap(state_->children);
    state_->lost = false;
    return changes;
}

XmlDocument XmlNode::ownerDocument() const {
    require("ownerDocument");
    return XmlDocument(holder_);
}

// ---------------------------------------------------------------- XmlDocument

XmlDocument::XmlDocument() : holder_(std::make_shared<XmlHolder>()) {}

bool XmlDocument::loadText(const QString& text) { return parseUtf8(*holder_, text.toUtf8()); }

bool XmlDocument::loadBytes(const QByteArray& bytes) { return parseBytes(*holder_, bytes); }

quint64 XmlDocument::digestOf(quint64 digest, const char* piece, qint64 size) {
    return quint64(qHashBits(piece, size_t(size), size_t(digest)));
}

namespace {
// Reads up to size bytes, fewer only at the end of the file or on an error.
qint64 readUpTo(QFile& f, char* into, qint64 size) {
    qint64 got = 0;
    while (got < size) {
        const qint64 n = f.read(into + got, size - got);
        if (n <= 0) break;
        got += n;
    }
    return got;
}

// The line of offset in the file, from the lines before each piece counted as it was read: the
// parse in place wrote over the bytes it had, so the piece of offset alone is read again.
qint64 lineInFile(QFile& f, const std::vector<qint64>& linesBefore, qint64 offset) {
    const qint64 k = std::min(offset / XmlDocument::DigestPiece, qint64(linesBefore.size()) - 1);
    const qint64 start = k * XmlDocument::DigestPiece;
    if (!f.seek(start)) return 0;
    std::vector<char> piece(static_cast<size_t>(offset - start));
    const qint64 n = readUpTo(f, piece.data(), qint64(piece.size()));
    return linesBefore[size_t(k)] + xmlinput::lineAt(piece.data(), n);
}
}  // namespace

bool XmlDocument::loadFile(const QString& path, XmlFileRead* read) {
    XmlHolder& h = *holder_;
    QFile f;
    QString error;
    if (!WholeFile::openForReading(path, f, error)) {
        if (read) read->size = -1;  // not opened: the refusal is of the file, not of its text
        return refuse(h, error);
    }
    // All the bytes there are now, when the file reads more than its size said (it grew while it
    // was read, or it is a file of the system that tells no size).
    const auto wholeLoad = [&] {
        if (!f.seek(0)) return refuse(h, QStringLiteral("Cannot read the file: %1").arg(f.errorString()));
        const QByteArray bytes = f.readAll();
        if (read) {
            read->size = bytes.size();
            read->digest = 0;
            for (qint64 at = 0; at < bytes.size(); at += DigestPiece)
                read->digest =
                    digestOf(read->digest, bytes.constData() + at, std::min(DigestPiece, qint64(bytes.size()) - at));
            read->settled = XmlStep::settledBytes(bytes);
        }
        return parseBytes(h, bytes);
    };
    const qint64 size = f.size();
    if (size <= 0) return wholeLoad();
    // The first piece says how the text is read, and a text that is no XML is refused with it:
    // the rest is never read, and no buffer of the file's size is taken.
    QByteArray head(qsizetype(std::min(DigestPiece, size)), Qt::Uninitialized);
    const qint64 headSize = readUpTo(f, head.data(), head.size());
    if (headSize <= 0) return refuse(h, QStringLiteral("Cannot read the file: %1").arg(f.errorString()));
    head.truncate(qsizetype(headSize));
    xmlinput::Reading reading;
    if (!xmlinput::readingOf(head.constData(), head.size(), reading, error)) return refuse(h, error);
    xmlinput::Utf8Scan scan;  // of the UTF-8 text as read, piece by piece
    if (!(reading.encoding == xmlinput::Encoding::Utf8
              ? checkUtf8Head(h, head.constData(), head.size(), headSize == size, scan, reading)
              : checkHead(h, head, reading, headSize == size)))
        return false;
    const pugi::allocation_function allocate = pugi::get_memory_allocation_function();
    const pugi::deallocation_function release = pugi::get_memory_deallocation_function();
    char* buffer = static_cast<char*>(allocate(size_t(size)));
    if (!buffer) return refuse(h, QStringLiteral("There is not enough memory to read the file (%1 bytes)").arg(size));
    const auto fail = [&](const QString& why) {
        release(buffer);
        return refuse(h, why);
    };
    const auto scanFault = [&] {
        return fail(withLine(scan.what(), xmlinput::lineAt(buffer, scan.fault())) + declaredWide(reading));
    };
    // The rest in pieces into the buffer that the tree keeps (it holds the file once): each piece
    // is digested and, in UTF-8, scanned while it is still in the cache.
    std::memcpy(buffer, head.constData(), size_t(headSize));
    head = QByteArray();
    qint64 got = headSize;
    quint64 digest = digestOf(0, buffer, headSize);
    // The lines before each piece, counted while it is in the cache: a fault the parser finds is
    // named without a second read of the file.
    std::vector<qint64> linesBefore{0};
    linesBefore.reserve(size_t(size / DigestPiece + 2));
    while (got < size && got % DigestPiece == 0) {
        linesBefore.push_back(linesBefore.back() + qint64(std::count(buffer + got - DigestPiece, buffer + got, '\n')));
        const qint64 want = std::min(DigestPiece, size - got);
        const qint64 n = readUpTo(f, buffer + got, want);
        if (n <= 0) break;
        digest = digestOf(digest, buffer + got, n);
        got += n;
        if (reading.encoding == xmlinput::Encoding::Utf8 && !scan.add(buffer, got, false)) return scanFault();
        if (n < want) break;
    }
    char extra = 0;
    if (got == size && readUpTo(f, &extra, 1) > 0) {
        release(buffer);
        return wholeLoad();
    }
    if (reading.encoding == xmlinput::Encoding::Utf8 && !scan.add(buffer, got, true)) return scanFault();
    if (read) {
        read->size = got;
        read->digest = digest;
        read->settled = XmlStep::settledBytes(QByteArray::fromRawData(buffer, got));
    }
    if (reading.encoding != xmlinput::Encoding::Utf8) {
        // Decoded into UTF-8 first; the tree holds the decoded copy.
        QByteArray utf8;
        const bool decoded = xmlinput::decode(buffer, got, reading, utf8, error);
        release(buffer);
        return decoded ? parseUtf8(h, utf8, reading) : refuse(h, error);
    }
    qint64 tailLine = 0;
    if (!checkUnparsed(h, buffer, got, scan, tailLine)) {
        release(buffer);
        return false;
    }
    beginParse(h);
    const pugi::xml_parse_result r =
        h.doc.load_buffer_inplace_own(buffer, size_t(got), pugi::parse_default, pugi::encoding_utf8);
    return settleParse(h, r, !scan.references().empty(), tailLine,
                       [&](qsizetype offset) { return lineInFile(f, linesBefore, offset); });
}

quint64 XmlDocument::edits() const { return holder_->edits; }

QString XmlDocument::parseError() const { return holder_->parseError; }

XmlNode XmlDocument::documentElement() const {
    for (pugi::xml_node c = holder_->doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != holder_->attic) return XmlNode(holder_, c);
    return XmlNode();
}

XmlNode XmlDocument::documentNode() const { return XmlNode(holder_, holder_->doc); }

void XmlDocument::setDocumentElement(XmlNode& element) {
    XmlNode old = documentElement();
    if (old == element) return;
    holder_->edit();
    holder_->noteChange(holder_->doc);
    XmlNode docNode = documentNode();
    if (!old.isNull()) docNode.removeChild(old);
    pugi::xml_node first = holder_->doc.first_child();
    docNode.moveInto(element, holder_->doc, first);
    holder_->fragment = false;
}

XmlNode XmlDocument::createElement(const QString& name) {
    pugi::xml_node n = holder_->atticNode().append_child(name.toStdString().c_str());
    if (holder_->changes) holder_->changes->created(n);
    return XmlNode(holder_, n);
}

XmlNode XmlDocument::createCData(const QString& value) {
    pugi::xml_node n = holder_->atticNode().append_child(pugi::node_cdata);
    n.set_value(storedText(value).c_str());
    return XmlNode(holder_, n);
}

XmlNode XmlDocument::createText(const QString& value) {
    pugi::xml_node n = holder_->atticNode().append_child(pugi::node_pcdata);
    n.set_value(storedText(value).c_str());
    return XmlNode(holder_, n);
}

XmlNode XmlDocument::selectSingleNode(const QString& xpath, const XPathVars& vars) const {
    return documentNode().selectSingleNode(xpath, vars);
}

QList<XmlNode> XmlDocument::selectNodes(const QString& xpath, const XPathVars& vars) const {
    return documentNode().selectNodes(xpath, vars);
}

QByteArray XmlDocument::toBytes() const {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return out;
}

QString XmlDocument::xml() const { return QString::fromUtf8(toBytes()); }

bool XmlDocument::write(QIODevice& device) const {
    static const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (device.write(declaration, qint64(sizeof declaration - 1)) != qint64(sizeof declaration - 1)) return false;
    const XmlNode root = documentElement();
    if (root.isNull()) return true;
    DeviceWriter w(device);
    root.node_.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return !w.failed;
}

void XmlDocument::save(const QString& path) const {
    traced("XmlDocument.save", [&] { WholeFile::write(path, [this](QIODevice& device) { return write(device); }); });
}

XmlDocument XmlDocument::clone() const {
    XmlDocument copy;
    copy.holder_->fragment = holder_->fragment;
    for (pugi::xml_node c = holder_->doc.first_child(); c; c = c.next_sibling())
        if (c != holder_->attic) copy.holder_->doc.append_copy(c);
    return copy;
}

// ---------------------------------------------------------------- XmlFields

namespace {
// One bit per name, to tell that a name is not among a set of names without comparing them.
quint64 nameBit(const char* name) {
    const size_t n = std::strlen(name);
    const unsigned a = n > 0 ? (unsigned char)name[0] : 0;
    const unsigned b = n > 1 ? (unsigned char)name[n - 1] : 0;
    return quint64(1) << ((n * 7 + a * 3 + b) & 63);
}
}  // namespace

XmlFields::XmlFields(const XmlNode& element, bool checkOnly) : element_(element), checkOnly_(checkOnly) {
    element_.require("XmlFields");
    next_ = element_.node_.first_child();
    XmlHolder::FieldsRun& run = element_.holder_->fieldsRun;
    run = {};
    run.owner = this;
    run.element = element_.node_;
    run.coveredAll = !next_;
}

pugi::xml_node XmlFields::find(const char* name) {
    // The child after the last one found is taken when it has the name and no child before it
    // can have it (prefix_ holds a bit for each name before it); else the children are searched.
    const quint64 bit = nameBit(name);
    XmlHolder::FieldsRun& run = element_.holder_->fieldsRun;
    const bool ours = run.owner == this && run.element == element_.node_;
    if (next_ && next_.type() == pugi::node_element && std::strcmp(next_.name(), name) == 0 && !(prefix_ & bit)) {
        const pugi::xml_node found = next_;
        prefix_ |= bit;
        next_ = found.next_sibling();
        if (ours && !next_) run.covered = found, run.coveredAll = true;
        return found;
    }
    // Past the last child prefix_ has the bit of every child: a name without one is missing
    // (a look written for the first time appends most of its fields).
    if (!next_ && !(prefix_ & bit) && ours && run.coveredAll && run.covered == element_.node_.last_child()) return {};
    const pugi::xml_node found = element_.node_.child(name);
    if (found) {
        prefix_ = 0;
        for (pugi::xml_node c = element_.node_.first_child(); c != found; c = c.next_sibling())
            if (c.type() == pugi::node_element) prefix_ |= nameBit(c.name());
        prefix_ |= bit;
        next_ = found.next_sibling();
        if (ours) run.covered = found, run.coveredAll = !next_;
    }
    return found;
}

bool XmlFields::value(const char* name, std::string_view& text) {
    const pugi::xml_node c = find(name);
    if (!c) return false;
    text = xmlTextOf(c, buffer_);
    return true;
}

XmlNode XmlFields::child(const char* name) { return element_.handleOf(find(name)); }

pugi::xml_node XmlFields::findOrAppend(const char* name, bool& changed) {
    pugi::xml_node c = find(name);
    changed = !c;
    if (c || checkOnly_) return c;
    XmlHolder& h = *element_.holder_;
    h.edit();
    h.structural(element_.node_);
    h.noteFieldChange(this, element_.node_, element_.node_);
    c = element_.node_.append_child(name);
    if (!c) throw invalid(QStringLiteral("An element cannot be added here"), "XmlFields.set");
    if (h.changes) h.changes->created(c);
    h.noteChild(element_.node_, c);
    if (!next_ && h.fieldsRun.owner == this && h.fieldsRun.element == element_.node_) {
        prefix_ |= nameBit(name);
        h.fieldsRun.covered = c;
    }
    return c;
}

bool XmlFields::set(const char* name, std::string_view value) {
    std::string kept;
    value = xmlinput::storable(value, kept);
    bool changed = false;
    pugi::xml_node c = findOrAppend(name, changed);
    if (!changed) {
        // What XmlNode::setText leaves: no content for "", else one text node.
        const pugi::xml_node only = c.first_child();
        if (value.empty() ? !only
                          : only && only.type() == pugi::node_pcdata && !only.next_sibling() && value == only.value())
            return false;
    }
    if (checkOnly_) return true;
    element_.holder_->edit();
    element_.holder_->noteFieldChange(this, element_.node_, c);
    pugi::xml_node only = c.first_child();
    if (!value.empty() && only && only.type() == pugi::node_pcdata && !only.next_sibling()) {
        only.set_value(value.data(), value.size());
        element_.holder_->placed(only);
        return true;
    }
    if (only) element_.handleOf(c).removeAllChildren();
    if (!value.empty()) {
        element_.holder_->structural(c);
        pugi::xml_node text = c.append_child(pugi::node_pcdata);
        text.set_value(value.data(), value.size());
        element_.holder_->placed(text);
    }
    return true;
}

bool XmlFields::setCData(const char* name, std::string_view value) {
    std::string kept;
    value = xmlinput::storable(value, kept);
    bool changed = false;
    pugi::xml_node c = findOrAppend(name, changed);
    pugi::xml_node only = changed ? pugi::xml_node() : c.first_child();
    const bool lone = only && only.type() == pugi::node_cdata && !only.next_sibling();
    if (!changed && lone && value == only.value()) return false;
    if (checkOnly_) return true;
    element_.holder_->edit();
    element_.holder_->noteFieldChange(this, element_.node_, c);
    if (lone) {
        only.set_value(value.data(), value.size());
        element_.holder_->placed(only);
        return true;
    }
    if (c.first_child()) element_.handleOf(c).removeAllChildren();
    element_.holder_->structural(c);
    pugi::xml_node text = c.append_child(pugi::node_cdata);
    text.set_value(value.data(), value.size());
    element_.holder_->placed(text);
    return true;
}

bool XmlFields::remove(const char* name) {
    const pugi::xml_node c = find(name);
    if (!c) return false;
    if (checkOnly_) return true;
    next_ = c.next_sibling();  // the children before it stay where they are
    element_.removeChild(element_.handleOf(c));
    return true;
}

void XmlDocument::setQuietPaths(std::vector<std::vector<std::string>> paths) {
    if (holder_->quietPaths != paths) ++holder_->loud, ++holder_->noteEpoch;
    holder_->quietPaths = std::move(paths);
}

quint64 XmlDocument::loudEdits() const { return holder_->loud; }

bool XmlDocument::changesNothing(const std::function<void()>& body) {
    XmlHolder& h = *holder_;
    if (h.refusing) throw Failure(FailureNo::InvalidArgument, QStringLiteral("changesNothing does not nest"));
    h.refusing = true;
    h.refused = false;
    const auto restore = qScopeGuard([&] { h.refusing = false; });
    try {
        body();
    } catch (...) {
        return false;
    }
    // A refusal that body swallowed still counts.
    return !h.refused;
}

quint64 XmlDocument::unsettlingChanges() const { return holder_->unsettling; }

void XmlDocument::startChangeLog() {
    holder_->changes.reset(new XmlChangeLog(documentElement().node_));
    holder_->changes->unsettlingAtStart_ = holder_->unsettling;
}

void XmlDocument::stopChangeLog() { holder_->changes.reset(); }

void XmlDocument::pauseChangeLog(bool paused) {
    if (!holder_->changes) return;
    holder_->changes->paused_ = paused;
    // An element made before may come into the tree unnoted while paused: from here on, what is
    // written inside it is noted again.
    if (paused) holder_->changes->created_.clear();
}

const XmlChangeLog* XmlDocument::changeLog() const { return holder_->changes.get(); }

pugi::xml_node XmlDocument::attic() const { return holder_->atticNode(); }

// An undo step moves nodes in and out behind the layer's back: indexes kept about the tree go stale.
void XmlDocument::noteEdit() const {
    ++holder_->edits;
    ++holder_->unsettling;
    holder_->structuralAnywhere();
}

void XmlStep::noteChange(const XmlDocument& doc, pugi::xml_node element) {
    XmlHolder& h = *doc.holder_;
    ++h.edits;
    if (!h.watches.empty()) h.noteBelowWatched(element);
    if (h.quietPaths.empty() || !h.insideQuiet(element)) ++h.loud;
}

void XmlStep::noteChild(const XmlDocument& doc, pugi::xml_node element, pugi::xml_node child) {
    doc.holder_->structural(element);
    doc.holder_->noteChild(element, child);
}

XmlNode parseXmlElement(const QString& text) {
    auto h = std::make_shared<XmlHolder>();
    if (!parseUtf8(*h, text.toUtf8())) return XmlNode();
    h->fragment = true;
    return XmlDocument(h).documentElement();
}
