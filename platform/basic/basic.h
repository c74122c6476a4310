// The language runtime: rounding, number and text conversion, random numbers, events.
#pragma once

#include <cstdint>

#include "platform/basic/event.h"
#include "platform/basic/format.h"
#include "platform/basic/numeric.h"
#include "platform/basic/text.h"

namespace basic {

// The shared random generator: x = (x * 1140671485 + 12820163) mod 2^24, value x / 2^24, so
// values lie in [0, 1) with 24 bits. Not thread-safe; used from the UI thread only.
// Rnd() or Rnd(positive): the next value. Rnd(0): the last value again. Rnd(negative): reseeds
// from the number's Single bit pattern, then gives the next value (the same number always gives
// the same value and sequence after it).
float Rnd(float n = 1.0f);
// Reseeds from the number. The whole state is replaced (nothing of the current one is mixed in),
// so the same seed always starts the same sequence.
void Randomize(double seed);
// Reseeds from Timer().
void Randomize();
// The generator's state (the 24-bit x), for tests and for saving a position in a sequence.
uint32_t RndState();
void SetRndState(uint32_t x);

// Seconds since local midnight, with fractions.
double Timer();

// Lets pending window messages run, for the long loops that the program lets breathe; does
// nothing until the window layer installs its handler (image code stays free of it).
void DoEvents();
void SetDoEventsHandler(void (*handler)());
// The handler installed now (null before the window layer's), so a test can wrap it and put it back.
using DoEventsFn = void (*)();
DoEventsFn DoEventsHandler();
// The local date and time.
DateTime Now();

// Counts a span of code in: the count is one higher while the object lives (a span inside another
// counts again), however the span is left. For "a run of this kind is going" flags that the
// events a span lets run look at.
template <class T>
class CountedSpan {
public:
    explicit CountedSpan(T& count) : count_(count) { ++count_; }
    ~CountedSpan() { --count_; }
    CountedSpan(const CountedSpan&) = delete;
    CountedSpan& operator=(const CountedSpan&) = delete;

private:
    T& count_;
};

}  // namespace basic
