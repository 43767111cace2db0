// Files and folders: existence, size, copy, move, delete, listing, folders, safe writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct FsEntry {
  std::string name;   // file or folder name without path
  bool isDir = false;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // seconds since the epoch
};

bool fsExists(const std::string& path);
bool fsIsDir(const std::string& path);
// Size in bytes, -1 when the file does not exist.
std::int64_t fsSize(const std::string& path);
std::int64_t fsModified(const std::string& path);

// Each returns false on failure and, when given, a German message in *error.
bool fsCopy(const std::string& from, const std::string& to, bool overwrite = true, std::string* error = nullptr);
// Moves a file or a folder; across file systems it copies and then removes the source.
bool fsMove(const std::string& from, const std::string& to, std::string* error = nullptr);
bool fsDelete(const std::string& path, std::string* error = nullptr);       // file or empty folder
bool fsDeleteTree(const std::string& path, std::string* error = nullptr);   // folder with content
bool fsMakeDirs(const std::string& path, std::string* error = nullptr);
// Creates a folder for the user alone (0700) when it is missing; its parents as fsMakeDirs does.
bool fsMakeDirPrivate(const std::string& path, std::string* error = nullptr);
// Entries of a folder sorted by name; pattern is a shell wildcard such as "*.zip" (empty: all).
// A folder that cannot be listed gives no entries and, when asked for, a German message in *error.
std::vector<FsEntry> fsList(const std::string& dir, const std::string& pattern = "", std::string* error = nullptr);

bool fsReadFile(const std::string& path, std::string& out, std::string* error = nullptr);
// Writes to a temporary file in the same folder and renames it over the target. The target keeps
// its permissions; with secret the file is readable by its owner only (0600) from the first byte.
// Without sync the data is not forced to the disk before the rename (files written again at the
// next change anyway, where a sync each time would cost more than they are worth).
bool fsWriteFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr,
                       bool secret = false, bool sync = true);
// Temporary files of safe writes are named "<target>.tmp-<process id>-<letters or digits>" in the
// target's folder, so that what a killed process leaves can be told from everything else.
// fsTempName has a random last part, fsTempTemplate ends in "XXXXXX" for mkstemp.
std::string fsTempName(const std::string& target);
std::string fsTempTemplate(const std::string& target);
// Creates a new empty file "<prefix><six random characters><suffix>" exclusively and readable by its
// owner only (0600), so nobody else can have put a file or link there first; its path, or empty.
std::string fsCreatePrivateTemp(const std::string& prefix, const std::string& suffix = "");
// The process id in a name of that form, -1 for any other name.
long fsTempOwner(const std::string& name);
// Removes the files of that form in the folder whose names begin with prefix and that another
// process left; the number removed. Nothing else is touched.
int fsRemoveStaleTemps(const std::string& dir, const std::string& prefix = "");
// The process's file-creation mask, read without changing it.
unsigned fsUmask();
// Restricts a file to its owner (0600), for files holding secrets.
bool fsSetPrivate(const std::string& path);

// Path pieces: "a/b/c.txt" -> "a/b/", "c.txt", "c", "txt".
std::string fsDirName(const std::string& path);
std::string fsFileName(const std::string& path);
std::string fsBaseName(const std::string& path);
std::string fsExtension(const std::string& path);
// Ensures a trailing "/" on a folder path.
std::string fsWithSlash(const std::string& dir);
// The absolute path with "." and ".." folded and the links of its existing part followed,
// without a trailing "/"; empty when it cannot be determined. For checks that a path stays
// inside a folder.
std::string fsResolve(const std::string& path);

}  // namespace rt
