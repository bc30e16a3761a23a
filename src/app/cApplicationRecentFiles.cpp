// The recent files of the File menu and the window list of the Window menu.
#include "app/cApplication.h"

#include "app/frmMain.h"
#include "core/General.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"

#include <QPixmap>

namespace {
constexpr int MaxRecentFiles = 4;

// A path shown as a menu caption: its ampersands are literal, not access keys.
QString literalCaption(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QLatin1String("&&"));
}
}  // namespace

// ---------------------------------------------------------------- recent files

QString cApplication::ShortenMRUPath(const QString& path) {
    const QString folder = General::GetFolderOfPath(path);
    const QString name = General::GetFileNameOfPath(path);
    if (folder.size() < 26) return path;
    return folder.left(3) + QStringLiteral(".../") + name;
}

qint32 cApplication::CheckForDuplicateMRU(const QString& path) const {
    // File identity is case-sensitive: one file, one entry.
    for (qint32 i = 0; i < mMRUFileList.size(); ++i)
        if (SameFile(mMRUFileList.at(i), path)) return i;
    return -1;
}

qint32 cApplication::GetIndexFormMRU(const QString& text) const {
    return traced("cApplication.GetIndexFormMRU", [&] { return CheckForDuplicateMRU(text); });
}

void cApplication::AddMRUItem(const QString& path) {
    const qint32 index = CheckForDuplicateMRU(path);
    if (index == -1)
        PushMRUItem(path);
    else
        MoveMRUItemToTop(path, index);
}

void cApplication::PushMRUItem(const QString& path) {
    if (mMRUFileList.size() < MaxRecentFiles) mMRUFileList.append(QString());
    for (qsizetype i = mMRUFileList.size() - 1; i >= 1; --i) mMRUFileList[i] = mMRUFileList.at(i - 1);
    mMRUFileList[0] = path;
}

void cApplication::MoveMRUItemToTop(const QString& path, qint32 index) {
    for (qint32 i = index; i >= 1; --i) mMRUFileList[i] = mMRUFileList.at(i - 1);
    mMRUFileList[0] = path;
}

void cApplication::DeleteMRUs() {
    traced("cApplication.DeleteMRUs", [&] {
        for (int n = 1; n <= MaxRecentFiles; ++n) oToolMain->tool(QStringLiteral("ID_MRU%1").arg(n)).setVisible(false);
    });
}

void cApplication::MakeMRU() {
    try {
        oToolMain->setRedraw(false);
        DeleteMRUs();
        for (int i = 0; i < mMRUFileList.size(); ++i) {
            platform::Tool& tool = oToolMain->tool(QStringLiteral("ID_MRU%1").arg(i + 1));
            tool.setCaption(QStringLiteral("&%1 ").arg(i + 1) + literalCaption(ShortenMRUPath(mMRUFileList.at(i))));
            tool.setVisible(true);
            tool.setTag(mMRUFileList.at(i));
        }
        oToolMain->setRedraw(true);
    } catch (const Failure& f) {
        General::ReportError(f, QStringLiteral("cApplication.MakeMRU"), QString(), false);
        // The menu shows no recent files rather than some of them; the list is unchanged.
        quietStep([&] { oToolMain->setRedraw(false); });
        quietStep([&] { DeleteMRUs(); });
        quietStep([&] { oToolMain->setRedraw(true); });
    }
}

void cApplication::GetMRUFileList() {
    try {
        const QStringList stored = cCustomize().GetRecentFiles();
        // Stored most recent first; adding from the oldest keeps that order, lets an earlier
        // duplicate win and keeps the first four.
        for (qsizetype k = stored.size() - 1; k >= 0; --k) {
            QString path = stored.at(k);
            AddMRUItem(path.replace(u'\\', u'/'));
        }
    } catch (const Failure& f) {
        General::ReportError(f, QStringLiteral("cApplication.GetMRUFileList"), QString(), false);
    }
}

void cApplication::SaveMRUFileList() {
    traced("cApplication.SaveMRUFileList", [&] {
        cCustomize settings;
        settings.ClearRecentFiles();
        for (const QString& path : std::as_const(mMRUFileList)) settings.AddRecentFile(path.trimmed());
    });
}

void cApplication::RebuildMRU() {
    traced("cApplication.RebuildMRU", [&] {
        DeleteMRUs();
        mMRUFileList.clear();
        GetMRUFileList();
        MakeMRU();
    });
}

// ---------------------------------------------------------------- window list

void cApplication::AddToWindowList(const QString& caption) {
    traced("cApplication.AddToWindowList", [&] {
        platform::Tool& entry = oToolMain->add(caption, platform::ToolKind::StateButton);
        entry.setCaption(literalCaption(lNewDocumentCaption ? caption : ShortenMRUPath(caption)));
        entry.setGroup(QStringLiteral("WindowList"));
        // The check mark shows on the entry of the active document only: an entry that is not
        // pressed shows an empty picture of the same size.
        const QPixmap check = ofrmMain->imgGraphicTool.picture(QStringLiteral("CHECK"));
        QPixmap blank(check.isNull() ? QSize(16, 16) : check.size());
        blank.fill(Qt::transparent);
        entry.setPicture(QIcon(blank));
        entry.setPressedPicture(QIcon(check));
        entry.setState(1);
        entry.setExtraSetting(0);
        platform::Tool& menu = oToolMain->tool(QStringLiteral("ID_Window"));
        menu.insertItem(entry, menu.itemCount() + 1);
        // The first entry of the run gets a separator between the commands and the entries.
        if (menu.itemCount() == 5) {
            platform::Tool& separator = oToolMain->add(QStringLiteral("separator"), platform::ToolKind::Separator);
            menu.insertItem(separator, 5);
        }
    });
}
