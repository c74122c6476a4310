// The main of every test program. A skipped test is reported by name and makes the program end
// with ctest's skip code; where ORVIK_NO_SKIPS is set (./test.sh, which installs everything the
// tests need) a skip is a failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kSkipExitCode = 77;

int ReportSkips() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (!info.should_run() || !info.result()->Skipped()) continue;
            std::string why;
            for (int p = 0; p < info.result()->total_part_count(); ++p)
                if (info.result()->GetTestPartResult(p).skipped()) why = info.result()->GetTestPartResult(p).message();
            std::printf("skipped: %s.%s%s%s\n", suite.name(), info.name(), why.empty() ? "" : ": ", why.c_str());
        }
    }
    if (std::getenv("ORVIK_NO_SKIPS")) {
        std::printf("%d tests skipped where none may be\n", unit.skipped_test_count());
        return 1;
    }
    return kSkipExitCode;
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result != 0) return result;
    return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? ReportSkips() : 0;
}
