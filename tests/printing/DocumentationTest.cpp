// The documentation of a process document: the wizard on the user's road (file, report filter,
// content language, template language, style), the generator's output read back with the
// program's own RTF reader, its refusals (a template outside the templates, a broken style, a
// file that cannot be written: a clear message, nothing half-written) and the style wizard.

#include "AppFixture.h"
#include "PrintTestSupport.h"

#include "docgen/DocGenerator.h"
#include "docgen/frmDocGenerator.h"
#include "docgen/frmReportStyles.h"
#include "diagram/DocumentView.h"
#include "docwindow/frmDocument.h"
#include "panels/frmTasks.h"
#include "platform/controls/ToolBarControl.h"
#include "document/cDocument.h"
#include "platform/ThreeD.h"
#include "platform/WholeFile.h"
#include "platform/cCustomize.h"
#include "platform/rtf/Rtf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The nets stand here in reverse, order 2 before order 1, so a report that comes out with net 1
// first has been sorted by Order and not by position. startWithTwoLanguages fills the two
// %ENTITIES% marks. The chosen profile's key is spelled PfrId here but PrfId in the process
// itself; both spellings are needed for the two to meet.
const char* const Filter =
    "<ReportsFilter>"
    "<ReportFilter><ReportId>3</ReportId><Description><![CDATA[Everything]]></Description>"
    "<Nets>"
    "<Net><Entities>%ENTITIES2%</Entities><Order>2</Order><NetId>2</NetId></Net>"
    "<Net><Entities>%ENTITIES1%</Entities><Order>1</Order><NetId>1</NetId></Net>"
    "</Nets>"
    "<Profiles><Profile><PfrId><![CDATA[Clerk]]></PfrId></Profile></Profiles></ReportFilter>"
    "</ReportsFilter>";

// One Language element as the document keeps it, used for descriptions, documentation and the
// language list alike. Text goes in as CDATA, so RTF braces and backslashes need no escaping, but
// a text holding the CDATA end mark would break the element.
QString languageEntry(const QString& language, const QString& text, bool isDefault) {
    // The three-argument arg() fills all the places in one pass, so a "%1" or "%2" inside the
    // given text is left as it is and not filled again.
    return QStringLiteral(
               "<Language><LanguageId><![CDATA[%1]]></LanguageId><Description><![CDATA[%2]]></Description>"
               "<Default>%3</Default></Language>")
        .arg(language, text, isDefault ? QStringLiteral("1") : QStringLiteral("0"));
}

// The images of a text document.
int imageCount(const QTextDocument& doc) {
    // Qt keeps neighbouring images of the same format in one fragment, with one object character
    // for each image. Adding the fragment's length therefore counts two equal pictures in a row as
    // 2, where counting fragments would give 1.
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) n += it.fragment().length();
    return n;
}

// A file that is missing or can't be opened gives an empty array, the same as an empty file. Tests
// that compare with known content notice both; tests that need the file to have content check for
// emptiness first.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Drives the wizard through the running application. Answers to dialogs and messages are queued on
// the driver before the click that raises them, so a test first prepares the document, then queues
// its answers, then clicks.
class DocumentationTest : public AppTest {
protected:
    // The sample in English and Spanish: every entity described in both languages, one
    // documented in Spanish as rich text, a report filter over both nets with all their
    // entities, and a profile.
    cDocument& startWithTwoLanguages() {
        // The application must run before the document is opened, but the file is still edited on
        // disk first: everything up to writeFile changes the sample as XML, and the application
        // sees just the finished result.
        start();
        path = writeDocument(QStringLiteral("docs/Orders.qmf"));
        XmlDocument dom;
        EXPECT_TRUE(dom.loadFile(path));
        XmlNode top = dom.documentElement();
        XmlNode languages = top.child("Languages");
        // Adds the language to the process's own list, without a description and not as the
        // default, so English stays the language the wizard preselects.
        XmlNode spanish = parseXmlElement(languageEntry(QStringLiteral("Spanish"), QString(), false));
        languages.appendChild(spanish);
        // Indexed directly by NetId, so slot 0 stays unused and the sample's nets must have the
        // ids 1 and 2. A sample with a net 3 would need a larger array and another mark in Filter.
        QString entities[3];
        for (const XmlNode& net : top.selectNodes(QStringLiteral("DovediREVaraz/Nets/Net"))) {
            const QString netId = net.child("NetId").text();
            int order = 0;
            for (XmlNode entity : net.child("Entities").children("Entity")) {
                const QString id = entity.child("EntityId").text();
                XmlNode list = entity.child("Properties").child("Description").child("Languages");
                // The sample's own descriptions go first, so each entity ends with exactly one
                // English and one Spanish text. Net 1, entity 2 gets "EN-1-2" and "ES-1-2", which
                // lets a test tell from the output which entity was written and in which language.
                list.removeAllChildren();
                XmlNode en = parseXmlElement(
                    languageEntry(QStringLiteral("English"), QStringLiteral("EN-%1-%2").arg(netId, id), true));
                XmlNode es = parseXmlElement(
                    languageEntry(QStringLiteral("Spanish"), QStringLiteral("ES-%1-%2").arg(netId, id), false));
                list.appendChild(en);
                list.appendChild(es);
                // The model object the entity stands for, as the report filters keep it.
                QString model = QStringLiteral("0");
                // A missing or non-numeric id counts as 0. The last key with a non-zero number
                // gives the model id, and an entity with none of the three keeps "0".
                for (const char* key : {"ActId", "SttId", "SubProId"})
                    if (entity.child(key).text().toInt() != 0) model = entity.child(key).text();
                // The counter starts again for each net, so the entities are numbered 1, 2, 3...
                // in document order. The first arg() call fills %1 to %3 together, and the chained
                // one then fills the place that is left, %4.
                entities[netId.toInt()] += QStringLiteral(
                                               "<Entity><EntityId>%1</EntityId><BPEntityId>%2</BPEntityId>"
                                               "<Type>%3</Type><Order>%4</Order></Entity>")
                                               .arg(id, model, entity.child("Type").text())
                                               .arg(++order);
            }
        }
        // Rich documentation in Spanish of the first net's second entity.
        XmlNode documented = top.selectSingleNode(
            QStringLiteral("DovediREVaraz/Nets/Net[NetId=1]/Entities/Entity[EntityId=2]/Documentation/Languages"));
        // The escape \'f3 is the letter o with an acute accent in the Windows Latin code page.
        // Bold covers just the first word, so a test can check that accents and character formats
        // both survive the way through the generator.
        XmlNode doc = parseXmlElement(languageEntry(
            QStringLiteral("Spanish"), QStringLiteral("{\\rtf1\\ansi {\\b Documentaci\\'f3n} rica\\par}"), false));
        documented.appendChild(doc);
        // From here on the document is edited as text. The two replacements look for the empty
        // elements exactly as the serializer writes them; if the sample ever came with these
        // elements filled, nothing would be replaced and the report filter or the profile would be
        // missing.
        QString text = dom.xml();
        text.replace(QStringLiteral("<ReportsFilter/>"), QString::fromLatin1(Filter)
                                                             .replace(QStringLiteral("%ENTITIES1%"), entities[1])
                                                             .replace(QStringLiteral("%ENTITIES2%"), entities[2]));
        // QString::replace changes every match, but the filter put in just before has a filled
        // Profiles element, so this one does not reach into it. The profile's id "Clerk" must
        // equal the one named in Filter.
        text.replace(QStringLiteral("<Profiles/>"),
                     QStringLiteral("<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><Documentation><Languages>") +
                         languageEntry(QStringLiteral("Spanish"), QStringLiteral("Atiende pedidos"), false) +
                         QStringLiteral("</Languages></Documentation><MenuItems/><Entities/></Profile></Profiles>"));
        // Overwrites the file that path names, and must come before openThroughDialog, or the
        // application would load the sample as it was.
        writeFile(QStringLiteral("docs/Orders.qmf"), text.toUtf8());
        openThroughDialog(path);
        // Lets the events posted while opening run before the active document is asked for.
        QCoreApplication::processEvents();
        output = root.filePath(QStringLiteral("out/Orders.doc"));
        // The generator refuses to write into a folder that does not exist, so the folder is made
        // here for the tests that expect a document.
        QDir().mkpath(root.filePath(QStringLiteral("out")));
        return *app().ActiveDocument();
    }

    // The cast is unchecked: it holds just because the dialog answered is the one opened by the
    // documentation command.
    static frmDocGenerator& wizard(QDialog& d) { return static_cast<frmDocGenerator&>(d); }
    static void press(QWidget* button) { static_cast<SSCommand*>(button)->click(); }
    // The selection is cleared first, so one entry is selected afterwards whatever the list had
    // preselected. A failed ASSERT leaves this helper alone and not the calling test, which goes
    // on with nothing new selected.
    static void choose(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->clearSelection();
        found.first()->setSelected(true);
    }

    // Through the five steps to Finish with these choices.
    void generate(const QString& language, const QString& templateLanguage, bool launch = true,
                  bool messageAfter = false) {
        // The lambda is stored now and runs once the click at the end opens the wizard. It
        // captures by reference, so the arguments and locals it uses must still be alive then; the
        // click therefore has to stay inside this method.
        driver->answerModal([&](QDialog& d) {
            frmDocGenerator& w = wizard(d);
            EXPECT_EQ(w.currentStep(), 1);
            EXPECT_FALSE(w.cmdBack->isVisible());
            EXPECT_FALSE(w.cmdNext->isEnabled()) << "no file chosen yet";
            press(w.cmdOpenFile);
            // The name offered in the save dialog comes from the open document, docs/Orders.qmf,
            // while the answer queued below is out/Orders.doc. That the two differ shows that the
            // user's choice wins over the proposal.
            EXPECT_TRUE(driver->asked.last().file.fileName.endsWith(QStringLiteral("/docs/Orders.doc")))
                << driver->asked.last().file.fileName.toStdString();
            ASSERT_TRUE(w.cmdNext->isEnabled());
            press(w.cmdNext);
            EXPECT_TRUE(w.cmdBack->isVisible());
            // The second step already has the document's one report filter selected, so Next can
            // be pressed without choosing.
            EXPECT_EQ(w.lstFilters->selectedItems().value(0)->text(), QStringLiteral("Everything"));
            press(w.cmdNext);
            choose(w.lstLanguages, language);
            press(w.cmdNext);
            EXPECT_FALSE(w.cmdNext->isEnabled()) << "no template language chosen yet";
            choose(w.lstTemplateLanguages, templateLanguage);
            press(w.cmdNext);
            EXPECT_EQ(w.cmdNext->text(), QStringLiteral("&Finish"));
            ASSERT_EQ(w.lstStyles->selectedItems().size(), 1);
            // Set before the last press, because pressing Finish generates the document and acts
            // on the check box at once.
            w.chkLaunch->setChecked(launch);
            press(w.cmdNext);
            EXPECT_FALSE(w.isVisible()) << "the wizard closes itself after generating";
        });
        // Answered in the order the wizard asks: the save dialog, then the message.
        driver->answerSaveFile(output);
        // Callers pass messageAfter where a message is due: without launching, with a broken style
        // and when no program opens the result. In the plain successful run no message comes, and
        // an answer queued for one would be left over.
        if (messageAfter) driver->answerMessage(MsgResult::Ok);
        click(QStringLiteral("ID_WordDocumentation"));
    }

    // The process document on disk, under the test's root folder; the wizard's proposed name is
    // derived from it.
    QString path;
    // The name given to the save dialog, and so the file the generator writes. Set in
    // startWithTwoLanguages, which must run before generate.
    QString output;
};

}  // namespace

// Generates in Spanish, then checks the result from three sides: the raw RTF for the two forms of
// each picture, the text read back for contents, order and bold, and the application for its image
// files and the net on display.
TEST_F(DocumentationTest, TheWizardWritesNetPicturesAndTheTextsInTheChosenLanguage) {
    cDocument& document = startWithTwoLanguages();
    // Read before the wizard runs, to be compared at the end with the net shown after the pictures
    // have been made.
    const qint32 shownNet = document.CurrentNetId();
    generate(QStringLiteral("Spanish"), QStringLiteral("Spanish"));

    EXPECT_TRUE(driver->messages().isEmpty());
    ASSERT_EQ(driver->openedDocuments, QStringList{output}) << "the document written is opened";
    const QByteArray bytes = bytesOf(output);
    ASSERT_FALSE(bytes.isEmpty());
    // Latin-1 maps each byte to one character, so the control words can be counted and the same
    // string given to the RTF reader without loss.
    const QString rtf = QString::fromLatin1(bytes);
    EXPECT_EQ(rtf.count(QStringLiteral("\\emfblip")), 2) << "one metafile per net";
    EXPECT_EQ(rtf.count(QStringLiteral("\\pngblip")), 2) << "with its PNG alternative";

    QTextDocument read;
    // Reading back with the program's own reader checks that the output is understood as a
    // document, which counting control words in the raw text can't show.
    platform::rtf::read(rtf, read);
    EXPECT_EQ(imageCount(read), 2) << "a reader without metafiles finds the pictures";
    const QString text = read.toPlainText();
    // The ES texts name net and entity, the next two come from the rich documentation and the
    // profile, and "Everything" is the report filter's description. "Redes" and "Perfiles" are
    // headings supplied by the style of the template language. The accented letter is written as
    // its two UTF-8 bytes; the n after the second escape is no hex digit, so the escape ends
    // there.
    for (const char* expected : {"ES-1-2", "ES-1-3", "ES-2-2", "Documentaci\xc3\xb3n rica", "Atiende pedidos", "Redes",
                                 "Perfiles", "Everything"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Every entity has a Spanish description, so there is no cause to fall back to the default
    // language, and a single EN- text means the language choice was ignored.
    EXPECT_FALSE(text.contains(QStringLiteral("EN-"))) << text.toStdString();
    // The report's order: the first net before the second.
    EXPECT_LT(text.indexOf(QStringLiteral("ES-1-2")), text.indexOf(QStringLiteral("ES-2-2")));
    // The rich documentation keeps its bold.
    bool bold = false;
    // Fragments split where the character format changes, so the bold word and the plain " rica"
    // after it are separate ones. Any weight above Medium counts as bold, whatever exact weight
    // the reader sets.
    for (QTextBlock b = read.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(QString::fromUtf8("Documentaci\xc3\xb3n")))
                bold = it.fragment().charFormat().fontWeight() > QFont::Medium;
    EXPECT_TRUE(bold);

    // The pictures lie in the word-images folder; the net shown before is shown again.
    const QDir images(cCustomize().GetWordImagesFolder());
    // The files are named by net id, one metafile and one PNG for each of the two nets in the
    // filter.
    for (const char* name : {"1.emf", "1.png", "2.emf", "2.png"})
        EXPECT_TRUE(images.exists(QLatin1String(name))) << name;
    EXPECT_EQ(document.CurrentNetId(), shownNet);
}

// The counterpart in English: with the launch box off nothing is opened, and the one message must
// carry the full path. The last two checks mirror the Spanish test, with the English text present
// and the Spanish one absent.
TEST_F(DocumentationTest, WithoutLaunchTheUserIsToldWhereTheDocumentIs) {
    startWithTwoLanguages();
    generate(QStringLiteral("English"), QStringLiteral("English"), false, true);
    EXPECT_TRUE(driver->openedDocuments.isEmpty());
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(driver->messages()[0].message.text, QStringLiteral("The documentation was written to ") + output);
    QTextDocument read;
    platform::rtf::read(QString::fromLatin1(bytesOf(output)), read);
    EXPECT_TRUE(read.toPlainText().contains(QStringLiteral("EN-1-2")));
    EXPECT_FALSE(read.toPlainText().contains(QStringLiteral("ES-1-2")));
}

// An error met while reading the style must surface as one message that names the style file,
// leave the earlier output as it was, and keep the launch from happening although the launch box
// is on.
TEST_F(DocumentationTest, ABrokenStyleIsToldAndNothingIsWrittenNorOpened) {
    startWithTwoLanguages();
    const QString style = QDir(docgen::templatesFolder(cCustomize().GetDocumentationFolder()))
                              .filePath(QStringLiteral("English/Classic/style.xml"));
    // Makes sure the path is that of a style that exists, so that the next line spoils the style
    // the wizard will really use and does not just create a stray file.
    ASSERT_TRUE(QFile::exists(style));
    // writeFile takes names relative to the test's root, hence the conversion. The text stops with
    // both elements open, so it can't be parsed as XML.
    writeFile(QDir(root.path()).relativeFilePath(style), "<Style><Fonts>");
    // Known content at the output path: an early truncation, a partial write or a deletion would
    // each change what bytesOf returns at the end.
    writeFile(QStringLiteral("out/Orders.doc"), "the document before");
    generate(QStringLiteral("English"), QStringLiteral("English"), true, true);
    ASSERT_EQ(driver->messages().size(), 1);
    const QString message = driver->messages()[0].message.text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("style.xml"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\r\nSource: "))) << message.toStdString();
    EXPECT_EQ(bytesOf(output), QByteArray("the document before"));
    EXPECT_TRUE(driver->openedDocuments.isEmpty());
}

// Walks the steps in both directions and then cancels, checking what each page preselects, when
// Next is enabled and how its caption changes. Save dialog answers are queued inside the lambda,
// each just before the press that uses it.
TEST_F(DocumentationTest, TheWizardStepsBackAndForth) {
    startWithTwoLanguages();
    driver->answerModal([&](QDialog& d) {
        frmDocGenerator& w = wizard(d);
        // A cancelled save dialog keeps the box empty; a name of another kind gets ".doc".
        driver->answerSaveFile(QString());
        press(w.cmdOpenFile);
        EXPECT_TRUE(w.txtFileName->text().isEmpty());
        EXPECT_FALSE(w.cmdNext->isEnabled());
        // The ending is added and not exchanged: notes.txt becomes notes.txt.doc, so the name the
        // user typed stays recognisable in full.
        driver->answerSaveFile(root.filePath(QStringLiteral("notes.txt")));
        press(w.cmdOpenFile);
        EXPECT_EQ(w.OutputFileName(), root.filePath(QStringLiteral("notes.txt.doc")));
        // The presses go from step 1 to 2, back to 1, then on to 2 and 3, where the content
        // languages are listed. The chosen file name outlives the way back, since Next works again
        // without a new save dialog.
        press(w.cmdNext);
        press(w.cmdBack);
        EXPECT_EQ(w.currentStep(), 1);
        EXPECT_FALSE(w.cmdBack->isVisible());
        press(w.cmdNext);
        press(w.cmdNext);
        EXPECT_EQ(w.lstLanguages->selectedItems().value(0)->text(), QStringLiteral("English")) << "the default";
        press(w.cmdNext);
        // Unlike the content language, the template language has no preselection; the user has to
        // pick one of the two shipped, English or Spanish.
        EXPECT_TRUE(w.lstTemplateLanguages->selectedItems().isEmpty());
        EXPECT_EQ(w.lstTemplateLanguages->count(), 2);
        choose(w.lstTemplateLanguages, QStringLiteral("Spanish"));
        press(w.cmdNext);
        // The style list follows the template language: choosing Spanish offers "Clasico", already
        // selected, where English has "Classic".
        EXPECT_EQ(w.lstStyles->selectedItems().value(0)->text(), QStringLiteral("Clasico"));
        keepPicture(d, QStringLiteral("documentation-wizard.png"), root.path());
        // Going back from the last step must turn "Finish" into "Next" again, as the same button
        // serves both.
        press(w.cmdBack);
        EXPECT_EQ(w.cmdNext->text(), QStringLiteral("&Next >>"));
        press(w.cmdCancel);
    });
    click(QStringLiteral("ID_WordDocumentation"));
    EXPECT_TRUE(driver->messages().isEmpty());
    // The file name had been accepted several steps earlier, so this shows that choosing a name
    // creates nothing by itself and that cancelling leaves no file behind.
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("notes.txt.doc"))));
}

// Changes the document first, so that opening the wizard has something to save, then checks the
// file on disk, the text on the first page and the proposal in the save dialog against one
// another.
TEST_F(DocumentationTest, TheFirstPageSaysTheProcessWasSavedAndWhichNameTheFileButtonProposes) {
    cDocument& document = startWithTwoLanguages();
    // A change of the user's: a new task.
    DocumentView::of(document)
        ->Window()
        ->tasksPanel()
        ->toolbar()
        .tool(QStringLiteral("ID_NewTask"))
        .action()
        ->trigger();
    // Without a real change the later check that the document is unchanged would pass even if the
    // wizard saved nothing.
    ASSERT_TRUE(document.IsChanged());
    const QString proposed = frmDocGenerator::DefaultOutputName(document.Caption());
    ASSERT_TRUE(proposed.endsWith(QStringLiteral("/docs/Orders.doc"))) << proposed.toStdString();
    driver->answerModal([&](QDialog& d) {
        frmDocGenerator& w = wizard(d);
        // By the time the first page is up the change has been saved. The next line reads the file
        // itself, because a cleared change flag alone would not prove that the task reached the
        // disk.
        EXPECT_FALSE(document.IsChanged());
        EXPECT_TRUE(QString::fromUtf8(bytesOf(path)).contains(QStringLiteral("<TaskId>")));
        EXPECT_EQ(w.lblSaved->text(),
                  QStringLiteral("The process was saved: its documentation is made from the saved file. "
                                 "The button \"...\" proposes ") +
                      QDir::toNativeSeparators(proposed) + QLatin1Char('.'));
        // The box takes a name only from the file button, which proposes it.
        QTest::keyClicks(w.txtFileName, QStringLiteral("typed.doc"));
        EXPECT_TRUE(w.txtFileName->text().isEmpty());
        EXPECT_FALSE(w.cmdNext->isEnabled());
        driver->answerSaveFile(QString());
        press(w.cmdOpenFile);
        EXPECT_EQ(driver->asked.last().file.fileName, proposed);
        press(w.cmdCancel);
    });
    click(QStringLiteral("ID_WordDocumentation"));
    // No answer left over means that the save dialog really came up and took its cancelled answer.
    EXPECT_EQ(driver->pendingAnswers(), 0);
    EXPECT_TRUE(driver->messages().isEmpty());
}

// The launch is tried and fails. The attempt is still recorded by the driver, the message gives
// both the failure and the path, and the finished document stays on disk.
TEST_F(DocumentationTest, WhenNoProgramOpensTheDocumentTheUserIsToldSoAndWhereItIs) {
    startWithTwoLanguages();
    driver->launchesSucceed = false;
    generate(QStringLiteral("English"), QStringLiteral("English"), true, true);
    ASSERT_EQ(driver->openedDocuments, QStringList{output});
    ASSERT_EQ(driver->messages().size(), 1);
    EXPECT_EQ(
        driver->messages()[0].message.text,
        QStringLiteral("Can't Launch File.\n\nNo program on this computer could open ") + output + QLatin1Char('.'));
    EXPECT_TRUE(QFileInfo(output).isFile());
}

// Needs no application, as the name is worked out from the caption's text alone. The ending is
// compared with case: Order.qmf becomes Order.doc, while Order.QMF is not recognised and becomes
// Order.QMF.doc. A name without an ending gets ".doc", and a name that is nothing but ".qmf"
// becomes ".doc".
TEST(DocumentationName, TheDefaultNameReplacesTheDocumentsEndingExactly) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("C:\\Models\\Order.qmf"), QStringLiteral("C:\\Models\\Order.doc")},
        {QStringLiteral("C:\\Models\\Order.QMF"), QStringLiteral("C:\\Models\\Order.QMF.doc")},
        {QStringLiteral("/home/a/Process 1"), QStringLiteral("/home/a/Process 1.doc")},
        {QStringLiteral(".qmf"), QStringLiteral(".doc")},
    };
    for (const auto& [caption, expected] : cases) EXPECT_EQ(frmDocGenerator::DefaultOutputName(caption), expected);
}

// Calls the generator and the style wizard directly, without the documentation wizard. SetUp
// leaves a request that succeeds as it stands, so each test changes the one thing it is about and
// any failure can be put down to that change.
class DocumentationGenerator : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        folder = cCustomize().GetDocumentationFolder();
        // The smallest document used here: one report filter with id 1 and no nets or profiles.
        // Its id has to match request.reportId below, because an unknown filter is a failure.
        request.documentXml = QStringLiteral(
            "<BPDefinition><Languages/><ReportsFilter><ReportFilter><ReportId>1</ReportId><Description>R</Description>"
            "<Nets/><Profiles/></ReportFilter></ReportsFilter><DovediREVaraz><Nets/></DovediREVaraz>"
            "<DazuvaBPEngine><BusinessProcess><Properties/></BusinessProcess></DazuvaBPEngine></BPDefinition>");
        request.documentationFolder = folder;
        request.languageId = QStringLiteral("English");
        // A template is named by language and style, relative to the Templates folder inside the
        // documentation folder.
        request.templatePath = QStringLiteral("English\\Classic");
        request.reportId = 1;
        request.outputFile = root.filePath(QStringLiteral("doc.doc"));
    }
    // The documentation folder of this test run; the styles lie below it in Templates, by
    // language.
    QString folder;
    docgen::Request request;
};

// Tries template names of every shape against one output file. A refused name must raise a Failure
// with a description and leave the file's old content; an accepted one must replace it with RTF.
TEST_F(DocumentationGenerator, TemplatesAreFoundOnlyInsideTheTemplatesFolder) {
    // The folder outside holds a style file of its own, so the paths leading there have something
    // to find and are refused for where they lead.
    writeFile(QStringLiteral("outside/style.xml"), "<Style/>");
    writeFile(QStringLiteral("doc.doc"), "before");
    QDir(folder).mkpath(QStringLiteral("Templates/English/ Spaced "));
    // QFile::copy makes no folders, so the one with blanks around its name is created just before.
    // The copy is a complete style, which lets the case with the exact name succeed.
    QFile::copy(QDir(folder).filePath(QStringLiteral("Templates/English/Classic/style.xml")),
                QDir(folder).filePath(QStringLiteral("Templates/English/ Spaced /style.xml")));
    // The link lies inside the templates folder and its name looks like any style's; just
    // following it shows that it ends outside.
    QFile::link(root.filePath(QStringLiteral("outside")),
                QDir(folder).filePath(QStringLiteral("Templates/English/Link")));
    struct Case {
        const char* name;
        QString templatePath;
        bool works;
    };
    // What works has exactly two names, a language and a style, joined by either slash. One name
    // is too few and three are too many. A ".." is refused even in English\..\Spanish, which would
    // stay inside the templates folder, and blanks count, so " Spaced " and "Spaced" are different
    // styles.
    const std::vector<Case> cases = {
        {"a shipped style", QStringLiteral("English\\Classic"), true},
        {"with a forward slash", QStringLiteral("Spanish/Clasico"), true},
        {"blanks are part of the name", QStringLiteral("English\\ Spaced "), true},
        {"blanks are not trimmed", QStringLiteral("English\\Spaced"), false},
        {"up and out", QStringLiteral("..\\..\\outside"), false},
        {"up inside the name", QStringLiteral("English\\..\\Spanish"), false},
        {"absolute", root.filePath(QStringLiteral("outside")), false},
        {"a language alone", QStringLiteral("English"), false},
        {"too deep", QStringLiteral("English\\Classic\\x"), false},
        {"a link leading out", QStringLiteral("English\\Link"), false},
        {"a missing style", QStringLiteral("English\\Modern"), false},
        {"empty", QString(), false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        request.templatePath = tc.templatePath;
        // Written anew for each case, since a case that works replaces the file and would leave
        // RTF for the next comparison.
        writeFile(QStringLiteral("doc.doc"), "before");
        // Just a Failure is caught; an exception of another type leaves the loop and fails the
        // test, so refusals must come in the program's own error type.
        bool failed = false;
        try {
            docgen::GenerateDocumentations(request);
        } catch (const Failure& f) {
            failed = true;
            EXPECT_FALSE(f.description.isEmpty());
        }
        EXPECT_EQ(failed, !tc.works);
        const QByteArray after = bytesOf(request.outputFile);
        if (tc.works) {
            EXPECT_TRUE(platform::rtf::isRtf(QString::fromLatin1(after)));
        } else {
            EXPECT_EQ(after, QByteArray("before"));
        }
    }
}

// Each case spoils one part of a valid request and must end in a Failure with no new file. The
// last part covers a write that fails midway, where a file already exists and has to survive.
TEST_F(DocumentationGenerator, AFileThatCannotBeWrittenOrAnUnknownFilterFailsWithoutAHalfFile) {
    struct Case {
        const char* name;
        // Changes a copy of the fixture's request, so each case says just what differs from a
        // request that works.
        std::function<void(docgen::Request&)> change;
        // Empty where the case has no path to look for, as with a blank file name; the check
        // afterwards is then skipped.
        QString file;  // what must not exist afterwards
    };
    const std::vector<Case> cases = {
        {"no such folder", [&](docgen::Request& r) { r.outputFile = root.filePath(QStringLiteral("missing/x.doc")); },
         root.filePath(QStringLiteral("missing/x.doc"))},
        {"a path through a file",
         [&](docgen::Request& r) { r.outputFile = root.filePath(QStringLiteral("doc.doc/x.doc")); },
         root.filePath(QStringLiteral("doc.doc/x.doc"))},
        {"no file chosen", [&](docgen::Request& r) { r.outputFile = QStringLiteral("  "); }, QString()},
        {"an unknown report filter",
         [&](docgen::Request& r) {
             // The document has report 1 alone, so 9 is not found. The output name is changed too,
             // because doc.doc exists already and its presence would say nothing.
             r.reportId = 9;
             r.outputFile = root.filePath(QStringLiteral("new.doc"));
         },
         root.filePath(QStringLiteral("new.doc"))},
        {"a document that is no XML",
         [&](docgen::Request& r) {
             r.documentXml = QStringLiteral("<BP");
             r.outputFile = root.filePath(QStringLiteral("new.doc"));
         },
         root.filePath(QStringLiteral("new.doc"))},
    };
    // Must exist before the cases run: "doc.doc/x.doc" fails because doc.doc is a file and can't
    // serve as a folder.
    writeFile(QStringLiteral("doc.doc"), "before");
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A fresh copy per case keeps one case's change from reaching the next, and leaves request
        // valid for the full-disk check below.
        docgen::Request r = request;
        tc.change(r);
        EXPECT_THROW(docgen::GenerateDocumentations(r), Failure);
        if (!tc.file.isEmpty()) {
            EXPECT_FALSE(QFile::exists(tc.file));
        }
    }
    // A full disk: the file that was there stays as it was.
    writeFile(QStringLiteral("doc.doc"), "before");
    // On Linux, every write to /dev/full fails with "no space left on device", which gives a full
    // disk without filling one.
    WholeFile::redirectForTests(QStringLiteral("/dev/full"));
    EXPECT_THROW(docgen::GenerateDocumentations(request), Failure);
    // The redirection is static state and would reach the tests that run afterwards. The check
    // before it is an EXPECT and not an ASSERT, so this line is reached even when that check
    // fails.
    WholeFile::redirectForTests(QString());
    EXPECT_EQ(bytesOf(request.outputFile), QByteArray("before"));
}

// A small document that reaches every part of the generator: nets and entities out of their
// order (ties kept in the order chosen), a chosen entity or net the document lacks, texts in the
// content language or the default one, an entity without text, plain and rich texts, line
// ends, characters outside ASCII, RTF's own characters, activity attributes in both forms, a
// profile without its twin, a net picture of each kind.
const char* const PinnedDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<BPDefinition><Languages/>
<ReportsFilter><ReportFilter><ReportId>4</ReportId><Description><![CDATA[Pinned]]></Description><Nets>
<Net><Entities><Entity><EntityId>3</EntityId><Order>2</Order></Entity><Entity><EntityId>1</EntityId><Order>1</Order></Entity><Entity><EntityId>2</EntityId><Order>2</Order></Entity><Entity><EntityId>9</EntityId><Order>3</Order></Entity></Entities><Order>2</Order><NetId>1</NetId></Net>
<Net><Entities><Entity><EntityId>1</EntityId><Order>1</Order></Entity></Entities><Order>1</Order><NetId>2</NetId></Net>
<Net><Entities/><Order>3</Order><NetId>7</NetId></Net>
</Nets><Profiles><Profile><PfrId><![CDATA[Clerk]]></PfrId></Profile><Profile><PfrId><![CDATA[Nobody]]></PfrId></Profile></Profiles></ReportFilter></ReportsFilter>
<DovediREVaraz><Nets>
<Net><NetId>1</NetId><Description><![CDATA[Main net]]></Description>
<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[First line
Second – line]]></Description><Default>1</Default></Language></Languages></Documentation>
<Entities>
<Entity><EntityId>1</EntityId><Type>Activity</Type><ActId>5</ActId><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Check order]]></Description><Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[Revisar pedido]]></Description><Default>0</Default></Language></Languages>
<Properties><Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Checks {the} order\ fully	now]]></Description><Default>1</Default></Language></Languages></Description></Properties>
<Documentation><Languages><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[{\rtf1\ansi {\b Revisi\'f3n} {\i completa}\par Otra l\'ednea\par}]]></Description><Default>0</Default></Language></Languages></Documentation></Entity>
<Entity><EntityId>2</EntityId><Type>State</Type><SttId>3</SttId><Languages/></Entity>
<Entity><EntityId>3</EntityId><Type>Subprocess</Type><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Ship]]></Description><Default>1</Default></Language></Languages></Entity>
</Entities></Net>
<Net><NetId>2</NetId><Description><![CDATA[Sub net € ✓]]></Description><Entities>
<Entity><EntityId>1</EntityId><Type>Activity</Type><ActId>6</ActId><Languages><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[Cobrar]]></Description><Default>1</Default></Language></Languages></Entity>
</Entities></Net>
</Nets></DovediREVaraz>
<DazuvaBPEngine><BusinessProcess>
<Properties><Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Orders]]></Description><Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[Pedidos]]></Description><Default>0</Default></Language></Languages></Description><Author><![CDATA[Ana Pérez]]></Author><Comments><![CDATA[日本]]></Comments></Properties>
<Documentation><Languages><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[{\rtf1\ansi {\b Proceso} de {\ul pedidos}\par}]]></Description><Default>1</Default></Language></Languages></Documentation>
<Activities>
<Activity><ActId>5</ActId><ActivityAttributes><ActivityAttribute><AtrId>Amount</AtrId></ActivityAttribute><ActivityAttribute><AtrId>ActividadFinal</AtrId></ActivityAttribute><AtrId>Customer</AtrId><AtrId>Unknown</AtrId></ActivityAttributes></Activity>
<Activity><ActId>6</ActId><ActivityAttributes/></Activity>
</Activities>
<Attributes>
<Attribute><AtrId>Amount</AtrId><Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Amount]]></Description><Default>1</Default></Language><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[Importe]]></Description><Default>0</Default></Language></Languages></Description><Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[In euros]]></Description><Default>1</Default></Language></Languages></Documentation></Attribute>
<Attribute><AtrId>Customer</AtrId><Description/></Attribute>
</Attributes>
<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><Documentation><Languages><Language><LanguageId><![CDATA[Spanish]]></LanguageId><Description><![CDATA[Atiende pedidos]]></Description><Default>1</Default></Language></Languages></Documentation></Profile></Profiles>
</BusinessProcess></DazuvaBPEngine></BPDefinition>
)";

// Rich texts of every shape the generator passes on: font and colour tables of their own,
// alignments (the first paragraph of a text takes the documentation's own, the others keep
// theirs), pictures inside the text (twice in a row, and one that is no picture), breaks and
// tabs, an empty text and an empty paragraph; plain texts with CR LF, CR, LF and paragraph
// separators inside names, labels and documentation ({CR}, {PS}, {LS}, {OBJ}: CR, U+2029, U+2028,
// U+FFFC).
const char* const RichDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<BPDefinition><Languages/>
<ReportsFilter><ReportFilter><ReportId>2</ReportId><Description><![CDATA[Rich]]></Description><Nets>
<Net><Entities><Entity><EntityId>1</EntityId><Order>1</Order></Entity><Entity><EntityId>2</EntityId><Order>2</Order></Entity><Entity><EntityId>3</EntityId><Order>3</Order></Entity></Entities><Order>1</Order><NetId>1</NetId></Net>
</Nets><Profiles><Profile><PfrId><![CDATA[Clerk]]></PfrId></Profile></Profiles></ReportFilter></ReportsFilter>
<DovediREVaraz><Nets>
<Net><NetId>1</NetId><Description><![CDATA[Main
net]]></Description>
<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fcharset0 Courier New;}}
{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}
\pard\qc\f0\fs20 Centred \b bold\b0  first\par
\pard\qr\cf1 right \cf2\i blue\i0\cf0\par
\pard\qj\f1\fs28\ul justified\ulnone  \strike gone\strike0\line next\tab tab\par
\pard\par
\pard {\pict\pngblip\picwgoal300\pichgoal150 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082}{\pict\pngblip\picwgoal300\pichgoal150 89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da636460f85f0f0002870180eb47ba920000000049454e44ae426082} two pictures {\pict\pngblip 00ff}and none\par
\u1046?\u1091? end}]]></Description><Default>1</Default></Language></Languages></Documentation>
<Entities>
<Entity><EntityId>1</EntityId><Type>Activity</Type><ActId>5</ActId><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Two
lines]]></Description><Default>1</Default></Language></Languages>
<Properties><Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[a

b{CR}c{CR}
d{LS}e]]></Description><Default>1</Default></Language></Languages></Description></Properties>
<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[{\rtf1 }]]></Description><Default>1</Default></Language></Languages></Documentation></Entity>
<Entity><EntityId>2</EntityId><Type>State</Type><SttId>3</SttId><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Wait  for it]]></Description><Default>1</Default></Language></Languages>
<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[{\rtf1\ansi{\fonttbl{\f0 Arial;}{\f3 Georgia;}}{\colortbl;\red0\green128\blue0;}\pard\qr\f3\cf1 green Georgia\par\pard\qc\f0 centred\par}]]></Description><Default>1</Default></Language></Languages></Documentation></Entity>
<Entity><EntityId>3</EntityId><Type>Subprocess</Type><Languages/></Entity>
</Entities></Net>
</Nets></DovediREVaraz>
<DazuvaBPEngine><BusinessProcess>
<Properties><Description><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[Rich]]></Description><Default>1</Default></Language></Languages></Description><Author><![CDATA[Ana]]></Author><Comments><![CDATA[one
two{PS}three	four{CR}
{OBJ}five]]></Comments></Properties>
<Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[plain one
plain two]]></Description><Default>1</Default></Language></Languages></Documentation>
<Activities><Activity><ActId>5</ActId><ActivityAttributes><AtrId>Amount</AtrId></ActivityAttributes></Activity></Activities>
<Attributes><Attribute><AtrId>Amount</AtrId><Description/><Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[{\rtf1\pard\qc In {\b euros}\par\pard\qr only}]]></Description><Default>1</Default></Language></Languages></Documentation></Attribute></Attributes>
<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><Documentation><Languages><Language><LanguageId><![CDATA[English]]></LanguageId><Description><![CDATA[{\rtf1\ansi\deff0{\fonttbl{\f0 Verdana;}}\f0\fs30 Serves {\cf1 orders}\par}]]></Description><Default>1</Default></Language></Languages></Documentation></Profile></Profiles>
</BusinessProcess></DazuvaBPEngine></BPDefinition>
)";

// Carries its own fonts and labels, and all of them go into the expected files: changing a font, a
// size or a word here means that both pinned RTF files must be made again.
const char* const PinnedStyle = R"(<Style><Fonts>
<Body><FontName>Times New Roman</FontName><FontSize>11</FontSize><Bold>0</Bold><Italic>0</Italic><Color>000000</Color></Body>
<Title><FontName>Arial</FontName><FontSize>22</FontSize><Bold>1</Bold><Italic>0</Italic><Color>1F3864</Color></Title>
<Heading1><FontName>Arial</FontName><FontSize>16</FontSize><Bold>1</Bold><Italic>0</Italic><Color>1F3864</Color></Heading1>
<Heading2><FontName>Arial</FontName><FontSize>13</FontSize><Bold>1</Bold><Italic>0</Italic><Color>2E5496</Color></Heading2>
<Label><FontName>Times New Roman</FontName><FontSize>11</FontSize><Bold>1</Bold><Italic>0</Italic><Color>404040</Color></Label>
</Fonts><Texts>
<Author>Author</Author><Comments>Comments</Comments><Report>Report</Report><Nets>Nets</Nets>
<Description>Description</Description><Documentation>Documentation</Documentation><Type>Type</Type>
<ActivityAttributes>Attributes of the activity</ActivityAttributes><Attributes>Attributes</Attributes>
<Profiles>Profiles</Profiles><Activity>Activity</Activity><State>State</State><Subprocess>Subprocess</Subprocess>
</Texts></Style>)";

// The generated texts of two small documents stay what they were, byte for byte, whether the
// generator parses the text or reads the tree in place (which it leaves as it was).
TEST_F(DocumentationGenerator, TheDocumentationOfSmallDocumentsIsPinned) {
    // Pictures are found by net id: net 1 has just a PNG and net 2 just a metafile, so the pinned
    // document takes both ways of embedding a picture. The rich document has net 1 alone.
    writeFile(QStringLiteral("images/1.png"),
              QByteArray::fromBase64(
                  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5Er"
                  "kJggg=="));
    // A metafile's header: type, size, then its bounds (0, 0, 199, 99).
    writeFile(QStringLiteral("images/2.emf"),
              QByteArray::fromHex("0100000020000000000000000000000000c700000063000000000000000000000000"));
    // A style of its own, so that a change to the shipped ones leaves this text alone.
    const QDir pinned(QDir(folder).filePath(QStringLiteral("Templates/English/Pinned")));
    QDir().mkpath(pinned.path());
    QFile style(pinned.filePath(QStringLiteral("style.xml")));
    ASSERT_TRUE(style.open(QIODevice::WriteOnly));
    style.write(PinnedStyle);
    // Closing writes out what is still buffered; the generator opens the same file by itself later
    // on.
    style.close();
    request.templatePath = QStringLiteral("English\\Pinned");
    request.imagesFolder = root.filePath(QStringLiteral("images"));

    struct Case {
        const char* document;
        qint32 reportId;
        const char* language;
        const char* expected;
    };
    // The report ids must be those inside the documents, 4 and 2. The first case asks for Spanish
    // content under English headings, so texts without a Spanish version take the default one; the
    // second stays in English and is about formats and line ends.
    const Case cases[] = {
        {PinnedDocument, 4, "Spanish", "pinned-documentation.rtf"},
        {RichDocument, 2, "English", "pinned-rich-documentation.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        docgen::Request r = request;
        r.languageId = QString::fromLatin1(c.language);
        r.reportId = c.reportId;
        // The marks stand for characters that would be invisible or altered in the source text,
        // and are put in before any parsing. PinnedDocument has none of them; its "{the}" is meant
        // to stay as text with braces.
        r.documentXml = QString::fromUtf8(c.document)
                            .replace(QStringLiteral("{CR}"), QStringLiteral("\r"))
                            .replace(QStringLiteral("{PS}"), QString(QChar::ParagraphSeparator))
                            .replace(QStringLiteral("{LS}"), QString(QChar::LineSeparator))
                            .replace(QStringLiteral("{OBJ}"), QString(QChar::ObjectReplacementCharacter));
        const QByteArray expected = bytesOf(QStringLiteral(PRINTING_TEST_DATA "/") + QString::fromLatin1(c.expected));
        // A missing data file reads as empty, and this stops the test with that cause instead of a
        // long comparison.
        ASSERT_FALSE(expected.isEmpty());
        // The comparison is made on std::string, which the test framework can print when the texts
        // differ.
        EXPECT_EQ(docgen::documentationRtf(r).toLatin1().toStdString(), expected.toStdString());

        XmlDocument dom;
        ASSERT_TRUE(dom.loadText(r.documentXml));
        const QString before = dom.xml();
        r.definition = dom.documentElement();
        // With the text cleared, the second run can draw on the parsed tree alone. The tree
        // belongs to dom, which must live until the call is done.
        r.documentXml.clear();
        EXPECT_EQ(docgen::documentationRtf(r).toLatin1().toStdString(), expected.toStdString());
        // The edit count shows that nothing was changed even for a moment, while the comparison of
        // the text after it would miss a change that was undone again.
        EXPECT_EQ(dom.edits(), 0u);
        EXPECT_EQ(dom.xml(), before);
    }
}

// Takes one style through its life on disk: copied from the shipped one, refused under bad names,
// renamed, then deleted after a confirmation. The folder is checked beside the list, so that what
// the wizard shows and what exists can't drift apart unnoticed.
TEST_F(DocumentationGenerator, TheStyleWizardCopiesRenamesAndDeletesStyles) {
    const QDir english(QDir(folder).filePath(QStringLiteral("Templates/English")));
    frmReportStyles wizard;
    // The form is not shown in this test, so its lists are filled by calling Load directly.
    wizard.Load();
    EXPECT_EQ(wizard.cmbLanguages->currentText(), QStringLiteral("English"));
    ASSERT_EQ(wizard.lstStyles->count(), 1);

    wizard.CopyStyle(QStringLiteral("Modern"));
    EXPECT_TRUE(english.exists(QStringLiteral("Modern/style.xml")));
    EXPECT_EQ(wizard.lstStyles->count(), 2);
    // Refused are an empty name, the parent folder, names with either kind of slash, which would
    // point into another folder, and "Modern", which the copy above has just taken.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                               QStringLiteral("Modern")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(wizard.CopyStyle(bad), Failure);
    }
    // After five refusals the folder still holds exactly the two styles, so a refused copy leaves
    // no folder behind. The extra brackets around the list keep its comma from splitting the
    // macro's arguments.
    EXPECT_EQ(english.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Classic"), QStringLiteral("Modern")}));

    wizard.lstStyles->findItems(QStringLiteral("Modern"), Qt::MatchExactly).first()->setSelected(true);
    wizard.RenameStyle(QStringLiteral("Modern 2"));
    EXPECT_TRUE(english.exists(QStringLiteral("Modern 2/style.xml")));
    // The old name must be gone, which tells a rename from a second copy.
    EXPECT_FALSE(english.exists(QStringLiteral("Modern")));

    // Cleared first so that "Modern 2" alone is selected when Delete is clicked, and the shipped
    // style can't be deleted with it.
    wizard.lstStyles->clearSelection();
    wizard.lstStyles->findItems(QStringLiteral("Modern 2"), Qt::MatchExactly).first()->setSelected(true);
    // Deleting asks first, and the answer has to be waiting before the click that raises the
    // question.
    driver->answerMessage(MsgResult::Yes);
    static_cast<SSCommand*>(wizard.cmdDelete)->click();
    EXPECT_FALSE(english.exists(QStringLiteral("Modern 2")));
    EXPECT_TRUE(english.exists(QStringLiteral("Classic/style.xml")));
}

TEST_F(DocumentationGenerator, TheFormsAreDrawn) {
    // docs/documentation-wizard.png and docs/report-styles.png come from here.
    frmReportStyles styles;
    // Runs once runModal below has the form on screen, so the picture shows it as a user would see
    // it. Hiding the dialog then ends the modal run; without that the test would wait on.
    driver->answerModal([&](QDialog& d) {
        keepPicture(d, QStringLiteral("report-styles.png"), root.path());
        d.hide();
    });
    ui().runModal(styles);
}
