#include "colour/palette_file.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/basic/files.h"
#include "platform/basic/numeric.h"
#include "platform/imaging/safe_write.h"

namespace palette_file {

namespace {

constexpr int kSlots = 3 + kMaxEntries;  // header lines and entry lines read at most
constexpr const char* kHeader = "JASC-PAL";
constexpr const char* kVersion = "0100";

// The first lines of a file as they are read: split at CR (an LF right after it skipped), and no
// more of them than the file has CR LF pairs, nor more than kSlots.
std::vector<std::string_view> ReadableLines(std::string_view text) {
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < text.size() && pairs < size_t(kSlots); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') ++pairs;
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (lines.size() < pairs && at < text.size()) {
        size_t end = text.find('\r', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

// A field of an entry line: an optional sign, digits and an optional fraction, rounded halves to even.
bool FieldValue(std::string_view f, double& value) {
    size_t i = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) ++digits;
    if (i < f.size() && f[i] == '.')
        for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) ++digits;
    if (digits == 0 || i != f.size()) return false;
    value = basic::RoundHalfEven(basic::Val(f));
    return true;
}

}  // namespace

std::string Message(const Result& result, const std::string& path) {
    const std::string line = std::to_string(result.line);
    switch (result.error) {
        case Error::None: return {};
        case Error::CannotRead: return "Cannot read the palette file\r\n" + path;
        case Error::NotRecognised: return "File format not recognized.";
        case Error::NotANumber: return "Line " + line + " of the palette file holds no number:\r\n" + path;
        case Error::BadCount: return "A palette file holds 1 to 256 colors.";
        case Error::CannotWrite: return "Cannot write the palette file\r\n" + path;
    }
    return {};
}

Result Read(const std::string& path, Table& table, int* count) {
    basic::FilePtr file(basic::OpenRegularFile(path));
    if (!file) return {Error::CannotRead};
    // The start of the file, however large it is: the lines read are its first.
    std::vector<uint8_t> bytes(static_cast<size_t>(kMaxFileBytes));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    if (std::ferror(file.get())) return {Error::CannotRead};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::vector<std::string_view> lines = ReadableLines(text);
    auto slot = [&](size_t k) { return k < lines.size() ? lines[k] : std::string_view(); };

    const double declared = basic::Val(slot(2));
    if (slot(0) != kHeader || slot(1) != kVersion || !(declared >= 1 && declared <= kMaxEntries))
        return {Error::NotRecognised};

    // Into a table of its own: a fault half-way leaves the caller's as it was.
    Table read{};
    for (size_t k = 3; k < lines.size(); ++k) {
        const std::string_view text_line = lines[k];
        if (text_line.empty()) continue;
        std::string_view fields[3];
        int n = 0;
        size_t at = 0;
        for (;;) {
            const size_t space = text_line.find(' ', at);
            const std::string_view f = text_line.substr(at, space == std::string_view::npos ? space : space - at);
            if (n < 3) fields[n] = f;
            ++n;
            if (space == std::string_view::npos) break;
            at = space + 1;
        }
        if (n != 3) continue;
        uint8_t v[3];
        for (int c = 0; c < 3; ++c) {
            double value = 0;
            if (!FieldValue(fields[c], value)) return {Error::NotANumber, int(k) + 1};
            // A colour's channel runs from 0 to 255: beyond an end it is that end.
            v[c] = uint8_t(std::clamp(value, 0.0, 255.0));
        }
        read[k - 3] = {v[0], v[1], v[2]};
    }
    table = read;
    if (count) *count = int(declared);
    return {};
}

std::string EntryLine(const Rgb& e) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03u %03u %03u", unsigned(e.r), unsigned(e.g), unsigned(e.b));
    return buf;
}

Result Write(const std::string& path, std::span<const Rgb> entries) {
    if (entries.empty() || entries.size() > size_t(kMaxEntries)) return {Error::BadCount};
    std::string text = std::string(kHeader) + "\r\n" + kVersion + "\r\n" + std::to_string(entries.size()) + "\r\n";
    for (const Rgb& e : entries) text += EntryLine(e) + "\r\n";
    const bool ok = imaging::WriteFileAtomically(path, [&](FILE* f) {
        return std::fwrite(text.data(), 1, text.size(), f) == text.size();
    });
    return {ok ? Error::None : Error::CannotWrite};
}

}  // namespace palette_file
