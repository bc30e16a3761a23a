/*
 * Runs the dialog in which report filters are viewed, created, changed and deleted. Load takes a
 * copy of the document's filters and sets bLoading; the first show then fills the lists. The
 * chosen filter is held in oCurrentReport, and edits in the tables, the name box and the diagram
 * go into that record. Accepting an edit puts the record into the working copy, cancelling drops
 * it, and closing writes the working copy to the document if its XML has changed. Two flags steer
 * the handlers: bReadOnly blocks edits outside edit mode, and bLoading mutes choices made by the
 * code itself.
 */
#include "reports/frmReportFilters.h"

#include "base/UiServices.h"
#include "core/ColorScheme.h"
#include "core/DialogKit.h"
#include "core/General.h"
#include "core/ZoomNumber.h"
#include "core/TextLoader.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/ToolBarControl.h"
#include "platform/controls/ToolCommands.h"
#include "platform/diagram/DiagramControl.h"
#include "platform/diagram/DiagramLink.h"
#include "platform/diagram/DiagramNode.h"
#include "platform/diagram/NetFormat.h"
#include "platform/diagram/NetManager.h"
#include "platform/processmodel/BusinessProcess.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("frmReportFilters");
// The drag data format by which eventFilter recognises a drag from a diagram; its data is the name
// of the source control.
const QString DiagramSourceMime = QStringLiteral("application/x-procyra-diagram-source");
// Keys of the two helper nodes that UnSelectLinks adds to the diagram and
// dtSelectedEntities_RowSel looks up again to point at an entity.
const QString HandKey = QStringLiteral("HAND");
const QString MarkKey = QStringLiteral("MARK");
// The answer the beforeBeginEdit handlers write to keep a cell from being edited.
constexpr int RefuseEdit = 2;
constexpr qint32 ZoomMin = 10;
constexpr qint32 ZoomMax = 999;

// The entity types a filter can hold, with the element that gives the process-model id.
QString modelIdElement(const QString& type) {
    // Activities, initial activities and external processes share one id element, so their ids
    // come from one number range; subprocesses and states have their own. The empty result for
    // other types is what acceptedType tests, so a type added here also becomes selectable and
    // droppable.
    if (type == NetFormat::Activity || type == NetFormat::InitialActivity || type == NetFormat::ExternalProcess)
        return QStringLiteral("ActId");
    if (type == NetFormat::Subprocess) return QStringLiteral("SubProId");
    if (type == NetFormat::State) return QStringLiteral("SttId");
    return {};
}
bool acceptedType(const QString& type) { return !modelIdElement(type).isEmpty(); }

qint32 wholeNumber(const QVariant& value) {
    // Cells and XML texts come through here. Surrounding blanks are allowed, but an empty cell, a
    // fraction such as 3.5 or a number beyond 32 bits is a type mismatch, so a bad value stops the
    // step instead of counting as 0.
    bool ok = false;
    const qint32 n = value.toString().trimmed().toInt(&ok);
    if (!ok) throw Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return n;
}

// The net of that id among the Net children, compared as numbers.
XmlNode netById(const XmlNode& nets, qint32 netId) {
    for (const XmlNode& net : nets.children("Net")) {
        bool ok = false;
        // toInt gives 0 for a text that is no number, so ok has to be tested as well; otherwise a
        // net with a broken id would match the id 0. The conversion stands on the left because it
        // sets ok.
        if (net.child("NetId").text().trimmed().toInt(&ok) == netId && ok) return net;
    }
    return {};
}

XmlNode entityById(const XmlNode& net, qint32 entityId) {
    for (const XmlNode& entity : net.child("Entities").children("Entity")) {
        bool ok = false;
        if (entity.child("EntityId").text().trimmed().toInt(&ok) == entityId && ok) return entity;
    }
    return {};
}

// A small hand pointing down, 16 x 32 pixels: the marker above the entity pointed out.
DiagramPicture handPicture() {
    QImage image(16, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 224, 189));
    p.drawRoundedRect(QRectF(2.5, 0.5, 11, 16), 2, 2);
    // The finger starts at 16.5, where the cuff ends, and narrows to its tip at 31.5, just inside
    // the 32 pixel height.
    const QPointF finger[] = {{6, 16.5}, {6, 30}, {8, 31.5}, {10, 30}, {10, 16.5}};
    p.drawPolygon(finger, 5);
    // Painting is ended before the image is passed on, so that no painter is still active on it.
    p.end();
    return DiagramPicture::fromImage(image);
}
}  // namespace

// Builds the controls and connects their events; no document data is read here, that is left to
// Load and the first show. Members are initialised in the order the class declares them, so
// panelDetail has to be declared before the controls that take it as their parent.
frmReportFilters::frmReportFilters(cDocument& document, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ssToolMain(new platform::ToolBarControl(this, QStringLiteral("ssToolMain"))),
      panelDetail(DialogKit::make<QWidget>(this, "panelDetail")),
      lblReportName(new QLabel(QStringLiteral("Name"), panelDetail)),
      txtName(DialogKit::make<QLineEdit>(panelDetail, "txtName")),
      spliterDetail(new platform::Splitter(Qt::Vertical, panelDetail)),
      dtProfiles(new platform::DataTable),
      dtNets(new platform::DataTable),
      dtSelectedEntities(new platform::DataTable),
      AddFlow(new DiagramControl),
      AddFlow1(DialogKit::make<DiagramControl>(this, "AddFlow1")),
      mDocument(document) {
    setObjectName(QStringLiteral("frmReportFilters"));
    setWindowTitle(QStringLiteral("Report Filters"));
    setSizeGripEnabled(true);
    // These names are more than labels: ChangeLanguage builds its text keys from them, and a drop
    // is accepted only if its source bears the name of AddFlow.
    const std::pair<QObject*, const char*> names[] = {{lblReportName, "lblReportName"},
                                                      {spliterDetail, "spliterDetail"},
                                                      {dtProfiles, "dtProfiles"},
                                                      {dtNets, "dtNets"},
                                                      {dtSelectedEntities, "dtSelectedEntities"},
                                                      {AddFlow, "AddFlow"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
    // Needs the object name set above, because the path of the toolbar definition is made from it.
    ssToolMain->loadDefinition(platform::ToolBarControl::definitionPath(objectName(), ssToolMain->name()));

    txtName->setMaxLength(250);
    // The second diagram is never shown; it is only handed to LoadDiagram as a helper.
    AddFlow1->hide();
    AddFlow->setCanEdit(false);
    AddFlow->setToolTipText(QStringLiteral("select entities and drag them to selected entities table."));

    // The columns are used by number throughout. Profiles: 0 check, 1 name. Nets: 0 check, 1
    // description, 2 order, 3 net id. Selected entities: 0 description, 1 order, 2 entity id, 3
    // net id. The id columns are hidden below, but the handlers read them to find the record
    // behind a row.
    dtProfiles->setColumnCount(2);
    dtNets->setColumnCount(4);
    dtSelectedEntities->setColumnCount(4);
    dtProfiles->setColumnCheck(0, true);
    dtNets->setColumnCheck(0, true);
    dtNets->setColumnKind(2, platform::DataKind::Number);
    dtSelectedEntities->setColumnKind(1, platform::DataKind::Number);
    for (platform::DataTable* t : {dtProfiles, dtNets, dtSelectedEntities}) t->setMultiSelect(false);
    dtSelectedEntities->setColumnHidden(2, true);
    dtSelectedEntities->setColumnHidden(3, true);
    dtNets->setColumnHidden(3, true);
    // A scrolling view gets its drag and drop events on the viewport, so both the permission to
    // drop and the filter have to be set there and not on the table.
    dtSelectedEntities->viewport()->setAcceptDrops(true);
    dtSelectedEntities->viewport()->installEventFilter(this);
    // The window sees the keypad's zoom keys before the control that has the focus.
    for (QWidget* w : {static_cast<QWidget*>(txtName), static_cast<QWidget*>(dtProfiles), static_cast<QWidget*>(dtNets),
                       static_cast<QWidget*>(dtSelectedEntities), static_cast<QWidget*>(AddFlow)})
        w->installEventFilter(this);

    // The three tables stand side by side in the upper part, with the diagram across the full
    // width below them.
    QSplitter* upper = spliterDetail->addSplit(Qt::Horizontal);
    spliterDetail->addPane(dtProfiles, upper);
    spliterDetail->addPane(dtNets, upper);
    spliterDetail->addPane(dtSelectedEntities, upper);
    spliterDetail->addPane(AddFlow);

    auto* detail = new QVBoxLayout(panelDetail);
    detail->setContentsMargins(6, 4, 6, 0);
    detail->addWidget(lblReportName);
    detail->addWidget(txtName);
    detail->addWidget(spliterDetail, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ssToolMain->bandArea());
    layout->addWidget(panelDetail, 1);

    using platform::Tool;
    connect(ssToolMain, &platform::ToolBarControl::toolClick, this, [this](Tool* t) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.ssToolMain_ToolClick"), DialogKit::Report::Shown,
                              [&] { ssToolMain_ToolClick(t->id()); });
    });
    connect(ssToolMain, &platform::ToolBarControl::ctlClick, this, [this](Tool* t) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.ssToolMain_CtlClick"), DialogKit::Report::Shown,
                              [&] { ssToolMain_CtlClick(t->id()); });
    });
    connect(ssToolMain, &platform::ToolBarControl::toolGotFocus, this, [this](Tool* t) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.ssToolMain_ToolGotFocus"), DialogKit::Report::Shown,
                              [&] {
                                  // Remembers the text the zoom box had on entry, so that key 27
                                  // can put it back. Any other tool that gets the focus clears it.
                                  sZoomText.clear();
                                  if (t->id() == QLatin1String("ID_ZoomValue")) sZoomText = t->text();
                              });
    });
    connect(ssToolMain, &platform::ToolBarControl::toolKeyPress, this, [this](Tool* t, int* key) {
        if (t->id() == QLatin1String("ID_ZoomValue"))
            DialogKit::reportStep(this, QStringLiteral("frmFilters3.ssToolMain_ToolKeyPress"), DialogKit::Report::Shown,
                                  [&] { zoomBoxKeyPress(key); });
    });
    connect(ssToolMain, &platform::ToolBarControl::toolLostFocus, this, [this](Tool* t) {
        if (t->id() == QLatin1String("ID_ZoomValue"))
            DialogKit::reportStep(this, QStringLiteral("frmFilters3.ssToolMain_ToolLostFocus"),
                                  DialogKit::Report::Shown, [&] { zoomBoxLostFocus(); });
    });
    connect(txtName, &QLineEdit::textChanged, this, [this](const QString& text) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.txtName_Change"), DialogKit::Report::Shown, [&] {
            // Setting the text from code raises this signal too. The read-only test keeps
            // EmptyTables and ShowDetail from writing the name they put in the box into the
            // current record.
            if (!bReadOnly && oCurrentReport) oCurrentReport->SetReportDescription(text);
        });
    });
    connect(dtNets, &platform::DataTable::beforeBeginEdit, this, [this](int row, int col, int* answer) {
        DialogKit::reportStep(
            this, QStringLiteral("frmFilters3.dtNets_BeforeBeginEdit"), DialogKit::Report::Shown, [&] {
                // The check column is open in edit mode, description and id never are, and the
                // order can be typed only for a checked net, since an unchecked one has no record
                // to hold it.
                if (bReadOnly || col == 1 || col == 3 || (col == 2 && dtNets->value(row, 0).toInt() == 0))
                    *answer = RefuseEdit;
            });
    });
    connect(dtNets, &platform::DataTable::change, this, [this](int row, int col) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtNets_Change"), DialogKit::Report::Shown,
                              [&] { dtNets_Change(row, col); });
    });
    connect(dtNets, &platform::DataTable::rowSel, this, [this](int row) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtNets_RowSel"), DialogKit::Report::Shown,
                              [&] { dtNets_RowSel(row); });
    });
    for (platform::DataTable* t : {dtNets, dtSelectedEntities})
        connect(t, &platform::DataTable::prepareEditor, this, [](int kind, platform::CellEditor* editor) {
            if (kind == platform::EditorKind::Numeric) editor->valueMin = 0;
        });
    connect(dtNets, &platform::DataTable::contextMenu, this, [this] {
        if (bReadOnly) return;
        // The same menu serves both check tables; CheckAll reads this name to know which table it
        // was opened on.
        sPopupTable = QStringLiteral("dtNets");
        ssToolMain->popupMenu(QStringLiteral("ID_mnuCheck"));
    });
    connect(dtProfiles, &platform::DataTable::beforeBeginEdit, this, [this](int, int col, int* answer) {
        if (bReadOnly || col != 0) *answer = RefuseEdit;
    });
    connect(dtProfiles, &platform::DataTable::change, this, [this](int row, int col) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtProfiles_Change"), DialogKit::Report::Shown,
                              [&] { dtProfiles_Change(row, col); });
    });
    connect(dtProfiles, &platform::DataTable::contextMenu, this, [this] {
        if (bReadOnly) return;
        sPopupTable = QStringLiteral("dtProfiles");
        ssToolMain->popupMenu(QStringLiteral("ID_mnuCheck"));
    });
    connect(dtSelectedEntities, &platform::DataTable::beforeBeginEdit, this, [this](int, int col, int* answer) {
        if (bReadOnly || col != 1) *answer = RefuseEdit;
    });
    connect(dtSelectedEntities, &platform::DataTable::change, this, [this](int row, int col) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtSelectedEntities_Change"), DialogKit::Report::Shown,
                              [&] { dtSelectedEntities_Change(row, col); });
    });
    connect(dtSelectedEntities, &platform::DataTable::rowSel, this, [this](int row) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtSelectedEntities_RowSel"), DialogKit::Report::Shown,
                              [&] { dtSelectedEntities_RowSel(row); });
    });
    connect(dtSelectedEntities, &platform::DataTable::keyDown, this, [this](int* keyCode, int) {
        if (!bReadOnly && *keyCode == 46 && dtSelectedEntities->currentRow() >= 0)
            DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtSelectedEntities_KeyDown"),
                                  DialogKit::Report::Shown, [&] { DeleteEntity(); });
    });
    connect(dtSelectedEntities, &platform::DataTable::mouseUp, this, [this](int button, int, int, int) {
        if (!bReadOnly && button == 2 && dtSelectedEntities->currentRow() >= 0)
            ssToolMain->popupMenu(QStringLiteral("ID_MenuEntity"));
    });
    connect(AddFlow, &DiagramControl::MouseMove, this, [this](int button, int, double, double) {
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.AddFlow_MouseMove"), DialogKit::Report::Shown, [&] {
            // A drag starts only in edit mode with button 1 down, from a net that is checked and
            // with at least one node selected. An unchecked net has no record in the filter, so
            // there would be nothing to drop the entities into.
            if (bReadOnly || button != 1) return;
            const int row = dtNets->nextSelectedRow(-1);
            if (row < 0 || dtNets->value(row, 0).toInt() != 1 || AddFlow->SelNodes().Count() == 0) return;
            AddFlow->Drag();
        });
    });
    connect(AddFlow, &DiagramControl::MouseUp, this, [this](int button, int, double, double) {
        if (!bReadOnly && button == 2) ssToolMain->popupMenu(QStringLiteral("ID_mnuSelectEntities"));
    });
}

frmReportFilters::~frmReportFilters() = default;

platform::Tool& frmReportFilters::tool(const char* id) const { return ssToolMain->tool(QLatin1String(id)); }

// Hands over the failure kept by done() and clears it, so a second call gets nothing.
std::optional<Failure> frmReportFilters::takeFailure() { return std::exchange(mFailure, std::nullopt); }

// ---------------------------------------------------------------- loading and closing

void frmReportFilters::Load() {
    // Until Form_Activate clears this flag, choices in the toolbar lists and selected net rows are
    // ignored, and the flag also tells showEvent that the lists are still to be filled.
    bLoading = true;
    setWindowTitle(QStringLiteral(" Report Filters"));
    quietStep([&] {
        ssToolMain->setRedraw(false);
        for (platform::Tool* t : ssToolMain->tools()) t->setDisplaySetting(16);
        ssToolMain->setRedraw(true);
    });
    quietStep([&] { ChangeSettings(); });
    quietStep([&] { ChangeLanguage(); });
    quietStep([&] { SetEditMode(false); });
    quietStep([&] {
        const XmlNode filters = mDocument.GetReportFilters();
        XmlNode copy;
        // A document without filters gets an empty list element to work on. mCopyHolder is a
        // member, so the document that element belongs to lives as long as the window.
        if (filters.isNull()) {
            mCopyHolder.loadText(QStringLiteral("<ReportsFilter/>"));
            copy = mCopyHolder.documentElement();
        } else {
            copy = filters.cloneNode(true);
        }
        oReportsFilter.SetReportFiltersXML(copy);
        // The XML as loaded is kept as text, since the copy itself is edited in place; Form_Unload
        // compares against it.
        mLoadedXml = copy.xml();
    });
    quietStep([&] { oNetsNode = mDocument.GetNets(); });
    quietStep([&] { oBusinessProcess = &mDocument.GetBusinessProcess(); });
    quietStep([&] { oLanguagesNode = mDocument.GetLanguagesAvailablesforDoc(); });
    quietStep([&] {
        for (platform::DataTable* t : {dtNets, dtProfiles}) t->setColumnBackColor(0, Qt::white);
    });
    quietStep([&] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // The window fills the usable area of the primary screen; 1024 x 768 stands in when no
        // screen is reported.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        setGeometry(area);
    });
}

void frmReportFilters::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // bLoading is cleared by the first activation, so hiding and showing the window again does not
    // refill the lists or throw away an edit.
    if (bLoading)
        DialogKit::reportStep(this, QStringLiteral("frmFilters3.Form_Activate"), DialogKit::Report::Shown,
                              [&] { Form_Activate(); });
}

void frmReportFilters::Form_Activate() {
    if (!bLoading) return;
    FillLanguages();
    FillReports();
    EmptyTables();
    // Has to be cleared after the lists are filled and before a filter is chosen, because
    // ssToolMain_CtlClick ignores a choice made while it is set.
    bLoading = false;
    if (tool("ID_Reports").listCount() == 0) {
        // With no filter at all the window opens straight in edit mode on a new one. The name is
        // set afterwards, when bReadOnly is already false, so that the text handler also writes it
        // into the new record.
        ssToolMain_ToolClick(QStringLiteral("ID_New"));
        txtName->setText(MsgNewFilter);
    } else {
        tool("ID_Reports").setListIndex(0);
    }
}

void frmReportFilters::done(int result) {
    if (!mUnloaded) {
        // Set before the work and not after it, so a second call cannot write the filters again
        // even when the first one failed. A failure is kept for takeFailure, and the window closes
        // all the same.
        mUnloaded = true;
        step([&] { traced("frmFilters3.Form_Unload", [&] { Form_Unload(); }); },
             [&](const Failure& f) { mFailure = f; });
    }
    QDialog::done(result);
}

void frmReportFilters::Form_Unload() {
    // An edit in progress is dropped: its record was never in the working copy. A copy equal
    // to the one loaded changes nothing, so that looking leaves the document as it was.
    const XmlNode copy = oReportsFilter.GetReportsFiltersXML();
    // The copy is null if Load failed to make one, and then there is nothing to write. The
    // comparison includes the order of the filters: accepting an edit of A in the list A, B gives
    // B, A, which counts as a change even if A itself is the same. The document receives its own
    // clone.
    if (copy.isNull() || copy.xml() == mLoadedXml) return;
    mDocument.UpdateReportsFilter(copy.cloneNode(true));
}

void frmReportFilters::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);  // the layouts keep the splitter inside the panel
}

void frmReportFilters::ChangeSettings() {
    ColorScheme scheme;
    scheme.backColor(&SkinColors::GetFormBackColor, {this, panelDetail})
        .foreColor(&SkinColors::GetTextColor, {lblReportName});
    // A failure to apply the skin is dropped, as colours are no reason to keep the window from
    // opening.
    scheme.applyCurrentSkin([](const Failure&) {});
}

void frmReportFilters::ChangeLanguage() {
    std::optional<TextLoader> texts;
    traced("frmReportFilters.ChangeLanguage", [&] { texts.emplace(); });
    const auto text = [&](const QString& key) { return texts->get(Section, key); };
    // The built-in headings, used when no text source is open. Rows follow the order of the tables
    // array and entries the order of the columns, so a new column needs an entry here too.
    const QString headings[][4] = {
        {QStringLiteral("Selected"), QStringLiteral("Profile")},
        {QStringLiteral("Selected"), QStringLiteral("Description"), QStringLiteral("Order"), QStringLiteral("Id")},
        {QStringLiteral("Description"), QStringLiteral("Order"), QStringLiteral("Id"), QStringLiteral("NetId")}};
    const QString groups[] = {QStringLiteral("Profiles"), QStringLiteral("Nets"), QStringLiteral("Selected Entities")};
    platform::DataTable* tables[] = {dtProfiles, dtNets, dtSelectedEntities};
    const bool open = texts->isOpen();
    for (int t = 0; t < 3; ++t) {
        quietStep([&] {
            const QString name = tables[t]->objectName();
            const QString group = open ? text(name + QStringLiteral("Group")) : groups[t];
            for (int col = 0; col < tables[t]->columnCount(); ++col) {
                // The keys are made from the table name and the column number, for example
                // dtNetsHeading2 for the order column and dtNetsGroup for the title above the
                // columns.
                tables[t]->setHeading(
                    col, open ? text(name + QStringLiteral("Heading") + QString::number(col)) : headings[t][col]);
                tables[t]->setColumnGroup(col, group);
            }
        });
    }
    // Without a text source the caption, messages and tool captions stay as they were set before.
    if (!open) return;
    quietStep([&] { setWindowTitle(text(QStringLiteral("Caption"))); });
    const std::pair<QString*, const char*> messages[] = {{&MsgDeleteEntity, "MsgDeleteEntity"},
                                                         {&MsgDeleteReport, "MsgDeleteReport"},
                                                         {&MsgNewFilter, "MsgNewFilter"},
                                                         {&MsgFilterNameEmpty, "MsgFilterNameEmpty"}};
    for (const auto& [member, key] : messages) quietStep([&] { *member = text(QLatin1String(key)); });
    quietStep([&] { lblReportName->setText(text(lblReportName->objectName())); });
    quietStep([&] { AddFlow->setToolTipText(text(AddFlow->objectName())); });
    ssToolMain->setRedraw(false);
    for (platform::Tool* t : ssToolMain->tools()) quietStep([&] { t->setCaption(text(t->id())); });
    ssToolMain->setRedraw(true);
}

void frmReportFilters::FillLanguages() {
    traced("frmFilters3.FillLanguages", [&] {
        const QString language = cCustomize().GetCurrentLanguage();
        platform::Tool& combo = tool("ID_Languages");
        combo.clear();
        if (oLanguagesNode.isNull()) return;
        for (const XmlNode& l : oLanguagesNode.children("Language")) combo.addItem(l.child("LanguageId").text());
        if (combo.listCount() == 0) return;
        // The first language is the fallback when the current one is not among those of the
        // document. The list is filled with language ids, which GetDescriptionInLanguage later
        // compares with the entity texts.
        int chosen = 0;
        for (int i = 0; i < combo.listCount(); ++i)
            if (combo.list(i) == language) {
                chosen = i;
                break;
            }
        combo.setListIndex(chosen);
    });
}

void frmReportFilters::FillReports() {
    traced("frmFilters3.FillReports", [&] {
        platform::Tool& combo = tool("ID_Reports");
        combo.clear();
        // The id travels with each item as its data. All later steps go by that id, since two
        // filters may bear the same description.
        for (const cReportFilter& r : oReportsFilter.GetReportsAsCollection())
            combo.addItem(r.GetReportDescription(), r.GetReportId());
    });
}

// ---------------------------------------------------------------- states and commands

void frmReportFilters::SetEditMode(bool edit) {
    // Switches between viewing and editing. While editing, the filter list and the commands that
    // change or leave the filter are disabled, so oCurrentReport cannot be exchanged under the
    // edit; only Ok and Cancel, then visible, end it.
    bReadOnly = !edit;
    tool("ID_Ok").setVisible(edit);
    tool("ID_Cancel").setVisible(edit);
    txtName->setReadOnly(!edit);
    for (const char* id : {"ID_Close", "ID_New", "ID_Edit", "ID_Delete", "ID_Reports"}) tool(id).setEnabled(!edit);
}

const platform::ToolCommands<frmReportFilters>& frmReportFilters::toolCommands() {
    using Form = frmReportFilters;
    // Built once and shared by all windows of this class, which is why the commands take the form
    // as a parameter and capture none.
    static const platform::ToolCommands<Form> commands = [] {
        platform::ToolCommands<Form> table{
            {"ID_Close", [](Form& f) { f.done(QDialog::Accepted); }},
            {"ID_Ok", &Form::AcceptEdit},
            {"ID_Cancel", &Form::CancelEdit},
            {"ID_New",
             [](Form& f) {
                 f.bNewReport = true;
                 // The tables are cleared while the window is still read-only; in edit mode the
                 // emptied name box would write into the record that is about to be replaced.
                 f.EmptyTables();
                 cReportFilter record;
                 record.Create();
                 // The id is taken now, but the record stays outside the working copy until it is
                 // accepted, so a cancelled new filter uses up no id.
                 record.SetReportId(f.oReportsFilter.GetNextReportId());
                 f.oCurrentReport = record;
                 f.SetEditMode(true);
                 f.txtName->setFocus();
             }},
            {"ID_Edit",
             [](Form& f) {
                 if (f.tool("ID_Reports").listIndex() < 0 || !f.oCurrentReport) return;
                 f.bNewReport = false;
                 cReportFilter copy;
                 // Editing goes on in a deep copy, because oCurrentReport wraps the live element
                 // of the working copy. CancelEdit can then simply drop it, and the stored filter
                 // is untouched.
                 copy.SetReportFilterXML(f.oCurrentReport->GetReportFilterXML().cloneNode(true));
                 f.oCurrentReport = copy;
                 f.SetEditMode(true);
                 f.txtName->setFocus();
             }},
            {"ID_Delete", &Form::DeleteReport},
            {"ID_ZoomIn",
             [](Form& f) {
                 if (const std::optional<qint32> v = f.zoomStepBase())
                     f.ChangeZoomValue(*v + 10 < ZoomMax ? *v + 10 : ZoomMax);
             }},
            {"ID_ZoomOut",
             [](Form& f) {
                 if (const std::optional<qint32> v = f.zoomStepBase())
                     f.ChangeZoomValue(*v - 10 < ZoomMin ? ZoomMin : *v - 10);
             }},
            {"ID_DeleteEntity", &Form::DeleteEntity},
            {"ID_CheckAll", [](Form& f) { f.CheckAll(true); }},
            {"ID_UnCheckAll", [](Form& f) { f.CheckAll(false); }},
        };
        // Each tool is tied to the entity type it selects; the empty type stands for every type a
        // filter accepts.
        const std::pair<const char*, QString> selections[] = {
            {"ID_SelectAllEntities", QString()},
            {"ID_SelectAllInitialActivities", NetFormat::InitialActivity},
            {"ID_SelectAllActivities", NetFormat::Activity},
            {"ID_SelectAllExternalProcesses", NetFormat::ExternalProcess},
            {"ID_SelectAllSubprocesses", NetFormat::Subprocess},
            {"ID_SelectAllStates", NetFormat::State}};
        for (const auto& [id, type] : selections)
            table.add(QLatin1String(id), [type](Form& f) { f.SelectEntitiesByType(type); });
        return table;
    }();
    return commands;
}

bool frmReportFilters::handlesTool(const QString& id) const { return toolCommands().contains(id); }

void frmReportFilters::ssToolMain_ToolClick(const QString& id) {
    // An id without a command is ignored.
    if (const auto* command = toolCommands().find(id)) (*command)(*this);
}

void frmReportFilters::ssToolMain_CtlClick(const QString& id) {
    traced("frmFilters3.ssToolMain_CtlClick", [&] {
        if (bLoading) return;
        if (id == QLatin1String("ID_Reports")) {
            EmptyTables();
            platform::Tool& combo = tool("ID_Reports");
            if (combo.listCount() == 0) return;
            if (combo.listIndex() < 0) {
                oCurrentReport.reset();
                return;
            }
            // The record wraps the element in the working copy, not a copy of it. Only bReadOnly
            // keeps the handlers from changing it, and ID_Edit swaps it for a clone before it
            // lifts that flag.
            oCurrentReport = oReportsFilter.GetReport(combo.itemData(combo.listIndex()));
            ShowDetail();
        } else if (id == QLatin1String("ID_Languages")) {
            ChangeEntitiesLanguage();
        }
    });
}

void frmReportFilters::CancelEdit() {
    // Read-only first, then the record goes, then the choice in the list is replayed to show the
    // stored filter again. The reset is needed because the ID_Reports branch returns early when
    // the list is empty and would leave the dropped record in place.
    SetEditMode(false);
    oCurrentReport.reset();
    ssToolMain_CtlClick(QStringLiteral("ID_Reports"));
}

void frmReportFilters::CheckAll(bool check) {
    platform::DataTable* table = sPopupTable == QLatin1String("dtNets")       ? dtNets
                                 : sPopupTable == QLatin1String("dtProfiles") ? dtProfiles
                                                                              : nullptr;
    if (!table) return;
    // Noted before the loop, because each change of a net below also brings that net's diagram and
    // entities on screen.
    const int selected = table->nextSelectedRow(-1);
    const int rows = table->rowCount();
    for (int row = 0; row < rows; ++row) {
        const bool checked = table->value(row, 0).toInt() == 1;
        // Rows already in the wanted state must be skipped: the change handlers add a record
        // without looking for an existing one, so a net that is already checked would be stored
        // twice.
        if (checked == check) continue;
        table->setValue(row, 0, check ? 1 : 0);
        if (table == dtNets)
            dtNets_Change(row, 0);
        else
            dtProfiles_Change(row, 0);
    }
    if (selected < 0) return;
    // The selection stays as it was, so the table raises nothing: the net shown by the last
    // change is replaced by the selected row's again here.
    table->selectRow(selected);
    if (table == dtNets) dtNets_RowSel(selected);
}

// ---------------------------------------------------------------- zoom

qint32 frmReportFilters::zoomBoxValue() const { return General::ZoomNumber(tool("ID_ZoomValue").text()); }

std::optional<qint32> frmReportFilters::zoomStepBase() {
    // A toolbar button takes no focus: a box emptied and left unapplied is still being typed in
    // when its tool is clicked. Without a number the zoom stays, and the box shows it again.
    platform::Tool& box = tool("ID_ZoomValue");
    // A box without a number is reset to the zoom in force, and the empty result tells the zoom
    // commands to do nothing.
    if (!General::HoldsZoomNumber(box.text())) {
        box.setText(QString::number(AddFlow->XZoom()));
        return std::nullopt;
    }
    return zoomBoxValue();
}

void frmReportFilters::ChangeZoomValue(qint32 percent) {
    traced("frmFilters3.ChangeZoomValue", [&] {
        // Both axes always get the same value, and the box is rewritten so that it shows the zoom
        // in force whichever way it was set.
        AddFlow->setXZoom(percent);
        AddFlow->setYZoom(percent);
        tool("ID_ZoomValue").setText(QString::number(percent));
    });
}

void frmReportFilters::zoomBoxKeyPress(int* key) {
    const int k = *key;
    // Digits, the point and key 8 pass unchanged.
    if ((k >= '0' && k <= '9') || k == 8 || k == '.') return;
    if (k == 27) {
        // The old text goes back before the focus moves, so that the lost-focus handler applies
        // the former zoom and not the abandoned entry.
        tool("ID_ZoomValue").setText(sZoomText);
        ssToolMain->moveFocusTo(AddFlow);
        return;
    }
    *key = 0;
    if (k == 13) ssToolMain->moveFocusTo(AddFlow);
}

void frmReportFilters::zoomBoxLostFocus() {
    platform::Tool& box = tool("ID_ZoomValue");
    bool ok = false;
    const double value = box.text().trimmed().toDouble(&ok);
    // The box is corrected first and then read back, so text and zoom agree: an empty box or a
    // lone point gives 100, and 5 gives 10.
    if (!ok)
        box.setText(QStringLiteral("100"));
    else if (value < ZoomMin)
        box.setText(QString::number(ZoomMin));
    ChangeZoomValue(zoomBoxValue());
}

void frmReportFilters::keypadZoom(const QKeyEvent& event) {
    // Only keypad keys zoom; the plus, minus and asterisk of the main keyboard stay ordinary
    // characters, which the name box needs.
    if (!(event.modifiers() & Qt::KeypadModifier)) return;
    DialogKit::reportStep(this, QStringLiteral("frmFilters3.Form_KeyDown"), DialogKit::Report::Shown, [&] {
        if (event.key() == Qt::Key_Plus)
            ssToolMain_ToolClick(QStringLiteral("ID_ZoomIn"));
        else if (event.key() == Qt::Key_Minus)
            ssToolMain_ToolClick(QStringLiteral("ID_ZoomOut"));
        else if (event.key() == Qt::Key_Asterisk)
            ChangeZoomValue(100);
    });
}

void frmReportFilters::keyPressEvent(QKeyEvent* event) {
    keypadZoom(*event);
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- reports, nets and profiles

void frmReportFilters::EmptyTables() {
    traced("frmFilters3.EmptyTables", [&] {
        // Despite the name, the two check tables are refilled with all nets and profiles of the
        // document, unchecked; only the name and the selected entities end up empty. The diagram
        // and oCurrentReport are not touched.
        txtName->setText(QString());
        dtSelectedEntities->removeAllRows();
        dtNets->removeAllRows();
        if (!oNetsNode.isNull()) {
            for (const XmlNode& net : oNetsNode.children("Net")) {
                NetManager manager;
                const QString name = manager.GetNetName(net);
                const qint32 netId = manager.GetNetId(net);
                const int row = dtNets->addRow();
                dtNets->setValue(row, 1, name);
                // The order starts out as the net id, so checking net 7 without typing an order
                // stores it with order 7.
                dtNets->setValue(row, 2, netId);
                dtNets->setValue(row, 3, netId);
            }
        }
        dtProfiles->removeAllRows();
        if (oBusinessProcess) {
            for (const ProcessProfile& profile : oBusinessProcess->GetProfiles().GetList()) {
                const int row = dtProfiles->addRow();
                dtProfiles->setValue(row, 0, 0);
                dtProfiles->setValue(row, 1, profile.GetName());
            }
        }
    });
}

void frmReportFilters::ShowDetail() {
    traced("frmFilters3.ShowDetail", [&] {
        // Starts from unchecked tables, so marks of the filter shown before cannot remain.
        EmptyTables();
        if (!oCurrentReport) return;
        txtName->setText(oCurrentReport->GetReportDescription());
        for (const cReportProfile& profile : oCurrentReport->oProfiles.GetProfilesAsCollection()) {
            const QString id = profile.GetProfileId();
            for (int row = 0; row < dtProfiles->rowCount(); ++row)
                if (dtProfiles->value(row, 1).toString() == id) {
                    dtProfiles->setValue(row, 0, 1);
                    break;
                }
        }
        for (const cReportNet& net : oCurrentReport->oNets.GetNetsAsCollection()) {
            const qint32 id = net.GetNetId();
            for (int row = 0; row < dtNets->rowCount(); ++row)
                if (wholeNumber(dtNets->value(row, 3)) == id) {
                    dtNets->setValue(row, 0, 1);
                    // The stored order takes the place of the default that EmptyTables put in.
                    dtNets->setValue(row, 2, net.GetOrder());
                    break;
                }
        }
        if (dtNets->rowCount() > 0) dtNets->selectRow(0);
    });
}

bool frmReportFilters::Validate() {
    return traced("frmFilters3.Validate", [&] {
        // A name of blanks alone counts as empty. The focus returns to the name box and the edit
        // goes on.
        if (!txtName->text().trimmed().isEmpty()) return true;
        ui().message({MsgFilterNameEmpty, windowTitle(), MsgIcon::Information, MsgButtons::Ok, 0});
        txtName->setFocus();
        return false;
    });
}

void frmReportFilters::AcceptEdit() {
    if (!Validate()) return;
    // Must come before AddReport, which redisplays the filter from the working copy: in edit mode,
    // clearing the name box on the way would write an empty name into the stored record.
    // bNewReport is reset last because AddReport still needs it.
    SetEditMode(false);
    AddReport();
    bNewReport = false;
}

void frmReportFilters::AddReport() {
    traced("frmFilters3.AddReport", [&] {
        // Read now, because the record is released before the id is needed for the list.
        const qint32 id = oCurrentReport->GetReportId();
        // The copy goes in before the old record goes out, so that a failure can never leave
        // the working copy without the filter; a changed filter moves to the end.
        oReportsFilter.AddReport(*oCurrentReport);
        if (!bNewReport) oReportsFilter.RemoveReport(id);  // the older record comes first
        oCurrentReport.reset();
        platform::Tool& combo = tool("ID_Reports");
        {
            // Keeps ssToolMain_CtlClick quiet while the list is rearranged; the choice is then
            // replayed once, after the flag is back.
            ScopedFlag loading(bLoading, true);
            if (!bNewReport)
                for (int i = 0; i < combo.listCount(); ++i)
                    if (combo.itemData(i) == id) {
                        combo.removeItem(i);
                        break;
                    }
            combo.addItem(txtName->text().trimmed(), id);
            combo.setListIndex(combo.newIndex());
        }
        ssToolMain_CtlClick(QStringLiteral("ID_Reports"));
    });
}

void frmReportFilters::DeleteReport() {
    traced("frmFilters3.DeleteReport", [&] {
        platform::Tool& combo = tool("ID_Reports");
        const int index = combo.listIndex();
        if (index < 0) return;
        if (ui().message({MsgDeleteReport, windowTitle(), MsgIcon::Question, MsgButtons::YesNo, 1}) != MsgResult::Yes)
            return;
        // The working copy goes first, while index still points at the item that holds the id.
        oReportsFilter.RemoveReport(combo.itemData(index));
        combo.removeItem(index);
        EmptyTables();
        if (combo.listCount() > 0) {
            combo.setListIndex(0);
        } else {
            // With no filter left the record is dropped too, or it would go on wrapping the
            // element just removed.
            combo.setListIndex(-1);
            oCurrentReport.reset();
        }
    });
}

void frmReportFilters::dtNets_Change(int row, int col) {
    traced("frmFilters3.dtNets_Change", [&] {
        if (bReadOnly || !oCurrentReport) return;
        // The net is identified by the hidden id and not by the order beside it, which the user
        // may change. Both are read up front, so a cell that holds no number fails before the
        // record is altered.
        const qint32 netId = wholeNumber(dtNets->value(row, 3));
        const qint32 order = wholeNumber(dtNets->value(row, 2));
        if (col == 0) {
            if (dtNets->value(row, 0).toInt() == 0) {
                // The chosen entities lie inside the net's element and go with it; checking the
                // net again starts with an empty selection.
                oCurrentReport->oNets.RemoveNet(netId);
            } else {
                cReportNet net;
                net.Create();
                net.SetNetId(netId);
                net.SetOrder(order);
                oCurrentReport->oNets.AddNet(net);
            }
            // The entity table has to follow the record that was just added or removed.
            dtNets_RowSel(row);
        } else if (col == 2) {
            // GetNet hands out the live element, so the order lands in the edited filter although
            // net is a local object.
            if (std::optional<cReportNet> net = oCurrentReport->oNets.GetNet(netId)) net->SetOrder(order);
        }
    });
}

void frmReportFilters::dtProfiles_Change(int row, int col) {
    traced("frmFilters3.dtProfiles_Change", [&] {
        if (bReadOnly || !oCurrentReport || col != 0) return;
        const QString name = dtProfiles->value(row, 1).toString();
        if (dtProfiles->value(row, 0).toInt() == 0) {
            oCurrentReport->oProfiles.RemoveProfile(name);
        } else {
            cReportProfile profile;
            profile.Create();
            // The profile's name serves as its id; ShowDetail compares against the same column.
            profile.SetProfileId(name);
            oCurrentReport->oProfiles.AddProfile(profile);
        }
    });
}

void frmReportFilters::dtNets_RowSel(int row) {
    if (!bLoading) ShowDetailNetEditing(row);
}

// ---------------------------------------------------------------- entities on the diagram

std::optional<cReportNet> frmReportFilters::shownNetRecord(qint32 netId) const {
    // No result means that no filter is open or that the net is not checked in it; callers treat
    // both as nothing to show or change.
    if (!oCurrentReport) return std::nullopt;
    return oCurrentReport->oNets.GetNet(netId);
}

void frmReportFilters::ShowDetailNetEditing(int row) {
    traced("frmFilters3.ShowDetailNetEditing", [&] {
        // Shows the net of a row: its diagram always, so that an unchecked net can be looked at
        // too, and its chosen entities only if the filter has a record for it.
        const qint32 netId = wholeNumber(dtNets->value(row, 3));
        AddFlow->SelectAll();
        AddFlow->DeleteSelection();
        // The loop runs over a list taken beforehand, so removing nodes does not disturb it. It
        // also takes away the hand and mark nodes of the net shown before.
        for (DiagramNode* node : AddFlow->Nodes().toList()) AddFlow->RemoveNode(node);
        AddFlow->Refresh();
        const XmlNode net = netById(oNetsNode, netId);
        if (!net.isNull()) {
            NetManager manager;
            qint32 flag = 0;
            manager.LoadDiagram(*AddFlow, net, AddFlow1, flag);
        }
        // Has to follow the loading: it works on the links just loaded and adds the helper nodes
        // again, which were cleared with the old diagram.
        UnSelectLinks();
        AddFlow->Refresh();
        dtSelectedEntities->removeAllRows();
        if (const std::optional<cReportNet> record = shownNetRecord(netId)) {
            for (const cReportEntity& entity : record->oEntities.GetEntitiesAsCollection()) {
                const int r = dtSelectedEntities->addRow();
                dtSelectedEntities->setValue(r, 0, GetDescriptionInLanguage(netId, entity.GetEntityId()));
                dtSelectedEntities->setValue(r, 1, entity.GetOrder());
                dtSelectedEntities->setValue(r, 2, entity.GetEntityId());
                dtSelectedEntities->setValue(r, 3, netId);
            }
        }
    });
}

void frmReportFilters::UnSelectLinks() {
    traced("frmFilters3.UnSelectLinks", [&] {
        for (DiagramLink* link : AddFlow->allLinks()) link->setSelectable(false);
        // Both helpers are unselectable, so they cannot be dragged into the entity table with the
        // real nodes. They wait in the corner until dtSelectedEntities_RowSel moves them to an
        // entity.
        DiagramNode* hand = AddFlow->Nodes().Add(0, 0, 750, 750);
        hand->setSelectable(false);
        hand->setTransparent(true);
        hand->setDrawStyle(5);
        hand->setSizeable(false);
        hand->setPicture(handPicture());
        hand->setAutoSize(2);
        hand->setKey(HandKey);
        DiagramNode* mark = AddFlow->Nodes().Add(0, 0, 750, 750);
        mark->setSelectable(false);
        mark->setTransparent(true);
        mark->setDrawWidth(4);
        mark->setDrawColor(0x00FF00);
        mark->setDrawStyle(5);
        mark->setSizeable(false);
        mark->setAutoSize(0);
        mark->setKey(MarkKey);
    });
}

QString frmReportFilters::GetDescriptionInLanguage(qint32 netId, qint32 entityId) const {
    return traced("frmFilters3.GetDescriptionInLanguage", [&] {
        const QString language = tool("ID_Languages").text();
        const XmlNode entity = entityById(netById(oNetsNode, netId), entityId);
        // An entity that is not in the net is a failure, while one without a text in the chosen
        // language just gives an empty description.
        if (entity.isNull()) throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
        const XmlNode languages = entity.child("Properties").child("Description").child("Languages");
        for (const XmlNode& l : languages.children("Language"))
            if (l.child("LanguageId").text() == language) return l.child("Description").text();
        return QString();
    });
}

void frmReportFilters::ChangeEntitiesLanguage() {
    traced("frmFilters3.ChangeEntitiesLanguage", [&] {
        for (int row = 0; row < dtSelectedEntities->rowCount(); ++row)
            dtSelectedEntities->setValue(row, 0,
                                         GetDescriptionInLanguage(wholeNumber(dtSelectedEntities->value(row, 3)),
                                                                  wholeNumber(dtSelectedEntities->value(row, 2))));
    });
}

void frmReportFilters::SelectEntitiesByType(const QString& type) {
    if (!type.isEmpty() && !acceptedType(type)) return;
    for (DiagramNode* node : AddFlow->Nodes().toList()) {
        // Nodes that do not fit are deselected as well, so a command replaces the selection
        // instead of adding to it. With the empty type, nodes that a filter cannot hold stay out.
        const bool wanted = type.isEmpty() ? acceptedType(node->Tag()) : node->Tag() == type;
        node->setSelected(wanted);
    }
}

void frmReportFilters::dtSelectedEntities_DragDrop(const QString& source) {
    traced("frmFilters3.dtSelectedEntities_DragDrop", [&] {
        const int netRow = dtNets->nextSelectedRow(-1);
        // A drop counts only when it comes from this window's main diagram, a net row is selected
        // and the window is in edit mode.
        if (source == AddFlow->objectName() && netRow >= 0 && !bReadOnly) {
            const qint32 netId = wholeNumber(dtNets->value(netRow, 3));
            std::optional<cReportNet> record = shownNetRecord(netId);
            const XmlNode net = netById(oNetsNode, netId);
            if (record && !net.isNull()) {
                for (DiagramNode* node : AddFlow->SelNodes()) {
                    const QString type = node->Tag();
                    if (!acceptedType(type)) continue;
                    const qint32 id = General::GetIdNumber(node->Key());
                    // An entity already in the table is passed over, so dropping the same
                    // selection twice adds nothing. The comparison uses the hidden diagram id,
                    // since descriptions can repeat.
                    if (dtSelectedEntities->search(2, id) >= 0) continue;
                    // The record first, the row after: a failure never leaves a row without it.
                    const XmlNode entity = entityById(net, id);
                    if (entity.isNull())
                        throw Failure(FailureNo::ObjectNotSet, QStringLiteral("Object variable not set"));
                    // New entities go to the end: with three rows present the next one gets order
                    // 4.
                    const int order = dtSelectedEntities->rowCount() + 1;
                    cReportEntity added;
                    added.Create();
                    added.SetEntityId(id);
                    added.SetOrder(order);
                    added.SetType(type);
                    // The process-model id comes from the net's XML, from the element that belongs
                    // to the type: SttId for a state, SubProId for a subprocess.
                    added.SetBPEntityId(wholeNumber(entity.child(modelIdElement(type)).text()));
                    record->oEntities.AddEntity(added);
                    const int row = dtSelectedEntities->addRow();
                    dtSelectedEntities->setValue(row, 0, GetDescriptionInLanguage(netId, id));
                    dtSelectedEntities->setValue(row, 1, order);
                    dtSelectedEntities->setValue(row, 2, id);
                    dtSelectedEntities->setValue(row, 3, netId);
                }
            }
        }
        // The selection is cleared after every drop, whether or not anything was added.
        AddFlow->ClearSelection();
        AddFlow->Refresh();
    });
}

void frmReportFilters::DeleteEntity() {
    traced("frmFilters3.DeleteEntity", [&] {
        const int row = dtSelectedEntities->currentRow();
        if (row < 0 || bReadOnly) return;
        if (ui().message({MsgDeleteEntity, windowTitle(), MsgIcon::Question, MsgButtons::YesNo, 1}) != MsgResult::Yes)
            return;
        // The record loses the entity before the row goes, so a failure leaves the row visible as
        // long as the entity is still stored.
        if (std::optional<cReportNet> record = shownNetRecord(wholeNumber(dtSelectedEntities->value(row, 3)))) {
            record->oEntities.RemoveEntityByGraphicId(wholeNumber(dtSelectedEntities->value(row, 2)));
        }
        dtSelectedEntities->removeRow(row);
    });
}

void frmReportFilters::dtSelectedEntities_Change(int row, int col) {
    if (bReadOnly || col != 1) return;
    if (std::optional<cReportNet> record = shownNetRecord(wholeNumber(dtSelectedEntities->value(row, 3)))) {
        // Net and entity records both wrap live elements, so this single write reaches the edited
        // filter.
        if (auto entity = record->oEntities.GetEntityByGraphicId(wholeNumber(dtSelectedEntities->value(row, 2))))
            entity->SetOrder(wholeNumber(dtSelectedEntities->value(row, 1)));
    }
}

void frmReportFilters::dtSelectedEntities_RowSel(int row) {
    AddFlow->ClearSelection();
    // The row holds the plain number, while the diagram finds nodes by key, so the key is built
    // from it first.
    DiagramNode* node = AddFlow->Nodes().Find(General::MakeDocKey(wholeNumber(dtSelectedEntities->value(row, 2))));
    DiagramNode* hand = AddFlow->Nodes().Find(HandKey);
    DiagramNode* mark = AddFlow->Nodes().Find(MarkKey);
    if (!node) return;
    node->setSelected(true);
    node->EnsureVisible();
    if (hand) {
        // The hand stands on top of the node. With a hand 750 high, a node at 1000 puts it at 250;
        // a node at 500 would put it at -250, so it is drawn at the node's own top instead.
        const double above = node->Top() - hand->Height();
        hand->setTop(above > 0 ? above : node->Top());
        // Centred over a wider node: width 1000 against 750 leaves 250, so the hand moves 125 to
        // the right. Over a narrower node it keeps to the left edge.
        const double d = node->Width() - hand->Width();
        hand->setLeft(d >= 0 ? node->Left() + d / 2 : node->Left());
        hand->ZOrder(0);
    }
    if (mark) {
        // The mark takes on the exact outline of the node and is given draw style 0, in place of
        // the 5 it was created with.
        mark->setRect(node->Rect());
        mark->setDrawStyle(0);
    }
    AddFlow->Refresh();
}

bool frmReportFilters::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != this) {
        keypadZoom(*static_cast<QKeyEvent*>(event));  // the key still goes on to the control
        return QDialog::eventFilter(watched, event);
    }
    if (watched == dtSelectedEntities->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The enter and move events of a drag both derive from QDropEvent, so one cast serves
            // for the two.
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasFormat(DiagramSourceMime)) {
                e->acceptProposedAction();
                // Returning true keeps the table from handling the event itself. A drag in another
                // format falls through to the default handling.
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QString source = QString::fromUtf8(e->mimeData()->data(DiagramSourceMime));
            DialogKit::reportStep(this, QStringLiteral("frmFilters3.dtSelectedEntities_DragDrop"),
                                  DialogKit::Report::Shown, [&] { dtSelectedEntities_DragDrop(source); });
            e->acceptProposedAction();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
