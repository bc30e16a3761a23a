#pragma once
// A logout, a shut-down or a kill (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT) end
// the program through its event loop, so that the normal clean-up runs: the documents close
// and their snapshot folders go. The signal handler only writes the signal's number into a
// socket pair; a socket notifier takes it up in the event loop. A second signal ends the
// program at once, and so does the watchdog when the event loop does not get round to the
// first in time (a handler that never returns).

#include <chrono>
#include <functional>

namespace TerminationSignals {

// Needs the application object. onSignal runs in the event loop with the signal's number;
// without it the event loops end with QCoreApplication::exit(128 + number). Installing again
// replaces onSignal. With a watchdog, the program ends with _exit(128 + number) that long after
// the first signal unless it has ended by then.
void install(std::function<void(int)> onSignal = {}, std::chrono::seconds watchdog = std::chrono::seconds(0));

}  // namespace TerminationSignals
