// Numeric conversions and their rounding: CLng and the other integer conversions, Int and Fix,
// integer division and Mod, the largest and smallest of three, Val, Hex, Oct and Str.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace basic {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// NaN and infinities come back unchanged. Independent of the FPU rounding mode.
double RoundHalfEven(double x);

// Conversions to integers round halves to even. Out-of-range values saturate to the
// type's limits and NaN gives 0; when `overflow` is given it is set to whether that happened
// (an overflow the caller may report) and left alone otherwise.
int32_t CLng(double x, bool* overflow = nullptr);
int16_t CInt(double x, bool* overflow = nullptr);
uint8_t CByte(double x, bool* overflow = nullptr);

// Single precision, as assigning to a Single does (round to nearest float; out of float
// range gives +-infinity, like the hardware conversion).
inline float CSng(double x) { return static_cast<float>(x); }

// Int floors, Fix truncates toward zero; both keep the floating type.
double Int(double x);
double Fix(double x);

// Integer division `\`: truncates toward zero. Division by zero gives 0 rather than failing (no
// caller divides by zero on purpose). The one overflowing case, min / -1, wraps to min.
template <std::integral A, std::integral B>
constexpr auto IDiv(A a, B b) {
    using T = std::common_type_t<A, B, int>;
    const T x = static_cast<T>(a), y = static_cast<T>(b);
    if (y == 0) return T{0};
    if constexpr (std::is_signed_v<T>) {
        if (y == -1) return static_cast<T>(T{0} - static_cast<std::make_unsigned_t<T>>(x));
    }
    return static_cast<T>(x / y);
}

// Mod keeps the sign of the dividend (-7 Mod 2 = -1, 7 Mod -2 = 1). Mod by zero gives 0.
template <std::integral A, std::integral B>
constexpr auto Mod(A a, B b) {
    using T = std::common_type_t<A, B, int>;
    const T x = static_cast<T>(a), y = static_cast<T>(b);
    if (y == 0) return T{0};
    if constexpr (std::is_signed_v<T>) {
        if (y == -1) return T{0};
    }
    return static_cast<T>(x % y);
}

// With floating operands both sides are first rounded to Long, halves to even: 7.5 Mod 3 is 8 Mod 3.
inline int32_t IDiv(double a, double b) { return IDiv(CLng(a), CLng(b)); }
inline int32_t Mod(double a, double b) { return Mod(CLng(a), CLng(b)); }

// The largest and the smallest of three single-precision values, shared by the RGB-to-HLS
// conversions. They return a value, so ties do not matter.
inline float MaxOfThree(float a, float b, float c) {
    if (a > b) return a > c ? a : c;
    return c > b ? c : b;
}
inline float MinOfThree(float a, float b, float c) {
    if (a < b) return a < c ? a : c;
    return c < b ? c : b;
}

// The leading number of a text. Leading blanks (space, tab, line feed) are skipped and blanks
// inside the number are ignored ("  12 34" -> 1234). Accepts a sign, digits, one decimal point
// (always '.', whatever the locale), an exponent E or D, and "&H" / "&O" prefixes. Stops at the
// first other character. Hex and octal texts are typed by their length: up to four hex digits
// (six octal) read as a 16-bit Integer, so "&HFFFF" is -1; more, or a trailing '&',
// read as a 32-bit Long ("&HFFFF&" is 65535, "&HFFFFFFFF" is -1); beyond 32 bits the plain
// unsigned value is returned. A decimal overflow gives +-DBL_MAX, an underflow 0.
double Val(std::string_view s);

// Uppercase hex without leading zeros. Negative values in the Long range give 8 digits of
// their 32-bit two's complement (Hex(-1) = "FFFFFFFF"), more negative ones 16 digits.
std::string HexImpl(int64_t v);
std::string OctImpl(int64_t v);
template <std::integral T> std::string Hex(T v) { return HexImpl(static_cast<int64_t>(v)); }
template <std::integral T> std::string Oct(T v) { return OctImpl(static_cast<int64_t>(v)); }
// A floating argument is rounded half to even first (to Long when it fits).
std::string Hex(double v);
std::string Oct(double v);

// Number to text in its shortest form: up to 15 significant digits for a Double and 7 for
// a Single, no trailing zeros, fixed notation for decimal exponents -4..14 (-4..6 for a Single),
// else "1.5E+20" form. Str puts a space (the sign's place) before non-negative numbers and
// drops the zero before the point (Str(0.5) = " .5"); it always uses '.'. CStr has no leading
// space, keeps the zero ("0.5") and uses the decimal separator of format.h.
std::string StrImpl(double v, int digits);
std::string CStrImpl(double v, int digits);
inline std::string Str(double v) { return StrImpl(v, 15); }
inline std::string Str(float v) { return StrImpl(v, 7); }
template <std::integral T> std::string Str(T v) { return StrImpl(static_cast<double>(v), 15); }
inline std::string CStr(double v) { return CStrImpl(v, 15); }
inline std::string CStr(float v) { return CStrImpl(v, 7); }
template <std::integral T> std::string CStr(T v) { return CStrImpl(static_cast<double>(v), 15); }
inline std::string CStr(bool v) { return v ? "True" : "False"; }

namespace detail {
// Decimal digits of |v| rounded to `digits` significant digits: the digit string without
// leading or trailing zeros (empty for zero) and the power of ten of its first digit.
struct Decimal {
    std::string digits;
    int exponent = 0;
};
Decimal ToDecimal(double v, int digits);
}  // namespace detail

}  // namespace basic
