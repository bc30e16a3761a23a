// Builds examples/sample.qmf with the program's own code. The entities of the sample's first
// version are made on the tree from the document template, with the net manager and the
// process-model library, so that they keep their ids; then the document is opened in its
// window and everything else is drawn there as the user draws it (a drawing tool and a click,
// the text command, a drag from one entity's rim onto another), so that every link passes the
// link rules and the process definition holds what drawing it records. There the user also
// types documentation into the documentation panel and gives two conditions a description and a
// script in the state and condition editors. Then it is saved.
//   make_sample <file>     (run it in examples/ with "sample.qmf", so FileName stays relative)

#include "ShownDocument.h"

#include "base/UiServices.h"
#include "diagram/DocumentView.h"
#include "document/DocumentLanguages.h"
#include "document/cDocument.h"
#include "docwindow/frmDocument.h"
#include "panels/frmDocumentation.h"
#include "platform/XmlTemplates.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/TabControl.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/ProcessModel.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QTabBar>

#include <cstdio>
#include <deque>

namespace {
const QString EntitiesFolder = QStringLiteral("Entities/Petri");

XmlNode languagesOf(const XmlDocument& dom) {
    return dom.selectSingleNode(QStringLiteral("/BPDefinition/Languages")).cloneNode(true);
}

// One English entry holding text.
XmlNode textNode(const QString& text) {
    XmlNode node = parseXmlElement(QStringLiteral("<Text><Languages/></Text>"));
    XmlNode languages = node.child(QStringLiteral("Languages"));
    XmlNode entry = languages.appendElement(QStringLiteral("Language"));
    entry.appendElementCData(QStringLiteral("LanguageId"), QStringLiteral("English"));
    entry.appendElementCData(QStringLiteral("Description"), text);
    entry.appendElementText(QStringLiteral("Default"), QStringLiteral("1"));
    return node;
}

class SampleBuilder {
public:
    explicit SampleBuilder(XmlDocument& dom) : dom_(dom) {
        process_.LoadXml(dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess")));
        nets_ = dom.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/Nets"));
    }

    XmlNode net(qint32 netId, qint32 parentId, const QString& title) {
        XmlNode n = manager_.CreateNet(QStringLiteral("Net"), netId);
        n.child(QStringLiteral("NetParentId")).setText(QString::number(parentId));
        const qint32 titleId = entity(n, 150, 150, QStringLiteral("TitleEntity"), title);
        Q_UNUSED(titleId);
        manager_.SetTitleText(n, textNode(title));
        nets_.appendChild(n);
        dom_.selectSingleNode(QStringLiteral("/BPDefinition/DovediREVaraz/LastNetId")).setText(QString::number(netId));
        return nets_.lastChild();
    }

    // An entity with its text; activities, states and subprocesses get their model object.
    qint32 entity(XmlNode& net, double x, double y, const QString& type, const QString& text) {
        XmlNode e = manager_.addEntity(net, x, y, type, EntitiesFolder, languagesOf(dom_), 0);
        const qint32 id = e.child(QStringLiteral("EntityId")).text().toInt();
        const QString key = QStringLiteral("K|%1").arg(id);
        manager_.setEntitiesText(nets_, net, {id}, textNode(text));
        const XmlNode description = textNode(text);
        if (type == QLatin1String("Activity") || type == QLatin1String("Initial_Activity") ||
            type == QLatin1String("FinalActivity") || type == QLatin1String("External_Process")) {
            ProcessActivity activity;
            if (type == QLatin1String("FinalActivity"))
                activity.InitNewFinal();
            else
                activity.InitNew();
            const qint32 actId = nextId();
            activity.SetId(actId);
            activity.SetKind(type == QLatin1String("Initial_Activity")   ? QStringLiteral("I")
                             : type == QLatin1String("External_Process") ? QStringLiteral("R")
                                                                         : QStringLiteral("N"));
            activity.SetDescription(description);
            ProcessActivities all = process_.GetActivities();
            all.Add(activity);
            manager_.SetEntityProcessIds(net, type, key, -1, actId, -1);
        } else if (type == QLatin1String("State")) {
            ProcessState state;
            state.InitNew();
            const qint32 sttId = nextId();
            state.SetId(sttId);
            state.SetDescription(description);
            ProcessStates all = process_.GetStates();
            all.Add(state);
            manager_.SetEntityProcessIds(net, type, key, -1, -1, sttId);
        } else if (type == QLatin1String("Subprocess")) {
            ProcessSubprocess subprocess;
            subprocess.InitNew();
            const qint32 subProId = nextId();
            subprocess.SetId(subProId);
            subprocess.SetDescription(description);
            ProcessSubprocesses all = process_.GetSubprocesses();
            all.Add(subprocess);
            manager_.SetEntityProcessIds(net, type, key, subProId, -1, -1);
        }
        return id;
    }

    void refine(XmlNode& net, qint32 refined, qint32 subNetId) {
        manager_.SetEntitySubNetId(net, QStringLiteral("K|%1").arg(refined), QStringLiteral("Refined_Activity"),
                                   subNetId);
    }

private:
    qint32 nextId() {
        const qint32 id = process_.GetLastId() + 1;
        process_.SetLastId(id);
        return id;
    }

    XmlDocument& dom_;
    XmlNode nets_;
    BusinessProcess process_;
    NetManager manager_;
};

// The entities of the sample's first version, made on the tree so that they keep their ids: the
// root net and its process objects, and the subnet of the refined activity with its title alone.
// Their links, the subnet's entities and whatever came later are drawn in the document's window.
void buildFirstEntities(XmlDocument& dom) {
    SampleBuilder b(dom);
    XmlNode root = b.net(1, 0, QStringLiteral("Order handling"));
    b.entity(root, 600, 1200, QStringLiteral("Initial_Activity"), QStringLiteral("Receive order"));
    b.entity(root, 6240, 1200, QStringLiteral("State"), QStringLiteral("Order received"));
    const qint32 check = b.entity(root, 7560, 1200, QStringLiteral("Refined_Activity"), QStringLiteral("Check order"));
    b.entity(root, 9600, 1200, QStringLiteral("State"), QStringLiteral("Order checked"));
    b.entity(root, 6240, 2700, QStringLiteral("Subprocess"), QStringLiteral("Shipping"));
    b.entity(root, 10920, 1200, QStringLiteral("Activity"), QStringLiteral("Send invoice"));
    b.entity(root, 12960, 1200, QStringLiteral("State"), QStringLiteral("Invoice paid"));
    b.entity(root, 10920, 2700, QStringLiteral("FinalActivity"), QStringLiteral("Close order"));
    b.entity(root, 7560, 2700, QStringLiteral("Activity"), QStringLiteral("Pack goods"));
    b.entity(root, 9600, 2700, QStringLiteral("State"), QStringLiteral("Goods shipped"));
    b.entity(root, 600, 2700, QStringLiteral("Note"), QStringLiteral("Orders above 10,000 need a second check."));
    b.net(2, 1, QStringLiteral("Check order"));
    b.refine(root, check, 2);

    // The process is named after the root net.
    XmlNode description =
        dom.selectSingleNode(QStringLiteral("/BPDefinition/DazuvaBPEngine/BusinessProcess/Properties/Description"));
    description.removeAllChildren();
    description.appendChild(
        textNode(QStringLiteral("Order handling")).child(QStringLiteral("Languages")).cloneNode(true));
}

// The user's hand on a widget of a window: clicks and keys as the window system delivers them.
namespace hand {
void mouse(QWidget* w, QEvent::Type type, const QPoint& at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click(QWidget* w, const QPoint& at) {
    mouse(w, QEvent::MouseButtonPress, at);
    mouse(w, QEvent::MouseButtonRelease, at);
}
void click(QWidget* w) { click(w, w->rect().center()); }
void doubleClick(QWidget* w, const QPoint& at) {
    click(w, at);
    mouse(w, QEvent::MouseButtonDblClick, at);
    mouse(w, QEvent::MouseButtonRelease, at);
}
void key(QWidget* w, int code, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(w, &release);
}
// Types text key by key: a line break is the Return key, a tab the Tab key.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            key(w, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else if (c == QLatin1Char('\t'))
            key(w, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        else
            key(w, c.unicode() < 128 ? c.toUpper().unicode() : 0, Qt::NoModifier, QString(c));
    }
}
void selectAll(QWidget* w) { key(w, Qt::Key_A, Qt::ControlModifier, QString()); }
void clickTab(platform::TabControl* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    click(bar, bar->tabRect(index).center());
}
}  // namespace hand

// The program's services with the maker's answers: each dialog the program opens modally is
// answered by the next answer given, and a message box, which would mean that a step went
// wrong, is noted and answered with its first button. What went wrong stops the maker at the
// end (an answer runs inside the program's handlers, which would only report a failure).
class Answers : public QtUiServices {
public:
    using Answer = std::function<void(QDialog&)>;
    void next(Answer answer) { answers_.push_back(std::move(answer)); }
    void wrong(const QString& what) { wrong_ << what; }
    void check() const {
        QStringList all = wrong_;
        if (!answers_.empty()) all << QStringLiteral("%1 dialogs were not opened").arg(answers_.size());
        if (!all.isEmpty()) throw Failure(FailureNo::InvalidArgument, all.join(QLatin1Char('\n')));
    }

    int runModal(QDialog& dialog) override {
        if (answers_.empty()) {
            wrong(QStringLiteral("The dialog %1 was not expected").arg(dialog.objectName()));
            return QDialog::Rejected;
        }
        const Answer answer = std::move(answers_.front());
        answers_.pop_front();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        answer(dialog);
        dialog.hide();
        return dialog.result();
    }
    MsgResult message(const MessageRequest& request) override {
        wrong(request.text);
        return request.buttons == MsgButtons::YesNo || request.buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                                  : MsgResult::Ok;
    }

private:
    std::deque<Answer> answers_;
    QStringList wrong_;
};

template <class Widget>
Widget* control(QWidget& form, const char* name, Answers& answers) {
    auto* w = form.findChild<Widget*>(QLatin1String(name));
    if (!w) answers.wrong(QStringLiteral("%1 has no %2").arg(form.objectName(), QLatin1String(name)));
    return w;
}

// The user at the document's window: the drawing tools, the text command, the pointer.
class Drawing {
public:
    Drawing(cDocument& doc, Answers& answers)
        : doc_(doc), view_(DocumentView::required(doc)), diagram_(*view_.Diagram()), answers_(answers) {}

    // An entity of the tool's type with its top left corner at x, y (twips), and its text.
    qint32 entity(const char* tool, double x, double y, const QString& text) {
        bool pressed = true;
        view_.DiagramToolClick(QLatin1String(tool), pressed);
        view_.CreateEntityByDrawing(x, y, EntitiesFolder);
        view_.ChangeEntityText(textNode(text));
        return NetFormat::keyId(diagram_.SelectedNode()->Key());
    }
    // A link dragged from the rim of the entity from onto the entity to. The link rules refuse a
    // link silently, so a link that did not land stops the maker.
    void link(qint32 from, qint32 to) {
        DiagramNode* org = node(from);
        DiagramNode* dst = node(to);
        const qsizetype before = diagram_.allLinks().size();
        diagram_.ClearSelection();
        const Pointer pointer{diagram_};
        pointer.drag(pointer.x(org, org->Width() / 2), pointer.y(org, org->Height() - 40),
                     pointer.x(dst, dst->Width() / 2), pointer.y(dst, dst->Height() / 2));
        if (diagram_.allLinks().size() != before + 1)
            throw Failure(
                FailureNo::InvalidArgument,
                QStringLiteral("The link %1 -> %2 of net %3 was not drawn").arg(from).arg(to).arg(doc_.CurrentNetId()));
    }
    // The entity dragged by its centre until its top left corner is at x, y.
    void move(qint32 id, double x, double y) {
        DiagramNode* n = node(id);
        diagram_.ClearSelection();
        const Pointer pointer{diagram_};
        const double cx = pointer.x(n, n->Width() / 2), cy = pointer.y(n, n->Height() / 2);
        pointer.drag(cx, cy, cx + x - n->Left(), cy + y - n->Top());
    }
    // The entity selected by a click, then its bottom right sizing handle dragged until it is w by
    // h twips.
    void resize(qint32 id, double w, double h) {
        DiagramNode* n = node(id);
        diagram_.ClearSelection();
        const Pointer pointer{diagram_};
        pointer.click(pointer.x(n, n->Width() / 2), pointer.y(n, n->Height() / 2));
        pointer.drag(pointer.x(n, n->Width()), pointer.y(n, n->Height()), pointer.x(n, w), pointer.y(n, h));
        if (n->Width() != w || n->Height() != h)
            throw Failure(FailureNo::InvalidArgument,
                          QStringLiteral("The entity %1 of net %2 was not resized").arg(id).arg(doc_.CurrentNetId()));
    }
    // Resized as above, then moved back so that its centre stays where it was.
    void resizeAboutCentre(qint32 id, double w, double h) {
        const DiagramNode* n = node(id);
        const double cx = n->Left() + n->Width() / 2, cy = n->Top() + n->Height() / 2;
        resize(id, w, h);
        move(id, cx - w / 2, cy - h / 2);
    }
    void show(qint32 netId) { view_.ofrmDocument_ChangeNet(netId); }

    // A click on the net where it is empty: the documentation panel shows the net's own.
    void selectNet() {
        const Active active;
        diagram_.ClearSelection();
        const Pointer pointer{diagram_};
        // Below the note, where nothing is drawn.
        pointer.click((600 - diagram_.ScrollX()) * 100 / diagram_.XZoom(),
                      (4500 - diagram_.ScrollY()) * 100 / diagram_.YZoom());
        expectDocumented(QStringLiteral("the net"), documentation().netId() == doc_.CurrentNetId());
    }
    // A click on the entity: the documentation panel shows the entity's.
    void select(qint32 id) {
        const Active active;
        DiagramNode* n = node(id);
        diagram_.ClearSelection();
        const Pointer pointer{diagram_};
        pointer.click(pointer.x(n, n->Width() / 2), pointer.y(n, n->Height() / 2));
        expectDocumented(n->Text(), documentation().varCaption.contains(n->Text()));
    }
    // The user clicks into the documentation panel's editor and types text; the panel stores
    // each change at once.
    void document(const QString& text) {
        const Active active;
        platform::RichTextBox& editor = documentation().editor();
        hand::click(editor.viewport(), editor.viewport()->rect().center());
        hand::type(&editor, text);
        QCoreApplication::processEvents();
        if (editor.text() != text) answers_.wrong(QStringLiteral("The documentation panel did not take: ") + text);
    }

    // The state's editor, opened by a double-click on it: on its conditions tab the state's one
    // condition is opened, given a description on its general tab and script on its code tab,
    // and both editors are left with OK.
    void condition(qint32 state, const QString& description, const QString& script) {
        answers_.next([this](QDialog& d) {
            auto* tabs = control<platform::TabControl>(d, "ssTabProperties", answers_);
            auto* grid = control<platform::DataTable>(d, "dtConditions", answers_);
            auto* ok = control<QWidget>(d, "cmdOk", answers_);
            if (!tabs || !grid || !ok) return;
            hand::clickTab(tabs, 1);
            if (grid->rowCount() != 1) {
                answers_.wrong(QStringLiteral("The state has %1 conditions, not one").arg(grid->rowCount()));
                return;
            }
            const QPoint cell = grid->cellRect(0, 0).center();
            hand::click(grid->viewport(), cell);
            hand::doubleClick(grid->viewport(), cell);
            hand::click(ok);
        });
        answers_.next([this, description, script](QDialog& d) {
            auto* tabs = control<platform::TabControl>(d, "ssTabProperties", answers_);
            auto* text = control<platform::RichTextBox>(d, "rtfDescription", answers_);
            auto* code = control<platform::RichTextBox>(d, "rtfScript", answers_);
            auto* ok = control<QWidget>(d, "cmdOk", answers_);
            if (!tabs || !text || !code || !ok) return;
            hand::selectAll(text);
            hand::type(text, description);
            hand::clickTab(tabs, 1);
            hand::selectAll(code);
            hand::type(code, script);
            // The box holds its lines with CR LF between them, as the script is stored.
            if (code->text() != QString(script).replace(QLatin1Char('\n'), QStringLiteral("\r\n")))
                answers_.wrong(QStringLiteral("The script box did not take: ") + script);
            hand::click(ok);
        });
        DiagramNode* n = node(state);
        diagram_.ClearSelection();
        const Pointer pointer{diagram_};
        const double x = pointer.x(n, n->Width() / 2), y = pointer.y(n, n->Height() / 2);
        pointer.click(x, y);
        pointer.send(QEvent::MouseButtonDblClick, pointer.pixel(x, y), Qt::LeftButton);
        pointer.send(QEvent::MouseButtonRelease, pointer.pixel(x, y), Qt::NoButton);
        QCoreApplication::processEvents();
    }

private:
    // The documentation panel follows the clicks of the active document only. The drawing's
    // clicks leave it alone, so that it merges the document's languages into no documentation
    // but what is written.
    struct Active {
        Active() {
            cDocument::SetActiveDocumentQuery([](const cDocument&) { return true; });
        }
        ~Active() { cDocument::SetActiveDocumentQuery({}); }
        Active(const Active&) = delete;
        Active& operator=(const Active&) = delete;
    };

    frmDocumentation& documentation() const { return *view_.Window()->documentationPanel(); }
    void expectDocumented(const QString& what, bool shown) {
        if (!shown) answers_.wrong(QStringLiteral("The documentation panel does not show ") + what);
    }

    DiagramNode* node(qint32 id) {
        DiagramNode* n = diagram_.Nodes().Item(NetFormat::makeKey(id));
        if (!n) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("The net shows no entity %1").arg(id));
        return n;
    }

    cDocument& doc_;
    DocumentView& view_;
    DiagramControl& diagram_;
    Answers& answers_;
};

// The state a subprocess stands on, as drawing one makes it; taken after the subnet's entities,
// so that their ids stay as the first version gave them.
void ownState(BusinessProcess& process, qint32 subProId) {
    ProcessState state;
    state.InitNew();
    const qint32 sttId = process.GetLastId() + 1;
    process.SetLastId(sttId);
    state.SetId(sttId);
    ProcessStates states = process.GetStates();
    states.Add(state);
    process.GetSubprocesses().Item(subProId).SetSttId(sttId);
}

// Root net: an order is received, starts the subprocess of orders, is registered and checked
// in the refined activity, and invoiced; shipping is a subprocess of its own, started by its
// request. Both end in closing the order.
void drawTheRest(cDocument& doc, Answers& answers) {
    Drawing d(doc, answers);
    const qint32 receive = 2, received = 3, check = 4, checked = 5, shipping = 6, invoice = 7, paid = 8, close = 9,
                 pack = 10, shipped = 11;
    // Each link into or out of the refined activity brings its border entity into the subnet.
    d.link(received, check);
    d.show(2);
    d.move(2, 600, 1500);
    const qint32 stock = d.entity("ID_Activity", 2700, 1500, QStringLiteral("Check stock"));
    const qint32 inStock = d.entity("ID_State", 4800, 1500, QStringLiteral("Stock confirmed"));
    const qint32 credit = d.entity("ID_Activity", 6900, 1500, QStringLiteral("Check credit"));
    d.show(1);
    d.link(check, checked);
    d.show(2);
    d.move(6, 9000, 1500);
    d.link(2, stock);
    d.link(stock, inStock);
    d.link(inStock, credit);
    d.link(credit, 6);
    // Wide enough for their names at 100 %: the border entities show the names of the root's states.
    d.resize(2, 960, 960);
    d.resize(6, 960, 960);
    d.resize(inStock, 1080, 1080);
    // Centred on the activities' line again, the state with room for its condition's text.
    d.move(2, 600, 1380);
    d.move(6, 9000, 1380);
    d.move(inStock, 4560, 1320);
    d.show(1);
    ownState(doc.GetBusinessProcess(), 4);

    const qint32 orders = d.entity("ID_Subprocess", 2640, 1200, QStringLiteral("Orders"));
    const qint32 enter = d.entity("ID_Activity", 4200, 1200, QStringLiteral("Register order"));
    const qint32 request = d.entity("ID_InitialActivity", 4200, 2700, QStringLiteral("Request shipment"));
    d.link(receive, orders);
    d.link(orders, enter);
    d.link(enter, received);
    d.link(checked, invoice);
    d.link(invoice, paid);
    d.link(paid, close);
    d.link(request, shipping);
    d.link(shipping, pack);
    d.link(pack, shipped);
    d.link(shipped, close);
    // The root's states as wide as their names at 100 %, centred where they stood.
    for (const qint32 state : {received, checked, paid, shipped}) d.resizeAboutCentre(state, 960, 960);

    // What the user writes down about the process and two of its steps.
    d.selectNet();
    d.document(
        QStringLiteral("An order is received, registered, checked for stock and credit, and invoiced; it is "
                       "closed once its invoice is paid and its goods have gone out. Shipping runs as a "
                       "subprocess of its own, started by a shipment request."));
    d.select(receive);
    d.document(
        QStringLiteral("Orders arrive by mail, by phone and from the web shop; the clerk takes each one in "
                       "on the day it arrives."));
    d.select(shipping);
    d.document(
        QStringLiteral("The warehouse ships from 8:00 to 16:00; a request made later is shipped the next "
                       "working day."));
    // The conditions that two links out of states carry, on links long enough to show their
    // texts: one in each net.
    d.condition(paid, QStringLiteral("Paid in full"),
                QStringLiteral("Function EvalCondition\n"
                               "\t' A paid invoice closes the order once its goods have gone out.\n"
                               "\tEvalCondition=True\n"
                               "End Function"));
    // The net shown goes to the end of the list: the subnet last leaves the root net first in
    // the file, as it always was.
    d.show(2);
    d.condition(inStock, QStringLiteral("In stock"),
                QStringLiteral("Function EvalCondition\n"
                               "\t' Credit is checked once every line of the order is in stock.\n"
                               "\tEvalCondition=True\n"
                               "End Function"));
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        XmlDocument dom;
        if (!dom.loadText(XmlTemplates().GetTemplateText(QStringLiteral("Document"))))
            throw Failure(FailureNo::XmlError, QStringLiteral("The document template cannot be read"));
        // Pattern folders stay relative: they are found in the templates folder of any machine.
        dom.selectSingleNode(QStringLiteral("//Properties/FileName")).writeValue(path);
        applyDocumentLanguage(dom, QStringLiteral("English"));
        buildFirstEntities(dom);
        dom.save(path);

        // Open it in its window as the program does, draw the rest and save it. The maker's answers
        // take the program's dialogs.
        auto answers = std::make_unique<Answers>();
        Answers& answered = *answers;
        setUi(std::move(answers));
        const WindowMaker windows;
        std::unique_ptr<cDocument> doc = openAndDraw(path);
        if (!doc) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The sample does not open"));
        // Room for the whole net, so that the pointer reaches every entity.
        shownDiagram()->window()->resize(2000, 1200);
        QCoreApplication::processEvents();
        drawTheRest(*doc, answered);
        answered.check();
        doc->MarkChanged();
        if (!doc->DocSave(false)) throw Failure(FailureNo::InvalidArgument, QStringLiteral("The sample was not saved"));
        close(doc);
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s%s\n", qPrintable(f.description), qPrintable(f.source));
        return 1;
    }
    return 0;
}
