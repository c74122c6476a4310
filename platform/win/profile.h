// Settings files of the classic "[section] key=value" form, read and written with the platform's
// private-profile rules. Every call sees the file as it is on disk now (a file changed by another
// process is read again; one that has not changed is not parsed again) and every write rewrites
// it, except inside a ProfileBatch of that file (below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// A text argument that may be absent (the platform's null pointer).
struct ProfileText {
    ProfileText(std::nullptr_t) {}
    ProfileText(const char* s) { if (s) text = s; }
    ProfileText(const std::string& s) : text(s) {}
    ProfileText(std::string_view s) : text(std::string(s)) {}
    ProfileText(std::optional<std::string> s) : text(std::move(s)) {}
    std::optional<std::string> text;
};

// Reads section/key of file into out and returns the number of characters placed there.
// - Sections and keys compare case-insensitively (ASCII); blanks around them and around the value
//   are ignored; a value wrapped in a matching pair of ' or " comes back without them.
// - A missing key (or file) gives the default with its trailing blanks removed; an empty value
//   gives empty text.
// - At most bufferSize - 1 characters are returned; bufferSize 0 returns 0.
// - A null key lists the section's keys, a null section lists the file's sections: each name is
//   followed by one '\0' in out (out.size() is the result). When the list does not fit, it is cut
//   to bufferSize - 2 characters and that is the result: the caller tells truncation by it.
// - A line without "=" inside a section, a comment or a blank line is not a key; it is kept as it
//   is when the file is rewritten. Of two equal sections or keys the first one counts.
int32_t GetPrivateProfileString(const ProfileText& section, const ProfileText& key,
                                const ProfileText& defaultValue, std::string& out,
                                size_t bufferSize, const std::string& file);
int32_t GetPrivateProfileString(const ProfileText& section, const ProfileText& key,
                                const ProfileText& defaultValue, std::string& out,
                                const std::string& file);

// Writes the value, creating the file, section or key as needed. A null value deletes the key, a
// null key deletes the whole section (its header and every line up to the next section). The file
// is rewritten with CR LF line ends through a temporary file renamed over it, unless it would come
// out byte for byte as it is (then it is left alone and the write succeeds). Returns false when
// the section is null, a text holds CR or LF (or the key holds "=", or starts with "[" / ";"), or
// the file cannot be written (for instance its folder does not exist, or the file is read-only by
// its mode, which holds for root too).
bool WritePrivateProfileString(const ProfileText& section, const ProfileText& key,
                               const ProfileText& value, const std::string& file);

// Several writes to one section of one file, in order, as WritePrivateProfileString would make
// them (a null value deletes the key), with the file rewritten once: all of them or, when one is
// refused or the file cannot be written, none. Null keys are refused. Nothing is written when the
// file would stay as it is.
struct ProfileEdit {
    ProfileText key;
    ProfileText value;
};
bool WritePrivateProfileStrings(const std::string& section, const std::vector<ProfileEdit>& edits,
                                const std::string& file);

// Writes to one file gathered in memory and stored once. While a batch of the file lives, the
// writes above change its lines in memory and every read of it answers from them; the end of the
// outermost batch of the file (or Commit) stores it once, as the last of those writes would have
// left it, or leaves it alone when it would come out as it was. Each write is checked and refused
// as it would be outside (a read-only file refuses a write that changes it); a failure to store
// shows at the end only. A process killed meanwhile loses the batch's writes, all of them, where
// it would have lost only those after the kill: so a batch spans writes that follow each other
// with no wait (no event loop, no dialog, no file read by another process in between). The file
// is known by the path as spelt; batches of other files are apart; any thread sees the batch.
class ProfileBatch {
public:
    explicit ProfileBatch(const std::string& file);
    ~ProfileBatch();
    ProfileBatch(const ProfileBatch&) = delete;
    ProfileBatch& operator=(const ProfileBatch&) = delete;
    // Ends this batch now: true when the outermost batch stored what it had to (or nothing was
    // to be stored) and for an inner batch; false when the file could not be written.
    bool Commit();

private:
    std::string file_;
    bool open_ = true;
};

// The key's leading decimal number (optional sign, "12abc" gives 12, "abc" gives 0); the default
// when the key is missing or empty. Values beyond 32 bits are clamped.
int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                             int32_t defaultValue, const std::string& file);

namespace detail {
// The number of times a settings file has been parsed in this process: reads of a file that has
// not changed on disk do not parse it again.
int64_t ProfileParses();
// The number of walks over all the lines of a settings file (a parse, a store, a comparison with
// the bytes on disk): a write costs the lines of its section, not the file's.
int64_t ProfilePasses();
}  // namespace detail

}  // namespace win
