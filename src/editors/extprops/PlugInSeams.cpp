/*
 * Builds the callbacks through which menu functions and attribute extended properties reach their
 * plug-in editors. Each callback fills a FormEngineData, passes it to PlugInCall::Exchange and
 * translates the outcome into the answer type of its own caller. For attributes, choose picks a
 * catalogue entry and run later looks that entry up again by type and interface type before
 * starting its editor. Settings and catalogue are read on every call, so nothing is cached between
 * edits.
 */
#include "editors/extprops/PlugInSeams.h"

#include "base/UiServices.h"
#include "editors/extprops/CatalogueSelector.h"
#include "editors/extprops/PlugInCall.h"
#include "editors/extprops/cExtendedProperties.h"
#include "platform/cCustomize.h"
#include "server/Synchronizer.h"

#include <QWidget>

namespace PlugInSeams {

MenuFunctionsEditor MenuFunctions(const Synchronizer* server) {
    // The callback keeps the bare pointer, so server must outlive every copy of it. A null server
    // is accepted and answers NotConnected on each call.
    return [server](const MenuFunctionsRequest& request) {
        return traced("PlugInSeams.MenuFunctions", [&] {
            MenuFunctionsAnswer answer;
            // The connection is tested when the editor is asked for, not when the callback is
            // made, so a later connect or disconnect counts.
            if (!server || !server->IsConnected()) {
                answer.result = MenuFunctionsAnswer::Result::NotConnected;
                return answer;
            }
            const cCustomize settings;
            const QString exeName = settings.GetFunctionsEditorExeName().trimmed();
            // No functions editor installed: the same answer as one that does not load.
            if (exeName.isEmpty()) {
                answer.result = MenuFunctionsAnswer::Result::NotLoaded;
                return answer;
            }
            FormEngineData data;
            PlugInCall::FillCommonRequest(data, 0, request.attributes);
            data.SetServerUser(server->GetUser());
            data.SetServerUrl(server->GetUrl());
            data.SetDescription(request.description);
            if (request.definition) data.SetDefinition(request.definition.cloneNode(true));
            // The last field, the launch error, stays empty because Exchange does not show it; the
            // caller reports NotLoaded itself.
            const PlugInCall::Call call{
                exeName, settings.GetFunctionsEditorPath(), request.languages, false, nullptr, request.caption, {}};
            switch (PlugInCall::Exchange(call, data, request.documentType)) {
            case PlugInCall::Outcome::NotLoaded:
                answer.result = MenuFunctionsAnswer::Result::NotLoaded;
                return answer;
            // The answer still has its initial Cancelled here, and Exchange has already shown why
            // the editor ended.
            case PlugInCall::Outcome::Ended:
                return answer;
            case PlugInCall::Outcome::Answered:
                break;
            }
            if (data.GetResult() != 1) return answer;
            // The answer's data is the functions element itself or an element holding it.
            const XmlNode node = data.GetDataNode();
            answer.result = MenuFunctionsAnswer::Result::Accepted;
            // Without a data node, or with one that neither is nor holds Functions, the result is
            // Accepted with a null functions node; callers must allow for that.
            if (node)
                answer.functions =
                    node.name() == QLatin1String("Functions") ? node : node.child(QStringLiteral("Functions"));
            return answer;
        });
    };
}

AttributeExtPropEditors AttributeExtProps() {
    AttributeExtPropEditors editors;
    editors.choose = [](QWidget*, const ExtPropValues& selected, AttributeExtPropEditors::Entry& chosen) {
        frmExtPropSelector selector;
        selector.TypeEntity = QStringLiteral("Attribute");
        // The selector gets a copy: nothing it does reaches the attribute.
        ExtPropValues copy;
        // A null element, as when there is nothing to copy, leaves the selector with an empty
        // collection.
        const XmlNode current = selected.GetXml(true);
        if (current) copy.LoadXml(current.cloneNode(true));
        selector.PropsSelected = copy;
        ui().runModal(selector);
        if (selector.Cancelado()) return false;
        const cExtendedProperty entry = selector.GetSelectedExtendedProperty();
        chosen = {entry.GetType(), entry.GetInterfaceType(), entry.GetDescription()};
        return true;
    };
    // False means that no editor ran, because the entry has left the catalogue or its editor
    // failed the check. True means that it ran, and edit.accepted then tells whether the user took
    // the result.
    editors.run = [](QWidget* owner, AttributeExtPropEditors::Edit& edit) {
        cExtendedProperties catalogue;
        catalogue.SetExtendedPropertiesXML(cCustomize().GetExtendedPropertiesXml().cloneNode(true));
        if (!catalogue.ExistExtendedProperty(edit.entry.type, edit.entry.interfaceType)) return false;
        const cExtendedProperty entry = *catalogue.GetExtendedProperty(edit.entry.type, edit.entry.interfaceType);
        FormEngineData data;
        // Mode 0 adds a value and mode 1 edits an existing one; only the latter sends the current
        // definition.
        PlugInCall::FillCommonRequest(data, edit.adding ? 0 : 1, edit.attributesList);
        data.SetDescription(edit.description);
        if (!edit.adding && edit.definition) data.SetDefinition(edit.definition);
        const PlugInCall::Call call{entry.GetExeName(),
                                    entry.GetPath(),
                                    edit.languages,
                                    false,
                                    owner,
                                    owner ? owner->window()->windowTitle().trimmed() : QString(),
                                    {}};
        switch (PlugInCall::Exchange(call, data)) {
        case PlugInCall::Outcome::NotLoaded:
            return false;
        case PlugInCall::Outcome::Ended:
            edit.accepted = false;
            return true;
        case PlugInCall::Outcome::Answered:
            break;
        }
        // The result fields are written only on acceptance, so a declined edit leaves them as the
        // caller set them.
        edit.accepted = data.GetResult() == 1;
        if (edit.accepted) {
            edit.resultDescription = data.GetDescription();
            edit.resultData = data.GetDataNode();
        }
        return true;
    };
    return editors;
}

}  // namespace PlugInSeams
