// File and folder services with the platform's attribute and time model. Paths use "/".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win {

enum : int32_t {
    vbNormal = 0,
    vbReadOnly = 1,   // the user may not write it (the write bit of the user's class is off)
    vbHidden = 2,     // the name starts with "."
    vbDirectory = 16,
    vbArchive = 32,   // a regular file
};

bool FileExists(const std::string& path);    // a regular file (after symbolic links)
bool FolderExists(const std::string& path);  // a trailing "/" is allowed
// An existing folder whose entries the user may list (read and search permission).
bool FolderReadable(const std::string& path);
int64_t FileLength(const std::string& path); // -1 when not a readable regular file

// The attribute bits above, or -1 when the path does not exist.
int32_t GetAttr(const std::string& path);
// Turns every write bit off, or the owner's write bit on.
bool SetReadOnly(const std::string& path, bool readOnly);

// Local time, seconds resolution.
struct FileTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const FileTime&) const = default;
};

// Birth time where the file system records it, else the last-write time.
bool GetFileCreationTime(const std::string& path, FileTime& out);
bool GetFileLastWriteTime(const std::string& path, FileTime& out);
bool GetFileLastAccessTime(const std::string& path, FileTime& out);
bool SetFileLastWriteTime(const std::string& path, const FileTime& t);
bool SetFileLastAccessTime(const std::string& path, const FileTime& t);

// Removes a file (not a folder).
bool DeleteFile(const std::string& path);
// Copies the bytes and the last-write time. The target is replaced only once the whole copy is on
// disk; with failIfExists an existing target makes it fail. Copying a file onto itself fails.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists = false);
// Renames or moves a file or folder; fails when the target exists. Moves across file systems copy
// a regular file and then remove the source.
bool MoveFile(const std::string& from, const std::string& to);

// Patterns separated by ";" ("*.bmp;*.gif"); "*" any run, "?" one character, letters compare
// case-insensitively; "*.*" also matches names without a dot.
bool MatchesPattern(const std::string& name, const std::string& patterns);
// Sorted names (not paths) of the regular files in folder matching patterns; hidden (dot) names
// only when asked.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& patterns,
                                   bool includeHidden = false);
// Sorted names of the sub-folders, without "." and "..".
std::vector<std::string> ListFolders(const std::string& folder, bool includeHidden = false);

// The text after the last "." of the name part, without the dot ("" when none).
std::string FileExtension(const std::string& path);
// Extension comparison is case-insensitive; ext may be given with or without its dot.
bool HasExtension(const std::string& path, const std::string& ext);
// File names compare exactly.
inline bool SameFileName(const std::string& a, const std::string& b) { return a == b; }

}  // namespace win
