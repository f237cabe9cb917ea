// The program's texts in the user's language: gettext's message catalogue
// of the program's text domain, with the English of the sources as the
// message ids. With no catalogue for the language, and in the C locale,
// every text is its English self.
#ifndef ZENARA_PLATFORM_TRANSLATION_H
#define ZENARA_PLATFORM_TRANSLATION_H

#include <string>

// Takes the user's locale (setlocale(LC_ALL, "")) but for numbers, which
// keep the C form ("47.5") as the profile files, the command line and the
// dialogs write and read them; then opens the catalogues of domain, found
// from the program's own folder as its display module is: the folder's
// "locale" (the build tree), else the install's share/locale seen from
// there. A domain of nullptr or "" leaves the texts English.
void StartTranslations(const char *domain);

// The same, with the catalogues in folder (for tests).
void StartTranslationsIn(const char *domain, const char *folder);

// The text of the user's language for an English text (UTF-8 both), or the
// English text itself. Never nullptr for a text that is not.
const char *Translate(const char *english);

// The translation as a text of the program's code page (windows1252.h):
// Windows-1252 bytes, and wide characters where it has no byte.
std::string TranslateToProgramText(const char *english);

// The message ids xgettext collects: _() translated where it stands, N_()
// in a table whose entries are translated where they are used.
#define _(english) Translate(english)
#define N_(english) english

#endif
