/*
 * Stores the program's settings as one XML document and gives typed access to them.
 * SettingsBackend holds two documents, the user's and the defaults; a read looks in the user's
 * first, then in the defaults, and then a fallback given by the caller may apply. Every setter of
 * a value edits a copy of the user's document, writes it whole to disk and only then puts it in
 * place of the old one. The cCustomize methods keep no state here: they pick a key, call the
 * shared backend and check or normalise the value, some on reading, some on storing.
 */
#include "platform/cCustomize.h"

#include "platform/controls/ToolBarControl.h"

#include "platform/BuiltinResources.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTime>

#include <memory>
#include "ProcyraPaths.h"

namespace {
// Holds the one backend of the process. instance() fills it on first use and resetForTests()
// replaces it, which destroys the old backend, so a reference taken before a reset must not be
// used after it.
std::unique_ptr<SettingsBackend>& backendSlot() {
    static std::unique_ptr<SettingsBackend> slot;
    return slot;
}

// Keys of settings.xml (and of settings-defaults.xml): one child element of Settings each.
namespace Key {
// These texts are the element names in the stored files. Changing one makes the values that users
// have already stored under the old name unreachable, and the default applies again.
const QString CurrentLanguage = QStringLiteral("CurrentLanguage");
const QString LanguagesFolder = QStringLiteral("LanguagesFolder");
const QString LastSaveFolder = QStringLiteral("LastSaveFolder");
const QString LastPictureFolder = QStringLiteral("LastPictureFolder");
const QString LastDocumentFolder = QStringLiteral("LastDocumentFolder");
const QString TemplatesFolder = QStringLiteral("TemplatesFolder");
const QString PatternsFolder = QStringLiteral("PatternsFolder");
const QString DocumentationFolder = QStringLiteral("DocumentationFolder");
const QString SkinsFolder = QStringLiteral("SkinsFolder");
const QString ImagesFolder = QStringLiteral("ImagesFolder");
const QString VerticalImagesFolder = QStringLiteral("VerticalImagesFolder");
const QString WordImagesFolder = QStringLiteral("WordImagesFolder");
const QString DocumentTemplateName = QStringLiteral("DocumentTemplateName");
const QString DocumentLanguage = QStringLiteral("DocumentLanguage");
const QString VerticalsFileName = QStringLiteral("VerticalsFileName");
const QString UndoCount = QStringLiteral("UndoCount");
const QString WorkStartTime = QStringLiteral("WorkStartTime");
const QString WorkEndTime = QStringLiteral("WorkEndTime");
// RecentFiles, Servers and MimeTypes are lists: their element holds one Item child per entry and
// is read with listValue(), not value().
const QString RecentFiles = QStringLiteral("RecentFiles");
const QString Servers = QStringLiteral("Servers");
// The constants for XML-valued settings differ from the stored names, which mostly end in "Xml".
// The element of such a key wraps one inner element, and that inner element is the value.
const QString Connection = QStringLiteral("ConnectionXml");
const QString Dispatchers = QStringLiteral("DispatchersXml");
const QString ExtendedProperties = QStringLiteral("ExtendedPropertiesXml");
const QString Rights = QStringLiteral("RightsXml");
const QString Resources = QStringLiteral("ResourcesXml");
const QString ResourceTypes = QStringLiteral("ResourceTypesXml");
const QString PageSettings = QStringLiteral("PageSettings");
const QString MimeTypes = QStringLiteral("MimeTypes");
const QString FunctionsEditorExeName = QStringLiteral("FunctionsEditorExeName");
const QString FunctionsEditorPath = QStringLiteral("FunctionsEditorPath");
const QString PlugInDataPath = QStringLiteral("PlugInDataPath");
const QString PlugInOption = QStringLiteral("PlugInOption");
const QString PlugInTimeout = QStringLiteral("PlugInTimeout");
const QString OfficeProgramPath = QStringLiteral("OfficeProgramPath");  // + index 0..5
const QString CurrentSkin = QStringLiteral("CurrentSkin");
}  // namespace Key

// Child element name used for the entries of every list setting, both when writing and when
// reading.
const QString kItem = QStringLiteral("Item");
const QString kDefaultSkin = QStringLiteral("Default");
const QString kGridMimeType = QStringLiteral("grid/xml");

void warn(const QString& message) { qWarning("%s", qUtf8Printable(message)); }

// Takes the path by value, so the caller's string stays as it was. Folders are stored as given and
// pass through here when they are read.
QString slashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// Copies the shipped tree below source into target, without following links. Top-level
// files are left out when they are built into the program (the templates).
void copyTree(const QString& source, const QString& target, bool topLevelFiles) {
    const QDir src(source);
    QDir().mkpath(target);
    // NoSymLinks leaves links out of the listing, so the recursion cannot run in a circle or leave
    // the shipped tree.
    const auto entries = src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& e : entries) {
        const QString to = QDir(target).filePath(e.fileName());
        // A file that already exists in the target is kept, and a failed copy is only logged, so
        // one unreadable file does not stop the rest.
        if (e.isDir()) {
            // Subfolders are copied with their files whatever the caller asked for: topLevelFiles
            // holds for the first level alone.
            copyTree(e.absoluteFilePath(), to, true);
        } else if (topLevelFiles && !QFileInfo::exists(to) && !QFile::copy(e.absoluteFilePath(), to)) {
            warn(QStringLiteral("settings: cannot copy '%1' to '%2'").arg(e.absoluteFilePath(), to));
        }
    }
}

// What folderSetting() does when its default folder does not exist: nothing, create it empty,
// create it and copy the whole shipped folder, or copy only the subfolders of the shipped folder.
enum class Prepare { None, Create, Seed, SeedPatternsOnly };

// A folder setting: the stored folder as it is (only "\" read as "/"), else the default,
// which is created, or created and filled from the shipped folder of the same name.
QString folderSetting(const QString& key, const QString& defaultFolder, Prepare prepare,
                      const QString& shippedName = {}) {
    const SettingsBackend& b = SettingsBackend::instance();
    // contains() also looks in the defaults document, so a folder named there wins over
    // defaultFolder just as one stored by the user does. Such a folder is returned without being
    // created or filled.
    if (b.contains(key)) return slashes(b.value(key));
    // Filling is tied to the folder being absent. Files the user deletes from an existing folder
    // therefore stay deleted, while removing the whole folder brings the shipped content back at
    // the next call.
    if (prepare != Prepare::None && !QFileInfo::exists(defaultFolder)) {
        if (!QDir().mkpath(defaultFolder)) {
            warn(QStringLiteral("settings: cannot create the folder '%1'").arg(defaultFolder));
        } else if (prepare == Prepare::Seed || prepare == Prepare::SeedPatternsOnly) {
            const QString shipped = QDir(SettingsBackend::shareFolder()).filePath(shippedName);
            // Without a shipped folder of that name the new folder simply stays empty.
            if (QFileInfo(shipped).isDir()) copyTree(shipped, defaultFolder, prepare == Prepare::Seed);
        }
    }
    // Returned even when the folder could not be created, so callers must be ready for a path that
    // does not exist.
    return defaultFolder;
}

// Brings a time of day to the form HH:mm, or gives an empty string when no format fits. "8:05"
// becomes "08:05", and "17:30:45" becomes "17:30", since the seconds are dropped.
QString normalisedTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"HH:mm", "H:mm", "HH:mm:ss", "H:mm:ss"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid()) return time.toString(QStringLiteral("HH:mm"));
    }
    return {};
}

// Lists the files with the given suffix, sorted by name without regard to case, and cuts the
// suffix off. A folder that does not exist gives an empty list.
QStringList fileBaseNames(const QString& folder, const QString& suffix) {
    QStringList names;
    const QDir dir(slashes(folder));
    const auto files =
        dir.entryList({QStringLiteral("*") + suffix}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (QString f : files) {
        f.chop(suffix.size());
        // Names that isSafeFileName() refuses are left out, since the other methods would not
        // accept them: "a..b.lng" is not listed because "a..b" contains "..".
        if (isSafeFileName(f)) names.append(f);
    }
    return names;
}

// Adds to target every element of source that it lacks, by name and at every depth, so a
// stored element edited by hand or written by an older version still has every field.
void fillMissing(XmlNode target, const XmlNode& source) {
    // Only elements are compared. Attributes and the text of an element that target already has
    // are left alone, so a field the user emptied stays empty.
    for (const XmlNode& e : source.elements()) {
        // Matching is by name alone. Repeated siblings of one name in source count as a single
        // field, so this suits records with distinct field names and not lists.
        XmlNode t = target.child(e.name());
        if (t.isNull())
            target.appendChild(e.cloneNode(true));
        else if (!e.elements().isEmpty())
            fillMissing(t, e);
    }
}

// Built by xmlSetting() when a key has no value, no default and no last resort. It names the key,
// so that a damaged defaults file can be recognised from the message.
Failure missingDefault(const QString& key) {
    return Failure(FailureNo::FileNotFound,
                   QStringLiteral("The shipped settings defaults lack '%1' (settings-defaults.xml)").arg(key));
}

// An XML setting: the user's element completed from the default, else the default, else the
// last-resort element given here. Every call hands out a new detached copy.
XmlNode xmlSetting(const QString& key, const char* lastResort, bool complete) {
    SettingsBackend& b = SettingsBackend::instance();
    // xmlValue() already falls back to the default, so a null value here means that neither
    // document has an inner element for the key.
    XmlNode value = b.xmlValue(key);
    XmlNode def = b.xmlDefault(key);
    // The last resort stands in for a missing default. Where nullptr is passed, a missing default
    // is an error instead, because there is no sensible empty form to offer.
    if (def.isNull() && lastResort) def = parseXmlElement(QString::fromLatin1(lastResort));
    if (value.isNull()) {
        if (def.isNull()) throw missingDefault(key);
        return def;
    }
    // Filling changes only the detached copy that is handed out. The added fields reach the
    // settings file only if the caller stores the element again.
    if (complete && !def.isNull()) fillMissing(value, def);
    return value;
}

// The index becomes the end of a key, so it is checked before any access: 5 leads to
// "OfficeProgramPath5", while 6 or -1 fails before anything is read or stored.
void requireOfficeIndex(int index) {
    if (index < 0 || index > 5)
        throw Failure(FailureNo::SubscriptOutOfRange,
                      QStringLiteral("Office program index %1 is out of range (0 to 5)").arg(index));
}
}  // namespace

// Tells whether a name can be joined to a folder without leaving it. Empty names, separators, ".."
// and blanks at either end are refused: "Document" and "my skin" pass, "../x", "a/b" and " x" do
// not.
bool isSafeFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String("..")) && name.trimmed() == name;
}

// ---------------------------------------------------------------- SettingsBackend

SettingsBackend::SettingsBackend(QString config, QString data, QString work, QString state)
    : config_(std::move(config)), data_(std::move(data)), work_(std::move(work)), state_(std::move(state)) {
    loadDefaults();
    load();
}

SettingsBackend& SettingsBackend::instance() {
    auto& slot = backendSlot();
    if (!slot) {
        // PROCYRA_HOME puts all four folders under one root: with "/tmp/p" the settings lie in
        // "/tmp/p/config" and the logs in "/tmp/p/state". It is read only when the backend is
        // created, so a later change has no effect.
        const QByteArray home = qgetenv("PROCYRA_HOME");
        if (!home.isEmpty()) {
            const QString root = QString::fromLocal8Bit(home);
            slot.reset(new SettingsBackend(root + QStringLiteral("/config"), root + QStringLiteral("/data"),
                                           root + QStringLiteral("/work"), root + QStringLiteral("/state")));
        } else {
            // Without that variable the folders follow the platform's standard locations, with the
            // work folder among the user's documents and the other three under "procyra".
            const QString config =
                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/procyra");
            const QString data =
                QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/procyra");
            const QString work =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Procyra");
            // Logs are state: $XDG_STATE_HOME, by default ~/.local/state (a relative value is ignored).
            QString stateHome = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
            if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
                stateHome = QDir::homePath() + QStringLiteral("/.local/state");
            slot.reset(new SettingsBackend(config, data, work, stateHome + QStringLiteral("/procyra")));
        }
    }
    return *slot;
}

// Builds a new backend from the files below root, with the same layout as PROCYRA_HOME gives.
// Calling it again with the same root reloads the settings as a new start of the program would.
void SettingsBackend::resetForTests(const QString& root) {
    backendSlot().reset(new SettingsBackend(root + QStringLiteral("/config"), root + QStringLiteral("/data"),
                                            root + QStringLiteral("/work"), root + QStringLiteral("/state")));
}

// Folder of the shipped files. The environment variable wins over the path fixed when the program
// was built, and it is read at every call.
QString SettingsBackend::shareFolder() {
    const QByteArray env = qgetenv("PROCYRA_SHARE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStringLiteral(PROCYRA_SHARE_DIR);
}

QString SettingsBackend::settingsFile() const { return config_ + QStringLiteral("/settings.xml"); }

void SettingsBackend::loadDefaults() {
    // The shipped file, else the copy built into the program: the defaults are never missing.
    const QString shipped = QDir(shareFolder()).filePath(QStringLiteral("settings-defaults.xml"));
    if (QFileInfo::exists(shipped)) {
        // A well-formed file with another root element is refused as well, since each key is
        // looked up as a child of Settings.
        if (defaults_.loadFile(shipped) && defaults_.documentElement().name() == QLatin1String("Settings")) return;
        warn(QStringLiteral("settings: the defaults file '%1' is not usable (%2); the built-in defaults are used")
                 .arg(shipped, defaults_.parseError().isEmpty() ? QStringLiteral("its root is not Settings")
                                                                : defaults_.parseError()));
    }
    // The built-in resources are initialised before the ":/" path is opened.
    initBuiltinResources();
    QFile builtIn(QStringLiteral(":/settings-defaults.xml"));
    if (builtIn.open(QIODevice::ReadOnly) && defaults_.loadBytes(builtIn.readAll())) return;
    warn(QStringLiteral("settings: no settings defaults are available"));
    // An empty Settings root replaces whatever the failed loads left, so lookups still work: they
    // find nothing, and the fallbacks in the getters apply.
    defaults_ = XmlDocument();
    XmlNode root = defaults_.createElement(QStringLiteral("Settings"));
    defaults_.setDocumentElement(root);
}

// Fills user_ from the settings file. Any outcome leaves user_ with a Settings root, which
// userNode() and change() rely on. A file that cannot be used is moved aside; if that fails too,
// storing is blocked for the run.
void SettingsBackend::load() {
    user_ = XmlDocument();
    XmlNode root = user_.createElement(QStringLiteral("Settings"));
    user_.setDocumentElement(root);

    const QString path = settingsFile();
    const QFileInfo info(path);
    // A first start has no file and is no problem. A link whose target is gone also reports that
    // it does not exist, so links are asked for separately and handled below as unreadable.
    if (!info.exists() && !info.isSymLink()) return;

    QString problem;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("it cannot be read (%1)")
                      .arg(info.isFile() ? f.errorString() : QStringLiteral("not a file"));
    } else {
        // Parsed into a separate document, so that user_ keeps its empty Settings root when the
        // file is malformed or has the wrong root.
        XmlDocument stored;
        if (!stored.loadBytes(f.readAll()))
            problem = QStringLiteral("it is not well-formed XML (%1)").arg(stored.parseError());
        else if (stored.documentElement().name() != QLatin1String("Settings"))
            problem = QStringLiteral("its root element is not Settings");
        else {
            user_ = stored;
            return;
        }
    }
    // Closed before the rename, because some platforms refuse to rename an open file.
    f.close();

    // Never overwrite what cannot be read: keep it aside under a name not yet taken.
    QString aside = path + QStringLiteral(".broken");
    // Tries ".broken", then ".broken.2", ".broken.3" and so on, so files kept earlier survive. The
    // check for links catches a dangling one, which exists() reports as absent.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".broken.") + QString::number(n);
    if (QFile::rename(path, aside)) {
        warn(QStringLiteral("settings: the settings file '%1' is ignored because %2. It was kept as '%3'; "
                            "the shipped defaults are used until a setting is stored.")
                 .arg(path, problem, aside));
        // The notice is worded for the user, while the warning above goes to the log.
        resetNotice_ = QStringLiteral(
                           "Your settings could not be read, so the program starts with the default "
                           "settings. The old settings file was kept as '%1' (%2).")
                           .arg(aside, problem);
    } else {
        // A non-empty blockedReason_ makes every later change() throw. The unreadable file is
        // still in its place, and the next write would replace it.
        blockedReason_ = QStringLiteral(
                             "The settings file '%1' is ignored because %2, and it could not be kept "
                             "aside as '%3'; no setting is stored in this run so that it is not "
                             "overwritten.")
                             .arg(path, problem, aside);
        warn(QStringLiteral("settings: ") + blockedReason_);
        resetNotice_ = QStringLiteral(
                           "Your settings could not be read, so the program starts with the default "
                           "settings. The settings file '%1' could not be kept aside, so no change "
                           "of the settings is stored in this run (%2).")
                           .arg(path, problem);
    }
}

// Gives a null node when the user has stored nothing under the key. The node belongs to the live
// document, so the public getters hand out its text or a clone and not the node itself.
XmlNode SettingsBackend::userNode(const QString& key) const { return user_.documentElement().child(key); }

// The root is checked because the built-in defaults are accepted without a look at their root
// element.
XmlNode SettingsBackend::defaultNode(const QString& key) const {
    const XmlNode root = defaults_.documentElement();
    return root.isNull() ? XmlNode() : root.child(key);
}

// Writes a whole settings document to disk and throws when the folder cannot be created. It leaves
// user_ alone; change() does that afterwards.
void SettingsBackend::write(const XmlDocument& settings) const {
    if (!QDir().mkpath(config_))
        throw Failure(FailureNo::PathNotFound, QStringLiteral("Cannot create the settings folder '%1'").arg(config_));
    // The folder is limited to its owner at every write, so one that already existed with wider
    // permissions is narrowed too.
    QFile::setPermissions(config_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The file holds the encoded proxy password: readable by its owner only.
    WholeFile::write(
        settingsFile(), [&](QIODevice& file) { return settings.write(file); },
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The one way to alter the settings: setValue(), setXmlValue() and setListValue() pass their edit
// as a function on the Settings root. Each call rewrites the whole file, so many small changes in
// a row cost as many writes.
template <class Edit>
void SettingsBackend::change(Edit&& edit) {
    if (!blockedReason_.isEmpty()) throw Failure(FailureNo::PermissionDenied, blockedReason_);
    // The edit works on a clone. If it or the write throws, user_ still holds the old settings.
    XmlDocument next = user_.clone();
    XmlNode root = next.documentElement();
    edit(root);
    write(next);
    // Must come after write(): otherwise a failed write would leave the program running with a
    // value that is not on disk.
    user_ = next;
}

// True for a key in either document, even when its element is empty.
bool SettingsBackend::contains(const QString& key) const {
    return !userNode(key).isNull() || !defaultNode(key).isNull();
}

// The fallback applies only when neither document has the element. A stored empty text is a value
// of its own and comes back as an empty string, not as the default.
QString SettingsBackend::value(const QString& key, const QString& fallback) const {
    XmlNode n = userNode(key);
    if (n.isNull()) n = defaultNode(key);
    return n.isNull() ? fallback : n.text();
}

// Stores into the user's document only. From then on the stored text hides the default, even if it
// equals it. CDATA keeps characters such as "<" and "&" in a path or name as they are.
void SettingsBackend::setValue(const QString& key, const QString& value) {
    change([&](XmlNode& root) {
        XmlNode n = root.child(key);
        if (n.isNull()) n = root.appendElement(key);
        n.setCData(value);
    });
}

// Differs from value() when the user's element is there but has no child element: the search then
// goes on to the default. Only the first inner element counts, and a clone is returned, so editing
// it does not change the settings.
XmlNode SettingsBackend::xmlValue(const QString& key) const {
    for (const XmlNode& n : {userNode(key), defaultNode(key)}) {
        if (n.isNull()) continue;
        const QList<XmlNode> inner = n.elements();
        if (!inner.isEmpty()) return inner.first().cloneNode(true);
    }
    return XmlNode();
}

// The same from the defaults alone. xmlSetting() needs it beside xmlValue() to see which fields a
// stored element lacks.
XmlNode SettingsBackend::xmlDefault(const QString& key) const {
    const XmlNode n = defaultNode(key);
    if (n.isNull()) return XmlNode();
    const QList<XmlNode> inner = n.elements();
    return inner.isEmpty() ? XmlNode() : inner.first().cloneNode(true);
}

void SettingsBackend::setXmlValue(const QString& key, const XmlNode& element) {
    // Refused before change() starts, so a null element neither clears the stored value nor causes
    // a write.
    if (element.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
    change([&](XmlNode& root) {
        XmlNode n = root.child(key);
        if (n.isNull()) n = root.appendElement(key);
        // The old content goes first, since xmlValue() reads the first inner element and would
        // otherwise keep returning the old one.
        n.removeAllChildren();
        // A clone is stored, so the caller's element stays where it is and can be changed further
        // without touching the settings.
        n.appendChild(element.cloneNode(true));
    });
}

// The user's list replaces the default list as a whole; the two are never merged. A list stored
// empty stays empty and does not bring the default entries back.
QStringList SettingsBackend::listValue(const QString& key) const {
    XmlNode n = userNode(key);
    if (n.isNull()) n = defaultNode(key);
    QStringList items;
    if (!n.isNull())
        for (const XmlNode& item : n.children(kItem)) items.append(item.text());
    return items;
}

// Replaces all entries. With no items the element itself remains, and that is what lets a cleared
// list hide the default one.
void SettingsBackend::setListValue(const QString& key, const QStringList& items) {
    change([&](XmlNode& root) {
        XmlNode n = root.child(key);
        if (n.isNull()) n = root.appendElement(key);
        n.removeAllChildren();
        for (const QString& item : items) n.appendElementCData(kItem, item);
    });
}

// ---------------------------------------------------------------- cCustomize: texts

QString cCustomize::GetCurrentLanguage() const {
    // "English" applies only when neither the user's settings nor the defaults name a language.
    return SettingsBackend::instance().value(Key::CurrentLanguage, QStringLiteral("English"));
}

void cCustomize::SetCurrentLanguage(const QString& language) {
    traced("cCustomize.SetCurrentLanguage",
           [&] { SettingsBackend::instance().setValue(Key::CurrentLanguage, language); });
}

QString cCustomize::GetLanguagesFolder() const {
    // The default lies in the shipped folder, so nothing is created or copied.
    return folderSetting(Key::LanguagesFolder, SettingsBackend::shareFolder() + QStringLiteral("/languages"),
                         Prepare::None);
}

void cCustomize::SetLanguagesFolder(const QString& folder) {
    traced("cCustomize.SetLanguagesFolder",
           [&] { SettingsBackend::instance().setValue(Key::LanguagesFolder, folder); });
}

bool cCustomize::ExistLanguage(const QString& language, const QString& folder) const {
    // The name is checked before it is joined to the folder, so "../x" counts as a language that
    // does not exist.
    if (!isSafeFileName(language)) return false;
    return QFileInfo(QDir(slashes(folder)).filePath(language + QStringLiteral(".lng"))).isFile();
}

QString cCustomize::GetLanguageList(const QString& separator) const {
    // The names come without ".lng", in the form that ExistLanguage() expects.
    return fileBaseNames(GetLanguagesFolder(), QStringLiteral(".lng")).join(separator);
}

// ---------------------------------------------------------------- folders

QString cCustomize::GetWorkFolder() const {
    // No setting exists for this folder. It is created again at each call in case it was removed
    // while the program ran; a failure to create it is not reported here.
    const QString work = SettingsBackend::instance().workFolder();
    QDir().mkpath(work);
    return work;
}

QString cCustomize::GetLogFolder() const {
    const QString state = SettingsBackend::instance().stateFolder();
    QDir().mkpath(state);
    return state;
}

QString cCustomize::GetLastSaveFolder() const {
    // No fallback is given, so the result is empty until a folder has been stored or the defaults
    // name one.
    return slashes(SettingsBackend::instance().value(Key::LastSaveFolder));
}

void cCustomize::SetLastSaveFolder(const QString& folder) {
    traced("cCustomize.SetLastSaveFolder", [&] { SettingsBackend::instance().setValue(Key::LastSaveFolder, folder); });
}

QString cCustomize::GetLastPictureFolder() const {
    return slashes(SettingsBackend::instance().value(Key::LastPictureFolder));
}

void cCustomize::SetLastPictureFolder(const QString& folder) {
    traced("cCustomize.SetLastPictureFolder",
           [&] { SettingsBackend::instance().setValue(Key::LastPictureFolder, folder); });
}

QString cCustomize::GetLastDocumentFolder() const {
    return slashes(SettingsBackend::instance().value(Key::LastDocumentFolder));
}

void cCustomize::SetLastDocumentFolder(const QString& folder) {
    traced("cCustomize.SetLastDocumentFolder",
           [&] { SettingsBackend::instance().setValue(Key::LastDocumentFolder, folder); });
}

QString cCustomize::GetTemplatesFolder() const {
    // Writable: the import of document types writes its list here. The built-in templates stay
    // in the program; the folder receives the shipped pattern folders.
    return folderSetting(Key::TemplatesFolder, SettingsBackend::instance().dataFolder() + QStringLiteral("/templates"),
                         Prepare::SeedPatternsOnly, QStringLiteral("templates"));
}

// Once a folder is stored here, GetTemplatesFolder() returns it as it is and the shipped pattern
// folders are not copied into it. The same holds for the other folders that are filled on first
// use.
void cCustomize::SetTemplatesFolder(const QString& folder) {
    traced("cCustomize.SetTemplatesFolder",
           [&] { SettingsBackend::instance().setValue(Key::TemplatesFolder, folder); });
}

QString cCustomize::GetPatternsFolder() const {
    // Unlike the templates, the files at the top level of the shipped folder are copied too.
    return folderSetting(Key::PatternsFolder, SettingsBackend::instance().dataFolder() + QStringLiteral("/patterns"),
                         Prepare::Seed, QStringLiteral("patterns"));
}

void cCustomize::SetPatternsFolder(const QString& folder) {
    traced("cCustomize.SetPatternsFolder", [&] { SettingsBackend::instance().setValue(Key::PatternsFolder, folder); });
}

QString cCustomize::GetDocumentationFolder() const {
    // Writable: the report-style wizard copies, renames and deletes the styles of its templates.
    return folderSetting(Key::DocumentationFolder,
                         SettingsBackend::instance().dataFolder() + QStringLiteral("/documentation"), Prepare::Seed,
                         QStringLiteral("documentation"));
}

void cCustomize::SetDocumentationFolder(const QString& folder) {
    traced("cCustomize.SetDocumentationFolder",
           [&] { SettingsBackend::instance().setValue(Key::DocumentationFolder, folder); });
}

QString cCustomize::GetSkinsFolder() const {
    return folderSetting(Key::SkinsFolder, SettingsBackend::shareFolder() + QStringLiteral("/skins"), Prepare::None);
}

void cCustomize::SetSkinsFolder(const QString& folder) {
    traced("cCustomize.SetSkinsFolder", [&] { SettingsBackend::instance().setValue(Key::SkinsFolder, folder); });
}

QString cCustomize::GetImagesFolder() const {
    return folderSetting(Key::ImagesFolder, SettingsBackend::shareFolder() + QStringLiteral("/images"), Prepare::None);
}

void cCustomize::SetImagesFolder(const QString& folder) {
    traced("cCustomize.SetImagesFolder", [&] { SettingsBackend::instance().setValue(Key::ImagesFolder, folder); });
}

QString cCustomize::GetVerticalImagesFolder() const {
    // The default is a copy in the user's data folder, filled on first use, and not the shipped
    // folder itself as for GetImagesFolder().
    return folderSetting(Key::VerticalImagesFolder,
                         SettingsBackend::instance().dataFolder() + QStringLiteral("/vertical-icons"), Prepare::Seed,
                         QStringLiteral("vertical-icons"));
}

void cCustomize::SetVerticalImagesFolder(const QString& folder) {
    traced("cCustomize.SetVerticalImagesFolder",
           [&] { SettingsBackend::instance().setValue(Key::VerticalImagesFolder, folder); });
}

QString cCustomize::GetWordImagesFolder() const {
    // Nothing is shipped for this folder, so it is only created.
    return folderSetting(Key::WordImagesFolder,
                         SettingsBackend::instance().dataFolder() + QStringLiteral("/wordimages"), Prepare::Create);
}

// ---------------------------------------------------------------- document defaults

QString cCustomize::GetDocumentTemplateName() const {
    // The default name has no extension, which fits the template loader: it adds ".xml" itself.
    return SettingsBackend::instance().value(Key::DocumentTemplateName, QStringLiteral("Document"));
}

QString cCustomize::GetDocumentLanguage() const {
    return SettingsBackend::instance().value(Key::DocumentLanguage, QStringLiteral("English"));
}

void cCustomize::SetDocumentLanguage(const QString& language) {
    traced("cCustomize.SetDocumentLanguage",
           [&] { SettingsBackend::instance().setValue(Key::DocumentLanguage, language); });
}

QString cCustomize::GetVerticalsFileName() const {
    // XmlTemplates::GetTemplate() compares the requested name with this one to recognise the
    // document-types list, so it too is kept without ".xml".
    return SettingsBackend::instance().value(Key::VerticalsFileName, QStringLiteral("Verticals"));
}

qint16 cCustomize::GetUndoCount() const {
    bool ok = false;
    const int stored = SettingsBackend::instance().value(Key::UndoCount, QStringLiteral("16")).trimmed().toInt(&ok);
    // The bounds are applied on reading: a stored 40 gives 26, a stored 1 gives 2, and text that
    // is not a number gives 16.
    return qint16(ok ? qBound(2, stored, 26) : 16);
}

void cCustomize::SetUndoCount(qint16 count) {
    // Stored as given. GetUndoCount() brings it into the range when it is read.
    traced("cCustomize.SetUndoCount",
           [&] { SettingsBackend::instance().setValue(Key::UndoCount, QString::number(count)); });
}

namespace {
// A stored time that cannot be read gives the fallback instead of an error, so a hand-edited
// "25:00" for the start of work yields "08:00".
QString workTime(const QString& key, const QString& fallback) {
    const QString t = normalisedTime(SettingsBackend::instance().value(key, fallback));
    return t.isEmpty() ? fallback : t;
}

// Storing is stricter than reading: a bad time is refused, so the caller learns of it and the old
// value stays. A good one is stored in normalised form, "8:00" as "08:00".
void setWorkTime(const QString& key, const QString& time) {
    const QString t = normalisedTime(time);
    if (t.isEmpty())
        throw Failure(FailureNo::TypeMismatch, QStringLiteral("'%1' is not a time of day (HH:mm)").arg(time));
    SettingsBackend::instance().setValue(key, t);
}
}  // namespace

QString cCustomize::GetWorkStartTime() const { return workTime(Key::WorkStartTime, QStringLiteral("08:00")); }

void cCustomize::SetWorkStartTime(const QString& time) {
    traced("cCustomize.SetWorkStartTime", [&] { setWorkTime(Key::WorkStartTime, time); });
}

QString cCustomize::GetWorkEndTime() const { return workTime(Key::WorkEndTime, QStringLiteral("17:00")); }

void cCustomize::SetWorkEndTime(const QString& time) {
    traced("cCustomize.SetWorkEndTime", [&] { setWorkTime(Key::WorkEndTime, time); });
}

// ---------------------------------------------------------------- lists

QStringList cCustomize::GetRecentFiles() const { return SettingsBackend::instance().listValue(Key::RecentFiles); }

void cCustomize::ClearRecentFiles() {
    traced("cCustomize.ClearRecentFiles", [&] { SettingsBackend::instance().setListValue(Key::RecentFiles, {}); });
}

void cCustomize::AddRecentFile(const QString& path) {
    traced("cCustomize.AddRecentFile", [&] {
        SettingsBackend& b = SettingsBackend::instance();
        // Adds at the end, without a limit and without looking for duplicates. The first addition
        // also copies the default entries into the user's list, since the whole list is read and
        // stored again.
        b.setListValue(Key::RecentFiles, b.listValue(Key::RecentFiles) << path);
    });
}

QStringList cCustomize::GetServers() const { return SettingsBackend::instance().listValue(Key::Servers); }

void cCustomize::ClearServers() {
    traced("cCustomize.ClearServers", [&] { SettingsBackend::instance().setListValue(Key::Servers, {}); });
}

void cCustomize::AddServer(const QString& address) {
    traced("cCustomize.AddServer", [&] {
        SettingsBackend& b = SettingsBackend::instance();
        // Works like AddRecentFile(): the order of the calls is the order of the list, and an
        // address added twice appears twice.
        b.setListValue(Key::Servers, b.listValue(Key::Servers) << address);
    });
}

// ---------------------------------------------------------------- XML-valued settings

XmlNode cCustomize::GetConnectionXml() const {
    // With no last resort, the call fails when neither document has a connection element. A stored
    // one is completed, so the caller finds every field the default has.
    return traced("cCustomize.GetConnectionXml", [&] { return xmlSetting(Key::Connection, nullptr, true); });
}

void cCustomize::SetConnectionXml(const XmlNode& element) {
    traced("cCustomize.SetConnectionXml", [&] { SettingsBackend::instance().setXmlValue(Key::Connection, element); });
}

XmlNode cCustomize::GetDispatchersXml() const {
    // Not completed from the default: a stored element is handed out exactly as it was saved, and
    // entries the user has removed do not return.
    return traced("cCustomize.GetDispatchersXml",
                  [&] { return xmlSetting(Key::Dispatchers, "<Dispatchers/>", false); });
}

XmlNode cCustomize::GetExtendedPropertiesXml() const {
    return traced("cCustomize.GetExtendedPropertiesXml",
                  [&] { return xmlSetting(Key::ExtendedProperties, "<ExtendedProperties/>", false); });
}

XmlNode cCustomize::GetRightsXml() const {
    return traced("cCustomize.GetRightsXml", [&] { return xmlSetting(Key::Rights, "<Rights/>", false); });
}

XmlNode cCustomize::GetResourcesXml() const {
    return traced("cCustomize.GetResourcesXml", [&] { return xmlSetting(Key::Resources, "<Resources/>", false); });
}

void cCustomize::SetResourcesXml(const XmlNode& element) {
    // Replaces the stored element whole; nothing is merged with the resources stored before.
    traced("cCustomize.SetResourcesXml", [&] { SettingsBackend::instance().setXmlValue(Key::Resources, element); });
}

XmlNode cCustomize::GetResourceTypesXml() const {
    return traced("cCustomize.GetResourceTypesXml",
                  [&] { return xmlSetting(Key::ResourceTypes, "<ResourceTypes/>", false); });
}

XmlNode cCustomize::GetPageSettings() const {
    // Handled like the connection: completed from the default, and an error when there is nothing
    // to offer.
    return traced("cCustomize.GetPageSettings", [&] { return xmlSetting(Key::PageSettings, nullptr, true); });
}

void cCustomize::SetPageSettings(const XmlNode& element) {
    traced("cCustomize.SetPageSettings", [&] { SettingsBackend::instance().setXmlValue(Key::PageSettings, element); });
}

QStringList cCustomize::GetMimeTypes() const {
    // A grid value is recognised by being the last type of the list: keep "grid/xml" last.
    QStringList types = SettingsBackend::instance().listValue(Key::MimeTypes);
    // All occurrences are removed before one is appended, so the type appears exactly once and at
    // the end, wherever the stored list has it or if it lacks it.
    types.removeAll(kGridMimeType);
    types.append(kGridMimeType);
    return types;
}

// ---------------------------------------------------------------- plug-ins and office programs

QString cCustomize::GetFunctionsEditorExeName() const {
    // The name becomes a program to start: only a plain name is accepted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QString name = SettingsBackend::instance().value(Key::FunctionsEditorExeName);
    // An empty name means that no editor is set and passes without a warning. A name such as
    // "bin/editor" or "editor.exe" is refused, because the slash and the dot are not among the
    // permitted characters.
    if (name.isEmpty() || plain.match(name).hasMatch()) return name;
    warn(QStringLiteral("settings: the functions editor name '%1' is refused: only letters, digits and _ are allowed")
             .arg(name));
    return {};
}

QString cCustomize::GetFunctionsEditorPath() const {
    return slashes(SettingsBackend::instance().value(Key::FunctionsEditorPath));
}

QString cCustomize::GetPlugInDataPath() const {
    // The default folder is created empty on first use; a folder that was stored is not.
    return folderSetting(Key::PlugInDataPath, SettingsBackend::instance().dataFolder() + QStringLiteral("/plugin-data"),
                         Prepare::Create);
}

QString cCustomize::GetPlugInOption() const { return SettingsBackend::instance().value(Key::PlugInOption); }

int cCustomize::GetPlugInTimeout() const {
    bool ok = false;
    const int seconds = SettingsBackend::instance().value(Key::PlugInTimeout).trimmed().toInt(&ok);
    // Zero, a negative number, text that is not a number and a missing setting all give 1800, so
    // the caller always gets a positive timeout.
    return ok && seconds > 0 ? seconds : 1800;
}

QString cCustomize::GetOfficeProgramPath(int index) const {
    return traced("cCustomize.GetOfficeProgramPath", [&] {
        requireOfficeIndex(index);
        // Each program has its own key: index 2 reads "OfficeProgramPath2". The result is empty
        // when none is stored.
        return SettingsBackend::instance().value(Key::OfficeProgramPath + QString::number(index));
    });
}

void cCustomize::SetOfficeProgramPath(int index, const QString& path) {
    traced("cCustomize.SetOfficeProgramPath", [&] {
        requireOfficeIndex(index);
        SettingsBackend::instance().setValue(Key::OfficeProgramPath + QString::number(index), path);
    });
}

// ---------------------------------------------------------------- skins

QString cCustomize::GetSkins(QString& current, const QString& separator) const {
    // Set to the stored name as it is, which need not be in the returned list, for example when
    // the skin's file has been removed.
    current = SettingsBackend::instance().value(Key::CurrentSkin, kDefaultSkin);
    QStringList skins{kDefaultSkin};
    // "Default" stands first and needs no file. A file named "default.skin" is skipped, so the
    // name does not appear twice.
    for (const QString& name : fileBaseNames(GetSkinsFolder(), QStringLiteral(".skin")))
        if (name.compare(kDefaultSkin, Qt::CaseInsensitive) != 0) skins.append(name);
    return skins.join(separator);
}

void cCustomize::SetCurrentSkin(const QString& name) {
    traced("cCustomize.SetCurrentSkin", [&] {
        // The trimmed name is checked because GetSkinColors() trims the stored one before it uses
        // it.
        if (!isSafeFileName(name.trimmed()))
            throw Failure(FailureNo::BadFileName, QStringLiteral("'%1' is not a skin name").arg(name));
        SettingsBackend::instance().setValue(Key::CurrentSkin, name);
    });
}

// Has two kinds of result that callers must keep apart: a set of colours to apply, or nullopt when
// the skin cannot be used and the controls should stay as they are. Trouble with a skin is logged,
// not thrown.
std::optional<SkinColors> cCustomize::GetSkinColors() const {
    const QString name = SettingsBackend::instance().value(Key::CurrentSkin, kDefaultSkin).trimmed();
    // The default skin is answered without reading the skins folder.
    if (name.compare(kDefaultSkin, Qt::CaseInsensitive) == 0) return SkinColors();
    // SetCurrentSkin() refuses such names, but the settings file can also be edited by hand, so
    // the name is checked again before it becomes a path.
    if (!isSafeFileName(name)) {
        warn(QStringLiteral("settings: the skin name '%1' is refused; the controls keep their colours").arg(name));
        return std::nullopt;
    }
    const QString folder = GetSkinsFolder();
    QString path = QDir(folder).filePath(name + QStringLiteral(".skin"));
    if (!QFileInfo(path).isFile()) {
        // Skin names are compared without regard to case elsewhere; so is the file here.
        for (const QString& other : fileBaseNames(folder, QStringLiteral(".skin")))
            if (other.compare(name, Qt::CaseInsensitive) == 0)
                path = QDir(folder).filePath(other + QStringLiteral(".skin"));
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("settings: the skin '%1' cannot be read from '%2'; the controls keep their colours")
                 .arg(name, path));
        return std::nullopt;
    }
    QStringList problems;
    SkinColors colors = SkinColors::parse(f.readAll(), &problems);
    // Problems in the file are logged, but the colours that parse() returns are still used.
    if (!problems.isEmpty())
        warn(QStringLiteral("settings: skin file '%1': %2").arg(path, problems.join(QStringLiteral("; "))));
    return colors;
}

// ---------------------------------------------------------------- other

XmlNode cCustomize::CreateNode(qint32 type, const QString& name) const {
    // Creates a detached node: type 1 gives an empty element with the given name, type 4 an empty
    // CDATA section, for which the name is ignored. Any other type throws.
    return traced("cCustomize.CreateNode", [&] {
        if (type == 1) {
            static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z_][A-Za-z0-9._-]*$"));
            // The name is put into markup and parsed, so it must be a bare name. Without the check
            // "a b='1'" would yield an element with an attribute.
            if (!xmlName.match(name).hasMatch())
                throw Failure(FailureNo::InvalidArgument, QStringLiteral("'%1' is not an element name").arg(name));
            return parseXmlElement(QLatin1Char('<') + name + QStringLiteral("/>"));
        }
        if (type == 4) {
            XmlDocument holder;
            // holder ends with this block, so a clone is returned and not the node made from it.
            return holder.createCData(QString()).cloneNode(true);
        }
        throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid node type %1").arg(type));
    });
}

void cCustomize::FormClosing(QObject* dialog, int milliseconds) {
    Q_UNUSED(milliseconds);
    // A null dialog is recorded under an empty name. The duration is accepted but not used.
    SettingsBackend::instance().recordFormClosing(dialog ? dialog->objectName() : QString());
}

void cCustomize::SaveToolbar(platform::ToolBarControl& toolbar) {
    traced("cCustomize.SaveToolbar", [&] { toolbar.saveLayout(); });
}

void cCustomize::RestoreToolbar(platform::ToolBarControl& toolbar) {
    traced("cCustomize.RestoreToolbar", [&] { toolbar.restoreLayout(); });
}

void cCustomize::ApplySkinToToolbar(platform::ToolBarControl& toolbar) {
    traced("cCustomize.ApplySkinToToolbar", [&] {
        const std::optional<SkinColors> colors = GetSkinColors();
        // With an unusable skin the toolbar keeps the colours it has.
        if (!colors) return;
        // A negative number means that the skin gives no such colour; the two colours are applied
        // independently of each other.
        if (colors->GetToolButtonBackColor() >= 0) toolbar.setBackColor(colors->GetToolButtonBackColor());
        if (colors->GetToolbarForeColor() >= 0) toolbar.setForeColor(colors->GetToolbarForeColor());
    });
}
