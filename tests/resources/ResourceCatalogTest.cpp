// The catalogue's work on the model: checks, storing working copies, taking over the
// application's resources, the structure tree, the selector's merge and the pruning of uses.

#include "../platform/processmodel/ModelTestSupport.h"

#include "platform/processmodel/SimulationSchedule.h"
#include "resources/ResourceCatalog.h"

namespace {

// The resource starts from the catalogue's defaults, so a test sets just the values it cares
// about.
ProcessResource resource(const QString& id, double cost = 0, const QString& type = QStringLiteral("Human")) {
    ProcessResource r = ResourceCatalog::newResource();
    r.SetId(id);
    r.SetType(type);
    r.SetCost(cost);
    return r;
}

// The collection needs an element to work on before anything can be added, hence the empty
// Resources element. The order of the ids given is the order the tests later expect from ids().
ProcessResources collection(std::initializer_list<const char*> ids) {
    ProcessResources c;
    c.LoadXml(parseXmlElement(QStringLiteral("<Resources/>")));
    for (const char* id : ids) {
        ProcessResource r = resource(QLatin1String(id));
        c.Add(r);
    }
    return c;
}

QStringList ids(const ProcessResources& c) {
    QStringList out;
    for (const ProcessResource& r : c.GetList()) out << r.GetId();
    return out;
}

// The defaults describe input that passes the checks once the id is free: a type, a unit of 1 and
// not consumable. A unit of nullopt stands for one that was not given. Cost, quantity and
// availability keep the values ResourceFields starts with.
ResourceFields fields(const QString& id, const QString& type = QStringLiteral("Human"), std::optional<qint32> unit = 1,
                      bool consumable = false) {
    ResourceFields f;
    f.id = id;
    f.type = type;
    f.unitTime = unit;
    f.consumable = consumable;
    return f;
}

}  // namespace

TEST(ResourceCatalog, ChecksRunInTheOrderTheUserIsToldAndAChangeOfCaseIsNoChange) {
    const ProcessResources held = collection({"Clerk", "Printer"});
    struct Case {
        const char* name;
        ResourceFields fields;
        // nullopt means a new resource. Otherwise this is the id the edited resource had before,
        // which lets the check tell keeping an id from taking another's.
        std::optional<QString> originalId;
        ResourceCheck expected;
    };
    // The first case breaks several rules at once, and the blank id is the one reported. Ids are
    // compared trimmed and without case: " clerk " clashes with Clerk when new, yet " CLERK " is
    // accepted as an edit of "Clerk ". Renaming Clerk to "printer" hits the other resource and is
    // refused.
    const Case cases[] = {
        {"blank id, even with a type missing too", fields(QStringLiteral("   "), QString(), std::nullopt), std::nullopt,
         ResourceCheck::IdEmpty},
        {"new with an existing id in other case", fields(QStringLiteral(" clerk ")), std::nullopt,
         ResourceCheck::IdExists},
        {"new with a fresh id", fields(QStringLiteral("Scanner")), std::nullopt, ResourceCheck::Ok},
        {"edit keeps its id", fields(QStringLiteral("Clerk")), QStringLiteral("Clerk"), ResourceCheck::Ok},
        {"edit changes case and blanks only", fields(QStringLiteral(" CLERK ")), QStringLiteral("Clerk "),
         ResourceCheck::Ok},
        {"edit renames to another's id", fields(QStringLiteral("printer")), QStringLiteral("Clerk"),
         ResourceCheck::IdExists},
        {"no type chosen", fields(QStringLiteral("Scanner"), QString()), std::nullopt, ResourceCheck::TypeMissing},
        {"no unit for a resource that is not consumable",
         fields(QStringLiteral("Scanner"), QStringLiteral("Human"), std::nullopt), std::nullopt,
         ResourceCheck::UnitTimeMissing},
        {"a consumable resource needs no unit",
         fields(QStringLiteral("Paper"), QStringLiteral("Material"), std::nullopt, true), std::nullopt,
         ResourceCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceCatalog::validate(held, c.fields, c.originalId), c.expected) << c.name;
    EXPECT_EQ(ResourceCatalog::messageKey(ResourceCheck::UnitTimeMissing), QStringLiteral("MsgUnitTimeFilled"));
    EXPECT_EQ(ResourceCatalog::messageKey(ResourceCheck::Ok), QString());
}

TEST(ResourceCatalog, AStoredEditReplacesTheResourceAtTheEndWithEverythingTheCopyCarries) {
    ProcessResources held = collection({"Clerk", "Printer", "Desk"});
    ProcessResource copy = ResourceCatalog::workingCopy(held.Item(QStringLiteral("Clerk")));
    XmlNode schedule = SimulationSchedule::DefaultXml();
    // The temporary object writes through to the schedule node, so the kind remains after the
    // object is gone. Kind 2 differs from the default 0, which makes it possible to see whose
    // schedule is being read.
    SimulationSchedule(ModelBinding::direct(schedule)).SetKind(2);
    copy.SetSchedule(schedule);
    // Unit 3 together with consumable is a deliberate conflict: writeFields lets consumable win
    // and stores 0.
    ResourceFields f = fields(QStringLiteral("  Officer "), QStringLiteral("Role"), 3, true);
    f.cost = 12.5;
    f.quantity = 4;
    f.availability = 50;
    ResourceCatalog::writeFields(copy, f);
    EXPECT_EQ(SimulationSchedule(ModelBinding::direct(held.Item(QStringLiteral("Clerk")).GetSchedule())).GetKind(), 0)
        << "the collection is untouched until the copy is stored";

    // The copy is already called Officer, so the old id has to be passed separately to find the
    // resource being replaced. It matches Clerk despite its blanks and case.
    ResourceCatalog::store(held, copy, QStringLiteral(" clerk "));
    // Clerk stood first, but its replacement comes last: a successful store takes the old resource
    // out and appends the copy.
    EXPECT_EQ(ids(held), (QStringList{"Printer", "Desk", "Officer"}));
    const ProcessResource stored = held.Item(QStringLiteral("officer"));
    EXPECT_EQ(stored.GetType(), QStringLiteral("Role"));
    EXPECT_EQ(stored.GetConsumable(), 1);
    EXPECT_EQ(stored.GetUnitTime(), 0) << "a consumable resource is stored with unit 0";
    EXPECT_EQ(stored.GetCost(), 12.5);
    EXPECT_EQ(stored.GetQuantity(), 4);
    EXPECT_EQ(stored.GetAvailability(), 50);
    EXPECT_EQ(SimulationSchedule(ModelBinding::direct(stored.GetSchedule())).GetKind(), 2);

    ProcessResource fresh = ResourceCatalog::newResource(SimulationSchedule::DefaultXml());
    ResourceCatalog::writeFields(fresh, fields(QStringLiteral("Van"), QStringLiteral("Machine"), 4));
    // Without an original id nothing is replaced, and Van is simply appended.
    ResourceCatalog::store(held, fresh, std::nullopt);
    EXPECT_EQ(ids(held), (QStringList{"Printer", "Desk", "Officer", "Van"}));
    EXPECT_EQ(held.Item(QStringLiteral("Van")).GetUnitTime(), 4);
    EXPECT_EQ(held.Item(QStringLiteral("Van")).GetAvailability(), 100) << "the defaults of a new resource";
    EXPECT_EQ(held.Item(QStringLiteral("Van")).GetQuantity(), 1);
}

TEST(ResourceCatalog, ACopyTheCollectionRefusesPutsTheOldResourceBackInItsPlace) {
    ProcessResources held = collection({"Clerk", "Printer", "Desk"});
    held.Item(QStringLiteral("Printer")).SetCost(7);
    ProcessResource copy = ResourceCatalog::workingCopy(held.Item(QStringLiteral("Printer")));
    // DESK equals Desk when case is ignored. Setting the id directly on the copy skips validate,
    // so the clash first shows up when the collection is asked to take the copy.
    copy.SetId(QStringLiteral("DESK"));  // past the checks: another resource's id
    // The failure is caught by hand because its source text is checked too, which EXPECT_THROW
    // alone would not allow.
    try {
        ResourceCatalog::store(held, copy, QStringLiteral("Printer"));
        FAIL() << "the refusal must be told";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.source.contains(QStringLiteral("ResourceCatalog.store")));
    }
    // Printer is back between Clerk and Desk, not at the end where a successful store would put a
    // resource. Its cost of 7 shows that it is the old record with its values and not a new one.
    EXPECT_EQ(ids(held), (QStringList{"Clerk", "Printer", "Desk"}));
    EXPECT_EQ(held.Item(QStringLiteral("Printer")).GetCost(), 7);
}

TEST(ResourceCatalog, TakingOverAddsOnlyUnknownIdsInTheEnvironmentsOrder) {
    ProcessResources document = collection({"Clerk"});
    document.Item(QStringLiteral("Clerk")).SetCost(5);
    ProcessResources environment = collection({"Van", "CLERK", "Desk"});
    // The lookup ignores case and finds "CLERK". The different cost makes it visible if the
    // environment's record were to overwrite the document's.
    environment.Item(QStringLiteral("Clerk")).SetCost(9);
    // The result is the number of resources added: Van and Desk. CLERK is already known as Clerk
    // and is passed over.
    EXPECT_EQ(ResourceCatalog::takeOverMissing(document, environment), 2);
    EXPECT_EQ(ids(document), (QStringList{"Clerk", "Van", "Desk"}));
    EXPECT_EQ(document.Item(QStringLiteral("Clerk")).GetCost(), 5) << "the document's own values stay";
    environment.Item(QStringLiteral("Van")).SetCost(3);
    EXPECT_EQ(document.Item(QStringLiteral("Van")).GetCost(), 0) << "a copy, not the environment's record";
    // A second run adds nothing, since the ids taken over are now known.
    EXPECT_EQ(ResourceCatalog::takeOverMissing(document, environment), 0);
}

TEST(ResourceCatalog, StructuresAreKeyedByTheirPlaceAndRenamedTrimmed) {
    ResourceStructures roots;
    roots.LoadXml(parseXmlElement(QStringLiteral("<ResourceStructures/>")));
    const ResourceStructure office = ResourceCatalog::addRootStructure(roots, QStringLiteral(" Office "));
    const ResourceStructure lab = ResourceCatalog::addRootStructure(roots, QStringLiteral("Lab"));
    // A key is the parent's key followed by the place among its direct children. Floor is the
    // first below R1 and becomes R1|I1, and Room below it becomes R1|I1|I1. Wing becomes R1|I2,
    // because Room lies a level deeper and is not counted.
    const ResourceStructure floor =
        ResourceCatalog::addSubStructure(roots, QStringLiteral("R1"), QStringLiteral("Floor"));
    const ResourceStructure room =
        ResourceCatalog::addSubStructure(roots, QStringLiteral("R1|I1"), QStringLiteral("Room"));
    const ResourceStructure wing =
        ResourceCatalog::addSubStructure(roots, QStringLiteral("R1"), QStringLiteral("Wing"));
    EXPECT_EQ(office.GetKey(), QStringLiteral("R1"));
    EXPECT_EQ(office.GetName(), QStringLiteral(" Office ")) << "a new name is kept as typed";
    EXPECT_EQ(lab.GetKey(), QStringLiteral("R2"));
    EXPECT_EQ(lab.GetId(), 2);
    EXPECT_EQ(floor.GetKey(), QStringLiteral("R1|I1"));
    EXPECT_EQ(room.GetKey(), QStringLiteral("R1|I1|I1"));
    EXPECT_EQ(wing.GetKey(), QStringLiteral("R1|I2"));
    EXPECT_EQ(roots.Item(QStringLiteral("R1|I1|I1")).GetName(), QStringLiteral("Room"));
    // There is no R9 to hang the new structure on, so the call throws instead of creating a root.
    EXPECT_THROW(ResourceCatalog::addSubStructure(roots, QStringLiteral("R9"), QStringLiteral("x")), Failure);

    // A name of blanks is refused with false and the old name stays. An accepted rename is
    // trimmed, whereas adding a structure keeps the blanks.
    EXPECT_FALSE(ResourceCatalog::renameStructure(roots, QStringLiteral("R2"), QStringLiteral("   ")));
    EXPECT_EQ(roots.Item(QStringLiteral("R2")).GetName(), QStringLiteral("Lab"));
    EXPECT_TRUE(ResourceCatalog::renameStructure(roots, QStringLiteral("R1|I1"), QStringLiteral("  Ground ")));
    EXPECT_EQ(roots.Item(QStringLiteral("R1|I1")).GetName(), QStringLiteral("Ground"));
    EXPECT_EQ(roots.Item(QStringLiteral("R1|I1")).GetKey(), QStringLiteral("R1|I1")) << "keys never change";

    EXPECT_TRUE(roots.Remove(QStringLiteral("R1|I1")));
    EXPECT_FALSE(roots.Exists(QStringLiteral("R1|I1|I1"))) << "sub-structures go with their structure";
    // Wing keeps R1|I2 although it is now the first child, so keys already stored elsewhere still
    // find it.
    EXPECT_TRUE(roots.Exists(QStringLiteral("R1|I2")));
}

TEST(ResourceCatalog, TheSelectorListsTheStructuresOwnCopiesAndHandsBackFreshOnes) {
    ProcessResources catalogue = collection({"Clerk", "Printer", "Desk"});
    catalogue.Item(QStringLiteral("Printer")).SetCost(1);
    ProcessResources assigned = collection({"printer", "Forklift"});
    assigned.Item(QStringLiteral("Printer")).SetCost(8);

    const ProcessResources listed = ResourceCatalog::listedResources(catalogue, assigned);
    // Catalogue entries that the structure does not hold come first, followed by the structure's
    // own. Printer therefore leaves its place in the middle and appears later, in the structure's
    // spelling.
    EXPECT_EQ(ids(listed), (QStringList{"Clerk", "Desk", "printer", "Forklift"}));
    EXPECT_EQ(listed.Item(QStringLiteral("Printer")).GetCost(), 8) << "the structure's values, not the catalogue's";
    EXPECT_EQ(ids(catalogue), (QStringList{"Clerk", "Printer", "Desk"})) << "the catalogue is not touched";

    struct Case {
        QStringList ticked;
        QStringList expected;
    };
    // The result follows the order of the ticks but the spelling of the list, so "clerk" gives
    // Clerk after Forklift. Ghost is not in the list and is dropped without a failure.
    const Case cases[] = {
        {{}, {}},
        {{"Forklift", "clerk"}, {"Forklift", "Clerk"}},
        {{"Clerk", "Desk", "printer", "Forklift", "Ghost"}, {"Clerk", "Desk", "printer", "Forklift"}},
    };
    for (const Case& c : cases) {
        const ProcessResources picked = ResourceCatalog::pickResources(listed, c.ticked);
        EXPECT_EQ(ids(picked), c.expected) << c.ticked.join(',').toStdString();
    }
    ProcessResources picked = ResourceCatalog::pickResources(listed, {QStringLiteral("Printer")});
    picked.Item(QStringLiteral("Printer")).SetCost(99);
    EXPECT_EQ(listed.Item(QStringLiteral("Printer")).GetCost(), 8) << "fresh copies";

    XmlDocument d = engineDocument(QStringLiteral("<ResourceStructures/>"));
    ResourceStructures roots;
    roots.LoadXml(loadedProcess(d).GetStructuresXml());
    ResourceStructure s = ResourceCatalog::addRootStructure(roots, QStringLiteral("Office"));
    ResourceCatalog::assignResources(s, assigned);
    // The second assignment replaces the first instead of adding to it: Forklift is gone, and
    // printer carries the cost of 99 from the picked copy.
    ResourceCatalog::assignResources(s, picked);
    EXPECT_EQ(ids(s.GetResources()), QStringList{QStringLiteral("printer")});
    EXPECT_EQ(s.GetResources().Item(QStringLiteral("printer")).GetCost(), 99);
}

TEST(ResourceCatalog, UsesOfGoneStructuresAndResourcesAreDroppedAndOthersKept) {
    XmlDocument d = engineDocument(QStringLiteral("<Activities/><Resources/><ResourceStructures/>"));
    BusinessProcess bp = loadedProcess(d);
    ResourceStructures roots;
    // The structures are built on a clone, so they reach the process when SetStructuresXml is
    // called below. That has to happen before dropOrphanUses, which judges the uses by the
    // structures the process holds.
    roots.LoadXml(bp.GetStructuresXml().cloneNode(true));
    ResourceStructure office = ResourceCatalog::addRootStructure(roots, QStringLiteral("Office"));
    ResourceStructure floor = ResourceCatalog::addSubStructure(roots, QStringLiteral("R1"), QStringLiteral("Floor"));
    ProcessResources held = collection({"Clerk", "A|B"});
    ResourceCatalog::assignResources(office, held);
    ResourceCatalog::assignResources(floor, collection({"Desk"}));
    bp.SetStructuresXml(roots);

    ProcessActivity act;
    act.InitNew();
    act.SetId(1);
    struct Use {
        const char* key;
        const char* resourceId;
        bool kept;
    };
    // A key is the structure's key, "|" and the resource id. Both parts may contain "|":
    // R1|I1|Desk names Desk in R1|I1, while R1|A|B names A|B in R1. Cutting at a fixed separator
    // would therefore get one of the two wrong.
    const Use uses[] = {
        {"R1|Clerk", "Clerk", true},      {"R1|clerk", "clerk", true},  // ids compare without case
        {"R1|A|B", "A|B", true},                                        // an id holding "|" is found whole
        {"R1|Scanner", "Scanner", false},                               // the structure no longer holds it
        {"R1|I1|Desk", "Desk", true},     {"R2|Desk", "Desk", false},   // the structure is gone
        {"Loose", "Loose", true},                                       // names no structure: left alone
    };
    for (const Use& u : uses) {
        SimulationResource use;
        use.InitNew();
        use.SetKey(QLatin1String(u.key));
        use.SetResourceId(QLatin1String(u.resourceId));
        act.GetSimulation().GetResources().Add(use);
    }
    // The activity gets its uses first and is added afterwards, so the process receives them
    // together with it.
    bp.GetActivities().Add(act);

    // The two dropped are R1|Scanner, whose structure exists without that resource, and R2|Desk,
    // whose structure does not exist.
    EXPECT_EQ(ResourceCatalog::dropOrphanUses(bp), 2);
    QStringList kept;
    // The uses are read back from the process instead of from act, since the process is what was
    // pruned. Comparing the lists also checks that those kept stay in their order.
    for (const SimulationResource& u : bp.GetActivities().Item(1).GetSimulation().GetResources().GetList())
        kept << u.GetKey();
    QStringList expected;
    for (const Use& u : uses)
        if (u.kept) expected << QLatin1String(u.key);
    EXPECT_EQ(kept, expected);
    // A second pass finds nothing more to drop.
    EXPECT_EQ(ResourceCatalog::dropOrphanUses(bp), 0);
}
