// Tests of windows and controls run with the application object, as the program does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/forms/forms.h"
#include "platform/forms/unanswered.h"
#include "platform/win/clipboard.h"
#include "platform/win/instance.h"

namespace {
class WindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A channel of the test's own: a copy of the program running on the desktop must not answer
        // the tests' second-copy questions, nor hear what they hand over.
        win::SetInstanceChannelName("orvikpaint-test-" + std::to_string(getpid()));
        win::EnsureApplication();
        // A modal thing no hook answers fails the test that showed it, instead of waiting for ever.
        forms::SetUnansweredModalHandler([](const std::string& what) {
            ADD_FAILURE() << what << " was shown with no test hook to answer it";
        });
    }
    // As the program's shut-down: the forms, then the application object.
    void TearDown() override {
        forms::UnloadAll();
        forms::SetUnansweredModalHandler(nullptr);
        win::EndApplication();
    }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new WindowsEnvironment);
}  // namespace
