#pragma once
// The print holders of a document window: a hidden print control beside the diagram and the
// fonts and colours its drawing events take. Made on the first print and kept with the window.

#include "printing/PrintSetup.h"

#include <QObject>
#include <QString>

class DiagramControl;
class PrintControl;

class DocumentPrintHolders : public QObject {
    Q_OBJECT
public:
    // The holders of the window that shows diagram; made hidden beside it on first use.
    static DocumentPrintHolders& of(DiagramControl& diagram);

    PrintControl* PrnFlow;
    PrintHolders holders;

private:
    explicit DocumentPrintHolders(QWidget* window);
};

// Prints diagram as the print command does: the page settings of the settings store, the
// document's name on the print job and values in the page's fields.
void printDiagram(DiagramControl& diagram, const QString& documentName, const PrintFields::Values& values);
