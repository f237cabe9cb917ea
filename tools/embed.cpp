// zena_embed: turns the resource list of the program into a C++ source
// holding every resource's bytes and the string table.
//
//   zena_embed [--texts TEXTS.c] LIST STRINGS OUT.cpp [IDS.h ...]
//
// LIST has one resource a line, "TYPE NAME FILE" (blank lines and lines
// starting with '#' are skipped); NAME is a number or a name; FILE is
// relative to the folder of LIST. STRINGS has one text a line,
// "ID<TAB>TEXT", in UTF-8; texts are stored in Windows-1252. A text the
// user reads is written "ID<TAB>_<TAB>TEXT": the program looks it up in
// the message catalogue (its English is kept beside it as the message id).
//
// With --texts, every text to translate (those of STRINGS and every text
// of the dialog templates) also goes to TEXTS.c, one _("...") each with a
// comment naming where it is from, for xgettext.
//
// The resource-id headers given after OUT.cpp are checked against the
// resources (the form is described in platform/scrnsave/scrnsave_resource.h):
// every string, numbered icon and dialog, and every control of a dialog
// but IDOK, IDCANCEL and -1, needs a name there, and every name needs its
// resource; anything else stops the build with the file and line.

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "windows1252.h"

namespace {

std::string Upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string CString(const std::string &bytes) {
    std::string s = "\"";
    for (unsigned char c : bytes) {
        char buf[8];
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            s += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            s += buf;
        }
    }
    return s + "\"";
}

// A UTF-8 text as a C string for xgettext: only quotes and backslashes
// escaped, the characters as they are.
std::string MessageId(const std::string &utf8) {
    std::string s = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

// The texts to translate, in the order met, each with where it is from.
std::ostringstream g_texts;

void AddText(const std::string &where, const std::string &utf8) {
    if (utf8.empty()) return;
    g_texts << "/* " << where << " */\n_(" << MessageId(utf8) << ");\n";
}

bool IsNumber(const std::string &s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A resource id: a number from 0 to 65535 (else -1).
int IdNumber(const std::string &s) {
    if (!IsNumber(s) || s.size() > 5) return -1;
    const int id = std::stoi(s);
    return id <= 65535 ? id : -1;
}

// ---- The resource-id check ------------------------------------------------

// Where a name or a resource was written, for the messages.
struct Place {
    std::string file;
    int line = 0;
};
std::ostream &operator<<(std::ostream &out, const Place &p) {
    out << p.file << ":";
    if (p.line > 0) out << p.line << ":";
    return out << " ";
}

struct IdName {
    std::string name;
    Place place;
};
// One kind of id: value to its name.
typedef std::map<int, IdName> IdNames;

struct ResourceIds {
    IdNames strings, dialogs, icons;
    std::map<std::string, IdNames> controls;  // by the IDD_ name of their dialog
    std::map<std::string, Place> scopes;      // each "Controls of" line
};

// Reads one header into *ids; false (and a message) on a malformed one.
bool ReadIdHeader(const std::string &path, ResourceIds *ids) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "zena_embed: cannot read " << path << "\n";
        return false;
    }
    static const std::regex kEnumerator(R"((ID[A-Z]*_[A-Z0-9_]+)\s*=\s*([^,}\s]+))");
    static const std::regex kScope(R"(^\s*// Controls of (IDD_[A-Z0-9_]+))");
    bool ok = true;
    std::string scope, line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        const Place here{path, line_no};
        std::smatch m;
        if (std::regex_search(line, m, kScope)) {
            scope = m[1];
            if (!ids->scopes.emplace(scope, here).second) {
                std::cerr << here << "the controls of " << scope << " are listed twice\n";
                ok = false;
            }
            continue;
        }
        const std::string code = line.substr(0, line.find("//"));
        for (std::sregex_iterator e(code.begin(), code.end(), kEnumerator), end; e != end; ++e) {
            const std::string name = (*e)[1], value = (*e)[2];
            const int id = IdNumber(value);
            if (id < 0) {
                std::cerr << here << name << " is not a plain number from 0 to 65535\n";
                ok = false;
                continue;
            }
            if (name.rfind("ID_", 0) == 0) continue;  // a command: no resource
            IdNames *kind = nullptr;
            if (name.rfind("IDS_", 0) == 0) kind = &ids->strings;
            if (name.rfind("IDD_", 0) == 0) kind = &ids->dialogs;
            if (name.rfind("IDI_", 0) == 0) kind = &ids->icons;
            if (name.rfind("IDC_", 0) == 0) {
                if (scope.empty()) {
                    std::cerr << here << name
                              << " comes before any \"// Controls of IDD_...\" line\n";
                    ok = false;
                    continue;
                }
                kind = &ids->controls[scope];
            }
            if (kind == nullptr) {
                std::cerr << here << name
                          << ": not a known kind of id (IDS_, IDD_, IDI_, IDC_, ID_)\n";
                ok = false;
                continue;
            }
            const auto [at, fresh] = kind->emplace(id, IdName{name, here});
            if (!fresh) {
                std::cerr << here << name << " has the value of " << at->second.name << " ("
                          << at->second.place.file << ":" << at->second.place.line << ")\n";
                ok = false;
            }
        }
    }
    return ok;
}

// Takes resource id of what (a text for the messages) off the names of its
// kind; false, with a message, when it has none.
bool TakeName(IdNames *names, std::map<int, bool> *seen, int id, const Place &place,
              const std::string &what) {
    if (names->count(id) == 0) {
        std::cerr << place << what << " " << id << " has no name in the resource-id headers\n";
        return false;
    }
    (*seen)[id] = true;
    return true;
}

// Every name of the kind must have been seen.
bool AllNamesUsed(const IdNames &names, const std::map<int, bool> &seen,
                  const std::string &missing) {
    bool ok = true;
    for (const auto &[id, n] : names)
        if (seen.count(id) == 0) {
            std::cerr << n.place << n.name << " = " << id << ": " << missing << "\n";
            ok = false;
        }
    return ok;
}

// The controls of one dialog resource against the names of its scope.
// Reads the dialog template in file; false, said with where it is listed,
// when it is not one.
bool ReadDialog(const std::string &file, const Place &place, DialogTemplate *dialog) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (ParseDialogTemplate(bytes, dialog, &error)) return true;
    std::cerr << place << file << ": " << error << "\n";
    return false;
}

// The texts of a dialog template, for the message catalogue.
bool AddDialogTexts(const std::string &file, const std::string &shown_name, const Place &place) {
    DialogTemplate dialog;
    if (!ReadDialog(file, place, &dialog)) return false;
    AddText(shown_name + ": the dialog's title", dialog.caption);
    for (const DialogControlTemplate &c : dialog.controls)
        AddText(shown_name + ": control " + std::to_string(c.id), c.text);
    return true;
}

bool CheckDialog(ResourceIds *ids, int id, const std::string &file, const Place &place) {
    const auto dialog_name = ids->dialogs.find(id);
    if (dialog_name == ids->dialogs.end()) return true;  // reported with the dialogs
    const std::string &scope = dialog_name->second.name;
    DialogTemplate dialog;
    if (!ReadDialog(file, place, &dialog)) return false;
    IdNames &names = ids->controls[scope];
    std::map<int, bool> seen;
    bool ok = true;
    for (const DialogControlTemplate &c : dialog.controls) {
        if (c.id == -1 || c.id == 1 || c.id == 2) continue;  // none, IDOK, IDCANCEL
        ok &= TakeName(&names, &seen, c.id, Place{file, 0}, "control");
    }
    ok &= AllNamesUsed(names, seen, "no such control in " + file);
    ids->scopes.erase(scope);
    return ok;
}

// Writes text to path unless the file holds it already (its time then
// stays, and nothing that depends on it is rebuilt).
bool WriteIfChanged(const std::string &path, const std::string &text) {
    std::ifstream old(path, std::ios::binary);
    std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (previous == text) return true;
    std::ofstream dest(path, std::ios::binary);
    dest << text;
    if (!dest) {
        std::cerr << "zena_embed: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    std::string texts_path;
    if (argc > 2 && std::string(argv[1]) == "--texts") {
        texts_path = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 4) {
        std::cerr << "usage: zena_embed [--texts TEXTS.c] LIST STRINGS OUT.cpp [IDS.h ...]\n";
        return 2;
    }
    ResourceIds ids;
    const bool check_ids = argc > 4;
    bool ids_ok = true;
    for (int i = 4; i < argc; ++i) ids_ok &= ReadIdHeader(argv[i], &ids);
    std::map<int, bool> dialogs_seen, icons_seen, strings_seen;
    const std::string list_path = argv[1];
    const std::string folder = list_path.substr(0, list_path.find_last_of('/') + 1);
    std::ifstream list(list_path);
    if (!list) {
        std::cerr << "zena_embed: cannot read " << list_path << "\n";
        return 1;
    }
    std::ostringstream out;
    out << "// Generated by zena_embed from " << list_path << "; do not edit.\n"
        << "#include \"resource_table.h\"\n\nnamespace {\n";
    struct Entry {
        std::string type, name, symbol;
        int id;
        size_t size;
    };
    std::vector<Entry> entries;
    std::string line;
    int line_no = 0;
    while (std::getline(list, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string type, name, file;
        if (!(fields >> type) || type[0] == '#') continue;
        if (!(fields >> name >> file)) {
            std::cerr << list_path << ":" << line_no << ": expected TYPE NAME FILE\n";
            return 1;
        }
        std::ifstream in(folder + file, std::ios::binary);
        if (!in) {
            std::cerr << list_path << ":" << line_no << ": cannot read " << folder + file << "\n";
            return 1;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Entry e{Upper(type), Upper(name), "r" + std::to_string(entries.size()),
                IsNumber(name) ? std::stoi(name) : -1, bytes.size()};
        const Place here{list_path, line_no};
        if (e.type == "DIALOG" && !AddDialogTexts(folder + file, file, here)) return 1;
        if (check_ids && e.id >= 0) {
            if (e.type == "ICON") {
                ids_ok &= TakeName(&ids.icons, &icons_seen, e.id, here, "icon");
            } else if (e.type == "DIALOG") {
                ids_ok &= TakeName(&ids.dialogs, &dialogs_seen, e.id, here, "dialog");
                ids_ok &= CheckDialog(&ids, e.id, folder + file, here);
            } else {
                std::cerr << here << "a numbered " << e.type << " has no kind of id\n";
                ids_ok = false;
            }
        }
        out << "alignas(8) const unsigned char " << e.symbol << "[] = {";
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i % 24 == 0) out << "\n";
            out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ",";
        }
        if (bytes.empty()) out << "0";
        out << "};\n";
        entries.push_back(e);
    }
    out << "}  // namespace\n\nconst EmbeddedResource kEmbeddedResources[] = {\n";
    for (const Entry &e : entries) {
        out << "    {" << CString(e.type) << ", "
            << (e.id >= 0 ? std::string("nullptr") : CString(e.name)) << ", " << e.id << ", "
            << e.symbol << ", " << e.size << "},\n";
    }
    if (entries.empty()) out << "    {nullptr, nullptr, -1, nullptr, 0},\n";
    out << "};\nconst size_t kEmbeddedResourceCount = " << entries.size() << ";\n\n";

    std::ifstream strings(argv[2]);
    if (!strings) {
        std::cerr << "zena_embed: cannot read " << argv[2] << "\n";
        return 1;
    }
    out << "const EmbeddedString kEmbeddedStrings[] = {\n";
    size_t count = 0;
    line_no = 0;
    while (std::getline(strings, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || IdNumber(line.substr(0, tab)) < 0) {
            std::cerr << argv[2] << ":" << line_no << ": expected ID<TAB>TEXT\n";
            return 1;
        }
        std::string utf8 = line.substr(tab + 1);
        const bool translated = utf8.rfind("_\t", 0) == 0;
        if (translated) utf8.erase(0, 2);
        std::string text;
        if (!Utf8ToWindows1252(utf8, &text)) {
            std::cerr << argv[2] << ":" << line_no << ": text not representable in Windows-1252\n";
            return 1;
        }
        out << "    {" << line.substr(0, tab) << "u, " << CString(text) << ", "
            << (translated ? CString(utf8) : std::string("nullptr")) << "},\n";
        if (translated) AddText("string " + line.substr(0, tab), utf8);
        ++count;
        if (check_ids)
            ids_ok &= TakeName(&ids.strings, &strings_seen, IdNumber(line.substr(0, tab)),
                               Place{argv[2], line_no}, "string");
    }
    out << "};\nconst size_t kEmbeddedStringCount = " << count << ";\n";

    if (check_ids) {
        ids_ok &=
            AllNamesUsed(ids.strings, strings_seen, "no such string in " + std::string(argv[2]));
        ids_ok &= AllNamesUsed(ids.dialogs, dialogs_seen, "no such dialog in " + list_path);
        ids_ok &= AllNamesUsed(ids.icons, icons_seen, "no such icon in " + list_path);
        for (const auto &[scope, place] : ids.scopes) {
            std::cerr << place << "controls of " << scope << ", which is no dialog resource\n";
            ids_ok = false;
        }
    }
    if (!ids_ok) {
        std::cerr << "zena_embed: the resource ids and the resources disagree\n";
        return 1;
    }

    if (!WriteIfChanged(argv[3], out.str())) return 1;
    if (!texts_path.empty() &&
        !WriteIfChanged(texts_path, "// Generated by zena_embed from " + list_path +
                                        ": the resources' texts to translate, for xgettext.\n" +
                                        g_texts.str()))
        return 1;
    return 0;
}
