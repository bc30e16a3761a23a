// The grid definition, the grid-columns dialog's rules and the filter editor's rules, each on
// its own; the user roads through the tree panel are in AttributeRoadTest.

#include "TestSupport.h"

#include "editors/attributes/GridData.h"
#include "editors/attributes/frmEditAttribute.h"
#include "editors/attributes/frmEditFilters.h"
#include "editors/attributes/frmEditGridData.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"

#include <QTest>

namespace {

// Builds a grid definition with one column per id, in list order, each named "N " plus its id. The
// ids sit in CDATA, so blanks round them reach the code under test as written; an empty list gives
// an empty Columns element.
XmlNode definition(const QStringList& ids) {
    QString columns;
    for (const QString& id : ids)
        columns += QStringLiteral(
                       "<Column><ColumnId><![CDATA[%1]]></ColumnId><ColumnName><![CDATA[N %1]]>"
                       "</ColumnName></Column>")
                       .arg(id);
    return parseXmlElement(QStringLiteral("<GridData><Definition><Columns>") + columns +
                           QStringLiteral("</Columns></Definition></GridData>"));
}

// Reads the ids back in grid order, so one list comparison checks content and order together.
QStringList ids(const GridData& grid) {
    QStringList out;
    for (const GridDataColumn& c : grid.GetColumnsAsCollection()) out << c.GetColumnId();
    return out;
}

}  // namespace

TEST(GridData, ColumnsAreViewsIntoTheGridAndAddedColumnsAreCopies) {
    // Without a node the two lookups differ: ExistId simply answers false, while listing the
    // columns throws a Failure.
    GridData grid;
    EXPECT_FALSE(grid.ExistId(QStringLiteral("A")));
    try {
        grid.GetColumnsAsCollection();
        // Without this line a call that returned normally would skip the catch block and pass
        // unnoticed.
        ADD_FAILURE() << "a grid without a node lists nothing";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" GridData.GetColumnsAsCollection() ")));
    }

    // ABC is there twice so that the delete below can show that just the first match goes: ABC, X,
    // ABC becomes X, ABC.
    grid.SetDataXML(definition({QStringLiteral("ABC"), QStringLiteral("X"), QStringLiteral("ABC")}));
    EXPECT_TRUE(grid.ExistId(QStringLiteral("ABC")));
    // The lookup is exact in case and blanks. The dialog tested further down trims ids before it
    // compares them, so the two do not agree on " ABC".
    EXPECT_FALSE(grid.ExistId(QStringLiteral("abc")));
    EXPECT_FALSE(grid.ExistId(QStringLiteral(" ABC")));
    EXPECT_FALSE(grid.ExistId(QStringLiteral("a'b")));  // compared in code: no query to break
    grid.DeleteColumn(QStringLiteral("ABC"));
    EXPECT_EQ(ids(grid), (QStringList{QStringLiteral("X"), QStringLiteral("ABC")}));

    // A column from the collection changes the grid at once.
    grid.GetColumnsAsCollection().first().SetColumnId(QStringLiteral("Y"));
    EXPECT_EQ(ids(grid), (QStringList{QStringLiteral("Y"), QStringLiteral("ABC")}));

    // An added column is a copy: writing the column afterwards leaves the grid alone.
    GridDataColumn column;
    // Create gives the column a node to write to. The column named empty below skips this step,
    // and its written name is dropped and reads back as an empty string.
    column.Create();
    column.SetColumnId(QStringLiteral("NEW"));
    column.SetColumnId(QStringLiteral("NEWER"));
    // Two writes must leave one child: the second id replaces the first instead of being added
    // beside it.
    EXPECT_EQ(column.GetDataXML().child("ColumnId").childCount(), 1);
    grid.AddColumn(column);
    column.SetColumnId(QStringLiteral("LATER"));
    EXPECT_EQ(ids(grid), (QStringList{QStringLiteral("Y"), QStringLiteral("ABC"), QStringLiteral("NEWER")}));

    GridDataColumn empty;
    empty.SetColumnName(QStringLiteral("ignored"));
    EXPECT_EQ(empty.GetColumnName(), QString());
}

// The checks of the grid-columns dialog, in their order: an empty id before a repeated one, and
// of repeated ids the pair whose earlier row comes first.
TEST_F(ProcyraTest, GridColumnsDialogReportsTheFirstFaultyRows) {
    struct Case {
        QStringList rows;
        const char* message;  // empty: accepted
    };
    // Rows are counted from 1 in the messages. In B, A, C, B, A the equal pairs are rows 1 and 4
    // and rows 2 and 5; the first pair is reported because row 1 comes before row 2. Blanks round
    // an id do not make it different, but case does.
    const Case cases[] = {
        {{"A", "A", " "}, "The column in row 3 has no Id."},
        {{"A", "A", "A"}, "The columns in rows 1 and 2 have the same Id."},
        {{"B", "A", "C", "B", "A"}, "The columns in rows 1 and 4 have the same Id."},
        {{"A", " A "}, "The columns in rows 1 and 2 have the same Id."},
        {{"A", "a"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Names the case in failures raised inside the modal callback too, where the loop variable
        // would otherwise not be shown.
        SCOPED_TRACE(c.rows.join(u',').toStdString());
        frmEditGridData dialog;
        dialog.GridDataXML = definition(c.rows);
        // Kept apart from the dialog's own field, which carries the result after OK. The input
        // node can then be compared with its text from before the dialog ran.
        const XmlNode given = dialog.GridDataXML;
        const QString givenXml = given.xml();
        // Queued before runModal, because the dialog has to be driven from inside that call.
        driver->answerModal([&](QDialog& d) {
            // The answer must be waiting before the click, since the refusal message comes up
            // while the click is still being handled.
            if (*c.message) driver->answerMessage(MsgResult::Ok);
            control<SSCommand>(d, "btnOk")->click();
            if (*c.message) {
                EXPECT_EQ(driver->messages().back().message.text, QLatin1String(c.message));
                EXPECT_TRUE(d.isVisible());
                // A refused OK leaves the dialog open, so these cases have to leave through
                // Cancel; that is also why Cancelled is expected to be true for them.
                control<SSCommand>(d, "btnCancel")->click();
            }
        });
        ui().runModal(dialog);
        EXPECT_EQ(dialog.Cancelled, *c.message != 0);
        EXPECT_EQ(given.xml(), givenXml) << "the node handed in is never changed";
        if (!*c.message) {
            GridData result;
            result.SetDataXML(dialog.GridDataXML);
            QStringList trimmed;
            // Accepted ids are expected back trimmed. The accepted cases here have no padded ids,
            // so this matters once one is added.
            for (const QString& r : c.rows) trimmed << r.trimmed();
            EXPECT_EQ(ids(result), trimmed);
        }
    }
}

TEST_F(ProcyraTest, FilterEditorRefusesIncompleteRowsBeforeEqualOnesAndKnowsTheSystemVariables) {
    // The name is compared without regard to case or outer blanks. An inner blank or an extra
    // character makes it a different name, as "N OW" and "NOW1" show.
    for (const char* text : {"NOW", "now", " UsrId ", "VERSIONID"})
        EXPECT_TRUE(frmEditFilters::IsDazuvaAttribute(QLatin1String(text))) << text;
    for (const char* text : {"NOW1", "", "Amount", "N OW"})
        EXPECT_FALSE(frmEditFilters::IsDazuvaAttribute(QLatin1String(text))) << text;

    frmEditFilters dialog;
    // The two values differ just in case and outer blanks, and as system variables they count as
    // equal. The ids 4 and 9 leave a gap, which tells numbering by the highest id from numbering
    // by row count.
    dialog.oNodoFilters = parseXmlElement(QStringLiteral(
        "<Filters><Filter><FilterId>4</FilterId><AtrId><![CDATA[Amount]]></AtrId><EvalType><![CDATA[=]]></EvalType>"
        "<Value><![CDATA[usrid]]></Value><IsSystemValue>1</IsSystemValue></Filter>"
        "<Filter><FilterId>9</FilterId><AtrId><![CDATA[Amount]]></AtrId><EvalType><![CDATA[=]]></EvalType>"
        "<Value><![CDATA[ USRID ]]></Value><IsSystemValue>1</IsSystemValue></Filter></Filters>"));
    driver->answerModal([&](QDialog& d) {
        auto* grid = control<platform::DataTable>(d, "dtFilters");
        // A failed ASSERT leaves this lambda and not the test, so the checks after runModal still
        // run.
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->text(1, frmEditFilters::ColFilterId), QStringLiteral("9"));
        control<SSCommand>(d, "cmdNew")->click();
        // The new id is one above the highest in use, 9 + 1 = 10; counting rows would have given
        // 3.
        EXPECT_EQ(grid->text(2, frmEditFilters::ColFilterId), QStringLiteral("10"));
        // Both faults are present at this OK, the blank new row and the equal pair, and the
        // incomplete row is the one reported.
        driver->answerMessage(MsgResult::Ok);
        control<SSCommand>(d, "cmdOk")->click();
        EXPECT_EQ(driver->messages().back().message.text,
                  QStringLiteral("Each filter needs an attribute, an operator and a value."));
        // Delete asks with the row's cells, answered No, then Yes.
        grid->setCurrentCell(2, 1);
        driver->answerMessage(MsgResult::No);
        control<SSCommand>(d, "cmdDelete")->click();
        EXPECT_EQ(grid->rowCount(), 3);
        driver->answerMessage(MsgResult::Yes);
        control<SSCommand>(d, "cmdDelete")->click();
        EXPECT_EQ(grid->rowCount(), 2);
        driver->answerMessage(MsgResult::Ok);
        control<SSCommand>(d, "cmdOk")->click();
        EXPECT_EQ(driver->messages().back().message.text,
                  QStringLiteral("Two filters have the same attribute, operator and value."));
        // Removing the first of the equal pair clears the last fault, so the final OK needs no
        // message answer.
        grid->setCurrentCell(0, 1);
        driver->answerMessage(MsgResult::Yes);
        control<SSCommand>(d, "cmdDelete")->click();
        EXPECT_EQ(driver->messages().back().message.text, QStringLiteral("Delete the filter  'Amount=usrid' ?"));
        control<SSCommand>(d, "cmdOk")->click();
    });
    ui().runModal(dialog);
    EXPECT_FALSE(dialog.Cancelado());
    ProfileFilters left;
    left.LoadXml(dialog.oNodoFilters);
    ASSERT_EQ(left.Count(), 1);
    // The remaining filter keeps its id 9: deleting rows does not renumber the others.
    EXPECT_EQ(left.GetList().first().GetFilterId(), 9);
}

TEST(AttributeIdentifier, KeepsOnlyAsciiLettersAndDigitsInTheirOrder) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"Order Lines", "OrderLines"}, {"a-b_c 1", "abc1"}, {"Ñandú9", "and9"}, {"\"x)", "x"}, {"", ""}};
    // The literals are read as UTF-8, or the accented letters would arrive as two characters each.
    // They are dropped and not turned into their base letters: "Ñandú9" leaves "and9".
    for (const auto& c : cases)
        EXPECT_EQ(frmEditAttribute::identifierFilter(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
}

// The extended-property tab through its seam: a value added by the plug-in editor shows in the
// grid and reaches the attribute with OK; one whose catalogue entry is gone cannot be edited
// but can be deleted; the plug-in gets the process's attribute ids.
TEST_F(ProcyraTest, ExtendedPropertiesOfAnAttributeGoThroughThePlugInSeam) {
    ProcessAttributes attributes;
    attributes.LoadXml(parseXmlElement(QStringLiteral(
        "<Attributes><Attribute><AtrId><![CDATA[Amount]]></AtrId><ExtendedPropertyValues/></Attribute></Attributes>")));
    frmEditAttribute dialog;
    dialog.OperationIsNew = false;
    dialog.oLanguages =
        parseXmlElement(QStringLiteral("<Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</"
                                       "Default></Language></Languages>"));
    // The dialog works on the same attributes as this variable, which is how the value stored by
    // OK can be read here afterwards.
    dialog.oAttributes = attributes;
    // Given in lower case while the attribute is called Amount; the result below is found on
    // Amount, so the id is matched without regard to case.
    dialog.setAttributeId(QStringLiteral("amount"));
    QStringList sentIds;
    // Picks the catalogue entry. The third field of the entry is handed on to run as its
    // description, and the first two become the key under which the value is stored.
    dialog.extPropEditors.choose = [](QWidget*, const ExtPropValues& selected, AttributeExtPropEditors::Entry& e) {
        EXPECT_EQ(selected.Count(), 0);
        e = {QStringLiteral("Mask"), QStringLiteral("Text"), QStringLiteral("Input mask")};
        return true;
    };
    // The result comes back through edit: resultDescription is the text shown in the grid, and
    // resultData is the node stored on the attribute.
    dialog.extPropEditors.run = [&](QWidget*, AttributeExtPropEditors::Edit& edit) {
        EXPECT_TRUE(edit.adding);
        EXPECT_EQ(edit.description, QStringLiteral("Input mask"));
        // Collected here and compared after the dialog has closed, so a call that never happened
        // also fails, with an empty list.
        for (const XmlNode& id : edit.attributesList.children("AtrId")) sentIds << id.text();
        edit.accepted = true;
        edit.resultDescription = QStringLiteral("Mask 999");
        edit.resultData = parseXmlElement(QStringLiteral("<Mask>999</Mask>"));
        return true;
    };
    driver->answerModal([&](QDialog& d) {
        auto* grid = control<platform::DataTable>(d, "dtExtendedProperties");
        EXPECT_EQ(grid->rowCount(), 0);
        control<SSCommand>(d, "cmdNewExtProp")->click();
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->text(0, 2), QStringLiteral("Mask 999"));
        // The catalogue has no such entry: editing is refused with the message, the row stays.
        grid->selectRow(0);
        driver->answerMessage(MsgResult::Ok);
        control<SSCommand>(d, "cmdEditExtProp")->click();
        EXPECT_EQ(driver->messages().back().message.text,
                  QStringLiteral("The extended property is no longer in the catalogue: it cannot be edited."));
        EXPECT_EQ(grid->rowCount(), 1);
        control<SSCommand>(d, "cmdOk")->click();
    });
    ui().runModal(dialog);
    ASSERT_FALSE(dialog.Cancelado());
    EXPECT_EQ(sentIds, QStringList{QStringLiteral("Amount")});
    const ExtPropValue stored = attributes.Item(QStringLiteral("Amount"))
                                    .GetExtPropValues()
                                    .Item(QStringLiteral("Mask"), QStringLiteral("Text"));
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.GetDescription(), QStringLiteral("Mask 999"));
    EXPECT_EQ(stored.GetDataNode().xml(), QStringLiteral("<Mask>999</Mask>"));

    // A second editor on the same attributes: its delete empties the grid, but Cancel follows, so
    // the stored value must still be there at the end. Deleting changes the dialog's working state
    // until OK.
    frmEditAttribute again;
    again.oAttributes = attributes;
    again.oLanguages = dialog.oLanguages;
    again.setAttributeId(QStringLiteral("Amount"));
    driver->answerModal([&](QDialog& d) {
        auto* grid = control<platform::DataTable>(d, "dtExtendedProperties");
        ASSERT_EQ(grid->rowCount(), 1);
        grid->selectRow(0);
        driver->answerMessage(MsgResult::Yes);
        control<SSCommand>(d, "cmdDeleteExtProp")->click();
        EXPECT_EQ(grid->rowCount(), 0);
        control<SSCommand>(d, "cmdCancel")->click();
    });
    ui().runModal(again);
    EXPECT_TRUE(again.Cancelado());
    EXPECT_TRUE(attributes.Item(QStringLiteral("Amount"))
                    .GetExtPropValues()
                    .Exists(QStringLiteral("Mask"), QStringLiteral("Text")));
}
