// The activity search as the user meets it: the Find tool's dialog on the sample process, the
// hits shown one after another across its two nets, the end question and the nothing-found
// message; and the matching rules of the search itself.

#include "AppFixture.h"

#include "app/frmMain.h"
#include "diagram/frmBuscar.h"
#include "docwindow/frmDocument.h"
#include "diagram/DocumentView.h"
#include "document/cDocument.h"
#include "nets/cDataEntity.h"
#include "nets/cFind.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
using Hit = std::pair<qint32, qint32>;  // net, entity

QList<Hit> hitsOf(const QList<cFind>& found) {
    QList<Hit> hits;
    for (const cFind& f : found) hits.append({f.NetId, f.ActId});
    return hits;
}

// The keys of the nodes selected on the diagram shown.
QStringList selectedKeys(cDocument& doc) {
    QStringList keys;
    for (DiagramNode* node : DocumentView::of(doc)->Diagram()->Nodes())
        if (node->Selected()) keys << node->Key();
    return keys;
}
}  // namespace

class SearchRoadTest : public AppTest {
protected:
    // A click on the box of an option or check box (a wide one takes clicks only there).
    static void tick(QAbstractButton* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        QCoreApplication::processEvents();
    }

    // One press of Find Next with the mouse.
    static void press(frmBuscar& dialog) {
        QTest::mouseClick(dialog.btnBuscar, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

TEST_F(SearchRoadTest, TheMatchingRulesOfTheSearch) {
    cDocument& doc = startWithSample();
    struct Case {
        const char* text;
        bool exact;
        bool byId;
        QList<Hit> hits;
    };
    // Net 1: 2 "Receive order" (id 1), 4 refined "Check order", 7 "Send invoice" (5),
    // 9 "Close order" (7), 10 "Pack goods" (8), 14 "Register order" (16), 15 "Request shipment"
    // (17); net 2: 3 "Check stock" (10), 5 "Check credit" (12).
    const Case cases[] = {
        {"check", false, false, {{1, 4}, {2, 3}, {2, 5}}},
        {"  CHECK  ", false, false, {{1, 4}, {2, 3}, {2, 5}}},
        {"check ORDER", true, false, {{1, 4}}},
        {"check", true, false, {}},
        {"1", false, true, {{1, 2}, {1, 14}, {1, 15}, {2, 3}, {2, 5}}},
        {" 1 ", true, true, {{1, 2}}},
        {"07", true, true, {}},
        {"0", false, true, {{2, 3}}},    // the refined activity's id 0 is never searched
        {"Shipping", false, false, {}},  // a subprocess is no activity
    };
    int nothingFound = 0;
    QObject::connect(&doc, &cDocument::AvisoNoHayActividades, [&] { ++nothingFound; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = nothingFound;
        EXPECT_EQ(hitsOf(DocumentView::required(doc).BuscarCoincidencias(QString::fromUtf8(c.text), c.exact, c.byId)),
                  c.hits);
        EXPECT_EQ(nothingFound - before, c.hits.isEmpty() ? 1 : 0);
    }
}

TEST_F(SearchRoadTest, FindNextVisitsEveryHitNetByNetAndAsksAtTheEnd) {
    cDocument& doc = startWithSample();
    const qint16 undoBefore = doc.UndoPosition();
    QStringList seen;
    QList<qint32> nets;
    driver->answerModal([&](QDialog& d) {
        auto& dialog = static_cast<frmBuscar&>(d);
        EXPECT_FALSE(dialog.btnBuscar->isEnabled());
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        QTest::mouseClick(dialog.txtBuscar, Qt::LeftButton);
        QTest::keyClicks(dialog.txtBuscar, QStringLiteral("   "));
        EXPECT_FALSE(dialog.btnBuscar->isEnabled());  // blanks only
        QTest::keyClicks(dialog.txtBuscar, QStringLiteral("check"));
        EXPECT_TRUE(dialog.btnBuscar->isEnabled());
        tick(dialog.optDes);
        for (int i = 0; i < 3; ++i) {
            press(dialog);
            seen << selectedKeys(doc).join(QLatin1Char(','));
            nets << doc.NetId;
        }
        // At the last hit: the question, answered No, leaves the hit shown.
        press(dialog);
        seen << selectedKeys(doc).join(QLatin1Char(','));
        // Then the first hit without asking, and the one after it.
        press(dialog);
        seen << selectedKeys(doc).join(QLatin1Char(','));
        nets << doc.NetId;
        QTest::keyClick(&dialog, Qt::Key_F3);
        seen << selectedKeys(doc).join(QLatin1Char(','));
        nets << doc.NetId;
        QTest::mouseClick(dialog.btnCancelar, Qt::LeftButton);
    });
    driver->answerMessage(MsgResult::No);
    click(QStringLiteral("ID_Find"));

    EXPECT_EQ(seen, QStringList({QStringLiteral("K|4"), QStringLiteral("K|3"), QStringLiteral("K|5"),
                                 QStringLiteral("K|5"), QStringLiteral("K|4"), QStringLiteral("K|3")}));
    EXPECT_EQ(nets, QList<qint32>({1, 2, 2, 1, 2}));
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages().first().message.buttons, MsgButtons::YesNo);
    // Searching adds no undo step (going to another net redraws it, as the nets tree does).
    EXPECT_EQ(doc.UndoPosition(), undoBefore);
}

TEST_F(SearchRoadTest, ASingleHitAsksAtOnceAndYesShowsItAgain) {
    cDocument& doc = startWithSample();
    QStringList seen;
    driver->answerModal([&](QDialog& d) {
        auto& dialog = static_cast<frmBuscar&>(d);
        QTest::keyClicks(dialog.txtBuscar, QStringLiteral("invoice"));
        tick(dialog.optDes);
        press(dialog);
        seen << selectedKeys(doc).join(QLatin1Char(','));
        press(dialog);  // the end question: Yes
        seen << selectedKeys(doc).join(QLatin1Char(','));
    });
    driver->answerMessage(MsgResult::Yes);
    click(QStringLiteral("ID_Find"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("K|7"), QStringLiteral("K|7")}));
    EXPECT_EQ(driver->messages().size(), 1);
    // A hit on the net shown changes only the selection.
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(SearchRoadTest, NothingFoundClearsTheSelectionAndSaysSoAtEveryPress) {
    cDocument& doc = startWithSample();
    DocumentView::of(doc)->Diagram()->Nodes().Item(QStringLiteral("K|7"))->setSelected(true);
    QStringList selected;
    driver->answerModal([&](QDialog& d) {
        auto& dialog = static_cast<frmBuscar&>(d);
        QTest::keyClicks(dialog.txtBuscar, QStringLiteral("zzz"));
        press(dialog);
        selected = selectedKeys(doc);
        press(dialog);
    });
    driver->answerMessage(MsgResult::Ok).answerMessage(MsgResult::Ok);
    click(QStringLiteral("ID_Find"));
    EXPECT_TRUE(selected.isEmpty());
    ASSERT_EQ(driver->messages().size(), 2);
    EXPECT_EQ(driver->messages().at(0).message.text, driver->messages().at(1).message.text);
    EXPECT_FALSE(driver->messages().at(0).message.text.isEmpty());
}

TEST_F(SearchRoadTest, AnOptionClickOrANewTextStartsANewSearch) {
    cDocument& doc = startWithSample();
    QStringList seen;
    driver->answerModal([&](QDialog& d) {
        auto& dialog = static_cast<frmBuscar&>(d);
        QTest::keyClicks(dialog.txtBuscar, QStringLiteral("check"));
        tick(dialog.optDes);
        press(dialog);
        press(dialog);
        seen << selectedKeys(doc).join(QLatin1Char(','));  // K|3 on net 2
        tick(dialog.chkBuscar);                            // exact from now on
        dialog.txtBuscar->setFocus();
        dialog.txtBuscar->selectAll();
        QTest::keyClicks(dialog.txtBuscar, QStringLiteral("pack goods"));
        // F3 straight from the text box searches the new text.
        QTest::keyClick(dialog.txtBuscar, Qt::Key_F3);
        seen << selectedKeys(doc).join(QLatin1Char(','));
    });
    click(QStringLiteral("ID_Find"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("K|3"), QStringLiteral("K|10")}));
    EXPECT_EQ(doc.NetId, 1);
}

TEST_F(SearchRoadTest, TheSelectedActivitiesOfTheNetShown) {
    cDocument& doc = startWithSample();
    EXPECT_TRUE(DocumentView::required(doc).GetNodeSelecteds().isEmpty());
    for (const char* key : {"K|10", "K|3", "K|2", "K|4"})  // activity, state, initial activity, refined
        DocumentView::of(doc)->Diagram()->Nodes().Item(QLatin1String(key))->setSelected(true);
    const QList<cDataEntity> selected = DocumentView::required(doc).GetNodeSelecteds();
    QStringList listed;
    for (const cDataEntity& e : selected)
        listed << e.ActId + QLatin1Char('|') + e.EntityType + QLatin1Char('|') + e.Description;
    // In the document's order of entities, not the order of selection.
    EXPECT_EQ(listed, QStringList({QStringLiteral("1|Initial_Activity|Receive order"),
                                   QStringLiteral("8|Activity|Pack goods")}));
}
