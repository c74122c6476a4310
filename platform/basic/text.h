// String functions and code-page conversion.
//
// Strings are UTF-8 `std::string`s, and the positional functions (Len, Left, Right, Mid, InStr,
// InStrRev, Replace's start) count bytes, not characters. Positions are 1-based. A negative length
// or a start below 1 is no error: these functions clamp, a length below 0 counting as 0 and a start
// below 1 as 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

enum Compare : int { vbBinaryCompare = 0, vbTextCompare = 1 };

inline constexpr std::string_view vbCr = "\r";
inline constexpr std::string_view vbLf = "\n";
inline constexpr std::string_view vbCrLf = "\r\n";
inline constexpr std::string_view vbTab = "\t";
inline constexpr std::string_view vbNullChar = std::string_view("\0", 1);
// CR LF as a string, for building texts with +. An inline variable: initialised before any
// namespace-scope object of a file that includes this header.
inline const std::string kCrLf(vbCrLf);

int Len(std::string_view s);
// Characters of UTF-8 text (continuation bytes not counted).
size_t CharCount(std::string_view s);
// The first n characters of UTF-8 text (all of it when it has fewer): a cut that never splits a
// letter.
std::string FirstChars(std::string_view s, size_t n);
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
std::string Mid(std::string_view s, int start, int length = -1);  // length < 0: to the end
// The Mid statement: overwrites bytes of `s` from `start` with at most `length` bytes of `r`,
// never changing the length of `s`.
void MidSet(std::string& s, int start, int length, std::string_view r);
inline void MidSet(std::string& s, int start, std::string_view r) { MidSet(s, start, -1, r); }

// 1-based position of `find` in `s` from `start`, 0 when absent. An empty `find` gives `start`;
// a start beyond the end gives 0.
int InStr(std::string_view s, std::string_view find);
int InStr(int start, std::string_view s, std::string_view find, Compare compare = vbBinaryCompare);
// Last occurrence that ends at or before `start` (-1: the end of `s`).
int InStrRev(std::string_view s, std::string_view find, int start = -1, Compare compare = vbBinaryCompare);

// ASCII only: bytes of multi-byte UTF-8 characters pass unchanged.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Equal but for the case of ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b);
std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
// Spaces only; tabs stay.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// The result starts at `start` (the part before it is dropped); count < 0
// replaces all occurrences.
std::string Replace(std::string_view s, std::string_view find, std::string_view with, int start = 1,
                    int count = -1, Compare compare = vbBinaryCompare);
// An empty `s` gives an empty list; an empty delimiter gives `s` as the only element;
// limit < 0 means no limit.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ", int limit = -1,
                               Compare compare = vbBinaryCompare);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");

// A caption as the user reads it: access-key marks gone, "&&" kept as "&" ("&Hollow" -> "Hollow").
std::string PlainCaption(std::string_view caption);

std::string Space(int n);
std::string String(int n, char ch);
// Repeats the first character (a whole UTF-8 sequence) of `ch`; empty `ch` gives "".
std::string String(int n, std::string_view ch);

// -1, 0 or 1. Text compare folds ASCII case, then compares bytes (no locale collation).
int StrComp(std::string_view a, std::string_view b, Compare compare = vbBinaryCompare);

// Chr(0..255) is the Windows-1252 character as UTF-8 (Chr(128) = "€"); other codes give "".
// Asc is its inverse on the first character: the Windows-1252 code, 63 ('?') for a character
// outside that code page, 0 for an empty string.
std::string Chr(int code);
int Asc(std::string_view s);
// The Unicode forms: ChrW gives the code point as UTF-8 ("" for an invalid one), AscW the first
// code point (U+FFFD for invalid UTF-8, 0 for an empty string).
std::string ChrW(int32_t codePoint);
int32_t AscW(std::string_view s);

// Windows-1252 <-> UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control code points of the same value and back, so all 256 bytes survive a
// round trip. Characters with no Windows-1252 byte, and invalid UTF-8, become `replacement`.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');
// The code point of a Windows-1252 byte, and the byte of a code point (-1 when none).
char32_t Cp1252ToCodePoint(uint8_t byte);
int CodePointToCp1252(char32_t cp);

// UTF-8 <-> UTF-16. Invalid UTF-8 and unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Decodes one code point at `pos`, advancing it; invalid or truncated sequences (including
// overlong forms and surrogates) give U+FFFD and consume one byte.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace basic
