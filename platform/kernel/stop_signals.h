// How the program stops from outside: the stop signals, and the end when
// the display goes away.
#ifndef ZENARA_PLATFORM_STOP_SIGNALS_H
#define ZENARA_PLATFORM_STOP_SIGNALS_H

// The connection to the display broke (the server stopped or died):
// nothing more can be shown or freed there. One line on stderr names the
// display, and the program ends at once with status 1.
[[noreturn]] void EndForLostDisplay(const char *display_name);

#endif
