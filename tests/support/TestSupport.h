#pragma once
// Base fixture of every test that touches settings, texts or the UI seam: a fresh settings
// root in a temporary folder and a scripted UI driver that must have used all its answers.

#include "ScriptedUi.h"

#include "base/Failure.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <functional>

#include <QTemporaryDir>
#include <QWidget>

class ProcyraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a UTF-8 text file below the test's root and returns its path.
    QString writeFile(const QString& relativePath, const QByteArray& content);

    QTemporaryDir root;            // settings, work folder and data of this test
    ScriptedUi* driver = nullptr;  // owned by the seam while the test runs

private:
    std::unique_ptr<UiServices> previous_;
};

// The failure that body throws; an empty one when it throws none.
Failure failureOf(const std::function<void()>& body);
// The names of the child elements of n, in order.
QStringList childNames(const XmlNode& n);
// Saves a picture of the form as name in folder; PROCYRA_PICTURES=<folder> keeps a copy there
// (the pictures in docs/ come from here).
void keepPicture(QWidget& form, const QString& name, const QString& folder);

template <class W>
W* control(QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no control named " << name << " in " << parent.objectName().toStdString();
    return w;
}
