// The document window as the hub between the document and its panels: the panels' events
// become the window's, and the window's operations reach the panels.
#include "DocWindowFixture.h"

#include "docwindow/frmTrees.h"
#include "panels/frmDocumentation.h"
#include "panels/frmTasks.h"
#include "platform/diagram/DiagramControl.h"

#include <QDockWidget>

namespace {

// The log needs text for a missing node too; a null node tests as false and becomes the word null.
QString describe(const XmlNode& node) { return node ? node.name() : QStringLiteral("null"); }

// How a relay treats a failure of the document's handler.
enum class Policy { Reports, Raises, NotCaught, Dropped };

// One row drives one relay. After a failing handler, Reports means that the window logs the
// failure and the panel sees nothing; Raises, that the failure goes back to the panel with the
// window's piece added; NotCaught, that it goes back without that piece; Dropped, that it is
// neither logged nor passed back.
struct Relay {
    const char* name;
    std::function<void(frmDocument&)> raiseFromPanel;  // raises the panel's event
    QStringList windowEvents;                          // what the document receives, in order
    Policy policy;
    const char* relayPiece;  // the window's piece in the failure's source
};

// Connects a logging handler to every event of the window; the handlers fail while failing is set.
class EventLog {
public:
    QStringList events;
    bool failing = false;

    void attach(frmDocument& w, QObject* context) {
        // One generic handler serves the different signatures: format turns an event's arguments
        // into text that starts with a space, or into nothing, and the trim removes what is left
        // over. ChangeNet with 12 becomes "ChangeNet 12".
        const auto on = [&](auto signal, const char* name, auto format) {
            // The locals of attach are gone when an event arrives, so the handler takes name and
            // format by value.
            w.handle(signal, context, QStringLiteral("cDocument.ofrmDocument_") + QLatin1String(name),
                     [this, name, format](const auto&... args) {
                         // Logged before the throw, so a failing run still shows which event
                         // arrived.
                         events << QString(QLatin1String(name) + format(args...)).trimmed();
                         // The failure is given no source, so what the test finds there was added
                         // on the way back.
                         if (failing) throw Failure(1000, QStringLiteral("handler failed"));
                     });
        };
        const auto none = [] { return QString(); };
        const auto id = [](qint32 n) { return QStringLiteral(" %1").arg(n); };
        const auto doc = [](const XmlNode& a, const XmlNode& b, const QString& c) {
            return QStringLiteral(" %1 %2 %3").arg(describe(a), describe(b), c);
        };
        const auto idDoc = [](qint32 n, const XmlNode& d) { return QStringLiteral(" %1 %2").arg(n).arg(describe(d)); };
        const auto node = [](const XmlNode& d) -> QString { return QStringLiteral(" ") + describe(d); };
        // The relay test sees only the events listed here; a new one on the window needs a line of
        // its own to be noticed.
        on(&frmDocument::DocumentChange, "DocumentChange", none);
        on(&frmDocument::ActivateForm, "ActivateForm", none);
        on(&frmDocument::ChangeNet, "ChangeNet", id);
        on(&frmDocument::ClickAttribute, "ClickAttribute", doc);
        on(&frmDocument::ClickProfile, "ClickProfile", doc);
        on(&frmDocument::GoToActivity, "GoToActivity",
           [](qint32 net, qint32 act) { return QStringLiteral(" %1 %2").arg(net).arg(act); });
        on(&frmDocument::ChangeDocToSubNet, "ChangeDocToSubNet", idDoc);
        on(&frmDocument::ChangeDocToEntity, "ChangeDocToEntity", idDoc);
        on(&frmDocument::AssignActivity, "AssignActivity", none);
        on(&frmDocument::RecargarPerfilesComboMenu, "RecargarPerfilesComboMenu", none);
        on(&frmDocument::GrabarDescripcionActividadenTrees, "GrabarDescripcionActividadenTrees",
           [](const QString& a, const QString& b, const QString& c, const QString& d) {
               return QStringLiteral(" %1 %2 %3 %4").arg(a, b, c, d);
           });
        on(&frmDocument::InformarCambio, "InformarCambio",
           [](bool b) { return b ? QStringLiteral(" true") : QStringLiteral(" false"); });
        on(&frmDocument::ActualizarAtributos, "ActualizarAtributos", node);
        on(&frmDocument::ActualizarPerfiles, "ActualizarPerfiles", node);
        on(&frmDocument::ActualizarTareas, "ActualizarTareas", node);
    }
};

XmlNode element(XmlDocument& xml, const char* path) {
    return xml.documentElement().selectSingleNode(QString::fromLatin1(path));
}

}  // namespace

TEST_F(DocWindowTest, EveryPanelEventReachesTheDocumentWithItsArgumentsAndItsFailurePolicy) {
    XmlDocument xml;
    ASSERT_TRUE(
        xml.loadText(QStringLiteral("<BPDefinition><BusinessProcess><Attributes/><Profiles/><Tasks/></BusinessProcess>"
                                    "<Documentation/><ExtendedDocumentation/></BPDefinition>")));
    BusinessProcess process;
    process.LoadXml(element(xml, "BusinessProcess"));
    const XmlNode docNode = element(xml, "Documentation");
    const XmlNode extNode = element(xml, "ExtendedDocumentation");
    const XmlNode tasksNode = element(xml, "BusinessProcess/Tasks");

    // The event is emitted inside the panel's raise(), and a Failure from the window's side comes
    // back out of it to the caller. The Raises and NotCaught rows rely on this. emitEvent may take
    // the panel as its own type or as PanelForm, which has Activate.
    const auto trees = [](frmDocument& w, auto emitEvent) {
        w.treesPanel()->raise([&] { emitEvent(*w.treesPanel()); });
    };
    const auto docs = [](frmDocument& w, auto emitEvent) {
        w.documentationPanel()->raise([&] { emitEvent(*w.documentationPanel()); });
    };
    const auto tasks = [](frmDocument& w, auto emitEvent) {
        w.tasksPanel()->raise([&] { emitEvent(*w.tasksPanel()); });
    };

    // The window's event need not have the panel's name: AsignActivity arrives as AssignActivity,
    // Activate as ActivateForm, and ActualizarDocumentacion becomes two events.
    const std::vector<Relay> relays = {
        {"documentation activation",
         [&](frmDocument& w) { docs(w, [](PanelForm& p) { Q_EMIT p.Activate(); }); },
         {"ActivateForm"},
         Policy::Reports,
         " frmDocument.ofrmDocumentation_Activate() "},
        {"documentation edited",
         [&](frmDocument& w) { docs(w, [](frmDocumentation& p) { Q_EMIT p.ActualizarDocumentacion(); }); },
         {"ActualizarAtributos Attributes", "ActualizarPerfiles Profiles"},
         Policy::NotCaught,
         ""},
        {"documentation of a refined activity",
         [&](frmDocument& w) { docs(w, [&](frmDocumentation& p) { Q_EMIT p.ChangeDocToEntity(7, docNode); }); },
         {"ChangeDocToEntity 7 Documentation"},
         Policy::NotCaught,
         ""},
        {"documentation of a net",
         [&](frmDocument& w) { docs(w, [&](frmDocumentation& p) { Q_EMIT p.ChangeDocToSubNet(3, docNode); }); },
         {"ChangeDocToSubNet 3 Documentation"},
         Policy::NotCaught,
         ""},
        {"documentation changed",
         [&](frmDocument& w) { docs(w, [](frmDocumentation& p) { Q_EMIT p.InformarCambio(true); }); },
         {"InformarCambio true"},
         Policy::Raises,
         " frmDocument.ofrmDocumentation_InformarCambio() "},
        {"tasks activation",
         [&](frmDocument& w) { tasks(w, [](PanelForm& p) { Q_EMIT p.Activate(); }); },
         {"ActivateForm"},
         Policy::Reports,
         " frmDocument.ofrmTasks_Activate() "},
        {"tasks list",
         [&](frmDocument& w) { tasks(w, [&](frmTasks& p) { Q_EMIT p.ActualizarTareas(tasksNode); }); },
         {"ActualizarTareas Tasks"},
         Policy::Raises,
         " frmDocument.ofrmTasks_ActualizarTareas() "},
        {"tasks changed",
         [&](frmDocument& w) { tasks(w, [](frmTasks& p) { Q_EMIT p.InformarCambio(false); }); },
         {"InformarCambio false"},
         Policy::Raises,
         " frmDocument.ofrmTasks_InformarCambio() "},
        {"tree activation",
         [&](frmDocument& w) { trees(w, [](PanelForm& p) { Q_EMIT p.Activate(); }); },
         {"ActivateForm"},
         Policy::Reports,
         " frmDocument.ofrmTrees_Activate() "},
        {"tree attributes",
         [&](frmDocument& w) {
             trees(w, [&](frmTrees& p) { Q_EMIT p.ActualizarAtributos(element(xml, "BusinessProcess/Attributes")); });
         },
         {"ActualizarAtributos Attributes"},
         Policy::Raises,
         " frmDocument.ofrmTrees_ActualizarAtributos() "},
        {"tree profiles",
         [&](frmDocument& w) {
             trees(w, [&](frmTrees& p) { Q_EMIT p.ActualizarPerfiles(element(xml, "BusinessProcess/Profiles")); });
         },
         {"ActualizarPerfiles Profiles"},
         Policy::Raises,
         " frmDocument.ofrmTrees_ActualizarPerfiles() "},
        {"tree assignment",
         [&](frmDocument& w) { trees(w, [](frmTrees& p) { Q_EMIT p.AsignActivity(); }); },
         {"AssignActivity"},
         Policy::Reports,
         " frmDocument.ofrmTrees_AsignActivity() "},
        {"tree net chosen",
         [&](frmDocument& w) { trees(w, [](frmTrees& p) { Q_EMIT p.ChangeNet(12); }); },
         {"ChangeNet 12"},
         Policy::Reports,
         " frmDocument.ofrmTrees_ChangeNet() "},
        {"tree attribute clicked",
         [&](frmDocument& w) {
             trees(w,
                   [&](frmTrees& p) { Q_EMIT p.ClickAttribute(docNode, extNode, QStringLiteral("Attribute (A1)")); });
         },
         {"ClickAttribute Documentation ExtendedDocumentation Attribute (A1)"},
         Policy::Reports,
         " frmDocument.ofrmTrees_ClickAttribute() "},
        {"tree profile clicked",
         [&](frmDocument& w) {
             // A null second node must come through the relay as null; describe writes it as a
             // word in the expected text.
             trees(w, [&](frmTrees& p) { Q_EMIT p.ClickProfile(docNode, XmlNode(), QStringLiteral("Clerk")); });
         },
         {"ClickProfile Documentation null Clerk"},
         Policy::Reports,
         " frmDocument.ofrmTrees_ClickProfile() "},
        {"tree go-to",
         [&](frmDocument& w) { trees(w, [](frmTrees& p) { Q_EMIT p.GoToActivity(4, 19); }); },
         {"GoToActivity 4 19"},
         Policy::Reports,
         " frmDocument.ofrmTrees_GoToActivity() "},
        {"tree menu text",
         [&](frmDocument& w) {
             trees(w, [](frmTrees& p) {
                 // Four strings of the same type follow each other, so distinct values are needed
                 // to show that their order is kept.
                 Q_EMIT p.GrabarDescripcionActividadenTrees(QStringLiteral("P1"), QStringLiteral("1-2"),
                                                            QStringLiteral("EN"), QStringLiteral("Approve"));
             });
         },
         {"GrabarDescripcionActividadenTrees P1 1-2 EN Approve"},
         Policy::Raises,
         " frmDocument.ofrmTrees_GrabarDescripcionActividadenTrees() "},
        {"tree changed",
         [&](frmDocument& w) { trees(w, [](frmTrees& p) { Q_EMIT p.InformarCambio(true); }); },
         {"InformarCambio true"},
         Policy::Dropped,
         ""},
        {"tree profiles combo",
         [&](frmDocument& w) { trees(w, [](frmTrees& p) { Q_EMIT p.RecargarPerfilesComboMenu(); }); },
         {"RecargarPerfilesComboMenu"},
         Policy::Raises,
         " frmDocument.ofrmTrees_RecargarPerfilesComboMenu() "},
    };

    // Each row runs twice, first with a working handler and then with a failing one, on a new
    // window each time so that no handler or log is shared.
    for (const Relay& relay : relays) {
        for (bool failing : {false, true}) {
            SCOPED_TRACE(std::string(relay.name) + (failing ? " (handler fails)" : ""));
            frmDocument* w = load();
            // The edited documentation row needs both: its event brings no data, and the window
            // sends its own oAttributes and oProfiles as two events in turn.
            w->oAttributes = process.GetAttributes();
            w->oProfiles = process.GetProfiles();
            EventLog log;
            log.attach(*w, mainWindow());
            log.failing = failing;
            // The log file keeps growing through the test, so its length now marks where the
            // entries of this run begin.
            const QString logBefore = errorLog();

            std::optional<Failure> back;
            // Only the failing runs of Raises and NotCaught rows may end up in the catch; back
            // stays empty otherwise.
            try {
                relay.raiseFromPanel(*w);
            } catch (const Failure& f) {
                back = f;
            }
            const QString logged = errorLog().mid(logBefore.size());

            if (!failing) {
                EXPECT_EQ(log.events, relay.windowEvents);
                EXPECT_FALSE(back.has_value());
                EXPECT_TRUE(logged.isEmpty());
                continue;
            }
            // A failure ends the relay at the first event.
            EXPECT_EQ(log.events, QStringList{relay.windowEvents.first()});
            // The event's name is the part before the first space: "ClickProfile Documentation
            // null Clerk" gives ClickProfile and the piece " cDocument.ofrmDocument_ClickProfile()
            // ", the name under which attach registered the handler, with () added.
            const QString handlerPiece = QStringLiteral(" cDocument.ofrmDocument_") +
                                         relay.windowEvents.first().section(QLatin1Char(' '), 0, 0) +
                                         QStringLiteral("() ");
            switch (relay.policy) {
            case Policy::Reports:
                EXPECT_FALSE(back.has_value());
                // The pieces stand in the order the failure passed them, the handler's first and
                // the window's after it.
                EXPECT_TRUE(logged.contains(handlerPiece + QLatin1String(relay.relayPiece))) << logged.toStdString();
                break;
            case Policy::Raises:
                ASSERT_TRUE(back.has_value());
                EXPECT_TRUE(back->source.endsWith(handlerPiece + QLatin1String(relay.relayPiece)))
                    << back->source.toStdString();
                EXPECT_TRUE(logged.isEmpty());
                break;
            case Policy::NotCaught:
                ASSERT_TRUE(back.has_value());
                // Here the source ends with the handler's piece, so the window let the failure
                // through without adding its own.
                EXPECT_TRUE(back->source.endsWith(handlerPiece)) << back->source.toStdString();
                EXPECT_TRUE(logged.isEmpty());
                break;
            case Policy::Dropped:
                // The failure leaves no trace, so log.events above is the only sign that the
                // handler ran.
                EXPECT_FALSE(back.has_value());
                EXPECT_TRUE(logged.isEmpty());
                break;
            }
        }
    }
    // Even the reported failures of panel events open no message box; they go to the log alone.
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocWindowTest, TheTreePanelsClearDocumentationClicksTheDiagram) {
    frmDocument* w = open();
    QStringList clicks;
    QObject::connect(w->AddFlow, &DiagramControl::MouseDown, mainWindow(), [&] { clicks << QStringLiteral("down"); });
    QObject::connect(w->AddFlow, &DiagramControl::MouseUp, mainWindow(), [&] { clicks << QStringLiteral("up"); });
    events.clear();
    w->treesPanel()->raise([&] { Q_EMIT w->treesPanel()->DoClickClearDocumentation(); });
    EXPECT_EQ(clicks, (QStringList{"down", "up"}));
    // The fixture's list takes only the four lifecycle events; none of them may follow from the
    // simulated click.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DocWindowTest, TheWindowsOperationsReachThePanelsWithTheSameObjects) {
    XmlDocument xml;
    ASSERT_TRUE(xml.loadText(
        QStringLiteral("<BPDefinition><Languages><Language><LanguageId>EN</LanguageId></Language></Languages>"
                       "<Nets><Net><NetId>1</NetId></Net></Nets>"
                       "<BusinessProcess><Attributes/><Profiles/><Tasks/></BusinessProcess></BPDefinition>")));
    BusinessProcess process;
    process.LoadXml(element(xml, "BusinessProcess"));
    const XmlNode languages = element(xml, "Languages");
    const XmlNode nets = element(xml, "Nets");

    frmDocument* w = open();
    frmTrees* trees = w->treesPanel();

    w->ActualizarTipoVertical(QStringLiteral("Claims"));
    EXPECT_EQ(trees->tipoVertical(), QStringLiteral("Claims"));
    w->SetNets(nets);
    // Node comparison is by identity, so the panel must hold the document's own node and not a
    // copy.
    EXPECT_EQ(trees->nets(), nets);
    w->SetBusinessProcess(process);
    EXPECT_TRUE(trees->businessProcess().sameAs(process));
    w->RefreshNets(nets, 1);
    EXPECT_EQ(trees->filledNets(), nets);
    EXPECT_EQ(trees->actualNetId(), 1);
    w->RefreshNets(nets, -1);  // a negative id keeps the marked net
    EXPECT_EQ(trees->actualNetId(), 1);
    // Net 5 is not in nets, and the panel takes the id all the same.
    w->SelectNet(5);
    EXPECT_EQ(trees->actualNetId(), 5);

    // InitAttributes has two places to fill, the window's own fields and the tree panel's, and
    // both must end up with the same objects.
    w->InitAttributes(languages, process.GetAttributes());
    EXPECT_EQ(w->oLanguages, languages);
    EXPECT_TRUE(w->oAttributes.sameAs(process.GetAttributes()));
    EXPECT_EQ(trees->oLanguages, languages);
    EXPECT_TRUE(trees->oAttributes.sameAs(process.GetAttributes()));

    w->FillProfiles(process.GetProfiles());
    EXPECT_TRUE(trees->oProfiles.sameAs(process.GetProfiles()));
    EXPECT_TRUE(w->GetProfilesFromTree().sameAs(trees->oProfiles));
    ProcessTasks tasks = process.GetTasks();
    w->FillTasks(tasks);
    EXPECT_TRUE(w->tasksPanel()->tasks().sameAs(tasks));

    // A clone has equal content but is another node, so each check below fails if the old
    // languages stayed in that place.
    XmlNode fresh = languages.cloneNode(true);
    w->RefreshLanguages(fresh);
    EXPECT_EQ(w->oLanguages, fresh);
    EXPECT_EQ(trees->oLanguages, fresh);
    // The documentation panel gets the node itself here, not a copy as LoadDocumentation gives it.
    EXPECT_EQ(w->documentationPanel()->languages(), fresh);
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocWindowTest, LoadDocumentationReachesOnlyAShownDocumentationPanelWithACopyOfTheLanguages) {
    XmlDocument xml;
    ASSERT_TRUE(
        xml.loadText(QStringLiteral("<Net><Documentation/><ExtendedDocumentation/>"
                                    "<Languages><Language><LanguageId>EN</LanguageId></Language></Languages></Net>")));
    const XmlNode docs = element(xml, "Documentation");
    const XmlNode ext = element(xml, "ExtendedDocumentation");
    const XmlNode languages = element(xml, "Languages");

    // Not docked yet, then docked but hidden: the panel keeps what it showed.
    frmDocument* w = load();
    // The same call is made three times, and only the panel's state differs between them: not
    // docked, docked but hidden, and shown.
    w->LoadDocumentation(docs, QStringLiteral("Net: Orders"), languages, 1, -1, ext);
    EXPECT_TRUE(w->documentationPanel()->varCaption.isEmpty());
    w->Show();
    QCoreApplication::processEvents();
    // Documentation starts shown, so it has to be hidden after the docking to reach the second
    // state.
    w->FormHide(frmDocument::KeyDocumentation);
    w->LoadDocumentation(docs, QStringLiteral("Net: Orders"), languages, 1, -1, ext);
    frmDocumentation* panel = w->documentationPanel();
    EXPECT_TRUE(panel->varCaption.isEmpty());
    EXPECT_TRUE(panel->nodes().isNull());

    w->FormShow(frmDocument::KeyDocumentation);
    w->LoadDocumentation(docs, QStringLiteral("Net: Orders"), languages, 1, -1, ext);
    EXPECT_EQ(panel->varCaption, QStringLiteral("Net: Orders"));
    // The panel holds the document's own node here, so a change made through it is a change in the
    // document.
    EXPECT_EQ(panel->nodes(), docs);
    EXPECT_EQ(panel->extendedDocumentation(), ext);
    EXPECT_EQ(panel->netId(), 1);
    EXPECT_EQ(panel->subNetId(), -1);
    ASSERT_FALSE(panel->languages().isNull());
    // The languages are a copy: a different node whose XML is the same, so changes to one do not
    // reach the other.
    EXPECT_NE(panel->languages(), languages);
    EXPECT_EQ(panel->languages().xml(), languages.xml());
    // With myCaption as Documentation the whole caption reads "Documentation - Net: Orders".
    EXPECT_EQ(panel->Caption(), panel->myCaption + QStringLiteral(" - Net: Orders"));
}

TEST_F(DocWindowTest, ChangeLanguageReloadsEachPanelsCaptionAndAFailingPanelDoesNotStopTheOthers) {
    frmDocument* w = open();
    w->ChangeLanguage();
    EXPECT_EQ(w->treesPanel()->Caption(), QStringLiteral("Business Process"));
    EXPECT_EQ(w->tasksPanel()->Caption(), QStringLiteral("Tasks"));
    // myCaption is checked instead of Caption(), since Caption() may carry the name of the
    // documented object after it.
    EXPECT_EQ(w->documentationPanel()->myCaption, QStringLiteral("Documentation"));

    // The temporary object is enough, because the choice is stored outside it, where the next
    // ChangeLanguage finds it.
    cCustomize().SetCurrentLanguage(QStringLiteral("Spanish"));
    w->ChangeLanguage();
    EXPECT_EQ(w->treesPanel()->Caption(), QStringLiteral("Proceso de negocio"));
    EXPECT_EQ(w->tasksPanel()->Caption(), QStringLiteral("Tareas"));
    EXPECT_EQ(w->documentationPanel()->myCaption, QStringLiteral("Documentación"));
    // The docked panel's title follows its caption.
    EXPECT_EQ(w->TabDock->form(frmDocument::KeyTasks).dock()->windowTitle(), QStringLiteral("Tareas"));

    // Without the tree panel the other two still get their texts; the failure is only logged.
    frmDocument* bare = load();
    // Deleting the panel makes the window's later uses of it fail with a Failure, which is the
    // error both checks below need.
    delete bare->treesPanel();
    bare->ChangeLanguage();
    EXPECT_EQ(bare->tasksPanel()->Caption(), QStringLiteral("Tareas"));
    EXPECT_EQ(bare->documentationPanel()->myCaption, QStringLiteral("Documentación"));
    // The same error is handled in two ways: ChangeLanguage ends it in the log, while
    // ActualizarTipoVertical below throws it to the caller.
    EXPECT_TRUE(errorLog().contains(QStringLiteral(" frmDocument.ChangeLanguage() ")));
    // Operations that raise pass the failure on with their own piece.
    try {
        bare->ActualizarTipoVertical(QStringLiteral("Claims"));
        // ADD_FAILURE lets the test go on to its last check, where FAIL would leave the function.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.source.endsWith(QStringLiteral(" frmDocument.ActualizarTipoVertical() ")));
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}

TEST_F(DocWindowTest, DiagramErrorsAreLoggedAndKeepTheControlSilent) {
    frmDocument* w = load();
    // The two diagrams have handlers of their own, told apart by the piece each adds to the
    // source.
    for (DiagramControl* flow : {w->AddFlow, w->flowGraficos}) {
        const QString piece = flow == w->AddFlow ? QStringLiteral(" frmDocument.AddFlow_Error() ")
                                                 : QStringLiteral(" frmDocument.flowGraficos_Error() ");
        // The arguments go by pointer because the handler answers through them: it sets
        // CancelDisplay.
        DiagramErrorArgs args;
        args.Number = 481;
        args.Description = QStringLiteral("Invalid picture");
        args.Source = QStringLiteral(" DiagramNode.Picture() ");
        Q_EMIT flow->Error(&args);
        // True tells the control not to show the error itself, so the log is the only place it
        // appears.
        EXPECT_TRUE(args.CancelDisplay);
        // The log holds both errors on the second pass, and the piece in the search text ties the
        // match to the right control.
        EXPECT_TRUE(errorLog().contains(QStringLiteral(" DiagramNode.Picture() ") + piece)) << piece.toStdString();
    }
    EXPECT_TRUE(driver->messages().isEmpty());
}
