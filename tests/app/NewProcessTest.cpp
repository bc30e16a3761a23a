// The new-process dialog and the New command.

#include "AppFixture.h"

#include "app/frmNuevoProceso.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/ButtonToolBar.h"
#include "platform/controls/ListView.h"
#include "server/DocumentTypes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {
// Exercises the new-process dialog in two ways: built on its own and run through CreateNewProcess,
// or opened by the New command in a started application. Either way a callback is queued on the
// driver first, and it acts on the dialog's controls while the modal call is running. The tests
// then check what comes back: the name and type, or the documents, tools and menus of the
// application. Messages the dialog raises use up answers queued beforehand.
frmNuevoProceso& dialogOf(QDialog& d) { return static_cast<frmNuevoProceso&>(d); }

// Delivers a key press straight to the widget and handles it before returning, so the target needs
// no keyboard focus. No release follows. The event can live on the stack because sendEvent does
// not take ownership of it.
void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
}  // namespace

class NewProcessTest : public AppTest {};

TEST_F(NewProcessTest, TheDialogListsTheTypesAndHandsBackNameAndType) {
    frmNuevoProceso dialog;
    // The name goes both ways: its value fills the dialog's text box, and an accepted dialog
    // writes the box's text back. The type is output only here.
    QString name = QStringLiteral("Orders"), type;
    driver->answerModal([](QDialog& d) {
        frmNuevoProceso& f = dialogOf(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("New Business Process"));
        EXPECT_EQ(f.txtBusinessProcessName->text(), QStringLiteral("Orders"));
        ASSERT_EQ(f.lstViewTypeProcess->count(), 1);
        const platform::ListItem item = f.lstViewTypeProcess->item(1);
        EXPECT_EQ(item.key(), QStringLiteral("DAZUVA BPM Suite"));
        EXPECT_EQ(item.subItem(1), QStringLiteral("Generic process"));
        EXPECT_EQ(item.icon(), QStringLiteral("K1"));
        EXPECT_EQ(f.Image16.count(), 1);
        EXPECT_FALSE(f.Image32.picture(QStringLiteral("K1")).isNull());
        f.lstViewTypeProcess->setSelectedItem(item);
        f.txtBusinessProcessName->setText(QStringLiteral("  Orders and invoices "));
        f.tbActions->button(QStringLiteral("Aceptar"))->trigger();
    });
    EXPECT_TRUE(dialog.CreateNewProcess(name, type));
    // The blanks at both ends survive, so a caller that wants a trimmed name has to trim it.
    EXPECT_EQ(name, QStringLiteral("  Orders and invoices "));
    EXPECT_TRUE(type.startsWith(QLatin1String("<Vertical>")));
    EXPECT_TRUE(type.contains(QLatin1String("DAZUVA BPM Suite")));
}

TEST_F(NewProcessTest, TheDialogStaysOpenUntilItHasANameAndAType) {
    frmNuevoProceso dialog;
    QString name, type;
    driver->answerModal([this](QDialog& d) {
        frmNuevoProceso& f = dialogOf(d);
        // No name.
        f.tbActions->button(QStringLiteral("Aceptar"))->trigger();
        EXPECT_TRUE(f.isVisible());
        // A name but no type.
        f.txtBusinessProcessName->setText(QStringLiteral("   "));
        press(f.txtBusinessProcessName, Qt::Key_Return);
        EXPECT_TRUE(f.isVisible());
        // The views menu changes the list, not the selection.
        f.lstViewTypeProcess->setSelectedItem(f.lstViewTypeProcess->item(1));
        QMenu* views = f.tbActions->button(QStringLiteral("Vistas"))->menu();
        ASSERT_NE(views, nullptr);
        // Menu entries count from 0, so this is the fourth one, the Report view.
        views->actions().at(3)->trigger();
        EXPECT_EQ(f.lstViewTypeProcess->view(), platform::ListView::Report);
        EXPECT_TRUE(f.lstViewTypeProcess->selectedItem().isValid());
        // Escape in the list cancels.
        press(f.lstViewTypeProcess, Qt::Key_Escape);
        const QList<AskedRequest> asked = driver->messages();
        // Read after Escape, so the two refused attempts account for all the messages: neither
        // changing the view nor cancelling raises one.
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked.at(0).message.text, QStringLiteral("Please enter the name of the new process."));
        EXPECT_EQ(asked.at(1).message.text, QStringLiteral("Please choose the type of the new process."));
        EXPECT_EQ(asked.at(0).message.title, QStringLiteral("Dazuva"));
    });
    // One Ok for each of the two refusals. They are queued before CreateNewProcess, which does not
    // return until the dialog has closed.
    driver->answerMessage(MsgResult::Ok).answerMessage(MsgResult::Ok);
    EXPECT_FALSE(dialog.CreateNewProcess(name, type));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(type.isEmpty());
}

TEST_F(NewProcessTest, CancellingUsesNoNumberAndLeavesOnlyTheNoneProfile) {
    start();
    // A leftover entry, so that the check below shows the New command rebuilding the profile list
    // even though its dialog is cancelled.
    tool(QStringLiteral("ID_Perfil")).addItem(QStringLiteral("left over"));
    driver->answerModal([](QDialog& d) { dialogOf(d).tbActions->button(QStringLiteral("Cancelar"))->trigger(); });
    click(QStringLiteral("ID_New"));
    EXPECT_EQ(app().Documents.Count(), 0);
    ASSERT_EQ(tool(QStringLiteral("ID_Perfil")).listCount(), 1);
    EXPECT_EQ(tool(QStringLiteral("ID_Perfil")).list(0), QStringLiteral("[None]"));
    openThroughDialog(writeDocument(QStringLiteral("a.qmf")));
    // The first document opened after the cancelled dialog still gets K|1, so the number is taken
    // only when a document is really made.
    EXPECT_EQ(app().ActiveDocument()->DocKey, QStringLiteral("K|1"));
}

TEST_F(NewProcessTest, ATypeWithoutIconFilesOpensTheDialogWithTheDefaultIcons) {
    // A list with a single type whose name has no icons to go with it, put in place of the usual
    // templates.
    writeFile(QStringLiteral("types/Verticals.xml"),
              "<Verticals><Vertical><Id><![CDATA[Unknown type]]></Id>"
              "<Description><![CDATA[No icons]]></Description></Vertical></Verticals>");
    start();
    cCustomize().SetTemplatesFolder(root.filePath(QStringLiteral("types")));
    // The checks inside the callback run only if the dialog opens. Without this flag a New command
    // that opened nothing would pass.
    bool shown = false;
    driver->answerModal([&](QDialog& d) {
        frmNuevoProceso& f = dialogOf(d);
        shown = true;
        ASSERT_EQ(f.lstViewTypeProcess->count(), 1);
        // Compared as images, which means by their pixels, so two separately loaded copies of the
        // same icon count as equal.
        EXPECT_EQ(f.Image32.picture(QStringLiteral("K1")).toImage(),
                  DocumentTypes::TypeIcon(QString(), true).toImage());
        f.tbActions->button(QStringLiteral("Cancelar"))->trigger();
    });
    click(QStringLiteral("ID_New"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(driver->messages().isEmpty());
    EXPECT_EQ(app().Documents.Count(), 0);
}

TEST_F(NewProcessTest, AnAcceptedDialogCreatesTheFirstDocumentUnderItsCaption) {
    start();
    driver->answerModal([](QDialog& d) {
        frmNuevoProceso& f = dialogOf(d);
        f.lstViewTypeProcess->setSelectedItem(f.lstViewTypeProcess->item(1));
        // Return goes to the dialog itself, not to a control. The name box is left alone, and
        // since an empty name would be refused, the dialog must have offered one.
        press(&f, Qt::Key_Return);
    });
    app().AppDocNew();
    ASSERT_EQ(app().Documents.Count(), 1);
    const cDocument* document = app().ActiveDocument();
    EXPECT_EQ(document->DocKey, QStringLiteral("K|1"));
    EXPECT_EQ(document->Caption(), QStringLiteral("Process1"));
    // The caption is shown whole, and no recent-file entry is made.
    EXPECT_EQ(windowMenu().last(), QStringLiteral("Process1"));
    // The window's tool is found under the document's caption as its key.
    EXPECT_EQ(tool(QStringLiteral("Process1")).caption(), QStringLiteral("Process1"));
    EXPECT_TRUE(recentFileTools().isEmpty());
    EXPECT_TRUE(tool(QStringLiteral("ID_Save")).enabled());
}

// A type the user clicks is the chosen one in every view of the list, and every text of the
// dialog follows the interface language.
TEST_F(NewProcessTest, AClickedTypeIsChosenInEveryViewAndTheTextsFollowTheLanguage) {
    // What one interface language must show: the entries of the views menu in their order, and the
    // heading of the list's first column.
    struct Language {
        const char* name;
        QStringList views;
        QString heading;
    };
    const Language languages[] = {
        {"English", {"Tiles", "Icons", "List", "Details"}, QStringLiteral("Type")},
        {"Spanish", {"Mosaicos", "Iconos", "Lista", "Detalles"}, QStringLiteral("Tipo Producto")},
    };
    for (const Language& language : languages) {
        // Set before the dialog is built, and a new dialog is built for each of the eight rounds,
        // so the texts are made in this language.
        cCustomize().SetCurrentLanguage(QLatin1String(language.name));
        for (int view = 0; view < 4; ++view) {
            SCOPED_TRACE(std::string(language.name) + " view " + std::to_string(view));
            frmNuevoProceso dialog;
            QString name = QStringLiteral("Orders"), type;
            driver->answerModal([&](QDialog& d) {
                frmNuevoProceso& f = dialogOf(d);
                // Looks idle, but in Qt an explicit resize marks the size as set, so show() keeps
                // it instead of fitting the window to its contents.
                f.resize(f.size());
                f.show();
                QMenu* views = f.tbActions->button(QStringLiteral("Vistas"))->menu();
                ASSERT_NE(views, nullptr);
                QStringList shown;
                for (QAction* entry : views->actions()) shown << entry->text();
                EXPECT_EQ(shown, language.views);
                EXPECT_EQ(f.lstViewTypeProcess->columnText(1), language.heading);
                views->actions().at(view)->trigger();
                // The position in the menu is also the number of the view, so the loop's counter
                // serves for both.
                ASSERT_EQ(f.lstViewTypeProcess->view(), view);
                // Fetched after the switch, so that the click lands in the view now on display.
                QAbstractItemView* list = f.lstViewTypeProcess->currentView();
                const QRect item = list->visualRect(list->model()->index(0, 0));
                ASSERT_TRUE(item.isValid());
                // visualRect gives viewport coordinates, so the click goes to the viewport and not
                // to the list widget. Row 0 of the model is the list's item 1.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                f.tbActions->button(QStringLiteral("Aceptar"))->trigger();
            });
            EXPECT_TRUE(dialog.CreateNewProcess(name, type));
            EXPECT_TRUE(type.contains(QLatin1String("DAZUVA BPM Suite")));
            EXPECT_TRUE(driver->messages().isEmpty());
        }
    }
}
