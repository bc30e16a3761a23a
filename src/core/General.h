#pragma once
// The module General: shared procedures of every subsystem.

#include "core/Failure.h"

#include <QString>

namespace General {

// Start-up: runs the program and returns its exit code.
int Main(int argc, char** argv);

// Logs a failure twice through the error logger and, when show is set, shows it in a
// critical message box. An empty title is set to the application title first.
void ReportError(const QString& description, const QString& source, const Failure& error, QString& extra,
                 QString& title, bool& show);
// Convenience for handlers: reports f with the handler's own piece appended to its source.
void ReportError(const Failure& f, const QString& procedure, QString title = {}, bool show = true);

// The text of a section and key in the current language, or the fallback text.
QString GetTextLanguage(const QString& section, const QString& key);

}  // namespace General
