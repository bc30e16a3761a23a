/*
 * Checks, copies, stores and prunes process resources and the structures that hold them, without
 * touching a widget. An edit runs in a fixed order: newResource or workingCopy makes a detached
 * record, validate judges the typed fields, writeFields puts them into the record and store brings
 * it into the collection. The structure functions find a structure by its key and write through
 * the objects that GetChildren and GetResources return. Records that go from one collection to
 * another are cloned first, so the two share no nodes.
 */
#include "resources/ResourceCatalog.h"

#include "platform/processmodel/BusinessProcess.h"

namespace ResourceCatalog {

QString messageKey(ResourceCheck check) {
    switch (check) {
    case ResourceCheck::IdEmpty:
        return QStringLiteral("MsgResourceFilled");
    case ResourceCheck::IdExists:
        return QStringLiteral("MsgResourceExist");
    case ResourceCheck::TypeMissing:
        return QStringLiteral("MsgTypeFilled");
    case ResourceCheck::UnitTimeMissing:
        return QStringLiteral("MsgUnitTimeFilled");
    case ResourceCheck::Ok:
        break;
    }
    return {};
}

ResourceCheck validate(const ProcessResources& resources, const ResourceFields& fields,
                       const std::optional<QString>& originalId) {
    return traced("ResourceCatalog.validate", [&] {
        const QString id = fields.id.trimmed();
        if (id.isEmpty()) return ResourceCheck::IdEmpty;
        // Example: with originalId "Crane" and the typed " crane " both sides become "CRANE", so
        // changed is false. Without this test Exists would find the resource's own stored record
        // and refuse an edit that kept the id.
        const bool changed = !originalId || id.toUpper() != originalId->trimmed().toUpper();
        if (changed && resources.Exists(id)) return ResourceCheck::IdExists;
        if (fields.type.isEmpty()) return ResourceCheck::TypeMissing;
        if (!fields.consumable && !fields.unitTime) return ResourceCheck::UnitTimeMissing;
        return ResourceCheck::Ok;
    });
}

ProcessResource newResource(const XmlNode& schedule) {
    return traced("ResourceCatalog.newResource", [&] {
        ProcessResource r;
        r.Init();
        if (!schedule.isNull()) r.SetSchedule(schedule.cloneNode(true));
        return r;
    });
}

ProcessResource workingCopy(const ProcessResource& stored) {
    return traced("ResourceCatalog.workingCopy", [&] {
        ProcessResource copy;
        copy.LoadXml(stored.GetXml(true).cloneNode(true));
        return copy;
    });
}

void writeFields(ProcessResource& working, const ResourceFields& fields) {
    traced("ResourceCatalog.writeFields", [&] {
        working.SetId(fields.id.trimmed());
        working.SetType(fields.type);
        working.SetConsumable(fields.consumable ? 1 : 0);
        // The unit is forced to 0 for a consumable resource even when the fields still carry a
        // chosen one, as the editor's hidden combo keeps its entry.
        working.SetUnitTime(fields.consumable ? 0 : fields.unitTime.value_or(0));
        working.SetCost(fields.cost);
        working.SetQuantity(fields.quantity);
        working.SetAvailability(fields.availability);
    });
}

void store(ProcessResources& resources, ProcessResource& working, const std::optional<QString>& originalId) {
    traced("ResourceCatalog.store", [&] {
        // The old record is kept aside until the copy is in, so a refusal loses nothing.
        XmlNode old;
        int oldPosition = -1;
        if (originalId) {
            const QList<ProcessResource> list = resources.GetList();
            const ProcessResource stored = resources.Item(originalId->trimmed());
            // The position is taken before Remove, while the old record still has its place. It
            // stays -1 when originalId finds nothing, and then the restoring loop below does not
            // run.
            for (int i = 0; i < list.size() && !stored.isNull(); ++i)
                if (list.at(i).sameAs(stored)) oldPosition = i;
            if (!stored.isNull()) old = stored.GetXml(true).cloneNode(true);
            resources.Remove(originalId->trimmed());
        }
        if (resources.Add(working)) return;
        if (!old.isNull()) {
            ProcessResource back;
            back.LoadXml(old);
            resources.Add(back);
            // Back to its place: the items behind it move behind it again.
            const QList<ProcessResource> now = resources.GetList();
            // Example: B of A, B, C is edited and refused. oldPosition is 1 and the restored B
            // stands last: A, C, B. The loop takes index 1 of that snapshot, C, removes it and
            // appends it again, which gives A, B, C. The last entry of the snapshot is B itself,
            // so the loop stops before it.
            for (int i = oldPosition; i >= 0 && i < now.size() - 1; ++i) {
                ProcessResource moved = workingCopy(now.at(i));
                const QString id = moved.GetId();
                resources.Remove(id);
                resources.Add(moved);
            }
        }
        throw Failure(FailureNo::InvalidArgument,
                      QStringLiteral("The resource '%1' could not be stored").arg(working.GetId()));
    });
}

int takeOverMissing(ProcessResources& document, const ProcessResources& environment) {
    return traced("ResourceCatalog.takeOverMissing", [&] {
        int added = 0;
        for (const ProcessResource& r : environment.GetList()) {
            // Exists looks at the growing document, so a second environment resource with an id
            // just added is skipped as well.
            if (document.Exists(r.GetId())) continue;
            ProcessResource copy = workingCopy(r);
            if (document.Add(copy)) ++added;
        }
        return added;
    });
}

namespace {
ResourceStructure madeStructure(qint32 id, const QString& key, const QString& name) {
    ResourceStructure s;
    s.Init();
    s.SetId(id);
    s.SetName(name);
    s.SetKey(key);
    return s;
}
}  // namespace

ResourceStructure addRootStructure(ResourceStructures& roots, const QString& name) {
    return traced("ResourceCatalog.addRootStructure", [&] {
        const qint32 n = roots.GetNewId();
        ResourceStructure s = madeStructure(n, QStringLiteral("R") + QString::number(n), name);
        roots.Add(s);
        return s;
    });
}

ResourceStructure addSubStructure(ResourceStructures& roots, const QString& parentKey, const QString& name) {
    return traced("ResourceCatalog.addSubStructure", [&] {
        const ResourceStructure parent = roots.Item(parentKey);
        if (parent.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No structure with the key '%1'").arg(parentKey));
        ResourceStructures children = parent.GetChildren();
        const qint32 n = children.GetNewId();
        // Keys spell the path from the root: below "R3" the child numbered 2 gets "R3|I2", and a
        // child of that one numbered 1 gets "R3|I2|I1".
        ResourceStructure s = madeStructure(n, parentKey + QStringLiteral("|I") + QString::number(n), name);
        children.Add(s);
        return s;
    });
}

bool renameStructure(ResourceStructures& roots, const QString& key, const QString& text) {
    return traced("ResourceCatalog.renameStructure", [&] {
        // Blank text is turned away before the look-up, so it answers false even for an unknown
        // key, where other text raises a failure.
        if (text.trimmed().isEmpty()) return false;
        ResourceStructure s = roots.Item(key);
        if (s.isNull())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("No structure with the key '%1'").arg(key));
        s.SetName(text.trimmed());
        return true;
    });
}

void assignResources(ResourceStructure& structure, const ProcessResources& chosen) {
    traced("ResourceCatalog.assignResources", [&] {
        ProcessResources held = structure.GetResources();
        // chosen must be a separate collection: were it the structure's own, Clear would empty it
        // before the loop reads it.
        held.Clear();
        for (const ProcessResource& r : chosen.GetList()) {
            ProcessResource copy = workingCopy(r);
            held.Add(copy);
        }
    });
}

ProcessResources listedResources(const ProcessResources& catalogue, const ProcessResources& assigned) {
    return traced("ResourceCatalog.listedResources", [&] {
        ProcessResources listed;
        listed.LoadXml(catalogue.GetXml(true).cloneNode(true));
        // Example: catalogue A, B, C and assigned B, D give A, C, B, D, with B's values taken from
        // the structure.
        for (const ProcessResource& r : assigned.GetList()) {
            listed.Remove(r.GetId());
            ProcessResource copy = workingCopy(r);
            listed.Add(copy);
        }
        return listed;
    });
}

ProcessResources pickResources(const ProcessResources& listed, const QStringList& ids) {
    return traced("ResourceCatalog.pickResources", [&] {
        ProcessResources picked;
        // The shallow clone keeps the list's root element without its resources, so picked starts
        // empty.
        picked.LoadXml(listed.GetXml(true).cloneNode(false));
        for (const QString& id : ids) {
            const ProcessResource r = listed.Item(id.trimmed());
            if (r.isNull()) continue;
            ProcessResource copy = workingCopy(r);
            picked.Add(copy);
        }
        return picked;
    });
}

int dropOrphanUses(BusinessProcess& process) {
    return traced("ResourceCatalog.dropOrphanUses", [&] {
        ResourceStructures stored;
        stored.LoadXml(process.GetStructuresXml().cloneNode(true));
        int dropped = 0;
        for (const ProcessActivity& activity : process.GetActivities().GetList()) {
            SimulationResources uses = activity.GetSimulation().GetResources();
            QStringList orphans;
            for (const SimulationResource& use : uses.GetList()) {
                const QString key = use.GetResourceId();
                const QString resourceId = use.GetResId();
                // The structure key stands before the resource id; an id holding "|" itself
                // must not cut the key in the wrong place.
                const QString suffix = QLatin1Char('|') + resourceId;
                // Example: key "R1|a|b" with resource id "a|b" ends with "|a|b", so the cut is at
                // 6 - 4 = 2 and the owner key is "R1"; the last bar would have given "R1|a". That
                // bar serves when the use has no resource id or its key does not end with it.
                const int bar = !resourceId.isEmpty() && key.endsWith(suffix) ? key.size() - suffix.size()
                                                                              : int(key.lastIndexOf(QLatin1Char('|')));
                if (bar < 0) continue;
                const ResourceStructure owner = stored.Item(key.left(bar));
                const QString id = resourceId.isEmpty() ? key.mid(bar + 1) : resourceId;
                if (owner.isNull() || !owner.GetResources().ExistResource(id)) orphans << key;
            }
            // Orphans are collected first and removed afterwards, so the uses are not changed
            // while they are being walked.
            for (const QString& key : orphans)
                if (uses.Remove(key)) ++dropped;
        }
        return dropped;
    });
}

}  // namespace ResourceCatalog
