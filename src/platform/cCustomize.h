#pragma once
// The settings store. cCustomize is a cheap handle: every procedure that needs a setting
// makes a new one; all handles share one process-wide SettingsBackend, which keeps the
// values in files under the user's configuration folder and writes through on every set.
// Files and formats: docs/settings.md.

#include "platform/SkinColors.h"
#include "platform/Xml.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QObject;
namespace platform {
class ToolBarControl;
}

// True for a name that stays inside the folder it is joined to: not empty, no "/" or "\",
// no "..", no surrounding blanks. Language, skin and template names must pass it.
bool isSafeFileName(const QString& name);

class SettingsBackend {
public:
    static SettingsBackend& instance();
    // Points every folder (configuration, data, work) below root; used by tests. Calling it
    // again on the same root is the next run of the program: the stored settings are read anew.
    static void resetForTests(const QString& root);

    QString configFolder() const { return config_; }
    QString dataFolder() const { return data_; }
    QString workFolder() const { return work_; }
    QString stateFolder() const { return state_; }  // the error logs
    static QString shareFolder();                   // the shipped read-only data
    QString settingsFile() const;                   // <config>/settings.xml

    // True when the user or the shipped defaults hold a value for key (an empty one included).
    bool contains(const QString& key) const;
    // Plain values: the user's value, else the shipped default, else fallback.
    QString value(const QString& key, const QString& fallback = {}) const;
    void setValue(const QString& key, const QString& value);
    // XML values: a fresh detached copy of the user's element, else of the shipped default
    // (none when neither exists), and its store.
    XmlNode xmlValue(const QString& key) const;
    void setXmlValue(const QString& key, const XmlNode& element);
    // A fresh copy of the shipped default alone (none when the defaults lack it).
    XmlNode xmlDefault(const QString& key) const;
    // Lists of texts (stored order): the user's list, else the shipped default, else empty.
    QStringList listValue(const QString& key) const;
    void setListValue(const QString& key, const QStringList& items);

    // What the user is told once, in the program, about a settings file that could not be
    // read (reset to the defaults, and where the old file was kept or why nothing is stored);
    // "" when there is nothing to tell, and on every later call.
    QString takeResetNotice() { return std::exchange(resetNotice_, QString()); }

    // Every cCustomize::FormClosing call of this run: the dialog's object name, in order.
    const QStringList& formClosingCalls() const { return formClosing_; }
    void recordFormClosing(const QString& dialogName) { formClosing_.append(dialogName); }

private:
    SettingsBackend(QString config, QString data, QString work, QString state);
    void load();
    void loadDefaults();
    XmlNode userNode(const QString& key) const;
    XmlNode defaultNode(const QString& key) const;
    // Applies edit to a copy of the stored settings, writes the copy and only then keeps it,
    // so a failed write leaves both the file and the values in memory as they were.
    template <class Edit>
    void change(Edit&& edit);
    void write(const XmlDocument& settings) const;

    QString config_, data_, work_, state_;
    XmlDocument user_;
    XmlDocument defaults_;
    QString blockedReason_;  // set when the settings file could not be read nor moved aside
    QString resetNotice_;
    QStringList formClosing_;
};

class cCustomize {
public:
    // ---- texts and language
    QString GetCurrentLanguage() const;
    void SetCurrentLanguage(const QString& language);
    QString GetLanguagesFolder() const;
    void SetLanguagesFolder(const QString& folder);
    // True when the file of that language is in that folder. A name that would reach
    // outside the folder is never a language.
    bool ExistLanguage(const QString& language, const QString& folder) const;
    // The languages with a file in the languages folder, sorted, joined by separator.
    QString GetLanguageList(const QString& separator) const;

    // ---- folders ("/" separated; a stored "\" is read as "/")
    QString GetWorkFolder() const;  // created when missing; where the file dialogs start
    QString GetLogFolder() const;   // the error logs; created when missing
    QString GetLastSaveFolder() const;
    void SetLastSaveFolder(const QString& folder);
    // The folder of the last picture of a net written to a file chosen by the user.
    QString GetLastPictureFolder() const;
    void SetLastPictureFolder(const QString& folder);
    QString GetLastDocumentFolder() const;
    void SetLastDocumentFolder(const QString& folder);
    QString GetTemplatesFolder() const;  // writable; seeded from the shipped patterns
    void SetTemplatesFolder(const QString& folder);
    QString GetPatternsFolder() const;
    void SetPatternsFolder(const QString& folder);
    QString GetDocumentationFolder() const;
    void SetDocumentationFolder(const QString& folder);
    QString GetSkinsFolder() const;
    void SetSkinsFolder(const QString& folder);
    QString GetImagesFolder() const;
    void SetImagesFolder(const QString& folder);
    QString GetVerticalImagesFolder() const;  // writable
    void SetVerticalImagesFolder(const QString& folder);
    QString GetWordImagesFolder() const;  // created when missing

    // ---- document defaults
    QString GetDocumentTemplateName() const;
    QString GetDocumentLanguage() const;
    void SetDocumentLanguage(const QString& language);
    QString GetVerticalsFileName() const;
    // Undo snapshots a document keeps; a stored value outside 2..26 is read as the nearest.
    qint16 GetUndoCount() const;
    void SetUndoCount(qint16 count);
    // Default working day, "HH:mm". A setter refuses a text that is not a time of day
    // (failure 13) and stores the time as "HH:mm".
    QString GetWorkStartTime() const;
    void SetWorkStartTime(const QString& time);
    QString GetWorkEndTime() const;
    void SetWorkEndTime(const QString& time);

    // ---- lists (stored order; never none)
    QStringList GetRecentFiles() const;
    void ClearRecentFiles();
    void AddRecentFile(const QString& path);
    QStringList GetServers() const;
    void ClearServers();
    void AddServer(const QString& address);

    // ---- XML-valued settings: each getter hands out a new detached copy, never none
    // The connection element with its seven children TimeOut, UseSSL, UseProxy, ProxyServer,
    // ProxyPort, ProxyUser and ProxyPassword (encoded by PasswordEncoder).
    XmlNode GetConnectionXml() const;
    void SetConnectionXml(const XmlNode& element);
    XmlNode GetDispatchersXml() const;
    XmlNode GetExtendedPropertiesXml() const;
    XmlNode GetRightsXml() const;
    XmlNode GetResourcesXml() const;
    void SetResourcesXml(const XmlNode& element);
    XmlNode GetResourceTypesXml() const;
    // The page settings with every field (Border, Color, Margins/..., Header/..., Footer/...).
    XmlNode GetPageSettings() const;
    void SetPageSettings(const XmlNode& element);
    // Content types offered for attribute files; the last one is always "grid/xml".
    QStringList GetMimeTypes() const;

    // ---- plug-in editors and office programs
    // The functions editor's program name: letters, digits and "_" only; anything else reads "".
    QString GetFunctionsEditorExeName() const;
    QString GetFunctionsEditorPath() const;
    QString GetPlugInDataPath() const;  // created when missing
    QString GetPlugInOption() const;
    // How long a plug-in editor may keep its window open, in seconds (setting PlugInTimeout,
    // default 1800); a value that is not a whole number from 1 up reads the default.
    int GetPlugInTimeout() const;
    // Index 0 Word, 1 Excel, 2 Outlook, 3 Access, 4 PowerPoint, 5 FrontPage; others fail with 9.
    QString GetOfficeProgramPath(int index) const;
    void SetOfficeProgramPath(int index, const QString& path);

    // ---- skins
    // The skins (the built-in "Default" first, then the *.skin files of the skins folder,
    // sorted) joined by separator; current receives the skin in force.
    QString GetSkins(QString& current, const QString& separator) const;
    void SetCurrentSkin(const QString& name);  // a name that is not a bare file name fails (52)
    // The colours of the current skin: all -1 for "Default"; none when the skin's file is
    // missing or unreadable, which leaves every control as designed.
    std::optional<SkinColors> GetSkinColors() const;

    // ---- other
    // A new node attached to nothing, in a holder of its own: type 1 an element of that name,
    // type 4 an empty CDATA section (name ignored). Any other type, or an element name that
    // is not an XML name, fails with 5.
    XmlNode CreateNode(qint32 type, const QString& name) const;
    // Called by the dialogs' OK and Cancel before they hide. It only records the call.
    void FormClosing(QObject* dialog, int milliseconds = 250);

    // ---- toolbar layout and skin
    // Pressed states, visibility and band positions, kept until the next run.
    void SaveToolbar(platform::ToolBarControl& toolbar);
    void RestoreToolbar(platform::ToolBarControl& toolbar);
    // The toolbar takes the current skin: back colour from the tool-button colour and fore
    // colour from the toolbar fore colour, each only when it is set.
    void ApplySkinToToolbar(platform::ToolBarControl& toolbar);
};
