// The document commands: open, new, save, close and print.
#include "app/cApplication.h"

#include "app/frmMain.h"
#include "app/frmNuevoProceso.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/ToolBarControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

#include <sys/stat.h>

namespace {
const QString OpenFilter = QStringLiteral("DAZUVA Files (*.qmf)|*.qmf|(*.*)|*.*");

// A document that cannot be read is named to the user with what is wrong in it; the call
// trace goes to the error log only. The command goes on.
void reportUnreadable(const Failure& f, const char* procedure) {
    General::ReportError(f, QLatin1String(procedure), QString(), false);
    ui().message({f.description, General::ApplicationTitle(), MsgIcon::Critical, MsgButtons::Ok});
}
}  // namespace

QString cApplication::FileIdentity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool cApplication::SameFile(const QString& a, const QString& b) {
    if (FileIdentity(a) == FileIdentity(b)) return true;
    // One share mounted at two places, or a hard link: two paths, one file. Saved from two
    // windows, the second save would silently take the first one's work away.
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

platform::Tool* cApplication::windowListEntry(const QString& caption) const {
    if (!oToolMain) return nullptr;
    platform::Tool* tool = oToolMain->findTool(caption);
    // Without an exact match the control falls back to ignoring letter case; an entry counts
    // only with the exact caption.
    if (!tool || tool->id() != caption || tool->group() != QLatin1String("WindowList")) return nullptr;
    return tool;
}

platform::Tool* cApplication::openFileEntry(const QString& path) const {
    for (platform::Tool* tool : oToolMain->tools()) {
        if (tool->group() != QLatin1String("WindowList")) continue;
        // Only a document read from or saved to a file has a path as its caption.
        if (!QDir::isAbsolutePath(tool->id())) continue;
        if (SameFile(tool->id(), path)) return tool;
    }
    return nullptr;
}

bool cApplication::ExistFileInApp(const QString& pFileName) {
    return traced("cApplication.ExistFileInApp", [&] {
        const QString wanted = pFileName.trimmed();
        platform::Tool& menu = oToolMain->tool(QStringLiteral("ID_Window"));
        for (int i = 1; i <= menu.itemCount(); ++i) {
            const QString id = menu.item(i).id().trimmed();
            if (QDir::isAbsolutePath(id) && SameFile(id, wanted)) return true;
        }
        return false;
    });
}

void cApplication::addToRecentFiles(const QString& caption, const std::function<void(const Failure&)>& log) {
    step([&] { AddMRUItem(caption); }, log);
    step([&] { MakeMRU(); }, log);
    step([&] { SaveMRUFileList(); }, log);
}

void cApplication::openedCountCheck() {
    if (Documents.Count() == 1) {
        ToolbarChangeStatus(true);
        ChangeStatusConnectTool();
    }
}

void cApplication::AppDocOpen(const QString& pDocByMRU) {
    traced("cApplication.AppDocOpen", [&] {
        // A step that may fail without ending the command: the failure goes to the error log only.
        const auto log = [](const Failure& f) {
            DialogKit::report(f, nullptr, QStringLiteral("cApplication.AppDocOpen"), DialogKit::Report::Logged);
        };
        QString path;
        bool fromDialog = false;
        if (!pDocByMRU.isEmpty()) {
            const QFileInfo entry(pDocByMRU);
            if (!entry.isFile()) {
                // The recent-file entry stays; nothing else happens. A folder or a pipe that
                // took the file's place exists: it is no document file.
                const QString why = entry.exists() ? VarMsgFileNotDocument : VarMsgFileNotExist;
                ui().message({QStringLiteral("'") + pDocByMRU + QStringLiteral("' ") + why, General::ApplicationTitle(),
                              MsgIcon::Information, MsgButtons::Ok});
                return;
            }
            path = pDocByMRU;
        } else {
            QString folder;
            step(
                [&] {
                    cCustomize settings;
                    folder = settings.GetLastDocumentFolder();
                    if (folder.trimmed().isEmpty()) folder = settings.GetWorkFolder();
                },
                log);
            FileDialogRequest request;
            request.title = General::ApplicationTitle();
            request.filter = OpenFilter;
            request.initDir = folder;
            FileDialogResult chosen;
            try {
                chosen = ui().openFile(request);
            } catch (const Failure&) {
                return;  // a dialog that fails ends the command without a word
            }
            if (!chosen.accepted) {
                openedCountCheck();
                return;
            }
            path = chosen.path;
            fromDialog = true;
        }

        // From here a step that fails is skipped and the next one runs.
        platform::Tool* open = nullptr;
        step([&] { open = openFileEntry(path); }, log);
        if (open) {
            // The document is open already: its window comes to the front and its recent-file
            // entry moves to the top.
            const QString caption = open->id();
            step([&] { oToolMain_ToolClick(open); }, log);
            step(
                [&] {
                    const qint32 index = GetIndexFormMRU(caption);
                    if (index >= 0) {
                        MoveMRUItemToTop(caption, index);
                        MakeMRU();
                        SaveMRUFileList();
                    }
                },
                log);
        } else {
            const QString file = FileIdentity(path);
            if (fromDialog) step([&] { cCustomize().SetLastDocumentFolder(General::GetFolderOfPath(file)); }, log);
            const DocumentCollection::Ptr document = DocumentCollection::make();
            bool loaded = false;
            step(
                [&] {
                    const qint32 n = GetNextDocId();
                    document->DocKey = General::MakeDocKey(n);
                    document->oNotifier = oNotifier;
                    loaded = document->DocLoad(n, file, QString());
                },
                [&](const Failure& f) { reportUnreadable(f, "cApplication.AppDocOpen"); });
            if (loaded) {
                step([&] { SetToolbarRedraw(false); }, log);
                step([&] { setActiveDocument(document); }, log);
                step([&] { document->ChangeLanguage(true); }, log);
                // In before the window shows: its activation looks the document up by key.
                step([&] { Documents.Add(document, document->DocKey); }, log);
                step([&] { DocumentView::required(*document).DocShow(); }, log);
                step(
                    [&] {
                        lNewDocumentCaption = false;
                        AddToWindowList(document->Caption());
                    },
                    log);
                addToRecentFiles(document->Caption(), log);
                step([&] { CargarPerfilesComboMenu(document.get()); }, log);
                step([&] { document->ActualizarPlantillaActivity(); }, log);
                step([&] { SetToolbarRedraw(true); }, log);
            }
        }
        step([&] { openedCountCheck(); }, log);
    });
}

void cApplication::AppDocOpenByShell(const QString& pFile) {
    traced("cApplication.AppDocOpenByShell", [&] {
        if (openFileEntry(pFile)) {
            ui().message({QStringLiteral("'") + pFile + QStringLiteral("' ") + VarMsgAppDocOpen,
                          General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
        } else {
            const DocumentCollection::Ptr document = DocumentCollection::make();
            const qint32 n = GetNextDocId();
            document->DocKey = General::MakeDocKey(n);
            document->oNotifier = oNotifier;
            bool loaded = false;
            try {
                loaded = document->DocLoad(n, FileIdentity(pFile), QString());
            } catch (const Failure& f) {
                reportUnreadable(f, "cApplication.AppDocOpenByShell");
            }
            if (loaded) {
                try {
                    setActiveDocument(document);
                    document->ChangeLanguage(true);
                    Documents.Add(document, document->DocKey);
                    DocumentView::required(*document).DocShow();
                    lNewDocumentCaption = false;
                    AddToWindowList(document->Caption());
                } catch (...) {
                    forgetDocument(document);
                    throw;
                }
                // The document is open: settings that cannot be written cost its recent-file
                // entry, never the document (a double-click in a file manager opens it as the
                // Open tool does).
                addToRecentFiles(document->Caption(), [](const Failure& f) {
                    DialogKit::report(f, nullptr, QStringLiteral("cApplication.AppDocOpenByShell"),
                                      DialogKit::Report::Logged);
                });
            }
        }
        openedCountCheck();
    });
}

void cApplication::forgetDocument(const DocumentCollection::Ptr& document) {
    // A document that failed to open goes, and with it everything that names it.
    quietStep([&] {
        if (Documents.holds(document.get())) Documents.Remove(document->DocKey);
    });
    quietStep([&] {
        if (windowListEntry(document->Caption())) oToolMain->remove(document->Caption());
    });
    if (mActiveDocument == document) setActiveDocument(nullptr);
}

void cApplication::resetProfileCombo(const QStringList& profiles) {
    platform::Tool& combo = oToolMain->tool(QStringLiteral("ID_Perfil"));
    combo.clear();
    combo.addItem(QStringLiteral("[") + mNoProfileText + QStringLiteral("]"));
    for (const QString& profile : profiles) combo.addItem(profile);
    if (combo.listCount() >= 1) combo.setListIndex(0);
}

void cApplication::AppDocNew() {
    traced("cApplication.AppDocNew", [&] {
        QString name = VarMsgDefaultBPName;
        QString type;
        bool accepted = false;
        {
            frmNuevoProceso dialog(ofrmMain);
            accepted = dialog.CreateNewProcess(name, type);
        }
        resetProfileCombo();
        if (!accepted) return;
        name = name.trimmed();

        const DocumentCollection::Ptr document = DocumentCollection::make();
        const qint32 n = GetNextDocId();
        document->DocKey = General::MakeDocKey(n);
        document->oNotifier = oNotifier;
        try {
            document->DocCreate(n, name, type);
            document->ChangeLanguage(true);
            setActiveDocument(document);
            Documents.Add(document, document->DocKey);
            DocumentView::required(*document).DocShow();
            lNewDocumentCaption = true;
            AddToWindowList(document->Caption());
            openedCountCheck();
        } catch (...) {
            forgetDocument(document);
            throw;
        }
    });
}

void cApplication::AppDocSave() {
    traced("cApplication.AppDocSave", [&] {
        if (const auto document = mActiveDocument) document->DocSave(false);
    });
}

void cApplication::AppDocSaveAs() {
    traced("cApplication.AppDocSaveAs", [&] {
        if (const auto document = mActiveDocument) document->DocSaveAs();
    });
}

void cApplication::AppDocSaveAll() {
    traced("cApplication.AppDocSaveAll", [&] {
        // A save cancelled in its dialog leaves that document unsaved; the others go on. Each
        // save has started its document's history again with a first snapshot: deleting the
        // snapshot files now would leave the next edit nothing to go back to.
        for (const DocumentCollection::Ptr& document : Documents.list()) document->DocSave(false);
    });
}

void cApplication::AppDocClose(bool pAll) {
    traced("cApplication.AppDocClose", [&] {
        // The reference keeps the document alive until its close has returned.
        if (const auto document = mActiveDocument) document->DocClose(pAll);
    });
}

void cApplication::AppDocCloseAll() {
    traced("cApplication.AppDocCloseAll", [&] {
        // One question per changed document, in the order they were opened; a document whose
        // save was cancelled stays open and the command goes on with the next one.
        askEach([](const DocumentCollection::Ptr& document) {
            document->DocClose(true);
            return true;
        });
    });
}

DocumentCollection::Ptr cApplication::shownDocument() const {
    const QMdiArea* area = ofrmMain ? ofrmMain->workArea : nullptr;
    // The current window, not the active one: while a question is open the main window is not
    // the active window, and the work area has no active window then.
    const QMdiSubWindow* front = area ? area->currentSubWindow() : nullptr;
    if (!front) return nullptr;
    for (const DocumentCollection::Ptr& document : Documents.list()) {
        const DocumentView* view = DocumentView::of(*document);
        if (view && view->Window() && view->Window()->parentWidget() == front) return document;
    }
    return nullptr;
}

void cApplication::bringForward(const DocumentCollection::Ptr& document) {
    setActiveDocument(document);
    DocumentView* view = DocumentView::of(*document);
    frmDocument* window = view ? view->Window() : nullptr;
    if (!window) return;
    QMdiArea* area = ofrmMain ? ofrmMain->workArea : nullptr;
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (area && frame && area->currentSubWindow() != frame) {
        // Its activation tells the tools, the panels and the Window menu.
        area->setActiveSubWindow(frame);
    } else {
        // In front already, or a window of its own: told here, as its activation would.
        if (!frame) {
            window->raise();
            window->activateWindow();
        }
        view->ofrmDocument_ActivateForm();
    }
}

bool cApplication::askEach(const std::function<bool(const DocumentCollection::Ptr&)>& ask) {
    const DocumentCollection::Ptr shownBefore = shownDocument();
    const std::weak_ptr<cDocument> before = shownBefore ? shownBefore : mActiveDocument;
    // Whatever the answers, the window in front is the active document after: the one the user
    // was at, when it stays open. A failure that ends the round does not change that.
    const auto settle = qScopeGuard([&] {
        quietStep([&] {
            const DocumentCollection::Ptr back = before.lock();
            const DocumentCollection::Ptr shown = back && Documents.holds(back.get()) ? back : shownDocument();
            if (shown) bringForward(shown);
        });
    });
    // A window brought forward here, or by the work area when one before it closed, is no
    // change of document by the user: the histories of the documents that stay open stay.
    ScopedFlag<bool> asking(mAskingEach, true);
    for (const DocumentCollection::Ptr& document : Documents.list()) {
        if (!Documents.holds(document.get())) continue;
        if (document->IsChanged()) bringForward(document);
        if (!ask(document)) return false;
    }
    return true;
}

void cApplication::AppDocPrint() {
    traced("cApplication.AppDocPrint", [&] {
        if (const auto document = mActiveDocument) DocumentView::required(*document).DocPrint();
    });
}
