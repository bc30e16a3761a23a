#pragma once
// The module General: shared procedures of every subsystem.

#include "base/Failure.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QDateTime;
class QWidget;

namespace General {

// Start-up: runs the program and returns its exit code.
int Main(int argc, char** argv);

// ---- Error reporting --------------------------------------------------------------------

// The product title ("Procyra"), stored by start-up; it titles the reporter's boxes and is
// empty until start-up has stored it.
extern QString gAppTitle;

// The application title: the running program's title. "Procyra" until the application
// loads its texts and sets it to "Application"/"Title".
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Logs a failure twice through the error logger (kinds 0 and 1) and, when show is set, shows
// it in a critical message box titled with the product title and the number. When the box is
// shown and title is empty, title is set to the application title first. Never throws: a
// failure of the log or of the text lookup must not escape the handler that reports.
void ReportError(const QString& description, const QString& source, const Failure& error, QString& extra,
                 QString& title, bool& show);
// Convenience for handlers: reports f with the handler's own piece appended to its source.
void ReportError(const Failure& f, const QString& procedure, QString title = {}, bool show = true);

// ---- Interface texts --------------------------------------------------------------------

// The text of a section and key (both trimmed) in the current language. An empty or missing
// text gives "No Definido" when the language is exactly "Spanish", else "No Tag Define".
QString GetTextLanguage(const QString& section, const QString& key);

// Start-up only: text becomes "Application"/"Title" + "|||" + "Main"/"MsgPrevInstances";
// unchanged when the language file does not open.
void ChangeLanguageMain(QString& text);

// Name tables, filled once at start-up by ChangeLanguageMainUnitTimes and never reloaded;
// empty texts when the language file did not open.
extern std::array<QString, 8> gDayNames;           // 1 Sunday .. 7 Saturday; [0] unused
extern std::array<QString, 4> gUnitNames;          // 0 Minute, 1 Hour, 2 Day, 3 Month
extern std::array<QString, 4> gDistributionNames;  // by distribution-method number
extern std::array<QString, 5> gScheduleNames;      // by schedule kind
extern std::array<QString, 7> gUnitTimeNames;      // by stored simulation time unit

// Fills dayNames[1..7] and unitNames[0..3] (start-up passes gDayNames and gUnitNames) and the
// three tables of section "CommonControls".
void ChangeLanguageMainUnitTimes(std::array<QString, 8>& dayNames, std::array<QString, 4>& unitNames);

// The day name of 1 (Sunday) to 7; another day fails with number 9.
QString GetDayDescription(qint32 day);
// The due-time unit name of 0 (Minute) to 3 (Month); another unit fails with number 9.
QString GetUnitTimeDescription(qint32 unit);

// ---- Common utilities -------------------------------------------------------------------

// True when a document with that file is open in the application. The application installs
// the query at start-up; without one no file is open.
bool ExistFile(const QString& path);
void SetExistFileQuery(std::function<bool(const QString& path)> query);

// "K|" + n, the key of documents and of diagram and tree nodes.
QString MakeDocKey(qint32 n);
// The number of a key, read from its third character on (rounded half to even). Fails with
// 13 when that is not a number, 6 beyond the 32-bit range.
qint32 GetIdNumber(const QString& key);

// The folder of a path ('\' and '/' both separate). A drive keeps its root ("C:\a" gives "C:\")
// and so does the file system's root ("/a" gives "/"). Fails with 5 without a separator.
QString GetFolderOfPath(const QString& path);
// The file name of a path: the whole text without a separator, "" when it ends with one.
QString GetFileNameOfPath(const QString& path);

// Dates as the process model stores them: the integer part of the serial date value (days
// since 30 December 1899) and the digits of its fraction, with the locale's decimal separator.
// SplitDateTime reads date as a date and/or time in the user's locale; a text that is not a
// date fails with 13, and so does a text that is not a number in MergeDateTime.
void SplitDateTime(const QString& date, QString& integerPart, QString& fractionDigits);
double MergeDateTime(const QString& integerPart, const QString& fractionDigits);

// Sorts array[low..high] in place, ascending by character code. -1 stands for the array's own
// bound and is written back.
void QuickSortArray(QStringList& array, qint32& low, qint32& high);

// Opens file with the program the desktop associates with it; a refusal shows
// "Can't Launch File.". A relative file is taken in folder. Non-empty parameters start the
// file as a program with those arguments (split like a command line, never run by a shell).
void LaunchApp(QWidget* owner, const QString& file, const QString& parameters, const QString& folder);

// Helpers of the date form above.
double toSerialDate(const QDateTime& dateTime);
QDateTime fromSerialDate(double serial);
// A number as the platform writes it: at most 15 significant digits, the locale's decimal
// separator, an exponent form ("1.5E-05") for very small and very large values.
QString numberText(double value);

}  // namespace General
