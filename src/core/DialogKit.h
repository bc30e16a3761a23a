#pragma once
// The pieces every dialog is built from: named controls at their design places (twips), the
// OK/Cancel row, texts from the language file by a table, and the one "report and go on" step
// of event handlers. A dialog derived from DialogForm reaches the step through handle/report;
// tabs and helpers that serve a dialog call it here with their own trace source.
//
//   cmdOk(DialogKit::okButton(body())), cmdCancel(DialogKit::cancelButton(body()))
//   lblId = DialogKit::make<SSPanel>(page, "lblId", QStringLiteral("Id"));
//   DialogKit::place(lblId, 135, 135, 795, 285);
//   DialogKit::layOutAboveButtons(body(), ssTabProperties, {cmdOk, cmdCancel});
//
//   void frmX::ChangeLanguage() {
//       const auto texts = DialogKit::openTexts(QStringLiteral("frmX.ChangeLanguage"));
//       if (!texts) return;
//       using namespace DialogKit;
//       applyTexts(*texts, Section, {{this, Title}, {cmdOk}, {cmdCancel}, {cmdSetAsDefault, ToolTip}});
//   }

#include "base/Failure.h"
#include "core/TextLoader.h"
#include "platform/FramedDialog.h"

#include <QList>
#include <QMargins>
#include <QSize>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

class QBoxLayout;
class QLabel;
class QWidget;
class SSCommand;

namespace DialogKit {

// ---- controls and places ------------------------------------------------------------------

// A control made under parent with its design name as objectName. The remaining arguments go
// to the constructor after the parent, or before it for the Qt classes that take the parent last
// (QLabel's text).
template <class T, class... A>
T* make(QWidget* parent, const char* name, A&&... args) {
    T* w = nullptr;
    if constexpr (std::is_constructible_v<T, QWidget*, A...>)
        w = new T(parent, std::forward<A>(args)...);
    else
        w = new T(std::forward<A>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A label of the design: its name, its caption shown as plain text.
QLabel* label(QWidget* parent, const char* name, const QString& caption);

// Puts w at its design place and size, given in twips (15 twips to a pixel).
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(FramedDialog::tw(left), FramedDialog::tw(top), FramedDialog::tw(width), FramedDialog::tw(height));
}

// ---- the OK/Cancel row ----------------------------------------------------------------------

// "&Ok" named cmdOk, and "&Cancel" named cmdCancel that Esc presses (another name where the
// design gives one).
SSCommand* okButton(QWidget* parent, const char* name = "cmdOk");
SSCommand* cancelButton(QWidget* parent, const char* name = "cmdCancel");

// How the row sits: every button at one fixed size (an empty size leaves it to the layout),
// the margins round the body and the spacing between the buttons, in twips (-1: the style's).
struct RowLayout {
    QSize buttonTw = {1245, 375};
    QMargins marginsTw = {60, 60, 60, 60};
    int spacingTw = 0;
};

// The buttons at the bottom right, in order, at the row's size.
QBoxLayout* buttonRow(std::initializer_list<SSCommand*> buttons, const RowLayout& how = {});
// The body's layout: content fills it above the row of buttons.
void layOutAboveButtons(QWidget* body, QWidget* content, std::initializer_list<SSCommand*> buttons,
                        const RowLayout& how = {});
// A self-contained tab (events, extended properties) filling its page.
void fill(QWidget* page, QWidget* content);

// ---- texts --------------------------------------------------------------------------------

// What a text of the table sets on its control.
enum TextRole {
    Caption,  // a button's, label's, panel's or frame's caption
    Title,    // the dialog's own title
    ToolTip,
    Headings,  // every column heading of a grid, key <name>Heading<column>
    Tabs,      // every tab caption of a tab control, key <name>Tab<tab key>
};

// One text of a dialog: the control, the role and the catalogue key (none: the control's
// objectName, "Caption" for a Title; Headings and Tabs build theirs from the objectName).
struct Text {
    QWidget* control;
    TextRole role = Caption;
    QString key = {};
};

// A text that a dialog keeps for a message; the file's text replaces the built-in one only
// when it has one, so no message shows empty.
struct Message {
    QString* target;
    QString key;
};

// The catalogue of the current language; empty when the language has no file that opens. A
// failure of the settings store goes on to the caller with " procedure() " appended.
std::optional<TextLoader> openTexts(const QString& procedure);
// Sets the texts of the table in order. Each text stands alone: one that fails is skipped and
// the next one is set, as a missing key sets an empty text.
void applyTexts(const TextLoader& texts, const QString& section, const QList<Text>& table);
void applyMessages(const TextLoader& texts, const QString& section, const QList<Message>& table);

// ---- reporting ----------------------------------------------------------------------------

enum class Report { Shown, Logged };

// Hands f to the error reporter with " source() " appended, titled with the caption of the
// window that holds where (read now, after whatever the handler changed); Logged writes the
// log only.
void report(const Failure& f, const QWidget* where, const QString& source, Report how) noexcept;

// The one "report and go on" step of the dialogs: runs body; a failure is reported as above
// and goes no further. Returns whether body ran to its end.
bool reportStep(const QWidget* where, const QString& source, Report how, const std::function<void()>& body) noexcept;

}  // namespace DialogKit
