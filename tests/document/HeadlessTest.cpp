// The document operations that show the wait pointer, run under a plain core application as
// tools and the fuzzer run them: there is no pointer, and nothing may treat the application
// as a GUI one. Its own executable, since a process has one application object.

#include "TestHome.h"
#include "DocumentTestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {
class HeadlessTest : public DocumentTest {};

QString description(const cDocument& doc) {
    return doc.Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).text();
}
}  // namespace

TEST_F(HeadlessTest, ADocumentIsChangedUndoneRedoneAndSavedWithoutAGuiApplication) {
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    const QString path = writeDocument(QStringLiteral("Order.qmf"), documentText());
    auto doc = open(path);
    doc->Definition().selectSingleNode(QStringLiteral("//Nets/Net/Description")).setText(QStringLiteral("Changed"));
    doc->MarkChanged();
    doc->AddFileToDiskUndoRedo();
    doc->Undo();
    EXPECT_EQ(description(*doc), QStringLiteral("Order"));
    doc->Redo();
    EXPECT_EQ(description(*doc), QStringLiteral("Changed"));

    ASSERT_TRUE(doc->DocSave(false));
    EXPECT_FALSE(doc->IsChanged());
    EXPECT_TRUE(readAll(path).contains("<Description>Changed</Description>")) << readAll(path).toStdString();
}

int main(int argc, char** argv) {
    QTemporaryDir home;
    useTestHome(home);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("procyra"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
