// What a click on an entity or a link tells the application and the documentation panel.

#include "../nets/NetsTestSupport.h"

#include "diagram/DocumentWindow.h"
#include "docwindow/frmDocument.h"
#include "panels/frmDocumentation.h"
#include "platform/Notifier.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "diagram/DocumentView.h"

#include <QCoreApplication>

// Shows a two-net document in a real document window and records each status notification as one
// line of text, such as "size 10". Tests call NotifyClickEntity or NotifyClickLink, then compare
// the recorded lines and the state of the documentation panel.
class SelectionReportsTest : public NetsTest {
protected:
    void SetUp() override {
        NetsTest::SetUp();
        installDocumentWindow();
        // Builds one handler for signals with different parameter lists: the first argument is
        // written down through the matching text() overload and the others are ignored. The name
        // is kept as a bare pointer, which is fine for the string literals passed here.
        const auto log = [this](const char* name) {
            return [this, name](const auto& value, const auto&...) {
                events << QString::fromLatin1(name) + QLatin1Char(' ') + text(value);
            };
        };
        // The order of these registrations does not matter to the tests; events holds the order in
        // which the notifications arrive. Fourteen handlers are set up, which is the number a full
        // entity report is later checked against.
        notifier.handle(&Notifier::FontSelectedStatus, &notifier, QStringLiteral("test.font"), log("font"));
        notifier.handle(&Notifier::FontSelectedStatusBold, &notifier, QStringLiteral("test.bold"), log("bold"));
        notifier.handle(&Notifier::FontSelectedStatusItalic, &notifier, QStringLiteral("test.italic"), log("italic"));
        notifier.handle(&Notifier::FontSelectedStatusUnderline, &notifier, QStringLiteral("test.underline"),
                        log("underline"));
        notifier.handle(&Notifier::FontSelectedStatusSize, &notifier, QStringLiteral("test.size"), log("size"));
        notifier.handle(&Notifier::EntityShapeStatus, &notifier, QStringLiteral("test.shape"), log("shape"));
        notifier.handle(&Notifier::EntityShapeStatusAligment, &notifier, QStringLiteral("test.align"),
                        log("alignment"));
        notifier.handle(&Notifier::EntityShapeStatusAutoSize, &notifier, QStringLiteral("test.auto"), log("autosize"));
        notifier.handle(&Notifier::EntityShapeStatusBorderStyle, &notifier, QStringLiteral("test.border"),
                        log("border"));
        notifier.handle(&Notifier::EntityShapeStatusPicturePosition, &notifier, QStringLiteral("test.picture"),
                        log("picture"));
        notifier.handle(&Notifier::EntityShapeStatusRotate, &notifier, QStringLiteral("test.rotate"), log("rotate"));
        notifier.handle(&Notifier::EntityShapeStatusSizeable, &notifier, QStringLiteral("test.sizeable"),
                        log("sizeable"));
        notifier.handle(&Notifier::DrawWidthStatus, &notifier, QStringLiteral("test.width"), log("width"));
        notifier.handle(&Notifier::EntityShapeShowText, &notifier, QStringLiteral("test.showtext"), log("showtext"));

        // Root net "Order": 1 title, 2 Activity, 3 Refined (net 2), 4 State -> 2.
        QString root = netXml(1, 0, {act(2, 20), refined(3, 2, {}), state(4, 10, {2})}, QStringLiteral("Order"));
        // Adds the title entity by hand at the head of the root net's list. This happens before
        // the text of net 2 is joined on, so the subnet gets no title.
        root.replace(QStringLiteral("<Entities>"),
                     QStringLiteral("<Entities><Entity><EntityId>1</EntityId><Type>TitleEntity</Type>"
                                    "<EntityParentId>0</EntityParentId><Mark>0</Mark><SubNetId>0</SubNetId>"
                                    "<ActId>0</ActId><SttId>0</SttId><SubProId>0</SubProId>"
                                    "<OutLinks/></Entity>"));
        doc = load(documentText(root + netXml(2, 1, {}, QStringLiteral("Detail")), QString()));
        doc->oNotifier = &notifier;
        doc->msgEntityName = QStringLiteral("Entity");
        doc->msgDiagramName = QStringLiteral("Diagram");
        doc->msgLinkName = QStringLiteral("Link");
        DocumentView::required(*doc).DocShow();
        // Lets events queued by showing the document run before the diagram and panel pointers are
        // fetched.
        QCoreApplication::processEvents();
        // Clicks are reported only while this document's key is the active one; without this line
        // the tests would record nothing.
        setActiveDocumentKey(doc->DocKey);
        diagram = DocumentView::of(*doc)->Diagram();
        panel = DocumentView::of(*doc)->Window()->documentationPanel();
        // Drops whatever loading and showing reported, so that a test sees only the effects of its
        // own clicks.
        events.clear();
    }
    // The document goes first, while the notifier it points to is still alive. Objects released
    // with deleteLater need the explicit DeferredDelete pass, since no event loop runs here to
    // destroy them. Clearing the window maker and the active key keeps this window setup from
    // reaching the next test.
    void TearDown() override {
        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cDocument::SetWindowMaker({});
        setActiveDocumentKey(QString());
        NetsTest::TearDown();
    }
    static QString text(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    static QString text(qint32 n) { return QString::number(n); }
    static QString text(qint16 n) { return QString::number(n); }
    static QString text(const QString& s) { return s; }
    // Diagram nodes are looked up by a text key made of "K|" and the entity id, so node(2) asks
    // for "K|2".
    DiagramNode* node(int id) { return diagram->Nodes().Item(QStringLiteral("K|%1").arg(id)); }

    // Declared before doc, so that it is destroyed after doc even if TearDown did not run to its
    // end.
    Notifier notifier;
    std::unique_ptr<cDocument> doc;
    // This pointer and panel are borrowed from the document's view in SetUp and are no longer
    // valid once doc is reset.
    DiagramControl* diagram = nullptr;
    frmDocumentation* panel = nullptr;
    QStringList events;
};

TEST_F(SelectionReportsTest, AClickedEntityReportsItsFontShapeAndLineStateAndShowsItsDocumentation) {
    DiagramNode* activity = node(2);
    DiagramFont font;
    font.Name = QStringLiteral("Verdana");
    font.Size = 10.5;
    font.Bold = true;
    activity->setFont(font);
    activity->setShape(3);
    activity->setDrawWidth(2.5);
    activity->setOrientation(1);
    DocumentView::required(*doc).NotifyClickEntity(activity);
    // The list also fixes the order of the reports. Font size 10.5 arrives as 10 and line width
    // 2.5 as 2, where rounding halves up would give 11 and 3. Values the test did not set are read
    // from the node, so its defaults may change freely.
    EXPECT_EQ(events,
              QStringList({"font Verdana", "bold 1", "italic 0", "underline 0", "size 10", QStringLiteral("shape 3"),
                           QStringLiteral("alignment %1").arg(activity->Alignment()),
                           QStringLiteral("autosize %1").arg(activity->AutoSize()),
                           QStringLiteral("border %1").arg(activity->DrawStyle()),
                           QStringLiteral("picture %1").arg(activity->PicturePosition()), "rotate 1",
                           QStringLiteral("sizeable %1").arg(text(activity->Sizeable())), "width 2", "showtext 1"}));
    EXPECT_EQ(DocumentView::required(*doc).ActividadSeleccionada, QStringLiteral("Activity"));
    EXPECT_EQ(panel->varCaption,
              QString(QStringLiteral("Entity: ") + activity->Text() + QStringLiteral(" (Activity)")));
    EXPECT_EQ(panel->netId(), -1);
    EXPECT_EQ(panel->subNetId(), -1);

    // An exact half goes to the even neighbour.
    font.Size = 11.5;
    activity->setFont(font);
    events.clear();
    DocumentView::required(*doc).NotifyClickEntity(activity);
    // Index 4 is the size entry. The earlier 10 would also fit plain truncation; 11.5 giving 12
    // rules that out.
    EXPECT_EQ(events.value(4), QStringLiteral("size 12"));
}

TEST_F(SelectionReportsTest, TheTitleStandsForTheNetAndARefinedActivityForItsSubnet) {
    // Set beforehand so that the title click has something to clear; a value that was empty from
    // the start would prove nothing.
    DocumentView::required(*doc).ActividadSeleccionada = QStringLiteral("Activity");
    DocumentView::required(*doc).NotifyClickEntity(node(1));
    EXPECT_EQ(DocumentView::required(*doc).ActividadSeleccionada, QString());
    EXPECT_EQ(panel->varCaption, QString(QStringLiteral("Diagram: ") + node(1)->Text()));
    EXPECT_EQ(panel->netId(), 1);
    EXPECT_EQ(panel->subNetId(), -1);
    // The title sends the same full set of fourteen reports as an ordinary entity; only its panel
    // target differs.
    EXPECT_EQ(events.size(), 14);

    DocumentView::required(*doc).NotifyClickEntity(node(3));
    EXPECT_EQ(DocumentView::required(*doc).ActividadSeleccionada, QStringLiteral("Refined_Activity"));
    // The net id 1 left by the title click must be taken back to -1, or the panel would point to a
    // net and a subnet at once.
    EXPECT_EQ(panel->netId(), -1);
    EXPECT_EQ(panel->subNetId(), 2);
}

TEST_F(SelectionReportsTest, AClickedLinkReportsFontAndWidthOnlyAndADocumentNotActiveReportsNothing) {
    // Guards the access below, which counts from 1: Item(1) is the first link.
    ASSERT_EQ(node(4)->OutLinks().Count(), 1);
    DiagramLink* link = node(4)->OutLinks().Item(1);
    link->setDrawWidth(3);
    DocumentView::required(*doc).NotifyClickLink(link);
    // Seven of the fourteen reports come for a link. Shape, alignment, autosize, border, picture,
    // rotate and sizeable are left out.
    EXPECT_EQ(events, QStringList({QStringLiteral("font ") + link->Font().Name, "bold 0", "italic 0", "underline 0",
                                   QStringLiteral("size %1").arg(qRound(link->Font().Size)), "width 3", "showtext 1"}));
    EXPECT_EQ(panel->varCaption, QString(QStringLiteral("Link: ") + link->Text()));
    EXPECT_EQ(panel->netId(), -1);

    // Another key becomes active while this document stays open. The selection and caption are
    // given known values first, so that any effect of the two clicks would show.
    setActiveDocumentKey(QStringLiteral("K|9"));
    DocumentView::required(*doc).ActividadSeleccionada = QStringLiteral("State");
    events.clear();
    const QString caption = panel->varCaption;
    DocumentView::required(*doc).NotifyClickEntity(node(2));
    DocumentView::required(*doc).NotifyClickLink(link);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(panel->varCaption, caption);
    EXPECT_EQ(DocumentView::required(*doc).ActividadSeleccionada, QStringLiteral("State"));
}
