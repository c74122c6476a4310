#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {
// Every forms test runs with the application object, as the program does.
class FormsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { win::EnsureApplication(); }
    void TearDown() override { forms::UnloadAll(); }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new FormsEnvironment);
}  // namespace
