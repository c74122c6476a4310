#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/win/clipboard.h"

namespace {
// The codec windows run with the application object, as the program does.
class CodecWindowsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { win::EnsureApplication(); }
    void TearDown() override { forms::UnloadAll(); }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new CodecWindowsEnvironment);
}  // namespace
