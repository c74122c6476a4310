// The integer conversions, Int and Fix, Val, Hex, Oct, Str and CStr.
#include "platform/basic/numeric.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "platform/basic/format.h"

namespace basic {

double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double f = std::floor(x);
    const double diff = x - f;  // exact for every finite double
    if (diff < 0.5) return f;
    if (diff > 0.5) return f + 1.0;
    // fmod keeps the sign of f, so an odd negative floor gives -1, and comparing with zero works
    // for both signs: -2.5 has floor -3, which is odd, and becomes -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

namespace {

// Rounds first and checks the range afterwards, so for a 16-bit type 32767.4 fits as 32767, while
// 32767.5 rounds to 32768 and saturates with overflow set. Infinities pass through RoundHalfEven
// and saturate the same way.
template <class T>
T RoundTo(double x, bool* overflow) {
    // NaN needs its own test: it fails both range comparisons below and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(x)) {
        if (overflow) *overflow = true;
        return T{0};
    }
    const double r = RoundHalfEven(x);
    // Both limits are exact as doubles for the 8, 16 and 32-bit types used here; the maximum of a
    // 64-bit type would not be.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (r < lo || r > hi) {
        if (overflow) *overflow = true;
        return r < lo ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    if (overflow) *overflow = false;
    return static_cast<T>(r);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Hex or octal after "&H" / "&O"; `p` points at the first digit.
double ValRadix(std::string_view s, size_t p, unsigned radix) {
    uint64_t v = 0;
    int n = 0;
    bool big = false;
    for (; p < s.size(); ++p) {
        const char c = s[p];
        if (IsBlank(c)) continue;
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        // Ends an octal number at an 8 or 9.
        if (d >= static_cast<int>(radix)) break;
        // Above 2^60 - 1 another hex digit would push bits out of v. From then on v stands still,
        // and the digits are only consumed so that the end of the number is found.
        if (v > (UINT64_MAX >> 4)) big = true;  // keep going, the value is out of range anyway
        else v = v * radix + static_cast<unsigned>(d);
        // Leading zeros count towards the length that picks the type: "&HFFFF" is -1 but "&H0FFFF"
        // is 65535.
        ++n;
    }
    while (p < s.size() && IsBlank(s[p])) ++p;
    const bool longSuffix = p < s.size() && s[p] == '&';
    if (big) return static_cast<double>(UINT64_MAX);
    // The value test matters for octal, where six digits can exceed 16 bits: "&O177777" is 65535
    // and reads as -1, "&O200000" is 65536 and goes on to the Long case.
    if (!longSuffix && v <= 0xFFFF && n <= (radix == 16 ? 4 : 6))
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    if (v <= 0xFFFFFFFFu) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<double>(v);
}

}  // namespace

int32_t CLng(double x, bool* overflow) { return RoundTo<int32_t>(x, overflow); }
int16_t CInt(double x, bool* overflow) { return RoundTo<int16_t>(x, overflow); }
uint8_t CByte(double x, bool* overflow) { return RoundTo<uint8_t>(x, overflow); }

double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }

double Val(std::string_view s) {
    size_t p = 0;
    while (p < s.size() && IsBlank(s[p])) ++p;
    // A radix prefix must come first in the text. After a sign the '&' just ends the number, so
    // "-&H10" gives 0.
    if (p + 1 < s.size() && s[p] == '&') {
        const char k = s[p + 1];
        if (k == 'H' || k == 'h') return ValRadix(s, p + 2, 16);
        if (k == 'O' || k == 'o') return ValRadix(s, p + 2, 8);
        return 0.0;
    }
    // Collect the number without blanks, then let from_chars (locale independent) read it.
    std::string num;
    bool negative = false, sawSign = false, sawDigit = false, sawPoint = false;
    for (; p < s.size(); ++p) {
        const char c = s[p];
        if (IsBlank(c)) continue;
        // The sign is kept in a flag and not in num, because from_chars rejects a leading '+'.
        if ((c == '+' || c == '-') && !sawSign && !sawDigit && !sawPoint) {
            sawSign = true;
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            sawDigit = true;
            num += c;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
            num += c;
        } else {
            break;
        }
    }
    if (!sawDigit) return 0.0;
    bool negativeExponent = false;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E' || s[p] == 'd' || s[p] == 'D')) {
        // An exponent marked D is rewritten with the 'e' that from_chars understands.
        std::string ex = "e";
        size_t q = p + 1;
        bool expSign = false, expDigit = false;
        for (; q < s.size(); ++q) {
            const char c = s[q];
            if (IsBlank(c)) continue;
            if ((c == '+' || c == '-') && !expSign && !expDigit) {
                expSign = true;
                if (c == '-') {
                    ex += c;
                    negativeExponent = true;
                }
            } else if (c >= '0' && c <= '9') {
                expDigit = true;
                ex += c;
            } else {
                break;
            }
        }
        // A marker without digits is dropped, so "12E" reads as 12.
        if (expDigit) num += ex;
        else negativeExponent = false;
    }
    double v = 0.0;
    const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    // from_chars reports overflow and underflow with the same error and leaves v alone; the
    // exponent's sign tells them apart. "1E400" gives DBL_MAX and "1E-400" gives 0.
    if (r.ec == std::errc::result_out_of_range) v = negativeExponent ? 0.0 : DBL_MAX;
    else if (r.ec != std::errc{}) v = 0.0;
    return negative ? -v : v;
}

namespace {

// Takes `shift` bits at a time from the low end, 4 for hex and 3 for octal, putting each digit in
// front. The loop runs at least once, so 0 gives "0".
std::string ToRadix(uint64_t v, unsigned shift) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const uint64_t mask = (uint64_t{1} << shift) - 1;
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v & mask]);
        v >>= shift;
    } while (v != 0);
    return out;
}

// Narrows to 32 bits only for negatives a Long can hold: -1 becomes 0xFFFFFFFF, while -2147483649
// keeps all 64 bits.
uint64_t TwosComplement(int64_t v) {
    if (v < 0 && v >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(v));
    return static_cast<uint64_t>(v);
}

int64_t RoundForRadix(double v) {
    const double r = RoundHalfEven(v);
    // The bounds are -2^63, which fits, and 2^63, which does not. The negated test also catches
    // NaN, so it gives 0 before the cast.
    if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) return 0;
    return static_cast<int64_t>(r);
}

}  // namespace

std::string HexImpl(int64_t v) { return ToRadix(TwosComplement(v), 4); }

std::string OctImpl(int64_t v) { return ToRadix(TwosComplement(v), 3); }

std::string Hex(double v) { return HexImpl(RoundForRadix(v)); }
std::string Oct(double v) { return OctImpl(RoundForRadix(v)); }

namespace detail {

// Reads the digits off the scientific form: 1234.5 with 15 digits is written
// "1.23450000000000e+03", giving "12345" and exponent 3. NaN and infinities give the same empty
// digits as zero, so a caller that must tell them apart tests beforehand, as Unsigned does.
Decimal ToDecimal(double v, int digits) {
    Decimal d;
    if (v == 0.0 || !std::isfinite(v)) return d;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 digits - 1);
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') d.digits += text[i];
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    int exponent = 0;
    // from_chars takes a '-' but not a '+', so only the plus is skipped.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    d.exponent = exponent;
    return d;
}

}  // namespace detail

namespace {

// Writes the magnitude only; StrImpl and CStrImpl put the sign or space in front.
std::string Unsigned(double v, int digits, bool leadingZero, std::string_view point) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return "Inf";
    const detail::Decimal d = detail::ToDecimal(v, digits);
    if (d.digits.empty()) return "0";
    const int n = static_cast<int>(d.digits.size());
    const int maxFixed = digits == 7 ? 6 : 14;
    std::string out;
    if (d.exponent >= -4 && d.exponent <= maxFixed) {
        if (d.exponent < 0) {
            if (leadingZero) out += '0';
            out += point;
            // 0.05 has digits "5" and exponent -2, so one zero goes between the point and the 5.
            out.append(static_cast<size_t>(-d.exponent - 1), '0');
            out += d.digits;
        } else if (n <= d.exponent + 1) {
            out = d.digits;
            // 1200 has digits "12" and exponent 3, so two zeros are restored.
            out.append(static_cast<size_t>(d.exponent + 1 - n), '0');
        } else {
            out = d.digits.substr(0, static_cast<size_t>(d.exponent + 1));
            out += point;
            out += d.digits.substr(static_cast<size_t>(d.exponent + 1));
        }
        return out;
    }
    out = d.digits.substr(0, 1);
    if (n > 1) {
        out += point;
        out += d.digits.substr(1);
    }
    const int ae = std::abs(d.exponent);
    out += d.exponent < 0 ? "E-" : "E+";
    // The exponent has at least two digits: 0.00001 is written "1E-05".
    if (ae < 10) out += '0';
    out += std::to_string(ae);
    return out;
}

}  // namespace

std::string StrImpl(double v, int digits) {
    const std::string body = Unsigned(v, digits, false, ".");
    // Comparing the body with "0" keeps negative zero from being written with a minus.
    return (std::signbit(v) && body != "0" ? "-" : " ") + body;
}

std::string CStrImpl(double v, int digits) {
    const std::string body = Unsigned(v, digits, true, DecimalSeparator());
    return (std::signbit(v) && body != "0" ? "-" : "") + body;
}

}  // namespace basic
