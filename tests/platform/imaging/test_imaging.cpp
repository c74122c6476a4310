#include <gtest/gtest.h>
#include "platform/imaging/imaging.h"
TEST(Imaging, Available) { EXPECT_TRUE(imaging::Available()); }
