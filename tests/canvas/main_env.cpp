#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {
// The canvas runs with the application object, as the program does.
class CanvasEnvironment : public ::testing::Environment {
public:
    void SetUp() override { win::EnsureApplication(); }
    void TearDown() override { forms::UnloadAll(); }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new CanvasEnvironment);
}  // namespace
