#pragma once
// A main window with an MDI area, as the program has, in which the tests open document windows;
// the window's events are written to `events` as "Event arg arg".

#include "TestSupport.h"

#include "docwindow/frmDocument.h"
#include "platform/ErrorLogger.h"
#include "platform/cCustomize.h"
#include "platform/controls/DockHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

// Which panels the document's stored states mark as shown.
struct Panels {
    bool doc = true;
    bool tasks = true;
    bool trees = true;
};

class DocWindowTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        main_ = std::make_unique<QMainWindow>();
        area = new QMdiArea;
        main_->setCentralWidget(area);
        main_->resize(1600, 1200);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        frmDocument::setMdiArea(area);
    }

    void TearDown() override {
        frmDocument::setMdiArea(nullptr);
        for (const QPointer<frmDocument>& w : windows)
            if (w && !w->parent()) delete w.data();
        main_.reset();
        ProcyraTest::TearDown();
    }

    // A loaded window (not shown), set up as the document's load does.
    frmDocument* load(Panels panels = {}, const QString& caption = QStringLiteral("Process1.qmf")) {
        auto* w = new frmDocument;
        w->setCaption(caption);
        w->WinDocVisible = panels.doc;
        w->WinTaskVisible = panels.tasks;
        w->WinTreesVisible = panels.trees;
        logLifecycle(w);
        windows.append(w);
        return w;
    }

    // A window shown as the document's show does: its first activation has run.
    frmDocument* open(Panels panels = {}) {
        frmDocument* w = load(panels);
        w->Show();
        QCoreApplication::processEvents();
        return w;
    }

    void logLifecycle(frmDocument* w) {
        w->handle(&frmDocument::ActivateForm, main_.get(), QStringLiteral("test.ActivateForm"),
                  [this] { events << QStringLiteral("ActivateForm"); });
        w->handle(&frmDocument::ShowForm, main_.get(), QStringLiteral("test.ShowForm"),
                  [this](const QString& key) { events << QStringLiteral("ShowForm ") + key; });
        w->handle(&frmDocument::HideForm, main_.get(), QStringLiteral("test.HideForm"),
                  [this](const QString& key) { events << QStringLiteral("HideForm ") + key; });
        w->handle(&frmDocument::CloseForm, main_.get(), QStringLiteral("test.CloseForm"),
                  [this] { events << QStringLiteral("CloseForm"); });
    }

    // Runs the deletions that deleteLater and close have posted.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static QString errorLog() {
        QFile f(cCustomize().GetLogFolder() + QLatin1Char('/') + ErrorLogger::programName() + QStringLiteral(".log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }

    QMainWindow* mainWindow() const { return main_.get(); }

    QMdiArea* area = nullptr;
    QStringList events;
    QList<QPointer<frmDocument>> windows;

private:
    std::unique_ptr<QMainWindow> main_;
};
