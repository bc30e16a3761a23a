#pragma once
// A run of the application without its event loop: start-up through AppInit, documents made
// from the shipped template, tools clicked by ID, and restarts on the same settings.

#include "TestSupport.h"

#include "app/cApplication.h"
#include "platform/controls/ToolBarControl.h"

#include <QPointer>

class AppTest : public ProcyraTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up as the program runs it, with this command line.
    cApplication& start(const QString& commandLine = {});
    // The next run: the settings are read anew from the same root.
    cApplication& restart(const QString& commandLine = {});
    // Releases what a closed run left for the event loop.
    static void flush();

    cApplication& app() const;
    platform::Tool& tool(const QString& id) const { return app().oToolMain->tool(id); }
    // A user's click on a tool (a disabled tool does nothing).
    void click(const QString& id) const { tool(id).action()->trigger(); }
    // A new run (the first, or the next on the same settings) with its main window active and
    // the count of ends set back.
    void freshRunActive();
    // Opens a file through the Open tool and its dialog.
    void openThroughDialog(const QString& path);
    // The document whose window the work area shows in front; null when none.
    DocumentCollection::Ptr documentInFront() const;
    // Starts the program (again, when it runs), its main window active, and opens the file
    // through the Open tool.
    cDocument& startWithFile(const QString& path);
    // Starts the program, its main window active, and opens a copy of examples/sample.qmf
    // (docs/Sample.qmf below the root) through the Open tool.
    cDocument& startWithSample();
    // The text of examples/sample.qmf with two publication records (http://one.example, process
    // 7; http://two.example, process 9).
    static QString sampleWithPublications();
    // Answers No to the save question of each of these documents that will ask (the changed
    // ones).
    void answerNoForChanged(const QList<DocumentCollection::Ptr>& documents);
    // The Close tool on the active document; its question, if any, answered No.
    void closeActive();
    // The Exit tool; the questions of the changed documents answered No.
    void exitProgram();

    // The bytes of examples/sample.qmf.
    static QByteArray sampleBytes();
    // The bytes of a file; empty when it does not read.
    static QByteArray bytesOf(const QString& path);
    // The number of states of the process a file holds; -1 when it does not open.
    static qsizetype statesIn(const QString& path);
    // A process document with a root net, named by its path below the test's root.
    QString writeDocument(const QString& relativePath);

    // The IDs of the Window menu's entries, in order.
    QStringList windowMenu() const;
    // The tags of the visible recent-file tools, in order.
    QStringList recentFileTools() const;
    QStringList storedRecentFiles() const;

    int ended = 0;  // how often the program ended

private:
    QPointer<cApplication> app_;
};
