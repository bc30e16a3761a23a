/*
 * Supplies the document tests with a ready process document as text and a fixture that loads it.
 * The text holds two placeholders, which the fixture fills with a version element and with the
 * templates folder it looked up during set-up. Tests either hand the finished text straight to a
 * cDocument, or write it to a file first and load it by path.
 */
#pragma once
// Fixture of the document tests: fresh settings, the pattern folders in the templates folder,
// and small process documents as text.

#include "TestSupport.h"

#include "base/Failure.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"

#include <QDir>
#include <QFile>

// A small, complete process document: two nets (the root and a subnet), no model objects.
// Placeholders: %VERSION% (the whole Version element), %TEMPLATES% (the templates folder).
inline QString smallDocumentText() {
    // Tests depend on details of this text. English is the one language marked 1, LastNetId equals
    // the highest NetId, and net 2 names net 1 as its parent. There is no Vertical element, so a
    // document has no type until a test adds one, and tests replace the empty ReportsFilter
    // element by its exact spelling to insert that entry.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<BPDefinition>
  <Properties>
    <FileName><![CDATA[Order]]></FileName>
    <EntitiesPatternPath><![CDATA[%TEMPLATES%/Entities/Petri]]></EntitiesPatternPath>
    <NetPatternPath><![CDATA[%TEMPLATES%/Net]]></NetPatternPath>
    <BehaviorPatternPath><![CDATA[%TEMPLATES%/Behavior]]></BehaviorPatternPath>
    %VERSION%
  </Properties>
  <Languages>
    <Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language>
    <Language><LanguageId><![CDATA[Spanish]]></LanguageId><Default>0</Default></Language>
  </Languages>
  <Panels>
    <Panel><PanelId><![CDATA[frmDocumentation]]></PanelId><State>1</State></Panel>
    <Panel><PanelId><![CDATA[frmTasks]]></PanelId><State>0</State></Panel>
    <Panel><PanelId><![CDATA[frmTrees]]></PanelId><State>1</State></Panel>
  </Panels>
  <ReportsFilter/>
  <DovediREVaraz>
    <LastNetId>2</LastNetId>
    <Nets>
      <Net><NetId>1</NetId><NetParentId>0</NetParentId><Description>Order</Description>
        <Documentation><Languages/></Documentation><ExtendedDocumentation/>
        <Entities>
          <Entity><EntityId>1</EntityId><Type>TitleEntity</Type><EntityParentId>0</EntityParentId><Mark>0</Mark><SubNetId>0</SubNetId><ActId>0</ActId><SttId>0</SttId><SubProId>0</SubProId>
            <ExtendedDocumentation/><OutLinks/></Entity>
        </Entities>
      </Net>
      <Net><NetId>2</NetId><NetParentId>1</NetParentId><Description>Detail</Description>
        <Documentation><Languages/></Documentation><ExtendedDocumentation/>
        <Entities>
          <Entity><EntityId>1</EntityId><Type>TitleEntity</Type><EntityParentId>0</EntityParentId><Mark>0</Mark><SubNetId>0</SubNetId><ActId>0</ActId><SttId>0</SttId><SubProId>0</SubProId>
            <ExtendedDocumentation/><OutLinks/></Entity>
        </Entities>
      </Net>
    </Nets>
  </DovediREVaraz>
  <DazuvaBPEngine>
    <BusinessProcess>
      <Properties><Description><Languages/></Description></Properties>
      <ExtendedDocumentation/>
      <Activities/><States/><Subprocesses/><Attributes/><Profiles/><Tasks/>
      <Resources/><ResourceStructures/><Publications/>
    </BusinessProcess>
  </DazuvaBPEngine>
</BPDefinition>
)");
}

class DocumentTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        templates = cCustomize().GetTemplatesFolder();
        // These are the three folders the pattern paths in the document text point to, so the two
        // lists must change together. mkpath also creates missing parents, here Entities above
        // Petri.
        for (const char* folder : {"Entities/Petri", "Net", "Behavior"})
            QDir().mkpath(templates + QLatin1Char('/') + QLatin1String(folder));
    }

    QString documentText(const QString& version = QStringLiteral("<Version><![CDATA[2001.104]]></Version>")) const {
        QString text = smallDocumentText();
        // The version goes in first, so a templates placeholder inside a version passed by a test
        // is filled as well. An empty version leaves the document without a Version element.
        text.replace(QStringLiteral("%VERSION%"), version);
        text.replace(QStringLiteral("%TEMPLATES%"), templates);
        return text;
    }

    // Writes a document file below the test's root and returns its path.
    QString writeDocument(const QString& name, const QString& text) { return writeFile(name, text.toUtf8()); }

    static QByteArray readAll(const QString& path) {
        QFile f(path);
        // A file that cannot be opened reads as empty, the same as a file without content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A document loaded from a file, as the application opens one.
    std::unique_ptr<cDocument> open(const QString& path) {
        auto doc = std::make_unique<cDocument>();
        doc->DocKey = QStringLiteral("K|1");
        // The path is given and the text left empty; tests that load from text do the reverse. A
        // fatal assertion cannot be used in a function that returns a value, so a failed load is
        // recorded and the test goes on with the document.
        EXPECT_TRUE(doc->DocLoad(1, path, QString()));
        return doc;
    }

    QString templates;
};
