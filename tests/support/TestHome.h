#pragma once
// Points home, settings and work folders of a test run into a temporary folder, never the user's.

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

inline void useTestHome(const QTemporaryDir& home) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("PROCYRA_HOME", (home.path() + QStringLiteral("/procyra")).toUtf8());
}
