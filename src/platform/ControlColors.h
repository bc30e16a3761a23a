#pragma once
// Back and fore colours of any control, in the stored BGR form. A negative colour leaves
// the control as it is; 0 is black and is applied. Each kind of control takes the colour
// in the palette roles it paints with, so that a colour given to a dialog window does not
// leak into its buttons or edit boxes.

class QColor;
class QWidget;

// Writes a back colour; nothing happens for a negative one.
void SetControlBackColor(QWidget& control, int bgr);
// Writes a fore (text) colour; nothing happens for a negative one.
void SetControlForeColor(QWidget& control, int bgr);
// The colours the control paints with now, as BGR integers.
int ControlBackColor(const QWidget& control);
int ControlForeColor(const QWidget& control);
// Makes the control keep its present colours when its parent's colours change later
// (a colour of the window must not reach controls the scheme does not name).
void KeepOwnColors(QWidget& control);
