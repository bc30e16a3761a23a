/*
 * Runs a modal dialog that asks for the name and type of a new business process. CreateNewProcess
 * is the way in: it reads the types, fills the icon lists and the list view, applies the language
 * and blocks until the dialog ends. Toolbar buttons and the Enter and Escape keys all lead to
 * Aceptar or Cancelar, which leave the outcome in lAccepted. Aceptar also stores the name and the
 * type's id, from which CreateNewProcess then finds the type's XML for its caller.
 */
#include "app/frmNuevoProceso.h"

#include "core/General.h"
#include "core/DialogKit.h"
#include "core/TextLoader.h"
#include "base/UiServices.h"
#include "document/cDocument.h"
#include "platform/cCustomize.h"
#include "platform/controls/ButtonToolBar.h"
#include "platform/controls/ControlSupport.h"
#include "platform/controls/ListView.h"
#include "server/DocumentTypes.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Every text that ChangeLanguage looks up comes from this section.
const QString Section = QStringLiteral("frmNuevoProceso");
const QString MessageTitle = QStringLiteral("Dazuva");
}  // namespace

// These flags ask for a title bar without a close button, so the dialog is meant to be left
// through Aceptar or Cancelar.
frmNuevoProceso::frmNuevoProceso(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      tbActions(DialogKit::make<platform::ButtonToolBar>(this, "tbActions")),
      lstViewTypeProcess(DialogKit::make<platform::ListView>(this, "lstViewTypeProcess")),
      lblNameProcess(new QLabel(QStringLiteral("Business Process Name:"), this)),
      txtBusinessProcessName(DialogKit::make<QLineEdit>(this, "txtBusinessProcessName")) {
    setObjectName(QStringLiteral("frmNuevoProceso"));
    setWindowTitle(QStringLiteral("New Business Process"));
    setModal(true);
    setFixedSize(platform::twipsToPx(5280), platform::twipsToPx(4290));
    lblNameProcess->setObjectName(QStringLiteral("lblNameProcess"));
    lblNameProcess->setTextFormat(Qt::PlainText);

    // Positions 1 to 7: accept, a separator, cancel, two separators round a blank spacer, views.
    tbActions->addButton(QStringLiteral("Aceptar"), QStringLiteral("Accept"));
    tbActions->addSpacer();
    tbActions->addButton(QStringLiteral("Cancelar"), QStringLiteral("Cancel"));
    tbActions->addSpacer();
    tbActions->addSpacer();
    tbActions->addSpacer();
    // tbActions_ButtonMenuClick compares with these four strings, so a change here must be made
    // there as well.
    tbActions->addDropDownButton(
        QStringLiteral("Vistas"), QStringLiteral("Views"),
        {QStringLiteral("Mosaicos"), QStringLiteral("Iconos"), QStringLiteral("Lista"), QStringLiteral("Detalles")});
    // Failures are caught and shown inside the slot, so they do not travel through Qt's signal
    // delivery.
    connect(tbActions, &platform::ButtonToolBar::buttonClick, this, [this](const QString& key) {
        DialogKit::reportStep(this, QStringLiteral("frmNuevoProceso.tbActions_ButtonClick"), DialogKit::Report::Shown,
                              [&] { tbActions_ButtonClick(key); });
    });
    connect(tbActions, &platform::ButtonToolBar::buttonMenuClick, this, [this](const QString&, const QString& text) {
        DialogKit::reportStep(this, QStringLiteral("frmNuevoProceso.tbActions_ButtonMenuClick"),
                              DialogKit::Report::Shown, [&] { tbActions_ButtonMenuClick(text); });
    });

    // The headings follow the interface language (ChangeLanguage).
    lstViewTypeProcess->addColumn(QStringLiteral("Tipo Producto"), 110);
    lstViewTypeProcess->addColumn(QStringLiteral("Descripción"), 220);
    lstViewTypeProcess->setView(platform::ListView::LargeIcons);
    // The lookups read the icon lists when an icon is asked for, not now; the lists are filled
    // later, in CreateNewProcess.
    lstViewTypeProcess->setIconLookup([this](const QString& key) { return Image32.icon(key); });
    lstViewTypeProcess->setSmallIconLookup([this](const QString& key) { return Image16.icon(key); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, platform::twipsToPx(105));
    layout->setSpacing(0);
    layout->addWidget(tbActions);
    layout->addWidget(lstViewTypeProcess, 1);
    auto* name = new QVBoxLayout();
    name->setContentsMargins(platform::twipsToPx(75), platform::twipsToPx(60), platform::twipsToPx(105), 0);
    name->setSpacing(platform::twipsToPx(30));
    name->addWidget(lblNameProcess);
    name->addWidget(txtBusinessProcessName);
    layout->addLayout(name);

    // The form sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // A type picked with the mouse sends the typing back to the name, selected as on entry.
    connect(lstViewTypeProcess, &platform::ListView::itemClick, this,
            [this](const platform::ListItem&) { txtBusinessProcessName->setFocus(Qt::OtherFocusReason); });
}

// Gets the events of the child widgets that existed at the end of the constructor. Returning true
// for Enter and Escape keeps them from the focused control, which could otherwise use them itself;
// everything else goes on as usual.
bool frmNuevoProceso::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Return and the keypad's Enter both become 13, and Escape becomes 27, the two codes
            // Form_KeyDown knows.
            Form_KeyDown(key == Qt::Key_Escape ? 27 : 13);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == txtBusinessProcessName) {
        // After the line edit's own focus handling, which may select or deselect.
        QTimer::singleShot(0, this, [this] { txtBusinessProcessName_GotFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Covers keys that reach the dialog itself and not a child. QDialog's own handling would reject on
// Escape without passing through Cancelar, leaving lAccepted untouched.
void frmNuevoProceso::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        Form_KeyDown(key == Qt::Key_Escape ? 27 : 13);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmNuevoProceso::Form_KeyDown(int keyCode) {
    // Called from Qt event handlers, so a failure in Aceptar or Cancelar is reported here and not
    // thrown into the event loop.
    DialogKit::reportStep(this, QStringLiteral("frmNuevoProceso.Form_KeyDown"), DialogKit::Report::Shown, [&] {
        if (keyCode == 13)
            Aceptar();
        else if (keyCode == 27)
            Cancelar();
    });
}

void frmNuevoProceso::tbActions_ButtonClick(const QString& key) {
    // Other keys, such as that of the views button, have no effect here.
    if (key == QLatin1String("Aceptar"))
        Aceptar();
    else if (key == QLatin1String("Cancelar"))
        Cancelar();
}

void frmNuevoProceso::tbActions_ButtonMenuClick(const QString& text) {
    // "Mosaicos" gives the large icons the list also starts with, and "Iconos" the small ones. An
    // unknown text leaves the view unchanged.
    if (text == QLatin1String("Mosaicos"))
        lstViewTypeProcess->setView(platform::ListView::LargeIcons);
    else if (text == QLatin1String("Iconos"))
        lstViewTypeProcess->setView(platform::ListView::SmallIcons);
    else if (text == QLatin1String("Lista"))
        lstViewTypeProcess->setView(platform::ListView::List);
    else if (text == QLatin1String("Detalles"))
        lstViewTypeProcess->setView(platform::ListView::Report);
}

void frmNuevoProceso::txtBusinessProcessName_GotFocus() {
    const QString text = txtBusinessProcessName->text();
    // The length is that of the trimmed text: for "Orders" followed by two blanks, six characters
    // are selected and the blanks stay outside.
    txtBusinessProcessName->setSelection(0, int(text.trimmed().size()));
}

void frmNuevoProceso::Aceptar() {
    traced("frmNuevoProceso.Aceptar", [&] {
        // The name is checked before the type, so only one message appears per attempt. After
        // either message the dialog stays open and the stored name and type are unchanged.
        if (txtBusinessProcessName->text().isEmpty()) {
            ui().message({mMsgInsertProcessName, MessageTitle, MsgIcon::Information, MsgButtons::Ok});
            txtBusinessProcessName->setFocus();
            lAccepted = false;
            return;
        }
        const platform::ListItem selected = lstViewTypeProcess->selectedItem();
        // A type without fields is listed with an empty id as its text; this check keeps such a
        // row from being accepted.
        if (!selected.isValid() || selected.text().isEmpty()) {
            ui().message({mMsgSelectProcessType, MessageTitle, MsgIcon::Information, MsgButtons::Ok});
            lAccepted = false;
            return;
        }
        mNameNewProcess = txtBusinessProcessName->text();
        // The key of a list item is the type's id, which SetTypeProcess later looks for in the
        // XML.
        mTypeProcessId = selected.key();
        lAccepted = true;
        // Ends the modal run, so the results above must be stored before it.
        done(QDialog::Accepted);
    });
}

void frmNuevoProceso::Cancelar() {
    lAccepted = false;
    done(QDialog::Rejected);
}

void frmNuevoProceso::ChangeLanguage() {
    traced("frmNuevoProceso.ChangeLanguage", [&] {
        TextLoader texts;
        // Without a text source everything keeps its present wording.
        if (!texts.isOpen()) return;
        const auto text = [&](const char* key) { return texts.get(Section, QLatin1String(key)); };
        setWindowTitle(text("Caption"));
        lblNameProcess->setText(text("lblNameProcess"));
        mMsgSelectProcessType = text("msgboxSelectProcessType");
        mMsgInsertProcessName = text("msgboxInsertProcessName");
        // Buttons are addressed by position counted from 1, separators included: accept is 1,
        // cancel 3 and views 7. Adding or removing one in the constructor shifts these numbers.
        tbActions->button(1)->setText(text("mnuOk"));
        tbActions->button(1)->setToolTip(text("mnuOkToolTip"));
        tbActions->button(3)->setText(text("mnuCancel"));
        tbActions->button(3)->setToolTip(text("mnuCancelToolTip"));
        tbActions->button(7)->setText(text("mnuViews"));
        tbActions->button(7)->setToolTip(text("mnuViewsTooTip"));
        // The views keep their keys; only the shown entries follow the language.
        if (QMenu* views = tbActions->button(7)->menu()) {
            // Entries and keys are paired by position, so both must keep the order tiles, icons,
            // list, details. The double limit copes with a menu of fewer or more than four
            // entries.
            const QList<QAction*> entries = views->actions();
            const char* const keys[] = {"mnuViewTiles", "mnuViewIcons", "mnuViewList", "mnuViewDetails"};
            for (int i = 0; i < int(entries.size()) && i < 4; ++i) entries.at(i)->setText(text(keys[i]));
        }
        lstViewTypeProcess->setColumnText(1, text("colTypeProcess"));
        lstViewTypeProcess->setColumnText(2, text("colDescription"));
        lstViewTypeProcess->setToolTip(text("lstViewTypeProcessToolTip"));
    });
}

QString frmNuevoProceso::SetTypeProcess(const XmlNode& types) const {
    return traced("frmNuevoProceso.SetTypeProcess", [&] {
        for (const XmlNode& entry : types.elements()) {
            // A type's first field is its id. Types without fields are passed over, the first
            // match wins, and an id that is not found gives an empty string.
            const QList<XmlNode> fields = entry.elements();
            if (!fields.isEmpty() && fields.first().text() == mTypeProcessId) return entry.xml();
        }
        return QString();
    });
}

// pNameNewProcess works both ways: it brings in the name to propose and takes out the one entered.
// pTypeProcess is only written.
bool frmNuevoProceso::CreateNewProcess(QString& pNameNewProcess, QString& pTypeProcess) {
    return traced("frmNuevoProceso.CreateNewProcess", [&] {
        // Declared outside the inner block because the types are needed again after the dialog,
        // when the scratch document is already gone.
        XmlNode types;
        {
            cDocument scratch;  // never loaded: only its types are read
            types = scratch.DocGetTypes();
        }
        lstViewTypeProcess->clear();
        const QList<XmlNode> entries = types.elements();
        const QString iconsFolder = cCustomize().GetVerticalImagesFolder();
        for (qint16 i = 0; i < entries.size(); ++i) {
            const QList<XmlNode> fields = entries.at(i).elements();
            // Icon keys count from 1, so the first type gets "K1". The second loop builds the same
            // keys again, and the two must stay alike for the rows to find their icons.
            const QString key = QStringLiteral("K%1").arg(i + 1);
            QString small, large;
            // Fields are id, description, small icon and large icon. With three of them the large
            // icon's name stays empty; with fewer, an id of "Order" leads to "Order 16.ico" and
            // "Order 32.ico" in the icons folder.
            if (fields.size() >= 3) {
                small = fields.at(2).text();
                large = fields.size() >= 4 ? fields.at(3).text() : QString();
            } else {
                // The type's id names its icons in the icons folder, and never a file outside it.
                const QString id = fields.isEmpty() ? QString() : fields.first().text();
                // A failure here leaves the names not yet resolved empty, and the loop goes on
                // with that type.
                quietStep([&] {
                    small = platform::ImageList::resolveInFolder(iconsFolder, id + QStringLiteral(" 16.ico"));
                    large = platform::ImageList::resolveInFolder(iconsFolder, id + QStringLiteral(" 32.ico"));
                });
            }
            // An icon that cannot be read shows as the default one: the dialog always opens.
            Image16.add(i + 1, key, DocumentTypes::TypeIcon(small, false));
            Image32.add(i + 1, key, DocumentTypes::TypeIcon(large, true));
        }
        // Rows are added once all the icons are registered, so each key can already be looked up.
        for (int j = 0; j < entries.size(); ++j) {
            const QList<XmlNode> fields = entries.at(j).elements();
            const QString id = fields.isEmpty() ? QString() : fields.first().text();
            const QString key = QStringLiteral("K%1").arg(j + 1);
            // The id serves as both key and text, and the same "K" key names the large and the
            // small icon.
            platform::ListItem item = lstViewTypeProcess->add(j + 1, id, id, key, key);
            // Sub-item 1 is the second column, the one ChangeLanguage heads as column 2. A type
            // without a description gets an empty cell.
            item.setSubItem(1, fields.size() >= 2 ? fields.at(1).text() : QString());
        }
        // Done on every run before the dialog appears, so it opens in the language set at that
        // time.
        ChangeLanguage();
        txtBusinessProcessName->setText(pNameNewProcess);
        // The name field takes the keyboard when the dialog opens; its focus event then selects
        // the proposed name, so typing replaces it.
        txtBusinessProcessName->setFocus();
        ui().runModal(*this);

        // Both outputs are written after a cancel too, and then hold no new choice, so the caller
        // should use them only when the result is true.
        pNameNewProcess = mNameNewProcess;
        pTypeProcess = SetTypeProcess(types);
        return lAccepted;
    });
}
