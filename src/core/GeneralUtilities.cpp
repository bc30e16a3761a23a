// Small shared procedures: keys, paths, the two-text date form, sorting, launching documents.
#include "core/General.h"
#include "core/ZoomNumber.h"

#include "base/UiServices.h"
#include "core/TextLoader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

#include <cmath>
#include <limits>
#include <optional>

namespace General {

namespace {
Failure typeMismatch() { return Failure(FailureNo::TypeMismatch, QStringLiteral("Type mismatch")); }

// A static inside the function is built on first use, so the query can be set or read whatever the
// order of static initialisation. The reference lets SetExistFileQuery assign through it.
std::function<bool(const QString&)>& existFileQuery() {
    static std::function<bool(const QString&)> query;
    return query;
}

qsizetype lastSeparator(const QString& path) {
    // lastIndexOf gives -1 for a separator that is absent, so the result is -1 when the path has
    // neither. In "C:\a/b" the indexes are 2 and 4, and 4 wins.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

// Round half to even, as the platform converts a number to a whole number.
double roundHalfEven(double v) { return v - std::remainder(v, 1.0); }

// Reads a number the way the user's locale writes it.
std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    // QLocale also accepts words such as "inf" and "nan"; they are refused here because later
    // rounding and range checks need a finite value.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A date and/or time as the user's locale writes it, or in ISO form. A time alone is a time of
// day 0 (30 December 1899), a date alone is at midnight.
std::optional<QDateTime> readDateText(const QString& text) {
    // Formats are tried from the fullest to the barest: date with time, date alone, time alone,
    // then ISO. The first match wins, so a text that fits both a date and a time format is read as
    // a date.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QLocale loc;

    struct DateFormat {
        QString format;
        bool twoDigitYear;
    };
    QList<DateFormat> dates;
    for (const QString& f : {loc.dateFormat(QLocale::ShortFormat), loc.dateFormat(QLocale::LongFormat)}) {
        const bool two = f.contains(QLatin1String("yy")) && !f.contains(QLatin1String("yyyy"));
        dates << DateFormat{f, two};
        // A locale whose short form is "M/d/yy" also gets "M/d/yyyy", so a year typed in full is
        // understood too. The copy is marked as four-digit, which keeps century from moving a real
        // 1925.
        if (two) dates << DateFormat{QString(f).replace(QLatin1String("yy"), QLatin1String("yyyy")), false};
    }
    dates << DateFormat{QStringLiteral("yyyy-MM-dd"), false};
    const QStringList times{loc.timeFormat(QLocale::LongFormat), loc.timeFormat(QLocale::ShortFormat),
                            QStringLiteral("H:mm:ss"),           QStringLiteral("H:mm"),
                            QStringLiteral("h:mm:ss AP"),        QStringLiteral("h:mm AP")};

    // Two-digit years read as 1930 to 2029.
    const auto century = [](QDate d, bool twoDigitYear) {
        // Qt places two-digit years in the 1900s: "29" arrives as 1929 and becomes 2029, while
        // "30" stays 1930.
        return twoDigitYear && d.year() < 1930 ? d.addYears(100) : d;
    };

    for (const DateFormat& d : dates)
        for (const QString& tf : times) {
            const QDateTime dt = loc.toDateTime(t, d.format + QLatin1Char(' ') + tf);
            if (dt.isValid()) return QDateTime(century(dt.date(), d.twoDigitYear), dt.time());
        }
    for (const DateFormat& d : dates) {
        const QDate date = loc.toDate(t, d.format);
        if (date.isValid()) return QDateTime(century(date, d.twoDigitYear), QTime(0, 0));
    }
    for (const QString& tf : times) {
        const QTime time = loc.toTime(t, tf);
        // Day 0 of the serial date makes the whole part zero, so a time alone becomes a pure
        // fraction.
        if (time.isValid()) return QDateTime(QDate(1899, 12, 30), time);
    }
    for (Qt::DateFormat iso : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime dt = QDateTime::fromString(t, iso);
        // Rebuilding from date and time drops a UTC mark or offset in the text: 10:00Z stays 10:00
        // on the clock and is not converted.
        if (dt.isValid()) return QDateTime(dt.date(), dt.time());
        const QDate date = QDate::fromString(t, iso);
        if (date.isValid()) return QDateTime(date, QTime(0, 0));
    }
    return std::nullopt;
}

// Recursive quicksort that partitions around the middle element. For c, a, b the pivot is a: c and
// a swap, i ends at 1 and j at 0, and the range 1..2 is sorted next. The caller must have checked
// the bounds.
void sortRange(QStringList& a, qint32 low, qint32 high) {
    if (low >= high) return;
    // The pivot is copied because the swaps below may move its element. Adding as doubles cannot
    // overflow 32 bits, and a half goes to the even index: 0 and 5 give 2, 0 and 7 give 4.
    const QString pivot = a.at(qint32(roundHalfEven((double(low) + double(high)) / 2.0)));
    qint32 i = low;
    qint32 j = high;
    // Both scans stop at an element equal to the pivot and at the ends of the range. Stepping both
    // indexes after a swap guarantees progress even when all elements are equal.
    for (;;) {
        while (i < high && a.at(i) < pivot) ++i;
        while (j > low && pivot < a.at(j)) --j;
        if (i > j) break;
        a.swapItemsAt(i, j);
        ++i;
        --j;
        if (i > j) break;
    }
    // By now j is below i, so the two parts do not overlap, and an element left between them
    // equals the pivot and is already in place.
    if (low < j) sortRange(a, low, j);
    if (i < high) sortRange(a, i, high);
}
}  // namespace

QString numberText(double value) {
    // Also catches negative zero, which would otherwise come out as "-0".
    if (value == 0) return QStringLiteral("0");
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives 0.3.
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) s.replace(QLatin1Char('.'), point);
    return s;
}

double toSerialDate(const QDateTime& dateTime) {
    // Noon on 1 January 1900 is 2 days plus 43200000 / 86400000, so 2.5. Before day 0 the time
    // still counts forward: 18:00 on 29 December 1899 is -1 + 0.75 = -0.25.
    return double(QDate(1899, 12, 30).daysTo(dateTime.date())) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSerialDate(double serial) {
    // floor, not truncation, keeps the time part from going negative: -0.25 splits into day -1 and
    // 0.75, the inverse of toSerialDate.
    double days = std::floor(serial);
    qint64 ms = qRound64((serial - days) * 86400000.0);
    // Rounding to milliseconds can reach a full day, which is no valid time. 0.999999999999 rounds
    // to 86400000 and so becomes midnight of day 1.
    if (ms >= 86400000) {
        days += 1;
        ms = 0;
    }
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

bool ExistFile(const QString& path) {
    return traced("General.ExistFile", [&] {
        const auto& query = existFileQuery();
        // Calling an empty std::function would throw, so the missing query is answered here.
        return query ? query(path) : false;
    });
}

void SetExistFileQuery(std::function<bool(const QString& path)> query) { existFileQuery() = std::move(query); }

QString MakeDocKey(qint32 n) { return QStringLiteral("K|") + QString::number(n); }

namespace {
std::optional<double> zoomValue(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The user's locale comes first and the C form is a fallback, so a text both can read takes
    // the locale's meaning: under a German locale "1.500" is 1500.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

qint32 ZoomNumber(const QString& text) {
    const std::optional<double> value = zoomValue(text);
    if (!value) throw typeMismatch();
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(*value);
    // The range must be checked before the cast, because converting a double outside the 32-bit
    // range is undefined.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        throw Failure(FailureNo::Overflow, QStringLiteral("Overflow"));
    return qint32(rounded);
}

// Tells whether the text reads as a number, not whether it fits: "1e10" gives true, yet ZoomNumber
// fails on it with an overflow.
bool HoldsZoomNumber(const QString& text) { return zoomValue(text).has_value(); }

qint32 GetIdNumber(const QString& key) {
    // The first two characters are skipped without being compared to "K|". A key of two characters
    // or fewer leaves an empty rest, which ends as a type mismatch.
    const QString rest = key.mid(2);
    bool ok = false;
    const int fast = rest.toInt(&ok);
    if (ok) return fast;
    // Reached for what toInt refuses, such as decimals and numbers too large. "K|3000000000" is
    // read here as a double and then fails the range check as an overflow, not as a mismatch.
    const std::optional<double> v = readNumber(rest);
    if (!v) throw typeMismatch();
    const double r = roundHalfEven(*v);
    if (r < double(std::numeric_limits<qint32>::min()) || r > double(std::numeric_limits<qint32>::max()))
        throw Failure(FailureNo::Overflow, QStringLiteral("Overflow"));
    return qint32(r);
}

QString GetFolderOfPath(const QString& path) {
    const qsizetype i = lastSeparator(path);
    if (i < 0) throw Failure(FailureNo::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    // The separator itself is cut off, so "C:\a\b" gives "C:\a". For "C:\a" that leaves "C:",
    // which on Windows means the drive's current folder and not its root, hence the correction
    // below.
    QString folder = path.left(i);
    if (folder.size() == 2 && folder.at(1) == QLatin1Char(':'))
        folder += path.at(i);  // a drive keeps its root
    else if (folder.isEmpty() && path.at(i) == QLatin1Char('/'))
        folder = QStringLiteral("/");  // and so does the file system's root
    return folder;
}

// Without a separator the index is -1, and adding 1 starts at 0, which returns the whole path.
QString GetFileNameOfPath(const QString& path) { return path.mid(lastSeparator(path) + 1); }

double MergeDateTime(const QString& integerPart, const QString& fractionDigits) {
    return traced("General.MergeDateTime", [&] {
        // Stored texts may carry either separator; read both as the locale's.
        const QString point = QLocale().decimalPoint();
        // Works on copies, so the caller's stored texts keep their own separators.
        QString whole = integerPart;
        QString digits = fractionDigits;
        for (QString* s : {&whole, &digits}) {
            if (point != QLatin1String(".")) s->replace(QLatin1Char('.'), point);
            if (point != QLatin1String(",")) s->replace(QLatin1Char(','), point);
            if (s->isEmpty()) *s = QStringLiteral("0");
        }
        const std::optional<double> i = readNumber(whole);
        const std::optional<double> f = readNumber(digits);
        if (!i || !f) throw typeMismatch();
        // Dividing by ten to the number of digits makes leading zeros count: "5" is 0.5 but "05"
        // is 0.05. "45000" and "25" give 45000.25. An empty fraction was replaced by "0" above and
        // adds nothing.
        return *f / std::pow(10.0, double(digits.size())) + *i;
    });
}

void SplitDateTime(const QString& date, QString& integerPart, QString& fractionDigits) {
    traced("General.SplitDateTime", [&] {
        const std::optional<QDateTime> dt = readDateText(date);
        if (!dt) throw typeMismatch();
        const double v = toSerialDate(*dt);
        // floor keeps the fraction at zero or above even before day 0, so its digits never carry a
        // sign.
        const double whole = std::floor(v);
        const double fraction = v - whole;
        const QString s = numberText(fraction);
        QString digits;
        // numberText switches to the exponent form below 0.0001, which here means a time less than
        // 8.64 seconds after midnight.
        const qsizetype e = s.lastIndexOf(QLatin1Char('E'), -1, Qt::CaseInsensitive);
        if (e < 0) {
            digits = s.mid(2);  // after "0" and the separator; a zero fraction ("0") gives ""
        } else {
            // 1.5E-05: the mantissa's digits "15" after four zeros.
            QString mantissa = s.left(e);
            mantissa.remove(QLatin1Char(',')).remove(QLatin1Char('.')).remove(QLocale().decimalPoint());
            // Skipping "E-" leaves the exponent's size: "05" is 5, so four zeros stand between the
            // separator and the first digit.
            const int zeros = s.mid(e).mid(2).toInt() - 1;
            const int length = zeros + int(mantissa.size());
            // With 1.5E-05 the length is 4 + 2 = 6, the product is 15, and the digits are
            // "000015". MergeDateTime divides 15 by 10^6 and gets the same fraction back.
            digits = QString(std::max(zeros, 0), QLatin1Char('0')) + numberText(fraction * std::pow(10.0, length));
        }
        // Both results are set after everything that can fail on a bad date, so a refused text
        // leaves the caller's variables unchanged.
        integerPart = numberText(whole);
        fractionDigits = digits;
    });
}

void QuickSortArray(QStringList& array, qint32& low, qint32& high) {
    traced("General.QuickSortArray", [&] {
        if (low == -1) low = 0;
        if (high == -1) high = qint32(array.size()) - 1;
        // Comes before the bounds check so that an empty array passes: its -1 bounds resolve to 0
        // and -1, and there is nothing to sort.
        if (low >= high) return;
        // sortRange indexes without checks of its own and relies on this one.
        if (low < 0 || high >= array.size())
            throw Failure(FailureNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        sortRange(array, low, high);
    });
}

void LaunchApp(QWidget* owner, const QString& file, const QString& parameters, const QString& folder) {
    try {
        // Stays false for a blank file name, which then goes straight to the message; path is
        // still empty, so no reason is added.
        bool launched = false;
        QString path;
        if (!file.trimmed().isEmpty()) {
            path = file;
            // Outside Windows a backslash may be part of a file name, so a path that exists as
            // written is left alone.
            if (path.contains(QLatin1Char('\\')) && !QFileInfo::exists(path))
                path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The desktop opens documents without a working folder: a relative file is taken in folder.
            if (!folder.trimmed().isEmpty())
                path = QDir(QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath(path);
            // With no folder given, a relative file is resolved against the process's current
            // folder.
            path = QFileInfo(path).absoluteFilePath();
            // Never one command line for a shell: a document is opened by its URL, a program
            // gets its parameters as separate arguments.
            launched = parameters.isEmpty() ? ui().openDocument(path)
                                            : ui().startProgram(path, QProcess::splitCommand(parameters));
        }
        if (!launched) {
            // Why, naming the file: no program of the desktop opens it, or the program did not start.
            QString text = QStringLiteral("Can't Launch File.");
            if (!path.isEmpty()) {
                const bool document = parameters.isEmpty();
                TextLoader texts;
                QString reason = texts.isOpen() ? texts.get(QStringLiteral("Main"),
                                                            document ? QStringLiteral("MsgNoProgramOpens")
                                                                     : QStringLiteral("MsgProgramNotStarted"))
                                                : QString();
                // Used both when the catalogue does not open and when it has no text for the key.
                // Either wording needs %1, which takes the path.
                if (reason.isEmpty())
                    reason = document ? QStringLiteral("No program on this computer could open %1.")
                                      : QStringLiteral("The program %1 could not be started.");
                text += QStringLiteral("\n\n") + reason.arg(QDir::toNativeSeparators(path));
            }
            ui().message({text, ApplicationTitle(), MsgIcon::Critical, MsgButtons::Ok, 0});
        }
    } catch (const Failure& f) {
        // The failure ends here and does not reach the caller. The empty title makes ReportError
        // use the application title for its box.
        ReportError(f, QStringLiteral("General.LaunchApp"), QString(), true);
    } catch (const std::exception& e) {
        ReportError(Failure::fromStd(e), QStringLiteral("General.LaunchApp"), QString(), true);
    }
}

}  // namespace General
