/*
 * Makes a test document by splicing text: the net template is cut down to its element, numbered,
 * named and put into the empty net list of the document template. The whole is then parsed so that
 * the three pattern folders can be rewritten.
 */
#include "SampleDocument.h"

#include "platform/Xml.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"

#include <QFile>

#include <gtest/gtest.h>

QString sampleDocumentText() {
    cCustomize settings;
    const QString templates = settings.GetTemplatesFolder();
    QFile netFile(templates + QStringLiteral("/Net/Net.xml"));
    EXPECT_TRUE(netFile.open(QIODevice::ReadOnly));
    QString net = QString::fromUtf8(netFile.readAll());
    // Drops what stands before the root element, such as an XML declaration, which may not occur
    // in the middle of a document.
    net = net.mid(net.indexOf(QLatin1String("<Net>")));
    net.replace(QLatin1String("<NetId>0</NetId>"), QLatin1String("<NetId>1</NetId>"));
    net.replace(QLatin1String("<Description/>"), QLatin1String("<Description>Main</Description>"));
    QString text = XmlTemplates().GetTemplateText(settings.GetDocumentTemplateName(), QString(), true);
    text.replace(QLatin1String("<Nets/>"), QLatin1String("<Nets>") + net + QLatin1String("</Nets>"));
    XmlDocument dom;
    EXPECT_TRUE(dom.loadText(text)) << dom.parseError().toStdString();
    for (const char* path : {"/BPDefinition/Properties/EntitiesPatternPath", "/BPDefinition/Properties/NetPatternPath",
                             "/BPDefinition/Properties/BehaviorPatternPath"}) {
        XmlNode folder = dom.selectSingleNode(QLatin1String(path));
        folder.writeValue(templates + QLatin1Char('/') + folder.text());
    }
    return dom.xml();
}
