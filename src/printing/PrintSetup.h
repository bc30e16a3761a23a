#pragma once
// Setting a print control up from the page settings: the holders of the header, footer and
// border drawing attributes, their drawing-event handlers, and the settings in the order
// both the print command and the print preview hand them over.

#include "printing/PrintFields.h"

#include <QColor>
#include <QFont>

class PrintControl;
class cPageSettings;

class PrintHolders {
public:
    QFont headerFont;
    QColor headerColor = Qt::black;
    QFont footerFont;
    QColor footerColor = Qt::black;
    QColor borderColor = Qt::black;

    // Fonts and colours from the settings: a flag is on when it is not 0.
    void load(const cPageSettings& settings);
    // Answers the control's drawing events from the holders; owner names the trace piece.
    void attach(PrintControl& control, const QObject* receiver, const QString& owner);
};

// Margins (top, left, bottom, right, header, footer), border style, header text and footer
// text (prefix + fields); the page count of "{PAGE COUNT}" is the control's after the margins
// and border are set.
void applyPageSettings(PrintControl& control, const cPageSettings& settings, PrintFields::Values values);
