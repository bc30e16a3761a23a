// The contract every collection of the process model keeps, run over each of them through a
// small description of its items and keys.

#include "platform/processmodel/ProcessModel.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <random>

namespace {

// Puts the container behind a Before sibling under Root, so it is an attached node that is not the
// first child. RemoveAllEmptiesTheContainerAndANullItemFails relies on it having a parent.
XmlNode containerIn(XmlDocument& doc, const char* name) {
    EXPECT_TRUE(doc.loadText(QStringLiteral("<Root><Before/></Root>")));
    return doc.documentElement().appendElement(QLatin1String(name));
}

// One case per collection: how to make an item with key number i and how its key reads.
template <class C, class I, class K>
struct CaseBase {
    using Coll = C;
    using Item = I;
    using Key = K;
    // A case that declares its own constant of this name hides this one. Days does so with false,
    // which turns its expected count after a repeated Add from 3 to 4 and skips the Update test.
    static constexpr bool unique = true;
    static constexpr bool folded = false;  // text keys compared without case and blanks
};

// Mixes an apostrophe, a double quote and an angle bracket: textKey(2) is K'2"<q>. A look-up that
// pasted such a key unescaped into a path expression or into markup would miss the item or fail.
QString textKey(int i) { return QStringLiteral("K'%1\"<q>").arg(i); }

// In every case, set() has two uses: it fills a new item, and it renames an item that is already
// stored or copied. It must therefore leave the item with key number i whatever the item held
// before, and key(i) must be the value a look-up needs to find it.
struct Activities : CaseBase<ProcessActivities, ProcessActivity, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) { it.SetId(i); }
};
struct PreStates : CaseBase<ActivityPreStates, ActivityPreState, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) { it.SetSttId(i); }
};
struct PostStates : CaseBase<ActivityPostStates, ActivityPostState, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) { it.SetSttId(i); }
};
struct ActSubprocesses : CaseBase<ActivitySubprocesses, ActivitySubprocess, qint32> {
    static Key key(int i) { return i; }
    // InitNew comes before the key is set here and in the other cases that call it. In the rename
    // tests this means that InitNew also runs again on an item that is already in the container.
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetSubProId(i);
    }
};
struct Days : CaseBase<WorkDays, WorkDay, qint32> {
    // Two work days may carry the same day number, so Add accepts the second one and no test may
    // assume that a key names a single item.
    static constexpr bool unique = false;
    static Key key(int i) { return i; }
    static void set(Item& it, int i) { it.SetDay(i); }
};
struct SimResources : CaseBase<SimulationResources, SimulationResource, QString> {
    static Key key(int i) { return textKey(i); }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetKey(textKey(i));
    }
};
struct Events : CaseBase<ActivityEvents, ActivityEvent, QString> {
    // The slash adds one more character that has a meaning in paths: key(2) is On/2'" and must
    // still be matched as plain text.
    static Key key(int i) { return QStringLiteral("On/%1'\"").arg(i); }
    static void set(Item& it, int i) { it.SetName(key(i)); }
};
struct DispConditions : CaseBase<DispatcherConditions, DispatcherCondition, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetId(i);
    }
};
struct Dispatchers : CaseBase<ActivityDispatchers, ActivityDispatcher, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetId(i);
    }
};
struct States : CaseBase<ProcessStates, ProcessState, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetId(i);
    }
};
struct Conditions : CaseBase<StateConditions, StateCondition, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetId(i);
    }
};
struct Subprocesses : CaseBase<ProcessSubprocesses, ProcessSubprocess, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetId(i);
    }
};
struct Attributes : CaseBase<ProcessAttributes, ProcessAttribute, QString> {
    static constexpr bool folded = true;
    static Key key(int i) { return textKey(i); }
    static void set(Item& it, int i) { it.SetAtrId(textKey(i)); }
};
struct Profiles : CaseBase<ProcessProfiles, ProcessProfile, QString> {
    static constexpr bool folded = true;
    static Key key(int i) { return textKey(i); }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetName(textKey(i));
    }
};
// The key is text such as 0-2 while the order is the bare number 2. The contract looks items up by
// the text key only.
struct Menu : CaseBase<ProfileMenu, ProfileMenuItem, QString> {
    static Key key(int i) { return QStringLiteral("0-%1").arg(i); }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetKey(key(i));
        it.SetOrder(i);
    }
};
struct Functions : CaseBase<MenuItemFunctions, MenuItemFunction, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) { it.SetId(i); }
};
struct Filters : CaseBase<ProfileFilters, ProfileFilter, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetFilterId(i);
    }
};
struct Permissions : CaseBase<FramePermissions, FramePermission, IntPair> {
    // The offset of 100 keeps the two halves apart: number 2 gives the pair 102 and 2. A look-up
    // that swapped net and entity would find nothing instead of passing by luck.
    static Key key(int i) { return {i + 100, i}; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetNetId(i + 100);
        it.SetEntityId(i);
    }
};
struct Rights : CaseBase<PermissionRights, PermissionRight, QString> {
    static Key key(int i) { return textKey(i); }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetName(textKey(i));
    }
};
// Both halves of the item are taken from key(i) itself, so a change to the key format cannot leave
// the items and the expected keys out of step.
struct ExtProps : CaseBase<ExtPropValues, ExtPropValue, TextPair> {
    static Key key(int i) { return {textKey(i), QStringLiteral("I'%1").arg(i)}; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetType(key(i).first);
        it.SetInterfaceType(key(i).second);
    }
};
struct Tasks : CaseBase<ProcessTasks, ProcessTask, qint32> {
    static Key key(int i) { return i; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetTaskId(i);
    }
};
struct Resources : CaseBase<ProcessResources, ProcessResource, QString> {
    static constexpr bool folded = true;
    static Key key(int i) { return textKey(i); }
    static void set(Item& it, int i) {
        it.Init();
        it.SetId(textKey(i));
    }
};
// The item gets a number and a text key, and look-ups go by the text: number 2 is stored with id 2
// and found as R2.
struct Structures : CaseBase<ResourceStructures, ResourceStructure, QString> {
    static Key key(int i) { return QStringLiteral("R%1").arg(i); }
    static void set(Item& it, int i) {
        it.Init();
        it.SetId(i);
        it.SetKey(key(i));
    }
};
struct Pubs : CaseBase<Publications, Publication, QString> {
    static constexpr bool folded = true;
    // The capital S gives the folded comparison something to fold, and the quotes after the
    // question mark must survive the look-up unchanged.
    static Key key(int i) { return QStringLiteral("http://Srv%1/app?a='b\"").arg(i); }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetServerUrl(key(i));
    }
};
struct Organizations : CaseBase<ProcessOrganizations, ProcessOrganization, TextPair> {
    static constexpr bool folded = true;
    // Each half carries a different quote character and mixed case, so both parts of the pair have
    // to be folded and matched literally.
    static Key key(int i) { return {QStringLiteral("Org'%1").arg(i), QStringLiteral("U\"%1").arg(i)}; }
    static void set(Item& it, int i) {
        it.InitNew();
        it.SetOrgId(key(i).first);
        it.SetUOId(key(i).second);
    }
};

// The same key as a caller might type it: other case, blanks around (folded keys only).
template <class K>
K variant(const K& k) {
    // Numbers and number pairs come back unchanged. The test that uses this sees that the typed
    // key equals the real one and leaves out the case check.
    return k;
}
// This specialization has to stand before the one for TextPair, whose body calls variant on its
// halves. Declared later, it would follow an implicit instantiation of the general template, which
// the language does not allow.
template <>
QString variant(const QString& k) {
    // For textKey(2) the result is K'2"<Q> with two blanks before and one after. A key without
    // letters, such as 0-2, still differs through the blanks.
    return QLatin1String("  ") + k.toUpper() + QLatin1String(" ");
}
template <>
TextPair variant(const TextPair& k) {
    return {variant(k.first), variant(k.second)};
}

// GoogleTest builds a new fixture for each test and each case, so every test starts with its own
// document and an empty container and can edit both freely.
template <class T>
class CollectionContract : public ::testing::Test {
protected:
    using Coll = typename T::Coll;
    using Item = typename T::Item;

    // The container takes its element name from the collection's own Spec, then the collection is
    // bound to that node. Edits made through coll therefore show up under container, which the
    // tests compare directly.
    void SetUp() override {
        container = containerIn(doc, Coll::Spec.container);
        coll.LoadXml(container);
    }
    Item make(int i) {
        Item it;
        T::set(it, i);
        return it;
    }
    // Reads the stored order back as keys: for each item in the list it tries key numbers 0 to 9
    // and takes the first whose look-up returns that same item. An item whose key lies outside
    // that range, or that is hidden by an earlier one with the same key, is left out without a
    // failure, so this suits only the short lists.
    QList<typename T::Key> keys() {
        QList<typename T::Key> out;
        for (const Item& it : coll.GetList()) {
            for (int i = 0; i < 10; ++i)
                if (coll.Item(T::key(i)).sameAs(it)) {
                    out.append(T::key(i));
                    break;
                }
        }
        return out;
    }
    // Stores key numbers 1, 2 and 3 in that order. A failed ASSERT_TRUE leaves only this helper,
    // not the calling test, which then goes on with fewer items.
    void addThree() {
        for (int i : {1, 2, 3}) {
            Item it = make(i);
            ASSERT_TRUE(coll.Add(it));
        }
    }

    // Declared first, so it is constructed before the node and the collection that refer into it
    // and destroyed after them.
    XmlDocument doc;
    XmlNode container;
    Coll coll;
};

using AllCollections =
    ::testing::Types<Activities, PreStates, PostStates, ActSubprocesses, Days, SimResources, Events, DispConditions,
                     Dispatchers, States, Conditions, Subprocesses, Attributes, Profiles, Menu, Functions, Filters,
                     Permissions, Rights, ExtProps, Tasks, Resources, Structures, Pubs, Organizations>;
// Every TYPED_TEST below runs once for each type in the list. A new collection is covered only
// after it has a case struct and an entry there.
TYPED_TEST_SUITE(CollectionContract, AllCollections);

// Covers two kinds of empty: a collection bound to a null node, where reading the list throws, and
// one owned by a process whose container element does not exist yet, where reads answer with
// nothing.
TYPED_TEST(CollectionContract, ReadsOnAnEmptyCollectionFindNothingAndWriteNothing) {
    typename TestFixture::Coll unbound;  // owned by nobody: its own element
    unbound.LoadXml(XmlNode());
    EXPECT_TRUE(unbound.isNull());
    EXPECT_THROW(unbound.GetList(), Failure);

    BusinessProcess bp;
    XmlDocument d;
    ASSERT_TRUE(d.loadText(QStringLiteral("<BusinessProcess/>")));
    XmlNode root = d.documentElement();
    bp.LoadXml(root);
    typename TestFixture::Coll owned(ModelBinding::owned(bp.binding(), TestFixture::Coll::Spec.container));
    // The text is taken before the reads and compared after them, so a read that created the
    // missing container would show up as a difference.
    const QString before = d.xml();
    EXPECT_TRUE(owned.GetList().isEmpty());
    EXPECT_EQ(owned.Count(), 0);
    EXPECT_TRUE(owned.Item(TypeParam::key(1)).isNull());
    EXPECT_FALSE(owned.Exists(TypeParam::key(1)));
    // With true, a container element of the right name comes back even though none is stored. The
    // comparison that follows shows that asking for it did not put it into the document.
    EXPECT_EQ(owned.GetXml(true).name(), QLatin1String(TestFixture::Coll::Spec.container));
    EXPECT_EQ(d.xml(), before);

    // The first Add is what creates the container under the process element. The count of 1 shows
    // that it holds just the new item.
    typename TestFixture::Item item = this->make(1);
    ASSERT_TRUE(owned.Add(item));
    EXPECT_EQ(root.child(QLatin1String(TestFixture::Coll::Spec.container)).childCount(), 1);
}

TYPED_TEST(CollectionContract, AddKeepsOrderAndAdoptsTheItem) {
    this->addThree();
    EXPECT_EQ(this->coll.Count(), 3);
    EXPECT_EQ(this->keys(), (QList<typename TypeParam::Key>{TypeParam::key(1), TypeParam::key(2), TypeParam::key(3)}));

    typename TestFixture::Item fourth = this->make(4);
    ASSERT_TRUE(this->coll.Add(fourth));
    // The caller's object is now the stored one: a later change through it is in the document.
    EXPECT_EQ(fourth.GetXml().parent(), this->container);
    // Looking the key up again must lead to the caller's object, not to a copy made by Add.
    EXPECT_TRUE(this->coll.Item(TypeParam::key(4)).sameAs(fourth));
}

TYPED_TEST(CollectionContract, DuplicateKeysAreRefusedOnlyWhereKeysAreUnique) {
    this->addThree();
    typename TestFixture::Item again = this->make(2);
    // Starts as true, so a refused Add has to write false through the pointer for the comparison
    // with the return value to hold.
    bool ok = true;
    const bool added = this->coll.Add(again, &ok);
    EXPECT_EQ(added, ok);
    EXPECT_EQ(added, !TypeParam::unique);
    // With unique keys the second item number 2 is refused and 3 remain. For Days it is stored
    // beside the first, which makes 4.
    EXPECT_EQ(this->coll.Count(), TypeParam::unique ? 3 : 4);
}

TYPED_TEST(CollectionContract, ItemIsTheLiveStoredObjectAndExistsAgreesWithIt) {
    this->addThree();
    auto key = TypeParam::key(2);
    typename TestFixture::Item item = this->coll.Item(key);
    ASSERT_FALSE(item.isNull());
    // Positions count from zero, so at(1) is the second item, the one with key number 2. Comparing
    // the nodes shows that Item returns the stored element itself.
    EXPECT_EQ(item.GetXml(), this->coll.GetList().at(1).GetXml());
    EXPECT_TRUE(this->coll.Exists(key));
    // Starts as false, so only the call can turn it true. The form with the pointer must agree
    // with the returned value checked above.
    bool found = false;
    this->coll.Exists(key, &found);
    EXPECT_TRUE(found);

    // Keys holding quotes, apostrophes and markup find exactly their own item.
    EXPECT_TRUE(this->coll.Item(TypeParam::key(3)).sameAs(this->coll.GetList().at(2)));
    EXPECT_TRUE(this->coll.Item(TypeParam::key(7)).isNull());
    EXPECT_FALSE(this->coll.Exists(TypeParam::key(7)));

    // Case and surrounding blanks count only where the keys are exact.
    const auto typed = variant(key);
    // Skips key types that variant leaves unchanged, as their typed form would be found and an
    // expectation of false for exact keys would fail.
    if (!(typed == key)) {
        EXPECT_EQ(this->coll.Exists(typed), TypeParam::folded);
        EXPECT_EQ(!this->coll.Item(typed).isNull(), TypeParam::folded);
    }
}

// Follows the path of an edit dialog: clone the stored element, change the clone, hand it back
// with Update. The item is found by the copy's key, so the key must stay the same during the edit.
TYPED_TEST(CollectionContract, UpdateReplacesInPlaceFromAWorkingCopy) {
    if (!TypeParam::unique) GTEST_SKIP() << "items without a unique key are not updated";
    this->addThree();
    typename TestFixture::Item stored = this->coll.Item(TypeParam::key(2));
    typename TestFixture::Item copy;
    copy.LoadXml(stored.GetXml().cloneNode(true));
    // The marker exists only in the clone. It tells the old element from the new one later, when
    // both have carried the same key.
    copy.GetXml().appendElementText(QStringLiteral("Marker"), QStringLiteral("x"));
    EXPECT_TRUE(stored.GetXml().child(QStringLiteral("Marker")).isNull());  // the copy is independent

    bool ok = false;
    EXPECT_TRUE(this->coll.Update(copy, &ok));
    EXPECT_TRUE(ok);
    // The unchanged order shows that the copy took the place of the old element and was not
    // removed and appended, which would give 1, 3, 2.
    EXPECT_EQ(this->keys(), (QList<typename TypeParam::Key>{TypeParam::key(1), TypeParam::key(2), TypeParam::key(3)}));
    EXPECT_FALSE(this->coll.Item(TypeParam::key(2)).GetXml().child(QStringLiteral("Marker")).isNull());
    // After Update the caller's copy is the stored object, just as an added item is after Add.
    EXPECT_TRUE(this->coll.Item(TypeParam::key(2)).sameAs(copy));

    // The stored object itself: nothing to do.
    typename TestFixture::Item live = this->coll.Item(TypeParam::key(3));
    const QString before = this->doc.xml();
    EXPECT_TRUE(this->coll.Update(live));
    EXPECT_EQ(this->doc.xml(), before);

    // A key that is not there: refused, nothing changes.
    typename TestFixture::Item stranger = this->make(9);
    // Set to true first so that the refusal has to clear it. A value left over from the earlier
    // call would prove nothing.
    ok = true;
    EXPECT_FALSE(this->coll.Update(stranger, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(this->doc.xml(), before);
}

TYPED_TEST(CollectionContract, LookUpsFollowKeysRenamedHereAndIgnoreCopiesElsewhere) {
    this->addThree();
    // This look-up comes before the renames on purpose: without it the index might be built only
    // afterwards, and an outdated entry could not show.
    ASSERT_FALSE(this->coll.Item(TypeParam::key(2)).isNull());  // the index is built

    // A working copy in a document of its own: renaming it changes nothing here.
    typename TestFixture::Item copy;
    copy.LoadXml(this->coll.Item(TypeParam::key(2)).GetXml().cloneNode(true));
    // Changes a key on an element that is not in the container. The collection must neither lose
    // key 2 nor gain key 8 from it.
    TypeParam::set(copy, 8);
    EXPECT_FALSE(this->coll.Item(TypeParam::key(2)).isNull());
    EXPECT_TRUE(this->coll.Item(TypeParam::key(8)).isNull());

    // The stored item renamed through the model: found by its new key only.
    typename TestFixture::Item stored = this->coll.Item(TypeParam::key(2));
    // The same call on the live element changes a key the index already knows. The old entry has
    // to go and the new one has to lead to the same object.
    TypeParam::set(stored, 5);
    EXPECT_TRUE(this->coll.Item(TypeParam::key(2)).isNull());
    EXPECT_TRUE(this->coll.Item(TypeParam::key(5)).sameAs(stored));
    // Renaming one item must leave the entries of its neighbours pointing where they did.
    EXPECT_TRUE(this->coll.Item(TypeParam::key(1)).sameAs(this->coll.GetList().at(0)));
}

TYPED_TEST(CollectionContract, RemoveKeepsHeldObjectsUsableAndAppendingThemAgainKeepsTheirIdentity) {
    this->addThree();
    typename TestFixture::Item held = this->coll.Item(TypeParam::key(2));
    // Keeps the node itself, so that after the second Add the test can tell the same element from
    // an equal copy.
    const XmlNode element = held.GetXml();
    bool ok = false;
    EXPECT_TRUE(this->coll.Remove(TypeParam::key(2), &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(this->keys(), (QList<typename TypeParam::Key>{TypeParam::key(1), TypeParam::key(3)}));
    // Removal detaches the element and does not destroy it: it has no parent, yet its name can
    // still be read through the held object.
    EXPECT_TRUE(held.GetXml().parent().isNull());
    EXPECT_EQ(held.GetXml().name(), QLatin1String(TestFixture::Coll::Spec.item));

    ok = true;
    EXPECT_FALSE(this->coll.Remove(TypeParam::key(2), &ok));  // a missing key is no failure
    // The return value and the flag both report that nothing was removed, and no exception is
    // thrown.
    EXPECT_FALSE(ok);

    ASSERT_TRUE(this->coll.Add(held));
    EXPECT_EQ(held.GetXml(), element);
    // Adding appends, so the item does not return to its old place: 1, 2, 3 becomes 1, 3 and then
    // 1, 3, 2.
    EXPECT_EQ(this->keys(), (QList<typename TypeParam::Key>{TypeParam::key(1), TypeParam::key(3), TypeParam::key(2)}));
}

TYPED_TEST(CollectionContract, RemoveAllEmptiesTheContainerAndANullItemFails) {
    this->addThree();
    this->coll.RemoveAll();
    EXPECT_EQ(this->coll.Count(), 0);
    // Only the items go. The container stays attached to Root, so the collection remains bound to
    // a live node.
    EXPECT_FALSE(this->container.parent().isNull());
    typename TestFixture::Item missing = this->coll.Item(TypeParam::key(1));
    EXPECT_TRUE(missing.isNull());
    // Written as try and catch because the error number is checked too, and EXPECT_THROW looks
    // only at the type.
    try {
        missing.GetXml();
        FAIL() << "a null item answered";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FailureNo::ObjectNotSet);
    }
    // A null item is an error of the caller and throws, unlike a duplicate key, which makes Add
    // return false.
    EXPECT_THROW(this->coll.Add(missing), Failure);
}

// A long list is kept by a watch of its items: through additions, removals, keys renamed
// through the model, items replaced as an undo step replaces them (with every generation moved)
// and behind the layer's back, and copies that hold a key twice, every look-up finds what a
// collection reading the list afresh finds.
TYPED_TEST(CollectionContract, LongListsFindWhatAFreshReadFindsThroughAnyEdit) {
    constexpr int Long = 300;  // long enough to be watched
    for (int i = 1; i <= Long; ++i) {
        typename TestFixture::Item it = this->make(i);
        ASSERT_TRUE(this->coll.Add(it));
    }
    // The fixed seed gives the same sequence of edits in every run, so the step and key printed by
    // a failure can be reached again.
    std::mt19937 random(7);
    // Returns 0 to n-1. n must not be zero, as the remainder would then be undefined, which is why
    // anyItem checks for an empty list first.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto anyItem = [&] {
        const QList<XmlNode> items = this->container.children(QLatin1String(TestFixture::Coll::Spec.item));
        return items.isEmpty() ? XmlNode() : items[pick(int(items.size()))];
    };
    for (int step = 0; step < 60; ++step) {
        switch (pick(7)) {
        case 0: {
            // Key numbers run from 0 to 339 while 1 to 300 are stored at the start, so some
            // additions are new and others repeat a key. The result is ignored because both
            // outcomes are wanted.
            typename TestFixture::Item it = this->make(pick(Long + 40));
            this->coll.Add(it);
            break;
        }
        case 1:
            // The key may be absent, in which case nothing is removed and the step changes
            // nothing.
            this->coll.Remove(TypeParam::key(pick(Long + 40)));
            break;
        case 2:
            // The new number may already belong to another item, so a rename can also leave one
            // key on two items. Key 0 is not stored at the start, hence the null check.
            if (typename TestFixture::Item stored = this->coll.Item(TypeParam::key(pick(Long))); !stored.isNull())
                TypeParam::set(stored, pick(Long + 40));
            break;
        case 3:  // replaced by a copy, as an undo step does, with every generation moved
            if (XmlNode item = anyItem(); !item.isNull()) {
                XmlNode copy = item.cloneNode(true);
                this->container.replaceChild(copy, item);
                // Moving the generation tells every collection that something changed without
                // saying what, so the kept index has to work out for itself that one element was
                // replaced.
                CollectionBase::bumpGeneration();
            }
            break;
        case 4:  // a copy placed before another item: its key is held twice
            if (XmlNode item = anyItem(); !item.isNull()) {
                XmlNode copy = item.cloneNode(true);
                // The second pick is independent and may hit the same item, which puts the copy
                // right before its original. No generation is moved by hand here, unlike in the
                // steps on either side.
                this->container.insertBefore(copy, anyItem());
            }
            break;
        case 5:  // replaced where the layer cannot tell
            if (XmlNode item = anyItem(); !item.isNull()) {
                // Works on the pugixml node directly, past XmlNode. The copy has to be inserted
                // first because the old node marks the place, and after remove_child the old
                // handle must not be used again.
                pugi::xml_node old = item.raw();
                old.parent().insert_copy_before(old, old);
                old.parent().remove_child(old);
                // The raw calls go around the document's own methods, so the test reports the edit
                // itself and then moves the generation.
                this->doc.noteEdit();
                CollectionBase::bumpGeneration();
            }
            break;
        // Number 6 makes no edit, so some comparisons run against an unchanged list.
        default:
            break;
        }
        // About one step in three goes on without a look-up, so the kept collection sometimes has
        // to catch up with several edits at once.
        if (pick(3) == 0) continue;  // several edits before the next look
        // A new collection on the same container has no earlier state, which makes it the
        // reference for the one kept since the start of the test.
        typename TestFixture::Coll fresh;
        fresh.LoadXml(this->container);
        // Goes up to 339, the highest key number the edits can produce, so missing keys are
        // compared as well as stored ones.
        for (int k = 0; k < Long + 40; ++k) {
            const typename TestFixture::Item kept = this->coll.Item(TypeParam::key(k));
            const typename TestFixture::Item read = fresh.Item(TypeParam::key(k));
            ASSERT_EQ(kept.isNull(), read.isNull()) << "step " << step << ", key " << k;
            if (!kept.isNull()) {
                // Where a key is held twice, both collections must also settle on the same one of
                // the two items.
                ASSERT_TRUE(kept.sameAs(read)) << "step " << step << ", key " << k;
            }
        }
    }
}

}  // namespace
