#include "platform/TerminationSignals.h"

#include "base/Failure.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace TerminationSignals {

namespace {
constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};
int pair[2] = {-1, -1};  // [0] written by the handler, [1] read in the event loop
unsigned watchdogSeconds = 0;
volatile sig_atomic_t firstSignal = 0;

std::function<void(int)>& action() {
    static std::function<void(int)> onSignal;
    return onSignal;
}

void setDisposition(void (*what)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = what;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int number : Handled) ::sigaction(number, &sa, nullptr);
}

// The event loop did not take the signal up in time: the program ends now, with the code a
// clean end would have given. Files are written whole and renamed into place, so none is left
// half-written.
void watchdog(int) { ::_exit(128 + firstSignal); }

// Only what is safe in a signal handler: one write, the next signal back to its default, the
// watchdog armed, errno kept.
void handler(int number) {
    const int saved = errno;
    firstSignal = number;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t ignored = ::write(pair[0], &byte, 1);
    setDisposition(SIG_DFL);
    if (watchdogSeconds > 0) {
        struct sigaction sa = {};
        sa.sa_handler = watchdog;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGALRM, &sa, nullptr);
        ::alarm(watchdogSeconds);
    }
    errno = saved;
}

void received() {
    unsigned char byte = 0;
    if (::read(pair[1], &byte, 1) != 1) return;
    const int number = byte;
    const bool handled =
        action() && step([&] { action()(number); },
                         [](const Failure& f) { qWarning("ending on a signal: %s", qUtf8Printable(f.description)); });
    if (!handled) QCoreApplication::exit(128 + number);
}
}  // namespace

void install(std::function<void(int)> onSignal, std::chrono::seconds watchdog) {
    action() = std::move(onSignal);
    watchdogSeconds = unsigned(std::max<std::chrono::seconds::rep>(0, watchdog.count()));
    if (pair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        pair[0] = pair[1] = -1;
        return;  // the default stays: the signal ends the program at once
    }
    static QPointer<QSocketNotifier> notifier;
    if (!notifier) {
        notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { received(); });
    }
    setDisposition(handler);
}

}  // namespace TerminationSignals
