#pragma once
// The module General: the procedures of the dialog frame, the input dialog and the
// application title that dialogs fall back on.

#include "base/Failure.h"

#include <QString>

class QWidget;

namespace General {

// Hands a drag of form (by its caption bar) over to the system, which moves the window
// with the mouse until the button is released. A failure is passed on with
// " General.MoveForm() " appended.
void MoveForm(QWidget* form);

// Draws the raised inner edge around form's client area, for the borderless pop-ups without
// a caption bar. Call it from the form's paint event. Never fails: a failed step is logged
// with the form's caption as title and the next step runs.
void PaintForm(QWidget& form);

// Asks the user for one line of text. text is the preset text and, after OK, the text as
// typed (untrimmed). A title that is empty or blank becomes the application title, in the
// caller's variable too. filter lists every character that may be typed ("" = any).
// True after OK; false after Cancel, leaving text unchanged. A failure is passed on with
// " General.InputDialog() " appended.
bool InputDialog(const QString& prompt, QString& text, QString& title, const QString& filter);

// The version recorded by the installation (the application's version) and its service
// pack (the application's "servicePack" property; empty when there is none).
QString InstalledVersion();
QString InstalledServicePack();

}  // namespace General
