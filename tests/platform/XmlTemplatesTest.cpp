/*
 * Checks that templates are found, copied and guarded correctly, both the built-in ones and those
 * placed in the templates folder. A test that needs a file of the user's writes it into that
 * folder first and then asks a fresh XmlTemplates for it, so the lookup order shows in the content
 * that comes back. The other tests pin down the nodes that calling code reads from the built-in
 * templates, the error for names that cannot be found, and the rule that pattern paths may not
 * leave the folder.
 */
#include "TestSupport.h"

#include "platform/XmlTemplates.h"
#include "platform/processmodel/ProcessActivity.h"
#include "platform/cCustomize.h"

#include <QDir>

class Templates : public ProcyraTest {
protected:
    QString templatesFile(const QString& name) { return QDir(cCustomize().GetTemplatesFolder()).filePath(name); }
    // Replaces an existing file of that name, because WriteOnly truncates. The content is flushed
    // when f goes out of scope, so it is complete on disk before the caller asks for the template.
    void writeTemplate(const QString& name, const QByteArray& content) {
        const QString path = templatesFile(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(content);
    }
};

TEST_F(Templates, EachCallHandsOutAnIndependentLanguageEntry) {
    XmlTemplates t;
    // Both entries are fetched before the first is changed; if they shared nodes, the text added
    // to first would show up in second.
    XmlNode first = t.GetTemplate(QStringLiteral("DocLanguage"), QString());
    XmlNode second = t.GetTemplate(QStringLiteral("DocLanguage"), QString());
    first.child(QStringLiteral("LanguageId")).appendCData(QStringLiteral("English"));
    EXPECT_EQ(first.child(QStringLiteral("LanguageId")).text(), QStringLiteral("English"));
    EXPECT_FALSE(second.child(QStringLiteral("LanguageId")).hasChildNodes());
    // Without a parent the entry can be put into any document, with no template tree still
    // attached to it.
    EXPECT_TRUE(second.parent().isNull());
    EXPECT_EQ(childNames(second),
              (QStringList{QStringLiteral("LanguageId"), QStringLiteral("Description"), QStringLiteral("Default")}));
    EXPECT_NE(second.child(QStringLiteral("Default")).text(), QStringLiteral("1"));
    EXPECT_FALSE(second.child(QStringLiteral("Description")).hasChildNodes());
}

TEST_F(Templates, TheBuiltInTemplatesHoldWhatTheirCallersRelyOn) {
    XmlTemplates t;
    const XmlNode ext = t.GetTemplate(QStringLiteral("ExtDoc"));
    EXPECT_FALSE(ext.selectText(QStringLiteral("Name")).isEmpty());
    EXPECT_FALSE(ext.selectSingleNode(QStringLiteral("Documentation/Languages")).isNull());

    const XmlNode grid = t.GetTemplate(QStringLiteral("ExtendedValueGridXML"));
    EXPECT_FALSE(grid.selectSingleNode(QStringLiteral("Definition/Columns")).isNull());
    // The Columns node must exist but be empty: callers add columns to it, and a sample column
    // left in the template would turn up in every new grid.
    EXPECT_TRUE(grid.selectNodes(QStringLiteral("Definition/Columns/Column")).isEmpty());

    const XmlNode column = t.GetTemplate(QStringLiteral("ExtendedValueGridColumnXML"));
    EXPECT_EQ(column.name(), QStringLiteral("Column"));
    EXPECT_EQ(childNames(column), (QStringList{QStringLiteral("ColumnId"), QStringLiteral("ColumnName")}));
    EXPECT_EQ(column.text(), QString());

    const XmlNode activity = t.GetTemplate(QStringLiteral("Activity"));
    EXPECT_FALSE(activity.child(QStringLiteral("InBoxConfig")).isNull());
    EXPECT_FALSE(activity.child(QStringLiteral("InsAttributes")).isNull());

    const XmlNode types = t.GetTemplate(cCustomize().GetVerticalsFileName());
    // The leading slash starts at the document root, so this also checks that Verticals is the
    // root of what was returned.
    const QList<XmlNode> verticals = types.selectNodes(QStringLiteral("/Verticals/Vertical"));
    ASSERT_EQ(verticals.size(), 1);
    // Upper case on both sides makes the check independent of how the template spells the name.
    EXPECT_EQ(verticals[0].selectText(QStringLiteral("Id")).toUpper(), QStringLiteral("DAZUVA BPM SUITE"));
    EXPECT_EQ(childNames(verticals[0]).first(), QStringLiteral("Id"));
}

TEST_F(Templates, TheDocumentTemplateHasEverythingCreationNeeds) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadText(XmlTemplates().GetTemplateText(cCustomize().GetDocumentTemplateName(), QString(), true)));
    for (const char* path :
         {"/BPDefinition/Properties/FileName", "/BPDefinition/Properties/EntitiesPatternPath",
          "/BPDefinition/Properties/NetPatternPath", "/BPDefinition/Properties/BehaviorPatternPath",
          "/BPDefinition/Languages/Language[Default='1']/LanguageId", "/BPDefinition/DovediREVaraz/Nets",
          "/BPDefinition/DazuvaBPEngine/BusinessProcess/Properties/Description/Languages"})
        EXPECT_FALSE(doc.selectSingleNode(QString::fromLatin1(path)).isNull()) << path;
    // These values are compared as text, so "2001.104" has to match digit for digit.
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("/BPDefinition/Properties/Version")).text(),
              QStringLiteral("2001.104"));
    EXPECT_EQ(doc.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId")).text(),
              QStringLiteral("0"));
    for (const char* panel : {"frmDocumentation", "frmTasks", "frmTrees"}) {
        const XmlNode state = doc.selectSingleNode(QStringLiteral("/BPDefinition/Panels/Panel[PanelId=$id]/State"),
                                                   {{QStringLiteral("id"), QString::fromLatin1(panel)}});
        ASSERT_FALSE(state.isNull()) << panel;
        // toInt() returns 0 for text that is no number, which looks the same as a real "0"; only
        // this flag tells them apart.
        bool numeric = false;
        state.text().toInt(&numeric);
        EXPECT_TRUE(numeric) << panel;
    }
    // Attributes the template defines belong to every process and cannot be deleted.
    for (const char* atr : {"DataFilesUpload", "PathFilesUpload", "ReturnData"})
        EXPECT_FALSE(
            doc.selectSingleNode(
                   QStringLiteral("BPDefinition/DazuvaBPEngine/BusinessProcess/Attributes/Attribute[AtrId=$id]"),
                   {{QStringLiteral("id"), QString::fromLatin1(atr)}})
                .isNull())
            << atr;
}

TEST_F(Templates, AFileInTheTemplatesFolderComesFirstAndTheImportedListIsFoundInItsWrapper) {
    // The list is wrapped in a Reply element here, as an imported one may be, while the callers
    // expect Verticals at the top.
    writeTemplate(QStringLiteral("Verticals.xml"),
                  "<Reply><Verticals><Vertical><Id>DAZUVA BPM Suite</Id><Description>G</Description></Vertical>"
                  "</Verticals></Reply>");
    const XmlNode list = XmlTemplates().GetTemplate(QStringLiteral("Verticals"));
    // This path finds the entry only if Verticals is the root, so the Reply wrapper must be gone.
    // The relative path further down shows that the returned node is Verticals itself.
    EXPECT_EQ(list.selectNodes(QStringLiteral("/Verticals/Vertical")).size(), 1);
    EXPECT_FALSE(list.selectSingleNode(QStringLiteral("//Verticals")).isNull());
    EXPECT_EQ(list.selectText(QStringLiteral("Vertical/Description")), QStringLiteral("G"));

    // The built-in ExtDoc has a name too, so only the value "Mine" proves that the file was used.
    writeTemplate(QStringLiteral("ExtDoc.xml"),
                  "<Item><Name>Mine</Name><Documentation><Languages/></Documentation></Item>");
    EXPECT_EQ(XmlTemplates().GetTemplate(QStringLiteral("ExtDoc")).selectText(QStringLiteral("Name")),
              QStringLiteral("Mine"));

    // A broken file of the user's is reported, not silently replaced by the built-in one.
    writeTemplate(QStringLiteral("ExtDoc.xml"), "<Item><Name>");
    // The file stops in the middle of an element. The error has to name the template, so that the
    // user can tell which file to mend.
    const Failure broken = failureOf([] { XmlTemplates().GetTemplate(QStringLiteral("ExtDoc")); });
    EXPECT_EQ(broken.number, FailureNo::XmlError);
    EXPECT_TRUE(broken.description.contains(QStringLiteral("ExtDoc")));
}

TEST_F(Templates, AMissingTemplateOrANameLeadingElsewhereFailsWith53) {
    // Real files are planted for the names below to reach. Without them a lookup that left the
    // folder would also end in "not found", and the test would pass for the wrong reason.
    writeFile(QStringLiteral("data/Outside.xml"), "<Outside/>");
    writeFile(QStringLiteral("Outside.xml"), "<Outside/>");
    cCustomize().GetTemplatesFolder();
    // Covers a plain missing name, steps upwards with either kind of slash, a subfolder and the
    // empty name. Each must give the same error, so a name that leads elsewhere looks no different
    // from a missing template.
    for (const char* name : {"NoSuchTemplate", "../Outside", "../../Outside", "sub/Outside", "..\\Outside", ""}) {
        const Failure get = failureOf([&] { XmlTemplates().GetTemplate(QString::fromUtf8(name), QString()); });
        EXPECT_EQ(get.number, FailureNo::FileNotFound) << name;
        EXPECT_EQ(get.description, QStringLiteral("Template not found: ") + QString::fromUtf8(name));
        EXPECT_TRUE(get.source.endsWith(QStringLiteral(" XmlTemplates.GetTemplate() "))) << name;
        const Failure text = failureOf([&] { XmlTemplates().GetTemplateText(QString::fromUtf8(name)); });
        EXPECT_EQ(text.number, FailureNo::FileNotFound) << name;
    }
}

TEST_F(Templates, PatternFoldersNamedByADocumentStayInsideTheTemplatesFolder) {
    // cleanPath drops a trailing slash, so the expected paths can be joined with "/" without
    // doubling it.
    const QString base = QDir::cleanPath(cCustomize().GetTemplatesFolder());
    // An empty expected value means the path is refused. "Net/../Behavior" steps up once but ends
    // inside the folder, while "Net/../../elsewhere" ends one level above it. The path made of
    // base and "2/Net" begins with the same characters as the folder but names a sibling, so
    // comparing bare prefixes is not enough.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {QStringLiteral("Entities/Petri"), base + QStringLiteral("/Entities/Petri")},
        {QStringLiteral("Entities\\Petri"), base + QStringLiteral("/Entities/Petri")},
        {base + QStringLiteral("\\Net"), base + QStringLiteral("/Net")},
        {base + QStringLiteral("/Behavior/./"), base + QStringLiteral("/Behavior")},
        {base, base},
        {QStringLiteral("Net/../Behavior"), base + QStringLiteral("/Behavior")},
        {QStringLiteral("../elsewhere"), QString()},
        {QStringLiteral("Net/../../elsewhere"), QString()},
        {QStringLiteral("/etc"), QString()},
        {base + QStringLiteral("2/Net"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(XmlTemplates::ResolvePatternPath(c.path), c.expected) << c.path.toStdString();
}

TEST_F(Templates, TheActivityTemplateHoldsTheInboxPartsOfANewActivity) {
    // InitNew() builds its activity separately from the shipped template, so the two can drift
    // apart. A change to either of these parts has to be made in both places.
    ProcessActivity fresh;
    const XmlNode made = fresh.InitNew();
    const XmlNode shipped = XmlTemplates().GetTemplate(QStringLiteral("Activity"));
    // Compares the serialised XML, so a different order of elements or a changed value fails just
    // as a missing node does.
    for (const QString& name : {QStringLiteral("InBoxConfig"), QStringLiteral("InsAttributes")})
        EXPECT_EQ(shipped.child(name).xml(), made.child(name).xml()) << name.toStdString();
}
