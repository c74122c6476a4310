// JASC-PAL palette files, the program's palette format: text lines each ending in CR LF (the last
// one too): "JASC-PAL", "0100", the number of entries, then one line per entry with red, green and
// blue in decimal, separated by single spaces. Written with three digits each ("000 128 255").
//
// Reading:
// - Lines end at CR (an LF right after it is skipped). Only as many lines are read as the file
//   has CR LF pairs, and at most 259 (3 header lines and 256 entries): a last line without CR LF
//   is lost, and a file with LF-only or CR-only ends has no line at all.
// - Line 1 is exactly "JASC-PAL", line 2 exactly "0100", and the leading number of line 3 lies in
//   1..256 (blanks ignored, a fraction allowed); otherwise the file is not recognised.
// - Line k + 4 (k = 0..255) gives entry k, whatever the count says. An empty line, or one that does
//   not split at single spaces into exactly three fields, is skipped and leaves its entry black;
//   later lines keep their entry numbers.
// - A field is a decimal number (a sign, digits, a fraction), rounded halves to even; below 0 it is
//   taken as 0, above 255 as 255. A field that is no number fails the whole read.
// - Only the first kMaxFileBytes of a file are read, as if the file ended there: a palette followed
//   by more is read by its lines, and a line that runs past that point is not read.
// A failed read leaves the caller's table as it was. Headless: files in, tables out.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace palette_file {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    // The colour as 0x00BBGGRR.
    uint32_t Colour() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr int kMaxEntries = 256;
using Table = std::array<Rgb, kMaxEntries>;

// How much of a file is read (a full palette is under 3.5 KB).
constexpr int64_t kMaxFileBytes = 1 << 20;

enum class Error {
    None,
    CannotRead,     // missing, not a regular file, unreadable
    NotRecognised,  // header or count wrong
    NotANumber,     // an entry field that is no decimal number
    BadCount,       // writing: no entries, or more than 256
    CannotWrite,    // writing: the file could not be written whole
};

struct Result {
    Error error = Error::None;
    int line = 0;  // the 1-based line of an entry fault, else 0
    explicit operator bool() const { return error == Error::None; }
};

// The text a caller shows for a fault (every fault is told); "File format not recognized." for an
// unrecognised file, empty for none. path names the file in the texts that need it.
std::string Message(const Result& result, const std::string& path);

// Reads path into table: entries the file does not give are black. On any fault table is left
// as it was. count, when given, receives the file's count line (1..256) on success.
Result Read(const std::string& path, Table& table, int* count = nullptr);

// Writes entries (1..256 of them) to path with the count line entries.size(). The file is written
// beside path and renamed over it only when complete, so a failure leaves no partial file and an
// old file at path untouched.
Result Write(const std::string& path, std::span<const Rgb> entries);

// One entry line without its CR LF: "RRR GGG BBB", zero-padded (the order key of palette sorts too).
std::string EntryLine(const Rgb& entry);

}  // namespace palette_file
