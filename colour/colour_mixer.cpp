// The colour chart's mixer model.
#include "colour/colour_mixer.h"

#include <algorithm>

#include "platform/basic/numeric.h"

namespace colour_mixer {

uint32_t ChannelColour(const Mix& m, int channel) {
    switch (channel) {
        case 0: return Colour({m.r, 0, 0});
        case 1: return Colour({0, m.g, 0});
        // Any channel number other than 0 and 1 is treated as blue.
        default: return Colour({0, 0, m.b});
    }
}

std::string ChannelLabel(int value) { return std::to_string(value) + " / " + basic::Hex(value); }

Buttons ButtonsFor(const Mix& m) {
    Buttons out;
    // A button goes off only when all three channels are at their limit; (255, 255, 0) can still
    // be lightened through blue.
    if (m.r == 255 && m.g == 255 && m.b == 255) out.lighten = false;
    if (m.r == 0 && m.g == 0 && m.b == 0) out.darken = false;
    return out;
}

Mix Lighten(const Mix& m, int step) {
    // Each channel is limited by itself, so Darken does not always undo Lighten: with step 17,
    // (250, 100, 0) becomes (255, 117, 17) and then (238, 100, 0).
    auto up = [step](int v) { return v + step > 255 ? 255 : v + step; };
    return {up(m.r), up(m.g), up(m.b)};
}

Mix Darken(const Mix& m, int step) {
    auto down = [step](int v) { return v - step < 0 ? 0 : v - step; };
    return {down(m.r), down(m.g), down(m.b)};
}

std::vector<std::string> IntervalItems() {
    std::vector<std::string> items;
    // Item i reads 5 + i, which makes kIntervalStartIndex 12 stand for "17"; a change of the first
    // value must move that index too.
    for (int i = 5; i <= 30; ++i) items.push_back(std::to_string(i));
    return items;
}

int IntervalStep(std::string_view text) { return basic::CLng(basic::Val(text)); }

std::array<uint32_t, kGradientRows> GradientRows(uint32_t k1, uint32_t k2, uint32_t k3) {
    const Mix a = FromColour(k1), b = FromColour(k2), c = FromColour(k3);
    // Taking the larger value per channel makes the key between red and green swatches a yellow,
    // so one channel rises before the other falls.
    const Mix d = {std::max(a.r, b.r), std::max(a.g, b.g), std::max(a.b, b.b)};
    const Mix e = {std::max(b.r, c.r), std::max(b.g, c.g), std::max(b.b, c.b)};
    // From each key towards the next, in that order: k1, k4, k2, k5, k3.
    const Mix keys[5] = {a, d, b, e, c};
    std::array<uint32_t, kGradientRows> rows{};
    for (int row = 1; row <= kGradientRows; ++row) {
        const int quarter = (row - 1) / 25;
        // The first quarter counts 0 to 24 and the others 1 to 25, so only row 1 is sure to equal
        // its key. From full red to full green, row 25 has green 235, row 26 has red 245 on the
        // way from k4 to k2, and row 100 stops 25/26 of the way to k3.
        const int steps = quarter == 0 ? row - 1 : row - 25 * quarter;
        const Mix& from = keys[quarter];
        const Mix& to = keys[quarter + 1];
        auto channel = [steps](int f, int t) { return basic::CLng(f + double(steps) * double(t - f) / 26.0); };
        rows[size_t(row - 1)] = Colour({channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)});
    }
    return rows;
}

std::string GradientReadout(uint32_t c) {
    const Mix m = FromColour(c);
    return "RGB: " + std::to_string(m.r) + ", " + std::to_string(m.g) + ", " + std::to_string(m.b);
}

std::string MixHint(uint32_t c) {
    c &= 0xFFFFFF;
    const Mix m = FromColour(c);
    return "h" + basic::Hex(c) + "  RGB(" + std::to_string(m.r) + ", " + std::to_string(m.g) + ", " +
           std::to_string(m.b) + ")";
}

bool IsStandard16Color(int64_t c) {
    static constexpr uint32_t kStandard[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                               0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // The range test must precede the cast to 32 bits, which would turn 0x1000000FF into 0xFF and
    // match red.
    if (c < 0 || c > 0xFFFFFF) return false;
    return std::find(std::begin(kStandard), std::end(kStandard), uint32_t(c)) != std::end(kStandard);
}

}  // namespace colour_mixer
