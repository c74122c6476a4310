// Fixed-size integers read from bytes in file order. The caller makes sure the bytes are there.
#pragma once

#include <cstdint>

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

}  // namespace basic
