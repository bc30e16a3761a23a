// The report-filter editor on the user's road: the tool saves the document and opens the
// editor; filters are made, changed and deleted through its tools, tables and the diagram,
// stored when it closes, saved and read back; looking and cancelling change nothing.

#include "AppFixture.h"
#include "PrintTestSupport.h"

#include "document/cDocument.h"
#include "platform/controls/DataTable.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "reports/frmReportFilters.h"

#include <QFile>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QTest>

namespace {

// docs/report-filters.png comes from the read-back below (keepPicture).
const char* const TwoFilters =
    "<ReportsFilter>"
    "<ReportFilter><ReportId>1</ReportId><Description><![CDATA[Billing]]></Description>"
    "<Nets><Net><Entities><Entity><EntityId>7</EntityId><BPEntityId>5</BPEntityId><Type>Activity</Type>"
    "<Order>1</Order></Entity></Entities><Order>4</Order><NetId>1</NetId></Net></Nets>"
    "<Profiles><Profile><PfrId><![CDATA[Clerk's]]></PfrId></Profile></Profiles></ReportFilter>"
    "<ReportFilter><ReportId>2</ReportId><Description><![CDATA[Stock]]></Description><Nets/><Profiles/>"
    "</ReportFilter></ReportsFilter>";

class ReportFilterEditorTest : public AppTest {
protected:
    // The sample with two profiles, and these report filters.
    cDocument& startWith(const QString& filters = QStringLiteral("<ReportsFilter/>")) {
        start();
        path = writeDocument(QStringLiteral("docs/Orders.qmf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.replace(QStringLiteral("<ReportsFilter/>"), filters);
        text.replace(QStringLiteral("<Profiles/><Tasks/>"),
                     QStringLiteral("<Profiles><Profile><PrfId><![CDATA[Clerk's]]></PrfId></Profile>"
                                    "<Profile><PrfId><![CDATA[Manager]]></PrfId></Profile></Profiles><Tasks/>"));
        writeFile(QStringLiteral("docs/Orders.qmf"), text.toUtf8());
        openThroughDialog(path);
        QCoreApplication::processEvents();
        return *app().ActiveDocument();
    }

    // Opens the editor through the main tool; body acts in it.
    void inEditor(const std::function<void(frmReportFilters&)>& body) {
        bool ran = false;
        driver->answerModal([&](QDialog& d) {
            ran = true;
            body(static_cast<frmReportFilters&>(d));
        });
        click(QStringLiteral("ID_ReportFilters"));
        EXPECT_TRUE(ran);
        EXPECT_EQ(driver->pendingAnswers(), 0);
    }

    static void press(frmReportFilters& f, const char* id) {
        f.ssToolMain->tool(QLatin1String(id)).action()->trigger();
    }
    static void clickCell(platform::DataTable* t, int row, int col) {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->cellRect(row, col).center());
    }
    static int row(platform::DataTable* t, int col, const QString& text) {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->value(r, col).toString() == text) return r;
        return -1;
    }
    static QStringList checked(platform::DataTable* t, int col) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->value(r, 0).toInt() == 1) out << t->value(r, col).toString();
        return out;
    }
    static QStringList reportList(frmReportFilters& f) {
        QStringList out;
        platform::Tool& combo = f.ssToolMain->tool(QStringLiteral("ID_Reports"));
        for (int i = 0; i < combo.listCount(); ++i) out << combo.list(i);
        return out;
    }
    static QString shownFilter(frmReportFilters& f) {
        platform::Tool& combo = f.ssToolMain->tool(QStringLiteral("ID_Reports"));
        return combo.listIndex() < 0 ? QString() : combo.list(combo.listIndex());
    }
    // A move over the diagram with the left button held: the drag the user starts.
    static void dragDiagram(frmReportFilters& f) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), f.AddFlow->viewport()->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.AddFlow->viewport(), &move);
    }
    QByteArray savedBytes() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void SetUp() override {
        AppTest::SetUp();
        // The drag ends on the selected-entities table.
        DiagramControl::setDragStarter([this](DiagramControl& source) {
            if (editor) editor->dtSelectedEntities_DragDrop(source.objectName());
        });
    }
    void TearDown() override {
        DiagramControl::setDragStarter({});
        AppTest::TearDown();
    }

    QString path;
    frmReportFilters* editor = nullptr;
};

}  // namespace

TEST_F(ReportFilterEditorTest, ANewFilterIsMadeWithNetsEntitiesAndProfilesSavedAndReadBack) {
    cDocument& document = startWith();
    inEditor([&](frmReportFilters& f) {
        editor = &f;
        // No filter yet: a new one under edit, with the proposed name.
        EXPECT_FALSE(f.isReadOnly());
        EXPECT_EQ(f.txtName->text(), QStringLiteral("New report filter"));
        EXPECT_TRUE(f.ssToolMain->tool(QStringLiteral("ID_Ok")).visible());
        EXPECT_FALSE(f.ssToolMain->tool(QStringLiteral("ID_Close")).enabled());
        EXPECT_EQ(f.dtNets->rowCount(), 2);
        EXPECT_EQ(f.dtProfiles->rowCount(), 2);
        EXPECT_TRUE(checked(f.dtNets, 1).isEmpty());

        f.txtName->selectAll();
        QTest::keyClicks(f.txtName, QStringLiteral("  Sales "));
        clickCell(f.dtProfiles, row(f.dtProfiles, 1, QStringLiteral("Clerk's")), 0);
        clickCell(f.dtNets, 0, 0);  // the root net: shown on the diagram
        EXPECT_EQ(checked(f.dtNets, 3), QStringList({QStringLiteral("1")}));
        EXPECT_NE(f.AddFlow->Nodes().Find(QStringLiteral("K|7")), nullptr);

        // Select the activities by the menu and drag them to the table; again adds nothing.
        press(f, "ID_SelectAllActivities");
        const int activities = f.AddFlow->SelNodes().Count();
        ASSERT_GE(activities, 1);
        for (DiagramNode* n : f.AddFlow->SelNodes()) EXPECT_EQ(n->Tag(), QStringLiteral("Activity"));
        dragDiagram(f);
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), activities);
        EXPECT_EQ(f.AddFlow->SelNodes().Count(), 0);
        press(f, "ID_SelectAllEntities");
        dragDiagram(f);
        const int entities = f.dtSelectedEntities->rowCount();
        EXPECT_GT(entities, activities);
        EXPECT_EQ(f.dtSelectedEntities->value(entities - 1, 1).toInt(), entities);
        EXPECT_EQ(row(f.dtSelectedEntities, 0, QStringLiteral("Send invoice")) >= 0, true);

        press(f, "ID_Ok");
        EXPECT_TRUE(f.isReadOnly());
        EXPECT_EQ(reportList(f), QStringList({QStringLiteral("Sales")}));
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), entities);
        press(f, "ID_Close");
        editor = nullptr;
    });
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_TRUE(document.IsChanged());
    click(QStringLiteral("ID_Save"));

    // Read back from the file by a new run.
    closeActive();
    const XmlDocument saved = [&] {
        XmlDocument dom;
        EXPECT_TRUE(dom.loadText(QString::fromUtf8(savedBytes())));
        return dom;
    }();
    const XmlNode filter = saved.selectSingleNode(QStringLiteral("/BPDefinition/ReportsFilter/ReportFilter"));
    ASSERT_FALSE(filter.isNull());
    EXPECT_EQ(filter.child("ReportId").text(), QStringLiteral("1"));
    EXPECT_EQ(filter.child("Description").text(), QStringLiteral("  Sales "));
    EXPECT_EQ(filter.selectSingleNode(QStringLiteral("Profiles/Profile/PfrId")).text(), QStringLiteral("Clerk's"));
    EXPECT_EQ(filter.selectSingleNode(QStringLiteral("Nets/Net/NetId")).text(), QStringLiteral("1"));
    EXPECT_EQ(filter.selectSingleNode(QStringLiteral("Nets/Net/Order")).text(), QStringLiteral("1"));
    const XmlNode invoice = filter.selectSingleNode(QStringLiteral("Nets/Net/Entities/Entity[EntityId=7]"));
    ASSERT_FALSE(invoice.isNull());
    EXPECT_EQ(invoice.child("BPEntityId").text(), QStringLiteral("5"));
    EXPECT_EQ(invoice.child("Type").text(), QStringLiteral("Activity"));

    openThroughDialog(path);
    inEditor([&](frmReportFilters& f) {
        EXPECT_TRUE(f.isReadOnly());
        EXPECT_EQ(shownFilter(f), QStringLiteral("  Sales "));
        EXPECT_EQ(f.txtName->text(), QStringLiteral("  Sales "));
        EXPECT_EQ(checked(f.dtProfiles, 1), QStringList({QStringLiteral("Clerk's")}));
        EXPECT_EQ(checked(f.dtNets, 3), QStringList({QStringLiteral("1")}));
        f.setGeometry(0, 0, 1100, 720);
        f.dtSelectedEntities->selectRow(0);
        keepPicture(f, QStringLiteral("report-filters.png"), root.path());
        press(f, "ID_Close");
    });
}

TEST_F(ReportFilterEditorTest, EditMovesTheFilterToTheEndCancelDropsTheEditAndDeleteAsksFirst) {
    cDocument& document = startWith(QLatin1String(TwoFilters));
    inEditor([&](frmReportFilters& f) {
        EXPECT_EQ(reportList(f), QStringList({QStringLiteral("Billing"), QStringLiteral("Stock")}));
        EXPECT_EQ(shownFilter(f), QStringLiteral("Billing"));
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), 1);
        EXPECT_EQ(f.dtNets->value(0, 2).toInt(), 4);

        // Browse state: a click on a check mark changes nothing.
        clickCell(f.dtProfiles, row(f.dtProfiles, 1, QStringLiteral("Manager")), 0);
        EXPECT_EQ(checked(f.dtProfiles, 1), QStringList({QStringLiteral("Clerk's")}));

        // An edit that is cancelled leaves the stored filter as it was.
        press(f, "ID_Edit");
        QTest::keyClicks(f.txtName, QStringLiteral(" 2027"));
        clickCell(f.dtProfiles, row(f.dtProfiles, 1, QStringLiteral("Clerk's")), 0);
        press(f, "ID_Cancel");
        EXPECT_EQ(f.txtName->text(), QStringLiteral("Billing"));
        EXPECT_EQ(checked(f.dtProfiles, 1), QStringList({QStringLiteral("Clerk's")}));

        // A blank name is refused and the edit goes on.
        press(f, "ID_Edit");
        f.txtName->clear();
        QTest::keyClicks(f.txtName, QStringLiteral("   "));
        driver->answerMessage(MsgResult::Ok);
        press(f, "ID_Ok");
        EXPECT_FALSE(f.isReadOnly());
        EXPECT_EQ(driver->messages().last().message.text, QStringLiteral("The report filter needs a name."));

        // The profile with an apostrophe is unticked, the other ticked, the net unticked.
        f.txtName->clear();
        QTest::keyClicks(f.txtName, QStringLiteral("Invoices"));
        clickCell(f.dtProfiles, row(f.dtProfiles, 1, QStringLiteral("Clerk's")), 0);
        clickCell(f.dtProfiles, row(f.dtProfiles, 1, QStringLiteral("Manager")), 0);
        clickCell(f.dtNets, 0, 0);
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), 0);
        press(f, "ID_Ok");
        EXPECT_EQ(reportList(f), QStringList({QStringLiteral("Stock"), QStringLiteral("Invoices")}));
        EXPECT_EQ(shownFilter(f), QStringLiteral("Invoices"));
        EXPECT_EQ(checked(f.dtProfiles, 1), QStringList({QStringLiteral("Manager")}));

        // Delete: No keeps the filter, Yes removes it and shows the first one left.
        driver->answerMessage(MsgResult::No);
        press(f, "ID_Delete");
        EXPECT_EQ(reportList(f).size(), 2);
        driver->answerMessage(MsgResult::Yes);
        press(f, "ID_Delete");
        EXPECT_EQ(reportList(f), QStringList({QStringLiteral("Stock")}));
        EXPECT_EQ(shownFilter(f), QStringLiteral("Stock"));
        EXPECT_EQ(f.txtName->text(), QStringLiteral("Stock"));
        press(f, "ID_Close");
    });
    const XmlNode filters = document.GetReportFilters();
    const QList<XmlNode> records = filters.children("ReportFilter");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].child("Description").text(), QStringLiteral("Stock"));
    EXPECT_TRUE(document.IsChanged());
}

TEST_F(ReportFilterEditorTest, ANewFilterCancelledAndClosedLeavesTheSavedDocumentByteIdentical) {
    cDocument& document = startWith(QLatin1String(TwoFilters));
    QByteArray before;
    inEditor([&](frmReportFilters& f) {
        before = savedBytes();  // the tool saved the document before the editor opened
        press(f, "ID_New");
        EXPECT_EQ(f.txtName->text(), QString());
        EXPECT_TRUE(checked(f.dtNets, 3).isEmpty());
        QTest::keyClicks(f.txtName, QStringLiteral("Draft"));
        clickCell(f.dtNets, 1, 0);
        press(f, "ID_Cancel");
        EXPECT_EQ(shownFilter(f), QStringLiteral("Billing"));
        EXPECT_EQ(f.txtName->text(), QStringLiteral("Billing"));
        press(f, "ID_Edit");
        QTest::keyClicks(f.txtName, QStringLiteral("x"));
        f.close();  // the window's own close button: the edit is dropped without a question
    });
    EXPECT_FALSE(document.IsChanged());
    EXPECT_TRUE(driver->messages().isEmpty());
    click(QStringLiteral("ID_Save"));
    EXPECT_EQ(savedBytes(), before);
}

TEST_F(ReportFilterEditorTest, TheZoomToolsAndTheZoomBoxKeepTheirBounds) {
    startWith(QLatin1String(TwoFilters));
    inEditor([](frmReportFilters& f) {
        platform::Tool& box = f.ssToolMain->tool(QStringLiteral("ID_ZoomValue"));
        struct Case {
            QString start;
            const char* tool;
            int zoom;
        };
        const Case cases[] = {{QStringLiteral("100"), "ID_ZoomIn", 110}, {QStringLiteral("992"), "ID_ZoomIn", 999},
                              {QStringLiteral("999"), "ID_ZoomIn", 999}, {QStringLiteral("1500"), "ID_ZoomIn", 999},
                              {QStringLiteral("15"), "ID_ZoomOut", 10},  {QStringLiteral("10"), "ID_ZoomOut", 10}};
        for (const Case& c : cases) {
            box.setText(c.start);
            press(f, c.tool);
            EXPECT_EQ(f.AddFlow->XZoom(), c.zoom) << c.start.toStdString() << " " << c.tool;
            EXPECT_EQ(box.text(), QString::number(c.zoom));
        }
        QTest::keyClick(&f, Qt::Key_Asterisk, Qt::KeypadModifier);
        EXPECT_EQ(f.AddFlow->YZoom(), 100);
        QTest::keyClick(&f, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(f.AddFlow->YZoom(), 110);
        press(f, "ID_Close");
    });
}

// The zoom box emptied or typed into with the keyboard, then a zoom tool clicked with the mouse: the
// toolbar's button takes no focus, so the box keeps it and the tool reads what the box holds. A box
// without a number leaves the zoom as it was and shows it again; nothing is asked or said.
TEST_F(ReportFilterEditorTest, AZoomToolClickedWhileTheBoxHoldsNoNumberKeepsTheZoomAndShowsItAgain) {
    startWith(QLatin1String(TwoFilters));
    inEditor([](frmReportFilters& f) {
        QApplication::setActiveWindow(&f);
        QToolBar* bar = f.ssToolMain->band(QStringLiteral("ToolBarMain")).toolBar();
        const auto widget = [&](const char* id) {
            return bar->widgetForAction(f.ssToolMain->tool(QLatin1String(id)).action());
        };
        auto* box = qobject_cast<QLineEdit*>(widget("ID_ZoomValue"));
        ASSERT_NE(box, nullptr);
        // The box's text selected and typed over, as the user clears it.
        const auto typeOver = [&](const QString& typed) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, typed);
        };
        struct Case {
            const char* typed;
            const char* tool;
            int zoom;  // after the click
        };
        // Letters, signs and the percent sign never reach the box; a full stop alone does.
        const Case cases[] = {{"", "ID_ZoomIn", 120},   {"", "ID_ZoomOut", 120}, {"abc", "ID_ZoomIn", 120},
                              {".", "ID_ZoomOut", 120}, {"-5", "ID_ZoomIn", 15}, {"150%", "ID_ZoomOut", 140}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("typed \"") + c.typed + "\", then " + c.tool);
            typeOver(QStringLiteral("120"));
            QTest::keyClick(box, Qt::Key_Return);  // applied, and the focus goes to the diagram
            ASSERT_EQ(f.AddFlow->XZoom(), 120);
            typeOver(QLatin1String(c.typed));
            QTest::mouseClick(widget(c.tool), Qt::LeftButton);
            EXPECT_TRUE(box->hasFocus());
            EXPECT_EQ(f.AddFlow->XZoom(), c.zoom);
            EXPECT_EQ(f.AddFlow->YZoom(), c.zoom);
            EXPECT_EQ(box->text(), QString::number(c.zoom));
            // Leaving the box applies what it shows: the zoom stays.
            QTest::mouseClick(f.AddFlow->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
            EXPECT_FALSE(box->hasFocus());
            EXPECT_EQ(f.AddFlow->XZoom(), c.zoom);
            EXPECT_EQ(box->text(), QString::number(c.zoom));
        }
        press(f, "ID_Close");
    });
    EXPECT_TRUE(driver->messages().isEmpty()) << driver->messages().first().message.text.toStdString();
}

TEST_F(ReportFilterEditorTest, CheckAllDeleteEntityAndTheKeypadZoomWorkInEditStateOnly) {
    cDocument& document = startWith(QLatin1String(TwoFilters));
    inEditor([&](frmReportFilters& f) {
        editor = &f;
        // Browse state: no menu, and no entity is removed.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QCoreApplication::sendEvent(f.dtProfiles->viewport(), &menu);
        press(f, "ID_CheckAll");
        EXPECT_EQ(checked(f.dtProfiles, 1), QStringList({QStringLiteral("Clerk's")}));
        f.dtSelectedEntities->selectRow(0);
        press(f, "ID_DeleteEntity");
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), 1);

        press(f, "ID_Edit");
        QCoreApplication::sendEvent(f.dtProfiles->viewport(), &menu);
        if (QMenu* open = f.ssToolMain->activePopup()) open->hide();
        press(f, "ID_CheckAll");
        EXPECT_EQ(checked(f.dtProfiles, 1), QStringList({QStringLiteral("Clerk's"), QStringLiteral("Manager")}));
        QCoreApplication::sendEvent(f.dtNets->viewport(), &menu);
        if (QMenu* open = f.ssToolMain->activePopup()) open->hide();
        press(f, "ID_CheckAll");
        EXPECT_EQ(checked(f.dtNets, 3), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(f.dtNets->nextSelectedRow(-1), 0);     // the row selected before stays selected
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), 1);  // and its net is shown again

        // The picked entity of the root net: No keeps it, Yes removes row and record.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        f.dtSelectedEntities->selectRow(0);
        driver->answerMessage(MsgResult::No);
        press(f, "ID_DeleteEntity");
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), 1);
        driver->answerMessage(MsgResult::Yes);
        press(f, "ID_DeleteEntity");
        EXPECT_EQ(f.dtSelectedEntities->rowCount(), 0);

        // The keypad's plus zooms in and still types into the name.
        f.txtName->setFocus();
        f.txtName->end(false);
        QTest::keyClick(f.txtName, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(f.AddFlow->XZoom(), 110);
        EXPECT_EQ(f.txtName->text(), QStringLiteral("Billing+"));
        press(f, "ID_Ok");
        EXPECT_TRUE(f.isReadOnly());
        EXPECT_EQ(reportList(f), QStringList({QStringLiteral("Stock"), QStringLiteral("Billing+")}));
        press(f, "ID_Close");
        editor = nullptr;
    });
    const XmlNode billing = document.GetReportFilters().selectSingleNode(QStringLiteral("ReportFilter[ReportId=1]"));
    ASSERT_FALSE(billing.isNull());
    EXPECT_EQ(billing.child("Description").text(), QStringLiteral("Billing+"));
    EXPECT_EQ(billing.selectNodes(QStringLiteral("Nets/Net")).size(), 2);
    EXPECT_EQ(billing.selectNodes(QStringLiteral("Profiles/Profile")).size(), 2);
    EXPECT_TRUE(billing.selectNodes(QStringLiteral("Nets/Net/Entities/Entity")).isEmpty());
}
