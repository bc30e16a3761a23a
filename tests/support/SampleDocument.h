#pragma once
// A process document as the program makes a new one: the new-document template with one root
// net ("Main"), its pattern folders pointing into the templates folder of the test's settings.

#include <QString>

QString sampleDocumentText();
