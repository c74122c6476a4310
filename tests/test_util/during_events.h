// A step of a test run inside the events that the window under test lets run.
#pragma once

#include <functional>

#include "platform/basic/basic.h"

namespace testutil {

// For its scope, a step of the test runs inside the events that the window under test lets run
// (the user pressing a key while a slide changes, closing a window while it imports): until the
// first time the step says it is done.
class DuringEvents {
public:
    explicit DuringEvents(std::function<bool()> stepWhenReady) {
        Step() = std::move(stepWhenReady);
        Previous() = basic::DoEventsHandler();
        basic::SetDoEventsHandler(&Handler);
    }
    ~DuringEvents() {
        basic::SetDoEventsHandler(Previous());
        Step() = nullptr;
    }
    DuringEvents(const DuringEvents&) = delete;
    DuringEvents& operator=(const DuringEvents&) = delete;

private:
    static std::function<bool()>& Step() {
        static std::function<bool()> step;
        return step;
    }
    static basic::DoEventsFn& Previous() {
        static basic::DoEventsFn previous = nullptr;
        return previous;
    }
    static void Handler() {
        if (Previous()) Previous()();
        if (Step() && Step()()) Step() = nullptr;
    }
};

}  // namespace testutil
