// Tests of windows and controls run with the application object, as the program does.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/unanswered.h"
#include "platform/win/clipboard.h"
#include "platform/win/instance.h"

#include <unistd.h>

#include <string>

namespace {
class WindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        win::EnsureApplication();
        // A copy of the program the user runs meanwhile is not the running copy the tests ask.
        win::SetInstanceChannelName("orvikpaint-test-" + std::to_string(getpid()));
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
