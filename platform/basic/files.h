// The session's private folder for work files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

// A folder only this user can enter (mode 0700, made by mkdtemp), made on first use in the
// temporary folder on disk ($TMPDIR, else /var/tmp, else /tmp; never the runtime folder, a small
// tmpfs in memory) and removed with its contents when the process exits. Ends in "/". Work files
// with fixed names live here, so no other user can plant or read them. Empty when it cannot be
// made. The folder holds a lock while the process lives; making it also removes the folders a
// killed session left in the same place, and in $XDG_RUNTIME_DIR where earlier builds made them
// (RemoveStaleSessionFolders).
const std::string& SessionTempFolder();

// Removes the session's work folder now, as the process's exit would (for an end that skips the
// exit handlers).
void RemoveSessionTempFolder();

// Removes the session folders under base whose process is gone (their lock is free), this user's
// only, with the hidden files their pending notes name. Only folders as SessionTempFolder makes
// them count: "orvikpaint-" and six letters or digits, a folder (not a link) of this user with
// mode 0700, holding a regular file "lock" of this user. Anything else is left alone.
void RemoveStaleSessionFolders(const std::string& base);

// A file written outside the work folder (the temporary beside a save's target) is noted in the
// work folder while this lives, so that when the process is killed meanwhile the next start's
// RemoveStaleSessionFolders removes it. A note holds the file's full name and a terminating NUL,
// written before the constructor returns: the sweep reads only a note written whole, and
// removes only a hidden regular file whose name has a temporary's shape (IsTemporaryName). Leaves
// errno as it was.
class PendingFile {
public:
    explicit PendingFile(const std::string& absolutePath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

private:
    std::string note_;
};

// Makes a new empty file "<folder>/.<name>.<six letters or digits>", followed by name's extension
// when keepExtension (for writers that pick their format by it), with mode as open gives it, less
// the umask; noted (note) before it exists, so that a kill at any moment leaves nothing that the
// next start does not remove. Returns the file open for reading and writing, its name in path
// (relative when folder is); -1 with errno (path empty, no note) when it cannot be made. Without a
// work folder the file is made unnoted.
int CreateTemporary(const std::string& folder, const std::string& name, bool keepExtension, std::string& path,
                    std::unique_ptr<PendingFile>& note, unsigned mode = 0600);

// Whether a file name (no folder) has the shape of CreateTemporary's: "." + name + "." + six
// letters or digits + ext, ext "" or name's extension.
bool IsTemporaryName(std::string_view name);

// For tests: when set, called with the temporary's name at the steps of CreateTemporary (0: the
// note's file made, empty; 1: the note complete, the temporary not made; 2: the temporary made),
// so that a test can kill the process there. nullptr to clear.
void SetTemporaryStepHookForTests(std::function<void(int step, const std::string& path)> hook);

// The whole of a regular file of at most maxBytes into out. False (out empty) for anything else:
// a missing or larger file, a folder, a pipe or device (opened without blocking, never read).
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, int64_t maxBytes);

// A regular file opened for binary reading ("rb"), or nullptr for anything else. A pipe or device
// that only looks like a file is opened without blocking and refused, so a reader never hangs.
std::FILE* OpenRegularFile(const std::string& path);

// True when the path names a regular file (after symbolic links).
bool IsRegularFile(const std::string& path);

// An open file closed however its reader ends.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace basic
