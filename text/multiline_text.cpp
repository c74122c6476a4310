// The multi-line text: trimming, the wrapped lines and their rendering into picture and mask.
#include "text/multiline_text.h"

#include <algorithm>

#include "platform/basic/text.h"
#include "text/text_ink.h"

namespace multiline_text {

namespace {

// White space and control characters, the ends a text is trimmed of.
bool Blank(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;
    switch (c) {
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200B;
    }
}

// The sides of the picture are cut to this, and a larger one than kMaxPixels is refused.
constexpr int64_t kMaxSide = 2000, kMaxPixels = 3000000;

// The length of text[0, len) less its last character, as WithoutLast cuts it.
size_t WithoutLastLength(const std::string& text, size_t len) {
    if (len >= 2 && text.compare(len - 2, 2, "\r\n") == 0) return len - 2;
    while (len > 0 && (static_cast<unsigned char>(text[len - 1]) & 0xC0) == 0x80) --len;  // UTF-8 continuation
    return len > 0 ? len - 1 : 0;
}

}  // namespace

std::string WithoutLast(const std::string& text) { return text.substr(0, WithoutLastLength(text, text.size())); }

std::string LongestFittingStart(const std::string& text, const std::function<bool(const std::string&)>& fits) {
    if (text.empty() || fits(text)) return text;
    // The lengths the cut passes, shortest first: ends[i] keeps i characters, the last is the text.
    std::vector<size_t> ends;
    for (size_t len = text.size(); len > 0; len = WithoutLastLength(text, len)) ends.push_back(len);
    ends.push_back(0);
    std::reverse(ends.begin(), ends.end());
    const size_t whole = ends.size() - 1;
    auto fitsPart = [&](size_t i) { return fits(text.substr(0, ends[i])); };
    // ends[lo] fits (the cut stops at the empty text whatever it asks), ends[hi] does not.
    size_t lo = 0, hi = whole;
    for (size_t step = 1; step < hi; step *= 2) {
        if (!fitsPart(step)) {
            hi = step;
            break;
        }
        lo = step;
    }
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        (fitsPart(mid) ? lo : hi) = mid;
    }
    // ends[lo + 1] does not fit; a longer part may still, a few characters on.
    for (size_t i = lo + 2; i < whole && i <= lo + size_t(kFitLookAhead); ++i)
        if (fitsPart(i)) lo = i;
    return text.substr(0, ends[lo]);
}

std::string TrimEnds(const std::string& text) {
    size_t begin = 0, end = text.size();
    for (size_t at = 0; at < text.size();) {
        const size_t here = at;
        if (!Blank(basic::DecodeUtf8(text, at))) {
            begin = here;
            break;
        }
        begin = at;
    }
    // The last character that is not blank ends the text.
    end = begin;
    for (size_t at = begin; at < text.size();)
        if (!Blank(basic::DecodeUtf8(text, at))) end = at;
    return text.substr(begin, end - begin);
}

std::vector<std::string> SplitWrappedLines(const std::string& text, const std::vector<int>& lineStarts) {
    const std::u16string t = basic::Utf8ToUtf16(text);
    const int n = static_cast<int>(t.size());
    std::vector<std::string> lines;
    for (size_t k = 0; k < lineStarts.size(); ++k) {
        const int start = std::clamp(lineStarts[k], 0, n);
        const bool last = k + 1 == lineStarts.size();
        const int end = last ? n : std::clamp(lineStarts[k + 1], start, n);
        std::u16string piece = t.substr(size_t(start), size_t(end - start));
        if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, u"\r\n") == 0) piece.resize(piece.size() - 2);
        else if (!piece.empty() && piece.back() == u'\r') piece.pop_back();
        else if (!last && !piece.empty() && piece.back() == u' ') piece.pop_back();  // the space it wrapped at
        lines.push_back(piece.empty() ? std::string(" ") : basic::Utf16ToUtf8(piece));
    }
    return lines;
}

gdi::LOGFONT BuildLogFont(const Choice& c) {
    const uint8_t quality = c.windowsVersion < 7     ? gdi::DEFAULT_QUALITY
                            : c.suspendSmoothing ? gdi::NONANTIALIASED_QUALITY
                                                 : gdi::ANTIALIASED_QUALITY;
    return text_ink::DialogFont(c.faceName, text_ink::PointHeight(c.pointSize), c.bold, c.italic, c.underline, quality);
}

bool RenderLines(const std::vector<std::string>& lines, const Choice& c, forms::Surface& picText,
                 forms::Surface& picTextMask) {
    const int m = std::max(0, c.margin), s = std::max(0, c.lineSpacing);
    const bool white = (c.textColour & 0xFFFFFF) == text_ink::kWhite;
    const uint32_t drawn = white ? 0xFF0000 : c.textColour & 0xFFFFFF;
    const gdi::LOGFONT lf = BuildLogFont(c);
    gdi::HFONT font = gdi::CreateFontIndirect(&lf);
    if (!font) return false;

    // Each line's height, the widest line; a blank line is as high as an "X" and adds no width.
    int64_t w = 0, h = 0;
    int lineHeight = 0;
    if (gdi::HDC screen = gdi::CreateCompatibleDC(nullptr)) {
        gdi::HGDIOBJ old = gdi::SelectObject(screen, font);
        gdi::SIZE x;
        if (gdi::GetTextExtentPoint32(screen, "X", &x)) lineHeight = x.cy;
        for (const std::string& line : lines) {
            gdi::SIZE e{0, lineHeight};
            if (line != " ") gdi::GetTextExtentPoint32(screen, line, &e);
            w = std::max<int64_t>(w, e.cx);
            h += e.cy;
        }
        gdi::SelectObject(screen, old);
        gdi::DeleteDC(screen);
    }
    if (!lines.empty()) h += int64_t(s) * int64_t(lines.size() - 1);
    w = std::min(w + 2 * m, kMaxSide);
    h = std::min(h + 2 * m, kMaxSide);
    if (w < 1 || h < 1 || w * h > kMaxPixels || !text_ink::ClearAndSize(picText, int(w), int(h))) {
        gdi::DeleteObject(font);
        return false;
    }
    text_ink::FillSurface(picText, text_ink::kWhite);
    gdi::HDC dc = picText.hDC();
    gdi::HGDIOBJ old = gdi::SelectObject(dc, font);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    gdi::SetTextColor(dc, drawn);
    int y = m;
    for (const std::string& line : lines) {
        gdi::TextOut(dc, m, y, line);
        y += lineHeight + s;
    }
    gdi::SelectObject(dc, old);
    gdi::DeleteObject(font);
    text_ink::KeepAsPicture(picText);

    // Smoothed edges of white text take the near-white's blend, not the blue's.
    const bool smoothed = lf.lfQuality == gdi::ANTIALIASED_QUALITY;
    text_ink::SplitPictureAndMask(picText, picTextMask, text_ink::kWhite, drawn, white ? kWhiteText : drawn,
                                  white && smoothed ? text_ink::OtherInk::Reblend : text_ink::OtherInk::Keep);
    text_ink::KeepAsPicture(picText);
    text_ink::KeepAsPicture(picTextMask);
    return true;
}

}  // namespace multiline_text
