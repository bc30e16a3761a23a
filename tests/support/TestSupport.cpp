/*
 * Gives each test its own settings root and scripted UI, then puts the earlier UI services back;
 * the free functions turn exceptions, XML children and widgets into values or files a test can
 * check.
 */
#include "TestSupport.h"

#include "platform/cCustomize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

void ProcyraTest::SetUp() {
    ASSERT_TRUE(root.isValid());
    SettingsBackend::resetForTests(root.path());
    auto d = std::make_unique<ScriptedUi>();
    // Taken before the move below empties d.
    driver = d.get();
    driver->temp = root.filePath(QStringLiteral("tmp"));
    QDir().mkpath(driver->temp);
    previous_ = setUi(std::move(d));
}

void ProcyraTest::TearDown() {
    EXPECT_EQ(driver->pendingAnswers(), 0) << "queued UI answers were never asked for";
    // The driver handed back here is destroyed at once, so its queue is checked first.
    setUi(std::move(previous_));
    driver = nullptr;
}

QString ProcyraTest::writeFile(const QString& relativePath, const QByteArray& content) {
    const QString path = root.filePath(relativePath);
    // For "a/b.xml" this creates folder a, since opening a file creates no folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(content);
    return path;
}

Failure failureOf(const std::function<void()>& body) {
    try {
        // Exceptions of other types pass through to the test.
        body();
    } catch (const Failure& e) {
        return e;
    }
    return Failure();
}

QStringList childNames(const XmlNode& n) {
    QStringList names;
    for (const XmlNode& e : n.elements()) names << e.name();
    return names;
}

void keepPicture(QWidget& form, const QString& name, const QString& folder) {
    const QImage picture = form.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name)));
    const QString copies = qEnvironmentVariable("PROCYRA_PICTURES");
    // Unset or empty means no copy.
    if (!copies.isEmpty()) picture.save(QDir(copies).filePath(name));
}
