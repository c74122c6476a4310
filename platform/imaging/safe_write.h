// Writing a file so that a failed write never destroys the file that was there before.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace basic {
class PendingFile;
}

namespace imaging {

// Runs writer on a temporary file in path's folder and, when it returns true and the data reached
// the disk, renames the temporary over path. Otherwise removes the temporary and returns false;
// path is then untouched. A new file gets the usual permissions (0666 less the umask), a replaced
// one keeps its own. A path that is a symbolic link is written through it: the temporary goes
// beside the file the link names (WriteTarget) and replaces that one, so that the link stays.
// The temporary is noted in the session's work folder before it is made (basic::CreateTemporary):
// after a kill at any moment the next start removes it.
bool WriteFileAtomically(const std::string& path, const std::function<bool(FILE*)>& writer);

// The same for writers that take a file name: writer gets the name of an empty temporary file in
// path's folder with path's extension, writes the whole file there (it may replace the temporary)
// and returns true when done; only then, and when the file reached the disk, it is renamed over
// path. A path that names a folder is refused.
bool WritePathAtomically(const std::string& path, const std::function<bool(const std::string& temp)>& writer);

// A write whose last step waits: while Hold runs its work on the calling thread, the atomic
// writes above to exactly `path` end with the temporary complete and on disk but not renamed;
// Commit renames it over path. Files written on several threads so appear in the order their
// owner commits them. A held file that is never committed is removed with the object.
class HeldWrite {
public:
    HeldWrite();
    ~HeldWrite();
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;

    // work's result; a later write to path replaces an earlier one held.
    bool Hold(const std::string& path, const std::function<bool()>& work);
    // Renames the held file over its path: true when that succeeded or nothing is held.
    bool Commit();
    // Removes the held file, if any.
    void Discard();

    // For the writers: takes over the finished temporary when this thread holds writes to path;
    // Commit renames it over target (WriteTarget of path).
    static bool TakeOver(const std::string& path, const std::string& target, const std::string& temp,
                         std::unique_ptr<basic::PendingFile>& note);

private:
    std::string path_, target_, temp_;
    std::unique_ptr<basic::PendingFile> note_;
};

// The file a write to path replaces: the end of path's chain of symbolic links (a relative link
// read against its own folder), so that the links stay and the file they name gets the new bytes;
// path itself when it is no link. A link whose file is missing gets it made where it points, when
// that folder is there. A chain that loops, or points into a folder that is not there, gives path
// itself: the write then replaces the link with a plain file.
std::string WriteTarget(const std::string& path);

// Why the atomic writes of one operation failed, for its message (a full disk is named only when
// the write it reports ran out of room). Made where the operation starts, before its first check,
// on the thread that writes: it sees only the atomic writes this thread starts after it, so that
// neither a failure before any write nor an earlier write whose reason nobody took gives the
// operation a reason that is not its own.
class WriteFailure {
public:
    WriteFailure();
    // Why the last atomic write this thread started since failed, and forgets it: the errno of the
    // step that failed (ENOSPC or EDQUOT also when the writer stopped on a full file system); 0
    // when it succeeded, when none started, when it was taken, when its writer gave up for a
    // reason of its own, or on another thread. Of writes inside a writer (a writer that writes its
    // file atomically too) the first failure is kept.
    int Take();

private:
    const void* thread_;
    unsigned long long since_;
};

// Whether the error means that the disk, or the user's share of it, is full.
bool DiskFull(int error);

// For tests: when set, called with the target path just before a finished file would be renamed
// over it (for a held write: at its Commit); returning true makes the write fail there, as a full
// disk would, with error as its reason (0: none known). nullptr to clear.
void SetWriteFailureForTests(std::function<bool(const std::string& path)> fail, int error = 0);

}  // namespace imaging
