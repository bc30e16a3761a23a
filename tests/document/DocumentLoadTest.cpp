/*
 * Exercises DocLoad and DocCreate of cDocument with files and with plain text. Most tests take a
 * valid document text, alter it with small string edits and load the result. Content that cannot
 * be used is refused with a thrown Failure that names the faulty part, whereas a missing pattern
 * folder leads to a question and a false return after No. Answers are queued on the driver before
 * the call that asks, and its record of requests also proves that no unexpected question came up.
 */
#include "DocumentTestSupport.h"
#include "diagram/DocumentView.h"

#include "platform/XmlTemplates.h"

#include <QDir>
#include <QFileInfo>

namespace {
// One way to spoil a document: make receives the valid text and returns the broken one, and
// messagePart must occur in the description of the failure. Makers for wholly foreign content
// ignore their argument.
struct Refusal {
    const char* name;
    std::function<QString(const QString& valid)> make;
    const char* messagePart;  // what the message names
};

// Cuts the first element with this name, tags included, and returns the text unchanged if a tag is
// missing. In "<a><b>1</b></a>" with "b" the start is 3 and the end 7, so 7 + 4 - 3 = 8 characters
// go. The opening tag is matched as a prefix to allow attributes, so "Language" would also hit
// "Languages".
QString without(const QString& text, const QString& element) {
    QString t = text;
    const qsizetype start = t.indexOf(QLatin1Char('<') + element);
    const QString close = QStringLiteral("</") + element + QLatin1Char('>');
    const qsizetype end = t.indexOf(close, start);
    if (start < 0 || end < 0) return t;
    return t.remove(start, end + close.size() - start);
}

// Changes every occurrence, on a copy, because QString::replace works in place.
QString replaced(const QString& text, const QString& from, const QString& to) {
    QString t = text;
    return t.replace(from, to);
}
}  // namespace

// A well-formed text with another root passes the parser, so its failure names FileName rather
// than XML. The other cases each take one needed part away or make it unreadable and expect that
// part in the message.
TEST_F(DocumentTest, EveryBrokenOrIncompleteDocumentIsRefusedWithAClearMessageAndNothingIsWritten) {
    const std::vector<Refusal> cases = {
        {"empty file", [](const QString&) { return QString(); }, "XML"},
        {"not XML", [](const QString&) { return QStringLiteral("hello, world"); }, "XML"},
        {"truncated", [](const QString& v) { return v.left(v.size() / 2); }, "XML"},
        {"another root", [](const QString&) { return QStringLiteral("<Process><Properties/></Process>"); }, "FileName"},
        {"no FileName", [](const QString& v) { return without(v, QStringLiteral("FileName")); }, "FileName"},
        {"no EntitiesPatternPath", [](const QString& v) { return without(v, QStringLiteral("EntitiesPatternPath")); },
         "EntitiesPatternPath"},
        {"no NetPatternPath", [](const QString& v) { return without(v, QStringLiteral("NetPatternPath")); },
         "NetPatternPath"},
        {"no BehaviorPatternPath", [](const QString& v) { return without(v, QStringLiteral("BehaviorPatternPath")); },
         "BehaviorPatternPath"},
        {"no Languages", [](const QString& v) { return without(v, QStringLiteral("Languages")); }, "Languages"},
        {"no Panels", [](const QString& v) { return without(v, QStringLiteral("Panels")); }, "frmDocumentation"},
        {"a panel state that is no number",
         [](const QString& v) {
             // The message is expected to name frmTasks because that is the panel whose state is 0
             // in the valid text.
             return replaced(v, QStringLiteral("<State>0</State>"), QStringLiteral("<State>off</State>"));
         },
         "frmTasks"},
        {"no Nets", [](const QString& v) { return without(v, QStringLiteral("DovediREVaraz")); }, "Nets"},
        {"no root net",
         [](const QString& v) {
             // With no parent id 0 left, no net qualifies as the root.
             return replaced(v, QStringLiteral("<NetParentId>0</NetParentId>"),
                             QStringLiteral("<NetParentId>2</NetParentId>"));
         },
         "NetParentId=0"},
        {"a root net id that is no number",
         [](const QString& v) {
             return replaced(v, QStringLiteral("<NetId>1</NetId>"), QStringLiteral("<NetId>one</NetId>"));
         },
         "NetId"},
        {"no BusinessProcess", [](const QString& v) { return without(v, QStringLiteral("DazuvaBPEngine")); },
         "BusinessProcess"},
    };
    const QString valid = documentText();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = root.filePath(QStringLiteral("case"));
        // Each case starts with an empty folder, because the listing further down must show the
        // one file written here and no leftovers.
        QDir(folder).removeRecursively();
        const QString path = writeDocument(QStringLiteral("case/Order.qmf"), c.make(valid));
        const QByteArray before = readAll(path);
        const int asked = int(driver->asked.size());

        cDocument doc;
        try {
            doc.DocLoad(1, path, QString());
            // Records the failure without throwing, so the remaining cases still run. It is
            // reached only if DocLoad returns, whether with true or false.
            ADD_FAILURE() << "the document was accepted";
        } catch (const Failure& f) {
            EXPECT_TRUE(f.description.contains(QLatin1String(c.messagePart))) << f.description.toStdString();
            // The source of a failure carries the name of the method it passed through, and this
            // must include DocLoad.
            EXPECT_TRUE(f.source.contains(QStringLiteral(" cDocument.DocLoad() "))) << f.source.toStdString();
        }
        EXPECT_EQ(driver->asked.size(), asked) << "nothing is asked of a document that cannot be opened";
        EXPECT_EQ(readAll(path), before);
        // Hidden files are listed too, so a temporary or backup file left by the refused load
        // would show.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Order.qmf")});
        // A refused document must not hold on to the path, or it would pass for one that has a
        // file.
        EXPECT_FALSE(doc.HasFile());
    }
}

// An absent file is reported by a thrown Failure, not by a false return.
TEST_F(DocumentTest, AMissingFileIsRefusedWithItsName) {
    cDocument doc;
    try {
        doc.DocLoad(1, root.filePath(QStringLiteral("absent.qmf")), QString());
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.description.contains(QStringLiteral("absent.qmf"))) << f.description.toStdString();
    }
}

TEST_F(DocumentTest, LoadingReadsCaptionPanelsAndRootNetAndTakesTheFilesPath) {
    // The file says it is somewhere else: the path it was opened from wins.
    const QString path = writeDocument(QStringLiteral("moved/Order.qmf"), documentText());
    auto doc = open(path);
    EXPECT_TRUE(doc->HasFile());
    // Loading replaces the stored file name with the real path, but this correction does not count
    // as a change by the user.
    EXPECT_FALSE(doc->IsChanged());
    EXPECT_EQ(doc->Caption(), path);
    EXPECT_EQ(doc->Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text(), path);
    EXPECT_TRUE(doc->DocPanelVisible());
    EXPECT_FALSE(doc->TasksPanelVisible());
    EXPECT_TRUE(doc->TreesPanelVisible());
    EXPECT_EQ(doc->NetId, 1);
    EXPECT_EQ(doc->RootNetId(), 1);
    EXPECT_EQ(doc->CurrentNet().child(QStringLiteral("Description")).text(), QStringLiteral("Order"));
    EXPECT_EQ(doc->CantidadUndoPermitida, cCustomize().GetUndoCount());
    // Loading takes the first snapshot itself, so the undo history starts at position 1.
    EXPECT_EQ(doc->UndoPosition(), 1);
    // The message texts come from section "Document" of the current language.
    EXPECT_TRUE(doc->msgDocCloseSaveChanges.startsWith(QStringLiteral("Do you want to save")));
}

TEST_F(DocumentTest, AnEmptyFileNameTakesThePathAndTextOfBlanksLoadsTheFile) {
    const QString path = writeDocument(
        QStringLiteral("Order.qmf"), replaced(documentText(), QStringLiteral("<FileName><![CDATA[Order]]></FileName>"),
                                              QStringLiteral("<FileName/>")));
    cDocument doc;
    // The text argument normally takes the place of the file. Three blanks count as no text, so
    // the path is read.
    ASSERT_TRUE(doc.DocLoad(1, path, QStringLiteral("   ")));
    EXPECT_EQ(doc.Caption(), path);
    EXPECT_TRUE(doc.GetDocumentAsXML().contains(QStringLiteral("<FileName><![CDATA[") + path +
                                                QStringLiteral("]]></FileName>")));
}

TEST_F(DocumentTest, ADocumentFromTextKeepsItsFileNameAndHasNoFile) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), documentText()));
    EXPECT_FALSE(doc.HasFile());
    // Without a path the caption falls back to the FileName stored in the text.
    EXPECT_EQ(doc.Caption(), QStringLiteral("Order"));
}

TEST_F(DocumentTest, MissingPatternFoldersAreRepairedOnlyAfterYes) {
    // Only the entity folder is gone; a folder outside the templates folder counts as gone.
    for (const QString& entities : QStringList{templates + QStringLiteral("/Entities/Gone"), QStringLiteral("/etc")}) {
        SCOPED_TRACE(entities.toStdString());
        const QString text = replaced(documentText(), templates + QStringLiteral("/Entities/Petri"), entities);
        const QString path = writeDocument(QStringLiteral("Order.qmf"), text);

        // Queued before DocLoad, since the question is asked and answered inside that call.
        driver->answerMessage(MsgResult::No);
        cDocument declined;
        // Declining is a decision of the user and not an error: the call returns false, throws
        // nothing and creates no view.
        EXPECT_FALSE(declined.DocLoad(1, path, QString()));
        EXPECT_EQ(DocumentView::of(declined), nullptr);
        // Stops the test here if nothing was asked, because back() on an empty list is undefined.
        ASSERT_FALSE(driver->messages().isEmpty());
        const MessageRequest asked = driver->messages().back().message;
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.icon, MsgIcon::Question);
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("The pattern folders")));

        driver->answerMessage(MsgResult::Yes);
        cDocument repaired;
        ASSERT_TRUE(repaired.DocLoad(1, path, QString()));
        const XmlDocument& dom = repaired.Definition();
        const QString folder = cCustomize().GetTemplatesFolder();
        // After Yes the three pattern paths must name the standard folders below the current
        // templates folder.
        EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//EntitiesPatternPath")).text(),
                  folder + QStringLiteral("/Entities/Petri"));
        EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//NetPatternPath")).text(), folder + QStringLiteral("/Net"));
        EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//BehaviorPatternPath")).text(),
                  folder + QStringLiteral("/Behavior"));
        // The repair reaches the disk only with a later save, so the file still holds the faulty
        // folder.
        EXPECT_EQ(readAll(path), text.toUtf8()) << "the repair stays in memory";
    }
}

TEST_F(DocumentTest, OldDocumentPathsWithBackslashesAreRead) {
    QString text = documentText();
    // The C++ literal stands for one backslash. The path also loses its templates folder and
    // becomes relative, and it must still be found without a question.
    text.replace(templates + QStringLiteral("/Entities/Petri"), QStringLiteral("Entities\\Petri"));
    cDocument doc;
    EXPECT_TRUE(doc.DocLoad(1, QString(), text));
    EXPECT_TRUE(driver->asked.isEmpty());
}

TEST_F(DocumentTest, ANewDocumentComesFromTheTemplateWithItsNumberLanguageNameAndType) {
    cCustomize().SetDocumentLanguage(QStringLiteral("Spanish"));
    cDocument doc;
    doc.DocKey = QStringLiteral("K|7");
    // The number 7 shows up in the caption "Process7", the name becomes the default-language
    // description of the process, and the last argument supplies the vertical type.
    doc.DocCreate(
        7, QStringLiteral("Purchase order"),
        QStringLiteral(
            "<Vertical><Id>Health</Id><Description>H</Description><Icon16>a</Icon16><Icon32>b</Icon32></Vertical>"));
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_FALSE(doc.HasFile());
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(doc.Caption(), QStringLiteral("Process7"));
    const XmlDocument& dom = doc.Definition();
    const QString folder = cCustomize().GetTemplatesFolder();
    EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//Properties/EntitiesPatternPath")).text(),
              folder + QStringLiteral("/Entities/Petri"));
    EXPECT_EQ(dom.selectSingleNode(QStringLiteral("//Properties/NetPatternPath")).text(),
              folder + QStringLiteral("/Net"));
    EXPECT_EQ(doc.GetDefaultLanguageId(), QStringLiteral("Spanish"));
    // Making Spanish the default must take the mark from any other language, so exactly one may
    // carry it.
    EXPECT_EQ(dom.selectNodes(QStringLiteral("/BPDefinition/Languages/Language[Default='1']")).size(), 1);
    EXPECT_EQ(doc.ObtenerTipoVertical(), QStringLiteral("Health"));
    // A null node converts to false: the icon data handed over with the vertical is not stored in
    // the document.
    EXPECT_FALSE(dom.selectSingleNode(QStringLiteral("/BPDefinition/Vertical/Icon16")));
    EXPECT_EQ(doc.RootNetId(), 1);
    EXPECT_EQ(doc.GetDescriptionDefaultForTitle(dom.selectSingleNode(
                  QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Properties/Description"))),
              QStringLiteral("Purchase order"));
    EXPECT_EQ(doc.UndoPosition(), 1) << "the history starts from one snapshot";
    // Closing the untouched new document asks nothing.
    doc.DocClose(false);
    EXPECT_TRUE(driver->asked.isEmpty());
}
