// How the program stops from outside: the stop signals, and the end when
// the display goes away.
//
// SIGTERM, SIGINT and SIGHUP are the stop signals, handled the same in
// every mode. A signal that was ignored when the program started (as under
// nohup) stays ignored. The first stop signal is kept for the event loop:
// the stop descriptor becomes readable, so a presenter waiting for events
// wakes up, and GetMessage takes it (TakeStopSignal) and posts the quit
// message, so the mode's own loop ends and frees what it holds. A stop
// signal is never blocked, so it is delivered whatever the program is
// doing: if no loop takes it within two seconds (the program is starting,
// or stuck in a call that does not come back, like a read of a FIFO), it
// ends the program as the signal would by default. A second stop signal
// ends the program at once, as the signal would by default.
#ifndef ZENARA_PLATFORM_STOP_SIGNALS_H
#define ZENARA_PLATFORM_STOP_SIGNALS_H

// Catches the stop signals (first thing in the process: from then on
// each one is handled as above). Again: nothing more happens.
void StartStopSignals();

// Puts the signals' handling back as it was before StartStopSignals and
// forgets any signal seen (for tests).
void EndStopSignals();

// The descriptor that is readable while a stop signal waits to be taken;
// -1 before StartStopSignals.
int StopSignalDescriptor();

// Takes the stop signal that waits, if one does: returns its number (0:
// none waits). The descriptor is then no longer readable and the grace
// is over: the program ends in its own order.
int TakeStopSignal();

// The stop signal taken so far, or 0: a mode that ends by it can say so.
int StopSignalTaken();

// The connection to the display broke (the server stopped or died):
// nothing more can be shown or freed there. One line on stderr names the
// display, and the program ends at once with status 1.
[[noreturn]] void EndForLostDisplay(const char *display_name);

#endif
