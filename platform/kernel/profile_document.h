// The INI document model behind the profile calls: a file's lines kept
// byte for byte, looked up and changed by section and key. The profile
// calls (profile.h) use it, and so does whatever edits a file of that
// shape line by line (xscreensaver's settings file).
#ifndef ZENARA_PLATFORM_PROFILE_DOCUMENT_H
#define ZENARA_PLATFORM_PROFILE_DOCUMENT_H

#include <string>
#include <string_view>
#include <vector>

// One line of a profile file: its bytes without the line ending, and the
// ending itself ("\n", "\r\n", "\r", or "" for a last line without one), so
// that a file is written back byte for byte where it was not changed.
struct ProfileLine {
    std::string text;
    std::string ending;
};

struct ProfileDocument {
    std::string bom;  // a UTF-8 byte-order mark before the first line, kept as it was
    std::vector<ProfileLine> lines;
};

// Splits file bytes into lines (ended by LF, CR LF or a lone CR) after a
// leading UTF-8 byte-order mark; any bytes at all are accepted.
ProfileDocument ParseProfile(std::string_view bytes);
// The bytes of a document (ParseProfile's inverse).
std::string SerializeProfile(const ProfileDocument &document);

// The value of key in section (blanks around it removed); false when the
// section or key is missing.
bool ProfileLookup(const ProfileDocument &document, std::string_view section, std::string_view key,
                   std::string *value);
// The key names of a section, or with section nullptr the section names,
// in file order, each once.
std::vector<std::string> ProfileNames(const ProfileDocument &document, const std::string *section);

// Sets key in section to value (key nullptr: removes the section; value
// nullptr: removes the key). Returns whether the document changed.
bool ProfileSet(ProfileDocument *document, std::string_view section, const std::string *key,
                const std::string *value);

// Whether two section or key names are the same, without regard to the
// case of ASCII letters.
bool ProfileSameName(std::string_view a, std::string_view b);

#endif
