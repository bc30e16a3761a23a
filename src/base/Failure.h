#pragma once
// The failure that every procedure raises and passes on, with its call trace.
// Beneath every layer: anything, the platform layer included, may include it.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

// Numbers with a fixed meaning across the program.
namespace FailureNo {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int FileAlreadyExists = 58;
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
constexpr int ObjectNotSet = 91;
constexpr int XmlError = 1001;    // malformed XML or an XPath the layer cannot run
constexpr int Cancelled = 32755;  // the user cancelled a common dialog
}  // namespace FailureNo

class Failure : public std::exception {
public:
    qint32 number = 0;
    QString description;
    QString source;
    QString helpFile;
    qint32 helpContext = 0;

    Failure() = default;
    Failure(qint32 n, QString desc, QString src = {}, QString hf = {}, qint32 hc = 0)
        : number(n), description(std::move(desc)), source(std::move(src)), helpFile(std::move(hf)), helpContext(hc) {}

    const char* what() const noexcept override {
        what_ = description.toUtf8();
        return what_.constData();
    }

    // Appends " Owner.Procedure() " to the source: the call trace grows innermost first.
    Failure& appendPiece(const QString& procedure) {
        source += QLatin1Char(' ') + procedure + QLatin1String("() ");
        return *this;
    }
    // Appends a raw piece, for the few procedures whose piece is not "Name()".
    Failure& appendRaw(const QString& piece) {
        source += piece;
        return *this;
    }

    // Failures of the standard library become a Failure with a fitting number.
    static Failure fromStd(const std::exception& e) {
        if (dynamic_cast<const std::bad_alloc*>(&e))
            return Failure(FailureNo::OutOfMemory, QStringLiteral("Out of memory"));
        if (dynamic_cast<const std::out_of_range*>(&e))
            return Failure(FailureNo::SubscriptOutOfRange, QString::fromUtf8(e.what()));
        if (dynamic_cast<const std::invalid_argument*>(&e) || dynamic_cast<const std::domain_error*>(&e))
            return Failure(FailureNo::InvalidArgument, QString::fromUtf8(e.what()));
        if (dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::range_error*>(&e))
            return Failure(FailureNo::Overflow, QString::fromUtf8(e.what()));
        return Failure(FailureNo::InvalidArgument, QString::fromUtf8(e.what()));
    }

private:
    mutable QByteArray what_;
};

namespace detail {
// The body of traced: piece() names the procedure only when a failure passes.
template <class F, class Piece>
decltype(auto) tracedAs(Piece&& piece, F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (Failure& f) {
        f.appendPiece(piece());
        throw;
    } catch (const std::exception& e) {
        Failure f = Failure::fromStd(e);
        f.appendPiece(piece());
        throw f;
    }
}
}  // namespace detail

// Runs body; a failure that leaves it gets " procedure() " appended and goes on to the caller.
// Use at the boundary of every inner procedure: traced("cDocument.AddNet", [&] { ... });
template <class F>
decltype(auto) traced(const char* procedure, F&& body) {
    return detail::tracedAs([procedure] { return QString::fromLatin1(procedure); }, std::forward<F>(body));
}
// The same for a procedure whose name is made at run time (a form's name and a handler's).
template <class F>
decltype(auto) traced(const QString& procedure, F&& body) {
    return detail::tracedAs([&procedure] { return procedure; }, std::forward<F>(body));
}

// Runs one statement of a "go on with the next statement" sequence. A failure is handed to
// onFailure (which may log it) and swallowed; returns whether the statement succeeded.
template <class F, class OnFailure>
bool step(F&& statement, OnFailure&& onFailure) noexcept {
    try {
        std::forward<F>(statement)();
        return true;
    } catch (const Failure& f) {
        try {
            onFailure(f);
        } catch (...) {
        }
    } catch (const std::exception& e) {
        try {
            onFailure(Failure::fromStd(e));
        } catch (...) {
        }
    }
    return false;
}

// A step whose failure is skipped without a report (text loading and the like).
template <class F>
bool quietStep(F&& statement) noexcept {
    return step(std::forward<F>(statement), [](const Failure&) {});
}

// Sets a guard flag for the lifetime of the scope and restores the previous value,
// so that a failure cannot leave the flag set.
template <class T>
class ScopedFlag {
public:
    ScopedFlag(T& flag, T value) : flag_(flag), old_(flag) { flag_ = value; }
    ~ScopedFlag() { flag_ = old_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    T& flag_;
    T old_;
};

// Programmer mistakes: log and let the caller take its safe fallback.
#define PROCYRA_SOFT_ASSERT(cond, what) \
    ((cond) ? true : (qWarning("soft assertion failed: %s (%s:%d)", what, __FILE__, __LINE__), false))
