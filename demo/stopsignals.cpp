/*
 * Both signals set one flag, which is never cleared here, so a request that arrives between two
 * polls is kept.
 */
#include "demo/stopsignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t gStopRequested = 0;

extern "C" void noteStop(int) { gStopRequested = 1; }

} // namespace

void installStopSignals() {
  struct sigaction action = {};
  action.sa_handler = noteStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return gStopRequested != 0; }
