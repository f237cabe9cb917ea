// The [intl] values of the user's locale: from its time formats and texts,
// in any code set, behind what win.ini says and before the defaults.
#include <locale.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config_folder.h"
#include "profile.h"
#include "profile_internal.h"

namespace {

TEST(ProfileIntl, LocaleFormatsGiveTheIntlValues) {
    // clang-format off
    struct Case {
        // These stand for the texts a locale supplies, passed as plain strings so that the test
        // needs no locale installed. The first field only labels a failure.
        const char *locale, *d_fmt, *t_fmt, *ampm_fmt, *am, *pm;
        bool utf8;
        const char *want;  // iDate sDate iTime sTime s1159 s2359, '-' where not told
    } cases[] = {
        {"en_US", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM", true, "0 / 0 : AM PM"},
        {"en_GB", "%d/%m/%y", "%T", "%l:%M:%S %P", "am", "pm", true, "1 / 1 : am pm"},
        {"de_DE", "%d.%m.%Y", "%T", "", "", "", true, "1 . 1 : - -"},
        {"fi_FI", "%d.%m.%Y", "%H.%M.%S", "", "", "", true, "1 . 1 . - -"},
        {"sv_SE", "%Y-%m-%d", "%H:%M:%S", "", "", "", true, "2 - 1 : - -"},
        {"ja_JP", "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H\xe6\x99\x82%M", "", "\xe5\x8d\x88\xe5\x89\x8d", "\xe5\x8d\x88\xe5\xbe\x8c", true, "2 - 1 - - -"},
        {"composites", "%D", "%R", "", "", "", true, "0 / 1 : - -"},
        {"iso", "%F", "%-I.%M %p", "", "a.m.", "p.m.", true, "2 - 0 . a.m. p.m."},
        {"flags", "%-d/%-m/%EY", "%OH:%OM", "", "", "", true, "1 / 1 : - -"},
        {"latin-1 text", "%e %B %Y", "%k h %M", "", "\xc3\xa0m", "pm", true, "1   1   \xe0m pm"},
        {"not utf-8", "%d-%m-%Y", "%H:%M", "", "\xe0m", "pm", false, "1 - 1 : - pm"},
        {"no date", "%A", "", "", "", "", true, "- - - - - -"},
        {"day twice", "%d/%d/%m", "%p", "", "", "", true, "- - - - - -"},
        {"broken", "%", "%%%", "", "", "", true, "- - - - - -"},
        {"r loops", "%r", "%r", "%r", "", "", true, "- - - - - -"},
    };
    // clang-format on
    for (const Case &c : cases) {
        // The last argument says whether the AM/PM texts are UTF-8. With true, the two bytes of an
        // accented a become the single byte E0; with false, a lone E0 is not told, while plain
        // ASCII such as pm still passes.
        const LocaleIntl i =
            IntlFromLocaleFormats(c.d_fmt, c.t_fmt, c.ampm_fmt, c.am, c.pm, c.utf8);
        // These three turn each value into text, with '-' for one that is not told, so that a
        // single string comparison covers all six.
        auto number = [](bool has, int v) { return has ? std::to_string(v) : std::string("-"); };
        auto letter = [](bool has, char v) { return has ? std::string(1, v) : std::string("-"); };
        auto text = [](const std::string &v) { return v.empty() ? std::string("-") : v; };
        const std::string got = number(i.has_date_order, i.date_order) + " " +
                                letter(i.has_date_separator, i.date_separator) + " " +
                                number(i.has_clock, i.clock_24h) + " " +
                                letter(i.has_time_separator, i.time_separator) + " " +
                                text(i.morning) + " " + text(i.afternoon);
        EXPECT_EQ(got, c.want) << c.locale;
    }
}

TEST(ProfileIntl, AnyFormatTextIsReadWithoutHarm) {
    // Besides whole conversions there are flags, modifiers and a width with no letter behind them,
    // halves of UTF-8 characters and controls. Joined at random, they also form conversions that
    // are not in the list.
    const char *pieces[] = {"%",  "%%", "%d", "%m",   "%Y",    "%H",           "%I",   "%p",
                            "%r", "%T", "%D", "%-",   "%_0^#", "%E",           "%O",   "%10",
                            "/",  ".",  " ",  "\xc3", "\xa9",  "\xe5\xb9\xb4", "\x01", "\n"};
    std::mt19937 random(1159);
    auto junk = [&] {
        std::string s;
        // Zero to 9 pieces, so empty texts are tried too.
        for (int n = static_cast<int>(random() % 10); n > 0; --n)
            s += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        // The compiler chooses the order in which the arguments draw from the generator, so the
        // same seed may give other texts elsewhere. The checks below do not depend on it.
        const LocaleIntl i =
            IntlFromLocaleFormats(junk(), junk(), junk(), junk(), junk(), random() % 2 == 0);
        // A value is held to its range only when its flag is set; without the flag it means
        // nothing.
        EXPECT_TRUE(!i.has_date_order || (i.date_order >= 0 && i.date_order <= 2));
        EXPECT_TRUE(!i.has_clock || i.clock_24h == 0 || i.clock_24h == 1);
        // The separator must be one printable ASCII character, so neither a control nor a byte
        // from the middle of a UTF-8 character may be taken.
        EXPECT_TRUE(!i.has_time_separator || (i.time_separator >= ' ' && i.time_separator < 127));
    }
}

// LC_ALL, LC_TIME and LANG set for one test, restored afterwards.
struct ScopedLocaleEnvironment {
    // Variables that were set are kept apart from those that were not, because an empty variable
    // is not the same as a missing one.
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> unset;
    // All three are cleared even when lc_all is null, so the locale of whoever runs the tests
    // cannot decide a result. A test may then set LANG or LC_TIME itself.
    explicit ScopedLocaleEnvironment(const char *lc_all) {
        for (const char *v : {"LC_ALL", "LC_TIME", "LANG"}) {
            // The old value is copied into a string before unsetenv, since the pointer from getenv
            // need not stay good after the environment changes.
            if (const char *old = std::getenv(v))
                saved.emplace_back(v, old);
            else
                unset.emplace_back(v);
            unsetenv(v);
        }
        if (lc_all != nullptr) setenv("LC_ALL", lc_all, 1);
    }
    // Names that were missing before are removed again, even if the test set them after the
    // constructor ran.
    ~ScopedLocaleEnvironment() {
        for (const auto &[k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        for (const std::string &k : unset) unsetenv(k.c_str());
    }
};

// The locales scripts/bootstrap generates, read through the profile calls
// as the captions read them.
TEST(ProfileIntl, RealLocalesGiveTheirConventions) {
    // The numbers are those of win.ini: a date order of 0 puts the month first and 1 the day, and
    // a clock of 1 means 24 hours. The Turkish texts are expected as Windows-1252 bytes, although
    // the locale itself is UTF-8.
    struct Case {
        const char *locale;
        unsigned date_order, clock_24h;
        const char *date_separator, *time_separator, *morning, *afternoon;
    } cases[] = {
        {"en_US.UTF-8", 0, 0, "/", ":", "AM", "PM"},
        {"en_GB.UTF-8", 1, 1, "/", ":", "am", "pm"},
        {"de_DE.UTF-8", 1, 1, ".", ":", "AM", "PM"},  // no AM/PM texts: the defaults
        {"tr_TR.UTF-8", 1, 1, "-", ":", "\xd6\xd6", "\xd6S"},
    };
    // Nothing in this test writes a win.ini, so the answers come from the locale or from the
    // default passed.
    ScopedConfigFolder config;
    for (const Case &c : cases) {
        // This only finds out whether the locale is installed, so a missing one fails with a clear
        // message instead of a row of wrong values. The object is freed at once; the profile calls
        // go by the environment set below.
        const locale_t l = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(nullptr));
        ASSERT_NE(l, static_cast<locale_t>(nullptr))
            << c.locale << " is not installed (scripts/bootstrap generates it)";
        freelocale(l);
        ScopedLocaleEnvironment env(c.locale);
        char buffer[8];
        // 7 is no possible answer, and neither is the ? used for the separators, so a default that
        // slips through cannot pass for the locale's value.
        EXPECT_EQ(GetProfileInt("intl", "iDate", 7), c.date_order) << c.locale;
        EXPECT_EQ(GetProfileInt("intl", "iTime", 7), c.clock_24h) << c.locale;
        GetProfileString("intl", "sDate", "?", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.date_separator) << c.locale;
        GetProfileString("intl", "sTime", "?", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.time_separator) << c.locale;
        GetProfileString("intl", "s1159", "AM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.morning) << c.locale;
        GetProfileString("intl", "s2359", "PM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.afternoon) << c.locale;
    }
    // LC_TIME names the locale when LC_ALL is not set; LANG comes last.
    {
        ScopedLocaleEnvironment env(nullptr);
        setenv("LANG", "en_US.UTF-8", 1);
        // LANG would give PM, which is also the default passed below, so only a value read through
        // LC_TIME can match.
        setenv("LC_TIME", "tr_TR.UTF-8", 1);
        char buffer[8];
        GetProfileString("intl", "s2359", "PM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "\xd6S");
    }
}

TEST(ProfileIntl, WinIniFirstThenTheLocaleThenTheDefault) {
    ScopedConfigFolder config;
    char buffer[8];
    {
        // The C locale's own time format has a 24-hour clock, which would give 1. Getting the
        // default 0 shows that it is not consulted.
        ScopedLocaleEnvironment env("C");
        EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 0u) << "the C locale tells nothing";
        GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ":");
        // The header is written [Intl] and read as intl, so the match must ignore case. The file
        // stays in place for the blocks that follow.
        config.Put("win.ini", "[windows]\nx=1\n[Intl]\nsTime=.\niTime=1\n");
        EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 1u);
        GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".");
        // win.ini has no s1159, and having the section does not stop the search: the locale is
        // asked next, and then the default stands.
        GetProfileString("intl", "s1159", "AM", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "AM");
    }
    {
        ScopedLocaleEnvironment env("xx_NOWHERE.UTF-8");
        GetProfileString("intl", "sDate", "/", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "/") << "a locale that is not installed tells nothing";
    }
    // A real locale, where one is installed: win.ini still wins.
    for (const char *name : {"de_DE.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8"}) {
        const locale_t l = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr));
        // A missing locale is passed over here, not failed, since any one of the three is enough
        // for this check.
        if (l == static_cast<locale_t>(nullptr)) continue;
        freelocale(l);
        ScopedLocaleEnvironment env(name);
        // win.ini says nothing of iDate, so 1 can come only from the locale: all three put the day
        // first, and the default is 0.
        EXPECT_EQ(GetProfileInt("intl", "iDate", 0), 1u) << name;
        EXPECT_EQ(GetProfileInt("intl", "iTime", 0), 1u) << name;
        // This is the check that tells the two sources apart. For iTime both say 1, but here
        // win.ini has a dot where the locale has a colon.
        GetProfileString("intl", "sTime", ":", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".") << name << ": win.ini says so";
    }
}

// A text is converted whole or not at all: in the ASCII set, D6 followed by S gives nothing,
// although the S would fit. Bytes cannot simply be passed on, because the same byte means
// different letters in different sets: F0 is a g breve in ISO-8859-9 but an eth in Windows-1252,
// and the euro sign is A4 in Latin-9 but 80 here. The Greek letter mu is refused too, although
// Windows-1252 has the similar micro sign.
TEST(ProfileIntl, AmPmTextsOfAnyCodeSetInWindows1252) {
    struct Case {
        const char *codeset, *text, *want;  // want "": not told, the default stands
    } cases[] = {
        {"UTF-8", "\xc3\x96S", "\xd6S"},            // Turkish afternoon
        {"utf8", "\xc3\x96\xc3\x96", "\xd6\xd6"},   // its morning
        {"UTF-8", "\xe2\x82\xac", "\x80"},          // a euro sign
        {"UTF-8", "\xce\xbc\xce\xbc", ""},          // Greek: no Windows-1252 form
        {"UTF-8", "\xe5\x8d\x88\xe5\xbe\x8c", ""},  // Japanese
        {"UTF-8", "\xc3", ""},                      // cut short
        {"UTF-8", "p\x01m", ""},                    // a control
        {"ISO-8859-9", "\xd6S", "\xd6S"},           // Turkish in its 8-bit set
        {"ISO-8859-9", "\xf0", ""},                 // g breve: no Windows-1252 form
        {"ISO-8859-15", "\xa4", "\x80"},            // the euro sign of Latin-9
        {"ISO-8859-7", "\xec\xec", ""},             // Greek again
        {"KOI8-R", "\xc4\xd0", ""},                 // Cyrillic
        {"CP1252", "\x80", "\x80"},
        {"ANSI_X3.4-1968", "PM", "PM"},  // the C locale's set
        {"ANSI_X3.4-1968", "\xd6S", ""},
        {"NO-SUCH-SET", "pm", "pm"},  // unknown: ASCII only
        {"NO-SUCH-SET", "\xd6S", ""},
        {nullptr, "AM", "AM"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocaleTextToWindows1252(c.codeset, c.text), c.want)
            << (c.codeset ? c.codeset : "(no code set)") << " " << c.text;
}

}  // namespace
