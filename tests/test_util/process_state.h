// Tests leave the process as they found it. A Restore, a member of the fixture or a local of the
// test, puts back what was kept in it when it goes, also when an assertion ended the test early:
// a variable (a hook, a module's state), or anything through an undo step.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace testutil {

class Restore {
public:
    Restore() = default;
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    ~Restore() { Now(); }

    // The variable's value now comes back.
    template <class T>
    void Keep(T& variable) {
        undo_.push_back([&variable, saved = variable]() mutable { variable = std::move(saved); });
    }
    // Keeps the variable and sets it for the test.
    template <class T, class V>
    void Set(T& variable, V&& value) {
        Keep(variable);
        variable = std::forward<V>(value);
    }
    // Runs at the end, the last added first.
    void Then(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
    // Puts everything back now.
    void Now() {
        while (!undo_.empty()) {
            std::function<void()> undo = std::move(undo_.back());
            undo_.pop_back();
            undo();
        }
    }

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace testutil
