// Fixed-size integers read from bytes in file order (the caller makes sure the bytes are there) and
// appended in little-endian order.
#pragma once

#include <cstdint>
#include <vector>

namespace basic {

inline uint16_t LeU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t LeI16(const uint8_t* p) { return int16_t(LeU16(p)); }
inline uint32_t LeU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t LeI32(const uint8_t* p) { return int32_t(LeU32(p)); }
inline uint16_t BeU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t BeU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Appends the low 16 or all 32 bits of x, least significant byte first.
inline void PutLe16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
inline void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
}
// The next multiple of 4 from n on: the length of a row or block padded to 4 bytes.
inline int64_t Pad4(int64_t n) { return (n + 3) / 4 * 4; }

}  // namespace basic
