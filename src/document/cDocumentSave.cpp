// Saving, saving under a new name and closing a document.

#include "document/cDocument.h"

#include "core/General.h"
#include "base/UiServices.h"
#include "platform/BackgroundFileEngine.h"
#include "platform/Notifier.h"
#include "platform/WholeFile.h"
#include "platform/cCustomize.h"
#include "platform/controls/Cursors.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
constexpr int SaveDialogFlags = 0x8A402;  // overwrite, extension differs, create, no read-only, explorer

// The read-only attribute of the file, whoever runs the program.
bool isReadOnly(const QString& path) {
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

QString proposedFileName(QString name) {
    name.remove(QStringLiteral("\r"));
    name.remove(QStringLiteral("\n"));
    name.remove(QStringLiteral("\t"));
    name.remove(QStringLiteral("."));
    return name;
}
}  // namespace

QString cDocument::askSavePath(const QString& proposedName, const QString& existMessage) {
    for (;;) {
        cCustomize settings;
        QString folder = settings.GetLastSaveFolder();
        if (folder.trimmed().isEmpty()) folder = settings.GetWorkFolder();
        FileDialogResult chosen;
        {
            platform::PointerGuard normal(Qt::ArrowCursor);
            FileDialogRequest request;
            request.filter = QLatin1String(FileFilter);
            request.defaultExt = QLatin1String(FileExtension);
            request.flags = SaveDialogFlags;
            request.fileName = proposedName;
            request.initDir = folder;
            chosen = ui().saveFile(request);
        }
        if (!chosen.accepted) return {};
        QString path = chosen.path;
        if (chosen.extensionDiffered) path += QLatin1Char('.') + QLatin1String(FileExtension);
        if (General::ExistFile(path)) {
            ui().message({existMessage, General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
            continue;
        }
        return path;
    }
}

bool cDocument::saveDocument(bool alwaysAsk, const char* procedure) {
    return traced(procedure, [&] {
        if (mDomDefinition.isEmpty())
            throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The document holds no process document"));
        // The preparation copies documentation of the nets into the definition: typed text first.
        raise([&] { Q_EMIT typedTextStoreRequested(QPrivateSignal()); });
        ActualizarEntidades();
        std::optional<platform::PointerGuard> wait(std::in_place, Qt::WaitCursor);
        UpdateBPForSave();
        if (alwaysAsk) wait.reset();
        const QString oldCaption = Caption();
        const bool ownFile = !alwaysAsk && mHasFile;  // no dialog: the file this document read or wrote

        XmlNode fileName = mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName"));
        if (!fileName)
            throw Failure(FailureNo::ObjectNotSet,
                          QStringLiteral("The element /BPDefinition/Properties/FileName is missing"));
        const QString previousFileName = fileName.text();
        if (alwaysAsk || !mHasFile) {
            const QString proposed =
                alwaysAsk ? General::GetFileNameOfPath(previousFileName) : proposedFileName(modelProcessName());
            const QString chosen = askSavePath(proposed, alwaysAsk ? msgDocSaveAsFileExist : msgDocSaveFileExist);
            if (chosen.isEmpty()) return false;
            fileName.setCData(chosen);
            cCustomize().SetLastSaveFolder(General::GetFolderOfPath(chosen));
        }
        const QString path = fileName.text();
        const QString entitiesPatternPath =
            mDomDefinition.selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();

        // A refused or failed write leaves FileName as it was, so the document still names
        // the file it really has.
        bool written = false;
        const auto restoreFileName = qScopeGuard([&] {
            if (!written && fileName.text() != previousFileName) fileName.setCData(previousFileName);
        });
        if (isReadOnly(path)) {
            ui().message({MsgDocSaveFileReadOnly, General::ApplicationTitle(), MsgIcon::Information, MsgButtons::Ok});
            return false;
        }
        // The document's own file, changed by another program since this document read or wrote
        // it (another copy of the program saved it, a sync client or an editor wrote it, a link
        // or a folder took its place), is written over only when the user says so; a file only
        // touched or deleted since is written without a question. A link put in the file's place
        // is replaced, never the file it leads to.
        WholeFile::Written wrote;
        if (ownFile) {
            const FileCheck check = checkFile(path, mFileStamp);
            if (check.change == FileCheck::Change::Changed) {
                wait.reset();
                if (ui().message(FileChangedQuestion(path)) != MsgResult::Yes) return false;
            }
            wrote.replaceLink = !check.throughLink;
        }
        // The publication records leave only the copy a Save As writes: a save that fails puts
        // them back, so the document still knows its process on the server.
        std::function<void()> putBackPublications;
        const auto restorePublications = qScopeGuard([&] {
            if (!written && putBackPublications) putBackPublications();
        });
        if (alwaysAsk) putBackPublications = modelRemovePublications();
        if (!wait) wait.emplace(Qt::WaitCursor);

        raise([&] { Q_EMIT diagramStoreRequested(entitiesPatternPath, QPrivateSignal()); });
        // The history starts again from what the file holds: a copy of the bytes as they are
        // written, so the snapshot does not print the document a second time.
        SnapshotCopy copy;
        WholeFile::write(
            path, [&](QIODevice& file) { return mDomDefinition.write(file); }, {}, copy.side(), &wrote);
        written = true;
        mFileStamp = FileStamp::of(path);
        mFileStamp.size = wrote.size;
        mFileStamp.digest = wrote.digest;
        const PrintedDocument printed{&copy, mDomDefinition.edits()};

        mHasFile = true;
        setCaption(path);
        raise([&] { Q_EMIT captionChanged(Caption(), QPrivateSignal()); });
        mChanged = false;
        if (oNotifier) oNotifier->RaiseDocChangeCaption(oldCaption, path);

        RaiseActualizarRedraw(false);
        InicializarVectorSinAgregar();
        EliminarArchivosTemporales();
        addSnapshot(&printed);
        RaiseActualizarUndo(false);
        RaiseActualizarRedo(false);
        RaiseActualizarRedraw(true);
        return true;
    });
}

bool cDocument::DocSave(bool pCloseApp) { return saveDocument(false, "cDocument.DocSave"); }

bool cDocument::DocSaveAs() { return saveDocument(true, "cDocument.DocSaveAs"); }

void cDocument::DocClose(bool pCloseApp) {
    traced("cDocument.DocClose", [&] {
        const auto answerClose = [&](qint32 cancel) { raise([&] { Q_EMIT closeAnswered(cancel, QPrivateSignal()); }); };
        const auto closeWindow = [&] {
            // The view takes its surface back as its window goes.
            raise([&] { Q_EMIT unloadRequested(QPrivateSignal()); });
            if (oNotifier) oNotifier->RaiseDocDestroy(DocKey);
        };
        bool keptOpen = false;
        if (mChanged) {
            const MsgResult answer = ui().message(SaveChangesQuestion());
            if (answer == MsgResult::Yes) {
                Unloading = true;
                bool saved = false;
                try {
                    saved = DocSave(false);
                } catch (...) {
                    // The changes are still only in memory: the document stays open.
                    Unloading = false;
                    if (!pCloseApp) answerClose(1);
                    throw;
                }
                if (saved) {
                    if (!pCloseApp) answerClose(0);
                    closeWindow();
                } else {
                    // A cancelled or refused save keeps the document and its changes, also
                    // while the application closes: the caller sees Unloading false.
                    keptOpen = true;
                    Unloading = false;
                    if (!pCloseApp) answerClose(1);
                }
            } else if (answer == MsgResult::No) {
                if (!pCloseApp) answerClose(0);
                Unloading = true;
                closeWindow();
            } else {
                keptOpen = true;
                Unloading = false;
                answerClose(1);
            }
        } else {
            Unloading = true;
            if (!pCloseApp) answerClose(0);
            closeWindow();
        }

        RaiseActualizarRedraw(false);
        if (keptOpen) {
            // The history stays usable: the tools show what it holds.
            RaiseActualizarUndo(mUndoPosition > 1);
            RaiseActualizarRedo(mUndoPosition < mUndoFiles.size() - 1 && mUndoPosition < CantidadUndoPermitida);
        } else {
            EliminarArchivosTemporales();
            RaiseActualizarUndo(false);
            RaiseActualizarRedo(false);
        }
        RaiseActualizarRedraw(true);
    });
}
