// The random generator, the clock and events.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/basic/basic.h"

namespace test_runtime {

using namespace basic;

// Checks three parts of the runtime layer: the random generator, the clock and Event. Rnd,
// Randomize and SetRndState share one hidden generator state, so a test that expects exact values
// sets that state first and then counts its calls. The Event tests connect lambdas that write to
// locals and read the locals after Raise, which shows the order of the handlers and what changing
// or destroying an event during a raise does.
TEST(Rnd, SequenceFollowsTheGenerator) {
    // Starting state 0x50000 before any seeding.
    SetRndState(0x50000);
    uint32_t x = 0x50000;
    for (int i = 0; i < 5; ++i) {
        // The state has 24 bits, so a float holds it exactly and EXPECT_EQ is enough. From 0x50000
        // the first step gives 11837123, which Rnd returns as about 0.7055.
        x = static_cast<uint32_t>((uint64_t{x} * 1140671485u + 12820163u) % (1u << 24));
        EXPECT_EQ(Rnd(), static_cast<float>(x) / 16777216.0f);
    }
    // An argument of 0 repeats the last number without stepping the generator, hence the second
    // identical check.
    EXPECT_EQ(Rnd(0), static_cast<float>(x) / 16777216.0f);
    EXPECT_EQ(Rnd(0), static_cast<float>(x) / 16777216.0f);
    const float next = Rnd();
    EXPECT_EQ(Rnd(0), next);
}

TEST(Rnd, SeedingIsDeterministic) {
    for (double seed : {0.0, 1.0, 42.0, -7.5, 86399.99}) {
        Randomize(seed);
        std::vector<float> a;
        for (int i = 0; i < 100; ++i) a.push_back(Rnd());
        Rnd();  // disturb the state: reseeding must not depend on it
        Randomize(seed);
        for (int i = 0; i < 100; ++i) {
            const float v = Rnd();
            EXPECT_EQ(v, a[static_cast<size_t>(i)]);
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 1.0f);
        }
    }
    Randomize(1.0);
    const float one = Rnd();
    Randomize(2.0);
    EXPECT_NE(Rnd(), one);

    // A negative argument reseeds from the argument itself, so the sequence starts again whatever
    // was drawn between.
    const float first = Rnd(-3.0f);
    const float next = Rnd();
    Rnd();
    EXPECT_EQ(Rnd(-3.0f), first);
    EXPECT_EQ(Rnd(), next);
}

TEST(Clock, TimerAndNow) {
    const double t = Timer();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 86401.0);
    const DateTime n = Now();
    EXPECT_GE(n.year, 2000);
    EXPECT_GE(n.month, 1);
    EXPECT_LE(n.month, 12);
}

TEST(Event, ReferenceArgumentsAreWrittenBack) {
    Event<int&, const std::string&> e;
    e.Connect([](int& v, const std::string& s) { v += static_cast<int>(s.size()); });
    e.Connect([](int& v, const std::string&) { v *= 10; });
    int v = 1;
    // 1 plus the 3 letters gives 4, then times 10 gives 40; the other order would give 13.
    e.Raise(v, "abc");
    EXPECT_EQ(v, 40);  // handlers run in order and see each other's writes
}

TEST(Event, DisconnectDuringRaise) {
    Event<int> e;
    std::vector<int> calls;
    // Captured by reference, because both ids are assigned after the first lambda is made and read
    // when Raise runs it.
    Event<int>::Id self = 0, later = 0;
    self = e.Connect([&](int x) {
        calls.push_back(1);
        e.Disconnect(self);
        e.Disconnect(later);  // a later handler removed before its turn is skipped
        e.Connect([&](int) { calls.push_back(9); });  // runs from the next Raise on
    });
    e.Connect([&](int x) { calls.push_back(2); });
    later = e.Connect([&](int) { calls.push_back(3); });
    e.Raise(0);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    e.Raise(0);
    // The first handler is gone, so nothing connects a further one; the handler added during the
    // first raise stands last.
    EXPECT_EQ(calls, (std::vector<int>{2, 9}));
    EXPECT_FALSE(e.Disconnect(self));
    EXPECT_EQ(e.Count(), 2u);
    e.Clear();
    EXPECT_TRUE(e.Empty());
    calls.clear();
    e.Raise(0);
    EXPECT_TRUE(calls.empty());
}

TEST(Event, HandlerMayDestroyTheEvent) {
    auto e = std::make_unique<Event<>>();
    int calls = 0;
    e->Connect([&] {
        ++calls;
        // Destroys the event, and this lambda with it, inside its own Raise, which then has to
        // stop without calling the second handler.
        e.reset();
    });
    e->Connect([&] { ++calls; });
    e->Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, MoveKeepsHandlers) {
    Event<int&> a;
    a.Connect([](int& v) { ++v; });
    Event<int&> b;
    b.Connect([](int& v) { v += 100; });
    // The move replaces the handler b had: the raise gives 1, not 101.
    b = std::move(a);
    int v = 0;
    b.Raise(v);
    EXPECT_EQ(v, 1);
    Event<int&> c(std::move(b));
    c.Raise(v);
    EXPECT_EQ(v, 2);
}

}  // namespace test_runtime
