#pragma once
// The two catalogue selectors: small modal dialogs that list the entries of a catalogue the
// settings store keeps and hand one back. frmExtPropSelector offers the extended properties an
// entity may still take; frmDispatcherSelector the launcher dispatchers of a kind of activity.
// Each reads a fresh copy of its catalogue when it is first activated and hands back an entry
// over its own copy of the element, detached from the settings.

#include "core/DialogForm.h"
#include "editors/events/cLauncherDispatchers.h"
#include "editors/extprops/cExtendedProperties.h"
#include "platform/controls/ImageList.h"
#include "platform/processmodel/ExtPropValue.h"

class SSCommand;
class SSPanel;
namespace platform {
class DataTable;
}

class CatalogueSelector : public DialogForm {
    Q_OBJECT
public:
    // True until an OK with a chosen row: a close by any other way is a cancel.
    bool Cancelado() const { return cancelled_; }

    void ChangeLanguage();
    void ChangeSettings();

    platform::DataTable* grid = nullptr;  // dtExtProp / dtDispatchers
    SSPanel* panel = nullptr;             // PanelExtProp / PanelDispatchers
    SSCommand* cmdOk = nullptr;
    SSCommand* cmdCancel = nullptr;
    platform::ImageList imgIconos;

protected:
    struct Entry {
        QString type, interfaceType, description;
        XmlNode element;
    };
    CatalogueSelector(const QString& name, const QString& gridName, const QString& panelName, const QString& iconKey,
                      const QString& caption);
    // The entries to offer, in catalogue order.
    virtual QList<Entry> entries() = 0;
    XmlNode SelectedXMLNode;

    void Form_Load() override;
    void Form_Activate() override;

private:
    void Fill();
    void cmdOk_Click();
    void cmdCancel_Click();

    QString iconKey_;
    bool cancelled_ = true;
    bool IsFirstActivation = true;
};

class frmExtPropSelector : public CatalogueSelector {
    Q_OBJECT
public:
    frmExtPropSelector();
    QString TypeEntity;
    ExtPropValues PropsSelected;  // the values the entity carries already (a copy)
    // The chosen entry; before a successful OK it wraps nothing and its getters fail.
    cExtendedProperty GetSelectedExtendedProperty() const;

protected:
    QList<Entry> entries() override;
};

class frmDispatcherSelector : public CatalogueSelector {
    Q_OBJECT
public:
    frmDispatcherSelector();
    QString ActivityType;  // empty: every entry
    cLauncherDispatcher GetSelectedDispatcher() const;

protected:
    QList<Entry> entries() override;
};
