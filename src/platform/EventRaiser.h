#pragma once
// Events raised to their handlers (a form's to its owner, the notifier's, a document's), with
// the handler's failure carried back to the raise.
//
// Contract:
// - Connections are direct: the handlers have run when raise() returns. Raises nest.
// - Connect handlers with handle(). A Failure that leaves a handler gets " <procedure>() "
//   appended (nothing when procedure is empty), is kept in the slot of the raise in progress
//   and is thrown again by raise() once the emission has returned, so the raiser applies its
//   own policy to it. No exception crosses a signal emission.
// - After one handler of a raise failed, the later handlers of that raise are skipped.
// - A signal emitted outside raise() whose handler fails: the failure is logged as a warning
//   and dropped, since nobody is there to take it.

#include "base/Failure.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <optional>
#include <utility>
#include <vector>

class EventRaiser {
public:
    EventRaiser() = default;
    EventRaiser(const EventRaiser&) = delete;
    EventRaiser& operator=(const EventRaiser&) = delete;

    // Emits through emitEvent and throws the failure that a handler left.
    template <class Emit>
    void raise(Emit&& emitEvent) {
        pending_.emplace_back();
        struct PopSlot {
            std::vector<std::optional<Failure>>& slots;
            ~PopSlot() { slots.pop_back(); }
        } pop{pending_};
        std::forward<Emit>(emitEvent)();
        std::optional<Failure> failure = std::exchange(pending_.back(), std::nullopt);
        if (failure) throw std::move(*failure);
    }

    // Connects handler to signal of sender, directly, for as long as receiver lives.
    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection handle(const Sender* sender, Signal signal, const QObject* receiver, QString procedure,
                                   Handler handler) {
        // The constraint lets Qt drop arguments the handler does not take.
        // The raiser by name: clang takes a plain `this` used only in the template body as unused.
        auto bridge = [ self = this, procedure = std::move(procedure), handler = std::move(handler) ]<class... A>
        requires std::invocable<const Handler&, const A&...>(const A&... args) {
            self->run(procedure, [&] { handler(args...); });
        };
        return QObject::connect(sender, signal, receiver, std::move(bridge), Qt::DirectConnection);
    }

private:
    template <class Body>
    void run(const QString& procedure, Body&& body) noexcept {
        if (!pending_.empty() && pending_.back()) return;
        try {
            std::forward<Body>(body)();
        } catch (Failure& f) {
            if (!procedure.isEmpty()) f.appendPiece(procedure);
            keep(std::move(f));
        } catch (const std::exception& e) {
            Failure f = Failure::fromStd(e);
            if (!procedure.isEmpty()) f.appendPiece(procedure);
            keep(std::move(f));
        } catch (...) {
            Failure f(FailureNo::InvalidArgument, QStringLiteral("Unknown failure"));
            if (!procedure.isEmpty()) f.appendPiece(procedure);
            keep(std::move(f));
        }
    }

    void keep(Failure&& failure) noexcept {
        if (pending_.empty()) {
            qWarning("event handler failure outside a raise, dropped: %d %s%s", failure.number,
                     qUtf8Printable(failure.description), qUtf8Printable(failure.source));
            return;
        }
        pending_.back() = std::move(failure);
    }

    std::vector<std::optional<Failure>> pending_;  // one slot per raise in progress, innermost last
};
