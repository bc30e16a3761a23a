// The resource catalogue of the Tools menu: the application's resources and the active
// document's resources and structures, each edited in the resource manager over a copy.
#include "app/cApplication.h"

#include "base/UiServices.h"
#include "document/cDocument.h"
#include "editors/simulation/EditorDialogs.h"
#include "platform/cCustomize.h"
#include "platform/processmodel/BusinessProcess.h"
#include "resources/ResourceCatalog.h"
#include "resources/frmResourceManager.h"

namespace {
// Both commands fill a manager with deep copies, give it the same editor hooks, run it and write
// its catalogue back after it closes. The application's catalogue goes back to the settings, the
// document's to its process, where uses are then tidied and the document is marked if something
// changed.
ResourceEditorHooks editorHooks() {
    ResourceEditorHooks hooks;
    // The hooks capture nothing and build a new EditorDialogs for each call, so they depend on no
    // state of the command that set them.
    hooks.editSchedule = [](XmlNode& node) { return EditorDialogs().EditSchedule(node); };
    hooks.editDocumentation = [](XmlNode& node, const XmlNode& languages) {
        return EditorDialogs().EditDocumentation(node, languages);
    };
    hooks.defaultSchedule = [] { return EditorDialogs().GetDefaultSchedule(); };
    return hooks;
}
}  // namespace

void cApplication::EditResources() {
    traced("cApplication.EditResources", [&] {
        frmResourceManager manager;
        manager.oResources.LoadXml(cCustomize().GetResourcesXml().cloneNode(true));
        // The application's catalogue runs with 0 and resources only; the document's runs with 1
        // and also gets structures and languages.
        manager.varAmbient = 0;
        manager.hooks = editorHooks();
        ui().runModal(manager);
        cCustomize().SetResourcesXml(manager.oResources.GetXml(true).cloneNode(true));
    });
}

void cApplication::EditDocumentResources() {
    traced("cApplication.EditDocumentResources", [&] {
        const auto document = mActiveDocument;
        if (!document) return;
        BusinessProcess& process = document->GetBusinessProcess();
        // Taken as text before the dialog opens, because the process is overwritten below and
        // could not be compared with its old state afterwards.
        const QString before = process.GetResourcesXml().xml() + process.GetStructuresXml().xml();
        frmResourceManager manager;
        manager.oResources.LoadXml(process.GetResourcesXml().cloneNode(true));
        manager.oStructures.LoadXml(process.GetStructuresXml().cloneNode(true));
        const XmlNode languages = document->GetLanguagesAvailablesforDoc();
        manager.oLanguages = languages.isNull() ? XmlNode() : languages.cloneNode(true);
        manager.varAmbient = 1;
        manager.hooks = editorHooks();
        ui().runModal(manager);
        process.SetResourcesXml(manager.oResources);
        process.SetStructuresXml(manager.oStructures);
        // Must follow both Set calls, as it works on the process and has to see the new catalogue.
        // Its count is tested separately from the text: 2 dropped uses mark the document even if
        // the catalogue text is equal, while 0 and equal text leave it unmarked.
        const int dropped = ResourceCatalog::dropOrphanUses(process);
        // The catalogue is part of the file: closing must offer to save it.
        if (dropped > 0 || process.GetResourcesXml().xml() + process.GetStructuresXml().xml() != before)
            document->MarkChanged();
    });
}
