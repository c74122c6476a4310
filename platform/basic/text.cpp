// The string functions, and the Windows-1252 conversions of Chr, Asc, ChrW and AscW.
#include "platform/basic/text.h"

#include <algorithm>

namespace basic {

namespace {

// Only a to z change. Bytes of 0x80 and above pass through, so UTF-8 sequences survive UCase.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Clamped, because lengths and positions are handed out as int.
int Size(std::string_view s) {
    return s.size() > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(s.size());
}

bool MatchAt(std::string_view s, std::string_view find, size_t i, Compare compare) {
    // A match that would run past the end is refused here, before any byte is read.
    if (i + find.size() > s.size()) return false;
    for (size_t k = 0; k < find.size(); ++k) {
        const char a = s[i + k], b = find[k];
        if (compare == vbTextCompare ? LowerAscii(a) != LowerAscii(b) : a != b) return false;
    }
    return true;
}

// Byte offset of `find` in `s` at or after `from`, npos when absent.
size_t Find(std::string_view s, std::string_view find, size_t from, Compare compare) {
    if (compare == vbBinaryCompare) return s.find(find, from);
    // Text comparison tries each offset in turn, folding ASCII letters only.
    for (size_t i = from; i + find.size() <= s.size(); ++i)
        if (MatchAt(s, find, i, compare)) return i;
    return std::string_view::npos;
}

}  // namespace

int Len(std::string_view s) { return Size(s); }

// n counts bytes, as do the lengths and positions of Len, Right, Mid and InStr; FirstChars is the
// one that counts characters. A negative n gives an empty text.
std::string Left(std::string_view s, int n) {
    return std::string(s.substr(0, static_cast<size_t>(std::max(n, 0))));
}

std::string Right(std::string_view s, int n) {
    const size_t k = std::min(s.size(), static_cast<size_t>(std::max(n, 0)));
    return std::string(s.substr(s.size() - k));
}

// Positions start at 1 and a smaller start is taken as 1. A negative length means up to the end:
// Mid("abcdef", 3, 2) is "cd", and with length -1 it is "cdef".
std::string Mid(std::string_view s, int start, int length) {
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    if (from >= s.size()) return {};
    return std::string(length < 0 ? s.substr(from) : s.substr(from, static_cast<size_t>(length)));
}

// Overwrites in place and never changes the length of s: the count is the least of the
// replacement's size, the room left after start and a non-negative length. Writing "XYZ" at 5 in
// "abcdef" replaces two bytes and gives "abcdXY".
void MidSet(std::string& s, int start, int length, std::string_view r) {
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    if (from >= s.size()) return;
    size_t n = std::min(r.size(), s.size() - from);
    if (length >= 0) n = std::min(n, static_cast<size_t>(length));
    s.replace(from, n, r.substr(0, n));
}

int InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

int InStr(int start, std::string_view s, std::string_view find, Compare compare) {
    start = std::max(start, 1);
    // Tested before the empty search text, so searching an empty s gives 0 even for an empty
    // `find`.
    if (start > Size(s)) return 0;
    if (find.empty()) return start;
    // The offset from Find counts from the start of s, not from `start`: looking for "b" in
    // "abcabc" from 3 finds offset 4 and returns 5.
    const size_t at = Find(s, find, static_cast<size_t>(start - 1), compare);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int InStrRev(std::string_view s, std::string_view find, int start, Compare compare) {
    // A negative start means the end of the text, whereas 0 finds nothing.
    if (start < 0) start = Size(s);
    if (start > Size(s) || start == 0) return 0;
    if (find.empty()) return start;
    const size_t end = static_cast<size_t>(start);  // the match must end at or before this
    if (find.size() > end) return 0;
    // Decrementing inside the test lets i reach 0 without the unsigned value wrapping. With "bc"
    // in "abcabc" and start 5, the match at offset 4 would end too late, so offsets 3, 2 and 1 are
    // tried and the result is 2.
    for (size_t i = end - find.size() + 1; i-- > 0;) {
        if (MatchAt(s, find, i, compare)) return static_cast<int>(i) + 1;
    }
    return 0;
}

size_t CharCount(std::string_view s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, so a
    // two-byte letter adds one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// n is decremented only at bytes that begin a character, and the loop stops at the beginning of
// character n + 1. The cut therefore never falls before a continuation byte, and n = 0 stops at
// once.
std::string FirstChars(std::string_view s, size_t n) {
    size_t i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0) break;
    return std::string(s.substr(0, i));
}

std::string PlainCaption(std::string_view caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') out += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[i++];
    }
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::string LCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

std::string UCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

// Only spaces are trimmed, here and in RTrim; tabs and line ends stay.
std::string LTrim(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a));
}

std::string RTrim(std::string_view s) {
    const size_t b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Replace(std::string_view s, std::string_view find, std::string_view with, int start,
                    int count, Compare compare) {
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    // Text before `start` is left out of the result, not copied: Replace("abcabc", "b", "X", 3)
    // gives "caXc".
    if (from >= s.size()) return {};
    s = s.substr(from);
    if (find.empty() || count == 0) return std::string(s);
    std::string out;
    size_t pos = 0;
    // A negative count means no limit. The search goes on behind the match in the source, so
    // inserted text is not searched again and replacing "a" by "aa" ends.
    for (int done = 0; count < 0 || done < count; ++done) {
        const size_t at = Find(s, find, pos, compare);
        if (at == std::string_view::npos) break;
        out.append(s.substr(pos, at - pos));
        out.append(with);
        pos = at + find.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, int limit,
                               Compare compare) {
    std::vector<std::string> out;
    // An empty text gives no parts at all, not one empty part.
    if (s.empty() || limit == 0) return out;
    if (delimiter.empty() || limit == 1) {
        out.emplace_back(s);
        return out;
    }
    size_t pos = 0;
    // Stops one short of the limit, because the rest of the text becomes the last part: "a,b,c"
    // with limit 2 gives "a" and "b,c". A text ending in the delimiter gets an empty last part.
    while (limit < 0 || static_cast<int>(out.size()) < limit - 1) {
        const size_t at = Find(s, delimiter, pos, compare);
        if (at == std::string_view::npos) break;
        out.emplace_back(s.substr(pos, at - pos));
        pos = at + delimiter.size();
    }
    out.emplace_back(s.substr(pos));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(delimiter);
        out.append(parts[i]);
    }
    return out;
}

std::string Space(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), ' '); }

std::string String(int n, char ch) { return std::string(static_cast<size_t>(std::max(n, 0)), ch); }

// Repeats the first character of ch, which may be several bytes. DecodeUtf8 is called only to
// learn where that character ends.
std::string String(int n, std::string_view ch) {
    if (ch.empty()) return {};
    size_t end = 0;
    DecodeUtf8(ch, end);
    const std::string_view first = ch.substr(0, end);
    std::string out;
    for (int i = 0; i < n; ++i) out.append(first);
    return out;
}

int StrComp(std::string_view a, std::string_view b, Compare compare) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes of 0x80 and above sort after ASCII whether or not char is
        // signed.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (compare == vbTextCompare) {
            x = static_cast<unsigned char>(LowerAscii(static_cast<char>(x)));
            y = static_cast<unsigned char>(LowerAscii(static_cast<char>(y)));
        }
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// --- code pages ------------------------------------------------------------------------------

namespace {

// 0x80..0x9F; the undefined bytes keep their own value as C1 control code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Outside 0x80 to 0x9F a Windows-1252 byte equals its code point; byte 0x80 becomes U+20AC.
char32_t Cp1252ToCodePoint(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

int CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The undefined bytes map back to themselves through the table, so U+0081 gives 0x81. U+0080
    // is not in it and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return 0x80 + i;
    return -1;
}

// Reads one code point and moves pos past it. Malformed input gives U+FFFD and moves pos by a
// single byte, so callers looping until the end always make progress and can pick up again at the
// next valid character. At the end of s, pos stays put.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    constexpr char32_t kBad = 0xFFFD;
    if (pos >= s.size()) return kBad;
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int n;
    char32_t cp, min;
    // `min` is the smallest value that needs this many bytes. Lead bytes C0 and C1 could only
    // begin overlong forms, and those above F4 would pass U+10FFFF, so they fall to the error
    // branch with stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 1, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) n = 2, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) n = 3, cp = b0 & 0x07, min = 0x10000;
    else {
        ++pos;
        return kBad;
    }
    // Makes sure the last continuation byte lies inside s before the loop reads it.
    if (pos + static_cast<size_t>(n) >= s.size()) {
        ++pos;
        return kBad;
    }
    for (int i = 1; i <= n; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kBad;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 2 through 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80 for zero, as well as surrogates and values past
    // U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kBad;
    }
    pos += static_cast<size_t>(n) + 1;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so the output gets U+FFFD in their
    // place.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<uint8_t>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        // U+FFFD has no Windows-1252 byte, so each malformed byte also comes out as one
        // replacement.
        const int b = CodePointToCp1252(DecodeUtf8(utf8, pos));
        out += b < 0 ? replacement : static_cast<char>(b);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, pos);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // Code points past U+FFFF become a surrogate pair, ten bits in each half: U+1F600 less
            // 0x10000 is 0xF600, giving D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The reverse of the split in Utf8ToUtf16; the extra step passes over the low half. A
            // surrogate without its partner becomes U+FFFD.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? char32_t{0xFFFD} : u);
        }
    }
    return out;
}

std::string Chr(int code) {
    // Codes outside a byte give an empty text, and the test keeps the cast below from wrapping
    // them.
    if (code < 0 || code > 255) return {};
    std::string out;
    AppendUtf8(out, Cp1252ToCodePoint(static_cast<uint8_t>(code)));
    return out;
}

int Asc(std::string_view s) {
    if (s.empty()) return 0;
    size_t pos = 0;
    const char32_t cp = DecodeUtf8(s, pos);
    const int b = CodePointToCp1252(cp);
    // A character without a Windows-1252 byte reads as '?', and so does malformed UTF-8.
    return b < 0 ? '?' : b;
}

std::string ChrW(int32_t codePoint) {
    // Refused here because AppendUtf8 would write U+FFFD for these values instead of nothing.
    if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
    std::string out;
    AppendUtf8(out, static_cast<char32_t>(codePoint));
    return out;
}

int32_t AscW(std::string_view s) {
    if (s.empty()) return 0;
    size_t pos = 0;
    // Malformed UTF-8 gives 65533, the code of U+FFFD.
    return static_cast<int32_t>(DecodeUtf8(s, pos));
}

}  // namespace basic
