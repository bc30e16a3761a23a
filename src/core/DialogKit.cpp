/*
 * Makes and lays out the common parts of a dialog, fills in their texts and reports failures of
 * its handlers. A dialog first makes its controls with object names, because those names later
 * serve as catalogue keys. openTexts then hands over an open catalogue or nothing, and applyTexts
 * and applyMessages walk their tables against it, each entry in a step of its own so that one
 * failure does not stop the rest. Failures of handlers take another path: reportStep runs the body
 * and passes what it catches to report, which ends in General::ReportError.
 */
#include "core/DialogKit.h"

#include "core/General.h"
#include "platform/ThreeD.h"
#include "platform/controls/DataTable.h"
#include "platform/controls/TabControl.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DialogKit {

namespace {
int tw(int twips) { return FramedDialog::tw(twips); }

// The control's class decides which setter gets the text; a control of no listed class trips the
// soft assertion and stays unchanged.
void setCaption(QWidget* w, const QString& text) {
    if (auto* panel = qobject_cast<SSPanel*>(w))
        panel->setCaption(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else
        PROCYRA_SOFT_ASSERT(false, "a caption for a control that shows none");
}

void applyText(const TextLoader& texts, const QString& section, const Text& entry) {
    QWidget* w = entry.control;
    if (!PROCYRA_SOFT_ASSERT(w, "a text for a control that is not there")) return;
    // The lookup runs where this is called, inside the quietStep of each role, so a failing lookup
    // costs one text and not the whole table.
    const auto text = [&](const QString& key) { return texts.get(section, key); };
    const QString name = w->objectName();
    switch (entry.role) {
    case Title:
        quietStep([&] { w->setWindowTitle(text(entry.key.isEmpty() ? QStringLiteral("Caption") : entry.key)); });
        break;
    case Caption:
        quietStep([&] { setCaption(w, text(entry.key.isEmpty() ? name : entry.key)); });
        break;
    case ToolTip:
        quietStep([&] { w->setToolTip(text(entry.key.isEmpty() ? name : entry.key)); });
        break;
    case Headings: {
        auto* grid = qobject_cast<platform::DataTable*>(w);
        if (!PROCYRA_SOFT_ASSERT(grid, "headings for a control that is no grid")) return;
        // Columns count from 0: for a grid named grdA with two columns the keys are grdAHeading0
        // and grdAHeading1.
        for (int c = 0; c < grid->columnCount(); ++c)
            quietStep([&] { grid->setHeading(c, text(name + QStringLiteral("Heading") + QString::number(c))); });
        break;
    }
    case Tabs: {
        auto* tabs = qobject_cast<platform::TabControl*>(w);
        if (!PROCYRA_SOFT_ASSERT(tabs, "tab captions for a control that is no tab control")) return;
        for (int i = 1; i <= tabs->count(); ++i)
            quietStep([&] {
                platform::Tab& tab = tabs->tab(i);
                // The key uses the tab's own key and not its position, so moving a tab does not
                // change which text it gets.
                tab.setCaption(text(name + QStringLiteral("Tab") + tab.key()));
            });
        break;
    }
    }
}
}  // namespace

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = make<QLabel>(parent, name, caption);
    // Left to itself, QLabel guesses the format and would render a caption that looks like HTML as
    // markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

SSCommand* okButton(QWidget* parent, const char* name) { return make<SSCommand>(parent, name, QStringLiteral("&Ok")); }

SSCommand* cancelButton(QWidget* parent, const char* name) {
    auto* b = make<SSCommand>(parent, name, QStringLiteral("&Cancel"));
    b->setCancel(true);
    return b;
}

QBoxLayout* buttonRow(std::initializer_list<SSCommand*> buttons, const RowLayout& how) {
    // The row has no parent yet; the caller must add it to a layout, which then takes ownership.
    auto* row = new QHBoxLayout;
    if (how.spacingTw >= 0) row->setSpacing(tw(how.spacingTw));
    row->addStretch(1);
    for (SSCommand* b : buttons) {
        // The default 1245 by 375 twips gives 83 by 25 pixels. A size with either side at zero or
        // below counts as empty.
        if (!how.buttonTw.isEmpty()) b->setFixedSize(tw(how.buttonTw.width()), tw(how.buttonTw.height()));
        row->addWidget(b);
    }
    return row;
}

void layOutAboveButtons(QWidget* body, QWidget* content, std::initializer_list<SSCommand*> buttons,
                        const RowLayout& how) {
    // Installs itself on body, which must not have a layout yet, as Qt refuses a second one.
    auto* layout = new QVBoxLayout(body);
    const QMargins& m = how.marginsTw;
    layout->setContentsMargins(tw(m.left()), tw(m.top()), tw(m.right()), tw(m.bottom()));
    layout->addWidget(content, 1);
    layout->addLayout(buttonRow(buttons, how));
}

void fill(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

std::optional<TextLoader> openTexts(const QString& procedure) {
    std::optional<TextLoader> texts;
    traced(procedure, [&] { texts.emplace(); });
    // Reading texts here relies on traced letting a failed construction out. A catalogue that did
    // not open becomes an empty optional, so callers have one thing to test.
    if (!texts->isOpen()) texts.reset();
    return texts;
}

void applyTexts(const TextLoader& texts, const QString& section, const QList<Text>& table) {
    for (const Text& entry : table) applyText(texts, section, entry);
}

void applyMessages(const TextLoader& texts, const QString& section, const QList<Message>& table) {
    for (const Message& m : table)
        quietStep([&] {
            const QString text = texts.get(section, m.key);
            // The target is written through its pointer, so the string must still exist when the
            // table is applied.
            if (!text.isEmpty()) *m.target = text;
        });
}

void report(const Failure& f, const QWidget* where, const QString& source, Report how) noexcept {
    QString title;
    // A failure while reading the caption leaves the title empty and the report still goes out;
    // for a shown box ReportError then fills in the application title.
    quietStep([&] {
        if (where && where->window()) title = where->window()->windowTitle();
    });
    General::ReportError(f, source, title, how == Report::Shown);
}

bool reportStep(const QWidget* where, const QString& source, Report how, const std::function<void()>& body) noexcept {
    return step(body, [&](const Failure& f) { report(f, where, source, how); });
}

}  // namespace DialogKit
