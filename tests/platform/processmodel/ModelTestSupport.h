/*
 * Builds a small process document in memory and binds the model to it. engineDocument makes the
 * text, and loadedProcess attaches a BusinessProcess to the element that engineElement selects.
 * Edits made through that process therefore appear in the document the test holds, where they can
 * be checked by path.
 */
#pragma once
// Small process documents for the model tests.

#include "platform/processmodel/ProcessModel.h"

#include <gtest/gtest.h>

// A document whose engine part holds `inner` inside BusinessProcess, with two content languages.
inline XmlDocument engineDocument(const QString& inner = QString()) {
    XmlDocument d;
    // The inner text replaces %1 as it stands, without escaping, so it must be well-formed markup
    // such as <Profiles/>.
    const QString text =
        QStringLiteral(
            "<BPDefinition><Languages>"
            "<Language><LanguageId><![CDATA[English]]></LanguageId><Default>1</Default></Language>"
            "<Language><LanguageId><![CDATA[Spanish]]></LanguageId><Default>0</Default></Language>"
            "</Languages><DazuvaBPEngine><BusinessProcess>%1</BusinessProcess></DazuvaBPEngine></BPDefinition>")
            .arg(inner);
    EXPECT_TRUE(d.loadText(text)) << d.parseError().toStdString();
    return d;
}

inline XmlNode engineElement(const XmlDocument& d) {
    return d.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess"));
}

inline XmlNode documentLanguages(const XmlDocument& d) {
    return d.selectSingleNode(QStringLiteral("/BPDefinition/Languages"));
}

inline BusinessProcess loadedProcess(const XmlDocument& d) {
    BusinessProcess bp;
    bp.LoadXml(engineElement(d));
    return bp;
}

inline const QString kDefaultScript = QStringLiteral("Function EvalCondition\r\n\tEvalCondition=True\r\nEnd Function");
