// The message catalogues (gettext) and the locale the program runs in.
#include "translation.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <clocale>
#include <cstring>
#include <string>

#include "kernel.h"
#include "windows1252.h"

namespace {

// The domain in use, or nullptr while texts stay English.
const char *g_domain = nullptr;

bool IsFolder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first folder of catalogues that is there: the program's "locale",
// then each of LOCALE_FOLDERS (':'-separated, from the program's folder,
// set by the build from the install's layout); "" when none is.
std::string CatalogueFolder() {
    const std::string program = ProgramFolder();
    if (program.empty()) return "";
    if (IsFolder(program + "locale")) return program + "locale";
    const std::string relative = LOCALE_FOLDERS;
    for (size_t start = 0; start < relative.size();) {
        size_t end = relative.find(':', start);
        if (end == std::string::npos) end = relative.size();
        const std::string folder = program + relative.substr(start, end - start);
        if (end > start && IsFolder(folder)) return folder;
        start = end + 1;
    }
    return "";
}

}  // namespace

void StartTranslationsIn(const char *domain, const char *folder) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (domain == nullptr || domain[0] == '\0') return;
    if (folder != nullptr && folder[0] != '\0') bindtextdomain(domain, folder);
    // The catalogues' texts come as UTF-8 whatever the locale's code set:
    // the toolkit shows UTF-8, and the program's code page takes it.
    bind_textdomain_codeset(domain, "UTF-8");
    textdomain(domain);
    g_domain = domain;
}

void StartTranslations(const char *domain) {
    const std::string folder = CatalogueFolder();
    StartTranslationsIn(domain, folder.c_str());
}

const char *Translate(const char *english) {
    if (g_domain == nullptr || english == nullptr || english[0] == '\0') return english;
    return dgettext(g_domain, english);
}

std::string TranslateToProgramText(const char *english) {
    const char *text = Translate(english);
    if (text == english) {
        // Untranslated: the English as the code page has it, byte for byte
        // what it was before there were catalogues.
        std::string out;
        if (Utf8ToWindows1252(english != nullptr ? english : "", &out)) return out;
    }
    return Utf8ToProgramText(text != nullptr ? text : "");
}
