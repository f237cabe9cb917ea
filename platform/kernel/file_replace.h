// Replacing a file whole, and making the folders it goes in: what the
// profile writer and the PNG writer share.
//
// The new bytes go to a temporary file beside the given name (".NAME."
// and six letters or digits), are flushed to the disk, and the temporary
// file is renamed onto the given name, then the folder is flushed. So the
// file at the name is always the whole old one or the whole new one, and
// two writers never mix their bytes. A symbolic link at the name is
// replaced, never the file it names (as mv does): a link that someone
// else left there cannot turn the write onto another file.
#ifndef ZENARA_PLATFORM_FILE_REPLACE_H
#define ZENARA_PLATFORM_FILE_REPLACE_H

#include <sys/types.h>

#include <string>

// Replaces the file at path with bytes, the new file having mode. On
// failure the temporary file is removed, errno says why and false is
// returned; the file at path is as it was.
bool ReplaceFileWhole(const std::string &path, const std::string &bytes, mode_t mode);

// Puts a picture's bytes at path: a pipe or a device there (or a link to
// one) takes them in place; anything else is replaced whole, keeping the
// mode of a regular file of one's own (ReplacementMode). On failure
// *error says why (the system's text), the old file stays and false is
// returned.
bool PutPictureBytes(const char *path, const std::string &bytes, std::string *error);

// Writes all of bytes to fd; false with errno set when the system refuses.
bool WriteAllBytes(int fd, const std::string &bytes);

// The mode of a new file: 0666 as the umask narrows it.
mode_t NewFileMode();

// The mode a replacement of path keeps: the old file's, when it is a
// regular file of this user's own (no other's mode is ever taken over, and
// nothing is changed of a file that is not one's own); else NewFileMode().
mode_t ReplacementMode(const std::string &path);

// The name a replacement of path writes: the file a symbolic link there
// names when that is a regular file of this user's own (settings kept
// elsewhere, as dotfiles are); else path itself, so that any other link
// is replaced, never followed onto a file that is not the user's.
std::string OwnLinkTarget(const std::string &path);

// Makes every missing folder of folder (mkdir -p), each new one with
// mode; true when folder is a folder at the end.
bool MakeFolders(const std::string &folder, mode_t mode);

// The folder of path ("." for a bare name, "/" for one at the root).
std::string FolderOf(const std::string &path);

// Removes the temporary files of replacements of the file named base in
// folder that were killed between making and renaming them (regular files
// of this user, named exactly as ReplaceFileWhole names them). The caller
// makes sure that no replacement of that file is going on.
void RemoveStaleTemporaries(const std::string &folder, const std::string &base);

#endif
