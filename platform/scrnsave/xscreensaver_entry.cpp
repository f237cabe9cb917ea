// The program's entry in the programs list of ~/.xscreensaver: adding it
// once at the end of the list, and removing it, byte for byte around it.
#include "xscreensaver_entry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "file_replace.h"
#include "kernel.h"
#include "profile_document.h"

namespace {

constexpr const char *kUserFile = ".xscreensaver";
constexpr const char *kResource = "programs";
// Where Debian and other systems keep xscreensaver's app-defaults file.
constexpr const char *kAppDefaults[] = {
    "/etc/X11/app-defaults/XScreenSaver",
    "/usr/share/X11/app-defaults/XScreenSaver",
    "/usr/lib/X11/app-defaults/XScreenSaver",
};
// The escape that ends each command of the list.
constexpr std::string_view kEntryEnd = "\\n";
constexpr size_t kMaxFileBytes = 4u * 1024u * 1024u;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The lines of a file as xscreensaver reads them: each ended by LF (a CR
// before it is kept with the ending); a lone CR is a character of its line.
ProfileDocument FileLines(std::string_view bytes) {
    ProfileDocument d;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            d.lines.push_back(ProfileLine{std::string(bytes.substr(start)), ""});
            break;
        }
        const bool crlf = end > start && bytes[end - 1] == '\r';
        d.lines.push_back(ProfileLine{
            std::string(bytes.substr(start, end - start - (crlf ? 1 : 0))), crlf ? "\r\n" : "\n"});
        start = end + 1;
    }
    return d;
}

// A line that continues on the next one: it ends in a backslash that is
// not itself escaped ("\\" at the end is a backslash of the value).
bool Continues(const std::string &text) {
    size_t backslashes = 0;
    while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

// Whether the line starts the programs resource: "programs:" in a user's
// file, "*programs:" or "XScreenSaver.programs:" in app-defaults. Sets
// *value_at to where its value starts.
bool StartsPrograms(const std::string &text, size_t *value_at) {
    std::string_view t = text;
    size_t at = 0;
    while (at < t.size() && IsBlank(t[at])) ++at;
    for (std::string_view prefix : {"*", "XScreenSaver.", "XScreenSaver*"})
        if (t.substr(at, prefix.size()) == prefix) {
            at += prefix.size();
            break;
        }
    if (t.substr(at, std::strlen(kResource)) != kResource) return false;
    at += std::strlen(kResource);
    while (at < t.size() && IsBlank(t[at])) ++at;
    if (at >= t.size() || t[at] != ':') return false;
    *value_at = at + 1;
    return true;
}

// A place in the file: a line, and a byte in it.
struct Spot {
    size_t line = 0, column = 0;
};

// One entry of the list: the text of one command line of it, over as many
// lines as it continues on, up to and with the "\n" that ends it.
struct ListEntry {
    Spot start;        // where it begins (its line's start when it begins a line)
    Spot end;          // just after its "\n", or where the value ends
    std::string text;  // its characters, the continuations taken out
    bool ended = false;
};

// The programs resource: its lines (the first, and the first after it that
// does not continue; the line count when the file ends inside it) and its
// entries, as xscreensaver reads them.
struct ProgramsList {
    int first = -1;
    int last = -1;
    size_t value_at = 0;  // in the first line
    std::vector<ListEntry> entries;
};

// The value's part of a line of the list: [*from, *to), its continuation
// left out.
void ValueSpan(const ProfileDocument &d, const ProgramsList &list, size_t line, size_t *from,
               size_t *to) {
    const std::string &text = d.lines[line].text;
    *from = static_cast<int>(line) == list.first ? list.value_at : 0;
    *to = Continues(text) ? text.size() - 1 : text.size();
}

void ReadEntries(const ProfileDocument &d, ProgramsList *list) {
    const size_t end_line = std::min(static_cast<size_t>(list->last), d.lines.size() - 1);
    ListEntry entry;
    entry.start = Spot{static_cast<size_t>(list->first), list->value_at};
    for (size_t line = static_cast<size_t>(list->first); line <= end_line; ++line) {
        size_t from = 0, to = 0;
        ValueSpan(d, *list, line, &from, &to);
        const std::string &text = d.lines[line].text;
        // An entry that has nothing yet but blanks begins on this line.
        if (line != static_cast<size_t>(list->first) && TrimBlanks(entry.text).empty()) {
            entry.start = Spot{line, 0};
            entry.text.clear();
        }
        for (size_t at = from; at < to; ++at) {
            if (text[at] == '\\' && at + 1 < to && text[at + 1] == 'n') {
                entry.end = Spot{line, at + 2};
                entry.ended = true;
                list->entries.push_back(entry);
                entry = ListEntry{};
                entry.start = Spot{line, at + 2};
                ++at;
            } else if (text[at] == '\\' && at + 1 < to) {
                entry.text += text.substr(at, 2);  // an escaped character, kept as written
                ++at;
            } else {
                entry.text += text[at];
            }
        }
        entry.end = Spot{line, to};
    }
    if (!TrimBlanks(entry.text).empty()) list->entries.push_back(entry);
}

// The programs resource xscreensaver uses: the last of the file (a line
// inside a continued value, or a comment, starts none).
ProgramsList FindList(const ProfileDocument &d) {
    ProgramsList list;
    bool continued = false;
    for (size_t i = 0; i < d.lines.size(); ++i) {
        const std::string &text = d.lines[i].text;
        const bool comment = !continued && !text.empty() && (text[0] == '!' || text[0] == '#');
        size_t value_at = 0;
        if (!continued && !comment && StartsPrograms(text, &value_at)) {
            list.first = static_cast<int>(i);
            list.value_at = value_at;
            size_t end = i;
            while (end < d.lines.size() && Continues(d.lines[end].text)) ++end;
            list.last = static_cast<int>(end);
        }
        continued = !comment && Continues(text);
    }
    if (list.first >= 0) ReadEntries(d, &list);
    return list;
}

// The words of a command line as the shell splits it: blanks between
// them, quotes (' or ") around a word with blanks in it.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (at >= text.size()) break;
        std::string word;
        while (at < text.size() && !IsBlank(text[at])) {
            const char c = text[at++];
            if (c == '"' || c == '\'') {
                while (at < text.size() && text[at] != c) word += text[at++];
                if (at < text.size()) ++at;
            } else if (c == '\\' && at < text.size()) {
                word += text[at++];
            } else {
                word += c;
            }
        }
        words.push_back(word);
    }
    return words;
}

// An entry as xscreensaver reads it: an optional "-" (turned off), an
// optional visual ("GL:"), an optional name in quotes, then the command.
struct EntryParts {
    bool off = false;
    std::string visual;
    bool named = false;
    std::string name;
    std::vector<std::string> command;  // its words
};

EntryParts Parts(std::string_view entry) {
    EntryParts p;
    std::string_view e = TrimBlanks(entry);
    if (!e.empty() && e.front() == '-') {
        p.off = true;
        e = TrimBlanks(e.substr(1));
    }
    const size_t word_end = e.find_first_of(" \t");
    const std::string_view first = e.substr(0, word_end);
    if (!first.empty() && first.back() == ':' && first.find('"') == std::string_view::npos) {
        p.visual = std::string(first);
        e = TrimBlanks(word_end == std::string_view::npos ? "" : e.substr(word_end));
    }
    if (!e.empty() && e.front() == '"') {
        const size_t close = e.find('"', 1);
        p.named = close != std::string_view::npos;
        p.name = std::string(e.substr(1, close == std::string_view::npos ? 0 : close - 1));
        e = close == std::string_view::npos ? "" : TrimBlanks(e.substr(close + 1));
    }
    p.command = Words(e);
    return p;
}

// Whether an entry runs command: its program, or that program's last part
// after a '/'.
bool RunsCommand(const EntryParts &p, std::string_view command) {
    if (p.command.empty()) return false;
    std::string_view program = p.command[0];
    const size_t slash = program.find_last_of('/');
    if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
    return program == command;
}

// Whether an entry is the one that adding makes, as xscreensaver's settings
// program may have changed it: turned on, without a visual, of the
// program's name, the command itself with --root, then only options of
// the display mode (with their values) such as the settings page sets.
bool MadeByAdding(const EntryParts &p, const XScreenSaverEntryOf &of) {
    if (p.off || !p.visual.empty() || !p.named || p.name != of.name || p.command.size() < 2 ||
        p.command[0] != of.command || p.command[1] != "--root")
        return false;
    for (size_t i = 2; i < p.command.size(); ++i) {
        const std::string &word = p.command[i];
        if (word.size() < 3 || word.compare(0, 2, "--") != 0) return false;
        std::string option = word.substr(2);
        const size_t equals = option.find('=');
        const bool valued = equals != std::string::npos;
        if (valued) option.resize(equals);
        const ScreenSaverOption *found = nullptr;
        bool negated = false;
        for (int k = 0; k < of.option_count; ++k) {
            const ScreenSaverOption &o = of.options[k];
            if (option == o.name) found = &o;
            if (o.kind == OPTION_SWITCH && option == std::string("no-") + o.name) {
                found = &o;
                negated = true;
            }
        }
        if (found == nullptr) return false;
        if (found->kind == OPTION_SWITCH) {
            if (valued) return false;
        } else if (!valued) {
            if (negated || ++i >= p.command.size()) return false;  // its value
        }
    }
    return true;
}

bool ListRuns(const ProgramsList &list, const char *command) {
    for (const ListEntry &e : list.entries)
        if (RunsCommand(Parts(e.text), command)) return true;
    return false;
}

std::string LineEnding(const ProfileDocument &d) {
    for (const ProfileLine &l : d.lines)
        if (!l.ending.empty()) return l.ending;
    return "\n";
}

// Copies the programs list of an app-defaults file to the end of d, as a
// user's file names it.
bool CopyList(const ProfileDocument &defaults, ProfileDocument *d) {
    const ProgramsList from = FindList(defaults);
    if (from.first < 0) return false;
    const std::string ending = LineEnding(*d);
    if (!d->lines.empty()) {
        if (d->lines.back().ending.empty()) d->lines.back().ending = ending;
        if (!TrimBlanks(d->lines.back().text).empty()) d->lines.push_back(ProfileLine{"", ending});
    }
    const int end = std::min(from.last, static_cast<int>(defaults.lines.size()) - 1);
    for (int i = from.first; i <= end; ++i) {
        std::string text = defaults.lines[static_cast<size_t>(i)].text;
        if (i == from.first) text = std::string(kResource) + ":" + text.substr(from.value_at);
        d->lines.push_back(ProfileLine{text, ending});
    }
    return true;
}

// Takes an entry out of the file: what stands before it on its first line
// and after it on its last line becomes one line. A line left with
// nothing but a continuation goes; one left blank that ended the list
// stays, empty, and still ends it.
void TakeOut(ProfileDocument *d, const ProgramsList &list, const ListEntry &e) {
    const std::string before = d->lines[e.start.line].text.substr(0, e.start.column);
    const std::string after = d->lines[e.end.line].text.substr(e.end.column);
    const std::string ending = d->lines[e.end.line].ending;
    const auto first = d->lines.begin() + static_cast<std::ptrdiff_t>(e.start.line);
    d->lines.erase(first + 1, d->lines.begin() + static_cast<std::ptrdiff_t>(e.end.line) + 1);
    ProfileLine &line = d->lines[e.start.line];
    line.text = before + after;
    line.ending = ending;
    if (static_cast<int>(e.start.line) == list.first) return;
    const std::string_view rest = TrimBlanks(line.text);
    if (rest == "\\")
        d->lines.erase(first);
    else if (rest.empty())
        line.text.clear();
}

}  // namespace

std::string XScreenSaverEntryLine(const char *name, const char *command) {
    return std::string("\t\t\t\t\"") + name + "\"  " + command + " --root\t\t\t    \\n\\";
}

XScreenSaverEdit AddXScreenSaverEntry(std::string_view file, std::string_view defaults,
                                      const std::string &entry_line, const char *command,
                                      std::string *out, bool *turned_off) {
    if (turned_off != nullptr) *turned_off = false;
    ProfileDocument d = FileLines(file);
    ProgramsList list = FindList(d);
    if (list.first < 0) {
        if (!CopyList(FileLines(defaults), &d)) return XSCREENSAVER_NO_LIST;
        list = FindList(d);
    } else if (ListRuns(list, command)) {
        if (turned_off != nullptr) {
            *turned_off = true;
            for (const ListEntry &e : list.entries) {
                const EntryParts p = Parts(e.text);
                if (RunsCommand(p, command) && !p.off) *turned_off = false;
            }
        }
        return XSCREENSAVER_ALREADY_THERE;
    }
    const std::string ending = LineEnding(d);
    // After the last entry: on the line where it ends, or, on the first
    // line, after the resource's name when the list is empty.
    Spot at{static_cast<size_t>(list.first), d.lines[static_cast<size_t>(list.first)].text.size()};
    if (!list.entries.empty()) {
        const ListEntry &last = list.entries.back();
        at = last.end;
        if (!last.ended) {
            d.lines[at.line].text.insert(at.column, std::string(kEntryEnd));
        }
    }
    if (at.line >= d.lines.size()) at.line = d.lines.size() - 1;
    ProfileLine &line = d.lines[at.line];
    if (line.ending.empty()) line.ending = ending;
    const auto after = d.lines.begin() + static_cast<std::ptrdiff_t>(at.line) + 1;
    if (Continues(line.text)) {
        // The entry continues into what followed (the empty line that ends
        // the list), or the file ends with it.
        d.lines.insert(after, ProfileLine{entry_line, ending});
    } else {
        // That line ended the list: it continues into the entry, and an
        // empty line ends the list.
        const bool entry_end =
            line.text.size() >= kEntryEnd.size() &&
            std::string_view(line.text).substr(line.text.size() - 2) == kEntryEnd;
        line.text += entry_end ? "\\" : " \\";
        d.lines.insert(after, {ProfileLine{entry_line, ending}, ProfileLine{"", ending}});
    }
    *out = SerializeProfile(d);
    return XSCREENSAVER_ADDED;
}

XScreenSaverEdit RemoveXScreenSaverEntry(std::string_view file, const XScreenSaverEntryOf &of,
                                         bool all, std::string *out, int *kept) {
    if (kept != nullptr) *kept = 0;
    ProfileDocument d = FileLines(file);
    const ProgramsList list = FindList(d);
    if (list.first < 0 || !ListRuns(list, of.command)) return XSCREENSAVER_NOT_THERE;
    bool removed = false;
    for (size_t i = list.entries.size(); i-- > 0;) {
        const EntryParts p = Parts(list.entries[i].text);
        if (!RunsCommand(p, of.command)) continue;
        if (!all && !MadeByAdding(p, of)) {
            if (kept != nullptr) ++*kept;
            continue;
        }
        TakeOut(&d, list, list.entries[i]);
        removed = true;
    }
    if (!removed) return XSCREENSAVER_NOT_THERE;
    *out = SerializeProfile(d);
    return XSCREENSAVER_REMOVED;
}

namespace {

// ~/.xscreensaver, through a symbolic link to the file it names when that
// is a file of the user's own (dotfiles kept elsewhere); any other link is
// replaced itself, as the settings writer does (file_replace.h).
bool UserFile(std::string *path) {
    const char *home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd *pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return false;
    *path = OwnLinkTarget(std::string(home) + "/" + kUserFile);
    return true;
}

// The bytes of a regular file: 1 read, 0 missing, -1 unusable (*why says).
int ReadWhole(const std::string &path, std::string *bytes, std::string *why) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = std::strerror(errno);
        return errno == ENOENT ? 0 : -1;
    }
    struct stat st;
    int result = 1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        result = -1;
    }
    char chunk[65536];
    while (result == 1) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            result = -1;
        } else if (n == 0) {
            break;
        } else if (bytes->size() + static_cast<size_t>(n) > kMaxFileBytes) {
            *why = "larger than 4 MB";
            result = -1;
        } else {
            bytes->append(chunk, static_cast<size_t>(n));
        }
    }
    close(fd);
    return result;
}

void Say(FILE *to, const std::string &text) {
    std::fprintf(to, "%s: %s\n", GetProgramNames().command, text.c_str());
}

// Reads ~/.xscreensaver, edits it, replaces it; says what was done.
int EditUserFile(const ScreenSaverHooks *hooks, bool add, bool all) {
    const char *name = hooks != nullptr && hooks->name != nullptr ? hooks->name : "";
    const char *command = GetProgramNames().command;
    const XScreenSaverEntryOf of{
        name, command, hooks != nullptr ? hooks->options : nullptr,
        hooks != nullptr && hooks->options != nullptr ? hooks->option_count : 0};
    const std::string quoted = std::string("\"") + name + "\"";
    std::string path, bytes, why;
    if (!UserFile(&path)) {
        Say(stderr, "cannot find your home folder (HOME is not set)");
        return 1;
    }
    const int found = ReadWhole(path, &bytes, &why);
    if (found < 0) {
        Say(stderr, "cannot read " + path + ": " + why + "; nothing changed");
        return 1;
    }
    std::string defaults, defaults_path;
    if (add && found == 0) {
        for (const char *candidate : kAppDefaults) {
            std::string ignored;
            if (ReadWhole(candidate, &defaults, &ignored) == 1) {
                defaults_path = candidate;
                break;
            }
            defaults.clear();
        }
        if (defaults_path.empty()) {
            Say(stderr, "there is no " + path + ", and xscreensaver's app-defaults file (" +
                            kAppDefaults[0] +
                            ") to make one from is missing: is xscreensaver "
                            "installed? Nothing changed");
            return 1;
        }
        // Only the list: every other setting stays as the app-defaults say,
        // until xscreensaver's settings program writes them all.
        bytes = std::string("# XScreenSaver Preferences File\n# Made by ") + command +
                " --add-to-xscreensaver: the programs list of " + defaults_path + ",\n# with " +
                quoted + " added at its end.\n\n";
    }
    std::string edited;
    bool turned_off = false;
    int kept = 0;
    const XScreenSaverEdit result =
        add ? AddXScreenSaverEntry(bytes, defaults, XScreenSaverEntryLine(name, command), command,
                                   &edited, &turned_off)
            : RemoveXScreenSaverEntry(bytes, of, all, &edited, &kept);
    // The user's own entries that a removal leaves, and how to take them out.
    const std::string own =
        kept == 0
            ? ""
            : "; " + std::to_string(kept) + (kept == 1 ? " entry" : " entries") + " of " + command +
                  " of your own (turned off, or with another name, path or options) "
                  "stay: " +
                  command + " --remove-from-xscreensaver --all removes them too";
    switch (result) {
    case XSCREENSAVER_ALREADY_THERE:
        Say(stdout, quoted + " is already in the programs list of " + path +
                        (turned_off ? ", turned off (turn it on in xscreensaver-settings)" : "") +
                        "; nothing changed");
        return 0;
    case XSCREENSAVER_NOT_THERE:
        Say(stdout, found == 0 ? "there is no " + path + "; nothing changed"
                               : quoted + " as " + command +
                                     " --add-to-xscreensaver adds it is not in the programs list "
                                     "of " +
                                     path + "; nothing changed" + own);
        return 0;
    case XSCREENSAVER_NO_LIST:
        Say(stderr, "xscreensaver's app-defaults file " + defaults_path +
                        " has no programs list to start from; nothing changed");
        return 1;
    case XSCREENSAVER_ADDED:
    case XSCREENSAVER_REMOVED: break;
    }
    // A new ~/.xscreensaver gets the mode xscreensaver's own settings
    // program gives it; an old one of the user's own keeps its own.
    if (!ReplaceFileWhole(path, edited, ReplacementMode(path))) {
        Say(stderr, "cannot write " + path + ": " + std::strerror(errno) + "; nothing changed");
        return 1;
    }
    if (!add)
        Say(stdout, "removed " + quoted + " from the programs list of " + path + own);
    else if (found == 0)
        Say(stdout, "made " + path + " from " + defaults_path + ", with " + quoted +
                        " at the end of its programs list; choose it in xscreensaver-settings");
    else
        Say(stdout, "added " + quoted + " to the end of the programs list of " + path +
                        "; choose it in xscreensaver-settings");
    return 0;
}

}  // namespace

int AddToXScreenSaver(const ScreenSaverHooks *hooks) { return EditUserFile(hooks, true, false); }
int RemoveFromXScreenSaver(const ScreenSaverHooks *hooks, bool all) {
    return EditUserFile(hooks, false, all);
}
