// Damaged and hostile documents, opened from a file as the application opens one: each is
// refused with a message that names the file and what is wrong in the document's words, and
// leaves the file and its folder as they were; what the loader repairs saves and opens again.

#include "NetsTestSupport.h"

#include <QDir>

namespace {
// The path to the part that engineXml() fills; a test uses it to take a subprocess out of an
// opened document.
const QString Engine = QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess");

// A subprocess that reaches an activity, which reaches a state; a subnet below the root.
QList<Ent> rootEntities() {
    // Entity 1 stands for subprocess 1 and links to entity 2, which stands for activity 5 and
    // links to entity 3, which stands for state 7. The order matters to the tests, which change
    // the activity at index 1 and the state at index 2.
    Ent s = sub(1, 1, {2});
    s.text = QStringLiteral("S");
    Ent a = act(2, 5, {3});
    a.text = QStringLiteral("A");
    Ent st = state(3, 7);
    st.text = QStringLiteral("St");
    return {s, a, st};
}

// The definition that fits rootEntities(): it holds activity 5, state 7 and by default subprocess
// 1. A row damages the agreement between the two by passing other subprocesses or profiles.
QString engineXml(const QString& subprocesses = subprocessXml(1),
                  const QString& profiles = QStringLiteral("<Profiles/>")) {
    // The four parts are put in by a single arg() call, so a percent sign with a digit inside one
    // part is not taken for the place of another.
    return QStringLiteral(
               "<Activities>%1</Activities><States>%2</States><Subprocesses>%3</Subprocesses>"
               "<Attributes/>%4<Tasks/><Resources/><ResourceStructures/><Publications/>")
        .arg(activityXml(5), stateXml(7), subprocesses, profiles);
}

// Replaces the first match only, which matters where a text can occur in both the drawing and the
// definition. Without a match it records a failure and returns the text unchanged, and the row
// then fails again because a sound document opens.
QByteArray replacedOnce(QByteArray text, const QByteArray& from, const QByteArray& to) {
    const qsizetype at = text.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? text : text.replace(at, from.size(), to);
}

// A file that cannot be opened reads as empty, so a file that has vanished differs from the bytes
// kept earlier.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Damaged {
    const char* name;
    // A function and not the bytes, so each document is built when its row runs. A failed
    // replacement is then reported under that row's name.
    std::function<QByteArray()> bytes;
    QStringList said;  // what the message says, each part
};
}  // namespace

class DamagedDocumentsTest : public NetsTest {
protected:
    // The sound document from which most rows start: net 1 is the root with the given entities,
    // and net 2 lies below it and is empty. The 2 passed on is the LastNetId, matching the highest
    // net.
    QByteArray valid(const QList<Ent>& root = rootEntities(), const QString& engine = engineXml(),
                     const QString& reports = QStringLiteral("<ReportsFilter/>")) const {
        return documentText(netXml(1, 0, root) + netXml(2, 1, {}), engine, 2, reports).toUtf8();
    }
};

TEST_F(DamagedDocumentsTest, EachIsRefusedInTheDocumentsWordsAndTheFileIsUntouched) {
    // Three variants of the drawing, each with one change: a link to entity 9, which the net
    // lacks; a state without its description; and a refined activity 4 whose subnet 2 is empty and
    // so has no border entity.
    QList<Ent> reachesNowhere = rootEntities();
    reachesNowhere[1].to = {9};
    QList<Ent> noDescription = rootEntities();
    noDescription[2].described = false;
    QList<Ent> refinedWithoutBorder = rootEntities();
    refinedWithoutBorder[1].to = {4};
    refinedWithoutBorder.append(refined(4, 2, {}));

    // Each row alters one thing and lists parts of the message that must come back, chosen to name
    // the place and the offending value. The functions hold references to the variants above and
    // to the fixture, so they are good only within this test.
    const std::vector<Damaged> cases = {
        {"a panel state nested 400,000 levels deep",
         [&] {
             // As many closing tags as opening ones, so the XML is well formed and the depth alone
             // is the reason for the refusal.
             return replacedOnce(valid(), "<State>1</State>",
                                 "<State>" + QByteArray("<a>").repeated(400000) + "1" +
                                     QByteArray("</a>").repeated(400000) + "</State>");
         },
         {QStringLiteral("nested deeper than 1000 levels"), QStringLiteral("line 14")}},
        {"no default language",
         [&] {
             // The language itself stays; only its Default goes from 1 to 0, so the search for a
             // language with Default 1 finds none.
             return replacedOnce(valid(), "<LanguageId><![CDATA[English]]></LanguageId><Default>1</Default>",
                                 "<LanguageId><![CDATA[English]]></LanguageId><Default>0</Default>");
         },
         {QStringLiteral("Language[Default='1']/LanguageId is missing")}},
        {"a LastNetId that is no number",
         [&] { return replacedOnce(valid(), "<LastNetId>2</LastNetId>", "<LastNetId>2x</LastNetId>"); },
         {QStringLiteral("LastNetId is not a whole number: '2x'")}},
        {"a LastNetId beyond any net id",
         [&] { return replacedOnce(valid(), "<LastNetId>2</LastNetId>", "<LastNetId>180302</LastNetId>"); },
         {QStringLiteral("LastNetId is out of range: '180302'")}},
        {"a panel state of nan",
         [&] { return replacedOnce(valid(), "<State>1</State>", "<State>nan</State>"); },
         {QStringLiteral("the state of the panel frmDocumentation"), QStringLiteral("'nan'")}},
        {"a panel state of -inf",
         [&] { return replacedOnce(valid(), "<State>1</State>", "<State>-inf</State>"); },
         {QStringLiteral("frmDocumentation"), QStringLiteral("'-inf'")}},
        {"invalid UTF-8 in a net's name",
         [&] { return replacedOnce(valid(), "<Description>Net</Description>", "<Description>N\xC3(t</Description>"); },
         {QStringLiteral("Invalid UTF-8"), QStringLiteral("line 19")}},
        {"a subprocess entity naming a subprocess the definition lacks",
         [&] { return valid(rootEntities(), engineXml(subprocessXml(4))); },
         {QStringLiteral("the entity 1 (Subprocess) of the net 1"), QStringLiteral("subprocess 1")}},
        {"a NetParentId that is no number",
         [&] { return replacedOnce(valid(), "<NetParentId>1</NetParentId>", "<NetParentId>one</NetParentId>"); },
         {QStringLiteral("NetParentId of the net 2"), QStringLiteral("'one'")}},
        {"a NetParentId naming no net",
         [&] { return replacedOnce(valid(), "<NetParentId>1</NetParentId>", "<NetParentId>9</NetParentId>"); },
         {QStringLiteral("the net 2 has the parent net 9")}},
        {"parent nets in a loop",
         [&] {
             // Net 2 has the parent 3 and net 3 the parent 2. Both parents exist, so a check that
             // merely looks each parent up would pass; following them upwards never arrives at the
             // root.
             return documentText(netXml(1, 0, rootEntities()) + netXml(2, 3, {}) + netXml(3, 2, {}), engineXml(), 3)
                 .toUtf8();
         },
         {QStringLiteral("form a loop")}},
        {"an EntityId holding a quote",
         [&] { return replacedOnce(valid(), "<EntityId>3</EntityId>", "<EntityId>3'</EntityId>"); },
         {QStringLiteral("(State) of the net 1"), QStringLiteral("'3''")}},
        {"an ActId of 2147483648 in the definition",
         [&] {
             // One more than 2147483647, the largest signed 32-bit number. It is set in the
             // definition here; the row after this puts it on the entity in the drawing, which is
             // read separately.
             return valid(rootEntities(), engineXml().replace(QStringLiteral("<ActId>5</ActId>"),
                                                              QStringLiteral("<ActId>2147483648</ActId>")));
         },
         {QStringLiteral("ActId of an activity"), QStringLiteral("'2147483648'")}},
        {"an ActId of 2147483648 on an entity a subprocess reaches",
         [&] { return replacedOnce(valid(), "<ActId>5</ActId>", "<ActId>2147483648</ActId>"); },
         {QStringLiteral("the entity 2 (Activity) of the net 1"), QStringLiteral("'2147483648'")}},
        {"a root net whose NetId is not 1",
         [&] { return documentText(netXml(3, 0, rootEntities()) + netXml(2, 3, {}), engineXml(), 3).toUtf8(); },
         {QStringLiteral("the root net has the NetId '3'")}},
        {"a link to an entity the net lacks",
         [&] { return valid(reachesNowhere); },
         {QStringLiteral("A link of the entity 2 (Activity) of the net 1"), QStringLiteral("entity 9")}},
        {"a refined activity whose subnet lacks the border entity",
         [&] { return valid(refinedWithoutBorder); },
         {QStringLiteral("subnet 2"), QStringLiteral("the entity 4 (Refined_Activity) of the net 1")}},
        {"an entity of a state without its description",
         [&] { return valid(noDescription); },
         {QStringLiteral("the entity 3 (State) of the net 1 has no Properties/Description")}},
        {"a member state the definition lacks, of a subprocess the drawing does not show",
         [&] {
             // Subprocess 2 is in the definition but no entity names it, and the definition has no
             // state but 7. The member 8 can therefore be found only by going through the
             // definition, not by following the drawing.
             return valid(rootEntities(),
                          engineXml(subprocessXml(1) +
                                    subprocessXml(2, QStringLiteral("<MemberStates><SttId>8</SttId></MemberStates>"))));
         },
         {QStringLiteral("the subprocess 2 has the member state 8")}},
        {"a state entity a subprocess reaches naming a state the definition lacks",
         [&] { return replacedOnce(valid(), "<SttId>7</SttId>", "<SttId>8</SttId>"); },
         {QStringLiteral("the entity 3 (State) of the net 1 names the state 8")}},
        {"a frame permission beyond the 16-bit range",
         [&] {
             // 40000 is a proper number but lies above 32767, the largest signed 16-bit value.
             return valid(
                 rootEntities(),
                 engineXml(subprocessXml(1),
                           QStringLiteral(
                               "<Profiles><Profile><PrfId><![CDATA[Clerk]]></PrfId><Entities><Entity>"
                               "<EntityId>40000</EntityId><NetId>1</NetId></Entity></Entities></Profile></Profiles>")));
         },
         {QStringLiteral("permission entry of the profile Clerk"), QStringLiteral("'40000'")}},
        {"a report filter net that is no number",
         [&] {
             return valid(
                 rootEntities(), engineXml(),
                 QStringLiteral("<ReportsFilter><ReportFilter><Profiles/><Nets><Net><NetId>two</NetId></Net></Nets>"
                                "</ReportFilter></ReportsFilter>"));
         },
         {QStringLiteral("a net of a report filter"), QStringLiteral("'two'")}},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = root.filePath(QStringLiteral("case"));
        // Every row uses the same folder and file name, so the folder is emptied first; the
        // listing below must show what this row left and nothing older.
        QDir(folder).removeRecursively();
        const QString path = writeFile(QStringLiteral("case/Order.qmf"), c.bytes());
        const QByteArray before = readBytes(path);
        // The driver serves all the rows, so the count is compared with its value before the load
        // and not with 0.
        const qsizetype asked = driver->asked.size();

        cDocument doc;
        try {
            doc.DocLoad(1, path, QString());
            // Reached when DocLoad returns at all, whatever its result: a damaged document has to
            // end in a Failure.
            ADD_FAILURE() << "the document was opened";
        } catch (const Failure& f) {
            // The path must appear as well as each part from the row, so that the user learns
            // which file is meant and what is wrong in it.
            EXPECT_TRUE(f.description.contains(path)) << f.description.toStdString();
            for (const QString& part : c.said) EXPECT_TRUE(f.description.contains(part)) << f.description.toStdString();
            // A pair of empty brackets would point to function names in the text, which mean
            // nothing to the user.
            EXPECT_FALSE(f.description.contains(QLatin1String("()")))
                << "no call trace: " << f.description.toStdString();
        }
        EXPECT_EQ(driver->asked.size(), asked) << "nothing is asked of a document that cannot be opened";
        EXPECT_EQ(readBytes(path), before);
        // Hidden files are listed too, so a lock, backup or temporary file left by the refused
        // load would be noticed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Order.qmf")});
        EXPECT_FALSE(doc.HasFile());
    }
}

TEST_F(DamagedDocumentsTest, EntitiesWithoutTheirMarkAreGivenTheDefaultAndTheDocumentSavesAndOpensAgain) {
    QList<Ent> entities = rootEntities();
    // The activity and the state lose their marks while the subprocess keeps the one it was given.
    entities[1].mark = QString();
    entities[2].mark = QString();
    const QString path = writeFile(QStringLiteral("Order.qmf"), valid(entities));
    const QByteArray before = readBytes(path);

    auto doc = std::make_unique<cDocument>();
    doc->DocKey = QStringLiteral("K|1");
    ASSERT_TRUE(doc->DocLoad(1, path, QString()));
    EXPECT_TRUE(driver->asked.isEmpty());
    EXPECT_EQ(readBytes(path), before) << "the repair stays in memory until a save";
    // Three values because the root net has three entities and net 2 has none: the two repaired
    // marks and the one that was there all read 0.
    EXPECT_EQ(texts(*doc, QStringLiteral("//Net/Entities/Entity/Mark")), QStringList(3, QStringLiteral("0")));

    ASSERT_TRUE(doc->DocSave(false));
    cDocument again;
    // Opened in a second document from the saved file, so the marks seen next come from the disk
    // and not from the memory of the first.
    ASSERT_TRUE(again.DocLoad(2, path, QString()));
    EXPECT_EQ(texts(again, QStringLiteral("//Net/Entities/Entity/Mark")), QStringList(3, QStringLiteral("0")));
    // Activity 5 and state 7 are what subprocess 1 reaches over the links from entity 1 to 2 and
    // from 2 to 3; the repair and the save have not disturbed them.
    EXPECT_EQ(members(again, 1), QStringLiteral("A5 S7"));
}

TEST_F(DamagedDocumentsTest, AFaultMadeAfterOpeningIsNamedAtTheSaveAndTheDocumentStaysWhole) {
    const QString path = writeFile(QStringLiteral("Order.qmf"), valid());
    const QByteArray before = readBytes(path);
    auto doc = std::make_unique<cDocument>();
    doc->DocKey = QStringLiteral("K|1");
    ASSERT_TRUE(doc->DocLoad(1, path, QString()));

    // The definition loses the subprocess that the drawing still names.
    XmlNode subprocesses = doc->Definition().selectSingleNode(Engine + QStringLiteral("/Subprocesses"));
    // Keeps a handle on the element after its removal, so the very same element can be put back
    // further down.
    const XmlNode gone = subprocesses.child(QStringLiteral("Subprocess"));
    subprocesses.removeChild(gone);
    // The tree was changed directly, past the document's own methods, so the change is reported by
    // hand.
    doc->MarkChanged();
    try {
        doc->DocSave(false);
        ADD_FAILURE() << "the save went on";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.description.contains(QLatin1String("the entity 1 (Subprocess) of the net 1")))
            << f.description.toStdString();
        EXPECT_TRUE(f.description.contains(QLatin1String("subprocess 1"))) << f.description.toStdString();
    }
    // The refusal must come before the file is touched. The checks that follow show the document
    // still counts as changed and still carries its old file name, so the user can mend it and
    // save again.
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_EQ(busyMarks(*doc), QStringList()) << "no working mark is left behind";
    EXPECT_EQ(doc->Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/FileName")).text(), path);

    // Mended, the same document saves under another name.
    XmlNode back = gone;
    // Puts the subprocess back, so that entity 1 once more names something the definition holds.
    // It is the same open document that now saves, which shows that the refused save did no
    // lasting harm.
    subprocesses.appendChild(back);
    const QString other = root.filePath(QStringLiteral("Other.qmf"));
    // Queued before DocSaveAs, which asks for a file name while it runs.
    driver->answerSaveFile(other);
    ASSERT_TRUE(doc->DocSaveAs());
    // The original keeps its first contents, since the mended document went to the other file.
    EXPECT_EQ(readBytes(path), before);
    cDocument reopened;
    ASSERT_TRUE(reopened.DocLoad(2, other, QString()));
    EXPECT_EQ(members(reopened, 1), QStringLiteral("A5 S7"));
}

TEST_F(DamagedDocumentsTest, ADocumentWithoutAFreeNetIdRefusesANewNetAndStaysAsItWas) {
    // A larger counter is refused when the document opens.
    for (const int last : {32767}) {
        SCOPED_TRACE(last);
        // Net 1 is the only net, so plenty of lower ids are unused, yet the counter stands at
        // 32767, the largest signed 16-bit number. A new id is taken from the counter and not from
        // the gaps, and 32768 would not fit.
        auto doc = load(documentText(netXml(1, 0, rootEntities()), engineXml(), last));
        XmlDocument dom = doc->Definition();
        const QByteArray before = dom.toBytes();
        try {
            doc->AddNet(dom, 1, QStringLiteral("Detail"));
            ADD_FAILURE() << "a net was added";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FailureNo::Overflow);
            EXPECT_TRUE(f.description.contains(QStringLiteral("LastNetId is %1").arg(last)))
                << f.description.toStdString();
        }
        // Equal bytes mean that neither the counter nor the list of nets had been changed when the
        // refusal came.
        EXPECT_EQ(dom.toBytes(), before);
    }
}
