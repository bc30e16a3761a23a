#include "platform/Xml.h"
#include "platform/XmlChangeLog.h"
#include "platform/XmlPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
XmlDocument parse(const char* text) {
    XmlDocument d;
    EXPECT_TRUE(d.loadText(QString::fromUtf8(text))) << d.parseError().toStdString();
    return d;
}

// The step of what changed in d since its log started takes d back to before and forth again.
void expectStepJoins(XmlDocument& d, const QByteArray& before) {
    const QByteArray after = d.toBytes();
    const XmlStep step = XmlStep::between(d);
    step.apply(d, false);
    EXPECT_EQ(d.toBytes(), before);
    step.apply(d, true);
    EXPECT_EQ(d.toBytes(), after);
}
}  // namespace

TEST(Xml, TextIsTheTextOfAllDescendantsAndSettingTheFirstChildKeepsItsKind) {
    XmlDocument d = parse("<Description><![CDATA[ab]]><![CDATA[cd]]></Description>");
    XmlNode desc = d.documentElement();
    EXPECT_EQ(desc.text(), QStringLiteral("abcd"));
    desc.setFirstChildText(QStringLiteral("XY"));
    EXPECT_EQ(desc.text(), QStringLiteral("XYcd"));
    EXPECT_EQ(desc.firstChild().kind(), XmlNode::Kind::CData);
    XmlDocument nested = parse("<a>x<b>y<!-- c --><c>z</c></b></a>");
    EXPECT_EQ(nested.documentElement().text(), QStringLiteral("xyz"));
}

TEST(Xml, WriteValueUsesTheFirstChildOrOneNewCData) {
    XmlDocument d = parse("<r><A/><B>7</B></r>");
    d.documentElement().child("A").writeValue(QStringLiteral("it's ]]> here"));
    d.documentElement().child("B").writeValue(QStringLiteral("8"));
    XmlDocument back = parse(d.xml().toUtf8().constData());
    EXPECT_EQ(back.documentElement().child("A").text(), QStringLiteral("it's ]]> here"));
    EXPECT_EQ(back.documentElement().child("B").text(), QStringLiteral("8"));
    EXPECT_EQ(d.documentElement().child("A").firstChild().kind(), XmlNode::Kind::CData);
    EXPECT_EQ(d.documentElement().child("B").firstChild().kind(), XmlNode::Kind::Text);

    // A value in several parts reads back as the value written, not with the old parts after it.
    XmlDocument parts = parse("<r><V>2001.104<![CDATA[2000]]>.1<!--n--></V></r>");
    parts.documentElement().child("V").writeValue(QStringLiteral("2001.105"));
    EXPECT_EQ(parts.documentElement().child("V").text(), QStringLiteral("2001.105"));
    EXPECT_EQ(parse(parts.xml().toUtf8().constData()).documentElement().child("V").text(), QStringLiteral("2001.105"));
}

TEST(Xml, RemovedNodeStaysUsableAndKeepsItsIdentityWhenAppendedAgain) {
    XmlDocument d = parse("<BP><Tasks><Task>1</Task></Tasks><Profiles/></BP>");
    XmlNode bp = d.documentElement();
    XmlNode tasks = bp.child("Tasks");
    bp.removeChild(tasks);
    EXPECT_TRUE(tasks.parent().isNull());
    EXPECT_EQ(tasks.text(), QStringLiteral("1"));
    EXPECT_TRUE(bp.child("Tasks").isNull());
    XmlNode appended = bp.appendChild(tasks);
    EXPECT_EQ(appended, tasks);
    EXPECT_EQ(bp.lastChild(), tasks);
    EXPECT_EQ(
        d.xml(),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><BP><Profiles/><Tasks><Task>1</Task></Tasks></BP>"));
}

TEST(Xml, AppendingFromAnotherDocumentCopiesAndRepointsTheHandle) {
    XmlDocument a = parse("<a><x>1</x></a>");
    XmlDocument b = parse("<b/>");
    XmlNode x = a.documentElement().child("x");
    b.documentElement().appendChild(x);
    EXPECT_TRUE(x.sameDocument(b.documentElement()));
    EXPECT_EQ(x.parent(), b.documentElement());
    EXPECT_TRUE(a.documentElement().child("x").isNull());  // moved, as within one document
    x.setText(QStringLiteral("2"));
    EXPECT_EQ(b.documentElement().text(), QStringLiteral("2"));
}

TEST(Xml, ACopyAppendedLeavesItsSourceAndIsRefusedBelowItself) {
    XmlDocument a = parse("<a><x><y>1</y></x><z/></a>");
    XmlDocument b = parse("<b/>");
    XmlNode x = a.documentElement().child("x");
    const XmlNode fromOther = b.documentElement().appendCopy(x);
    const XmlNode fromSame = a.documentElement().child("z").appendCopy(x);
    EXPECT_TRUE(fromOther.sameDocument(b.documentElement()));
    EXPECT_NE(fromSame, x);
    EXPECT_EQ(x.parent(), a.documentElement());
    EXPECT_EQ(a.documentElement().xml(), QStringLiteral("<a><x><y>1</y></x><z><x><y>1</y></x></z></a>"));
    EXPECT_EQ(b.documentElement().xml(), QStringLiteral("<b><x><y>1</y></x></b>"));
    EXPECT_THROW(x.child("y").appendCopy(x), Failure);
    EXPECT_THROW(x.appendCopy(x), Failure);
    EXPECT_EQ(a.documentElement().xml(), QStringLiteral("<a><x><y>1</y></x><z><x><y>1</y></x></z></a>"));
}

TEST(Xml, HandlesOutliveTheirDocumentAndDetachedClones) {
    XmlNode held;
    XmlNode clone;
    {
        XmlDocument d = parse("<a><b>keep</b></a>");
        held = d.documentElement().child("b");
        clone = held.cloneNode(true);
        XmlDocument replacement = parse("<a/>");
        d = replacement;  // like an undo replacing the whole document
    }
    EXPECT_EQ(held.text(), QStringLiteral("keep"));
    EXPECT_TRUE(clone.parent().isNull());
    EXPECT_EQ(clone.xml(), QStringLiteral("<b>keep</b>"));
    XmlNode cloneOfClone = clone.cloneNode(true);
    cloneOfClone.setText(QStringLiteral("changed"));
    EXPECT_EQ(clone.text(), QStringLiteral("keep"));
}

TEST(Xml, BoundVariablesNeverChangeWhatAQuerySelects) {
    XmlDocument d = parse(
        "<Languages><Language><LanguageId>A</LanguageId><Default>1</Default></Language>"
        "<Language><LanguageId><![CDATA[x' or '1'='1]]></LanguageId><Default>0</Default></Language>"
        "<Language><LanguageId><![CDATA[q\"]]]]><![CDATA[>]]></LanguageId><Default>0</Default></Language></Languages>");
    const QString ids[] = {QStringLiteral("x' or '1'='1"), QStringLiteral("q\"]]>"), QStringLiteral("A")};
    for (const QString& id : ids) {
        const auto found = d.documentElement().selectNodes(QStringLiteral("Language[LanguageId=$id]"), {{"id", id}});
        ASSERT_EQ(found.size(), 1) << id.toStdString();
        EXPECT_EQ(found[0].child("LanguageId").text(), id);
    }
    EXPECT_TRUE(
        d.documentElement().selectSingleNode(QStringLiteral("Language[LanguageId=$id]"), {{"id", "B"}}).isNull());
    const auto byNumber = d.selectNodes(QStringLiteral("/Languages/Language[Default=$n]"), {{"n", 1.0}});
    EXPECT_EQ(byNumber.size(), 1);
}

TEST(Xml, MalformedTextLeavesTheDocumentEmptyAndANoneFailsWith91) {
    XmlDocument d;
    EXPECT_FALSE(d.loadText(QStringLiteral("<a><b></a>")));
    EXPECT_TRUE(d.documentElement().isNull());
    EXPECT_FALSE(d.parseError().isEmpty());
    const XmlNode none = d.selectSingleNode(QStringLiteral("/Vertical"));
    EXPECT_TRUE(none.isNull());
    try {
        (void)none.text();
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
    }
    try {
        (void)d.documentNode().selectNodes(QStringLiteral("[[["));
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::XmlError);
    }
}

// Only a real declaration names the encoding: "<?xmlfoo encoding=...?>" is an instruction, and
// the text after it must be UTF-8 like any text without a declaration.
TEST(Xml, AnInstructionThatLooksLikeTheDeclarationNamesNoEncoding) {
    XmlDocument d;
    EXPECT_FALSE(d.loadBytes(QByteArray("<?xmlev rsion=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xF6</a>")));
    EXPECT_TRUE(d.parseError().contains(QLatin1String("Invalid UTF-8"))) << d.parseError().toStdString();
    ASSERT_TRUE(d.loadBytes(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xF6</a>")));
    EXPECT_EQ(d.documentElement().text(), QString::fromUtf8("\u00f6"));
    // A malformed declaration that still names Latin-1 is read as Latin-1, so the text saved
    // later is UTF-8.
    ASSERT_TRUE(d.loadBytes(QByteArray("<?xml ><!--x--> encoding=\"ISO-8859-1\"?><a>\xF6</a>")));
    EXPECT_EQ(d.documentElement().text(), QString::fromUtf8("\u00f6"));
}

// A second top-level element would be lost by the next save, which writes the root alone.
TEST(Xml, ASecondRootElementIsRefusedWithItsLine) {
    XmlDocument d;
    EXPECT_FALSE(d.loadBytes(QByteArray("<?xml version=\"1.0\"?><Points/>\n<BPDefinition/>")));
    EXPECT_EQ(d.parseError(), QStringLiteral("More than one root element (line 2)"));
    EXPECT_TRUE(d.loadBytes(QByteArray("<a/><!-- after --><?pi x?>")));
}

TEST(Xml, SavesOnlyTheRootAtomicallyAndReadsWindows1252) {
    QTemporaryDir dir;
    XmlDocument d = parse("<a><b>x</b></a>");
    XmlNode b = d.documentElement().child("b");
    d.documentElement().removeChild(b);  // lives in the attic, never written
    const QString path = dir.filePath("out.xml");
    d.save(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"));

    XmlDocument cp;
    ASSERT_TRUE(cp.loadBytes(QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80\xf1</a>")));
    EXPECT_EQ(cp.documentElement().text(), QString::fromUtf8("\u20ac\u00f1"));

    try {
        d.save(dir.filePath("missing/folder/out.xml"));
        FAIL();
    } catch (const Failure& f) {
        EXPECT_NE(f.number, 0);
    }
}

TEST(Xml, ReplaceAndInsertKeepOrder) {
    XmlDocument d = parse("<r><a/><c/></r>");
    XmlNode r = d.documentElement();
    XmlNode b = d.createElement(QStringLiteral("b"));
    r.insertBefore(b, r.child("c"));
    XmlNode z = d.createElement(QStringLiteral("z"));
    r.replaceChild(z, r.child("a"));
    EXPECT_EQ(r.xml(), QStringLiteral("<r><z/><b/><c/></r>"));
    try {
        XmlNode self = r;
        r.child("b").appendChild(self);
        FAIL();
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::InvalidArgument);
    }
}

TEST(Xml, QueriesFromTheTreeNeverFindRemovedOrUnappendedNodes) {
    XmlDocument d = parse("<r><a><x>1</x></a><b><x>2</x></b></r>");
    XmlNode a = d.documentElement().child("a");
    d.documentElement().removeChild(a);
    XmlNode fresh = d.createElement(QStringLiteral("x"));
    EXPECT_EQ(d.selectNodes(QStringLiteral("//x")).size(), 1);
    EXPECT_EQ(d.selectSingleNode(QStringLiteral("//x")).text(), QStringLiteral("2"));
    // A query from a removed node still sees its own subtree.
    EXPECT_EQ(a.selectSingleNode(QStringLiteral("x")).text(), QStringLiteral("1"));
    d.documentElement().appendChild(fresh);
    EXPECT_EQ(d.selectNodes(QStringLiteral("//x")).size(), 2);
}

// Named values of one element read and written by UTF-8 name: the first child of a name, in
// whatever order the children are; writing the value already there is no change.
TEST(XmlFieldsTest, ReadsAndWritesTheFirstChildOfANameAndLeavesEqualValuesAlone) {
    XmlDocument doc;
    ASSERT_TRUE(
        doc.loadText(QStringLiteral("<G><B>2</B><A>1</A><B>3</B><C><![CDATA[x]]></C><D><E>y</E>z</D><F/></G>")));
    XmlFields fields(doc.documentElement());
    std::string_view v;
    ASSERT_TRUE(fields.value("A", v));
    EXPECT_EQ(v, "1");
    ASSERT_TRUE(fields.value("B", v));  // the child after A is a B, but not the first
    EXPECT_EQ(v, "2");
    ASSERT_TRUE(fields.value("D", v));
    EXPECT_EQ(v, "yz");
    EXPECT_FALSE(fields.value("Z", v));

    const quint64 structure = doc.documentElement().structureEdits();
    EXPECT_FALSE(fields.set("A", "1"));
    EXPECT_FALSE(fields.set("F", ""));
    EXPECT_FALSE(fields.setCData("C", "x"));
    EXPECT_EQ(doc.edits(), 0u);
    EXPECT_EQ(doc.documentElement().structureEdits(), structure);

    XmlFields check(doc.documentElement(), true);
    EXPECT_TRUE(check.set("A", "5"));
    EXPECT_TRUE(check.set("C", "x"));  // CDATA is not the plain text set() writes
    EXPECT_TRUE(check.set("New", "1"));
    EXPECT_TRUE(check.remove("F"));
    EXPECT_EQ(doc.edits(), 0u);

    EXPECT_TRUE(fields.set("B", "4"));
    EXPECT_TRUE(fields.set("C", "q"));
    EXPECT_TRUE(fields.set("New", "n"));
    EXPECT_TRUE(fields.set("D", ""));
    EXPECT_TRUE(fields.remove("F"));
    EXPECT_EQ(doc.documentElement().xml(), QStringLiteral("<G><B>4</B><A>1</A><B>3</B><C>q</C><D/><New>n</New></G>"));
    EXPECT_GT(doc.edits(), 0u);
    EXPECT_GT(doc.documentElement().structureEdits(), structure);
}

// A look written for the first time appends most of its fields: each missing name is appended
// once, at the end, and found again afterwards, also when another writer appended a child of
// that name meanwhile.
TEST(XmlFieldsTest, AppendsEachMissingFieldOnceAndFindsWhatOthersAppended) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<Entity><Graphic><Left>1</Left><Top>2</Top></Graphic></Entity>")));
    XmlNode graphic = doc.documentElement().child("Graphic");
    XmlFields fields(graphic);
    EXPECT_FALSE(fields.set("Left", "1"));
    EXPECT_TRUE(fields.set("Top", "3"));
    EXPECT_TRUE(fields.set("Shape", "1"));
    EXPECT_TRUE(fields.set("Fill", "A"));
    EXPECT_FALSE(fields.set("Shape", "1"));  // appended above: found, not appended again
    graphic.appendElementText(QStringLiteral("Width"), QStringLiteral("9"));
    EXPECT_TRUE(fields.set("Width", "5"));
    EXPECT_TRUE(fields.setCData("Font", "Arial"));
    std::string_view v;
    ASSERT_TRUE(fields.value("Fill", v));
    EXPECT_EQ(v, "A");
    EXPECT_EQ(graphic.xml(), QStringLiteral("<Graphic><Left>1</Left><Top>3</Top><Shape>1</Shape><Fill>A</Fill>"
                                            "<Width>5</Width><Font><![CDATA[Arial]]></Font></Graphic>"));
}

// A run of writes through one XmlFields names its element to a watch above it at every
// change after the watch was read, and the change log holds each field it wrote.
TEST(XmlFieldsTest, AWatchReadBetweenWritesHearsOfTheNextOne) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><L><E><G><X>1</X></G></E><F/></L></R>")));
    XmlNode list = doc.documentElement().child("L");
    XmlChildWatch watch = list.watchChildren();
    const QByteArray before = doc.toBytes();
    doc.startChangeLog();
    XmlFields fields(list.child("E").child("G"));
    EXPECT_TRUE(fields.set("X", "2"));
    EXPECT_TRUE(fields.set("Y", "3"));
    XmlChildWatch::Changes first = watch.take();
    ASSERT_FALSE(first.children.empty());
    EXPECT_STREQ(first.children.front().name(), "E");
    EXPECT_TRUE(fields.set("Z", "4"));
    XmlChildWatch::Changes second = watch.take();
    ASSERT_EQ(second.children.size(), 1u);
    EXPECT_STREQ(second.children.front().name(), "E");
    const XmlChangeLog* log = doc.changeLog();
    ASSERT_NE(log, nullptr);
    const pugi::xml_node g = list.child("E").child("G").raw();
    EXPECT_TRUE(log->marked(g));
    EXPECT_TRUE(log->marked(g.child("X")));
    // The fields it made came in with the change of their element: the step takes them back too.
    expectStepJoins(doc, before);
}

// An index of one element's children keeps while nothing is inserted or removed among them,
// whatever happens deeper down or elsewhere; every way of changing them moves the count.
TEST(XmlNodeTest, ChildEditsMoveOnlyWithTheChildren) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><L><E><V>1</V></E><E/></L><O/></R>")));
    XmlNode list = doc.documentElement().child(QStringLiteral("L"));
    XmlNode other = doc.documentElement().child(QStringLiteral("O"));
    quint64 seen = list.childEdits();
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"a value below rewritten", [&] { list.firstChild().child(QStringLiteral("V")).setText(QStringLiteral("2")); },
         false},
        {"an element appended below a child", [&] { list.firstChild().appendElement("W"); }, false},
        {"an element appended elsewhere", [&] { other.appendElement("X"); }, false},
        {"fields set below a child", [&] { XmlFields(list.firstChild()).set("New", "1"); }, false},
        {"a child appended", [&] { list.appendElement("E"); }, true},
        {"a child removed", [&] { list.removeChild(list.lastChild()); }, true},
        {"a child moved out",
         [&] {
             XmlNode c = list.lastChild();
             other.appendChild(c);
         },
         true},
        {"a node moved in",
         [&] {
             XmlNode c = other.lastChild();
             list.appendChild(c);
         },
         true},
        {"the children emptied",
         [&] {
             list.lastChild().removeAllChildren();
             list.removeAllChildren();
         },
         true},
        {"an edit the layer cannot place", [&] { doc.noteEdit(); }, true},
    };
    for (const Case& c : cases) {
        c.edit();
        const quint64 now = list.childEdits();
        EXPECT_EQ(now != seen, c.moves) << c.what;
        seen = now;
    }
    // A new tree: the count moves on, never back to a value it had.
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><L/></R>")));
    EXPECT_GT(doc.documentElement().child(QStringLiteral("L")).childEdits(), seen);
}

// A watch names the children of its element that were inserted, removed or changed below, and
// nothing for edits elsewhere; what the layer cannot place makes it lost.
TEST(Xml, AWatchNamesTheChildrenThatChangedBelowOrCameAndWent) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><L><E><V>1</V></E><F/></L><O><G/></O></R>")));
    XmlNode list = doc.documentElement().child("L");
    XmlNode other = doc.documentElement().child("O");
    XmlChildWatch watch = list.watchChildren();
    const auto names = [&](const XmlChildWatch::Changes& changes) {
        std::vector<std::string> out;
        for (pugi::xml_node c : changes.children) {
            const std::string name = c.type() == pugi::node_element ? c.name() : "#text";
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::vector<std::string> named;
        bool lost = false;
    };
    const std::vector<Case> cases = {
        {"a value below rewritten", [&] { list.child("E").child("V").setText(QStringLiteral("2")); }, {"E"}},
        {"a value rewritten through fields", [&] { XmlFields(list.child("E")).set("V", "3"); }, {"E"}},
        {"an element appended below a child", [&] { list.child("F").appendElement("W"); }, {"F"}},
        {"a value of the element itself", [&] { list.appendText(QStringLiteral("t")); }, {"#text"}},
        {"an edit elsewhere", [&] { other.child("G").setText(QStringLiteral("x")); }, {}},
        {"a child appended", [&] { list.appendElement("H"); }, {"H"}},
        {"a child removed", [&] { list.removeChild(list.child("H")); }, {"H"}},
        {"a child moved out and another in",
         [&] {
             XmlNode f = list.child("F");
             other.appendChild(f);
             XmlNode g = other.child("G");
             list.insertBefore(g, list.child("E"));
         },
         {"F", "G"}},
        {"an element of another document appended",
         [&] {
             XmlDocument source;
             ASSERT_TRUE(source.loadText(QStringLiteral("<K><V/></K>")));
             XmlNode k = source.documentElement();
             list.appendChild(k);
         },
         {"K"}},
        {"a child set through fields", [&] { XmlFields(list).set("N", "1"); }, {"N"}},
        {"the children emptied", [&] { list.removeAllChildren(); }, {"#text", "E", "G", "K", "N"}},
        {"an undo step or a transaction taken back", [&] { doc.noteEdit(); }, {}, true},
    };
    for (const Case& c : cases) {
        c.edit();
        const XmlChildWatch::Changes changes = watch.take();
        EXPECT_EQ(changes.lost, c.lost) << c.what;
        EXPECT_EQ(names(changes), c.named) << c.what;
    }
    EXPECT_TRUE(watch.take().children.empty()) << "a take starts again";
    EXPECT_TRUE(XmlChildWatch().take().lost) << "a watch of nothing";

    // More changes than are worth listing, and a new tree, make it lost.
    for (int i = 0; i < 5000; ++i) list.appendElement("M");
    EXPECT_TRUE(watch.take().lost);
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><L><E/></L></R>")));
    EXPECT_TRUE(watch.take().lost);
    doc.documentElement().child("L").appendElement("E");
    EXPECT_FALSE(watch.take().lost) << "no longer watching the old tree's element, nor lost again";
}

// A watch told to leave out some paths below a child (its look) hears nothing of what lies
// there, nor of those elements coming or going, and of the rest as any watch does; a run of
// field writes on the child that begins at such a path still tells of the writes after it.
TEST(Xml, AWatchLeavesOutWhatLiesBelowItsQuietPaths) {
    const auto changedAfter = [](const std::function<void(XmlNode&)>& edit) {
        XmlDocument doc;
        EXPECT_TRUE(doc.loadText(QStringLiteral(
            "<R><L><E><V>1</V><M>0</M><G><X>1</X></G><O><K><G><Y/></G><D>1</D></K></O></E><F/></L></R>")));
        XmlNode list = doc.documentElement().child("L");
        XmlChildWatch watch = list.watchChildren({{"G"}, {"M"}, {"O", "K", "G"}});
        XmlChildWatch plain = list.watchChildren();
        edit(list);
        std::vector<std::string> names;
        const XmlChildWatch::Changes changes = watch.take();
        EXPECT_FALSE(changes.lost);
        for (pugi::xml_node c : changes.children)
            if (std::find(names.begin(), names.end(), c.name()) == names.end()) names.push_back(c.name());
        EXPECT_FALSE(plain.take().children.empty()) << "a watch without quiet paths hears of every change";
        return names;
    };
    struct Case {
        const char* what;
        std::function<void(XmlNode&)> edit;
        std::vector<std::string> named;
    };
    const std::vector<Case> cases = {
        {"a value in the look",
         [](XmlNode& l) { l.child("E").child("G").child("X").setText(QStringLiteral("2")); },
         {}},
        {"fields of the look",
         [](XmlNode& l) {
             XmlFields look(l.child("E").child("G"));
             look.set("X", "2");
             look.set("Z", "3");
         },
         {}},
        {"the look emptied", [](XmlNode& l) { l.child("E").child("G").removeAllChildren(); }, {}},
        {"a value in a link's look",
         [](XmlNode& l) { l.child("E").child("O").child("K").child("G").appendElement("Y"); },
         {}},
        {"a value beside the look", [](XmlNode& l) { l.child("E").child("V").setText(QStringLiteral("2")); }, {"E"}},
        {"a value beside a link's look",
         [](XmlNode& l) { l.child("E").child("O").child("K").child("D").setText(QStringLiteral("2")); },
         {"E"}},
        {"the look taken out", [](XmlNode& l) { l.child("E").removeChild(l.child("E").child("G")); }, {}},
        {"a second look appended", [](XmlNode& l) { l.child("E").appendElement("G"); }, {}},
        {"a link's look moved in",
         [](XmlNode& l) {
             XmlNode look = l.child("E").child("G");
             l.child("E").child("O").child("K").appendChild(look);
         },
         {}},
        {"an element appended beside the look", [](XmlNode& l) { l.child("E").appendElement("W"); }, {"E"}},
        {"fields of the child, the first one quiet",
         [](XmlNode& l) {
             XmlFields fields(l.child("E"));
             fields.set("M", "1");
             fields.set("V", "2");
         },
         {"E"}},
        {"a child appended", [](XmlNode& l) { l.appendElement("H"); }, {"H"}},
    };
    for (const Case& c : cases) EXPECT_EQ(changedAfter(c.edit), c.named) << c.what;
}

// A write that may leave what a parse of the print reads back otherwise is counted; one that is
// not counted must leave a tree that reads back alike.
TEST(Xml, WritesThatMayReadBackOtherwiseAreCounted) {
    struct Case {
        const char* what;
        std::function<void(XmlDocument&)> edit;
        bool counts;
    };
    const auto el = [](XmlDocument& doc, const char* name) { return doc.documentElement().child(name); };
    const std::vector<Case> cases = {
        {"a plain value", [&](XmlDocument& d) { el(d, "A").setText(QStringLiteral("y")); }, false},
        {"a value through fields", [&](XmlDocument& d) { XmlFields(el(d, "C")).set("D", "2"); }, false},
        {"a CDATA value", [&](XmlDocument& d) { el(d, "B").setCData(QStringLiteral("z")); }, false},
        {"a value written in place", [&](XmlDocument& d) { el(d, "A").writeValue(QStringLiteral("w")); }, false},
        {"a new empty element", [&](XmlDocument& d) { d.documentElement().appendElement("E"); }, false},
        {"an element moved within the tree", [&](XmlDocument& d) { d.documentElement().appendChild(el(d, "A")); },
         false},
        {"a settled element parsed apart and put in",
         [&](XmlDocument& d) { d.documentElement().appendChild(parseXmlElement(QStringLiteral("<F><G>1</G></F>"))); },
         false},
        {"a blank text", [&](XmlDocument& d) { el(d, "B").setText(QStringLiteral(" ")); }, true},
        {"a CR", [&](XmlDocument& d) { el(d, "A").setText(QStringLiteral("a\rb")); }, true},
        {"a CR through fields", [&](XmlDocument& d) { XmlFields(el(d, "C")).set("D", "a\rb"); }, true},
        {"a CDATA section holding its end", [&](XmlDocument& d) { el(d, "B").setCData(QStringLiteral("a]]>b")); },
         true},
        {"two texts brought together", [&](XmlDocument& d) { el(d, "H").removeChild(el(d, "H").child("I")); }, true},
        {"an element with what it holds put back in",
         [&](XmlDocument& d) {
             XmlNode c = el(d, "C");
             d.documentElement().removeChild(c);
             d.documentElement().appendChild(c);
         },
         true},
        {"an unsettled element parsed apart and put in",
         [&](XmlDocument& d) { d.documentElement().appendChild(parseXmlElement(QStringLiteral("<F>a&#13;b</F>"))); },
         true},
        {"an undo step", [&](XmlDocument& d) { d.noteEdit(); }, true},
        {"a new parse", [&](XmlDocument& d) { ASSERT_TRUE(d.loadText(QStringLiteral("<R/>"))); }, true},
    };
    for (const Case& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.loadText(QStringLiteral("<R><A>x</A><B/><C><D>1</D></C><H>a<I/>b</H></R>")));
        const quint64 before = doc.unsettlingChanges();
        c.edit(doc);
        EXPECT_EQ(doc.unsettlingChanges() != before, c.counts) << c.what;
        if (!c.counts) {
            EXPECT_TRUE(XmlStep::settled(doc.documentElement().raw())) << c.what;
        }
    }
}

// Changes below the elements at the quiet paths are counted apart; those elements coming or
// going, changes elsewhere, what the layer cannot place and a new parse all count.
TEST(Xml, ChangesBelowQuietPathsAreCountedApart) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><A><Look><X>1</X></Look><B>1</B></A><A/><C><Look/></C></R>")));
    doc.setQuietPaths({{"R", "A", "Look"}});
    const XmlNode first = doc.documentElement().child("A");
    const XmlNode look = first.child("Look");
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"a value below rewritten", [&] { look.child("X").setText(QStringLiteral("2")); }, false},
        {"a value set through fields", [&] { XmlFields(look).set("X", "3"); }, false},
        {"a child appended and removed below",
         [&] {
             XmlNode y = XmlNode(look).appendElement("Y");
             XmlNode(look).removeChild(y);
         },
         false},
        {"a sibling of the quiet element", [&] { first.child("B").setText(QStringLiteral("2")); }, true},
        {"the same name on another path",
         [&] { XmlNode(doc.documentElement().child("C").child("Look")).appendElement("Z"); }, true},
        {"the quiet element itself added",
         [&] { XmlNode(doc.documentElement().lastChild().previousSibling()).appendElement("Look"); }, true},
        {"the quiet element removed", [&] { XmlNode(first).removeChild(look); }, true},
        {"below a removed quiet element", [&] { XmlNode(look).appendElement("W"); }, true},
        {"an undo step", [&] { doc.noteEdit(); }, true},
        {"a new parse", [&] { ASSERT_TRUE(doc.loadText(QStringLiteral("<R/>"))); }, true},
    };
    for (const Case& c : cases) {
        const quint64 before = doc.loudEdits();
        c.edit();
        EXPECT_EQ(doc.loudEdits() != before, c.counts) << c.what;
    }
    XmlDocument plain;
    ASSERT_TRUE(plain.loadText(QStringLiteral("<R><A><Look/></A></R>")));
    const quint64 before = plain.loudEdits();
    plain.documentElement().child("A").child("Look").appendElement("X");
    EXPECT_NE(plain.loudEdits(), before) << "with no quiet paths every change counts";
}

// Work tried on a tree that must stay as it is: every change is refused before it is made, and
// the answer says whether the work asked for one, even one it caught itself.
TEST(Xml, ChangesNothingRefusesEveryChangeBeforeItIsMade) {
    const QString text = QStringLiteral("<R><A><B>1</B><C><![CDATA[x]]></C></A><D/></R>");
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(text));
    const XmlNode a = doc.documentElement().child("A");
    struct Case {
        const char* what;
        std::function<void()> body;
        bool nothing;
    };
    const std::vector<Case> cases = {
        {"reads only", [&] { EXPECT_EQ(a.child("B").text(), QStringLiteral("1")); }, true},
        {"a value written as it stands", [&] { XmlFields(a).set("B", "1"); }, true},
        {"a text set", [&] { a.child("B").setText(QStringLiteral("2")); }, false},
        {"a value set through fields", [&] { XmlFields(a).set("B", "2"); }, false},
        {"a field appended", [&] { XmlFields(a).set("E", "1"); }, false},
        {"a CDATA value", [&] { a.child("C").writeValue(QStringLiteral("y")); }, false},
        {"an element appended", [&] { XmlNode(a).appendElement("E"); }, false},
        {"a child removed", [&] { XmlNode(a).removeChild(a.child("B")); }, false},
        {"a child moved", [&] { doc.documentElement().child("D").appendChild(a.child("B")); }, false},
        {"every child removed", [&] { XmlNode(a).removeAllChildren(); }, false},
        {"a refusal caught by the work",
         [&] {
             try {
                 a.child("B").setText(QStringLiteral("2"));
             } catch (const std::exception&) {
             }
         },
         false},
        {"a failure of its own", [&] { throw Failure(FailureNo::InvalidArgument, QStringLiteral("no")); }, false},
    };
    XmlDocument fresh;
    ASSERT_TRUE(fresh.loadText(text));
    for (const Case& c : cases) {
        const quint64 edits = doc.edits();
        EXPECT_EQ(doc.changesNothing(c.body), c.nothing) << c.what;
        EXPECT_EQ(doc.edits(), edits) << c.what;
        EXPECT_EQ(doc.xml(), fresh.xml()) << c.what;
    }
    // Afterwards the tree takes changes again.
    a.child("B").setText(QStringLiteral("3"));
    EXPECT_EQ(a.child("B").text(), QStringLiteral("3"));
}

// An index of an element's children kept by its watch reads, after any sequence of edits, what
// a fresh read of the children gives.
TEST(Xml, AnIndexKeptByAWatchMatchesAFreshReadAfterRandomEdits) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(QStringLiteral("<R><L/><O/></R>")));
    XmlNode list = doc.documentElement().child("L");
    XmlNode other = doc.documentElement().child("O");
    const auto valueOf = [](pugi::xml_node e) { return std::string(e.child("V").child_value()); };
    const auto fresh = [&] {
        std::map<const void*, std::string> all;
        for (pugi::xml_node c = list.raw().first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) all[c.internal_object()] = valueOf(c);
        return all;
    };
    std::map<const void*, std::string> kept;
    XmlChildWatch watch = list.watchChildren();
    std::mt19937 random(7);
    const auto pick = [&](XmlNode parent) {
        const QList<XmlNode> children = parent.elements();
        return children.isEmpty() ? XmlNode() : children.at(int(random() % children.size()));
    };
    for (int step = 0; step < 3000; ++step) {
        const int op = int(random() % 7);
        const QString value = QString::number(random() % 100);
        XmlNode c = pick(random() % 4 ? list : other);
        if (op == 0 || c.isNull()) {
            (random() % 2 ? list : other).appendElement("E").appendElement("V").setText(value);
        } else if (op == 1) {
            c.parent().removeChild(c);
        } else if (op == 2) {
            XmlNode target = c.parent() == list ? other : list;
            XmlNode before = pick(target);
            target.insertBefore(c, before);
        } else if (op == 3) {
            XmlFields(c).set("V", value.toStdString());
        } else if (op == 4) {
            c.child("V").isNull() ? void(c.appendElement("V")) : c.child("V").setText(value);
        } else if (op == 5) {
            c.removeAllChildren();
        } else if (random() % 50 == 0) {
            doc.noteEdit();
        }
        const XmlChildWatch::Changes changes = watch.take();
        if (changes.lost) {
            kept = fresh();
        } else {
            for (pugi::xml_node n : changes.children) {
                if (n.parent() == list.raw() && n.type() == pugi::node_element)
                    kept[n.internal_object()] = valueOf(n);
                else
                    kept.erase(n.internal_object());
            }
        }
        ASSERT_EQ(kept, fresh()) << "step " << step;
    }
}

// Bytes whose parse surely reads back alike spare the walk of the tree; whatever the scan
// cannot vouch for is left to the walk, which must then be the one to decide.
TEST(XmlStepTest, SettledBytesVouchesOnlyForTreesThatReadBackAlike) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool vouched;
        bool settled;
    } cases[] = {
        {"plain UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>x y</b><c><![CDATA[<z> & ]]></c></a>", true,
         true},
        {"no declaration", "<a>\n  <b>1</b>\n</a>", true, true},
        {"a byte-order mark", "\xEF\xBB\xBF<a><b>\xC3\xA9</b></a>", true, true},
        {"a CR by reference", "<a><b>x&#13;y</b></a>", false, false},
        {"blank text by reference", "<a><b>&#32;</b></a>", false, false},
        {"a comment between texts", "<a>x<!--c-->y</a>", false, false},
        {"an instruction between texts", "<a>x<?p q?>y</a>", false, false},
        {"a document type", "<!DOCTYPE a><a>x</a>", false, true},
        {"CR LF line ends", "<a>\r\n<b>x\r\ny</b></a>", false, true},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>x</a>", false, true},
        {"UTF-16", QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlStep::settledBytes(c.bytes), c.vouched) << c.what;
        XmlDocument doc;
        ASSERT_TRUE(doc.loadBytes(c.bytes)) << c.what;
        EXPECT_EQ(XmlStep::settled(doc.documentElement().raw()), c.settled) << c.what;
    }
}

// The elements whose own children do not read back alike are listed, none below another, so that
// a document can keep them instead of walking its tree; a step applied names those it puts in.
TEST(XmlStepTest, ElementsThatDoNotReadBackAlikeAreListedAndAStepNamesThoseItPutsIn) {
    XmlDocument d;
    ASSERT_TRUE(
        d.loadBytes("<r><a><b>x&#13;y<i>&#32;</i></b><c>plain</c></a><d><e>&#32;</e></d>"
                    "<f><![CDATA[z&#13;]]></f><g>ok</g></r>"));
    XmlNode root = d.documentElement();
    const auto names = [](const std::vector<pugi::xml_node>& nodes) {
        std::vector<std::string> out;
        for (const pugi::xml_node n : nodes) out.emplace_back(n.name());
        return out;
    };
    std::vector<pugi::xml_node> found;
    XmlStep::unsettledBelow(root.raw(), found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"b", "e"}));  // i lies below b; the CDATA reads back
    EXPECT_FALSE(XmlStep::settled(root.raw()));
    found.clear();
    XmlStep::unsettledBelow(root.child("g").raw(), found);
    EXPECT_TRUE(found.empty());

    // A step puts in what a parse of its print gives, where a CR reads back as a line end and
    // blank text as none: a text with a CR written into g and an element holding blank text
    // appended come back settled from either way, and a step that puts in a text read from a
    // reference names the element it lies in.
    d.startChangeLog();
    root.child("g").setText(QStringLiteral("p\r\nq"));
    root.appendElement("h").appendElementText("k", QStringLiteral(" "));
    EXPECT_FALSE(XmlStep::settled(root.child("g").raw()));
    const XmlStep step = XmlStep::fromBytes(XmlStep::between(d).toBytes());
    std::vector<pugi::xml_node> placed;
    step.apply(d, false, &placed);
    EXPECT_TRUE(root.child("h").isNull());
    step.apply(d, true, &placed);
    EXPECT_EQ(root.child("g").text(), QStringLiteral("p\nq"));
    EXPECT_TRUE(placed.empty()) << names(placed).front();
    found.clear();
    XmlStep::unsettledBelow(root.raw(), found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"b", "e"}));

    XmlDocument other;
    ASSERT_TRUE(other.loadBytes("<r><g>ok</g></r>"));
    other.startChangeLog();
    XmlNode g = other.documentElement().child("g");
    g.setText(QStringLiteral("xxxxx"));
    // The same length: the stored step counts the bytes of each piece.
    const XmlStep written = XmlStep::fromBytes(XmlStep::between(other).toBytes().replace(
        QByteArrayLiteral("<g>xxxxx</g>"), QByteArrayLiteral("<g>&#13;</g>")));
    written.apply(other, true, &placed);
    EXPECT_EQ(names(placed), (std::vector<std::string>{"g"}));
    EXPECT_EQ(placed.front(), other.documentElement().child("g").raw());
}

namespace {
// Elements nested depth levels, the innermost holding text.
QByteArray nested(int depth, const QByteArray& inner = "7") {
    QByteArray out;
    out.reserve(depth * 7 + inner.size());
    for (int i = 0; i < depth; ++i) out += "<a>";
    out += inner;
    for (int i = 0; i < depth; ++i) out += "</a>";
    return out;
}
}  // namespace

TEST(Xml, TreesDeeperThanTheBoundAreRefusedWhenParsedWithTheirLine) {
    XmlDocument d;
    EXPECT_TRUE(d.loadBytes(nested(1000))) << d.parseError().toStdString();
    EXPECT_EQ(d.documentElement().text(), QStringLiteral("7"));

    for (const int depth : {1001, 400000}) {
        SCOPED_TRACE(depth);
        XmlDocument deep;
        EXPECT_FALSE(deep.loadBytes("<?xml version=\"1.0\"?>\n<r>\n" + nested(depth) + "</r>"));
        EXPECT_TRUE(deep.documentElement().isNull());
        EXPECT_EQ(deep.parseError(), QStringLiteral("Elements are nested deeper than 1000 levels (line 3)"));
    }
}

TEST(Xml, TextOfATreeOfAnyDepthIsGatheredWithoutRecursion) {
    // Built through the layer, where no parse bound applies: 400,000 levels, text at both ends.
    XmlDocument d;
    ASSERT_TRUE(d.loadText(QStringLiteral("<State/>")));
    XmlNode at = d.documentElement();
    at.appendText(QStringLiteral("1"));
    for (int i = 0; i < 400000; ++i) at = at.appendElement(QStringLiteral("a"));
    at.appendCData(QStringLiteral("2"));
    d.documentElement().appendText(QStringLiteral("3"));
    EXPECT_EQ(d.documentElement().text(), QStringLiteral("123"));
    EXPECT_EQ(d.documentNode().text(), QStringLiteral("123"));
    // pugixml's own print, query and copy walk such a tree without recursion too.
    EXPECT_EQ(d.selectNodes(QStringLiteral("//a")).size(), 400000);
    EXPECT_TRUE(d.xml().endsWith(QStringLiteral("</a>3</State>")));
    EXPECT_EQ(d.clone().documentElement().text(), QStringLiteral("123"));
}

TEST(Xml, InvalidUtf8IsRefusedWithItsLineAndOtherEncodingsStillRead) {
    const struct {
        const char* name;
        QByteArray bytes;
    } bad[] = {
        {"a lone continuation byte", "<a>\n\n\x80</a>"},
        {"a cut sequence", "<a>\n\n\xC3(</a>"},
        {"an overlong form", "<a>\n\n\xC0\xAF</a>"},
        {"a surrogate", "<a>\n\n\xED\xA0\x80</a>"},
        {"beyond U+10FFFF", "<a>\n\n\xF4\x90\x80\x80</a>"},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n\xFF</a>"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        XmlDocument d;
        EXPECT_FALSE(d.loadBytes(c.bytes));
        EXPECT_EQ(d.parseError(), QStringLiteral("Invalid UTF-8 byte sequence (line 3)"));
    }
    XmlDocument good;
    ASSERT_TRUE(good.loadBytes("<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>")) << good.parseError().toStdString();
    EXPECT_EQ(good.documentElement().text(), QStringLiteral("é€😀"));
    XmlDocument latin;
    ASSERT_TRUE(latin.loadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>"));
    EXPECT_EQ(latin.documentElement().text(), QStringLiteral("é"));
}

namespace {
// The scan of the bytes read as first written, a pass over the whole text for each mark: the
// scan of the rare second bytes must say the same of every text.
bool settledByWholeScans(const QByteArray& bytes) {
    std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 4).find('\0') != std::string_view::npos) return false;
    if (text.find("&#") != std::string_view::npos || text.find("<!--") != std::string_view::npos ||
        text.find('\r') != std::string_view::npos)
        return false;
    size_t at = 0;
    if (text.substr(0, 5) == "<?xml") {
        const size_t end = text.find("?>");
        if (end == std::string_view::npos) return false;
        std::string declaration(text.substr(0, end));
        std::transform(declaration.begin(), declaration.end(), declaration.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const size_t encoding = declaration.find("encoding");
        if (encoding != std::string::npos && declaration.find("utf-8", encoding) == std::string::npos) return false;
        at = end + 2;
    }
    if (text.find("<?", at) != std::string_view::npos) return false;
    for (size_t bang = text.find("<!", at); bang != std::string_view::npos; bang = text.find("<!", bang + 2))
        if (text.substr(bang, 9) != "<![CDATA[") return false;
    return true;
}

// The check of a text's characters as first written, a byte at a time: where the first bad
// sequence, or character XML does not allow, starts (-1: none), and what the refusal says.
struct Fault {
    qsizetype at = -1;
    QString what;
};
Fault firstFaultByteByByte(const QByteArray& bytes) {
    const auto notAllowed = [](qsizetype at, uint c) {
        return Fault{at, QStringLiteral("Character U+%1 is not allowed in XML")
                             .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')))};
    };
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return notAllowed(i, c);
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return {i, QStringLiteral("Invalid UTF-8 byte sequence")};
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return {i, QStringLiteral("Invalid UTF-8 byte sequence")};
        for (int k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return {i, QStringLiteral("Invalid UTF-8 byte sequence")};
        if (length == 3 && c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE)
            return notAllowed(i, 0xFFFEu + (p[i + 2] - 0xBEu));
        i += length;
    }
    return {};
}
}  // namespace

TEST(XmlStepTest, SettledBytesSaysWhatAScanForEachMarkSaysOnRandomTexts) {
    // Marks, parts of marks and what stands around them; a zero byte as UTF-16 has it.
    std::vector<std::string> marks = {
        "<",   "!",  "?",  "-",  "&",  "#", "\r",  "<![CDATA[",    "<![CDATA",           "<!--",
        "<!-", "<?", "&#", "?>", "<!", ">", "]]>", "\xEF\xBB\xBF", "encoding=\"utf-8\"", "encoding='latin1'"};
    marks.push_back(std::string(1, '\0'));
    const std::vector<std::string> plain = {"x", "<a>", "</a>", "\n", " ", "<b/>", "<![CDATA[t]]>", "y z"};
    const std::vector<std::string> starts = {"",
                                             "",
                                             "<?xml version=\"1.0\"?>",
                                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                             "<?xml ",
                                             "\xEF\xBB\xBF",
                                             "\xEF\xBB\xBF<?xml version='1.0'?>"};
    std::mt19937 random(12);
    int vouched = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = starts[random() % starts.size()];
        for (int k = int(random() % 14); k > 0; --k)
            text += random() % 4 ? plain[random() % plain.size()] : marks[random() % marks.size()];
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        const bool expected = settledByWholeScans(bytes);
        ASSERT_EQ(XmlStep::settledBytes(bytes), expected) << text;
        ++(expected ? vouched : refused);
    }
    // Both answers came often, so the comparison speaks for both.
    EXPECT_GT(vouched, 2000);
    EXPECT_GT(refused, 2000);
}

TEST(Xml, Utf8IsCheckedAsAByteByByteReadingChecksItOnRandomTexts) {
    // Runs of ASCII of every length around the eight bytes read at a time, between good and
    // bad sequences and characters at every offset: the first six are good.
    const std::vector<QByteArray> sequences = {"\xC3\xA9",
                                               "\xE2\x82\xAC",
                                               "\xF0\x9F\x98\x80",
                                               "\xEF\xBF\xBD",
                                               "\t",
                                               "\r",
                                               "\xEF\xBF\xBF",
                                               "\xEF\xBF\xBE",
                                               QByteArray(1, '\0'),
                                               "\x01",
                                               "\x1F",
                                               "\x80",
                                               "\xC3",
                                               "\xC0\xAF",
                                               "\xED\xA0\x80",
                                               "\xF4\x90\x80\x80",
                                               "\xE2\x82",
                                               "\xFF",
                                               "\xF0\x9F\x98"};
    std::mt19937 random(5);
    int good = 0, bad = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray text = "<a>";
        for (int k = int(random() % 6); k >= 0; --k) {
            for (int n = int(random() % 20); n > 0; --n) text += random() % 9 ? char('a' + random() % 26) : '\n';
            if (random() % 3) text += sequences[random() % (random() % 4 ? 6 : sequences.size())];
        }
        text += "</a>";
        const Fault fault = firstFaultByteByByte(text);
        XmlDocument d;
        if (fault.at < 0) {
            ++good;
            EXPECT_TRUE(d.loadBytes(text)) << text.toHex().constData() << " " << d.parseError().toStdString();
        } else {
            ++bad;
            EXPECT_FALSE(d.loadBytes(text)) << text.toHex().constData();
            EXPECT_EQ(d.parseError(),
                      QStringLiteral("%1 (line %2)").arg(fault.what).arg(1 + text.left(fault.at).count('\n')))
                << text.toHex().constData();
        }
    }
    EXPECT_GT(good, 500);
    EXPECT_GT(bad, 500);
}

TEST(Xml, TheDepthBoundCountsElementsWithContentWhereverTheyStand) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* error;  // none: accepted
    } cases[] = {
        {"1,000 levels with text at the bottom", "<r>" + nested(999) + "</r>", nullptr},
        {"an empty element at level 1,001", "<r>" + nested(1000, "") + "</r>", nullptr},
        {"text at level 1,002", "<r>" + nested(1000) + "</r>", "line 1"},
        {"the deep branch after shallow ones and text", "<r>\n<s/>x<t><u>1</u></t>\n<t>\n" + nested(999) + "</t></r>",
         "line 4"},
        {"shallow branches after a deep one that fits", "<r><t>" + nested(998) + "</t>\n<s>\n<u/></s>y</r>", nullptr},
        {"leaves with text before a chain that fits", "<r><x>1</x><x>2</x><y><x>3</x></y>" + nested(999) + "</r>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument d;
        EXPECT_EQ(d.loadBytes(c.bytes), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(d.parseError(),
                      QStringLiteral("Elements are nested deeper than 1000 levels (%1)").arg(QLatin1String(c.error)));
        }
    }
}

TEST(Xml, ElementsAtAPathAreWhatTheQueryOfThatPathSelects) {
    std::mt19937 random(3);
    const char* names[] = {"a", "b", "c"};
    for (int round = 0; round < 100; ++round) {
        XmlDocument d;
        ASSERT_TRUE(d.loadText(QStringLiteral("<a/>")));
        // A random tree of three names with text between, some of it taken out into the attic.
        std::vector<XmlNode> made{d.documentElement()};
        for (int n = 0; n < 60; ++n) {
            XmlNode parent = made[random() % made.size()];
            if (random() % 5 == 0) {
                parent.appendText(QStringLiteral("t"));
                continue;
            }
            made.push_back(parent.appendElement(QLatin1String(names[random() % 3])));
        }
        for (int n = 0; n < 5; ++n) {
            const XmlNode gone = made[1 + random() % (made.size() - 1)];
            if (XmlNode parent = gone.parent(); !parent.isNull()) parent.removeChild(gone);
        }
        std::vector<std::vector<const char*>> paths = {{"a"}, {"b"}, {"procyra.attic"}, {"procyra.attic", "a"}};
        for (int n = 0; n < 30; ++n) {
            std::vector<const char*> path{"a"};
            for (int k = int(random() % 4); k >= 0; --k) path.push_back(names[random() % 3]);
            paths.push_back(path);
        }
        for (const auto& path : paths) {
            QString xpath;
            for (const char* name : path) xpath += QLatin1Char('/') + QLatin1String(name);
            std::vector<pugi::xml_node> expected;
            for (const XmlNode& n : d.selectNodes(xpath)) expected.push_back(n.raw());
            ASSERT_EQ(elementsAt(d, path), expected) << xpath.toStdString();
        }
    }
}

namespace {
// A document whose list holds 2,000 children <i n="0"/> to <i n="1999"/>.
XmlDocument longList() {
    QString text = QStringLiteral("<r><list>");
    for (int i = 0; i < 2000; ++i) text += QStringLiteral("<i n=\"%1\"/>").arg(i);
    XmlDocument d;
    EXPECT_TRUE(d.loadText(text + QStringLiteral("</list><tail/></r>")));
    return d;
}

QByteArray items(int from, int to) {
    QByteArray out;
    for (int i = from; i < to; ++i) out += "<i n=\"" + QByteArray::number(i) + "\"/>";
    return out;
}

// The bytes of a step of one patch of the list's children, as the undo history stores it. The
// range's place is its index or the count of children after it (the same in both lists),
// whichever end of the list is nearer; -1 for the other.
QByteArray listStep(qint32 index, qint32 tail, qint32 oldCount, qint32 newCount, const QByteArray& oldXml,
                    const QByteArray& newXml) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // The list's place (first of the root's children, which did not change), then the range.
    s << quint32(0x50535450) << quint16(2) << quint32(1) << quint8(0) << QList<qint32>{0} << QList<qint32>{-1} << index
      << tail << oldCount << newCount << oldXml << newXml;
    return out;
}
}  // namespace

// Of a long list, a step holds the children from the first that changed to the last, whether
// they changed at its start, in its middle or at its end, placed from the nearer end of the
// list; a child put in and taken out again within the step leaves no step at all.
TEST(XmlStepTest, AStepOfALongListHoldsTheChildrenFromTheFirstChangedToTheLast) {
    const auto at = [](XmlNode& list, int i) { return list.childNodes().value(i); };
    const QByteArray none("");  // what a step holds for no children
    struct Case {
        const char* what;
        std::function<void(XmlNode&)> edit;
        QByteArray expected;  // empty: no step
    };
    const Case cases[] = {
        {"appended at the end", [](XmlNode& l) { l.appendElement("new"); }, listStep(-1, 0, 0, 1, none, "<new/>")},
        {"inserted at the start",
         [&](XmlNode& l) {
             XmlNode n = l.ownerDocument().createElement(QStringLiteral("new"));
             l.insertBefore(n, at(l, 0));
         },
         listStep(0, -1, 0, 1, none, "<new/>")},
        {"inserted in the middle",
         [&](XmlNode& l) {
             XmlNode n = l.ownerDocument().createElement(QStringLiteral("new"));
             l.insertBefore(n, at(l, 1000));
         },
         listStep(1000, -1, 0, 1, none, "<new/>")},
        {"the first removed", [&](XmlNode& l) { l.removeChild(at(l, 0)); }, listStep(0, -1, 1, 0, items(0, 1), none)},
        {"one in the middle removed", [&](XmlNode& l) { l.removeChild(at(l, 1234)); },
         listStep(-1, 765, 1, 0, items(1234, 1235), none)},
        {"the last removed", [&](XmlNode& l) { l.removeChild(at(l, 1999)); },
         listStep(-1, 0, 1, 0, items(1999, 2000), none)},
        {"one near each end removed",
         [&](XmlNode& l) {
             l.removeChild(at(l, 1990));
             l.removeChild(at(l, 10));
         },
         listStep(-1, 9, 1981, 1979, items(10, 1991), items(11, 1990))},
        {"one moved to the end",
         [&](XmlNode& l) {
             XmlNode moved = at(l, 5);
             l.appendChild(moved);
         },
         listStep(-1, 0, 1995, 1995, items(5, 2000), items(6, 2000) + items(5, 6))},
        {"inserted and taken out again",
         [&](XmlNode& l) {
             XmlNode n = l.appendElement("new");
             l.removeChild(n);
         },
         {}},
        {"taken out and put back where it was",
         [&](XmlNode& l) {
             XmlNode n = at(l, 700);
             XmlNode next = at(l, 701);
             l.removeChild(n);
             l.insertBefore(n, next);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument d = longList();
        const QByteArray before = d.toBytes();
        d.startChangeLog();
        XmlNode list = d.documentElement().child("list");
        c.edit(list);
        const QByteArray after = d.toBytes();
        const XmlStep step = XmlStep::between(d);
        EXPECT_EQ(step.isEmpty(), c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(step.toBytes(), c.expected);
        }
        step.apply(d, false);
        EXPECT_EQ(d.toBytes(), before);
        step.apply(d, true);
        EXPECT_EQ(d.toBytes(), after);
    }
}

// Children near the end of a long list are found from its end when a step is applied: children
// that came and went at one end of the list, an element changed below at the other.
TEST(XmlStepTest, AStepFindsChildrenNearTheEndOfALongListAsNearTheStart) {
    for (const auto& [cameAndWent, changedBelow] : {std::pair{3, 1996}, std::pair{1996, 3}}) {
        SCOPED_TRACE(cameAndWent);
        XmlDocument d = longList();
        const QByteArray before = d.toBytes();
        d.startChangeLog();
        XmlNode list = d.documentElement().child("list");
        list.childNodes().value(changedBelow).appendElement("below");
        list.removeChild(list.childNodes().value(cameAndWent + 2));
        XmlNode added = d.createElement(QStringLiteral("new"));
        list.insertBefore(added, list.childNodes().value(cameAndWent - 1));
        const QByteArray after = d.toBytes();
        const XmlStep step = XmlStep::fromBytes(XmlStep::between(d).toBytes());
        step.apply(d, false);
        EXPECT_EQ(d.toBytes(), before);
        step.apply(d, true);
        EXPECT_EQ(d.toBytes(), after);
        step.reversed().apply(d, true);
        EXPECT_EQ(d.toBytes(), before);
    }
}

// Several changes of a long list in one step, at both ends, beside and inside what changed
// before, on the very children that bound it, and mixed with changes that name no child (a text
// among the children, a child's own value): undoing the step gives the list as it was, redoing it
// the list as it is, also when the step went through its stored bytes.
TEST(XmlStepTest, AStepOfSeveralChangesOfALongListGoesBackAndForthExactly) {
    const auto at = [](XmlNode& list, int i) { return list.childNodes().value(i); };
    const auto insertAt = [&](XmlNode& list, int i, const char* name) {
        XmlNode n = list.ownerDocument().createElement(QString::fromLatin1(name));
        list.insertBefore(n, at(list, i));
    };
    struct Case {
        const char* what;
        std::function<void(XmlNode&)> edit;
    };
    const Case cases[] = {
        {"the first and the last removed",
         [&](XmlNode& l) {
             l.removeChild(at(l, 0));
             l.removeChild(l.lastChild());
         }},
        {"appended, then the first removed, then inserted at the start",
         [&](XmlNode& l) {
             l.appendElement("new");
             l.removeChild(at(l, 0));
             insertAt(l, 0, "first");
         }},
        {"the children bounding a change removed one after another",
         [&](XmlNode& l) {
             l.removeChild(at(l, 500));
             l.removeChild(at(l, 499));
             l.removeChild(at(l, 499));
             l.removeChild(at(l, 497));
         }},
        {"changes before, inside and after an earlier one",
         [&](XmlNode& l) {
             l.removeChild(at(l, 1000));
             insertAt(l, 10, "early");
             insertAt(l, 1001, "inside");
             l.appendElement("late");
             l.removeChild(at(l, 1500));
         }},
        {"a child moved from near the start to the end and another back",
         [&](XmlNode& l) {
             XmlNode moved = at(l, 3);
             l.appendChild(moved);
             XmlNode back = at(l, 1990);
             l.insertBefore(back, at(l, 1));
         }},
        {"a child moved to the other list and one taken from it",
         [&](XmlNode& l) {
             XmlNode other = l.nextSibling();
             XmlNode gone = at(l, 1998);
             other.appendChild(gone);
             XmlNode came = other.firstChild();
             l.insertBefore(came, at(l, 2));
         }},
        {"a child changed below and its neighbours removed",
         [&](XmlNode& l) {
             at(l, 700).appendElement("below").setText(QStringLiteral("x"));
             l.removeChild(at(l, 699));
             l.removeChild(at(l, 700));
             at(l, 5).appendElement("below");
         }},
        {"a text put among the children after a change, then another change",
         [&](XmlNode& l) {
             l.removeChild(at(l, 5));
             l.appendText(QStringLiteral("words"));
             l.removeChild(at(l, 1990));
         }},
        {"a text put in and a child taken out beside it",
         [&](XmlNode& l) {
             l.appendText(QStringLiteral("words"));
             l.removeChild(at(l, 1998));
             l.appendElement("after");
         }},
        {"emptied after a change",
         [&](XmlNode& l) {
             l.removeChild(at(l, 7));
             l.removeAllChildren();
             l.appendElement("alone");
         }},
        {"new children filled after they came in, through every way of writing",
         [&](XmlNode& l) {
             XmlNode made = l.appendElement("made");
             made.appendElementText("id", QStringLiteral("1"));
             XmlNode inner = made.appendElement("inner");
             inner.appendElementCData("name", QStringLiteral("n"));
             XmlFields fields(inner);
             fields.set("Left", "5");
             fields.set("Left", "6");
             inner.child("name").setCData(QStringLiteral("renamed"));
             made.child("id").setText(QStringLiteral("2"));
             made.appendCopy(at(l, 5)).appendElementText("copied", QStringLiteral("c"));
             at(l, 3).appendElement("below").appendElementText("v", QStringLiteral("x"));
         }},
        {"an element made apart, filled, put in the list and written again",
         [&](XmlNode& l) {
             XmlNode made = l.ownerDocument().createElement("apart");
             made.appendElementText("v", QStringLiteral("1"));
             l.insertBefore(made, at(l, 2));
             made.appendElement("more").setText(QStringLiteral("2"));
             made.child("v").setText(QStringLiteral("3"));
         }},
        {"a new child taken out again and written while out",
         [&](XmlNode& l) {
             XmlNode made = l.appendElement("gone");
             l.removeChild(made);
             made.appendElementText("v", QStringLiteral("1"));
             l.removeChild(at(l, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument d = longList();
        d.documentElement().appendElement("other").appendElement("o");
        const QByteArray before = d.toBytes();
        d.startChangeLog();
        XmlNode list = d.documentElement().child("list");
        c.edit(list);
        const QByteArray after = d.toBytes();
        ASSERT_NE(after, before);
        const XmlStep step = XmlStep::fromBytes(XmlStep::between(d).toBytes());
        step.apply(d, false);
        EXPECT_EQ(d.toBytes(), before);
        step.apply(d, true);
        EXPECT_EQ(d.toBytes(), after);
        step.apply(d, false);
        EXPECT_EQ(d.toBytes(), before);
    }
}

// An element made before the change log paused may come into the tree unnoted while it is
// paused; what is written inside it afterwards is still a change the step takes back.
TEST(XmlStepTest, WritesInsideAnElementThatCameInWhileThePauseLastedAreNoted) {
    XmlDocument d = parse("<R><L/></R>");
    d.startChangeLog();
    XmlNode made = d.createElement(QStringLiteral("E"));
    d.pauseChangeLog(true);
    d.documentElement().child("L").appendChild(made);
    d.pauseChangeLog(false);
    const QByteArray placed = d.toBytes();
    made.appendElementText("V", QStringLiteral("1"));
    expectStepJoins(d, placed);
}

// Random steps of a few changes each on a long list, most of them near one of its ends: each
// step undone and redone gives back exactly the states it joins, and so does the whole history
// walked down and up again.
TEST(XmlStepTest, RandomStepsOfALongListGoBackAndForthExactly) {
    XmlDocument d = longList();
    XmlNode list = d.documentElement().child("list");
    XmlNode other = d.documentElement().appendElement("other");
    std::mt19937 random(7);
    int made = 0;
    // A place in the list: mostly within ten of either end, sometimes anywhere.
    const auto place = [&](int size) {
        if (size == 0) return 0;
        const int near = int(random() % std::min(size, 10));
        switch (random() % 3) {
        case 0:
            return near;
        case 1:
            return size - 1 - near;
        default:
            return int(random() % size);
        }
    };
    std::vector<XmlStep> steps;
    std::vector<QByteArray> states{d.toBytes()};
    d.startChangeLog();
    for (int round = 0; round < 120; ++round) {
        const int changes = 1 + int(random() % 6);
        for (int i = 0; i < changes; ++i) {
            const QList<XmlNode> children = list.childNodes();
            const int size = int(children.size());
            XmlNode some = size ? children.at(place(size)) : XmlNode();
            switch (random() % 8) {
            case 0:
            case 1:
                list.appendElement("new").appendElementText("n", QString::number(++made));
                break;
            case 2: {
                XmlNode n = d.createElement(QStringLiteral("ins"));
                list.insertBefore(n, some);
                break;
            }
            case 3:
            case 4:
                if (some) list.removeChild(some);
                break;
            case 5:
                if (some) {
                    XmlNode moved = some;
                    list.insertBefore(moved, children.value(place(size)));
                }
                break;
            case 6:
                if (some) {
                    XmlNode moved = some;
                    other.appendChild(moved);
                } else if (XmlNode back = other.firstChild()) {
                    list.appendChild(back);
                }
                break;
            case 7:
                if (some && some.kind() == XmlNode::Kind::Element)
                    some.appendElement("below").setText(QString::number(++made));
                else if (random() % 2)
                    list.appendText(QStringLiteral("t%1").arg(++made));
                break;
            }
        }
        const XmlStep step = XmlStep::fromBytes(XmlStep::between(d).toBytes());
        const QByteArray now = d.toBytes();
        step.apply(d, false);
        ASSERT_EQ(d.toBytes(), states.back()) << "round " << round;
        step.apply(d, true);
        ASSERT_EQ(d.toBytes(), now) << "round " << round;
        steps.push_back(step);
        states.push_back(now);
        d.startChangeLog();
    }
    for (size_t i = steps.size(); i-- > 0;) {
        steps[i].apply(d, false);
        ASSERT_EQ(d.toBytes(), states[i]) << "undo to " << i;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].apply(d, true);
        ASSERT_EQ(d.toBytes(), states[i + 1]) << "redo to " << i + 1;
    }
}

// An undo step tells the layer what it changed as the layer's own edits do: the watches name the
// children that came, went or changed below, the counts of other elements stay, and a step that
// changed only quiet elements is quiet.
TEST(XmlStepTest, AnAppliedStepIsToldToWatchesCountsAndQuietPathsAsItsEditsWere) {
    struct Case {
        const char* what;
        std::function<void(XmlNode& list, XmlNode& other)> edit;
        std::vector<std::string> named;  // children of L the watch names, each way
        bool listCount;                  // L's own children came or went
        bool otherCount;                 // O's own children came or went
        bool loud;
    };
    const auto names = [](const XmlChildWatch::Changes& changes) {
        std::vector<std::string> out;
        for (pugi::xml_node c : changes.children) {
            const std::string name = c.child("N").child_value();
            if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const Case cases[] = {
        {"a value below a child rewritten",
         [](XmlNode& l, XmlNode&) { l.firstChild().child("V").setText(QStringLiteral("9")); },
         {"a"},
         false,
         false,
         true},
        {"a look below a child rewritten",
         [](XmlNode& l, XmlNode&) { l.lastChild().child("Look").child("X").setText(QStringLiteral("9")); },
         {"c"},
         false,
         false,
         false},
        {"a child appended",
         [](XmlNode& l, XmlNode&) { l.appendElement("E").appendElementText("N", "d"); },
         {"d"},
         true,
         false,
         true},
        {"a child in the middle removed",
         [](XmlNode& l, XmlNode&) { l.removeChild(l.firstChild().nextSibling()); },
         {"b"},
         true,
         false,
         true},
        {"a child moved to the other list",
         [](XmlNode& l, XmlNode& o) {
             XmlNode moved = l.firstChild();
             o.appendChild(moved);
         },
         {"a"},
         true,
         true,
         true},
        {"an edit in the other list only", [](XmlNode&, XmlNode& o) { o.appendElement("G"); }, {}, false, true, true},
    };
    for (const Case& c : cases) {
        XmlDocument doc = parse(
            "<R><L><E><N>a</N><V>1</V></E><E><N>b</N><V>2</V></E><E><N>c</N><Look><X>1</X></Look></E></L><O/></R>");
        doc.setQuietPaths({{"R", "L", "E", "Look"}});
        XmlNode list = doc.documentElement().child("L");
        XmlNode other = doc.documentElement().child("O");
        doc.startChangeLog();
        c.edit(list, other);
        const XmlStep step = XmlStep::between(doc);
        XmlChildWatch watch = list.watchChildren();
        for (const bool forward : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (forward ? ", redone" : ", undone"));
            const quint64 edits = doc.edits(), loud = doc.loudEdits(), listCount = list.childEdits(),
                          otherCount = other.childEdits(), unplaced = list.unplacedEdits();
            step.apply(doc, forward);
            const XmlChildWatch::Changes changes = watch.take();
            EXPECT_FALSE(changes.lost);
            EXPECT_EQ(names(changes), c.named);
            EXPECT_NE(doc.edits(), edits);
            EXPECT_EQ(doc.loudEdits() != loud, c.loud);
            EXPECT_EQ(list.childEdits() != listCount, c.listCount);
            EXPECT_EQ(other.childEdits() != otherCount, c.otherCount);
            EXPECT_EQ(list.unplacedEdits(), unplaced);
        }
    }
}

// An index kept by a watch through edits, steps, undos and redos of the steps reads what a fresh
// read of the children gives, and the tree is what the history says it is.
TEST(XmlStepTest, AnIndexKeptByAWatchFollowsUndoAndRedoOfRandomSteps) {
    XmlDocument doc = parse("<R><L/><O/></R>");
    XmlNode list = doc.documentElement().child("L");
    XmlNode other = doc.documentElement().child("O");
    const auto valueOf = [](pugi::xml_node e) { return std::string(e.child("V").child_value()); };
    const auto fresh = [&] {
        std::map<const void*, std::string> all;
        for (pugi::xml_node c = list.raw().first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) all[c.internal_object()] = valueOf(c);
        return all;
    };
    std::map<const void*, std::string> kept;
    XmlChildWatch watch = list.watchChildren();
    std::mt19937 random(11);
    const auto pick = [&](XmlNode parent) {
        const QList<XmlNode> children = parent.elements();
        return children.isEmpty() ? XmlNode() : children.at(int(random() % children.size()));
    };
    std::vector<XmlStep> done;
    std::vector<QByteArray> states{doc.toBytes()};  // the tree at each position of the history
    size_t position = 0;
    doc.startChangeLog();
    for (int round = 0; round < 1500; ++round) {
        const int op = int(random() % 9);
        if (op < 5) {
            const QString value = QString::number(random() % 100);
            XmlNode c = pick(random() % 4 ? list : other);
            if (op == 0 || c.isNull())
                (random() % 2 ? list : other).appendElement("E").appendElement("V").setText(value);
            else if (op == 1)
                c.parent().removeChild(c);
            else if (op == 2)
                XmlFields(c).set("V", value.toStdString());
            else if (op == 3) {
                XmlNode target = c.parent() == list ? other : list;
                XmlNode before = pick(target);
                target.insertBefore(c, before);
            } else
                c.removeAllChildren();
        } else if (op == 5 || op == 6) {  // a snapshot: the step since the last one
            done.resize(position);
            states.resize(position + 1);
            done.push_back(XmlStep::between(doc));
            states.push_back(doc.toBytes());
            ++position;
            doc.startChangeLog();
        } else {  // undo (7) or redo (8); changes since the last snapshot are dropped first
            const bool back = op == 7;
            if (back ? position == 0 : position == done.size()) continue;
            const XmlStep pending = XmlStep::between(doc);
            if (!pending.isEmpty()) pending.apply(doc, false);
            if (back)
                done[--position].apply(doc, false);
            else
                done[position++].apply(doc, true);
            doc.startChangeLog();
            ASSERT_EQ(doc.toBytes(), states[position]) << "round " << round;
        }
        const XmlChildWatch::Changes changes = watch.take();
        ASSERT_FALSE(changes.lost) << "round " << round;
        for (pugi::xml_node n : changes.children) {
            if (n.parent() == list.raw() && n.type() == pugi::node_element)
                kept[n.internal_object()] = valueOf(n);
            else
                kept.erase(n.internal_object());
        }
        ASSERT_EQ(kept, fresh()) << "round " << round;
    }
}

// A file is read in pieces into the buffer the tree is parsed in: it must read as a load of its
// bytes reads them, or be refused with the same words, whatever falls on the border of two pieces,
// and tell the size, digest and settledness of the bytes read.
TEST(Xml, AFileReadsAsItsBytesReadWhateverFallsBetweenTwoPieces) {
    const int piece = int(XmlDocument::DigestPiece);
    // text put so that it begins one byte before the end of the first piece
    const auto across = [&](const QByteArray& text, const QByteArray& head = "<a>") -> QByteArray {
        QByteArray bytes = head;
        while (bytes.size() < piece - 1) bytes += bytes.size() % 61 ? 'x' : '\n';
        bytes.truncate(piece - 1);
        return bytes + text + "</a>";
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a small document", "<a><b>1</b><![CDATA[x]]></a>"},
        {"a sequence of four bytes across the border", across("\xF0\x9F\x98\x80")},
        {"a sequence of two bytes across the border", across("\xC3\xA9")},
        {"a cut sequence at the border", across("\xF0\x9F(")},
        {"a fault just past the border", across("x\n\x80")},
        {"a fault at the very end", "<a/>\xC3"},
        {"exactly one piece", across("").left(piece - 4) + "</a>"},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>"},
        {"windows-1252 declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>"},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE<\0a\0/\0>\0", 10)},
        {"a second root element", "<a/>\n<b/>"},
        {"not well-formed", "<a><b></a>"},
        {"an empty file", ""},
        {"a carriage return", "<a>x\r\ny</a>"},
        {"a character XML does not allow across the border", across("\xEF\xBF\xBF")},
        {"a reference cut by the border", across("&#1;")},
        {"a reference cut by the border in a CDATA section", across("&#1;]]>", "<a><![CDATA[")},
        {"UTF-16 declared over UTF-8 with an invalid byte", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>\xFF</a>"},
        {"UTF-16 with a lone surrogate", QByteArray("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0", 18)},
        {"text before the root", "notes\n<a/>"},
        {"text after the root", "<a/>\nnotes"},
        {"a fault of the parser at the border", across("\n</b>")},
        {"a fault of the parser just before the border", across("").left(piece - 3) + "\n</b>"},
        {"a fault of the parser in the third piece", "<a>" + QByteArray(2 * piece + 7, '\n') + "<b>\n</a>"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        XmlDocument fromBytes, fromFile;
        const bool parsed = fromBytes.loadBytes(c.bytes);
        XmlFileRead read;
        EXPECT_EQ(fromFile.loadFile(path, &read), parsed);
        EXPECT_EQ(fromFile.parseError(), fromBytes.parseError());
        if (parsed) {
            EXPECT_EQ(fromFile.documentElement().xml(), fromBytes.documentElement().xml());
        }
        quint64 digest = 0;
        for (qint64 at = 0; at < c.bytes.size(); at += XmlDocument::DigestPiece)
            digest = XmlDocument::digestOf(digest, c.bytes.constData() + at,
                                           std::min(XmlDocument::DigestPiece, qint64(c.bytes.size()) - at));
        // A refused file may be left unread past its fault.
        if (!parsed) continue;
        EXPECT_EQ(read.size, c.bytes.size());
        EXPECT_EQ(read.digest, digest);
        EXPECT_EQ(read.settled, XmlStep::settledBytes(c.bytes));
    }
}

namespace {
// Bytes of text in a wide encoding, with or without its byte-order mark.
QByteArray wide(const QString& text, int unit, bool big, bool mark) {
    QByteArray out;
    const auto put = [&](char32_t c) {
        for (int k = 0; k < unit; ++k) out += char((c >> (8 * (big ? unit - 1 - k : k))) & 0xFF);
    };
    if (mark) put(0xFEFF);
    if (unit == 4) {
        for (char32_t c : text.toUcs4()) put(c);
    } else {
        for (QChar c : text) put(c.unicode());
    }
    return out;
}
}  // namespace

// Whatever the bytes and the declaration, a text is either refused with the fault and its line,
// or read as the characters it holds, which the layer writes back as UTF-8 that reads the same.
TEST(Xml, EveryEncodingReadsAsItsCharactersOrIsRefusedWithTheFault) {
    const QString text = QStringLiteral("<a b=\"é\">\n😀 €</a>");
    const QString expected = QStringLiteral("\n😀 €");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* refusal;  // nullptr: read as expected
    } cases[] = {
        {"UTF-8", text.toUtf8(), nullptr},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), nullptr},
        {"UTF-8 declared as UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + text.toUtf8(), nullptr},
        {"UTF-16 LE with its mark", wide(text, 2, false, true), nullptr},
        {"UTF-16 BE with its mark", wide(text, 2, true, true), nullptr},
        {"UTF-16 LE without a mark", wide(text, 2, false, false), nullptr},
        {"UTF-16 declared as UTF-8",
         wide(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + text, 2, true, true), nullptr},
        {"UTF-32 LE with its mark", wide(text, 4, false, true), nullptr},
        {"UTF-32 BE without a mark", wide(text, 4, true, false), nullptr},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xE9\">\n\xE9</a>", nullptr},
        {"UTF-8 declared as UTF-16 with an invalid byte", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\n\xFF</a>",
         "Invalid UTF-8 byte sequence (line 2): the text declares utf-16 but is not in it, and is read as UTF-8"},
        {"UTF-16 with a lone high surrogate",
         wide(QStringLiteral("<a>\n"), 2, false, true) + QByteArray("\x00\xD8<\0/\0a\0>\0", 10),
         "Invalid UTF-16 sequence (line 2)"},
        {"UTF-16 with a lone low surrogate",
         wide(QStringLiteral("<a>\n"), 2, true, true) + QByteArray("\xDC\x00\0<", 4),
         "Invalid UTF-16 sequence (line 2)"},
        {"UTF-16 cut inside a unit", wide(QStringLiteral("<a/>\n"), 2, false, true) + "<",
         "Invalid UTF-16 sequence (line 2)"},
        {"UTF-32 past U+10FFFF", wide(QStringLiteral("<a>\n"), 4, false, true) + QByteArray("\x00\x00\x11\x00", 4),
         "Invalid UTF-32 sequence (line 2)"},
        {"UTF-32 holding a surrogate",
         wide(QStringLiteral("<a>\n"), 4, true, false) + QByteArray("\x00\x00\xD8\x00", 4),
         "Invalid UTF-32 sequence (line 2)"},
        {"UTF-16 holding a control character", wide(QStringLiteral("<a>\n\x01</a>"), 2, false, true),
         "Character U+0001 is not allowed in XML (line 2)"},
        {"Latin-1 holding a control character", "<?xml version=\"1.0\" encoding=\"latin1\"?><a>\n\x02</a>",
         "Character U+0002 is not allowed in XML (line 2)"},
        {"a character cut at the end of a named encoding", "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\n<a/>\x82",
         "Bytes that are no shift_jis text (line 2)"},
        {"an encoding nothing decodes", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>", "Unknown encoding 'x-none'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument d;
        const bool read = d.loadBytes(c.bytes);
        if (c.refusal) {
            EXPECT_FALSE(read);
            EXPECT_EQ(d.parseError(), QString::fromUtf8(c.refusal));
            EXPECT_TRUE(d.isEmpty());
            continue;
        }
        ASSERT_TRUE(read) << d.parseError().toStdString();
        const XmlNode a = d.documentElement();
        if (QByteArray(c.what).startsWith("Latin-1")) {
            EXPECT_EQ(a.text(), QStringLiteral("\né"));
        } else {
            EXPECT_EQ(a.text(), expected);
        }
        XmlDocument again;
        ASSERT_TRUE(again.loadBytes(d.toBytes())) << again.parseError().toStdString();
        EXPECT_EQ(again.documentElement().xml(), a.xml());
        EXPECT_TRUE(d.toBytes().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xC3\xA9\">"));
    }
}

// What the parser takes and no XML reader would (and what would leave the parser's tree other
// than the text): refused with the line; the same marks where they are no markup are text.
TEST(Xml, WhatOnlyTheParserWouldTakeIsRefusedWithItsLine) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* refusal;  // nullptr: read, the root's XML as given by text
        const char* text;
    } cases[] = {
        {"a control character", "<a>\n\x01</a>", "Character U+0001 is not allowed in XML (line 2)", nullptr},
        {"a zero byte", QByteArray("<a>\n\0</a>", 9), "Character U+0000 is not allowed in XML (line 2)", nullptr},
        {"U+FFFE", "<a>\n\xEF\xBF\xBE</a>", "Character U+FFFE is not allowed in XML (line 2)", nullptr},
        {"a reference to a control character", "<a>\n&#1;</a>",
         "The reference &#1; names a character that XML does not allow (line 2)", nullptr},
        {"a reference to nothing, which would cut the text", "<a>x&#0;yz</a>",
         "The reference &#0; names a character that XML does not allow (line 1)", nullptr},
        {"a reference past U+10FFFF in an attribute", "<a\nb='&#x110000;'/>",
         "The reference &#x110000; names a character that XML does not allow (line 2)", nullptr},
        {"a reference that would wrap round to a letter", "<a>&#4294967361;</a>",
         "The reference &#4294967361; names a character that XML does not allow (line 1)", nullptr},
        {"a reference to a surrogate", "<a>&#xD800;</a>",
         "The reference &#xD800; names a character that XML does not allow (line 1)", nullptr},
        {"text before the root", "<?xml version=\"1.0\"?>\nnotes <a/>", "Text before the root element (line 2)",
         nullptr},
        {"text after the root", "<a/>\n<!-- c -->\nnotes", "Text after the root element (line 3)", nullptr},
        {"a CDATA section after the root", "<a/>\n<![CDATA[x]]>", "Text outside the root element (line 2)", nullptr},
        {"a name XML does not allow", "<a>\n<b\xC3\x97/></a>", "'b\xC3\x97' is not an XML name (line 2)", nullptr},
        {"an attribute given twice", "<a>\n<b x='1' x='2'/></a>", "The attribute 'x' is given twice (line 2)", nullptr},
        {"a document cut short", "<a>\n<b>notes", "Start-end tags mismatch (line 2)", nullptr},
        {"references in CDATA, a comment and an instruction",
         "<a><![CDATA[&#1;&#0;]]><!-- &#0; --><?p &#1;?></a><!-- &#2; -->", nullptr, "<a><![CDATA[&#1;&#0;]]></a>"},
        {"references of allowed characters", "<a b='&#x41;'>&#233;&#x1F600;&#9;</a>", nullptr,
         "<a b=\"A\">\xC3\xA9\xF0\x9F\x98\x80\t</a>"},
        {"marks that are no references", "<a>&#; &#x; &#12a; &#X41;</a>", nullptr,
         "<a>&amp;#; &amp;#x; &amp;#12a; &amp;#X41;</a>"},
        {"a name past U+FFFF, which the older rules of XML do not allow", "<a>\n<b\xF0\xA0\x81\xAF/></a>",
         "'b\xF0\xA0\x81\xAF' is not an XML name (line 2)", nullptr},
        {"a name of a sign, which the older rules of XML do not allow", "<a>\n<b \xE2\x82\xAC='1'/></a>",
         "'\xE2\x82\xAC' is not an XML name (line 2)", nullptr},
        {"a name that begins with a colon, which no reader of namespaces takes", "<a>\n<:b/></a>",
         "':b' is not an XML name (line 2)", nullptr},
        {"a name of two colons", "<a>\n<b x:y:z='1'/></a>", "'x:y:z' is not an XML name (line 2)", nullptr},
        {"names past ASCII XML allows, and a prefix", "<\xC3\xA9t\xC3\xA9 \xC3\xB1\xCE\xB1='1' x:y='2'/>", nullptr,
         "<\xC3\xA9t\xC3\xA9 \xC3\xB1\xCE\xB1=\"1\" x:y=\"2\"/>"},
        {"comments, instructions and a document type around the root",
         "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e '&#1;'>]>\n<!-- x --><a/>\n<?p x?>\n", nullptr, "<a/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument d;
        const bool read = d.loadBytes(c.bytes);
        if (c.refusal) {
            EXPECT_FALSE(read);
            EXPECT_EQ(d.parseError(), QString::fromUtf8(c.refusal));
            continue;
        }
        ASSERT_TRUE(read) << d.parseError().toStdString();
        EXPECT_EQ(d.documentElement().xml(), QString::fromUtf8(c.text));
        XmlDocument again;
        EXPECT_TRUE(again.loadBytes(d.toBytes())) << again.parseError().toStdString();
    }
}

// A value keeps only what a file can hold: what no XML holds (a control character pasted into a
// name, U+FFFF, bytes that are no UTF-8) is left out as it is stored, so every save opens again.
TEST(Xml, ValuesKeepOnlyWhatAFileHolds) {
    QTemporaryDir dir;
    XmlDocument d = parse("<a><b/><c/><d/><e/></a>");
    XmlNode a = d.documentElement();
    a.child("b").setText(QStringLiteral("x\x01y\tz\x0B") + QChar(0xFFFF) + QChar(0) + QStringLiteral("!"));
    a.child("c").setCData(QStringLiteral("p\x1Fq\nr"));
    XmlFields fields(a);
    fields.set("d", std::string_view("s\x02t\xFFu"));
    fields.setCData("e", std::string_view("v\x7Fw"));
    EXPECT_EQ(a.child("b").text(), QStringLiteral("xy\tz!"));
    EXPECT_EQ(a.child("c").text(), QStringLiteral("pq\nr"));
    EXPECT_EQ(a.child("d").text(), QStringLiteral("st\uFFFDu"));
    EXPECT_EQ(a.child("e").text(), QStringLiteral("v\x7Fw"));
    // A value stored as it was given counts no change when it is given again.
    const quint64 edits = d.edits();
    XmlFields again(a);
    EXPECT_FALSE(again.set("d", std::string_view("s\x02t\xFFu")));
    EXPECT_EQ(d.edits(), edits);

    const QString path = dir.filePath(QStringLiteral("values.xml"));
    d.save(path);
    XmlDocument saved;
    ASSERT_TRUE(saved.loadFile(path)) << saved.parseError().toStdString();
    EXPECT_EQ(saved.documentElement().xml(), a.xml());
    EXPECT_FALSE(parseXmlElement(a.child("b").xml()).isNull());
}

namespace {
// Bytes this process has read so far (/proc/self/io); -1 where the system does not tell.
qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 where the system does not tell.
qint64 memoryKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field).append(':');
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak of the resident memory again from what is resident now.
bool resetMemoryPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A file of size bytes that begins with head; the rest is a hole (zero bytes that cost no disk).
QString sparseFile(const QTemporaryDir& dir, const char* name, const QByteArray& head, qint64 size) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(head);
    EXPECT_TRUE(f.resize(size));
    return path;
}
}  // namespace

// A file that is no XML costs its first piece, whatever its size; one whose fault lies further on
// costs the read up to that piece; and one the parser refuses costs the read and the parse in
// place: its line is told from the lines counted as the file was read and its one piece read
// again, not by a second read, copy or parse.
TEST(Xml, AFailedOpenCostsNoMoreThanTheParseInPlace) {
    QTemporaryDir dir;
    const qint64 piece = XmlDocument::DigestPiece;
    const struct {
        const char* what;
        QString path;
        const char* refusal;
        qint64 mostRead;
    } early[] = {
        {"64 MiB of zero bytes", sparseFile(dir, "zeros.qmf", {}, 64 * piece),
         "Character U+0000 is not allowed in XML (line 1)", piece},
        {"64 MiB of text that is no XML", sparseFile(dir, "notes.qmf", "Notes of the day\nand more\n", 64 * piece),
         "Text before the root element (line 1)", piece},
        {"an invalid byte in the fourth piece",
         sparseFile(dir, "bad.qmf", "<a>" + QByteArray(3 * piece, '\n') + "\xFF", 64 * piece),
         "Invalid UTF-8 byte sequence (line 3145729)", 4 * piece},
    };
    for (const auto& c : early) {
        SCOPED_TRACE(c.what);
        const qint64 before = bytesRead();
        XmlDocument d;
        XmlFileRead read;
        EXPECT_FALSE(d.loadFile(c.path, &read));
        EXPECT_EQ(d.parseError().toStdString(), c.refusal);
        EXPECT_GE(read.size, 0);  // opened
        // The pieces, and what reading the count itself takes.
        if (before >= 0) {
            EXPECT_LE(bytesRead() - before, c.mostRead + 4096);
        }
    }

    // A text of 64 MiB that the parser refuses at its very end.
    const qint64 size = 64 * piece;
    QByteArray text = "<a>";
    text += QByteArray(size - 9, 'x');
    for (qsizetype i = 100; i < text.size(); i += 100) text[i] = '\n';
    text += "</b>\n";
    const QString path = dir.filePath(QStringLiteral("cut.qmf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const int lines = int(text.count('\n'));
    text = QByteArray();
    const bool peakKnown = resetMemoryPeak();
    const qint64 resident = memoryKb("VmRSS");
    const qint64 before = bytesRead();
    XmlDocument d;
    EXPECT_FALSE(d.loadFile(path));
    EXPECT_EQ(d.parseError(), QStringLiteral("Start-end tags mismatch (line %1)").arg(lines));
    // Read once for the parse, and the piece of the fault again for its line.
    if (before >= 0) {
        EXPECT_LE(bytesRead() - before, size + 2 * piece);
    }
    // At most the file once more than before, and not the copy a second parse would need.
    if (peakKnown && resident >= 0) {
        EXPECT_LT(memoryKb("VmHWM") - resident, (size + size / 2) / 1024);
    }
}
