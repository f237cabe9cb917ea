// Dialog templates: the reader of their text form.
#include "dialog_template.h"

#include <cstring>

#include "windows1252.h"

namespace {

// Coordinates and ids are 16-bit signed, as in the templates they stand for.
constexpr long kLargestNumber = 32767;

// A keyword that starts a control line, matched whole and in exact case by ControlLine.
struct KindName {
    const char *name;
    DialogControlKind kind;
};
const KindName kKinds[] = {
    {"LTEXT", DIALOG_LTEXT},
    {"CTEXT", DIALOG_CTEXT},
    {"RTEXT", DIALOG_RTEXT},
    {"GROUPBOX", DIALOG_GROUPBOX},
    {"PUSHBUTTON", DIALOG_PUSHBUTTON},
    {"DEFPUSHBUTTON", DIALOG_DEFPUSHBUTTON},
    {"AUTOCHECKBOX", DIALOG_AUTOCHECKBOX},
    {"AUTORADIOBUTTON", DIALOG_AUTORADIOBUTTON},
    {"EDITTEXT", DIALOG_EDITTEXT},
    {"LISTBOX", DIALOG_LISTBOX},
};

// One row of a flag table. FlagOf searches both tables below, so control flags and dialog styles
// follow the same rules.
struct FlagName {
    const char *name;
    unsigned flag;
};
const FlagName kControlFlags[] = {
    {"GROUP", DIALOG_FLAG_GROUP},       {"TABSTOP", DIALOG_FLAG_TABSTOP},
    {"BORDER", DIALOG_FLAG_BORDER},     {"AUTOHSCROLL", DIALOG_FLAG_AUTOHSCROLL},
    {"DISABLED", DIALOG_FLAG_DISABLED}, {"PASSWORD", DIALOG_FLAG_PASSWORD},
};
const FlagName kStyles[] = {
    {"POPUP", DIALOG_STYLE_POPUP},     {"CAPTION", DIALOG_STYLE_CAPTION},
    {"SYSMENU", DIALOG_STYLE_SYSMENU}, {"MODALFRAME", DIALOG_STYLE_MODALFRAME},
    {"CENTER", DIALOG_STYLE_CENTER},   {"CHILD", DIALOG_STYLE_CHILD},
};

// The quoted mark keeps a text apart from a keyword spelled the same, and lets an empty text ("")
// count as a token.
struct Token {
    std::string text;
    bool quoted;
};

// The carriage return counts as blank, so files with CRLF line ends read the same as those with
// LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into words and quoted texts; false on an open quote.
bool Tokenize(std::string_view line, std::vector<Token> *tokens) {
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        // A quote also ends a word without a blank between them: 8"Arial" gives the word 8 and the
        // text Arial.
        Token t{"", line[i] == '"'};
        if (t.quoted) {
            ++i;
            for (;;) {
                // Lines are split before they get here, so a text cannot run on into the next
                // line.
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    // A doubled quote is one quote inside the text, so "a""b" reads as a"b. Only a
                    // single one closes the text.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        t.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += line[i++];
            }
        } else {
            while (i < line.size() && !IsBlank(line[i]) && line[i] != '"') t.text += line[i++];
        }
        tokens->push_back(std::move(t));
    }
    return true;
}

// Reads a decimal number with an optional minus; a plus sign is refused. The limit of 7 characters
// keeps v from overflowing before the range check. *value is written only on success.
bool Number(const Token &t, int *value) {
    if (t.quoted || t.text.empty() || t.text.size() > 7) return false;
    size_t i = t.text[0] == '-' ? 1 : 0;
    if (i == t.text.size()) return false;
    long v = 0;
    for (; i < t.text.size(); ++i) {
        if (t.text[i] < '0' || t.text[i] > '9') return false;
        v = v * 10 + (t.text[i] - '0');
    }
    // The check is on the magnitude, before the sign is applied, so the range is -32767 to 32767
    // and -32768 is refused.
    if (v > kLargestNumber) return false;
    *value = static_cast<int>(t.text[0] == '-' ? -v : v);
    return true;
}

// Four numbers from tokens[first]: x, y, width, height (sizes not negative).
bool Box(const std::vector<Token> &tokens, size_t first, int *x, int *y, int *w, int *h) {
    // Further tokens are allowed here; a caller that wants an exact count checks it. On failure
    // some of the outputs may already be written.
    if (tokens.size() < first + 4) return false;
    return Number(tokens[first], x) && Number(tokens[first + 1], y) &&
           Number(tokens[first + 2], w) && Number(tokens[first + 3], h) && *w >= 0 && *h >= 0;
}

// N is deduced from the table, so tables of different lengths share this loop. Flags are OR-ed in,
// so their order and repeats do not matter, and an unknown word leaves *flags as it was.
template <size_t N>
bool FlagOf(const FlagName (&names)[N], const Token &t, unsigned *flags) {
    if (t.quoted) return false;
    for (const FlagName &f : names) {
        if (t.text == f.name) {
            *flags |= f.flag;
            return true;
        }
    }
    return false;
}

// Needs at least one token, the first unquoted, which ParseDialogTemplate has checked. On failure
// *why is set and *c may be half filled; the caller then drops it.
bool ControlLine(const std::vector<Token> &tokens, DialogControlTemplate *c, std::string *why) {
    bool known = false;
    for (const KindName &k : kKinds) {
        if (tokens[0].text == k.name) {
            c->kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        *why = "unknown word " + tokens[0].text;
        return false;
    }
    // The count is tested first, so tokens[1] exists when Number reads it. The six are the kind,
    // the id and the four numbers of the box.
    if (tokens.size() < 6 || !Number(tokens[1], &c->id) ||
        !Box(tokens, 2, &c->x, &c->y, &c->width, &c->height)) {
        *why = "expected " + tokens[0].text + " id x y width height";
        return false;
    }
    // The text is optional and may stand only right after the height. A quoted token further on is
    // refused by FlagOf as an unknown flag.
    size_t i = 6;
    if (i < tokens.size() && tokens[i].quoted) c->text = tokens[i++].text;
    for (; i < tokens.size(); ++i) {
        if (!FlagOf(kControlFlags, tokens[i], &c->flags)) {
            *why = "unknown flag " + tokens[i].text;
            return false;
        }
    }
    return true;
}

}  // namespace

// Each line stands alone, so the keywords may come in any order; a second DIALOG line replaces the
// first, while STYLE lines add up. On failure *dialog keeps what was read so far, so it is meant
// for use only after true.
bool ParseDialogTemplate(std::string_view bytes, DialogTemplate *dialog, std::string *error) {
    *dialog = DialogTemplate{};
    bool have_box = false;
    int line_no = 0;
    size_t start = 0;
    // The <= lets an empty input, or the end after a last newline, pass as one empty line. For
    // "A\nB" start goes 0, 2, 4, and 4 > 3 ends the loop.
    while (start <= bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so error messages give the line's
        // real place in the file.
        ++line_no;
        // A comment is skipped whatever it holds (an odd quote too).
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::vector<Token> tokens;
        std::string why;
        if (!Tokenize(line, &tokens)) {
            why = "a text has no closing quote";
        } else if (tokens.empty()) {
            continue;
        } else if (tokens[0].quoted) {
            why = "a line starts with a text";
        } else if (tokens[0].text == "DIALOG") {
            // Box accepts extra tokens, so the exact count is tested here: the keyword and four
            // numbers.
            if (tokens.size() != 5 ||
                !Box(tokens, 1, &dialog->x, &dialog->y, &dialog->width, &dialog->height))
                why = "expected DIALOG x y width height";
            have_box = true;
        } else if (tokens[0].text == "STYLE") {
            for (size_t i = 1; i < tokens.size() && why.empty(); ++i)
                if (!FlagOf(kStyles, tokens[i], &dialog->style))
                    why = "unknown style " + tokens[i].text;
        } else if (tokens[0].text == "FONT") {
            if (tokens.size() != 3 || !Number(tokens[1], &dialog->font_points) ||
                dialog->font_points <= 0 || !tokens[2].quoted)
                why = "expected FONT points \"face\"";
            else
                dialog->font_face = tokens[2].text;
        } else if (tokens[0].text == "CAPTION") {
            if (tokens.size() != 2 || !tokens[1].quoted)
                why = "expected CAPTION \"text\"";
            else
                dialog->caption = tokens[1].text;
        } else {
            // A fresh record for each line, added only when the whole line was good, so no values
            // carry over from one control to the next.
            DialogControlTemplate c;
            if (ControlLine(tokens, &c, &why)) dialog->controls.push_back(std::move(c));
        }
        // Every branch reports its error through why, and the first bad line ends the reading.
        if (!why.empty()) {
            *error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        }
    }
    // Only the DIALOG line is required. Without the others the defaults of DialogTemplate stand,
    // such as 8 points for the font.
    if (!have_box) {
        *error = "no DIALOG line";
        return false;
    }
    return true;
}

// The parser leaves its texts in UTF-8, so this conversion is a separate step for its callers.
std::string DialogTextToWindows1252(std::string_view utf8) { return Utf8ToWindows1252Lossy(utf8); }
