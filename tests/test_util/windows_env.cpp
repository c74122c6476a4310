// Tests of windows and controls run with the application object, as the program does.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {
class WindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { win::EnsureApplication(); }
    // As the program's shut-down: the forms, then the application object.
    void TearDown() override {
        forms::UnloadAll();
        win::EndApplication();
    }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new WindowsEnvironment);
}  // namespace
