/*
 * Checks how a document stores, reads and converts its type entry, and how it finds and uses its
 * default language. Most tests load the fixture's text, change the document or a second XML tree,
 * and compare the printed XML, so element order and CDATA sections count. Conversion depends on
 * two things: the type in the document and a generic entry in the list of types, which one test
 * replaces through a file in the templates folder.
 */
#include "DocumentTestSupport.h"

#include "document/DocumentLanguages.h"

namespace {
// The entry a conversion must leave, compared as printed text, CDATA sections included.
const QString Generic = QStringLiteral(
    "<Vertical><Id><![CDATA[DAZUVA BPM Suite]]></Id><Description><![CDATA[Generic process]]></Description></Vertical>");

// The icons argument goes in as raw XML, so an empty one gives an entry with just Id and
// Description. Both arguments are filled in one pass, so a placeholder inside the id would stay as
// it is.
QString typeEntry(const QString& id, const QString& icons) {
    return QStringLiteral("<Vertical><Id>%1</Id><Description>D</Description>%2</Vertical>").arg(id, icons);
}

// Returns the whole XML of the entries, not just their ids, in document order and joined by a bar.
// Comparing it with a single entry therefore also proves that there is no second one.
QString typeIds(const cDocument& doc) {
    QStringList ids;
    for (const XmlNode& v : doc.Definition().selectNodes(QStringLiteral("/BPDefinition/Vertical"))) ids << v.xml();
    return ids.join(QLatin1Char('|'));
}
}  // namespace

TEST_F(DocumentTest, TypesAreStoredWithoutBothIconsAndReadFromTheFirstEntry) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), documentText()));
    // Without a type entry the type reads as empty, and there is nothing to convert.
    EXPECT_EQ(doc.ObtenerTipoVertical(), QString());
    EXPECT_FALSE(doc.ValidConvertToDazuvaBPMProcess());

    // This is a handle on the document's own tree, not a copy: what DocSetType adds through it
    // shows up when the document is read below.
    XmlDocument dom = doc.Definition();
    // The icons are dropped when both are present, as for Health. Bank has just Icon16 and keeps
    // it.
    doc.DocSetType(dom, typeEntry(QStringLiteral("Health"), QStringLiteral("<Icon16>a</Icon16><Icon32>b</Icon32>")));
    doc.DocSetType(dom, typeEntry(QStringLiteral("Bank"), QStringLiteral("<Icon16>a</Icon16>")));
    EXPECT_EQ(typeIds(doc),
              QStringLiteral("<Vertical><Id>Health</Id><Description>D</Description></Vertical>|"
                             "<Vertical><Id>Bank</Id><Description>D</Description><Icon16>a</Icon16></Vertical>"));
    // A new entry is appended as the last child of the root. The earlier one stays, so the type
    // read next is still Health, the first of the two.
    EXPECT_EQ(dom.documentElement().lastChild().name(), QStringLiteral("Vertical"));
    EXPECT_EQ(doc.ObtenerTipoVertical(), QStringLiteral("Health"));
    // An element that is never closed does not parse, and this surfaces as a Failure.
    EXPECT_THROW(doc.DocSetType(dom, QStringLiteral("<Vertical>")), Failure);
}

TEST_F(DocumentTest, ConvertingReplacesTheTypeByTheGenericOneAndMarksTheDocumentChanged) {
    const struct {
        const char* type;
        bool valid;
    } cases[] = {{"Health", true}, {"dazuva bpm suite", false}, {"DAZUVA BPM Suite", false}};
    // A document that already has the generic type is not convertible, and the lower case spelling
    // shows that the comparison ignores case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        QString text = documentText();
        // The entry goes in before ReportsFilter, in the middle of the document, so finding it
        // last after the conversion shows that the old entry was removed and the new one appended.
        text.replace(QStringLiteral("<ReportsFilter/>"),
                     typeEntry(QLatin1String(c.type), QString()) + QStringLiteral("<ReportsFilter/>"));
        cDocument doc;
        ASSERT_TRUE(doc.DocLoad(1, QString(), text));
        EXPECT_EQ(doc.ValidConvertToDazuvaBPMProcess(), c.valid);
        const QString before = doc.GetDocumentAsXML();
        EXPECT_EQ(doc.ConvertToDazuvaBPMProcess(), c.valid);
        // A refused conversion must leave no trace, neither in the text nor in the changed mark.
        if (!c.valid) {
            EXPECT_EQ(doc.GetDocumentAsXML(), before);
            EXPECT_FALSE(doc.IsChanged());
            continue;
        }
        EXPECT_EQ(typeIds(doc), Generic);
        EXPECT_EQ(doc.Definition().documentElement().lastChild().name(), QStringLiteral("Vertical"));
        EXPECT_TRUE(doc.IsChanged());
    }
}

TEST_F(DocumentTest, ConvertingWithoutAGenericEntryInTheListChangesNothing) {
    writeFile(QStringLiteral("types.xml"),
              "<Verticals><Vertical><Id>Bank</Id><Description>B</Description></Vertical></Verticals>");
    const QString folder = cCustomize().GetTemplatesFolder();
    // The list of types is read from Verticals.xml in the templates folder. QFile::copy does not
    // overwrite an existing file, so the name must still be free here.
    QFile::copy(root.filePath(QStringLiteral("types.xml")), folder + QStringLiteral("/Verticals.xml"));
    QString text = documentText();
    text.replace(QStringLiteral("<ReportsFilter/>"),
                 typeEntry(QStringLiteral("Health"), QString()) + QStringLiteral("<ReportsFilter/>"));
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), text));
    // Confirms that the list in use has one entry before the conversion is tried. Health could be
    // converted otherwise, as the test above shows, so the refusal comes from the list.
    EXPECT_EQ(doc.DocGetTypes().selectNodes(QStringLiteral("/Verticals/Vertical")).size(), 1);
    const QString before = doc.GetDocumentAsXML();
    EXPECT_FALSE(doc.ConvertToDazuvaBPMProcess());
    EXPECT_EQ(doc.GetDocumentAsXML(), before);
}

TEST_F(DocumentTest, ADocumentObjectWithoutDocumentListsTheTypes) {
    // No DocLoad on purpose: the list of types must be available before a document is loaded.
    cDocument empty;
    const XmlNode types = empty.DocGetTypes();
    EXPECT_EQ(types.selectSingleNode(QStringLiteral("/Verticals/Vertical/Id")).text(),
              QStringLiteral("DAZUVA BPM Suite"));
}

// ---- content languages

TEST_F(DocumentTest, TheDefaultLanguageIsTheFirstEntryMarkedOneWithoutFallback) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), documentText()));
    EXPECT_EQ(doc.GetDefaultLanguageId(), QStringLiteral("English"));

    // B and C are both marked 1, so B can win only by standing first. The tree passed in is
    // searched instead of the loaded document, whose default is English.
    XmlDocument other;
    other.loadText(QStringLiteral(
        "<BPDefinition><Languages><Language><LanguageId>A</LanguageId><Default>0</Default></Language>"
        "<Language><LanguageId>B</LanguageId><Default>1</Default></Language>"
        "<Language><LanguageId>C</LanguageId><Default>1</Default></Language></Languages></BPDefinition>"));
    EXPECT_EQ(doc.GetDefaultLanguageId(&other), QStringLiteral("B"));
    // Neither the lookup nor a new net's first entry falls back when there is no default.
    other.selectSingleNode(QStringLiteral("//Language[LanguageId='B']/Default")).setText(QStringLiteral("0"));
    // With C cleared too, no entry is marked 1.
    other.selectSingleNode(QStringLiteral("//Language[LanguageId='C']/Default")).setText(QStringLiteral("0"));
    try {
        // The lookup of the default runs and fails even though a language, German, is passed. The
        // exception is caught by hand because its source is checked: it holds the inner method's
        // name and ends with the outer one, added as the failure passed through.
        doc.MakeFirstLanguagesNodeForNets(&other, QStringLiteral("Net"), QStringLiteral("German"));
        ADD_FAILURE() << "a list without default was accepted";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.source.contains(QStringLiteral(" cDocument.GetDefaultLanguageId() ")));
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" cDocument.MakeFirstLanguagesNodeForNets() ")));
    }
}

TEST_F(DocumentTest, ANewNetsFirstEntryTakesTheDocumentLanguageOrTheSettings) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), documentText()));
    // A null tree means the loaded document, and an empty language means its default, English.
    EXPECT_EQ(doc.MakeFirstLanguagesNodeForNets(nullptr, QStringLiteral("Sales"), QString()).xml(),
              QStringLiteral("<Language><LanguageId><![CDATA[English]]></LanguageId>"
                             "<Description><![CDATA[Sales]]></Description><Default>1</Default></Language>"));
    // A language passed in wins over the document's default, and an empty description is still
    // written as an empty CDATA section.
    EXPECT_EQ(doc.MakeFirstLanguagesNodeForNets(nullptr, QString(), QStringLiteral("German")).xml(),
              QStringLiteral("<Language><LanguageId><![CDATA[German]]></LanguageId>"
                             "<Description><![CDATA[]]></Description><Default>1</Default></Language>"));
    // A default entry with an empty id: the settings' document language.
    cCustomize().SetDocumentLanguage(QStringLiteral("Spanish"));
    XmlDocument other;
    other.loadText(
        QStringLiteral("<BPDefinition><Languages><Language><LanguageId/><Default>1</Default>"
                       "</Language></Languages></BPDefinition>"));
    // The entry is marked 1, so the lookup succeeds where a list without a default fails. Only its
    // empty id makes the settings decide.
    EXPECT_EQ(doc.MakeFirstLanguagesNodeForNets(&other, QStringLiteral("x"), QString())
                  .child(QStringLiteral("LanguageId"))
                  .text(),
              QStringLiteral("Spanish"));
}

TEST_F(DocumentTest, TheSettingsLanguageBecomesTheOneDefaultOfANewDocument) {
    const struct {
        const char* language;
        const char* expected;
    } cases[] = {
        {"Spanish", "English=0 Spanish=1"},
        {"German", "English=0 Spanish=0 German=1"},
        {"english", "English=0 Spanish=0 english=1"},  // ids are compared exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        XmlDocument dom;
        dom.loadText(documentText());
        // An id already in the list takes the mark over: for Spanish, English goes from 1 to 0 and
        // Spanish from 0 to 1. An id not in the list is appended with 1, and the others drop to 0.
        applyDocumentLanguage(dom, QLatin1String(c.language));
        QStringList list;
        for (const XmlNode& l : dom.selectNodes(QStringLiteral("/BPDefinition/Languages/Language")))
            list << l.child(QStringLiteral("LanguageId")).text() + QLatin1Char('=') +
                        l.child(QStringLiteral("Default")).text();
        EXPECT_EQ(list.join(QLatin1Char(' ')), QLatin1String(c.expected));
    }
    EXPECT_EQ(General::GetNewLanguage(QStringLiteral("Basque"), false).xml(),
              QStringLiteral("<Language><LanguageId><![CDATA[Basque]]></LanguageId><Default>0</Default></Language>"));
}

TEST_F(DocumentTest, DescriptionsForTitlesAndTheDocumentsListAreReadAsTheyStand) {
    cDocument doc;
    ASSERT_TRUE(doc.DocLoad(1, QString(), documentText()));
    const XmlNode description = parseXmlElement(QStringLiteral(
        "<Description><Languages><Language><LanguageId>Spanish</LanguageId><Description>Pedido</Description>"
        "<Default>0</Default></Language><Language><LanguageId>English</LanguageId><Description>Order</Description>"
        "<Default>1</Default></Language></Languages></Description>"));
    // English stands second in the list, so Order cannot come from simply taking the first entry.
    EXPECT_EQ(doc.GetDescriptionDefaultForTitle(description), QStringLiteral("Order"));
    EXPECT_EQ(doc.GetDescriptionDefaultForTitle(parseXmlElement(QStringLiteral("<Description/>"))), QString());
    // An element without languages gives an empty title, but a null node is an error.
    EXPECT_THROW(doc.GetDescriptionDefaultForTitle(XmlNode()), Failure);

    XmlNode copy = doc.GetLanguagesAvailablesforDoc();
    // Emptying the returned node must not reach the document, which still lists its two languages
    // on the next call.
    copy.removeAllChildren();
    EXPECT_EQ(doc.GetLanguagesAvailablesforDoc().elements().size(), 2) << "callers get a copy";
}
