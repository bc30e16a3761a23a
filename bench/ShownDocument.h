#pragma once
// What the benchmarks of the user's road share: a document opened into its window and drawn,
// the user's pointer on its diagram, and a step timed until its frame.

#include "BenchFigures.h"

#include "app/cApplication.h"
#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "diagram/DocumentWindow.h"
#include "document/cDocument.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

// Documents loaded while it lives get their window.
struct WindowMaker {
    WindowMaker() { installDocumentWindow(); }
    ~WindowMaker() { cDocument::SetWindowMaker({}); }
};

// The diagram that shows the open document's net.
inline DiagramControl* shownDiagram() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* diagram = top->findChild<DiagramControl*>(QStringLiteral("AddFlow")); diagram && diagram->isVisible())
            return diagram;
    return nullptr;
}

// Loads the document into its window and shows it, until the diagram has painted the net.
inline std::unique_ptr<cDocument> openAndDraw(const QString& path) {
    auto doc = std::make_unique<cDocument>();
    if (!doc->DocLoad(1, path, QString())) return nullptr;
    DocumentView::required(*doc).DocShow();
    QCoreApplication::processEvents();
    DiagramControl* diagram = shownDiagram();
    if (!diagram) return nullptr;
    diagram->viewport()->repaint();
    return doc;
}

inline void close(std::unique_ptr<cDocument>& doc) {
    doc.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The whole program started on the document at path as from its command line (main window,
// toolbar, panels); its active document, or none when it did not start with one.
inline cDocument* startProgram(const QString& path) {
    General::SetEndHook([] {});
    General::SetCommandLine(path);
    cDocument* doc = General::StartUp() && General::gApplication ? General::gApplication->ActiveDocument() : nullptr;
    QCoreApplication::processEvents();
    return doc;
}

// The program startProgram started ends, with every window it left.
inline void endProgram() {
    delete std::exchange(General::gApplication, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// No to every question, OK to every message, each counted: a case that expects none fails on
// said.
class NoToQuestions : public QtUiServices {
public:
    int said = 0;
    MsgResult message(const MessageRequest& request) override {
        ++said;
        switch (request.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgResult::No;
        default:
            return MsgResult::Ok;
        }
    }
};

// Yes to every question while yes is set (the user deleting), No to every other (the pattern
// folder's at the start), OK to every message.
class YesWhileDeleting : public QtUiServices {
public:
    bool yes = false;
    MsgResult message(const MessageRequest& request) override {
        switch (request.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return yes ? MsgResult::Yes : MsgResult::No;
        default:
            return MsgResult::Ok;
        }
    }
};

// Ten entities of a chain selected, from next down (next moves past them); whether all ten were.
inline bool selectTenOfChain(DiagramControl& d, int& next) {
    d.ClearSelection();
    for (int i = 0; i < 10; ++i)
        if (DiagramNode* node = d.Nodes().Find(NetFormat::makeKey(next--))) node->setSelected(true);
    QCoreApplication::processEvents();
    return d.SelNodes().Count() == 10;
}

// The Delete key on the diagram, every question answered Yes.
inline void pressDeleteSayingYes(DiagramControl* diagram, YesWhileDeleting& answers) {
    answers.yes = true;
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(diagram, &del);
    answers.yes = false;
}

// A benchmark document in a folder of its own, with the bytes it holds.
struct Generated {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
};

// source as the program saves it: opened, drawn and saved once under fileName. The generator
// stores only each entity's place and size and no look of a link; the program's save writes
// every look whole, so a document it saved opens without writing looks.
inline void savedCopy(const QString& source, Generated& into, const QString& fileName) {
    into.path = into.dir.filePath(fileName);
    QFile::copy(source, into.path);
    const WindowMaker windows;
    if (auto doc = openAndDraw(into.path)) {
        doc->MarkChanged();
        doc->DocSave(false);
        close(doc);
    }
    QFile saved(into.path);
    if (saved.open(QIODevice::ReadOnly)) into.bytes = saved.readAll();
}

// The user's pointer on the shown diagram, in viewport twips (what the control's events carry).
struct Pointer {
    DiagramControl& diagram;
    QPoint pixel(double X, double Y) const { return QPoint(int(X / 15), int(Y / 15)); }
    void send(QEvent::Type type, const QPoint& p, Qt::MouseButtons held) const {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), QPointF(diagram.viewport()->mapToGlobal(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(diagram.viewport(), &e);
    }
    void click(double X, double Y) const {
        send(QEvent::MouseButtonPress, pixel(X, Y), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pixel(X, Y), Qt::NoButton);
    }
    void drag(double X0, double Y0, double X1, double Y1) const {
        const QPoint from = pixel(X0, Y0), to = pixel(X1, Y1);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i) send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Drags the node by its centre 450 twips to the right on even steps, back on odd ones.
    void dragToAndFro(const DiagramNode* n, int step) const {
        const double x0 = x(n, n->Width() / 2), y0 = y(n, n->Height() / 2);
        drag(x0, y0, x0 + (step % 2 ? -450 : 450), y0);
    }
    // The viewport point of a node's centre and of its rim, from where links start.
    double x(const DiagramNode* n, double dx) const {
        return (n->Left() + dx - diagram.ScrollX()) * 100 / diagram.XZoom();
    }
    double y(const DiagramNode* n, double dy) const {
        return (n->Top() + dy - diagram.ScrollY()) * 100 / diagram.YZoom();
    }
};

// One user step, timed until its frame: the events it posted (the scene's rectangle, the
// viewport's repaint) are handled before the clock stops, and what the untimed set-up posted
// before it starts.
template <class F>
void timedStep(benchmark::State& state, double& total, F&& body) {
    QCoreApplication::processEvents();
    timedIteration(state, total, [&] {
        body();
        QCoreApplication::processEvents();
    });
}

// The timed part of a first step and of a later one, each a function of its own that the
// compiler neither inlines nor folds into the other (each counts its own calls), so that
// `valgrind --tool=callgrind --toggle-collect='*laterStep*'` counts the later steps alone.
inline volatile int firstSteps = 0, laterSteps = 0;
[[gnu::noinline]] inline void firstStep(const std::function<void()>& body) {
    body();
    firstSteps = firstSteps + 1;
}
[[gnu::noinline]] inline void laterStep(const std::function<void()>& body) {
    body();
    laterSteps = laterSteps + 1;
}

// timedStep, the step and its frame inside firstStep or laterStep.
inline void timedStepOf(benchmark::State& state, double& total, bool first, const std::function<void()>& body) {
    QCoreApplication::processEvents();
    const std::function<void()> untilFrame = [&] {
        body();
        QCoreApplication::processEvents();
    };
    timedIteration(state, total, [&] { first ? firstStep(untilFrame) : laterStep(untilFrame); });
}
