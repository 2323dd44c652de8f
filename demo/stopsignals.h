#pragma once
// Ctrl+C (SIGINT) and SIGTERM end the flight the way Escape does: the
// handler only notes the request, and the frame loop, which asks after every
// frame, leaves and runs the usual clean-up. The sound layer is told to
// leave both signals alone, so that its library does not take them over.

// Installs the handlers; call before the sound system is opened.
void installStopSignals();
// True once either signal has arrived.
bool stopRequested();
