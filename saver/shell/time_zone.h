// Time zone of the local-time captions: the C library's zone rules from TZ.
#ifndef ZENARA_SAVER_TIME_ZONE_H
#define ZENARA_SAVER_TIME_ZONE_H

// Sets up the C library's local-time conversion from TZ.
void InitTimeZone();
// Whether the time-zone notice is due: TZ is not set at all (an empty
// value counts as set).
bool TimeZoneMissing();

// Procedure of the time-zone notice (dialog 7200).
#include "user.h"
extern "C" BOOL NOTZDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#endif
