/*
 * Exercises an event hub whose Raise methods emit Qt signals and run the connected handlers before
 * they return. A table pairs each signal with a raise call and its expected arguments, and is
 * checked against the meta-object so that the two cannot drift apart. Other tests connect handlers
 * through handle(), which takes the signal, a receiver that bounds the handler's life, a name for
 * the failure trace and the function itself. An exception thrown in a handler comes back to the
 * raiser as a Failure with that name appended to its source. Nested raises therefore build a trace
 * from the innermost handler outwards.
 */
#include "platform/Notifier.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Combines a bar, both kinds of quote, markup characters and a letter beyond ASCII, so splitting,
// escaping or an ASCII conversion on the way would alter it.
const QString kOdd = QStringLiteral("K|7 'x\" ]]> \u00f1&<b>");

// The parameter type of these helpers fixes the type stored in the variant: i16(2) holds a short
// and i32(2) an int, which the delivery test tells apart.
QVariant i32(qint32 v) { return QVariant::fromValue(v); }
QVariant i16(qint16 v) { return QVariant::fromValue(v); }
QVariant f32(float v) { return QVariant::fromValue(v); }
QVariant b(bool v) { return QVariant::fromValue(v); }
QVariant s(const char* v) { return QVariant::fromValue(QString::fromUtf8(v)); }

// One row per event. The signature is used twice, to match the table against the meta-object and
// to attach a spy. The raise function takes the Notifier as an argument, so the same row can run
// against different instances.
struct RaiseCase {
    // Must be in Qt's normalised form, without blanks, const or references, or it will not equal
    // what methodSignature() returns.
    const char* signature;  // the event's signature as Qt's meta-object knows it
    std::function<void(Notifier&)> raise;
    QVariantList expected;
};

// Every raise with values that would show a swapped, truncated or converted argument.
const std::vector<RaiseCase>& allRaises() {
    // Built on the first call and kept, so references to its rows stay valid. The numbers are
    // chosen to expose narrowing: 65540 is 65536 + 4 and would arrive as 4 if cut to 16 bits,
    // while the int limits and -32768 sit at the ends of their ranges. The floats 12.75 and -3.5
    // have different signs and values, so swapping them would show.
    static const std::vector<RaiseCase> cases = {
        {"DocActivate(QString)", [](Notifier& n) { n.RaiseDocActivate(kOdd); }, {kOdd}},
        {"DocChangeCaption(QString,QString)",
         [](Notifier& n) { n.RaiseDocChangeCaption(QStringLiteral("Process 1"), QStringLiteral("/t/Order.qmf")); },
         {s("Process 1"), s("/t/Order.qmf")}},
        {"DocDestroy(QString)", [](Notifier& n) { n.RaiseDocDestroy(QStringLiteral("K|12")); }, {s("K|12")}},
        {"DisconnectByError()", [](Notifier& n) { n.RaiseDisconnectByError(); }, {}},
        {"ChangeLanguage(bool)", [](Notifier& n) { n.RaiseChangeLanguage(true); }, {b(true)}},
        {"ChangeSkin(bool)", [](Notifier& n) { n.RaiseChangeSkin(false); }, {b(false)}},
        {"ChangeLanguageNow()", [](Notifier& n) { n.RaiseChangeLanguageNow(); }, {}},
        {"ChangeSkinNow()", [](Notifier& n) { n.RaiseChangeSkinNow(); }, {}},
        {"ChangeStatusBar(QString,QString)",
         [](Notifier& n) { n.RaiseChangeStatusBar(QStringLiteral("XY"), QStringLiteral("Coord X: -3 - Coord Y: 40")); },
         {s("XY"), s("Coord X: -3 - Coord Y: 40")}},
        {"ChangeStatusPanelDocumentation(bool)",
         [](Notifier& n) { n.RaiseChangeStatusPanelDocumentation(true); },
         {b(true)}},
        {"ChangeStatusPanelTasks(bool)", [](Notifier& n) { n.RaiseChangeStatusPanelTasks(false); }, {b(false)}},
        {"ChangeStatusPanelTrees(bool)", [](Notifier& n) { n.RaiseChangeStatusPanelTrees(true); }, {b(true)}},
        {"ChangeStatusPanelTemplates(bool)", [](Notifier& n) { n.RaiseChangeStatusPanelTemplates(false); }, {b(false)}},
        {"ChangeStatusTool(QString,bool)",
         [](Notifier& n) { n.RaiseChangeStatusTool(QStringLiteral("ID_Mouse"), false); },
         {s("ID_Mouse"), b(false)}},
        {"ChangeStatusToolsNavigationNet(bool)",
         [](Notifier& n) { n.RaiseChangeStatusToolsNavigationNet(true); },
         {b(true)}},
        {"DiagramShowGridStatus(bool)", [](Notifier& n) { n.RaiseDiagramShowGridStatus(false); }, {b(false)}},
        {"DiagramSnapToGridStatus(bool)", [](Notifier& n) { n.RaiseDiagramSnapToGridStatus(true); }, {b(true)}},
        {"DiagramGridSize(QString)", [](Notifier& n) { n.RaiseDiagramGridSize(QStringLiteral("2.5")); }, {s("2.5")}},
        {"DiagramGridStyle(int)", [](Notifier& n) { n.RaiseDiagramGridStyle(7); }, {i32(7)}},
        {"DrawWidthStatus(int)", [](Notifier& n) { n.RaiseDrawWidthStatus(-6); }, {i32(-6)}},
        {"EntityShapeShowText(bool)", [](Notifier& n) { n.RaiseEntityShapeShowText(true); }, {b(true)}},
        {"FontSelectedStatus(QString)",
         [](Notifier& n) { n.RaiseFontSelectedStatus(QStringLiteral("Times New Roman")); },
         {s("Times New Roman")}},
        {"FontSelectedStatusBold(bool)", [](Notifier& n) { n.RaiseFontSelectedStatusBold(true); }, {b(true)}},
        {"FontSelectedStatusItalic(bool)", [](Notifier& n) { n.RaiseFontSelectedStatusItalic(false); }, {b(false)}},
        {"FontSelectedStatusUnderline(bool)", [](Notifier& n) { n.RaiseFontSelectedStatusUnderline(true); }, {b(true)}},
        {"FontSelectedStatusSize(QString)",
         [](Notifier& n) { n.RaiseFontSelectedStatusSize(QStringLiteral("12")); },
         {s("12")}},
        {"EntityShapeStatus(int)",
         [](Notifier& n) { n.RaiseEntityShapeStatus(std::numeric_limits<qint32>::max()); },
         {i32(std::numeric_limits<qint32>::max())}},
        {"EntityShapeStatusAligment(int)", [](Notifier& n) { n.RaiseEntityShapeStatusAligment(8); }, {i32(8)}},
        {"EntityShapeStatusAutoSize(int)", [](Notifier& n) { n.RaiseEntityShapeStatusAutoSize(2); }, {i32(2)}},
        {"EntityShapeStatusBorderStyle(int)",
         [](Notifier& n) { n.RaiseEntityShapeStatusBorderStyle(std::numeric_limits<qint32>::min()); },
         {i32(std::numeric_limits<qint32>::min())}},
        {"EntityShapeStatusPicturePosition(int)",
         [](Notifier& n) { n.RaiseEntityShapeStatusPicturePosition(65540); },
         {i32(65540)}},
        {"EntityShapeStatusRotate(short)", [](Notifier& n) { n.RaiseEntityShapeStatusRotate(-32768); }, {i16(-32768)}},
        {"EntityShapeStatusSizeable(bool)", [](Notifier& n) { n.RaiseEntityShapeStatusSizeable(false); }, {b(false)}},
        {"ZoomChange(int)", [](Notifier& n) { n.RaiseZoomChange(2500); }, {i32(2500)}},
        {"RightButtonInEntity(float,float,short)",
         [](Notifier& n) { n.RaiseRightButtonInEntity(12.75f, -3.5f, 2); },
         {f32(12.75f), f32(-3.5f), i16(2)}},
        {"InsertFromThumbnail()", [](Notifier& n) { n.RaiseInsertFromThumbnail(); }, {}},
    };
    return cases;
}

// Reads the static meta-object, so no Notifier is needed.
QStringList declaredEvents() {
    const QMetaObject& mo = Notifier::staticMetaObject;
    QStringList events;
    // Starting at methodOffset() leaves out what is inherited from QObject, such as its destroyed
    // signal. The filter on Signal then drops slots and other invokable methods.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Signal)
            events << QString::fromLatin1(mo.method(i).methodSignature());
    return events;
}

}  // namespace

TEST(Notifier, EveryRaiseDeliversOnlyItsOwnEventWithTheArgumentsUnchanged) {
    QStringList tableEvents;
    for (const RaiseCase& c : allRaises()) tableEvents << QString::fromLatin1(c.signature);
    QStringList events = declaredEvents();
    // A new signal needs both a table row and a higher number here; the fixed count also notices
    // when a signal and its row vanish together.
    EXPECT_EQ(events.size(), 36);
    // The meta-object lists signals in declaration order, which need not be the table's order, so
    // both lists are sorted before they are compared.
    events.sort();
    tableEvents.sort();
    EXPECT_EQ(events, tableEvents);

    Notifier n;
    // Held by pointer because a QSignalSpy can be neither copied nor moved. Spy k belongs to table
    // row k, and the loops below rely on this shared index.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const RaiseCase& c : allRaises()) {
        const QByteArray signal = QByteArray("2") + c.signature;  // as SIGNAL() writes it
        spies.push_back(std::make_unique<QSignalSpy>(&n, signal.constData()));
        // A spy on an unknown signal records nothing, and its count of 0 would look like a correct
        // result in the checks for the other events.
        ASSERT_TRUE(spies.back()->isValid()) << c.signature;
    }
    for (size_t k = 0; k < allRaises().size(); ++k) {
        const RaiseCase& c = allRaises()[k];
        SCOPED_TRACE(c.signature);
        c.raise(n);
        for (size_t j = 0; j < spies.size(); ++j) {
            // After raise k only spy k may have counted anything. This works across rounds because
            // takeFirst() below empties the spy again, so all counts are back at 0 before the next
            // raise.
            ASSERT_EQ(spies[j]->count(), j == k ? 1 : 0) << "event " << allRaises()[j].signature;
        }
        const QList<QVariant> got = spies[k]->takeFirst();
        ASSERT_EQ(got.size(), c.expected.size());
        for (int i = 0; i < got.size(); ++i) {
            // The type is checked separately because QVariant compares numbers across types: a
            // short 2 and an int 2 would pass the value check alone.
            EXPECT_EQ(got[i].metaType(), c.expected[i].metaType()) << "argument " << i;
            EXPECT_EQ(got[i], c.expected[i]) << "argument " << i << ": " << got[i].toString().toStdString();
        }
    }
}

// One handler takes all three arguments of its event, one only the first of two, and one belongs
// to an event without arguments.
TEST(Notifier, HandlersTakeAllOrALeadingPartOfTheArguments) {
    Notifier n;
    QObject app;
    float gotX = 0, gotY = 0;
    // Starts at a value the raise does not send, so a handler that did not run cannot pass
    // unnoticed.
    qint16 gotKind = -1;
    QString gotOld;
    int thumbnails = 0;
    n.handle(&Notifier::RightButtonInEntity, &app, QStringLiteral("cApplication.oNotifier_RightButtonInEntity"),
             [&](float x, float y, qint16 kind) {
                 gotX = x;
                 gotY = y;
                 gotKind = kind;
             });
    n.handle(&Notifier::DocChangeCaption, &app, QStringLiteral("cApplication.oNotifier_DocChangeCaption"),
             [&](const QString& oldCaption) { gotOld = oldCaption; });
    n.handle(&Notifier::InsertFromThumbnail, &app, QStringLiteral("cApplication.oNotifier_InsertFromThumbnail"),
             [&] { ++thumbnails; });

    n.RaiseRightButtonInEntity(0.1f, 1e6f, 3);
    n.RaiseDocChangeCaption(kOdd, QStringLiteral("/t/x.qmf"));
    n.RaiseInsertFromThumbnail();

    // Exact comparison is right here: the float is only passed along, never calculated with, so
    // even 0.1f, which binary cannot represent exactly, must arrive bit for bit.
    EXPECT_EQ(gotX, 0.1f);
    EXPECT_EQ(gotY, 1e6f);
    EXPECT_EQ(gotKind, 3);
    EXPECT_EQ(gotOld, kOdd);
    EXPECT_EQ(thumbnails, 1);
}

// No event loop runs in this test, so a queued delivery would leave the log empty at the first
// size check. Callers can thus count on a handler's effects as soon as the raise returns.
TEST(Notifier, EachHandlerHasRunWhenItsRaiseReturns) {
    Notifier n;
    QObject app;
    QStringList log;
    n.handle(&Notifier::ChangeStatusToolsNavigationNet, &app, QStringLiteral("h"),
             [&](bool on) { log << QStringLiteral("Nav %1").arg(on); });
    n.handle(&Notifier::ZoomChange, &app, QStringLiteral("h"),
             [&](qint32 z) { log << QStringLiteral("Zoom %1").arg(z); });
    n.handle(&Notifier::DiagramShowGridStatus, &app, QStringLiteral("h"),
             [&](bool on) { log << QStringLiteral("Grid %1").arg(on); });
    n.handle(&Notifier::DiagramSnapToGridStatus, &app, QStringLiteral("h"),
             [&](bool on) { log << QStringLiteral("Snap %1").arg(on); });
    n.handle(&Notifier::DiagramGridSize, &app, QStringLiteral("h"),
             [&](const QString& size) { log << QStringLiteral("Size ") + size; });
    n.handle(&Notifier::DiagramGridStyle, &app, QStringLiteral("h"),
             [&](qint32 st) { log << QStringLiteral("Style %1").arg(st); });

    // A net drawn in the active document.
    n.RaiseChangeStatusToolsNavigationNet(false);
    EXPECT_EQ(log.size(), 1);
    n.RaiseZoomChange(150);
    EXPECT_EQ(log.size(), 2);
    n.RaiseDiagramShowGridStatus(true);
    n.RaiseDiagramSnapToGridStatus(false);
    n.RaiseDiagramGridSize(QStringLiteral("10"));
    n.RaiseDiagramGridStyle(2);
    // The bool values are logged through arg() as 0 and 1. The order of the entries is the order
    // of the raises, although the handlers belong to six different events.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Nav 0"), QStringLiteral("Zoom 150"), QStringLiteral("Grid 1"),
                                QStringLiteral("Snap 0"), QStringLiteral("Size 10"), QStringLiteral("Style 2")}));
}

// Three raises nest here. DocActivate logs its key and raises ChangeStatusTool, which logs the
// tool and raises ZoomChange; only when both have returned does the first handler log that it is
// done. Deferring an inner event would put its entry after "activate done".
TEST(Notifier, AHandlerMayRaiseAnotherEventWhichIsHandledBeforeItGoesOn) {
    Notifier n;
    QObject app;
    QStringList log;
    n.handle(&Notifier::DocActivate, &app, QStringLiteral("cApplication.oNotifier_DocActivate"),
             [&](const QString& key) {
                 log << QStringLiteral("activate ") + key;
                 n.RaiseChangeStatusTool(QStringLiteral("ID_Mouse"), true);  // the old document's CancelDrawing
                 log << QStringLiteral("activate done");
             });
    n.handle(&Notifier::ChangeStatusTool, &app, QStringLiteral("cApplication.oNotifier_ChangeStatusTool"),
             [&](const QString& tool, bool state) {
                 log << tool + QStringLiteral(" %1").arg(state);
                 n.RaiseZoomChange(100);
             });
    n.handle(&Notifier::ZoomChange, &app, QStringLiteral("cApplication.oNotifier_ZoomChange"),
             [&](qint32 z) { log << QStringLiteral("zoom %1").arg(z); });

    n.RaiseDocActivate(QStringLiteral("K|2"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("activate K|2"), QStringLiteral("ID_Mouse 1"),
                                QStringLiteral("zoom 100"), QStringLiteral("activate done")}));
}

// Fixture: the scripted UI fails the test if anything tries to show a box.
class NotifierFailures : public ProcyraTest {};

// Covers the three kinds of throw: a Failure keeps its number and description, a standard
// exception is given a number and keeps its what() text, and any other type gets a generic number
// and text. In each case the handler's name is added to the source.
TEST_F(NotifierFailures, AHandlerFailureReachesTheRaiserWithTheHandlerPieceAppended) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        qint32 number;
        QString description;
        QString source;
    };
    // Each piece of the source is a name with brackets and a blank on either side, so two joined
    // pieces have two blanks between them: " X.Y() " followed by the handler's piece. Where the
    // original throw carries no source, the handler's piece stands alone.
    const std::vector<Case> cases = {
        {"Failure", [] { throw Failure(5, QStringLiteral("boom"), QStringLiteral(" X.Y() ")); }, 5,
         QStringLiteral("boom"), QStringLiteral(" X.Y()  cApplication.oNotifier_DocActivate() ")},
        {"standard exception", [] { throw std::out_of_range("no such document"); }, FailureNo::SubscriptOutOfRange,
         QStringLiteral("no such document"), QStringLiteral(" cApplication.oNotifier_DocActivate() ")},
        {"anything else", [] { throw 42; }, FailureNo::InvalidArgument, QStringLiteral("Unknown failure"),
         QStringLiteral(" cApplication.oNotifier_DocActivate() ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notifier n;
        QObject app;
        int zooms = 0;
        n.handle(&Notifier::DocActivate, &app, QStringLiteral("cApplication.oNotifier_DocActivate"),
                 [&](const QString&) { c.fail(); });
        n.handle(&Notifier::ZoomChange, &app, QStringLiteral("cApplication.oNotifier_ZoomChange"),
                 [&](qint32) { ++zooms; });

        // A raiser that goes on after a failing raise, as the window activation does.
        bool caught = false;
        // Caught by hand so that the fields can be compared. An exception of another type would
        // pass this catch and fail the test.
        try {
            n.RaiseDocActivate(QStringLiteral("K|1"));
        } catch (const Failure& f) {
            caught = true;
            EXPECT_EQ(f.number, c.number);
            EXPECT_EQ(f.description, c.description);
            EXPECT_EQ(f.source, c.source);
        }
        EXPECT_TRUE(caught);
        // A failed raise must leave the notifier usable: an unrelated event still reaches its
        // handler on the same object.
        EXPECT_NO_THROW(n.RaiseZoomChange(100));
        EXPECT_EQ(zooms, 1);
    }
    // The failure is handed to the raiser and not shown, so the scripted UI has been asked
    // nothing.
    EXPECT_TRUE(driver->asked.isEmpty());
}

TEST_F(NotifierFailures, ANestedFailureCarriesTheWholeTraceAndStaysOutOfAnOuterRaiseThatHandledIt) {
    Notifier n;
    QObject app;
    // Captured by reference, so changing it between the two raises switches the same connected
    // handler from passing the failure on to handling it.
    bool outerCatches = false;
    bool outerWentOn = false;
    // Thrown with an empty source, so the expected trace begins with this handler's own piece.
    n.handle(&Notifier::ChangeStatusTool, &app, QStringLiteral("cApplication.oNotifier_ChangeStatusTool"),
             [&](const QString&, bool) { throw Failure(91, QStringLiteral("no tool"), QString()); });
    n.handle(&Notifier::DocActivate, &app, QStringLiteral("cApplication.oNotifier_DocActivate"), [&](const QString&) {
        auto cancelDrawing = [&] {
            // traced() adds its own piece as the failure passes through, which is why the document
            // call appears between the two handler names in the expected source.
            traced("cDocument.CancelDrawing", [&] { n.RaiseChangeStatusTool(QStringLiteral("ID_Mouse"), true); });
        };
        // quietStep() swallows the failure, so the line after it is reached; the direct call lets
        // it leave the handler at once.
        if (outerCatches)
            quietStep(cancelDrawing);
        else
            cancelDrawing();
        outerWentOn = true;
    });

    // Passed on: the raiser sees every piece, innermost first.
    try {
        n.RaiseDocActivate(QStringLiteral("K|1"));
        // Reached only if the raise returns normally; without it the test would pass when no
        // exception comes.
        ADD_FAILURE() << "no failure reached the raiser";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, 91);
        EXPECT_EQ(f.source, QStringLiteral(" cApplication.oNotifier_ChangeStatusTool()  cDocument.CancelDrawing() "
                                           " cApplication.oNotifier_DocActivate() "));
    }
    // Checked before the second raise, which is meant to set the flag.
    EXPECT_FALSE(outerWentOn);

    // Handled inside the outer handler: the outer raise succeeds.
    outerCatches = true;
    EXPECT_NO_THROW(n.RaiseDocActivate(QStringLiteral("K|1")));
    EXPECT_TRUE(outerWentOn);
    EXPECT_TRUE(driver->asked.isEmpty());
}

TEST_F(NotifierFailures, AfterOneHandlerFailsTheLaterHandlersOfThatRaiseAreSkipped) {
    Notifier n;
    QObject first, second;
    int secondRan = 0;
    // Connected first and so run first, as Qt calls handlers in the order of connection. Its
    // failure ends the raise before the second handler's turn, and only A.h appears in the source.
    n.handle(&Notifier::DocDestroy, &first, QStringLiteral("A.h"),
             [&](const QString&) { throw Failure(7, QStringLiteral("first"), QString()); });
    n.handle(&Notifier::DocDestroy, &second, QStringLiteral("B.h"), [&](const QString&) { ++secondRan; });
    try {
        n.RaiseDocDestroy(QStringLiteral("K|1"));
        ADD_FAILURE() << "no failure reached the raiser";
    } catch (const Failure& f) {
        EXPECT_EQ(f.description, QStringLiteral("first"));
        EXPECT_EQ(f.source, QStringLiteral(" A.h() "));
    }
    EXPECT_EQ(secondRan, 0);
}

TEST(Notifier, WithoutAHandlerEveryRaiseSucceeds) {
    Notifier n;
    for (const RaiseCase& c : allRaises()) EXPECT_NO_THROW(c.raise(n)) << c.signature;

    // A handler goes with its receiver.
    int ran = 0;
    {
        // The receiver dies at the end of this block and its connection goes with it. Were the
        // handler still connected, the raise below would both count and throw.
        QObject app;
        n.handle(&Notifier::ChangeSkinNow, &app, QStringLiteral("cApplication.oNotifier_ChangeSkinNow"), [&] {
            ++ran;
            throw Failure(5, QStringLiteral("gone"), QString());
        });
    }
    EXPECT_NO_THROW(n.RaiseChangeSkinNow());
    EXPECT_EQ(ran, 0);
}
