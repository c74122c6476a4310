// Tests of windows and controls run with the application object, as the program does.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {
class WindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { win::EnsureApplication(); }
    void TearDown() override { forms::UnloadAll(); }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new WindowsEnvironment);
}  // namespace
