// The plug-in editor protocol against the fake editor: what a normal edit hands back, how every
// way an editor can fail ends as a cancelled edit, and which programs are never started.

#include "TestSupport.h"

#include "platform/cCustomize.h"
#include "platform/plugins/FormEngineData.h"
#include "platform/plugins/cFormEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {
class PlugInProtocol : public ProcyraTest {
protected:
    // The base is set up first and torn down last, so the plug-in folder is replaced while the
    // base's surroundings still stand. The folder is set on the class and not on one engine, so
    // without TearDown it would carry over into later tests.
    void SetUp() override {
        ProcyraTest::SetUp();
        folder = root.path() + QStringLiteral("/plugins");
        QDir().mkpath(folder);
        install(QStringLiteral("Fake"));
        cFormEngine::SetPlugInFolderForTests(folder);
    }
    void TearDown() override {
        cFormEngine::SetPlugInFolderForTests(QString());
        ProcyraTest::TearDown();
    }
    void install(const QString& name) const {
        // Copying keeps the permissions, so the copy can be run. It fails when the name is already
        // there, so a name can be installed once per test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), folder + QLatin1Char('/') + name));
    }

    // One edit from creation to the answer, as the commands run it.
    std::unique_ptr<cFormEngine> edit(const QString& pathData, FormEngineData& envelope, QWidget* owner = nullptr) {
        // The path data picks how the fake editor behaves. The envelope serves both ways: the
        // request is taken from it before the editor is shown, and the answer is loaded into it
        // afterwards, whatever the outcome.
        auto engine = cFormEngine::Create(QStringLiteral("Fake"));
        engine->SetPathData(pathData);
        FormEngineContext context;
        XmlDocument languages;
        languages.loadText(
            QStringLiteral("<Languages><Language><LanguageId>English</LanguageId></Language></Languages>"));
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_TRUE(
            engine->LoadForm(context, languages.documentElement(), SkinColors({{QStringLiteral("TextColor"), 255}})));
        engine->SetData(envelope.GetRequestXml().xml());
        engine->SetActividadFinal(true);
        engine->SetOwner(owner);
        // Comes back once the edit has ended, by an answer, a failure or the time limit, so the
        // answer can be fetched straight away.
        engine->ShowForm();
        envelope.LoadXml(engine->GetData());
        return engine;
    }
    QString lastSession() const {
        QFile f(cCustomize().GetPlugInDataPath() + QStringLiteral("/last-session.xml"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString folder;
};

FormEngineData request(qint32 mode, const QString& description) {
    FormEngineData data;
    data.SetDataPath(QStringLiteral("/data"));
    data.SetMode(mode);
    data.SetLanguage(QStringLiteral("English"));
    XmlDocument attributes;
    // Two ids, which the accepted edit expects to see counted as 2 in the fake editor's data.
    attributes.loadText(
        QStringLiteral("<Attributes><AtrId><![CDATA[A1]]></AtrId><AtrId><![CDATA[A2]]></AtrId></Attributes>"));
    data.SetAttributesXml(attributes.documentElement());
    data.SetDescription(description);
    return data;
}
}  // namespace

TEST_F(PlugInProtocol, AnAcceptedEditHandsBackTheEditorsDescriptionDataAndTemplate) {
    QWidget owner;
    owner.show();
    FormEngineData envelope = request(1, QStringLiteral("Mail"));
    const auto engine = edit(QStringLiteral("accept"), envelope, &owner);

    EXPECT_EQ(engine->end(), cFormEngine::End::Answered);
    EXPECT_EQ(engine->endMessage(), QString());
    EXPECT_EQ(envelope.GetResult(), 1);
    EXPECT_EQ(envelope.GetDescription(), QStringLiteral("Mail (edited)"));
    const XmlNode data = envelope.GetDataNode();
    ASSERT_TRUE(data);
    EXPECT_EQ(data.name(), QStringLiteral("FakeValue"));
    // These three values show that the request reached the editor: Mode from request(1, ...),
    // Final from SetActividadFinal(true), and Attributes as the number of ids in the request.
    EXPECT_EQ(data.child("Mode").text(), QStringLiteral("1"));
    EXPECT_EQ(data.child("Final").text(), QStringLiteral("1"));
    EXPECT_EQ(data.child("Attributes").text(), QStringLiteral("2"));
    EXPECT_EQ(envelope.GetTemplateNode().name(), QStringLiteral("FakeTemplate"));
    EXPECT_TRUE(owner.isEnabled()) << "the window is enabled again after the wait";

    // The session carries the path as data, the languages, the skin and the request.
    XmlDocument session;
    ASSERT_TRUE(session.loadText(lastSession()));
    const XmlNode s = session.documentElement();
    EXPECT_EQ(s.child("PathData").text(), QStringLiteral("accept"));
    EXPECT_EQ(s.child("Languages").child("Language").child("LanguageId").text(), QStringLiteral("English"));
    EXPECT_EQ(s.child("Skin").child("TextColor").text(), QStringLiteral("255"));
    // The session still says "Mail" while the envelope already says "Mail (edited)": it holds what
    // was asked, not what was answered.
    EXPECT_EQ(s.child("FormEngineData").child("Description").text(), QStringLiteral("Mail"));
}

TEST_F(PlugInProtocol, EveryWayAnEditorFailsIsACancelledEditWithAClearMessage) {
    // Keeps the hanging editor from holding up the test. The limit holds for every case here and
    // comes back in the time-out message as "1 seconds".
    SettingsBackend::instance().setValue(QStringLiteral("PlugInTimeout"), QStringLiteral("1"));
    struct Case {
        const char* pathData;
        cFormEngine::End end;
        // Part of the message expected. It is not looked at for an answered edit, which must have
        // no message at all.
        const char* told;
    };
    // A cancel ends as Answered, just like an accepted edit, so callers can't tell the two apart
    // by the end alone and have to look at the envelope's result.
    const Case cases[] = {
        {"cancel", cFormEngine::End::Answered, ""},
        {"crash", cFormEngine::End::Crashed, "stopped unexpectedly"},
        {"hang", cFormEngine::End::TimedOut, "did not finish within 1 seconds"},
        {"exit3", cFormEngine::End::ExitCode, "error code 3"},
        {"garbage", cFormEngine::End::BadAnswer, "could not be read"},
        {"wrongroot", cFormEngine::End::BadAnswer, "could not be read"},
        {"huge", cFormEngine::End::TooLarge, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathData);
        FormEngineData envelope = request(0, QStringLiteral("New"));
        const auto engine = edit(QString::fromLatin1(c.pathData), envelope);
        EXPECT_EQ(engine->end(), c.end);
        // Holds for every case alike: whatever went wrong, the envelope neither counts as accepted
        // nor carries data.
        EXPECT_NE(envelope.GetResult(), 1);
        EXPECT_FALSE(envelope.GetDataNode());
        if (c.end == cFormEngine::End::Answered) {
            EXPECT_EQ(engine->endMessage(), QString());
        } else {
            EXPECT_TRUE(engine->endMessage().contains(QString::fromLatin1(c.told)))
                << engine->endMessage().toStdString();
            EXPECT_TRUE(engine->endMessage().contains(QStringLiteral("nothing was changed")));
        }
    }
}

TEST_F(PlugInProtocol, AnEditorWhoseCheckFailsIsNotShown) {
    // The same program under another name. The refusal arrives as false from LoadForm and not as a
    // thrown Failure, so the caller must look at the return value.
    install(QStringLiteral("FakeNoCheck"));
    auto engine = cFormEngine::Create(QStringLiteral("FakeNoCheck"));
    FormEngineContext context;
    EXPECT_FALSE(engine->LoadForm(context, XmlNode(), std::nullopt));
}

TEST_F(PlugInProtocol, OnlyProgramsInsideThePlugInFolderAreStarted) {
    const QString outside = root.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROCYRA_FAKE_PLUGIN), outside + QStringLiteral("/Escape")));
    // Escape is a real, runnable program reached through a link, so its refusal must rest on where
    // the link leads. Alias is a link too, but its target stays in the folder.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/Escape"), folder + QStringLiteral("/Escape")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/Fake"), folder + QStringLiteral("/Alias")));
    QDir().mkpath(folder + QStringLiteral("/Folder"));
    {
        QFile plain(folder + QStringLiteral("/Plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        // The text would make a working script, but a newly created file has no execute
        // permission, and that is what rules it out.
        plain.write("#!/bin/sh\n");
    }
    struct Case {
        QString name;
        int number;  // 0: accepted
    };
    // The name is judged before the disk is looked at: "../outside/Escape" exists and can be run,
    // yet it fails as a bad name and not for lack of permission. The name of 65 letters is refused
    // for its length alone.
    const Case cases[] = {
        {QStringLiteral("Fake"), 0},
        {QStringLiteral("Alias"), 0},  // a link that stays inside the folder
        {QStringLiteral("../outside/Escape"), FailureNo::BadFileName},
        {QStringLiteral("/bin/sh"), FailureNo::BadFileName},
        {QStringLiteral("Fake.cFormEngine x"), FailureNo::BadFileName},
        {QStringLiteral("Fake;rm"), FailureNo::BadFileName},
        {QStringLiteral(".."), FailureNo::BadFileName},
        {QString(), FailureNo::BadFileName},
        {QString(65, QLatin1Char('a')), FailureNo::BadFileName},
        {QStringLiteral("Missing"), FailureNo::FileNotFound},
        {QStringLiteral("Escape"), FailureNo::PermissionDenied},  // a link out of the folder
        {QStringLiteral("Plain"), FailureNo::PermissionDenied},   // not executable
        {QStringLiteral("Folder"), FailureNo::PermissionDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Failure f = failureOf([&] { cFormEngine::Create(c.name); });
        EXPECT_EQ(f.number, c.number) << f.description.toStdString();
        if (c.number) {
            EXPECT_TRUE(f.source.contains(QStringLiteral("cFormEngine.Create"))) << f.source.toStdString();
        }
    }
}

TEST_F(PlugInProtocol, TheEnvelopeRefusesAnAnswerItCannotTrustAndKeepsItsRequest) {
    FormEngineData envelope = request(0, QStringLiteral("Kept"));
    // The description by itself fills the limit, so the tags around it push the answer over.
    const QString tooLong = QStringLiteral("<FormEngineData><Description>") +
                            QString(FormEngineData::MaxAnswerBytes, QLatin1Char('x')) +
                            QStringLiteral("</Description></FormEngineData>");
    const char* answers[] = {"not xml", "<Other/>", "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a>&e;</a>"};
    for (const char* answer : answers)
        EXPECT_NE(failureOf([&] { envelope.LoadXml(QString::fromLatin1(answer)); }).number, 0) << answer;
    EXPECT_NE(failureOf([&] { envelope.LoadXml(tooLong); }).number, 0);
    // All the refused answers went to this one envelope. A load that fails must therefore change
    // nothing, or the description or mode of the request would be lost here.
    EXPECT_EQ(envelope.GetDescription(), QStringLiteral("Kept"));
    EXPECT_EQ(envelope.GetMode(), 0);
    EXPECT_EQ(envelope.GetResult(), 0) << "a request is never an accepted answer";
}
