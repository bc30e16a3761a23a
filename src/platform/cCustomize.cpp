#include "platform/cCustomize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace {
std::unique_ptr<SettingsBackend>& backendSlot() {
    static std::unique_ptr<SettingsBackend> slot;
    return slot;
}

bool isBareName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String("..")) && name.trimmed() == name;
}
}  // namespace

SettingsBackend::SettingsBackend(QString config, QString data, QString work)
    : config_(std::move(config)), data_(std::move(data)), work_(std::move(work)) {
    load();
}

SettingsBackend& SettingsBackend::instance() {
    auto& slot = backendSlot();
    if (!slot) {
        const QByteArray home = qgetenv("PROCYRA_HOME");
        if (!home.isEmpty()) {
            const QString root = QString::fromLocal8Bit(home);
            slot.reset(new SettingsBackend(root + QStringLiteral("/config"), root + QStringLiteral("/data"),
                                           root + QStringLiteral("/work")));
        } else {
            const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                   QStringLiteral("/procyra");
            const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/procyra");
            const QString work = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                 QStringLiteral("/Procyra");
            slot.reset(new SettingsBackend(config, data, work));
        }
    }
    return *slot;
}

void SettingsBackend::resetForTests(const QString& root) {
    backendSlot().reset(new SettingsBackend(root + QStringLiteral("/config"), root + QStringLiteral("/data"),
                                            root + QStringLiteral("/work")));
}

QString SettingsBackend::shareFolder() {
    const QByteArray env = qgetenv("PROCYRA_SHARE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStringLiteral(PROCYRA_SHARE_DIR);
}

void SettingsBackend::load() {
    const QString path = config_ + QStringLiteral("/settings.xml");
    if (QFileInfo::exists(path) && user_.loadFile(path) && user_.documentElement().name() == QLatin1String("Settings"))
        return;
    user_ = XmlDocument();
    XmlNode root = user_.createElement(QStringLiteral("Settings"));
    user_.setDocumentElement(root);
}

void SettingsBackend::persist() const {
    QDir().mkpath(config_);
    user_.save(config_ + QStringLiteral("/settings.xml"));
}

QString SettingsBackend::value(const QString& key, const QString& fallback) const {
    const XmlNode n = user_.documentElement().child(key);
    return n.isNull() ? fallback : n.text();
}

void SettingsBackend::setValue(const QString& key, const QString& value) {
    XmlNode root = user_.documentElement();
    XmlNode n = root.child(key);
    if (n.isNull()) n = root.appendElement(key);
    n.setCData(value);
    persist();
}

XmlNode SettingsBackend::xmlValue(const QString& key) const {
    const XmlNode n = user_.documentElement().child(key);
    if (n.isNull()) return XmlNode();
    const QList<XmlNode> inner = n.elements();
    return inner.isEmpty() ? XmlNode() : inner.first().cloneNode(true);
}

void SettingsBackend::setXmlValue(const QString& key, const XmlNode& element) {
    XmlNode root = user_.documentElement();
    XmlNode n = root.child(key);
    if (n.isNull()) n = root.appendElement(key);
    n.removeAllChildren();
    XmlNode copy = element.cloneNode(true);
    n.appendChild(copy);
    persist();
}

QString cCustomize::GetCurrentLanguage() const {
    return SettingsBackend::instance().value(QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
}

void cCustomize::SetCurrentLanguage(const QString& language) {
    traced("cCustomize.SetCurrentLanguage",
           [&] { SettingsBackend::instance().setValue(QStringLiteral("CurrentLanguage"), language); });
}

QString cCustomize::GetLanguagesFolder() const {
    return SettingsBackend::instance().value(QStringLiteral("LanguagesFolder"),
                                             SettingsBackend::shareFolder() + QStringLiteral("/languages"));
}

void cCustomize::SetLanguagesFolder(const QString& folder) {
    traced("cCustomize.SetLanguagesFolder",
           [&] { SettingsBackend::instance().setValue(QStringLiteral("LanguagesFolder"), folder); });
}

bool cCustomize::ExistLanguage(const QString& language, const QString& folder) const {
    if (!isBareName(language)) return false;
    return QFileInfo::exists(QDir(folder).filePath(language + QStringLiteral(".lng")));
}

QString cCustomize::GetWorkFolder() const {
    const QString work = SettingsBackend::instance().workFolder();
    QDir().mkpath(work);
    return work;
}

std::optional<SkinColors> cCustomize::GetSkinColors() const { return SkinColors(); }
