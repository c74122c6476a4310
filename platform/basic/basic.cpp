// The runtime's random numbers (Rnd, Randomize), the clock (Timer, Now) and DoEvents.
#include "platform/basic/basic.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace basic {

namespace {

constexpr uint32_t kMask = 0xFFFFFF;
uint32_t gRnd = 0x50000;  // the state before any seeding: unseeded runs repeat one sequence

float Step() {
    gRnd = static_cast<uint32_t>((uint64_t{gRnd} * 1140671485u + 12820163u) & kMask);
    // A 24-bit state fits a float's significand exactly, so even the largest, 16777215 / 16777216,
    // stays below 1.
    return static_cast<float>(gRnd) / 16777216.0f;
}

std::tm LocalNow(double* fraction) {
    const auto now = std::chrono::system_clock::now();
    const auto secs = std::chrono::time_point_cast<std::chrono::seconds>(now);
    // Taken from the same clock reading as the whole seconds, so Timer's parts cannot straddle a
    // tick.
    if (fraction) *fraction = std::chrono::duration<double>(now - secs).count();
    const std::time_t t = std::chrono::system_clock::to_time_t(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

float Rnd(float n) {
    if (n == 0.0f) return static_cast<float>(gRnd) / 16777216.0f;
    if (n < 0.0f) {
        uint32_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        // The mask would drop the top byte, so it is added in first: -1 has the bits BF800000 and
        // gives the state 8000BF.
        gRnd = (bits + (bits >> 24)) & kMask;
    }
    return Step();
}

void Randomize(double seed) {
    uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    // Only the upper half of the double counts, folded to 16 bits and placed above a zero low
    // byte. Seed 1.0 has the upper half 3FF00000, which folds to 3FF0 and gives the state 3FF000;
    // seeds that differ only in their lower 32 bits start the same sequence.
    uint32_t hi = static_cast<uint32_t>(bits >> 32);
    hi = (hi ^ (hi >> 16)) & 0xFFFF;
    gRnd = (hi << 8) & kMask;
}

void Randomize() { Randomize(Timer()); }

uint32_t RndState() { return gRnd; }
void SetRndState(uint32_t x) { gRnd = x & kMask; }

double Timer() {
    double fraction = 0;
    const std::tm tm = LocalNow(&fraction);
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + fraction;
}

DateTime Now() {
    const std::tm tm = LocalNow(nullptr);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

namespace {
void (*g_doEvents)() = nullptr;
}  // namespace

void DoEvents() {
    if (g_doEvents) g_doEvents();
}
void SetDoEventsHandler(void (*handler)()) { g_doEvents = handler; }
DoEventsFn DoEventsHandler() { return g_doEvents; }

}  // namespace basic
