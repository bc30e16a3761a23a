#pragma once
// A plug-in editor: a separate program in the program's own plug-in folder, started with an
// argument vector (never a shell). `--check` answers whether it can run; `--edit` reads the
// session document on standard input and writes its answer, a `FormEngineData` element, on
// standard output. The protocol is written down in docs/plugins.md.
//
// Only a name of letters, digits, '_', '.' and '-' is looked up, and only a regular executable
// whose canonical path lies inside the plug-in folder is run: a catalogue can name an editor,
// never point at a program elsewhere. A crash, a time-out, a non-zero exit or an answer that is
// too large or not an envelope ends the edit as cancelled: GetData then gives an envelope whose
// Result is 0, and endMessage() says what happened so that the caller can tell the user.

#include "platform/SkinColors.h"
#include "platform/Xml.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

// Handed to the editor and never called; kept for the shape of the call sequence.
struct FormEngineContext {};

class cFormEngine {
public:
    enum class End { NotShown, Answered, NotStarted, Crashed, TimedOut, ExitCode, BadAnswer, TooLarge };

    // The plug-in folder: "plugins" next to the program, unless a test pointed it elsewhere.
    static QString PlugInFolder();
    static void SetPlugInFolderForTests(const QString& folder);  // "" restores the default
    static bool IsValidExeName(const QString& exeName);
    // The canonical path of the editor's program; fails (53, 52 or 70) when the name is not
    // acceptable, the program is missing, lies outside the folder or is not a runnable file.
    static QString Resolve(const QString& exeName);
    // The editor named exeName; fails as Resolve does.
    static std::unique_ptr<cFormEngine> Create(const QString& exeName);

    QString ExeName() const { return exeName_; }
    // Data for the editor (the catalogue entry's Path), never a program location.
    void SetPathData(const QString& path) { pathData_ = path; }
    // Runs the editor's check; true when it exits with 0 in time.
    bool LoadForm(FormEngineContext& context, const XmlNode& languages, const std::optional<SkinColors>& skin);
    void SetData(const QString& requestText) { request_ = requestText; }
    void SetActividadFinal(bool finalActivity) { finalActivity_ = finalActivity; }
    // The document type (szTipoVertical) of the document the edit belongs to; "" for none.
    void SetTipoVertical(const QString& documentType) { documentType_ = documentType; }
    // The window disabled while the editor runs (its top-level window); none: the active window.
    void SetOwner(QWidget* owner) { owner_ = owner; }
    // Starts the editor and waits, modally, until it ends or its time runs out.
    void ShowForm();
    QString GetData() const { return answer_; }

    End end() const { return end_; }
    // What went wrong, for the user: "" after an answer was read.
    QString endMessage() const { return endMessage_; }
    // The session document the editor receives (for the tests and the protocol notes).
    QByteArray sessionBytes() const;

private:
    explicit cFormEngine(QString exeName, QString program);
    void fail(End end, const QString& message);

    QString exeName_;
    QString program_;
    QString pathData_;
    QString request_;
    bool finalActivity_ = false;
    QString documentType_;
    XmlNode languages_;
    std::optional<SkinColors> skin_;
    QPointer<QWidget> owner_;
    QString answer_;
    End end_ = End::NotShown;
    QString endMessage_;
};
