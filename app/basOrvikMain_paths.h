// Path and file helpers shared by the whole program. Paths use "/"; an absolute path (leading
// "/") takes the place the drive letter and colon had.
#pragma once

#include <string>

namespace basOrvikMain {

// One part of a full path, or empty text when the path is not valid or the part is empty:
// 1 the path without its extension, 2 the root "/", 3 the folder ending with "/",
// 4 the name with its extension, 5 the name without it, 6 the extension with its dot,
// 7 the extension without its dot. A path is valid when, trimmed of blanks, it starts with "/",
// has at least 2 characters, fewer than PATH_MAX bytes and no NUL; any other byte may be in a
// name. The extension is the text after the name's last "." (none when nothing follows it).
std::string GetPathPart(const std::string& path, int part);

// True when the path names a file that can be opened for reading (not a folder).
bool FileExists(const std::string& path);
// There are no short names: the path itself when it exists, else empty text.
std::string GetShortPath(const std::string& path);
// True when something (a folder or a file) exists at the path.
bool DirExists(const std::string& path);
// The path as captions and menus show it: "/first/...../name", and cut in the middle with
// six full stops when still longer than maxLength characters.
std::string ShortenPath(const std::string& path, int maxLength);
// True when the path is a folder, hidden or read-only, or cannot be read at all.
bool IsFileProtected(const std::string& path);
// Makes the file writable again; false when that fails (a missing file).
bool ClearFileAttributes(const std::string& path);
// Deletes a work file unless it is protected; true when it is gone (or was never there).
bool DeleteFileIfFree(const std::string& path);
// Whether path names a file directly inside TempFolder (links and ".." resolved).
bool InTempFolder(const std::string& path);
// Deletes a hand-over file, but only one inside TempFolder: a path that names a user's file
// (a stale answer) is left alone.
void DeleteWorkFile(const std::string& path);
// Copies source's bytes to destination in chunks of 4,048 bytes, letting the message loop run
// before each one. The destination is replaced as a whole once the copy is complete; copying a
// file onto itself or onto a read-only file is refused.
bool CopyFileBinary(const std::string& source, const std::string& destination);

// The reason a message gives for a write that failed because the disk was full.
inline constexpr const char* kDiskFull = "The disk is full.";
// A failed save's message, with its reason after a blank line when error (the reason of the
// operation's failed write, imaging::WriteFailure::Take) says that the disk, or the user's share
// of it, was full.
std::string WithWriteFailure(const std::string& message, int error);

}  // namespace basOrvikMain
