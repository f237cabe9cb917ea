// Moments an end-to-end test waits for, told to it as lines of a file:
// with the program's variable of the test events set to FILE in the
// environment, each event appends one line to FILE ("map shown", "dialog
// focused Change Password", "prompt shown"), so that a script sends its
// keys when the program is ready for them and looks at the screen once
// there is something on it, instead of guessing how long that takes.
// Without the variable nothing is written and nothing else changes; with
// it, what the program does is the same. A line never holds what the user
// typed.
#ifndef ZENARA_PLATFORM_TEST_EVENTS_H
#define ZENARA_PLATFORM_TEST_EVENTS_H

// The events go to the file the environment variable of that name names
// (the program's own variable, given at its start); nowhere when variable
// is nullptr, not set or empty, or when the file cannot be opened.
void StartTestEvents(const char *variable);

// Appends the event (a printf format and its values) as one line, in one
// write, to the events' file; does nothing without one.
void TestEvent(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
