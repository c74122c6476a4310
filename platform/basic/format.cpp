// Format and FormatDate: the pattern parser, decimal rounding and digit grouping.
#include "platform/basic/format.h"

#include <clocale>
#include <cmath>
#include <vector>

#include "platform/basic/numeric.h"

namespace basic {

namespace {

struct Separators {
    std::string thousands = ",";
    std::string decimal = ".";
    bool loaded = false;
};

// The separators, read from the locale on first use. The setters come through here too, so a
// separator set by hand is not overwritten by a later first load.
Separators& Seps() {
    static Separators s;
    if (!s.loaded) {
        // Set before the load, because LoadLocaleSeparators calls Seps again and would otherwise
        // recurse without end.
        s.loaded = true;
        LoadLocaleSeparators();
    }
    return s;
}

}  // namespace

void LoadLocaleSeparators() {
    Separators& s = Seps();
    const std::lconv* lc = std::localeconv();
    // A null or empty entry falls back to the comma; the plain "C" locale, for one, has no
    // thousands separator.
    s.thousands = lc && lc->thousands_sep && *lc->thousands_sep ? lc->thousands_sep : ",";
    s.decimal = lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
}

const std::string& ThousandsSeparator() { return Seps().thousands; }
const std::string& DecimalSeparator() { return Seps().decimal; }
void SetThousandsSeparator(std::string sep) { Seps().thousands = std::move(sep); }
void SetDecimalSeparator(std::string sep) { Seps().decimal = std::move(sep); }

namespace {

enum class Kind { Zero, Hash, Point, Comma, Literal };

struct Token {
    Kind kind;
    std::string text;  // for literals
};

// Splits at ';' outside quotes and escapes.
std::vector<std::string_view> Sections(std::string_view p) {
    std::vector<std::string_view> out;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < p.size(); ++i) {
        // A backslash inside quotes is an ordinary character, as it is in Parse, so both agree on
        // where a quoted text ends.
        if (p[i] == '"') quoted = !quoted;
        else if (!quoted && p[i] == '\\') ++i;
        else if (!quoted && p[i] == ';') {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so the result holds at least one section and FormatImpl
    // may read s[0] unchecked.
    out.push_back(p.substr(start));
    return out;
}

struct Pattern {
    std::vector<Token> tokens;
    int percent = 0;
};

// Turns one section into tokens. Only the first '.' is the decimal point; later points, and commas
// after it, are literal text. Neighbouring literals are merged into one token.
Pattern Parse(std::string_view p) {
    Pattern pat;
    bool point = false;
    auto literal = [&](std::string_view s) {
        if (!pat.tokens.empty() && pat.tokens.back().kind == Kind::Literal) pat.tokens.back().text += s;
        else pat.tokens.push_back({Kind::Literal, std::string(s)});
    };
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '"') {
            const size_t end = p.find('"', i + 1);
            // A quote that is not closed takes the rest of the section as text.
            const size_t stop = end == std::string_view::npos ? p.size() : end;
            literal(p.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '\\') {
            // The escaped character is taken whatever it is; a backslash at the very end yields
            // nothing.
            if (i + 1 < p.size()) literal(p.substr(++i, 1));
        } else if (c == '0') {
            pat.tokens.push_back({Kind::Zero, {}});
        } else if (c == '#') {
            pat.tokens.push_back({Kind::Hash, {}});
        } else if (c == '.' && !point) {
            point = true;
            pat.tokens.push_back({Kind::Point, {}});
        } else if (c == ',' && !point) {
            pat.tokens.push_back({Kind::Comma, {}});
        } else {
            // A percent sign both scales the value, once for each sign, and is printed where it
            // stands.
            if (c == '%') ++pat.percent;
            literal(p.substr(i, 1));
        }
    }
    return pat;
}

bool IsDigit(Kind k) { return k == Kind::Zero || k == Kind::Hash; }

// Rounds the decimal digits of d half away from zero so that nothing below 10^-frac remains.
void RoundDecimal(detail::Decimal& d, int frac) {
    // The exponent is the power of ten of the first digit, so keep is the number of leading digits
    // that survive. For 123.45 the digits are 12345 and the exponent 2; with frac 1, keep is 4,
    // the dropped 5 rounds up and 1235 remains, which is 123.5.
    if (d.digits.empty()) return;
    const int keep = d.exponent + frac + 1;
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The first dropped place lies above the first digit, so the value is under a tenth of the
    // last kept unit and becomes zero: 0.004 to one place.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        // With keep 0 the loop does not run and i is -1, so 0.06 to one place still becomes 0.1
        // through the insertion below.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[static_cast<size_t>(i)] == '9') {
                d.digits[static_cast<size_t>(i)] = '0';
            } else {
                ++d.digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran past the first digit: 9.96 to one place goes from 99 to 00, then to 100
        // with the exponent raised to 1, which is 10.0.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The digit with the given power of ten.
char DigitAt(const detail::Decimal& d, int power) {
    // Places outside the stored digits read as 0, so trailing zeros need not be kept.
    const int i = d.exponent - power;
    if (i < 0 || i >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(i)];
}

// Formats the magnitude by one section: the tokens are measured, the value scaled and rounded, its
// digits laid out as text, and then the tokens are walked again to place them. The sign is written
// only when withSign is set.
std::string FormatSection(double value, std::string_view section, int sig, bool withSign) {
    Pattern pat = Parse(section);
    std::vector<Token>& t = pat.tokens;
    // Without a point this stays t.size(), so every placeholder counts as an integer place.
    size_t pointAt = t.size();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].kind == Kind::Point) pointAt = i;

    // Commas: grouping when a digit placeholder follows in the integer part, scaling when they
    // only trail the digits.
    bool grouping = false;
    // Each trailing comma divides by 1000: "0,," shows 2500000 as 3, from 2.5 rounded. In "#,##0,"
    // the first comma groups and the last one scales.
    int scale = 0;
    for (size_t i = 0; i < pointAt; ++i) {
        if (t[i].kind != Kind::Comma) continue;
        bool before = false, after = false;
        for (size_t j = 0; j < i; ++j) before |= IsDigit(t[j].kind);
        for (size_t j = i + 1; j < pointAt; ++j) after |= IsDigit(t[j].kind);
        if (after) grouping = true;
        else if (before) ++scale;
    }

    // The first '0' left of the point sets the least number of integer digits, and the last '0'
    // right of it the least number of decimals: "#00" gives at least two digits, "0.0#" one or two
    // decimals.
    int intPlaces = 0, firstZero = -1, fracPlaces = 0, lastZero = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!IsDigit(t[i].kind)) continue;
        if (i < pointAt) {
            if (t[i].kind == Kind::Zero && firstZero < 0) firstZero = intPlaces;
            ++intPlaces;
        } else {
            ++fracPlaces;
            if (t[i].kind == Kind::Zero) lastZero = fracPlaces;
        }
    }

    double x = std::fabs(value);
    for (int i = 0; i < pat.percent; ++i) x *= 100.0;
    for (int i = 0; i < scale; ++i) x /= 1000.0;
    detail::Decimal d = detail::ToDecimal(x, sig);
    RoundDecimal(d, fracPlaces);
    // Tested after rounding, so -0.004 with "0.00" gives "0.00" without a minus.
    const bool zero = d.digits.empty();

    // Below 1 there are no integer digits of its own, so 0.5 gives ".5" with "#.0" and "0.5" with
    // "0.0", where the padding supplies the zero.
    std::string intDigits;
    for (int p = d.exponent; p >= 0 && !zero; --p) intDigits += DigitAt(d, p);
    const int minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<size_t>(minInt) - intDigits.size(), '0');
    std::string fracDigits;
    // All decimal places are filled first, then zeros beyond the last required one are cut: 1.5
    // with "0.00##" goes from 5000 to 50.
    for (int p = -1; p >= -fracPlaces; --p) fracDigits += zero ? '0' : DigitAt(d, p);
    while (static_cast<int>(fracDigits.size()) > lastZero && fracDigits.back() == '0')
        fracDigits.pop_back();

    std::string out;
    if (withSign && value < 0 && !zero) out += '-';
    const std::string& sep = ThousandsSeparator();
    const int len = static_cast<int>(intDigits.size());
    auto emitInt = [&](int from, int to) {  // digits [from, to) of intDigits
        for (int k = from; k < to; ++k) {
            out += intDigits[static_cast<size_t>(k)];
            // The separator follows a digit that has a multiple of three digits still to its
            // right, counted over the whole number, so groups come out right even when the digits
            // are emitted in several calls.
            const int fromRight = len - 1 - k;
            if (grouping && fromRight > 0 && fromRight % 3 == 0) out += sep;
        }
    };
    int place = 0, fracPlace = 0;
    bool intDone = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (i < pointAt && IsDigit(tok.kind)) {
            // Digits are matched to placeholders from the right, and the first placeholder also
            // takes the surplus, so literals keep their distance from the end: 12345 with "00-00"
            // gives "123-45". A placeholder beyond the number's length prints nothing.
            const int fromRight = intPlaces - 1 - place;  // this placeholder's digit position
            if (place == 0) emitInt(0, std::max(0, len - fromRight));
            else if (fromRight < len) emitInt(len - 1 - fromRight, len - fromRight);
            ++place;
            intDone = place == intPlaces;
            continue;
        }
        if (i == pointAt) {
            // No placeholder stands before the point, so the integer digits go out here: 12.5 with
            // ".00" gives "12.50".
            if (intPlaces == 0 && !intDone) {
                emitInt(0, len);
                intDone = true;
            }
            // The point is printed even when no decimals follow: 3 with "0.#" gives "3.".
            out += DecimalSeparator();
            continue;
        }
        if (i > pointAt && IsDigit(tok.kind)) {
            if (fracPlace < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<size_t>(fracPlace)];
            ++fracPlace;
            continue;
        }
        // Comma tokens fall through without output; they have already acted through grouping or
        // scale.
        if (tok.kind == Kind::Literal) out += tok.text;
    }
    // A section with neither integer placeholders nor a point puts the integer digits after its
    // literals; an empty first section thus shows 12 as "12".
    if (intPlaces == 0 && !intDone && pointAt == t.size()) out += intDigits;
    return out;
}

}  // namespace

std::string FormatImpl(double value, std::string_view pattern, int digits) {
    if (pattern.empty() || !std::isfinite(value)) return CStrImpl(value, digits);
    const std::vector<std::string_view> s = Sections(pattern);
    // The negative section supplies its own sign, so -5 with "0;(0)" gives "(5)". When it is
    // missing or empty, the first section is used with a minus.
    if (value < 0 && s.size() >= 2 && !s[1].empty()) return FormatSection(value, s[1], digits, false);
    // The value is tested before rounding: 0.004 with "0.00;;z" still uses the first section and
    // gives "0.00".
    if (value == 0 && s.size() >= 3 && !s[2].empty()) return FormatSection(value, s[2], digits, false);
    return FormatSection(value, s[0], digits, true);
}

std::string Format(double value) { return CStrImpl(value, 15); }
std::string Format(float value) { return CStrImpl(value, 7); }

namespace {

// English names whatever the locale; FormatDate takes the first three letters as the short form.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int Weekday(int y, int m, int d) {  // 0 = Sunday
    // Month offsets for a year counted from March: January and February go with the year before,
    // so a leap day counts only after it has passed. For 1 March 2024 the sum is 2024 + 506 - 20 +
    // 5 + 2 + 1 = 2518, remainder 5, a Friday.
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 1 || m > 12) return 0;
    if (m < 3) --y;
    const int w = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
    // The remainder of a negative sum is negative in C++, and the result indexes kDays.
    return w < 0 ? w + 7 : w;
}

// The width counts digits only, without the sign: -5 at width 2 gives "-05". Longer numbers are
// not cut.
std::string Padded(int v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Works in two passes, because an "m" run means month or minute depending on the letter runs on
// both sides: the pattern is first cut into parts, then each part is written out.
std::string FormatDate(int year, int month, int day, int hour, int minute, int second,
                       std::string_view pattern) {
    struct Part {
        char letter;  // 0 for literal text
        int count;
        std::string text;
    };
    std::vector<Part> parts;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = Lower(pattern[i]);
        if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') {
            size_t j = i;
            while (j < pattern.size() && Lower(pattern[j]) == c) ++j;
            parts.push_back({c, static_cast<int>(j - i), {}});
            // Steps back to the last letter of the run, since the loop moves on by one.
            i = j - 1;
        } else if (c == '"') {
            const size_t end = pattern.find('"', i + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            parts.push_back({0, 0, std::string(pattern.substr(i + 1, stop - i - 1))});
            i = stop;
        } else if (c == '\\') {
            if (i + 1 < pattern.size()) parts.push_back({0, 0, std::string(1, pattern[++i])});
        } else {
            parts.push_back({0, 0, std::string(1, pattern[i])});
        }
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        switch (p.letter) {
        case 0: out += p.text; break;
        // The double remainder keeps the two-digit year within 0 to 99 for negative years too;
        // three or more letters give at least four digits, as 0987.
        case 'y': out += p.count <= 2 ? Padded(((year % 100) + 100) % 100, 2) : Padded(year, 4); break;
        case 'd':
            if (p.count <= 2) out += Padded(day, p.count);
            else {
                const std::string name = kDays[Weekday(year, month, day)];
                out += p.count == 3 ? name.substr(0, 3) : name;
            }
            break;
        case 'h': out += Padded(hour, std::min(p.count, 2)); break;
        case 'n': out += Padded(minute, std::min(p.count, 2)); break;
        case 's': out += Padded(second, std::min(p.count, 2)); break;
        case 'm': {
            bool asMinute = false;
            if (p.count <= 2) {
                // The nearest letter run before decides, with literals skipped: in "hh:mm" it is
                // h, so these are minutes. Otherwise the nearest run after must be s, as in
                // "mm:ss". In "yyyy-mm-dd" neither holds, so it is the month.
                for (size_t j = i; j-- > 0;)
                    if (parts[j].letter) {
                        asMinute = parts[j].letter == 'h';
                        break;
                    }
                for (size_t j = i + 1; j < parts.size() && !asMinute; ++j)
                    if (parts[j].letter) {
                        asMinute = parts[j].letter == 's';
                        break;
                    }
            }
            if (asMinute) out += Padded(minute, p.count);
            else if (p.count <= 2) out += Padded(month, p.count);
            else if (month >= 1 && month <= 12) {
                // Reached only for a month of 1 to 12; another number prints nothing for the name.
                const std::string name = kMonths[month - 1];
                out += p.count == 3 ? name.substr(0, 3) : name;
            }
            break;
        }
        }
    }
    return out;
}

std::string FormatDate(const DateTime& t, std::string_view pattern) {
    return FormatDate(t.year, t.month, t.day, t.hour, t.minute, t.second, pattern);
}

}  // namespace basic
