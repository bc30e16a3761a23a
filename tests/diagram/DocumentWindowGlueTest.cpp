// A loaded document shown in its window: the window the maker made, the notifier's events on
// activation, the panels' flags and closing through the window.

#include "TestSupport.h"

#include "diagram/DocumentWindow.h"
#include "docwindow/frmDocument.h"
#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "document/cDocument.h"
#include "platform/Notifier.h"
#include "platform/Xml.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/NetManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

namespace {

bool pending(const Failure& f) { return f.description.contains(QLatin1String("is not available yet")); }

class DocumentGlueTest : public ProcyraTest {
protected:
    void SetUp() override {
        ProcyraTest::SetUp();
        installDocumentWindow();
        doc = std::make_unique<cDocument>();
        doc->DocKey = QStringLiteral("K|1");
        doc->oNotifier = &notifier;
        record();
    }

    void TearDown() override {
        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cDocument::SetWindowMaker({});
        setActiveDocumentKey(QString());
        ProcyraTest::TearDown();
    }

    // The new-document template with one root net, pattern folders inside the templates folder.
    static QString sampleDocument() {
        cCustomize settings;
        const QString templates = settings.GetTemplatesFolder();
        QFile netFile(templates + QStringLiteral("/Net/Net.xml"));
        EXPECT_TRUE(netFile.open(QIODevice::ReadOnly));
        QString net = QString::fromUtf8(netFile.readAll());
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

    void load() {
        ASSERT_TRUE(doc->DocLoad(1, QString(), sampleDocument()));
        ASSERT_NE(doc->Window(), nullptr);
        window = doc->Window();
    }

    // Two entities in the root net, as drawing them would have left them.
    void addEntities() {
        XmlNode net = doc->CurrentNet();
        const QString folder =
            doc->Definition().selectSingleNode(QStringLiteral("/BPDefinition/Properties/EntitiesPatternPath")).text();
        NetManager nets;
        nets.AddEntity(net, 600, 600, QStringLiteral("Activity"), folder, doc->GetLanguagesAvailablesforDoc(), 0, 0);
        nets.AddEntity(net, 3000, 600, QStringLiteral("State"), folder, doc->GetLanguagesAvailablesforDoc(), 0, 0);
    }

    // Shows the document; false when the net drawing is not there yet.
    bool show() {
        try {
            doc->DocShow();
        } catch (const Failure& f) {
            if (pending(f)) {
                qWarning("pending: %s %s", qPrintable(f.description), qPrintable(f.source));
                return false;
            }
            ADD_FAILURE() << f.description.toStdString() << f.source.toStdString();
        }
        QCoreApplication::processEvents();
        return true;
    }

    void record() {
        const auto log = [this](const char* name) {
            return [this, name](const auto&... args) {
                QStringList parts{QLatin1String(name)};
                ((toText(args).isNull() ? void() : void(parts << toText(args))), ...);
                events << parts.join(QLatin1Char(' '));
            };
        };
        notifier.handle(&Notifier::DocActivate, &notifier, QStringLiteral("test.DocActivate"), log("DocActivate"));
        notifier.handle(&Notifier::ZoomChange, &notifier, QStringLiteral("test.ZoomChange"), log("ZoomChange"));
        notifier.handle(&Notifier::ChangeStatusPanelDocumentation, &notifier, QStringLiteral("test.Doc"), log("PanelDocumentation"));
        notifier.handle(&Notifier::ChangeStatusPanelTasks, &notifier, QStringLiteral("test.Tasks"), log("PanelTasks"));
        notifier.handle(&Notifier::ChangeStatusPanelTrees, &notifier, QStringLiteral("test.Trees"), log("PanelTrees"));
        notifier.handle(&Notifier::ChangeStatusToolsNavigationNet, &notifier, QStringLiteral("test.Nav"), log("NavigationNet"));
        notifier.handle(&Notifier::DiagramShowGridStatus, &notifier, QStringLiteral("test.Grid"), log("ShowGrid"));
        notifier.handle(&Notifier::DiagramSnapToGridStatus, &notifier, QStringLiteral("test.Snap"), log("SnapToGrid"));
        notifier.handle(&Notifier::DiagramGridSize, &notifier, QStringLiteral("test.Size"), log("GridSize"));
        notifier.handle(&Notifier::DiagramGridStyle, &notifier, QStringLiteral("test.Style"), log("GridStyle"));
        notifier.handle(&Notifier::DocDestroy, &notifier, QStringLiteral("test.Destroy"), log("DocDestroy"));
    }

    static QString toText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    static QString toText(qint32 n) { return QString::number(n); }
    static QString toText(const QString& s) { return s; }
    // The notifier's private signal tag carries nothing.
    template <class T>
    static QString toText(const T&) { return QString(); }

    Notifier notifier;
    std::unique_ptr<cDocument> doc;
    QPointer<frmDocument> window;
    QStringList events;
};

TEST_F(DocumentGlueTest, LoadingMakesTheWindowFromTheDocument) {
    load();
    EXPECT_EQ(window->Caption(), doc->Caption());
    EXPECT_EQ(window->WinDocVisible, doc->DocPanelVisible());
    EXPECT_EQ(window->WinTaskVisible, doc->TasksPanelVisible());
    EXPECT_EQ(window->WinTreesVisible, doc->TreesPanelVisible());
    EXPECT_EQ(doc->Diagram(), window->AddFlow);
    EXPECT_TRUE(window->oLanguages);
}

TEST_F(DocumentGlueTest, ShownDocumentDrawsTheRootNet) {
    load();
    addEntities();
    if (!show()) GTEST_SKIP() << "the net drawing is not built yet";
    EXPECT_TRUE(window->isVisible());
    DiagramControl* diagram = doc->Diagram();
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->Nodes().Count(), 2);
    EXPECT_NE(diagram->Nodes().Find(QStringLiteral("K|1")), nullptr);
    EXPECT_NE(diagram->Nodes().Find(QStringLiteral("K|2")), nullptr);
}

TEST_F(DocumentGlueTest, ActivationTellsTheNotifierInOrder) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    setActiveDocumentKey(doc->DocKey);
    events.clear();
    doc->ofrmDocument_ActivateForm();
    const QString docPanel = toText(doc->DocPanelVisible()), tasks = toText(doc->TasksPanelVisible()),
                  trees = toText(doc->TreesPanelVisible());
    EXPECT_EQ(events, (QStringList{QStringLiteral("DocActivate K|1"), QStringLiteral("ZoomChange 100"),
                                   QStringLiteral("PanelDocumentation ") + docPanel, QStringLiteral("PanelTasks ") + tasks,
                                   QStringLiteral("PanelTrees ") + trees, QStringLiteral("NavigationNet 0"),
                                   QStringLiteral("ShowGrid ") + toText(doc->Diagram()->ShowGrid()),
                                   QStringLiteral("SnapToGrid ") + toText(doc->Diagram()->SnapToGrid()),
                                   QStringLiteral("GridSize ") + QString::number(doc->Diagram()->XGrid()),
                                   QStringLiteral("GridStyle ") + toText(qint32(doc->Diagram()->GridStyle()))}));
    EXPECT_EQ(doc->Caption(), window->Caption());
}

TEST_F(DocumentGlueTest, ActivationGoesOnAfterAFailingStepAndSkipsGridWhenNotActive) {
    load();
    notifier.handle(&Notifier::ZoomChange, &notifier, QStringLiteral("test.Fail"),
                    [](qint32) { throw Failure(FailureNo::InvalidArgument, QStringLiteral("zoom refused")); });
    driver->answerMessage(MsgResult::Ok);  // the report of the failing step
    setActiveDocumentKey(QStringLiteral("K|other"));
    events.clear();
    doc->ofrmDocument_ActivateForm();
    ASSERT_EQ(events.size(), 6) << events.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(events.first(), QStringLiteral("DocActivate K|1"));
    EXPECT_EQ(events.last(), QStringLiteral("NavigationNet 0"));
}

TEST_F(DocumentGlueTest, PanelFlagsFollowTheWindowsShowAndHide) {
    load();
    events.clear();
    doc->ofrmDocument_HideForm(frmDocument::KeyTasks);
    doc->ofrmDocument_ShowForm(frmDocument::KeyTrees);
    doc->ofrmDocument_HideForm(frmDocument::KeyDocumentation);
    doc->ofrmDocument_HideForm(QStringLiteral("frmtasks"));  // names compare exactly
    EXPECT_FALSE(doc->TasksPanelVisible());
    EXPECT_TRUE(doc->TreesPanelVisible());
    EXPECT_FALSE(doc->DocPanelVisible());
    EXPECT_EQ(events, (QStringList{QStringLiteral("PanelTasks 0"), QStringLiteral("PanelTrees 1"),
                                   QStringLiteral("PanelDocumentation 0")}));
    EXPECT_FALSE(doc->IsChanged());
}

TEST_F(DocumentGlueTest, CaptionAndLanguagesReachTheWindow) {
    load();
    doc->windowSetCaption(QStringLiteral("Other.qmf"));
    EXPECT_EQ(window->Caption(), QStringLiteral("Other.qmf"));
    doc->windowSetBaUnload(1);
    EXPECT_EQ(window->BaUnload, 1);
}

TEST_F(DocumentGlueTest, UserClosingAnUnchangedDocumentClosesTheWindow) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    events.clear();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(doc->Window(), nullptr);
    EXPECT_EQ(events, QStringList{QStringLiteral("DocDestroy K|1")});
}

TEST_F(DocumentGlueTest, CancellingTheCloseQuestionKeepsWindowAndChanges) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    doc->ofrmDocument_DocumentChange();
    ASSERT_TRUE(doc->IsChanged());
    driver->answerMessage(MsgResult::Cancel);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->BaUnload, 1);
    EXPECT_TRUE(doc->IsChanged());
    EXPECT_EQ(doc->Window(), window.data());
}

TEST_F(DocumentGlueTest, UnloadByCodeRaisesNoClose) {
    load();
    window->Show();
    QCoreApplication::processEvents();
    doc->windowUnload();
    EXPECT_EQ(doc->Window(), nullptr);
    EXPECT_EQ(doc->Diagram(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(events.filter(QStringLiteral("DocDestroy")).isEmpty());
}

}  // namespace
