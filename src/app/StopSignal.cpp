#include "app/StopSignal.h"

#include <signal.h>

#include <atomic>

namespace {

std::atomic<bool> requested{false};

void OnSignal(int number) {
    if (requested.exchange(true)) {
        // A second press: the command did not stop in time, so end the process the usual way.
        signal(number, SIG_DFL);
        raise(number);
    }
}

}  // namespace

void StopSignal::Install() {
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignal::Requested() { return requested.load(); }

void StopSignal::Clear() { requested.store(false); }
