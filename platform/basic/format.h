// Format: numbers and dates through pattern texts ("##,000,000", "0.0", "yyyy-mm-dd", ...).
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace basic {

// Separators Format and CStr write. Read from the C library's current locale (localeconv) on
// first use, falling back to "," and "." where the locale has none (the "C" locale has no
// thousands separator, so tests see ","). The setters override; LoadLocaleSeparators reads
// the current locale again (call it after setlocale).
const std::string& ThousandsSeparator();
const std::string& DecimalSeparator();
void SetThousandsSeparator(std::string sep);
void SetDecimalSeparator(std::string sep);
void LoadLocaleSeparators();

// Numeric patterns: '0' digit or zero, '#' digit or nothing, '.' decimal point, ',' between
// digit placeholders turns on digit grouping (after the last one, before the point, each ','
// divides by 1000), '%' multiplies by 100 and is written, "quoted" text and \c are literals,
// any other character is written as it stands. Up to three sections "pos;neg;zero"; with one
// section negative numbers get a leading '-'. Scientific patterns ("0.00E+00") are not supported.
//
// Rounding: the value is first taken to its decimal form (15 significant digits for a Double,
// 7 for a Single) and that decimal text is rounded half away from zero, as a written number is:
// Format(2.25, "0.0") = "2.3", Format(0.5, "0") = "1", Format(-2.5, "0") = "-3",
// Format(1.005, "0.00") = "1.01". Note this differs from CLng, which rounds halves to even.
// A negative number that rounds to zero is written without its sign (Format(-0.01, "0.0") = "0.0").
// Digits beyond the integer placeholders are all written ("0" on 1234 gives "1234"); "#" on 0
// gives ""; a pattern point is kept even with no fraction digits (Format(5, "#.##") = "5.").
// An empty pattern means Format(value).
std::string FormatImpl(double value, std::string_view pattern, int digits);
inline std::string Format(double value, std::string_view pattern) { return FormatImpl(value, pattern, 15); }
inline std::string Format(float value, std::string_view pattern) { return FormatImpl(value, pattern, 7); }
template <std::integral T>
std::string Format(T value, std::string_view pattern) {
    return FormatImpl(static_cast<double>(value), pattern, 15);
}

// Without a pattern: the general number form, as CStr (no leading space).
std::string Format(double value);
std::string Format(float value);
template <std::integral T> std::string Format(T value) { return Format(static_cast<double>(value)); }

struct DateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Date patterns: yyyy (4-digit year), yy, m / mm (month; minutes when it follows an h or comes
// before an s), mmm / mmmm (English month names), d / dd, ddd / dddd (English weekday names),
// h / hh (24-hour), n / nn, s / ss; "quoted" text and \c are literals, anything else is written
// as it stands (':' and '/' are not localised).
std::string FormatDate(int year, int month, int day, int hour, int minute, int second,
                       std::string_view pattern);
std::string FormatDate(const DateTime& t, std::string_view pattern);

}  // namespace basic
