#pragma once
// The extended-property tab of the entity dialogs (process, state, subprocess, activity): the
// grid dtExtendedProperties of the values the entity's working copy carries, and the commands
// that attach a value through its plug-in editor, edit it and delete it. A host dialog embeds
// the tab and tells it, through Host, where its working copy keeps the values. Every change goes
// to the working copy only; the host's OK hands it back.

#include "core/DialogKit.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/ExtPropValue.h"
#include "platform/processmodel/ProcessAttribute.h"

#include <QWidget>

#include <functional>

class SSCommand;
class SSPanel;
namespace platform {
class DataTable;
}

class ExtendedPropertiesTab : public QWidget {
    Q_OBJECT
public:
    struct Host {
        QString formName;                           // "frmEditState" ...: trace pieces and the language section
        QString entityKind;                         // "State", "Subprocess", "BusinessProcess", "Activity", ...
        std::function<ExtPropValues()> values;      // the working copy's live values
        std::function<QStringList()> attributeIds;  // the process attributes, in order
        std::function<XmlNode()> languages;         // the document's content languages
    };

    ExtendedPropertiesTab(Host host, QWidget* parent);
    // The entity kind, when the host learns it only as it loads (the activity dialog).
    void setEntityKind(const QString& kind) { host_.entityKind = kind; }

    // The tab filling a host dialog's page; the host's members of the same names point at the
    // tab's controls (its texts and colours name them).
    template <class HostDialog>
    static ExtendedPropertiesTab* place(HostDialog& dialog, Host host, QWidget* page) {
        auto* tab = new ExtendedPropertiesTab(std::move(host), page);
        DialogKit::fill(page, tab);
        dialog.panelExtendedProperties = tab->panelExtendedProperties;
        dialog.cmdNewExtProp = tab->cmdNewExtProp;
        dialog.cmdEditExtProp = tab->cmdEditExtProp;
        dialog.cmdDeleteExtProp = tab->cmdDeleteExtProp;
        dialog.dtExtendedProperties = tab->dtExtendedProperties;
        return tab;
    }
    // The ids of the process attributes, in order, as the hosts hand them to the editor.
    static QStringList AttributeIds(const ProcessAttributes& attributes);

    // Run by the host's load, after the working copy exists; a failure passes on to it.
    void FillExtendedProperties();
    void NewExtendedProperty();
    void EditExtendedProperty();
    void DeleteExtendedProperty();
    // The attribute list handed to the editor.
    XmlNode MakeAttributesForExtProp() const;
    // Texts of the host's language section: headings, tooltips and the three messages.
    void ChangeLanguage(const std::function<QString(const QString& key)>& text);

    SSPanel* panelExtendedProperties = nullptr;
    SSCommand* cmdNewExtProp = nullptr;
    SSCommand* cmdEditExtProp = nullptr;
    SSCommand* cmdDeleteExtProp = nullptr;
    platform::DataTable* dtExtendedProperties = nullptr;
    platform::ImageList ImgIconos;

    QString MsgConfirmDeleteExtProp = QStringLiteral("Delete the selected extended property?");
    QString MsgErrorNotExistEditorExtProp =
        QStringLiteral("The editor of this extended property is no longer in the catalogue.");
    QString MsgErrorLaunchExtProp = QStringLiteral("The editor of this extended property could not be started.");

private:
    QString caption() const;
    void fillRow(int row, const ExtPropValue& value);

    Host host_;
};
