// Fuzz target: the [intl] values read from a locale's time formats
// (strftime formats, AM and PM texts, any bytes at all) and the [intl]
// keys asked of a locale by name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "profile_internal.h"

namespace {

bool Printable(char c) { return c >= 0x20 && c <= 0x7e; }

bool Shown(const std::string &text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// Installed locales and junk; names with a '/' would be paths to the C
// library, which the program never hands it.
const char *const kLocales[] = {"C", "C.UTF-8", "POSIX", "en_US.UTF-8", "de_DE.UTF-8", "xx_YY", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string date = in.ConsumeRandomLengthString(64);
    const std::string time = in.ConsumeRandomLengthString(64);
    const std::string ampm = in.ConsumeRandomLengthString(64);
    const std::string am = in.ConsumeRandomLengthString(32);
    const std::string pm = in.ConsumeRandomLengthString(32);
    const bool utf8 = in.ConsumeBool();
    const LocaleIntl intl = IntlFromLocaleFormats(date, time, ampm, am, pm, utf8);
    if (intl.has_date_order && (intl.date_order < 0 || intl.date_order > 2)) std::abort();
    if (intl.has_date_separator && (!intl.has_date_order || !Printable(intl.date_separator)))
        std::abort();
    if (intl.has_clock && intl.clock_24h != 0 && intl.clock_24h != 1) std::abort();
    if (intl.has_time_separator && (!intl.has_clock || !Printable(intl.time_separator)))
        std::abort();
    // Windows-1252 texts: no longer than the locale's, nothing unprintable.
    if (intl.morning.size() > am.size() || intl.afternoon.size() > pm.size()) std::abort();
    if (!Shown(intl.morning) || !Shown(intl.afternoon)) std::abort();
    if (!utf8 && !intl.morning.empty() && intl.morning != am) std::abort();

    const char *locale = kLocales[in.ConsumeIntegralInRange<size_t>(0, std::size(kLocales) - 1)];
    setenv("LC_ALL", locale, 1);
    const std::string key(in.ConsumeRemainingBytesAsString().c_str());
    std::string value;
    if (LocaleIntlValue(key.c_str(), &value) && (value.empty() || !Shown(value))) std::abort();
    return 0;
}
