// Time zone of the local-time captions.
#include <cstdlib>
#include <ctime>

#include "time_zone.h"

void InitTimeZone() { tzset(); }

bool TimeZoneMissing() { return std::getenv("TZ") == nullptr; }
