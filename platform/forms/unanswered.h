// Where no test hook answers a modal thing (a modal form, a message or input box, a common
// dialog, a pop-up menu) and this handler is installed, no modal loop runs: the handler is told
// what was shown, and the form is hidden, the box or dialog cancelled, the menu closed unchosen.
// Test programs install one that fails the test, so that a forgotten hook fails instead of
// waiting for ever.
#pragma once

#include <functional>
#include <string>

namespace forms {

using UnansweredModalHandler = std::function<void(const std::string& what)>;
// Returns the handler it replaces; nullptr removes it.
UnansweredModalHandler SetUnansweredModalHandler(UnansweredModalHandler h);

namespace detail {
// True when the handler took it (and no real modal loop may run).
bool Unanswered(const std::string& what);
}  // namespace detail

}  // namespace forms
