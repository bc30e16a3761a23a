#pragma once
// The settings store. cCustomize is a cheap handle: every procedure that needs a setting
// makes a new one; all handles share one process-wide SettingsBackend, which keeps the
// values in files under the user's configuration folder and writes through on every set.

#include "platform/SkinColors.h"
#include "platform/Xml.h"

#include <QString>
#include <QStringList>

#include <optional>

class SettingsBackend {
public:
    static SettingsBackend& instance();
    // Points every folder (configuration, data, work) below root; used by tests.
    static void resetForTests(const QString& root);

    QString configFolder() const { return config_; }
    QString dataFolder() const { return data_; }
    QString workFolder() const { return work_; }
    static QString shareFolder();  // the shipped read-only data

    // Plain values: the user's value, else the shipped default, else fallback.
    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    // XML values: a fresh detached copy of the stored element (none when unset), and its store.
    XmlNode xmlValue(const QString& key) const;
    void setXmlValue(const QString& key, const XmlNode& element);

private:
    SettingsBackend(QString config, QString data, QString work);
    void load();
    void persist() const;

    QString config_, data_, work_;
    XmlDocument user_;
};

class cCustomize {
public:
    QString GetCurrentLanguage() const;
    void SetCurrentLanguage(const QString& language);
    QString GetLanguagesFolder() const;
    void SetLanguagesFolder(const QString& folder);
    // True when the file of that language is in that folder. A name that would reach
    // outside the folder is never a language.
    bool ExistLanguage(const QString& language, const QString& folder) const;
    QString GetWorkFolder() const;
    // The colours of the current skin; none leaves every control as designed.
    std::optional<SkinColors> GetSkinColors() const;
};
