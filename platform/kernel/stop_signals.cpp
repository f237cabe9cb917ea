// How the program stops from outside.
#include "stop_signals.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "kernel.h"

void EndForLostDisplay(const char *display_name) {
    // Written at once and in one piece: Xlib calls this from its error
    // handler, and nothing after it may touch the display.
    char line[512];
    const int n =
        std::snprintf(line, sizeof line, "%s: lost the connection to the display %s; ending\n",
                      GetProgramNames().command, display_name != nullptr ? display_name : "");
    if (n > 0) (void)!write(2, line, std::strlen(line));
    _exit(1);
}
